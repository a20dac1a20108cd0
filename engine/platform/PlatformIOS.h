/*
 * PlatformIOS.h: CPlatformIOS, the platform of this program. It owns the
 * device set, identifies the device, starts audio, creates the game
 * application (through the factory the program installs) and its game
 * view, probes the graphics driver, runs the engine start-up (InitApp) and
 * then one frame per display refresh (RunFrame, in a fixed order), turning
 * controller buttons into game keys. The shell (AppDelegate.h) drives it.
 * Three run modes: a window, headless (no presentation, a fake clock that
 * the shell advances) and offscreen (as headless, but not headless to the
 * game: for tests that render). Main thread only.
 */
#pragma once

#include "engine/platform/AppDelegate.h"
#include "engine/platform/input/JoystickDevice.h"
#include "engine/platform/Platform.h"

namespace vorn {

class IMonotonicClock;

// The audio device's output as the frame drives it: the audio subsystem
// (above this library) implements it and installs it with SetPlatformAudio.
class IPlatformAudio {
public:
	virtual ~IPlatformAudio() {}
	virtual void StartOutput(I32 zero) = 0;
	virtual void Update(Real dt) = 0;
	virtual void Stop() = 0;
};

enum EShellMode { SHELL_WINDOW = 0, SHELL_HEADLESS = 1, SHELL_OFFSCREEN = 2 };

struct SShellOptions {
	I32 m_iMode = SHELL_HEADLESS;
	I32 m_iWidth = 1280; // the screen ("the main screen's bounds")
	I32 m_iHeight = 720;
	// The monotonic source of the time device; null: the system's. Not
	// owned; must outlive the platform.
	const IMonotonicClock* m_pClock = nullptr;
	TArray<String> m_aStartupCommands;
	// 0..2 replaces the application's graphics API for this run (the
	// development recording of Metal frames); -1 keeps it.
	I32 m_iForcedGraphicsAPI = -1;
};

// The game's application factory; the platform owns what it answers.
typedef CEngineGameApp* (*PFNCreateApp)(CPlatform* pPlatform);
void SetApplicationFactory(PFNCreateApp pfnCreate);

// Texture-format bits of a graphics API and a driver's extension string;
// sets *pProgramBinaries when the driver offers program binaries.
I32 ProbeTextureFormats(I32 api, const char* extensions, bool* pProgramBinaries);

class CPlatformIOS : public CPlatform, public VornIOSApp {
public:
	// The new platform becomes the one that Platform() returns.
	CPlatformIOS(const char* bundleRoot, const char* documentsRoot, const SShellOptions& options);
	~CPlatformIOS() override;

	// ---- its own operations
	virtual bool InitApp();
	void RunFrame() override;
	virtual void PresentIfLive();
	void SetActive(bool active) override;
	void Terminate() override;

	// ---- VornIOSApp
	bool Init() override { return InitApp(); }
	void Resume() override { ResumeTime(); }
	void Stop() override { m_bRunning = false; }
	void InjectTouch(I32 rawWord, Real x, Real y) override { InjectTouchAt(rawWord, x, y, 0); }
	void Present() override { PresentIfLive(); }
	void SetFrameTimestamp(double timestamp) override { m_dFrameTimestamp = timestamp; }
	bool IsRunning() const override { return m_bRunning; }

