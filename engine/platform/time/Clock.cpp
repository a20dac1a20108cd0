/*
 * Sums the differences between successive raw readings; each reading starts the next difference.
 */
#include "engine/platform/time/Clock.h"

#include "engine/platform/time/TimeDeviceIOS.h"

namespace vorn {

void CClock::Start(bool restart) {
	const UI32 now = GetTime();
	if (!restart)
		m_uiTotal += now - m_uiLast;
	m_uiLast = now;
}

UI32 CClock::GetMilliseconds() {
	const UI32 now = GetTime();
	m_uiTotal += now - m_uiLast;
	m_uiLast = now;
	return m_uiTotal;
}

namespace ios {

UI32 CClockIOS::GetTime() {
	// The step through 64 bits lets large readings wrap modulo 2^32.
	return UI32(UI64(m_pSource->GetSeconds() * 1000.0));
}

} // namespace ios
} // namespace vorn
