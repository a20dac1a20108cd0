// The sample walker driven by its sample blend tree, as a game would drive
// it: every frame the tree's update, then the node's. Expected poses come
// from the clips' defining curves (the fixture writer's), not from playback.
#include "engine/core/math/Quaternion.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "tests/TestPaths.h"
#include "tests/scene/anim/AnimRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace vorn;
using namespace vorn::test;

namespace {

// Runs the sample walker through fixed 1/60 second steps and compares bone transforms, clip
// weights and event counts with values computed from closed-form curves. The fixture builds a
// database by executing the sample script, loads the model, and binds a clone of the blend tree to
// the model and to the inputs node. Tests write `speed` into that node or start a clip on the
// tree, then advance both objects through one shared step. Two steps make one clip frame, so poses
// are compared on whole frames, where the curves can be evaluated at an integer.
constexpr double kPi = 3.14159265358979323846;

// Builds the unit quaternion (x, y, z, w) from the half angle, hence 360 rather than 180: 90
// degrees about axis 0 gives about (0.707, 0, 0, 0.707).
Quatf About(int axis, double degrees) {
	const double half = degrees * kPi / 360;
	float v[3] = {0, 0, 0};
	v[axis] = float(std::sin(half));
	return Quatf(v[0], v[1], v[2], float(std::cos(half)));
}

// The walk's curves at frame k.
double WalkLegDegrees(int k) { return 30 * std::sin(2 * kPi * k / 29); }
// The hips bob twice per 29-frame pass, while the legs swing once.
double WalkHipsY(int k) { return 1.0 + 0.03 * std::cos(4 * kPi * k / 29); }
double IdleHipsY(int k) { return 1.0 + 0.02 * std::sin(2 * kPi * k / 59); }

class WalkerTest : public ::testing::Test, public CSceneStreams {
protected:
	// The order matters: node kinds are registered before the database exists, and the script must
	// run before its paths resolve. A failed assertion here skips the test body, but TearDown
	// still runs.
	void SetUp() override {
		static constexpr PFN_RegisterDBNodeKinds s_apfn[] = {RegisterSceneNodeKinds};
		SetDBKindRegistrations(s_apfn, 1);
		m_spDb = new CDatabase();
		m_pConsole = new CDBConsole(m_spDb, 0);
		std::ifstream in(vorn::test::SourcePath("/data/db/ios/sample_models.hxx"));
		std::stringstream text;
		text << in.rdbuf();
		m_pConsole->Execute(text.str().c_str());
		m_Inputs = m_spDb->GetRoot().ResolvePath("models.walker_inputs");
		ASSERT_TRUE(m_Inputs.IsValid());
		m_spLoaded = Load("walker.qdc");
		m_pWalker = As<CSGAnimation>(m_spLoaded);
		ASSERT_NE(m_pWalker, nullptr);
		m_Tree = m_spDb->GetRoot().ResolvePath("models.walker_tree.ROOT").Clone();
		m_pTree = IsKindOf(m_Tree.Get(), &CDBBlendTreeNode::s_ClassDesc) ? static_cast<CDBBlendTreeNode*>(m_Tree.Get())
																		   : nullptr;
		ASSERT_NE(m_pTree, nullptr);
		m_pTree->Init(m_Inputs, m_pWalker);
		m_pTree->Prune();
	}
	void TearDown() override {
		m_Tree = DBRef();
		delete m_pConsole;
		m_spDb = nullptr;
		CDBConsole::FreeLexicons();
	}
	void Step() {
		m_pTree->Update(1.0f / 60);
		m_pWalker->Update(1.0f / 60);
	}
	const Matrix43& Local(const char* bone) { return SG::Find(m_pWalker, bone)->GetSpatial()->GetTransform(); }
	// Compares matrices, not quaternions, since q and -q are the same rotation. Row 3, the
	// translation, is left out.
	static void ExpectRotation(const Matrix43& m, const Quatf& q, const std::string& what) {
		const Matrix33f r = QuaternionToMatrix33(q);
		for (int i = 0; i < 3; ++i)
			for (int j = 0; j < 3; ++j)
				EXPECT_NEAR(m(i, j), r(i, j), 1e-5f) << what << " (" << i << ", " << j << ")";
	}
	// An instance that isn't playing counts as 0, whatever weight it still stores.
	float Weight(const char* name) {
		const CAnimationInstance* p = m_pWalker->GetInstance(m_pWalker->FindAnimation(name));
		return p->m_uiState == CAnimationInstance::STATE_PLAYING ? p->m_fWeight : 0.0f;
	}

	TSmartPtr<CDatabase> m_spDb;
	CDBConsole* m_pConsole = nullptr;
	DBRef m_Inputs;
	DBRef m_Tree;
	CDBBlendTreeNode* m_pTree = nullptr;
	TSmartPtr<CSerializable> m_spLoaded;
	// Borrowed from m_spLoaded, which keeps the model alive.
	CSGAnimation* m_pWalker = nullptr;
};

} // namespace

