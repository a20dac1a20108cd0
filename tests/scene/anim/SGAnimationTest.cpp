// The animated node: weighted samples resolved against the rest pose on
// both layers, rotations written into bones and what their children see,
// cameras, the view and auto-hide rules, names, and root motion across a
// loop wrap.
#include "engine/core/math/Quaternion.h"
#include "engine/scene/SGCamera.h"
#include "tests/scene/anim/AnimRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;
using namespace vorn::test;

namespace {

// The factor pi / 360 gives half the angle in radians, since a unit quaternion holds the sine and
// cosine of the half angle: 90 degrees gives (0, 0, 0.7071, 0.7071). The work is done in double
// and narrowed only at the end, to suit the tight tolerances below.
Quatf AnimAboutZ(float degrees) {
	const double half = double(degrees) * 3.14159265358979 / 360;
	return Quatf(0, 0, float(std::sin(half)), float(std::cos(half)));
}

// A node over one bone whose rest translation is (rest, 0, 0).
struct SRig {
	explicit SRig(float rest = 0) {
		spBone = MakeRef<CSGNode>("bone");
		Matrix43 m = Matrix43::Identity();
		m.SetRow(3, Vec3f(rest, 0, 0));
		spBone->SetTransform(m);
		// The bone joins the node before Add is used, because the clips name their target "bone".
		spNode->AddChild(spBone);
	}
	// A one-pose clip moving the bone to x.
	CAnimationInstance* Add(const char* name, float x, float weight, UI32 flags = 0) {
		CAnimationInstance* p = AddInstance(*spNode, name,
			MakeClip("POSITION", CAnimationData::TYPE_VEC3, CAnimationData::CHANNEL_LINEAR, "bone", 1, {x, 0, 0}));
		p->m_fWeight = weight;
		p->m_uiFlags = flags;
		// The state is set directly instead of through Play, so the instance counts as playing
		// from the next update.
		p->m_uiState = CAnimationInstance::STATE_PLAYING;
		return p;
	}
	float X() const { return spBone->GetTransform()(3, 0); }

	// The initializer runs before the constructor body, which already adds the bone to this node.
	TSmartPtr<CSGAnimation> spNode = MakeRef<CSGAnimation>("rig");
	TSmartPtr<CSGNode> spBone;
};

} // namespace

// With asked weight w below 1 the rest fills the remainder: 10 * 0.5 + 20 * 0.5 = 15. Above 1 the
// sum is divided by the total weight: (2 + 4) / 2 = 3. The second layer goes on top: 10 + 5 = 15.
// In the last case the rest still shrinks by the tiny weight, to 9.9991, and the tolerance is fine
// enough to tell that from 10.
TEST(SGAnimation, WeightsResolveAgainstTheRestOnBothLayers) {
	struct SCase {
		const char* what;
		float rest;
		std::vector<std::pair<float, float>> layer0; // sample, weight
		float layer1_sample;
		float expected;
	};
	const SCase cases[] = {
		{"half weight over the rest", 10, {{20, 0.5f}}, 0, 15},
		{"two at weight 1 average", 0, {{2, 1}, {4, 1}}, 0, 3},
		{"the second layer adds", 0, {{10, 1}}, 5, 15},
		// Asked for, but adds neither value nor applied weight.
		{"a weight below 0.0001 adds nothing", 10, {{20, 0.00009f}}, 0, 10 * (1 - 0.00009f)},
	};
	for (const SCase& c : cases) {
		SRig rig(c.rest);
		int i = 0;
		for (const auto& [sample, weight] : c.layer0)
			rig.Add(std::to_string(i++).c_str(), sample, weight);
		// A sample of 0 means the case has no second layer at all.
		if (c.layer1_sample != 0)
			rig.Add("layer1", c.layer1_sample, 1, CAnimationInstance::FLAG_SECOND_LAYER);
		rig.spNode->Update(0.01f);
		EXPECT_NEAR(rig.X(), c.expected, 1e-5f) << c.what;
	}
}