	// ---- CPlatform
	bool WriteUserSetting(const String& key, CMemoryStream* pStream) override;
	bool ReadUserSetting(const String& key, CMemoryStream& stream) override;
	bool RemoveUserSetting(const String& key) override;
	I32 GetPlatformType() const override { return m_iPlatformType; }
	bool IsHeadless() const override { return m_Options.m_iMode == SHELL_HEADLESS; }
	bool IsWindow() const override { return m_Options.m_iMode == SHELL_WINDOW; }
	TArray<String> GetStartupCommands() const override { return m_Options.m_aStartupCommands; }
	void PlayHaptic(I32 kind) override;
	void SetTouchLog(ILog* pLog) override { m_TouchContainer.SetLog(pLog); }
	ILog* GetTouchLog() const override { return m_TouchContainer.GetLog(); }
	void InjectTouchAt(I32 rawWord, Real x, Real y, double time) override;
	double GetFrameTime() const override { return m_dPrevFrameTime; }
	bool CopyTouches(TArray<STouchPoint>* pOut) override {
		(void)pOut;
		return false;
	}
	// Ends the run with the code after the frame (the desktop's exit).
	void RequestExit(I32 code) override;
	void SetOrientation(I32 orientation) override;
	I32 GetOrientation() const override { return m_iOrientation; }
	bool IsOrientation(I32 mask) const override { return (m_iOrientation & mask) != 0; }
	bool IsOrientationAllowed(I32 orientation) const override;
	void SetAllowedOrientations(I32 mask) override { m_Settings.m_iAllowedOrientations = mask; }
	void EnableDrawing() override { m_bDrawingEnabled = true; }
	bool GetSystemLanguage(String& code) const override;
	void* GetDefaultRenderTarget() const override { return m_pDefaultRenderTarget; }
	void SetDefaultRenderTarget(void* pTarget) override { m_pDefaultRenderTarget = pTarget; }
	I32 GetTextureFormats() const override { return m_iTextureFormats; }
	String GetGLVendor() const override { return m_GLVendor; }
	String GetGLRenderer() const override { return m_GLRenderer; }
	Real GetUIWidth() const override { return m_fUIScaleX; }
	Real GetUIHeight() const override { return m_fUIScaleY; }
	bool IsFeatureAvailable(I32 kind) const override;
	I32 ShowMessagev(const char* title, const char* format, va_list args) override;
	I32 ShowMessageExv(I32 extra, const char* title, const char* format, va_list args) override;
	void ReportLoadProgress(Real progress) override;
	void ShowBusyIndicator() override;
	void HideBusyIndicator() override;
	String GetAppVersionString() const override;
	String GetDeviceId() const override { return m_DeviceId; }
	bool HasDeviceId() const override { return !m_DeviceId.IsEmpty(); }
	void SetFocusCountdown(Real seconds) override;
	void ResumeTime() override;
	CMusicPlayerDevice* GetMusicPlayerDevice() override { return m_pMusicPlayerDevice; }
	CTimeDevice* GetTimeDevice() override;
	CLeaderboards* GetLeaderboards() override { return m_pLeaderboardsStandIn ? m_pLeaderboardsStandIn : m_pLeaderboards; }
	CTelnetDevice* GetTelnetDevice() override;
	CJoystickDevice* GetJoystickDevice() override { return m_pJoystickDevice; }
	CMathDevice* GetMathDevice() override { return m_pMathDevice; }
	CDownloadDevice* GetDownloadDevice() override { return m_pDownloadDevice; }
	CShareDevice* GetShareDevice() override { return m_pShareDevice; }
	CCloudDevice* GetCloudDevice() override { return m_pCloudStandIn ? m_pCloudStandIn : m_pCloudDevice; }
	CUploadDevice* GetUploadDevice() override { return m_pUploadDevice; }
	CAdDevice* GetAdDevice() override;
	CNetworkDevice* GetNetworkDevice() override { return m_pNetworkDevice; }
	CSocialDevice* GetFacebookDevice() override { return m_pSocialSignInDevice; }
	CSocialDevice* GetSocialDevice() override;
	void RaiseTouch(Event_Touch& record) override { m_evTouch.Raise(record); }
	// Raised once by the next frame's game-key step, never inside the call.
	void InjectGameKey(Event_GameKey& record) override;
	String GetDeviceModel() const override { return m_DeviceModel; }
	StringW GetDeviceName() const override { return m_DeviceName; }
	void LogMessagev(const char* format, va_list args) override;
	bool GetRemoteData(const String& key, String& out) const override;
	void SetRemoteData(const String& key, const String& value) override;
	bool OpenURL(const String& url) override;
	void ScheduleLocalNotification(UI32 seconds, const StringW& title, const StringW& body) override;
	void CancelLocalNotifications() override;
	void SetFrameRate(I32 fps, I32 second) override;

	CSocialDevice* GetSocialSignInDevice() { return m_pSocialSignInDevice; }

	// The window changed size (pixels): the game view lays its framebuffer
	// out for it, which sets the screen size; the device's record takes the
	// new screen, the application chooses the view size for it as it did at
	// start-up, the UI scale and touch divisors follow, and Event_WindowSize
	// tells the batchers, whose views the interface lays itself out in.
	// False when the view could not take the size (the old one stays).
	bool ResizeScreen(I32 width, I32 height);

