/*
 * Platform.h: CPlatform, the one object through which the program reaches the
 * operating system: its event sources (update, render, touch, focus, exit and
 * the others), its file devices (the application bundle and the documents
 * folder) and the hooks through which the database reports to it.
 * Exactly one platform lives in the process, made at start-up and reached
 * through Platform() (null before it is made and after it is destroyed). Its
 * event sources are raised on the main thread; listeners subscribe to the
 * members directly.
 */
#pragma once

#include "engine/core/io/Archive.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Event.h"
#include "engine/core/containers/Map.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/platform/net/AdDevice.h"
#include "engine/platform/device/DeviceInfo.h"
#include "engine/platform/input/TouchContainer.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/platform/UploadDevice.h"

#include <cstdarg>

namespace vorn {

class CAudioDevice;
class CCloudDevice;
class CDownloadDevice;
class CEngineGameApp;
class CFileDevice;
class CJoystickDevice;
class CLanDevice;
class CLeaderboards;
class CMathDevice;
class CMemoryStream;
class CMusicPlayerDevice;
class CNetworkDevice;
class CShareDevice;
class CSocialDevice;
class CTelnetDevice;
class CTimeDevice;
class ILog;
namespace ios {
class CFileDeviceIOS;
}

// Records of the platform events, fields in the order listeners read them.
// Those whose fields no source of the program fixes yet are empty.

// A key of a keyboard. Key code 8 is the back key, 1 to 4 the cutscene's
// stepping keys, letters and digits their upper-case ASCII codes.
struct Event_KeyInput {
	I32 m_iKind; // 1 down, 0 up
	I32 m_iKeyCode;
	I32 m_iCharacter;
	I32 m_iZero;
	I32 m_iModifiers;
};
struct Event_Update {
	Real32 m_fDt;
	Real32 m_fReserved; // never set, never read
	I32 m_iOne;
	Real32 m_fSeconds; // measured since the previous update
};
struct Event_PreUpdate {
	Real32 m_fDt;
};
struct Event_PostUpdate {
	Real32 m_fDt;
	Real32 m_fSeconds; // measured since the previous post-update
	UI32 m_uiLoadPeriodMs;
	UI32 m_uiZero;
	UI32 m_uiClockMs;
};
struct Event_MouseMove {};
struct Event_MouseButton {};
// One report of the touch container: where the finger is, what it did.
struct Event_Touch {
	I32 m_iX;
	I32 m_iY;
	I32 m_iPhase; // 0 began, 1 moved, 3 ended
	I32 m_iId;
	I32 m_iDx;
	I32 m_iDy;
	I32 m_iStartX;
	I32 m_iStartY;
	I32 m_iFlags; // TOUCH_FLAG_DRAG | TOUCH_FLAG_NOT_PRESSED | TOUCH_FLAG_PRIMARY
	Real32 m_fAge;
	I32 m_iKind;
	I32 m_iRawWord;
	void* m_pUserData;
	// When the finger did it, in seconds on the clock of GetFrameTime; 0
	// when the platform gives no time (the report then counts as made at
	// the frame that takes it).
	double m_dTime;
};
enum { TOUCH_FLAG_DRAG = 1, TOUCH_FLAG_NOT_PRESSED = 2, TOUCH_FLAG_PRIMARY = 4 };
struct Event_JoystickConnection {};
struct Event_Orientation {
	I32 m_iOrientation;
	bool m_bZero;
};
struct Event_Focus {
	bool m_bLost;
	bool m_bZero;
};
struct Event_Trim {};
struct Event_Exit {
	I32 m_iCode;
};
struct Event_Render {};
struct Event_PlatformMenuCommand {};
struct Event_DragDrop {};
struct Event_LoadUpdate {
	Real32 m_fSeconds;
	Real32 m_fProgress;
};
struct Event_OsFeature {};
struct Event_WindowSize {};
struct Event_DPI {};
struct Event_DisplayUpdate {};
struct Event_GameKey {
	UI16 m_uiKey;
	UI16 m_uiState; // 1 pressed, 0 released
	I32 m_iSource;  // 3: the controller
};
struct Event_MouseWheel {
	I32 m_iDelta; // positive up
};
struct Event_ConnectivityChange {};
struct Event_InputFocus {
	bool m_bActive;
};
struct Event_ShouldSave {};
struct Event_PreSave {};
struct Event_ContextMenuOpen {};
struct Event_ContextMenuCommand {};
struct Event_MenuCommand {};

// The keys that are down now; nothing sets it on these platforms.
struct SKeyState {
	byte m_aDown[256];
};

// A resource that failed to load, recorded under its url.
struct SMissingResource {
	String m_NodeName;
	String m_Context;

