/*
 * Files scene objects into square cells on the ground plane and collects the ones in view. An
 * added child becomes an entry, its sphere centre picks the cell, and cell changes mark boxes and
 * the tree as out of date; CullEntries brings both up to date before it walks the tree. Writing is
 * the bake: the static objects of each cell are merged into one node, stored with the cell.
 * Reading restores those nodes as entries and marks the culler as baked, after which it refuses
 * new static children. A cell's key is column plus row times width, and -1 stands for no cell.
 */
#include "game/world/scene/GameCuller.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/mesh/MeshBuilder.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/world/GameWorld.h"
#include "game/world/objects/GameObject.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CGameCuller, CSGCuller, FourCC("GACU"), 0, 0, "CGameCuller");

namespace {

// The largest float. A box that starts at (big, -big) is inside out, so the first box grown into
// it replaces it completely.
constexpr float kCullerBig = 3.4028235e38f;

// Truncation toward zero; false for values no integer holds (a non-finite
// position is in no cell).
bool CullerTrunc(float f, I64& out) {
	// The test is written as a negated range so that NaN, which fails both comparisons, is refused
	// as well; converting such a value to an integer would be undefined.
	if (!(f > -2147483648.0f && f < 2147483648.0f))
		return false;
	out = I64(f);
	return true;
}

void CullerGrow(Vec3f& vMin, Vec3f& vMax, const Vec3f& oMin, const Vec3f& oMax) {
	vMin = Vec3f(std::min(vMin.x, oMin.x), std::min(vMin.y, oMin.y), std::min(vMin.z, oMin.z));
	vMax = Vec3f(std::max(vMax.x, oMax.x), std::max(vMax.y, oMax.y), std::max(vMax.z, oMax.z));
}

// The world box of an object's local box; false when it is too small to count.
bool CullerObjectBox(const CSGObject* pObject, Vec3f& vMin, Vec3f& vMax) {
	const CSpatial* pSpatial = pObject ? pObject->GetSpatial() : nullptr;
	if (!pSpatial)
		return false;
	const Vec3f& e = pSpatial->m_Box.m_vExtent;
	// Compares squared lengths, so the limit is a half extent 0.01 long. RecomputeBox skips such
	// objects and they do not widen a cell.
	if (e.LengthSq() <= 0.0001f)
		return false;
	const Matrix43& m = pSpatial->m_World.m_mMatrix;
	const Vec3f c = m.TransformPoint(pSpatial->m_Box.m_vCentre);
	// Each row is a box axis in world space, scaled by its half extent; the sum of the absolute
	// parts is the half size of the enclosing upright box. A box with half extents of 1, turned 45
	// degrees about y, gets about 1.414 in x and z and stays 1 in y.
	const Vec3f ax = m.Row(0) * e.x, ay = m.Row(1) * e.y, az = m.Row(2) * e.z;
	const Vec3f h(std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
		std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z));
	vMin = c - h;
	vMax = c + h;
	return true;
}

// The inverse of an affine transform; the identity when it is (nearly) singular.
Matrix43 CullerInverse(const Matrix43& m) {
	const Vec3f a = m.Row(0), b = m.Row(1), c = m.Row(2);
	const Vec3f bc = b.Cross(c), ca = c.Cross(a), ab = a.Cross(b);
	const float det = a.Dot(bc);
	// A uniform scale below about 0.046 already falls under this limit. MergeCell passes a plain
	// shift, whose determinant is 1.
	if (std::fabs(det) < 0.0001f)
		return Matrix43::Identity();
	const float inv = 1.0f / det;
	// Rows of the inverse of the 3 x 3 part (row-vector convention).
	Matrix43 r = Matrix43::Identity();
	r.SetRow(0, Vec3f(bc.x, ca.x, ab.x) * inv);
	r.SetRow(1, Vec3f(bc.y, ca.y, ab.y) * inv);
	r.SetRow(2, Vec3f(bc.z, ca.z, ab.z) * inv);
	// Needs rows 0 to 2 in place, since the offset is turned by the inverse itself. For a scale of
	// 2 with an offset of (10, 0, 0), the rows hold 0.5 and the new offset is (-5, 0, 0).
	r.SetRow(3, -r.TransformVector(m.Row(3)));
	return r;
}

// Adds the flags to the object itself and to everything below it, keeping flags already set. A
// child that is no scene object is skipped together with its subtree.
void CullerMarkSubtree(CSGObject* pObject, UI32 uiFlags) {
	if (!pObject)
		return;
	pObject->SetFlags(pObject->GetFlags() | uiFlags);
	for (UI32 i = 0; i < pObject->GetChildCount(); ++i)
		if (CMetaData* pChild = pObject->GetChild(i); pChild && IsKindOf(pChild, &CSGObject::s_ClassDesc))
			CullerMarkSubtree(static_cast<CSGObject*>(pChild), uiFlags);
}

bool CullerRemoveFirst(TArray<CSGCuller::Dynamic*, 0, 8>& a, CSGCuller::Dynamic* pEntry) {
	const UI32 i = a.Find(pEntry);
	if (i == a.NOT_FOUND)
		return false;
	a.RemoveAt(i);
	return true;
}

struct SCullerVisibleCell {
	SGameCullerCell* pCell;
	float fDepth;
	// Set when the cell's box is not known to lie fully inside the frustum, so its entries still
	// need their own sphere tests.
	bool bTest;
};

// Collects the static objects of one cell for the bake. Shapes with the same layer mask share one
// mesh builder, while animations are cloned whole under pNode. toCell, cellWorld and pNode must be
// set before the first Gather.
struct SCullerGather {
	TMap<UI32, CMeshBuilder*> builders;
	// The masks in the order they were first met; MergeCell builds its shapes in this order and
	// not in that of the map.
	TArray<UI32> masks;
	SMeshBuildSettings settings;
	Matrix43 toCell;
	Matrix43 cellWorld;
	CSGNode* pNode = nullptr;

	~SCullerGather() {
		for (auto& link : builders)
			link.m_Value->Release();
	}

