/*
 * Drives the game on the device: start-up, the frame loop's work, activation, input, loading
 * progress and exit, with system requests handed on to CAppleOS. InitApp has to succeed before
 * RunFrame is called, because it fills the settings, makes the view and sets the frame period and
 * touch divisors the other methods use. Each RunFrame then computes one clamped time step and
 * passes it through device events, keys, update, post-update and rendering in a fixed order.
 * SetActive switches m_bRendererLive, which decides whether anything is rendered, while the focus
 * countdown decides when the game clock pauses.
 */
#include "engine/platform/PlatformIOS.h"

#include "engine/core/text/Runtime.h"
#include "engine/platform/net/CloudDeviceGameKit.h"
#include "engine/platform/net/OnlineDevices.h"
#include "engine/platform/net/UploadDeviceIOS.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/os/AppleOS.h"
#include "engine/platform/time/InternetTimer.h"
#include "engine/platform/time/TimeDeviceIOS.h"
#include "engine/platform/view/EAGLContext.h"
#include "engine/platform/view/GameView.h"
#include "engine/platform/view/ViewController.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vorn {

namespace {

PFNCreateApp s_pfnCreateApp = nullptr;

// The key is narrowed to 16 bits; the highest controller bit, 1 << 13 = 8192, fits.
void RaiseGameKey(CPlatform& platform, I32 key, I32 state, I32 source) {
	Event_GameKey event {UI16(key), UI16(state), source};
	platform.m_evGameKey.Raise(event);
}

} // namespace

// Has to be called before InitApp, which uses the factory once if no application exists. Without a
// factory the platform starts with no application and keeps the settings it already has.
void SetApplicationFactory(PFNCreateApp pfnCreate) { s_pfnCreateApp = pfnCreate; }

// Builds a bit mask from the API and the extension text. Metal's 65 is 1 | 64 and the GLES3 start
// value 66 is 2 | 64; GLES3 with the PVRTC and ASTC extensions gives 66 | 1 | 128 = 195. The
// program binary flag is only ever raised, so the caller has to initialise it.
I32 ProbeTextureFormats(I32 api, const char* extensions, bool* pProgramBinaries) {
	if (api == GRAPHICS_API_METAL)
		return 65;
	I32 formats = api == GRAPHICS_API_GLES3 ? 66 : 0;
	if (!extensions || !extensions[0])
		return formats;
	// A plain substring search, so a name without its prefix or suffix, such as
	// "compression_s3tc", matches several variants of the extension.
	auto has = [extensions](const char* name) { return std::strstr(extensions, name) != nullptr; };
	if (api == GRAPHICS_API_GLES2) {
		if (has("GL_OES_compressed_ETC1_RGB8_texture"))
			formats |= 2;
		if (has("GL_OES_compressed_ETC2_RGB8_texture"))
			formats |= 64;
	}
	if (has("GL_IMG_texture_compression_pvrtc"))
		formats |= 1;
	if (has("GL_ATI_texture_compression_atitc") || has("GL_AMD_compressed_ATC_texture"))
		formats |= 4;
	if (has("compression_s3tc"))
		formats |= 8;
	if (has("GL_EXT_bgra"))
		formats |= 16;
	if (has("GL_KHR_texture_compression_astc"))
		formats |= 128;
	if (pProgramBinaries && has("GL_OES_get_program_binary"))
		*pProgramBinaries = true;
	return formats;
}