	bool operator==(const SMissingResource& o) const { return m_NodeName == o.m_NodeName && m_Context == o.m_Context; }
};

// The devices the platform owns, made in this order.
struct SDeviceSet {
	SDeviceSet(const char* bundleRoot, const char* documentsRoot);
	~SDeviceSet();
	SDeviceSet(const SDeviceSet&) = delete;
	SDeviceSet& operator=(const SDeviceSet&) = delete;

	ios::CFileDeviceIOS* m_pFileDevice;     // the bundle, read-only
	ios::CFileDeviceIOS* m_pSaveFileDevice; // the documents folder
};

class CPlatform {
public:
	// Urls are matched ignoring ASCII case, with '\' read as '/'.
	typedef TMap<String, SMissingResource, SArchiveNameHash, TStdAllocator<256, 64>, SArchiveNameCompare>
		MissingResources;

	// The roots of the bundle device and of the documents device. The new
	// platform becomes the one that Platform() returns.
	CPlatform(const char* bundleRoot, const char* documentsRoot);
	virtual ~CPlatform();
	CPlatform(const CPlatform&) = delete;
	CPlatform& operator=(const CPlatform&) = delete;

	virtual const SClassDesc* GetClassDesc() const { return &s_ClassDesc; }
	static const SClassDesc s_ClassDesc; // "CPlatform"

	static CPlatform* Get();

	// ---- The operations a platform may serve. The base answers each with a
	// neutral value (false, 0, null, an empty text) and the caller goes on.

	// A byte block under a key, kept between runs.
	virtual bool WriteUserSetting(const String& key, CMemoryStream* pStream);
	virtual bool ReadUserSetting(const String& key, CMemoryStream& stream);
	virtual bool RemoveUserSetting(const String& key) {
		(void)key;
		return false;
	}

	// 7 for the base; the device platform is 1.
	virtual I32 GetPlatformType() const { return 7; }
	virtual bool IsHeadless() const { return false; }
	// A window a person looks at (neither headless nor off screen).
	virtual bool IsWindow() const { return false; }
	// Console lines the game application runs at start.
	virtual TArray<String> GetStartupCommands() const { return TArray<String>(); }

	virtual void PlayHaptic(I32 kind) { (void)kind; }
	virtual const SKeyState* GetKeyState() const;

	// Touches: the reports of the views go to the touch container, whose
	// events come back through RaiseTouch.
	virtual bool ConvertTouch(STouchSummary& out, const SPlatformTouch& touch) const;
	virtual void InjectTouch(I32 rawWord, Real x, Real y);
	// The report with the time the window system gave it (seconds on the
	// clock of GetFrameTime; 0: none). A platform that keeps no times takes
	// it as InjectTouch.
	virtual void InjectTouchAt(I32 rawWord, Real x, Real y, double time) {
		(void)time;
		InjectTouch(rawWord, x, y);
	}
	// The present frame's time on the clock the touch reports are stamped
	// with; 0 when the platform stamps none.
	virtual double GetFrameTime() const { return 0; }
	// Where the touch reports and the gestures made of them are written
	// (--touch-log); null: nowhere.
	virtual ILog* GetTouchLog() const { return nullptr; }
	virtual I32 GetTouchCount() const { return m_TouchContainer.GetTouchCount(); }
	virtual bool HasTouches() const { return m_TouchContainer.GetTouchCount() > 0; }
	virtual void ResetTouches() { m_TouchContainer.Reset(); }
	virtual void RemoveTouch(I32 id) { m_TouchContainer.RemoveTouch(id); }
	virtual void SetTouchUserData(I32 id, void* pData) { m_TouchContainer.SetTouchUserData(id, pData); }
	// Also hands out the position of the touch found.
	virtual bool FindTouchInRect(const I32 rect[4], I32* pState, Real position[2]);
	virtual bool GetTouch(I32 index, Real position[2], Real start[2], I32* pId);
	virtual bool GetTouch(I32 index, Real position[2], Real start[2], Real delta[2], I32* pId);
	virtual void SetTouchStart(I32 index, const Real start[2]) { m_TouchContainer.SetTouchStart(index, start); }
	virtual void SetTouchLog(ILog* pLog) { (void)pLog; }
	virtual bool CopyTouches(TArray<STouchPoint>* pOut) { return m_TouchContainer.CopyTouches(pOut); }

