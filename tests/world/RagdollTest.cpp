// The game world's ragdoll: bodies bound to the bones of a definition,
// bones following the physics, water, impulses and merged impact events.
#include "engine/core/math/FastMath.h"
#include "engine/world/WorldObject.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/physics/PointConstraint.h"
#include "tests/world/RagdollRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;
using namespace vorn::test;

namespace {

// One frame at 60 a second, the same as the rig's Frame default. Tests that call the ragdoll's own
// Update(STEP) do not step the world, so poses and velocities set by hand stay as set apart from
// what the ragdoll itself does.
constexpr float STEP = 1.0f / 60.0f;

const CSGObject* BoneOf(const SRagdollBody& body) { return body.m_Bone.Get(); }

} // namespace

// ---- binding ----------------------------------------------------------------------------

TEST_F(RagdollRig, BindsOneBodyPerBoneInDepthFirstOrder) {
	CAnimationInstance_Ragdoll* pRagdoll = AddRagdoll("walker");
	ASSERT_NE(pRagdoll, nullptr);
	// The order fixes the body indices that later tests use as plain numbers: 0 hips, 1 spine, 2
	// head, 5 leg_l. The spine's whole branch comes before the legs.
	const char* names[] = {"hips", "spine", "head", "arm_l", "arm_r", "leg_l", "leg_r"};
	// Parents are body indices, not bone pointers, and each one is lower than its child's own
	// index. The arms hang from body 1, the legs from body 0, and -1 marks the root.
	const I32 parents[] = {-1, 0, 1, 1, 1, 0, 0};
	ASSERT_EQ(pRagdoll->GetBodyCount(), 7u);
	float total = 0;
	for (UI32 i = 0; i < 7; ++i) {
		const SRagdollBody& body = pRagdoll->GetBody(i);
		EXPECT_EQ(BoneOf(body)->GetName(), String(names[i]));
		EXPECT_EQ(body.m_iParent, parents[i]) << names[i];
		// A joint ties a body to its parent, so the root alone has none.
		EXPECT_EQ(body.m_pJoint == nullptr, i == 0) << names[i];
		total += body.m_pRigidbody->m_fMass;
		// Asleep, collisions off, standing where the bone's frame puts the offset.
		EXPECT_FALSE(m_spWorld->GetPhysics()->IsBodyActive(body.m_pRigidbody)) << names[i];
		EXPECT_TRUE(body.m_pCollision->HasFlag(CCollisionBody::FLAG_DISABLED)) << names[i];
		EXPECT_EQ(body.m_pRigidbody->GetCollision(), body.m_pCollision);
		// The offset is in the bone's own frame, so the bone's world matrix takes it to the point
		// where the body must stand.
		const Vec3f want = BoneOf(body)->GetSpatial()->GetWorldMatrix().TransformPoint(body.m_vOffset);
		EXPECT_LT((body.m_pRigidbody->GetState(CRigidbody::CURRENT).m_vPosition - want).Length(), 1e-5f) << names[i];
	}
	EXPECT_FLOAT_EQ(pRagdoll->GetTotalMass(), total);
	// Hips (3 joints) and spine (4) are the core.
	ASSERT_EQ(pRagdoll->GetCoreBodyCount(), 2u);
	// GetCoreBody takes a position in the core list and answers a body index. The other five
	// bodies have one joint each and stay out of the list.
	EXPECT_EQ(pRagdoll->GetCoreBody(0), 0u);
	EXPECT_EQ(pRagdoll->GetCoreBody(1), 1u);
	EXPECT_EQ(pRagdoll->GetFaceBody(), 2);
	EXPECT_TRUE(pRagdoll->IsAtRest(false));
	// The head hangs on a hinge, the rest on ball joints with limits in radians.
	EXPECT_EQ(pRagdoll->GetBody(2).m_pJoint->GetKind(), 1);
	EXPECT_EQ(pRagdoll->GetBody(1).m_pJoint->GetKind(), 0);
	// Shapes: box, sphere, capsule.
	EXPECT_EQ(pRagdoll->GetBody(0).m_pCollision->GetShape(), COLLISION_SMOOTH_BOX);
	EXPECT_EQ(pRagdoll->GetBody(2).m_pCollision->GetShape(), COLLISION_SPHERE);
	EXPECT_EQ(pRagdoll->GetBody(3).m_pCollision->GetShape(), COLLISION_CAPSULE);
	const auto* pArm = static_cast<const CCollisionBodyCapsule*>(pRagdoll->GetBody(3).m_pCollision);
	EXPECT_FLOAT_EQ(pArm->m_fRadius, 0.05f);
	EXPECT_FLOAT_EQ(pArm->m_fHalfLength, 0.2f);
}