// Makes the devices that need no settings. Cloud, leaderboards, upload and sign-in wait for
// InitApp, so code running between the two has to expect them to be null.
CPlatformIOS::CPlatformIOS(const char* bundleRoot, const char* documentsRoot, const SShellOptions& options)
	: CPlatform(bundleRoot, documentsRoot), m_Options(options) {
	// The "screen" is the window (or the headless drawable) of the options.
	m_Settings.m_iScreenWidth = options.m_iWidth;
	m_Settings.m_iScreenHeight = options.m_iHeight;

	m_pShareDevice = new CShareDevice;
	m_pTimeDevice = new ios::CTimeDeviceIOS(options.m_pClock);
	m_pTelnetDevice = new ios::CTelnetDeviceIOS;
	m_pDownloadDevice = new CDownloadDevice;
	m_pAdDevice = new ios::CAdDeviceIOS;
	m_pSocialDevice = new ios::CSocialShareDevice;
	m_pNetworkDevice = new CNetworkDevice;
	m_pJoystickDevice = new CJoystickDeviceIOS;
	// The qualified name reaches the free function; unqualified, the member of the same name would
	// be found. The device is borrowed, and the destructor leaves it alone.
	m_pMathDevice = vorn::GetMathDevice();
	static const struct {
		UI8 source, both, repeat;
	} groups[4] = {{4, 1, 1}, {4, 1, 0}, {3, 1, 1}, {3, 0, 1}};
	// Tracker g * 4 + k stands for direction bit 1 << k: g = 3 and k = 2 give tracker 14 with bit
	// 4. StepDirectionKeys feeds 8..11 from the stick and 12..15 from the buttons, so the group
	// order must match those indices. The lists store addresses, not copies.
	for (I32 g = 0; g < 4; ++g)
		for (I32 k = 0; k < 4; ++k) {
			SDirectionTracker& t = m_aTrackers[g * 4 + k];
			t = SDirectionTracker {UI16(1 << k), 0, groups[g].source, groups[g].both, groups[g].repeat, 0.1f, 0.7f, 0};
			(g >= 2 ? m_aSteppedTrackers : m_aOtherTrackers).Add(&t);
		}
	SetStringMessageCallback(nullptr);
}

// The application is deleted before the devices the constructor made, so its own teardown can
// still reach the time, ad and network devices.
CPlatformIOS::~CPlatformIOS() {
	CAppleOS::DestroyBusyIndicator();
	DestroyGameView();
	delete m_pSocialSignInDevice;
	delete m_pCloudDevice;
	delete m_pLeaderboards;
	delete m_pUploadDevice;
	delete m_pApplication;
	// Cleared so that GetApplication answers null for whatever runs during the rest of the
	// teardown.
	m_pApplication = nullptr;
	delete m_pJoystickDevice;
	delete m_pNetworkDevice;
	delete m_pSocialDevice;
	delete m_pAdDevice;
	delete m_pDownloadDevice;
	delete m_pTelnetDevice;
	delete m_pTimeDevice;
	delete m_pShareDevice;
	if (GetShellPlatform() == this)
		ShellReset();
}

