// The game world's collision: tile faces as scratch triangles in candidate
// sets, rays and segments that walk the tiles before the static triangles
// (the fixtures' query collision), bodies resting on tile floors, and the
// game's triangle array in streams.
#include "tests/world/collision/CollisionTestUtil.h"
#include "tests/world/physics/PhysicsTestUtil.h"
#include "tests/world/WorldFixture.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/scene/objects/SGLeaves.h"
#include "game/world/collision/GameWorldCollision.h"
#include "game/world/GameWorld.h"

#include <cmath>
#include <set>
#include <utility>

using namespace vorn;
using namespace vorn::tilecol;

namespace {

CellKey ColKey(int x, int z) { return tilemap::MakeCellKey(float(x) + 0.5f, float(z) + 0.5f); }

class GameWorldCollisionTest : public test::CollisionFixture {
protected:
	void SetUp() override {
		m_spDb = test::MakeWorldDatabase();
		m_spWorld = test::MakeInitialisedWorld<CGameWorld>(m_spDb);
		ASSERT_TRUE(m_spWorld);
		// Every game world makes the game's collision.
		m_pCol = dynamic_cast<CGameWorldCollision*>(m_spWorld->GetCollision());
		ASSERT_TRUE(m_pCol);
	}
	void UseQueryTriangles() {
		m_spStatic = Load("stco_queries.stco");
		ASSERT_TRUE(m_spStatic);
		m_pCol->SetStaticCollision(m_spStatic);
	}
	CTileMap& Map() { return m_spWorld->GetTileMap(); }
	STileCell& Cell(int x, int z, float floor, float block = 0.0f) {
		STileCell& c = Map().GetCell(ColKey(x, z));
		c.m_iFloorHeight = I16(floor * 256.0f);
		c.m_iBlockHeight = I16(block * 256.0f);
		return c;
	}
	static SColRay Ray(const Vec3f& a, const Vec3f& b, UI8 road, UI8 walls, UI8 objects = 0) {
		return test::MakeColRay(a, b, road, walls, objects);
	}

	TSmartPtr<CDatabase> m_spDb;
	TSmartPtr<CGameWorld> m_spWorld;
	CGameWorldCollision* m_pCol = nullptr;
	TSmartPtr<CStaticCollision> m_spStatic;
	TSmartPtr<CSerializable> m_spRead;
};

// The cell under the middle of a triangle.
std::pair<int, int> ColCellOf(const CTriangle& t) {
	const Vec3f c = t.GetCenter();
	return {int(std::floor(c.x)), int(std::floor(c.z))};
}

} // namespace

TEST_F(GameWorldCollisionTest, ScratchTrianglesStartInTheirRestingState) {
	AppCollision::CAppTriangleArray& a = m_pCol->GetScratch();
	ASSERT_EQ(a.GetCount(), CGameWorldCollision::SCRATCH_TRIANGLES);
	for (UI32 i : {0u, 1023u}) {
		const AppCollision::CAppTriangle& t = a.GetApp(i);
		EXPECT_EQ(t.m_vNormal, Vec3f(0, 1, 0));
		EXPECT_EQ(t.m_avEdgeNormal[2], Vec3f(0, 1, 0));
		EXPECT_EQ(t.m_aiNeighbour[1], -1);
		EXPECT_EQ(t.m_uiUser, 0xFFFFFFFFu);
		EXPECT_EQ(t.m_uiClassFlags, 8u);
		EXPECT_EQ(t.m_uiSurface, 0x80000000u);
		EXPECT_EQ(t.m_uiAppValue, 0u);
	}
}