	// The first matching class decides: a shape feeds a builder, an animation is cloned, a game
	// object leads on to its model and a group to its children. Anything else adds nothing to the
	// merged cell.
	void Gather(CSGObject* pObject) {
		if (!pObject)
			return;
		if (IsKindOf(pObject, &CSGPolyShape::s_ClassDesc)) {
			CSGPolyShape* pShape = static_cast<CSGPolyShape*>(pObject);
			if (pShape->IsHidden())
				return;
			// A shape without a layer mask is filed under mask 3, so it shares a builder with
			// shapes that have that mask.
			const UI32 mask = pShape->GetLayerMask() ? pShape->GetLayerMask() : 3u;
			CMeshBuilder* pBuilder = builders.Find(mask, nullptr);
			if (!pBuilder) {
				pBuilder = new CMeshBuilder();
				// This reference is the one the destructor gives back. The destructor walks the
				// map, so a builder that could not be inserted has to be released right here.
				pBuilder->AddRef();
				pBuilder->AddFlags(mask);
				if (!builders.Insert(mask, pBuilder)) {
					pBuilder->Release();
					return;
				}
				masks.Add(mask);
			}
			// Vertices go to world space and from there into the cell's space: with the cell node
			// at x = 128, a vertex at world x = 130 is stored as 2.
			pBuilder->AddMesh(pShape->GetMesh(), pShape->m_World.m_mMatrix * toCell, cellWorld, &settings);
		} else if (IsKindOf(pObject, &CSGAnimation::s_ClassDesc)) {
			// Works on a clone, so the bake leaves the live animation in its place. The clone
			// hangs below the cell's node and therefore needs its old world transform expressed in
			// the cell's space.
			TSmartPtr<CSGObject> spClone = SG::Clone(pObject);
			if (CSpatial* pSpatial = spClone ? spClone->GetSpatial() : nullptr) {
				pSpatial->SetTransform(pObject->GetSpatial()->m_World.m_mMatrix * toCell);
				pNode->AddChild(spClone);
			}
		} else if (IsKindOf(pObject, &CGameObject::s_ClassDesc)) {
			Gather(static_cast<CGameObject*>(pObject)->GetModel());
		} else if (IsKindOf(pObject, &CSGGroup::s_ClassDesc)) {
			CSGGroup* pGroup = static_cast<CSGGroup*>(pObject);
			for (UI32 i = 0; i < pGroup->GetChildCount(); ++i)
				Gather(pGroup->GetChild(i));
		}
	}
};

} // namespace

CGameCuller::CGameCuller() {
	m_pPool = new SGameCullerCell[POOL_SIZE];
	m_aFreeCells.Reserve(POOL_SIZE);
	// Filled from the back, because TakeCell takes from the end: the cells are then handed out
	// from the start of the pool.
	for (UI32 i = POOL_SIZE; i > 0; --i)
		m_aFreeCells.Add(&m_pPool[i - 1]);
}

CGameCuller::~CGameCuller() {
	// Has to run while the pool exists, since GiveCell resets cells inside it. It also frees the
	// pool, which leaves a null pointer for the delete below.
	ClearCells();
	m_aTree.RemoveAll();
	m_World.Reset();
	delete[] m_pPool;
	m_pPool = nullptr;
}

TSmartPtr<CSGObject> CGameCuller::CreateNew() const { return MakeRef<CGameCuller>(); }

// A value of 0 or a null world turns clipping off. The margins widen the tile map's bounds, x in x
// and y in z.
void CGameCuller::SetClipSource(CGameWorld* pWorld, UI32 uiValue, const Vec2f& vMargins) {
	m_World = pWorld;
	m_uiClipValue = uiValue;
	m_vClipMargins = vMargins;
}

CGameWorld* CGameCuller::GetClipWorld() const { return m_World.Get(); }

// ---- cells -------------------------------------------------------------------------------

SGameCullerCell* CGameCuller::TakeCell() {
	// Pool cells are used up first; after that each cell is allocated on its own, and GiveCell
	// tells the two apart.
	if (m_aFreeCells.GetCount() > 0) {
		SGameCullerCell* pCell = m_aFreeCells[m_aFreeCells.GetCount() - 1];
		m_aFreeCells.RemoveAt(m_aFreeCells.GetCount() - 1);
		return pCell;
	}
	return new SGameCullerCell();
}

void CGameCuller::GiveCell(SGameCullerCell* pCell) {
	pCell->m_uiFlags = 0;
	pCell->m_aDynamic.RemoveAll();
	pCell->m_aStatic.RemoveAll();
	// A cell whose address lies inside the pool goes back to the free list, any other was
	// allocated singly and is deleted. The entries it listed are not released here.
	if (m_pPool && pCell >= m_pPool && pCell < m_pPool + POOL_SIZE)
		m_aFreeCells.Add(pCell);
	else
		delete pCell;
}

SGameCullerCell* CGameCuller::FindCell(I32 iKey) const {
	return iKey < 0 ? nullptr : m_Cells.Find(UI32(iKey), nullptr);
}

// With the origin at 0, cells of size 64 and a width of 10, key 23 is column 3 and row 2: x from
// 192 to 256, z from 128 to 192. The square is flat at y = 0 and gets its height from
// RecomputeBox.
void CGameCuller::SquareOf(UI32 uiKey, Vec3f& vMin, Vec3f& vMax) const {
	const I64 size = I64(m_uiCellSize);
	const I64 column = m_uiWidth ? I64(uiKey % m_uiWidth) : 0;
	const I64 row = m_uiWidth ? I64(uiKey / m_uiWidth) : 0;
	const I64 half = size / 2;
	const float cx = m_vOrigin.x + float(half + size * column);
	const float cz = m_vOrigin.z + float(half + size * row);
	vMin = Vec3f(cx - float(half), 0.0f, cz - float(half));
	vMax = Vec3f(cx + float(half), 0.0f, cz + float(half));
}