// The order carries dependencies: the device is identified before the application chooses settings
// for it, the view is made from the finished settings, and the application's Init comes last, when
// everything it may ask for exists. On false m_InitError names the reason, and what was made so
// far stays until the destructor.
bool CPlatformIOS::InitApp() {
	RecordMainThread();                                      // 1
	m_pTimeDevice->RequestInternetTime();                    // 2
	m_DeviceModel = CAppleOS::GetHardwareModel();            // 3
	m_DeviceId = CAppleOS::GetDeviceUUID();
	CAppleOS::GetDeviceName(m_DeviceName);
	m_DeviceInfo.IdentifyRunningDevice();                    // 4, 5, 6
	CAppleOS::StartAudioSession();                           // 7
	if (m_pPlatformAudio)
		m_pPlatformAudio->StartOutput(0);
	if (!m_pApplication && s_pfnCreateApp)                   // 8
		m_pApplication = s_pfnCreateApp(this);
	// The whole record is replaced, including the screen size taken from the options, so the
	// forced API and the system's version text have to be applied afterwards.
	if (m_pApplication)                                      // 9
		m_Settings = m_pApplication->GetPlatformSettings(m_iPlatformType, m_DeviceInfo);
	if (m_Options.m_iForcedGraphicsAPI >= 0)
		m_Settings.m_iGraphicsAPI = m_Options.m_iForcedGraphicsAPI;
	const String version = CAppleOS::GetAppVersionText();    // 10
	if (!version.IsEmpty())
		m_Settings.m_AppVersion = SVersion(version);
	m_pUploadDevice = new CUploadDeviceIOS;                  // 11
	if (m_Settings.m_iCloudOption == 1) {                    // 12
		// The saved games are files of the documents' "cloud/" folder;
		// without a documents folder every request fails.
		std::string folder;
		if (!GetDocumentsRoot().IsEmpty())
			folder = std::string(GetDocumentsRoot().GetText()) + "/cloud";
		m_pCloudDevice = new CCloudDeviceGAMEKIT(folder, CCloudDeviceGAMEKIT::WriterTag());
		m_pLeaderboards = new ios::CLeaderboardsGC;
		// The controller device exists since the constructor but is started only under this
		// option.
		m_pJoystickDevice->Init();
	}
	m_pSocialSignInDevice = new ios::CSocialSignInDevice(m_Settings.m_SocialKey1, m_Settings.m_SocialKey2); // 13
	// Both pairs are turned before the view is made from them: 1136 x 640 becomes 640 x 1136.
	// ResizeScreen turns the view size in the same way.
	if (m_Settings.m_bPortrait) {                            // 14
		std::swap(m_Settings.m_iScreenWidth, m_Settings.m_iScreenHeight);
		std::swap(m_Settings.m_iViewWidth, m_Settings.m_iViewHeight);
	}
	m_TouchContainer.Setup(m_Settings.m_iTouchDragThresholdX, m_Settings.m_iTouchDragThresholdY, // 15
		m_Settings.m_bTouchZeroDeltaOnEnd);
	// 16: a rate of 0 or less would make the period infinite, which
	// disables the dt clamp; such a rate counts as the default 30.
	if (m_Settings.m_iFrameRate <= 0)
		m_Settings.m_iFrameRate = 30;
	m_iFrameRate = m_Settings.m_iFrameRate;
	// Whole milliseconds, rounded down: 30 frames per second give 33. The exact period is kept
	// apart in m_dFramePeriod for the time step.
	m_iFrameDuration = 1000 / m_iFrameRate;
	m_dFramePeriod = 1.0 / m_iFrameRate;
	const I32 api = m_Settings.m_iGraphicsAPI;
	if (api < 0 || api > 2) {
		m_InitError = "unsupported graphics API";
		return false;
	}
	if (!CreateGameView(m_Settings)) {                       // 17
		m_InitError = "the game view could not be made";
		return false;
	}
	if (api == GRAPHICS_API_METAL) {                         // 18
		m_iTextureFormats = 65;
	} else {
		// glGetString needs a current context, so this can only follow CreateGameView. It may
		// return null, which ProbeTextureFormats and the lines below accept.
		const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
		m_iTextureFormats = ProbeTextureFormats(api, extensions, &m_bProgramBinaries);
		const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
		const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
		m_GLRenderer = renderer ? renderer : "";
		m_GLVendor = vendor ? vendor : "";
	}
	m_uiLoadDeadline = 0;                                    // 19
	// With the previous time at 0, the first frame's step is the whole clock reading, which
	// RunFrame cuts to five periods.
	m_dPrevFrameTime = 0;
	const I32 viewW = m_Settings.m_iViewWidth > 0 ? m_Settings.m_iViewWidth : 1; // 20
	const I32 viewH = m_Settings.m_iViewHeight > 0 ? m_Settings.m_iViewHeight : 1;
	// A screen 2048 wide over a view 1024 wide gives 2, and touches are divided by it. A view side
	// of 0 or less counts as 1, which avoids dividing by zero.
	m_fUIScaleX = m_fTouchDivisorX = Real(GetScreenWidth()) / Real(viewW);
	m_fUIScaleY = m_fTouchDivisorY = Real(GetScreenHeight()) / Real(viewH);
	// Seeded before the application's Init, so random numbers drawn there already follow the
	// configured seed.
	if (m_pMathDevice)                                       // 21
		m_pMathDevice->Seed(UI32(m_Settings.m_iRandomSeed));
	CAppleOS::CreateBusyIndicator(m_Settings.m_iBusyIndicatorStyle); // 22
	m_bVoiceOver = CAppleOS::IsVoiceOverRunning();           // 23
	// 24: a failed start-up (archives, the application's own) would leave
	// frames running with nothing to run them; its answer is the answer.
	if (m_pApplication && !m_pApplication->Init()) {
		m_InitError = "the engine start-up failed";
		return false;
	}
	return true;
}

