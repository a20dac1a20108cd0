// The fixed-rate step: time accounting over frames of any length (and of no
// finite length), the running and one-update flags, deletion at the next
// stepping update, the step events; the lists bodies move between (no
// ground, freezing with a sleeping neighbour, waking by an energetic one),
// the wrap region and the ceiling.
#include "tests/world/physics/PhysicsTestUtil.h"

#include "engine/world/physics/PointConstraint.h"

#include <limits>

using namespace vorn;
using namespace vorn::test;

namespace {

struct SStepCounter {
	explicit SStepCounter(CPhysics& physics) {
		m_Before.Subscribe(physics.m_evBeforeStep, this, &SStepCounter::OnBefore);
		m_After.Subscribe(physics.m_evAfterStep, this, &SStepCounter::OnAfter);
	}
	void OnBefore(SUpdateIterationEvent& e) { before.push_back(e.m_fStep); }
	void OnAfter(SUpdateIterationEvent& e) { after.push_back(e.m_fStep); }
	// Steps since the last call.
	size_t Take() {
		const size_t n = before.size();
		before.clear();
		after.clear();
		return n;
	}
	std::vector<float> before, after;
	TEventListener<SUpdateIterationEvent> m_Before, m_After;
};

} // namespace

TEST(PhysicsStep, FramesAreSimulatedInFixedStepsOneStepAhead) {
	struct SFrame {
		float t;
		size_t steps;
		float debt;
		float fraction;
	};
	const SFrame shortFrames[] = {{0.01f, 1, -0.0066667f, 0.6f}, {0.005f, 0, -0.0016667f, 0.6f}, {0.005f, 1, -0.0133333f, 0.2f}};
	TSmartPtr<CPhysics> spPhysics = new CPhysics();
	SStepCounter counter(*spPhysics);
	for (const SFrame& f : shortFrames) {
		spPhysics->Update(f.t);
		EXPECT_EQ(counter.Take(), f.steps) << f.t;
		EXPECT_NEAR(spPhysics->m_fTimeDebt, f.debt, 1e-6f) << f.t;
		EXPECT_NEAR(spPhysics->m_fStepFraction, f.fraction, 1e-4f) << f.t;
	}

	spPhysics = new CPhysics();
	SStepCounter counter2(*spPhysics);
	spPhysics->Update(0.05f);
	EXPECT_EQ(counter2.before.size(), 4u);
	// Each step is announced before and after, with its length.
	EXPECT_EQ(counter2.after.size(), 4u);
	for (float step : counter2.before)
		EXPECT_EQ(step, 0.016666668f);
	counter2.Take();
	EXPECT_EQ(spPhysics->m_fStepFraction, 0.0f);
	EXPECT_NEAR(spPhysics->m_fTimeDebt, -0.0166667f, 1e-6f);
	// The first frame of 1/30 s leaves the debt a hair short of a whole step
	// in single precision (0.99999988 steps), so it runs one; from then on
	// two per frame, the debt staying within one step of the present.
	for (int i = 0; i < 30; ++i) {
		spPhysics->Update(1.0f / 30.0f);
		EXPECT_EQ(counter2.Take(), i == 0 ? 1u : 2u) << "frame " << i;
		EXPECT_LE(spPhysics->m_fTimeDebt, 0.0f);
		EXPECT_GE(spPhysics->m_fTimeDebt, -0.0166667f - 1e-6f);
	}
}

TEST(PhysicsStep, AFrameTimeThatIsNotFiniteIsIgnored) {
	TSmartPtr<CPhysics> spPhysics = new CPhysics();
	SStepCounter counter(*spPhysics);
	spPhysics->Update(0.01f);
	counter.Take();
	for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
			 -std::numeric_limits<float>::infinity()}) {
		spPhysics->Update(bad);
		EXPECT_EQ(counter.Take(), 0u);
		EXPECT_NEAR(spPhysics->m_fTimeDebt, -0.0066667f, 1e-6f);
		EXPECT_NEAR(spPhysics->m_fStepFraction, 0.6f, 1e-4f);
	}
	spPhysics->Update(0.01f);
	EXPECT_EQ(counter.Take(), 1u);
}

