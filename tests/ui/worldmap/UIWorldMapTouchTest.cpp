// Touch on the world map over the fixture campaign and map
// (tests/fixtures/ui/ui_worldmap.hxx, the fixture tiles: jungle, mountain,
// swamp and corrupted quadrants) at 1024 x 768: picking drop points and
// places before the drop, planning routes with "sim move_plan" once the
// squad is on the map, dragging the squad and its route's end, pinching.
// Touches are given at the screen points the map camera projects the
// targets' world points to, so the tests do not depend on the camera's pose.
#include "engine/platform/Platform.h"
#include "engine/platform/input/GameTouch.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/worldmap/UIGameplayWorldMap.h"
#include "game/ui/worldmap/UIMapDestinationStack.h"
#include "game/ui/worldmap/UIWorldMapView.h"
#include "game/world/GameWorldMap.h"
#include "game/world/worldmap/WorldMapCamera.h"
#include "tests/ui/worldmap/UIWorldMapCampaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

constexpr Real kTouchDt = 1.0f / 60.0f;

struct WorldMapTouch : ::testing::Test {
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		pSim = test::StartWorldMapCampaign(rig);
		ASSERT_NE(pSim, nullptr);
		spMap = test::MakeWorldMapLevel(rig);
		ASSERT_TRUE(spMap);
		test::LoadSamples(rig, "MAP_");
	}
	void TearDown() override {
		spUI = nullptr;
		spMap = nullptr;
	}
	void Make() {
		spUI = CreateWorldMapUI(spMap);
		ASSERT_TRUE(spUI);
		Frame(30);
	}
	// The squad dropped at dp_1 and on the map (mode 3).
	void MakeOnMap() {
		Make();
		rig.Console("ui_worldmap_deploy dp_1");
		Frame(170);
		ASSERT_EQ(pSim->GetState(), SIMSTATE_WORLD_MAP);
		ASSERT_EQ(spUI->GetMode(), 3);
		rig.CommandsRun().clear();
	}
	void Frame(int count = 1) {
		for (int i = 0; i < count; ++i)
			spUI->Update(kTouchDt);
	}
	size_t Count(const std::string& line) {
		return size_t(std::count(rig.CommandsRun().begin(), rig.CommandsRun().end(), line));
	}
	// The screen point of a map point.
	Vec2f Screen(const Vec2f& map) {
		Vec2f out(-1e6f, -1e6f);
		EXPECT_TRUE(CWorldMapCamera::ProjectToScreen(spUI->GetCamera(), CGameWorldMap::MapToWorld(map, 0.0f), out));
		return out;
	}
	void Touch(const Vec2f& p, I32 phase, I32 id = 7) {
		Event_Touch e {};
		e.m_iX = I32(std::lround(p.x));
		e.m_iY = I32(std::lround(p.y));
		e.m_iPhase = phase;
		e.m_iId = id;
		e.m_iStartX = e.m_iX;
		e.m_iStartY = e.m_iY;
		e.m_iFlags = TOUCH_FLAG_PRIMARY;
		spUI->OnEvent(e);
	}
	void Tap(const Vec2f& map) {
		const Vec2f p = Screen(map);
		Touch(p, 0);
		Frame();
		Touch(p, 3);
		Frame();
	}
	void Place(const char* name, const Vec2f& location) {
		CSimEvent* pEvent = pSim->FindPointOfInterest(name);
		if (!pEvent)
			pEvent = pSim->FindDropPoint(name);
		ASSERT_NE(pEvent, nullptr) << name;
		// A drop point lies at an offset from its locator.
		const DBRef ref(pEvent);
		const Vec2f offset = ref.GetVec2("location", Vec2f(0.0f, 0.0f));
		ref.SetVec2("location", offset + (location - pEvent->GetLocation()));
	}
	bool Playing(const char* part) const {
		for (const std::string& name : rig.PlayingSounds())
			if (name.find(part) != std::string::npos)
				return true;
		return false;
	}
	static SMapDestination Dest(const Vec2f& at) {
		SMapDestination d;
		d.Set(String(), at);
		return d;
	}
	UIWorldMapView& View() { return *spUI->GetMainView(); }
	std::string Name() const { return spUI->GetDestination().m_sName.GetText(); }

	CUIRig rig {test::MixerRigOptions()};
	CSimulation* pSim = nullptr;
	TSmartPtr<CGameWorldMap> spMap;
	TSmartPtr<CUIGameplayWorldMap> spUI;
};

