// The tutorial director's contextual hints on the rig's simulation: the
// world map's deployment hints and its swamp and trauma warnings over the
// fixture map, the base camp's rules and day counters, the hint of the day
// kept under the day's keys and cancelled when the situation changes, the
// phases that only look like the tutorial, keys that are not plain names,
// and the sample story driven by the lines of examples/ui_hints.txt
// (tests/golden/ui/director_sample.txt).
#include "engine/platform/EngineGameApp.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/ui/text/UINotification.h"
#include "game/ui/tutorial/UITutorialDirector.h"
#include "tests/TestPaths.h"
#include "tests/ui/tutorial/UITutorialCampaign.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CDirectorSpy;
using vorn::test::CUIRig;
using vorn::test::MapOfCell;
using vorn::test::StartTutorialCampaign;

namespace {

constexpr Real kHintsDt = 1.0f / 60.0f;
using Lines = std::vector<std::string>;

std::string Text(const String& s) { return s.GetText(); }

TEST(UIHints, ADeploymentBeingPlannedShowsThePointOfInterestHintThenTheDefaultOne) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CDirectorSpy spy(rig);
	struct SCase {
		bool bPoi;
		bool bPoiDone;
		bool bDefaultDone;
		const char* expected;
	};
	const SCase cases[] = {
		{true, false, false, "hint_deploy_poi"},
		{true, true, false, "hint_deploy_default"},
		{true, true, true, ""},
		{false, false, false, "hint_deploy_default"},
		{false, false, true, ""},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(testing::Message() << c.bPoi << c.bPoiDone << c.bDefaultDone);
		CSimulation* pSim = StartTutorialCampaign(rig, "camp");
		ASSERT_NE(pSim, nullptr);
		const DBRef ui = pSim->GetUINode();
		if (!c.bPoi)
			pSim->GetCampaignNode().FindChild("points_of_interest").RemoveChild("poi_outpost");
		ui.SetBool("hint_deploy_poi_dismiss", c.bPoiDone);
		ui.SetBool("hint_deploy_default_dismiss", c.bDefaultDone);
		CUITutorialDirector director;
		EXPECT_EQ(director.CountPointsOfInterest(), c.bPoi ? 1u : 0u);
		director.Update(UI_CONTEXT_WORLD_MAP, kHintsDt);
		EXPECT_EQ(Text(director.GetApplied().m_Message), c.expected);
		if (*c.expected) {
			EXPECT_EQ(Text(director.GetApplied().m_DismissKey), std::string(c.expected) + "_dismiss");
			EXPECT_EQ(director.GetApplied().m_uHint, 1);
		}
		spy.Take();
	}

	// The notification marks a replaced hint as done; the director's next
	// hint goes out on the following frame.
	CSimulation* pSim = StartTutorialCampaign(rig, "camp");
	ASSERT_NE(pSim, nullptr);
	CUITutorialDirector director;
	director.Update(UI_CONTEXT_WORLD_MAP, kHintsDt);
	spy.Take();
	pSim->GetUINode().SetBool("hint_deploy_poi_dismiss", true);
	director.Update(UI_CONTEXT_WORLD_MAP, kHintsDt);
	EXPECT_EQ(spy.Take(), (Lines{"set_available_stations", "set_attention_stations",
	                             "set_hint_message [TUT_DEPLOY] [hint_deploy_default] [hint_deploy_default_dismiss] [1]"}));
}

class UIHintsTravel : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError();
		m_pSim = StartTutorialCampaign(m_Rig, "travel");
		ASSERT_NE(m_pSim, nullptr);
		m_spMap = test::MakeFixtureWorldMap(m_Rig);
		ASSERT_TRUE(m_spMap);
		m_Squad = m_pSim->GetCampaignNode().FindChild("squad");
		GoTo(-5, -5);
	}
	void GoTo(int x, int z) { m_Squad.SetVec2("location", MapOfCell(x, z)); }
	void SetState(ESimState state) { m_pSim->GetCampaignNode().SetI32("state", state); }
	// One frame: the lines, and the message shown after it.
	Lines Frame() {
		m_Director.Update(UI_CONTEXT_WORLD_MAP, kHintsDt);
		return m_Spy.Take();
	}
	std::string Shown() const { return Text(m_Director.GetApplied().m_Message); }

	CUIRig m_Rig;
	CDirectorSpy m_Spy{m_Rig};
	CSimulation* m_pSim = nullptr;
	TSmartPtr<CGameWorldMap> m_spMap;
	DBRef m_Squad;
	CUITutorialDirector m_Director;
};