	// The program's own exit, after a back key that nothing handled.
	virtual void RequestExit(I32 code) { (void)code; }

	virtual void SetOrientation(I32 orientation) { (void)orientation; }
	virtual I32 GetOrientation() const { return 2; }
	virtual bool IsOrientation(I32 mask) const { return mask == 2; }
	virtual bool IsOrientationAllowed(I32 orientation) const {
		(void)orientation;
		return true;
	}
	virtual void SetAllowedOrientations(I32 mask) { (void)mask; }

	virtual void EnableDrawing() {}
	virtual void Present() {}

	// Writes the language code; true when the system names one.
	virtual bool GetSystemLanguage(String& code) const;

	virtual void SetScreenWidth(I32 width) { m_Settings.m_iScreenWidth = width; }
	virtual void SetScreenHeight(I32 height) { m_Settings.m_iScreenHeight = height; }
	virtual I32 GetScreenWidth() const { return m_Settings.m_iScreenWidth; }
	virtual I32 GetScreenHeight() const { return m_Settings.m_iScreenHeight; }
	virtual I32 GetViewWidth() const { return m_Settings.m_iViewWidth; }
	virtual I32 GetViewHeight() const { return m_Settings.m_iViewHeight; }
	virtual void* GetDefaultRenderTarget() const { return nullptr; }
	virtual void SetDefaultRenderTarget(void* pTarget) { (void)pTarget; }
	virtual I32 GetRenderWidth() const { return GetScreenWidth(); }
	virtual I32 GetRenderHeight() const { return GetScreenHeight(); }

	// Bits of the compressed texture formats the driver takes.
	virtual I32 GetTextureFormats() const { return 1; }
	virtual String GetGLVendor() const { return String(); }
	virtual String GetGLRenderer() const { return String(); }

	virtual void AskForVideoPermission() {}
	virtual void StartVideoRecording() {}
	virtual void StopVideoRecording() {}
	virtual void ShowVideoInterface() {}
	virtual bool IsRecordedVideoAvailable() const { return false; }
	virtual bool IsReplayKitAvailable() const { return false; }

	// Screen size over view size.
	virtual Real GetUIWidth() const { return 1.0f; }
	virtual Real GetUIHeight() const { return 1.0f; }

	virtual bool IsFeatureAvailable(I32 kind) const {
		(void)kind;
		return false;
	}

	// An alert with a printf-formatted text; the base shows nothing.
	[[gnu::format(printf, 3, 4)]] I32 ShowMessage(const char* title, const char* format, ...);
	[[gnu::format(printf, 4, 5)]] I32 ShowMessageEx(I32 extra, const char* title, const char* format, ...);
	virtual I32 ShowMessagev(const char* title, const char* format, va_list args);
	virtual I32 ShowMessageExv(I32 extra, const char* title, const char* format, va_list args);

	// The settings' graphics API equals the value.
	virtual bool IsRenderAPI(I32 api) const { return m_Settings.m_iGraphicsAPI == api; }

	virtual void ReportLoadProgress(Real progress) { (void)progress; }
	virtual void ShowBusyIndicator() {}
	virtual void HideBusyIndicator() {}

	// "%d.%d.%d.%d" of the settings' version.
	virtual String GetAppVersionString() const { return m_Settings.m_AppVersion.ToString(); }
	virtual SVersion GetAppVersion() const { return m_Settings.m_AppVersion; }
	virtual String GetRegion() const { return String("USA"); }

	virtual String GetDeviceId() const { return String(); }
	virtual bool HasDeviceId() const { return false; }

	// Frames run on for that many seconds, then time pauses (0 or less: at
	// once); ResumeTime undoes it.
	virtual void SetFocusCountdown(Real seconds) { (void)seconds; }
	virtual void ResumeTime() {}
	virtual void OnFocusChanged() {}

