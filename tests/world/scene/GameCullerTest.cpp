// The game's culler: the tree over no cell and one cell, where positions
// land on the default grid, the bake (statics merged per cell and dropped
// from the children, reserved tiles left out), what a baked culler accepts,
// the streams it refuses, entries moving in, out of and back into the grid,
// and the collected objects against a brute-force test of every sphere.
#include "engine/core/io/StreamReader.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/world/WorldObject.h"
#include "game/world/scene/GameCuller.h"
#include "tests/render/TestRender.h"
#include "tests/scene/cull/CullerTestUtil.h"
#include "tests/scene/mesh/MeshTestUtil.h"

#include <cstring>
#include <set>

using namespace vorn;
using namespace vorn::test;

namespace {

// A live object: a world object whose model is the given node.
class CCullerTestMover : public CWorldObject {
public:
	explicit CCullerTestMover(CSGObject* pModel) { m_spModel = pModel; }
};

// A box-shaped crate: its box holds its sphere.
TSmartPtr<CSGSpatial> BoxCrate(const Vec3f& at, float radius, const char* name = nullptr) {
	TSmartPtr<CSGSpatial> sp = Crate(at, radius, name);
	// The extent is a half size, so a radius of 0.5 gives a box one unit wide on each axis.
	// Without it the crate's bounds would not enclose the sphere that the brute-force test checks.
	sp->m_Box.m_vExtent = Vec3f(radius, radius, radius);
	return sp;
}

// The vertices stay in local space and only the transform carries the position. A bake that
// ignored the transform would therefore stack each quad at the origin, which the bounds checks on
// the merged shape would show.
TSmartPtr<CSGPolyShape> Quad(const Vec3f& at, const char* name) {
	std::vector<SMeshVertex> vertices;
	std::vector<UI16> indices;
	GridQuads(1, 1, vertices, indices);
	TSmartPtr<CPolyMesh> spMesh = MakeMesh(vertices, indices, {Range(0, 0, 6, 0, 3)}, FlatMaterials({0xFF00FF00u}));
	TSmartPtr<CSGPolyShape> sp = MakeRef<CSGPolyShape>(name);
	sp->SetMesh(spMesh);
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, at);
	sp->SetTransform(m);
	return sp;
}

// The result is null when the culler holds no entry for the object, as for a static added to a
// baked culler. Callers that expect an entry dereference the result directly.
CSGCuller::Dynamic* EntryOf(CGameCuller& culler, const CSGObject* pObject) { return culler.FindDynamic(pObject); }

// Children are compared by pointer, so a clone or another node of the same name does not count as
// a match.
bool IsChild(const CSGGroup& group, const CSGObject* pObject) {
	for (UI32 i = 0; i < group.GetChildCount(); ++i)
		if (group.GetChild(i) == pObject)
			return true;
	return false;
}

// The byte offset of the culler's grid fields: just past the origin, found
// by its distinctive value.
size_t GridOffset(const std::vector<byte>& bytes, const Vec3f& origin) {
	const float values[3] = {origin.x, origin.y, origin.z};
	// The search goes byte by byte because the fields may start at any offset in the stream.
	// Adding the size on the left side of the comparison, instead of subtracting it from
	// bytes.size(), keeps a stream shorter than twelve bytes from wrapping the unsigned value.
	for (size_t i = 0; i + sizeof(values) <= bytes.size(); ++i)
		if (std::memcmp(&bytes[i], values, sizeof(values)) == 0)
			return i + sizeof(values);
	// ADD_FAILURE marks the test as failed but does not stop it, so a return value is still needed
	// here.
	ADD_FAILURE() << "no origin in the stream";
	return 0;
}

// Four bytes are overwritten in place, so the stream keeps its length and later offsets stay
// valid. memcpy allows an unaligned offset. Nothing checks the range: the caller must keep at + 4
// within the buffer.
void Patch(std::vector<byte>& bytes, size_t at, UI32 value) { std::memcpy(&bytes[at], &value, 4); }