TEST(PhysicsStep, TheOneUpdateFlagRunsOneUpdateWhileStopped) {
	TSmartPtr<CPhysics> spPhysics = new CPhysics();
	SStepCounter counter(*spPhysics);
	spPhysics->m_uiFlags = 0;
	spPhysics->Update(0.01f);
	EXPECT_EQ(counter.Take(), 0u);
	spPhysics->m_uiFlags = CPhysics::FLAG_UPDATE_ONCE;
	spPhysics->Update(0.01f);
	EXPECT_EQ(counter.Take(), 1u);
	EXPECT_EQ(spPhysics->m_uiFlags, 0u);
	spPhysics->Update(0.05f);
	EXPECT_EQ(counter.Take(), 0u);
}

TEST(PhysicsStep, DestroyedBodiesGoAtTheNextUpdateThatSteps) {
	PhysicsScene scene(nullptr);
	CPhysics& physics = scene.Physics();
	CRigidbody* pBody = physics.CreateBody(true);
	physics.Update(0.01f);
	physics.DestroyBody(pBody);
	physics.DestroyBody(nullptr);
	EXPECT_EQ(physics.m_lDeletion.GetCount(), 1);
	EXPECT_EQ(physics.m_lActive.GetCount(), 0);
	physics.Update(0.005f); // still in debt: no step, nothing deleted
	EXPECT_EQ(physics.m_lDeletion.GetCount(), 1);
	physics.Update(0.005f);
	EXPECT_EQ(physics.m_lDeletion.GetCount(), 0);
}

TEST(PhysicsStep, WithoutACollisionSystemNothingLiesBelow) {
	// A physics used before its world hands it the collision system.
	TSmartPtr<CPhysics> spPhysics = new CPhysics();
	CRigidbody* pAwake = spPhysics->CreateBody(true);
	CRigidbody* pLimb = spPhysics->CreateBody(false);
	pAwake->SetTransform(Vec3f(0, 5, 0), Quatf());
	spPhysics->ActivateBody(pLimb);
	spPhysics->Update(0.1f);
	EXPECT_TRUE(pAwake->IsActive());
	EXPECT_LT(pAwake->GetState(0).m_vPosition.y, 5.0f);
	EXPECT_TRUE(pLimb->IsResting());
	EXPECT_TRUE(pLimb->HasFlag(CRigidbody::FLAG_NO_GROUND));
	spPhysics->DestroyBody(pAwake);
	spPhysics->DestroyBody(pLimb);
}

TEST_F(PhysicsFixture, ABodyWithNothingBelowSleepsAtOnce) {
	ASSERT_TRUE(m_spFloor);
	PhysicsScene scene(m_spFloor.Get());
	CRigidbody* pOver = scene.AddBox(Vec3f(0, 5, 0), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, false);
	CRigidbody* pBeside = scene.AddBox(Vec3f(100, 5, 0), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, false);
	scene.Physics().ActivateBody(pOver);
	scene.Physics().ActivateBody(pBeside);
	scene.Step();
	EXPECT_TRUE(pOver->IsActive());
	EXPECT_FALSE(pOver->HasFlag(CRigidbody::FLAG_NO_GROUND));
	EXPECT_EQ(pOver->m_pGround, &m_spFloor->GetTriangles()->Get(0));
	EXPECT_NEAR(pOver->m_fGroundHeight, 5.0f, 1e-3f);
	EXPECT_TRUE(pBeside->IsResting());
	EXPECT_TRUE(pBeside->HasFlag(CRigidbody::FLAG_NO_GROUND));
	EXPECT_EQ(pBeside->GetState(0).m_vPosition.y, 5.0f);
}

namespace {

// Two bodies without collision in a physics without gravity, joined by a
// point joint halfway between them.
struct SStepPair {
	SStepPair() : scene(nullptr) {
		scene.Physics().m_vGravity = Vec3f();
		a = scene.AddBody(false);
		b = scene.AddBody(false);
		a->SetTransform(Vec3f(-1, 0, 0), Quatf());
		b->SetTransform(Vec3f(1, 0, 0), Quatf());
		scene.Solver().CreatePointConstraint(a, b, At(0, 0, 0), Vec3f(), Vec3f());
	}
	PhysicsScene scene;
	CRigidbody* a;
	CRigidbody* b;
};

} // namespace

TEST(PhysicsLists, ASleepingBodyWithASleepingNeighbourFreezes) {
	SStepPair pair;
	CPhysics& physics = pair.scene.Physics();
	physics.SleepBody(pair.a, true);
	physics.SleepBody(pair.b, true);
	ASSERT_FALSE(physics.IsBodyFrozen(pair.a));
	physics.Update(0.01f);
	EXPECT_TRUE(physics.IsBodyFrozen(pair.a));
	EXPECT_TRUE(physics.IsBodyFrozen(pair.b));
}

