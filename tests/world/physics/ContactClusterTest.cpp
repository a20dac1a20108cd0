// Contact clusters: which of five contacts the four points keep (area and
// depth), merging two reports of one step, dropping stale body-body points
// and separated world points, contacts the solver never takes, frozen
// bodies raised by a touch, jointed bodies left out of the contact pass, and
// friction terms kept between a step's passes only while the point holds.
#include "tests/world/physics/PhysicsTestUtil.h"

#include "engine/world/physics/ContactCluster.h"
#include "engine/world/physics/PointConstraint.h"

using namespace vorn;
using namespace vorn::test;

namespace {

SColHit Contact(const Vec3f& a, float depth, const Vec3f& n = Vec3f(0, 1, 0)) {
	SColHit hit;
	hit.m_vPointA = a;
	hit.m_vPointB = a + n * depth;
	hit.m_vNormal = n;
	hit.m_fDepth = depth;
	return hit;
}

CContactCluster* ClusterOf(CRigidbody* p, CRigidbody* pOther = nullptr) {
	for (UI32 i = 0; i < p->GetConstraintCount(); ++i) {
		CConstraint* c = p->GetConstraint(i);
		if (IsKindOf(c, &CContactCluster::s_ClassDesc) && c->GetOther(p) == pOther)
			return static_cast<CContactCluster*>(c);
	}
	return nullptr;
}

std::vector<Vec3f> PointsOf(const CContactCluster& c) {
	std::vector<Vec3f> v;
	for (UI32 i = 0; i < c.m_uiCount; ++i)
		v.push_back(c.m_aPoints[i].m_vAWorld);
	return v;
}

} // namespace

TEST(ContactCluster, AFifthContactTakesAPlaceOnlyByDepthOrArea) {
	struct SCase {
		const char* what;
		Vec3f at;
		float depth;
		std::vector<Vec3f> want; // points 0..3 afterwards
	};
	const Vec3f p0(0, 0, 0), p1(1, 0, 0), p2(0, 0, 1), p3(1, 0, 1);
	const SCase cases[] = {
		// Replacing point 3 gives the triangle of area² 9 > 1.1 × 1.
		{"wider", Vec3f(-1, 0, -1), 0.05f, {p0, p1, p2, Vec3f(-1, 0, -1)}},
		// 1.04 × the area is not enough, 1.12 × is.
		{"barely wider", Vec3f(0.5f, 0, 1.52f), 0.05f, {p0, p1, p2, p3}},
		{"a tenth wider", Vec3f(0.5f, 0, 1.56f), 0.05f, {p0, p1, p2, Vec3f(0.5f, 0, 1.56f)}},
		// Deeper than point 0 by more than 0.001: it becomes point 0 and the old
		// one, inside the others' triangle, finds no place.
		{"deeper", Vec3f(0.5f, 0, 0.4f), 0.2f, {Vec3f(0.5f, 0, 0.4f), p1, p2, p3}},
		// Within 0.001 of point 0's depth it only competes for 1..3.
		{"as deep", Vec3f(0.5f, 0, 0.4f), 0.1005f, {p0, p1, p2, p3}},
	};
	for (const SCase& c : cases) {
		PhysicsScene scene(nullptr);
		CRigidbody* a = scene.AddBody(true);
		a->SetShape(Vec3f(1, 1, 1), nullptr, 1.0f);
		CConstraintSolver& solver = scene.Solver();
		solver.AddWorldContact(Contact(p0, 0.1f), a);
		for (const Vec3f& p : {p1, p2, p3})
			solver.AddWorldContact(Contact(p, 0.05f), a);
		CContactCluster* cluster = ClusterOf(a);
		ASSERT_TRUE(cluster);
		ASSERT_EQ(cluster->m_uiCount, 4u);
		EXPECT_FLOAT_EQ(cluster->m_fArea, 1.0f);
		solver.AddWorldContact(Contact(c.at, c.depth), a);
		EXPECT_EQ(a->GetConstraintCount(), 1u) << c.what;
		EXPECT_EQ(PointsOf(*cluster), c.want) << c.what;
	}
}

TEST(ContactCluster, TheFormerDeepestPointCompetesForAPlace) {
	PhysicsScene scene(nullptr);
	CRigidbody* a = scene.AddBody(true);
	a->SetShape(Vec3f(1, 1, 1), nullptr, 1.0f);
	CConstraintSolver& solver = scene.Solver();
	// Points 1..3 almost in a line: the old point 0 makes a far larger triangle.
	solver.AddWorldContact(Contact(Vec3f(2, 0, 3), 0.1f), a);
	for (const Vec3f& p : {Vec3f(1, 0, 0), Vec3f(2, 0, 0.1f), Vec3f(3, 0, 0)})
		solver.AddWorldContact(Contact(p, 0.05f), a);
	solver.AddWorldContact(Contact(Vec3f(-5, 0, -5), 0.3f), a);
	const std::vector<Vec3f> want = {Vec3f(-5, 0, -5), Vec3f(1, 0, 0), Vec3f(2, 0, 3), Vec3f(3, 0, 0)};
	EXPECT_EQ(PointsOf(*ClusterOf(a)), want);
	EXPECT_FLOAT_EQ(ClusterOf(a)->m_fDeepest, 0.3f);
}