class GameCullerTest : public ::testing::Test {
protected:
	// The factory has to know the culler's class before a stream holding one can be loaded. The
	// members are already constructed when this body runs, so the manager is ready.
	GameCullerTest() { m_Manager.GetObjectFactory().Register(&CGameCuller::s_Creator); }

	TSmartPtr<CGameCuller> Load(const std::vector<byte>& bytes) { return LoadAs<CGameCuller>(m_Manager, bytes); }

	CTestRender m_Device;
	// Declared after m_Device because it takes the device's address: members are built in order
	// and destroyed in reverse, so the device outlives its installation.
	SInstalled m_Installed {&m_Device};
	CResourceManager m_Manager {nullptr};
};

} // namespace

TEST_F(GameCullerTest, ATreeOverNoCellIsEmptyAndOverOneCellIsThatCell) {
	CGameCuller culler;
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(0, 10, -20), Vec3f(0, 0, 0));
	culler.Cull(spCamera, nullptr);
	// An empty culler still builds one node, whose value of -1 stands for no cell. The ASSERT
	// stops the test before the next line indexes an empty array.
	ASSERT_EQ(culler.GetTree().GetCount(), 1u);
	EXPECT_EQ(culler.GetTree()[0].m_iValue, -1);
	EXPECT_EQ(culler.GetVisibleEntries().GetCount(), 0u);

	TSmartPtr<CSGSpatial> spCrate = BoxCrate(Vec3f(1, 0, 1), 0.5f);
	culler.AddChild(spCrate);
	culler.Cull(spCamera, nullptr);
	ASSERT_EQ(culler.GetCellCount(), 1u);
	ASSERT_EQ(culler.GetTree().GetCount(), 1u);
	// With a single cell the root is itself the leaf, so it holds that cell's key with no inner
	// node above it.
	EXPECT_EQ(culler.GetTree()[0].m_iValue, EntryOf(culler, spCrate)->m_iCell);
	EXPECT_EQ(culler.GetVisibleEntries().GetCount(), 1u);
}

TEST_F(GameCullerTest, PositionsBelowTheOriginTruncateTowardZero) {
	CGameCuller culler;
	const float origin = culler.GetOrigin().x;
	// The expected keys fit cells 16 units wide. -15 / 16 is -0.94, which truncates to column 0,
	// while -16 / 16 is exactly -1 and off the grid. 16.5 / 16 gives column 1, and column 4096
	// lies past the far edge. The z one unit past the origin stays in row 0, so the key equals the
	// column.
	struct SCase {
		float dx;
		I32 key;
	} cases[] = {{-15.0f, 0}, {-16.0f, -1}, {0.5f, 0}, {16.5f, 1}, {16.0f * 4096.0f, -1}};
	for (const SCase& c : cases)
		EXPECT_EQ(culler.GetCellKeyAt(origin + c.dx, culler.GetOrigin().z + 1.0f, true), c.key) << c.dx;
	// A NaN fails every ordered comparison and has no defined conversion to an integer, so it must
	// come back as -1 like a position off the grid.
	EXPECT_EQ(culler.GetCellKeyAt(std::numeric_limits<float>::quiet_NaN(), 0.0f, true), -1);
}