// Fixture places, in map units: the drop points dp_0 (204, 204), dp_1
// (396, 204) and dp_2 (204, 444); map points above 300 on both axes are
// jungle, below 300 on both corrupted.
const Vec2f kJungle(600.0f, 600.0f);
const Vec2f kCorrupted(36.0f, 36.0f);

// Nearest wins, and at the same distance the point of interest: squared
// distances 40 and 50 within r = 10 of a jungle point.
TEST_F(WorldMapTouch, PickingPrefersTheNearerPlaceAndOnATieThePointOfInterest) {
	Make();
	struct Case {
		Vec2f poi, drop;
		const char* winner;
	};
	const Case cases[] = {{{6, 2}, {7, 1}, "poi_long"}, {{7, 1}, {6, 2}, "dp_0"}, {{6, 2}, {2, 6}, "poi_long"}};
	for (const Case& c : cases) {
		Place("poi_long", kJungle + c.poi);
		Place("dp_0", kJungle + c.drop);
		spUI->OnPickTap(kJungle, 10.0f);
		EXPECT_EQ(Name(), c.winner);
		EXPECT_TRUE(spUI->GetDestination().m_bValid);
		EXPECT_EQ(spMap->GetSelectedDestination(), spMap->FindDestination(String(c.winner)));
	}
}

// Taps through the touch manager before the drop: a first tap on a drop
// point shows it, a second opens its deployment screen (the name one
// quoted argument); a second tap on a point of interest only selects it.
TEST_F(WorldMapTouch, ASecondTapOnTheChosenDropPointOpensItsDeploymentScreen) {
	Make();
	ASSERT_EQ(Name(), "dp_2");
	// dp_1 in view, clear of the controls.
	Place("dp_1", spUI->ScreenToMap(Vec2f(300.0f, 450.0f)));
	Tap(pSim->FindDropPoint("dp_1")->GetLocation());
	EXPECT_EQ(Name(), "dp_1");
	EXPECT_TRUE(Playing("map_tap_drop_point"));
	EXPECT_FALSE(Playing("map_deploy"));
	EXPECT_EQ(Count("ui_show_station deployment \"dp_1\" "), 0u);
	Frame(40);
	EXPECT_EQ(View().GetDestinationStack()->GetCurrentEvent(), pSim->FindDropPoint("dp_1"));
	Tap(pSim->FindDropPoint("dp_1")->GetLocation());
	EXPECT_EQ(Count("ui_show_station deployment \"dp_1\" "), 1u);
	EXPECT_TRUE(Playing("map_deploy"));
	// A point of interest tapped twice: the second tap selects it again and
	// runs nothing.
	Place("poi_rich", kJungle);
	spUI->OnPickTap(kJungle, 10.0f);
	ASSERT_EQ(Name(), "poi_rich");
	rig.CommandsRun().clear();
	spUI->OnPickTap(kJungle, 10.0f);
	EXPECT_EQ(Name(), "poi_rich");
	EXPECT_TRUE(rig.CommandsRun().empty());
}

// Free ground: a usable biome becomes the destination (rounded) with the
// terrain sound; corrupted ground empties the stack and leaves none.
TEST_F(WorldMapTouch, PickingFreeGroundDependsOnItsBiome) {
	Make();
	EXPECT_FALSE(Playing("map_tap_terrain"));
	spUI->OnPickTap(Vec2f(600.4f, 599.6f), 10.0f);
	EXPECT_EQ(Name(), "");
	EXPECT_TRUE(Playing("map_tap_terrain"));
	EXPECT_TRUE(spUI->GetDestination().m_bValid);
	EXPECT_EQ(spUI->GetDestination().m_vPosition, Vec2f(600.0f, 600.0f));
	Frame(40);
	UIMapDestinationStack& stack = *View().GetDestinationStack();
	ASSERT_EQ(stack.GetCardCount(), 1u);
	ASSERT_NE(stack.GetCurrentEvent(), nullptr);
	EXPECT_STREQ(stack.GetCurrentEvent()->GetCategory().GetText(), "squad_break");
	spUI->OnPickTap(kCorrupted, 10.0f);
	EXPECT_FALSE(spUI->GetDestination().m_bValid);
	Frame(40);
	EXPECT_EQ(stack.GetCardCount(), 0u);
	EXPECT_EQ(spMap->GetSelectedDestination(), nullptr);
}

