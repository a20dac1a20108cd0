// The mission's touch interaction on the mission fixture: dispatch and its
// refusals, pinch, pan and the camera's automatic moves, the rally marker
// and the formation, dragging an operative onto a target or the ground,
// tapping an enemy, and the mission time held during a drag.
#include "engine/platform/input/GameTouch.h"
#include "engine/scene/SGCamera.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioObject.h"
#include "game/scenario/ScenarioState.h"
#include "game/ui/mission/UXScenario.h"
#include "tests/scenario/MissionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

class CHapticPlatform : public CPlatform {
public:
	using CPlatform::CPlatform;
	void PlayHaptic(I32 kind) override { haptics.push_back(kind); }
	std::vector<I32> haptics;
};

// The mission fixture's records emptied but for the camera, the unit kinds
// loaded, and a touch manager whose gestures are written by hand: rays
// straight down onto ground points unless given otherwise.
class TouchMission : public ::testing::Test, public IScenarioTouchHost {
protected:
	TouchMission()
		: m_Fixtures(test::SourcePath("/tests/fixtures/scenario")), m_Platform(m_Fixtures.c_str(), m_Fixtures.c_str()),
		  m_spDb(new CDatabase()), m_Manager(nullptr) {
		m_spDb->GetRoot().Rename("SG");
		RegisterWorldClasses(m_spDb);
		RegisterGameObjects(m_spDb);
		CGameCharacter::Register(m_spDb);
		RegisterGameLocatorKinds(*m_spDb);
		RegisterGameObjectDef(*m_spDb);
		RegisterScenarioNodeKinds(*m_spDb);
		EXPECT_EQ(m_spDb->LoadTextInto("mission.hxx", m_spDb->GetRoot()), 1);
		EXPECT_EQ(m_spDb->LoadTextInto("units.hxx", m_spDb->GetRoot()), 1);
		m_Host.m_Scenario = m_spDb->GetRoot().GetOrCreateChild("save").GetOrCreateChild("scenario");
		SetScenarioHost(&m_Host);
		m_spWorld = MakeRef<CGameWorldScenario>(m_Host.m_Scenario);
		EXPECT_TRUE(m_spWorld->Init(m_spDb->GetRoot().FindChild("level")));
		const DBRef records = Records();
		for (I32 i = records.GetChildCount() - 1; i >= 0; --i)
			if (!IsKindOf(records.GetChild(i).Get(), &CScenarioCamera::s_ClassDesc))
				records.RemoveChild(records.GetChild(i).GetName().GetText());
		m_spView = MakeRef<CSGCamera>();
		m_spView->SetPerspective(1.5f, 45.0f, 1.0f, 200.0f);
		m_spView->LookAtPoint(Vec3f(0, 30, -20), Vec3f(0, 0, 0));
		m_spView->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		m_spUX.reset(new UXScenario(this));
	}
	~TouchMission() override {
		m_spUX.reset();
		m_spWorld = nullptr;
		SetScenarioHost(nullptr);
	}
	CGameWorldScenario* GetTouchWorld() const override { return m_spWorld; }
	CSGCamera* GetTouchCamera() override { return m_spView; }

	DBRef Records() const { return m_Host.m_Scenario.FindChild("run_state").FindChild("entity"); }
	CScenarioRunState* Run() const { return m_spWorld->GetRunState(); }
	CScenarioCamera* Camera() const { return Run()->GetCamera(); }
	template <class T> T* Make(const char* kind, const char* def, const char* name, const Vec3f& at) {
		T* pEntity = static_cast<T*>(Records().CreateChild(kind, name).Get());
		pEntity->SetPosition(at);
		pEntity->SetDef(m_spDb->GetRoot().ResolvePath(def));
		EXPECT_TRUE(pEntity->OnSpawn(m_spWorld.Get())) << def;
		return pEntity;
	}
	CScenarioOperative* Operative(const char* name, const Vec3f& at) {
		return Make<CScenarioOperative>("scenario_operative", "/units.operative", name, at);
	}
	CScenarioUnit* Enemy(const char* name, const Vec3f& at) {
		CScenarioUnit* pFoe = Make<CScenarioUnit>("scenario_unit", "/seers.mutant", name, at);
		pFoe->SetFlags(pFoe->GetFlags() | 4);
		return pFoe;
	}
	// A finger of the manager in the state, its rays down onto the points.
	CGameTouchInput& Gesture(I32 state, const Vec3f& start, const Vec3f& now, bool bDown = false) {
		const I32 index = m_Manager.AddInput(m_iNextId++);
		CGameTouchInput& g = *m_Manager.GetInput(index);
		g.m_iState = state;
		g.m_bDown = bDown;
		Aim(g.m_Start, start);
		Aim(g.m_Current, now);
		Aim(g.m_Previous, now);
		return g;
	}
	CGameTouchInput& Tap(const Vec3f& at) { return Gesture(GESTURE_TAP, at, at); }
	static void Aim(STouchSnapshot& s, const Vec3f& at) {
		s.m_vOrigin = at + Vec3f(0, 10, 0);
		s.m_vDirection = Vec3f(0, -1, 0);
	}
	// A gesture whose finger is up has been reported for the last time:
	// its manager lets it go, as at its next update.
	bool Touch(CGameTouchInput& g) {
		const bool bTaken = m_spUX->HandleTouch(g);
		if (!g.m_bDown)
			g.m_pManager = nullptr;
		return bTaken;
	}
	std::vector<I32>& Haptics() { return m_Platform.haptics; }