// When the view refuses the size, nothing here has changed and no event is raised.
bool CPlatformIOS::ResizeScreen(I32 width, I32 height) {
	if (!ResizeGameView(width, height))
		return false;
	SDeviceModel& device = m_DeviceInfo.GetDevice();
	// The application is handed m_DeviceInfo below, so the new sizes must be in it first.
	CAppleOS::GetScreenPixelSize(&device.m_aPixelSize[0], &device.m_aPixelSize[1]);
	CAppleOS::GetScreenPointSize(&device.m_aPointSize[0], &device.m_aPointSize[1]);
	// The screen the view just laid out is the one the application's
	// answer is for; only the view size is taken from it.
	const I32 screenW = GetScreenWidth(), screenH = GetScreenHeight();
	if (m_pApplication) {
		const SPlatformSettings settings = m_pApplication->GetPlatformSettings(m_iPlatformType, m_DeviceInfo);
		if (settings.m_iViewWidth > 0 && settings.m_iViewHeight > 0) {
			// The application's answer is not yet turned for portrait: 1024 x 768 is stored as 768
			// x 1024.
			m_Settings.m_iViewWidth = settings.m_bPortrait ? settings.m_iViewHeight : settings.m_iViewWidth;
			m_Settings.m_iViewHeight = settings.m_bPortrait ? settings.m_iViewWidth : settings.m_iViewHeight;
		}
	} else {
		m_Settings.m_iViewWidth = screenW;
		m_Settings.m_iViewHeight = screenH;
	}
	m_Settings.m_iScreenWidth = screenW;
	m_Settings.m_iScreenHeight = screenH;
	const I32 viewW = m_Settings.m_iViewWidth > 0 ? m_Settings.m_iViewWidth : 1;
	const I32 viewH = m_Settings.m_iViewHeight > 0 ? m_Settings.m_iViewHeight : 1;
	m_fUIScaleX = m_fTouchDivisorX = Real(screenW) / Real(viewW);
	m_fUIScaleY = m_fTouchDivisorY = Real(screenH) / Real(viewH);
	// Raised last, so listeners read the new sizes, scales and touch divisors.
	Event_WindowSize resized;
	m_evWindowSize.Raise(resized);
	return true;
}

