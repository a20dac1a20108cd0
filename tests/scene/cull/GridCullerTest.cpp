// The grid culler: its three stream forms read, placed and written back,
// the cell limit, where entries land (column 0 just below the origin, the
// table's empty positions, positions past the cells, centres that are not
// numbers or far away), the focus and the 9 x 9 block around it, and the
// cells that test their box first, and the ground mesh drawn for the
// cells collected.
#include "engine/scene/cull/SGGrid2Culler.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "tests/render/TestRender.h"
#include "tests/scene/cull/CullerTestUtil.h"
#include "tests/scene/mesh/MeshTestUtil.h"

#include <limits>

using namespace vorn;
using namespace vorn::test;

namespace {

class GridCullerTest : public ::testing::Test {
protected:
	TSmartPtr<CSGGrid2Culler> Load(const char* name) { return LoadAs<CSGGrid2Culler>(m_Manager, SceneFixture(name)); }

	// The cell an entry lies in (-1 outside), checked against the lists.
	static I32 CellOf(CSGGrid2Culler& culler, const char* name) {
		CSGObject* pObject = Named(&culler, name);
		const CSGCuller::Dynamic* pEntry = culler.FindDynamic(pObject);
		EXPECT_TRUE(pEntry) << name;
		if (!pEntry)
			return -2;
		const bool bOutside = culler.GetOutsideEntries().Find(const_cast<CSGCuller::Dynamic*>(pEntry)) !=
			TArray<CSGCuller::Dynamic*>::NOT_FOUND;
		EXPECT_EQ(bOutside, pEntry->m_iCell < 0) << name;
		if (pEntry->m_iCell >= 0) {
			EXPECT_GE(culler.FindEntryIndex(pEntry), 0) << name;
		}
		return pEntry->m_iCell;
	}

	CResourceManager m_Manager {nullptr};
};

} // namespace

TEST_F(GridCullerTest, ReadsEachStreamFormPlacesItsEntriesAndWritesItBack) {
	struct {
		const char* file;
		UI32 flags0;
		Vec3f boxMax0;
		I32 a, edge, b, far;
	} const cases[] = {
		// No boxes, the identity table; 16.16 reals.
		{"grid_10013.qdc", 0, Vec3f(0, 0, 0), 0, 0, 9, -1},
		{"grid_10014.qdc", 0x100, Vec3f(10, 4, 10), 0, 0, 9, -1},
		// Position 0 names cell 15, position 9 none.
		{"grid_10016.qdc", 0x100, Vec3f(10, 4, 10), 15, 15, -1, -1},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.file);
		TSmartPtr<CSGGrid2Culler> spGrid = Load(c.file);
		ASSERT_TRUE(spGrid);
		EXPECT_EQ(spGrid->GetCellCount(), 16u);
		EXPECT_EQ(spGrid->GetWidth(), 4u);
		EXPECT_EQ(spGrid->GetDepth(), 4u);
		EXPECT_NEAR(spGrid->GetXScale(), 0.1f, 1e-4f);
		EXPECT_EQ(spGrid->GetBoundsMax(), Vec3f(40, 4, 40));
		EXPECT_EQ(spGrid->GetCell(0).m_uiFlags, c.flags0);
		EXPECT_EQ(spGrid->GetCell(0).m_vBoxMax, c.boxMax0);
		EXPECT_EQ(CellOf(*spGrid, "a"), c.a);
		EXPECT_EQ(CellOf(*spGrid, "edge"), c.edge);
		EXPECT_EQ(CellOf(*spGrid, "b"), c.b);
		EXPECT_EQ(CellOf(*spGrid, "far"), c.far);
		if (c.a >= 0) {
			EXPECT_EQ(spGrid->GetCellObjectCount(UI32(c.a)), 2u);
			EXPECT_EQ(spGrid->GetCellObject(UI32(c.a), 2), nullptr);
		}
		EXPECT_EQ(spGrid->GetCellObjectCount(16), 0u);
		EXPECT_EQ(spGrid->GetCellObject(16, 0), nullptr);

		// Written in the newest form: read back, it holds the same grid and
		// writes the same bytes; a clone places its entries alike.
		const std::vector<byte> once = WriteScene(m_Manager, spGrid);
		TSmartPtr<CSGGrid2Culler> spBack = LoadAs<CSGGrid2Culler>(m_Manager, once);
		ASSERT_TRUE(spBack);
		EXPECT_EQ(WriteScene(m_Manager, spBack), once);
		TSmartPtr<CSGObject> spClone = SG::Clone(spGrid);
		for (CSGGrid2Culler* pCopy : {spBack.Get(), static_cast<CSGGrid2Culler*>(spClone.Get())}) {
			ASSERT_TRUE(IsKindOf(pCopy, &CSGGrid2Culler::s_ClassDesc));
			EXPECT_EQ(pCopy->GetCell(0).m_vBoxMax, c.boxMax0);
			EXPECT_EQ(pCopy->GetTable()[0], c.a < 0 ? 0 : c.a);
			EXPECT_EQ(CellOf(*pCopy, "a"), c.a);
			EXPECT_EQ(CellOf(*pCopy, "b"), c.b);
		}
	}
}