// Binding fails quietly: the ragdoll is made and added to the skeleton but holds no bodies, so
// each query has to give an answer for an empty list. The water fraction must be 0 here rather
// than a division by a count of zero.
TEST_F(RagdollRig, AMissingRootBoneBuildsNothing) {
	CAnimationInstance_Ragdoll* pRagdoll = AddRagdoll("no_root");
	ASSERT_NE(pRagdoll, nullptr);
	EXPECT_EQ(pRagdoll->GetBodyCount(), 0u);
	EXPECT_EQ(pRagdoll->GetCoreBodyCount(), 0u);
	EXPECT_TRUE(pRagdoll->IsAtRest(false));
	EXPECT_TRUE(pRagdoll->IsAtRest(true));
	EXPECT_FALSE(pRagdoll->IsFaceUp());
	EXPECT_EQ(pRagdoll->GetWaterFraction(false), 0.0f);
	// Impulses need a core body; switched on, nothing breaks.
	pRagdoll->AddPushImpulse(Vec3f(1, 0, 0), 0);
	SwitchOn(pRagdoll);
	for (int i = 0; i < 3; ++i)
		Frame();
	// Create answers null for an empty definition or a missing world, so a caller has to check
	// before adding the result to a skeleton.
	EXPECT_EQ(CAnimationInstance_Ragdoll::Create("x", DBRef(), m_spWorld, nullptr, 1), nullptr);
	EXPECT_EQ(CAnimationInstance_Ragdoll::Create("x", Definition("walker"), nullptr, nullptr, 1), nullptr);
}

TEST_F(RagdollRig, WithoutABodyOfThreeJointsTheFirstIsTheCore) {
	// Four bodies, none with three joints. Impulses need a core body, so the first body is taken
	// in place of an empty list.
	CAnimationInstance_Ragdoll* pRagdoll = AddRagdoll("four");
	ASSERT_NE(pRagdoll, nullptr);
	ASSERT_EQ(pRagdoll->GetBodyCount(), 4u);
	ASSERT_EQ(pRagdoll->GetCoreBodyCount(), 1u);
	EXPECT_EQ(pRagdoll->GetCoreBody(0), 0u);
}

TEST_F(RagdollRig, CarelessValuesMakeBodiesOnlyForBonesThatExist) {
	// Set before AddRagdoll, because the bodies take their mass when the ragdoll is made and
	// bound. The huge value must come through unchanged.
	Definition("odd.hips.spine").SetReal("mass", 1e30f);
	CAnimationInstance_Ragdoll* pRagdoll = AddRagdoll("odd");
	ASSERT_NE(pRagdoll, nullptr);
	// hips, spine, leg_l, leg_r; "tail" names no bone and takes "head" with it.
	ASSERT_EQ(pRagdoll->GetBodyCount(), 4u);
	const SRagdollBody& hips = pRagdoll->GetBody(0);
	EXPECT_FLOAT_EQ(hips.m_pRigidbody->m_fMass, 0.01f);
	// A thin rounded box keeps a flat core: never a negative half extent.
	const auto* pBox = static_cast<const CCollisionBodySmoothBox*>(hips.m_pCollision);
	// The rounding is 0.15 of the half extents' length: the root of 0.09 + 0.01 + 0.0004 is about
	// 0.317, so r is about 0.0475. The core is what remains on each axis: about 0.2525 in x and
	// 0.0525 in y, while z would be 0.02 - 0.0475 and is held at 0.
	const float r = 0.15f * Vec3f(0.3f, 0.1f, 0.02f).Length();
	EXPECT_FLOAT_EQ(pBox->m_fRounding, r);
	EXPECT_NEAR(pBox->m_vHalfExtents.x, 0.3f - r, 1e-6f);
	EXPECT_NEAR(pBox->m_vHalfExtents.y, 0.1f - r, 1e-6f);
	EXPECT_EQ(pBox->m_vHalfExtents.z, 0.0f);
	// An unknown joint type leaves the body without a joint but still makes it, so a null joint
	// does not by itself mark the root.
	EXPECT_EQ(pRagdoll->GetBody(1).m_pJoint, nullptr); // joint type 9
	EXPECT_FLOAT_EQ(pRagdoll->GetBody(1).m_pRigidbody->m_fMass, 1e30f);
	EXPECT_FLOAT_EQ(pRagdoll->GetBody(3).m_pRigidbody->m_fMass, 0.01f);
	const auto* pLeg = static_cast<const CCollisionBodyCapsule*>(pRagdoll->GetBody(2).m_pCollision);
	EXPECT_EQ(pLeg->m_fRadius, 0.0f);
	// In float the 1e30 swallows the small masses, so this shows only that the total takes in the
	// huge one and stays finite.
	EXPECT_FLOAT_EQ(pRagdoll->GetTotalMass(), 0.01f + 1e30f + 1.0f + 0.01f);
	SwitchOn(pRagdoll);
	// Nothing is asserted about the poses; the frames only have to run with a flat box, a capsule
	// of radius 0 and masses from 0.01 to 1e30.
	for (int i = 0; i < 10; ++i)
		Frame();
}