// Once the squad is on the map, a tap on free ground asks the campaign for
// a route; an accepted one makes the route's end the destination.
TEST_F(WorldMapTouch, ATapOnFreeGroundPlansARouteThatTheCampaignMayRefuse) {
	MakeOnMap();
	spUI->OnSquadTap(Vec2f(515.6f, 516.3f), 10.0f);
	EXPECT_EQ(Count("sim move_plan 516.0000000 516.0000000"), 1u);
	const ISimSquadPath* pPath = pSim->GetSquad()->GetPath();
	ASSERT_NE(pPath, nullptr);
	const Vec2f end = pPath->GetDestination();
	EXPECT_TRUE(spUI->GetDestination().m_bValid);
	EXPECT_EQ(spUI->GetDestination().m_vPosition, Vec2f(std::round(end.x), std::round(end.y)));
	const SMapDestination planned = spUI->GetDestination();
	// The same destination again: planned, but nothing changes.
	EXPECT_TRUE(spUI->PlanMove(planned, false));
	EXPECT_EQ(spUI->GetDestination().m_vPosition, planned.m_vPosition);
}

// A coordinate that is no number is written "---", and the campaign
// refuses the plan.
TEST_F(WorldMapTouch, APlanOfNoNumberIsRefused) {
	MakeOnMap();
	const SMapDestination before = spUI->GetDestination();
	SMapDestination D;
	D.Set(String(), Vec2f(NAN, 516.0f));
	EXPECT_FALSE(spUI->PlanMove(D, true));
	EXPECT_EQ(Count("sim move_plan --- 516.0000000"), 1u);
	EXPECT_EQ(spUI->GetDestination().m_vPosition, before.m_vPosition);
}

// A new destination outside the middle band of the screen (20-70 % of the
// width, 35-85 % of the height at 1024 x 768) glides the camera until it
// lies on the band's nearest edge; one inside moves nothing. (Past a corner
// both corrections start from the same screen point, so in perspective it
// lands near the corner, not on it: one side at a time here.)
TEST_F(WorldMapTouch, KeepingAPlaceInViewBringsItToTheBandsEdge) {
	MakeOnMap();
	struct Case {
		Vec2f screen, expected;
	};
	const Case cases[] = {
		{{950.0f, 500.0f}, {716.8f, 500.0f}},
		{{100.0f, 450.0f}, {204.8f, 450.0f}},
		{{500.0f, 150.0f}, {500.0f, 268.8f}},
		{{500.0f, 740.0f}, {500.0f, 652.8f}},
		{{500.0f, 450.0f}, {500.0f, 450.0f}},
	};
	// The map places its render camera from the map camera as it draws;
	// an unprojection brings the camera's world transform up to date.
	const auto place = [&] {
		spMap->Render(spUI->GetCamera(), false);
		spUI->ScreenToMap(Vec2f(0.0f, 0.0f));
	};
	for (const Case& c : cases) {
		place();
		const Vec2f point = spUI->ScreenToMap(c.screen);
		spUI->KeepInView(point);
		Frame(240);
		place();
		const Vec2f at = Screen(point);
		EXPECT_NEAR(at.x, c.expected.x, 2.0f) << c.screen.x << "," << c.screen.y;
		EXPECT_NEAR(at.y, c.expected.y, 2.0f) << c.screen.x << "," << c.screen.y;
	}
}

// Taps with the squad standing: on the squad it asks for the squad's event,
// on the destination it starts the march; while it walks any tap pauses.
TEST_F(WorldMapTouch, TapsOnTheSquadAndTheDestinationStopAndStartTheMarch) {
	MakeOnMap();
	ASSERT_TRUE(spUI->PlanMove(Dest(Vec2f(516.0f, 516.0f)), false));
	const float r = 10.0f;
	rig.CommandsRun().clear();
	spUI->OnSquadTap(spUI->GetDestination().m_vPosition + Vec2f(3.0f, 0.0f), r);
	EXPECT_EQ(Count("ui_squad_play"), 1u);
	EXPECT_EQ(Count("sim move_start"), 1u);
	for (int i = 0; i < 10 && !pSim->GetSquad()->IsMoving(); ++i) {
		rig.RunFrame();
		Frame();
	}
	ASSERT_TRUE(pSim->GetSquad()->IsMoving());
	rig.CommandsRun().clear();
	Tap(pSim->GetSquad()->GetLocation());
	EXPECT_EQ(Count("ui_squad_pause"), 1u);
	EXPECT_EQ(Count("sim move_pause"), 1u);
	Frame(2);
	ASSERT_FALSE(pSim->GetSquad()->IsMoving());
	rig.CommandsRun().clear();
	spUI->OnSquadTap(pSim->GetSquad()->GetLocation(), r);
	EXPECT_EQ(Count("ui_squad_stop"), 1u);
	EXPECT_EQ(Count("sim event squad"), 1u);
}

