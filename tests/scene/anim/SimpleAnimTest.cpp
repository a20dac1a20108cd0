// The node animator of scene files: a channel's step at the ends of its
// range in each mode, a path's translation and facing, the rest transform
// written back every update, a mode outside the known ones on a path, and
// animators read from a file that move their nodes in the scene's passes.
#include "engine/core/io/MemoryStream.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGUtil.h"
#include "engine/scene/anim/SimpleAnim.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;

namespace {

std::vector<byte> Fixture(const std::string& name) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/scene/" + name, std::ios::binary);
	return std::vector<byte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SimpleAnimTest : public ::testing::Test {
protected:
	SimpleAnimTest() : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()), m_Manager(nullptr) {}
	TSmartPtr<CSerializable> Load(const std::vector<byte>& bytes) {
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		return m_Manager.ReadStream(&stream);
	}
	std::vector<byte> Write(const CSerializable* pObject) {
		CMemoryStream stream;
		EXPECT_TRUE(m_Manager.GetObjectFactory().WriteToStream(pObject, &stream));
		return std::vector<byte>(stream.GetData(), stream.GetData() + stream.GetSize());
	}
	static CSimpleAnim* AnimatorOf(CSGObject* pNode) {
		CAnimation* pAnimator = pNode && pNode->GetDynamic() ? pNode->GetDynamic()->GetAnimator() : nullptr;
		return IsKindOf(pAnimator, &CSimpleAnim::s_ClassDesc) ? static_cast<CSimpleAnim*>(pAnimator) : nullptr;
	}

	CTempRoots m_Roots;
	CPlatform m_Platform;
	CResourceManager m_Manager;
};

} // namespace

TEST(SimpleAnim, AChannelStepsAndComesBackIntoItsRangeOncePerUpdate) {
	struct SCase {
		UI32 mode;
		float range, value, speed, dt;
		float value_after, speed_after;
	};
	const SCase cases[] = {
		{0, 90, 0, 100, 1, 90, 100},     // clamp holds the end
		{0, 90, 90, 100, 1, 90, 100},    // and stays there
		{1, 360, 350, 20, 1, 10, 20},    // wrap
		{2, 10, 9, 4, 1, 7, -4},         // ping-pong reflects and turns
		{2, 10, 1, -4, 1, 3, 4},         // at both ends
		{1, 10, 0, 25, 1, 15, 25},       // a step beyond the range is not folded further
		{7, 10, 9, 4, 1, 13, 4},         // an unknown mode leaves the value unbounded
	};
	for (const SCase& c : cases) {
		CSimpleAnim::SChannel channel;
		channel.m_bRunning = true;
		channel.m_uiMode = c.mode;
		channel.m_fRange = c.range;
		channel.m_fValue = c.value;
		channel.m_fSpeed = c.speed;
		CSimpleAnim::Advance(channel, c.dt);
		EXPECT_FLOAT_EQ(channel.m_fValue, c.value_after) << "mode " << c.mode << " value " << c.value;
		EXPECT_FLOAT_EQ(channel.m_fSpeed, c.speed_after) << "mode " << c.mode << " value " << c.value;
	}
}

TEST(SimpleAnim, SpinsTurnTheRestRowsAboutEachAxisWithPiAs3_1415) {
	TSmartPtr<CSGNode> spNode = MakeRef<CSGNode>("n");
	Matrix43 rest = Matrix43::Identity();
	rest.SetRow(3, Vec3f(1, 2, 3));
	spNode->SetTransform(rest);
	TSmartPtr<CSimpleAnim> spAnim = MakeRef<CSimpleAnim>();
	spAnim->m_uiFlags = CSimpleAnim::FLAG_SPIN_Z;
	spAnim->m_aChannels[CSimpleAnim::CHANNEL_Z].m_fRange = 360;
	spAnim->m_aChannels[CSimpleAnim::CHANNEL_Z].m_fValue = 90;
	spAnim->SetTarget(spNode);
	// Stopped: the present channel still applies its angle.
	spAnim->Update(0.5f);
	const float a = 90 * 3.1415f / 180;
	const Matrix43& m = spNode->GetTransform();
	// cos of the short pi is 4.6e-5, not the -3.6e-6 of the full one.
	EXPECT_NEAR(m(0, 0), std::cos(a), 1e-6f);
	EXPECT_NEAR(m(0, 0), 4.63e-5f, 1e-6f);
	EXPECT_FLOAT_EQ(m(0, 1), -std::sin(a));
	EXPECT_FLOAT_EQ(m(1, 0), std::sin(a));
	EXPECT_EQ(m.Row(3), Vec3f(1, 2, 3));
	EXPECT_TRUE(spNode->IsDirty());
}