I32 CGameCuller::GetCellKey(I64 column, I64 row, bool bCreate) {
	if (column < 0 || row < 0 || column >= I64(m_uiWidth) || row >= I64(m_uiDepth))
		return -1;
	const UI64 key = UI64(column) + UI64(row) * m_uiWidth;
	// Keys travel as signed numbers with -1 for no cell, so one that does not fit in 31 bits is
	// refused.
	if (key > 0x7FFFFFFFu)
		return -1;
	if (m_Cells.Contains(UI32(key)))
		return I32(key);
	// A lookup without bCreate ends here, and so does a new cell beyond MAX_CELLS; the object then
	// belongs to no cell.
	if (!bCreate || m_uiCellCount >= MAX_CELLS)
		return -1;
	SGameCullerCell* pCell = TakeCell();
	if (!pCell)
		return -1;
	pCell->m_uiFlags = CELL_EXISTS;
	const float size = float(m_uiCellSize);
	pCell->m_vMin = Vec3f(m_vOrigin.x + float(column) * size, 0.0f, m_vOrigin.z + float(row) * size);
	pCell->m_vMax = Vec3f(pCell->m_vMin.x + size, 0.0f, pCell->m_vMin.z + size);
	if (!m_Cells.Insert(UI32(key), pCell)) {
		GiveCell(pCell);
		return -1;
	}
	++m_uiCellCount;
	return I32(key);
}

I32 CGameCuller::GetCellKeyAt(float x, float z, bool bCreate) {
	I64 column, row;
	if (!CullerTrunc((x - m_vOrigin.x) * m_fInvSizeX, column) || !CullerTrunc((z - m_vOrigin.z) * m_fInvSizeZ, row))
		return -1;
	return GetCellKey(column, row, bCreate);
}

void CGameCuller::ClearCells() {
	// The keys are copied first because the loop below removes from the map, which must not happen
	// while it is being walked.
	TArray<UI32> keys;
	for (auto& link : m_Cells)
		keys.Add(link.m_Key);
	for (UI32 key : keys) {
		SGameCullerCell* pCell = m_Cells.Find(key, nullptr);
		// The cell leaves the map before its entries are released, so an OnEntryRemoved raised
		// meanwhile finds no cell and cannot change the arrays being walked below.
		m_Cells.Remove(key, pCell, true);
		if (!pCell)
			continue;
		// Merged nodes live only in their entries.
		for (UI32 i = 0; i < pCell->m_aStatic.GetCount(); ++i) {
			Dynamic* pEntry = pCell->m_aStatic[i];
			CSGObject* pObject = pEntry->m_spObject;
			if (pObject && (pObject->GetFlags() & SG_FLAG_MERGED) && !pObject->GetParentGroup())
				ReleaseDynamic(pEntry);
			else
				pEntry->m_iCell = -1;
		}
		for (UI32 i = 0; i < pCell->m_aDynamic.GetCount(); ++i)
			pCell->m_aDynamic[i]->m_iCell = -1;
		if (m_uiCellCount > 0)
			--m_uiCellCount;
		GiveCell(pCell);
	}
	m_uiCellCount = 0;
	// Cells after a clear are made one by one.
	m_aFreeCells.RemoveAll();
	// Every cell has been given back and the free list is empty, so neither points into the pool
	// any more. TakeCell now allocates singly, unless CopyFrom makes a new pool.
	delete[] m_pPool;
	m_pPool = nullptr;
	m_aTree.RemoveAll();
	m_bTreeDirty = true;
}

// Sizes of 0 are raised to 1, which keeps the division below and the key arithmetic valid. Entries
// that survive the clearing are filed again by their stored spheres; merged nodes without a parent
// do not survive it.
void CGameCuller::SetGrid(const Vec3f& origin, UI32 uiCellSize, UI32 uiWidth, UI32 uiDepth) {
	ClearCells();
	m_vOrigin = origin;
	m_uiCellSize = uiCellSize ? uiCellSize : 1;
	m_uiWidth = uiWidth ? uiWidth : 1;
	m_uiDepth = uiDepth ? uiDepth : 1;
	m_fInvSizeX = m_fInvSizeZ = 1.0f / float(m_uiCellSize);
	for (Dynamic* p = m_Entries.GetFirst(); p; p = p->GetNext())
		OnEntryAdded(p);
}

UI32 CGameCuller::GetCellObjectCount(UI32 uiCell) const {
	const SGameCullerCell* pCell = m_Cells.Find(uiCell, nullptr);
	// Static entries are not counted; GetCellObject indexes the same dynamic list.
	return pCell ? pCell->m_aDynamic.GetCount() : 0;
}

CSGObject* CGameCuller::GetCellObject(UI32 uiCell, UI32 uiIndex) const {
	const SGameCullerCell* pCell = m_Cells.Find(uiCell, nullptr);
	if (!pCell || uiIndex >= pCell->m_aDynamic.GetCount())
		return nullptr;
	return pCell->m_aDynamic[uiIndex]->m_spObject;
}

// ---- entries -----------------------------------------------------------------------------

bool CGameCuller::IsObjectVisible(const CSGObject* pChild) const {
	// An object without an entry counts as visible here, while a static entry answers false.
	const Dynamic* pEntry = FindDynamic(pChild);
	return !pEntry || !(pEntry->m_uiFlags & ENTRY_STATIC);
}

// False refuses the child. Lights with an id are also registered under it, and an object without a
// spatial part is accepted but gets no entry, so the cells do not know it.
bool CGameCuller::OnAddChild(CSGObject* pChild) {
	if (!pChild)
		return false;
	if (IsKindOf(pChild, &CSGLight::s_ClassDesc))
		if (const UI32 id = static_cast<CSGLight*>(pChild)->m_uiId)
			AddLight(id, static_cast<CSGLight*>(pChild));
	if (!pChild->GetSpatial())
		return true;
	// Read and CopyFrom offer the children again at their end; one that already has an entry must
	// not get a second.
	if (FindDynamic(pChild))
		return true;
	// Anything that is no world object counts as scenery, such as a plain node; a game object
	// decides for itself through IsStatic.
	const bool bStatic = !IsKindOf(pChild, &CWorldObject::s_ClassDesc) ||
		(IsKindOf(pChild, &CGameObject::s_ClassDesc) && static_cast<CGameObject*>(pChild)->IsStatic());
	if (bStatic && m_bBaked)
		return false;
	Dynamic* pEntry = CreateDynamic(pChild);
	if (!pEntry)
		return true;
	// Must be set before OnEntryAdded, because AddToCell and later RemoveFromCell choose the
	// cell's list by this flag.
	if (bStatic)
		pEntry->m_uiFlags |= ENTRY_STATIC;
	OnEntryAdded(pEntry);
	return true;
}

