/*
 * NotificationCenter.h: CNotificationCenter, the small in-process
 * notification centre: names to callbacks, each notification with an
 * optional user info of integer entries. The platform posts
 * "VORN_UpdateIntervalChanged" with "interval" here; the shell observes it.
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

namespace vorn {

struct SNotification {
	String m_Name;
	bool m_bHasUserInfo = false;
	TArray<String> m_aKeys;
	TArray<I32> m_aValues;

	// False (out untouched) without user info or without the key.
	bool GetInt(const char* key, I32& out) const;
};

class CNotificationCenter {
public:
	typedef void (*PFNObserver)(const SNotification& notification);

	static CNotificationCenter& defaultCenter();
	void addObserver(const char* name, PFNObserver pfnObserver);
	void removeObserver(PFNObserver pfnObserver);
	void post(const SNotification& notification);

private:
	struct SObserver {
		String m_Name;
		PFNObserver m_pfn;
	};
	TArray<SObserver> m_aObservers;
};

extern const char* const kUpdateIntervalChanged; // "VORN_UpdateIntervalChanged"

} // namespace vorn
