// The static collision's queries over the fixture grid whose wrap region
// runs 0..100 on x: sphere gathers across the period, nested candidate
// sets, exact tests, segment clipping, wrap offsets, bodies chained into
// cells and the clearing of everything added at run time.
#include "tests/world/collision/CollisionTestUtil.h"

#include <memory>
#include <utility>

using namespace vorn;
using vorn::test::At;
using vorn::test::NoMarks;

namespace {

class CandidatesTest : public test::CollisionFixture {
protected:
	void SetUp() override {
		m_spCollision = Load("stco_queries.stco");
		ASSERT_TRUE(m_spCollision);
		ASSERT_EQ(m_spCollision->GetTriangles()->GetCount(), 4u);
	}
	CTriangle* Tri(UI32 i) { return &m_spCollision->GetTriangles()->Get(i); }
	std::vector<CTriangle*> Triangles(CStaticCollision::ICandidates& set) {
		std::vector<CTriangle*> out;
		for (UI32 i = 0; i < set.GetTriangleCount(); ++i)
			out.push_back(set.GetTriangle(i));
		return out;
	}

	TSmartPtr<CStaticCollision> m_spCollision;
};

} // namespace

TEST_F(CandidatesTest, ASphereNearTheWrapEdgeFindsTheTriangleOnTheOtherSide) {
	CStaticCollision& c = *m_spCollision;
	for (UI32 flags : {GATHER_PRIMARY, GATHER_PRIMARY | GATHER_EXACT}) {
		auto sp = c.GatherSphere(Vec3f(99.5f, 0.0f, 0.5f), flags, 1.0f);
		ASSERT_EQ(sp->GetTriangleCount(), 1u) << flags;
		EXPECT_EQ(sp->GetTriangle(0), Tri(0));
		EXPECT_EQ(sp->GetTriangleOffset(0), Vec3f(-100, 0, 0));
	}
	EXPECT_EQ(c.GetQueryDepth(), -1);
	// Without wrap the far side stays out of reach.
	c.SetWrap(false, c.GetWrapMin(), c.GetWrapMax());
	EXPECT_EQ(c.GatherSphere(Vec3f(99.5f, 0.0f, 0.5f), GATHER_PRIMARY, 1.0f)->GetTriangleCount(), 0u);
}

TEST_F(CandidatesTest, ATriangleInFiveCellsIsCollectedOnceAndQueriesNest) {
	CStaticCollision& c = *m_spCollision;
	EXPECT_EQ(c.GetCurrentCandidates(), nullptr);
	{
		auto spOuter = c.GatherSphere(Vec3f(32, 0, 2.5f), GATHER_PRIMARY, 15.0f);
		EXPECT_EQ(Triangles(*spOuter), std::vector<CTriangle*>{Tri(1)});
		EXPECT_EQ(spOuter.GetDepth(), 0);
		EXPECT_TRUE(NoMarks(c));
		{
			// The held set stays as it was while a second query uses the next.
			auto spInner = c.GatherSphere(Vec3f(62, 0, 2.5f), GATHER_PRIMARY, 1.0f);
			EXPECT_EQ(spInner.GetDepth(), 1);
			EXPECT_NE(spInner.Get(), spOuter.Get());
			EXPECT_EQ(c.GetCurrentCandidates(), spInner.Get());
			EXPECT_EQ(Triangles(*spInner), (std::vector<CTriangle*>{Tri(2), Tri(3)}));
			EXPECT_EQ(Triangles(*spOuter), std::vector<CTriangle*>{Tri(1)});
			// A copy of a handle keeps the query open.
			auto spCopy = spInner;
			spInner.Reset();
			EXPECT_EQ(c.GetQueryDepth(), 1);
		}
		EXPECT_EQ(c.GetQueryDepth(), 0);
	}
	EXPECT_EQ(c.GetQueryDepth(), -1);
	EXPECT_EQ(c.GetCurrentCandidates(), nullptr);
}

