// The game camera and the free camera on a platform screen of 2048 x 1536:
// construction, the depth range picked from the eye's height, turning by
// touch (also before the view has a size), focusing, bookmarks and the
// display name.
#include "engine/platform/Platform.h"
#include "game/world/camera/UICameras.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace vorn;

namespace {

void ExpectNear(const Vec3f& got, const Vec3f& want, float tolerance = 1e-3f) {
	EXPECT_NEAR(got.x, want.x, tolerance);
	EXPECT_NEAR(got.y, want.y, tolerance);
	EXPECT_NEAR(got.z, want.z, tolerance);
}

struct SScreen {
	SScreen(I32 width, I32 height) : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()) {
		m_Platform.SetScreenWidth(width);
		m_Platform.SetScreenHeight(height);
	}
	CTempRoots m_Roots;
	CPlatform m_Platform;
};

class CTestBookmark : public ICameraBookmark {
public:
	String GetName() const override { return String("Gate"); }
};

Event_Touch Touch(I32 x, I32 y, I32 phase) {
	Event_Touch e {};
	e.m_iX = x;
	e.m_iY = y;
	e.m_iPhase = phase;
	return e;
}

TEST(FreeCamera, ANewFreeCameraLooksFromAboveAtTheScreensAspect) {
	SScreen screen(2048, 1536);
	TSmartPtr<CUICameraFree> spCamera = MakeRef<CUICameraFree>();
	EXPECT_NEAR(spCamera->GetAspect(), 1.3333f, 1e-4f);
	EXPECT_FLOAT_EQ(spCamera->GetFieldOfView(), 75.0f);
	EXPECT_FLOAT_EQ(spCamera->GetNear(), 1.0f);
	EXPECT_FLOAT_EQ(spCamera->GetFar(), 200.0f);
	EXPECT_FLOAT_EQ(spCamera->GetDistance(), 10.0f);
	ExpectNear(spCamera->GetEye(), Vec3f(0, 15, 0));
	EXPECT_FALSE(spCamera->IsOrthographic());
	EXPECT_EQ(std::string(spCamera->GetDisplayName().GetText()), "Default [Perspective]");
	EXPECT_EQ(spCamera->GetBookmarkName().GetLength(), 0);
}

TEST(FreeCamera, ApplyingPicksTheDepthRangeFromTheEyesHeight) {
	SScreen screen(2048, 1536);
	const struct {
		float height, far, near;
	} cases[] = {{-300.0f, 550.0f, 0.55f}, {10.0f, 400.0f, 0.4f}, {0.0f, 400.0f, 0.4f}, {1000.0f, 1600.0f, 1.6f}};
	for (const auto& c : cases) {
		TSmartPtr<CCamera> spCamera = MakeRef<CCamera>();
		spCamera->SetEye(Vec3f(3, c.height, -2));
		spCamera->SetEyeOffset(Vec3f(0, 1, 0));
		spCamera->Apply();
		EXPECT_FLOAT_EQ(spCamera->GetFar(), c.far) << c.height;
		EXPECT_FLOAT_EQ(spCamera->GetNear(), c.near) << c.height;
		EXPECT_NEAR(spCamera->GetAspect(), 1.3333f, 1e-4f);
		// Placed at eye plus offset, looking along the direction, upright.
		const Matrix43 world = spCamera->GetWorldTransform();
		ExpectNear(world.Row(3), Vec3f(3, c.height + 1, -2));
		ExpectNear(world.Row(2), spCamera->GetViewDirection());
		EXPECT_GT(world.Row(1).y, 0.0f) << c.height;
	}
	// Straight down: nothing happens at all.
	TSmartPtr<CCamera> spDown = MakeRef<CCamera>();
	spDown->SetEye(Vec3f(0, -300, 0));
	spDown->SetViewDirection(Vec3f(0, -1, 0));
	const float near = spDown->GetNear(), far = spDown->GetFar();
	spDown->Apply();
	EXPECT_EQ(spDown->GetNear(), near);
	EXPECT_EQ(spDown->GetFar(), far);
	ExpectNear(spDown->GetWorldTransform().Row(3), Vec3f(0, 0, 0));
}

