#include "engine/platform/linux/Shell.h"

#include "engine/platform/AppDelegate.h"
#include "engine/platform/device/DeviceInfo.h"
#include "engine/platform/os/NotificationCenter.h"

#include "engine/platform/input/JoystickDevice.h"
#include "engine/platform/PlatformIOS.h"
#include "engine/platform/view/EAGLContext.h"
#include "engine/platform/view/GameView.h"
#include "engine/platform/view/ViewController.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <chrono>
#include <csignal>
#include <malloc.h>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace vorn {

namespace {

volatile std::sig_atomic_t s_bSignal = 0;
void OnSignal(int) { s_bSignal = 1; }

// An SDL game controller as the joystick device sees it.
class CSDLControllerSource : public IGameControllerSource {
public:
	explicit CSDLControllerSource(SDL_GameController* pController) : m_pController(pController) {
		m_iProfile = SDL_GameControllerHasAxis(pController, SDL_CONTROLLER_AXIS_LEFTX) &&
							 SDL_GameControllerHasAxis(pController, SDL_CONTROLLER_AXIS_TRIGGERLEFT)
						 ? 2
						 : 1;
		m_bMotion = SDL_GameControllerHasSensor(pController, SDL_SENSOR_ACCEL) &&
					SDL_GameControllerHasSensor(pController, SDL_SENSOR_GYRO);
		if (m_bMotion) {
			SDL_GameControllerSetSensorEnabled(pController, SDL_SENSOR_ACCEL, SDL_TRUE);
			SDL_GameControllerSetSensorEnabled(pController, SDL_SENSOR_GYRO, SDL_TRUE);
		}
	}
	~CSDLControllerSource() override { SDL_GameControllerClose(m_pController); }
	I32 GetProfile() const override { return m_iProfile; }
	bool HasMotion() const override { return m_bMotion; }
	bool ReadSnapshot(SGamepadSnapshot& s) override {
		auto button = [this](SDL_GameControllerButton b) {
			return SDL_GameControllerGetButton(m_pController, b) ? 1.0f : 0.0f;
		};
		auto axis = [this](SDL_GameControllerAxis a) {
			return Real(SDL_GameControllerGetAxis(m_pController, a)) / 32767.0f;
		};
		s.m_fDpadX = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
		s.m_fDpadY = button(SDL_CONTROLLER_BUTTON_DPAD_UP) - button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
		s.m_fA = button(SDL_CONTROLLER_BUTTON_A);
		s.m_fB = button(SDL_CONTROLLER_BUTTON_B);
		s.m_fX = button(SDL_CONTROLLER_BUTTON_X);
		s.m_fY = button(SDL_CONTROLLER_BUTTON_Y);
		s.m_fLeftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
		s.m_fRightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
		// SDL's y grows downwards; up is positive here.
		s.m_fLeftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
		s.m_fLeftY = -axis(SDL_CONTROLLER_AXIS_LEFTY);
		s.m_fRightX = axis(SDL_CONTROLLER_AXIS_RIGHTX);
		s.m_fRightY = -axis(SDL_CONTROLLER_AXIS_RIGHTY);
		s.m_fLeftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
		s.m_fRightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
		return true;
	}
	bool ReadMotion(SControllerMotion& out) override {
		float accel[3] = {0, 0, 0}, gyro[3] = {0, 0, 0};
		if (!m_bMotion || SDL_GameControllerGetSensorData(m_pController, SDL_SENSOR_ACCEL, accel, 3) != 0)
			return false;
		SDL_GameControllerGetSensorData(m_pController, SDL_SENSOR_GYRO, gyro, 3);
		// SDL reports m/s^2 including gravity; the controller wants g.
		for (int i = 0; i < 3; ++i) {
			out.m_aGravity[i] = accel[i] / SDL_STANDARD_GRAVITY;
			out.m_aRotationRate[i] = gyro[i];
		}
		return true;
	}
	SDL_JoystickID GetInstanceId() const {
		return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_pController));
	}