TEST_F(GridCullerTest, RefusesMoreCellsThanTheLimitOrTheBytesHold) {
	TSmartPtr<CSGGrid2Culler> spFull = Load("grid_25000_cells.qdc");
	ASSERT_TRUE(spFull);
	EXPECT_EQ(spFull->GetCellCount(), 25000u);
	EXPECT_FALSE(Load("grid_25001_cells.qdc"));
	EXPECT_FALSE(Load("grid_cut.qdc"));
}

TEST_F(GridCullerTest, PutsPositionsPastTheCellsAndCentresNoGridHoldsOutside) {
	TSmartPtr<CSGGrid2Culler> spGrid = Load("grid_past_cells.qdc");
	ASSERT_TRUE(spGrid);
	EXPECT_EQ(spGrid->GetWidth() * spGrid->GetDepth(), 10000u);
	for (const char* name : {"past", "nan", "huge", "low"})
		EXPECT_EQ(CellOf(*spGrid, name), -1) << name;
	EXPECT_EQ(CellOf(*spGrid, "in"), 0);
	// Foci past the cells, far away and not a number visit nothing they
	// do not hold.
	const float nan = std::numeric_limits<float>::quiet_NaN();
	for (const Vec3f& focus : {Vec3f(55, 2, 55), Vec3f(1e30f, 2, 1e30f), Vec3f(-1e30f, 2, 5), Vec3f(nan, 2, 5),
			 Vec3f(5, 2, 5)}) {
		spGrid->SetFollowCamera(false);
		spGrid->SetFocus(focus);
		spGrid->UpdateAndCull(nullptr, nullptr);
		EXPECT_EQ(Named(spGrid, "in")->IsInView(), focus.x == 5.0f) << focus.x;
	}
}

TEST_F(GridCullerTest, SendsEntriesTheTableGivesNoCellToTheOutsideTest) {
	TSmartPtr<CSGGrid2Culler> spGrid = Load("grid_10016.qdc");
	ASSERT_TRUE(spGrid);
	CSGObject* pB = Named(spGrid, "b");
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(15, 2, 10), Vec3f(15, 2, 30));
	for (int frame = 0; frame < 2; ++frame) {
		spGrid->UpdateAndCull(spCamera, nullptr);
		EXPECT_TRUE(pB->IsInView());
	}
	Place(spCamera, Vec3f(15, 2, 10), Vec3f(15, 2, -30));
	spGrid->UpdateAndCull(spCamera, nullptr);
	EXPECT_FALSE(pB->IsInView());
}

TEST_F(GridCullerTest, FocusesWhereTheViewMeetsTheMiddleHeight) {
	TSmartPtr<CSGGrid2Culler> spGrid = Load("grid_10013.qdc"); // bounds y 0 to 4
	ASSERT_TRUE(spGrid);
	struct {
		Vec3f eye, target, focus;
	} const cases[] = {
		{Vec3f(20, 12, 0), Vec3f(20, 2, 10), Vec3f(20, 2, 10)},  // down at 45 degrees
		{Vec3f(20, 12, 0), Vec3f(20, 12, 10), Vec3f(20, 12, 0)}, // level
		{Vec3f(20, 12, 0), Vec3f(20, 20, 10), Vec3f(20, 12, 0)}, // up, above the middle
		{Vec3f(20, -6, 0), Vec3f(20, 0, 6), Vec3f(20, 2, 8)},    // up from below
	};
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(0, 0, 0), Vec3f(0, 0, 1));
	for (const auto& c : cases) {
		Place(spCamera, c.eye, c.target);
		spGrid->UpdateAndCull(spCamera, nullptr);
		const Vec3f f = spGrid->GetFocus();
		EXPECT_NEAR(f.x, c.focus.x, 1e-4f);
		EXPECT_NEAR(f.y, c.focus.y, 1e-4f);
		EXPECT_NEAR(f.z, c.focus.z, 1e-4f);
	}
}

