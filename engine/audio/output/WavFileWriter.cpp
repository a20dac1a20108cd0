/*
 * Writes a 44-byte WAV header followed by 16-bit stereo samples. Open writes the header with an
 * empty data size, Write appends and counts frames, and Flush patches the two size fields from
 * that count. A write or patch error sets a flag that makes later calls to Write and Flush fail
 * until the next Open.
 */
#include "engine/audio/output/WavFileWriter.h"

#include <cerrno>
#include <cstring>

namespace vorn::audio_soft {

namespace {

// Stores the low byte first on any host: 0x12345678 becomes 78 56 34 12.
void PutU32(byte* p, UI32 v) {
	p[0] = byte(v);
	p[1] = byte(v >> 8);
	p[2] = byte(v >> 16);
	p[3] = byte(v >> 24);
}

void PutU16(byte* p, UI32 v) {
	p[0] = byte(v);
	p[1] = byte(v >> 8);
}

// The largest data a RIFF size field can announce, in whole frames.
constexpr UI32 MAX_FRAMES = (0xFFFFFFFFu - 36) / 4;

} // namespace

bool CWavFileWriter::Open(const char* path, UI32 sampleRate) {
	Close();
	m_pFile = std::fopen(path, "wb");
	if (!m_pFile) {
		std::fprintf(stderr, "audio: cannot write \"%s\": %s\n", path, std::strerror(errno));
		return false;
	}
	m_uiFrames = 0;
	m_bFailed = false;
	byte header[44];
	std::memcpy(header, "RIFF", 4);
	// The RIFF size leaves out its own first 8 bytes, so 44 - 8 = 36 with no data yet.
	PutU32(header + 4, 36);
	std::memcpy(header + 8, "WAVEfmt ", 8);
	PutU32(header + 16, 16);
	PutU16(header + 20, 1);
	PutU16(header + 22, 2);
	PutU32(header + 24, sampleRate);
	// Bytes per second: 4 per frame, so 44100 Hz gives 176400.
	PutU32(header + 28, sampleRate * 4);
	PutU16(header + 32, 4);
	PutU16(header + 34, 16);
	std::memcpy(header + 36, "data", 4);
	PutU32(header + 40, 0);
	m_bFailed = std::fwrite(header, 1, 44, m_pFile) != 44;
	return !m_bFailed;
}

bool CWavFileWriter::Write(const I16* pFrames, UI32 frames) {
	if (!m_pFile || m_bFailed)
		return false;
	// A file past 4 GB could not say its size: it stops growing there.
	if (frames > MAX_FRAMES - m_uiFrames)
		frames = MAX_FRAMES - m_uiFrames;
	byte buffer[4 * 256];
	while (frames > 0) {
		const UI32 n = frames < 256 ? frames : 256;
		for (UI32 i = 0; i < 2 * n; ++i)
			PutU16(buffer + 2 * i, UI16(pFrames[i]));
		if (std::fwrite(buffer, 4, n, m_pFile) != n) {
			m_bFailed = true;
			return false;
		}
		m_uiFrames += n;
		pFrames += 2 * n;
		frames -= n;
	}
	return true;
}

bool CWavFileWriter::Flush() {
	if (!m_pFile)
		return false;
	byte size[4];
	const long end = std::ftell(m_pFile);
	bool ok = !m_bFailed && end >= 0;
	// For 1000 frames the fields become 4036 at offset 4 and 4000 at offset 40.
	PutU32(size, 36 + m_uiFrames * 4);
	ok = ok && std::fseek(m_pFile, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, m_pFile) == 4;
	PutU32(size, m_uiFrames * 4);
	ok = ok && std::fseek(m_pFile, 40, SEEK_SET) == 0 && std::fwrite(size, 1, 4, m_pFile) == 4;
	// Returns to the old end, or the next Write would overwrite the samples.
	ok = ok && std::fseek(m_pFile, end, SEEK_SET) == 0 && std::fflush(m_pFile) == 0;
	if (!ok)
		m_bFailed = true;
	return ok;
}

bool CWavFileWriter::Close() {
	if (!m_pFile)
		return true;
	bool ok = Flush();
	// fclose stands first so that the file is closed even when the flush failed.
	ok = std::fclose(m_pFile) == 0 && ok;
	m_pFile = nullptr;
	return ok;
}

} // namespace vorn::audio_soft
