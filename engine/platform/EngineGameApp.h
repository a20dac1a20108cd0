/*
 * EngineGameApp.h: CEngineGameApp, the engine's application object, between
 * the platform and the game's application class, which derives from it. Init
 * brings the engine up in one fixed order (archives, console commands,
 * render device, resource, network, audio, particle and ad managers, the
 * chat mailbox, then the game's own initialisation); the application owns
 * those managers and its destructor takes them down in a fixed order.
 * Everything above the platform is reached through the IEngineModules the
 * program installs before Init. One engine application lives in the
 * process; EngineApp() returns it (null before it is made and after it is
 * destroyed). Main thread only.
 */
#pragma once

#include "engine/core/Types.h"
#include "engine/core/object/Object.h"
#include "engine/platform/PlatformSettings.h"

namespace vorn {

class CAudioManager;
class CDatabase;
class CDeviceInfo;
class CFileDevice;
class CNetworkManager;
class CParticleManager;
class CPlatform;
class CResourceManager;
class DBRef;
class IAdManager;
class IEngineModules;
class ILog;

// The primary base of the engine application; it has nothing of its own.
class CGameApp {};

// What the resource manager tells while it loads.
class IProgressCallback {
public:
	virtual ~IProgressCallback() {}
	virtual void ReportProgress(Real progress) = 0;
};

class CEngineGameApp : public CGameApp, public IProgressCallback {
public:
	// The new application becomes the one that EngineApp() returns; without
	// a platform it keeps the current one (Platform()).
	explicit CEngineGameApp(CPlatform* pPlatform = nullptr);
	~CEngineGameApp() override;
	CEngineGameApp(const CEngineGameApp&) = delete;
	CEngineGameApp& operator=(const CEngineGameApp&) = delete;

	// Installed before Init; it must outlive the application.
	void SetEngineModules(IEngineModules* pModules) { m_pModules = pModules; }
	IEngineModules* GetEngineModules() const { return m_pModules; }
	CPlatform* GetPlatform() const { return m_pPlatform; }

	// Start-up, once the platform exists. False at once when the archives
	// cannot be mounted: nothing else is made and the application's own
	// initialisation does not run. The settings' graphics API becomes 4
	// when the chosen device cannot be installed.
	bool Init(SPlatformSettings& settings);
	// With the platform's own settings (the record its IsRenderAPI reads).
	bool Init();
	// Destroys the network manager; the platform calls it at termination.
	virtual void OnExit();

	// The start-up settings for the platform of that type on that device:
	// the defaults with seed 1, 60 frames per second, OpenGL ES 3 and the
	// device's landscape pixel size as screen and view. The game's
	// application gives its own.
	virtual SPlatformSettings GetPlatformSettings(I32 platformType, const CDeviceInfo& device);
	// The database that serves the path; the game application has one and
	// returns it whatever the path.
	virtual CDatabase* GetDatabase(const char* path) = 0;
	virtual CDatabase* GetMainDatabase() { return GetDatabase(""); }
	// The log of the application's console, where every engine command
	// writes; null writes nowhere.
	virtual ILog* GetConsoleLog() { return nullptr; }
	// Mounts the application's archives on the device (null without a
	// platform); 0 stops the start-up. The base has none to mount.
	virtual I32 MountArchives(CFileDevice* pDevice, CPlatform* pPlatform, SPlatformSettings& settings);
	// Called once by Init right after the resource manager is made.
	virtual void OnResourceManagerReady() {}
	// The application's own initialisation; its answer is Init's.
	virtual bool OnInit() { return true; }
	// True on a platform without presentation.
	virtual bool IsHeadless() const;
	// One console line on the application's console. The console lives
	// above the platform, so the base has none to run it on.
	virtual void ExecuteCommand(const char* line) { (void)line; }
	// False: not handled. The application passes the key to its state.
	virtual bool OnBackKey() { return false; }
	// Nothing here; the application decides how it leaves.
	virtual void RequestExit() {}
	virtual const SClassDesc* GetClassDesc() const { return &s_ClassDesc; }
	static const SClassDesc s_ClassDesc; // "CEngineGameApp", no parent
	// Forwards to the platform's loading screen.
	void ReportProgress(Real progress) override;

	CResourceManager* GetResourceManager() const { return m_pResourceManager; }
	CParticleManager* GetParticleManager() const { return m_pParticleManager; }
	CAudioManager* GetAudioManager() const { return m_pAudioManager; }
	CNetworkManager* GetNetworkManager() const { return m_pNetworkManager; }
	IAdManager* GetAdManager() const { return m_pAdManager; }

	// Defined with the database references (engine/db), which this folder
	// does not link.
	// The node at the path, resolved from the root of the engine
	// application's database (a relative path too); null for a null or
	// empty path or when there is no application or database.
	static DBRef GetDBRef(const char* path);
	// The UI32 "game_uid" of the node "platform"; 0 without either.
	UI32 GetGameUID() const;

private:
	CPlatform* m_pPlatform;
	IEngineModules* m_pModules = nullptr;
	CResourceManager* m_pResourceManager = nullptr;
	CParticleManager* m_pParticleManager = nullptr;
	CAudioManager* m_pAudioManager = nullptr;
	CNetworkManager* m_pNetworkManager = nullptr;
	IAdManager* m_pAdManager = nullptr;
};

CEngineGameApp* EngineApp();

} // namespace vorn