// A press on the squad that moves starts a drag: the marker follows the
// finger every frame; the release plans the route to it, forced.
TEST_F(WorldMapTouch, DraggingTheSquadPreviewsAndPlansTheNewPlace) {
	MakeOnMap();
	const Vec2f squad = Screen(pSim->GetSquad()->GetLocation());
	Touch(squad, 0);
	Frame();
	EXPECT_NE(spUI->GetDragTouch(), nullptr);
	EXPECT_EQ(spUI->GetDragKind(), 3);
	Touch(squad + Vec2f(2.0f, 0.0f), 1);
	Frame();
	EXPECT_FALSE(spUI->IsDraggingSquad());
	// Over a place the marker snaps to it; over free ground it follows.
	const Vec2f mission = pSim->FindPointOfInterest("mission_b")->GetLocation();
	Touch(Screen(mission + Vec2f(20.0f, 0.0f)), 1);
	Frame(2);
	EXPECT_TRUE(spUI->IsDraggingSquad());
	EXPECT_TRUE(spMap->IsPending());
	EXPECT_TRUE(spMap->IsPendingValid());
	EXPECT_EQ(spMap->GetPendingPoint(), mission);
	EXPECT_FALSE(View().GetDestinationStack()->IsExpanded());
	const Vec2f free(1000.0f, 700.0f);
	Touch(Screen(free), 1);
	Frame(15);
	// Touches land on whole pixels: a few map units.
	EXPECT_NEAR(spMap->GetPendingPoint().x, free.x, 5.0f);
	EXPECT_NEAR(spMap->GetPendingPoint().y, free.y, 5.0f);
	EXPECT_TRUE(spMap->IsPendingValid());
	rig.CommandsRun().clear();
	Touch(Screen(free), 3);
	Frame(2);
	EXPECT_FALSE(spUI->IsDraggingSquad());
	EXPECT_EQ(spUI->GetDragTouch(), nullptr);
	ASSERT_EQ(rig.CommandsRun().size() >= 1, true);
	EXPECT_EQ(rig.CommandsRun()[0].rfind("sim move_plan ", 0), 0u);
	EXPECT_FALSE(spMap->IsPending());
	const Vec2f end = pSim->GetSquad()->GetPath()->GetDestination();
	EXPECT_EQ(spUI->GetDestination().m_vPosition, Vec2f(std::round(end.x), std::round(end.y)));
}

// Letting the squad go on its own place plans nothing and plays the cancel
// sound.
TEST_F(WorldMapTouch, ASquadLetGoOnItselfPlansNothing) {
	MakeOnMap();
	const Vec2f squad = Screen(pSim->GetSquad()->GetLocation());
	Touch(squad, 0);
	Frame();
	Touch(squad + Vec2f(10.0f, 0.0f), 1);
	Frame();
	Touch(squad, 1);
	Frame(15);
	rig.CommandsRun().clear();
	EXPECT_FALSE(Playing("map_drag_cancel"));
	Touch(squad, 3);
	Frame(2);
	EXPECT_TRUE(Playing("map_drag_cancel"));
	EXPECT_EQ(Count("sim move_plan"), 0u);
	for (const std::string& line : rig.CommandsRun())
		EXPECT_EQ(line.rfind("sim move_plan", 0), std::string::npos) << line;
}