TEST_F(RagdollRig, DeepNestingBuildsTheBonesThatExist) {
	// 64 nested definitions over a chain of 40 bones.
	TSmartPtr<CSGAnimation> spChain = MakeRef<CSGAnimation>("chain");
	// Begins at the animation itself and moves to each new bone in turn, so every bone becomes the
	// child of the one before.
	CSGGroup* pParent = spChain;
	for (int i = 0; i < 40; ++i) {
		CSGNode* pBone = new CSGNode(("b" + std::to_string(i)).c_str());
		pBone->SetTransform(At(0, i == 0 ? 3.0f : 0.05f, 0));
		pParent->AddChild(pBone);
		pParent = pBone;
	}
	DBRef def = m_spDb->GetRoot().CreateChild("node", "chain_def");
	DBRef at = def;
	// The names run from b0 to b63 but the bones end at b39. Binding stops at b40, and the 24
	// definitions from there down make no bodies.
	for (int i = 0; i < 64; ++i) {
		at = at.CreateChild("node", ("b" + std::to_string(i)).c_str());
		at.SetI32("joint_type", 0);
	}
	CAnimationInstance_Ragdoll* pRagdoll = CAnimationInstance_Ragdoll::Create("ragdoll", def, m_spWorld, nullptr, 1);
	// The chain is a local, so it is released before the rig's world. The rig's own doll stays
	// null here, which is why the test never calls Frame.
	ASSERT_TRUE(spChain->AddAnimation(pRagdoll));
	EXPECT_EQ(pRagdoll->GetBodyCount(), 40u);
	EXPECT_EQ(pRagdoll->GetBody(39).m_iParent, 38);
}

// ---- the physics pose -------------------------------------------------------------------