void CPlatformIOS::RunFrame() {
	m_TouchContainer.BeginFrame(); // 1
	// 2: the clamp keeps a stall (a debugger, a slow load) from turning into
	// one huge step.
	const double now = m_dFrameTimestamp > 0 ? m_dFrameTimestamp : m_pTimeDevice->GetSystemSeconds();
	Real dt = Real(now - m_dPrevFrameTime);
	const Real maxDt = Real(5.0 * m_dFramePeriod);
	// A clock that stands still or steps back gives 0. At 30 frames per second the upper bound is
	// 5 / 30, about 0.167 seconds.
	dt = dt > 0 ? dt : 0;
	dt = dt < maxDt ? dt : maxDt;
	m_dPrevFrameTime = now;

	Event_PreUpdate pre {dt}; // 3
	m_evPreUpdate.Raise(pre);
	// Devices hand over their events between pre-update and update, so update listeners already
	// see the effects. The checked devices are made only in InitApp, some of them only with the
	// cloud option.
	if (m_pLeaderboards) // 4
		m_pLeaderboards->DeliverEvents();
	GetAdDevice()->DeliverEvents();
	if (m_pCloudDevice)
		m_pCloudDevice->DeliverEvents();
	if (m_pUploadDevice)
		m_pUploadDevice->DeliverEvents();
	VORNInternetTimer::sharedInstance().Poll();
	m_pTelnetDevice->Update(); // 5
	// The controller state has to be refreshed before PollGameKeys queries it.
	m_pJoystickDevice->Update(dt); // 6
	PollGameKeys(dt);
	const UI32 nowMs = m_pTimeDevice->GetTime(); // 7
	// Unsigned subtraction survives the millisecond counter wrapping: from 4294967290 to 10 is 16
	// ms, so 0.016 seconds. Unlike dt, this measured time is not clamped.
	Event_Update update {dt, 0, 1, Real(UI32(nowMs - m_uiLastUpdateMs)) * 0.001f};
	m_uiLastUpdateMs = nowMs;
	m_evUpdate.Raise(update);
	if (m_pLeaderboards) // 8
		m_pLeaderboards->Update(dt);
	if (m_pPlatformAudio)
		m_pPlatformAudio->Update(dt);
	// A countdown of 0.05 with steps of 0.033 passes zero in the second frame and pauses the clock
	// there. Setting it to 0 keeps later frames from pausing again.
	if (m_fFocusCountdown > 0) { // 9
		m_fFocusCountdown -= dt;
		if (m_fFocusCountdown <= 0) {
			m_fFocusCountdown = 0;
			m_pTimeDevice->Pause();
			m_bRunning = false;
		}
	}
	m_TouchContainer.AdvanceAges(dt); // 10
	CAppleOS::UpdateBusyIndicator();
	const UI32 postMs = m_pTimeDevice->GetTime(); // 11
	Event_PostUpdate post {dt, Real(UI32(postMs - m_uiLastPostUpdateMs)) * 0.001f, UI32(m_iFrameDuration), 0, postMs};
	m_uiLastPostUpdateMs = postMs;
	m_evPostUpdate.Raise(post);
	// Render listeners run even while drawing is disabled; only DrawGameView is skipped then.
	if (m_bRendererLive) { // 12
		Event_Render render;
		m_evRender.Raise(render);
		if (m_bDrawingEnabled)
			DrawGameView(m_dFrameTimestamp);
	}
	m_TouchContainer.EndFrame(); // 13
}

// Draws again under RunFrame's conditions, but raises no update or render event, so no game time
// passes.
void CPlatformIOS::PresentIfLive() {
	if (m_bRendererLive && m_bDrawingEnabled)
		DrawGameView(m_dFrameTimestamp);
}

// Activation cancels a running countdown, which would otherwise pause the clock during play. A
// clock already paused stays paused until ResumeTime. The renderer flag changes before the events,
// so listeners act on the new state.
void CPlatformIOS::SetActive(bool active) {
	if (active)
		m_fFocusCountdown = 0;
	m_bRendererLive = active;
	Event_Focus focus {!active, false};
	m_evFocus.Raise(focus);
	Event_InputFocus input {active};
	m_evInputFocus.Raise(input);
}

// Exit listeners and the application's OnExit run while audio is still up; output then stops
// before its session ends. Nothing is deleted here, that is the destructor's part.
void CPlatformIOS::Terminate() {
	Event_Exit exit {0};
	m_evExit.Raise(exit);
	if (m_pApplication)
		m_pApplication->OnExit();
	if (m_pPlatformAudio)
		m_pPlatformAudio->Stop();
	CAppleOS::EndAudioSession();
	m_pNetworkDevice->SetEventReceiver(nullptr);
}

// Only queued: PollGameKeys raises it in a coming RunFrame, ahead of that frame's update event.
void CPlatformIOS::InjectGameKey(Event_GameKey& record) { m_aInjectedKeys.Add(record); }

