// What every level state does around its level, on the sample content with
// a mixer as the platform's audio device: the in-game commands while it is
// current, the music playlist stepped on entry and asked for every frame,
// the events handed to its interface (a lost input focus cancels input
// first, a regained one is kept back), the sounds stopped on leave while
// the music goes on, the mission world on the campaign's scenario node with
// its entity list searched first, and a level that fails to initialise.
#include "game/app/EngineModules.h"
#include "game/app/states/AppStateGame.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/world/GameWorldBaseCamp.h"
#include "tests/app/VornRun.h"
#include "tests/app/states/StateTestPlatform.h"
#include "tests/audio/AudioTestRig.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

typedef std::vector<std::string> Lines;

// An interface that writes down what reaches it.
class CRecordingUI : public CUIBase {
public:
	CRecordingUI(CGameWorld* pWorld, Lines& log) : CUIBase(pWorld), m_Log(log) {}
	void Update(Real dt) override { m_Log.push_back(dt > 0 ? "update" : "update 0"); }
	void OnEvent(Event_Render&) override { m_Log.push_back("render"); }
	I32 OnEvent(Event_KeyInput&) override { return m_Log.push_back("key"), 1; }
	I32 OnEvent(Event_Touch&) override { return m_Log.push_back("touch"), 1; }
	void OnEvent(Event_GameKey&) override { m_Log.push_back("game key"); }
	void OnEvent(Event_Focus& e) override { m_Log.push_back(e.m_bLost ? "focus lost" : "focus"); }
	void OnEvent(Event_InputFocus& e) override { m_Log.push_back(e.m_bActive ? "input focus" : "input focus lost"); }
	void CancelInput() override { m_Log.push_back("cancel"); }
	bool OnBackKey() override { return m_Log.push_back("back"), false; }
	I32 HandleCommand(const char* name, const TArray<String>&) override { return m_Log.push_back(name), 1; }
	Lines& m_Log;
};

class CRecordingBaseCamp : public CAppStateBaseCamp {
public:
	using CAppStateBaseCamp::CAppStateBaseCamp;
	TSmartPtr<CUIBase> CreateUI(CGameWorld* pWorld) override { return MakeRef<CRecordingUI>(pWorld, m_Log); }
	Lines m_Log;
};

struct GameStateBaseTest : ::testing::Test {
	void SetUp() override {
		m_spPlatform.reset(new CStateTestPlatform(true, test::BuildFolder() + "content"));
		m_spPlatform->SetAudioDevice(&m_Rig.Device());
		m_spApp.reset(new CApp());
		m_spApp->SetEngineModules(&m_Modules);
		ASSERT_TRUE(m_spApp->Init());
		// Past INIT into a state that holds no level (TITLE is a game state
		// with in-game commands and music of its own).
		m_spApp->GetStateMachine().SetState("CREDITS", 1);
		RunFrame(*m_spApp);
		const DBRef root = m_spApp->GetDatabase()->GetRoot();
		mission = root.FindChild("game").GetOrCreateChild("mission");
		mission.GetOrCreateChild("environment").SetString("playlist", "/test_music");
		playlist = root.GetOrCreateChild("test_music");
		for (const char* name : {"first", "second", "third"}) {
			const DBRef track = playlist.GetOrCreateChild(name);
			track.SetString("music_l", (std::string("/test_music.") + name + ".left").c_str());
			track.SetString("music_r", (std::string("/test_music.") + name + ".right").c_str());
			track.GetOrCreateChild("left");
			track.GetOrCreateChild("right");
		}
		state.reset(new CRecordingBaseCamp(m_spApp.get()));
	}
	void TearDown() override {
		state.reset();
		m_spApp.reset();
		m_spPlatform->SetAudioDevice(nullptr);
	}
	CAudioManager& Audio() { return *m_spApp->GetAudioManager(); }
	void Update() {
		Event_Update e{};
		e.m_fDt = 1.0f / 60.0f;
		state->OnEvent(e);
	}
	// The track whose pair the manager was asked for last; "" for none.
	std::string Requested() {
		const DBRef& left = Audio().GetRequestedMusicLeft();
		return left.IsValid() ? left.GetParent().GetName().GetText() : "";
	}

	audio_test::CRenderRig m_Rig;
	std::unique_ptr<CStateTestPlatform> m_spPlatform;
	CGameEngineModules m_Modules;
	std::unique_ptr<CApp> m_spApp;
	std::unique_ptr<CRecordingBaseCamp> state;
	DBRef mission;
	DBRef playlist;
};