TEST_F(GameWorldCollisionTest, CandidatesGatherTheFacesOfTheCellsAroundTheBody) {
	CStaticCollision::ICandidates::Ptr sp = m_pCol->QueryCandidates(Vec3f(10.2f, 0, 20.7f), GATHER_BODIES, 0.5f);
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->GetTriangleCount(), 0u);
	sp.Reset();
	// Radius 0.5: n = 1, the cells x 9..11, z 19..21, one floor face each.
	sp = m_pCol->QueryCandidates(Vec3f(10.2f, 0, 20.7f), GATHER_PRIMARY, 0.5f);
	ASSERT_EQ(sp->GetTriangleCount(), 18u);
	std::set<std::pair<int, int>> cells;
	for (UI32 i = 0; i < sp->GetTriangleCount(); ++i) {
		const CTriangle& t = *sp->GetTriangle(i);
		cells.insert(ColCellOf(t));
		EXPECT_EQ(t.m_vNormal, Vec3f(0, 1, 0));
		EXPECT_EQ(t.m_uiClassFlags, 8u | CTriangle::CLASS_PRIMARY);
		EXPECT_EQ(t.m_uiFaceFlags, FLOOR | FLOOR_ZERO);
		EXPECT_EQ(sp->GetTriangleOffset(i), Vec3f(0, 0, 0));
	}
	std::set<std::pair<int, int>> want;
	for (int z = 19; z <= 21; ++z)
		for (int x = 9; x <= 11; ++x)
			want.insert({x, z});
	EXPECT_EQ(cells, want);
	// The two triangles cover the face: corners 0, 1, 3 and 2, 3, 1.
	const CTriangle& a = *sp->GetTriangle(0);
	const CTriangle& b = *sp->GetTriangle(1);
	EXPECT_EQ(a.m_avVertex[1], b.m_avVertex[2]);
	EXPECT_EQ(a.m_avVertex[2], b.m_avVertex[1]);
	EXPECT_NEAR((a.m_avVertex[1] - a.m_avVertex[0]).Cross(a.m_avVertex[2] - a.m_avVertex[0]).y, 1.0f, 1e-6f);
	EXPECT_NEAR(a.m_avEdgeNormal[0].Length(), 1.0f, 1e-6f);
}

TEST_F(GameWorldCollisionTest, CandidateClassesFollowTheFaceKinds) {
	// A cell 1.6 up at (5, 5) with drops to its sides; water at (8, 5); a
	// block at (11, 5).
	Cell(5, 5, 1.6f);
	STileCell& water = Cell(8, 5, 0.0f, 0.5f);
	water.m_uiBlockSurface = 4;
	Cell(11, 5, 0.0f, 1.0f);
	struct SCase {
		const char* name;
		Vec3f at;
		UI32 kinds;
		UI32 faceFlags;
		UI32 classFlags; // 0: the face must be missing
	} cases[] = {
		{"drop, walls only", {5.5f, 0, 5.5f}, GATHER_SECONDARY, 0xD1, 0},
		{"drop, with road", {5.5f, 0, 5.5f}, GATHER_PRIMARY, 0xD1, 8 | CTriangle::CLASS_PRIMARY | CTriangle::CLASS_PARTICLE_STOP},
		{"raised floor", {5.5f, 0, 5.5f}, GATHER_PRIMARY, FLOOR, 8 | CTriangle::CLASS_PRIMARY},
		{"water block", {8.5f, 0, 5.5f}, GATHER_SECONDARY, BLOCK | WATER,
			8 | CTriangle::CLASS_SECONDARY | CTriangle::CLASS_PARTICLE_STOP},
		{"block", {11.5f, 0, 5.5f}, GATHER_SECONDARY, BLOCK, 8 | CTriangle::CLASS_SECONDARY},
		{"step face", {11.5f, 0, 5.5f}, GATHER_SECONDARY, BLOCK | FACE | SIDE, 8 | CTriangle::CLASS_SECONDARY},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		CStaticCollision::ICandidates::Ptr sp = m_pCol->QueryCandidates(c.at, c.kinds, 0.1f);
		ASSERT_TRUE(sp);
		UI32 found = 0;
		for (UI32 i = 0; i < sp->GetTriangleCount(); ++i) {
			const CTriangle& t = *sp->GetTriangle(i);
			if (t.m_uiFaceFlags != c.faceFlags)
				continue;
			++found;
			EXPECT_EQ(t.m_uiClassFlags, c.classFlags);
		}
		EXPECT_EQ(found > 0, c.classFlags != 0);
	}
}

