// The first mission's lessons over the fixture level: the scripted steps
// by taps and by what the player does, the halt lessons when the squad is
// engaged, the move-out message, the progress kept in the campaign and the
// bubble's place.
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioObject.h"
#include "game/scenario/ScenarioObjective.h"
#include "tests/ui/mission/MissionScreenRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::mission_test;

namespace tutorial_test {

struct SLessons {
	explicit SLessons(test::CUIRig& rig, const char* campaign = "lessons") : m(rig, campaign) {
		if (!m.bReady)
			return;
		// An open objective keeps the squad from moving out.
		m.pRun->AddObjectives(String("ui_obj_open"));
		pScout = m.AddOperative(2.0f, 2.0f);
		pRanger = m.AddOperative(3.0f, 2.0f);
		if (!pScout || !pRanger)
			return;
		DBRef(pRanger).SetString("abilities", "S_ranger_recon");
		pRanger->RebuildAbilities();
		m.Screen();
		rig.Console("scenario_tutorial_mode");
		bReady = true;
	}
	CUIGameplayScenario& Screen() { return m.Screen(); }
	std::string Text() { return Screen().IsTutorialMessageShown() ? Screen().GetTutorialText().GetKey().GetText() : ""; }
	I32 Progress() { return Screen().GetTutorialNode().GetI32("progress", -1); }
	// Frames until the message is that one (at most 5 s).
	bool Until(const char* text) {
		for (int i = 0; i < 300; ++i) {
			if (Text() == text)
				return true;
			m.Frame();
		}
		return Text() == text;
	}
	// A finger as the touch manager reports it: at the screen point, its
	// rays straight down onto the ground points. The features keep their
	// gestures, so the test does too.
	CGameTouchInput& Gesture(I32 state, const Vec2f& screen, const Vec3f& start, const Vec3f& now) {
		aspGestures.push_back(MakeRef<CGameTouchInput>(I32(aspGestures.size()) + 1, nullptr));
		CGameTouchInput& g = *aspGestures.back();
		g.m_iState = state;
		g.m_bDown = false;
		for (STouchSnapshot* pAt : {&g.m_Start, &g.m_Current, &g.m_Previous}) {
			pAt->m_fX = screen.x;
			pAt->m_fY = screen.y;
			pAt->m_vOrigin = (pAt == &g.m_Start ? start : now) + Vec3f(0.0f, 10.0f, 0.0f);
			pAt->m_vDirection = Vec3f(0.0f, -1.0f, 0.0f);
		}
		return g;
	}
	// Through the screen's own dispatch, as the application hands it on.
	bool Touch(CGameTouchInput& g) { return Screen().DispatchInput(g) != 0; }
	bool TapGround(const Vec3f& at) { return Touch(Gesture(GESTURE_TAP, kWorldPoint, at, at)); }
	bool TapScreen(const Vec2f& at) { return Touch(Gesture(GESTURE_TAP, at, Vec3f(0, 0, 0), Vec3f(0, 0, 0))); }
	const SRadialMenuButton* MenuButton(const char* ability) {
		for (const SRadialMenuButton& b : Screen().GetRadialMenu().GetButtons())
			if (const CScenarioAbility* p = b.m_Ability.m_Ability.Get())
				if (p->GetName().Equals(String(ability)) && b.m_fW > 0.0f)
					return &b;
		return nullptr;
	}
	bool TapBubble() {
		const Rect& r = Screen().GetBubbleRect();
		CGameTouchInput tap = SMissionRig::Tap(Vec2f(r.x + r.w * 0.5f, r.y + r.h * 0.5f));
		return Screen().OnTutorialTouch(tap);
	}

	SMissionRig m;
	CScenarioOperative* pScout = nullptr;
	CScenarioOperative* pRanger = nullptr;
	bool bReady = false;
	std::vector<TSmartPtr<CGameTouchInput>> aspGestures;
	// Clear of the bubble, the portraits and the HUD's buttons.
	static inline const Vec2f kWorldPoint = Vec2f(700.0f, 500.0f);
};

} // namespace tutorial_test

