// Point and hinge joints through the constraint rows: a pendulum that keeps
// its energy and its pivot, corrections shared between two bodies or taken
// by the active one alone, the limit set-up with and without centring, the
// hinge's angle limit, breaking by strength, and the link check against a
// wall between the bodies.
#include "tests/world/physics/PhysicsTestUtil.h"

#include "engine/world/physics/PointConstraint.h"

#include <cstdio>

using namespace vorn;
using namespace vorn::test;

namespace {

// The cosine is clamped to -1..1 because rounding can push it slightly outside, where acos returns
// NaN. A zero-length vector makes the quotient 0/0, and since fmin drops a NaN in favour of its
// other argument, the angle then reads as 0.
float AngleBetween(const Vec3f& a, const Vec3f& b) {
	return std::acos(std::fmax(-1.0f, std::fmin(1.0f, a.Dot(b) / (a.Length() * b.Length()))));
}

} // namespace

// The arm is horizontal and one unit long at the start, so the box swings from y = 5 down to about
// y = 4. The extremes are gathered over all 600 steps, which catches a brief energy gain or a
// pivot slip that a check of the end state would miss.
TEST(Joint, APendulumKeepsItsEnergyAndItsPivot) {
	PhysicsScene scene(nullptr);
	CRigidbody* box = scene.AddBody(true);
	box->SetShape(Vec3f(0.25f, 0.25f, 0.25f), nullptr, 1.0f);
	box->SetTransform(Vec3f(1, 5, 0), Quatf());
	scene.Solver().CreatePointConstraint(box, nullptr, At(0, 5, 0), Vec3f(), Vec3f());
	CPointConstraint* joint = static_cast<CPointConstraint*>(box->GetConstraint(0));
	ASSERT_TRUE(joint);
	const float start = PhysicalEnergy(*box);
	float highest = start, worstPivot = 0.0f, lowest = 5.0f;
	for (int i = 0; i < 600; ++i) {
		scene.Step();
		highest = std::fmax(highest, PhysicalEnergy(*box));
		worstPivot = std::fmax(worstPivot, joint->GetPivotError().Length());
		lowest = std::fmin(lowest, box->GetState(0).m_vPosition.y);
	}
	// Only a gain is held to a limit; the loss is merely printed. The bound scales with the start
	// energy, so it can pass only while that energy is positive.
	EXPECT_LT(highest, start * 1.01f);
	EXPECT_LT(worstPivot, 0.01f);
	// It did swing down through the bottom, a unit below the pivot.
	EXPECT_LT(lowest, 4.1f);
	std::printf("pendulum: energy %.4f at the start, %.4f after 10 s (%.2f %% lost)\n", start, PhysicalEnergy(*box),
		100.0f * (start - PhysicalEnergy(*box)) / start);
}

TEST(Joint, TwoEqualBodiesShareThePivotCorrection) {
	PhysicsScene scene(nullptr);
	scene.Physics().m_vGravity = Vec3f();
	CRigidbody* a = scene.AddBody(true);
	CRigidbody* b = scene.AddBody(true);
	b->SetTransform(Vec3f(1, 0, 0), Quatf());
	CPointConstraint* joint = scene.Solver().CreatePointConstraint(a, b, At(0.5f, 0, 0), Vec3f(), Vec3f());
	// The move must follow the joint's creation, which takes the pivot from the bodies' poses at
	// that moment; moving B first would leave no gap to correct.
	b->SetTransform(Vec3f(1.1f, 0, 0), Quatf());
	joint->Prepare();
	joint->Solve();
	EXPECT_NEAR(a->GetState(2).m_vPosition.x, 0.04f, 1e-6f);
	EXPECT_NEAR(b->GetState(2).m_vPosition.x, 1.06f, 1e-6f);
	// The first solve left 0.02, and the second leaves a fifth of that, 0.004.
	joint->Solve();
	EXPECT_NEAR(joint->GetPivotError().Length(), 0.004f, 1e-6f);
}