TEST_F(CandidatesTest, ANearGatherKeepsTheTrianglesWhoseBoxReachesTheSphere) {
	CStaticCollision& c = *m_spCollision;
	// Across the wrap edge the box is met under the triangle's offset: the
	// triangle at x 0.2..1 lies at -99.8..-99 from a sphere at 99.5.
	for (const auto& [r, n] : {std::pair{1.0f, 1u}, std::pair{0.6f, 0u}}) {
		EXPECT_EQ(c.GatherSphere(Vec3f(99.5f, 0.0f, 0.5f), GATHER_PRIMARY, r)->GetTriangleCount(), 1u) << r;
		auto sp = c.GatherSphere(Vec3f(99.5f, 0.0f, 0.5f), GATHER_PRIMARY | GATHER_NEAR, r);
		ASSERT_EQ(sp->GetTriangleCount(), n) << r;
		if (n) {
			EXPECT_EQ(sp->GetTriangleOffset(0), Vec3f(-100, 0, 0));
		}
	}
	// Away from the edge, with the wrap region and without it: the pair at
	// x 60.5 begins just past a reach of 10.4 from x 50 and within 10.6.
	for (bool bWrap : {true, false}) {
		c.SetWrap(bWrap, c.GetWrapMin(), c.GetWrapMax());
		const Vec3f p(50, 0.5f, 2.5f);
		EXPECT_EQ(Triangles(*c.GatherSphere(p, GATHER_PRIMARY | GATHER_NEAR, 10.4f)), std::vector<CTriangle*>{Tri(1)}) << bWrap;
		EXPECT_EQ(Triangles(*c.GatherSphere(p, GATHER_PRIMARY | GATHER_NEAR, 10.6f)), (std::vector<CTriangle*>{Tri(1), Tri(2), Tri(3)}))
			<< bWrap;
		EXPECT_TRUE(NoMarks(c));
	}
}

TEST(NearGather, TheBoxesFollowTheTrianglesOfEachBuild) {
	// Built twice with as many index entries: the boxes of the first build
	// must not decide what the second one finds.
	TSmartPtr<CStaticCollision> spStatic = new CStaticCollision();
	spStatic->SetupGrid(Vec3f(5, 5, 5), Vec3f(-20, -10, -20), Vec3f(20, 10, 20));
	for (float x : {1.0f, 3.0f}) {
		TSmartPtr<CTriangleArray> spTriangles = new CTriangleArray();
		ASSERT_TRUE(spTriangles->Resize(1));
		CTriangle& t = spTriangles->Get(0);
		t.m_avVertex[0] = Vec3f(x, 0, 0);
		t.m_avVertex[1] = Vec3f(x, 0, 1);
		t.m_avVertex[2] = Vec3f(x + 1, 0, 0);
		t.ComputePlane();
		t.ComputeEdgeNormals();
		ASSERT_TRUE(spStatic->Build(spTriangles.Get(), TArray<CPolyPlaneConvex*>()));
		for (float at : {1.5f, 3.5f})
			EXPECT_EQ(spStatic->GatherSphere(Vec3f(at, 0.2f, 0.3f), GATHER_PRIMARY | GATHER_NEAR, 0.4f)->GetTriangleCount(),
				UI32(at > x && at < x + 1))
				<< x << " " << at;
	}
}

