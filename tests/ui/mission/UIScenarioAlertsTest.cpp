// The mission's alerts over the fixture level: objectives that changed
// become message cards (one a frame, none under a notification) with an
// optional notification, operatives critically hurt or down are reported
// once per fall, and moving out ends the mission or asks first.
#include "engine/draw/locale/LocString.h"
#include "engine/core/text/StringUtil.h"
#include "game/scenario/ScenarioObjective.h"
#include "game/ui/text/UINotification.h"
#include "tests/ui/basecamp/UIStationsCampaign.h"
#include "tests/ui/mission/MissionScreenRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::mission_test;

namespace alerts_test {

// Pending cards are listed before visible ones, so positions are by list and not by age: the last
// entry is the newest only while nothing is visible yet. Each line reads kind, title key,
// description key, as in "1 scn_msg_failed obj_kill_all".
std::vector<std::string> Cards(const SMissionMessageQueue& queue) {
	std::vector<std::string> out;
	for (const SMissionMessage& m : queue.m_aPending)
		out.push_back(std::to_string(m.m_iKind) + " " + m.m_TitleKey.GetText() + " " + m.m_DescKey.GetText());
	for (const SMissionMessage& m : queue.m_aVisible)
		out.push_back(std::to_string(m.m_iKind) + " " + m.m_TitleKey.GetText() + " " + m.m_DescKey.GetText());
	return out;
}

// Writes the rating straight into the objective and announces nothing; a test that wants a card
// must also pass the name to AddRecentObjectives. The assertion returns from this helper alone, so
// after an unknown name the calling test runs on with its failure recorded.
void Rate(CScenarioRunState& run, const char* name, I32 rating) {
	const SEntityLink link = MakeObjectiveLink(run, String(name));
	ASSERT_TRUE(link.IsLive()) << name;
	link.GetData()->m_iRating = rating;
}

// A null text reads as an empty string. The result has to fit the 1024 bytes with its terminator,
// since it is returned as a C string.
std::string Utf8(const char16_t* text) {
	char out[1024];
	WideToUTF8(out, I32(sizeof(out)), text ? text : u"", -1);
	return out;
}

} // namespace alerts_test

using namespace alerts_test;

