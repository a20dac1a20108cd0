// The base camp's camera: a drag along its path and the damping beyond the
// ends, the glide back to the middle with every parameter written to the
// campaign, a frame without time, a saved parameter that is no number, the
// fixed viewpoints the index selects, the "Camera_" numbers, taps, the
// focus blend, placing the view camera, and the camera definition's answers.
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/scene/SGCamera.h"
#include "game/world/GameWorld.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/camera/BaseCampCamera.h"
#include "game/world/level/GameLocator.h"
#include "tests/world/WorldFixture.h"

#include <cmath>
#include <limits>

using namespace vorn;

namespace {

// Runs the base camp camera frame by frame in a real game world and checks its path parameter,
// position, focus blend and what it saves. The fixture provides what the camera reaches from
// outside: this app answers every database name with the test's database, and the host hands out
// the campaign node that holds the saved parameter. The camera reads the saved parameter and the
// locators when it is constructed, so tests set these up first. Five keys give parameters from 0
// to 4 with the middle at 2.
class CCampCameraApp : public CEngineGameApp {
public:
	explicit CCampCameraApp(CDatabase* pDb) : m_pDb(pDb) {}
	CDatabase* GetDatabase(const char*) override { return m_pDb; }
	CDatabase* m_pDb;
};

// Only the campaign node matters here; the profile settings are empty and the detail level stays 1
// whatever is set.
class CCampCameraHost : public IGameWorldAppHost {
public:
	DBRef GetProfileSettings() override { return DBRef(); }
	I32 GetGfxDetailLevel() override { return 1; }
	void SetGfxDetailLevel(I32) override {}
	DBRef GetCampaignUI() override { return m_Ui; }
	DBRef m_Ui;
};

constexpr Real kFrame = 1.0f / 60.0f;

class BaseCampCameraTest : public ::testing::Test {
protected:
	BaseCampCameraTest() : m_spDb(test::MakeWorldDatabase()), m_App(m_spDb) {
		// The kinds have to be registered before the first "gloc" node is created, as Locator()
		// casts such nodes without a check.
		RegisterGameLocatorKinds(*m_spDb);
		m_spWorld = test::MakeInitialisedWorld<CGameWorld>(m_spDb);
		m_Host.m_Ui = m_spDb->GetRoot().GetOrCreateChild("campaign").GetOrCreateChild("ui");
		SetGameWorldAppHost(&m_Host);
		// Five path keys along x, each looking ahead along z.
		DBRef path = m_spDb->GetRoot().GetOrCreateChild("game").GetOrCreateChild("ui").GetOrCreateChild(
			"basecamp_cameras").GetOrCreateChild("path_main");
		for (int i = 0; i < 5; ++i) {
			const std::string name = "campath_" + std::to_string(i + 1);
			// The keys lie 10 units apart, so parameter t stands at x = 10 * t and the middle, 2,
			// at (20, 8, -10).
			Locator(name.c_str(), Vec3f(10.0f * Real(i), 8, -10), Vec3f(10.0f * Real(i), 0, 0));
			path.CreateChild("node", name.c_str()).SetString("name", name.c_str());
		}
		// An entry whose locator does not exist must be passed over without adding a key.
		path.CreateChild("node", "missing").SetString("name", "no_such_locator");
	}
	// The host is a member of the fixture, so the global pointer to it has to be cleared before it
	// goes.
	~BaseCampCameraTest() override { SetGameWorldAppHost(nullptr); }

	db::CDBGameLocator* Locator(const char* name, const Vec3f& at, const Vec3f& target) {
		DBRef node = m_spWorld->GetLocators().GetItemsNode().CreateChild("gloc", name);
		db::CDBGameLocator* p = static_cast<db::CDBGameLocator*>(node.GetNode());
		p->SetPosition(at);
		p->LookAt(target);
		return p;
	}

	// The target is one unit down and one ahead, so the camera looks down at 45 degrees. It has to
	// exist before the camera under test is constructed.
	db::CDBGameLocator* FixedCamera(const char* name, const Vec3f& at) {
		db::CDBGameLocator* p = Locator(name, at, at + Vec3f(0, -1, 1));
		DBRef(p).SetBool("is_camera", true);
		return p;
	}

