/*
 * Keeps a list of names with callbacks and, on post, calls those whose name matches, at once and
 * in the order they were added.
 */
#include "engine/platform/os/NotificationCenter.h"

namespace vorn {

const char* const kUpdateIntervalChanged = "VORN_UpdateIntervalChanged";

bool SNotification::GetInt(const char* key, I32& out) const {
	if (!m_bHasUserInfo)
		return false;
	// Stops at the shorter array, so a key without a value counts as missing.
	for (UI32 i = 0; i < m_aKeys.GetCount() && i < m_aValues.GetCount(); ++i)
		if (m_aKeys[i] == key) {
			out = m_aValues[i];
			return true;
		}
	return false;
}

CNotificationCenter& CNotificationCenter::defaultCenter() {
	static CNotificationCenter s_Center;
	return s_Center;
}

void CNotificationCenter::addObserver(const char* name, PFNObserver pfnObserver) {
	// Adding the same callback twice makes it run twice.
	m_aObservers.Add(SObserver {String(name), pfnObserver});
}

// Drops the callback under all its names.
void CNotificationCenter::removeObserver(PFNObserver pfnObserver) {
	for (UI32 i = 0; i < m_aObservers.GetCount();)
		if (m_aObservers[i].m_pfn == pfnObserver)
			m_aObservers.RemoveAt(i);
		else
			++i;
}

void CNotificationCenter::post(const SNotification& notification) {
	// An observer may remove itself, so the list is walked over a copy.
	const TArray<SObserver> observers(m_aObservers);
	for (UI32 i = 0; i < observers.GetCount(); ++i)
		if (observers[i].m_Name == notification.m_Name)
			observers[i].m_pfn(notification);
}

} // namespace vorn
