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
#include "engine/core/object/Event.h"
#include "engine/core/containers/Map.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"

namespace vorn {

class CAudioDevice;
class CFileDevice;
namespace ios {
class CFileDeviceIOS;
}

// Records of the platform events. Those whose fields no source of the
// program fixes yet are empty until a source raises them.
struct Event_KeyInput {};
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
struct Event_Touch {}; // the touch container's record
struct Event_JoystickConnection {};
struct Event_Orientation {
	I32 m_iOrientation;
	I32 m_iZero;
};
struct Event_Focus {
	bool m_bLost;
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
struct Event_MouseWheel {};
struct Event_ConnectivityChange {};
struct Event_InputFocus {
	bool m_bActive;
};
struct Event_ShouldSave {};
struct Event_PreSave {};
struct Event_ContextMenuOpen {};
struct Event_ContextMenuCommand {};
struct Event_MenuCommand {};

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

	// Database files, text sources and archives are read through it.
	virtual CFileDevice* GetFileDevice();
	// Saves, logs and other written files.
	virtual CFileDevice* GetSaveFileDevice();

	// The audio device; null until the audio subsystem sets its device, which
	// it keeps alive meanwhile. The database's sample resources reach it as
	// the sample loader the engine application installs (engine/db).
	CAudioDevice* GetAudioDevice() const { return m_pAudioDevice; }
	void SetAudioDevice(CAudioDevice* pDevice) { m_pAudioDevice = pDevice; }

	// Listener of the consoles made for loading; the text is not shown.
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
	TEventHandler<Event_ConnectivityChange> m_evConnectivityChange;
	TEventHandler<Event_InputFocus> m_evInputFocus;
	TEventHandler<Event_ShouldSave> m_evShouldSave;
	TEventHandler<Event_PreSave> m_evPreSave;
	TEventHandler<Event_ContextMenuOpen> m_evContextMenuOpen;
	TEventHandler<Event_ContextMenuCommand> m_evContextMenuCommand;
	TEventHandler<Event_MenuCommand> m_evMenuCommand;

private:
	MissingResources m_MissingResources;
	String m_LoadingContext;
	SDeviceSet* m_pDevices;
	CAudioDevice* m_pAudioDevice = nullptr;
};

// The platform object; null before start-up.
CPlatform* Platform();

} // namespace vorn
