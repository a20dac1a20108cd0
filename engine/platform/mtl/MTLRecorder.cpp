/*
 * Keeps the command log as formatted lines and hands out object numbers per kind, both through the
 * single instance that Recorder() returns.
 */
#include "engine/platform/mtl/MTLRecorder.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vorn::mtl {

void MTLRecorder::Record(const char* format, ...) {
	// Counted before the mode check, so both modes give the same line count.
	++m_uiLineCount;
	if (m_eMode != RECORD_TEXT)
		return;
	char line[512];
	va_list args;
	va_start(args, format);
	// Text beyond 511 characters is cut.
	vsnprintf(line, sizeof(line), format, args);
	va_end(args);
	m_aLines.Add(String(line));
}

UI32 MTLRecorder::NextNumber(const char* kind) {
	for (UI32 i = 0; i < m_aCounters.GetCount(); ++i)
		if (std::strcmp(m_aCounters[i].pszKind, kind) == 0)
			return m_aCounters[i].uiNext++;
	// This call returns 1, so 2 is stored as next. Only the pointer is kept, so kind must outlive
	// the counters, as a literal does.
	m_aCounters.Add(SCounter {kind, 2});
	return 1;
}

String MTLRecorder::GetText() const {
	String text;
	for (UI32 i = 0; i < m_aLines.GetCount(); ++i) {
		text.Append(m_aLines[i]);
		text.Append("\n");
	}
	return text;
}

void MTLRecorder::ClearLines() {
	m_aLines.RemoveAll();
	m_uiLineCount = 0;
	m_uiPipelineSets = 0;
}

void MTLRecorder::Reset() {
	ClearLines();
	m_bKeepLastFrame = false;
	m_aCounters.RemoveAll();
}

MTLRecorder& Recorder() {
	static MTLRecorder s_Recorder;
	return s_Recorder;
}

} // namespace vorn::mtl