TEST_F(RagdollRig, SwitchedOnTheBonesFollowTheBodiesAndComeToRest) {
	CAnimationInstance_Ragdoll* pRagdoll = AddRagdoll("walker");
	ASSERT_NE(pRagdoll, nullptr);
	SwitchOn(pRagdoll);
	// Frame steps the world before the skeleton, so the bodies still sleep through this physics
	// step and are woken by the skeleton's update after it. They begin to fall in the next frame.
	Frame();
	// Tipped forward so that it falls rather than lands standing.
	pRagdoll->AddToppleImpulse(Vec3f(0, 0, 0.02f), 0);
	// The first frame snaps, wakes and switches collisions on.
	EXPECT_TRUE(pRagdoll->IsStarted());
	EXPECT_FALSE(pRagdoll->IsAtRest(false));
	for (UI32 i = 0; i < pRagdoll->GetBodyCount(); ++i)
		EXPECT_FALSE(pRagdoll->GetBody(i).m_pCollision->HasFlag(CCollisionBody::FLAG_DISABLED));
	bool bUpright = pRagdoll->IsFaceUp();
	EXPECT_FALSE(bUpright); // the face looks along +z, level
	for (int frame = 1; frame < 180; ++frame) {
		Frame();
		// Samples frames 30, 60, 90, 120 and 150, which catches the fall as well as the settled
		// pose.
		if (frame % 30 != 0)
			continue;
		for (UI32 i = 0; i < pRagdoll->GetBodyCount(); ++i) {
			const SRagdollBody& body = pRagdoll->GetBody(i);
			const Matrix43 m = body.m_pRigidbody->GetRenderMatrix();
			const Matrix43& bone = BoneOf(body)->GetSpatial()->GetWorldMatrix();
			// The binding formula turned round: the bone's origin is the body's position less the
			// offset turned by the body. The body's own matrix can turn it because bone and body
			// share their axes, which the row checks below confirm.
			const Vec3f want = m.Row(3) - m.TransformVector(body.m_vOffset);
			EXPECT_LT((bone.Row(3) - want).Length(), 1e-4f) << "frame " << frame << " body " << i;
			for (int row = 0; row < 3; ++row)
				EXPECT_LT((bone.Row(row) - m.Row(row)).Length(), 1e-4f) << "frame " << frame << " body " << i;
		}
	}
	// 180 frames have run by now, three seconds in all.
	EXPECT_TRUE(pRagdoll->IsAtRest(false));
	const float hipsY = BoneOf(pRagdoll->GetBody(0))->GetSpatial()->GetWorldMatrix().Row(3).y;
	EXPECT_LT(hipsY, 0.5f);
	EXPECT_GT(hipsY, 0.0f);
	// The face turned with the head's bone: up exactly when its +z points up.
	const Matrix43& head = BoneOf(pRagdoll->GetBody(2))->GetSpatial()->GetWorldMatrix();
	// Row 2 is the head's z axis in the world. Comparing with it keeps the test independent of
	// which side the doll lands on.
	EXPECT_EQ(pRagdoll->IsFaceUp(), head.Row(2).y > 0.0f);
}

TEST_F(RagdollRig, AtHalfWeightTheClipsMotionIsLayeredOverThePhysics) {
	// Built here rather than through AddRagdoll, which would make a new skeleton and leave no
	// chance to add the walk before the ragdoll.
	m_spDoll = BuildSkeleton(2.0f);
	// A clip that carries the hips along x by 0.1 a frame, at 30 frames a second.
	TSmartPtr<CAnimationData> spClip = MakeRef<CAnimationData>();
	spClip->m_fRate = 30;
	spClip->m_uiFrameCount = 60;
	CAnimationData::SChannel* pPos =
		spClip->AddChannel("POSITION", CAnimationData::TYPE_VEC3, CAnimationData::CHANNEL_LINEAR, 1);
	pPos->m_aTargets[0].m_strName = "hips";
	for (UI32 f = 0; f < 60; ++f) {
		// Three floats a key, so key 10 begins at index 30 and holds (1.0, 2.0, 0). The constant
		// 2.0 is the hips' rest height, so the clip adds nothing in y.
		pPos->m_aData[f * 3] = 0.1f * float(f);
		pPos->m_aData[f * 3 + 1] = 2.0f;
		pPos->m_aData[f * 3 + 2] = 0.0f;
	}
	CAnimationInstance* pWalk = new CAnimationInstance("walk");
	pWalk->SetClip(spClip);
	pWalk->m_uiState = CAnimationInstance::STATE_PLAYING;
	ASSERT_TRUE(m_spDoll->AddAnimation(pWalk));
	CAnimationInstance_Ragdoll* pRagdoll =
		CAnimationInstance_Ragdoll::Create("ragdoll", Definition("walker"), m_spWorld, nullptr, 1);
	ASSERT_TRUE(m_spDoll->AddAnimation(pRagdoll));
	SwitchOn(pRagdoll, 0.5f);
	// One step is one key of the clip, so the hips' clip motion is 0.1 in every frame.
	const float dt = 1.0f / 30.0f;
	// This frame starts the ragdoll from the pose; measuring begins with the next one.
	Frame(dt);
	for (int i = 0; i < 5; ++i) {
		Frame(dt);
		const SRagdollBody& hips = pRagdoll->GetBody(0);
		const Matrix43 m = hips.m_pRigidbody->GetRenderMatrix();
		const Vec3f physics = m.Row(3) - m.TransformVector(hips.m_vOffset);
		// The hips hang directly from the doll, which is never moved, so their local position can
		// be set against the physics' world position.
		const Vec3f local = BoneOf(hips)->GetSpatial()->GetTransform().Row(3);
		// Half the weight lets through half the clip's step: 0.1 x 0.5 = 0.05. The lead stays at
		// 0.05 in each frame and does not add up, because the physics carries the motion on.
		EXPECT_NEAR(local.x - physics.x, 0.05f, 1e-4f) << "frame " << i;
		EXPECT_NEAR(local.y - physics.y, 0.0f, 1e-4f) << "frame " << i;
	}
}