TEST(ContactCluster, TwoReportsOfOneStepMergeAtTheirMean) {
	PhysicsScene scene(nullptr);
	CRigidbody* a = scene.AddBody(true);
	a->SetShape(Vec3f(0.5f, 0.5f, 0.5f), nullptr, 1.0f);
	CConstraintSolver& solver = scene.Solver();
	solver.AddWorldContact(Contact(Vec3f(0.5f, -0.5f, 0.5f), 0.01f), a);
	// 0.01 apart: 2 % of the half size.
	solver.AddWorldContact(Contact(Vec3f(0.51f, -0.5f, 0.5f), 0.02f), a);
	CContactCluster* cluster = ClusterOf(a);
	ASSERT_EQ(cluster->m_uiCount, 1u);
	EXPECT_NEAR((cluster->m_aPoints[0].m_vAWorld - Vec3f(0.505f, -0.5f, 0.5f)).Length(), 0.0f, 1e-6f);
	EXPECT_FLOAT_EQ(cluster->m_aPoints[0].m_fDepth, 0.02f);
	// 0.03 away (6 %): a point of its own.
	solver.AddWorldContact(Contact(Vec3f(0.535f, -0.5f, 0.5f), 0.02f), a);
	EXPECT_EQ(cluster->m_uiCount, 2u);
}

TEST(ContactCluster, ABodyPairPointSlidAcrossItsNormalIsDropped) {
	for (float slide : {0.05f, 0.2f}) {
		PhysicsScene scene(nullptr);
		CRigidbody* a = scene.AddBody(true);
		CRigidbody* b = scene.AddBody(false);
		a->SetShape(Vec3f(0.5f, 0.5f, 0.5f), nullptr, 1.0f);
		b->SetShape(Vec3f(0.5f, 0.5f, 0.5f), nullptr, 1.0f);
		b->SetTransform(Vec3f(0, -1, 0), Quatf());
		// Touching a frozen body raises it to sleeping.
		ASSERT_TRUE(scene.Physics().IsBodyFrozen(b));
		scene.Solver().AddBodyContact(Contact(Vec3f(0, -0.5f, 0), 0.01f), a, b);
		EXPECT_TRUE(b->IsResting());
		EXPECT_FALSE(scene.Physics().IsBodyFrozen(b));
		CContactCluster* cluster = ClusterOf(a, b);
		ASSERT_TRUE(cluster);
		ASSERT_EQ(cluster, ClusterOf(b, a));
		a->SetStatePosition(Vec3f(slide, 0, 0), CRigidbody::CURRENT);
		cluster->Prepare();
		if (slide > 0.1f) {
			EXPECT_EQ(ClusterOf(a, b), nullptr);
			EXPECT_EQ(b->GetConstraintCount(), 0u);
		} else {
			ASSERT_EQ(cluster->m_uiCount, 1u);
			EXPECT_EQ(cluster->m_aPoints[0].m_fDepth, 0.0f);
		}
	}
}

TEST_F(PhysicsFixture, SeparatedWorldPointsStayUnpushedOrGo) {
	ASSERT_TRUE(m_spFloor);
	struct SCase {
		float depth;
		bool kept;
		bool pushed;
	};
	for (const SCase& c : {SCase{0.05f, true, true}, SCase{-0.05f, true, false}, SCase{-0.15f, false, false}}) {
		PhysicsScene scene(m_spFloor.Get());
		const float y = 0.5f - c.depth;
		CRigidbody* a = scene.AddBox(Vec3f(-1, y, -1), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, true);
		SColHit hit = Contact(Vec3f(-1, y - 0.5f, -1), c.depth);
		hit.m_pTriangle = &m_spFloor->GetTriangles()->Get(0);
		scene.Solver().AddWorldContact(hit, a);
		CContactCluster* cluster = ClusterOf(a);
		ASSERT_TRUE(cluster);
		cluster->Prepare();
		ASSERT_EQ(ClusterOf(a) != nullptr, c.kept) << c.depth;
		if (!c.kept)
			continue;
		EXPECT_NEAR(cluster->m_aPoints[0].m_fDepth, c.depth, 1e-5f);
		EXPECT_EQ(cluster->m_aPoints[0].m_pTriangle, hit.m_pTriangle);
		cluster->Solve();
		EXPECT_EQ(a->GetState(2).m_vPosition.y > y, c.pushed) << c.depth;
	}
}