// Halfway between 18 and 27 degrees is 22.5, whose cosine is 0.92388 and sine 0.38268. Vectors are
// rows, so row 0 is (cos, sin, 0) and row 1 is (-sin, cos, 0).
TEST(SGAnimation, RotationsPoseBonesAndTheirChildrenAndAnUnweightedTrackKeepsTheRest) {
	SRig rig;
	TSmartPtr<CSGNode> spChild = MakeRef<CSGNode>("tip");
	Matrix43 at = Matrix43::Identity();
	at.SetRow(3, Vec3f(0, 1, 0));
	spChild->SetTransform(at);
	rig.spBone->AddChild(spChild);
	const Quatf k0 = AnimAboutZ(18), k1 = AnimAboutZ(27);
	CAnimationInstance* pTurn = AddInstance(*rig.spNode, "turn",
		MakeClip("ROTATION", CAnimationData::TYPE_QUAT, CAnimationData::CHANNEL_SPHERICAL, "bone", 2,
			{k0.x, k0.y, k0.z, k0.w, k1.x, k1.y, k1.z, k1.w}));
	// Seeking to 0.5 and then updating with no time passing keeps the pose exactly between the two
	// keys.
	pTurn->SetFrame(0.5f);
	rig.spNode->Play(0);
	rig.spNode->Update(0.0f);
	const Matrix43& m = rig.spBone->GetTransform();
	EXPECT_NEAR(m(0, 0), 0.92388f, 1e-5f);
	EXPECT_NEAR(m(0, 1), 0.38268f, 1e-5f);
	EXPECT_NEAR(m(1, 0), -0.38268f, 1e-5f);
	EXPECT_NEAR(m(1, 1), 0.92388f, 1e-5f);
	// The tip's world matrix is read after this pass. Its offset (0, 1, 0) picks out row 1 of the
	// bone, so it lands at (-0.38268, 0.92388).
	rig.spNode->UpdateAndCull(nullptr, nullptr);
	const Vec3f tip = spChild->m_World.m_mMatrix.Row(3);
	EXPECT_NEAR(tip.x, -0.38268f, 1e-5f);
	EXPECT_NEAR(tip.y, 0.92388f, 1e-5f);

	// No weight asked: the rest rotation comes back.
	pTurn->m_fWeight = 0;
	rig.spNode->Update(0.0f);
	EXPECT_NEAR(rig.spBone->GetTransform()(0, 0), 1.0f, 1e-6f);
	EXPECT_NEAR(rig.spBone->GetTransform()(0, 1), 0.0f, 1e-6f);
}

// A plain quarter turn has rows (0, 1, 0), (-1, 0, 0), (0, 0, 1). Negating rows 0 and 2 gives -1
// at (0, 1) and (2, 2), while (1, 0) is -1 already and must stay so. Two negated rows leave the
// determinant at +1, so the result is still a rotation.
TEST(SGAnimation, ACameraTurnedByARotationTrackHasRowsZeroAndTwoNegated) {
	TSmartPtr<CSGAnimation> spNode = MakeRef<CSGAnimation>("rig");
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	spCamera->SetName("cam");
	spNode->AddChild(spCamera);
	const Quatf q = AnimAboutZ(90);
	AddInstance(*spNode, "pan",
		MakeClip("ROTATION", CAnimationData::TYPE_QUAT, CAnimationData::CHANNEL_SPHERICAL, "cam", 1, {q.x, q.y, q.z, q.w}));
	spNode->Play(0);
	spNode->Update(0.01f);
	const Matrix43& m = spCamera->GetTransform();
	EXPECT_NEAR(m(0, 1), -1.0f, 1e-6f);
	EXPECT_NEAR(m(1, 0), -1.0f, 1e-6f);
	EXPECT_NEAR(m(2, 2), -1.0f, 1e-6f);
}

