// The mission camera: the zoom easing toward its target, the rumble's
// decay and shake, rumble from sources near and far, the view it places,
// and values a damaged save gives it.
#include "engine/scene/SGCamera.h"
#include "game/scenario/ScenarioCamera.h"
#include "tests/scenario/MissionFixture.h"

#include <cmath>
#include <limits>

using namespace vorn;

namespace {

class MissionCamera : public test::MissionFixture {
protected:
	MissionCamera() {
		EXPECT_EQ(m_spDb->LoadTextInto("units.hxx", m_spDb->GetRoot()), 1);
		m_spWorld = MakeMission(0);
	}
	CScenarioCamera* Make(const char* def) {
		const DBRef node = Records().CreateChild("scenario_camera", "camera");
		CScenarioCamera* pCamera = static_cast<CScenarioCamera*>(node.Get());
		pCamera->SetDef(m_spDb->GetRoot().ResolvePath(def));
		return pCamera;
	}

	TSmartPtr<CGameWorldScenario> m_spWorld;
};

TEST_F(MissionCamera, ZoomEasesAndRumbleDecays) {
	CScenarioCamera* pCamera = Make("/cameras.view");
	// A new camera starts far and eases in.
	EXPECT_EQ(pCamera->GetZoom(), 1.0f);
	EXPECT_EQ(pCamera->GetZoomTarget(), 0.0f);
	pCamera->SetZoomTarget(true, 0.0f);
	pCamera->SetZoomTarget(false, 0.5f);
	pCamera->Update(false, 0.1f);
	EXPECT_FLOAT_EQ(pCamera->GetZoom(), 0.2f);
	pCamera->Update(false, 10.0f);
	EXPECT_EQ(pCamera->GetZoom(), 0.5f);
	pCamera->SetZoomTarget(false, -3.0f);
	pCamera->Update(false, 1.0f);
	EXPECT_EQ(pCamera->GetZoom(), -3.0f);

	// Rumble above 1 halves its excess each frame, less the frame's time.
	pCamera->AddRumble(pCamera->GetPan(), 3.0f);
	EXPECT_EQ(pCamera->GetRumble(), 3.0f);
	pCamera->Update(false, 0.016f);
	EXPECT_FLOAT_EQ(pCamera->GetRumble(), 1.984f);
	// The shake never passes 1.25 a component, and stays once the rumble is gone.
	pCamera->AddRumble(pCamera->GetPan(), 1000.0f);
	for (int i = 0; i < 200; ++i) {
		pCamera->Update(false, 0.016f);
		const Vec3f shake = pCamera->GetShake();
		ASSERT_LE(std::fabs(shake.x), 1.25f);
		ASSERT_LE(std::fabs(shake.z), 1.25f);
		ASSERT_EQ(shake.y, 0.0f);
	}
	while (pCamera->GetRumble() > 0.0001f)
		pCamera->Update(false, 0.1f);
	const Vec3f kept = pCamera->GetShake();
	pCamera->Update(false, 0.1f);
	EXPECT_EQ(pCamera->GetShake(), kept);
}

TEST_F(MissionCamera, RumbleFallsOffWithTheDistanceFromThePanPoint) {
	CScenarioCamera* pCamera = Make("/cameras.view");
	pCamera->SetPan(Vec3f(10, 0, 10));
	pCamera->AddRumble(Vec3f(30, 0, 10), 2.0f);
	EXPECT_EQ(pCamera->GetRumble(), 0.0f);
	pCamera->AddRumble(Vec3f(17.5f, 0, 10), 2.0f);
	EXPECT_GE(pCamera->GetRumble(), 1.0f);
	// A weaker one later keeps the stronger; none at all adds nothing.
	pCamera->AddRumble(Vec3f(10, 0, 10), 0.5f);
	EXPECT_GE(pCamera->GetRumble(), 1.0f);
	pCamera->AddRumble(Vec3f(10, 0, 10), 0.0f);
	EXPECT_GE(pCamera->GetRumble(), 1.0f);
	// The mission world hands its rumble to the run state's camera.
	ASSERT_TRUE(m_spWorld->GetRunState()->CompleteSetup(true));
	ASSERT_EQ(m_spWorld->GetRunState()->GetCamera(), pCamera);
	static_cast<CGameWorld*>(m_spWorld.Get())->AddRumble(Vec3f(10, 0, 10), 9.0f);
	EXPECT_EQ(pCamera->GetRumble(), 9.0f);
}

// Setting up, the world's light turns with the camera: an eighth turn is
// 45 degrees of view angle.
TEST_F(MissionCamera, SetUpTurnsTheWorldsViewWithTheCamera) {
	CScenarioCamera* pCamera = Make("/cameras.view");
	pCamera->SetAngle(0.785375f);
	ASSERT_TRUE(m_spWorld->GetRunState()->CompleteSetup(true));
	EXPECT_NEAR(m_spWorld->GetViewAngle(), 45.0f, 1e-4f);
	pCamera->SetAngle(3.0f * 1.57075f + 0.785375f);
	ASSERT_TRUE(m_spWorld->GetRunState()->CompleteSetup(false));
	EXPECT_NEAR(m_spWorld->GetViewAngle(), 315.0f, 1e-3f);
}

TEST_F(MissionCamera, TheViewOrbitsThePanPoint) {
	CScenarioCamera* pCamera = Make("/cameras.view");
	pCamera->SetPan(Vec3f(5, 1, -2));
	pCamera->SetAngle(0.0f);
	pCamera->SetZoomTarget(true, 0.0f);
	EXPECT_EQ(pCamera->GetEye(), Vec3f(14, 19, -2));
	pCamera->SetZoomTarget(true, 1.0f);
	pCamera->SetAngle(1.5707963f);
	const Vec3f far = pCamera->GetEye();
	EXPECT_NEAR(far.x, 5.0f, 1e-5f);
	EXPECT_FLOAT_EQ(far.y, 41.0f);
	EXPECT_FLOAT_EQ(far.z, 1.0f);

	m_Platform.SetScreenWidth(1280);
	m_Platform.SetScreenHeight(720);
	TSmartPtr<CSGCamera> spView = MakeRef<CSGCamera>();
	pCamera->ApplyToView(spView);
	EXPECT_NEAR(spView->GetFieldOfView(), 62.22f, 0.01f);
	EXPECT_NEAR(spView->GetAspect(), 1280.0f / 720.0f, 1e-5f);
	EXPECT_EQ(spView->GetVerticalFieldOfView(), 0.0f);
	EXPECT_EQ(spView->GetNear(), 2.0f);
	EXPECT_EQ(spView->GetFar(), 60.0f);
	const Vec3f eye = spView->GetTransform().Row(3);
	EXPECT_NEAR(eye.x, far.x, 1e-4f);
	EXPECT_NEAR(eye.y, far.y, 1e-4f);
	EXPECT_NEAR(eye.z, far.z, 1e-4f);

	// Another class's definition leaves the view as it was.
	CScenarioCamera* pOther = Make("/cameras.other");
	TSmartPtr<CSGCamera> spUntouched = MakeRef<CSGCamera>();
	spUntouched->SetPerspective(1.0f, 90.0f, 1.0f, 400.0f);
	pOther->ApplyToView(spUntouched);
	EXPECT_EQ(spUntouched->GetFieldOfView(), 90.0f);
	EXPECT_EQ(spUntouched->GetTransform().Row(3), Vec3f(0, 0, 0));
	pOther->ApplyToView(nullptr);
}

TEST_F(MissionCamera, ValuesThatAreNoNumbersReadAsTheirDefaults) {
	CScenarioCamera* pCamera = Make("/cameras.view");
	const DBRef node(pCamera);
	const Real nan = std::numeric_limits<Real>::quiet_NaN();
	const Real inf = std::numeric_limits<Real>::infinity();
	node.SetReal("zoom", nan);
	node.SetReal("zoom_target", inf);
	node.SetReal("angle", -inf);
	node.SetReal("rumble", nan);
	node.SetVec3("pan", Vec3f(1, nan, 3));
	EXPECT_EQ(pCamera->GetZoom(), 1.0f);
	EXPECT_EQ(pCamera->GetZoomTarget(), 0.0f);
	EXPECT_EQ(pCamera->GetAngle(), 0.0f);
	EXPECT_EQ(pCamera->GetRumble(), 0.0f);
	EXPECT_EQ(pCamera->GetPan(), Vec3f(0, 0, 0));
	// Huge values are values: kept, and the eye stays a number.
	node.SetReal("zoom", 1.0e30f);
	EXPECT_EQ(pCamera->GetZoom(), 1.0e30f);
	pCamera->SetZoomTarget(true, 0.0f);
	pCamera->SetAngle(1.0e9f);
	const Vec3f eye = pCamera->GetEye();
	EXPECT_TRUE(std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z));
}

} // namespace
