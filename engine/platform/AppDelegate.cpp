/*
 * Passes start, frame, activation and termination calls from the run loop to one recorded
 * platform, and tells the social hooks about them. Until StartPlatform has recorded a platform,
 * and again after ShellReset, the frame, activation and termination calls do nothing.
 */
#include "engine/platform/AppDelegate.h"

#include "engine/platform/net/SocialHooks.h"
#include "engine/platform/os/NotificationCenter.h"

namespace vorn {

namespace {
VornIOSApp* s_pShellPlatform = nullptr;
// The social hooks hear of the game only once it has started.
bool s_bStarted = false;
I32 s_iAnimationInterval = 1;
} // namespace

bool StartPlatform(VornIOSApp* pApp) {
	// Recorded before Init runs, so a platform whose Init fails stays recorded and still receives
	// the shell calls; only the hooks stay silent.
	s_pShellPlatform = pApp;
	s_bStarted = pApp && pApp->Init();
	if (s_bStarted)
		OnGameStarted();
	return s_bStarted;
}

void ShellRunFrame(double timestamp) {
	if (!s_pShellPlatform)
		return;
	s_pShellPlatform->SetFrameTimestamp(timestamp);
	if (s_pShellPlatform->IsRunning())
		s_pShellPlatform->RunFrame();
}

void ShellSetActive(bool active) {
	if (!s_pShellPlatform)
		return;
	if (active && s_bStarted)
		OnAppBecameActive();
	s_pShellPlatform->SetActive(active);
}

void ShellTerminate() {
	if (!s_pShellPlatform)
		return;
	if (s_bStarted)
		OnAppTerminating();
	s_pShellPlatform->Terminate();
}

void ShellReset() {
	s_pShellPlatform = nullptr;
	s_bStarted = false;
	s_iAnimationInterval = 1;
}

VornIOSApp* GetShellPlatform() { return s_pShellPlatform; }

I32 GetAnimationInterval() { return s_iAnimationInterval; }

void SetAnimationInterval(I32 interval) { s_iAnimationInterval = interval < 2 ? 1 : 2; }

} // namespace vorn

namespace vorn {

void updateIntervalChanged(const SNotification& notification) {
	I32 fps = 0;
	// A rate of 30 gives interval 2 and 60 gives 1; without the value the interval stays as it
	// was.
	if (notification.GetInt("interval", fps))
		SetAnimationInterval(fps <= 30 ? 2 : 1);
}

} // namespace vorn