	// The default lies far off the path, so a parameter that was never written cannot pass for a
	// real one.
	Real Saved() const { return m_Host.m_Ui.GetReal(CBaseCampCamera::SAVED_PARAMETER, -99.0f); }

	// Must stay declared before m_App: members are built in this order, and the app is given the
	// database's raw pointer.
	TSmartPtr<CDatabase> m_spDb;
	CCampCameraApp m_App;
	CCampCameraHost m_Host;
	TSmartPtr<CGameWorld> m_spWorld;
};

} // namespace

TEST_F(BaseCampCameraTest, ADragMovesAlongThePathAndIsDampedBeyondItsEnds) {
	CBaseCampCamera camera(m_spWorld);
	ASSERT_TRUE(camera.GetPath());
	EXPECT_EQ(camera.GetPath()->GetKeyCount(), 7u) << "five keys and the two ends";
	EXPECT_EQ(camera.GetCameraIndex(), CBaseCampCamera::PATH_FOLLOW_CAMP);
	const Real last = camera.GetPath()->GetLastParameter();
	ASSERT_EQ(last, 4.0f);
	EXPECT_EQ(camera.GetPathParameter(), 2.0f) << "the middle";
	// One point of drag is worth 0.007 of the parameter, so 100 points take 2 to 2.7. Beyond an
	// end the overshoot is damped: 4 / 0.007 points would reach 6, which is 2 too far, and count
	// as 1; 6 / 0.007 would be 4 too far and count as 1.3. The same holds below 0.
	struct SCase {
		Real points;
		Real t;
	} cases[] = {
		{100.0f, 2.7f},
		{4.0f / 0.007f, last + 1.0f},
		{6.0f / 0.007f, last + 1.3f},
		{-4.0f / 0.007f, -1.0f},
		{-6.0f / 0.007f, -1.3f},
	};
	for (const SCase& c : cases) {
		// The case before has saved its own end parameter, so the start is put back to the middle
		// for the new camera to read.
		m_Host.m_Ui.SetReal(CBaseCampCamera::SAVED_PARAMETER, 2.0f);
		CBaseCampCamera fresh(m_spWorld);
		CGameTouchInput touch(1, nullptr);
		touch.m_iState = GESTURE_DRAG_X;
		touch.m_Start.m_fX = 300.0f;
		touch.m_Current.m_fX = 300.0f + c.points;
		EXPECT_TRUE(fresh.HandleTouch(touch));
		EXPECT_TRUE(fresh.HandleTouch(touch)) << "the captured touch is taken again";
		fresh.Update(kFrame);
		EXPECT_NEAR(fresh.GetPathParameter(), c.t, 1e-3f) << c.points;
		EXPECT_NEAR(Saved(), fresh.GetPathParameter(), 1e-6f) << "written in the same frame";
	}
}