TEST_F(PhysicsFixture, MarkedTrianglesAndPolygonsMakeNoPoints) {
	ASSERT_TRUE(m_spFloor);
	PhysicsScene scene(m_spFloor.Get());
	CRigidbody* a = scene.AddBox(Vec3f(-1, 0.45f, -1), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, true);
	CTriangle marked = m_spFloor->GetTriangles()->Get(0);
	marked.m_uiClassFlags |= CTriangle::CLASS_PARTICLE_STOP;
	CPolyPlaneConvex noSolve;
	noSolve.m_uiFlags = CPolyPlaneConvex::FLAG_NO_SOLVE;
	CPolyPlaneConvex plain;
	SColHit hit = Contact(Vec3f(-1, -0.05f, -1), 0.05f);
	struct SCase {
		CTriangle* tri;
		CPolyPlaneConvex* poly;
		bool makes;
	};
	for (const SCase& c : {SCase{&marked, nullptr, false}, SCase{nullptr, &noSolve, false}, SCase{nullptr, &plain, true}}) {
		hit.m_pTriangle = c.tri;
		hit.m_pPolygon = c.poly;
		CColContact contact{a->GetCollision(), nullptr, &hit};
		scene.Collision().m_evContact.Raise(contact);
		EXPECT_EQ(ClusterOf(a) != nullptr, c.makes);
	}
}

TEST_F(PhysicsFixture, JointedBodiesAreLeftOutOfTheContactPass) {
	ASSERT_TRUE(m_spFloor);
	for (bool bJoined : {false, true}) {
		PhysicsScene scene(m_spFloor.Get());
		CRigidbody* a = scene.AddBox(Vec3f(0, 3, 0), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, true);
		CRigidbody* b = scene.AddBox(Vec3f(0, 3.8f, 0), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, true);
		if (bJoined)
			scene.Solver().CreatePointConstraint(a, b, At(0, 3.4f, 0), Vec3f(), Vec3f());
		a->GetCollision()->UpdateTransform(a->GetStateMatrix(0));
		scene.Collision().Update();
		EXPECT_EQ(ClusterOf(a, b) != nullptr, !bJoined);
	}
}

// The friction terms a point reads from the current state hold for both of
// a step's passes; a point a contact changed since, or the next step's
// prepare, takes them again: the same candidate as a cluster that kept none.
TEST_F(PhysicsFixture, APointChangedSinceAPassTakesItsFrictionTermsAgain) {
	ASSERT_TRUE(m_spFloor);
	for (const char* change : {"a contact", "a step"}) {
		Vec3f at[2];
		Quatf q[2];
		for (int fresh = 0; fresh < 2; ++fresh) {
			PhysicsScene scene(m_spFloor.Get());
			CConstraintSolver& solver = scene.Solver();
			CRigidbody* a = scene.AddBox(Vec3f(-1, 0.48f, -1), Vec3f(0.5f, 0.5f, 0.5f), 1.0f, true);
			// Sliding and spinning, so that the limit, the spin excess and the
			// rim share all act.
			a->SetLinearVelocity(Vec3f(6.0f, -1.0f, 2.0f));
			a->ApplyAngularImpulse(Vec3f(0, 1, 0), 10.0f, 100.0f);
			SColHit hit = Contact(Vec3f(-0.6f, -0.02f, -0.7f), 0.02f);
			hit.m_pTriangle = &m_spFloor->GetTriangles()->Get(0);
			solver.AddWorldContact(hit, a);
			solver.Prepare(CPhysics::STEP);
			CContactCluster* cluster = ClusterOf(a);
			ASSERT_TRUE(cluster);
			cluster->Solve();
			if (change[2] == 'c') {
				const Vec3f n = Vec3f(0.3f, 1.0f, 0.0f) * (1.0f / Vec3f(0.3f, 1.0f, 0.0f).Length());
				SColHit tilted = Contact(Vec3f(-0.59f, -0.03f, -0.7f), 0.03f, n);
				tilted.m_pTriangle = hit.m_pTriangle;
				solver.AddWorldContact(tilted, a);
			} else {
				a->Commit();
				solver.Prepare(CPhysics::STEP);
			}
			ASSERT_EQ(ClusterOf(a), cluster) << change;
			if (fresh)
				cluster->m_uiTermsReady = 0;
			cluster->Solve();
			at[fresh] = a->GetState(CRigidbody::CANDIDATE).m_vPosition;
			q[fresh] = a->GetState(CRigidbody::CANDIDATE).m_qOrientation;
		}
		EXPECT_EQ(at[0], at[1]) << change;
		EXPECT_TRUE(q[0].x == q[1].x && q[0].y == q[1].y && q[0].z == q[1].z && q[0].w == q[1].w) << change;
	}
}
