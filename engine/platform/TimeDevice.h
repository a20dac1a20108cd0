/*
 * TimeDevice.h: CTimeDevice, the platform's calendar clock: the local date
 * and time of the system, as a record and as the text that names log files.
 * One process-wide device (GetTimeDevice); it keeps no state. Any thread may
 * read the clock; SetTimeDevice belongs to start-up and tests.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

struct SDateTime {
	UI16 uiYear;
	UI8 uiMonth;
	UI8 uiDay;
	UI8 uiHour;
	UI8 uiMinute;
	UI8 uiSecond;
};

class CTimeDevice {
public:
	virtual ~CTimeDevice() {}
	// The current local date and time of the system calendar.
	virtual void GetLocalDateTime(SDateTime& out) const;
	// "%04d-%02d-%02d. %02d:%02d.%02d": year, month, day, hour, minute, second.
	String FormatDateTime() const;
	static String FormatDateTime(const SDateTime& when);
	// The local date as one word, as save-slot summaries store it: second in
	// bits 8-15, minute 16-23, hour 24-31, day 32-39, month 40-47, year
	// 48-63; the lowest byte is 0.
	UI64 GetDateWord() const;
	static UI64 PackDateWord(const SDateTime& when);
};

// The process-wide device: the system clock, or the one installed by
// SetTimeDevice (a fixed clock for tests; not owned, null restores).
CTimeDevice* GetTimeDevice();
void SetTimeDevice(CTimeDevice* pDevice);

} // namespace vorn
