// The world map's camera on an 800 x 600 view looking down at the ground:
// a finger's drag (threshold, no jump, the ground point staying under the
// finger, the glide after release), the glide to a point, keys and the
// wheel, the edge push, locking, the limit polygon and frames of no time.
#include "engine/platform/input/GameTouch.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SGCamera.h"
#include "game/world/worldmap/WorldMapCamera.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CMapViewPlatform : public CPlatform {
public:
	explicit CMapViewPlatform(const CTempRoots& roots) : CPlatform(roots.Bundle().c_str(), roots.Documents().c_str()) {
		SetScreenWidth(800);
		SetScreenHeight(600);
	}
	I32 GetViewWidth() const override { return 800; }
	I32 GetViewHeight() const override { return 600; }
};

struct WorldMapCamera : ::testing::Test {
	WorldMapCamera() : platform(roots), spView(new CSGCamera()), spCamera(MakeRef<CWorldMapCamera>()) {
		spView->SetPerspective(4.0f / 3.0f, 60.0f, 1.0f, 400.0f);
		spView->LookAtPoint(Vec3f(0.0f, 30.0f, -12.0f), Vec3f(0.0f, 0.0f, 0.0f));
	}
	TSmartPtr<CGameTouchInput> Touch(float x, float y) {
		TSmartPtr<CGameTouchInput> spTouch(new CGameTouchInput(1, nullptr));
		spTouch->m_iState = GESTURE_DRAG_X;
		spTouch->m_Start.m_fX = spTouch->m_Current.m_fX = x;
		spTouch->m_Start.m_fY = spTouch->m_Current.m_fY = y;
		return spTouch;
	}
	Vec3f Ground(float x, float y) {
		Vec3f out;
		EXPECT_TRUE(CWorldMapCamera::PickGround(spView, Vec2f(x, y), 0.0f, out));
		return out;
	}

	CTempRoots roots;
	CMapViewPlatform platform;
	TSmartPtr<CSGCamera> spView;
	TSmartPtr<CWorldMapCamera> spCamera;
};

TEST_F(WorldMapCamera, ADragStartsAtTwentyPixelsWithoutAJumpKeepsTheGroundUnderTheFingerAndGlidesOn) {
	TSmartPtr<CGameTouchInput> spTouch = Touch(400.0f, 300.0f);
	spTouch->m_Current.m_fY = 319.0f;
	EXPECT_FALSE(spCamera->OnDrag(*spTouch));
	spCamera->Update(spView, kFrame);
	EXPECT_EQ(spCamera->GetFocus(), Vec3f(0.0f, 0.0f, 0.0f));
	spTouch->m_Current.m_fY = 320.0f;
	EXPECT_TRUE(spCamera->OnDrag(*spTouch));
	EXPECT_TRUE(spCamera->IsDragging());
	spCamera->Update(spView, kFrame);
	EXPECT_EQ(spCamera->GetFocus(), Vec3f(0.0f, 0.0f, 0.0f)) << "no jump at the drag's start";

	// The finger moves on: the focus moves by the ground between the anchor
	// and the finger (the view itself stays, as the map places it later).
	spTouch->m_Current.m_fX = 460.0f;
	spTouch->m_Current.m_fY = 350.0f;
	EXPECT_TRUE(spCamera->OnDrag(*spTouch));
	spCamera->Update(spView, kFrame);
	const Vec3f expected = Ground(400.0f, 320.0f) - Ground(460.0f, 350.0f);
	EXPECT_NEAR(spCamera->GetFocus().x, expected.x, 1e-4f);
	EXPECT_NEAR(spCamera->GetFocus().z, expected.z, 1e-4f);
	const Vec3f v = spCamera->GetVelocity();
	EXPECT_NEAR(v.x, expected.x * 60.0f, 1e-2f);

	// A frame of no time keeps the velocity and every value finite, though
	// the finger moved.
	spTouch->m_Current.m_fX = 470.0f;
	spCamera->Update(spView, 0.0f);
	EXPECT_EQ(spCamera->GetVelocity(), v);
	EXPECT_TRUE(std::isfinite(spCamera->GetFocus().x) && std::isfinite(spCamera->GetFocus().z));

	// The finger lets go: the glide loses 7 % of its speed per frame.
	spTouch = nullptr;
	const Vec3f before = spCamera->GetFocus();
	spCamera->Update(spView, kFrame);
	EXPECT_FALSE(spCamera->IsDragging());
	EXPECT_NEAR(spCamera->GetVelocity().x, v.x * 0.93f, 1e-3f);
	EXPECT_NEAR(spCamera->GetFocus().x, before.x + v.x * 0.93f * kFrame, 1e-4f);
	spCamera->Update(spView, kFrame);
	EXPECT_NEAR(spCamera->GetVelocity().x, v.x * 0.93f * 0.93f, 1e-3f);
}