bool Paused(const Lines& lines) { return !lines.empty() && lines[0] == "ui_squad_pause"; }

TEST_F(UIHintsTravel, TheSwampWarningComesOnEnteringOneAndPausesOnlyThen) {
	// The trip starts in a swamp: that one was not entered.
	GoTo(-5, 5);
	EXPECT_TRUE(Frame().empty());
	GoTo(-5, -5);
	EXPECT_TRUE(Frame().empty());
	GoTo(-6, 6);
	Lines lines = Frame();
	EXPECT_TRUE(Paused(lines));
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[3], "set_hint_message [TUT_DEPLOY] [hint_map_swamp] [hint_map_swamp_dismiss] [1]");
	EXPECT_TRUE(Frame().empty());
	EXPECT_EQ(Shown(), "hint_map_swamp");

	// An event in between: not raised again in the same swamp.
	SetState(SIMSTATE_WORLD_MAP_EVENT);
	Frame();
	EXPECT_EQ(Shown(), "");
	SetState(SIMSTATE_WORLD_MAP);
	EXPECT_TRUE(Frame().empty());
	EXPECT_EQ(Shown(), "");

	// Out and in again, standing still: the warning without the pause.
	GoTo(-5, -5);
	Frame();
	m_Squad.SetBool("moving", false);
	GoTo(-5, 5);
	lines = Frame();
	EXPECT_FALSE(Paused(lines));
	EXPECT_EQ(Shown(), "hint_map_swamp");

	// Dismissed: never again.
	m_pSim->GetUINode().SetBool("hint_map_swamp_dismiss", true);
	m_Squad.SetBool("moving", true);
	GoTo(-5, -5);
	Frame();
	GoTo(-5, 5);
	EXPECT_FALSE(Paused(Frame()));
	EXPECT_EQ(Shown(), "");
}

TEST_F(UIHintsTravel, TheTraumaWarningComesOncePerTrip) {
	// The hurt operative's trauma never counts.
	EXPECT_TRUE(Frame().empty());
	const DBRef op = m_pSim->GetCampaignNode().FindChild("stations").FindChild("barracks").FindChild("sq_b");
	op.SetUI32("trauma", 5);
	Lines lines = Frame();
	EXPECT_TRUE(Paused(lines));
	EXPECT_EQ(Shown(), "hint_map_trauma");
	EXPECT_FALSE(Paused(Frame()));

	// An event ends it for the trip.
	SetState(SIMSTATE_WORLD_MAP_EVENT);
	Frame();
	SetState(SIMSTATE_WORLD_MAP);
	Frame();
	EXPECT_EQ(Shown(), "");
	// Back in the base camp, then a new trip: raised again.
	SetState(SIMSTATE_BASECAMP);
	Frame();
	SetState(SIMSTATE_WORLD_MAP);
	EXPECT_TRUE(Paused(Frame()));
	EXPECT_EQ(Shown(), "hint_map_trauma");
	// Trauma no higher than at the deployment counts for nothing.
	op.SetUI32("deploy_trauma", 5);
	SetState(SIMSTATE_BASECAMP);
	Frame();
	SetState(SIMSTATE_WORLD_MAP);
	EXPECT_FALSE(Paused(Frame()));
	EXPECT_EQ(Shown(), "");
}

// The day's rules on the "camp" campaign, called directly.
class UIHintsCamp : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError();
		m_pSim = StartTutorialCampaign(m_Rig, "camp");
		ASSERT_NE(m_pSim, nullptr);
		m_Campaign = m_pSim->GetCampaignNode();
		m_Ui = m_pSim->GetUINode();
		m_Barracks = m_Campaign.FindChild("stations").FindChild("barracks");
	}
	std::string Select() {
		String portrait, key, station, dismiss;
		m_Director.SelectBaseCampHint(portrait, key, station, dismiss);
		EXPECT_EQ(Text(dismiss), Text(key));
		return Text(key);
	}
	void SetRound(UI32 round) { m_Campaign.SetUI32("round_progress", round); }
	Lines Frame() {
		m_Director.Update(UI_CONTEXT_BASECAMP, kHintsDt);
		return m_Spy.Take();
	}

	CUIRig m_Rig;
	CDirectorSpy m_Spy{m_Rig};
	CSimulation* m_pSim = nullptr;
	DBRef m_Campaign, m_Ui, m_Barracks;
	CUITutorialDirector m_Director;
};

