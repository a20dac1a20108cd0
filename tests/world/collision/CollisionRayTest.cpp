// Segments and rays through the collision system: the crossing rules, the
// bodies a ray sees or passes, ties within one cell, the order in which a
// walk enters the cells, and the marks a walk leaves (none).
#include "tests/world/collision/CollisionTestUtil.h"

#include "engine/world/collision/Collision.h"

#include <cfloat>
#include <tuple>

using namespace vorn;
using vorn::test::At;
using vorn::test::NoMarks;

namespace {

class CollisionRayTest : public test::CollisionFixture {
protected:
	void SetUp() override {
		m_spStatic = Load("stco_queries.stco");
		ASSERT_TRUE(m_spStatic);
		m_spCollision = new CCollision();
		m_spCollision->SetStaticCollision(m_spStatic);
	}
	CTriangle* Tri(UI32 i) { return &m_spStatic->GetTriangles()->Get(i); }
	static SColRay Ray(const Vec3f& a, const Vec3f& b, UI8 road, UI8 walls, UI8 objects) {
		return test::MakeColRay(a, b, road, walls, objects);
	}

	TSmartPtr<CStaticCollision> m_spStatic;
	TSmartPtr<CCollision> m_spCollision;
};

} // namespace

TEST_F(CollisionRayTest, SegmentsCrossTrianglesOnlyFromTheFront) {
	CCollision& c = *m_spCollision;
	const struct {
		float y0, y1;
		bool cross;
	} cases[] = {{0.0001f, -1, false}, {0.0002f, -1, true}, {1, -0.0001f, false}, {1, -0.0002f, true}, {-1, 1, false}};
	for (const auto& k : cases) {
		EXPECT_EQ(c.SegmentTest(Vec3f(32, k.y0, 2), Vec3f(32, k.y1, 2), 1, false), k.cross) << k.y0 << " " << k.y1;
		EXPECT_EQ(c.SegmentHit(Vec3f(32, k.y0, 2), Vec3f(32, k.y1, 2), 1, false), k.cross) << k.y0 << " " << k.y1;
	}
	// Walls only: the floor triangles are primary.
	EXPECT_FALSE(c.SegmentTest(Vec3f(32, 1, 2), Vec3f(32, -1, 2), 0, true));
	// Beside the triangle's slanted edge.
	EXPECT_FALSE(c.SegmentTest(Vec3f(43, 1, 3.5f), Vec3f(43, -1, 3.5f), 1, false));

	ASSERT_TRUE(c.SegmentTest(Vec3f(32, 3, 2), Vec3f(32, -1, 2), 1, false));
	EXPECT_EQ(c.m_Hit.m_pTriangle, Tri(1));
	EXPECT_EQ(c.m_Hit.m_vPointA, Vec3f(32, 0, 2));
	EXPECT_EQ(c.m_Hit.m_vPointB, Vec3f(32, 0, 2));
	EXPECT_EQ(c.m_Hit.m_vNormal, Vec3f(0, 1, 0));
	EXPECT_FLOAT_EQ(c.m_Hit.m_fDepth, 0.75f);
	EXPECT_TRUE(NoMarks(*m_spStatic));
	// A miss clears the triangle first.
	EXPECT_FALSE(c.SegmentTest(Vec3f(32, 3, 2), Vec3f(32, 1, 2), 1, false));
	EXPECT_EQ(c.m_Hit.m_pTriangle, nullptr);
}

TEST_F(CollisionRayTest, TwoCrossingsAtOneFractionGoToTheLaterForRaysAndTheEarlierForSegments) {
	CCollision& c = *m_spCollision;
	SColRay ray = Ray(Vec3f(62, 3, 2), Vec3f(62, -3, 2), 1, 0, 0);
	ASSERT_TRUE(c.RayCast(ray));
	EXPECT_EQ(ray.m_pTriangle, Tri(3));
	EXPECT_EQ(ray.m_pPolygon, nullptr);
	EXPECT_FLOAT_EQ(ray.m_fFraction, 0.5f);
	ASSERT_TRUE(c.SegmentHit(Vec3f(62, 3, 2), Vec3f(62, -3, 2), 1, false));
	EXPECT_EQ(c.m_Hit.m_pTriangle, Tri(2));
	EXPECT_FLOAT_EQ(c.m_Hit.m_fDepth, 0.5f);
	EXPECT_TRUE(NoMarks(*m_spStatic));

	// A ray that meets nothing reports the largest fraction.
	ray = Ray(Vec3f(52, 3, 2), Vec3f(52, -3, 2), 1, 1, 1);
	EXPECT_FALSE(c.RayCast(ray));
	EXPECT_EQ(ray.m_fFraction, FLT_MAX);
	EXPECT_EQ(ray.m_pTriangle, nullptr);

	// The box's faces are polygons; the nearest face wins.
	ray = Ray(Vec3f(78, 2.5f, 2.5f), Vec3f(90, 2.5f, 2.5f), 0, 1, 0);
	ASSERT_TRUE(c.RayCast(ray));
	ASSERT_NE(ray.m_pPolygon, nullptr);
	EXPECT_EQ(ray.m_pPolygon->m_vPlaneNormal, Vec3f(-1, 0, 0));
	EXPECT_NEAR(ray.m_fFraction, 2.5f / 12.0f, 1e-5f);
	EXPECT_EQ(ray.m_pTriangle, nullptr);
}