TEST_F(GameCullerTest, TheBakeMergesStaticsPerCellAndABakedCullerRefusesThem) {
	TSmartPtr<CGameCuller> spCuller = MakeRef<CGameCuller>();
	const Vec3f origin(-64.25f, 0, -64.25f);
	// The grid runs from -64.25 to 63.75 on both axes. Quads a and b fall in column 4, row 4
	// (65.25 / 16 and 67.25 / 16 both truncate to 4), c in column 5, row 4, and the live object at
	// z 40 in column 4, row 6. That makes the three cells expected below.
	spCuller->SetGrid(origin, 16, 8, 8);
	// Two statics in one cell, one in another; a live object alone in a third.
	TSmartPtr<CSGPolyShape> spA = Quad(Vec3f(1, 0, 1), "a"), spB = Quad(Vec3f(3, 0, 2), "b"),
							spC = Quad(Vec3f(30, 0, 1), "c");
	TSmartPtr<CCullerTestMover> spMover = MakeRef<CCullerTestMover>(BoxCrate(Vec3f(1, 0, 40), 0.5f));
	// The casts give the braced list one element type, as the smart pointers are of different
	// classes.
	for (CSGObject* p : {static_cast<CSGObject*>(spA), static_cast<CSGObject*>(spB), static_cast<CSGObject*>(spC),
			 static_cast<CSGObject*>(spMover)})
		spCuller->AddChild(p);
	ASSERT_EQ(spCuller->GetCellCount(), 3u);
	EXPECT_EQ(EntryOf(*spCuller, spA)->m_uiFlags & CGameCuller::ENTRY_STATIC, CGameCuller::ENTRY_STATIC);
	EXPECT_EQ(EntryOf(*spCuller, spMover)->m_uiFlags & CGameCuller::ENTRY_STATIC, 0u);
	// Taken from the source culler because the reloaded one has no entry for the live object.
	const I32 moverCell = EntryOf(*spCuller, spMover)->m_iCell;

	TSmartPtr<CGameCuller> spRead = Load(WriteScene(m_Manager, spCuller));
	ASSERT_TRUE(spRead);
	EXPECT_TRUE(spRead->IsBaked());
	// The statics are not children of the stream (a live object is no scene record either).
	EXPECT_EQ(spCuller->GetChildCount(), 4u);
	EXPECT_EQ(spRead->GetChildCount(), 0u);
	EXPECT_EQ(spRead->GetCellCount(), 3u);
	UI32 merged = 0;
	// Keys from the source can be looked up in the reloaded culler because the grid is part of the
	// stream, so a key names the same square in both.
	for (I32 key : {EntryOf(*spCuller, spA)->m_iCell, EntryOf(*spCuller, spC)->m_iCell, moverCell}) {
		const SGameCullerCell* pCell = spRead->FindCell(key);
		ASSERT_TRUE(pCell) << key;
		EXPECT_EQ(pCell->m_uiFlags & CGameCuller::CELL_EXISTS, CGameCuller::CELL_EXISTS);
		EXPECT_EQ(pCell->m_uiFlags & 0x1E00u, 0u);
		// The live object's cell is written although the object is not, so it comes back with no
		// statics. The other two cells each hold a single merged entry.
		EXPECT_EQ(pCell->m_aStatic.GetCount(), key == moverCell ? 0u : 1u);
		for (UI32 i = 0; i < pCell->m_aStatic.GetCount(); ++i) {
			const CSGCuller::Dynamic* pEntry = pCell->m_aStatic[i];
			EXPECT_EQ(pEntry->m_uiFlags & 6u, 6u);
			EXPECT_EQ(pEntry->m_spObject->GetFlags() & 0x2002u, 0x2002u);
			// One shape per mask value, the whole cell's geometry in it.
			ASSERT_EQ(pEntry->m_spObject->GetChildCount(), 1u);
			++merged;
			if (key != EntryOf(*spCuller, spA)->m_iCell)
				continue;
			// Quads a and b, unit squares in x-y at (1, 0, 1) and (3, 0, 2).
			const CSGNode* pNode = static_cast<const CSGNode*>(pEntry->m_spObject.Get());
			const CSGPolyShape* pShape = static_cast<const CSGPolyShape*>(pNode->GetChild(0));
			// The shape's box is local to the merged node, so the node's translation is added to
			// reach world space. Quad a covers x 1 to 2 and b covers x 3 to 4, so bounds from 1 to
			// 4 prove that both are in the one shape. Their z values of 1 and 2 give the depth.
			const Vec3f at = pNode->m_World.m_mMatrix.Row(3);
			const Vec3f lo = at + pShape->m_Box.m_vCentre - pShape->m_Box.m_vExtent;
			const Vec3f hi = at + pShape->m_Box.m_vCentre + pShape->m_Box.m_vExtent;
			EXPECT_NEAR(lo.x, 1.0f, 1e-4f);
			EXPECT_NEAR(hi.x, 4.0f, 1e-4f);
			EXPECT_NEAR(lo.y, 0.0f, 1e-4f);
			EXPECT_NEAR(hi.y, 1.0f, 1e-4f);
			EXPECT_NEAR(lo.z, 1.0f, 1e-4f);
			EXPECT_NEAR(hi.z, 2.0f, 1e-4f);
		}
	}
	// Three statics became two merged entries: one for a and b together, one for c.
	EXPECT_EQ(merged, 2u);

	// Baked: a static child stays out, a live one gets its cell.
	TSmartPtr<CSGPolyShape> spLate = Quad(Vec3f(1, 0, 1), "late");
	spRead->AddChild(spLate);
	EXPECT_FALSE(IsChild(*spRead, spLate));
	EXPECT_FALSE(EntryOf(*spRead, spLate));
	// This position is in column 5, row 5, where none of the three loaded cells lies, so the baked
	// culler has to create a cell for it.
	TSmartPtr<CCullerTestMover> spLive = MakeRef<CCullerTestMover>(BoxCrate(Vec3f(30, 0, 30), 0.5f));
	spRead->AddChild(spLive);
	ASSERT_TRUE(EntryOf(*spRead, spLive));
	EXPECT_GE(EntryOf(*spRead, spLive)->m_iCell, 0);

	// A copy keeps the merged nodes as clones and stays baked.
	TSmartPtr<CSGObject> spCopy = SG::Clone(spRead);
	// The ASSERT guards the unchecked static_cast on the next line.
	ASSERT_TRUE(IsKindOf(spCopy, &CGameCuller::s_ClassDesc));
	CGameCuller& copy = static_cast<CGameCuller&>(*spCopy);
	EXPECT_TRUE(copy.IsBaked());
	EXPECT_EQ(copy.GetCellCount(), spRead->GetCellCount());
	EXPECT_EQ(copy.FindCell(EntryOf(*spCuller, spA)->m_iCell)->m_aStatic.GetCount(), 1u);
}