TEST_F(GameWorldCollisionTest, CandidatesStopAt1022ScratchTrianglesAndWrapCells) {
	CStaticCollision::ICandidates::Ptr sp = m_pCol->QueryCandidates(Vec3f(0.5f, 0, 0.5f), GATHER_PRIMARY, 20.0f);
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->GetTriangleCount(), CGameWorldCollision::MAX_TILE_TRIANGLES);
	EXPECT_EQ(m_pCol->GetScratchInUse(), CGameWorldCollision::MAX_TILE_TRIANGLES);
	sp.Reset();
	// Cells from x = 10 on lie beyond a wrap rectangle 0..10 wide: they come
	// in shifted onto their twins at the other side.
	Map().SetWrapRect({0, 0, 10, 0});
	sp = m_pCol->QueryCandidates(Vec3f(9.5f, 0, 5.5f), GATHER_PRIMARY, 0.5f);
	ASSERT_EQ(sp->GetTriangleCount(), 18u);
	for (UI32 i = 0; i < sp->GetTriangleCount(); ++i) {
		const int x = ColCellOf(*sp->GetTriangle(i)).first;
		EXPECT_EQ(sp->GetTriangleOffset(i), Vec3f(x == 10 ? -10.0f : 0.0f, 0, 0)) << x;
	}
}

TEST_F(GameWorldCollisionTest, ARayTakesTheNearerOfTileAndStaticHits) {
	UseQueryTriangles();
	// The static triangle 1 lies at y = 0 over (32, 2); a block 1 high
	// stands on the tile cell there.
	Cell(32, 2, 0.0f, 1.0f);
	SColRay ray = Ray(Vec3f(32.2f, 3, 2.3f), Vec3f(32.2f, -7, 2.3f), 1, 0);
	ASSERT_TRUE(m_pCol->RayCast(ray));
	EXPECT_FLOAT_EQ(ray.m_fFraction, 0.2f);
	ASSERT_TRUE(m_pCol->GetTileHit());
	EXPECT_EQ(m_pCol->GetTileHit()->m_Box.m_uiFlags, BLOCK);
	ASSERT_EQ(ray.m_pTriangle, &m_pCol->GetScratch().Get(0));
	EXPECT_EQ(ray.m_pBody, nullptr);
	// Offsets u -0.3, v -0.2: corners 0, 1, 3 of the top.
	EXPECT_EQ(ray.m_pTriangle->m_avVertex[0], Vec3f(32, 1, 2));
	EXPECT_EQ(ray.m_pTriangle->m_avVertex[1], Vec3f(32, 1, 3));
	EXPECT_EQ(ray.m_pTriangle->m_avVertex[2], Vec3f(33, 1, 2));
	EXPECT_EQ(ray.m_pTriangle->m_vNormal, Vec3f(0, 1, 0));
	EXPECT_FLOAT_EQ(ray.m_pTriangle->m_fD, -1.0f);
	// The other quarters of the face give the other corner triples.
	const struct {
		float x, z;
		Vec3f first;
	} quarters[] = {{32.8f, 2.8f, Vec3f(33, 1, 3)}, {32.8f, 2.2f, Vec3f(33, 1, 2)}, {32.2f, 2.8f, Vec3f(32, 1, 3)}};
	for (const auto& q : quarters) {
		ray = Ray(Vec3f(q.x, 3, q.z), Vec3f(q.x, -7, q.z), 1, 0);
		ASSERT_TRUE(m_pCol->RayCast(ray));
		EXPECT_EQ(ray.m_pTriangle->m_avVertex[0], q.first) << q.x << " " << q.z;
	}
	// A floor below the static triangle: the static hit wins.
	Cell(32, 2, -2.0f);
	ray = Ray(Vec3f(32.2f, 3, 2.3f), Vec3f(32.2f, -7, 2.3f), 1, 0);
	ASSERT_TRUE(m_pCol->RayCast(ray));
	EXPECT_FLOAT_EQ(ray.m_fFraction, 0.3f);
	EXPECT_EQ(m_pCol->GetTileHit(), nullptr);
	EXPECT_EQ(ray.m_pTriangle, &m_spStatic->GetTriangles()->Get(1));
}