using namespace tutorial_test;

TEST(MissionTutorial, TheScriptedStepsRunByTapsAndByWhatThePlayerDoes) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SLessons t(rig);
	ASSERT_TRUE(t.bReady);
	CUIGameplayScenario& screen = t.Screen();
	t.m.Frame();
	EXPECT_EQ(t.Text(), "tut_scn_intro");
	EXPECT_TRUE(screen.GetTutorialNode().GetBool("tap_skip", false));
	for (int i = 0; i < 10; ++i) {
		t.m.Frame();
		EXPECT_TRUE(t.m.pRun->IsPaused(SCN_PAUSE_SCREEN)) << "held while the message waits";
	}
	EXPECT_EQ(t.Progress(), 0);
	// Within the first second a tap on the bubble is taken and dismisses
	// nothing; one beside it passes on.
	EXPECT_FALSE(screen.CanDismissTutorialMessage());
	EXPECT_TRUE(t.TapBubble());
	CGameTouchInput beside = SMissionRig::Tap(Vec2f(5.0f, 5.0f));
	EXPECT_FALSE(screen.OnTutorialTouch(beside));
	EXPECT_EQ(t.Text(), "tut_scn_intro");
	t.m.Frame(60);
	EXPECT_TRUE(screen.CanDismissTutorialMessage());
	EXPECT_TRUE(t.TapBubble());
	EXPECT_EQ(t.Progress(), 1);
	EXPECT_FALSE(screen.IsTutorialMessageShown());

	ASSERT_TRUE(t.Until("tut_scn_squad_rally"));
	EXPECT_EQ(screen.GetHighlightMode(), 1);
	EXPECT_FALSE(screen.GetTutorialNode().GetBool("tap_skip", true));
	EXPECT_FALSE(screen.OnTutorialTouch(beside)) << "the HUD and the world get it";
	// The rally marker placed, then tapped: the squad goes.
	EXPECT_TRUE(t.TapGround(Vec3f(10.0f, 0.0f, 10.0f)));
	ASSERT_TRUE(screen.GetUX().m_Rally.m_bShown);
	EXPECT_FALSE(screen.GetUX().m_bSquadRallyIssued);
	EXPECT_TRUE(t.TapGround(Vec3f(10.5f, 0.0f, 10.0f)));
	EXPECT_TRUE(screen.GetUX().m_bSquadRallyIssued);
	EXPECT_EQ(t.pScout->GetOrder(), CScenarioOperative::ORDER_MOVE);
	t.m.Frame();
	EXPECT_FALSE(screen.IsTutorialMessageShown());
	EXPECT_EQ(t.Progress(), 3);
	EXPECT_NEAR(screen.GetTutorialNode().GetReal("delay", 0.0f), 1.5f, 1e-5f);
	ASSERT_TRUE(t.Until("tut_scn_single_move"));
	EXPECT_EQ(screen.GetHighlightSlot(), 3);
	EXPECT_EQ(screen.GetHighlightMode(), 2);

	// A new screen over the saved step takes it up again.
	t.m.spScreen = nullptr;
	t.m.Frame();
	EXPECT_EQ(t.Text(), "tut_scn_single_move");
	CUIGameplayScenario& again = t.Screen();
	// A move given by dragging the scout out; dropping it where it stands
	// would still be an order.
	t.m.Frame();
	CGameTouchInput& drag =
		t.Gesture(GESTURE_DRAG_X, SLessons::kWorldPoint, Vec3f(2.0f, 0.0f, 2.0f), Vec3f(-3.0f, 0.0f, 5.0f));
	EXPECT_TRUE(t.Touch(drag));
	EXPECT_TRUE(again.GetUX().m_bOperativeDragIssued);
	ASSERT_TRUE(t.Until("tut_scn_recon_A"));
	EXPECT_EQ(again.GetTutorialPointer(), 1) << "the ranger's slot";
	EXPECT_EQ(again.GetHighlightSlot(), 13);
	EXPECT_EQ(again.GetHighlightMode(), 3);
	// The ranger's portrait opens its menu; the hand then points at the
	// recon button as last drawn.
	const Vec2f rangerPortrait = again.GetAnchor(1);
	EXPECT_TRUE(t.TapScreen(rangerPortrait));
	ASSERT_TRUE(again.GetRadialMenu().IsOpen());
	EXPECT_EQ(again.GetRadialMenu().GetSelected(), t.pRanger);
	ASSERT_TRUE(t.Until("tut_scn_recon_B"));
	t.m.Frame(30);
	const SRadialMenuButton* pRecon = t.MenuButton("S_ranger_recon");
	ASSERT_TRUE(pRecon);
	const Vec2f reconCentre(pRecon->m_fX + 0.5f * pRecon->m_fW, pRecon->m_fY + 0.5f * pRecon->m_fH);
	EXPECT_EQ(again.GetAnchor(14), reconCentre);
	EXPECT_EQ(again.GetHighlightSlot(), 14);
	// The same portrait again closes the menu, which takes the lesson back
	// a step.
	EXPECT_TRUE(t.TapScreen(rangerPortrait));
	EXPECT_FALSE(again.GetRadialMenu().IsOpen());
	ASSERT_TRUE(t.Until("tut_scn_recon_A"));
	EXPECT_TRUE(t.TapScreen(rangerPortrait));
	ASSERT_TRUE(t.Until("tut_scn_recon_B"));
	t.m.Frame(30);
	pRecon = t.MenuButton("S_ranger_recon");
	ASSERT_TRUE(pRecon);
	EXPECT_TRUE(t.TapScreen(Vec2f(pRecon->m_fX + 0.5f * pRecon->m_fW, pRecon->m_fY + 0.5f * pRecon->m_fH)));
	EXPECT_TRUE(again.GetRadialMenu().IsRadarArmed());
	ASSERT_TRUE(t.Until("tut_scn_recon_C"));
	t.m.Frame(61);
	EXPECT_TRUE(t.TapBubble());
	EXPECT_EQ(t.Progress(), 9);
	t.m.Frame(2);
	EXPECT_EQ(t.Progress(), 900);
	EXPECT_FALSE(again.IsTutorialMessageShown());
}

