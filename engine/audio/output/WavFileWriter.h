/*
 * WavFileWriter.h: CWavFileWriter writes 16-bit stereo PCM as a RIFF WAVE
 * file, the capture output's file sink. The sizes in the header are patched
 * on every flush, so a file cut short by a crash still opens with what was
 * written up to then. One thread at a time.
 */
#pragma once

#include "engine/core/Types.h"

#include <cstdio>

namespace vorn::audio_soft {

class CWavFileWriter {
public:
	CWavFileWriter() {}
	~CWavFileWriter() { Close(); }
	CWavFileWriter(const CWavFileWriter&) = delete;
	CWavFileWriter& operator=(const CWavFileWriter&) = delete;

	// Creates (or empties) the file; false with a message when it cannot.
	bool Open(const char* path, UI32 sampleRate);
	// Interleaved left, right frames.
	bool Write(const I16* pFrames, UI32 frames);
	// Brings the header's sizes up to date.
	bool Flush();
	bool Close();
	bool IsOpen() const { return m_pFile != nullptr; }
	UI32 GetFrames() const { return m_uiFrames; }

private:
	std::FILE* m_pFile = nullptr;
	UI32 m_uiFrames = 0;
	bool m_bFailed = false;
};

} // namespace vorn::audio_soft
