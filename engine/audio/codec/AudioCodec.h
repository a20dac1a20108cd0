/*
 * AudioCodec.h: the sound-file codec. CAudioCodecQSN reads both layouts the
 * engine ships sounds in, its own "QSND" files and RIFF WAVE files, each with
 * 16-bit PCM or headerless 4-bit IMA ADPCM, and hands back the sound data as
 * one byte block (PCM gets a silent pad frame after its data). The sound-file
 * loader picks a codec by extension and calls Decode.
 * A codec keeps the results of its last decode in its fields, so one codec
 * object must not decode on two threads at once (loading runs on the main
 * thread). Decode never reads or allocates past what the stream holds.
 */
#pragma once

#include "engine/core/object/Object.h"

namespace vorn {

class CStreamReader;

// What either parser reads from a file's header, one record per decode.
struct SSoundHeader {
	UI8 m_uiBits = 0;
	UI8 m_uiChannels = 0;
	UI16 m_uiSampleRate = 0;
	UI16 m_uiUnused16 = 256;
	UI8 m_uiUnused8a = 128;
	UI8 m_uiUnused8b = 1;
	UI32 m_uiFrames = 0;
	UI32 m_uiLoopStart = 0;
	UI32 m_uiLoopEnd = 0;
	UI32 m_uiDataSize = 0;
	UI16 m_uiHeaderLeft = 0;
	UI8 m_uiEncoding = 0; // 0 PCM, 1 IMA ADPCM
	UI32 m_uiLoop = 0;
	UI32 m_uiUnused16w = 128;
	I32 m_iUnusedS16 = 0;
	I32 m_iUnusedS8 = 0;
};

class CAudioCodec : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	// Flag bits left by Decode.
	static constexpr UI8 FLAG_LOOP = 1;
	static constexpr UI8 FLAG_ADPCM = 2; // the block holds ADPCM kept compressed

	// Reads one file from the reader's position and returns its sound data as
	// a block from MemAlloc that the caller owns and frees with MemFree, or
	// null on failure.
	virtual byte* Decode(CStreamReader& reader, bool bDecodeAdpcm) = 0;

	UI32 GetFrameCount() const { return m_uiFrames; }
	UI32 GetDataSize() const { return m_uiDataSize; }
	UI16 GetSampleRate() const { return m_uiSampleRate; }
	UI8 GetChannels() const { return m_uiChannels; }
	UI8 GetFlags() const { return m_uiFlags; }

protected:
	UI32 m_uiFrames = 0;
	UI32 m_uiDataSize = 0;
	UI16 m_uiSampleRate = 0;
	UI8 m_uiChannels = 0;
	UI8 m_uiFlags = 0;
};

class CAudioCodecQSN : public CAudioCodec {
	VORN_DECLARE_CLASS()
public:
	byte* Decode(CStreamReader& reader, bool bDecodeAdpcm) override;

	// The header parsers, open to tests. False on any malformed header;
	// the reader is then left somewhere inside the header.
	static bool ReadHeader(CStreamReader& reader, SSoundHeader& header);
};

} // namespace vorn
