/*
 * TimeDevice.h: CTimeDevice, the platform's calendar clock: the local date
 * and time of the system, as a record and as the text that names log files.
 * One process-wide device (GetTimeDevice); it keeps no state. Any thread may
 * read the clock.
 */
#pragma once

#include "engine/core/String.h"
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
};

// The process-wide device.
CTimeDevice* GetTimeDevice();

} // namespace vorn