// Two halves: the cases check whose portrait a failure's notice carries, each on a rig of its own,
// then the first rig checks how names leave the run's recent list over several calls.
TEST(MissionAlerts, ChangedObjectivesAreReportedOneAFrameWithTheirNotices) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionRig m(rig);
	ASSERT_TRUE(m.bReady);
	CScenarioOperative* pFirst = m.AddOperative(2.0f, 2.0f, "portrait_first");
	CScenarioOperative* pSecond = m.AddOperative(3.0f, 2.0f, "portrait_second");
	ASSERT_TRUE(pFirst && pSecond);
	m.pRun->AddObjectives(String("ui_obj_done,ui_obj_lost,ui_obj_open"));
	CUIGameplayScenario& screen = m.Screen();
	m.Frame();
	// Being added is not a change: the objectives have been through a frame by now and no card may
	// have come of it.
	ASSERT_TRUE(screen.GetMessages().m_aPending.IsEmpty());

	struct SCase {
		const char* what;
		// Read only as set or null: the operative belongs to the outer rig, so the loop puts its
		// own pB in its place.
		CScenarioOperative* pCompleter;
		// Takes both operatives of the case down, not just the first, as the loop applies it.
		bool bFirstDown;
		const char* wantPortrait;
	};
	const SCase cases[] = {
		{"the completer stands", pSecond, false, "portrait_second"},
		{"the completer is down", pSecond, false, "portrait_first"},
		{"all down", nullptr, true, "portrait_second"},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.what);
		SMissionRig fresh(rig, "alerts_case");
		ASSERT_TRUE(fresh.bReady);
		CScenarioOperative* pA = fresh.AddOperative(2.0f, 2.0f, "portrait_first");
		CScenarioOperative* pB = fresh.AddOperative(3.0f, 2.0f, "portrait_second");
		ASSERT_TRUE(pA && pB);
		fresh.pRun->AddObjectives(String("ui_obj_lost"));
		Rate(*fresh.pRun, "ui_obj_lost", -1);
		fresh.pRun->SetObjectiveOperative(c.pCompleter ? pB : nullptr);
		// The case is found by its label, so the two texts must stay equal; with a reworded label
		// pB would keep its health and its own portrait would be the one found.
		if (std::string(c.what) == "the completer is down")
			pB->Stats().health = 0;
		if (c.bFirstDown) {
			pA->Stats().health = 0;
			pB->Stats().health = 0;
		}
		fresh.pRun->AddRecentObjectives(String("ui_obj_lost"));
		// The step is called directly, not through a frame, so the pending notice can be read
		// before anything else in the screen has run. A failure's notice is tut_deploy_notify2;
		// the success further down gives tut_deploy_notify1.
		fresh.Screen().UpdateObjectiveEvents();
		const SUIHintState& notice = fresh.Screen().GetTutorialDirector().GetPending();
		EXPECT_EQ(std::string(notice.m_Message.GetText()), "tut_deploy_notify2");
		EXPECT_EQ(std::string(notice.m_Portrait.GetText()), c.wantPortrait);
		EXPECT_EQ(std::string(notice.m_DismissKey.GetText()), "");
	}

	// Two changes in one frame: one card each frame, the failure first.
	Rate(*m.pRun, "ui_obj_lost", -1);
	Rate(*m.pRun, "ui_obj_done", 1);
	m.pRun->AddRecentObjectives(String("ui_obj_lost,ui_obj_done"));
	screen.UpdateObjectiveEvents();
	EXPECT_EQ(Cards(screen.GetMessages()), (std::vector<std::string>{"1 scn_msg_failed obj_kill_all"}));
	// The run's own list is the queue between calls: a reported name is taken off it and the rest
	// wait there for the next call.
	EXPECT_EQ(std::string(m.pRun->GetRecentObjectives().GetText()), "ui_obj_done");
	// A notification on screen holds the next report back.
	IUIItem* pMain = screen.GetRoot().FindChild(String("main_view"));
	ASSERT_NE(pMain, nullptr);
	UINotification* pNotify = screen.GetNotification();
	// Without a notification on the screen one is hung under main_view as "notify", and the check
	// for a shown notification has to find that one.
	if (!pNotify)
		pNotify = static_cast<UINotification*>(
			pMain->AddChild(MakeRef<UINotification>(), String("notify"), Rect(0.0f, 0.0f, 0.0f, 0.0f)));
	pNotify->SetContent(SUIImage(), String("tut_deploy_notify2"), String(), false);
	// Showing may take some frames. The bound of 30 lets a notification that never appears end in
	// the assertion below instead of an endless loop.
	for (int i = 0; i < 30 && !screen.IsNotificationShown(); ++i)
		screen.Update(kFrame);
	ASSERT_TRUE(screen.IsNotificationShown());
	screen.UpdateObjectiveEvents();
	EXPECT_EQ(std::string(m.pRun->GetRecentObjectives().GetText()), "ui_obj_done");
	// Fully transparent counts as not shown, although the item stays in the tree with its content.
	pNotify->SetAlpha(0.0f);
	ASSERT_FALSE(screen.IsNotificationShown());
	screen.UpdateObjectiveEvents();
	EXPECT_TRUE(m.pRun->GetRecentObjectives().IsEmpty());
	// The first report's card is still listed, so the new one is second: kind 0 for a success
	// where the failure had kind 1.
	const std::vector<std::string> cards = Cards(screen.GetMessages());
	ASSERT_EQ(cards.size(), 2u);
	EXPECT_EQ(cards[1], "0 scn_msg_success obj_scout");
	EXPECT_EQ(std::string(screen.GetTutorialDirector().GetPending().m_Message.GetText()), "tut_deploy_notify1");
	// A name that resolves to nothing leaves without a card.
	m.pRun->AddRecentObjectives(String("no_such_objective"));
	screen.UpdateObjectiveEvents();
	EXPECT_TRUE(m.pRun->GetRecentObjectives().IsEmpty());
	EXPECT_EQ(Cards(screen.GetMessages()).size(), 2u);
}

