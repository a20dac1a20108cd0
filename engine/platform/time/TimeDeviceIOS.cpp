#include "engine/platform/time/TimeDeviceIOS.h"

#include "engine/platform/time/Clock.h"
#include "engine/platform/time/InternetTimer.h"

#include <ctime>

namespace vorn {

namespace {
// Seconds from 1970-01-01 to 2001-01-01, the calendar's reference date.
constexpr time_t REFERENCE_EPOCH = 978307200;
} // namespace

double CSystemMonotonicClock::GetSeconds() const {
	struct timespec now = {};
	clock_gettime(CLOCK_MONOTONIC, &now);
	return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

const CSystemMonotonicClock& CSystemMonotonicClock::Get() {
	static const CSystemMonotonicClock s_Clock;
	return s_Clock;
}

namespace ios {

CTimeDeviceIOS::CTimeDeviceIOS(const IMonotonicClock* pSource)
	: m_pSource(pSource ? pSource : &CSystemMonotonicClock::Get()), m_dStart(m_pSource->GetSeconds()) {}

CTimeDeviceIOS::~CTimeDeviceIOS() {
	// A request still waiting must not call a device that is gone.
	VORNInternetTimer::sharedInstance().Forget(this);
}

CClock* CTimeDeviceIOS::CreateClock() {
	CClockIOS* pClock = new CClockIOS(m_pSource);
	pClock->Start(true);
	return pClock;
}

UI32 CTimeDeviceIOS::GetTime() {
	if (m_bPaused)
		return m_uiCached;
	const double elapsed = (m_pSource->GetSeconds() - m_dStart) * 1000.0;
	// Through a signed integer: one instruction, and a run never lasts 2^63 ms.
	m_uiCached = elapsed > 0 ? UI32(I64(elapsed)) : 0;
	return m_uiCached;
}

void CTimeDeviceIOS::Pause() {
	GetTime();
	m_bPaused = true;
}

UI32 CTimeDeviceIOS::GetReferenceSeconds() const {
	return UI32(time(nullptr) - REFERENCE_EPOCH);
}

void CTimeDeviceIOS::RequestInternetTime() {
	VORNInternetTimer::sharedInstance().UpdateTime(this);
}

} // namespace ios
} // namespace vorn
