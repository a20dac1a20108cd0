/*
 * AppDelegate.h: the outermost shell of the program: VornIOSApp, the
 * interface through which the shell drives the platform, and the shell
 * functions over the one shell platform (StartPlatform, ShellRunFrame,
 * ShellSetActive, ShellTerminate). The run loops that call them (a window or
 * headless) are the Linux layer's (engine/platform/linux/Shell.h). Main
 * thread only.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class VornIOSApp {
public:
	virtual ~VornIOSApp() {}
	virtual bool Init() = 0;
	virtual void Resume() = 0;
	virtual void Stop() = 0;
	virtual void SetActive(bool active) = 0;
	virtual void InjectTouch(I32 rawWord, Real x, Real y) = 0;
	virtual void Present() = 0;
	virtual void Terminate() = 0;
	virtual void RunFrame() = 0;
	// The shell's frame state kept by the platform.
	virtual void SetFrameTimestamp(double timestamp) = 0;
	virtual bool IsRunning() const = 0;
};

// Records the platform (made by the caller, already the platform singleton)
// as the shell platform and initialises it; its answer. Once it started,
// the social hooks (engine/platform/net/SocialHooks.h) hear of the start,
// of each activation (before the platform's) and of the termination
// (before the platform's exit handling).
bool StartPlatform(VornIOSApp* pApp);
// Stores the timestamp, then runs one frame while the running flag is set.
void ShellRunFrame(double timestamp);
void ShellSetActive(bool active);
void ShellTerminate();
// Forgets the shell platform (the end of a run, tests).
void ShellReset();
VornIOSApp* GetShellPlatform();

// "VORN_UpdateIntervalChanged": the interval for a frame rate (2 for 30 or
// less, else 1); the shell's frame pacing reads it.
I32 GetAnimationInterval();
void SetAnimationInterval(I32 interval);
struct SNotification;
// The observer of "VORN_UpdateIntervalChanged": "interval" is a frame rate;
// nothing happens without user info.
void updateIntervalChanged(const SNotification& notification);

} // namespace vorn