TEST_F(GridCullerTest, CollectsOnlyTheFourPositionsAroundTheFocus) {
	CSGGrid2Culler grid;
	grid.SetGrid(Vec3f(0, 0, 0), Vec3f(20, 4, 20), Vec3f(0, 0, 0), 20, 20, 1.0f, 1.0f, 400);
	std::vector<TSmartPtr<CSGSpatial>> row;
	for (int x = 0; x < 20; ++x) {
		row.push_back(Crate(Vec3f(x + 0.5f, 1, 10.5f), 0.25f));
		grid.AddChild(row.back());
	}
	// Everything lies in a camera's view from above.
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(10.5f, 30, 0), Vec3f(10.5f, 0, 10.5f));
	grid.SetFollowCamera(false);
	grid.SetFocus(Vec3f(10.5f, 2, 10.5f));
	for (CSGCamera* pCamera : {spCamera.Get(), static_cast<CSGCamera*>(nullptr)}) {
		grid.UpdateAndCull(pCamera, nullptr);
		for (int x = 0; x < 20; ++x)
			EXPECT_EQ(row[UI32(x)]->IsInView(), x >= 6 && x <= 14) << x;
		EXPECT_EQ(grid.GetVisibleEntries().GetCount(), 9u);
	}
	// Near the grid's edge the block is cut, not shifted.
	grid.SetFocus(Vec3f(1.5f, 2, 10.5f));
	grid.UpdateAndCull(spCamera, nullptr);
	EXPECT_EQ(grid.GetVisibleEntries().GetCount(), 6u);

	// An entry moving between cells follows in the update pass.
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(3.5f, 1, 12.5f));
	row[0]->SetTransform(m);
	grid.UpdateTransformRoot(nullptr, 0);
	grid.Update(0.0f);
	EXPECT_EQ(grid.FindDynamic(row[0])->m_iCell, 12 * 20 + 3);
	EXPECT_EQ(grid.GetCellObjectCount(10 * 20), 0u);
	EXPECT_EQ(grid.GetCellObject(12 * 20 + 3, 0), row[0].Get());
	m.SetRow(3, Vec3f(-3.5f, 1, 12.5f));
	row[0]->SetTransform(m);
	grid.UpdateTransformRoot(nullptr, 0);
	grid.Update(0.0f);
	EXPECT_EQ(grid.FindDynamic(row[0])->m_iCell, -1);
	EXPECT_EQ(grid.GetCellObjectCount(12 * 20 + 3), 0u);
	EXPECT_EQ(grid.GetOutsideEntries().GetCount(), 1u);
}

TEST_F(GridCullerTest, SkipsAFlaggedCellWhoseBoxIsOutOfView) {
	CSGGrid2Culler grid;
	grid.SetGrid(Vec3f(0, 0, 0), Vec3f(20, 4, 10), Vec3f(0, 0, 0), 2, 1, 0.1f, 0.1f, 2);
	TSmartPtr<CSGSpatial> spTested = Crate(Vec3f(5, 1, 5)), spPlain = Crate(Vec3f(15, 1, 5));
	grid.AddChild(spTested);
	grid.AddChild(spPlain);
	// Both boxes lie behind the camera; only the first cell asks for the test.
	for (UI32 i = 0; i < 2; ++i) {
		grid.GetCell(i).m_vBoxMin = Vec3f(0, 0, -100);
		grid.GetCell(i).m_vBoxMax = Vec3f(20, 4, -90);
	}
	grid.GetCell(0).m_uiFlags = CSGGrid2Culler::CELL_TEST_BOX;
	TSmartPtr<CSGCamera> spCamera = Camera(Vec3f(10, 2, -5), Vec3f(10, 2, 10));
	grid.UpdateAndCull(spCamera, nullptr);
	EXPECT_FALSE(spTested->IsInView());
	EXPECT_TRUE(spPlain->IsInView());
	grid.GetCell(0).m_vBoxMax = Vec3f(20, 4, 10);
	grid.UpdateAndCull(spCamera, nullptr);
	EXPECT_TRUE(spTested->IsInView());
}