TEST(FreeCamera, ADragTurnsTheCameraAboutItsEye) {
	SScreen screen(2048, 1536);
	TSmartPtr<CUICameraFree> spCamera = MakeRef<CUICameraFree>();
	spCamera->Update(0.0f);
	ExpectNear(spCamera->GetViewDirection(), Vec3f(0, 0, 1));
	ExpectNear(spCamera->GetFocus(), Vec3f(0, 15, 10));
	// One screen height down in one move: the pitch stops short of straight down.
	spCamera->OnTouch(Touch(100, 0, 0));
	spCamera->OnTouch(Touch(100, 1536, 1));
	EXPECT_NEAR(spCamera->GetPitch(), -0.49f * 3.1415f, 1e-4f);
	EXPECT_NEAR(spCamera->GetPitch(), -1.539f, 1e-3f);
	// A quarter of the width to the right: yaw 4.5 / 4; the eye stays.
	spCamera->OnTouch(Touch(100 + 512, 1536, 1));
	EXPECT_NEAR(spCamera->GetYaw(), 1.125f, 1e-5f);
	// Other phases and keys turn nothing.
	spCamera->OnTouch(Touch(2000, 0, 3));
	spCamera->OnTouch(Touch(0, 0, 0));
	EXPECT_NEAR(spCamera->GetYaw(), 1.125f, 1e-5f);
	spCamera->Update(0.016f);
	const float p = spCamera->GetPitch(), y = 1.125f;
	ExpectNear(spCamera->GetViewDirection(), Vec3f(-std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y)));
	ExpectNear(spCamera->GetRightVector(), Vec3f(std::cos(y), 0, std::sin(y)));
	ExpectNear(spCamera->GetEye(), Vec3f(0, 15, 0));

	// Before the view has a size, a move turns nothing and nothing is divided by zero.
	SScreen none(0, 0);
	TSmartPtr<CUICameraFree> spEarly = MakeRef<CUICameraFree>();
	EXPECT_FLOAT_EQ(spEarly->GetAspect(), 1.0f);
	spEarly->OnTouch(Touch(0, 0, 0));
	spEarly->OnTouch(Touch(50, 50, 1));
	EXPECT_EQ(spEarly->GetYaw(), 0.0f);
	EXPECT_EQ(spEarly->GetPitch(), 0.0f);
}

TEST(FreeCamera, FocusingFitsTheRadiusAndKeepsTheEyeFromSinking) {
	SScreen screen(2048, 1536);
	TSmartPtr<CUICameraFree> spCamera = MakeRef<CUICameraFree>();
	// The default direction looks down; projection scale 1 (nothing applied
	// yet) and radius 0 give distance 1, which the height rule raises so
	// that the eye stays at 15.
	spCamera->FocusOn(Vec3f(4, 0, 4), false, 0.0f);
	ExpectNear(spCamera->GetFocus(), Vec3f(4, 0, 4));
	EXPECT_NEAR(spCamera->GetEye().y, 15.0f, 0.05f);
	EXPECT_NEAR(spCamera->GetDistance(), 15.0f / 0.904534f, 0.05f);
	// Kept: distance 1, the eye comes down to the point.
	spCamera->FocusOn(Vec3f(4, 0, 4), true, 0.0f);
	EXPECT_NEAR(spCamera->GetDistance(), 1.0f, 2e-3f);
	ExpectNear(spCamera->GetEye(), Vec3f(4, 0, 4) - spCamera->GetViewDirection(), 2e-3f);

	// Another camera's pose: its world position and forward axis.
	TSmartPtr<CSGCamera> spSource = MakeRef<CSGCamera>();
	spSource->LookAtPoint(Vec3f(10, 5, 0), Vec3f(10, 5, 10));
	spSource->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	spCamera->ResetFrom(spSource);
	ExpectNear(spCamera->GetEye(), Vec3f(10, 5, 0));
	ExpectNear(spCamera->GetViewDirection(), Vec3f(0, 0, 1));
	EXPECT_NEAR(spCamera->GetYaw(), 0.0f, 1e-4f);
	EXPECT_FLOAT_EQ(spCamera->GetNear(), 0.1f);
	EXPECT_FLOAT_EQ(spCamera->GetFar(), 200.0f);
	spCamera->ResetFrom(nullptr);
	EXPECT_FLOAT_EQ(spCamera->GetFar(), 1000.0f);
}

TEST(FreeCamera, ABookmarkGivesItsPoseAndNameAndTakesEveryChange) {
	SScreen screen(2048, 1536);
	TSmartPtr<CUICameraFree> spCamera = MakeRef<CUICameraFree>();
	TSmartPtr<CTestBookmark> spBookmark = MakeRef<CTestBookmark>();
	spBookmark->m_vEye = Vec3f(1, 2, 3);
	spBookmark->m_vDirection = Vec3f(0, 0, 1);
	spBookmark->m_fDistance = 7.0f;
	spBookmark->m_bOrthographic = true;
	spBookmark->m_fYaw = 0.5f;
	spCamera->AttachBookmark(spBookmark);
	ExpectNear(spCamera->GetEye(), Vec3f(1, 2, 3));
	EXPECT_FLOAT_EQ(spCamera->GetDistance(), 7.0f);
	EXPECT_EQ(std::string(spCamera->GetDisplayName().GetText()), "Gate [Ortho]");
	EXPECT_EQ(std::string(spCamera->GetBookmarkName().GetText()), "Gate");
	spCamera->ApplyOrthoSize();
	EXPECT_TRUE(spCamera->IsOrthographic());
	EXPECT_FLOAT_EQ(spCamera->GetFieldOfView(), 3.5f);
	spCamera->OnTouch(Touch(0, 0, 0));
	spCamera->OnTouch(Touch(1024, 0, 1));
	spCamera->Update(0.016f);
	EXPECT_NEAR(spBookmark->m_fYaw, 0.5f + 2.25f, 1e-5f);
	ExpectNear(spBookmark->m_vDirection, spCamera->GetViewDirection());
	// A bookmark that dies stops taking the pose; the name falls back.
	spBookmark = nullptr;
	spCamera->Update(0.016f);
	EXPECT_EQ(std::string(spCamera->GetDisplayName().GetText()), "Default [Ortho]");
	spCamera->AttachBookmark(nullptr);
}

} // namespace