TEST_F(UIHintsCamp, TheCountsReadTheCampaign) {
	// op_gear could upgrade at level 2; op_mia is missing and never counts.
	EXPECT_EQ(m_Director.CountGearUpgrades(), 0u);
	m_Barracks.FindChild("op_gear").SetUI32("level", 2);
	EXPECT_EQ(m_Director.CountGearUpgrades(), 2u);
	EXPECT_EQ(m_Director.CountUnseenRecruits(), 1u);
	EXPECT_EQ(m_Director.CountHospitalCandidates(), 1u);
	EXPECT_EQ(m_Director.CountTreatmentCandidates(), 1u);
	// The sample treatment station evolves in its slots 0 and 2, both open and free.
	EXPECT_EQ(m_Director.CountFreeEvolveSlots(), 2u);
	EXPECT_EQ(m_Director.CountPointsOfInterest(), 1u);
	m_Ui.SetUI32("mail_count_unread_prio", 2);
	EXPECT_EQ(m_Director.GetPriorityUnreadMailCount(), 2u);
	EXPECT_EQ(m_Director.GetPriorityClaimableMailCount(), 0u);
	// Without the seen flags both recruits are new.
	m_Ui.FindChild("seen_ops").RemoveChildren(nullptr);
	m_Ui.FindChild("seen_ops").ClearParameters();
	EXPECT_EQ(m_Director.CountUnseenRecruits(), 2u);
}

TEST_F(UIHintsCamp, TheLastMatchingRuleWinsAndGearUpgradesWaitTwoDays) {
	m_Ui.FindChild("seen_ops").SetBool("rc_new", true);
	struct SCase {
		const char* name;
		UI32 levels[3];	// op_gear's level in rounds 3, 4 and 5
		const char* expected[3];
	};
	const SCase cases[] = {
		{"upgrades from round 4", {1, 2, 2}, {"hint_spa_exp", "hint_spa_exp", "hint_armory_upg"}},
		{"upgrades in round 4 only", {1, 2, 1}, {"hint_spa_exp", "hint_spa_exp", "hint_spa_exp"}},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		m_Ui.ClearParameters();
		for (UI32 i = 0; i < 3; ++i) {
			SetRound(3 + i);
			m_Barracks.FindChild("op_gear").SetUI32("level", c.levels[i]);
			EXPECT_EQ(Select(), c.expected[i]) << "round " << 3 + i;
		}
	}
	// Each rule with the later ones done or not holding.
	SetRound(1);
	m_Ui.SetUI32("mail_count_unread_prio", 1);
	m_Ui.SetUI32("mail_count_claimable_prio", 1);
	const char* const order[] = {"hint_spa_exp", "hint_hospital_trauma", "hint_hq_mail_2", "hint_hq_mail_1", "hint_hq_deploy"};
	for (const char* key : order) {
		EXPECT_EQ(Select(), key);
		m_Ui.SetBool(key, true);
	}
	EXPECT_EQ(Select(), "");
}

TEST_F(UIHintsCamp, TheHintOfTheDayShowsFromTheNextFrameAndEndsForTheDayWhenItsSituationDoes) {
	// Only the unread priority mail holds.
	m_Barracks.RemoveChildren(nullptr);
	m_Ui.FindChild("seen_ops").SetBool("rc_new", true);
	m_Ui.SetUI32("mail_count_unread_prio", 1);
	EXPECT_TRUE(Frame().empty());
	EXPECT_EQ(Text(m_Ui.GetString("day3_notify_msg", EmptyString())), "hint_hq_mail_1");
	EXPECT_EQ(Text(m_Ui.GetString("day3_notify_char", EmptyString())), "TUT_COMMANDER");
	EXPECT_EQ(Text(m_Ui.GetString("day3_notify_station", EmptyString())), "headquarter");
	EXPECT_EQ(Text(m_Ui.GetString("day3_notify_dismiss", EmptyString())), "hint_hq_mail_1");
	EXPECT_EQ(Frame(), (Lines{"set_available_stations", "set_attention_stations [headquarter]",
	                          "set_hint_message [TUT_COMMANDER] [hint_hq_mail_1] [hint_hq_mail_1] [0]"}));
	EXPECT_TRUE(Frame().empty());

	// The mail is read: the day's hint is over, and no other comes that day.
	m_Ui.SetUI32("mail_count_unread_prio", 0);
	m_Ui.SetUI32("mail_count_claimable_prio", 1);
	EXPECT_EQ(Frame(), (Lines{"set_available_stations", "set_attention_stations", "set_hint_message [] [] [] [0]"}));
	EXPECT_TRUE(m_Ui.GetBool("day3_notify_canceled", false));
	EXPECT_TRUE(Frame().empty());

	// A new day, a new hint.
	SetRound(4);
	Frame();
	EXPECT_EQ(Frame().size(), 3u);
	EXPECT_EQ(Text(m_Director.GetApplied().m_Message), "hint_hq_mail_2");
	// Dismissed by the player: gone for the day.
	m_Ui.SetBool("hint_hq_mail_2", true);
	Frame();
	EXPECT_EQ(Text(m_Director.GetApplied().m_Message), "");
	EXPECT_TRUE(m_Ui.GetBool("day4_notify_canceled", false));
}