TEST_F(WorldMapCamera, MoveToZoomKeysTheWheelAndLocking) {
	spCamera->MoveTo(Vec3f(10.0f, 0.0f, 0.0f));
	spCamera->Update(spView, kFrame);
	EXPECT_NEAR(spCamera->GetFocus().x, 0.5f, 1e-4f);

	Event_MouseWheel up {1};
	EXPECT_TRUE(spCamera->OnWheel(up));
	EXPECT_FLOAT_EQ(spCamera->GetZoomSpeed(), 10.5f);
	for (int i = 0; i < 120; ++i)
		spCamera->Update(spView, kFrame);
	EXPECT_FLOAT_EQ(spCamera->GetZoom(), 1.0f);
	EXPECT_LT(std::fabs(spCamera->GetZoomSpeed()), 0.01f);
	Event_MouseWheel none {0};
	EXPECT_FALSE(spCamera->OnWheel(none));
	Event_KeyInput x {1, 88, 0, 0, 0};
	for (int i = 0; i < 30; ++i) {
		EXPECT_TRUE(spCamera->OnKey(x));
		EXPECT_FLOAT_EQ(spCamera->GetZoomSpeed(), -0.5f);
		spCamera->Update(spView, kFrame);
	}
	EXPECT_LT(spCamera->GetZoom(), 1.0f);

	// Locked: a drag is swallowed and nothing moves, yet MoveTo glides.
	spCamera->SetFocus(Vec3f(0.0f, 0.0f, 0.0f));
	spCamera->SetLocked(true);
	TSmartPtr<CGameTouchInput> spTouch = Touch(400.0f, 300.0f);
	spTouch->m_Current.m_fX = 500.0f;
	EXPECT_TRUE(spCamera->OnDrag(*spTouch));
	spCamera->Update(spView, kFrame);
	EXPECT_EQ(spCamera->GetFocus(), Vec3f(0.0f, 0.0f, 0.0f));
	spCamera->MoveTo(Vec3f(0.0f, 0.0f, 10.0f));
	spCamera->Update(spView, kFrame);
	EXPECT_NEAR(spCamera->GetFocus().z, 0.5f, 1e-4f);
}

TEST_F(WorldMapCamera, TheEdgePushGrowsWithTheSquareOfTheDepthAndMovesTheFocus) {
	const Rect screen(0.0f, 0.0f, 800.0f, 600.0f);
	const struct {
		Vec2f point;
		Vec2f push;
		I32 mode;
	} cases[] = {
		{Vec2f(120.0f, 300.0f), Vec2f(-0.0625f, 0.0f), CWorldMapCamera::MODE_PUSH},
		{Vec2f(0.0f, 300.0f), Vec2f(-1.0f, 0.0f), CWorldMapCamera::MODE_PUSH},
		{Vec2f(720.0f, 580.0f), Vec2f(0.25f, 0.765625f), CWorldMapCamera::MODE_PUSH},
		{Vec2f(400.0f, 300.0f), Vec2f(0.0f, 0.0f), CWorldMapCamera::MODE_IDLE},
	};
	for (const auto& c : cases) {
		spCamera->PushFromEdges(screen, c.point);
		EXPECT_NEAR(spCamera->GetPush().x, c.push.x, 1e-6f);
		EXPECT_NEAR(spCamera->GetPush().y, c.push.y, 1e-6f);
		EXPECT_EQ(spCamera->GetMode(), c.mode);
	}
	spCamera->PushFromEdges(screen, Vec2f(0.0f, 300.0f));
	for (int i = 0; i < 10; ++i)
		spCamera->Update(spView, kFrame);
	const Vec3f dir = Ground(399.0f, 300.0f) - Ground(400.0f, 300.0f);
	EXPECT_GT(spCamera->GetFocus().x * dir.x, 0.0f) << "pushed towards the left edge's ground";
	spCamera->StopPush();
	EXPECT_EQ(spCamera->GetMode(), CWorldMapCamera::MODE_IDLE);
}