void CGameCuller::AddToCell(SGameCullerCell& cell, Dynamic* pEntry) {
	if (pEntry->m_uiFlags & ENTRY_STATIC) {
		cell.m_aStatic.Add(pEntry);
		cell.m_uiFlags |= CELL_STATIC_BOX | CELL_MERGE_STALE;
	} else {
		cell.m_aDynamic.Add(pEntry);
		// In a baked culler, entries that come and go change neither the cell's box flag nor the
		// tree.
		if (!m_bBaked)
			cell.m_uiFlags |= CELL_DYNAMIC_BOX;
	}
	if (!m_bBaked)
		m_bTreeDirty = true;
}

void CGameCuller::RemoveFromCell(SGameCullerCell& cell, I32 iKey, Dynamic* pEntry) {
	if (pEntry->m_uiFlags & ENTRY_STATIC) {
		CullerRemoveFirst(cell.m_aStatic, pEntry);
		cell.m_uiFlags |= CELL_STATIC_BOX | CELL_MERGE_STALE;
	} else {
		CullerRemoveFirst(cell.m_aDynamic, pEntry);
		if (!m_bBaked)
			cell.m_uiFlags |= CELL_DYNAMIC_BOX;
	}
	if (m_bBaked)
		return;
	m_bTreeDirty = true;
	// ReleaseCell gives the cell back, possibly deleting it, so the reference must not be used
	// after this. Baked cells have already returned above and stay even when empty.
	if (cell.m_aStatic.GetCount() == 0 && cell.m_aDynamic.GetCount() == 0)
		ReleaseCell(&cell, iKey);
}

void CGameCuller::ReleaseCell(SGameCullerCell* pCell, I32 iKey) {
	const I32 boxKey =
		GetCellKeyAt((pCell->m_vMin.x + pCell->m_vMax.x) * 0.5f, (pCell->m_vMin.z + pCell->m_vMax.z) * 0.5f, false);
	// The centre of the box names the cell as long as the box has not grown much to one side. With
	// size 64, cell 0 grown to x = 200 has its centre at 100, in column 1; another cell or none is
	// found there, and the caller's key is used.
	const I32 key = FindCell(boxKey) == pCell ? boxKey : iKey;
	if (key < 0 || !m_Cells.Remove(UI32(key), pCell))
		return;
	if (m_uiCellCount > 0)
		--m_uiCellCount;
	GiveCell(pCell);
}

// The sphere's centre alone picks the cell, however large the object is. A centre outside the grid
// gives -1; the entry is then in no cell and CullEntries does not reach it.
void CGameCuller::OnEntryAdded(Dynamic* pEntry) {
	const Vec3f& c = pEntry->m_Sphere.m_vCentre;
	pEntry->m_iCell = GetCellKeyAt(c.x, c.z, true);
	if (SGameCullerCell* pCell = FindCell(pEntry->m_iCell))
		AddToCell(*pCell, pEntry);
}

void CGameCuller::OnEntryRemoved(Dynamic* pEntry) {
	const Vec3f& c = pEntry->m_Sphere.m_vCentre;
	I64 column, row;
	if (!CullerTrunc((c.x - m_vOrigin.x) * m_fInvSizeX, column) || !CullerTrunc((c.z - m_vOrigin.z) * m_fInvSizeZ, row))
		return;
	// Looks up without creating, since a removal must not add cells.
	I32 key = GetCellKey(column, row, false);
	// An entry whose sphere was not brought up to date still names its cell.
	const SGameCullerCell* pAt = FindCell(key);
	if (!pAt || (pAt->m_aStatic.Find(pEntry) == pAt->m_aStatic.NOT_FOUND &&
					pAt->m_aDynamic.Find(pEntry) == pAt->m_aDynamic.NOT_FOUND))
		key = pEntry->m_iCell;
	if (SGameCullerCell* pCell = FindCell(key))
		RemoveFromCell(*pCell, key, pEntry);
	pEntry->m_iCell = -1;
}

void CGameCuller::OnEntryMoved(Dynamic* pEntry) {
	CSGObject* pObject = pEntry->m_spObject;
	if (const CSpatial* pSpatial = pObject ? pObject->GetSpatial() : nullptr)
		pEntry->m_Sphere = pSpatial->m_World.m_Sphere;
	const Vec3f& c = pEntry->m_Sphere.m_vCentre;
	// Creates the target cell if needed. An object that leaves the grid gets -1 and sits in no
	// cell until a later move brings it back.
	const I32 newKey = GetCellKeyAt(c.x, c.z, true);
	const I32 oldKey = pEntry->m_iCell;
	if (newKey == oldKey)
		return;
	pEntry->m_iCell = newKey;
	if (SGameCullerCell* pCell = FindCell(newKey))
		AddToCell(*pCell, pEntry);
	if (SGameCullerCell* pOld = FindCell(oldKey))
		RemoveFromCell(*pOld, oldKey, pEntry);
}

// ---- the cull pass -----------------------------------------------------------------------

void CGameCuller::RecomputeBox(UI32 uiKey, SGameCullerCell& cell) {
	// Starts again from the bare square, so a box can also shrink after an object has left.
	SquareOf(uiKey, cell.m_vMin, cell.m_vMax);
	Vec3f oMin, oMax;
	for (UI32 i = 0; i < cell.m_aDynamic.GetCount(); ++i)
		if (CullerObjectBox(cell.m_aDynamic[i]->m_spObject, oMin, oMax))
			CullerGrow(cell.m_vMin, cell.m_vMax, oMin, oMax);
	for (UI32 i = 0; i < cell.m_aStatic.GetCount(); ++i)
		if (CullerObjectBox(cell.m_aStatic[i]->m_spObject, oMin, oMax))
			CullerGrow(cell.m_vMin, cell.m_vMax, oMin, oMax);
	cell.m_uiFlags &= ~(CELL_STATIC_BOX | CELL_DYNAMIC_BOX);
}