	// Devices: the two file devices and the default ads and upload devices
	// are the base's; every other answers null until a platform supplies it.
	// Database files, text sources and archives are read through it.
	virtual CFileDevice* GetFileDevice();
	// Saves, logs and other written files.
	virtual CFileDevice* GetSaveFileDevice();
	virtual CFileDevice* GetAltFileDevice() { return nullptr; }
	virtual CMusicPlayerDevice* GetMusicPlayerDevice() { return nullptr; }
	virtual CTimeDevice* GetTimeDevice() { return nullptr; }
	virtual CLeaderboards* GetLeaderboards() { return nullptr; }
	virtual CTelnetDevice* GetTelnetDevice() { return nullptr; }
	virtual CJoystickDevice* GetJoystickDevice() { return nullptr; }
	virtual CMathDevice* GetMathDevice() { return nullptr; }
	virtual CDownloadDevice* GetDownloadDevice() { return nullptr; }
	virtual CShareDevice* GetShareDevice() { return nullptr; }
	virtual CCloudDevice* GetCloudDevice() { return nullptr; }
	virtual CUploadDevice* GetUploadDevice() { return &m_UploadDevice; }
	virtual CAdDevice* GetAdDevice() { return &m_AdDevice; }
	virtual CNetworkDevice* GetNetworkDevice() { return nullptr; }
	virtual CLanDevice* GetLanDevice() { return nullptr; }
	virtual CSocialDevice* GetFacebookDevice() { return nullptr; }
	virtual CSocialDevice* GetSocialDevice() { return nullptr; }

	// The audio device; null until the audio subsystem sets its device, which
	// it keeps alive meanwhile. The database's sample resources reach it as
	// the sample loader the engine application installs (engine/db).
	CAudioDevice* GetAudioDevice() const { return m_pAudioDevice; }
	void SetAudioDevice(CAudioDevice* pDevice) { m_pAudioDevice = pDevice; }
	// Set by --no-sound: samples are made without reading their files.
	// Headless runs still load and mix sound.
	bool IsSoundDisabled() const { return m_bSoundDisabled; }
	void SetSoundDisabled(bool bDisabled) { m_bSoundDisabled = bDisabled; }

	// The touch container's events; the device platform raises Event_Touch.
	virtual void RaiseTouch(Event_Touch& record) { (void)record; }
	virtual void SendKeyEvent(Event_KeyInput& record) { (void)record; }
	// A game key from the game itself (the interface's back key), raised as
	// Event_GameKey by a platform that polls game keys; the base drops it.
	virtual void InjectGameKey(Event_GameKey& record) { (void)record; }

	virtual String GetDeviceModel() const { return String(); }
	virtual StringW GetDeviceName() const { return StringW(); }

	[[gnu::format(printf, 2, 3)]] void LogMessage(const char* format, ...);
	virtual void LogMessagev(const char* format, va_list args) {
		(void)format;
		(void)args;
	}
	virtual bool GetRemoteData(const String& key, String& out) const {
		(void)key;
		(void)out;
		return false;
	}
	virtual void SetRemoteData(const String& key, const String& value) {
		(void)key;
		(void)value;
	}

	// Answers whether the address was handed to the system.
	virtual bool OpenURL(const String& url) {
		(void)url;
		return false;
	}
	virtual void ScheduleLocalNotification(UI32 seconds, const StringW& title, const StringW& body) {
		(void)seconds;
		(void)title;
		(void)body;
	}
	virtual void CancelLocalNotifications() {}

	// Frames per second, and the 120 Hz ticks per frame.
	virtual I32 GetFrameRate() const { return m_iFrameRate; }
	virtual I32 GetFrameInterval() const { return m_iFrameInterval; }
	virtual void SetFrameRate(I32 fps, I32 second) {
		(void)fps;
		(void)second;
	}

	virtual void SendTelemetry(const String& event, const String& value) {
		(void)event;
		(void)value;
	}
	virtual void ReportAdContext(const String& context) { (void)context; }

	virtual Vec2f GetViewSize() const { return Vec2f(Real(GetViewWidth()), Real(GetViewHeight())); }
	// The origin that centres a box of that size in the view.
	virtual Vec2f GetCenteredOrigin(const Real size[2]) const;

	// ---- Members every platform shares.

