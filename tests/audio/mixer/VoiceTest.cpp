// The mixer's voices: voice allocation, both resampling paths, looping,
// ADPCM streaming, the low-pass, the stop fade and long positions.
#include "engine/audio/codec/ImaAdpcm.h"
#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/audio/mixer/AudioVoiceSoft.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using namespace audio_test;
using audio_soft::CAudioVoiceSoft;
using audio_soft::CSoundRefSoft;

// Plays known samples through a render rig and compares the mixer's 32-bit output with exact
// integers. The usual path is to make a sample, play it at volume 0.5, call Update so that changed
// settings reach the voice, then render and compare. At that volume and centre pan the gain is
// 181/256, and the 32-bit output keeps the factor 256, so a sample s appears as s x 181. VoiceOf
// reaches the voice behind a ref to read or set its position, which is fixed point with 15
// fraction bits; it gives null when the ref holds no voice.
CAudioVoiceSoft* VoiceOf(CSoundRef* pRef) {
	return static_cast<CSoundRefSoft*>(pRef)->m_pVoice;
}

// The bytes are copied so that the audio data has a block of its own, independent of the caller's
// vector.
TSmartPtr<CAudioData> MakeAdpcm(const std::vector<byte>& bytes, UI32 rate) {
	byte* pBlock = static_cast<byte*>(MemAlloc(bytes.size()));
	std::memcpy(pBlock, bytes.data(), bytes.size());
	TSmartPtr<CAudioData> spData(audio_soft::CAudioDataSoft::Create());
	spData->SetData(1, pBlock, UI32(bytes.size()), rate, AUDIO_DATA_ADPCM_MONO);
	return spData;
}

TEST(Voices, TheThirtyThirdSoundIsSilentAndStopped) {
	CRenderRig rig;
	TSmartPtr<CSample> spSample = MakeSample(MakePcm(std::vector<I16>(4096, 100), 44100));
	for (int i = 0; i < 32; ++i)
		rig.Play(spSample);
	EXPECT_EQ(rig.Device().GetActiveVoiceCount(), 32);
	std::vector<I32> l, r;
	rig.Render32(16, l, r);
	// The source is constant, so the first frame of the next render must have this same level
	// unless the 33rd sound adds to it.
	const I32 level32 = l[0];
	CSoundRef* pExtra = rig.Play(spSample);
	EXPECT_EQ(VoiceOf(pExtra), nullptr);
	EXPECT_TRUE(rig.Device().IsStopped(pExtra));
	EXPECT_FALSE(rig.Device().IsPlaying(pExtra));
	rig.Render32(16, l, r);
	EXPECT_EQ(l[0], level32);
}

TEST(Voices, AStepWithinHalfAPercentTakesTheStraightPath) {
	CRenderRig rig;
	std::vector<I16> ramp(2048);
	for (size_t i = 0; i < ramp.size(); ++i)
		ramp[i] = I16(i);
	TSmartPtr<CSample> spSample = MakeSample(MakePcm(ramp, 44100));
	CSoundRef* pRef = rig.Play(spSample, 0.5f);
	// 0.3 percent off the output rate. Were the step applied exactly, the voice would stand near
	// 513.5 after 512 frames instead of at 512.
	rig.Device().SetPitchScale(pRef, 1.003f);
	rig.Device().Update(0.0f);
	std::vector<I32> l, r;
	rig.Render32(512, l, r);
	// One source frame per output frame, no interpolation.
	for (I32 k = 0; k < 512; ++k)
		ASSERT_EQ(l[k], k * 181) << k;
	EXPECT_EQ(VoiceOf(pRef)->GetPosition(), I64(512) << 15);
}

TEST(Voices, ALoopWrapsKeepingThePartBeyondTheEnd) {
	CRenderRig rig;
	std::vector<I16> src(100);
	for (size_t i = 0; i < src.size(); ++i)
		src[i] = I16(1000 + 100 * I32(i));
	SSampleParams params;
	params.m_bLoop = true;
	TSmartPtr<CSample> spSample = MakeSample(MakePcm(src, 22050), params); // step 0.5
	CSoundRef* pRef = rig.Play(spSample, 0.5f);
	rig.Device().SetLoop(pRef, true);
	rig.Device().Update(0.0f);
	// Starting beyond the end puts the wrap in the very first frame. A wrap that went back to
	// exactly 0 would read 1000 instead of 1075.
	VoiceOf(pRef)->SetPosition((I64(100) << 15) + 24576); // 100.75
	std::vector<I32> l, r;
	rig.Render32(1, l, r);
	// Read at 0.75: 1000 + 0.75 x 100.
	EXPECT_EQ(l[0], 1075 * 181);
	EXPECT_EQ(VoiceOf(pRef)->GetPosition(), 24576 + 16384); // 0.75 + 0.5
}

