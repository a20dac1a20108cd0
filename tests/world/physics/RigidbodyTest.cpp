// Rigid bodies: shape and mass, placement at rest, impulses at a point and
// about an axis (tiny, limited, on a body without rotational response), the
// render pose between two states, the sweep of the candidate against the
// floor (and of a body without a registered chain), and the two quaternion
// helpers the physics shares with animation.
#include "tests/world/physics/PhysicsTestUtil.h"

#include <random>

using namespace vorn;
using namespace vorn::test;

namespace {

// A physics without collision or gravity, stepping its bodies by hand.
struct SFreeScene {
	SFreeScene() : scene(nullptr) { scene.Physics().m_vGravity = Vec3f(); }
	PhysicsScene scene;
};

float QuatDistanceUpToSign(const Quatf& a, const Quatf& b) {
	return std::fmin((a - b).LengthSq(), (a + b).LengthSq());
}

} // namespace

TEST(Rigidbody, AnUnshapedBodyMovesButNeverTurnsUnderImpulses) {
	SFreeScene free;
	CRigidbody* p = free.scene.AddBody(true);
	EXPECT_EQ(p->m_fMass, 1.0f);
	EXPECT_EQ(p->m_vInertia, Vec3f());
	p->ApplyImpulse(Vec3f(2, 0, 0), Vec3f(0, 1, 0.5f), false, 0.0f);
	free.scene.Step(3);
	SRigidbodyState& s = p->GetState(0);
	EXPECT_NEAR(s.GetLinearVelocity(*p).x, 2.0f, 1e-4f);
	EXPECT_EQ(s.GetAngularVelocity(*p), Vec3f());
	EXPECT_EQ(s.m_qOrientation.w, 1.0f);
	EXPECT_NEAR(p->GetEnergy(0), 0.5f * s.GetLinearVelocity(*p).LengthSq(), 1e-5f);
	// An angular impulse turns it at the given rate whatever its inertia.
	p->ApplyAngularImpulse(Vec3f(0, 1, 0), 3.0f, 10.0f);
	free.scene.Step();
	EXPECT_NEAR(s.GetAngularVelocity(*p).y, 3.0f, 1e-3f);
	EXPECT_NEAR(p->GetEnergy(0), 0.5f * s.GetLinearVelocity(*p).LengthSq(), 1e-5f);
}

TEST(Rigidbody, ShapeRaisesThinSidesAndKeepsAMassTooSmall) {
	CRigidbody body;
	body.SetShape(Vec3f(1, 0, 0), nullptr, 0.0f);
	EXPECT_EQ(body.m_vHalfExtents, Vec3f(1, 0.1f, 0.1f));
	EXPECT_EQ(body.m_fMass, 1.0f);
	EXPECT_EQ(body.m_vInertia, Vec3f());
	int owner = 0;
	body.SetShape(Vec3f(1, 0.5f, 0.25f), &owner, 2.0f);
	EXPECT_EQ(body.m_pOwner, &owner);
	EXPECT_EQ(body.m_fInvMass, 0.5f);
	EXPECT_NEAR(body.m_vInertia.x, 2.0f / 12.0f * (1.0f + 0.25f), 1e-6f);
	EXPECT_NEAR(body.m_vInertia.y, 2.0f / 12.0f * (4.0f + 0.25f), 1e-6f);
	EXPECT_NEAR(body.m_vInertia.z, 2.0f / 12.0f * (4.0f + 1.0f), 1e-6f);
	EXPECT_NEAR(body.m_vInvInertia.z, 1.0f / body.m_vInertia.z, 1e-5f);
}

TEST(Rigidbody, APlacedBodyRestsWithOnlyItsGravityStep) {
	PhysicsScene scene(nullptr);
	CRigidbody* p = scene.AddBody(true);
	p->SetShape(Vec3f(0.5f, 0.5f, 0.5f), nullptr, 1.0f);
	p->SetLinearVelocity(Vec3f(3, 0, 0));
	p->SetTransform(Vec3f(1, 2, 3), test::AxisAngle(Vec3f(0, 0, 1), 0.3f));
	SRigidbodyState& s = p->GetState(0);
	EXPECT_EQ(s.GetAngularVelocity(*p), Vec3f());
	EXPECT_NEAR((s.GetLinearVelocity(*p) - Vec3f(0, -9.8f / 60.0f, 0)).Length(), 0.0f, 1e-6f);
	EXPECT_EQ(p->m_vSmoothedPosition, Vec3f(1, 2, 3));
}