TEST(Joint, AnActiveBodyTakesTheWholeCorrectionFromARestingOne) {
	PhysicsScene scene(nullptr);
	scene.Physics().m_vGravity = Vec3f();
	CRigidbody* a = scene.AddBody(true);
	CRigidbody* b = scene.AddBody(false);
	b->SetTransform(Vec3f(1, 0, 0), Quatf());
	CPointConstraint* joint = scene.Solver().CreatePointConstraint(a, b, At(0.5f, 0, 0), Vec3f(), Vec3f());
	a->SetTransform(Vec3f(-0.1f, 0, 0), Quatf());
	joint->Solve();
	// The gap of 0.1 is again corrected by 0.08, all of it on A: -0.1 + 0.08 = -0.02. B must not
	// move at all, hence the exact comparison below.
	EXPECT_NEAR(a->GetState(2).m_vPosition.x, -0.02f, 1e-6f);
	EXPECT_EQ(b->GetState(2).m_vPosition.x, 1.0f);
}

TEST(Joint, LimitsAreCentredAndHalved) {
	CPointConstraint joint;
	const Matrix43 pivot = At(0, 0, 0);
	// Each limit becomes half its range, (0.2 + 0.2) / 2 = 0.2 about x. These ranges are already
	// symmetric, so frame A keeps the pivot exactly.
	joint.Setup(pivot, Vec3f(-0.2f, -0.4f, -0.6f), Vec3f(0.2f, 0.4f, 0.6f));
	EXPECT_EQ(joint.m_mWorldA, pivot);
	EXPECT_FLOAT_EQ(joint.m_fConeX, 0.2f);
	EXPECT_FLOAT_EQ(joint.m_fConeZ, 0.6f);
	EXPECT_FLOAT_EQ(joint.m_fTwistY, 0.4f);
	// A range of 0..0.4 about x reads its middle as zero.
	joint.Setup(pivot, Vec3f(0, 0, 0), Vec3f(0.4f, 0, 0));
	// The middle of the range, 0.2, is turned into frame A about x, while frame B keeps its axes.
	EXPECT_NEAR((joint.m_mWorldA.Row(1) - Vec3f(0, std::cos(0.2f), std::sin(0.2f))).Length(), 0.0f, 1e-6f);
	EXPECT_EQ(joint.m_mWorldB.Row(1), Vec3f(0, 1, 0));
	EXPECT_EQ(joint.m_fConeZ, 0.0f);
	// Without body B the frame B is the world's.
	EXPECT_EQ(joint.m_mLocalB.Row(3), Vec3f());
}

TEST(Joint, AHingeTurnedPastItsRangeIsBroughtBackByFourFifthsOfTheExcess) {
	PhysicsScene scene(nullptr);
	scene.Physics().m_vGravity = Vec3f();
	CRigidbody* a = scene.AddBody(true);
	CHingeConstraint* hinge = scene.Solver().CreateHingeConstraint(a, nullptr, At(0, 0, 0), -0.5f, 0.5f);
	ASSERT_TRUE(hinge);
	EXPECT_FLOAT_EQ(hinge->m_fHalfRange, 0.5f);
	EXPECT_EQ(hinge->m_mWorldA, At(0, 0, 0));
	EXPECT_EQ(hinge->GetKind(), 1);
	// Only the candidate state is turned, and that is the one the solve corrects. The excess is
	// 0.7 - 0.5 = 0.2, of which 0.16 is taken back, leaving 0.54.
	a->SetStateOrientation(test::AxisAngle(Vec3f(1, 0, 0), 0.7f), CRigidbody::CANDIDATE);
	hinge->Solve();
	CPointConstraint::SJointFrames f = hinge->GetJointFrames();
	// Row 1 is perpendicular to the hinge's x axis, so the angle between the two rows is the hinge
	// angle, without its sign.
	EXPECT_NEAR(AngleBetween(f.m_mA.Row(1), f.m_mB.Row(1)), 0.7f - 0.16f, 1e-4f);
	hinge->Solve();
	// The frames are held by value and have to be fetched again after each solve.
	f = hinge->GetJointFrames();
	EXPECT_NEAR(AngleBetween(f.m_mA.Row(1), f.m_mB.Row(1)), 0.54f - 0.8f * 0.04f, 1e-4f);
	// The first body is required; only the second may be null, which ties the joint to the world.
	EXPECT_EQ(scene.Solver().CreateHingeConstraint(nullptr, a, At(0, 0, 0), -1, 1), nullptr);
	EXPECT_EQ(scene.Solver().CreatePointConstraint(nullptr, a, At(0, 0, 0), Vec3f(), Vec3f()), nullptr);
}

