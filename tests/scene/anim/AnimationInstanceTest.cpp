// Animation instances: stepping in each play mode at the ends of the clip,
// events crossed forwards and backwards, seeking, the time scale, stored
// positions outside the clip, speeds that would step forever, copies that
// keep repeated events, and the instance record in animated-node files.
#include "tests/scene/anim/AnimRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

using namespace vorn;
using namespace vorn::test;

namespace {

// An animated node over one bone, one instance of a 5-frame, 10 fps clip
// that moves the bone along X by its frame number; a delta motion entry
// follows the instance so that loop wraps can be seen.
class AnimationInstanceTest : public ::testing::Test {
protected:
	AnimationInstanceTest() {
		m_spNode->AddChild(MakeRef<CSGNode>("bone"));
		std::vector<float> values;
		for (int f = 0; f < 5; ++f)
			values.insert(values.end(), {float(f), 0, 0});
		m_spClip = MakeClip("POSITION", CAnimationData::TYPE_VEC3, CAnimationData::CHANNEL_LINEAR, "bone", 5, values);
		m_pInstance = AddInstance(*m_spNode, "walk", m_spClip);
		m_pInstance->SetCallback(m_spCallback);
		m_pInstance->m_uiState = CAnimationInstance::STATE_PLAYING;
		TSmartPtr<CAnimMotionTracker> spTracker = MakeRef<CAnimMotionTracker>();
		CAnimMotionTracker::SEntry entry;
		entry.m_pInstance = m_pInstance;
		entry.m_bDelta = true;
		entry.m_vLoopDisplacement = Vec3f(1, 0, 0);
		spTracker->m_aEntries.Add(entry);
		m_spNode->GetMotionTrackers().Add(spTracker);
	}
	void Start(UI32 mode, I32 frame, float fraction, bool bBackwards = false) {
		m_pInstance->m_uiPlayMode = mode;
		m_pInstance->m_iFrame = frame;
		m_pInstance->m_fFraction = fraction;
		m_pInstance->m_uiFlags = bBackwards ? UI32(CAnimationInstance::FLAG_BACKWARDS) : 0u;
	}
	// How many loop wraps the motion entry was carried across.
	float Wraps() const { return m_spNode->GetMotionTrackers()[0]->m_aEntries[0].m_vPrevious.x; }

	TSmartPtr<CSGAnimation> m_spNode = MakeRef<CSGAnimation>("rig");
	TSmartPtr<CAnimationData> m_spClip;
	TSmartPtr<CRecordingCallback> m_spCallback = MakeRef<CRecordingCallback>();
	CAnimationInstance* m_pInstance = nullptr;
};

class AnimationInstanceStreamTest : public ::testing::Test, public CSceneStreams {};

} // namespace

TEST_F(AnimationInstanceTest, StepsAtTheEndsOfTheClipInEachPlayMode) {
	// Loop: 3 + 1 = 4 = L wraps to 0, the fraction kept, one notification.
	Start(CAnimationInstance::MODE_LOOP, 3, 0.5f);
	m_pInstance->Update(0.1f);
	EXPECT_EQ(m_pInstance->m_iFrame, 0);
	EXPECT_FLOAT_EQ(m_pInstance->m_fFraction, 0.5f);
	EXPECT_FLOAT_EQ(Wraps(), 1.0f);

	// Hold: ends on the last step, held, told once.
	Start(CAnimationInstance::MODE_HOLD, 3, 0);
	m_pInstance->Update(0.1f);
	EXPECT_EQ(m_pInstance->m_iFrame, 3);
	EXPECT_FLOAT_EQ(m_pInstance->m_fFraction, 0.999f);
	EXPECT_EQ(m_pInstance->m_uiState, CAnimationInstance::STATE_HELD);
	EXPECT_EQ(m_spCallback->m_nEnds, 1);

	// Once, backwards: reaching 0 rewinds to L and ends.
	m_pInstance->m_uiState = CAnimationInstance::STATE_PLAYING;
	Start(CAnimationInstance::MODE_ONCE, 1, 0, true);
	m_pInstance->Update(0.1f);
	EXPECT_EQ(m_pInstance->m_iFrame, 4);
	EXPECT_EQ(m_pInstance->m_uiState, CAnimationInstance::STATE_ENDED);
	EXPECT_EQ(m_spCallback->m_nEnds, 2);

	// Ping-pong: 4 reflects to 4 and turns; the next step gives 3.
	m_pInstance->m_uiState = CAnimationInstance::STATE_PLAYING;
	Start(CAnimationInstance::MODE_PING_PONG, 3, 0);
	m_pInstance->Update(0.1f);
	EXPECT_EQ(m_pInstance->m_iFrame, 4);
	EXPECT_TRUE(m_pInstance->IsBackwards());
	m_pInstance->Update(0.1f);
	EXPECT_EQ(m_pInstance->m_iFrame, 3);

	// A time scale of 2 doubles the advance.
	Start(CAnimationInstance::MODE_LOOP, 0, 0);
	m_pInstance->m_fTimeScale = 2;
	m_pInstance->Update(0.1f);
	EXPECT_EQ(m_pInstance->m_iFrame, 2);
}