TEST_F(BaseCampCameraTest, ReleasedTheCameraGlidesBackToTheMiddleAndAFrameWithoutTimeKeepsItsGlide) {
	m_Host.m_Ui.SetReal(CBaseCampCamera::SAVED_PARAMETER, 3.6f);
	CBaseCampCamera camera(m_spWorld);
	EXPECT_EQ(camera.GetPathParameter(), 3.6f);
	CGameTouchInput touch(1, nullptr);
	touch.m_iState = GESTURE_DRAG_X;
	camera.HandleTouch(touch);
	camera.Update(kFrame);
	EXPECT_EQ(camera.GetPathVelocity(), 0.0f);
	// A moved touch in a frame without time: the parameter follows, the
	// velocity stays a number.
	touch.m_Current.m_fX = 10.0f;
	// The camera holds on to the touch: moving m_Current is enough, without another HandleTouch,
	// so the touch has to outlive the drag. Ten points add 0.07 to 3.6. A velocity taken as this
	// step divided by a time of 0 would not be finite.
	camera.Update(0.0f);
	EXPECT_NEAR(camera.GetPathParameter(), 3.67f, 1e-4f);
	EXPECT_TRUE(std::isfinite(camera.GetPathVelocity()));
	EXPECT_TRUE(std::isfinite(Saved()));
	touch.m_Current.m_fX = 0.0f;
	camera.Update(kFrame);
	ASSERT_NEAR(camera.GetPathParameter(), 3.6f, 1e-4f);
	// The finger went back from 3.67 to 3.6 within one frame: -0.07 in 1/60 s is -4.2 per second.
	EXPECT_NEAR(camera.GetPathVelocity(), -0.07f * 60.0f, 1e-2f);

	CGameTouchInput tap(2, nullptr);
	tap.m_iState = GESTURE_TAP;
	// The tap is not taken, but after it the camera no longer drags, although the first touch is
	// still marked as dragging.
	EXPECT_FALSE(camera.HandleTouch(tap));
	EXPECT_FALSE(camera.IsDragging());
	// Let the coast die out, then each 1/60 s takes 5 % of what is left.
	for (int i = 0; i < 30; ++i)
		camera.Update(kFrame);
	for (int i = 0; i < 5; ++i) {
		const Real before = camera.GetPathParameter();
		camera.Update(kFrame);
		// From 3.0, for instance, one frame leads to 3.0 + 0.05 * (2.0 - 3.0) = 2.95. The steps
		// shrink as the middle comes nearer.
		EXPECT_NEAR(camera.GetPathParameter(), before + 0.05f * (2.0f - before), 1e-4f);
		EXPECT_EQ(Saved(), camera.GetPathParameter());
	}
}

TEST_F(BaseCampCameraTest, ASavedParameterThatIsNoNumberStartsAtTheMiddle) {
	// NaN compares false with every number, so a plain range check can let it through, and the
	// camera would then save it again with each frame.
	m_Host.m_Ui.SetReal(CBaseCampCamera::SAVED_PARAMETER, std::numeric_limits<Real>::quiet_NaN());
	CBaseCampCamera camera(m_spWorld);
	EXPECT_EQ(camera.GetPathParameter(), 2.0f);
	camera.Update(kFrame);
	EXPECT_TRUE(std::isfinite(camera.GetPosition().x));
}

TEST_F(BaseCampCameraTest, TheIndexFollowsAFixedCameraThePathOrNothing) {
	FixedCamera("Camera_1", Vec3f(0, 50, 0));
	FixedCamera("Camera_3", Vec3f(100, 20, 100));
	CBaseCampCamera camera(m_spWorld);
	EXPECT_EQ(camera.GetPosition(), Vec3f(0, 50, 0)) << "Camera_1 is the starting view";
	ASSERT_TRUE(camera.GetFixedCamera(2));
	// Indices count from 0 while the names count from 1: index 2 is "Camera_3". There is no
	// "Camera_2" here, so gaps are allowed.
	struct SCase {
		UI32 index;
		Vec3f towards;
	} cases[] = {
		{2, Vec3f(100, 20, 100)},  // "set_base_cam 3"
		{9, Vec3f(20, 8, -10)},    // "set_base_cam 10" without a tenth camera: the path's middle
	};
	for (const SCase& c : cases) {
		camera.SetCameraIndex(c.index);
		// Ten seconds of frames, enough for the glide to settle within the tolerance below.
		for (int i = 0; i < 600; ++i)
			camera.Update(kFrame);
		EXPECT_NEAR((camera.GetPosition() - c.towards).Length(), 0.0f, 0.05f) << c.index;
	}
	// "set_base_cam" alone: frozen.
	camera.SetCameraIndex(UI32(-1));
	const Vec3f held = camera.GetPosition();
	camera.Update(kFrame);
	// Compared exactly: frozen means that not even the small rest of the last glide is carried
	// out.
	EXPECT_EQ(camera.GetPosition(), held);
}

TEST_F(BaseCampCameraTest, FixedCameraNumbers) {
	// The slot is the number less one, for 1 to 10; anything else gives -1. Upper or lower case
	// does not matter in the prefix, and the number may be hexadecimal or follow blanks.
	struct SCase {
		const char* name;
		I32 slot;
	} cases[] = {{"Camera_1", 0}, {"camera_3", 2}, {"Camera_0x2", 1}, {"Camera_ \t4", 3}, {"Camera_10", 9},
		{"Camera_11", -1}, {"Camera_0", -1}, {"Camera_", -1}, {"Camera_-1", -1}, {"Cam_1", -1}, {"Camera_x", -1}};
	for (const SCase& c : cases)
		EXPECT_EQ(CBaseCampCamera::FixedCameraSlot(c.name), c.slot) << c.name;
}