void CPlatformIOS::PollGameKeys(Real dt) {
	if (m_aInjectedKeys.GetCount() > 0) {
		// A listener may inject again: that key waits for the next frame.
		const TArray<Event_GameKey> aKeys(m_aInjectedKeys);
		m_aInjectedKeys.RemoveAll();
		for (UI32 i = 0; i < aKeys.GetCount(); ++i) {
			Event_GameKey key = aKeys[i];
			m_evGameKey.Raise(key);
		}
	}
	// Without controllers every query answers false, so only a tracker still
	// down (its controller just went) has anything left to report.
	if (m_pJoystickDevice->GetControllerCount() == 0 && m_bSteppedTrackersIdle)
		return;
	for (I32 index = 0; index < 14; ++index) {
		// Bits 1, 2, 4 and 8 are the directions, left to the trackers in StepDirectionKeys. The
		// other ten, 16 to 8192, are raised here as a press or a release.
		const I32 bit = GetKeyBit(index);
		if (bit == 1 || bit == 2 || bit == 4 || bit == 8)
			continue;
		if (m_pJoystickDevice->IsButtonPressed(JOY_SELECT_ALL, bit))
			RaiseGameKey(*this, bit, 1, 3);
		else if (m_pJoystickDevice->IsButtonReleased(JOY_SELECT_ALL, bit))
			RaiseGameKey(*this, bit, 0, 3);
	}
	StepDirectionKeys(JOY_SELECT_ALL, dt);
}

// First tells the trackers what is held, then steps each by dt and raises the events they produce.
void CPlatformIOS::StepDirectionKeys(I32 selector, Real dt) {
	for (I32 k = 0; k < 4; ++k)
		m_aTrackers[12 + k].SetHeld(m_pJoystickDevice->IsButtonDown(selector, 1 << k));
	Real x = 0, y = 0, z = 0;
	if (m_pJoystickDevice->GetStick(selector, &x, &y, &z, 0)) {
		// The limits are inclusive and the axes independent: x = -0.6 with y = 0.5 holds trackers
		// 8 and 10, a diagonal.
		m_aTrackers[8].SetHeld(x <= -0.5f);
		m_aTrackers[9].SetHeld(x >= 0.5f);
		m_aTrackers[10].SetHeld(y >= 0.5f);
		m_aTrackers[11].SetHeld(y <= -0.5f);
	}
	bool idle = true;
	for (UI32 i = 0; i < m_aSteppedTrackers.GetCount(); ++i) {
		Event_GameKey event {0, 0, 0};
		if (StepDirectionTracker(*m_aSteppedTrackers[i], event, dt))
			m_evGameKey.Raise(event);
		// One tracker still down makes the result false, and PollGameKeys then keeps stepping even
		// with no controller connected.
		idle = idle && m_aSteppedTrackers[i]->m_uiState == 0;
	}
	m_bSteppedTrackersIdle = idle;
}

void CPlatformIOS::InjectTouchAt(I32 rawWord, Real x, Real y, double time) {
	// A point no screen can hold (not finite, or past what an integer
	// pixel holds) is no touch at all: the report is dropped.
	constexpr Real kFarthest = 1.0e9f;
	// Written as a negated test because comparisons with NaN are false, so NaN is dropped too. The
	// limit lies below the largest I32, about 2.147e9, which keeps the casts below defined.
	if (!(std::fabs(x) <= kFarthest && std::fabs(y) <= kFarthest))
		return;
	// A time that is no reading of a clock is no time at all.
	if (!(std::isfinite(time) && time > 0))
		time = 0;
	// The position is cut to a whole pixel before it is scaled: with divisor 2, 501.7 becomes 501,
	// then 250.
	const I32 px = I32(Real(I32(x)) / m_fTouchDivisorX);
	const I32 py = I32(Real(I32(y)) / m_fTouchDivisorY);
	// The low two bits of the raw word hold the touch code; anything but a move goes the begin and
	// end way.
	if ((rawWord & 3) == TOUCH_CODE_MOVED)
		m_TouchContainer.MoveTouch(px, py, rawWord, this, true, time);
	else
		m_TouchContainer.BeginEndTouch(px, py, 0, rawWord, this, true, time);
}