// Health is written by hand and the alert step called once per value, so each expectation belongs
// to exactly one update. The series walks through both warnings, the silence after them and the
// recovery that arms the critical one again.
TEST(MissionAlerts, AnOperativeIsWarnedOncePerFallAndTheWarningMayPause) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	for (const bool bPause : {true, false}) {
		SCOPED_TRACE(bPause ? "pausing" : "not pausing");
		SMissionRig m(rig, bPause ? "alerts_pause" : "alerts_nopause");
		ASSERT_TRUE(m.bReady);
		// The setting lives in the application's profile, which both passes share, so each pass
		// must write it, the one without pausing too.
		rig.App().GetProfile().SetBool("pause_on_low_health", bPause);
		CScenarioOperative* pOp = m.AddOperative(5.0f, 7.0f);
		ASSERT_NE(pOp, nullptr);
		CUIGameplayScenario& screen = m.Screen();
		// Any pan already under way is dropped, so an active one further down can only have been
		// started by the warning.
		screen.GetUX().m_Pan.m_bActive = false;
		// Sets the health, runs one update and returns the card it added, or an empty string if
		// the number of cards did not grow. Were two added at once, only the last would be seen.
		const auto step = [&](UI32 health) {
			pOp->Stats().health = health;
			const size_t before = Cards(screen.GetMessages()).size();
			screen.UpdateHealthAlerts();
			const std::vector<std::string> cards = Cards(screen.GetMessages());
			return cards.size() > before ? cards.back() : std::string();
		};
		// Full health to nothing in one hit: down now, critical next.
		EXPECT_EQ(step(0), "1 scn_msg_warning scn_msg_op_down");
		// The card for going down does not pause, whatever the setting; only the critical one
		// after it does.
		EXPECT_FALSE(m.pRun->IsPaused(SCN_PAUSE_PLAYER));
		EXPECT_EQ(step(0), "1 scn_msg_warning scn_msg_health_critical");
		EXPECT_EQ(m.pRun->IsPaused(SCN_PAUSE_PLAYER), bPause);
		// The camera eases to it.
		EXPECT_EQ(screen.GetUX().m_Pan.m_bActive, bPause);
		if (bPause) {
			EXPECT_EQ(screen.GetUX().m_Pan.m_vTarget, pOp->GetPosition());
		}
		EXPECT_EQ(step(0), "");
		EXPECT_EQ(step(20), "") << "still critical";
		EXPECT_EQ(step(70), "") << "not yet above 0.7";
		// The visit to 70 armed nothing, so falling back to 20 stays silent. One point more, at
		// 71, is enough, and the drop to 24 then warns again, this time without the card for being
		// down.
		EXPECT_EQ(step(20), "");
		EXPECT_EQ(step(71), "");
		EXPECT_EQ(step(24), "1 scn_msg_warning scn_msg_health_critical");
		// The mask has every bit set, so no reason for a pause is left standing.
		m.pRun->Resume(0xFFFFFFFFu);
	}
}