TEST_F(BaseCampCameraTest, TheFocusBlendsInWithinTwoThirdsOfASecondAndOutWithinHalfASecond) {
	CBaseCampCamera camera(m_spWorld);
	camera.SetFocus(true, Vec3f(20, 0, 10));
	// Forty frames of 1/60 s make two thirds of a second: after 39 the blend must still be short
	// of 1, and the next frame completes it.
	for (int i = 0; i < 39; ++i)
		camera.Update(kFrame);
	EXPECT_LT(camera.GetFocusBlend(), 1.0f);
	camera.Update(kFrame);
	EXPECT_NEAR(camera.GetFocusBlend(), 1.0f, 1e-4f);
	camera.SetFocus(false, Vec3f(0, 0, 0));
	// Switching the focus off ignores the point passed along. The old one has to stay, as the view
	// is still blending away from it.
	EXPECT_EQ(camera.GetFocusPoint(), Vec3f(20, 0, 10));
	for (int i = 0; i < 30; ++i)
		camera.Update(kFrame);
	EXPECT_NEAR(camera.GetFocusBlend(), 0.0f, 1e-4f);
}

TEST_F(BaseCampCameraTest, TheViewCameraIsPlacedOnlyOnceThereIsAViewToFollow) {
	TSmartPtr<CSGCamera> spView = MakeRef<CSGCamera>();
	spView->LookAtPoint(Vec3f(1, 2, 3), Vec3f(1, 2, 4));
	// The world matrix is only brought up to date by this pass, so it has to run before each
	// reading.
	spView->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
	const Vec3f before = spView->m_World.m_mMatrix.Row(3);
	{
		TSmartPtr<CDatabase> spBare = test::MakeWorldDatabase();
		TSmartPtr<CGameWorld> spBareWorld = test::MakeInitialisedWorld<CGameWorld>(spBare);
		// This world has no locators, so the camera has neither a path nor a fixed viewpoint and
		// must leave the view camera where it is.
		CBaseCampCamera still(spBareWorld);
		still.Update(kFrame);
		still.ApplyToCamera(spView);
		spView->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
		EXPECT_EQ(spView->m_World.m_mMatrix.Row(3), before);
	}
	CBaseCampCamera camera(m_spWorld);
	camera.Update(kFrame);
	camera.ApplyToCamera(spView);
	spView->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
	EXPECT_NEAR((spView->m_World.m_mMatrix.Row(3) - Vec3f(20, 8, -10)).Length(), 0.0f, 1e-3f);
	EXPECT_NEAR(spView->GetFieldOfView(), 60.0f, 1e-4f);
}

TEST_F(BaseCampCameraTest, TheCameraDefinitionAnswersItsSixQueries) {
	RegisterBaseCampCameraDef(*m_spDb);
	DBRef def = m_spDb->GetRoot().CreateChild("db_base_cameradef", "camera_def");
	ASSERT_TRUE(IsKindOf(def.GetNode(), &db::CDBBasecampCameraDef::s_ClassDesc));
	const IDBGameDef& d = *static_cast<const IDBGameDef*>(def.GetNode());
	// A plain base definition supplies the expected value, so the second query is checked to be
	// the inherited answer without fixing its number here.
	const IDBGameDef base;
	EXPECT_EQ(d.GetCapability1(), 1);
	EXPECT_EQ(d.GetCapability2(), base.GetCapability2());
	EXPECT_EQ(d.GetCapability3(), 1);
	EXPECT_EQ(d.GetCapability4(), 1);
	EXPECT_EQ(d.GetCapability5(), 0);
	EXPECT_EQ(d.GetCapability6(), 0);
	EXPECT_STREQ(def.GetNode()->GetClassDesc()->pszName, "CDBBasecampCameraDef");
}
