/*
 * MetalLog.h: where the Metal back end reports what went wrong (a refused
 * uniform block, a pipeline that failed to build): the platform's log, or a
 * sink a test installs. Main thread.
 */
#pragma once

#include "engine/core/io/Log.h"

namespace vorn {

// Null gives the platform's log back.
void SetMetalLog(ILog* pLog);
void MetalLog(const char* pszFormat, ...) VORN_PRINTF_FORMAT(1, 2);

} // namespace vorn