private:
	SDL_GameController* m_pController;
	I32 m_iProfile = 1;
	bool m_bMotion = false;
};

I32 KeyCodeOf(SDL_Keycode key) {
	if (key == SDLK_ESCAPE)
		return 8;
	if (key >= SDLK_F1 && key <= SDLK_F4)
		return I32(key - SDLK_F1) + 1;
	if (key >= SDLK_a && key <= SDLK_z)
		return I32(key - SDLK_a) + 'A';
	if (key >= SDLK_0 && key <= SDLK_9)
		return I32(key);
	return 0;
}

constexpr UI64 kMouseFinger = 1;

// The smallest window: the smallest view the platform's settings know.
constexpr I32 kMinimumWindowWidth = 480;
constexpr I32 kMinimumWindowHeight = 320;
// A window where the display's size cannot be read.
constexpr I32 kDefaultWindowWidth = 1280;
constexpr I32 kDefaultWindowHeight = 720;

// A software renderer keeps every texture and render target in heap
// memory, and a world change frees and asks again for nearly the same
// sizes. Left to the defaults the C library maps each large block afresh
// and hands it back on free, so every world change faults its textures'
// pages in again inside a frame: on a virtual machine that costs
// milliseconds a megabyte. Kept in the heap, a freed block serves the
// next one of its size. The heap then stays at its high-water mark, which
// is what the game needs again at its next world change anyway.
void KeepFreedStorage() {
	constexpr int kLargestHeapBlock = 32 << 20;
	constexpr int kTrimAbove = 1 << 30;
	mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
	mallopt(M_TRIM_THRESHOLD, kTrimAbove);
}

// The steady clock's reading in seconds: what a headless frame's sleep is
// measured on.
double SteadySeconds() {
	return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The performance counter's reading in seconds: the clock of the window's
// frame timestamps, which the touch reports are stamped on too.
double PerformanceSeconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

// The X server's time of an event that carries one (milliseconds); 0 for
// the others.
unsigned long ServerTimeOf(const XEvent& x) {
	switch (x.type) {
	case ButtonPress:
	case ButtonRelease:
		return x.xbutton.time;
	case MotionNotify:
		return x.xmotion.time;
	case KeyPress:
	case KeyRelease:
		return x.xkey.time;
	case EnterNotify:
	case LeaveNotify:
		return x.xcrossing.time;
	case PropertyNotify:
		return x.xproperty.time;
	default:
		return 0;
	}
}

} // namespace

struct CLinuxShell::SImpl {
	SDL_Window* m_pWindow = nullptr;
	bool m_bSDL = false;
	bool m_bMouseDown = false;
	std::vector<std::unique_ptr<CSDLControllerSource>> m_aControllers;
	// SDL stamps an event when it takes it from the X server, which a slow
	// frame may do long after the button moved: a quick click drawn out
	// over a frame would read as a hold. The X server's own times say when
	// the button went down and up; they become this clock's through the
	// least delay seen between an event's server time and its arrival
	// (events are late, never early).
	bool m_bServerOffset = false;
	double m_dServerOffset = 0;
	// The X time of the last left-button press or release, for the SDL
	// button event that follows it; 0: none waits.
	double m_dButtonTime = 0;
	bool m_bButtonDown = false;

	// An SDL event's stamp (milliseconds of SDL's ticks) on the frame clock.
	double m_dTicksOffset = 0;
	double EventTime(Uint32 timestamp) const { return double(timestamp) * 0.001 + m_dTicksOffset; }

