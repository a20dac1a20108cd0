// What the gameplay interfaces look through in a game world: its three
// cameras, the view focus on the ground that a frame moves, the highlighted objects as weak links, and the
// interface camera following a camera node of a scene.
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/world/GameWorld.h"
#include "tests/platform/TempRoots.h"

#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

class CRecordingHandler : public ICustomDrawEventHandler {
public:
	void OnWorldDrawn() override { m_Calls += "world "; }
	void OnCustomObjectsDrawn() override { m_Calls += "objects "; }
	void OnWorldPassDrawn() override { m_Calls += "pass "; }
	void OnCustomDrawObject(CWorldObject*) override { m_Calls += "object "; }
	std::string m_Calls;
};

void ExpectNear(const Vec3f& got, const Vec3f& want) {
	EXPECT_NEAR(got.x, want.x, 1e-3f);
	EXPECT_NEAR(got.y, want.y, 1e-3f);
	EXPECT_NEAR(got.z, want.z, 1e-3f);
}

// A platform whose screen is twice as wide as high.
struct SWideScreen {
	SWideScreen() : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()) {
		m_Platform.SetScreenWidth(2000);
		m_Platform.SetScreenHeight(1000);
	}
	CTempRoots m_Roots;
	CPlatform m_Platform;
};

} // namespace

TEST(GameWorldView, AWorldMakesThreeCamerasAndAFrameThroughTheCurrentOneMovesTheFocus) {
	SWideScreen screen;
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	CSGCamera* pCamera = spWorld->GetCurrentCamera();
	ASSERT_NE(pCamera, nullptr);
	ASSERT_NE(spWorld->GetFreeCamera(), nullptr);
	ASSERT_NE(spWorld->GetUICamera(), nullptr);
	EXPECT_FALSE(pCamera->IsOrthographic());
	EXPECT_FLOAT_EQ(pCamera->GetAspect(), 2.0f);
	EXPECT_FLOAT_EQ(pCamera->GetFieldOfView(), 60.0f);
	EXPECT_FLOAT_EQ(spWorld->GetFreeCamera()->GetAspect(), 2.0f);
	ExpectNear(pCamera->GetWorldPosition(), Vec3f(-10, 75, -10));

	// A frame through the current camera moves the focus with it; a world
	// not set up has no scene, so the handler hears nothing.
	CRecordingHandler handler;
	pCamera->LookAtPoint(Vec3f(0, 10, -10), Vec3f(5, 0, 3));
	spWorld->RenderFromCamera(nullptr, &handler, 0);
	EXPECT_EQ(handler.m_Calls, "");
	ExpectNear(spWorld->GetViewFocus(), Vec3f(5, 0, 3));
	spWorld->RenderFromCamera(spWorld->GetUICamera(), nullptr, 0);
}

TEST(GameWorldView, TheViewFocusIsWhereTheViewRayMeetsTheGround) {
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	CSGCamera* pCamera = spWorld->GetCurrentCamera();
	struct {
		Vec3f eye, target, focus;
		const char* what;
	} cases[] = {
		{Vec3f(0, 10, 0), Vec3f(4, 5, 0), Vec3f(8, 0, 0), "above, looking down"},
		{Vec3f(0, -4, 0), Vec3f(0, -2, 2), Vec3f(0, 0, 4), "below, looking up"},
		{Vec3f(3, 10, 3), Vec3f(3, 20, 4), Vec3f(0, 0, 0), "above, looking up: the origin"},
		{Vec3f(3, 5, 3), Vec3f(9, 5, 3), Vec3f(0, 0, 0), "level above the ground: the origin"},
		{Vec3f(2, -0.0f, 7), Vec3f(2, 1, 7), Vec3f(2, 0, 7), "on the ground (minus zero), looking up"},
	};
	for (const auto& c : cases) {
		pCamera->LookAtPoint(c.eye, c.target);
		spWorld->UpdateViewFocus();
		SCOPED_TRACE(c.what);
		ExpectNear(spWorld->GetViewFocus(), c.focus);
	}
	// A camera on the ground looking almost level: its own position.
	Matrix43 flat = Matrix43::Identity();
	flat.SetRow(2, Vec3f(0, 0.00005f, 1));
	flat.SetRow(3, Vec3f(6, -0.0f, 1));
	pCamera->SetTransform(flat);
	spWorld->UpdateViewFocus();
	ExpectNear(spWorld->GetViewFocus(), Vec3f(6, 0, 1));
}

TEST(GameWorldView, HighlightsAreWeakLinksAndTheListTakesEachObjectOnce) {
	TSmartPtr<CDatabase> spDb = test::MakeWorldDatabase();
	const DBRef def = test::MakeDefinition(spDb, "crate");
	TSmartPtr<CGameWorld> spWorld = test::MakeInitialisedWorld<CGameWorld>(spDb);
	CWorldLocator at;
	CGameObject* pA = static_cast<CGameObject*>(spWorld->CreateObject(def, &at, CWorld::LOCAL_ID));
	CGameObject* pB = static_cast<CGameObject*>(spWorld->CreateObject(def, &at, CWorld::LOCAL_ID));
	ASSERT_TRUE(pA && pB);
	EXPECT_TRUE(pA->IsIntact()); // objects start intact

	spWorld->SetHighlight(pA);
	spWorld->AddHighlight(pB);
	spWorld->AddHighlight(pB);
	EXPECT_EQ(spWorld->GetHighlight(), pA);
	EXPECT_EQ(spWorld->GetHighlightCount(), 1u);
	EXPECT_TRUE(spWorld->IsHighlighted(pA));
	EXPECT_TRUE(spWorld->IsHighlighted(pB));

	// A removed object reads as null wherever it was highlighted.
	spWorld->RemoveObjectById(pB->GetId());
	EXPECT_EQ(spWorld->GetHighlightAt(0), nullptr);
	EXPECT_EQ(spWorld->GetHighlightAt(5), nullptr);

	spWorld->ClearHighlights();
	spWorld->SetHighlight(nullptr);
	EXPECT_EQ(spWorld->GetHighlightCount(), 0u);
	EXPECT_EQ(spWorld->GetHighlight(), nullptr);
	EXPECT_FALSE(spWorld->IsHighlighted(pA));
}

