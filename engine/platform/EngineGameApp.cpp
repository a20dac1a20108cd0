/*
 * Brings the engine up and down through the installed modules object, which makes and destroys
 * each manager while the application keeps the pointers. Init mounts the archives, picks a render
 * device, makes the managers and ends in OnInit, whose answer it returns. OnExit may take the
 * network manager down early, and the destructor releases what is left. A file-level pointer holds
 * the newest application for EngineApp().
 */
#include "engine/platform/EngineGameApp.h"

#include "engine/core/SelfTest.h"
#include "engine/platform/device/DeviceInfo.h"
#include "engine/platform/EngineModules.h"
#include "engine/platform/net/OnlineDevices.h"
#include "engine/platform/Platform.h"

namespace vorn {

const SClassDesc CEngineGameApp::s_ClassDesc = {"CEngineGameApp", nullptr};

namespace {
CEngineGameApp* s_pEngineApp = nullptr;

// The API that needs no drawing back end.
constexpr I32 kPlainRenderAPI = 4;
} // namespace

CEngineGameApp::CEngineGameApp(CPlatform* pPlatform) : m_pPlatform(pPlatform ? pPlatform : Platform()) {
	s_pEngineApp = this;
}

CEngineGameApp::~CEngineGameApp() {
	// Without modules there is nothing to take down. Each manager is tested because Init may have
	// stopped at the archives, before any was made.
	if (IEngineModules* pModules = m_pModules) {
		pModules->ReleaseFontBuffer();
		if (m_pParticleManager)
			pModules->DestroyParticleManager(m_pParticleManager);
		m_pParticleManager = nullptr;
		if (m_pResourceManager)
			pModules->DestroyResourceManager(m_pResourceManager);
		m_pResourceManager = nullptr;
		if (m_pAudioManager)
			pModules->DestroyAudioManager(m_pAudioManager);
		m_pAudioManager = nullptr;
		if (m_pNetworkManager)
			pModules->DestroyNetworkManager(m_pNetworkManager);
		m_pNetworkManager = nullptr;
		pModules->DestroyRenderDevice();
		pModules->ReleaseLexicons();
		if (m_pAdManager)
			pModules->ReleaseAdManager(m_pAdManager);
		m_pAdManager = nullptr;
		pModules->UnregisterChatMailbox();
	}
	// A newer application may have taken the pointer over, and destroying the older one must not
	// clear it.
	if (s_pEngineApp == this)
		s_pEngineApp = nullptr;
}

bool CEngineGameApp::Init() {
	SPlatformSettings defaults;
	return Init(m_pPlatform ? m_pPlatform->GetSettings() : defaults);
}

bool CEngineGameApp::Init(SPlatformSettings& settings) {
	RunEngineSelfTest(); // its answer is the program's to report
	if (!MountArchives(m_pPlatform ? m_pPlatform->GetFileDevice() : nullptr, m_pPlatform, settings))
		return false;
	IEngineModules* pModules = m_pModules;
	// An application without modules still initialises itself, but with every manager null.
	if (!pModules)
		return OnInit();

	pModules->RegisterCommands(*this);

	// A device the platform does not confirm, or one this program lacks,
	// falls back to the plain device, so a first draw always finds one.
	const I32 api = settings.m_iGraphicsAPI;
	const bool known = api == GRAPHICS_API_GLES2 || api == GRAPHICS_API_GLES3 || api == GRAPHICS_API_METAL;
	// Without a platform no API is confirmed, so start-up takes the plain device.
	const bool confirmed = known && m_pPlatform && m_pPlatform->IsRenderAPI(api);
	if (confirmed && pModules->InstallRenderDevice(api)) {
		// Multisampling is skipped on Metal and for a sample count below 1.
		if (api != GRAPHICS_API_METAL && settings.m_iMultisampleCount >= 1)
			pModules->EnableMultisample(settings.m_iMultisampleCount, settings.m_bResolveAtFrameEnd);
	} else {
		// Written into the caller's record, so that later readers see the API in use and not the
		// one asked for.
		settings.m_iGraphicsAPI = kPlainRenderAPI;
		pModules->InstallRenderDevice(kPlainRenderAPI);
	}

	m_pResourceManager = pModules->CreateResourceManager(this);
	// The network, audio, particle and ad managers are still null here, so an override can rely
	// only on the resource manager.
	OnResourceManagerReady();
	m_pNetworkManager = pModules->CreateNetworkManager();
	m_pAudioManager = pModules->CreateAudioManager();
	m_pParticleManager = pModules->CreateParticleManager();
	m_pAdManager = pModules->CreateAdManager();
	if (m_pNetworkManager) {
		pModules->AddNetworkDevice(*m_pNetworkManager, m_pPlatform ? m_pPlatform->GetNetworkDevice() : nullptr);
		pModules->AddNetworkDevice(*m_pNetworkManager, m_pPlatform ? m_pPlatform->GetLanDevice() : nullptr);
		pModules->RegisterChatMailbox(*m_pNetworkManager);
	}
	return OnInit();
}

void CEngineGameApp::OnExit() {
	if (m_pModules && m_pNetworkManager)
		m_pModules->DestroyNetworkManager(m_pNetworkManager);
	// Cleared so that the destructor does not destroy the manager a second time.
	m_pNetworkManager = nullptr;
}

I32 CEngineGameApp::MountArchives(CFileDevice* pDevice, CPlatform* pPlatform, SPlatformSettings& settings) {
	(void)pDevice;
	(void)pPlatform;
	(void)settings;
	return 1;
}

bool CEngineGameApp::IsHeadless() const { return m_pPlatform && m_pPlatform->IsHeadless(); }

void CEngineGameApp::ReportProgress(Real progress) {
	if (m_pPlatform)
		m_pPlatform->ReportLoadProgress(progress);
}

SPlatformSettings CEngineGameApp::GetPlatformSettings(I32 platformType, const CDeviceInfo& device) {
	(void)platformType;
	SPlatformSettings settings;
	settings.m_iRandomSeed = 1;
	settings.m_iFrameRate = 60;
	settings.m_iGraphicsAPI = GRAPHICS_API_GLES3;
	const SDeviceModel& model = device.GetDeviceConst();
	// Both sides must be positive: 1920 by 1080 sets screen and view alike, while 1920 by 0 leaves
	// all four fields at their defaults.
	if (model.m_aPixelSize[0] > 0 && model.m_aPixelSize[1] > 0) {
		settings.m_iScreenWidth = settings.m_iViewWidth = model.m_aPixelSize[0];
		settings.m_iScreenHeight = settings.m_iViewHeight = model.m_aPixelSize[1];
	}
	return settings;
}

CEngineGameApp* EngineApp() { return s_pEngineApp; }

} // namespace vorn
