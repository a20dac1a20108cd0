/*
 * Steps through the playlist with two indices: m_nRequested is the entry wanted, m_nPlaying the
 * one last started. The skip commands and keys only move these indices and stop running effects
 * where needed; the next update sees them differ, sets up the flow machine with the entry and
 * makes them equal again. Animation callbacks return through the sink as triggers on that same
 * flow machine.
 */
#include "game/app/states/AppStateCutscene.h"

#include "engine/render/Render.h"
#include "game/app/App.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(CAppStateCutscene, CAppStateGame);

// The animations hold their callback weakly; this object dies with the state.
class CAppStateCutscene::CAnimationSink : public IAnimationCallbackInterface {
public:
	// Holds a plain reference, which stays good because the state owns the sink.
	explicit CAnimationSink(CAppStateCutscene& state) : m_State(state) {}
	void OnAnimationEnd(CAnimationInstance* pInstance) override { m_State.OnAnimationEnd(pInstance); }
	void OnAnimationEvent(CAnimationEvent& event) override { m_State.OnAnimationEvent(event); }

private:
	CAppStateCutscene& m_State;
};

CAppStateCutscene::CAppStateCutscene(CApp* pApp)
	: CAppStateGame("CUTSCENE", pApp), m_spCallSorter(MakeRef<CCallSorterViewZ>()),
	  m_spAnimationSink(new CAnimationSink(*this)) {}

CAppStateCutscene::~CAppStateCutscene() {}

TSmartPtr<CUIBase> CAppStateCutscene::CreateUI(CGameWorld* pWorld) { return CUIGameplayCutscene::Create(this, pWorld); }

void CAppStateCutscene::OnEnter(CAppState* pPrevious) {
	CAppStateGame::OnEnter(pPrevious);
	m_aPlaylist.RemoveAll();
	const DBRef playlist = CEngineGameApp::GetDBRef("/game.mission.script.playlist");
	for (I32 i = 0; i < playlist.GetChildCount(); ++i)
		m_aPlaylist.Add(playlist.GetChild(i).GetName());
	if (m_spWorld) {
		const TArray<TWeakRef<CSGAnimation>>& animations = m_spWorld->GetAnimations();
		for (UI32 i = 0; i < animations.GetCount(); ++i)
			if (CSGAnimation* pAnimation = animations[i].Get())
				for (UI32 k = 0; k < pAnimation->GetInstanceCount(); ++k)
					pAnimation->SetCallback(I32(k), m_spAnimationSink);
	}
	// The cutscene's blended calls are drawn farthest first.
	if (CRender* pRender = CRender::Get())
		pRender->SetCallSorter(m_spCallSorter);
	StopPlayback();
	// Unequal indices make the first update start entry 0.
	m_nRequested = 0;
	m_nPlaying = -1;
}

void CAppStateCutscene::OnLeave(CAppState* pNext) {
	CAppStateGame::OnLeave(pNext);
	if (CRender* pRender = CRender::Get())
		pRender->SetCallSorter(nullptr);
	// Unlike the other game states, a cutscene takes its music with it.
	if (CAudioManager* pAudio = GetApp()->GetAudioManager())
		pAudio->StopAll(true);
}

// Starts an entry only when the indices differ, so an entry already started is not set up again on
// later frames.
void CAppStateCutscene::OnEvent(Event_Update& e) {
	CAppStateGame::OnEvent(e);
	if (!m_spWorld || m_aPlaylist.GetCount() == 0 || m_nRequested < 0 || m_nRequested == m_nPlaying)
		return;
	const DBRef script = CEngineGameApp::GetDBRef("/game.mission.script");
	DBRef entry;
	const String& name = m_aPlaylist[UI32(m_nRequested)];
	// The first child with a matching name wins. Without a match the entry stays null and is still
	// handed to the flow machine.
	for (I32 i = 0; i < script.GetChildCount() && entry.IsNull(); ++i)
		if (script.GetChild(i).GetName().Equals(name, true))
			entry = script.GetChild(i);
	CFlowMachine& flow = m_spWorld->GetFlowMachine();
	flow.Setup(m_spWorld.Get(), entry, m_spWorld.Get());
	flow.Trigger(String("OnStart_TEXT"));
	flow.Trigger(String("OnStart_SFX"));
	// Set even when no script was found, so a missing entry is not looked up again every frame.
	m_nPlaying = m_nRequested;
}