TEST_F(RagdollRig, SwitchingOffSnapsBackAndSwitchingOnStartsFromThePose) {
	CAnimationInstance_Ragdoll* pRagdoll = AddRagdoll("walker");
	ASSERT_NE(pRagdoll, nullptr);
	SwitchOn(pRagdoll);
	for (int i = 0; i < 20; ++i)
		Frame();
	// Held (state 2): every update snaps the bodies to the bones and sleeps them.
	pRagdoll->SetState(CAnimationInstance::STATE_HELD);
	CSGObject* pHips = const_cast<CSGObject*>(BoneOf(pRagdoll->GetBody(0)));
	pHips->GetSpatial()->SetTransform(At(5, 2, 5));
	// A push lasting a whole second is waiting when the held update runs; it must not wake the
	// bodies.
	pRagdoll->AddPushImpulse(Vec3f(1, 0, 0), 1);
	pRagdoll->Update(STEP);
	EXPECT_TRUE(pRagdoll->IsAtRest(false));
	EXPECT_TRUE(pRagdoll->GetBody(0).m_pCollision->HasFlag(CCollisionBody::FLAG_DISABLED));
	EXPECT_LT((pRagdoll->GetBody(0).m_pRigidbody->GetState(CRigidbody::CURRENT).m_vPosition - Vec3f(5, 2, 5)).Length(),
		1e-5f);
	// Back to playing: the next PostUpdate snaps to the current pose first.
	pRagdoll->SetState(CAnimationInstance::STATE_PLAYING);
	// SetState alone does not start the physics. The flag stays down until the next frame has
	// snapped the bodies, so a pose set in between still counts.
	EXPECT_FALSE(pRagdoll->IsStarted());
	pHips->GetSpatial()->SetTransform(At(-3, 2, 1));
	// The bodies sleep through the world's step and are snapped after it, so gravity has not yet
	// moved them from (-3, 2, 1).
	Frame();
	EXPECT_TRUE(pRagdoll->IsStarted());
	EXPECT_LT((pRagdoll->GetBody(0).m_pRigidbody->GetState(CRigidbody::CURRENT).m_vPosition - Vec3f(-3, 2, 1)).Length(),
		1e-5f);
	EXPECT_FALSE(pRagdoll->IsAtRest(false));
}

// ---- water, impulses, events ------------------------------------------------------------

