#include "engine/audio/codec/AudioCodec.h"

#include "engine/audio/codec/ImaAdpcm.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/object/Memory.h"

#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(CAudioCodec, CRefObject);
VORN_DEFINE_CLASS(CAudioCodecQSN, CAudioCodec);

namespace {

inline UI32 TagOf(const char* s) {
	return UI32(UI8(s[0])) | (UI32(UI8(s[1])) << 8) | (UI32(UI8(s[2])) << 16) | (UI32(UI8(s[3])) << 24);
}

bool ReadU32(CStreamReader& reader, UI32& value) {
	byte b[4];
	if (!reader.Read(b, 4))
		return false;
	value = UI32(b[0]) | (UI32(b[1]) << 8) | (UI32(b[2]) << 16) | (UI32(b[3]) << 24);
	return true;
}

bool ReadU16(CStreamReader& reader, UI16& value) {
	byte b[2];
	if (!reader.Read(b, 2))
		return false;
	value = UI16(b[0] | (b[1] << 8));
	return true;
}

// A skip past the end of the file is a short read.
bool SkipBytes(CStreamReader& reader, UI32 n) {
	return n <= reader.BytesLeft() && reader.Skip(n);
}

// Fields of the QSND header, taken in order from the bytes read.
class CHeaderBytes {
public:
	CHeaderBytes(const byte* p, UI32 n) : m_p(p), m_n(n), m_pos(0) {}
	bool Take(UI32 size, UI32& value) {
		if (m_n - m_pos < size)
			return false;
		value = 0;
		for (UI32 i = 0; i < size; ++i)
			value |= UI32(m_p[m_pos + i]) << (8 * i);
		m_pos += size;
		return true;
	}

private:
	const byte* m_p;
	UI32 m_n;
	UI32 m_pos;
};

// Channels beyond stereo have no data kind (they would play as mono at the
// wrong length), 0 channels make the frame count divide by zero, and a rate
// of 0 gives an endless duration: such files are refused.
bool IsPlayableFormat(const SSoundHeader& h) {
	return (h.m_uiChannels == 1 || h.m_uiChannels == 2) && h.m_uiSampleRate != 0;
}

// Frames the data holds at the header's sample size.
UI32 FramesInData(const SSoundHeader& h) {
	UI64 frames;
	if (h.m_uiBits == 4)
		frames = UI64(h.m_uiDataSize) * 2;
	else if (h.m_uiBits == 16)
		frames = h.m_uiDataSize / 2;
	else
		frames = h.m_uiDataSize;
	return h.m_uiChannels ? UI32(frames / h.m_uiChannels) : 0;
}

bool ReadQsndHeader(CStreamReader& reader, SSoundHeader& h) {
	UI32 size;
	UI16 length;
	if (!ReadU32(reader, size) || !ReadU16(reader, length) || length < 4)
		return false;
	// The size counts the length field, the header and the data; a size
	// smaller than the first two would wrap the data size round to about
	// 4 GB, and a size larger than the file is cut to what the file holds.
	if (size < 2u + length)
		return false;
	const UI32 headerRead = length < 48 ? length : 48;
	byte aHeader[48];
	if (!reader.Read(aHeader, headerRead))
		return false;
	h.m_uiHeaderLeft = UI16(length - headerRead);
	if (!SkipBytes(reader, h.m_uiHeaderLeft))
		return false;
	UI32 dataSize = size - 2 - length;
	const UI32 left = reader.BytesLeft();
	h.m_uiDataSize = dataSize < left ? dataSize : left;

	CHeaderBytes fields(aHeader, headerRead);
	UI32 flags, v;
	if (!fields.Take(2, flags) || !fields.Take(2, v))
		return false;
	h.m_uiSampleRate = UI16(v);
	h.m_uiChannels = 1;
	if (flags & 0x0001) {
		if (!fields.Take(1, v))
			return false;
		h.m_uiChannels = UI8(v);
	}
	h.m_uiBits = 4;
	if (flags & 0x0002) {
		if (!fields.Take(1, v))
			return false;
		h.m_uiBits = UI8(v);
	}
	if (flags & 0x0004) {
		if (!fields.Take(2, v))
			return false;
		h.m_uiUnused16 = UI16(v);
	}
	if (flags & 0x0008) {
		if (!fields.Take(4, h.m_uiLoopStart) || !fields.Take(4, h.m_uiLoopEnd))
			return false;
	}
	h.m_uiLoop = (flags & 0x0008) ? 1 : 0;
	if (flags & 0x0010) {
		if (!fields.Take(1, v))
			return false;
		h.m_uiLoop = v;
	}
	if (flags & 0x0020) {
		if (!fields.Take(1, v))
			return false;
		h.m_uiUnused8a = UI8(v);
	}
	if (flags & 0x0040) {
		if (!fields.Take(1, v))
			return false;
		h.m_uiUnused8b = UI8(v);
	}
	h.m_uiEncoding = h.m_uiBits == 4 ? 1 : 0;
	if (flags & 0x0080) {
		if (!fields.Take(1, v))
			return false;
		h.m_uiEncoding = UI8(v);
	}
	UI32 frames = 0;
	if (flags & 0x0100) {
		if (!fields.Take(4, frames))
			return false;
	}
	if (flags & 0x0200) {
		if (!fields.Take(2, v))
			return false;
		h.m_uiUnused16w = v;
	}
	if (flags & 0x0400) {
		if (!fields.Take(2, v))
			return false;
		h.m_iUnusedS16 = I16(UI16(v));
	}
	if (flags & 0x0800) {
		if (!fields.Take(1, v))
			return false;
		h.m_iUnusedS8 = I8(UI8(v));
	}
	if (!IsPlayableFormat(h))
		return false;
	// A frame count beyond the data would have the ADPCM decoder read past
	// the block; such a header lies about its file.
	const UI32 inData = FramesInData(h);
	if (frames > inData)
		return false;
	h.m_uiFrames = frames ? frames : inData;
	if (h.m_uiLoopStart > h.m_uiLoopEnd || h.m_uiLoopStart > h.m_uiFrames)
		h.m_uiLoopStart = 0;
	if (h.m_uiLoopEnd == 0)
		h.m_uiLoopEnd = h.m_uiFrames;
	else if (h.m_uiLoopEnd == h.m_uiLoopStart)
		h.m_uiLoopEnd = h.m_uiLoopStart + 1;
	return true;
}

bool ReadWaveHeader(CStreamReader& reader, SSoundHeader& h) {
	UI32 riffSize, wave;
	if (!ReadU32(reader, riffSize) || !ReadU32(reader, wave) || wave != TagOf("WAVE"))
		return false;
	bool bHaveFormat = false;
	for (;;) {
		UI32 id, size;
		if (!ReadU32(reader, id) || !ReadU32(reader, size))
			return false;
		if (id == TagOf("fmt ")) {
			UI16 tag, channels, blockAlign, bits;
			UI32 rate, byteRate;
			if (size < 16 || !ReadU16(reader, tag) || !ReadU16(reader, channels) || !ReadU32(reader, rate) ||
				!ReadU32(reader, byteRate) || !ReadU16(reader, blockAlign) || !ReadU16(reader, bits))
				return false;
			if (tag == 1 && bits == 16)
				h.m_uiEncoding = 0;
			else if (tag == 17 && bits == 4)
				h.m_uiEncoding = 1;
			else
				return false;
			if (channels > 255)
				return false;
			h.m_uiChannels = UI8(channels);
			h.m_uiSampleRate = UI16(rate);
			h.m_uiBits = UI8(bits);
			if (!SkipBytes(reader, size - 16))
				return false;
			bHaveFormat = true;
		} else if (id == TagOf("data")) {
			if (!bHaveFormat || !IsPlayableFormat(h))
				return false;
			// A data chunk longer than the file is a short read: refused
			// before anything is allocated for it.
			if (size > reader.BytesLeft())
				return false;
			h.m_uiDataSize = size;
			// Bytes to frames: x 8 / (bits x channels). The inverse product
			// made 16-bit sounds four times too long and cut a decoded
			// 4-bit sound to a sixteenth.
			h.m_uiFrames = UI32(UI64(size) * 8 / (UI32(h.m_uiBits) * h.m_uiChannels));
			h.m_uiLoopStart = 0;
			h.m_uiLoopEnd = h.m_uiFrames;
			h.m_uiLoop = 0;
			return true;
		} else if (!SkipBytes(reader, size)) {
			return false;
		}
	}
}

} // namespace