	// ---- the shell's and the tests' view
	// Raises the game keys injected since the last poll, then polls the
	// controllers' buttons into game keys and steps the direction trackers.
	void PollGameKeys(Real dt);
	void StepDirectionKeys(I32 selector, Real dt);
	void SetPlatformAudio(IPlatformAudio* pOutput) { m_pPlatformAudio = pOutput; }
	IPlatformAudio* GetPlatformAudio() const { return m_pPlatformAudio; }
	void SetMusicPlayerDevice(CMusicPlayerDevice* pDevice) { m_pMusicPlayerDevice = pDevice; }
	// Devices answered in place of the platform's own (not owned; null
	// gives the own back): a tester's cloud and leaderboards.
	void SetCloudStandIn(CCloudDevice* pDevice) { m_pCloudStandIn = pDevice; }
	void SetLeaderboardsStandIn(CLeaderboards* pDevice) { m_pLeaderboardsStandIn = pDevice; }
	bool IsRendererLive() const { return m_bRendererLive; }
	bool IsDrawingEnabled() const { return m_bDrawingEnabled; }
	Real GetFocusCountdown() const { return m_fFocusCountdown; }
	double GetFramePeriod() const { return m_dFramePeriod; }
	I32 GetFrameDuration() const { return m_iFrameDuration; }
	const SShellOptions& GetOptions() const { return m_Options; }
	bool IsVoiceOverRunning() const { return m_bVoiceOver; }
	// The exit code asked for with RequestExit; -1 while none.
	I32 GetRequestedExit() const { return m_iRequestedExit; }
	// Why InitApp failed, for the shell's message.
	const String& GetInitError() const { return m_InitError; }
	const SDirectionTracker& GetTracker(I32 group, I32 index) const { return m_aTrackers[group * 4 + index]; }

private:
	SShellOptions m_Options;
	// The frame state of the shell.
	double m_dFrameTimestamp = 0;
	bool m_bRunning = true;
	double m_dPrevFrameTime = 0;
	double m_dFramePeriod = 1.0 / 30;
	UI32 m_uiLoadDeadline = 0;
	I32 m_iFrameDuration = 33;
	UI32 m_uiLastUpdateMs = 0;
	UI32 m_uiLastPostUpdateMs = 0;
	String m_DeviceModel;
	String m_DeviceId;
	I32 m_iPlatformType = 1;
	Real m_fUIScaleX = 1, m_fUIScaleY = 1;
	Real m_fTouchDivisorX = 1, m_fTouchDivisorY = 1;
	I32 m_iOrientation = 64;
	Real m_fFocusCountdown = 0;
	bool m_bDrawingEnabled = false;
	StringW m_DeviceName;
	void* m_pDefaultRenderTarget = nullptr;
	I32 m_iRequestedExit = -1;
	String m_InitError;

	// The device set, rows 3 on (rows 1 and 2, the file devices, are the
	// base's), made in this order and destroyed in the reverse one.
	CShareDevice* m_pShareDevice = nullptr;
	CTimeDevice* m_pTimeDevice = nullptr;
	CTelnetDevice* m_pTelnetDevice = nullptr;
	CDownloadDevice* m_pDownloadDevice = nullptr;
	CCloudDevice* m_pCloudDevice = nullptr;   // made by InitApp
	CCloudDevice* m_pCloudStandIn = nullptr;
	CLeaderboards* m_pLeaderboardsStandIn = nullptr;
	CUploadDevice* m_pUploadDevice = nullptr; // made by InitApp
	CAdDevice* m_pAdDevice = nullptr;
	CMusicPlayerDevice* m_pMusicPlayerDevice = nullptr; // installed by the audio subsystem
	CSocialDevice* m_pSocialSignInDevice = nullptr;     // made by InitApp
	CSocialDevice* m_pSocialDevice = nullptr;
	CNetworkDevice* m_pNetworkDevice = nullptr;
	CLeaderboards* m_pLeaderboards = nullptr; // made by InitApp
	CJoystickDeviceIOS* m_pJoystickDevice = nullptr;
	CMathDevice* m_pMathDevice = nullptr;   // the process-wide one
	IPlatformAudio* m_pPlatformAudio = nullptr; // installed by the audio subsystem
	bool m_bRendererLive = true;
	I32 m_iTextureFormats = 0;
	bool m_bVoiceOver = false;
	bool m_bProgramBinaries = false;
	String m_GLVendor;
	String m_GLRenderer;
	SDirectionTracker m_aTrackers[16]; // groups A, B, C, D of keys 1, 2, 4, 8
	TArray<SDirectionTracker*> m_aSteppedTrackers;
	// No stepped tracker is down: with no controller, a frame has no keys.
	bool m_bSteppedTrackersIdle = true;
	TArray<SDirectionTracker*> m_aOtherTrackers;
	TArray<Event_GameKey> m_aInjectedKeys;
};

} // namespace vorn