	void NoteServerEvent(const XEvent& x, double arrival) {
		const unsigned long ms = ServerTimeOf(x);
		if (ms == 0)
			return;
		const double server = double(ms) * 0.001;
		const double offset = arrival - server;
		// A server time that wrapped (every 49 days) starts the estimate anew.
		if (!m_bServerOffset || offset < m_dServerOffset || offset > m_dServerOffset + 1000.0) {
			m_dServerOffset = offset;
			m_bServerOffset = true;
		}
		if ((x.type == ButtonPress || x.type == ButtonRelease) && x.xbutton.button == Button1) {
			m_dButtonTime = server + m_dServerOffset;
			m_bButtonDown = x.type == ButtonPress;
		}
	}
	// When the left button went down (or up): the server's time if it gave
	// one for this press, else SDL's stamp.
	double ButtonTime(const SDL_MouseButtonEvent& button) {
		const double sdl = EventTime(button.timestamp);
		const bool down = button.type == SDL_MOUSEBUTTONDOWN;
		const double time = m_dButtonTime > 0 && m_bButtonDown == down && m_dButtonTime <= sdl ? m_dButtonTime : sdl;
		m_dButtonTime = 0;
		return time;
	}
};

CLinuxShell::CLinuxShell() : m_pImpl(new SImpl) {}

CLinuxShell::~CLinuxShell() {
	CNotificationCenter::defaultCenter().removeObserver(updateIntervalChanged);
	for (auto& pSource : m_pImpl->m_aControllers)
		JoystickDeviceIOS::sharedInstance().removeController(pSource.get());
	m_pImpl->m_aControllers.clear();
	VORNEAGLContext::sharedInstance().Close();
	if (m_pImpl->m_pWindow)
		SDL_DestroyWindow(m_pImpl->m_pWindow);
	if (m_pImpl->m_bSDL)
		SDL_Quit();
	delete m_pImpl;
}

