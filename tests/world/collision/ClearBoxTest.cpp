// The static collision's clear boxes: a box is clear only where no segment
// inside it can cross a triangle, whatever slack the crossing tests allow a
// thin corner, and every doubt (a polygon, NaNs, a box of many cells) counts
// as not clear. Ray casts decide: a cast that hits never lies in a clear box.
#include "tests/world/collision/CollisionTestUtil.h"

#include "engine/world/collision/Collision.h"

#include <cmath>
#include <random>

using namespace vorn;

namespace {

struct STri {
	Vec3f a, b, c;
};

// A floor at y = 0 over [-10, 10] on x and z, a wall on x = 4, and a thin
// triangle whose sharp tip at (-15, 0, 0) points along -x.
const STri SCENE[] = {
	{Vec3f(-10, 0, -10), Vec3f(-10, 0, 10), Vec3f(10, 0, 10)},
	{Vec3f(-10, 0, -10), Vec3f(10, 0, 10), Vec3f(10, 0, -10)},
	{Vec3f(4, 0, -2), Vec3f(4, 3, 0), Vec3f(4, 0, 2)},
	{Vec3f(-15, 0, 0), Vec3f(-5, 0, 0.4f), Vec3f(-5, 0, -0.4f)},
};

TSmartPtr<CStaticCollision> MakeStatic(const STri* pTris, UI32 n, const TArray<CPolyPlaneConvex*>& apConvexes) {
	TSmartPtr<CTriangleArray> spTriangles = new CTriangleArray();
	spTriangles->Resize(n);
	for (UI32 t = 0; t < n; ++t) {
		CTriangle& tri = spTriangles->Get(t);
		tri.m_avVertex[0] = pTris[t].a;
		tri.m_avVertex[1] = pTris[t].b;
		tri.m_avVertex[2] = pTris[t].c;
		tri.ComputePlane();
		tri.ComputeEdgeNormals();
	}
	TSmartPtr<CStaticCollision> spStatic = new CStaticCollision();
	spStatic->SetupGrid(Vec3f(5, 5, 5), Vec3f(-40, -10, -40), Vec3f(40, 30, 40));
	spStatic->Build(spTriangles.Get(), apConvexes);
	return spStatic;
}

bool Hits(CCollision& collision, const Vec3f& a, const Vec3f& b) {
	SColRay ray = test::MakeColRay(a, b, 1, 1);
	return collision.RayCast(ray);
}

Vec3f Lo(const Vec3f& a, const Vec3f& b) { return Vec3f(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)); }
Vec3f Hi(const Vec3f& a, const Vec3f& b) { return Vec3f(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)); }

} // namespace

TEST(ClearBox, OpenAirIsClearAndAnythingNearATriangleOrInDoubtIsNot) {
	TSmartPtr<CStaticCollision> spStatic = MakeStatic(SCENE, 4, TArray<CPolyPlaneConvex*>());
	const float nan = std::nanf("");
	const struct {
		const char* what;
		Vec3f lo, hi;
		bool clear;
	} cases[] = {
		{"a limb above the floor", Vec3f(0, 0.1f, 0), Vec3f(0.5f, 0.2f, 0.3f), true},
		{"across two cells above the floor", Vec3f(-0.2f, 0.1f, -0.2f), Vec3f(0.2f, 0.2f, 0.2f), true},
		{"a hundredth above the floor", Vec3f(1, 0.01f, 1), Vec3f(2, 0.5f, 2), true},
		{"through the floor", Vec3f(1, -0.1f, 1), Vec3f(2, 0.1f, 2), false},
		{"down to the floor", Vec3f(1, 0, 1), Vec3f(2, 0.1f, 2), false},
		{"beside the wall", Vec3f(3, 1, -1), Vec3f(3.9f, 2, 1), true},
		{"through the wall", Vec3f(3, 1, -1), Vec3f(5, 2, 1), false},
		{"where no cell is", Vec3f(30, 20, 30), Vec3f(31, 21, 31), true},
		{"across many cells", Vec3f(-30, 5, -30), Vec3f(30, 6, 30), false},
		{"a NaN", Vec3f(nan, 0.1f, 0), Vec3f(0.5f, 0.2f, 0.3f), false},
		{"turned inside out", Vec3f(1, 0.2f, 1), Vec3f(0, 0.1f, 0), false},
	};
	for (const auto& c : cases)
		EXPECT_EQ(spStatic->IsBoxClear(c.lo, c.hi), c.clear) << c.what;

	// A polygon filed in the cell leaves it to the walks.
	CPolyPlaneConvex* pPolygon = new CPolyPlaneConvex();
	for (const Vec3f& v : {Vec3f(20, 5, 20), Vec3f(20, 5, 22), Vec3f(22, 5, 22)})
		pPolygon->m_aVertices.Add(v);
	TArray<CPolyPlaneConvex*> apConvexes;
	apConvexes.Add(pPolygon);
	TSmartPtr<CStaticCollision> spWithPolygon = MakeStatic(SCENE, 4, apConvexes);
	EXPECT_FALSE(spWithPolygon->IsBoxClear(Vec3f(21, 8, 21), Vec3f(21.5f, 9, 21.5f)));
	EXPECT_TRUE(spWithPolygon->IsBoxClear(Vec3f(0, 0.1f, 0), Vec3f(0.5f, 0.2f, 0.3f)));
}