TEST_F(RagdollRig, BodiesEnteringWaterSplashAndFloat) {
	// The pool's surface is at y = 1, and the depths below are measured from there.
	Flood(-2, 2, -2, 2);
	CAnimationInstance_Ragdoll* pRagdoll = AddRagdoll("walker", 1.6f);
	ASSERT_NE(pRagdoll, nullptr);
	pRagdoll->SetState(CAnimationInstance::STATE_PLAYING);
	const SRagdollBody& hips = pRagdoll->GetBody(0);
	const SRagdollBody& head = pRagdoll->GetBody(2);
	const SRagdollBody& leg = pRagdoll->GetBody(5);
	// The hips (y 1.6) stay dry; the legs' centres (y 1.1) stay dry; move them.
	CRigidbody* pHips = hips.m_pRigidbody;
	// Puts the hips' centre half a unit under the surface, moving down fast enough to splash.
	pHips->SetTransform(Vec3f(0, 0.5f, 0), Quatf());
	pHips->SetLinearVelocity(Vec3f(0, -2, 0));
	CRigidbody* pLeg = leg.m_pRigidbody;
	pLeg->SetTransform(Vec3f(0.5f, 0.8f, 0), Quatf());
	// The leg enters at only 0.3 units a second. It becomes wet without a splash, so one event is
	// expected although two bodies went in.
	pLeg->SetLinearVelocity(Vec3f(0, -0.3f, 0));
	// The physics reads a velocity from the two poses (about -2 here).
	const float vy = pHips->GetState(CRigidbody::CURRENT).GetLinearVelocity(*pHips).y;
	EXPECT_NEAR(vy, -2.0f, 0.2f);
	pRagdoll->Update(STEP);
	ASSERT_EQ(pRagdoll->GetPendingEventCount(), 1u);
	const SRagdollContactEvent& splash = pRagdoll->GetPendingEvent(0);
	EXPECT_EQ(splash.m_iKind, 7);
	// The strength is the downward speed times the mass, taken from the velocity read back above
	// because that is not exactly -2.
	EXPECT_NEAR(splash.m_fStrength, -vy * pHips->m_fMass, 1e-3f);
	EXPECT_FLOAT_EQ(splash.m_fMergeRadius, 0.01f);
	EXPECT_EQ(splash.m_vNormal, Vec3f(0, 1, 0));
	EXPECT_TRUE(hips.m_bInWater);
	EXPECT_TRUE(leg.m_bInWater);
	EXPECT_FALSE(head.m_bInWater);
	const Vec3f g = m_spWorld->GetPhysics()->m_vGravity;
	// At a depth of 0.5 the lift is 1 + 0.1 x 0.5 = 1.05 times gravity. What remains is -0.05 of
	// the world's gravity, a gentle pull upwards.
	EXPECT_NEAR(pHips->m_vGravity.y, g.y * (1.0f - (1.0f + 0.1f * (1.0f - 0.5f)) * 1.0f), 1e-5f);
	EXPECT_FLOAT_EQ(pHips->m_fLinearDamping, 0.05f);
	EXPECT_FLOAT_EQ(pHips->m_fAngularDamping, 0.05f);
	// A dry body keeps the world's gravity and no damping; the water's values are set body by
	// body.
	EXPECT_EQ(head.m_pRigidbody->m_vGravity, g);
	EXPECT_EQ(head.m_pRigidbody->m_fLinearDamping, 0.0f);
	// Still in water: no second splash.
	pRagdoll->Update(STEP);
	EXPECT_EQ(pRagdoll->GetPendingEventCount(), 1u);
	// 2 of 7 in water; the core bodies are hips and spine.
	EXPECT_NEAR(pRagdoll->GetWaterFraction(false), 2.0f / 7.0f, 1e-6f);
	// With true only the core bodies count: the hips are wet and the spine is dry, so 1 of 2.
	EXPECT_NEAR(pRagdoll->GetWaterFraction(true), 0.5f, 1e-6f);
	// Every counted body in water answers 0, as the fraction is defined.
	pRagdoll->GetBody(1).m_pRigidbody->SetTransform(Vec3f(0, 0.2f, 0.5f), Quatf());
	pRagdoll->Update(STEP);
	// Hips and spine are now both wet, and the answer is 0, not 1. A caller cannot take 0 to mean
	// dry.
	EXPECT_EQ(pRagdoll->GetWaterFraction(true), 0.0f);
}

TEST_F(RagdollRig, WaterFractionOfFourBodies) {
	Flood(-5, 5, -5, 5);
	// Hips at 10 keep all the bodies well above the pool until the test moves them in one by one.
	CAnimationInstance_Ragdoll* pRagdoll = AddRagdoll("four", 10.0f);
	ASSERT_NE(pRagdoll, nullptr);
	pRagdoll->SetState(CAnimationInstance::STATE_PLAYING);
	pRagdoll->GetBody(0).m_pRigidbody->SetTransform(Vec3f(0, 0.5f, 0), Quatf());
	pRagdoll->GetBody(1).m_pRigidbody->SetTransform(Vec3f(1, 0.5f, 0), Quatf());
	pRagdoll->Update(STEP);
	EXPECT_FLOAT_EQ(pRagdoll->GetWaterFraction(false), 0.5f);
	pRagdoll->GetBody(2).m_pRigidbody->SetTransform(Vec3f(2, 0.5f, 0), Quatf());
	pRagdoll->GetBody(3).m_pRigidbody->SetTransform(Vec3f(3, 0.5f, 0), Quatf());
	pRagdoll->Update(STEP);
	// Four of four wet answers 0 for the whole body too, just after two of four gave 0.5.
	EXPECT_EQ(pRagdoll->GetWaterFraction(false), 0.0f);
}