// Measures just the cells whose box flags are set, or all of them after Read and CopyFrom, and
// then builds the tree from the boxes; the order matters because the tree copies them.
void CGameCuller::RefreshTree() {
	if (!m_bTreeDirty)
		return;
	for (auto& link : m_Cells)
		if (m_bRefreshAll || (link.m_Value->m_uiFlags & (CELL_STATIC_BOX | CELL_DYNAMIC_BOX)))
			RecomputeBox(link.m_Key, *link.m_Value);
	RebuildTree();
	m_bTreeDirty = false;
	m_bRefreshAll = false;
}

// The tree is an array in heap order: the children of node n are at 2n + 1 and 2n + 2. A node's
// value is a cell key for a leaf, -1 for an empty node and -2 for one with children.
void CGameCuller::RebuildTree() {
	m_aTree.RemoveAll();
	m_aTreeItems.RemoveAll();
	SGameCullerTreeNode root;
	const UI32 width = m_uiWidth ? m_uiWidth : 1;
	for (auto& link : m_Cells) {
		m_aTreeItems.Add(SGameCullerTreeItem {link.m_Key, link.m_Key % width, 0, link.m_Value});
		CullerGrow(root.m_vMin, root.m_vMax, link.m_Value->m_vMin, link.m_Value->m_vMax);
	}
	const UI32 count = m_aTreeItems.GetCount();
	root.m_iValue = count == 0 ? -1 : count == 1 ? I32(m_aTreeItems[0].m_uiKey) : -2;
	m_aTree.Add(root);
	if (count > 1)
		SplitNode(0, 0, count);
}

// Each node's cells are one run of the item list: a split sorts the run and
// halves it, so the whole build works in that one list.
void CGameCuller::SplitNode(UI32 uiNode, UI32 uiBegin, UI32 uiEnd) {
	const UI32 right = 2 * uiNode + 2;
	// The array may move when it grows, so this comes before the reference to the node is taken;
	// that reference is not used after the recursion starts.
	if (m_aTree.GetCount() < right + 1)
		m_aTree.SetCount(right + 1);
	const SGameCullerTreeNode& node = m_aTree[uiNode];
	const bool bAlongX = (node.m_vMax.x - node.m_vMin.x) > (node.m_vMax.z - node.m_vMin.z);
	SGameCullerTreeItem* pItems = &m_aTreeItems[0];
	if (bAlongX) {
		// By column, cells of one column in the order they came.
		for (UI32 i = uiBegin; i < uiEnd; ++i)
			pItems[i].m_uiOrder = i;
		// std::sort does not keep the order of equal items, so the position noted above breaks
		// ties within a column.
		std::sort(pItems + uiBegin, pItems + uiEnd, [](const SGameCullerTreeItem& a, const SGameCullerTreeItem& b) {
			return a.m_uiColumn != b.m_uiColumn ? a.m_uiColumn < b.m_uiColumn : a.m_uiOrder < b.m_uiOrder;
		});
	} else {
		// Keys count along the rows, so sorting by key orders the cells by z first. Keys are
		// unique and need no tie-break.
		std::sort(pItems + uiBegin, pItems + uiEnd,
			[](const SGameCullerTreeItem& a, const SGameCullerTreeItem& b) { return a.m_uiKey < b.m_uiKey; });
	}
	// An odd run gives the extra cell to the right half. Five cells split into 2 and 3: node 1
	// gets leaves 3 and 4, node 2 gets leaf 5 and node 6, whose leaves are 13 and 14. Slots 7 to
	// 12 stay unfilled.
	const UI32 middle = uiBegin + (uiEnd - uiBegin) / 2;
	const UI32 bounds[3] = {uiBegin, middle, uiEnd};
	for (UI32 side = 0; side < 2; ++side) {
		SGameCullerTreeNode child;
		for (UI32 i = bounds[side]; i < bounds[side + 1]; ++i)
			CullerGrow(child.m_vMin, child.m_vMax, pItems[i].m_pCell->m_vMin, pItems[i].m_pCell->m_vMax);
		const UI32 count = bounds[side + 1] - bounds[side];
		child.m_iValue = count == 0 ? -1 : count == 1 ? I32(pItems[bounds[side]].m_uiKey) : -2;
		m_aTree[2 * uiNode + 1 + side] = child;
	}
	for (UI32 side = 0; side < 2; ++side)
		if (bounds[side + 1] - bounds[side] > 1)
			SplitNode(2 * uiNode + 1 + side, bounds[side], bounds[side + 1]);
}