TEST_F(GameWorldCollisionTest, ShortRaysAndTheTileWalkOfSegments) {
	const Vec3f on(5.5f, 0, 5.5f);
	SColRay ray = Ray(on, on - Vec3f(0, 0.0001f, 0), 1, 1);
	EXPECT_FALSE(m_pCol->RayCast(ray));
	// Just longer, from the floor's plane into it: a hit at once.
	ray = Ray(on, on - Vec3f(0, 0.00011f, 0), 1, 1);
	ASSERT_TRUE(m_pCol->RayCast(ray));
	EXPECT_EQ(ray.m_fFraction, 0.0f);
	// Road and walls off: no tiles for the ray, always tiles for a segment.
	ray = Ray(Vec3f(5.5f, 2, 5.5f), Vec3f(5.5f, -2, 5.5f), 0, 0);
	EXPECT_FALSE(m_pCol->RayCast(ray));
	EXPECT_EQ(ray.m_fFraction, FLT_MAX);
	EXPECT_TRUE(m_pCol->SegmentTest(Vec3f(5.5f, 2, 5.5f), Vec3f(5.5f, -2, 5.5f), 0, false));
	EXPECT_FALSE(m_pCol->SegmentTest(Vec3f(5.5f, 2, 5.5f), Vec3f(5.5f, 1, 5.5f), 0, false));
	EXPECT_FALSE(m_pCol->SegmentTest(Vec3f(5.5f, 2, 5.5f), Vec3f(5.5f, 2.0001f, 5.5f), 1, true));
}

TEST_F(GameWorldCollisionTest, SegmentHitsTakeTheHitsPlaneOrAnswerFalse) {
	UseQueryTriangles();
	// A tile face: the points at the fraction, the scratch triangle's normal.
	ASSERT_TRUE(m_pCol->SegmentHit(Vec3f(5.5f, 4, 5.5f), Vec3f(5.5f, -4, 5.5f), 1, false));
	EXPECT_EQ(m_pCol->m_Hit.m_pTriangle, &m_pCol->GetScratch().Get(0));
	EXPECT_EQ(m_pCol->m_Hit.m_vPointA, Vec3f(5.5f, 0, 5.5f));
	EXPECT_EQ(m_pCol->m_Hit.m_vPointB, Vec3f(5.5f, 0, 5.5f));
	EXPECT_EQ(m_pCol->m_Hit.m_vNormal, Vec3f(0, 1, 0));
	EXPECT_FLOAT_EQ(m_pCol->m_Hit.m_fDepth, 0.5f);
	// The box of convex faces over x 80.5..84.5 stands above the tile floor:
	// its top is the first hit, a polygon without a triangle.
	ASSERT_TRUE(m_pCol->SegmentHit(Vec3f(82, 10, 2), Vec3f(82, -1, 2), 1, false));
	EXPECT_EQ(m_pCol->m_Hit.m_pTriangle, nullptr);
	ASSERT_NE(m_pCol->m_Hit.m_pPolygon, nullptr);
	EXPECT_EQ(m_pCol->m_Hit.m_vNormal, Vec3f(0, 1, 0));
	EXPECT_NEAR(m_pCol->m_Hit.m_vPointA.y, 4.5f, 1e-5f);
	EXPECT_NEAR(m_pCol->m_Hit.m_fDepth, 5.5f / 11.0f, 1e-6f);
	// Nothing at all: false, no triangle.
	EXPECT_FALSE(m_pCol->SegmentHit(Vec3f(5.5f, 4, 5.5f), Vec3f(5.5f, 3, 5.5f), 1, true));
	EXPECT_EQ(m_pCol->m_Hit.m_pTriangle, nullptr);
}