TEST(Rigidbody, ATinyImpulseNeitherMovesNorWakes) {
	PhysicsScene scene(nullptr);
	CRigidbody* p = scene.AddBody(false);
	ASSERT_TRUE(scene.Physics().IsBodyFrozen(p));
	p->ApplyImpulse(Vec3f(0.00005f, 0, 0), Vec3f(), false, 0.0f);
	p->ApplyAngularImpulse(Vec3f(0, 1, 0), 0.00005f, 1.0f);
	EXPECT_TRUE(scene.Physics().IsBodyFrozen(p));
	EXPECT_EQ(p->GetState(1).m_vPosition, Vec3f());
	p->ApplyImpulse(Vec3f(1, 0, 0), Vec3f(), false, 0.0f);
	EXPECT_TRUE(p->IsActive());
}

TEST(Rigidbody, ALimitedImpulseStopsAtItsLimit) {
	SFreeScene free;
	CRigidbody* p = free.scene.AddBody(true);
	p->SetShape(Vec3f(0.5f, 0.5f, 0.5f), nullptr, 1.0f);
	SRigidbodyState& s = p->GetState(0);
	// Momentum along the impulse may reach 1.5 times the impulse, no more.
	const float want[] = {2.0f, 3.0f, 3.0f};
	for (float v : want) {
		p->ApplyImpulse(Vec3f(2, 0, 0), s.m_vPosition, true, 1.5f);
		EXPECT_NEAR(s.GetLinearVelocity(*p).x, v, 1e-4f);
	}
	// The angular limit counts in the mass, not the inertia.
	p->ApplyAngularImpulse(Vec3f(0, 1, 0), 2.0f, 1.0f);
	EXPECT_NEAR(s.GetAngularVelocity(*p).y, 2.0f, 1e-3f);
	p->ApplyAngularImpulse(Vec3f(0, 1, 0), 2.0f, 1.0f);
	EXPECT_NEAR(s.GetAngularVelocity(*p).y, 2.0f, 1e-3f);
}

TEST(Rigidbody, TheRenderPoseLiesBetweenThePreviousAndCurrentStates) {
	PhysicsScene scene(nullptr);
	CRigidbody* p = scene.AddBody(true);
	p->SetTransform(Vec3f(0, 0, 0), Quatf());
	p->SetStatePosition(Vec3f(1, 2, -3), CRigidbody::CURRENT);
	const Quatf turned = test::AxisAngle(Vec3f(0, 1, 0), 1.0f);
	p->SetStateOrientation(turned, CRigidbody::CURRENT);
	scene.Physics().m_fStepFraction = 0.6f;
	const Matrix43 m = p->GetRenderMatrix();
	EXPECT_NEAR((m.Row(3) - Vec3f(0.6f, 1.2f, -1.8f)).Length(), 0.0f, 1e-6f);
	const Matrix33f want = QuaternionToMatrix33(test::AxisAngle(Vec3f(0, 1, 0), 0.6f));
	for (int i = 0; i < 3; ++i)
		EXPECT_NEAR((m.Row(i) - want.Row(i)).Length(), 0.0f, 1e-5f) << i;
}