	SPlatformSettings& GetSettings() { return m_Settings; }
	const SPlatformSettings& GetSettings() const { return m_Settings; }
	CEngineGameApp* GetApplication() const { return m_pApplication; }
	CTouchContainer& GetTouchContainer() { return m_TouchContainer; }
	CDeviceInfo& GetDeviceInfo() { return m_DeviceInfo; }
	const CDeviceInfo& GetDeviceInfo() const { return m_DeviceInfo; }
	I32 GetModelNumber() const { return m_DeviceInfo.GetDeviceConst().m_iModelNumber; }
	// Each factor is kept within 0..1.
	void Set3DScale(Real x, Real y);
	Vec2f Get3DScale() const;
	bool SupportsTextureFormat(I32 bit) const { return (bit & GetTextureFormats()) != 0; }
	// 1 << index for the fourteen controller keys 0..13, else 1.
	static I32 GetKeyBit(I32 index);
	// Screen width over height, 1 for a height below 1.
	Real GetScreenAspect() const;

	// The root folder of the documents device.
	const String& GetDocumentsRoot() const;

	// The slot for string messages; empty in the base.
	void SetStringMessageCallback(TEventCallbackBase<String>* pCallback) { m_pStringMessageCB = pCallback; }
	TEventCallbackBase<String>* GetStringMessageCallback() const { return m_pStringMessageCB; }

	// Listener of the consoles made for loading: each line they print goes to
	// the log (LogMessage).
	void OnConsoleText(String& text);
	// Records the url with the node name and the loading context, unless
	// either is missing or the url is already recorded.
	void ReportMissingResource(const char* nodeName, const char* url);
	// Names what is loading now and forgets the resources recorded so far.
	void SetLoadingContext(const char* name);
	const String& GetLoadingContext() const { return m_LoadingContext; }
	const MissingResources& GetMissingResources() const { return m_MissingResources; }

	TEventHandler<Event_KeyInput> m_evKeyInput;
	TEventHandler<Event_Update> m_evUpdate;
	TEventHandler<Event_PreUpdate> m_evPreUpdate;
	TEventHandler<Event_PostUpdate> m_evPostUpdate;
	TEventHandler<Event_MouseMove> m_evMouseMove;
	TEventHandler<Event_MouseButton> m_evMouseButton;
	TEventHandler<Event_Touch> m_evTouch;
	TEventHandler<Event_JoystickConnection> m_evJoystickConnection;
	TEventHandler<Event_Orientation> m_evOrientation;
	TEventHandler<Event_Focus> m_evFocus;
	TEventHandler<Event_Trim> m_evTrim;
	TEventHandler<Event_Exit> m_evExit;
	TEventHandler<Event_Render> m_evRender;
	TEventHandler<Event_PlatformMenuCommand> m_evPlatformMenuCommand;
	TEventHandler<Event_DragDrop> m_evDragDrop;
	TEventHandler<Event_LoadUpdate> m_evLoadUpdate;
	TEventHandler<Event_OsFeature> m_evOsFeature;
	TEventHandler<Event_WindowSize> m_evWindowSize;
	TEventHandler<Event_DPI> m_evDPI;
	TEventHandler<Event_DisplayUpdate> m_evDisplayUpdate;
	TEventHandler<Event_GameKey> m_evGameKey;
	TEventHandler<Event_MouseWheel> m_evMouseWheel;

protected:
	TSmartPtr<TEventCallbackBase<String>> m_pStringMessageCB;

public:
	TEventHandler<Event_ConnectivityChange> m_evConnectivityChange;
	TEventHandler<Event_InputFocus> m_evInputFocus;
	TEventHandler<Event_ShouldSave> m_evShouldSave;
	TEventHandler<Event_PreSave> m_evPreSave;
	TEventHandler<Event_ContextMenuOpen> m_evContextMenuOpen;
	TEventHandler<Event_ContextMenuCommand> m_evContextMenuCommand;
	TEventHandler<Event_MenuCommand> m_evMenuCommand;

protected:
	SPlatformSettings m_Settings;
	CEngineGameApp* m_pApplication = nullptr; // owned; made by the device platform's start-up
	CTouchContainer m_TouchContainer;
	CDeviceInfo m_DeviceInfo;
	CAdDevice m_AdDevice;
	CUploadDevice m_UploadDevice;
	I32 m_iFrameRate = 30;
	I32 m_iFrameInterval = 4;

private:
	MissingResources m_MissingResources;
	String m_LoadingContext;
	SDeviceSet* m_pDevices;
	CAudioDevice* m_pAudioDevice = nullptr;
	bool m_bSoundDisabled = false;
};

// The platform object; null before start-up.
CPlatform* Platform();

} // namespace vorn