TEST_F(GameWorldCollisionTest, HitObjectsComeFromBodiesAndTileFaces) {
	const DBRef def = test::MakeDefinition(m_spDb, "crate");
	CWorldLocator at;
	CWorldObject* pObject = m_spWorld->CreateObject(def, &at, CWorld::LOCAL_ID);
	ASSERT_TRUE(pObject);
	CCollisionBody* pBody = m_pCol->CreateSphere(1.0f);
	pBody->SetTransform(test::At(60, 2.5f, 2.5f));
	pBody->m_pUserData = pObject;
	SColRay ray = Ray(Vec3f(55, 2.5f, 2.5f), Vec3f(65, 2.5f, 2.5f), 0, 0, 1);
	ASSERT_TRUE(m_pCol->RayCast(ray));
	EXPECT_EQ(ray.m_pBody, pBody);
	EXPECT_EQ(m_pCol->GetHitObject(), pObject);
	// A body whose user data is no world object names none.
	IObject plain;
	pBody->m_pUserData = &plain;
	ray = Ray(Vec3f(55, 2.5f, 2.5f), Vec3f(65, 2.5f, 2.5f), 0, 0, 1);
	ASSERT_TRUE(m_pCol->RayCast(ray));
	EXPECT_EQ(m_pCol->GetHitObject(), nullptr);
	// A segment's hit on a body has no plane to give.
	EXPECT_FALSE(m_pCol->SegmentHit(Vec3f(55, 2.5f, 2.5f), Vec3f(65, 2.5f, 2.5f), 0, false));
	m_pCol->RemoveBody(pBody);
	// A block with an object on its cell, hit from the side.
	Cell(20, 2, 0.0f, 2.0f).m_pObject.Set(pObject);
	ray = Ray(Vec3f(17.5f, 1, 2.5f), Vec3f(23.5f, 1, 2.5f), 0, 1);
	ASSERT_TRUE(m_pCol->RayCast(ray));
	EXPECT_FLOAT_EQ(ray.m_fFraction, 2.5f / 6.0f);
	EXPECT_EQ(m_pCol->GetHitObject(), pObject);
}

TEST_F(GameWorldCollisionTest, BoxesRestOnTileFloorsAndInPits) {
	// The only ground: one flat 16 x 16 chunk at height 0 (x, z 1..16), with
	// a pit two units deep at (12, 12).
	Cell(8, 8, 0.0f);
	Cell(12, 12, -2.0f);
	// The world's own physics, which hears the world's collision.
	CPhysics* pPhysics = m_spWorld->GetPhysics();
	ASSERT_TRUE(pPhysics);
	IObject owners[2];
	CRigidbody* apBoxes[2];
	const Vec3f starts[2] = {Vec3f(5.5f, 2, 5.5f), Vec3f(12.5f, 2, 12.5f)};
	for (int i = 0; i < 2; ++i) {
		CRigidbody* p = pPhysics->CreateBody(true);
		p->SetShape(Vec3f(0.5f, 0.5f, 0.5f), &owners[i], 1.0f);
		CCollisionBody* pBox = m_pCol->CreateBody(COLLISION_BOX, p->m_vHalfExtents);
		pBox->SetFlag(CCollisionBody::FLAG_TEST_ROAD | CCollisionBody::FLAG_TEST_WALLS | CCollisionBody::FLAG_TEST_OBJECTS);
		p->SetCollision(pBox);
		p->SetTransform(starts[i], Quatf());
		apBoxes[i] = p;
	}
	pPhysics->Update(CPhysics::STEP);
	for (CRigidbody* p : apBoxes) {
		// The probe found the tile floor, but a scratch triangle is no ground.
		EXPECT_FALSE(p->HasFlag(CRigidbody::FLAG_NO_GROUND));
		EXPECT_EQ(p->m_pGround, nullptr);
	}
	for (int i = 0; i < 400; ++i)
		pPhysics->Update(CPhysics::STEP);
	const Vec3f a = apBoxes[0]->GetState(CRigidbody::CURRENT).m_vPosition;
	EXPECT_NEAR(a.y, 0.5f, 0.02f);
	const Vec3f b = apBoxes[1]->GetState(CRigidbody::CURRENT).m_vPosition;
	// The pit is as wide as the box: its step faces hold it in place.
	EXPECT_NEAR(b.y, -1.5f, 0.02f);
	EXPECT_NEAR(b.x, 12.5f, 0.05f);
	EXPECT_NEAR(b.z, 12.5f, 0.05f);
	for (CRigidbody* p : apBoxes) {
		CCollisionBody* pChain = p->GetCollision();
		pPhysics->DestroyBody(p);
		m_pCol->RemoveBody(pChain);
	}
}