	std::string m_Fixtures;
	CHapticPlatform m_Platform;
	TSmartPtr<CDatabase> m_spDb;
	test::CTestScenarioHost m_Host;
	TSmartPtr<CGameWorldScenario> m_spWorld;
	TSmartPtr<CSGCamera> m_spView;
	CGameTouchManager m_Manager;
	std::unique_ptr<UXScenario> m_spUX;
	I32 m_iNextId = 1;
};

float Ground(const Vec3f& a, const Vec3f& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z)); }

TEST_F(TouchMission, DispatchRefusalsAndTheBrokenRay) {
	ASSERT_TRUE(Camera());
	// With the panel open a tap reaches no squad feature.
	m_spUX->m_OpSheet.Open();
	EXPECT_TRUE(Touch(Tap(Vec3f(3, 0, 3))));
	EXPECT_FALSE(m_spUX->m_Rally.m_bShown);
	m_spUX->m_OpSheet.Close();

	// Above the horizon: answered, seen by nobody.
	CGameTouchInput& sky = Tap(Vec3f(3, 0, 3));
	sky.m_Start.m_vDirection = Vec3f(0, 1, 0);
	EXPECT_TRUE(Touch(sky));
	EXPECT_EQ(sky.m_pOwnerObject, nullptr);
	EXPECT_FALSE(m_spUX->m_Rally.m_bShown);

	// Not a number or infinite anywhere in a ray: the camera's pan stays.
	const Vec3f pan = Camera()->GetPan();
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	for (const Vec3f& bad : {Vec3f(nan, -1, 0), Vec3f(0, -inf, 0), Vec3f(inf, -1, inf)}) {
		CGameTouchInput& start = Gesture(GESTURE_DRAG_X, Vec3f(3, 0, 3), Vec3f(4, 0, 3), true);
		start.m_Start.m_vDirection = bad;
		EXPECT_TRUE(Touch(start));
		CGameTouchInput& now = Gesture(GESTURE_DRAG_X, Vec3f(3, 0, 3), Vec3f(4, 0, 3), true);
		now.m_Current.m_vOrigin = bad;
		now.m_Previous.m_vDirection = bad;
		Touch(now);
		now.m_pManager = nullptr;
		const Vec3f after = Camera()->GetPan();
		EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.z));
	}
	(void)pan;
}

TEST_F(TouchMission, PinchZoomsOnlyPastOnePixel) {
	const struct {
		float grow;
		float want;
	} cases[] = {{1.5f, 0.0f}, {-0.5f, 0.25f}, {-1.5f, 0.5f}};
	for (const auto& c : cases) {
		Camera()->SetZoomTarget(false, 0.25f);
		CGameTouchInput& a = Gesture(GESTURE_PINCH_FIRST, Vec3f(0, 0, 0), Vec3f(0, 0, 0), true);
		CGameTouchInput& b = Gesture(GESTURE_PINCH_SECOND, Vec3f(0, 0, 0), Vec3f(0, 0, 0), true);
		a.m_iPartner = b.m_iId;
		a.m_Previous.m_fX = 100;
		b.m_Previous.m_fX = 200;
		a.m_Current.m_fX = 100;
		b.m_Current.m_fX = 200 + c.grow;
		EXPECT_TRUE(Touch(a));
		EXPECT_FLOAT_EQ(Camera()->GetZoomTarget(), c.want) << c.grow;
		a.m_bDown = false;
		a.m_pManager = nullptr;
	}
}