TEST_F(AnimationInstanceTest, EventsFireOnceWhenPassedInOrderForwardsAndReversedBackwards) {
	m_pInstance->AddEvent(String("a"), 2, nullptr);
	m_pInstance->AddEvent(String("b"), 2, nullptr);
	m_pInstance->AddEvent(String("early"), 1, nullptr);
	ASSERT_EQ(m_pInstance->GetEvent(0)->m_strName, String("early"));
	// Reaching exactly 2.0 fires nothing at 2.
	Start(CAnimationInstance::MODE_LOOP, 1, 0);
	m_pInstance->m_uiNextEvent = 1;
	m_pInstance->FireEvents(0.1f);
	EXPECT_TRUE(m_spCallback->m_aEvents.empty());
	// Passing it fires both in insertion order, once.
	m_pInstance->FireEvents(0.15f);
	m_pInstance->FireEvents(0.15f);
	EXPECT_EQ(m_spCallback->m_aEvents, (std::vector<std::string> {"a", "b"}));
	EXPECT_EQ(m_pInstance->GetEvent(1)->m_uiFired, 1u);
	// Backwards from 3: reversed.
	m_spCallback->m_aEvents.clear();
	Start(CAnimationInstance::MODE_LOOP, 3, 0.5f, true);
	m_pInstance->m_uiNextEvent = 0;
	m_pInstance->FireEvents(0.1f);
	EXPECT_EQ(m_spCallback->m_aEvents, (std::vector<std::string> {"b", "a"}));
	// The time scale does not reach the look-ahead.
	m_spCallback->m_aEvents.clear();
	Start(CAnimationInstance::MODE_LOOP, 0, 0);
	m_pInstance->m_uiNextEvent = 0;
	m_pInstance->m_fTimeScale = 4;
	m_pInstance->FireEvents(0.1f);
	EXPECT_EQ(m_spCallback->m_aEvents, (std::vector<std::string> {}));
	// Every listener of the handler hears it too.
	struct SListener {
		void On(CAnimationEvent& event) { m_aNames.push_back(event.m_strName.GetText()); }
		std::vector<std::string> m_aNames;
	} listener;
	TEventListener<CAnimationEvent> subscription;
	subscription.Subscribe(GetAnimationEventHandler(), &listener, &SListener::On);
	m_pInstance->FireEvents(0.2f);
	EXPECT_EQ(listener.m_aNames, (std::vector<std::string> {"early"}));
}

TEST_F(AnimationInstanceTest, SeekingClampsBelowTheLastFrame) {
	TSmartPtr<CAnimationData> spTen = MakeClip("F", CAnimationData::TYPE_FLOAT, 1, "bone", 10, {});
	m_pInstance->SetClip(spTen);
	EXPECT_NEAR(m_spNode->SetFrame(0, 100), 0.9999f, 1e-3f);
	EXPECT_EQ(m_pInstance->m_iFrame, 8);
	EXPECT_NEAR(m_spNode->GetPosition(0), 8.9999f, 1e-3f);
	EXPECT_FLOAT_EQ(m_spNode->SetFrame(0, 2.25f), 0.25f);
	EXPECT_FLOAT_EQ(m_spNode->SetFrame(7, 3), 3);
}

TEST_F(AnimationInstanceTest, HugeOrNotANumberSpeedsNeitherHangNorPoisonTheFrame) {
	for (UI32 mode : {CAnimationInstance::MODE_LOOP, CAnimationInstance::MODE_PING_PONG, CAnimationInstance::MODE_ONCE,
			 CAnimationInstance::MODE_HOLD})
		for (float speed : {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(),
				 std::numeric_limits<float>::infinity()}) {
			m_pInstance->m_uiState = CAnimationInstance::STATE_PLAYING;
			Start(mode, 1, 0.5f);
			m_pInstance->m_fSpeed = speed;
			m_spNode->Update(0.1f);
			EXPECT_TRUE(std::isfinite(m_pInstance->m_fFraction)) << mode << " " << speed;
			EXPECT_GE(m_pInstance->m_iFrame, 0);
			EXPECT_LE(m_pInstance->m_iFrame, 4);
			const Matrix43& m = SG::Find(m_spNode, "bone")->GetSpatial()->GetTransform();
			EXPECT_TRUE(std::isfinite(m(3, 0))) << mode << " " << speed;
		}
	// 1e9 steps of a loop fold into whole cycles: the same end frame as the
	// remainder.
	m_pInstance->m_uiState = CAnimationInstance::STATE_PLAYING;
	Start(CAnimationInstance::MODE_LOOP, 0, 0);
	m_pInstance->m_fSpeed = 1;
	m_pInstance->Update(100.25f);
	EXPECT_EQ(m_pInstance->m_iFrame, 2);
}

