// The sound-file codec against files from the independent writer: both
// layouts, the ADPCM decoder, refusals of malformed headers, and every
// fixture cut short at every byte.
#include "engine/audio/codec/AudioCodec.h"
#include "engine/audio/codec/ImaAdpcm.h"
#include "engine/audio/codec/SoundFileLoader.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using namespace audio_test;

// Owns the decoded block and frees it when it goes out of scope. A test that hands the block to a
// CAudioData must set pBlock to null afterwards, or the block is released twice. Each instance
// takes one decode only, since a second would overwrite the pointer without freeing the first
// block.
struct SDecoded {
	byte* pBlock = nullptr;
	UI32 size = 0, frames = 0, rate = 0, channels = 0, flags = 0;
	~SDecoded() { MemFree(pBlock); }
};

// Runs one codec over a file held in memory and copies out what it reports, because the codec is
// gone when this returns while the block lives on in out. The stream is given a pointer to the
// vector's bytes, so a temporary passed as file is fine: it lasts until the call ends. A refused
// file leaves pBlock null.
void Decode(const std::vector<byte>& file, bool bDecodeAdpcm, SDecoded& out) {
	CConstBufferStream stream(file.data(), UI32(file.size()));
	CStreamReader reader;
	reader.Begin(&stream, true);
	CAudioCodecQSN codec;
	out.pBlock = codec.Decode(reader, bDecodeAdpcm);
	out.size = codec.GetDataSize();
	out.frames = codec.GetFrameCount();
	out.rate = codec.GetSampleRate();
	out.channels = codec.GetChannels();
	out.flags = codec.GetFlags();
}

TEST(AudioCodec, AdpcmDecodesHighNibbleFirstFromZeroState) {
	// The nibbles 1, 2, 3, 4 are all decoded with step size 7, the first in the IMA table, as
	// small codes cannot raise the index from 0. They add 1, 3, 4 and 7, so the outputs run 1, 4,
	// 8, 15. Taking the low nibble first would give 3 as the first sample.
	const byte in[2] = {0x12, 0x34};
	I16 out[4];
	I32 predictor = 0, step = 0;
	DecodeImaAdpcm(in, 2, out, predictor, step);
	EXPECT_EQ(out[0], 1);
	EXPECT_EQ(out[1], 4);
	EXPECT_EQ(out[2], 8);
	EXPECT_EQ(out[3], 15);
}

TEST(AudioCodec, FiveSecondAdpcmFileMatchesTheReferenceDecoder) {
	SDecoded d;
	Decode(ReadFixture("adpcm_5s.qsn"), true, d);
	ASSERT_NE(d.pBlock, nullptr);
	const std::vector<I16> reference = ReadPcm("adpcm_5s.pcm");
	// Must hold before the loop, which indexes the decoded block by the length of the reference.
	ASSERT_EQ(d.frames, reference.size());
	const I16* pSamples = reinterpret_cast<const I16*>(d.pBlock);
	for (size_t i = 0; i < reference.size(); ++i)
		ASSERT_EQ(pSamples[i], reference[i]) << "sample " << i;
	// Decoded mono output is 16-bit, two bytes a frame.
	EXPECT_EQ(d.size, 2 * d.frames);
}

TEST(AudioCodec, MonoWaveGetsAPadFrameAndFiveHundredPlayableFrames) {
	SDecoded d;
	Decode(ReadFixture("mono16_1000.wav"), false, d);
	ASSERT_NE(d.pBlock, nullptr);
	// 1000 bytes of samples plus one silent 16-bit frame. The frame count below leaves the pad
	// out: 1002 / 2 - 1 = 500.
	EXPECT_EQ(d.size, 1002u);
	EXPECT_EQ(d.pBlock[1000], 0);
	EXPECT_EQ(d.pBlock[1001], 0);
	EXPECT_EQ(d.frames, 500u);
	EXPECT_EQ(d.rate, 22050u);
	EXPECT_EQ(d.flags, 0u);
	TSmartPtr<CAudioData> spData(audio_soft::CAudioDataSoft::Create());
	spData->SetData(1, d.pBlock, d.size, d.rate, 0);
	// spData now holds the block, so the destructor of d must not free it as well.
	d.pBlock = nullptr;
	EXPECT_EQ(static_cast<audio_soft::CAudioDataSoft*>(spData.Get())->GetFrameCount(), 500);
}