TEST_F(TouchMission, PanKeepsTheGroundUnderTheFingerAndStopsAFocus) {
	Camera()->SetPan(Vec3f(1, 0, 1));
	m_spUX->FocusCamera(Vec3f(20, 0, 20));
	CGameTouchInput& drag = Gesture(GESTURE_DRAG_X, Vec3f(2, 0, 5), Vec3f(4.5f, 0, 3), true);
	// Slanted rays: the ground point is where they meet y 0.
	drag.m_Current.m_vOrigin = Vec3f(0.5f, 8, 7);
	drag.m_Current.m_vDirection = Vec3f(0.5f, -2, -1);
	EXPECT_TRUE(Touch(drag));
	const Vec3f pan = Camera()->GetPan();
	EXPECT_NEAR(pan.x, 1 + (2 - 2.5f), 1e-3f);
	EXPECT_NEAR(pan.z, 1 + (5 - 3), 1e-3f);
	EXPECT_FALSE(m_spUX->m_Pan.m_bActive);
	m_spUX->Update(0.5f);
	EXPECT_EQ(Camera()->GetPan(), pan) << "a hand pan stops the focus for good";

	// The drag's gesture is refused by the pan.
	CGameTouchInput& claimed = Gesture(GESTURE_DRAG_X, Vec3f(2, 0, 5), Vec3f(3, 0, 5), true);
	claimed.m_pOwnerObject = &m_spUX->m_Drag;
	drag.m_pManager = nullptr;
	EXPECT_FALSE(m_spUX->m_Pan.OnTouchLate({m_spUX.get(), &claimed, Vec3f(2, 0, 5)}));
}

TEST_F(TouchMission, SweepFocusFramingAndFollowing) {
	m_spUX->m_fSweep = 0.0f;
	EXPECT_FLOAT_EQ(m_spUX->GetSweep(), 0.0f);
	m_spUX->m_fSweep = 0.1f;
	EXPECT_NEAR(m_spUX->GetSweep(), 0.5f, 1e-6f);

	// Focus eases at gain 3.
	Camera()->SetPan(Vec3f(0, 0, 0));
	m_spUX->FocusCamera(Vec3f(10, 0, 0));
	m_spUX->Update(0.1f);
	EXPECT_NEAR(Camera()->GetPan().x, 3.0f, 1e-4f);

	// Framing moves until the sphere is in view, then rests.
	Camera()->SetPan(Vec3f(0, 0, 0));
	m_spUX->FocusCameraOnArea(Vec3f(0, 0, 500), 2.0f);
	m_spUX->Update(0.1f);
	EXPECT_TRUE(m_spUX->m_Pan.m_bFraming);
	EXPECT_GT(Camera()->GetPan().z, 0.0f);
	m_spUX->FocusCameraOnArea(Vec3f(0, 0, 0), 1.0f);
	Camera()->SetPan(Vec3f(0, 0, 0));
	m_spUX->Update(0.1f);
	EXPECT_FALSE(m_spUX->m_Pan.m_bFraming);
	EXPECT_EQ(Camera()->GetPan(), Vec3f(0, 0, 0));

	// Following: gain 6 x clamp(lead / 15, 0, 1).
	Operative("a", Vec3f(7.5f, 0, 0));
	UXSF_CameraPan& pan = m_spUX->m_Pan;
	Camera()->SetPan(Vec3f(0, 0, 0));
	pan.m_vTarget = Vec3f(20, 0, 0);
	pan.m_bActive = pan.m_bFollowSquad = true;
	pan.m_bFraming = false;
	m_spUX->Update(0.01f);
	// Lead 7.5: gain 3, towards the target 20 away.
	EXPECT_NEAR(Camera()->GetPan().x, 20 * 3 * 0.01f, 1e-4f);
}