TEST_F(GameStateBaseTest, EntryStepsThePlaylistAndEveryFrameAsksForItsTrack) {
	// Three tracks after the last: the first again, looping.
	playlist.SetI32("last_played", 2);
	state->OnEnter(nullptr);
	EXPECT_EQ(playlist.GetI32("last_played", -9), 0);
	EXPECT_EQ(Requested(), "first");
	EXPECT_TRUE(m_spApp->IsCommandRegistered("spawn"));
	// Something else asked for: the next frame asks for the world's again.
	Audio().PlayMusic(DBRef(), DBRef(), true);
	Update();
	EXPECT_EQ(Requested(), "first");
	state->OnLeave(nullptr);
	EXPECT_FALSE(m_spApp->IsCommandRegistered("spawn"));
	// The next entry plays the next track.
	state->OnEnter(nullptr);
	EXPECT_EQ(Requested(), "second");
	state->OnLeave(nullptr);

	struct SCase {
		I32 stored; // -100: none stored
		std::string onEntry, inUpdate;
	};
	for (const SCase& c : {SCase{-100, "first", "first"}, SCase{5, "first", "first"}, SCase{-5, "", ""}}) {
		playlist.RemoveParameter("last_played");
		if (c.stored != -100)
			playlist.SetI32("last_played", c.stored);
		state->OnEnter(nullptr);
		EXPECT_EQ(Requested(), c.onEntry) << c.stored;
		// A stored value past the end plays the first track in update.
		playlist.SetI32("last_played", c.stored == -100 ? 0 : c.stored);
		Update();
		EXPECT_EQ(Requested(), c.inUpdate) << c.stored;
		state->OnLeave(nullptr);
	}
	// A playlist without tracks stops the music.
	mission.FindChild("environment").SetString("playlist", "/nothing_here");
	state->OnEnter(nullptr);
	EXPECT_EQ(Requested(), "");
	state->OnLeave(nullptr);
}

TEST_F(GameStateBaseTest, TheInterfaceGetsTheFramesAndInputAndALostInputFocusCancelsFirst) {
	state->OnEnter(nullptr);
	ASSERT_NE(state->GetUI(), nullptr);
	Lines& log = state->m_Log;
	Update();
	Event_Render render{};
	state->OnEvent(render);
	Event_KeyInput key{};
	state->OnKeyInput(key);
	Event_Touch touch{};
	state->OnTouch(touch);
	Event_GameKey gameKey{};
	state->OnGameKey(gameKey);
	Event_Focus focus{true, false};
	state->OnFocus(focus);
	Event_InputFocus lost{false};
	state->OnInputFocus(lost);
	Event_InputFocus regained{true};
	state->OnInputFocus(regained);
	EXPECT_FALSE(state->OnBackKey());
	m_spApp->GetConsole().Execute("camera_set cam_1 1");
	EXPECT_EQ(log, (Lines{"update", "render", "key", "touch", "game key", "focus lost", "cancel", "input focus lost", "back",
					   "camera_set"}));
	state->OnLeave(nullptr);
	EXPECT_EQ(state->GetUI(), nullptr);
	EXPECT_EQ(state->GetWorld(), nullptr);
}

TEST_F(GameStateBaseTest, LeavingStopsTheSoundsButNotTheMusic) {
	mission.FindChild("environment").SetString("playlist", "/music.pl_basecamp");
	DBRef tone = CEngineGameApp::GetDBRef("/game.audio.sounds.tone");
	ASSERT_TRUE(tone.LoadResources(m_spApp->GetResourceLoader(), 0));
	state->OnEnter(nullptr);
	m_spApp->GetConsole().Execute("playsnd /game.audio.sounds.tone");
	Update();
	Audio().Update(1.0f / 60.0f);
	ASSERT_NE(Audio().GetMusicSound(0), nullptr);
	ASSERT_NE(Audio().GetMusicSound(1), nullptr);
	EXPECT_EQ(Audio().GetPlaying().GetCount(), 3u);
	state->OnLeave(nullptr);
	Audio().Update(1.0f / 60.0f);
	EXPECT_EQ(Audio().GetPlaying().GetCount(), 2u);
	EXPECT_NE(Audio().GetMusicSound(0), nullptr);
	EXPECT_EQ(state->GetCommands().GetPlayedSounds().GetCount(), 1u);
}

