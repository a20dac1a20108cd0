// The loading state: its frames, the stage it falls back to, the loading
// styles and their cycles, the player's confirmation and the fade, a
// mission naming no state, and the handbook lines' numbers.
#include "game/app/states/AppStateLoad.h"
#include "tests/app/states/StateTestPlatform.h"

#include "tests/app/VornRun.h"
#include "tests/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

struct LoadStateTest : ::testing::Test {
	// The sample content's stages ("Basecamp", "Scenario_Jungle_A"), with
	// these loading styles in place of its own unless bSampleStyles.
	void Start(bool bHeadless, bool bSampleStyles = false) {
		m_spPlatform.reset(new CStateTestPlatform(bHeadless, test::BuildFolder() + "content"));
		m_spApp.reset(new CApp());
		ASSERT_TRUE(m_spApp->Init());
		if (bSampleStyles) {
			m_spApp->GetStateMachine().SetState("TITLE", 1);
			RunFrame(*m_spApp);
			return;
		}
		const DBRef game = Root().GetOrCreateChild("game");
		game.RemoveChild("loading");
		const DBRef loading = game.GetOrCreateChild("loading");
		loading.SetI32("counter", 2);
		const char* const types[][2] = {{"blank", "EMPTY"}, {"plain", "plain"}, {"page", "handbook"}};
		for (const auto& type : types)
			loading.GetOrCreateChild(type[0]).SetString("type", type[1]);
		AddCycle(loading, "cycle", "/game.loading.counter", {"blank", "plain", "page"});
		AddCycle(loading, "fixed", "", {"plain", "page"});
		AddCycle(loading, "c1", "", {"c2"});
		AddCycle(loading, "c2", "", {"c3"});
		AddCycle(loading, "c3", "", {"c4"});
		AddCycle(loading, "c4", "", {"plain"});
		m_spApp->GetStateMachine().SetState("TITLE", 1);
		RunFrame(*m_spApp);
	}
	static void AddCycle(const DBRef& loading, const char* name, const char* var, std::initializer_list<const char*> list) {
		const DBRef style = loading.GetOrCreateChild(name);
		style.SetString("type", "goto_cycle");
		style.SetString("var", var);
		for (const char* entry : list)
			style.GetOrCreateChild("list").GetOrCreateChild(entry);
	}
	CAppStateLoad* Load() { return static_cast<CAppStateLoad*>(m_spApp->GetStateMachine().FindState("LOAD")); }
	DBRef Root() { return m_spApp->GetDatabase()->GetRoot(); }
	// A stage request with that loading style, carried out at the next update.
	void Request(const char* stage, const char* style) {
		m_spApp->GetCurrentGameNode().SetString("style", style);
		m_spApp->GoToStage(String(stage));
	}
	std::string Current() { return m_spApp->GetCurrentState()->GetName().GetText(); }
	std::string StyleName() { return Load()->GetStyle().GetName().GetText(); }
	std::unique_ptr<CStateTestPlatform> m_spPlatform;
	std::unique_ptr<CApp> m_spApp;
};

TEST_F(LoadStateTest, OneStepAFrameThenTheMissionsStateAndAMissingStageFallsBack) {
	Start(true);
	const DBRef actor = Root().GetOrCreateChild("game").GetOrCreateChild("actor");
	AddCountingResource(actor, "model");
	actor.LoadResources(nullptr, 0);
	Request("Basecamp", "");
	RunFrame(*m_spApp); // entered; the first update only advances
	EXPECT_EQ(Current(), "LOAD");
	EXPECT_EQ(m_spPlatform->GetLoadingContext(), String("WORLD"));
	EXPECT_EQ(Load()->GetLoadStep(), 1u);
	EXPECT_FALSE(Root().FindChild("game").FindChild("mission").IsValid());
	RunFrame(*m_spApp); // the stage
	EXPECT_EQ(Root().ResolvePath("/game.mission").GetString("mission_name", EmptyString()), String("Basecamp"));
	EXPECT_TRUE(actor.FindChild("model").HasResource());
	RunFrame(*m_spApp); // the resources
	EXPECT_FALSE(actor.FindChild("model").HasResource());
	EXPECT_FALSE(Load()->IsLoaded());
	RunFrame(*m_spApp); // loaded; headless switches at once
	EXPECT_TRUE(Load()->IsLoaded());
	RunFrame(*m_spApp);
	EXPECT_EQ(Current(), "BASECAMP");

	// In a campaign the failed stage's resumption asks for nothing while
	// LOAD is current, and the fallback stage loads.
	ASSERT_TRUE(m_spApp->StartCampaign("easy"));
	Request("NoSuchStage", "");
	for (int i = 0; i < 6 && Current() != "SCENARIO"; ++i)
		RunFrame(*m_spApp);
	EXPECT_EQ(Current(), "SCENARIO");
	EXPECT_EQ(Root().ResolvePath("/game.mission").GetString("mission_name", EmptyString()), String("Scenario_Jungle_A"));
}