TEST_F(WorldMapCamera, TheLimitPolygonHoldsTheFocusAndDropsPointsAtAnAngleTaken) {
	TArray<Vec3f> corners;
	for (const Vec3f& p : {Vec3f(10.0f, 0.0f, 10.0f), Vec3f(-10.0f, 0.0f, 10.0f), Vec3f(-10.0f, 0.0f, -10.0f),
			 Vec3f(10.0f, 0.0f, -10.0f)})
		corners.Add(p);
	spCamera->LoadLimitPoints(corners);
	ASSERT_EQ(spCamera->GetLimits().GetCount(), 4u);
	const struct {
		Vec3f focus;
		Vec3f held;
	} cases[] = {
		{Vec3f(3.0f, 0.0f, -4.0f), Vec3f(3.0f, 0.0f, -4.0f)},
		{Vec3f(20.0f, 0.0f, 0.0f), Vec3f(10.0f, 0.0f, 0.0f)},
		{Vec3f(0.0f, 0.0f, -15.0f), Vec3f(0.0f, 0.0f, -10.0f)},
		// Beyond the polygon's last corner, on its diagonal: back to it.
		{Vec3f(-20.0f, 0.0f, 20.0f), Vec3f(-10.0f, 0.0f, 10.0f)},
	};
	for (const auto& c : cases) {
		spCamera->SetFocus(c.focus);
		spCamera->ApplyLimits();
		EXPECT_NEAR(spCamera->GetFocus().x, c.held.x, 1e-4f) << c.focus.x << " " << c.focus.z;
		EXPECT_NEAR(spCamera->GetFocus().z, c.held.z, 1e-4f) << c.focus.x << " " << c.focus.z;
	}

	// Points at an angle already taken (farther out, or coincident) are
	// dropped; fewer than two points leave the polygon.
	TArray<Vec3f> doubled = corners;
	doubled.Add(Vec3f(20.0f, 0.0f, 20.0f));
	doubled.Add(Vec3f(-20.0f, 0.0f, -20.0f));
	doubled.Add(Vec3f(-10.0f, 0.0f, 10.0f));
	doubled.Add(Vec3f(10.0f, 0.0f, -10.0f));
	spCamera->LoadLimitPoints(doubled);
	EXPECT_EQ(spCamera->GetLimits().GetCount(), 4u);
	TArray<Vec3f> one;
	one.Add(Vec3f(1.0f, 0.0f, 1.0f));
	spCamera->LoadLimitPoints(one);
	EXPECT_EQ(spCamera->GetLimits().GetCount(), 4u);
	// Points off the finite numbers take no part; collinear ones keep the
	// focus finite.
	TArray<Vec3f> odd;
	odd.Add(Vec3f(std::nanf(""), 0.0f, 0.0f));
	odd.Add(Vec3f(INFINITY, 0.0f, 1.0f));
	odd.Add(Vec3f(0.0f, 0.0f, 0.0f));
	spCamera->LoadLimitPoints(odd);
	EXPECT_EQ(spCamera->GetLimits().GetCount(), 4u);
	TArray<Vec3f> line;
	for (int i = 0; i < 4; ++i)
		line.Add(Vec3f(float(i), 0.0f, 0.0f));
	spCamera->LoadLimitPoints(line);
	spCamera->SetFocus(Vec3f(3.0f, 0.0f, 7.0f));
	spCamera->Update(spView, kFrame);
	EXPECT_TRUE(std::isfinite(spCamera->GetFocus().x) && std::isfinite(spCamera->GetFocus().z));
	// All at one point: one point, no limits, the focus free and finite.
	TArray<Vec3f> same;
	for (int i = 0; i < 3; ++i)
		same.Add(Vec3f(5.0f, 0.0f, 5.0f));
	spCamera->LoadLimitPoints(same);
	EXPECT_EQ(spCamera->GetLimits().GetCount(), 1u);
	spCamera->SetFocus(Vec3f(50.0f, 0.0f, 50.0f));
	spCamera->Update(spView, kFrame);
	EXPECT_EQ(spCamera->GetFocus(), Vec3f(50.0f, 0.0f, 50.0f));
}

} // namespace