TEST_F(WalkerTest, AtFullSpeedTheWalkLandsOnItsFramesAndEndsInTheGoldenPose) {
	m_Inputs.Get()->SetReal("speed", 1);
	struct SListener {
		void On(CAnimationEvent& event) { m_nSteps += event.m_strName.Equals(String("footstep")) ? 1 : 0; }
		int m_nSteps = 0;
	} listener;
	// Declared after the listener, so it is destroyed first and never outlives the object it
	// points to.
	TEventListener<CAnimationEvent> subscription;
	subscription.Subscribe(GetAnimationEventHandler(), &listener, &SListener::On);
	// Steps 120 times and ends on frame 60 % 29 = 2, the pose the golden file must hold. Footsteps
	// fall at k = 0, 15, 29, 44 and 58.
	for (int k = 1; k <= 60; ++k) {
		Step();
		Step();
		EXPECT_FLOAT_EQ(Weight("walk"), 1);
		EXPECT_FLOAT_EQ(Weight("idle"), 0);
		// The clip's last frame repeats its first: frame 29 is frame 0.
		const int frame = k % 29;
		const std::string at = "frame " + std::to_string(frame);
		ExpectRotation(Local("leg_l"), About(0, WalkLegDegrees(frame)), "leg_l " + at);
		ExpectRotation(Local("leg_r"), About(0, -WalkLegDegrees(frame)), "leg_r " + at);
		ExpectRotation(Local("arm_r"), About(0, 20.0 / 30 * WalkLegDegrees(frame)), "arm_r " + at);
		EXPECT_NEAR(Local("hips")(3, 1), WalkHipsY(frame), 1e-5) << at;
	}
	// Two whole passes and the start of a third: footsteps at 0 and 15 of
	// each pass, both of the clip's events kept.
	EXPECT_EQ(listener.m_nSteps, 5);

	std::ifstream golden(vorn::test::SourcePath("/tests/golden/scene/walker_pose.txt"));
	std::string line;
	int bones = 0;
	while (std::getline(golden, line)) {
		if (line.empty() || line[0] == '#')
			continue;
		std::istringstream fields(line);
		std::string name;
		fields >> name;
		const Matrix43& m = Local(name.c_str());
		// Three values per row: value 10 is row 3, column 1, the height. A value absent from the
		// line is compared as 0.
		for (int i = 0; i < 12; ++i) {
			float expected = 0;
			fields >> expected;
			EXPECT_NEAR(m(i / 3, i % 3), expected, 1e-5f) << name << " value " << i;
		}
		++bones;
	}
	// Without this count, a golden file that failed to open would pass unnoticed.
	EXPECT_EQ(bones, 6);
}

TEST_F(WalkerTest, AtHalfSpeedTheHipsTakeTheMeanOfBothClips) {
	m_Inputs.Get()->SetReal("speed", 0.5f);
	for (int k = 1; k <= 10; ++k) {
		Step();
		Step();
	}
	EXPECT_FLOAT_EQ(Weight("walk"), 0.5f);
	EXPECT_FLOAT_EQ(Weight("idle"), 0.5f);
	// Both clips stand at frame 10: about (1.0175 + 0.9889) / 2 = 1.0032.
	EXPECT_NEAR(Local("hips")(3, 1), (IdleHipsY(10) + WalkHipsY(10)) / 2, 1e-5);
}

TEST_F(WalkerTest, AWaveFollowsItsChannelAndTheArmReturnsToTheWalkWhenItEnds) {
	m_Inputs.Get()->SetReal("speed", 1);
	for (int i = 0; i < 20; ++i)
		Step();
	const I32 wave = m_pTree->FindAnim("wave");
	ASSERT_GE(wave, 0);
	// The weight rises by 10 / 60 = 1/6 per step, so six steps reach 1 while the walk gives up the
	// same share.
	m_pTree->PlayAnim(wave, 1, -1, 10, 10);
	for (int i = 0; i < 6; ++i) {
		Step();
		const float c = m_pTree->GetAnimWeight(wave);
		EXPECT_NEAR(c, (i + 1) / 6.0f, 1e-5f);
		EXPECT_NEAR(Weight("wave"), c, 1e-6f);
		EXPECT_NEAR(Weight("walk"), 1 - c, 1e-6f);
	}
	// Held up, then gone once the clip ended and the channel faded.
	for (int i = 0; i < 100; ++i)
		Step();
	EXPECT_FLOAT_EQ(m_pTree->GetAnimWeight(wave), 0);
	EXPECT_FLOAT_EQ(Weight("wave"), 0);
	// On a whole frame of the walk again: the arm follows the walk alone.
	const CAnimationInstance* pWalk = m_pWalker->GetInstance(m_pWalker->FindAnimation("walk"));
	// One step is half a frame, so the fraction is near 0 or 0.5; 0.25 separates them despite
	// rounding, and one more step completes the frame.
	if (pWalk->m_fFraction > 0.25f)
		Step();
	// Read after the possible extra step, because pWalk points at the live instance.
	const int frame = pWalk->m_iFrame;
	ExpectRotation(Local("arm_r"), About(0, 20.0 / 30 * WalkLegDegrees(frame)), "arm_r after the wave");
}
