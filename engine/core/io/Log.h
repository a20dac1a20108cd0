/*
 * Log.h: the engine's message sinks. Everything that reports text (console,
 * loggers, archive listings, dumps) writes printf-style messages to whatever
 * ILog it was given; CStdLog is the sink that discards them.
 * A format must be a literal written in the code: text that comes from data is
 * printed through "%s", never passed as the format.
 */
#pragma once

#include "engine/core/object/Object.h"

#include <cstdarg>

#define VORN_PRINTF_FORMAT(fmtIndex, argIndex) __attribute__((format(printf, fmtIndex, argIndex)))

namespace vorn {

// Not an IObject, but it answers type queries the same way: its record names
// the IObject record as parent.
class ILog {
public:
	virtual const SClassDesc* GetClassDesc() const { return &s_ClassDesc; }
	virtual ~ILog() {}
	virtual void Printv(const char* pszFormat, va_list args) = 0;

	// Collects the arguments and hands them to Printv.
	void Printf(const char* pszFormat, ...) VORN_PRINTF_FORMAT(2, 3);

	static const SClassDesc s_ClassDesc; // "ILog"
};

// The sink of last resort: made on the stack wherever a log is needed and
// nothing should be shown.
class CStdLog : public ILog {
public:
	const SClassDesc* GetClassDesc() const override { return &s_ClassDesc; }
	void Printv(const char* pszFormat, va_list args) override;

	static const SClassDesc s_ClassDesc; // "CStdLog"
};

// The engine's debug message entry; messages go nowhere in this system.
void DebugPrint(const char* pszFormat, ...) VORN_PRINTF_FORMAT(1, 2);

} // namespace vorn