// Input taken away mid-drag (the interface lost its focus): the drag ends
// without planning, the marker goes and the destination shows again.
TEST_F(WorldMapTouch, ADragWhoseTouchDiesPlansNothing) {
	MakeOnMap();
	const Vec2f squad = Screen(pSim->GetSquad()->GetLocation());
	Touch(squad, 0);
	Frame();
	Touch(Screen(Vec2f(1000.0f, 700.0f)), 1);
	Frame(15);
	ASSERT_TRUE(spUI->IsDraggingSquad());
	ASSERT_TRUE(spMap->IsPending());
	rig.CommandsRun().clear();
	spUI->CancelInput();
	Frame(3);
	EXPECT_FALSE(spUI->IsDraggingSquad());
	EXPECT_EQ(spUI->GetDragTouch(), nullptr);
	EXPECT_FALSE(spMap->IsPending());
	for (const std::string& line : rig.CommandsRun())
		EXPECT_EQ(line.rfind("sim move_plan", 0), std::string::npos) << line;
	EXPECT_FALSE(Playing("map_drag_cancel"));
	// The finger's own lift afterwards is no release either.
	Touch(Screen(Vec2f(1000.0f, 700.0f)), 3);
	Frame(2);
	for (const std::string& line : rig.CommandsRun())
		EXPECT_EQ(line.rfind("sim move_plan", 0), std::string::npos) << line;
}

// The map pushed from the screen's edge while the squad is dragged stops
// when the finger can push it no more: let go inside the middle band (the
// plan starts no glide that would end the push), or a card dealt over the
// map while the finger is still at the edge (the card takes the finger's
// moves and its release). Either way the map must not slide on past the
// squad.
TEST_F(WorldMapTouch, ThePushFromTheScreensEdgeEndsWithTheFingersHoldOnTheMap) {
	MakeOnMap();
	// Inside the band (down to 85 % of the height) and within the push's
	// reach of the bottom edge (160 pixels).
	const Vec2f at(512.0f, 630.0f);
	TSmartPtr<CWorldMapCamera> spCamera = spMap->GetCamera();
	for (const bool bCard : {false, true}) {
		Touch(Screen(pSim->GetSquad()->GetLocation()), 0);
		Frame();
		Touch(at, 1);
		Frame(15);
		ASSERT_TRUE(spUI->IsDraggingSquad()) << bCard;
		ASSERT_GT(spCamera->GetPush().y, 0.0f) << bCard;
		if (bCard) {
			rig.Console("sim event squad");
			ASSERT_EQ(pSim->GetState(), SIMSTATE_WORLD_MAP_EVENT);
			Frame(2);
		} else {
			Touch(at, 3);
			Frame(2);
			ASSERT_EQ(spUI->GetDragTouch(), nullptr);
		}
		EXPECT_NE(spCamera->GetMode(), I32(CWorldMapCamera::MODE_PUSH)) << bCard;
		Frame(120);
		const Vec3f settled = spCamera->GetFocus();
		Frame(60);
		EXPECT_LT((spCamera->GetFocus() - settled).Length(), 0.01f) << bCard;
	}
}

// A finger held still on the squad starts the drag after a second, the
// marker on the squad itself.
TEST_F(WorldMapTouch, HoldingTheSquadStillStartsTheDragAfterASecond) {
	MakeOnMap();
	const Vec2f squad = Screen(pSim->GetSquad()->GetLocation());
	Touch(squad, 0);
	Frame(55);
	EXPECT_FALSE(spUI->IsDraggingSquad());
	EXPECT_FALSE(spMap->IsPending());
	Frame(10);
	EXPECT_TRUE(spUI->IsDraggingSquad());
	EXPECT_TRUE(spMap->IsPending());
	EXPECT_TRUE(spMap->IsPendingValid());
	const Vec2f at = pSim->GetSquad()->GetLocation();
	EXPECT_EQ(spMap->GetPendingPoint(), Vec2f(std::round(at.x), std::round(at.y)));
}

// Two fingers spreading zoom in, one wheel step a frame; closing zooms out.
TEST_F(WorldMapTouch, APinchZoomsByWheelSteps) {
	Make();
	TSmartPtr<CWorldMapCamera> spCamera = spMap->GetCamera();
	Touch(Vec2f(400, 400), 0, 1);
	Touch(Vec2f(600, 400), 0, 2);
	Frame();
	Touch(Vec2f(390, 400), 1, 1);
	Touch(Vec2f(610, 400), 1, 2);
	Frame();
	EXPECT_GT(spCamera->GetZoomSpeed(), 0.0f);
	for (int i = 0; i < 60; ++i)
		Frame();
	Touch(Vec2f(450, 400), 1, 1);
	Touch(Vec2f(550, 400), 1, 2);
	Frame();
	EXPECT_LT(spCamera->GetZoomSpeed(), 0.0f);
}

} // namespace