TEST(GameWorldView, TheInterfaceCameraFollowsACameraNodeInWorldSpaceUntilTheNodeDies) {
	SWideScreen screen;
	TSmartPtr<CSGNode> spRig = MakeRef<CSGNode>("rig");
	TSmartPtr<CSGCamera> spNode = MakeRef<CSGCamera>();
	spRig->AddChild(spNode);
	spNode->SetPerspective(1.5f, 45.0f, 0.5f, 300.0f);
	spNode->LookAtPoint(Vec3f(0, 5, 0), Vec3f(0, 0, 10));
	CUICameraSG camera;

	camera.SetSource(spNode, false);
	EXPECT_EQ(camera.GetSource(), spNode.Get());
	// Always the screen's aspect ratio, the node's angle and depths.
	EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
	EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 45.0f);
	EXPECT_FLOAT_EQ(camera.GetNear(), 0.5f);
	EXPECT_FLOAT_EQ(camera.GetFar(), 300.0f);
	ExpectNear(camera.GetWorldPosition(), Vec3f(0, 5, 0));

	// The rig moves: the next step follows the node's world place.
	Matrix43 moved = Matrix43::Identity();
	moved.SetRow(3, Vec3f(100, 0, -20));
	spRig->SetTransform(moved);
	camera.Update(0.1f);
	ExpectNear(camera.GetWorldPosition(), Vec3f(100, 5, -20));
	ExpectNear(camera.GetWorldTransform().Row(2), spNode->GetWorldTransform().Row(2));

	// Widening leaves a 3:2 node as it is; the game camera's pose follows.
	camera.SetSource(spNode, true);
	EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
	EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 45.0f);
	EXPECT_FLOAT_EQ(spNode->GetAspect(), 1.5f); // the node keeps its own
	ExpectNear(camera.GetEye(), Vec3f(100, 5, -20));
	ExpectNear(camera.GetViewDirection(), spNode->GetWorldTransform().Row(2));
	// An orthographic node: its height kept, its width fitted.
	spNode->SetOrthographic(30.0f, 10.0f, 1.0f, 50.0f);
	camera.Update(0.1f);
	EXPECT_TRUE(camera.IsOrthographic());
	EXPECT_FLOAT_EQ(camera.GetAspect(), 20.0f);
	EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 10.0f);

	// The node dies: the camera stays where it was.
	spRig->SetTransform(Matrix43::Identity());
	spNode = nullptr;
	spRig = nullptr;
	camera.Update(0.1f);
	EXPECT_EQ(camera.GetSource(), nullptr);
	ExpectNear(camera.GetWorldPosition(), Vec3f(100, 5, -20));

	// A plain node lends only its place.
	TSmartPtr<CSGSpatial> spPlain = MakeRef<CSGSpatial>("marker");
	spPlain->SetTransform(moved);
	camera.SetSource(spPlain, true);
	ExpectNear(camera.GetWorldPosition(), Vec3f(100, 0, -20));
	EXPECT_TRUE(camera.IsOrthographic());
}

TEST(GameWorldView, OnlyA16By9SourceIsWidenedEachTimeAndADeadSourceAppliesNothing) {
	SWideScreen screen;
	const struct {
		float aspect;
		float fovAfterTwo;
	} cases[] = {{16.0f / 9.0f, 60.0f * 1.21f}, {1.6f, 60.0f}, {4.0f / 3.0f, 60.0f}, {1.5f, 60.0f}, {2.0f, 60.0f}};
	for (const auto& c : cases) {
		TSmartPtr<CSGCamera> spNode = MakeRef<CSGCamera>();
		spNode->SetPerspective(c.aspect, 60.0f, 1.0f, 100.0f);
		CUICameraSG camera;
		camera.SetSource(spNode, true);
		camera.SetSource(spNode, true);
		EXPECT_NEAR(spNode->GetFieldOfView(), c.fovAfterTwo, 1e-3f) << c.aspect;
		EXPECT_NEAR(camera.GetFieldOfView(), c.fovAfterTwo, 1e-3f) << c.aspect;
		EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f) << c.aspect;
		// Without widening nothing changes.
		camera.SetSource(spNode, false);
		EXPECT_NEAR(spNode->GetFieldOfView(), c.fovAfterTwo, 1e-3f) << c.aspect;
	}
	// A dead source: Apply leaves the camera as it was.
	CUICameraSG camera;
	{
		TSmartPtr<CSGCamera> spNode = MakeRef<CSGCamera>();
		spNode->SetPerspective(1.5f, 50.0f, 2.0f, 90.0f);
		spNode->LookAtPoint(Vec3f(1, 2, 3), Vec3f(4, 2, 3));
		camera.SetSource(spNode, false);
	}
	camera.SetPerspective(1.0f, 30.0f, 3.0f, 33.0f);
	camera.Apply();
	EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 30.0f);
	EXPECT_FLOAT_EQ(camera.GetFar(), 33.0f);
	ExpectNear(camera.GetWorldPosition(), Vec3f(1, 2, 3));
}