bool CPlatformIOS::WriteUserSetting(const String& key, CMemoryStream* pStream) {
	return CAppleOS::WriteUserData(key, pStream);
}

bool CPlatformIOS::ReadUserSetting(const String& key, CMemoryStream& stream) {
	return CAppleOS::ReadUserData(key, stream);
}

bool CPlatformIOS::RemoveUserSetting(const String& key) { return CAppleOS::RemoveUserData(key); }

void CPlatformIOS::PlayHaptic(I32 kind) { CAppleOS::PlayHaptic(kind); }

// Just notes the code: no exit event is raised here, and RunFrame carries on as before.
void CPlatformIOS::RequestExit(I32 code) { m_iRequestedExit = code; }

// Orientations are bits tested against the allowed mask, so 0 never passes. An unchanged value
// raises nothing, and the new one is stored before the listeners hear of it.
void CPlatformIOS::SetOrientation(I32 orientation) {
	if (!(orientation & m_Settings.m_iAllowedOrientations) || orientation == m_iOrientation)
		return;
	m_iOrientation = orientation;
	Event_Orientation event {orientation, false};
	m_evOrientation.Raise(event);
}

// The value 64 is refused even when the mask contains it.
bool CPlatformIOS::IsOrientationAllowed(I32 orientation) const {
	return orientation != 64 && (orientation & m_Settings.m_iAllowedOrientations) != 0;
}

bool CPlatformIOS::GetSystemLanguage(String& code) const {
	char language[16] = {0};
	CAppleOS::GetPreferredLanguage(language, 16);
	if (!language[0])
		return false;
	// These tags need their own code, because the two-letter cut below would reduce them to "zh".
	if (StrICmp(language, "zh-Hant") == 0 || StrICmp(language, "zh-HK") == 0 || StrICmp(language, "zh-TW") == 0) {
		code = "zt";
		return true;
	}
	// Keeps the first two characters in lower case, so "EN-us" gives "en"; the third zero ends the
	// text.
	char two[3] = {0, 0, 0};
	for (int i = 0; i < 2 && language[i]; ++i)
		two[i] = (language[i] >= 'A' && language[i] <= 'Z') ? char(language[i] - 'A' + 'a') : language[i];
	code = two;
	return true;
}

// Kind 10 depends on what InitApp's probe found. Kinds 0 and 1 answer false without leaderboards,
// which exist only with the cloud option.
bool CPlatformIOS::IsFeatureAvailable(I32 kind) const {
	switch (kind) {
	case 10:
		return m_bProgramBinaries;
	case 0:
		return m_pLeaderboards && m_pLeaderboards->IsAvailable();
	case 1:
		return m_pLeaderboards && m_pLeaderboards->IsAvailable() && m_pLeaderboards->IsSignedIn();
	default:
		return false;
	}
}

I32 CPlatformIOS::ShowMessagev(const char* title, const char* format, va_list args) {
	char text[1024];
	// Longer texts are cut to 1023 characters plus the terminator, and a null format gives an
	// empty text. The argument list is used up by this call.
	std::vsnprintf(text, sizeof(text), format ? format : "", args);
	CAppleOS::ShowMessage(title, text);
	return 0;
}

I32 CPlatformIOS::ShowMessageExv(I32 extra, const char* title, const char* format, va_list args) {
	(void)extra;
	return ShowMessagev(title, format, args);
}