TEST(Joint, StrengthZeroBreaksOnASingleLargeCorrection) {
	struct SCase {
		float strength;
		float gap; // λ = 0.8 gap against 0.5 × the mass sum of 2
		bool breaks;
	};
	// The gaps lie on either side of the threshold of 1: 0.8 × 1.2 = 0.96 holds and 0.8 × 1.3 =
	// 1.04 breaks. Strength 1 withstands the same 1.04.
	for (const SCase& c : {SCase{0, 1.2f, false}, SCase{0, 1.3f, true}, SCase{1, 1.3f, false}}) {
		PhysicsScene scene(nullptr);
		scene.Physics().m_vGravity = Vec3f();
		CRigidbody* a = scene.AddBody(true);
		CRigidbody* b = scene.AddBody(false);
		CPointConstraint* joint = scene.Solver().CreatePointConstraint(a, b, At(0, 0, 0), Vec3f(), Vec3f());
		joint->m_fStrength = c.strength;
		a->SetTransform(Vec3f(-c.gap, 0, 0), Quatf());
		joint->Solve();
		EXPECT_EQ(joint->m_bBroken, c.breaks) << c.strength << " " << c.gap;
		// The correction that breaks the joint is not applied, so the body stays at the full gap;
		// otherwise a fifth of the gap remains.
		EXPECT_NEAR(a->GetState(2).m_vPosition.x, c.breaks ? -c.gap : -0.2f * c.gap, 1e-5f);
		// A broken joint stays attached and does nothing.
		EXPECT_EQ(a->GetConstraintCount(), 1u);
	}
	// An angle counts as it is: 0.8 × (1 - 0.1) is past 0.5.
	PhysicsScene scene(nullptr);
	CRigidbody* a = scene.AddBody(true);
	CHingeConstraint* hinge = scene.Solver().CreateHingeConstraint(a, nullptr, At(0, 0, 0), -0.1f, 0.1f);
	hinge->m_fStrength = 0.0f;
	a->SetStateOrientation(test::AxisAngle(Vec3f(1, 0, 0), 1.0f), CRigidbody::CANDIDATE);
	hinge->Solve();
	EXPECT_TRUE(hinge->m_bBroken);
}

// The floor serves as the wall, with one box above it and one below. The joint is created with its
// pivots together and no step is run, so there is no gap whose correction could break it. Below
// strength 1 the link tears; at 1 it holds and the first body gives up its collision instead.
TEST_F(PhysicsFixture, ALinkThroughAWallTearsOrStopsColliding) {
	ASSERT_TRUE(m_spFloor);
	for (float strength : {0.5f, 1.0f}) {
		PhysicsScene scene(m_spFloor.Get());
		CRigidbody* a = scene.AddBox(Vec3f(0, 1, 0), Vec3f(0.2f, 0.2f, 0.2f), 1.0f, true);
		CRigidbody* b = scene.AddBox(Vec3f(0, -1, 0), Vec3f(0.2f, 0.2f, 0.2f), 1.0f, true);
		CPointConstraint* joint = scene.Solver().CreatePointConstraint(a, b, At(0, 0.5f, 0), Vec3f(), Vec3f());
		joint->m_fStrength = strength;
		EXPECT_TRUE(a->IsConnectedTo(b));
		joint->Prepare();
		joint->Solve();
		EXPECT_EQ(joint->m_bBroken, strength < 1.0f) << strength;
		EXPECT_EQ(a->GetCollision()->HasFlag(CCollisionBody::FLAG_DISABLED), strength >= 1.0f) << strength;
		// Just one of the pair stops colliding, whatever the strength.
		EXPECT_FALSE(b->GetCollision()->HasFlag(CCollisionBody::FLAG_DISABLED));
	}
}
