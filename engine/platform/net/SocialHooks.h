/*
 * SocialHooks.h: the application's hooks for social services, which the
 * shell (AppDelegate.h) calls once the game has started: when it started,
 * when the application becomes active again, when it terminates, and for a
 * URL opened with the application. The built-in hooks do nothing and handle
 * no URL; a social service's glue installs its own with SetSocialHooks.
 * Main thread only.
 */
#pragma once

namespace vorn {

class CSocialHooks {
public:
	virtual ~CSocialHooks() {}
	virtual void OnGameStarted() {}
	virtual void OnAppTerminating() {}
	virtual void OnAppBecameActive() {}
	// Whether the URL was the hooks' to handle.
	virtual bool HandleOpenURL(const char* url) {
		(void)url;
		return false;
	}
};

// Not owned; null puts the built-in hooks back.
void SetSocialHooks(CSocialHooks* pHooks);

void OnGameStarted();
void OnAppTerminating();
void OnAppBecameActive();
bool HandleOpenURL(const char* url);

} // namespace vorn