TEST_F(PhysicsFixture, ACandidateCrossingTheFloorSlidesAlongIt) {
	ASSERT_TRUE(m_spFloor);
	PhysicsScene scene(m_spFloor.Get());
	CRigidbody* p = scene.AddBox(Vec3f(0, 1, 0), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, true);
	p->SetStatePosition(Vec3f(0.5f, -1, 0.25f), CRigidbody::CANDIDATE);
	EXPECT_TRUE(p->SweepCandidate());
	EXPECT_NEAR((p->GetState(2).m_vPosition - Vec3f(0.5f, 1, 0.25f)).Length(), 0.0f, 1e-5f);
	EXPECT_FALSE(p->SweepCandidate());
	// Coming up from below, away from the surface: left alone.
	p->SetTransform(Vec3f(0, -1, 0), Quatf());
	p->SetStatePosition(Vec3f(0.5f, 1, 0), CRigidbody::CANDIDATE);
	EXPECT_FALSE(p->SweepCandidate());
	EXPECT_EQ(p->GetState(2).m_vPosition, Vec3f(0.5f, 1, 0));
	// A disabled collision body is never swept.
	p->SetTransform(Vec3f(0, 1, 0), Quatf());
	p->GetCollision()->SetEnabled(false);
	p->SetStatePosition(Vec3f(0.5f, -1, 0), CRigidbody::CANDIDATE);
	EXPECT_FALSE(p->SweepCandidate());
}

TEST(Rigidbody, ABodyWithoutARegisteredChainIsNotSwept) {
	PhysicsScene scene(nullptr);
	CRigidbody* p = scene.AddBody(true);
	p->SetStatePosition(Vec3f(0, -5, 0), CRigidbody::CANDIDATE);
	EXPECT_FALSE(p->SweepCandidate());
	CCollisionBodyBox unregistered(Vec3f(0.5f, 0.5f, 0.5f));
	p->SetCollision(&unregistered);
	EXPECT_FALSE(p->SweepCandidate());
	p->Commit();
	EXPECT_EQ(p->GetState(0).m_vPosition, Vec3f(0, -5, 0));
	p->DetachCollision();
	EXPECT_EQ(unregistered.m_pUserData, nullptr);
	p->m_pCollision = nullptr;
}

TEST(PhysicsQuaternion, SlerpTakesTheShorterArcAndBlendsNearKeysLinearly) {
	const Quatf q = test::AxisAngle(Vec3f(0.6f, 0.8f, 0), 1.2f);
	for (float t : {0.0f, 0.3f, 1.0f}) {
		const Quatf r = QuaternionSlerp(q, -q, t);
		EXPECT_NEAR((r - q).LengthSq(), 0.0f, 1e-10f) << t;
	}
	// Cosine above 1 - 0.001: the normalised straight blend.
	const Quatf a = test::AxisAngle(Vec3f(0, 1, 0), 0.05f), b = test::AxisAngle(Vec3f(0, 1, 0), 0.09f);
	ASSERT_GT(a.Dot(b), 0.999f);
	EXPECT_NEAR((QuaternionSlerp(a, b, 0.25f) - (a + (b - a) * 0.25f).Normalised()).LengthSq(), 0.0f, 1e-12f);
	// Farther apart: a true spherical blend.
	const Quatf c = test::AxisAngle(Vec3f(0, 1, 0), 2.0f);
	EXPECT_NEAR((QuaternionSlerp(Quatf(), c, 0.25f) - test::AxisAngle(Vec3f(0, 1, 0), 0.5f)).LengthSq(), 0.0f, 1e-10f);
}

TEST(PhysicsQuaternion, FromMatrixGivesBackRotationsUpToSign) {
	std::mt19937 rng(71);
	std::normal_distribution<float> n(0.0f, 1.0f);
	float worst = 0.0f;
	for (int i = 0; i < 100; ++i) {
		const Quatf q = Quatf(n(rng), n(rng), n(rng), n(rng)).Normalised();
		worst = std::fmax(worst, QuatDistanceUpToSign(QuaternionFromMatrix33(QuaternionToMatrix33(q)), q));
	}
	EXPECT_LT(std::sqrt(worst), 1e-5f);
	// Half turns have no positive trace: the largest diagonal element picks
	// the component, the tie of x and y going to x.
	const Vec3f axes[] = {Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1), Vec3f(0.70710678f, 0.70710678f, 0)};
	for (const Vec3f& u : axes) {
		const Quatf q = test::AxisAngle(u, 3.14159265f);
		EXPECT_LT(QuatDistanceUpToSign(QuaternionFromMatrix33(QuaternionToMatrix33(q)), q), 1e-10f);
	}
}
