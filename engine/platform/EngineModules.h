/*
 * EngineModules.h: IEngineModules, what the engine application reaches of
 * the libraries above the platform while it brings the engine up and takes
 * it down: the console commands, the render device, the resource, network,
 * audio, particle and ad managers and the chat mailbox. The program
 * implements it once (it alone links every library) and installs it on the
 * application before Init; CEngineGameApp calls one operation per step, in
 * its own fixed order, and owns what they make.
 * An application without modules only mounts its archives and runs its own
 * initialisation.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class CAudioManager;
class CEngineGameApp;
class CNetworkDevice;
class CNetworkManager;
class CParticleManager;
class CResourceManager;
class IAdManager;
class IProgressCallback;

class IEngineModules {
public:
	virtual ~IEngineModules() {}

	// ---- start-up, in the order Init calls them ---------------------------
	// The six engine console commands, ids 0 to 5, on the application's
	// database.
	virtual void RegisterCommands(CEngineGameApp& app) = 0;
	// Makes and installs the device of the graphics API (0 OpenGL ES 2,
	// 1 OpenGL ES 3, 2 Metal, 4 the plain device); false when this program
	// has no such device, and then nothing is installed.
	virtual bool InstallRenderDevice(I32 api) = 0;
	// On the installed OpenGL ES device: multisampling with that count
	// (the device keeps it within 2..16), resolved at every frame's end
	// when asked.
	virtual void EnableMultisample(I32 samples, bool bResolveAtFrameEnd) = 0;
	virtual CResourceManager* CreateResourceManager(IProgressCallback* pProgress) = 0;
	virtual CNetworkManager* CreateNetworkManager() = 0;
	// Made and initialised.
	virtual CAudioManager* CreateAudioManager() = 0;
	virtual CParticleManager* CreateParticleManager() = 0;
	// One reference, given back with ReleaseAdManager.
	virtual IAdManager* CreateAdManager() = 0;
	// Null is ignored.
	virtual void AddNetworkDevice(CNetworkManager& manager, CNetworkDevice* pDevice) = 0;
	virtual void RegisterChatMailbox(CNetworkManager& manager) = 0;

	// ---- shutdown, in the order the application's destructor calls them ---
	virtual void ReleaseFontBuffer() = 0;
	virtual void DestroyParticleManager(CParticleManager* pManager) = 0;
	virtual void DestroyResourceManager(CResourceManager* pManager) = 0;
	virtual void DestroyAudioManager(CAudioManager* pManager) = 0;
	virtual void DestroyNetworkManager(CNetworkManager* pManager) = 0;
	// The device InstallRenderDevice made, when it made one.
	virtual void DestroyRenderDevice() = 0;
	virtual void ReleaseLexicons() = 0;
	virtual void ReleaseAdManager(IAdManager* pAdManager) = 0;
	virtual void UnregisterChatMailbox() = 0;
};

} // namespace vorn