TEST(NearGather, ABoxTouchingTheSpheresBoxIsKeptOnEverySide) {
	// One triangle whose box, x and z 2.5..3.75 and y 1.25..2.5, has its
	// sides where the cell from 0 to 5 is cut into quarters (halves on y).
	TSmartPtr<CStaticCollision> spStatic = new CStaticCollision();
	spStatic->SetupGrid(Vec3f(5, 5, 5), Vec3f(-20, -10, -20), Vec3f(20, 10, 20));
	TSmartPtr<CTriangleArray> spTriangles = new CTriangleArray();
	ASSERT_TRUE(spTriangles->Resize(1));
	CTriangle& t = spTriangles->Get(0);
	t.m_avVertex[0] = Vec3f(2.5f, 1.25f, 2.5f);
	t.m_avVertex[1] = Vec3f(2.5f, 2.5f, 3.75f);
	t.m_avVertex[2] = Vec3f(3.75f, 1.25f, 2.5f);
	t.ComputePlane();
	t.ComputeEdgeNormals();
	ASSERT_TRUE(spStatic->Build(spTriangles.Get(), TArray<CPolyPlaneConvex*>()));
	const struct {
		Vec3f at;
		UI32 found;
	} cases[] = {
		{Vec3f(2.0f, 2, 3), 1}, {Vec3f(1.99f, 2, 3), 0}, {Vec3f(4.25f, 2, 3), 1}, {Vec3f(4.26f, 2, 3), 0},
		{Vec3f(3, 0.75f, 3), 1}, {Vec3f(3, 0.74f, 3), 0}, {Vec3f(3, 3.0f, 3), 1}, {Vec3f(3, 3.01f, 3), 0},
		{Vec3f(3, 2, 2.0f), 1}, {Vec3f(3, 2, 1.99f), 0}, {Vec3f(3, 2, 4.25f), 1}, {Vec3f(3, 2, 4.26f), 0},
	};
	for (const auto& c : cases)
		EXPECT_EQ(spStatic->GatherSphere(c.at, GATHER_PRIMARY | GATHER_NEAR, 0.5f)->GetTriangleCount(), c.found)
			<< c.at.x << " " << c.at.y << " " << c.at.z;
}

TEST_F(CandidatesTest, TheExactTestRemovesWhatTheSphereMisses) {
	CStaticCollision& c = *m_spCollision;
	// The sphere reaches the cells of all three but touches only the long
	// triangle; the second miss is the entry moved into the first's place.
	const Vec3f p(50, 0.5f, 2.5f);
	EXPECT_EQ(Triangles(*c.GatherSphere(p, GATHER_PRIMARY, 10.4f)), (std::vector<CTriangle*>{Tri(1), Tri(2), Tri(3)}));
	EXPECT_EQ(Triangles(*c.GatherSphere(p, GATHER_PRIMARY | GATHER_EXACT, 10.4f)), std::vector<CTriangle*>{Tri(1)});
	EXPECT_TRUE(NoMarks(c));
	// Convexes come with the triangle classes and are tested alike.
	EXPECT_EQ(c.GatherSphere(Vec3f(82.5f, 2.5f, 2.5f), GATHER_PRIMARY, 0.5f)->GetConvexCount(), 6u);
	auto sp = c.GatherSphere(Vec3f(82.5f, 5.0f, 2.5f), GATHER_SECONDARY | GATHER_EXACT, 0.6f);
	ASSERT_EQ(sp->GetConvexCount(), 1u);
	EXPECT_EQ(sp->GetConvex(0)->m_vPlaneNormal, Vec3f(0, 1, 0));
	sp.Reset();
	EXPECT_TRUE(NoMarks(c));
}