// Can be called as often as the loader likes: calls before the deadline do nothing. With deadline
// 1000, time 1070 and 33 ms frames, 70 / 33 + 1 = 3 frames have passed, the deadline moves to
// 1099, and at 30 frames per second the event reports 0.1 seconds.
void CPlatformIOS::ReportLoadProgress(Real progress) {
	const UI32 now = m_pTimeDevice->GetTime();
	if (now < m_uiLoadDeadline)
		return;
	// Rates above 1000 make the duration 0; counting one frame then avoids a division by zero.
	const UI32 frames = m_iFrameDuration > 0 ? (now - m_uiLoadDeadline) / UI32(m_iFrameDuration) + 1 : 1;
	m_uiLoadDeadline += frames * UI32(m_iFrameDuration);
	Event_LoadUpdate event {Real(double(frames) * m_dFramePeriod), progress};
	m_evLoadUpdate.Raise(event);
	// Renders directly, so the picture can still change while a load keeps RunFrame from being
	// called.
	if (m_bRendererLive) {
		Event_Render render;
		m_evRender.Raise(render);
		if (m_bDrawingEnabled)
			DrawGameView(m_dFrameTimestamp);
	}
}

void CPlatformIOS::ShowBusyIndicator() { CAppleOS::ShowBusyIndicator(); }
void CPlatformIOS::HideBusyIndicator() { CAppleOS::HideBusyIndicator(); }

// The system's version text wins; the settings' version stands in when it is empty.
String CPlatformIOS::GetAppVersionString() const {
	const String version = CAppleOS::GetAppVersionText();
	return version.IsEmpty() ? CPlatform::GetAppVersionString() : version;
}

// A positive value is only stored, and RunFrame counts it down.
void CPlatformIOS::SetFocusCountdown(Real seconds) {
	m_fFocusCountdown = seconds;
	if (seconds <= 0) {
		m_pTimeDevice->Pause();
		m_bRunning = false;
	}
}

void CPlatformIOS::ResumeTime() {
	m_pTimeDevice->Resume();
	m_bRunning = true;
}

CTimeDevice* CPlatformIOS::GetTimeDevice() { return m_pTimeDevice; }
CTelnetDevice* CPlatformIOS::GetTelnetDevice() { return m_pTelnetDevice; }
// RunFrame delivers ad events through this getter, so they come from this device and not from the
// base's default one.
CAdDevice* CPlatformIOS::GetAdDevice() { return m_pAdDevice; }
CSocialDevice* CPlatformIOS::GetSocialDevice() { return m_pSocialDevice; }

void CPlatformIOS::LogMessagev(const char* format, va_list args) {
	char text[1024];
	std::vsnprintf(text, sizeof(text), format ? format : "", args);
	CAppleOS::Log(text);
}

bool CPlatformIOS::GetRemoteData(const String& key, String& out) const { return CAppleOS::GetRemoteData(key, out); }
void CPlatformIOS::SetRemoteData(const String& key, const String& value) { CAppleOS::SetRemoteData(key, value); }
bool CPlatformIOS::OpenURL(const String& url) { return CAppleOS::OpenURL(url.GetText()); }

void CPlatformIOS::ScheduleLocalNotification(UI32 seconds, const StringW& title, const StringW& body) {
	CAppleOS::ScheduleLocalNotification(seconds, title, body);
}

void CPlatformIOS::CancelLocalNotifications() { CAppleOS::CancelLocalNotifications(); }

// Interval, duration and period change together, so the step clamp and the loading throttle follow
// the new rate. The interval rounds 120 / fps: 30 gives 4, and 50 gives 2.4, so 2. The second
// argument only has to be positive.
void CPlatformIOS::SetFrameRate(I32 fps, I32 second) {
	if (fps <= 0 || second <= 0)
		return;
	m_iFrameRate = fps;
	m_iFrameInterval = I32(std::lround(120.0 / fps));
	m_iFrameDuration = 1000 / fps;
	m_dFramePeriod = 1.0 / fps;
	CAppleOS::PostUpdateIntervalChanged(fps);
}

} // namespace vorn