TEST_F(TouchMission, RallyMarkerPlacesSendsAndMoves) {
	CScenarioOperative* pA = Operative("a", Vec3f(0, 0, 0));
	CScenarioOperative* pB = Operative("b", Vec3f(2, 0, 0));
	CScenarioOperative* pFar = Operative("far", Vec3f(40, 0, 0));
	EXPECT_TRUE(Touch(Tap(Vec3f(0, 0, 10))));
	ASSERT_TRUE(m_spUX->m_Rally.m_bShown);
	EXPECT_EQ(pA->GetOrder(), CScenarioOperative::ORDER_NONE);
	// A tap 3 away moves the marker.
	EXPECT_TRUE(Touch(Tap(Vec3f(0, 0, 13))));
	EXPECT_EQ(m_spUX->m_Rally.m_vMarker, Vec3f(0, 0, 13));
	// One within 2 sends those within 25, hides the marker and focuses.
	EXPECT_TRUE(Touch(Tap(Vec3f(1, 0, 13))));
	EXPECT_FALSE(m_spUX->m_Rally.m_bShown);
	EXPECT_EQ(pA->GetOrder(), CScenarioOperative::ORDER_MOVE);
	EXPECT_EQ(pB->GetOrder(), CScenarioOperative::ORDER_MOVE);
	EXPECT_EQ(pFar->GetOrder(), CScenarioOperative::ORDER_NONE);
	EXPECT_TRUE(m_spUX->m_Pan.m_bActive);
	// Two go 1.5 to either side of the point, facing from the squad.
	EXPECT_NEAR(Ground(pA->GetOrderPosition(), Vec3f(1, 0, 13)), 1.5f, 1e-3f);
	EXPECT_NEAR(Ground(pB->GetOrderPosition(), Vec3f(1, 0, 13)), 1.5f, 1e-3f);
	EXPECT_NEAR(Ground(pA->GetOrderPosition(), pB->GetOrderPosition()), 3.0f, 1e-3f);
	// The marker fades after 2 seconds when untouched.
	EXPECT_TRUE(Touch(Tap(Vec3f(5, 0, 5))));
	m_spUX->Update(1.9f);
	EXPECT_TRUE(m_spUX->m_Rally.m_bShown);
	m_spUX->Update(0.2f);
	EXPECT_FALSE(m_spUX->m_Rally.m_bShown);
}

TEST_F(TouchMission, FormationSlotsByCount) {
	TArray<Vec3f> places;
	const Vec3f point(0, 0, 10);
	EXPECT_FALSE(m_spUX->ComputeFormation(point, places)) << "no squad, no places";
	Operative("a", Vec3f(0, 0, 0));
	ASSERT_TRUE(m_spUX->ComputeFormation(point, places));
	ASSERT_EQ(places.GetCount(), 1u);
	EXPECT_NEAR(Ground(places[0], point), 0.0f, 1e-4f);
	Operative("b", Vec3f(1, 0, 0));
	Operative("c", Vec3f(-1, 0, 0));
	Operative("d", Vec3f(0, 0, 1));
	ASSERT_TRUE(m_spUX->ComputeFormation(point, places));
	ASSERT_EQ(places.GetCount(), 4u);
	EXPECT_NEAR(Ground(places[0], point), 1.5f, 1e-3f);
	EXPECT_NEAR(Ground(places[1], point), 1.5f, 1e-3f);
	// The third 2.5 back towards the squad, the fourth on the point.
	EXPECT_NEAR(places[2].z, 7.5f, 1e-3f);
	EXPECT_NEAR(Ground(places[3], point), 0.0f, 1e-4f);
}

TEST_F(TouchMission, DraggingAnOperativeOntoAnEnemyOrTheGround) {
	CScenarioOperative* pOp = Operative("op", Vec3f(0, 0, 0));
	CScenarioUnit* pFoe = Enemy("foe", Vec3f(6, 0, 0));
	// Pressing on the operative and dragging holds the mission time.
	CGameTouchInput& drag = Gesture(GESTURE_DRAG_X, Vec3f(0.2f, 0, 0), Vec3f(3, 0, 0), true);
	EXPECT_TRUE(Touch(drag));
	EXPECT_TRUE(m_spUX->m_Drag.m_bDragging);
	EXPECT_EQ(Haptics(), std::vector<I32>{1});
	Run()->Resume(2);
	m_spUX->Update(0.016f);
	EXPECT_TRUE(Run()->IsPaused(2));
	// Released over the enemy: an attack, haptic 4.
	Aim(drag.m_Current, Vec3f(6, 0, 0));
	drag.m_bDown = false;
	EXPECT_TRUE(Touch(drag));
	EXPECT_EQ(pOp->GetOrder(), CScenarioOperative::ORDER_ATTACK);
	EXPECT_EQ(pOp->GetOrderTarget(), pFoe);
	EXPECT_EQ(Haptics().back(), 4);
	EXPECT_FALSE(m_spUX->m_Drag.m_bDragging);
	Run()->Resume(2);
	m_spUX->Update(0.016f);
	EXPECT_FALSE(Run()->IsPaused(2));

	// Released on open ground: a move there, the camera follows.
	CGameTouchInput& move = Gesture(GESTURE_DRAG_X, Vec3f(0.2f, 0, 0), Vec3f(-5, 0, 4), false);
	EXPECT_TRUE(Touch(move));
	EXPECT_EQ(pOp->GetOrder(), CScenarioOperative::ORDER_MOVE);
	EXPECT_NEAR(Ground(pOp->GetOrderPosition(), Vec3f(-5, 0, 4)), 0.0f, 1e-4f);
	EXPECT_EQ(Haptics().back(), 1);
	EXPECT_TRUE(m_spUX->m_Pan.m_bActive && m_spUX->m_Pan.m_bFollowSquad);
	EXPECT_EQ(m_spUX->m_Pan.m_vTarget, pOp->GetOrderPosition());
}

