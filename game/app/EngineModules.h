/*
 * EngineModules.h: CGameEngineModules, the program's answer to what the
 * engine application needs of the libraries above the platform: the six
 * engine console commands ("net" with the chat channel, "locdef" and
 * "charmap", "dbdef", "echo" and "exit"), the render device of the settings'
 * API, and the resource, network, audio, particle and ad managers. The
 * program installs one on its application before Init (SetEngineModules)
 * and keeps it until the application is gone. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/db/console/EngineCommands.h"
#include "engine/draw/locale/LocaleCommands.h"
#include "engine/online/NetCommand.h"
#include "engine/platform/EngineModules.h"

namespace vorn {

class CRender;
class CTextureManager;

class CGameEngineModules : public IEngineModules {
public:
	CGameEngineModules();
	~CGameEngineModules() override;

	void RegisterCommands(CEngineGameApp& app) override;
	bool InstallRenderDevice(I32 api) override;
	void EnableMultisample(I32 samples, bool bResolveAtFrameEnd) override;
	CResourceManager* CreateResourceManager(IProgressCallback* pProgress) override;
	CNetworkManager* CreateNetworkManager() override;
	CAudioManager* CreateAudioManager() override;
	CParticleManager* CreateParticleManager() override;
	IAdManager* CreateAdManager() override;
	void AddNetworkDevice(CNetworkManager& manager, CNetworkDevice* pDevice) override;
	void RegisterChatMailbox(CNetworkManager& manager) override;

	void ReleaseFontBuffer() override;
	void DestroyParticleManager(CParticleManager* pManager) override;
	void DestroyResourceManager(CResourceManager* pManager) override;
	void DestroyAudioManager(CAudioManager* pManager) override;
	void DestroyNetworkManager(CNetworkManager* pManager) override;
	void DestroyRenderDevice() override;
	void ReleaseLexicons() override;
	void ReleaseAdManager(IAdManager* pAdManager) override;
	void UnregisterChatMailbox() override;

	CNetConsole& GetNetConsole() { return m_NetConsole; }

private:
	CNetConsole m_NetConsole;
	CLocaleCommands m_LocaleCommands;
	CEngineDBCommands m_DBCommands;
	CRender* m_pRender = nullptr;
	TSmartPtr<CTextureManager> m_spTextures;
	CResourceManager* m_pResources = nullptr;
	CAudioManager* m_pAudio = nullptr;
};

} // namespace vorn
