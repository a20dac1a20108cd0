// The cutscene state on a three-entry playlist: entries started one a frame,
// stepping by command and by key, repeat mode, the jump to the end with the
// intro's extra commands, the stop step, the animation callbacks, and what
// leaving stops; and a level that failed to initialise.
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/Token.h"
#include "engine/render/Render.h"
#include "game/app/states/AppStateCutscene.h"
#include "tests/app/states/StateTestPlatform.h"
#include "tests/world/effects/EffectFixture.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Hears the interface's commands beside it, each line's words joined by a
// blank; it leaves the commands before the state does.
class CCommandSpy {
public:
	void Attach(CDatabase& db) {
		m_pDb = &db;
		const CCommandRegistry& registry = db.GetCommands();
		for (const char* name : CUIGameplayCutscene::s_apszCommands) {
			const SCommandRecord* pRecord = registry.GetRecord(registry.Find(String(name)));
			if (pRecord)
				db.RegisterCommand(pRecord->id, name, "", m_Listener, this, &CCommandSpy::OnCommand);
		}
	}
	void Detach() {
		if (m_pDb)
			m_pDb->RemoveCommandListener(m_Listener);
		m_pDb = nullptr;
	}
	~CCommandSpy() { Detach(); }
	void OnCommand(Event_UserCommand& e) {
		std::string line;
		for (UI32 i = 0; e.args && i < e.args->GetCount(); ++i)
			line += (i ? " " : "") + std::string((*e.args)[i].text.GetText());
		m_Lines.push_back(line);
	}
	std::vector<std::string> m_Lines;

private:
	CDatabase* m_pDb = nullptr;
	TEventListener<Event_UserCommand> m_Listener;
};

struct CutsceneStateTest : ::testing::Test {
	CutsceneStateTest() {
		const DBRef root = app.GetDatabase()->GetRoot();
		root.GetOrCreateChild("game").GetOrCreateChild("current").SetString("world", "Cutscene_Intro");
		const DBRef script = root.GetOrCreateChild("game").GetOrCreateChild("mission").GetOrCreateChild("script");
		const DBRef playlist = script.GetOrCreateChild("playlist");
		for (const char* name : {"one", "two", "three"}) {
			playlist.GetOrCreateChild(name);
			const DBRef entry = script.GetOrCreateChild(name);
			for (const char* block : {"OnStart", "OnStart_TEXT", "OnStart_SFX", "OnAnimationEnd", "OnGateOpen"})
				entry.GetOrCreateChild(block).SetBool("once", false);
		}
		test::MakeEffectDefinition(root.GetOrCreateChild("fx"), "smoke").SetI32("count", 1);
		root.GetOrCreateChild("snd").GetOrCreateChild("wind").SetI32("volume", 1);
		root.FindChild("game").FindChild("mission").GetOrCreateChild("locators").CreateChild("gloc", "door");
		root.FindChild("game").FindChild("mission").GetOrCreateChild("environment");
		state = new CAppStateCutscene(&app);
		state->OnEnter(nullptr);
		spy.Attach(*app.GetDatabase());
	}
	~CutsceneStateTest() override {
		spy.Detach();
		delete state;
	}
	void Update() {
		Event_Update e {};
		state->OnEvent(e);
	}
	void Key(I32 code, I32 modifiers = 0) {
		Event_KeyInput e {1, code, 0, 0, modifiers};
		state->OnKeyInput(e);
	}
	std::vector<std::string> Started() {
		std::vector<std::string> out;
		CFlowMachine& flow = state->GetWorld()->GetFlowMachine();
		for (UI32 i = 0; i < flow.GetStarted().GetCount(); ++i)
			out.push_back(flow.GetStarted()[i].GetText());
		flow.ClearStarted();
		return out;
	}
	std::vector<std::string> UICommands() { return spy.m_Lines; }

	CStateTestPlatform platform;
	CApp app;
	CAppStateCutscene* state = nullptr;
	CCommandSpy spy;
};

typedef std::vector<std::string> Lines;