bool CAudioCodecQSN::ReadHeader(CStreamReader& reader, SSoundHeader& header) {
	header = SSoundHeader();
	UI32 magic;
	if (!ReadU32(reader, magic))
		return false;
	if (magic == TagOf("RIFF"))
		return ReadWaveHeader(reader, header);
	if (magic == TagOf("QSND"))
		return ReadQsndHeader(reader, header);
	return false;
}

byte* CAudioCodecQSN::Decode(CStreamReader& reader, bool bDecodeAdpcm) {
	SSoundHeader h;
	if (!ReadHeader(reader, h))
		return nullptr;
	m_uiFlags &= UI8(~FLAG_ADPCM);
	m_uiFrames = h.m_uiFrames;
	m_uiSampleRate = h.m_uiSampleRate;
	m_uiChannels = h.m_uiChannels;
	m_uiFlags = UI8((m_uiFlags & ~FLAG_LOOP) | (h.m_uiLoop ? FLAG_LOOP : 0));
	if (h.m_uiEncoding > 1)
		return nullptr;

	// PCM gets one silent frame after its data, so that the resampler's read
	// one frame ahead of the last one finds zero.
	const UI32 pad = h.m_uiEncoding == 0 ? UI32(h.m_uiChannels) * 2 : 0;
	const UI32 allocated = h.m_uiDataSize + pad;
	byte* pBlock = static_cast<byte*>(MemAlloc(allocated ? allocated : 1));
	if (!pBlock)
		return nullptr;
	if (!reader.Read(pBlock, h.m_uiDataSize)) {
		MemFree(pBlock);
		return nullptr;
	}
	std::memset(pBlock + h.m_uiDataSize, 0, pad);
	m_uiDataSize = allocated;

	if (h.m_uiEncoding == 0)
		return pBlock;
	if (!bDecodeAdpcm) {
		m_uiFlags |= FLAG_ADPCM;
		return pBlock;
	}
	const UI32 n = h.m_uiFrames;
	if (n == 0) {
		MemFree(pBlock);
		return nullptr;
	}
	const UI32 samples = ((n + 1) & ~1u) + h.m_uiChannels;
	I16* pOut = static_cast<I16*>(MemAlloc(size_t(samples) * sizeof(I16)));
	if (!pOut) {
		MemFree(pBlock);
		return nullptr;
	}
	std::memset(pOut, 0, size_t(samples) * sizeof(I16));
	// The header check keeps n within the data; the bound stays here so that
	// the decoder can never read past the block whatever the header said.
	UI32 bytes = n / 2;
	if (bytes > h.m_uiDataSize)
		bytes = h.m_uiDataSize;
	I32 predictor = 0, stepIndex = 0;
	DecodeImaAdpcm(pBlock, bytes, pOut, predictor, stepIndex);
	pOut[samples - 1] = 0;
	MemFree(pBlock);
	m_uiDataSize = 2 * n;
	return reinterpret_cast<byte*>(pOut);
}

} // namespace vorn