TEST_F(AnimationInstanceTest, AnInstanceWithoutAClipEndsAtItsFirstUpdate) {
	CAnimationInstance* pEmpty = AddInstance(*m_spNode, "empty", nullptr);
	pEmpty->SetCallback(m_spCallback);
	pEmpty->m_uiPlayMode = CAnimationInstance::MODE_ONCE;
	pEmpty->m_uiState = CAnimationInstance::STATE_PLAYING;
	pEmpty->Update(0.1f);
	EXPECT_EQ(pEmpty->m_uiState, CAnimationInstance::STATE_ENDED);
	EXPECT_EQ(m_spCallback->m_nEnds, 1);
	EXPECT_FALSE(m_spNode->IsPlaying(1));
}

TEST_F(AnimationInstanceTest, ACloneKeepsEveryEventOfANameAtEachFrame) {
	m_pInstance->AddEvent(String("footstep"), 0, nullptr);
	m_pInstance->AddEvent(String("footstep"), 3, nullptr);
	TSmartPtr<CSGObject> spClone = SG::Clone(m_spNode);
	CSGAnimation* pClone = CSceneStreams::As<CSGAnimation>(spClone.Get());
	ASSERT_NE(pClone, nullptr);
	CAnimationInstance* pCopy = pClone->GetInstance(0);
	ASSERT_NE(pCopy, nullptr);
	ASSERT_EQ(pCopy->GetEventCount(), 2u);
	EXPECT_FLOAT_EQ(pCopy->GetEvent(1)->m_fFrame, 3);
	EXPECT_EQ(pCopy->m_strName, String("walk"));
	// Rebound to the clone's own bone.
	ASSERT_NE(pCopy->GetBindings()[0][0].m_pTarget, nullptr);
	EXPECT_NE(pCopy->GetBindings()[0][0].m_pTarget, m_pInstance->GetBindings()[0][0].m_pTarget);
}

TEST_F(AnimationInstanceStreamTest, InstanceRecordsAtEachVersionAndTheirLimits) {
	const std::vector<byte> newest = SceneFixture("anim_node_newest.qdc");
	TSmartPtr<CSerializable> spObject = Load(newest);
	CSGAnimation* pRig = As<CSGAnimation>(spObject);
	ASSERT_NE(pRig, nullptr);
	EXPECT_EQ(Write(pRig), newest);
	ASSERT_EQ(pRig->GetInstanceCount(), 2u);
	CAnimationInstance* pWalk = pRig->GetInstance(0);
	EXPECT_EQ(pWalk->m_uiState, CAnimationInstance::STATE_PLAYING);
	EXPECT_EQ(pWalk->m_iFrame, 1);
	EXPECT_FLOAT_EQ(pWalk->m_fFraction, 0.25f);
	EXPECT_FLOAT_EQ(pWalk->m_fSpeed, 2);
	ASSERT_EQ(pWalk->GetEventCount(), 2u);
	EXPECT_FLOAT_EQ(pWalk->GetEvent(1)->m_fFrame, 3);
	EXPECT_FALSE(pRig->GetInstance(1)->HasData());
	EXPECT_TRUE(pRig->GetAutoHide());

	TSmartPtr<CSerializable> spOld = Load("anim_node_10041.qdc");
	ASSERT_NE(As<CSGAnimation>(spOld), nullptr);
	EXPECT_EQ(As<CSGAnimation>(spOld)->GetInstance(0)->GetEventCount(), 0u);
	TSmartPtr<CSerializable> spOlder = Load("anim_node_10033.qdc");
	ASSERT_NE(As<CSGAnimation>(spOlder), nullptr);
	EXPECT_FALSE(As<CSGAnimation>(spOlder)->GetAutoHide());

	// Events from first frame to first frame + count, both ends kept.
	TSmartPtr<CSerializable> spEdge = Load("anim_node_event_range.qdc");
	ASSERT_NE(As<CSGAnimation>(spEdge), nullptr);
	CAnimationInstance* pEdge = As<CSGAnimation>(spEdge)->GetInstance(0);
	ASSERT_EQ(pEdge->GetEventCount(), 2u);
	EXPECT_EQ(pEdge->GetEvent(0)->m_strName, String("first"));
	EXPECT_EQ(pEdge->GetEvent(1)->m_strName, String("last"));

	EXPECT_EQ(Load("anim_node_10001_instances.qdc"), nullptr);
	EXPECT_EQ(Load("anim_node_bad_clip.qdc"), nullptr);
}

TEST_F(AnimationInstanceStreamTest, AStoredPositionOutsideTheClipIsClampedIntoIt) {
	TSmartPtr<CSerializable> spObject = Load("anim_node_bad_frame.qdc");
	CSGAnimation* pRig = As<CSGAnimation>(spObject);
	ASSERT_NE(pRig, nullptr);
	CAnimationInstance* pWalk = pRig->GetInstance(0);
	EXPECT_EQ(pWalk->m_iFrame, 3);
	EXPECT_LT(pWalk->m_fFraction, 1.0f);
	EXPECT_GE(pWalk->m_fFraction, 0.0f);
	pRig->Update(0);
	const Matrix43& m = SG::Find(pRig, "bone")->GetSpatial()->GetTransform();
	// Half weight over the rest: between frames 3 and 4 of the clip.
	EXPECT_GT(m(3, 0), 1.5f);
	EXPECT_LE(m(3, 0), 2.0f);
}