bool CLinuxShell::Open(I32 mode, I32 width, I32 height, I32 glesVersion) {
	m_iMode = mode;
	m_iWidth = width;
	m_iHeight = height;
	KeepFreedStorage();
	VORNEAGLContext& holder = VORNEAGLContext::sharedInstance();
	holder.setAPI(glesVersion);
	if (mode != SHELL_WINDOW) {
		if (!holder.OpenHeadless(width, height)) {
			m_Error = holder.GetError();
			return false;
		}
		return true;
	}
	// The drawable is an EGL surface on an X11 window: SDL's other video
	// drivers would make windows EGL cannot draw into here.
	if (!SDL_getenv("SDL_VIDEODRIVER"))
		SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
	const char* display = SDL_getenv("DISPLAY");
	if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
		if (display && display[0])
			m_Error.Format("no window: the X display '%s' cannot be reached (%s); start the program on a running X "
						   "server, under xvfb-run -a, or with --headless",
				display, SDL_GetError());
		else
			m_Error.Format("no window: DISPLAY names no X display (%s); start the program on a running X server, "
						   "under xvfb-run -a, or with --headless",
				SDL_GetError());
		return false;
	}
	m_pImpl->m_bSDL = true;
	if (width <= 0 || height <= 0)
		ChooseWindowSize();
	m_pImpl->m_pWindow = SDL_CreateWindow(
		"vorn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_iWidth, m_iHeight, SDL_WINDOW_RESIZABLE);
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!m_pImpl->m_pWindow) {
		m_Error.Format("no window: SDL cannot open one (%s)", SDL_GetError());
		return false;
	}
	if (!SDL_GetWindowWMInfo(m_pImpl->m_pWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
		m_Error.Format("no window: SDL's video driver '%s' is not X11, which the program draws on; set DISPLAY to an "
					   "X server (XWayland's will do) or run with --headless",
			SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
		return false;
	}
	// A person resizing stops at the smallest screen the game's layouts know;
	// a window asked for smaller (a test's) keeps the size it was given.
	SDL_SetWindowMinimumSize(m_pImpl->m_pWindow, m_iWidth < kMinimumWindowWidth ? m_iWidth : kMinimumWindowWidth,
		m_iHeight < kMinimumWindowHeight ? m_iHeight : kMinimumWindowHeight);
	if (!holder.OpenWindow(info.info.x11.display, static_cast<unsigned long>(info.info.x11.window))) {
		m_Error = holder.GetError();
		return false;
	}
	SDL_GetWindowSize(m_pImpl->m_pWindow, &m_iWidth, &m_iHeight);
	SDL_DisableScreenSaver();
	// The X server's events come along, for the times they carry.
	SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
	return true;
}

void CLinuxShell::ChooseWindowSize() {
	SDL_Rect usable {0, 0, 0, 0};
	if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
		SDL_GetDisplayBounds(0, &usable);
	I32 w = 0, h = 0;
	if (usable.w > 0 && usable.h > 0 && CDeviceInfo::LargestScreenWithin(usable.w, usable.h, w, h)) {
		m_iWidth = w;
		m_iHeight = h;
	} else if (usable.w > 0 && usable.h > 0) {
		// A display smaller than every screen of the table: all of it.
		m_iWidth = usable.w > kMinimumWindowWidth ? usable.w : kMinimumWindowWidth;
		m_iHeight = usable.h > kMinimumWindowHeight ? usable.h : kMinimumWindowHeight;
	} else {
		m_iWidth = kDefaultWindowWidth;
		m_iHeight = kDefaultWindowHeight;
	}
}

void CLinuxShell::ApplyWindowSize() {
	if (!m_bSizeChanged || !m_pImpl->m_pWindow || !m_pPlatform)
		return;
	m_bSizeChanged = false;
	I32 w = 0, h = 0;
	SDL_GetWindowSize(m_pImpl->m_pWindow, &w, &h);
	if (w <= 0 || h <= 0 || (w == m_pPlatform->GetScreenWidth() && h == m_pPlatform->GetScreenHeight()))
		return;
	if (m_pPlatform->ResizeScreen(w, h)) {
		m_iWidth = w;
		m_iHeight = h;
	}
}

bool CLinuxShell::Start(CPlatformIOS& platform) {
	m_pPlatform = &platform;
	CNotificationCenter::defaultCenter().addObserver(kUpdateIntervalChanged, updateIntervalChanged);
	SetAnimationInterval(1);
	std::signal(SIGINT, OnSignal);
	std::signal(SIGTERM, OnSignal);
	if (!StartPlatform(&platform))
		return false;
	SetAnimationInterval(platform.GetFrameRate() <= 30 ? 2 : 1);
	return true;
}

String CLinuxShell::DescribeStart() const {
	const char* mode = m_iMode == SHELL_WINDOW ? "window" : (m_iMode == SHELL_HEADLESS ? "headless" : "offscreen");
	const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
	String line;
	line.Format("%s, %d x %d, %s, %s, texture formats %d", mode, int(m_pPlatform->GetScreenWidth()),
		int(m_pPlatform->GetScreenHeight()), version ? version : "no GL", m_pPlatform->GetGLRenderer().GetText(),
		int(m_pPlatform->GetTextureFormats()));
	return line;
}

void CLinuxShell::PumpEvents() {
	if (!m_pImpl->m_bSDL)
		return;
	SDL_Event e;
	VORNGameView* pView = GetGameView();
	m_pImpl->m_dTicksOffset = PerformanceSeconds() - double(SDL_GetTicks()) * 0.001;
	while (SDL_PollEvent(&e)) {
		switch (e.type) {
		case SDL_SYSWMEVENT:
			if (e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11)
				m_pImpl->NoteServerEvent(e.syswm.msg->msg.x11.event, m_pImpl->EventTime(e.syswm.timestamp));
			break;
		case SDL_QUIT:
			m_bQuit = true;
			m_iExitCode = 0;
			break;
		case SDL_WINDOWEVENT:
			if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
				m_bQuit = true;
				m_iExitCode = 0;
			} else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
				m_bSizeChanged = true;
			} else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !m_bPaused) {
				ShellSetActive(false);
				m_bPaused = true;
			} else if (e.window.event == SDL_WINDOWEVENT_RESTORED && m_bPaused) {
				ShellSetActive(true);
				m_bPaused = false;
			} else if (e.window.event == SDL_WINDOWEVENT_HIDDEN) {
				if (VORNMainViewController* pController = GetMainViewController())
					pController->viewDidDisappear();
			} else if (e.window.event == SDL_WINDOWEVENT_SHOWN) {
				if (VORNMainViewController* pController = GetMainViewController())
					pController->viewWillAppear();
			}
			break;
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
		case SDL_MOUSEMOTION: {
			if (e.type == SDL_MOUSEMOTION ? e.motion.which == SDL_TOUCH_MOUSEID : e.button.which == SDL_TOUCH_MOUSEID)
				break; // SDL's mouse copies of touch fingers; the fingers come below
			SViewTouch touch {kMouseFinger, 0, 0};
			I32 mode;
			if (e.type == SDL_MOUSEMOTION) {
				if (!m_pImpl->m_bMouseDown)
					break;
				touch.m_fX = Real(e.motion.x);
				touch.m_fY = Real(e.motion.y);
				touch.m_dTime = m_pImpl->EventTime(e.motion.timestamp);
				mode = TOUCH_MODE_MOVED;
			} else {
				if (e.button.button != SDL_BUTTON_LEFT)
					break;
				const bool down = e.type == SDL_MOUSEBUTTONDOWN;
				if (down == m_pImpl->m_bMouseDown)
					break;
				m_pImpl->m_bMouseDown = down;
				touch.m_fX = Real(e.button.x);
				touch.m_fY = Real(e.button.y);
				touch.m_dTime = m_pImpl->ButtonTime(e.button);
				mode = down ? TOUCH_MODE_BEGAN : TOUCH_MODE_ENDED;
			}
			if (pView)
				pView->handleTouches(&touch, 1, mode);
			break;
		}
		case SDL_FINGERDOWN:
		case SDL_FINGERMOTION:
		case SDL_FINGERUP: {
			int w = 0, h = 0;
			SDL_GetWindowSize(m_pImpl->m_pWindow, &w, &h);
			SViewTouch touch {(UI64(2) << 32) ^ UI64(e.tfinger.fingerId), e.tfinger.x * Real(w), e.tfinger.y * Real(h),
				m_pImpl->EventTime(e.tfinger.timestamp)};
			const I32 mode = e.type == SDL_FINGERDOWN ? TOUCH_MODE_BEGAN
													  : (e.type == SDL_FINGERMOTION ? TOUCH_MODE_MOVED : TOUCH_MODE_ENDED);
			if (pView)
				pView->handleTouches(&touch, 1, mode);
			break;
		}
		case SDL_MOUSEWHEEL: {
			Event_MouseWheel wheel {I32(e.wheel.y)};
			m_pPlatform->m_evMouseWheel.Raise(wheel);
			break;
		}
		case SDL_KEYDOWN: {
			// A key is one event, as the device's keyboard reports it: every
			// reader takes a key input as a press (the back key, a skip), so
			// a release raised too would act twice. Lock keys are no
			// modifiers a player holds.
			const I32 code = KeyCodeOf(e.key.keysym.sym);
			if (code == 0 || e.key.repeat)
				break;
			const I32 held = I32(e.key.keysym.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI));
			Event_KeyInput key {1, code, code, 0, held};
			m_pPlatform->m_evKeyInput.Raise(key);
			break;
		}
		case SDL_CONTROLLERDEVICEADDED:
			if (SDL_GameController* pController = SDL_GameControllerOpen(e.cdevice.which)) {
				m_pImpl->m_aControllers.emplace_back(new CSDLControllerSource(pController));
				JoystickDeviceIOS::sharedInstance().addController(m_pImpl->m_aControllers.back().get());
			}
			break;
		case SDL_CONTROLLERDEVICEREMOVED:
			for (size_t i = 0; i < m_pImpl->m_aControllers.size(); ++i)
				if (m_pImpl->m_aControllers[i]->GetInstanceId() == e.cdevice.which) {
					JoystickDeviceIOS::sharedInstance().removeController(m_pImpl->m_aControllers[i].get());
					m_pImpl->m_aControllers.erase(m_pImpl->m_aControllers.begin() + long(i));
					break;
				}
			break;
		case SDL_CONTROLLERBUTTONDOWN:
			if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
				for (auto& pSource : m_pImpl->m_aControllers)
					if (pSource->GetInstanceId() == e.cbutton.which)
						JoystickDeviceIOS::sharedInstance().OnPausePressed(pSource.get());
			break;
		default:
			break;
		}
	}
}