TEST_F(LoadStateTest, AMissionNamingNoStateIsReportedOnceAndTheBaseCampEntered) {
	Start(true);
	CConsoleCapture capture(m_spApp->GetConsole());
	Request("Basecamp", "");
	RunFrame(*m_spApp);
	RunFrame(*m_spApp);
	Root().ResolvePath("/game.mission").SetString("game_state", "NOWHERE");
	for (int i = 0; i < 6; ++i)
		RunFrame(*m_spApp);
	EXPECT_EQ(Current(), "BASECAMP");
	EXPECT_EQ(capture.m_Text, "LOAD: the mission names no state 'NOWHERE'; entering BASECAMP\r\n");
}

TEST_F(LoadStateTest, CyclingStylesShowTheirListInTurnAndAChainEndsOnItsFourthStyle) {
	Start(true);
	const struct {
		const char* style;
		const char* shown;
		I32 counter;
	} cases[] = {
		{"cycle", "page", 3},   // counter 2 of 3: the third, and 3 stored
		{"cycle", "blank", 1},  // past the end: the first, and 1 stored
		{"fixed", "plain", 1},  // no counter: always the first
		{"fixed", "plain", 1},
		{"c1", "c4", 1},        // four cycles in a row end on the fourth
		{"missing", "", 1},     // no such style: blank
	};
	for (const auto& c : cases) {
		Request("Basecamp", c.style);
		RunFrame(*m_spApp);
		EXPECT_EQ(StyleName(), c.shown) << c.style;
		EXPECT_EQ(Root().GetI32("/game.loading.counter", 0), c.counter) << c.style;
		for (int i = 0; i < 5; ++i)
			RunFrame(*m_spApp);
		EXPECT_EQ(Current(), "BASECAMP");
	}
}

TEST_F(LoadStateTest, APlainScreenWaitsForThePlayerAfterLoadingAndFadesOut) {
	Start(false);
	Request("Basecamp", "plain");
	Event_Touch lift{};
	lift.m_iPhase = 3;
	for (int i = 0; i < 3; ++i) {
		RunFrame(*m_spApp);
		Load()->OnTouch(lift); // during the loading frames: ignored
	}
	RunFrame(*m_spApp);
	EXPECT_TRUE(Load()->IsLoaded());
	for (int i = 0; i < 10; ++i)
		RunFrame(*m_spApp);
	EXPECT_FALSE(Load()->IsProceeding());
	EXPECT_EQ(Current(), "LOAD");
	// A controller key counts only while the controller is in use.
	Event_GameKey key{16, 1, 3};
	Load()->OnGameKey(key);
	EXPECT_FALSE(Load()->IsProceeding());
	Load()->OnTouch(lift);
	EXPECT_TRUE(Load()->IsProceeding());
	RunFrame(*m_spApp, 0.125f);
	EXPECT_FLOAT_EQ(Load()->GetFade(), 0.5f);
	RunFrame(*m_spApp, 0.125f);
	EXPECT_EQ(Current(), "LOAD");
	RunFrame(*m_spApp);
	EXPECT_EQ(Current(), "BASECAMP");
	// An empty style needs nothing: it goes a quarter second after loading.
	Request("Basecamp", "blank");
	for (int i = 0; i < 4; ++i)
		RunFrame(*m_spApp);
	EXPECT_TRUE(Load()->IsProceeding());
	RunFrame(*m_spApp, 0.25f);
	RunFrame(*m_spApp);
	EXPECT_EQ(Current(), "BASECAMP");
}

