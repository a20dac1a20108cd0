// Static collision: the stored forms of every content version from the
// fixtures (read, written back byte for byte, raw form), the grid set-up and
// clamping, the triangle's support and distance, bad input that fails whole
// and clean, and a gather over more triangles than the scratch list holds.
#include "tests/core/CaptureLog.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/world/collision/StaticCollision.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;

namespace {

std::vector<byte> Fixture(const std::string& name) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/collision/" + name, std::ios::binary);
	return std::vector<byte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The scene's factory with the collision classes, over the plain device.
class StaticCollisionFixture : public ::testing::Test {
protected:
	StaticCollisionFixture() {
		CRender::Install(&m_Device);
		RegisterCollisionSceneClasses();
		m_pManager = new CResourceManager(nullptr);
		CStaticCollision::SetLog(&m_Log);
	}
	~StaticCollisionFixture() override {
		CStaticCollision::SetLog(nullptr);
		delete m_pManager;
		CRender::Install(nullptr);
	}

	TSmartPtr<CSerializable> ReadObject(const std::vector<byte>& bytes) {
		CConstBufferStream in(bytes.data(), UI32(bytes.size()));
		return m_pManager->ReadStream(&in);
	}
	// A bare stream's collision, or the one its scene's collision node holds.
	TSmartPtr<CStaticCollision> Load(const std::string& name) {
		TSmartPtr<CSerializable> sp = ReadObject(Fixture(name));
		if (IsKindOf(sp, &CSGCollision::s_ClassDesc))
			sp = static_cast<CSGCollision*>(sp.Get())->m_spCollision.Get();
		return IsKindOf(sp, &CStaticCollision::s_ClassDesc) ? static_cast<CStaticCollision*>(sp.Get()) : nullptr;
	}
	std::vector<byte> WriteObject(const CSerializable* p) {
		CMemoryStream out;
		EXPECT_TRUE(m_pManager->GetObjectFactory().WriteToStream(p, &out));
		return std::vector<byte>(out.GetData(), out.GetData() + out.GetSize());
	}
	// Read straight into the given collision: the header, the chunk's id
	// and size, then the body.
	bool ReadInto(CStaticCollision& collision, const std::vector<byte>& bytes) {
		CConstBufferStream in(bytes.data(), UI32(bytes.size()));
		CStreamReader reader;
		reader.SetContext(&m_pManager->GetObjectFactory());
		if (!reader.Begin(&in, false) || !reader.Skip(8))
			return collision.Read(reader);
		return collision.Read(reader);
	}

	CRender m_Device;
	CResourceManager* m_pManager;
	CCaptureLog m_Log;
};

void ExpectCleared(const CStaticCollision& c, const std::string& what) {
	EXPECT_EQ(c.GetCellCount(), 0u) << what;
	EXPECT_EQ(c.GetIndexCount(), 0u) << what;
	EXPECT_EQ(c.GetCells(), nullptr) << what;
	EXPECT_EQ(c.GetIndices(), nullptr) << what;
	EXPECT_EQ(c.GetTriangles(), nullptr) << what;
	EXPECT_EQ(c.GetConvexes().GetCount(), 0u) << what;
	EXPECT_EQ(c.GetBodies().GetCount(), 0u) << what;
	EXPECT_FALSE(c.HasWrap()) << what;
}

} // namespace