TEST_F(CandidatesTest, BodiesAreFiledWhereTheyOverlapACellAndFilteredByReach) {
	CStaticCollision& c = *m_spCollision;
	EXPECT_FALSE(c.AddBody(nullptr));
	// Radius 0.7 at (74.5, 2.5, 4.5): the cells beside it on x and z, not
	// the one diagonally across the corner 0.707 away.
	auto* pSphere = new CCollisionBodySphere(0.7f);
	pSphere->SetTransform(At(74.5f, 2.5f, 4.5f));
	ASSERT_TRUE(c.AddBody(pSphere));
	auto filed = [&](UI32 ix, UI32 iz) {
		const CStaticCollision::SCell* pCell = c.FindCell(c.MakeKey(2048 + ix, 128, 2048 + iz));
		int n = 0;
		for (auto* p = pCell ? pCell->m_pBodies : nullptr; p; p = p->m_pNext)
			n += p->m_pBody == pSphere;
		return n;
	};
	EXPECT_EQ(filed(14, 0), 1);
	EXPECT_EQ(filed(15, 0), 1);
	EXPECT_EQ(filed(14, 1), 1);
	EXPECT_EQ(filed(15, 1), 0);
	EXPECT_EQ(c.GetLinksInUse(), 3u);
	EXPECT_EQ(c.GetRuntimeCellCount(), 4u);

	// Without the exact test a body farther than the two radii goes.
	EXPECT_EQ(c.GatherSphere(Vec3f(72.5f, 2.5f, 4.5f), GATHER_BODIES, 1.0f)->GetBodyCount(), 0u);
	auto sp = c.GatherSphere(Vec3f(73.0f, 2.5f, 4.5f), GATHER_BODIES, 1.0f);
	ASSERT_EQ(sp->GetBodyCount(), 1u);
	EXPECT_EQ(sp->GetBody(0), pSphere);
	sp.Reset();
	EXPECT_TRUE(NoMarks(c));
	// A disabled body is never collected.
	pSphere->SetFlag(CCollisionBody::FLAG_DISABLED);
	EXPECT_EQ(c.GatherSphere(Vec3f(74.5f, 2.5f, 4.5f), GATHER_BODIES, 1.0f)->GetBodyCount(), 0u);

	c.ClearDynamic();
	EXPECT_EQ(c.GetBodies().GetCount(), 0u);
	EXPECT_EQ(c.GetRuntimeCellCount(), 0u);
	EXPECT_EQ(c.GetLinksInUse(), 0u);
	EXPECT_EQ(c.FindCell(c.MakeKey(2048 + 14, 128, 2048)), nullptr);
	// Loaded cells stay.
	EXPECT_NE(c.FindCell(c.MakeKey(2048, 128, 2048)), nullptr);
}

TEST_F(CandidatesTest, SegmentsAreClippedToTheOccupiedBox) {
	CStaticCollision& c = *m_spCollision;
	EXPECT_EQ(c.GetOccupiedMin(), Vec3f(0, 0, 0));
	EXPECT_EQ(c.GetOccupiedMax(), Vec3f(85, 5, 5));
	const struct {
		Vec3f a, b;
		bool in;
		Vec3f ca, cb;
	} cases[] = {
		{Vec3f(-10, 2, 2), Vec3f(100, 2, 2), true, Vec3f(0, 2, 2), Vec3f(85, 2, 2)},
		{Vec3f(100, 2, 2), Vec3f(-10, 2, 2), true, Vec3f(85, 2, 2), Vec3f(0, 2, 2)},
		{Vec3f(1, 2, 2), Vec3f(3, 1, 1), true, Vec3f(1, 2, 2), Vec3f(3, 1, 1)},
		{Vec3f(-10, 10, 2), Vec3f(100, 10, 2), false, Vec3f(), Vec3f()},
		{Vec3f(1, 2, -3), Vec3f(1, 2, -1), false, Vec3f(), Vec3f()},
		{Vec3f(90, 2, 2), Vec3f(95, 2, 2), false, Vec3f(), Vec3f()},
	};
	for (const auto& k : cases) {
		Vec3f a = k.a, b = k.b;
		ASSERT_EQ(c.ClipSegment(a, b), k.in) << k.a.x << " " << k.a.y;
		if (!k.in)
			continue;
		EXPECT_NEAR((a - k.ca).Length(), 0.0f, 1e-4f);
		EXPECT_NEAR((b - k.cb).Length(), 0.0f, 1e-4f);
	}
}

TEST_F(CandidatesTest, WrapOffsetsTurnAtHalfAPeriod) {
	CStaticCollision& c = *m_spCollision;
	const struct {
		float o, p, off;
	} cases[] = {{60, 10, 100}, {10, 60, 0}, {10, 60.01f, -100}, {59.9f, 10, 0}, {0.2f, 99.5f, -100}, {99.5f, 0.2f, 100}};
	for (const auto& k : cases)
		EXPECT_EQ(c.GetWrapOffset(Vec3f(k.o, 7, 7), Vec3f(k.p, -300, 300)), Vec3f(k.off, 0, 0)) << k.o << " " << k.p;
}