// The ground grid's fade and axes.
#include "game/world/env/WorldEnv.h"
#include "game/world/worldmap/MapGridOverlay.h"

namespace {

TEST(MapGridOverlay, FadesEaseInQuadraticallyRestartFromTheShownColourAndTakeATimelessTargetAtOnce) {
	CMapGridOverlay grid;
	const Color4 white(1.0f, 1.0f, 1.0f, 1.0f), black(1.0f, 0.0f, 0.0f, 0.0f);
	// The set-up call: black in no time is the state already.
	grid.SetFade(black, 0.0f);
	EXPECT_FALSE(grid.IsVisible());
	grid.SetFade(white, 1.0f);
	grid.Update(0.5f);
	EXPECT_EQ(grid.Evaluate(nullptr), Color4(1.0f, 0.25f, 0.25f, 0.25f));
	// The same call every frame does not restart it.
	grid.SetFade(white, 1.0f);
	EXPECT_FLOAT_EQ(grid.GetClock(), 0.5f);
	// Back to black from the colour shown, over a whole second.
	grid.SetFade(black, 1.0f);
	grid.Update(0.5f);
	EXPECT_EQ(grid.Evaluate(nullptr), Color4(1.0f, 0.25f - 0.25f * 0.25f, 0.25f - 0.25f * 0.25f, 0.25f - 0.25f * 0.25f));
	grid.Update(0.5f);
	EXPECT_EQ(grid.Evaluate(nullptr), black);
	grid.Update(3.0f);
	EXPECT_FLOAT_EQ(grid.GetClock(), 1.0f);
	// No time, or less: the target at once, every value finite.
	for (float d : {0.0f, -1.0f}) {
		grid.SetFade(white, 0.5f);
		grid.SetFade(Color4(1.0f, 0.5f, 0.5f, 0.5f), d);
		const Color4 c = grid.Evaluate(nullptr);
		EXPECT_EQ(c, Color4(1.0f, 0.5f, 0.5f, 0.5f)) << d;
		grid.Update(1.0f / 60.0f);
		EXPECT_TRUE(std::isfinite(grid.Evaluate(nullptr).r));
	}
	TSmartPtr<CASWorldEnv> spEnv(new CASWorldEnv());
	grid.Evaluate(spEnv);
	EXPECT_EQ(spEnv->m_colGrid, grid.GetCurrent());
}

TEST(MapGridOverlay, AxesTakeTheirGroundPartsAndReachTheShaderConstants) {
	CMapGridOverlay grid;
	TSmartPtr<CASWorldEnv> spEnv(new CASWorldEnv());
	CASWorldEnv& env = *spEnv;
	const struct {
		Vec3f a, b, u, v;
	} cases[] = {
		// A camera looking straight down along z.
		{Vec3f(1.0f, 0.0f, 0.0f), Vec3f(0.0f, 1.0f, -1.0f), Vec3f(1.0f, 0.0f, 0.0f), Vec3f(0.0f, 0.0f, -1.0f)},
		{Vec3f(3.0f, 5.0f, 4.0f), Vec3f(0.0f, -2.0f, 2.0f), Vec3f(0.6f, 0.0f, 0.8f), Vec3f(0.0f, 0.0f, 1.0f)},
		// No ground part: left as it is, not normalised.
		{Vec3f(0.0f, 1.0f, 0.0f), Vec3f(0.001f, 0.0f, 0.0f), Vec3f(0.0f, 0.0f, 0.0f), Vec3f(0.001f, 0.0f, 0.0f)},
	};
	for (const auto& c : cases) {
		grid.SetAxes(&env, c.a, c.b);
		EXPECT_NEAR((grid.GetAxisU() - c.u).LengthSq(), 0.0f, 1e-10f);
		EXPECT_NEAR((grid.GetAxisV() - c.v).LengthSq(), 0.0f, 1e-10f);
		EXPECT_EQ(env.m_vGridAxisX, grid.GetAxisU());
		EXPECT_EQ(env.m_vGridAxisZ, grid.GetAxisV() * -1.0f);
	}
}

} // namespace