TEST_F(GameStateBaseTest, WithoutAWorldThereIsNoInterfaceNoTrackAndNothingCrashes) {
	m_spApp->GetDatabase()->GetRoot().FindChild("game").RemoveChild("mission");
	playlist.SetI32("last_played", 1);
	Audio().PlayMusic(DBRef(), DBRef(), true);
	state->OnEnter(nullptr);
	EXPECT_EQ(state->GetWorld(), nullptr);
	EXPECT_EQ(state->GetUI(), nullptr);
	EXPECT_EQ(playlist.GetI32("last_played", -9), 1);
	Update();
	EXPECT_EQ(Requested(), "");
	Event_Render render{};
	state->OnEvent(render);
	Event_InputFocus lost{false};
	state->OnInputFocus(lost);
	EXPECT_TRUE(state->OnBackKey());
	for (const SInGameCommandDef& def : kInGameCommands)
		if (std::string(def.pszName) != "forced_quit" && std::string(def.pszName) != "quit_nice" &&
			std::string(def.pszName).rfind("reset_profile", 0) != 0)
			m_spApp->GetConsole().Execute((std::string(def.pszName) + " a b c d").c_str());
	EXPECT_TRUE(state->m_Log.empty());
	state->OnLeave(nullptr);
}

// The mission's state makes its world on the campaign's scenario node, and
// "signal" looks among the mission's entities before the level's locators.
TEST_F(GameStateBaseTest, TheMissionWorldSitsOnTheScenarioNodeAndItsEntitiesAreSearchedFirst) {
	ASSERT_TRUE(m_spApp->StartCampaign("easy"));
	const DBRef scenario = m_spApp->GetScenarioNode();
	scenario.CreateChild("scenario_run_state", "run_state").GetOrCreateChild("entity").GetOrCreateChild("sentry");
	mission.GetOrCreateChild("locators").CreateChild("gloc", "sentry");
	CAppStateScenario missionState(m_spApp.get());
	missionState.OnEnter(nullptr);
	ASSERT_TRUE(IsKindOf(missionState.GetWorld(), &CGameWorldScenario::s_ClassDesc));
	EXPECT_EQ(static_cast<CGameWorldScenario*>(missionState.GetWorld())->GetScenarioNode(), scenario);
	// A mission not running starts its run state afresh: the old entity is
	// gone and the new layout holds its camera alone (no squad, no palette).
	EXPECT_TRUE(IsKindOf(scenario.FindChild("in_state").Get(), &CScenarioIOState::s_ClassDesc));
	EXPECT_FALSE(scenario.FindChild("run_state").FindChild("entity").FindChild("sentry").IsValid());
	EXPECT_EQ(scenario.FindChild("run_state").FindChild("entity").GetChildCount(), 1);
	EXPECT_EQ(scenario.FindChild("run_state").FindChild("entity").GetChild(0).GetName(), String("default_camera"));
	EXPECT_EQ(missionState.GetSignalListCount(), 2);
	scenario.FindChild("run_state").GetOrCreateChild("entity").GetOrCreateChild("sentry_2");
	EXPECT_EQ(missionState.GetSignalList(0), scenario.FindChild("run_state").FindChild("entity"));
	EXPECT_EQ(missionState.GetSignalList(1), missionState.GetWorld()->GetLocators().GetItemsNode());
	// The entity list holds no "sentry": the name fails at once.
	CConsoleCapture capture(m_spApp->GetConsole());
	m_spApp->GetConsole().Execute("signal sentry on");
	EXPECT_EQ(capture.m_Text, "signal : Failed to signal object sentry.\r\n");
	missionState.OnLeave(nullptr);

	// A base camp's world is no mission world: its first list is null.
	class CPlainScenario : public CAppStateScenario {
	public:
		using CAppStateScenario::CAppStateScenario;
		TSmartPtr<CGameWorld> CreateWorld(const DBRef& level) override { return CAppStateGame::CreateWorld(level); }
		TSmartPtr<CUIBase> CreateUI(CGameWorld* pWorld) override { return MakeRef<CUIBase>(pWorld); }
	} plain(m_spApp.get());
	plain.OnEnter(nullptr);
	ASSERT_NE(plain.GetWorld(), nullptr);
	EXPECT_TRUE(plain.GetSignalList(0).IsNull());
	plain.OnLeave(nullptr);
}

} // namespace
} // namespace vorn
