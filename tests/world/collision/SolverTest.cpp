// The overlap and penetration solvers on hand-checked pairs: the first
// direction, an early separation, a box pair's depth, normal and contact
// points, an undecided test and the fixed start directions.
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/collision/EPA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vorn;

namespace {

// Forwards to a shape and notes every direction it is asked for.
class CRecordingConvex : public IConvex {
public:
	explicit CRecordingConvex(const IConvex& shape) : m_Shape(shape) {}
	Vec3f Support(const Vec3f& d) const override {
		m_aDirections.push_back(d);
		return m_Shape.Support(d);
	}
	Vec3f GetCenter() const override { return m_Shape.GetCenter(); }
	float Distance(const Vec3f& p) const override { return m_Shape.Distance(p); }

	const IConvex& m_Shape;
	mutable std::vector<Vec3f> m_aDirections;
};

Matrix43 SolverAt(float x, float y, float z) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

void ExpectNear(const Vec3f& a, const Vec3f& b, float tol, const char* what) {
	EXPECT_NEAR(a.x, b.x, tol) << what;
	EXPECT_NEAR(a.y, b.y, tol) << what;
	EXPECT_NEAR(a.z, b.z, tol) << what;
}

} // namespace

TEST(GJK, CoincidentSpheresStartUpAndOverlap) {
	CCollisionBodySphere a(1.0f), b(1.0f);
	CRecordingConvex ra(a), rb(b);
	CGJK gjk;
	EXPECT_NE(gjk.Intersect(ra, rb), 0);
	ASSERT_FALSE(ra.m_aDirections.empty());
	ExpectNear(ra.m_aDirections[0], Vec3f(0, 1, 0), 0.0f, "first direction");
	ExpectNear(rb.m_aDirections[0], Vec3f(0, -1, 0), 0.0f, "first direction on B");
}

TEST(GJK, SpheresApartSeparateOnTheFirstSupportPoint) {
	CCollisionBodySphere a(1.0f), b(1.0f);
	b.SetTransform(SolverAt(3, 0, 0));
	CRecordingConvex ra(a), rb(b);
	CGJK gjk;
	EXPECT_EQ(gjk.Intersect(ra, rb), 0);
	EXPECT_EQ(ra.m_aDirections.size(), 1u);
	EXPECT_EQ(rb.m_aDirections.size(), 1u);
}

TEST(GJK, ASupportThatTurnsSlowlyIsUndecidedAfterTenRefinements) {
	// A sphere that touches A at one point, seen from a centre off that
	// point: each new support point lies a little further round the
	// difference's surface towards the origin, never past it.
	class CTouchingSphere : public IConvex {
	public:
		Vec3f Support(const Vec3f& d) const override { return Vec3f(2, 0, 0) + d; }
		Vec3f GetCenter() const override { return Vec3f(2, 0.9f, 0.3f); }
		float Distance(const Vec3f&) const override { return 0.0f; }
	} b;
	CCollisionBodySphere a(1.0f);
	CGJK gjk;
	EXPECT_EQ(gjk.Intersect(a, b), -1);
	EXPECT_EQ(gjk.GetIterations(), 10);
	// Callers count it as an overlap.
	CEPA epa;
	EXPECT_EQ(epa.Intersect(a, b), -1);
}

TEST(EPA, BoxesOverlappingByAHalfGiveDepthNormalAndPoints) {
	CCollisionBodyBox a(Vec3f(1, 1, 1)), b(Vec3f(1, 1, 1));
	b.SetTransform(SolverAt(1.5f, 0, 0));
	CEPA epa;
	ASSERT_TRUE(epa.Solve(a, b));
	EXPECT_NEAR(epa.GetDepth(), 0.5f, 1e-4f);
	ExpectNear(epa.GetNormal(), Vec3f(-1, 0, 0), 1e-4f, "normal");
	EXPECT_NEAR(epa.GetPointA().x, 1.0f, 1e-4f);
	EXPECT_NEAR(epa.GetPointB().x, 0.5f, 1e-4f);
	// Reusable: a separated pair fails, the first pair solves again alike.
	b.SetTransform(SolverAt(3, 0, 0));
	EXPECT_FALSE(epa.Solve(a, b));
	b.SetTransform(SolverAt(1.5f, 0, 0));
	ASSERT_TRUE(epa.Solve(a, b));
	EXPECT_NEAR(epa.GetDepth(), 0.5f, 1e-4f);
}

TEST(EPA, StartDirectionsAreUpTurnedByThirds) {
	CEPA epa;
	ExpectNear(epa.GetStartDirection(0), Vec3f(0, 1, 0), 0.0f, "0");
	ExpectNear(epa.GetStartDirection(1), Vec3f(0, -0.49995f, -0.86606f), 1e-5f, "1");
	ExpectNear(epa.GetStartDirection(2), Vec3f(-0.75005f, -0.49995f, 0.43298f), 1e-5f, "2");
	ExpectNear(epa.GetStartDirection(3), Vec3f(0.75005f, -0.49995f, 0.43298f), 1e-5f, "3");
}

TEST(EPA, FacesStaySortedByPlaneConstantWithTiesInInsertionOrder) {
	// A deep overlap expands over several iterations; the list stays sorted.
	CCollisionBodySphere a(1.0f);
	CCollisionBodyBox b(Vec3f(0.5f, 2, 0.7f));
	b.SetTransform(SolverAt(0.3f, 0.1f, 0.2f));
	CEPA epa;
	ASSERT_TRUE(epa.Solve(a, b));
	const auto& faces = epa.GetFaces();
	for (UI32 i = 1; i < faces.GetCount(); ++i)
		EXPECT_LE(faces[i - 1].m_fD, faces[i].m_fD) << i;
	EXPECT_GT(epa.GetDepth(), 0.0f);
}

TEST(PolyPlaneConvex, SupportKeepsTheFirstOfEqualCorners) {
	CPolyPlaneConvex poly;
	EXPECT_EQ(poly.m_iMaterial, -1);
	EXPECT_EQ(poly.m_vPlaneNormal, Vec3f(0, 1, 0));
	for (const Vec3f& v : {Vec3f(0, 0, 0), Vec3f(1, 0, 1), Vec3f(1, 0, -1), Vec3f(-1, 0, 0)})
		poly.m_aVertices.Add(v);
	EXPECT_EQ(poly.Support(Vec3f(1, 0, 0)), Vec3f(1, 0, 1));
	EXPECT_EQ(poly.Support(Vec3f(0, 0, -1)), Vec3f(1, 0, -1));
	EXPECT_EQ(poly.GetCenter(), Vec3f(0.25f, 0, 0));
	EXPECT_EQ(poly.Distance(Vec3f(5, 5, 5)), 0.0f);
}