TEST(MissionTutorial, EngagementStartsTheHaltLessonsAndMovingOutInterrupts) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SLessons t(rig);
	ASSERT_TRUE(t.bReady);
	CUIGameplayScenario& screen = t.Screen();
	t.m.Frame();
	screen.GetTutorialNode().SetI32("progress", 4);
	screen.GetTutorialNode().SetBool("tap_skip", false);
	ASSERT_TRUE(t.Until("tut_scn_single_move"));
	t.pScout->SetCombatTimer(1.0f);
	t.m.Frame();
	EXPECT_EQ(t.Text(), "tut_scn_halt");
	EXPECT_TRUE(screen.IsHaltActive());
	EXPECT_EQ(screen.GetHighlightSlot(), 11);
	EXPECT_EQ(screen.GetHighlightMode(), 4);
	// The pause holds until the halt button is tapped, whatever the player does.
	t.pScout->SetCombatTimer(0.0f);
	t.m.pRun->Resume(SCN_PAUSE_PLAYER);
	t.m.Frame(3);
	EXPECT_TRUE(t.m.pRun->IsPaused(SCN_PAUSE_PLAYER));
	EXPECT_EQ(t.Text(), "tut_scn_halt");
	CGameTouchInput halt = SMissionRig::Tap(screen.GetAnchor(11));
	EXPECT_TRUE(screen.OnHUDButton(halt));
	// The tap is seen on the next step, the next message a step later.
	t.m.Frame(2);
	EXPECT_EQ(t.Text(), "tut_scn_tactical_pause");
	t.m.Frame(5);
	EXPECT_EQ(t.Text(), "tut_scn_tactical_pause");
	EXPECT_EQ(screen.GetHighlightSlot(), 10);
	screen.ResumeMission();
	t.m.Frame();
	EXPECT_FALSE(screen.IsTutorialMessageShown());
	EXPECT_EQ(t.Progress(), 4) << "the scripted steps wait behind the halt lessons";
	// With nothing left open the squad may move out, mid-sequence.
	MakeObjectiveLink(*t.m.pRun, String("ui_obj_open")).GetData()->m_iRating = 1;
	t.m.Frame();
	EXPECT_EQ(t.Text(), "tut_scn_move_out_A");
}

