// CApp's frame, its event handlers, the save-point helpers and the start-up
// settings.
#include "game/app/App.h"

#include "engine/online/AdManager.h"
#include "engine/online/LocalGameKit.h"
#include "engine/online/NetworkManager.h"
#include "engine/platform/net/OnlineDevices.h"
#include "engine/platform/os/AppleOS.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "game/app/GraphicsQuality.h"

namespace vorn {

// ---- start-up settings ----------------------------------------------------------

CApp::SStartupSettings CApp::GetStartupSettings(const SDeviceModel& device) {
	SStartupSettings startup;
	SPlatformSettings& settings = startup.m_Platform;
	settings.m_iRandomSeed = 1;
	// The "ipad4" family cannot hold 60 frames a second.
	settings.m_iFrameRate = device.m_iModelNumber == 25 ? 30 : 60;
	settings.m_iGraphicsAPI = CAppleOS::IsMetalSupported() ? GRAPHICS_API_METAL : GRAPHICS_API_GLES3;
	settings.m_iAllowedOrientations = 10;
	FitRenderSize(startup, device);
	return startup;
}

SPlatformSettings CApp::GetPlatformSettings(I32 platformType, const CDeviceInfo& device) {
	(void)platformType;
	const SStartupSettings startup = GetStartupSettings(device.GetDeviceConst());
	m_iRenderWidth = startup.m_iRenderWidth;
	m_iRenderHeight = startup.m_iRenderHeight;
	m_iFrameRate = startup.m_Platform.m_iFrameRate;
	m_iGraphicsAPI = startup.m_Platform.m_iGraphicsAPI;
	return startup.m_Platform;
}

void CApp::FitRenderSize(SStartupSettings& startup, const SDeviceModel& device) {
	SPlatformSettings& settings = startup.m_Platform;
	// A device of unknown size keeps the platform's default screen and view.
	if (device.m_aPixelSize[0] > 0 && device.m_aPixelSize[1] > 0) {
		settings.m_iScreenWidth = device.m_aPixelSize[0];
		settings.m_iScreenHeight = device.m_aPixelSize[1];
	}
	Real w = 2.0f * Real(device.m_aPointSize[0]);
	Real h = 2.0f * Real(device.m_aPointSize[1]);
	auto scale = [&](Real factor) {
		w *= factor;
		h *= factor;
	};
	if (w > 1920.0f)
		scale(1920.0f / w);
	if (h > 1080.0f)
		scale(1080.0f / h);
	// The lower bounds come last, so they win over the upper ones.
	if (w > 0.0f && w < 1024.0f)
		scale(1024.0f / w);
	if (h > 0.0f && h < 750.0f)
		scale(750.0f / h);
	if (device.m_a3DScale[0] < 1.0f && device.m_a3DScale[1] < 1.0f) {
		const Real larger = device.m_a3DScale[0] > device.m_a3DScale[1] ? device.m_a3DScale[0] : device.m_a3DScale[1];
		if (larger > 0.0f)
			scale(1.0f / larger);
	}
	startup.m_iRenderWidth = I32(w);
	startup.m_iRenderHeight = I32(h);
	// The render size is the view: the space the interface is laid out in
	// and touches arrive in, which the batcher stretches over the screen's
	// pixels. The layouts are made for views between 1024 x 750 and about
	// 1920 x 1080, whatever the device's pixel count.
	if (startup.m_iRenderWidth > 0 && startup.m_iRenderHeight > 0 && device.m_aPixelSize[0] > 0 &&
		device.m_aPixelSize[1] > 0) {
		settings.m_iViewWidth = startup.m_iRenderWidth;
		settings.m_iViewHeight = startup.m_iRenderHeight;
	}
}

// ---- the frame ---------------------------------------------------------------------

void CApp::OnUpdate(Event_Update& e) {
	const Real dt = e.m_fDt;
	CPlatform* pPlatform = Platform();
	if (CCloudDevice* pCloud = pPlatform ? pPlatform->GetCloudDevice() : nullptr)
		pCloud->Update(dt);
	if (m_spAppSave)
		m_spAppSave->Update();
	m_spSimulation->Update(dt);
	m_dClock += double(dt);
	m_spImpl->m_InputTracker.Update(dt);
	// A switch asked for during the last frame happens now, before the
	// state's update: the old state is left before the new one is entered.
	m_spImpl->m_Machine.SwitchPending();
	if (CAppState* pState = GetCurrentState())
		pState->OnEvent(e);
	if (CAudioManager* pAudio = GetAudioManager())
		pAudio->Update(dt);
	m_pTelemetry->Update(dt);
	m_pAchievements->Update(dt);
	if (IAdManager* pAds = GetAdManager())
		pAds->Update(dt);
	if (CNetworkManager* pNet = GetNetworkManager())
		pNet->Update(dt);
	if (CResourceManager* pResources = GetResourceManager())
		pResources->GetTextureManager()->Update();
}

void CApp::OnRender(Event_Render& e) {
	BeginScaledFrame(false);
	CRender* pRender = CRender::Get();
	if (pRender)
		pRender->BeginFrame();
	if (CAppState* pState = GetCurrentState())
		pState->OnEvent(e);
	OnRenderOverlay();
	// The application's own batch, around the simulation's render hook.
	CDraw2D* pDraw = GetDraw2D();
	if (pDraw)
		pDraw->DrawBegin("App", "OnRender", __LINE__);
	m_spSimulation->Render();
	if (pDraw)
		pDraw->DrawEnd("App", "OnRender", __LINE__, 0);
	if (pRender)
		pRender->EndFrame();
	EndScaledFrame();
}

// ---- input and focus -----------------------------------------------------------------

void CApp::OnTouch(Event_Touch& e) {
	m_spImpl->m_InputTracker.Set(SInputDeviceTracker::DEVICE_TOUCH);
	if (CAppState* pState = GetCurrentState())
		pState->OnTouch(e);
}

void CApp::OnKeyInput(Event_KeyInput& e) {
	if (e.m_iKeyCode == 8 && e.m_iModifiers == 0 && !OnBackKey())
		RequestExit();
	if (CAppState* pState = GetCurrentState())
		pState->OnKeyInput(e);
}

void CApp::OnMouseMove(Event_MouseMove& e) {
	if (CAppState* pState = GetCurrentState())
		pState->OnMouseMove(e);
}

void CApp::OnMouseButton(Event_MouseButton& e) {
	if (CAppState* pState = GetCurrentState())
		pState->OnMouseButton(e);
}

void CApp::OnMouseWheel(Event_MouseWheel& e) {
	if (CAppState* pState = GetCurrentState())
		pState->OnMouseWheel(e);
}

void CApp::OnGameKey(Event_GameKey& e) {
	m_spImpl->m_InputTracker.Set(e.m_iSource);
	if (CAppState* pState = GetCurrentState())
		pState->OnGameKey(e);
}

void CApp::OnExitEvent(Event_Exit& e) {
	(void)e;
	// A save while the cloud still works queues its copy for a later frame;
	// at the exit there is none, so the cloud's work is let finish first,
	// and the exit's own copy after it, which names a copy that failed.
	WaitForCloud();
	SaveGame();
	WaitForCloud();
}

void CApp::OnShouldSave(Event_ShouldSave& e) {
	(void)e;
	SaveGame();
}

void CApp::OnFocus(Event_Focus& e) {
	CPlatform* pPlatform = Platform();
	if (CAppState* pState = GetCurrentState())
		pState->OnFocus(e);
	if (e.m_bLost) {
		if (CAudioManager* pAudio = GetAudioManager())
			pAudio->SetActive(false);
		SaveGame();
		if (CAppState* pState = GetCurrentState())
			pState->OnFocusLost(SFocusLost{true});
		if (pPlatform)
			pPlatform->SetFocusCountdown(0.05f);
	} else {
		if (CAudioManager* pAudio = GetAudioManager())
			pAudio->SetActive(true);
		if (pPlatform)
			pPlatform->ResumeTime();
	}
	if (pPlatform)
		pPlatform->OnFocusChanged();
}

void CApp::OnInputFocus(Event_InputFocus& e) {
	if (CAudioManager* pAudio = GetAudioManager())
		pAudio->SetActive(e.m_bActive);
	if (CAppState* pState = GetCurrentState())
		pState->OnInputFocus(e);
}

bool CApp::OnBackKey() {
	CAppState* pState = GetCurrentState();
	return pState && pState->OnBackKey();
}

void CApp::RequestExit() {
	if (IsCommandRegistered("editui")) {
		m_pConsole->Execute("editui exit");
		return;
	}
	if (CPlatform* pPlatform = Platform())
		pPlatform->RequestExit(0);
}

void CApp::ExecuteCommand(const char* line) { m_pConsole->Execute(line); }

String CApp::GetConsoleResult() const { return m_pConsole ? m_pConsole->GetResult() : String(); }

bool CApp::IsCommandRegistered(const char* name) const {
	const CCommandRegistry& commands = m_spDatabase->GetCommands();
	for (UI32 slot = 0; slot < commands.GetUsedCount(); ++slot) {
		const SCommandRecord* pRecord = commands.GetRecord(slot);
		if (pRecord && name && pRecord->name == String(name))
			return true;
	}
	return false;
}

I32 CApp::OpenURL(const String& address) {
	CPlatform* pPlatform = Platform();
	if (IsURLBlocked() || !pPlatform)
		return 0;
	return pPlatform->OpenURL(address) ? 1 : 0;
}

// ---- save-point helpers -------------------------------------------------------------

bool CApp::ShouldAskForRating() {
	if (IsURLBlocked() || m_spSimulation->RoundProgress() < 10)
		return false;
	if (GetProfileSettings().GetBool("rate_game_shown", false))
		return false;
	return !GetCampaign().GetBool("rate_game_shown", false);
}

void CApp::RunHeadlessFrame() {
	Event_Update update{};
	update.m_fDt = 1.0f / 30.0f;
	OnUpdate(update);
	Event_Render render{};
	OnRender(render);
}

I32 CApp::RunFramesUntilState(const char* name, I32 n) {
	if (!IsHeadless())
		return 1;
	// A stage that leads elsewhere must not hang a scripted run.
	for (I32 frames = 0; n >= 0; ++frames) {
		if (frames >= MAX_HEADLESS_FRAMES) {
			m_pConsole->Printf("RunFramesUntilState: state '%s' not reached after %d frames\r\n", name ? name : "",
				MAX_HEADLESS_FRAMES);
			break;
		}
		RunHeadlessFrame();
		if (m_spImpl->m_Machine.IsCurrent(name))
			--n;
	}
	return 1;
}

void CApp::RunFramesWhileLoading() {
	if (!IsHeadless())
		return;
	for (I32 frames = 0; m_spImpl->m_Machine.IsCurrent("LOAD"); ++frames) {
		if (frames >= MAX_HEADLESS_FRAMES) {
			m_pConsole->Printf("RunFramesWhileLoading: the stage still loads after %d frames\r\n", MAX_HEADLESS_FRAMES);
			return;
		}
		RunHeadlessFrame();
	}
}

// ---- the game initialisation --------------------------------------------------------

void CApp::RunStartupScript(CDBConsole& console, const String& name) { console.ExecuteFile(name.GetText(), false); }

void CApp::OnStartupScriptsRun() {
	CPlatform* pPlatform = Platform();
	if (pPlatform && pPlatform->IsHeadless())
		pPlatform->RequestExit(0);
}

void CApp::RegisterLeaderboards(CLeaderboards& leaderboards) {
	const DBRef boards = m_spDatabase->GetRoot().ResolvePath("/platform.leaderboards");
	for (I32 i = 0; i < boards.GetChildCount(); ++i) {
		const DBRef board = boards.GetChild(i);
		if (board.IsValid())
			leaderboards.RegisterLeaderboard(board.GetName().GetText(), board.GetI32("id", 0), board.GetI32("score_type", 0));
	}
}

void CApp::InitGame() {
	CPlatform* pPlatform = Platform();
	if (!pPlatform)
		return;
	m_spImpl->m_InputTracker.Init();
	ChooseStartLanguage();
	m_TouchListener.Subscribe(pPlatform->m_evTouch, this, &CApp::OnTouch);
	m_KeyInputListener.Subscribe(pPlatform->m_evKeyInput, this, &CApp::OnKeyInput);
	m_MouseButtonListener.Subscribe(pPlatform->m_evMouseButton, this, &CApp::OnMouseButton);
	m_MouseMoveListener.Subscribe(pPlatform->m_evMouseMove, this, &CApp::OnMouseMove);
	m_FocusListener.Subscribe(pPlatform->m_evFocus, this, &CApp::OnFocus);
	m_GameKeyListener.Subscribe(pPlatform->m_evGameKey, this, &CApp::OnGameKey);
	m_MouseWheelListener.Subscribe(pPlatform->m_evMouseWheel, this, &CApp::OnMouseWheel);
	m_InputFocusListener.Subscribe(pPlatform->m_evInputFocus, this, &CApp::OnInputFocus);
	m_PlatformMenuCommandListener.Subscribe(pPlatform->m_evPlatformMenuCommand, this, &CApp::OnPlatformMenuCommand);
	m_ShouldSaveListener.Subscribe(pPlatform->m_evShouldSave, this, &CApp::OnShouldSave);
	// The local game service keeps its state in the database: it is bound
	// before the service signs anybody in.
	if (gamekit::CLocalGameKit* pGameService = gamekit::CLocalGameKit::GetInstalled())
		pGameService->Bind(m_spDatabase->GetRoot().ResolvePath("/platform.gamesvc"), m_spDatabase, pPlatform->GetSaveFileDevice());
	if (CLeaderboards* pLeaderboards = pPlatform->GetLeaderboards()) {
		pLeaderboards->Configure(SLeaderboardSettings());
		RegisterLeaderboards(*pLeaderboards);
	}
	m_pAchievements->Init(m_spDatabase->GetRoot().ResolvePath("/achievements"));
	if (!m_bConsoleSession) {
		// The scripts' output goes where the application console's goes.
		CDBConsole scripts(m_pConsole);
		const TArray<String> lines = pPlatform->GetStartupCommands();
		for (UI32 i = 0; i < lines.GetCount(); ++i)
			if (!lines[i].IsEmpty())
				RunStartupScript(scripts, lines[i]);
		OnStartupScriptsRun();
	}
	if (IAdManager* pAds = GetAdManager())
		pAds->SetConfig(m_spDatabase->GetRoot().ResolvePath("/remote.ad_settings"));
}

} // namespace vorn