// The map's music by the campaign's state.
#include "engine/db/Database.h"
#include "game/world/GameWorldMap.h"

namespace {

struct SStateSource : IWorldMapSource {
	I32 m_iState = 1;
	bool FindDestination(const String& name, SWorldMapPlace& out) override {
		(void)name;
		(void)out;
		return false;
	}
	I32 GetState() const override { return m_iState; }
};

TEST(WorldMapScene, TheBaseCampPlaysTheHomeBaseMusicAndTheWorldMapTheLevels) {
	CDatabase db;
	DBRef music = db.GetRoot().CreateChild("node", "music");
	const DBRef home = music.CreateChild("node", "pl_homebase");
	const DBRef own = music.CreateChild("node", "pl_worldmap");
	DBRef level = db.GetRoot().CreateChild("node", "worldmap");
	level.CreateChild("node", "environment").SetString("playlist", "/music.pl_worldmap");
	TSmartPtr<CGameWorldMap> spMap = MakeRef<CGameWorldMap>();
	ASSERT_TRUE(spMap->Init(level));
	EXPECT_EQ(spMap->GetPlaylist(), own) << "without a source";
	SStateSource source;
	spMap->SetSource(&source);
	EXPECT_EQ(spMap->GetPlaylist(), home);
	source.m_iState = 2;
	EXPECT_EQ(spMap->GetPlaylist(), own);
	spMap->SetSource(nullptr);
	// A second Init: a fresh camera and grid, and a new route light while
	// the old one is off and no longer listed.
	spMap->GetGrid().SetFade(Color4(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
	const TSmartPtr<CWorldMapCamera> spFirst = spMap->GetCamera();
	TSmartPtr<db::CDBGameLight> spOldLight = spMap->GetRouteLight();
	ASSERT_NE(spOldLight, nullptr);
	EXPECT_FALSE(spOldLight->IsOn());
	const I32 listed = spMap->GetLights().GetRegisteredCount();
	spOldLight->SetOn(true);
	ASSERT_TRUE(spMap->Init(level));
	EXPECT_NE(spMap->GetCamera(), spFirst);
	ASSERT_NE(spMap->GetRouteLight(), nullptr);
	EXPECT_NE(spMap->GetRouteLight(), spOldLight.Get());
	EXPECT_FALSE(spOldLight->IsOn());
	EXPECT_FALSE(spMap->GetRouteLight()->IsOn());
	EXPECT_EQ(spMap->GetLights().GetRegisteredCount(), listed);
	EXPECT_FALSE(spMap->GetGrid().IsVisible());
	EXPECT_EQ(spMap->GetGrid().GetTarget(), Color4(1.0f, 0.0f, 0.0f, 0.0f));
}

// The grid fades in while a drop point is chosen and out in every other
// state, each draw starting from the colour the last one showed.
TEST(WorldMapScene, TheGridFadesInInTheBaseCampAndOutElsewhere) {
	CDatabase db;
	DBRef level = db.GetRoot().CreateChild("node", "worldmap");
	level.CreateChild("node", "environment");
	TSmartPtr<CGameWorldMap> spMap = MakeRef<CGameWorldMap>();
	ASSERT_TRUE(spMap->Init(level));
	CMapGridOverlay& grid = spMap->GetGrid();
	spMap->DrawGrid(nullptr);
	EXPECT_EQ(grid.GetTarget(), Color4(1.0f, 0.0f, 0.0f, 0.0f)) << "without a source";
	EXPECT_FALSE(grid.IsVisible());
	SStateSource source;
	spMap->SetSource(&source);
	spMap->DrawGrid(nullptr);
	EXPECT_EQ(grid.GetTarget(), Color4(1.0f, 1.0f, 1.0f, 1.0f));
	EXPECT_EQ(grid.GetDuration(), 1.0f);
	spMap->Update(0.5);
	spMap->DrawGrid(nullptr);
	EXPECT_EQ(grid.GetClock(), 0.5f) << "the same target again keeps the fade going";
	EXPECT_FLOAT_EQ(grid.GetCurrent().r, 0.25f);
	source.m_iState = 2;
	spMap->DrawGrid(nullptr);
	EXPECT_EQ(grid.GetTarget(), Color4(1.0f, 0.0f, 0.0f, 0.0f));
	EXPECT_FLOAT_EQ(grid.GetCurrent().g, 0.25f) << "a new fade starts from the shown colour";
	spMap->Update(1.0);
	spMap->DrawGrid(nullptr);
	EXPECT_FALSE(grid.IsVisible());
	spMap->SetSource(nullptr);
}

} // namespace

namespace {

TEST(WorldMapScene, TheHelicoptersTransformIsScaledBankedThenTurned) {
	const float kPi = 3.14159265f;
	const struct {
		float heading, bank;
		Vec3f x, y, z;
	} rows[] = {
		{0.0f, 0.0f, Vec3f(0.4f, 0.0f, 0.0f), Vec3f(0.0f, 0.4f, 0.0f), Vec3f(0.0f, 0.0f, 0.4f)},
		{kPi / 2.0f, 0.0f, Vec3f(0.0f, 0.0f, 0.4f), Vec3f(0.0f, 0.4f, 0.0f), Vec3f(-0.4f, 0.0f, 0.0f)},
		{0.0f, kPi / 2.0f, Vec3f(0.0f, -0.4f, 0.0f), Vec3f(0.4f, 0.0f, 0.0f), Vec3f(0.0f, 0.0f, 0.4f)},
		{kPi, kPi / 6.0f, Vec3f(-0.4f * 0.8660254f, -0.2f, 0.0f), Vec3f(-0.2f, 0.4f * 0.8660254f, 0.0f),
			Vec3f(0.0f, 0.0f, -0.4f)},
	};
	const Vec3f p(3.0f, 2.0f, -7.0f);
	for (const auto& r : rows) {
		const Matrix43 m = CGameWorldMap::HelicopterTransform(p, r.heading, r.bank);
		const Vec3f want[4] = {r.x, r.y, r.z, p};
		for (int i = 0; i < 4; ++i)
			EXPECT_NEAR((m.Row(i) - want[i]).LengthSq(), 0.0f, 1e-10f) << r.heading << " " << r.bank << " row " << i;
	}
	// Without a model nothing is placed, yet the place is kept.
	CDatabase db;
	DBRef level = db.GetRoot().CreateChild("node", "worldmap");
	level.CreateChild("node", "environment");
	TSmartPtr<CGameWorldMap> spMap = MakeRef<CGameWorldMap>();
	ASSERT_TRUE(spMap->Init(level));
	EXPECT_EQ(spMap->GetHelicopter(), nullptr);
	spMap->PlaceHelicopter(p, 1.0f, 0.5f);
	EXPECT_EQ(spMap->GetHelicopterPosition(), p);
}

} // namespace