TEST_F(StaticCollisionFixture, TheNewestFormReadsAndWritesBackByteForByte) {
	for (const char* name : {"stco_10049.stco", "stco_10049.qdc"}) {
		const std::vector<byte> bytes = Fixture(name);
		ASSERT_FALSE(bytes.empty()) << name;
		TSmartPtr<CSerializable> sp = ReadObject(bytes);
		ASSERT_TRUE(sp) << name;
		EXPECT_EQ(WriteObject(sp), bytes) << name;
	}
	TSmartPtr<CStaticCollision> sp = Load("stco_10049.stco");
	ASSERT_TRUE(sp);
	EXPECT_TRUE(sp->HasWrap());
	EXPECT_EQ(sp->GetWrapMin(), Vec3f(-500, -20, -500));
	EXPECT_EQ(sp->GetCellCount(), 2u);
	ASSERT_TRUE(sp->GetTriangles());
	ASSERT_EQ(sp->GetTriangles()->GetCount(), 2u);
	const CTriangle& t = sp->GetTriangles()->Get(0);
	EXPECT_EQ(t.m_aiNeighbour[1], 1);
	EXPECT_EQ(t.m_vNormal, Vec3f(0, 1, 0));
	EXPECT_EQ(t.m_uiUser, 7u);
	EXPECT_EQ(t.m_uiSurface, 3u);
	ASSERT_EQ(sp->GetConvexes().GetCount(), 1u);
	EXPECT_EQ(sp->GetConvexes()[0]->m_aVertices.GetCount(), 4u);
	EXPECT_EQ(sp->GetConvexes()[0]->m_iMaterial, 3);
	EXPECT_EQ(&sp->GetConvex(1), &sp->GetConvex(7));
	ASSERT_EQ(sp->GetBodies().GetCount(), 2u);
	EXPECT_EQ(sp->GetBodies()[0]->GetShape(), COLLISION_SPHERE);
	EXPECT_EQ(sp->GetBodies()[1]->GetShape(), COLLISION_BOX);
	EXPECT_EQ(sp->GetBodies()[1]->GetPosition(), Vec3f(5, 1, 5));
	EXPECT_EQ(sp->GetBits()[0], 12u);
	EXPECT_EQ(sp->GetCellSize(), Vec3f(5, 5, 5));

	// The raw form: written, read into a new collision, written again alike.
	CMemoryStream raw;
	CStreamWriter writer;
	writer.SetStream(&raw);
	ASSERT_TRUE(sp->WriteRaw(writer));
	CConstBufferStream in(raw.GetData(), raw.GetSize());
	CStreamReader reader;
	reader.Begin(&in, true);
	CStaticCollision copy;
	ASSERT_TRUE(copy.ReadRaw(reader));
	EXPECT_TRUE(reader.AtEnd());
	CMemoryStream again;
	writer.SetStream(&again);
	ASSERT_TRUE(copy.WriteRaw(writer));
	ASSERT_EQ(again.GetSize(), raw.GetSize());
	EXPECT_EQ(std::memcmp(again.GetData(), raw.GetData(), raw.GetSize()), 0);
	EXPECT_EQ(copy.GetTriangles()->Get(1).m_avEdgeNormal[0], sp->GetTriangles()->Get(1).m_avEdgeNormal[0]);
}