// With the whole squad down the squad-lost notice fades in at half its
// strength a second, and once it is whole, two seconds on, the mission ends
// as a defeat.
TEST(MissionAlerts, ALostSquadsNoticeFadesInForTwoSecondsThenTheMissionIsLost) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionRig m(rig, "alerts_lost");
	ASSERT_TRUE(m.bReady);
	CScenarioOperative* pOp = m.AddOperative(5.0f, 7.0f);
	ASSERT_NE(pOp, nullptr);
	m.spWorld->SetState(SCN_PHASE_RUNNING);
	CUIGameplayScenario& screen = m.Screen();
	m.Frame();
	// The squad has to have a member before the kill, so that losing it is what turns the
	// evacuation status to -1.
	ASSERT_GT(m.pRun->GetSquadUnits().GetCount(), 0u);
	EXPECT_EQ(screen.GetSquadLostTimer(), 0.0f);
	pOp->Kill();
	ASSERT_EQ(m.pRun->GetEvacStatus(), -1);
	// Frames are added to those of the row before. At 60 frames a second each adds 1/120: 60 make
	// 0.5, 114 make 0.95, and 121 are just past the 120 that fill the notice, where the timer
	// stays at 1. The tolerance of 0.005 is less than one frame's step, so being a frame early or
	// late shows.
	const struct {
		int frames;
		float timer;
		UI32 state;
	} steps[] = {{60, 0.5f, SCN_PHASE_RUNNING}, {54, 0.95f, SCN_PHASE_RUNNING}, {7, 1.0f, SCN_PHASE_OVER}};
	for (const auto& step : steps) {
		m.Frame(step.frames);
		EXPECT_NEAR(screen.GetSquadLostTimer(), step.timer, 0.005f) << step.frames;
		EXPECT_EQ(m.spWorld->GetState(), step.state) << step.frames;
	}
	EXPECT_EQ(m.spWorld->GetOutcome(), UI32(SCN_OUTCOME_DEFEAT));
}

// Moving out without a warning ends by the lowest result the end leaves: a
// result below 1 is a retreat (an objective worth 0 left open fails with 0),
// 1 and more a victory.
TEST(MissionAlerts, MovingOutRetreatsBelowAResultOfOne) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	struct SCase {
		const char* objective;
		I32 rating; // given before the end; 0 leaves it open
		UI32 wantOutcome;
	};
	for (const SCase& c : {SCase{"ui_obj_lost", -1, SCN_OUTCOME_RETREAT}, SCase{"ui_obj_worthless", 0, SCN_OUTCOME_RETREAT},
			 SCase{"ui_obj_done", 1, SCN_OUTCOME_VICTORY}, SCase{"ui_obj_done", 2, SCN_OUTCOME_VICTORY}}) {
		SCOPED_TRACE(std::string(c.objective) + " rated " + std::to_string(c.rating));
		SMissionRig m(rig, "alerts_evac");
		ASSERT_TRUE(m.bReady);
		ASSERT_NE(m.AddOperative(2.0f, 2.0f), nullptr);
		m.pRun->AddObjectives(String(c.objective));
		Rate(*m.pRun, c.objective, c.rating);
		m.spWorld->SetState(SCN_PHASE_RUNNING);
		// Cleared first, so the outcome read below is the one the command has set.
		m.spWorld->SetOutcome(0);
		m.Screen();
		rig.Console("ui_action_evac_nowarn");
		// The lowest rating is read after the end, when an objective left open has already been
		// failed with its worth. For ui_obj_worthless that is 0, which is below 1 and so a
		// retreat.
		EXPECT_EQ(m.pRun->GetLowestObjectiveRating(), c.rating);
		EXPECT_EQ(m.spWorld->GetState(), UI32(SCN_PHASE_OVER));
		EXPECT_EQ(m.spWorld->GetOutcome(), c.wantOutcome);
	}
}

