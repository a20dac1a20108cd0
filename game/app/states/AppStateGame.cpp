#include "game/app/states/AppStateGame.h"

#include "game/app/App.h"
#include "game/app/GLDevice.h"
#include "game/app/GraphicsQuality.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/basecamp/UIGameplayBaseCamp.h"
#include "game/ui/mission/UIGameplayScenario.h"
#include "game/ui/worldmap/UIGameplayWorldMap.h"
#include "game/world/GameWorldBaseCamp.h"
#include "game/world/GameWorldMap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vorn {

namespace {

// A second at 60 frames: long past a new world's first frame, which asks
// for the targets it reuses.
constexpr UI32 kSettleUpdates = 60;

// Hands the heap's free pages back to the system where the C library can.
// It walks the whole heap: for a change of screen, not for a frame.
void ReleaseFreeHeap() {
#if defined(__GLIBC__)
	malloc_trim(0);
#endif
}

} // namespace

VORN_DEFINE_CLASS(CAppStateGame, CAppState);
VORN_DEFINE_CLASS(CAppStateBaseCamp, CAppStateGame);
VORN_DEFINE_CLASS(CAppStateWorldMap, CAppStateGame);
VORN_DEFINE_CLASS(CAppStateScenario, CAppStateGame);

// What the in-game commands ask of the state that is current.
class CAppStateGame::CCommands : public CInGameCommands {
public:
	CCommands(CApp& app, CAppStateGame& state) : CInGameCommands(app), m_State(state) {}
	I32 GetSignalListCount() const override { return m_State.GetSignalListCount(); }
	DBRef GetSignalList(I32 index) const override { return m_State.GetSignalList(index); }
	void NextTrack(const DBRef& playlist) override { m_State.NextTrack(playlist); }
	void SkipToEnd() override { m_State.SkipToEnd(); }
	void SkipToNext() override { m_State.SkipToNext(); }
	bool HandleUICommand(const char* command, const TArray<String>& words) override {
		return m_State.m_spUI && m_State.m_spUI->HandleCommand(command, words) != 0;
	}
	void ReapplyUIStyles() override {
		if (m_State.m_spUI)
			m_State.m_spUI->ReapplyStyles();
	}

private:
	CAppStateGame& m_State;
};

CAppStateGame::CAppStateGame(const char* name, CApp* pApp) : CAppState(name, pApp), m_spCommands(new CCommands(*pApp, *this)) {}

CAppStateGame::~CAppStateGame() {
	if (GetApp() && GetApp()->GetDatabase())
		UnregisterInGameCommands(*GetApp(), *m_spCommands);
}

void CAppStateGame::OnEnter(CAppState* pPrevious) {
	(void)pPrevious;
	InitScaledRendering();
	RegisterInGameCommands(*GetApp(), *m_spCommands);
	m_uiSettleUpdates = kSettleUpdates;
	const DBRef level = GetApp()->GetDatabase()->GetRoot().FindChild("game").FindChild("mission");
	m_spWorld = CreateWorld(level);
	m_spCommands->SetWorld(m_spWorld);
	if (!m_spWorld)
		return;
	m_spUI = CreateUI(m_spWorld);
	NextTrack(m_spWorld->GetPlaylist());
}

void CAppStateGame::OnLeave(CAppState* pNext) {
	(void)pNext;
	UnregisterInGameCommands(*GetApp(), *m_spCommands);
	m_spUI.Release();
	m_spCommands->SetWorld(nullptr);
	m_spWorld.Release();
	ReleaseScaledRendering();
	// The music plays on into the next state.
	if (CAudioManager* pAudio = GetApp()->GetAudioManager())
		pAudio->StopAll(false);
}

void CAppStateGame::OnEvent(Event_Render& e) {
	if (m_spUI)
		m_spUI->OnEvent(e);
}

void CAppStateGame::OnEvent(Event_Update& e) {
	const DBRef current = GetApp()->GetCurrentGameNode();
	if (current.GetBool("instant_go_home", false)) {
		current.SetBool("instant_go_home", false);
		GetApp()->ResumeCampaign();
	}
	if (m_spUI) {
		// A command the world's flow script runs ("go") may leave this state
		// in the middle of the frame: the interface and its world last until
		// their update is over.
		const TSmartPtr<CUIBase> spUI = m_spUI;
		const TSmartPtr<CGameWorld> spWorld = m_spWorld;
		spUI->Update(e.m_fDt);
	}
	// Asked again every frame: the manager changes the music only when the
	// pair does, and a track that "music" chose from another playlist
	// lasts until here.
	if (m_spWorld)
		PlayPlaylist(m_spWorld->GetPlaylist());
	// The last screen's world, its render targets and its interface went
	// with it, but the device keeps its targets for a while and the heap its
	// pages: a mission left for the map would hold megabytes for good.
	if (m_uiSettleUpdates > 0 && --m_uiSettleUpdates == 0) {
		DropIdleGLTargets();
		ReleaseFreeHeap();
	}
}

void CAppStateGame::OnKeyInput(Event_KeyInput& e) {
	if (m_spUI)
		m_spUI->OnEvent(e);
}

void CAppStateGame::OnMouseMove(Event_MouseMove& e) {
	if (m_spUI)
		m_spUI->OnEvent(e);
}

void CAppStateGame::OnMouseButton(Event_MouseButton& e) {
	if (m_spUI)
		m_spUI->OnEvent(e);
}