TEST_F(LoadStateTest, TheSampleHandbookPageShowsItsTextsAndThePromptForTheDeviceInUse) {
	Start(false, true);
	test::CRecordingTextureSource textures;
	ASSERT_TRUE(Root().ResolvePath(String("/game.ui_plates.loading")).LoadResources(&textures, 0));
	Request("Basecamp", "briefing_and_handbook");
	RunFrame(*m_spApp);
	SStageLoadingScreen screen = Load()->DescribeScreen();
	EXPECT_EQ(screen.m_eKind, SStageLoadingScreen::HANDBOOK);
	ASSERT_NE(screen.m_pPicture, nullptr);
	EXPECT_EQ(screen.m_pPicture->m_Name, String("LOGO_QUARRELHOUNDS"));
	EXPECT_TRUE(screen.m_Heading == StringW(u"Field handbook"));
	EXPECT_TRUE(screen.m_Line1 == StringW(u"Squads of 3 move as one."));
	EXPECT_TRUE(screen.m_Line2 == StringW(u"Rest heals 100% of wounds at the base camp."));
	EXPECT_TRUE(screen.m_Loading == StringW(u"Loading..."));
	EXPECT_TRUE(screen.m_Prompt.IsEmpty());
	for (int i = 0; i < 3; ++i)
		RunFrame(*m_spApp);
	ASSERT_TRUE(Load()->IsLoaded());
	screen = Load()->DescribeScreen();
	EXPECT_TRUE(screen.m_Loading.IsEmpty());
	EXPECT_TRUE(screen.m_Prompt == StringW(u"Tap to start"));
	EXPECT_FALSE(screen.m_bController);
	// A controller's key makes it the device in use once the touch hints
	// have faded: its own wording; its next key proceeds.
	Event_GameKey key{16, 1, SInputDeviceTracker::DEVICE_CONTROLLER};
	m_spApp->OnGameKey(key);
	EXPECT_FALSE(Load()->IsProceeding());
	for (int i = 0; i < 12; ++i)
		RunFrame(*m_spApp);
	m_spApp->OnGameKey(key);
	screen = Load()->DescribeScreen();
	EXPECT_TRUE(screen.m_bController);
	EXPECT_TRUE(screen.m_Prompt == StringW(u"Press A to start"));
	EXPECT_TRUE(Load()->IsProceeding());
	// The plain screen has no page, a blank one no text at all.
	Event_Touch lift{};
	lift.m_iPhase = 3;
	for (const char* style : {"plain", "blank"}) {
		for (int i = 0; i < 12 && Current() == "LOAD"; ++i) {
			Load()->OnTouch(lift);
			RunFrame(*m_spApp);
		}
		Request("Basecamp", style);
		RunFrame(*m_spApp);
		screen = Load()->DescribeScreen();
		EXPECT_EQ(screen.m_eKind, style[0] == 'p' ? SStageLoadingScreen::PLAIN : SStageLoadingScreen::BLANK);
		EXPECT_TRUE(screen.m_Heading.IsEmpty() && screen.m_Line1.IsEmpty());
		EXPECT_EQ(screen.m_Loading.IsEmpty(), style[0] == 'b');
	}
}

TEST(LoadState, ADeviceTextHasAControllerWordingOnlyWhereTheLanguageHasOne) {
	CStateTestPlatform platform(true, test::BuildFolder() + "content");
	CApp app;
	ASSERT_TRUE(app.Init());
	SInputDeviceTracker tracker;
	EXPECT_TRUE(GetDeviceLocString(tracker, "ui_tap_to_start") == StringW(u"Tap to start"));
	tracker.Set(SInputDeviceTracker::DEVICE_CONTROLLER);
	EXPECT_TRUE(GetDeviceLocString(tracker, "ui_tap_to_start") == StringW(u"Tap to start"));
	tracker.Update(0.2f);
	EXPECT_TRUE(GetDeviceLocString(tracker, "ui_tap_to_start") == StringW(u"Press A to start"));
	EXPECT_TRUE(GetDeviceLocString(tracker, "ui_loading") == StringW(u"Loading..."));
	EXPECT_TRUE(GetDeviceLocString(tracker, "no_such_key") == StringW(u"no_such_key"));
}

TEST(LoadState, HandbookLinesTakeTheirNumberAndKeepEveryOtherPercentSign) {
	const struct {
		const char16_t* text;
		const char16_t* shown;
	} cases[] = {
		{u"%d%% of 100%", u"5%% of 100%"},
		{u"ends in %", u"ends in %"},
		{u"%D left", u"5 left"},
		{u"%s and %n", u"%s and %n"},
		{u"%d and %d", u"5 and 5"},
	};
	for (const auto& c : cases)
		EXPECT_TRUE(FormatHandbookLine(StringW(c.text), 5) == StringW(c.shown));
}

} // namespace
} // namespace vorn