// The three cases differ in whether anything is still open. With nothing open RequestRetreat ends
// the mission itself; otherwise it only puts a question, and the command carried by the answer
// does the ending.
TEST(MissionAlerts, MovingOutEndsAtOnceOrAsksWhileAnObjectiveIsOpen) {
	// The mixer loads the interface's sounds, so the action sample is heard.
	test::SUIRigOptions options;
	options.m_bMixer = true;
	test::CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const auto actionSamples = [&] {
		const std::vector<std::string> sounds = rig.PlayingSounds();
		return std::count(sounds.begin(), sounds.end(), std::string("sounds/menu_action.wav"));
	};
	struct SCase {
		I32 done, lost;
		bool bOpen;
		UI32 wantOutcome;
	};
	// The lower rating decides: 1 and 1 leave 1, a victory; 1 and -1 leave -1, a retreat. The open
	// case does not read its wantOutcome, as its branch names the retreat itself.
	for (const SCase& c : {SCase{1, 1, false, SCN_OUTCOME_VICTORY}, SCase{1, -1, false, SCN_OUTCOME_RETREAT},
			 SCase{1, -1, true, 0}}) {
		SCOPED_TRACE(c.bOpen ? "open" : c.lost < 0 ? "failed" : "done");
		SMissionRig m(rig, "alerts_evac");
		ASSERT_TRUE(m.bReady);
		ASSERT_NE(m.AddOperative(2.0f, 2.0f), nullptr);
		m.pRun->AddObjectives(String(c.bOpen ? "ui_obj_done,ui_obj_lost,ui_obj_open" : "ui_obj_done,ui_obj_lost"));
		Rate(*m.pRun, "ui_obj_done", c.done);
		Rate(*m.pRun, "ui_obj_lost", c.lost);
		// Has to be in place before the request, or the question would go by unseen. One per case,
		// so its lines start empty.
		test::CQuestionSpy spy(rig.App().GetMainDatabase());
		m.spWorld->SetState(SCN_PHASE_RUNNING);
		m.spWorld->SetOutcome(0);
		// A sample from an earlier case may still be playing, so the checks compare with this
		// count and not with zero.
		const auto before = actionSamples();
		m.Screen().RequestRetreat();
		if (!c.bOpen) {
			EXPECT_EQ(actionSamples(), before + 1);
			EXPECT_TRUE(spy.m_Lines.empty());
			EXPECT_EQ(m.spWorld->GetState(), UI32(SCN_PHASE_OVER));
			EXPECT_EQ(m.spWorld->GetOutcome(), c.wantOutcome);
			continue;
		}
		ASSERT_EQ(spy.m_Lines.size(), 1u);
		const std::string text = Utf8(SLocString(String("scn_confirm_retreat_msg")).GetText());
		// If the key had no text the lookup would hand back the key, and the comparison with the
		// spy's line below would prove nothing about the wording.
		EXPECT_NE(text, "scn_confirm_retreat_msg") << "the English text";
		// In order: title, message, the command for yes, the command for no, and the two button
		// labels. Only the message arrives already translated; the title and labels are still
		// keys. The space after the command is part of it and is kept when the answer is played
		// below.
		EXPECT_EQ(spy.m_Lines[0], (std::vector<std::string>{"scn_confirm_retreat_title", text, "ui_action_evac_nowarn ",
									  "", "scn_confirm_retreat_yes", "scn_confirm_retreat_no"}));
		EXPECT_EQ(m.spWorld->GetState(), UI32(SCN_PHASE_RUNNING));
		// "no" runs nothing; "yes" fails what is open and retreats.
		rig.Console("");
		EXPECT_EQ(m.spWorld->GetState(), UI32(SCN_PHASE_RUNNING));
		rig.Console("ui_action_evac_nowarn ");
		// So the sample belongs to RequestRetreat when it ends the mission at once, not to the
		// command that both ways of ending can use.
		EXPECT_EQ(actionSamples(), before) << "the answer ends it without the sample";
		EXPECT_EQ(m.spWorld->GetState(), UI32(SCN_PHASE_OVER));
		EXPECT_EQ(m.spWorld->GetOutcome(), UI32(SCN_OUTCOME_RETREAT));
		EXPECT_TRUE(MakeObjectiveLink(*m.pRun, String("ui_obj_open")).IsFailed());
	}
}