TEST_F(RagdollRig, ImpactsOfOneKindMergeAfterAFifteenthOfASecond) {
	CAnimationInstance_Ragdoll* pRagdoll = AddRagdoll("walker");
	ASSERT_NE(pRagdoll, nullptr);
	pRagdoll->SetState(CAnimationInstance::STATE_PLAYING);
	CRigidbody* pHips = pRagdoll->GetBody(0).m_pRigidbody;
	// The hit and its body live on the stack for one call, so OnContact has to copy whatever an
	// event needs later. The material of the body that was struck chooses the kind of event.
	auto contact = [&](const Vec3f& at, const Vec3f& velocity, UI32 material) {
		SColHit hit;
		hit.m_vPointA = at;
		hit.m_vNormal = Vec3f(0, 1, 0);
		CCollisionBodySphere body(0.1f);
		body.m_uiMaterial = material;
		hit.m_pBody = &body;
		SContactInfo info;
		info.m_pHit = &hit;
		info.m_vVelocity = velocity;
		info.m_pRigidbodyA = pHips;
		pRagdoll->OnContact(info);
	};
	contact(Vec3f(0, 0, 0), Vec3f(0, -3, 0), 1);
	contact(Vec3f(0.3f, 0, 0), Vec3f(0, -5, 0), 1);
	contact(Vec3f(0.1f, 0, 0), Vec3f(0, -4, 0), 2); // another kind
	contact(Vec3f(0, 0, 0), Vec3f(0, -9, 0), 4);    // a material without impacts
	contact(Vec3f(0, 0, 0), Vec3f(0, -0.9f, 0), 1); // slower than 1
	contact(Vec3f(0, 0, 0), Vec3f(0, 3, 0), 1);     // leaving the surface
	SContactInfo none;
	// A contact without a hit is ignored.
	pRagdoll->OnContact(none);
	// The two contacts of kind 1 are still separate here; they are merged later, in Update, when
	// an event is old enough to be handed out.
	ASSERT_EQ(pRagdoll->GetPendingEventCount(), 3u);
	pRagdoll->Update(0.05f);
	// A step of zero passes over the queue again without ageing it, so the age reached in the call
	// before is what decides. A fifteenth of a second is about 0.067, so 0.05 is too young and
	// 0.07 is old enough.
	pRagdoll->Update(0.0f);
	EXPECT_EQ(pRagdoll->GetContactEventCount(), 0u); // 0.05 s old
	pRagdoll->Update(0.02f);
	pRagdoll->Update(0.0f);
	ASSERT_EQ(pRagdoll->GetContactEventCount(), 1u);
	const SRagdollContactEvent& merged = pRagdoll->GetContactEvent(0);
	EXPECT_EQ(merged.m_iKind, 1);
	// The merged event keeps the stronger impact, 5, neither the sum 8 nor the mean 4.
	EXPECT_NEAR(merged.m_fStrength, 5.0f * pHips->m_fMass, 1e-3f);
	// The position is the mean of the two points: (0 + 0.3) / 2.
	EXPECT_NEAR(merged.m_vPosition.x, 0.15f, 1e-5f);
	// The two normals add up to (0, 2, 0) with squared length 4. The approximate root makes the
	// result only near 1, so the test calls the same function rather than expecting 1.
	EXPECT_FLOAT_EQ(merged.m_vNormal.y, 2.0f * FastInvSqrt(4.0f)); // the fast root's estimate
	EXPECT_FLOAT_EQ(merged.m_fMergeRadius, 0.25f);
	// One event a frame: the other kind follows in the next.
	pRagdoll->Update(0.0f);
	// Events handed out gather until ClearContactEvents, so the first is still there beside the
	// second.
	ASSERT_EQ(pRagdoll->GetContactEventCount(), 2u);
	EXPECT_EQ(pRagdoll->GetContactEvent(1).m_iKind, 2);
	EXPECT_EQ(pRagdoll->GetPendingEventCount(), 0u);
	pRagdoll->ClearContactEvents();
	EXPECT_EQ(pRagdoll->GetContactEventCount(), 0u);
}