void CGameCuller::CullEntries(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	(void)pContext;
	m_aVisible.RemoveAll();
	RefreshTree();
	if (m_aTree.GetCount() == 0)
		return;
	// Without a camera there is no frustum: no box or sphere is tested and every cell in the tree
	// is taken.
	const SFrustum* pFrustum = pCamera ? &CurrentFrustum(pCamera) : nullptr;
	TArray<SCullerVisibleCell, 64, 8> visible;
	// Node index and whether testing is still on.
	TArray<UI64> stack;
	// A stack item is the node index times 2, plus 1 while testing is on; the value 1 is therefore
	// the root with testing on.
	stack.Add(1);
	while (stack.GetCount() > 0) {
		const UI64 top = stack[stack.GetCount() - 1];
		stack.RemoveAt(stack.GetCount() - 1);
		const UI32 index = UI32(top >> 1);
		bool bTest = (top & 1) != 0;
		if (index >= m_aTree.GetCount())
			continue;
		const SGameCullerTreeNode& node = m_aTree[index];
		if (node.m_iValue == -1)
			continue;
		if (bTest && pFrustum) {
			// A result of 1 drops the whole subtree. A result of 0 ends testing for everything
			// below, including the spheres of the entries; any other result keeps testing on.
			const int side = pFrustum->ClassifyBox(node.m_vMin, node.m_vMax);
			if (side == 1)
				continue;
			if (side == 0)
				bTest = false;
		}
		if (node.m_iValue != -2) {
			SGameCullerCell* pCell = FindCell(node.m_iValue);
			if (!pCell)
				continue;
			const Vec3f centre = (pCell->m_vMin + pCell->m_vMax) * 0.5f;
			const float depth = pFrustum ? pFrustum->m_aPlanes[0].Distance(centre) : 0.0f;
			visible.Add(SCullerVisibleCell {pCell, depth, bTest && pFrustum != nullptr});
			continue;
		}
		// Right first on the stack: the left child is walked first.
		stack.Add((UI64(2 * index + 2) << 1) | (bTest ? 1 : 0));
		stack.Add((UI64(2 * index + 1) << 1) | (bTest ? 1 : 0));
	}
	// Cells are ordered by the distance of their centre from plane 0, smallest first. The sort is
	// stable, so equal depths, such as the zeros without a camera, keep the order of the walk.
	if (visible.GetCount() > 1)
		std::stable_sort(&visible[0], &visible[0] + visible.GetCount(),
			[](const SCullerVisibleCell& a, const SCullerVisibleCell& b) { return a.fDepth < b.fDepth; });
	// The static entries of all visible cells are listed before the first dynamic one; within each
	// pass the cells keep their depth order.
	for (UI32 pass = 0; pass < 2; ++pass)
		for (UI32 c = 0; c < visible.GetCount(); ++c) {
			const SCullerVisibleCell& v = visible[c];
			const auto& entries = pass == 0 ? v.pCell->m_aStatic : v.pCell->m_aDynamic;
			for (UI32 i = 0; i < entries.GetCount(); ++i) {
				Dynamic* pEntry = entries[i];
				CSGObject* pObject = pEntry->m_spObject;
				if ((pEntry->m_uiFlags & ENTRY_COLLECTED) || !pObject || pObject->IsHidden())
					continue;
				if (v.bTest && pFrustum->IsSphereOutside(pEntry->m_Sphere.m_vCentre, pEntry->m_Sphere.m_fRadius)) {
					pObject->SetFlags(pObject->GetFlags() & ~SG_FLAG_IN_VIEW);
					continue;
				}
				pObject->SetFlags(pObject->GetFlags() | SG_FLAG_IN_VIEW);
				// Keeps an entry from being listed twice. Nothing in this method clears the flag,
				// and an entry that still carries it is skipped above.
				pEntry->m_uiFlags |= ENTRY_COLLECTED;
				m_aVisible.Add(pEntry);
			}
		}
}

// ---- the bake ----------------------------------------------------------------------------

bool CGameCuller::GetClipBox(Vec3f& vMin, Vec3f& vMax) const {
	const CGameWorld* pWorld = m_World.Get();
	if (!pWorld || !m_uiClipValue)
		return false;
	const STileBounds& b = pWorld->GetTileMap().Bounds();
	// Bounds from x = 0 with a width of 256 and a margin of 16 give -16 to 272. The height range
	// is fixed and does not depend on the map.
	vMin = Vec3f(b.x - m_vClipMargins.x, -100.0f, b.z - m_vClipMargins.y);
	vMax = Vec3f(b.x + b.width + m_vClipMargins.x, 100.0f, b.z + b.depth + m_vClipMargins.y);
	return true;
}

void CGameCuller::ReleaseEmptyCells() {
	TArray<UI32> empty;
	for (auto& link : m_Cells)
		if (link.m_Value->m_aStatic.GetCount() == 0 && link.m_Value->m_aDynamic.GetCount() == 0)
			empty.Add(link.m_Key);
	// The empty cells were noted by key first, so the map is not changed while it is walked.
	for (UI32 key : empty)
		if (SGameCullerCell* pCell = m_Cells.Find(key, nullptr)) {
			m_Cells.Remove(key, pCell);
			if (m_uiCellCount > 0)
				--m_uiCellCount;
			GiveCell(pCell);
		}
	if (empty.GetCount() > 0)
		m_bTreeDirty = true;
}

void CGameCuller::RecomputeBounds() {
	Vec3f vMin(kCullerBig, kCullerBig, kCullerBig), vMax(-kCullerBig, -kCullerBig, -kCullerBig);
	for (auto& link : m_Cells)
		CullerGrow(vMin, vMax, link.m_Value->m_vMin, link.m_Value->m_vMax);
	// With no cells the box would still be inside out, so a zero box is stored instead.
	if (m_Cells.GetCount() == 0)
		vMin = vMax = Vec3f(0, 0, 0);
	m_vBoundsMin = vMin;
	m_vBoundsMax = vMax;
}

// Builds one node for the cell's static objects, with its origin at a grid corner and one shape
// per layer mask. The live objects stay where they are; a cell without static objects gives null.
TSmartPtr<CSGNode> CGameCuller::MergeCell(SGameCullerCell& cell) {
	if (cell.m_aStatic.GetCount() == 0)
		return TSmartPtr<CSGNode>();
	SCullerGather gather;
	if (GetClipBox(gather.settings.m_vClipMin, gather.settings.m_vClipMax))
		gather.settings.m_bClip = true;
	I64 column = 0, row = 0;
	// The centre of a grown box can fall into a neighbouring square. The geometry still ends up in
	// the right place, because toCell is the inverse of the very placement chosen here.
	CullerTrunc(((cell.m_vMin.x + cell.m_vMax.x) * 0.5f - m_vOrigin.x) * m_fInvSizeX, column);
	CullerTrunc(((cell.m_vMin.z + cell.m_vMax.z) * 0.5f - m_vOrigin.z) * m_fInvSizeZ, row);
	TSmartPtr<CSGNode> spNode = MakeRef<CSGNode>();
	Matrix43 place = Matrix43::Identity();
	place.SetRow(3, Vec3f(m_vOrigin.x + float(column) * float(m_uiCellSize), 0.0f,
						m_vOrigin.z + float(row) * float(m_uiCellSize)));
	spNode->SetTransform(place);
	// Computes the world matrix at once; the two lines below read it.
	spNode->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	gather.cellWorld = spNode->m_World.m_mMatrix;
	gather.toCell = CullerInverse(gather.cellWorld);
	gather.pNode = spNode;
	for (UI32 i = 0; i < cell.m_aStatic.GetCount(); ++i) {
		CSGObject* pObject = cell.m_aStatic[i]->m_spObject;
		if (!pObject)
			continue;
		// Gather reads world matrices, so each object is brought up to date before it is gathered.
		pObject->UpdateFromRoot(nullptr, 0);
		pObject->GetBoundingSphere();
		gather.Gather(pObject);
	}
	Vec3f vMin(kCullerBig, kCullerBig, kCullerBig), vMax(-kCullerBig, -kCullerBig, -kCullerBig);
	bool bShapes = false;
	for (UI32 mask : gather.masks) {
		CMeshBuilder* pBuilder = gather.builders.Find(mask, nullptr);
		TSmartPtr<CPolyMesh> spMesh = pBuilder ? pBuilder->Build() : TSmartPtr<CPolyMesh>();
		if (!spMesh)
			continue;
		TSmartPtr<CSGPolyShape> spShape = MakeRef<CSGPolyShape>();
		spShape->SetMesh(spMesh);
		spShape->GetBoundingSphere();
		spShape->SetLayerMask(mask);
		spNode->AddChild(spShape);
		// The node takes on the masks of all its shapes, so that its own mask covers each layer
		// one of them belongs to.
		spNode->SetLayerMask(spNode->GetLayerMask() | mask);
		const SBox& box = spShape->m_Box;
		CullerGrow(vMin, vMax, box.m_vCentre - box.m_vExtent, box.m_vCentre + box.m_vExtent);
		bShapes = true;
	}
	if (bShapes) {
		// The box covers the merged shapes; cloned animations do not widen it. The sphere around
		// it has half the box's diagonal as radius: extents of (3, 0, 4) give 5.
		spNode->m_Box.m_vCentre = (vMin + vMax) * 0.5f;
		spNode->m_Box.m_vExtent = (vMax - vMin) * 0.5f;
		spNode->m_Local.m_Sphere = SSphere(spNode->m_Box.m_vCentre, spNode->m_Box.m_vExtent.Length());
	}
	spNode->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	spNode->GetBoundingSphere();
	cell.m_uiFlags &= ~CELL_MERGE_STALE;
	return spNode;
}

