/*
 * MTLRecorder.h: the command log of the Metal-like layer. Every encoder,
 * command-buffer and device call appends one line: the selector, then its
 * arguments, objects named by kind and creation number ("buf#3"). Tests
 * compare a frame's lines with a golden transcript; the program can write
 * them to a file. In counting mode only the number of lines and of
 * setRenderPipelineState: calls is kept (benchmarks). Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn::mtl {

class MTLRecorder {
public:
	enum EMode { RECORD_TEXT, RECORD_COUNT };

	// Appends one line (a literal format, as every log of the engine).
	[[gnu::format(printf, 2, 3)]] void Record(const char* format, ...);
	// The next number of a kind of object, from 1 ("buf", "tex", ...).
	UI32 NextNumber(const char* kind);

	void SetMode(EMode mode) { m_eMode = mode; }
	EMode GetMode() const { return m_eMode; }
	bool IsRecordingText() const { return m_eMode == RECORD_TEXT; }
	const TArray<String>& GetLines() const { return m_aLines; }
	UI64 GetLineCount() const { return m_uiLineCount; }
	UI64 GetPipelineStateSets() const { return m_uiPipelineSets; }
	void CountPipelineStateSet() { ++m_uiPipelineSets; }
	// The lines joined with line feeds (each line ends with one).
	String GetText() const;
	// Keeping only the last frame: each frame start forgets the lines before it.
	void SetKeepLastFrame(bool bKeep) { m_bKeepLastFrame = bKeep; }
	void MarkFrameStart() {
		if (m_bKeepLastFrame)
			m_aLines.RemoveAll();
	}
	// Forgets the lines and counts; object numbers go on.
	void ClearLines();
	// Forgets everything, object numbers included (a fresh device, a test).
	void Reset();

private:
	struct SCounter {
		const char* pszKind;
		UI32 uiNext;
	};
	TArray<String> m_aLines;
	TArray<SCounter> m_aCounters;
	UI64 m_uiLineCount = 0;
	UI64 m_uiPipelineSets = 0;
	EMode m_eMode = RECORD_TEXT;
	bool m_bKeepLastFrame = false;
};

// The layer's one recorder.
MTLRecorder& Recorder();

} // namespace vorn::mtl