TEST(AudioCodec, QsndHeaderRulesAndDerivedValues) {
	struct SCase {
		const char* file;
		UI32 channels, frames, flags, rate;
		bool bAdpcm; // kept compressed
	};
	const SCase cases[] = {
		// Flags 0: mono 4-bit ADPCM, not looping, frames = 2 x bytes.
		{"flags0.qsn", 1, 600, 0, 22050, true},
		// Loop points 1000 and 0: looping; start dropped to 0, end the frame count.
		{"loop_1000_0.qsn", 1, 600, CAudioCodec::FLAG_LOOP, 22050, true},
		// Header length 60: 48 bytes read, 12 skipped, the data still found.
		{"header60.qsn", 1, 600, 0, 22050, true},
		// Every optional field present, 16-bit PCM, frame count as given.
		{"every_flag.qsn", 1, 500, 0, 11025, false},
		{"stereo16.wav", 2, 300, 0, 22050, false},
		{"tag17_bits4.wav", 1, 600, 0, 22050, true},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.file);
		SDecoded d;
		// Without decoding, the ADPCM files stay compressed, which is what the flag check below
		// relies on.
		Decode(ReadFixture(c.file), false, d);
		ASSERT_NE(d.pBlock, nullptr);
		EXPECT_EQ(d.channels, c.channels);
		EXPECT_EQ(d.frames, c.frames);
		EXPECT_EQ(d.rate, c.rate);
		// Masked to the loop bit, so that the ADPCM flag, checked separately, does not disturb the
		// comparison.
		EXPECT_EQ(d.flags & CAudioCodec::FLAG_LOOP, c.flags);
		EXPECT_EQ((d.flags & CAudioCodec::FLAG_ADPCM) != 0, c.bAdpcm);
	}

	// The loop points as read: start above end is dropped, end 0 is the end.
	const std::vector<byte> loop = ReadFixture("loop_1000_0.qsn");
	CConstBufferStream stream(loop.data(), UI32(loop.size()));
	CStreamReader reader;
	reader.Begin(&stream, true);
	SSoundHeader h;
	ASSERT_TRUE(CAudioCodecQSN::ReadHeader(reader, h));
	EXPECT_EQ(h.m_uiLoopStart, 0u);
	EXPECT_EQ(h.m_uiLoopEnd, 600u);
	EXPECT_EQ(h.m_uiLoop, 1u);
	EXPECT_EQ(h.m_uiEncoding, 1u);
	EXPECT_EQ(h.m_uiBits, 4u);

	const std::vector<byte> h60 = ReadFixture("header60.qsn");
	CConstBufferStream stream60(h60.data(), UI32(h60.size()));
	// The same reader and header are used again, so the values checked below must come from this
	// second read.
	reader.Begin(&stream60, true);
	ASSERT_TRUE(CAudioCodecQSN::ReadHeader(reader, h));
	EXPECT_EQ(h.m_uiHeaderLeft, 12u);
	// The position is already past the whole header, 10 + 48 + 12 = 70, although m_uiHeaderLeft
	// still holds the 12 extra bytes.
	EXPECT_EQ(reader.Tell(), 10u + 60u);
}

TEST(AudioCodec, MalformedFilesGiveNull) {
	for (const char* file : {"pcm8.wav", "tag17_bits16.wav", "channels0.wav", "channels3.wav", "rate0.wav",
			 "data_before_fmt.wav", "size_below_header.qsn", "frames_over_data.qsn", "channels3.qsn", "rate0.qsn",
			 "encoding2.qsn"}) {
		SCOPED_TRACE(file);
		// A bad header has to be refused whether or not the samples would be decoded.
		for (bool bDecode : {false, true}) {
			SDecoded d;
			Decode(ReadFixture(file), bDecode, d);
			EXPECT_EQ(d.pBlock, nullptr);
		}
	}
	const std::vector<byte> junk = {'O', 'g', 'g', 'S', 0, 0, 0, 0};
	SDecoded d;
	Decode(junk, false, d);
	EXPECT_EQ(d.pBlock, nullptr);
}

// A cut file is refused, or (a QSND whose data is cut) read as a shorter
// sound; never read past its end (ASan watches the buffer's edge).
TEST(AudioCodec, EveryFixtureCutAtEveryByteIsRefusedOrShorter) {
	for (const char* file : {"mono16_1000.wav", "stereo16.wav", "tag17_bits4.wav", "flags0.qsn", "loop_1000_0.qsn",
			 "header60.qsn", "every_flag.qsn"}) {
		SCOPED_TRACE(file);
		const std::vector<byte> whole = ReadFixture(file);
		SDecoded full;
		Decode(whole, false, full);
		// The full size is the yardstick for every cut, so the uncut file has to load first.
		ASSERT_NE(full.pBlock, nullptr);
		// Starts at 0, an empty file, and ends with just the last byte missing.
		for (size_t cut = 0; cut < whole.size(); ++cut) {
			// Copied so that the buffer ends exactly at the cut.
			std::vector<byte> part(whole.begin(), whole.begin() + I64(cut));
			for (bool bDecode : {false, true}) {
				SDecoded d;
				Decode(part, bDecode, d);
				// Sizes are compared only for undecoded data, since full was read that way.
				// Decoded ADPCM takes four times the bytes and could exceed full.size even when
				// cut. The decoding pass still runs, to exercise the reads near the edge.
				if (d.pBlock && !bDecode) {
					EXPECT_LT(d.size, full.size) << "cut at " << cut;
				}
			}
		}
	}
}