I32 CLinuxShell::Run(I32 maxFrames) {
	const bool window = m_iMode == SHELL_WINDOW;
	const Uint64 frequency = window ? SDL_GetPerformanceFrequency() : 1;
	Uint64 nextTick = window ? SDL_GetPerformanceCounter() : 0;
	while (!m_bQuit) {
		const double frameBegan = window ? PerformanceSeconds() : SteadySeconds();
		if (s_bSignal) {
			m_iExitCode = 0;
			break;
		}
		PumpEvents();
		ApplyWindowSize();
		if (m_bQuit)
			break;
		if (m_FrameHook)
			m_FrameHook();
		if (m_pPlatform->GetRequestedExit() >= 0) {
			m_iExitCode = m_pPlatform->GetRequestedExit();
			break;
		}
		if (maxFrames >= 0 && m_iFramesRun >= maxFrames) {
			m_iExitCode = 0;
			break;
		}
		if (!window && maxFrames < 0 && m_iFramesRun >= HEADLESS_FRAME_LIMIT) {
			std::fprintf(stderr, "vorn: nothing ended the headless run after %d frames\n", HEADLESS_FRAME_LIMIT);
			m_iExitCode = 3;
			break;
		}
		if (m_bPaused) {
			SDL_Delay(10);
			continue;
		}
		if (window) {
			// Pace the frames as a display link would: one per refresh of a
			// 60 Hz display, or every second one.
			const Uint64 period = frequency * Uint64(GetAnimationInterval()) / 60;
			const Uint64 now = SDL_GetPerformanceCounter();
			if (now < nextTick)
				SDL_Delay(Uint32((nextTick - now) * 1000 / frequency));
			nextTick = (now > nextTick + period ? now : nextTick) + period;
			ShellRunFrame(double(SDL_GetPerformanceCounter()) / double(frequency));
		} else {
			const double period = m_pPlatform->GetFramePeriod();
			m_Clock.Advance(m_dFrameSleep > period ? m_dFrameSleep : period);
			ShellRunFrame(m_Clock.GetSeconds());
		}
		++m_iFramesRun;
		if (m_dFrameSleep > 0)
			SleepRestOfFrame(frameBegan);
	}
	Terminate();
	return m_iExitCode;
}

void CLinuxShell::SleepRestOfFrame(double frameBegan) {
	if (m_iMode != SHELL_WINDOW) {
		const double rest = frameBegan + m_dFrameSleep - SteadySeconds();
		if (rest > 0)
			std::this_thread::sleep_for(std::chrono::duration<double>(rest));
		return;
	}
	// In short naps, taking the window system's events between them: SDL
	// stamps each when it takes it, so a press and its release keep the
	// time between them however long the frame is drawn out.
	for (;;) {
		SDL_PumpEvents();
		const double rest = frameBegan + m_dFrameSleep - PerformanceSeconds();
		if (rest <= 0)
			break;
		SDL_Delay(Uint32(rest < 0.005 ? rest * 1000.0 + 1.0 : 5.0));
	}
}

void CLinuxShell::Terminate() {
	ShellTerminate();
	if (m_pImpl->m_bSDL)
		SDL_EnableScreenSaver();
}

} // namespace vorn