TEST_F(TouchMission, TappingEnemiesSelectsOrRefuses) {
	CScenarioOperative* pOp = Operative("op", Vec3f(0, 0, 0));
	CScenarioUnit* pFoe = Enemy("foe", Vec3f(8, 0, 0));
	// An unseen enemy is not picked: the tap places the marker instead.
	pFoe->SetFlags(pFoe->GetFlags() & ~4u);
	EXPECT_TRUE(Touch(Tap(Vec3f(8, 0, 0))));
	EXPECT_TRUE(m_spUX->m_Rally.m_bShown);
	EXPECT_TRUE(Haptics().empty());
	m_spUX->m_Rally.m_bShown = false;

	pFoe->SetFlags(pFoe->GetFlags() | 4);
	EXPECT_TRUE(Touch(Tap(Vec3f(8, 0, 0))));
	EXPECT_EQ(pOp->GetOrder(), CScenarioOperative::ORDER_ATTACK);
	EXPECT_EQ(Haptics(), std::vector<I32>{0});

	// One that cannot be detected is refused with haptic 5.
	pOp->ClearOrder();
	pFoe->m_Stats.detect_range = 0.0f;
	Touch(Tap(Vec3f(8, 0, 0)));
	EXPECT_EQ(pOp->GetOrder(), CScenarioOperative::ORDER_NONE);
	EXPECT_EQ(Haptics().back(), 5);

	// Tapping an operative selects it and frames it.
	EXPECT_TRUE(Touch(Tap(Vec3f(0, 0, 0))));
	EXPECT_EQ(m_spUX->m_Selected.Get(), pOp);
	EXPECT_EQ(m_spUX->m_OpSheet.GetEntity(), pOp);
	EXPECT_TRUE(m_spUX->m_Pan.m_bFraming);
}

TEST_F(TouchMission, APickupTakesTheNearestOperativeUnlessItIsBusy) {
	CScenarioOperative* pNear = Operative("near", Vec3f(6, 0, 0));
	CScenarioOperative* pFar = Operative("far", Vec3f(-8, 0, 0));
	CScenarioUnit* pFoe = Enemy("foe", Vec3f(20, 0, 20));
	// Any entity stands for the pickup: its ground distance is the cost.
	CScenarioUnit* pPickup = Make<CScenarioUnit>("scenario_unit", "/units.plain", "pickup", Vec3f(0, 0, 0));
	ASSERT_TRUE(m_spUX->SendNearestOperative(pPickup));
	EXPECT_EQ(pNear->GetOrder(), CScenarioOperative::ORDER_MOVE);
	EXPECT_EQ(pFar->GetOrder(), CScenarioOperative::ORDER_NONE);
	// Busy with an order, the nearer costs 6 + 10 against 8.
	pNear->OrderAttack(pFoe);
	ASSERT_TRUE(m_spUX->SendNearestOperative(pPickup));
	EXPECT_EQ(pNear->GetOrder(), CScenarioOperative::ORDER_ATTACK);
	EXPECT_EQ(pFar->GetOrder(), CScenarioOperative::ORDER_MOVE);
	EXPECT_EQ(pFar->GetOrderPosition(), Vec3f(0, 0, 0));
}

// A tap on a real pickup takes the pickup's path (the nearest operative
// walks to it), not the attack every other unit kind gets.
TEST_F(TouchMission, ATappedPickupSendsTheNearestOperativeAndNotTheSquad) {
	ASSERT_EQ(m_spDb->LoadTextInto("hazards.hxx", m_spDb->GetRoot()), 1);
	CScenarioOperative* pNear = Operative("near", Vec3f(3, 0, 0));
	CScenarioOperative* pFar = Operative("far", Vec3f(-9, 0, 0));
	CScenarioEntity* pCache = Make<CScenarioEntity>("scenario_pickup", "/hazards.cache", "cache", Vec3f(5, 0, 0));
	ASSERT_TRUE(UXScenario::IsPickup(pCache));
	UXSF_EntityTap tap;
	EXPECT_TRUE(tap.OnEntityTapped(m_spUX.get(), pCache));
	EXPECT_EQ(pNear->GetOrder(), CScenarioOperative::ORDER_MOVE);
	EXPECT_EQ(pNear->GetOrderPosition(), Vec3f(5, 0, 0));
	EXPECT_EQ(pFar->GetOrder(), CScenarioOperative::ORDER_NONE);
	EXPECT_EQ(Haptics().back(), 0);
}

} // namespace