// 300 bytes of ADPCM hold 600 frames: position 0 is silent, positions 1 to
// 600 are the decoded samples, the read of 601 sees zero, then the voice ends.
TEST(Voices, AShortAdpcmSoundPlaysEverySampleThenFreesItsVoice) {
	CRenderRig rig;
	const std::vector<byte> file = ReadFixture("flags0.qsn");
	const std::vector<byte> adpcm(file.begin() + 14, file.end()); // magic, size, length, flags, rate
	ASSERT_EQ(adpcm.size(), 300u);
	std::vector<I16> decoded(600);
	I32 predictor = 0, step = 0;
	// Predictor and step start at zero, and the decoded result is the reference for what the voice
	// streams.
	DecodeImaAdpcm(adpcm.data(), 300, decoded.data(), predictor, step);

	TSmartPtr<CSample> spSample = MakeSample(MakeAdpcm(adpcm, 44100));
	CSoundRef* pRef = rig.Play(spSample, 0.5f);
	std::vector<I32> l, r;
	rig.Render32(512, l, r);
	EXPECT_EQ(l[0], 0);
	for (I32 k = 1; k < 512; ++k)
		ASSERT_EQ(l[k], decoded[k - 1] * 181) << k;
	// This piece starts at position 512, so k = 88 is position 600, the last decoded sample, and k
	// = 89 is the silent 601.
	rig.Render32(512, l, r);
	for (I32 k = 0; k < 89; ++k)
		ASSERT_EQ(l[k], decoded[511 + k] * 181) << k; // the last, 600, included
	for (I32 k = 89; k < 512; ++k)
		ASSERT_EQ(l[k], 0) << k;
	// The render ends the voice, but the ref keeps it until the Update below detaches it.
	EXPECT_FALSE(VoiceOf(pRef)->IsPlaying());
	rig.Device().Update(0.0f);
	EXPECT_TRUE(rig.Device().IsStopped(pRef));
	EXPECT_EQ(VoiceOf(pRef), nullptr);
	EXPECT_EQ(rig.Device().GetActiveVoiceCount(), 0);
}

// A looping sound of a single chunk starts its stream again at the wrap.
TEST(Voices, AShortLoopingAdpcmSoundRepeats) {
	CRenderRig rig;
	const std::vector<byte> file = ReadFixture("flags0.qsn");
	const std::vector<byte> adpcm(file.begin() + 14, file.end());
	std::vector<I16> decoded(600);
	I32 predictor = 0, step = 0;
	DecodeImaAdpcm(adpcm.data(), 300, decoded.data(), predictor, step);
	SSampleParams params;
	params.m_bLoop = true;
	TSmartPtr<CSample> spSample = MakeSample(MakeAdpcm(adpcm, 44100), params);
	rig.Play(spSample, 0.5f);
	std::vector<I32> all, l, r;
	// Three pieces give 1536 frames; the first pass and the repeat checked below need 601 + 600 =
	// 1201.
	for (int i = 0; i < 3; ++i) {
		rig.Render32(512, l, r);
		all.insert(all.end(), l.begin(), l.end());
	}
	// Positions 0 to 600, then from 1 again (601 - 600).
	for (size_t k = 0; k < 600; ++k)
		ASSERT_EQ(all[601 + k], decoded[k] * 181) << k;
}

TEST(Voices, LongAdpcmStreamsInChunksAndLoopsBackToItsStart) {
	CFixturePlatform platform;
	CRenderRig rig;
	SSampleParams params;
	params.m_bLoop = true;
	TSmartPtr<CSample> spSample = rig.Device().FindOrCreateSample(String("adpcm_5s.qsn"), params);
	ASSERT_TRUE(spSample && spSample->HasData());
	const std::vector<I16> reference = ReadPcm("adpcm_5s.pcm");
	CSoundRef* pRef = rig.Play(spSample, 0.5f);
	rig.Device().SetPitch(pRef, 1.0f); // 22050 x 2 = the output rate: straight path
	rig.Device().SetLoop(pRef, true);
	rig.Device().Update(0.0f);
	std::vector<I32> l, r;
	// One more than the samples, for the silent position 0.
	const size_t total = reference.size() + 1;
	std::vector<I32> all;
	// The 600 extra frames cover the 512 compared after the wrap.
	while (all.size() < total + 600) {
		rig.Render32(512, l, r);
		all.insert(all.end(), l.begin(), l.end());
	}
	EXPECT_EQ(all[0], 0);
	for (size_t k = 1; k < total; ++k)
		ASSERT_EQ(all[k], reference[k - 1] * 181) << k;
	// Wrapped: position 1 follows the last sample.
	for (size_t k = 0; k < 512; ++k)
		ASSERT_EQ(all[total + k], reference[k] * 181) << k;
}