TEST(PhysicsLists, AnEnergeticNeighbourWakesASleepingBody) {
	struct SCase {
		float speed;
		bool wakes;
	};
	// Energy 0.5 m v² against 0.2 / inverse mass.
	for (const SCase& c : {SCase{0.8f, true}, SCase{0.5f, false}}) {
		SStepPair pair;
		CPhysics& physics = pair.scene.Physics();
		// Activating A raises its frozen partner to sleeping.
		physics.ActivateBody(pair.a);
		ASSERT_TRUE(pair.b->IsResting());
		ASSERT_FALSE(physics.IsBodyFrozen(pair.b));
		pair.a->SetFlag(CRigidbody::FLAG_KEEP_AWAKE);
		pair.a->SetLinearVelocity(Vec3f(0, c.speed, 0));
		physics.Update(0.01f);
		EXPECT_EQ(pair.b->IsActive(), c.wakes) << c.speed;
		// A calm but active neighbour keeps it from freezing.
		EXPECT_FALSE(physics.IsBodyFrozen(pair.b)) << c.speed;
	}
}

TEST_F(PhysicsFixture, ABodyLeavingTheWrapRegionComesInAtTheOtherSide) {
	ASSERT_TRUE(m_spFloor);
	m_spFloor->SetWrap(true, Vec3f(-10, 0, 0), Vec3f(10, 0, 0));
	PhysicsScene scene(m_spFloor.Get());
	struct SWraps {
		void On(SWrapEvent& e) { events.push_back(e); }
		std::vector<SWrapEvent> events;
		TEventListener<SWrapEvent> listener;
	} wraps;
	wraps.listener.Subscribe(scene.Physics().m_evWrap, &wraps, &SWraps::On);
	CRigidbody* pBody = scene.AddBox(Vec3f(10, 3, 2), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, true);
	pBody->SetLinearVelocity(Vec3f(1, 0, 0));
	const Vec3f v = pBody->GetState(0).GetLinearVelocity(*pBody);
	scene.Physics().WrapBody(pBody);
	ASSERT_EQ(wraps.events.size(), 1u);
	EXPECT_EQ(wraps.events[0].m_pBody, pBody);
	EXPECT_EQ(wraps.events[0].m_vOffset, Vec3f(-20, 0, 0));
	EXPECT_EQ(pBody->GetState(0).m_vPosition, Vec3f(-10, 3, 2));
	EXPECT_EQ(pBody->GetState(2).m_vPosition, Vec3f(-10, 3, 2));
	EXPECT_NEAR(pBody->GetState(1).m_vPosition.x, -10.0f - CPhysics::STEP, 1e-5f);
	const Vec3f w = pBody->GetState(0).GetLinearVelocity(*pBody);
	EXPECT_NEAR((w - v).Length(), 0.0f, 1e-4f);
	EXPECT_NEAR(pBody->GetCollision()->GetPosition().x, -10.0f, 1e-5f);
	// At the minimum it stays.
	scene.Physics().WrapBody(pBody);
	EXPECT_EQ(wraps.events.size(), 1u);
	EXPECT_EQ(pBody->GetState(0).m_vPosition.x, -10.0f);
}

TEST(PhysicsLists, TheCeilingSlowsRisingBodiesAndHoldsThemUnderIt) {
	PhysicsScene scene(nullptr);
	CPhysics& physics = scene.Physics();
	physics.m_vGravity = Vec3f();
	physics.m_fCeilingLow = 10.0f;
	physics.m_fCeilingHigh = 20.0f;
	CRigidbody* pBody = scene.AddBody(true);
	struct SCase {
		float y, vy, wantY, wantVy;
	};
	for (const SCase& c : {SCase{15, 3, 15, 3.0f * (1.0f - 0.5f / 60.0f)}, SCase{21, 3, 20, 0}, SCase{15, -3, 15, -3},
			 SCase{5, 3, 5, 3}}) {
		pBody->SetTransform(Vec3f(0, c.y, 0), Quatf());
		pBody->SetLinearVelocity(Vec3f(0, c.vy, 0));
		physics.ApplyCeiling(pBody);
		SRigidbodyState& s = pBody->GetState(0);
		EXPECT_NEAR(s.m_vPosition.y, c.wantY, 1e-5f) << c.y << " " << c.vy;
		EXPECT_NEAR(s.GetLinearVelocity(*pBody).y, c.wantVy, 1e-3f) << c.y << " " << c.vy;
	}
}