TEST_F(GameCullerTest, CellsOnReservedTilesAreNotWritten) {
	// Cell size 2: the centre of column 0 lies 1 past the origin.
	struct SCase {
		float originX;
		UI32 written;
	} cases[] = {{-7001.0f, 0u}, {-7000.0f, 1u}};
	for (const SCase& c : cases) {
		TSmartPtr<CGameCuller> spCuller = MakeRef<CGameCuller>();
		spCuller->SetGrid(Vec3f(c.originX, 0, 0), 2, 4, 4);
		spCuller->AddChild(MakeRef<CCullerTestMover>(BoxCrate(Vec3f(c.originX + 0.5f, 0, 0.5f), 0.25f)));
		// The cell must exist before writing, otherwise a count of zero after loading would prove
		// nothing about the reserved tile.
		ASSERT_EQ(spCuller->GetCellCount(), 1u);
		TSmartPtr<CGameCuller> spRead = Load(WriteScene(m_Manager, spCuller));
		ASSERT_TRUE(spRead) << c.originX;
		EXPECT_EQ(spRead->GetCellCount(), c.written) << c.originX;
	}
}

TEST_F(GameCullerTest, StreamsWithBadGridsCountsOrKeysAreRefused) {
	TSmartPtr<CGameCuller> spCuller = MakeRef<CGameCuller>();
	// These values are exact in binary and unusual as a triple, which lets GridOffset find them by
	// comparing bytes.
	const Vec3f origin(-64.25f, 1.125f, -64.25f);
	spCuller->SetGrid(origin, 16, 8, 8);
	// The two objects land in columns 4 and 6, giving two cells. The repeated-key case needs a
	// second key to overwrite.
	spCuller->AddChild(MakeRef<CCullerTestMover>(BoxCrate(Vec3f(1, 0, 1), 0.5f)));
	spCuller->AddChild(MakeRef<CCullerTestMover>(BoxCrate(Vec3f(40, 0, 1), 0.5f)));
	const std::vector<byte> good = WriteScene(m_Manager, spCuller);
	// The unpatched stream has to load first, so that each refusal below can be put down to its
	// one patched field.
	ASSERT_TRUE(Load(good));
	const size_t grid = GridOffset(good, origin);
	// Size, width, depth, count, then (key, flags) per cell.
	UI32 firstKey = 0;
	std::memcpy(&firstKey, &good[grid + 16], 4);
	// Offsets count from the cell size: count at 12, first key at 16, its flags at 20, second key
	// at 24. A depth of 0x40000000 times the width of 8 is 2^33, which would wrap to 0 in 32 bits.
	// An 8 x 8 grid has keys 0 to 63, so 64 is the first one past it.
	struct SCase {
		const char* what;
		size_t at;
		UI32 value;
	} cases[] = {
		{"cell size 0", grid, 0},
		{"width 0", grid + 4, 0},
		{"depth 0", grid + 8, 0},
		{"width x depth past 32 bits", grid + 8, 0x40000000u},
		{"25001 cells", grid + 12, 25001},
		{"a key past the grid", grid + 16, 64},
		{"a repeated key", grid + 24, firstKey},
	};
	for (const SCase& c : cases) {
		std::vector<byte> bad = good;
		Patch(bad, c.at, c.value);
		EXPECT_FALSE(Load(bad)) << c.what;
	}
}