TEST_F(StaticCollisionFixture, OlderVersionsReadTheFieldsTheyHad) {
	// Before 0x10021 the neighbours are found from the shared edge.
	TSmartPtr<CStaticCollision> sp = Load("stco_10020.qdc");
	ASSERT_TRUE(sp);
	ASSERT_EQ(sp->GetTriangles()->GetCount(), 2u);
	EXPECT_EQ(sp->GetTriangles()->Get(0).m_aiNeighbour[1], 1);
	EXPECT_EQ(sp->GetTriangles()->Get(1).m_aiNeighbour[0], 0);
	EXPECT_EQ(sp->GetTriangles()->Get(0).m_aiNeighbour[0], -1);
	EXPECT_EQ(sp->GetCellSize(), Vec3f(21, 21, 21));

	// 0x10025: triangles inline, one cell size for all axes.
	sp = Load("stco_10025.stco");
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->GetTriangles()->GetCount(), 2u);
	EXPECT_EQ(sp->GetTriangles()->Get(1).m_avVertex[2], Vec3f(1, 0, 1));
	EXPECT_EQ(sp->GetCellSize(), Vec3f(5, 5, 5));

	// 0x10030: a triangle array object; the default plane grid's bits.
	sp = Load("stco_10030.stco");
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->GetTriangles()->GetCount(), 2u);
	EXPECT_EQ(sp->GetCellSize(), Vec3f(5, 5, 5));
	EXPECT_EQ(sp->GetBits()[0], 16u);
	EXPECT_EQ(sp->GetBits()[1], 0u);
	EXPECT_EQ(sp->GetBits()[2], 16u);

	// 0x10035: a grid of its own; the bounds come from the cells, one cell wider.
	sp = Load("stco_10035.stco");
	ASSERT_TRUE(sp);
	const Vec3f centre0 = sp->CellCenter(sp->GetCells()[0].m_uiKey);
	const Vec3f centre1 = sp->CellCenter(sp->GetCells()[1].m_uiKey);
	EXPECT_EQ(sp->GetBoundsMin(), centre0 - Vec3f(2.5f, 2.5f, 2.5f) - Vec3f(5, 5, 5));
	EXPECT_EQ(sp->GetBoundsMax(), centre1 + Vec3f(2.5f, 2.5f, 2.5f) + Vec3f(5, 5, 5));
	EXPECT_EQ(sp->GetOccupiedMin().x, centre0.x - 2.5f);

	// 0x10046 has no convexes or bodies yet, 0x10047 no wrap region.
	sp = Load("stco_10046.qdc");
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->GetConvexes().GetCount(), 0u);
	sp = Load("stco_10047.qdc");
	ASSERT_TRUE(sp);
	EXPECT_FALSE(sp->HasWrap());
	EXPECT_EQ(sp->GetBodies().GetCount(), 2u);

	// Stored bodies are made from their kind and dimensions; an unknown kind
	// is passed over by its size.
	sp = Load("stco_bodies.stco");
	ASSERT_TRUE(sp);
	ASSERT_EQ(sp->GetBodies().GetCount(), 2u);
	ASSERT_EQ(sp->GetBodies()[0]->GetShape(), COLLISION_SMOOTH_BOX);
	const auto* pSmooth = static_cast<const CCollisionBodySmoothBox*>(sp->GetBodies()[0]);
	EXPECT_FLOAT_EQ(pSmooth->m_fRounding, 0.35f);
	EXPECT_NEAR(pSmooth->m_vHalfExtents.x, 0.65f, 1e-6f);
	EXPECT_NEAR(pSmooth->m_vHalfExtents.y, 1.65f, 1e-6f);
	EXPECT_NEAR(pSmooth->m_vHalfExtents.z, 2.65f, 1e-6f);
	EXPECT_EQ(pSmooth->GetExtents(), Vec3f(1, 2, 3));
	EXPECT_EQ(sp->GetBodies()[1]->GetShape(), COLLISION_CAPSULE);
	EXPECT_EQ(sp->GetBodies()[1]->GetPosition(), Vec3f(1, 0, 1));
	EXPECT_EQ(WriteObject(sp).size(), Fixture("stco_bodies.stco").size() - 77);

	// A legacy stream's reals are 16.16: 0x00018000 is 1.5.
	sp = Load("stco_legacy.stco");
	ASSERT_TRUE(sp);
	EXPECT_EQ(sp->GetCellSize(), Vec3f(1.5f, 1.5f, 1.5f));
	EXPECT_EQ(m_Log.Text(), "");
}

TEST_F(StaticCollisionFixture, BadInputFailsWholeAndLeavesTheCollisionCleared) {
	const char* names[] = {"cells_200001",     "indices_600001", "buckets_262145",       "triangles_0",
						   "triangles_100001", "element_23",     "element_1025",         "run_past_indices",
						   "index_past_triangles", "convex_past_convexes", "cell_size_subnormal", "offset_in_cells_infinite"};
	CStaticCollision collision;
	for (const char* name : names) {
		m_Log.Clear();
		ASSERT_TRUE(ReadInto(collision, Fixture("stco_10049.stco")));
		EXPECT_FALSE(ReadInto(collision, Fixture(std::string("stco_bad_") + name + ".stco"))) << name;
		EXPECT_NE(m_Log.Text().find("CStaticCollision::Read: "), std::string::npos) << name << ": " << m_Log.Text();
		ExpectCleared(collision, name);
		EXPECT_FALSE(collision.GatherTriangles(Vec3f(0, 0, 0), true, true, 100.0f)) << name;
		// Through the factory the object is refused.
		EXPECT_FALSE(Load(std::string("stco_bad_") + name + ".stco")) << name;
	}
	// Every cut of the newest fixture fails the same way.
	const std::vector<byte> whole = Fixture("stco_10049.stco");
	for (size_t n = 24; n < whole.size(); ++n) {
		m_Log.Clear();
		const std::vector<byte> cut(whole.begin(), whole.begin() + long(n));
		ASSERT_TRUE(ReadInto(collision, whole));
		EXPECT_FALSE(ReadInto(collision, cut)) << n;
		EXPECT_NE(m_Log.Text().find("CStaticCollision::Read"), std::string::npos) << n;
		ExpectCleared(collision, std::to_string(n));
	}
	ASSERT_TRUE(ReadInto(collision, whole));
	EXPECT_EQ(collision.GetTriangles()->GetCount(), 2u);
}

