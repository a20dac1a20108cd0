/*
 * Clock.h: CClock, a counted stopwatch over a raw millisecond reading, and
 * ios::CClockIOS, the clock the platform's time device makes (the monotonic
 * system time). The network manager and loading code keep their timers on
 * such clocks. Readings are unsigned 32-bit: elapsed time is taken modulo
 * 2^32, so a reading that wrapped still gives the true difference.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/Types.h"

namespace vorn {

class IMonotonicClock;

class CClock : public CRefObject {
public:
	// The raw reading in milliseconds.
	virtual UI32 GetTime() = 0;

	void Reset() { m_uiTotal = 0; }
	void SetMilliseconds(UI32 value) { m_uiTotal = value; }
	// With restart only the last reading moves to now; without, the time
	// since the last reading is added to the total first.
	void Start(bool restart);
	// Add the time since the last reading and answer the total.
	UI32 GetMilliseconds();
	Real GetSeconds() { return Real(GetMilliseconds()) * 0.001f; }

protected:
	UI32 m_uiLast = 0;
	UI32 m_uiTotal = 0;
};

namespace ios {

class CClockIOS : public CClock {
public:
	// Reads the source (not owned; it outlives the clock).
	explicit CClockIOS(const IMonotonicClock* pSource) : m_pSource(pSource) {}
	// The monotonic time in seconds times 1000, truncated to 32 bits.
	UI32 GetTime() override;

private:
	const IMonotonicClock* m_pSource;
};

} // namespace ios
} // namespace vorn