TEST(SGAnimation, PausedNodesAreNotActiveAndInViewInstancesFollowTheView) {
	SRig rig(10);
	CAnimationInstance* p = rig.Add("idle", 20, 1);
	rig.spNode->SetAutoHide(true);
	// Add left the only instance playing; pausing it leaves nothing active, so the bone keeps its
	// rest of 10 and auto-hide hides the node.
	rig.spNode->Pause(0);
	rig.spNode->Update(0.1f);
	EXPECT_FLOAT_EQ(rig.X(), 10);
	EXPECT_TRUE(rig.spNode->IsHidden());
	rig.spNode->Play(0);
	rig.spNode->Update(0.1f);
	EXPECT_FALSE(rig.spNode->IsHidden());
	EXPECT_FLOAT_EQ(rig.X(), 20);

	// In-view play: out of view it stops where it was, in view it goes on.
	SRig walk;
	std::vector<float> values;
	for (int f = 0; f < 10; ++f)
		values.insert(values.end(), {float(f), 0, 0});
	CAnimationInstance* pWalk = AddInstance(*walk.spNode, "walk",
		MakeClip("POSITION", CAnimationData::TYPE_VEC3, CAnimationData::CHANNEL_LINEAR, "bone", 10, values));
	pWalk->m_uiFlags = CAnimationInstance::FLAG_IN_VIEW;
	walk.spNode->SetFlags(SG_FLAG_IN_VIEW);
	// This update only starts the instance; its 0.1 s is not played. The next one advances 0.25 s
	// at 10 frames a second, to 2.5.
	walk.spNode->Update(0.1f);
	walk.spNode->Update(0.25f);
	EXPECT_EQ(pWalk->m_uiState, CAnimationInstance::STATE_PLAYING);
	EXPECT_FLOAT_EQ(pWalk->GetPosition(), 2.5f);
	walk.spNode->SetFlags(0);
	walk.spNode->Update(0.1f);
	EXPECT_EQ(pWalk->m_uiState, CAnimationInstance::STATE_STOPPED);
	walk.spNode->Update(0.1f);
	EXPECT_FLOAT_EQ(pWalk->GetPosition(), 2.5f);
	walk.spNode->SetFlags(SG_FLAG_IN_VIEW);
	// Coming back into view costs one update again: the first restarts at 2.5, the second moves
	// one frame to 3.5.
	walk.spNode->Update(0.1f);
	walk.spNode->Update(0.1f);
	EXPECT_FLOAT_EQ(pWalk->GetPosition(), 3.5f);
	(void)p;
}

TEST(SGAnimation, NamesFindInstancesIgnoringCaseAndAUsedNameIsRefused) {
	SRig rig;
	rig.Add("Idle", 1, 1);
	EXPECT_EQ(rig.spNode->FindAnimation("IDLE"), 0);
	EXPECT_EQ(rig.spNode->FindAnimation("Idl"), -1);
	// A refused instance stays with the caller, which has to delete it.
	CAnimationInstance* pSecond = new CAnimationInstance("Idle");
	EXPECT_FALSE(rig.spNode->AddAnimation(pSecond));
	delete pSecond;
	EXPECT_EQ(rig.spNode->GetInstanceCount(), 1u);
	EXPECT_FALSE(rig.spNode->AddAnimation(nullptr));
	EXPECT_EQ(String(rig.spNode->GetTypeName()), String("animation"));
	// A second clip on the same channel and bone shares its target.
	rig.Add("Walk", 2, 1);
	EXPECT_EQ(rig.spNode->GetTrackCount(), 1u);
	EXPECT_EQ(rig.spNode->GetNodeBindingCount(), 1u);
}

TEST(SGAnimation, ADeltaMotionEntryMeasuresAcrossALoopWrap) {
	SRig rig;
	// Five frames moving 1 a frame; the last repeats the first a loop on.
	std::vector<float> values;
	for (int f = 0; f < 5; ++f)
		values.insert(values.end(), {float(f), 0, 0});
	CAnimationInstance* p = AddInstance(*rig.spNode, "walk",
		MakeClip("POSITION", CAnimationData::TYPE_VEC3, CAnimationData::CHANNEL_LINEAR, "bone", 5, values));
	p->m_uiState = CAnimationInstance::STATE_PLAYING;
	TSmartPtr<CAnimMotionTracker> spTracker = MakeRef<CAnimMotionTracker>();
	CAnimMotionTracker::SEntry entry;
	entry.m_pInstance = p;
	entry.m_bDelta = true;
	// At a wrap this is added to the entry's previous position. Going from frame 3 to 0, the
	// previous 3 becomes 3 - 4 = -1, and 0 - (-1) = 1, the same as any other step.
	entry.m_vLoopDisplacement = Vec3f(-4, 0, 0);
	spTracker->m_aEntries.Add(entry);
	rig.spNode->GetMotionTrackers().Add(spTracker);
	// A step of no time poses frame 0 first, so the first measured step runs from 0 to 1.
	rig.spNode->Update(0.0f);
	// Six steps visit frames 1, 2, 3, 0, 1, 2, so the wrap falls at i = 3 and is followed by
	// ordinary steps.
	for (int i = 0; i < 6; ++i) {
		rig.spNode->Update(0.1f);
		// Every step, the wrap from frame 3 to 0 included, moves 1 along X.
		EXPECT_NEAR(spTracker->m_vMotion.x, 1.0f, 1e-5f) << i;
	}
}
