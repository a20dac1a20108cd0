/*
 * TimeDeviceIOS.h: ios::CTimeDeviceIOS, the platform's time device: the
 * millisecond counter over a monotonic source, paused while the program is
 * in the background, whole calendar seconds since 2001 and the internet time
 * through the shared VORNInternetTimer.
 * The monotonic source is injectable (IMonotonicClock): by default the
 * system's CLOCK_MONOTONIC; tests and the headless shell install their own,
 * which must outlive the device and its clocks.
 */
#pragma once

#include "engine/platform/time/TimeDevice.h"

namespace vorn {

class IMonotonicClock {
public:
	virtual ~IMonotonicClock() {}
	virtual double GetSeconds() const = 0;
};

// CLOCK_MONOTONIC.
class CSystemMonotonicClock : public IMonotonicClock {
public:
	double GetSeconds() const override;
	static const CSystemMonotonicClock& Get();
};

namespace ios {

// Receives the internet time (milliseconds since 1970) when it arrives.
class ITimeDeviceIOSDelegate {
public:
	virtual ~ITimeDeviceIOSDelegate() {}
	virtual void OnInternetTime(I64 milliseconds) = 0;
};

class CTimeDeviceIOS : public CTimeDevice, public ITimeDeviceIOSDelegate {
public:
	// Starts counting at the source's present reading; null: the system's.
	explicit CTimeDeviceIOS(const IMonotonicClock* pSource = nullptr);
	~CTimeDeviceIOS() override;

	CClock* CreateClock() override;
	UI32 GetTime() override;
	void Pause() override;
	void Resume() override { m_bPaused = false; }
	UI32 GetReferenceSeconds() const override;
	double GetSystemSeconds() const override { return m_pSource->GetSeconds(); }
	void RequestInternetTime() override;
	void OnInternetTime(I64 milliseconds) override { SetInternetTime(milliseconds); }

	bool IsPaused() const { return m_bPaused; }

private:
	const IMonotonicClock* m_pSource;
	double m_dStart;
	UI32 m_uiCached = 0;
	bool m_bPaused = false;
};

} // namespace ios
} // namespace vorn