TEST(StaticCollisionCells, WithoutBucketsNoCellIsMadeAndNothingIsFiled) {
	CStaticCollision c;
	EXPECT_EQ(c.GetOrCreateCell(1, 2, 3), nullptr);
	auto* pBody = new CCollisionBodySphere(1.0f);
	EXPECT_TRUE(c.AddBody(pBody));
	EXPECT_EQ(c.GetLinksInUse(), 0u);
	EXPECT_EQ(c.GatherSphere(Vec3f(), GATHER_CELLS | GATHER_CREATE, 5.0f)->GetCellCount(), 0u);
	EXPECT_EQ(c.GetRuntimeCellCount(), 0u);
}

TEST(StaticCollisionCells, ABodyReachingTooManyCellsIsKeptButNotFiled) {
	CStaticCollision c;
	c.SetupGrid(Vec3f(5, 5, 5), Vec3f(-500, -20, -500), Vec3f(500, 20, 500));
	// 15 cells on each axis: filed.
	auto* pFits = new CCollisionBodySphere(37.0f);
	pFits->SetTransform(test::At(2.5f, 2.5f, 2.5f));
	ASSERT_TRUE(c.AddBody(pFits));
	EXPECT_GT(c.GetLinksInUse(), 0u);
	c.ClearDynamic();
	auto* pHuge = new CCollisionBodySphere(1e7f);
	ASSERT_TRUE(c.AddBody(pHuge));
	EXPECT_EQ(c.GetBodies().GetCount(), 1u);
	EXPECT_EQ(c.GetRuntimeCellCount(), 0u);
	EXPECT_EQ(c.GetLinksInUse(), 0u);
}

TEST(StaticCollisionCells, AGatherMakesCellsOnlyWithinABodysReachAndFindsThoseThatExistAtAnyRadius) {
	CStaticCollision c;
	c.SetupGrid(Vec3f(5, 5, 5), Vec3f(-500, -500, -500), Vec3f(500, 500, 500));
	const UI32 flags = GATHER_CELLS | GATHER_CREATE;
	// Three cells an axis: made.
	std::vector<CStaticCollision::SCell*> made;
	{
		auto sp = c.GatherSphere(Vec3f(2.5f, 2.5f, 2.5f), flags, 5.0f);
		for (UI32 i = 0; i < sp->GetCellCount(); ++i)
			made.push_back(sp->GetCell(i));
	}
	ASSERT_EQ(made.size(), 27u);
	ASSERT_EQ(c.GetRuntimeCellCount(), 27u);
	// 17 cells an axis, more than a body is filed into: none made, the 27 found.
	EXPECT_EQ(c.GatherSphere(Vec3f(), flags, 40.0f)->GetCellCount(), 27u);
	ASSERT_EQ(c.GetRuntimeCellCount(), 27u);
	// A radius over the whole grid finds them in the order of the small walk.
	for (UI32 kinds : {flags, UI32(GATHER_CELLS)}) {
		auto sp = c.GatherSphere(Vec3f(), kinds, 1e7f);
		ASSERT_EQ(sp->GetCellCount(), 27u) << kinds;
		for (UI32 i = 0; i < 27; ++i)
			EXPECT_EQ(sp->GetCell(i), made[i]) << i;
	}
	EXPECT_EQ(c.GetRuntimeCellCount(), 27u);
}

TEST(StaticCollisionLinks, ThePoolHandsOutItsRecordsThenTheHeapWhenAllowed) {
	CStaticCollision c;
	std::vector<CStaticCollision::SBodyLink*> links;
	for (UI32 i = 0; i < CStaticCollision::LINK_POOL_SIZE; ++i)
		links.push_back(c.AllocLink());
	EXPECT_EQ(c.GetLinksInUse(), CStaticCollision::LINK_POOL_SIZE);
	c.SetHeapLinksAllowed(false);
	EXPECT_EQ(c.AllocLink(), nullptr);
	c.SetHeapLinksAllowed(true);
	CStaticCollision::SBodyLink* pHeap = c.AllocLink();
	ASSERT_NE(pHeap, nullptr);
	c.FreeLink(pHeap); // deleted: ASan sees no leak
	for (auto* p : links)
		c.FreeLink(p);
	EXPECT_EQ(c.GetLinksInUse(), 0u);
	// Given back records are handed out again.
	EXPECT_EQ(c.AllocLink(), links.back());
}