TEST(StaticCollisionGrid, SetupChoosesBitsMasksAndOffsets) {
	CStaticCollision c;
	EXPECT_EQ(c.GetMasks()[0], 0xFFFF0000u);
	EXPECT_EQ(c.GetShifts()[1], 16u);
	c.SetupGrid(Vec3f(5, 5, 5), Vec3f(-500, -20, -500), Vec3f(500, 20, 500));
	EXPECT_EQ(c.GetBits()[0], 12u);
	EXPECT_EQ(c.GetBits()[1], 8u);
	EXPECT_EQ(c.GetBits()[2], 12u);
	EXPECT_EQ(c.GetShifts()[0], 20u);
	EXPECT_EQ(c.GetShifts()[1], 12u);
	EXPECT_EQ(c.GetShifts()[2], 0u);
	EXPECT_EQ(c.GetMasks()[0], 0xFFF00000u);
	EXPECT_EQ(c.GetMasks()[1], 0x000FF000u);
	EXPECT_EQ(c.GetMasks()[2], 0x00000FFFu);
	EXPECT_EQ(c.GetOffset(), Vec3f(10240, 640, 10240));
	EXPECT_EQ(c.GetOffsetInCells(), Vec3f(2048, 128, 2048));
	EXPECT_EQ(c.GetCellSize(), Vec3f(5, 5, 5));
	EXPECT_EQ(c.GetBucketCount(), 524288u);
	// The first and last cell centres bound every query.
	EXPECT_EQ(c.GetQueryMin(), Vec3f(2.5f - 10240, 2.5f - 640, 2.5f - 10240));
	EXPECT_EQ(c.GetQueryMax().x, 2.5f + 5 * (4095 - 2048));
	EXPECT_EQ(c.CellIndex(0, -1e9f), 0u);
	EXPECT_EQ(c.CellIndex(0, 1e9f), 4095u);
	EXPECT_EQ(c.CellIndex(1, std::nanf("")), 0u);
	EXPECT_EQ(c.CellIndex(0, 0.0f), 2048u);
	EXPECT_EQ(c.CellIndex(0, -0.1f), 2047u);

	// Too large for 32 bits: the cells grow by half until the box fits.
	CStaticCollision big;
	big.SetupGrid(Vec3f(1, 1, 1), Vec3f(-100000, -100000, -100000), Vec3f(100000, 100000, 100000));
	const float grown = big.GetCellSize().x;
	EXPECT_GT(grown, 1.0f);
	EXPECT_EQ(big.GetBits()[0] + big.GetBits()[1] + big.GetBits()[2], 32u);
	CStaticCollision smaller;
	smaller.SetupGrid(Vec3f(grown / 1.5f, grown / 1.5f, grown / 1.5f), Vec3f(-100000, -100000, -100000),
					  Vec3f(100000, 100000, 100000));
	EXPECT_EQ(smaller.GetCellSize().x, grown);
}

TEST(CollisionTriangle, SupportAndDistance) {
	CTriangle t;
	t.m_avVertex[0] = Vec3f(0, 0, 0);
	t.m_avVertex[1] = Vec3f(0, 0, 2);
	t.m_avVertex[2] = Vec3f(2, 0, 0);
	t.ComputePlane();
	t.ComputeEdgeNormals();
	EXPECT_EQ(t.m_vNormal, Vec3f(0, 1, 0));
	EXPECT_EQ(t.m_uiClassFlags, 1u);
	const struct {
		Vec3f p;
		float d;
		const char* what;
	} cases[] = {
		{Vec3f(0.5f, 3, 0.5f), 3.0f, "above the interior: the plane distance"},
		{Vec3f(0.5f, -2, 0.5f), -2.0f, "below the interior: signed"},
		{Vec3f(-1, 0, 1), 1.0f, "beside edge 0"},
		{Vec3f(1, 0, -1), 1.0f, "beside edge 2"},
		{Vec3f(-3, 4, 0), 5.0f, "beside edge 0, at vertex A"}, {Vec3f(-1, 0, -1), std::sqrt(2.0f), "beyond vertex A: the nearer edge"},
		{Vec3f(2, 0, 2), std::sqrt(2.0f), "beyond edge 1"},
	};
	for (const auto& c : cases)
		EXPECT_NEAR(t.Distance(c.p), c.d, 1e-5f) << c.what;
	// Ties keep the earlier vertex.
	EXPECT_EQ(t.Support(Vec3f(0, 1, 0)), Vec3f(0, 0, 0));
	EXPECT_EQ(t.Support(Vec3f(0, 0, 1)), Vec3f(0, 0, 2));
	const float s = std::sqrt(0.5f);
	EXPECT_EQ(t.Support(Vec3f(s, 0, s)), Vec3f(0, 0, 2));
	EXPECT_EQ(t.GetCenter(), (Vec3f(2, 0, 2)) * 0.33333334f);
}