TEST_F(GameWorldCollisionTest, TheGameTriangleArrayReadsAndWritesItsAppValues) {
	// Scene-stream version 0x10049 content: count 2, element size 136, each
	// triangle's fields then its app value.
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/collision/app_triangles.sta", std::ios::binary);
	const std::vector<byte> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	ASSERT_FALSE(bytes.empty());
	m_pManager->GetObjectFactory().Register(&AppCollision::CAppTriangleArray::s_Creator);
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	TSmartPtr<CSerializable> sp = m_pManager->ReadStream(&stream);
	ASSERT_TRUE(IsKindOf(sp, &AppCollision::CAppTriangleArray::s_ClassDesc));
	AppCollision::CAppTriangleArray& a = static_cast<AppCollision::CAppTriangleArray&>(*sp);
	ASSERT_EQ(a.GetCount(), 2u);
	EXPECT_EQ(a.GetElementSize(), CTriangleArray::ELEMENT_SIZE);
	EXPECT_EQ(a.GetApp(0).m_uiAppValue, 0x11223344u);
	EXPECT_EQ(a.GetApp(1).m_uiAppValue, 0xA5A5A5A5u);
	EXPECT_EQ(a.GetApp(1).m_avVertex[2], Vec3f(1, 0, 1));
	CMemoryStream out;
	ASSERT_TRUE(m_pManager->GetObjectFactory().WriteToStream(sp, &out));
	ASSERT_EQ(out.GetSize(), bytes.size());
	EXPECT_EQ(std::vector<byte>(out.GetData(), out.GetData() + out.GetSize()), bytes);
}

TEST_F(GameWorldCollisionTest, ALevelsStaticCollisionMayHoldTheGameTriangleArray) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/collision/stco_app_triangles.qdc", std::ios::binary);
	const std::vector<byte> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	ASSERT_FALSE(bytes.empty());
	auto read = [&]() -> CStaticCollision* {
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		m_spRead = m_pManager->ReadStream(&stream);
		if (!IsKindOf(m_spRead, &CSGCollision::s_ClassDesc))
			return nullptr;
		CCollisionResource* p = static_cast<CSGCollision*>(m_spRead.Get())->m_spCollision;
		return IsKindOf(p, &CStaticCollision::s_ClassDesc) ? static_cast<CStaticCollision*>(p) : nullptr;
	};
	// Unknown to the factory until registered: the collision does not load.
	const CStaticCollision* pUnknown = read();
	EXPECT_TRUE(!pUnknown || !pUnknown->GetTriangles());
	m_pManager->GetObjectFactory().Register(&AppCollision::CAppTriangleArray::s_Creator);
	CStaticCollision* pStatic = read();
	ASSERT_TRUE(pStatic);
	ASSERT_TRUE(IsKindOf(pStatic->GetTriangles(), &AppCollision::CAppTriangleArray::s_ClassDesc));
	auto& a = static_cast<AppCollision::CAppTriangleArray&>(*pStatic->GetTriangles());
	EXPECT_EQ(a.GetApp(0).m_uiAppValue, 0x11223344u);
	EXPECT_EQ(a.GetApp(1).m_uiAppValue, 0xA5A5A5A5u);
	// The static rays find its triangles as any others.
	m_pCol->SetStaticCollision(pStatic);
	SColRay ray = Ray(Vec3f(0.3f, 1, 0.3f), Vec3f(0.3f, -1, 0.3f), 1, 0);
	ASSERT_TRUE(m_pCol->CCollision::RayCast(ray));
	EXPECT_EQ(ray.m_pTriangle, &a.Get(0));
}