TEST_F(UIHintsCamp, APhaseNamedLikeTheTutorialShowsNoBaseCampHintButTheWorldMapOnes) {
	m_Campaign.SetString("story_phase", "tutorial_intro");
	m_Ui.SetUI32("mail_count_unread_prio", 1);
	Frame();
	EXPECT_TRUE(Frame().empty());
	EXPECT_FALSE(m_Ui.HasParameter("day3_notify_msg"));
	m_Director.Update(UI_CONTEXT_WORLD_MAP, kHintsDt);
	EXPECT_EQ(Text(m_Director.GetApplied().m_Message), "hint_deploy_poi");
}

TEST_F(UIHintsCamp, AStoredDismissKeyThatIsNotAPlainNameIsNeitherReadNorWritten) {
	m_Barracks.RemoveChildren(nullptr);
	m_Ui.FindChild("seen_ops").SetBool("rc_new", true);
	m_Ui.SetUI32("mail_count_unread_prio", 1);
	m_Ui.SetString("day3_notify_char", "TUT_COMMANDER");
	m_Ui.SetString("day3_notify_msg", "hint_hq_mail_1");
	m_Ui.SetString("day3_notify_station", "headquarter");
	m_Ui.SetString("day3_notify_dismiss", "../x");
	m_Campaign.SetBool("x", false);
	Frame();
	EXPECT_EQ(Text(m_Director.GetApplied().m_Message), "");
	EXPECT_TRUE(m_Ui.GetBool("day3_notify_canceled", false));
	EXPECT_FALSE(m_Campaign.GetBool("x", true));
	for (const char* key : {"../x", "/game.ui.styles", "a.b", "", "x y"})
		EXPECT_FALSE(IsPlainUIKey(String(key))) << key;
	EXPECT_TRUE(IsPlainUIKey(String("day12_notify_Msg")));
}

// The sample story: its first phase is the tutorial's first step, which
// from the first frame keeps the camp to the recruitment station with the
// commander's message and no daily hint; after the lines of
// examples/ui_hints.txt the day's keys and the hint shown are the golden
// file's.
TEST(UIHints, TheSampleStoryFollowsItsGoldenTranscript) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CDirectorSpy spy(rig);
	CSimulation* pSim = rig.App().GetSimulation();
	const DBRef root = rig.App().GetDatabase()->GetRoot();
	ASSERT_TRUE(pSim->Init(root.GetOrCreateChild("ui_sample_campaign")));
	CUITutorialDirector director;
	std::ostringstream out;
	auto frames = [&](const char* after) {
		for (int i = 0; i < 2; ++i)
			director.Update(UI_CONTEXT_BASECAMP, kHintsDt);
		out << "after " << after << ": phase " << Text(pSim->GetStoryPhase()) << ", round " << pSim->RoundProgress()
			<< "\n";
		for (const std::string& line : spy.Take())
			out << "  " << line << "\n";
	};
	frames("the start");
	std::ifstream script(std::string(VORN_SOURCE_DIR) + "/examples/ui_hints.txt");
	std::string line;
	while (std::getline(script, line)) {
		// The stage is the rig's; the text layer's lines are not the director's.
		if (line.rfind("go ", 0) == 0 || line.rfind("hud_text", 0) == 0)
			continue;
		rig.Console(line.c_str());
		frames(line.c_str());
	}
	const DBRef ui = pSim->GetUINode();
	out << "ui keys:\n";
	for (UI32 i = 0; i < ui.GetParameterCount(); ++i)
		out << "  " << Text(ui.Get()->GetParamName(i)) << " = " << Text(ui.GetParameterText(i, String())) << "\n";
	const std::string actual = out.str();
	EXPECT_EQ(actual, test::CompareGolden("director_sample.txt", actual));
	EXPECT_FALSE(director.GetApplied().m_Message.IsEmpty());
}

} // namespace