// Writes the base data, then bounds, origin, cell size, width, depth and cell count, and for each
// cell its key, its flags and, where there is one, its merged node. Read expects exactly this
// order.
bool CGameCuller::Write(CStreamWriter& writer) const {
	if (!CSGCuller::Write(writer))
		return false;
	// The bake settles the culler's own state before it is written.
	CGameCuller& self = const_cast<CGameCuller&>(*this);
	self.UpdateFromRoot(nullptr, 0);
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
		if (CSGObject* pChild = m_aChildren[i])
			pChild->GetBoundingSphere();
	// A baked culler keeps its empty cells. Otherwise they go now, before the tree and the bounds
	// are worked out from the cells that remain.
	if (!m_bBaked)
		self.ReleaseEmptyCells();
	// Brings outdated cell boxes up to date; RecomputeBounds and the clip test below both read
	// them.
	self.RefreshTree();
	self.RecomputeBounds();
	Vec3f clipMin, clipMax;
	const bool bClip = GetClipBox(clipMin, clipMax);
	TArray<UI32> keys;
	for (const auto& link : m_Cells) {
		const SGameCullerCell* pCell = link.m_Value;
		Vec3f sMin, sMax;
		SquareOf(link.m_Key, sMin, sMax);
		const float cx = (sMin.x + sMax.x) * 0.5f, cz = (sMin.z + sMax.z) * 0.5f;
		if (std::floor(cx) <= -7000.0f || std::floor(cz) <= -7000.0f)
			continue;
		// Leaves out a cell whose grown box lies wholly beyond the clip box on at least one axis;
		// one that just touches it is kept.
		if (bClip && (pCell->m_vMax.x < clipMin.x || pCell->m_vMin.x > clipMax.x || pCell->m_vMax.y < clipMin.y ||
						 pCell->m_vMin.y > clipMax.y || pCell->m_vMax.z < clipMin.z || pCell->m_vMin.z > clipMax.z))
			continue;
		keys.Add(link.m_Key);
	}
	// The count precedes the cells in the stream, which is why the keys are collected before
	// anything is merged.
	const UI32 count = keys.GetCount();
	if (!writer.WriteVector3(m_vBoundsMin) || !writer.WriteVector3(m_vBoundsMax) || !writer.WriteVector3(m_vOrigin) ||
		!writer.Write(&m_uiCellSize, 4) || !writer.Write(&m_uiWidth, 4) || !writer.Write(&m_uiDepth, 4) ||
		!writer.Write(&count, 4))
		return false;
	for (UI32 key : keys) {
		SGameCullerCell* pCell = m_Cells.Find(key, nullptr);
		TSmartPtr<CSGNode> spNode = self.MergeCell(*pCell);
		// Read after MergeCell, which clears the stale bit, so the stream does not carry it. The
		// node bit goes into the written value and tells Read whether a node follows.
		const UI32 flags = pCell->m_uiFlags | (spNode ? CELL_HAS_NODE : 0u);
		if (!writer.Write(&key, 4) || !writer.Write(&flags, 4))
			return false;
		if (spNode && !spNode->Write(writer))
			return false;
		pCell->m_uiFlags &= ~CELL_MERGE_STALE;
	}
	return true;
}

// ---- reading and copying -----------------------------------------------------------------