TEST(Voices, FilterOpenLeavesTheSineAndClosedTakesFortyDecibels) {
	const std::vector<I16> sine = Sine(5000, 44100, 8192, 16000);
	double rms[3];
	const Real settings[3] = {1.0f, 0.0f, 0.0f};
	// Pass 0 is mono with the filter open, pass 1 mono with it closed, pass 2 stereo with it
	// closed.
	for (int i = 0; i < 3; ++i) {
		CRenderRig rig;
		const bool bStereo = i == 2;
		std::vector<I16> src = sine;
		if (bStereo) {
			src.clear();
			for (I16 s : sine) {
				src.push_back(s);
				src.push_back(s);
			}
		}
		TSmartPtr<CSample> spSample = MakeSample(MakePcm(src, 44100, bStereo));
		CSoundRef* pRef = rig.Play(spSample, 0.5f);
		rig.Device().SetFilter(pRef, settings[i], settings[i]);
		rig.Device().Update(0.0f);
		std::vector<I16> l, r;
		rig.Render16(8192, l, r);
		// The first 1024 frames are left out so that the filter's start does not count in the
		// level.
		rms[i] = Rms(l, 1024, 8192);
		if (i == 0) {
			for (size_t k = 0; k < 8192; ++k)
				ASSERT_EQ(l[k], I16((I32(sine[k]) * 181 + 127) >> 8)) << k;
		}
	}
	EXPECT_LT(20 * std::log10(rms[1] / rms[0]), -40.0);
	EXPECT_NEAR(rms[2], rms[0], 2.0); // stereo sources are never filtered
}

TEST(Voices, StopFadesOverOnePieceAndFreesTheVoiceAtTheNextUpdate) {
	CRenderRig rig;
	TSmartPtr<CSample> spSample = MakeSample(MakePcm(std::vector<I16>(8192, 10000), 44100));
	CSoundRef* pRef = rig.Play(spSample, 0.5f);
	std::vector<I32> l, r;
	// A first piece at full gain, so that the fade starts from 181.
	rig.Render32(256, l, r);
	rig.Device().Stop(pRef);
	rig.Device().Update(0.0f);
	EXPECT_FALSE(rig.Device().IsStopped(pRef)); // still fading
	rig.Render32(256, l, r);
	// From 181 down to 0 in equal steps over the 256 frames.
	const I32 delta = (0 - 181) * 65536 / 256;
	for (I32 k = 0; k < 256; ++k)
		ASSERT_EQ(l[k], 10000 * ((181 * 65536 + delta * k) >> 16)) << k;
	EXPECT_FALSE(VoiceOf(pRef)->IsPlaying());
	rig.Render32(256, l, r);
	EXPECT_EQ(Rms(l), 0.0);
	rig.Device().Update(0.0f);
	EXPECT_TRUE(rig.Device().IsStopped(pRef));
}

TEST(Voices, HalfRateSourceMatchesTheReferenceInterpolator) {
	CFixturePlatform platform;
	CRenderRig rig;
	TSmartPtr<CSample> spSample = rig.Device().FindOrCreateSample(String("sine1k_22050.wav"), SSampleParams());
	ASSERT_TRUE(spSample && spSample->HasData());
	rig.Play(spSample, 0.5f);
	const std::vector<I16> reference = ReadPcm("sine1k_22050_x2.pcm");
	std::vector<I32> l, r;
	// Whole pieces are compared, so the reference's length has to be a multiple of 512. It holds
	// samples before the gain, hence the 181.
	for (size_t done = 0; done < reference.size(); done += 512) {
		rig.Render32(512, l, r);
		for (size_t k = 0; k < 512; ++k)
			ASSERT_EQ(l[k], reference[done + k] * 181) << done + k;
	}
}

// Ten minutes of looping music: a float position would stop at 2^24 frames.
TEST(Voices, LongMusicKeepsAdvancingPastTwoToTheTwentyFour) {
	CRenderRig rig;
	SSampleParams params;
	params.m_bLoop = true;
	// 26 460 000 frames, so the positions used below lie inside the sound and no wrap disturbs the
	// sum.
	TSmartPtr<CSample> spSample = MakeSample(MakePcm(std::vector<I16>(600 * 44100, 0), 44100), params);
	CSoundRef* pRef = rig.Play(spSample, 0.5f);
	rig.Device().SetPitchScale(pRef, 1.01f); // the resampling path
	rig.Device().Update(0.0f);
	const I64 start = 17000000 - 1000; // well past 2^24 = 16 777 216
	VoiceOf(pRef)->SetPosition(start << 15);
	std::vector<I32> l, r;
	for (int i = 0; i < 4; ++i)
		rig.Render32(512, l, r);
	// The step is first rounded to 15 fraction bits, 33096 / 32768, so 2048 frames advance by
	// 2068.5 and end about 1068 past 17 000 000.
	const double expected = double(start) + 2048 * (std::lround(1.01 * 32768) / 32768.0);
	EXPECT_NEAR(VoiceOf(pRef)->GetPosition() / 32768.0, expected, 1.0);
	EXPECT_GT(VoiceOf(pRef)->GetPosition(), I64(17000000) << 15);
}

} // namespace
} // namespace vorn