TEST_F(CutsceneStateTest, EntriesStartOneAtATimeAndStepByCommandAndKey) {
	ASSERT_NE(state->GetWorld(), nullptr);
	EXPECT_EQ(state->GetPlaylist().GetCount(), 3u);
	Started();
	Update();
	EXPECT_EQ(Started(), (Lines {"OnStart", "OnStart_TEXT", "OnStart_SFX"}));
	EXPECT_EQ(state->GetPlaying(), 0);
	Update();
	EXPECT_EQ(Started(), Lines());
	app.GetConsole().Execute("sequence_done");
	Update();
	EXPECT_EQ(state->GetPlaying(), 1);
	Key(2);
	Update();
	EXPECT_EQ(state->GetPlaying(), 2);
	Started();
	// At the last entry "sequence_done" does nothing; key 2 restarts it.
	app.GetConsole().Execute("sequence_done");
	Update();
	EXPECT_EQ(Started(), Lines());
	Key(2);
	Update();
	EXPECT_EQ(state->GetPlaying(), 2);
	EXPECT_EQ(Started().size(), 3u);
	// A key with a modifier does nothing here.
	Key(1, 1);
	Update();
	EXPECT_EQ(Started(), Lines());
	Key(1);
	Update();
	EXPECT_EQ(state->GetPlaying(), 1);
	Started();
	// Repeat mode restarts the requested entry after stopping everything.
	Key(3);
	const size_t stops = spy.m_Lines.size();
	app.GetConsole().Execute("sequence_done");
	Update();
	EXPECT_EQ(state->GetPlaying(), 1);
	EXPECT_EQ(Started().size(), 3u);
	// "hud_text clear all" goes to the text layer every gameplay
	// interface has; the logo's line stays the cutscene's.
	EXPECT_EQ(spy.m_Lines.size(), stops + 1);
	Key(4);
	EXPECT_FALSE(state->IsRepeat());
}

TEST_F(CutsceneStateTest, TheJumpToTheEndStopsPlaybackAndShowsTheIntrosLogo) {
	Update();
	app.GetConsole().Execute("playfx /fx.smoke door");
	app.GetConsole().Execute("playsnd /snd.wind");
	ASSERT_EQ(state->GetWorld()->GetEffects().GetRunning().GetCount(), 1u);
	const size_t before = spy.m_Lines.size();
	app.GetConsole().Execute("skip_to_cutscene_end");
	Lines commands = UICommands();
	commands.erase(commands.begin(), commands.begin() + before);
	EXPECT_EQ(commands, (Lines {"hide_logo_and_campaign", "show_logo", "setup_campaign"}));
	// The recorded effect was stopped by its words.
	EXPECT_EQ(state->GetWorld()->GetEffects().GetRunning().GetCount(), 0u);
	Update();
	EXPECT_EQ(state->GetPlaying(), 2);
	Started();
	// While the last entry plays, the jump neither stops nor restarts it.
	const size_t count = spy.m_Lines.size();
	app.GetDatabase()->GetRoot().ResolvePath("/game.current").SetString("world", "Cutscene_Outro");
	app.GetConsole().Execute("skip_to_cutscene_end");
	Update();
	EXPECT_EQ(Started(), Lines());
	EXPECT_EQ(spy.m_Lines.size(), count);
}

TEST_F(CutsceneStateTest, AnimationsReachTheRunningEntryAndLeavingRemovesTheCommands) {
	Update();
	Started();
	CAnimationEvent event;
	event.m_strName = String("OnGateOpen");
	state->OnAnimationEnd(nullptr);
	state->OnAnimationEvent(event);
	event.m_strName = String("OnNothing");
	state->OnAnimationEvent(event);
	EXPECT_EQ(Started(), (Lines {"OnAnimationEnd", "OnGateOpen"}));
	spy.Detach();
	state->OnLeave(nullptr);
	EXPECT_FALSE(app.IsCommandRegistered("sequence_done"));
	EXPECT_FALSE(app.IsCommandRegistered("show_logo"));
}

TEST_F(CutsceneStateTest, WhileCurrentTheBlendedCallsAreSortedByViewDepth) {
	state->OnLeave(nullptr);
	CRender device;
	CRender::Install(&device);
	ASSERT_TRUE(IsKindOf(device.GetCallSorter(), &CCallSorterRenderPriority::s_ClassDesc));
	state->OnEnter(nullptr);
	EXPECT_TRUE(IsKindOf(device.GetCallSorter(), &CCallSorterViewZ::s_ClassDesc));
	state->OnLeave(nullptr);
	EXPECT_TRUE(IsKindOf(device.GetCallSorter(), &CCallSorterRenderPriority::s_ClassDesc));
	CRender::Install(nullptr);
	state->OnEnter(nullptr);
}

TEST_F(CutsceneStateTest, WithoutAWorldNothingStartsAndNothingCrashes) {
	state->OnLeave(nullptr);
	app.GetDatabase()->GetRoot().FindChild("game").RemoveChild("mission");
	state->OnEnter(nullptr);
	EXPECT_EQ(state->GetWorld(), nullptr);
	Update();
	Key(2);
	app.GetConsole().Execute("sequence_done");
	app.GetConsole().Execute("skip_to_cutscene_end");
	Update();
	EXPECT_LT(state->GetPlaying(), 0);
	state->OnAnimationEnd(nullptr);
}

} // namespace
} // namespace vorn