TEST(AudioCodec, LoaderFindsTheCodecByExtensionIgnoringCase) {
	CSoundFileLoader loader;
	EXPECT_NE(loader.FindCodec(String("wav")), nullptr);
	EXPECT_NE(loader.FindCodec(String("qsn")), nullptr);
	// FindCodec itself matches exact lower case; the case is ignored in LoadStream, which accepts
	// X.WAV below.
	EXPECT_EQ(loader.FindCodec(String("WAV")), nullptr);

	const std::vector<byte> file = ReadFixture("mono16_1000.wav");
	CConstBufferStream stream(file.data(), UI32(file.size()));
	TSmartPtr<CAudioData> spData =
		loader.LoadStream(String("sounds/X.WAV"), &stream, &audio_soft::CAudioDataSoft::Create, false);
	ASSERT_NE(spData, nullptr);
	EXPECT_EQ(spData->GetKind(), AUDIO_DATA_PCM16_MONO);
	// The duration counts the 500 playable frames, not the pad frame.
	EXPECT_FLOAT_EQ(spData->GetDuration(), 500.0f / 22050.0f);
	EXPECT_STREQ(spData->GetName().GetText(), "sounds/X.WAV");

	// A fresh stream over a valid wave file, so the null result comes from the extension and not
	// from used-up or bad data.
	CConstBufferStream stream2(file.data(), UI32(file.size()));
	EXPECT_EQ(loader.LoadStream(String("sounds/x.ogg"), &stream2, &audio_soft::CAudioDataSoft::Create, false), nullptr);
}

TEST(AudioCodec, LoaderKindsFollowChannelsAndCompression) {
	CFixturePlatform platform;
	CSoundFileLoader loader;
	struct SCase {
		const char* file;
		I32 kind, frames;
		bool bLoop;
	};
	const SCase cases[] = {
		{"mono16_1000.wav", AUDIO_DATA_PCM16_MONO, 500, false},
		{"stereo16.wav", AUDIO_DATA_PCM16_STEREO, 300, false},
		{"flags0.qsn", AUDIO_DATA_ADPCM_MONO, 600, false},
		{"loop_1000_0.qsn", AUDIO_DATA_ADPCM_MONO, 600, true},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.file);
		TSmartPtr<CAudioData> spData = loader.Load(String(c.file), &audio_soft::CAudioDataSoft::Create, false);
		ASSERT_NE(spData, nullptr);
		EXPECT_EQ(spData->GetKind(), c.kind);
		// ADPCM packs two frames in a byte, so 600 frames come from 300 bytes of data.
		EXPECT_EQ(static_cast<audio_soft::CAudioDataSoft*>(spData.Get())->GetFrameCount(), c.frames);
		EXPECT_EQ(spData->IsLooping(), c.bLoop);
	}
	EXPECT_EQ(loader.Load(String("missing.wav"), &audio_soft::CAudioDataSoft::Create, false), nullptr);
	EXPECT_EQ(loader.Load(String("mono16_1000.wav"), nullptr, false), nullptr);

	// Without sound nothing is read.
	platform.Get().SetSoundDisabled(true);
	EXPECT_EQ(loader.Load(String("stereo16.wav"), &audio_soft::CAudioDataSoft::Create, false), nullptr);
}

TEST(AudioDataSoft, FramesFollowTheKind) {
	struct SCase {
		I32 kind;
		UI32 size;
		bool bAccepted;
		I32 channels, frames;
	};
	// PCM gives up its last frame as padding: 1002 / 2 - 1 = 500 in mono, and 4 / 4 - 1 = 0 in
	// stereo, where the pad is all there is. ADPCM has no such frame, so 100 bytes give 200.
	// Stereo ADPCM is refused and reports no channels or frames.
	const SCase cases[] = {
		{AUDIO_DATA_PCM16_MONO, 1002, true, 1, 500},
		{AUDIO_DATA_PCM16_STEREO, 4, true, 2, 0},
		{AUDIO_DATA_ADPCM_MONO, 100, true, 1, 200},
		{AUDIO_DATA_ADPCM_STEREO, 100, false, 0, 0},
	};
	for (const SCase& c : cases) {
		TSmartPtr<CAudioData> spData(audio_soft::CAudioDataSoft::Create());
		byte* pBlock = static_cast<byte*>(MemAlloc(c.size));
		EXPECT_EQ(spData->SetData(1, pBlock, c.size, 22050, c.kind), c.bAccepted) << c.kind;
		auto* pSoft = static_cast<audio_soft::CAudioDataSoft*>(spData.Get());
		EXPECT_EQ(pSoft->GetChannels(), c.channels);
		EXPECT_EQ(pSoft->GetFrameCount(), c.frames);
		EXPECT_EQ(spData->GetSize(), c.size); // kept even when refused
	}
}

} // namespace
} // namespace vorn
