/*
 * TimeDevice.h: CTimeDevice, the engine's source of time: a millisecond
 * counter that the device can freeze while the program is in the
 * background, the local calendar date, whole seconds of the calendar, a
 * monotonic clock, clocks made from it (CClock), a stack of start times and
 * the date texts of logs and save-slot summaries; also the internet time once
 * an answer has arrived.
 * The base answers 0 where it has no clock (its calendar reads the system);
 * ios::CTimeDeviceIOS is the device of the platform. GetTimeDevice() answers
 * the one in use. Main thread only, except reading the calendar.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

class CClock;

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
	CTimeDevice() {}
	virtual ~CTimeDevice() {}
	CTimeDevice(const CTimeDevice&) = delete;
	CTimeDevice& operator=(const CTimeDevice&) = delete;

	// A new clock on this device with no reference taken yet (the caller
	// takes the first); null when the device has no clock.
	virtual CClock* CreateClock() { return nullptr; }
	// Milliseconds since the device was made, frozen while paused.
	virtual UI32 GetTime() { return 0; }
	virtual void Pause() {}
	virtual void Resume() {}
	// The current local date and time of the system calendar.
	virtual void GetLocalDateTime(SDateTime& out) const;
	// Whole seconds since 2001-01-01 00:00:00 UTC.
	virtual UI32 GetReferenceSeconds() const { return 0; }
	// A monotonic clock in seconds.
	virtual double GetSystemSeconds() const { return 0; }
	// Asks for the internet time; the answer arrives later, if at all.
	virtual void RequestInternetTime() {}

	// Keeps the internet time (milliseconds since 1970) with the reference
	// seconds of its arrival.
	void SetInternetTime(I64 milliseconds);
	I64 GetInternetTime() const { return m_iInternetTime; }
	UI32 GetInternetTimeReference() const { return m_uiInternetTimeReference; }

	// Loading steps are timed with these: PopTimer answers the seconds since
	// the matching PushTimer, 0 with nothing pushed.
	void PushTimer();
	Real PopTimer();
	UI32 GetTimerDepth() const { return m_aTimers.GetCount(); }

	// "%04d-%02d-%02d": year, month, day.
	static String FormatDate(const SDateTime& when);
	// "%04d-%02d-%02d. %02d:%02d.%02d": year, month, day, hour, minute, second.
	String FormatDateTime() const;
	static String FormatDateTime(const SDateTime& when);
	// The local date as one word, as save-slot summaries store it: second in
	// bits 8-15, minute 16-23, hour 24-31, day 32-39, month 40-47, year
	// 48-63; the lowest byte is 0.
	UI64 GetDateWord() const;
	static UI64 PackDateWord(const SDateTime& when);
	// The fields of a packed word; the lowest byte is ignored.
	static SDateTime UnpackDateWord(UI64 word);

private:
	TArray<UI32> m_aTimers;
	I64 m_iInternetTime = 0;
	UI32 m_uiInternetTimeReference = 0;
};

// Times a scope: reads the device when made and again when it ends; it
// reports nothing.
struct SScopeTimer {
	SScopeTimer(const char* name, CTimeDevice* pDevice);
	~SScopeTimer();
	SScopeTimer(const SScopeTimer&) = delete;
	SScopeTimer& operator=(const SScopeTimer&) = delete;

	UI32 m_uiStart;
	String m_Name;
	CTimeDevice* m_pDevice;
};

// The device in use: one installed with SetTimeDevice (a fixed clock for
// tests; not owned, null restores), else the platform's, else a process-wide
// calendar-only device.
CTimeDevice* GetTimeDevice();
void SetTimeDevice(CTimeDevice* pDevice);

} // namespace vorn
