/*
 * Builds and tears down the render device and the managers for the engine application. The device
 * is owned here, while each manager is handed to the caller, who gives it back to the matching
 * destroy method. The resource and audio managers are also remembered here without being owned,
 * because audio loads its music through the resource manager. That link is made when the audio
 * manager is created, so the resource manager has to exist by then, and it is cut again when the
 * resource manager goes first.
 */
#include "game/app/EngineModules.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioManager.h"
#include "engine/db/console/DBConsole.h"
#include "engine/draw/Font.h"
#include "engine/online/AdManager.h"
#include "engine/online/NetworkManager.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/metal/RenderMETAL.h"
#include "engine/render/Render.h"
#include "engine/render/TextureManagerVORN.h"
#include "engine/scene/ResourceManager.h"
#include "engine/world/particles/ParticleManager.h"
#include "engine/world/collision/StaticCollision.h"

namespace vorn {

CGameEngineModules::CGameEngineModules() {}

// The body runs before the members are destroyed, so the device goes while m_spTextures still
// holds its reference.
CGameEngineModules::~CGameEngineModules() { DestroyRenderDevice(); }

void CGameEngineModules::RegisterCommands(CEngineGameApp& app) {
	CDatabase* pDatabase = app.GetDatabase("");
	if (!pDatabase)
		return;
	// Grouped by library, in id order: net 0, locdef 1, charmap 2, dbdef 3,
	// echo 4, exit 5.
	m_NetConsole.Register(*pDatabase);
	m_LocaleCommands.Register(*pDatabase);
	m_DBCommands.Register(*pDatabase);
}

bool CGameEngineModules::InstallRenderDevice(I32 api) {
	// The old device goes before the API is looked at, so an unknown value returns false and
	// leaves no device at all.
	DestroyRenderDevice();
	switch (api) {
	case GRAPHICS_API_GLES2: {
		CRenderGL2* pDevice = new CRenderGL2();
		m_pRender = pDevice;
		CRenderGL2::Install(pDevice);
		return true;
	}
	case GRAPHICS_API_GLES3: {
		CRenderGL3* pDevice = new CRenderGL3();
		m_pRender = pDevice;
		CRenderGL3::Install(pDevice);
		return true;
	}
	case RENDER_PLAIN:
		m_pRender = new CRender();
		CRender::Install(m_pRender);
		return true;
	case GRAPHICS_API_METAL:
		// Only the development recording forces Metal here: the device runs
		// over the recording layer and draws nothing.
		m_pRender = CRenderMETAL::Create();
		return true;
	default:
		return false;
	}
}

void CGameEngineModules::EnableMultisample(I32 samples, bool bResolveAtFrameEnd) {
	CRenderGL2* pDevice = CRenderGL2::GetDevice();
	// Counts below 1 stop here, before the cast to unsigned would turn -1 into 4294967295.
	if (!pDevice || samples < 1)
		return;
	pDevice->EnableMultisample(true, UI32(samples));
	if (bResolveAtFrameEnd)
		pDevice->SetRenderToMultisample();
}

CResourceManager* CGameEngineModules::CreateResourceManager(IProgressCallback* pProgress) {
	m_spTextures = CreateTextureManager();
	// Level scenes carry their static collision.
	RegisterCollisionSceneClasses();
	CResourceManager* pManager = new CResourceManager(m_spTextures);
	pManager->SetProgressCallback(pProgress);
	m_pResources = pManager;
	return pManager;
}

CNetworkManager* CGameEngineModules::CreateNetworkManager() { return new CNetworkManager(); }

CAudioManager* CGameEngineModules::CreateAudioManager() {
	// Sample nodes load through the platform's audio device, and the music
	// the manager loads itself goes through the resource manager.
	if (CPlatform* pPlatform = Platform())
		SetDBSampleLoader(pPlatform->GetAudioDevice());
	CAudioManager* pManager = new CAudioManager();
	pManager->Init();
	pManager->SetObjectLoader(m_pResources);
	m_pAudio = pManager;
	return pManager;
}

CParticleManager* CGameEngineModules::CreateParticleManager() { return new CParticleManager(); }

// The qualifier selects the free function; without it the name would find this method, which would
// call itself forever.
IAdManager* CGameEngineModules::CreateAdManager() { return vorn::CreateAdManager(); }

void CGameEngineModules::AddNetworkDevice(CNetworkManager& manager, CNetworkDevice* pDevice) {
	manager.AddDevice(pDevice);
}

void CGameEngineModules::RegisterChatMailbox(CNetworkManager& manager) { m_NetConsole.RegisterChatMailbox(manager); }

void CGameEngineModules::ReleaseFontBuffer() { CFontBase::ReleaseSharedBuffer(); }

void CGameEngineModules::DestroyParticleManager(CParticleManager* pManager) { delete pManager; }

void CGameEngineModules::DestroyResourceManager(CResourceManager* pManager) {
	// The audio manager can outlive the resource manager, so its loader is cleared before the
	// delete would leave it dangling.
	if (m_pAudio)
		m_pAudio->SetObjectLoader(nullptr);
	m_pResources = nullptr;
	delete pManager;
	// Released after the manager, which was constructed with these textures.
	m_spTextures.Release();
}

void CGameEngineModules::DestroyAudioManager(CAudioManager* pManager) {
	// Forgotten here so that a later DestroyResourceManager does not call into a deleted manager.
	m_pAudio = nullptr;
	delete pManager;
	SetDBSampleLoader(nullptr);
}

void CGameEngineModules::DestroyNetworkManager(CNetworkManager* pManager) { delete pManager; }

void CGameEngineModules::DestroyRenderDevice() {
	// An installed device uninstalls itself when it goes.
	delete m_pRender;
	// Null makes a repeated call harmless, such as the destructor's after an explicit destroy.
	m_pRender = nullptr;
}

void CGameEngineModules::ReleaseLexicons() { CDBConsole::FreeLexicons(); }

// Needs a non-null pointer, unlike the destroy methods that use delete, which accepts null.
void CGameEngineModules::ReleaseAdManager(IAdManager* pAdManager) { pAdManager->Release(); }

void CGameEngineModules::UnregisterChatMailbox() { m_NetConsole.UnregisterChatMailbox(); }

} // namespace vorn