TEST_F(GridCullerTest, HandsTheCollectedCellsToItsLinearCullMeshesWhileNamingItselfToTheirCalls) {
	CTestRender device;
	SInstalled installed(&device);
	TSmartPtr<CCallLog> spLog = MakeRef<CCallLog>();
	device.SetCallHook(spLog);

	// Twelve cells of one unit in a row, and a ground mesh of twelve quads,
	// one per cell, drawn through a hidden shape.
	CSGGrid2Culler grid;
	grid.SetGrid(Vec3f(0, 0, 0), Vec3f(12, 4, 1), Vec3f(0, 0, 0), 12, 1, 1.0f, 1.0f, 12);
	std::vector<SMeshVertex> vertices;
	std::vector<UI16> indices;
	GridQuads(12, 1, vertices, indices);
	TSmartPtr<CLinearCullMesh> spGround = MakeMesh<CLinearCullMesh>(vertices, indices, {}, FlatMaterials({1}));
	TArray<SCullCell> cells;
	TArray<SCullRange> ranges;
	for (UI32 i = 0; i < 12; ++i) {
		cells.Add(SCullCell {1, i});
		SCullRange r;
		r.m_uiFirstIndex = 6 * i;
		r.m_uiIndexCount = 6;
		r.m_uiLowestVertex = i;
		r.m_uiHighestVertex = i + 14;
		ranges.Add(r);
	}
	ASSERT_TRUE(spGround->SetCells(cells, ranges));
	spGround->SetLayer(3);
	TSmartPtr<CSGPolyShape> spGroundShape = MakeRef<CSGPolyShape>("ground");
	spGroundShape->SetMesh(spGround);
	spGroundShape->SetHidden(true);
	grid.AddChild(spGroundShape);
	ASSERT_EQ(grid.GetLinearCullMeshes().GetCount(), 1u);

	TSmartPtr<CPolyMesh> spCrateMesh =
		MakeMesh(vertices, indices, {Range(0, 0, 6, 0, 14)}, FlatMaterials({2}));
	TSmartPtr<CSGPolyShape> spCrate = MakeRef<CSGPolyShape>("crate");
	spCrate->SetMesh(spCrateMesh);
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(2.5f, 0, 0.5f));
	spCrate->SetTransform(m);
	grid.AddChild(spCrate);

	// The focus in cell 1: cells 0 to 5 are collected.
	grid.SetFollowCamera(false);
	grid.SetFocus(Vec3f(1.5f, 2, 0.5f));
	SSGRenderContext context;
	struct {
		UI32 layers;
		bool ground;
	} const cases[] = {{1u << 3, true}, {1u, false}, {0, false}}; // a mask of 0 draws no mesh
	for (const auto& c : cases) {
		spLog->m_aCalls.clear();
		context.m_uiLayerMask = c.layers;
		grid.UpdateAndCull(nullptr, &context);
		UI32 groundCalls = 0, crateCalls = 0;
		for (const CCallLog::SEntry& e : spLog->m_aCalls) {
			if (e.call.m_pVertexBuffer == spGround->GetVertexBuffer(0)) {
				++groundCalls;
				EXPECT_EQ(e.call.m_pCuller, &grid);
				EXPECT_EQ(e.first, 0u);
				EXPECT_EQ(e.count, 36u);
			} else {
				++crateCalls;
				EXPECT_EQ(e.call.m_pCuller, spCrate.Get()) << "a shape names itself while it draws";
			}
		}
		EXPECT_EQ(groundCalls, c.ground ? 1u : 0u) << c.layers;
		EXPECT_EQ(crateCalls, 1u) << c.layers;
		EXPECT_EQ(context.m_pCurrentCuller, nullptr);
	}

	grid.RemoveChild(spGroundShape);
	EXPECT_EQ(grid.GetLinearCullMeshes().GetCount(), 0u);
}
