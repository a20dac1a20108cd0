/*
 * Packs printf-style arguments into one va_list for the sink's virtual Printv; the sinks defined
 * here discard them.
 */
#include "engine/core/io/Log.h"

namespace vorn {

const SClassDesc ILog::s_ClassDesc = {"ILog", &IObject::s_ClassDesc};
const SClassDesc CStdLog::s_ClassDesc = {"CStdLog", &ILog::s_ClassDesc};

void ILog::Printf(const char* pszFormat, ...) {
	va_list args;
	va_start(args, pszFormat);
	// Printv may use up args, so an override that formats twice needs va_copy.
	Printv(pszFormat, args);
	va_end(args);
}

void CStdLog::Printv(const char*, va_list) {}

void DebugPrint(const char*, ...) {}

} // namespace vorn