namespace {

// A raw static collision of n triangles, all in the one cell at the origin.
std::vector<byte> RawOneCell(UI32 n) {
	CMemoryStream out;
	CStreamWriter w;
	w.SetStream(&out);
	const UI32 key = (780u << 16) | 780u;
	const UI32 head[6] = {1, n, 1, 16, 0, 16};
	const float grid[6] = {21, 21, 21, 16384, 16384, 16384};
	const UI32 cell[5] = {1, key, 0, n, 0};
	const UI32 tri[2] = {n, 136};
	w.Write(head, 24);
	w.Write(grid, 24);
	w.Write(cell, 20);
	w.Write(tri, 8);
	for (UI32 i = 0; i < n; ++i) {
		const float x = float(i % 40) * 0.25f, z = float(i / 40) * 0.25f;
		const float v[9] = {x, 0, z, x, 0, z + 0.25f, x + 0.25f, 0, z};
		const I32 nb[3] = {-1, -1, -1};
		const float plane[4] = {0, 1, 0, 0};
		const UI32 flags = 1, words[2] = {0, 0};
		w.Write(&flags, 4);
		w.Write(v, 36);
		w.Write(nb, 12);
		w.Write(plane, 16);
		w.Write(words, 8);
	}
	for (UI32 i = 0; i < n; ++i)
		w.Write(&i, 4);
	const float bounds[6] = {0, 0, 0, 10, 0, 10};
	w.Write(bounds, 24);
	return std::vector<byte>(out.GetData(), out.GetData() + out.GetSize());
}

} // namespace

TEST(StaticCollisionGather, AFullScratchListStopsAtItsSizeAndLeavesNoMark) {
	CCaptureLog log;
	CStaticCollision::SetLog(&log);
	const std::vector<byte> bytes = RawOneCell(1500);
	CConstBufferStream in(bytes.data(), UI32(bytes.size()));
	CStreamReader reader;
	reader.Begin(&in, true);
	CStaticCollision c;
	ASSERT_TRUE(c.ReadRaw(reader));
	for (int pass = 0; pass < 2; ++pass) {
		ASSERT_TRUE(c.GatherTriangles(Vec3f(1, 0, 1), true, true, 0.5f));
		EXPECT_EQ(c.GetScratchCount(), CStaticCollision::SCRATCH_SIZE);
		// Each index once, in the cell's order.
		for (UI32 i = 0; i < c.GetScratchCount(); ++i)
			EXPECT_EQ(c.GetScratch()[i], i);
		for (UI32 i = 0; i < 1500; ++i)
			ASSERT_EQ(c.GetTriangles()->Get(i).m_uiClassFlags, 1u) << i;
	}
	// Said once per collision.
	const std::string text = log.Text();
	EXPECT_NE(text.find("CStaticCollision::GatherTriangles"), std::string::npos);
	EXPECT_EQ(text.find("CStaticCollision::GatherTriangles", 1), std::string::npos);
	// Secondary only: nothing in this cell.
	EXPECT_FALSE(c.GatherTriangles(Vec3f(1, 0, 1), false, true, 0.5f));
	// A point far outside still reads only cells of the grid.
	EXPECT_FALSE(c.GatherTriangles(Vec3f(1e30f, -1e30f, 1e30f), true, true, 1.0f));
	CStaticCollision::SetLog(nullptr);
}