TEST(ClearBox, ACrossingInTheSlackBeyondAThinTipIsNotClear) {
	TSmartPtr<CStaticCollision> spStatic = MakeStatic(SCENE, 4, TArray<CPolyPlaneConvex*>());
	TSmartPtr<CCollision> spCollision = new CCollision();
	spCollision->SetStaticCollision(spStatic);
	// 1.5 thousandths beyond the tip lies within the edges' slack of both
	// sides meeting there, though fifteen times the slack off the triangle's box.
	const Vec3f a(-15.0015f, 1, 0), b(-15.0015f, -1, 0);
	ASSERT_TRUE(Hits(*spCollision, a, b));
	EXPECT_FALSE(spStatic->IsBoxClear(Lo(a, b), Hi(a, b)));
	// Further out the cast misses, and a box there clear of the floor is clear.
	const Vec3f c(-15.05f, 1, 0), d(-15.05f, -1, 0);
	EXPECT_FALSE(Hits(*spCollision, c, d));
	EXPECT_TRUE(spStatic->IsBoxClear(Vec3f(-15.5f, 0.1f, -0.2f), Vec3f(-15.1f, 0.3f, 0.2f)));
}

TEST(ClearBox, NoCastThatHitsLiesInAClearBox) {
	// Random triangles, some with sharp corners, and short segments aimed at
	// their edges and corners, where the slack decides.
	std::mt19937 rng(154);
	std::uniform_real_distribution<float> u(-1.0f, 1.0f);
	std::vector<STri> tris;
	for (int i = 0; i < 40; ++i) {
		const Vec3f o(12.0f * u(rng), 2.0f * u(rng), 12.0f * u(rng));
		const Vec3f e(3.0f * u(rng), u(rng), 3.0f * u(rng));
		// Every fourth triangle is a thin one: its third corner near the edge.
		const float lift = i % 4 == 0 ? 0.03f : 1.5f;
		const Vec3f side(lift * u(rng), lift * u(rng), lift * u(rng));
		tris.push_back({o, o + e, o + e * 0.5f + side});
	}
	TSmartPtr<CStaticCollision> spStatic = MakeStatic(tris.data(), UI32(tris.size()), TArray<CPolyPlaneConvex*>());
	TSmartPtr<CCollision> spCollision = new CCollision();
	spCollision->SetStaticCollision(spStatic);
	int hits = 0, clear = 0;
	for (int i = 0; i < 20000; ++i) {
		const STri& t = tris[size_t(i) % tris.size()];
		const Vec3f corners[3] = {t.a, t.b, t.c};
		const float w = 0.5f * (u(rng) + 1.0f);
		const Vec3f onEdge = corners[i % 3] * w + corners[(i + 1) % 3] * (1.0f - w);
		// Off the edge or corner by a few slacks up to a unit.
		const float off[4] = {0.002f, 0.02f, 0.2f, 1.0f};
		const float reaches[3] = {2.0f, 0.3f, 0.05f};
		const Vec3f target = (i % 2 ? onEdge : corners[i % 3]) + Vec3f(u(rng), u(rng), u(rng)) * off[i % 4];
		const Vec3f reach = Vec3f(u(rng), u(rng), u(rng)) * reaches[i % 3];
		const Vec3f a = target + reach, b = target - reach;
		const bool bHit = Hits(*spCollision, a, b);
		const bool bClear = spStatic->IsBoxClear(Lo(a, b), Hi(a, b));
		hits += bHit;
		clear += bClear;
		ASSERT_FALSE(bHit && bClear) << "segment " << i;
	}
	// Both answers came up often enough for the check to mean something.
	EXPECT_GT(hits, 1000);
	EXPECT_GT(clear, 500);
}