TEST(MissionTutorial, ASavedDelayThatIsNoNumberReadsAsNone) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
		SLessons t(rig, std::isnan(bad) ? "lessons_nan" : "lessons_inf");
		ASSERT_TRUE(t.bReady);
		t.m.Frame();
		const DBRef node = t.Screen().GetTutorialNode();
		node.SetI32("progress", 3);
		node.SetBool("tap_skip", false);
		node.SetReal("delay", bad);
		t.m.Frame();
		EXPECT_EQ(t.Progress(), 4) << "no wait";
		EXPECT_TRUE(std::isfinite(node.GetReal("delay", 0.0f)));
	}
}

TEST(MissionTutorial, TheBubbleSitsHighInTheMiddleAndPointsAtAPortrait) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SLessons t(rig);
	ASSERT_TRUE(t.bReady);
	t.m.Frame(2);
	ASSERT_EQ(t.Text(), "tut_scn_intro");
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	ASSERT_NE(pDraw, nullptr);
	const Rect safe = pDraw->GetSafeRect();
	const Rect bubble = t.Screen().GetBubbleRect();
	EXPECT_NEAR(bubble.x + bubble.w * 0.5f, safe.x + safe.w * 0.5f, 0.01f);
	EXPECT_LE(bubble.w, safe.w * 0.5f + 75.0f);
	EXPECT_GT(bubble.w, 75.0f);
	EXPECT_GE(bubble.h, 160.0f) << "a short text still gets the full height";
	// A fifth down the safe area below the top bar.
	const float cy = bubble.y + bubble.h * 0.5f;
	EXPECT_GT(cy, safe.y + 0.2f * safe.h);
	EXPECT_LT(cy, safe.y + 0.2f * safe.h + 120.0f);
}

TEST(MissionTutorial, OutsideTheLessonsTheSniperNestHintShowsOncePerCampaign) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionRig m(rig, "lessons_hints");
	ASSERT_TRUE(m.bReady);
	m.pRun->AddObjectives(String("ui_obj_open"));
	ASSERT_NE(m.AddOperative(2.0f, 2.0f), nullptr);
	CScenarioOperative* pRanger = m.AddOperative(3.0f, 2.0f);
	ASSERT_NE(pRanger, nullptr);
	DBRef(pRanger).SetString("abilities", "S_ranger_recon");
	pRanger->RebuildAbilities();
	CScenarioEntity* pTower = m.Add("/ui_mission.defs.watchtower", 6.0f, 6.0f);
	ASSERT_TRUE(pTower && IsKindOf(pTower, &CScenarioObject::s_ClassDesc));
	m.Frame(2);
	EXPECT_FALSE(m.Screen().IsTutorialMessageShown()) << "no lessons without the buff";
	ASSERT_TRUE(static_cast<CScenarioObject*>(pTower)->AddOccupant(pRanger));
	m.Frame();
	CUIGameplayScenario& screen = m.Screen();
	ASSERT_TRUE(screen.IsTutorialMessageShown());
	EXPECT_STREQ(screen.GetTutorialText().GetKey().GetText(), "tut_hint_sniper_nest");
	EXPECT_TRUE(screen.IsTutorialHint());
	EXPECT_EQ(screen.GetTutorialPointer(), 1);
	EXPECT_TRUE(screen.GetTutorialNode().GetBool("hint_ranger_sniper", false));
	EXPECT_FALSE(m.pRun->IsPaused(SCN_PAUSE_SCREEN)) << "a hint does not hold the mission";
	// Any touch is taken once the hint is a second old; a tap dismisses it.
	m.Frame(61);
	CGameTouchInput tap = SMissionRig::Tap(Vec2f(5.0f, 5.0f));
	EXPECT_TRUE(screen.OnTutorialTouch(tap));
	EXPECT_FALSE(screen.IsTutorialMessageShown());
	// A new screen in the same campaign does not show it again.
	m.spScreen = nullptr;
	m.Frame(3);
	EXPECT_FALSE(m.Screen().IsTutorialMessageShown());
}