TEST_F(GameCullerTest, AnEntryMovingWithinOutOfAndBackIntoTheGrid) {
	CGameCuller culler;
	culler.SetGrid(Vec3f(0, 0, 0), 16, 4, 4);
	TSmartPtr<CSGSpatial> spModel = BoxCrate(Vec3f(2, 0, 2), 0.5f);
	TSmartPtr<CCullerTestMover> spMover = MakeRef<CCullerTestMover>(spModel);
	culler.AddChild(spMover);
	// This pointer is kept through all the moves below, so the test also relies on the entry
	// staying the same object while it leaves and rejoins the grid.
	CSGCuller::Dynamic* pEntry = EntryOf(culler, spMover);
	ASSERT_TRUE(pEntry);
	const I32 home = pEntry->m_iCell;
	ASSERT_GE(home, 0);
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(32, 40, -20), Vec3f(32, 0, 32));
	// The order matters: the new transform is set on the model, carried into world space from the
	// root, and then Update lets the culler file the entry by its new position.
	auto moveTo = [&](const Vec3f& at) {
		Matrix43 m = Matrix43::Identity();
		m.SetRow(3, at);
		spModel->SetTransform(m);
		culler.UpdateFromRoot(nullptr, 0);
		culler.Update(0.0f);
	};
	// Builds the tree now so that there is a node count to compare with after the first move.
	culler.RefreshTree();
	const UI32 nodes = culler.GetTree().GetCount();
	// 10 / 16 and 12 / 16 both truncate to 0, so the entry stays in its first cell and the tree
	// need not change.
	moveTo(Vec3f(10, 0, 12));
	EXPECT_EQ(pEntry->m_iCell, home);
	EXPECT_EQ(culler.GetCellCount(), 1u);
	EXPECT_EQ(culler.GetTree().GetCount(), nodes);

	// -20 / 16 truncates to -1 and is off the grid. A move to -10 would not do, as it truncates to
	// column 0.
	moveTo(Vec3f(-20, 0, 12));
	EXPECT_EQ(pEntry->m_iCell, -1);
	EXPECT_EQ(culler.GetCellCount(), 0u) << "an empty cell is released";
	culler.Cull(spCamera, nullptr);
	EXPECT_EQ(culler.GetVisibleEntries().GetCount(), 0u);

	// The cell was released, so it is created again, under the same key because the key depends
	// only on position.
	moveTo(Vec3f(2, 0, 2));
	EXPECT_EQ(pEntry->m_iCell, home);
	culler.Cull(spCamera, nullptr);
	EXPECT_EQ(culler.GetVisibleEntries().GetCount(), 1u);
}

