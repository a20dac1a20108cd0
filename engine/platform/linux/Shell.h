/*
 * Shell.h: CLinuxShell, the application delegate of this platform: it opens
 * the OpenGL ES drawable (an SDL2 window, or Mesa's EGL pbuffer without any
 * display), starts the platform, and runs one frame per display refresh
 * until the run ends. In a window it turns the mouse (the left button is
 * one finger), SDL's touch fingers, the keyboard, the wheel and SDL's game
 * controllers into the platform's reports, and maps minimise and restore to
 * resign and become active. A window without a size given opens at the
 * largest screen of the device table that fits the display; a person may
 * resize it, and the platform then lays the game out for the new size. Headless, a fake clock advances one nominal
 * period per frame and nothing sleeps, unless a frame sleep is set. Main
 * thread only; one per process.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/platform/time/TimeDeviceIOS.h"

#include <functional>

namespace vorn {

class CPlatformIOS;

// The headless clock: its reading moves only when the shell advances it.
class CFrameClock : public IMonotonicClock {
public:
	double GetSeconds() const override { return m_dSeconds; }
	void Advance(double seconds) { m_dSeconds += seconds; }

private:
	double m_dSeconds = 1.0;
};

class CLinuxShell {
public:
	// A headless run that nothing ends stops after this many frames.
	static constexpr I32 HEADLESS_FRAME_LIMIT = 100000;

	CLinuxShell();
	~CLinuxShell();
	CLinuxShell(const CLinuxShell&) = delete;
	CLinuxShell& operator=(const CLinuxShell&) = delete;

	// Opens the drawable for the mode (EShellMode) of that size with the
	// OpenGL ES version (2 or 3); false with the reason in GetError. A
	// window of size 0 x 0 takes the size that fits the display (GetWidth,
	// GetHeight tell which).
	bool Open(I32 mode, I32 width, I32 height, I32 glesVersion);
	I32 GetWidth() const { return m_iWidth; }
	I32 GetHeight() const { return m_iHeight; }
	const String& GetError() const { return m_Error; }
	// The clock the platform's time device reads when headless.
	CFrameClock& GetClock() { return m_Clock; }

	// Starts the platform (StartPlatform); false when its start-up failed.
	bool Start(CPlatformIOS& platform);
	// Runs the frames until the window closes, a signal arrives, the
	// platform asks to exit or maxFrames ran (-1: no limit; headless then
	// stops at HEADLESS_FRAME_LIMIT); terminates the platform and answers
	// the exit code.
	I32 Run(I32 maxFrames);
	I32 GetFramesRun() const { return m_iFramesRun; }
	// Stretches every frame to at least this many seconds by sleeping after
	// it (0: none). Headless, the clock also advances that much a frame, so
	// the application sees frames that long.
	void SetFrameSleep(double seconds) { m_dFrameSleep = seconds > 0 ? seconds : 0; }
	// Runs on the main thread before each frame (and before the checks that
	// end the run), so a console can feed the application between frames.
	void SetFrameHook(std::function<void()> hook) { m_FrameHook = std::move(hook); }

	// The start line: mode, view size, GL version and renderer, texture bits.
	String DescribeStart() const;

private:
	void PumpEvents();
	// The window's size after the events of this frame, handed on once.
	void ApplyWindowSize();
	void ChooseWindowSize();
	void SleepRestOfFrame(double frameBegan);
	void Terminate();

	struct SImpl;
	SImpl* m_pImpl;
	I32 m_iMode = 1;
	I32 m_iWidth = 0;
	I32 m_iHeight = 0;
	bool m_bSizeChanged = false;
	CFrameClock m_Clock;
	CPlatformIOS* m_pPlatform = nullptr;
	I32 m_iFramesRun = 0;
	bool m_bQuit = false;
	bool m_bPaused = false;
	I32 m_iExitCode = 0;
	double m_dFrameSleep = 0;
	String m_Error;
	std::function<void()> m_FrameHook;
};

} // namespace vorn