TEST_F(RagdollRig, APushWakesEveryBodyAndMovesTheCore) {
	CAnimationInstance_Ragdoll* pRagdoll = AddRagdoll("walker");
	ASSERT_NE(pRagdoll, nullptr);
	pRagdoll->SetState(CAnimationInstance::STATE_PLAYING);
	// Too small to count: the push is dropped at the next update and wakes nothing.
	pRagdoll->AddPushImpulse(Vec3f(0.00005f, 0, 0), 0);
	pRagdoll->Update(STEP);
	EXPECT_TRUE(pRagdoll->IsAtRest(false));
	EXPECT_EQ(pRagdoll->GetImpulseCount(), 0u);
	pRagdoll->AddPushImpulse(Vec3f(0.01f, 0, 0), 0.05f);
	pRagdoll->Update(STEP);
	EXPECT_FALSE(pRagdoll->IsAtRest(false));
	for (UI32 i = 0; i < pRagdoll->GetBodyCount(); ++i) {
		CRigidbody* pBody = pRagdoll->GetBody(i).m_pRigidbody;
		EXPECT_TRUE(m_spWorld->GetPhysics()->IsBodyActive(pBody)) << i;
		const float vx = pBody->GetState(CRigidbody::CURRENT).GetLinearVelocity(*pBody).x;
		// The push goes to hips and spine alone. The others are awake but have exactly no speed,
		// since no world step has run to pass the motion on through the joints.
		if (i < 2)
			EXPECT_GT(vx, 0.0f) << i;
		else
			EXPECT_EQ(vx, 0.0f) << i;
	}
	// A duration of 0.05 s acts in three updates of a sixtieth.
	EXPECT_EQ(pRagdoll->GetImpulseCount(), 1u);
	pRagdoll->Update(STEP);
	pRagdoll->Update(STEP);
	EXPECT_EQ(pRagdoll->GetImpulseCount(), 0u);
	// Topple and spin move the other bodies too.
	pRagdoll->AddToppleImpulse(Vec3f(0.01f, 0, 0), 0);
	pRagdoll->AddSpinImpulsePos(Vec3f(0.01f, 0, 0), 0);
	pRagdoll->AddSpinImpulseNeg(Vec3f(0.01f, 0.01f, 0), 0);
	// Impulses of no duration act once, in this update.
	pRagdoll->Update(STEP);
	CRigidbody* pHead = pRagdoll->GetBody(2).m_pRigidbody;
	EXPECT_GT(pHead->GetState(CRigidbody::CURRENT).GetLinearVelocity(*pHead).Length(), 0.0f);
	pRagdoll->ClearImpulses();
	EXPECT_EQ(pRagdoll->GetImpulseCount(), 0u);
	// Reset puts everything back asleep at the bones.
	pRagdoll->Reset();
	EXPECT_TRUE(pRagdoll->IsAtRest(false));
}

TEST_F(RagdollRig, ARagdollOutlivingItsWorldLeavesItsBodiesAlone) {
	CAnimationInstance_Ragdoll* pRagdoll = AddRagdoll("walker");
	ASSERT_NE(pRagdoll, nullptr);
	SwitchOn(pRagdoll);
	// One frame first, so the bodies are awake and in use by the physics when the world goes.
	Frame();
	// The world's teardown took the bodies; under ASan a touch would show.
	m_spWorld = nullptr;
	// The skeleton is updated directly, since Frame would go through the world that has just been
	// released. In this update the ragdoll drops its list of bodies.
	m_spDoll->Update(STEP);
	EXPECT_EQ(pRagdoll->GetBodyCount(), 0u);
	EXPECT_TRUE(pRagdoll->IsAtRest(false));
	pRagdoll->Reset();
	// Destroys the ragdoll after its world, the reverse of the rig's own order, so its teardown
	// must not reach for the bodies either. pRagdoll is not valid beyond this point.
	m_spDoll = nullptr;
}