TEST_F(GameCullerTest, CollectsWhatABruteForceSphereTestSeesStaticsFirstNearestFirst) {
	CGameCuller culler;
	// The grid spans -128 to 128 and the objects stay within -120 to 120, so each one has a cell.
	culler.SetGrid(Vec3f(-128, 0, -128), 16, 16, 16);
	std::vector<TSmartPtr<CSGObject>> objects;
	UI32 seed = 12345;
	// A fixed seed makes the scene repeatable. The unsigned multiplication wraps by definition,
	// and 16 of the middle bits are scaled to a value from 0 to 1 inclusive.
	auto next = [&seed]() {
		seed = seed * 1664525u + 1013904223u;
		return float((seed >> 8) & 0xFFFF) / 65535.0f;
	};
	for (UI32 i = 0; i < 300; ++i) {
		const Vec3f at(-120.0f + 240.0f * next(), 4.0f * next(), -120.0f + 240.0f * next());
		TSmartPtr<CSGSpatial> spCrate = BoxCrate(at, 0.25f + 2.0f * next());
		// Every third crate is wrapped as a live object, giving 100 live ones and 200 statics.
		if (i % 3 == 0) {
			TSmartPtr<CCullerTestMover> spMover = MakeRef<CCullerTestMover>(spCrate);
			objects.push_back(spMover.Get());
		} else {
			objects.push_back(spCrate.Get());
		}
		culler.AddChild(objects.back());
	}
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(0, 10, 0), Vec3f(1, 0, 0), 120.0f);
	for (UI32 pose = 0; pose < 12; ++pose) {
		// 0.5236 radians is about 30 degrees, so the twelve poses look once around the full circle
		// while the eye also moves and rises.
		const float angle = float(pose) * 0.5236f;
		const Vec3f eye(30.0f * std::cos(angle * 0.7f), 5.0f + float(pose), 30.0f * std::sin(angle * 0.3f));
		Place(spCamera, eye, eye + Vec3f(std::cos(angle), -0.3f, std::sin(angle)) * 10.0f);
		culler.Cull(spCamera, nullptr);
		const SFrustum& frustum = spCamera->GetFrustum();
		std::set<const CSGObject*> expected, actual;
		for (const TSmartPtr<CSGObject>& sp : objects) {
			const SSphere& s = sp->GetSpatial()->m_World.m_Sphere;
			// A sphere that only touches the frustum counts as seen, so the culler has to keep
			// borderline objects too.
			if (!frustum.IsSphereOutside(s.m_vCentre, s.m_fRadius))
				expected.insert(sp.Get());
		}
		const TArray<CSGCuller::Dynamic*>& visible = culler.GetVisibleEntries();
		bool bDynamicSeen = false;
		float depth = -1e30f;
		for (UI32 i = 0; i < visible.GetCount(); ++i) {
			actual.insert(visible[i]->m_spObject.Get());
			const bool bStatic = (visible[i]->m_uiFlags & CGameCuller::ENTRY_STATIC) != 0;
			EXPECT_FALSE(bStatic && bDynamicSeen) << "pose " << pose;
			// Statics and live objects are each sorted on their own, so the depth starts again
			// where the first live one appears.
			if (!bStatic && !bDynamicSeen) {
				bDynamicSeen = true;
				depth = -1e30f;
			}
			const SGameCullerCell* pCell = culler.FindCell(visible[i]->m_iCell);
			ASSERT_TRUE(pCell);
			// The order is by the depth of the cell's centre, not of the object. Objects sharing a
			// cell have equal depth, and the small tolerance below absorbs rounding.
			const float cellDepth = frustum.m_aPlanes[0].Distance((pCell->m_vMin + pCell->m_vMax) * 0.5f);
			EXPECT_GE(cellDepth, depth - 1e-3f) << "pose " << pose;
			depth = cellDepth;
		}
		EXPECT_EQ(actual, expected) << "pose " << pose;
		// Guards against a pose that sees nothing, where two empty sets would match without
		// testing the culler.
		EXPECT_GT(expected.size(), 0u) << "pose " << pose;
	}
}
