// Keyframe clips: the record at each version and its limits, the writer's
// newest form, channels of a type without data, and sampling between two
// keys: quaternions along the shorter arc, single poses as they are.
#include "engine/core/math/Quaternion.h"
#include "tests/scene/anim/AnimRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace vorn;
using namespace vorn::test;

namespace {

class AnimationDataTest : public ::testing::Test, public CSceneStreams {};

Quatf AboutZ(float degrees) {
	const float half = degrees * 3.14159265f / 360;
	return Quatf(0, 0, std::sin(half), std::cos(half));
}

} // namespace

TEST_F(AnimationDataTest, TheFirstFrameComesFrom0x10033AndIsAlwaysWritten) {
	TSmartPtr<CSerializable> spOld = Load("anim_data_10032.qdc");
	CAnimationData* pOld = As<CAnimationData>(spOld);
	ASSERT_NE(pOld, nullptr);
	EXPECT_EQ(pOld->m_uiFirstFrame, 0u);
	EXPECT_FLOAT_EQ(pOld->m_fRate, 30);
	ASSERT_EQ(pOld->m_aChannels.GetCount(), 7u);
	EXPECT_EQ(pOld->m_aChannels[0].m_aTargets[0].m_strName, String("bone"));
	EXPECT_FLOAT_EQ(pOld->m_aChannels[0].m_aTargets[0].m_fValue, 0.5f);
	EXPECT_FLOAT_EQ(pOld->m_aChannels[0].m_aData[6], 2.0f);
	// Raw words are kept bit for bit.
	UI32 word = 0;
	std::memcpy(&word, &pOld->m_aChannels[2].m_aData[2], 4);
	EXPECT_EQ(word, 2u);
	// Type 6: kept, no data.
	EXPECT_EQ(pOld->m_aChannels[6].m_uiType, 6u);
	EXPECT_EQ(pOld->m_aChannels[6].m_aData.GetCount(), 0u);

	TSmartPtr<CSerializable> spStored = Load("anim_data_10033.qdc");
	ASSERT_NE(As<CAnimationData>(spStored), nullptr);
	EXPECT_EQ(As<CAnimationData>(spStored)->m_uiFirstFrame, 120u);

	const std::vector<byte> newest = SceneFixture("anim_data_newest.qdc");
	TSmartPtr<CSerializable> spNewest = Load(newest);
	EXPECT_EQ(Write(spNewest), newest);
	// The old record is written in the newest form: a first frame of 0 after
	// the rate (16 bytes of header, 8 of chunk, 4 of rate).
	const std::vector<byte> rewritten = Write(pOld);
	ASSERT_EQ(rewritten.size(), SceneFixture("anim_data_10032.qdc").size() + 4);
	UI32 first = 1;
	std::memcpy(&first, rewritten.data() + 28, 4);
	EXPECT_EQ(first, 0u);
}

TEST_F(AnimationDataTest, FrameChannelAndTargetLimitsAndBlocksLargerThanTheStream) {
	struct SCase {
		const char* file;
		bool loads;
	};
	for (const SCase& c : {SCase {"anim_data_18000.qdc", true}, SCase {"anim_data_18001.qdc", false},
			 SCase {"anim_data_1001_channels.qdc", false}, SCase {"anim_data_1001_targets.qdc", false},
			 SCase {"anim_data_huge_block.qdc", false}})
		EXPECT_EQ(Load(c.file) != nullptr, c.loads) << c.file;
}

TEST(AnimationData, QuaternionKeysOfOppositeSignBlendAlongTheShorterArc) {
	const Quatf q0 = AboutZ(10), q1 = -AboutZ(30);
	TSmartPtr<CAnimationData> spClip = MakeClip("ROTATION", CAnimationData::TYPE_QUAT,
		CAnimationData::CHANNEL_SPHERICAL, "bone", 2, {q0.x, q0.y, q0.z, q0.w, q1.x, q1.y, q1.z, q1.w});
	float out[4];
	spClip->Sample(spClip->m_aChannels[0], 0, 0, 1, 0.5f, false, out);
	const Quatf expected = AboutZ(20);
	EXPECT_NEAR(std::fabs(out[0] * expected.x + out[1] * expected.y + out[2] * expected.z + out[3] * expected.w), 1.0f,
		1e-5f);
	// The helpers agree with the rows of a rotation about Z.
	const Matrix33f m = QuaternionToMatrix33(AboutZ(90));
	EXPECT_NEAR(m(0, 1), 1.0f, 1e-6f);
	const Quatf back = QuaternionFromMatrix33(m);
	EXPECT_NEAR(std::fabs(back.Dot(AboutZ(90))), 1.0f, 1e-6f);
}

TEST(AnimationData, OneFrameChannelsAndLoopingTwoFrameClipsAnswerKeyZero) {
	TSmartPtr<CAnimationData> spOne =
		MakeClip("F", CAnimationData::TYPE_FLOAT, 0, "bone", 1, {4.0f});
	float out = 0;
	spOne->Sample(spOne->m_aChannels[0], 0, 0, 1, 0.5f, true, &out);
	EXPECT_FLOAT_EQ(out, 4.0f);

	// A looping two-frame clip over a bone at rest (0, 0, 0): halfway between
	// keys 5 and 9 it still poses key 0.
	TSmartPtr<CSGAnimation> spNode = MakeRef<CSGAnimation>("rig");
	TSmartPtr<CSGNode> spBone = MakeRef<CSGNode>("bone");
	spNode->AddChild(spBone);
	TSmartPtr<CAnimationData> spTwo = MakeClip("POSITION", CAnimationData::TYPE_VEC3, CAnimationData::CHANNEL_LINEAR,
		"bone", 2, {5, 0, 0, 9, 0, 0});
	CAnimationInstance* pInstance = AddInstance(*spNode, "loop", spTwo);
	pInstance->m_uiFlags = CAnimationInstance::FLAG_LOOP_SEAM;
	pInstance->m_fFraction = 0.5f;
	spNode->Play(0);
	spNode->Update(0.01f);
	EXPECT_FLOAT_EQ(spBone->GetTransform()(3, 0), 5.0f);
	// Without the seam the two keys blend.
	pInstance->m_uiFlags = 0;
	spNode->Update(0);
	EXPECT_FLOAT_EQ(spBone->GetTransform()(3, 0), 7.0f);
}

TEST(AnimationData, AChannelOfATypeWithoutDataIsNeverBound) {
	TSmartPtr<CSGAnimation> spNode = MakeRef<CSGAnimation>("rig");
	spNode->AddChild(MakeRef<CSGNode>("bone"));
	TSmartPtr<CAnimationData> spClip = MakeClip("NODATA", 6, CAnimationData::CHANNEL_LINEAR, "bone", 3, {});
	CAnimationInstance* pInstance = AddInstance(*spNode, "x", spClip);
	ASSERT_EQ(pInstance->GetBindings().GetCount(), 1u);
	EXPECT_EQ(pInstance->GetBindings()[0][0].m_pTarget, nullptr);
	spNode->Play(0);
	spNode->Update(0.1f);
}