TEST(MissionTutorial, OutsideTheLessonsAStandingCapturePointGivesTheScanHintOnce) {
	test::CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	struct SCase {
		const char* pszCampaign;
		bool bCaptured;
		bool bRangerInNest;
		const char* pszHint; // null: none
	};
	const SCase cases[] = {
		{"scan_hint_open", false, false, "tut_hint_scientist_scan"},
		{"scan_hint_taken", true, false, nullptr},
		// Both in one frame: the nest's hint replaces the scan's, and both count as shown.
		{"scan_hint_nest", false, true, "tut_hint_sniper_nest"},
	};
	for (const SCase& c : cases) {
		SMissionRig m(rig, c.pszCampaign);
		ASSERT_TRUE(m.bReady);
		m.pRun->AddObjectives(String("ui_obj_capture"));
		CScenarioOperative* pScientist = m.AddOperative(2.0f, 2.0f);
		CScenarioOperative* pRanger = m.AddOperative(3.0f, 2.0f);
		CScenarioEntity* pPoint = m.Add("/ui_mission.defs.uplink", 8.0f, 8.0f);
		ASSERT_TRUE(pScientist && pRanger && pPoint && IsKindOf(pPoint, &CScenarioCapturePoint::s_ClassDesc));
		DBRef(pScientist).SetString("abilities", "S_scientist_scan");
		pScientist->RebuildAbilities();
		DBRef(pRanger).SetString("abilities", "S_ranger_recon");
		pRanger->RebuildAbilities();
		SEntityLink capture = MakeObjectiveLink(*m.pRun, String("ui_obj_capture"));
		ASSERT_TRUE(capture.GetData() && IsKindOf(capture.GetData(), &CScenarioObjectiveData_Capture::s_ClassDesc));
		static_cast<CScenarioObjectiveData_Capture*>(capture.GetData())->SetTarget(0, pPoint);
		DBRef(pPoint).SetBool("captured", c.bCaptured);
		if (c.bRangerInNest) {
			CScenarioEntity* pTower = m.Add("/ui_mission.defs.watchtower", 6.0f, 6.0f);
			ASSERT_TRUE(pTower && static_cast<CScenarioObject*>(pTower)->AddOccupant(pRanger));
		}
		m.Frame();
		CUIGameplayScenario& screen = m.Screen();
		EXPECT_EQ(screen.IsTutorialMessageShown(), c.pszHint != nullptr) << c.pszCampaign;
		EXPECT_EQ(screen.GetTutorialNode().GetBool("hint_scientist_scan", false), !c.bCaptured) << c.pszCampaign;
		if (!c.pszHint)
			continue;
		EXPECT_STREQ(screen.GetTutorialText().GetKey().GetText(), c.pszHint);
		EXPECT_TRUE(screen.IsTutorialHint());
		EXPECT_EQ(screen.GetTutorialPointer(), c.bRangerInNest ? 1 : 0) << "the slot of the one it is about";
		// Once per campaign: a new screen over the same one stays quiet.
		m.Frame(61);
		CGameTouchInput tap = SMissionRig::Tap(Vec2f(5.0f, 5.0f));
		EXPECT_TRUE(screen.OnTutorialTouch(tap));
		m.spScreen = nullptr;
		m.Frame(3);
		EXPECT_FALSE(m.Screen().IsTutorialMessageShown()) << c.pszCampaign;
	}
}