void CAppStateGame::OnTouch(Event_Touch& e) {
	if (m_spUI)
		m_spUI->OnEvent(e);
}

void CAppStateGame::OnGameKey(Event_GameKey& e) {
	if (m_spUI)
		m_spUI->OnEvent(e);
}

void CAppStateGame::OnMouseWheel(Event_MouseWheel& e) {
	if (m_spUI)
		m_spUI->OnEvent(e);
}

void CAppStateGame::OnFocus(Event_Focus& e) {
	if (m_spUI)
		m_spUI->OnEvent(e);
}

void CAppStateGame::OnInputFocus(Event_InputFocus& e) {
	if (!m_spUI || e.m_bActive)
		return;
	m_spUI->CancelInput();
	m_spUI->OnEvent(e);
}

bool CAppStateGame::OnBackKey() { return m_spUI ? m_spUI->OnBackKey() : true; }

TSmartPtr<CGameWorld> CAppStateGame::CreateWorld(const DBRef& level) {
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	if (!spWorld->Init(level))
		return TSmartPtr<CGameWorld>();
	return spWorld;
}

DBRef CAppStateGame::GetSignalList(I32 index) const {
	(void)index;
	return m_spWorld ? m_spWorld->GetLocators().GetItemsNode() : DBRef();
}

void CAppStateGame::NextTrack(const DBRef& playlist) {
	const I32 count = playlist.GetChildCount();
	if (playlist.IsValid() && count > 0) {
		const I32 next = playlist.GetI32("last_played", -1) + 1;
		playlist.SetI32("last_played", next < count ? next : 0);
	}
	PlayPlaylist(playlist);
}

void CAppStateGame::PlayPlaylist(const DBRef& playlist) {
	CAudioManager* pAudio = GetApp()->GetAudioManager();
	if (!pAudio)
		return;
	const I32 count = playlist.GetChildCount();
	if (playlist.IsNull() || count <= 0) {
		pAudio->StopMusic();
		return;
	}
	I32 index = playlist.GetI32("last_played", 0);
	if (index >= count)
		index = 0;
	// A negative index names no track: the music asked for is none.
	const DBRef track = index >= 0 ? playlist.GetChild(index) : DBRef();
	pAudio->PlayMusic(track.FollowLink("music_l", DBRef()), track.FollowLink("music_r", DBRef()), true);
}

// ---- the campaign's states -------------------------------------------------------

TSmartPtr<CGameWorld> CAppStateBaseCamp::CreateWorld(const DBRef& level) {
	TSmartPtr<CGameWorldBaseCamp> spCamp = MakeRef<CGameWorldBaseCamp>();
	if (!spCamp->Init(level))
		return TSmartPtr<CGameWorld>();
	return TSmartPtr<CGameWorld>(spCamp.Get());
}

TSmartPtr<CUIBase> CAppStateBaseCamp::CreateUI(CGameWorld* pWorld) {
	return CreateBaseCampUI(static_cast<CGameWorldBaseCamp*>(pWorld));
}

void CAppStateBaseCamp::OnEvent(Event_Update& e) {
	CAppStateGame::OnEvent(e);
	// Repeated each frame while the state holds; the switch takes the next.
	if (GetApp()->GetSimulation()->GetState() == SIMSTATE_WORLD_MAP)
		GetApp()->GoToStage(String("Worldmap"));
}

TSmartPtr<CGameWorld> CAppStateWorldMap::CreateWorld(const DBRef& level) {
	TSmartPtr<CGameWorldMap> spMap = MakeRef<CGameWorldMap>();
	if (!spMap->Init(level))
		return TSmartPtr<CGameWorld>();
	GetApp()->GetSimulation()->OnWorldMapCreated(spMap);
	return TSmartPtr<CGameWorld>(spMap.Get());
}

TSmartPtr<CUIBase> CAppStateWorldMap::CreateUI(CGameWorld* pWorld) {
	return CreateWorldMapUI(static_cast<CGameWorldMap*>(pWorld));
}

TSmartPtr<CGameWorld> CAppStateScenario::CreateWorld(const DBRef& level) {
	TSmartPtr<CGameWorldScenario> spMission = MakeRef<CGameWorldScenario>(GetApp()->GetScenarioNode());
	if (!spMission->Init(level))
		return TSmartPtr<CGameWorld>();
	return TSmartPtr<CGameWorld>(spMission.Get());
}

TSmartPtr<CUIBase> CAppStateScenario::CreateUI(CGameWorld* pWorld) {
	return CreateScenarioUI(static_cast<CGameWorldScenario*>(pWorld));
}

void CAppStateScenario::OnEvent(Event_Update& e) {
	CAppStateGame::OnEvent(e);
	if (GetApp()->GetSimulation()->GetState() != SIMSTATE_SCENARIO)
		GetApp()->ResumeCampaign();
}

DBRef CAppStateScenario::GetSignalList(I32 index) const {
	if (index != 0)
		return CAppStateGame::GetSignalList(index);
	CGameWorldScenario* pMission = IsKindOf(m_spWorld.Get(), &CGameWorldScenario::s_ClassDesc)
		? static_cast<CGameWorldScenario*>(m_spWorld.Get())
		: nullptr;
	return pMission && pMission->GetRunState() ? pMission->GetRunState()->GetEntityNode() : DBRef();
}

} // namespace vorn