bool CGameCuller::Read(CStreamReader& reader) {
	if (!CSGCuller::Read(reader))
		return false;
	// Releases the old merged nodes and empties the map before the grid is overwritten, since old
	// keys mean other squares under a new width.
	ClearCells();
	UI32 count = 0;
	if (!reader.ReadVector3(m_vBoundsMin) || !reader.ReadVector3(m_vBoundsMax) || !reader.ReadVector3(m_vOrigin) ||
		!reader.Read(&m_uiCellSize, 4) || !reader.Read(&m_uiWidth, 4) || !reader.Read(&m_uiDepth, 4) ||
		!reader.Read(&count, 4))
		return false;
	// Multiplied in 64 bits: 70000 by 70000 is 4900000000, which would wrap in 32 bits and pass
	// the check below.
	const UI64 cells = UI64(m_uiWidth) * UI64(m_uiDepth);
	if (m_uiCellSize == 0 || m_uiWidth == 0 || m_uiDepth == 0 || cells > 0xFFFFFFFFull) {
		if (CPlatform* pPlatform = Platform())
			pPlatform->LogMessage("CGameCuller::Read: a grid of %u x %u cells of size %u", m_uiWidth, m_uiDepth,
				m_uiCellSize);
		return false;
	}
	m_fInvSizeX = m_fInvSizeZ = 1.0f / float(m_uiCellSize);
	if (count > MAX_CELLS)
		return false;
	UI32 taken = 0;
	for (UI32 i = 0; i < count; ++i) {
		UI32 key = 0, flags = 0;
		if (!reader.Read(&key, 4) || !reader.Read(&flags, 4))
			return false;
		// The key comes from the stream, so it must lie inside the grid and also fit the signed
		// form used for m_iCell.
		if (UI64(key) >= cells || key > 0x7FFFFFFFu) {
			if (CPlatform* pPlatform = Platform())
				pPlatform->LogMessage("CGameCuller::Read: cell key %u outside a grid of %llu", key,
					static_cast<unsigned long long>(cells));
			return false;
		}
		// A second cell with the same key makes the read fail. Here as at the other failures,
		// cells read so far stay in the map and the culler is not marked as baked.
		if (m_Cells.Contains(key))
			return false;
		SGameCullerCell* pCell = TakeCell();
		if (!pCell || !m_Cells.Insert(key, pCell)) {
			if (pCell)
				GiveCell(pCell);
			return false;
		}
		++m_uiCellCount;
		++taken;
		SquareOf(key, pCell->m_vMin, pCell->m_vMax);
		pCell->m_uiFlags = flags | CELL_EXISTS;
		if (!(flags & CELL_HAS_NODE))
			continue;
		TSmartPtr<CSGNode> spNode = MakeRef<CSGNode>();
		if (!spNode->Read(reader))
			return false;
		// The world matrix and the bounds must be current before the cell's box is grown from them
		// further down.
		spNode->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		spNode->GetBoundingSphere();
		CullerMarkSubtree(spNode, SG_FLAG_MERGED_PART | SG_FLAG_ALWAYS_IN_VIEW);
		// The root alone gets SG_FLAG_MERGED; ClearCells and CopyFrom recognise a merged node by
		// it.
		spNode->SetFlags(spNode->GetFlags() | SG_FLAG_MERGED | SG_FLAG_ALWAYS_IN_VIEW);
		if (Dynamic* pEntry = CreateDynamic(spNode)) {
			pEntry->m_uiFlags |= ENTRY_STATIC | ENTRY_UPDATE_OBJECT;
			pEntry->m_iCell = I32(key);
			// Added directly and not through AddToCell, which would mark a freshly read cell as
			// stale for merging.
			pCell->m_aStatic.Add(pEntry);
		}
		pCell->m_uiFlags &= ~0x1E00u;
		// The centre is transformed but the extent is not turned, which is exact for the plain
		// shift that MergeCell gives its nodes.
		const Vec3f c = spNode->m_World.m_mMatrix.TransformPoint(spNode->m_Box.m_vCentre);
		const Vec3f& e = spNode->m_Box.m_vExtent;
		if (e.LengthSq() > 0.0f)
			CullerGrow(pCell->m_vMin, pCell->m_vMax, c - e, c + e);
	}
	if (taken != count)
		return false;
	// Set before the children are offered to OnAddChild, which then makes no new entries for
	// static ones.
	m_bBaked = true;
	m_bTreeDirty = true;
	m_bRefreshAll = true;
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
		if (CSGObject* pChild = m_aChildren[i])
			OnAddChild(pChild);
	return true;
}

void CGameCuller::CopyFrom(const CSGObject& other, bool bDeep) {
	// Drops this culler's own merged nodes and cells first. When the source is not a game culler,
	// the base copy is all that follows.
	ClearCells();
	CSGCuller::CopyFrom(other, bDeep);
	if (!IsKindOf(&other, &CGameCuller::s_ClassDesc))
		return;
	const CGameCuller& source = static_cast<const CGameCuller&>(other);
	m_vBoundsMin = source.m_vBoundsMin;
	m_vBoundsMax = source.m_vBoundsMax;
	m_vOrigin = source.m_vOrigin;
	m_uiCellSize = source.m_uiCellSize;
	m_uiWidth = source.m_uiWidth;
	m_uiDepth = source.m_uiDepth;
	m_fInvSizeX = source.m_fInvSizeX;
	m_fInvSizeZ = source.m_fInvSizeZ;
	// ClearCells has freed the pool, so a new one is made for the cells copied below.
	if (!m_pPool) {
		m_pPool = new SGameCullerCell[POOL_SIZE];
		m_aFreeCells.Reserve(POOL_SIZE);
		for (UI32 i = POOL_SIZE; i > 0; --i)
			m_aFreeCells.Add(&m_pPool[i - 1]);
	}
	for (const auto& link : source.m_Cells) {
		const SGameCullerCell* pFrom = link.m_Value;
		SGameCullerCell* pCell = TakeCell();
		pCell->m_uiFlags = pFrom->m_uiFlags;
		pCell->m_vMin = pFrom->m_vMin;
		pCell->m_vMax = pFrom->m_vMax;
		for (UI32 i = 0; i < pFrom->m_aStatic.GetCount(); ++i) {
			CSGObject* pObject = pFrom->m_aStatic[i]->m_spObject;
			// Merged nodes are held by their entries and not as children, so they have to be
			// cloned here. Other static entries are passed over.
			if (!pObject || !(pObject->GetFlags() & SG_FLAG_MERGED))
				continue;
			TSmartPtr<CSGObject> spClone = SG::Clone(pObject);
			if (Dynamic* pEntry = spClone ? CreateDynamic(spClone) : nullptr) {
				pEntry->m_uiFlags |= ENTRY_STATIC | ENTRY_UPDATE_OBJECT;
				pEntry->m_iCell = I32(link.m_Key);
				pCell->m_aStatic.Add(pEntry);
			}
		}
		if (!m_Cells.Insert(link.m_Key, pCell)) {
			GiveCell(pCell);
			continue;
		}
		++m_uiCellCount;
	}
	// Taken over before the children are offered below, so a copy of a baked culler treats static
	// children as its source does.
	m_bBaked = source.m_bBaked;
	m_bTreeDirty = true;
	// Has the next RefreshTree measure every copied cell again, whatever flags came with it.
	m_bRefreshAll = true;
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
		if (CSGObject* pChild = m_aChildren[i])
			OnAddChild(pChild);
}

} // namespace vorn
