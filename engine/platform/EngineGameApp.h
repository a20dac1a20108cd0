/*
 * EngineGameApp.h: CEngineGameApp, the engine's side of the game
 * application: the one object that knows the application's database, so that
 * game code can reach configuration nodes by path (GetDBRef), and that brings
 * the engine up once the platform exists (Init: the archives, then the
 * application's own initialisation).
 * The game application derives from it and answers GetDatabase. One engine
 * application lives in the process; EngineApp() returns it (null before it is
 * made and after it is destroyed).
 */
#pragma once

#include "engine/core/Types.h"
#include "engine/platform/PlatformSettings.h"

namespace vorn {

class CDatabase;
class CDeviceInfo;
class CFileDevice;
class DBRef;

class CEngineGameApp {
public:
	// The new application becomes the one that EngineApp() returns.
	CEngineGameApp();
	virtual ~CEngineGameApp();
	CEngineGameApp(const CEngineGameApp&) = delete;
	CEngineGameApp& operator=(const CEngineGameApp&) = delete;

	// The database that serves the path; the game application has one and
	// returns it whatever the path.
	virtual CDatabase* GetDatabase(const char* path) = 0;

	// Start-up, once the platform exists: mounts the packed archives on the
	// platform's main file device, then runs the application's own
	// initialisation and answers its result. False at once when the archives
	// cannot be mounted; the application's initialisation does not run then.
	bool Init();
	// Mounts the application's archives on the device (null without a
	// platform); 0 stops the start-up. The base has none to mount.
	virtual I32 MountArchives(CFileDevice* pDevice) {
		(void)pDevice;
		return 1;
	}
	// The application's own initialisation, after the archives are mounted.
	virtual bool OnInit() { return true; }
	// The start-up settings for the platform of that type on that device:
	// the defaults with seed 1, 60 frames per second, OpenGL ES 3 and the
	// device's landscape pixel size as screen and view. The game's
	// application gives its own.
	virtual SPlatformSettings GetPlatformSettings(I32 platformType, const CDeviceInfo& device);
	// The application's shutdown when the platform terminates.
	virtual void OnExit() {}
	// True on a platform without presentation; the device platform has one.
	virtual bool IsHeadless() const { return false; }

	// The node at the path, resolved from the root of the engine
	// application's database (a relative path too); null for a null or
	// empty path or when there is no application or database. Defined with
	// the database references (engine/db), which this folder does not link.
	static DBRef GetDBRef(const char* path);
};

CEngineGameApp* EngineApp();

} // namespace vorn