TEST_F(CollisionRayTest, RaysSeeOnlyTheBodiesTheyMay) {
	CCollision& c = *m_spCollision;
	CCollisionBody* pBody = c.CreateSphere(1.0f);
	pBody->SetTransform(At(40, 2.5f, 2.5f));
	IObject user;
	pBody->m_pUserData = &user;

	SColRay ray = Ray(Vec3f(35, 2.5f, 2.5f), Vec3f(45, 2.5f, 2.5f), 0, 0, 1);
	ASSERT_TRUE(c.RayCast(ray));
	EXPECT_EQ(ray.m_pBody, pBody);
	EXPECT_GT(ray.m_fFraction, 0.3f);
	EXPECT_LT(ray.m_fFraction, 0.61f);
	EXPECT_FALSE(pBody->HasFlag(CCollisionBody::FLAG_VISITED));
	// Objects off: the ray passes.
	ray = Ray(Vec3f(35, 2.5f, 2.5f), Vec3f(45, 2.5f, 2.5f), 0, 0, 0);
	EXPECT_FALSE(c.RayCast(ray));

	const struct {
		UI32 flags;
		UI32 group;
		const void* ignore;
		const char* what;
	} hidden[] = {{CCollisionBody::FLAG_INTERSECTION_ONLY, 1, nullptr, "intersection only"},
				  {CCollisionBody::FLAG_DISABLED, 1, nullptr, "disabled"},
				  {0, 2, nullptr, "another group"},
				  {0, 1, &user, "ignored"}};
	for (const auto& k : hidden) {
		const UI32 saved = pBody->GetFlags();
		pBody->SetFlag(k.flags);
		ray = Ray(Vec3f(35, 2.5f, 2.5f), Vec3f(45, 2.5f, 2.5f), 0, 0, 1);
		ray.m_uiGroup = k.group;
		ray.m_pIgnore = k.ignore;
		EXPECT_FALSE(c.RayCast(ray)) << k.what;
		pBody->SetFlags(saved);
	}

	// From inside: hit at once, unless only the front counts and the centre is behind.
	const struct {
		Vec3f a, b;
		UI8 front;
		bool hit;
	} inside[] = {{Vec3f(40.5f, 2.5f, 2.5f), Vec3f(48, 2.5f, 2.5f), 0, true},
				  {Vec3f(40.5f, 2.5f, 2.5f), Vec3f(48, 2.5f, 2.5f), 1, false},
				  {Vec3f(40.5f, 2.5f, 2.5f), Vec3f(33, 2.5f, 2.5f), 1, true}};
	for (const auto& k : inside) {
		ray = Ray(k.a, k.b, 1, 1, 1);
		ray.m_bFrontOnly = k.front;
		ASSERT_EQ(c.RayCast(ray), k.hit) << k.b.x << " " << int(k.front);
		if (k.hit) {
			EXPECT_EQ(ray.m_pBody, pBody);
			EXPECT_EQ(ray.m_fFraction, 0.0f);
		}
		EXPECT_FALSE(pBody->HasFlag(CCollisionBody::FLAG_VISITED));
	}

	// Too short to cast: the results stay as they were.
	ray = Ray(Vec3f(40.5f, 2.5f, 2.5f), Vec3f(40.50009f, 2.5f, 2.5f), 1, 1, 1);
	ray.m_fFraction = 7.0f;
	ray.m_pTriangle = Tri(0);
	EXPECT_FALSE(c.RayCast(ray));
	EXPECT_EQ(ray.m_fFraction, 7.0f);
	EXPECT_EQ(ray.m_pTriangle, Tri(0));
	EXPECT_EQ(ray.m_pBody, nullptr);
	c.RemoveBody(pBody);
}

namespace {

// Opens the walk to the test: the cells a segment enters, in order.
struct SWalker : CCollision {
	std::vector<std::tuple<UI32, UI32, UI32>> Walk(const Vec3f& a, const Vec3f& b) {
		struct SVisitor : ICellVisitor {
			CStaticCollision* pStatic;
			std::vector<std::tuple<UI32, UI32, UI32>> cells;
			bool Visit(CStaticCollision::SCell& cell) override {
				cells.emplace_back(pStatic->KeyIndex(0, cell.m_uiKey), pStatic->KeyIndex(1, cell.m_uiKey),
								   pStatic->KeyIndex(2, cell.m_uiKey));
				return true;
			}
		} visitor;
		visitor.pStatic = GetStaticCollision();
		WalkSegment(a, b, visitor);
		return visitor.cells;
	}
};

} // namespace