TEST(SimpleAnim, PathsMoveFromTheRestAndAnUnknownModeStaysOnThePoints) {
	TSmartPtr<CSGNode> spNode = MakeRef<CSGNode>("n");
	Matrix43 rest = Matrix43::Identity();
	rest.SetRow(3, Vec3f(10, 0, 0));
	spNode->SetTransform(rest);
	TSmartPtr<CSimpleAnim> spAnim = MakeRef<CSimpleAnim>();
	spAnim->m_uiFlags = CSimpleAnim::FLAG_PATH | CSimpleAnim::FLAG_FACE_PATH;
	CSimpleAnim::SChannel& path = spAnim->m_aChannels[CSimpleAnim::CHANNEL_PATH];
	path.m_fRange = 2;
	path.m_fSpeed = 1;
	path.m_bRunning = true;
	path.m_uiMode = 7;
	for (const Vec3f& p : {Vec3f(0, 0, 0), Vec3f(0, 0, 1)})
		spAnim->m_aPoints.Add(p);
	spAnim->SetTarget(spNode);
	// Value 0 in mode 7: the step before the first point would be point -1.
	spAnim->Update(0);
	EXPECT_EQ(spNode->GetTransform().Row(3), Vec3f(10, 0, 0));
	// Halfway: u = 1, between point 1 and itself; facing along +Z.
	spAnim->Update(1);
	EXPECT_EQ(spNode->GetTransform().Row(3), Vec3f(10, 0, 1));
	EXPECT_NEAR(spNode->GetTransform()(2, 2), -1.0f, 1e-6f);
	// Absolute points replace the translation.
	spAnim->m_uiFlags |= CSimpleAnim::FLAG_ABSOLUTE_PATH;
	spAnim->Update(0);
	EXPECT_EQ(spNode->GetTransform().Row(3), Vec3f(0, 0, 1));
}

TEST_F(SimpleAnimTest, AnimatorsReadFromAFileMoveTheirNodesAndWriteBackTheSameBytes) {
	const std::vector<byte> bytes = Fixture("anim_simple.qdc");
	TSmartPtr<CSerializable> spObject = Load(bytes);
	ASSERT_TRUE(IsKindOf(spObject, &CSGGroup::s_ClassDesc));
	CSGGroup* pRoot = static_cast<CSGGroup*>(spObject.Get());
	EXPECT_EQ(Write(pRoot), bytes);

	CSimpleAnim* pEvery = AnimatorOf(SG::Find(pRoot, "every"));
	ASSERT_NE(pEvery, nullptr);
	EXPECT_EQ(pEvery->m_uiFlags, 0x3Fu);
	EXPECT_EQ(pEvery->m_aPoints.GetCount(), 3u);
	EXPECT_EQ(pEvery->m_aChannels[1].m_uiMode, 2u);
	EXPECT_FALSE(pEvery->m_aChannels[1].m_bRunning);

	// A spin in mode 0, range 90, speed 100 holds 90 after a second: the
	// node's X rows turned a quarter (of 3.1415).
	CSGObject* pSpin = SG::Find(pRoot, "spin");
	pRoot->Update(0.5f);
	pRoot->Update(0.5f);
	pRoot->Update(0.5f);
	EXPECT_FLOAT_EQ(AnimatorOf(pSpin)->m_aChannels[0].m_fValue, 90);
	EXPECT_NEAR(pSpin->GetSpatial()->GetTransform()(1, 1), std::cos(90 * 3.1415f / 180), 1e-6f);
	// One point, bit 5 clear: the rest translation stays.
	EXPECT_EQ(SG::Find(pRoot, "one_point")->GetSpatial()->GetTransform().Row(3), Vec3f(1, 2, 3));
	// Only the facing flag: a transform set from outside is overwritten by
	// the rest on every update, also in the camera's pass.
	CSGObject* pFace = SG::Find(pRoot, "face_only");
	Matrix43 moved = Matrix43::Identity();
	moved.SetRow(3, Vec3f(9, 9, 9));
	pFace->GetSpatial()->SetTransform(moved);
	pRoot->Update(0.1f);
	pRoot->UpdateAndCull(nullptr, nullptr);
	EXPECT_EQ(pFace->GetSpatial()->GetTransform().Row(3), Vec3f(0, 5, 0));
	EXPECT_EQ(static_cast<CSGNode*>(pFace)->m_World.m_mMatrix.Row(3), Vec3f(0, 5, 0));
	// A mode outside 0 to 2 with value 0 reads no point before the first.
	EXPECT_EQ(SG::Find(pRoot, "odd_mode")->GetSpatial()->GetTransform().Row(3), Vec3f(0, 0, 0));

	// A clone has no animator: its node stays where the copy put it.
	TSmartPtr<CSGObject> spClone = SG::Clone(pRoot);
	EXPECT_EQ(AnimatorOf(SG::Find(spClone, "spin")), nullptr);
}

TEST_F(SimpleAnimTest, MoreThan5000PathPointsFailTheAnimatorAndTheNodeLoadsWithout) {
	TSmartPtr<CSerializable> spObject = Load(Fixture("anim_simple_5001_points.qdc"));
	ASSERT_TRUE(IsKindOf(spObject, &CSGNode::s_ClassDesc));
	EXPECT_EQ(AnimatorOf(static_cast<CSGNode*>(spObject.Get())), nullptr);
}