void CAppStateCutscene::OnKeyInput(Event_KeyInput& e) {
	CAppStateGame::OnKeyInput(e);
	if (e.m_iModifiers != 0)
		return;
	const I32 last = I32(m_aPlaylist.GetCount()) - 1;
	switch (e.m_iKeyCode) {
	case 1:
	case 2: {
		StopPlayback();
		// The result is kept within the playlist, and m_nPlaying is set one below it to force a
		// start. With entry 2 of 0 to 4 playing, key 2 gives r = 3 and m_nPlaying = 2, so the next
		// update starts 3. Key 1 on entry 0 gives r = 0 and m_nPlaying = -1, which replays entry
		// 0.
		const I32 r = e.m_iKeyCode == 1 ? std::max(m_nPlaying - 1, 0) : std::min(m_nPlaying + 1, last);
		m_nRequested = r;
		m_nPlaying = r - 1;
		break;
	}
	case 3:
		m_bRepeat = true;
		break;
	case 4:
		m_bRepeat = false;
		break;
	default:
		break;
	}
}

// In repeat mode the current entry is stopped and made to start over by setting the indices apart.
// Otherwise the next entry is requested without StopPlayback, so what earlier entries started may
// run on; at the last entry nothing changes.
void CAppStateCutscene::SkipToNext() {
	if (m_bRepeat) {
		StopPlayback();
		m_nPlaying = m_nRequested - 1;
		return;
	}
	if (m_nPlaying + 1 < I32(m_aPlaylist.GetCount()))
		m_nRequested = std::max(m_nPlaying + 1, 0);
}

// With five entries and entry 1 playing, playback stops and entry 4 is requested. If entry 4 is
// already the one playing, it is neither stopped nor restarted.
void CAppStateCutscene::SkipToEnd() {
	const I32 n = I32(m_aPlaylist.GetCount());
	if (m_nPlaying != n - 1)
		StopPlayback();
	m_nRequested = n - 1;
	// The logo and the campaign set-up are the interface's commands, and
	// there is no interface without a world.
	if (m_spUI && IsIntroStage()) {
		GetApp()->GetConsole().Execute("show_logo");
		GetApp()->GetConsole().Execute("setup_campaign");
	}
}

bool CAppStateCutscene::IsIntroStage() const {
	const String& world = CEngineGameApp::GetDBRef("/game.current").GetString("world", EmptyString());
	if (world.GetLength() < 5)
		return false;
	// Compares each run of five characters: "ab_intro" has eight, so i goes from 0 to 3 and the
	// match comes at 3.
	for (I32 i = 0; i + 5 <= world.GetLength(); ++i)
		if (String(std::string(world.GetText() + i, 5).c_str()).Equals(String("intro"), true))
			return true;
	return false;
}

// Leaves both indices alone, so a caller that wants an entry to start afterwards must set them
// apart itself.
void CAppStateCutscene::StopPlayback() {
	if (m_spWorld) {
		const TArray<TWeakRef<CSGAnimation>>& animations = m_spWorld->GetAnimations();
		for (UI32 i = 0; i < animations.GetCount(); ++i)
			if (CSGAnimation* pAnimation = animations[i].Get())
				pAnimation->ResetAll();
	}
	m_spCommands->StopPlayedFx();
	m_spCommands->StopPlayedSounds();
	if (!m_spUI)
		return;
	GetApp()->GetConsole().Execute("hud_text clear all");
	GetApp()->GetConsole().Execute("hide_logo_and_campaign");
}

// Every instance raises the same trigger, so a flow script cannot tell from it which animation
// ended.
void CAppStateCutscene::OnAnimationEnd(CAnimationInstance* pInstance) {
	(void)pInstance;
	if (m_spWorld)
		m_spWorld->GetFlowMachine().Trigger(String("OnAnimationEnd"));
}

// The event's own name is the trigger, so a flow script reacts to it by using that name.
void CAppStateCutscene::OnAnimationEvent(const CAnimationEvent& event) {
	if (m_spWorld)
		m_spWorld->GetFlowMachine().Trigger(event.m_strName);
}

} // namespace vorn
