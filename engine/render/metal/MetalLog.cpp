/*
 * Formats printf-style messages and hands them to an installed sink, or to the platform's log;
 * with neither present, the message is dropped.
 */
#include "engine/render/metal/MetalLog.h"

#include "engine/platform/Platform.h"

#include <cstdarg>

namespace vorn {

namespace {
ILog* s_pLog = nullptr;
} // namespace

void SetMetalLog(ILog* pLog) { s_pLog = pLog; }

void MetalLog(const char* pszFormat, ...) {
	va_list args;
	va_start(args, pszFormat);
	if (s_pLog)
		s_pLog->Printv(pszFormat, args);
	else if (CPlatform* pPlatform = Platform())
		pPlatform->LogMessagev(pszFormat, args);
	va_end(args);
}

} // namespace vorn