TEST(CollisionWalk, TheCellsComeInTheOrderTheLineEntersThemTiesToZThenY) {
	// A 4 x 4 x 4 grid of unit cells with one small triangle in each.
	TSmartPtr<CStaticCollision> spStatic = new CStaticCollision();
	spStatic->SetupGrid(Vec3f(1, 1, 1), Vec3f(0, 0, 0), Vec3f(4, 4, 4));
	TSmartPtr<CTriangleArray> spTriangles = new CTriangleArray();
	ASSERT_TRUE(spTriangles->Resize(64));
	for (UI32 i = 0; i < 64; ++i) {
		const Vec3f o(float(i % 4) + 0.4f, float(i / 4 % 4) + 0.5f, float(i / 16) + 0.4f);
		CTriangle& t = spTriangles->Get(i);
		t.m_avVertex[0] = o;
		t.m_avVertex[1] = o + Vec3f(0, 0, 0.2f);
		t.m_avVertex[2] = o + Vec3f(0.2f, 0, 0);
		t.ComputePlane();
		t.ComputeEdgeNormals();
	}
	ASSERT_TRUE(spStatic->Build(spTriangles.Get(), TArray<CPolyPlaneConvex*>()));
	ASSERT_EQ(spStatic->GetCellCount(), 64u);
	TSmartPtr<SWalker> spWalker = new SWalker();
	spWalker->SetStaticCollision(spStatic);
	const UI32 o[3] = {spStatic->CellIndex(0, 0.5f), spStatic->CellIndex(1, 0.5f), spStatic->CellIndex(2, 0.5f)};
	auto cell = [&](UI32 x, UI32 y, UI32 z) { return std::make_tuple(o[0] + x, o[1] + y, o[2] + z); };
	const std::vector<std::tuple<UI32, UI32, UI32>> diagonal = {
		cell(0, 0, 0), cell(0, 0, 1), cell(0, 1, 1), cell(1, 1, 1), cell(1, 1, 2),
		cell(1, 2, 2), cell(2, 2, 2), cell(2, 2, 3), cell(2, 3, 3), cell(3, 3, 3)};
	EXPECT_EQ(spWalker->Walk(Vec3f(0.5f, 0.5f, 0.5f), Vec3f(3.5f, 3.5f, 3.5f)), diagonal);
	// Backwards the ties still go to z first, then y.
	EXPECT_EQ(spWalker->Walk(Vec3f(3.5f, 3.5f, 3.5f), Vec3f(0.5f, 0.5f, 0.5f)),
			  (std::vector<std::tuple<UI32, UI32, UI32>>{cell(3, 3, 3), cell(3, 3, 2), cell(3, 2, 2), cell(2, 2, 2),
														 cell(2, 2, 1), cell(2, 1, 1), cell(1, 1, 1), cell(1, 1, 0),
														 cell(1, 0, 0), cell(0, 0, 0)}));
	// Beyond the grid the segment is clipped to it.
	EXPECT_EQ(spWalker->Walk(Vec3f(-1, 1.5f, 2.5f), Vec3f(9, 1.5f, 2.5f)),
			  (std::vector<std::tuple<UI32, UI32, UI32>>{cell(0, 1, 2), cell(1, 1, 2), cell(2, 1, 2), cell(3, 1, 2)}));
	// A shallow line: x crosses at 1/6, 1/2 and 5/6 of it, z at 3/5.
	EXPECT_EQ(spWalker->Walk(Vec3f(0.5f, 0.5f, 0.25f), Vec3f(3.5f, 0.5f, 1.5f)),
			  (std::vector<std::tuple<UI32, UI32, UI32>>{cell(0, 0, 0), cell(1, 0, 0), cell(2, 0, 0), cell(2, 0, 1),
														 cell(3, 0, 1)}));
	// A point visits its own cell.
	EXPECT_EQ(spWalker->Walk(Vec3f(2.5f, 1.5f, 0.5f), Vec3f(2.5f, 1.5f, 0.5f)),
			  (std::vector<std::tuple<UI32, UI32, UI32>>{cell(2, 1, 0)}));
	// Down through the floor of each cell the walk's marks are all cleared.
	EXPECT_TRUE(spWalker->SegmentHit(Vec3f(2.45f, 3.9f, 2.45f), Vec3f(2.45f, -1, 2.45f), 1, false));
	EXPECT_EQ(spWalker->m_Hit.m_pTriangle, &spTriangles->Get(2 + 3 * 4 + 2 * 16));
	EXPECT_TRUE(NoMarks(*spStatic));
}
