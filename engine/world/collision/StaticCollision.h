/*
 * StaticCollision.h: CStaticCollision ("STCO"), a level's unmoving collision:
 * its triangles (a CTriangleArray), convex polygons and own bodies, filed in
 * a sparse hash of grid cells, read from and written to the level's scene
 * stream (and a compact raw form). Made by the scene's factory or by the
 * world, read once, then only queried on the main thread. A read that fails
 * leaves the collision as Clear does and says why on the read log.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"
#include "engine/scene/SGResources.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/collision/EPA.h"
#include "engine/world/collision/Triangle.h"

namespace vorn {

class CCollision;
class CCandidates;
class ILog;

// Gather flags of the cell queries.
constexpr UI32 GATHER_PRIMARY = 1;   // primary triangles; with 1 or 2 also extra references and convexes
constexpr UI32 GATHER_SECONDARY = 2; // secondary triangles
constexpr UI32 GATHER_BODIES = 4;    // bodies chained into the cells
constexpr UI32 GATHER_CELLS = 8;     // the cells themselves
constexpr UI32 GATHER_CREATE = 16;   // missing cells are made (a reach of at most MAX_BODY_CELLS)
constexpr UI32 GATHER_EXACT = 32;    // exact overlap tests against the query sphere
// Sphere gathers only: triangles whose box keeps clear of the box around the
// query sphere are left out, as no contact can come of them.
constexpr UI32 GATHER_NEAR = 64;

class CStaticCollision : public CCollisionResource {
	VORN_DECLARE_SERIALIZABLE(CStaticCollision)
public:
	static constexpr UI32 MAX_CELLS = 200000;
	static constexpr UI32 MAX_INDICES = 600000;
	static constexpr UI32 MAX_BUCKETS = 0x40000;
	static constexpr UI32 SCRATCH_SIZE = 1024;
	static constexpr UI32 LINK_POOL_SIZE = 32768;
	// The most cells a body given to AddBody is filed into (16 cubed), and
	// the largest reach a gather makes missing cells for.
	static constexpr UI32 MAX_BODY_CELLS = 4096;
	static constexpr UI32 INITIAL_CANDIDATE_SETS = 3;

	// A box of a triangle's or a cell's contents, per axis.
	struct SIndexBox {
		float m_afLo[3];
		float m_afHi[3];
	};
	struct SBodyLink {
		SBodyLink* m_pNext;
		CCollisionBody* m_pBody;
	};
	struct SCell {
		SCell* m_pNext = nullptr;
		UI32 m_uiKey = 0;
		// Primary triangles are the index table's entries first .. first +
		// count - 1, the secondary ones the extra entries after them.
		UI32 m_uiFirst = 0;
		UI32 m_uiCount = 0;
		UI32 m_uiExtra = 0;
		SBodyLink* m_pBodies = nullptr;
		TArray<UI32> m_aTriangleRefs;
		TArray<UI32> m_aConvexes;
	};

	// What one query found: triangles, convexes, bodies and cells, each with
	// the wrap offset by which it lies away from the query point (the object
	// minus its offset lies next to the point). Remove moves the last entry
	// into the gap. The sets are scratch: valid until their handle drops.
	class ICandidates {
	public:
		class Ptr;

		virtual void AddTriangle(CTriangle* p, const Vec3f& vOffset) = 0;
		virtual void RemoveTriangle(UI32 i) = 0;
		virtual UI32 GetTriangleCount() const = 0;
		virtual CTriangle* GetTriangle(UI32 i) = 0;
		virtual const CTriangle* GetTriangle(UI32 i) const = 0;
		virtual const Vec3f& GetTriangleOffset(UI32 i) const = 0;
		virtual void AddConvex(CPolyPlaneConvex* p, const Vec3f& vOffset) = 0;
		virtual void RemoveConvex(UI32 i) = 0;
		virtual UI32 GetConvexCount() const = 0;
		virtual CPolyPlaneConvex* GetConvex(UI32 i) = 0;
		virtual const CPolyPlaneConvex* GetConvex(UI32 i) const = 0;
		virtual const Vec3f& GetConvexOffset(UI32 i) const = 0;
		virtual void AddBody(CCollisionBody* p, const Vec3f& vOffset) = 0;
		virtual void RemoveBody(UI32 i) = 0;
		virtual UI32 GetBodyCount() const = 0;
		virtual CCollisionBody* GetBody(UI32 i) = 0;
		virtual const CCollisionBody* GetBody(UI32 i) const = 0;
		virtual const Vec3f& GetBodyOffset(UI32 i) const = 0;
		virtual void AddCell(SCell* p, const Vec3f& vOffset) = 0;
		virtual void RemoveCell(UI32 i) = 0;
		virtual UI32 GetCellCount() const = 0;
		virtual SCell* GetCell(UI32 i) = 0;
		virtual const SCell* GetCell(UI32 i) const = 0;
		virtual const Vec3f& GetCellOffset(UI32 i) const = 0;
		// Empties the four lists; their storage stays.
		virtual void Clear() = 0;
		// Hands every triangle, body and convex to the system's visitors.
		virtual void Collide(CCollision* pContext) = 0;
		virtual ~ICandidates() {}
	};

	// The handle of one query's set: counted on its own; the last drop ends
	// the query (the owner's depth goes down by one). Handles are dropped in
	// the reverse order of their queries.
	struct SHandleRecord {
		I32 m_nRefs = 0;
		I32 m_iDepth = -1;
		CStaticCollision* m_pOwner = nullptr;
		ICandidates* m_pSet = nullptr;
	};

	CStaticCollision();
	~CStaticCollision() override;
	CStaticCollision(const CStaticCollision&) = delete;
	CStaticCollision& operator=(const CStaticCollision&) = delete;

	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	// Plain floats; no wrap region, convexes or bodies.
	bool ReadRaw(CStreamReader& reader);
	bool WriteRaw(CStreamWriter& writer) const;

	// A grid over the box with cells of the given size (grown by 1.5 until
	// the three axes' indices fit 32 bits).
	void SetupGrid(const Vec3f& vCellSize, const Vec3f& vMin, const Vec3f& vMax);
	void SetCellSize(const Vec3f& vCellSize);
	// The triangle indices of the cells within radius of the point into the
	// scratch list (at most SCRATCH_SIZE); true when it holds any.
	bool GatherTriangles(const Vec3f& vPoint, bool bPrimary, bool bSecondary, float fRadius);
	const UI32* GetScratch() const { return m_auiScratch; }
	UI32 GetScratchCount() const { return m_nScratch; }
	// Links every triangle to the ones sharing its edges (streams before 0x10021).
	void BuildNeighbours();
	// The convex, or a shared empty one for an index out of range.
	const CPolyPlaneConvex& GetConvex(UI32 i) const;
	// Owns the body and chains it into every cell whose box it overlaps
	// (cells are made where missing; a body reaching more than
	// MAX_BODY_CELLS is kept unfiled); false for a null body.
	bool AddBody(CCollisionBody* pBody);
	// For content tools: takes the triangles (one reference) and the
	// convexes (owned) and files them into loaded cells of the grid set up
	// before, each into every cell its box reaches (primary triangles first,
	// then secondary, per cell); the bounds become the occupied box.
	bool Build(CTriangleArray* pTriangles, const TArray<CPolyPlaneConvex*>& apConvexes);
	SCell* FindCell(UI32 uiKey);
	// The cell, made at run time where missing; null without a bucket array
	// (before a grid is set up or read).
	SCell* GetOrCreateCell(UI32 uiKey);
	SCell* GetOrCreateCell(UI32 ix, UI32 iy, UI32 iz) { return GetOrCreateCell(MakeKey(ix, iy, iz)); }

	// ---- queries (each returns the handle of a set that stays valid until
	// the handle drops; queries nest) ----
	// Everything near the sphere; the flags are the GATHER_ bits.
	ICandidates::Ptr GatherSphere(const Vec3f& vPoint, UI32 uiFlags, float fRadius);
	// One cell's contents, offsets taken against the origin. Marks stay set:
	// a cell walk clears them when it ends (ClearCellMarks).
	ICandidates::Ptr GatherCell(SCell* pCell, UI32 uiFlags);
	// A cleared set at the next depth.
	ICandidates::Ptr AcquireCandidates();
	// True when no segment inside the box can cross a triangle filed in a
	// cell the box reaches, as the segment tests and ray casts decide a
	// crossing (bodies are not looked at): queries that mostly run through
	// open air skip their walk. False wherever it cannot be sure: a polygon
	// in a reached cell, a triangle it cannot bound, more than a few cells,
	// a box of NaNs.
	bool IsBoxClear(const Vec3f& vMin, const Vec3f& vMax);
	// The set of the current depth; null when no query runs.
	ICandidates* GetCurrentCandidates();
	I32 GetQueryDepth() const { return m_iDepth; }
	UI32 GetCandidateSetCount() const { return m_apSets.GetCount(); }
	// Clears the visited marks of everything filed in the cell that a gather
	// of the kinds (the GATHER_ bits) can have marked.
	void ClearCellMarks(SCell& cell, UI32 uiKinds = ~0u);
	// Cell indices and in-cell fractions of the point on the axes with bits.
	void PointToCell(const Vec3f& vPoint, UI32 auiIndex[3], float afFraction[3]) const {
		const float p[3] = {vPoint.x, vPoint.y, vPoint.z};
		const float lo[3] = {m_vQueryMin.x, m_vQueryMin.y, m_vQueryMin.z}, hi[3] = {m_vQueryMax.x, m_vQueryMax.y, m_vQueryMax.z};
		const float offset[3] = {m_vOffsetCells.x, m_vOffsetCells.y, m_vOffsetCells.z}, inv[3] = {m_vInvCell.x, m_vInvCell.y, m_vInvCell.z};
		for (int i = 0; i < 3; ++i) {
			if (m_auiBits[i] == 0) {
				auiIndex[i] = 0;
				continue;
			}
			const float v = p[i] > lo[i] ? (p[i] < hi[i] ? p[i] : hi[i]) : lo[i];
			const double f = double(offset[i]) + double(inv[i]) * double(v);
			const UI32 last = m_auiMask[i] >> m_auiShift[i];
			const UI32 index = f > 0.0 ? (f >= double(last) ? last : UI32(f)) : 0;
			auiIndex[i] = index;
			afFraction[i] = float(f - double(index));
		}
	}
	// Clips the segment to the occupied box; false when it misses it.
	bool ClipSegment(Vec3f& vStart, Vec3f& vEnd) const;
	// Inclusive index ranges of the cells within radius of the point.
	void GetCellRange(const Vec3f& vPoint, float fRadius, UI32 auiLo[3], UI32 auiHi[3]) const {
		const float p[3] = {vPoint.x, vPoint.y, vPoint.z};
		for (int i = 0; i < 3; ++i) {
			auiLo[i] = CellIndex(i, p[i] - fRadius);
			auiHi[i] = CellIndex(i, p[i] + fRadius);
		}
	}
	// The cell box at the cell's centre minus the offset.
	CCollisionBodyBox& PlaceCellBox(const SCell& cell, const Vec3f& vOffset);
	// The offset by which an object at o lies away from the query point p
	// across the wrap region (zero without wrap).
	Vec3f GetWrapOffset(const Vec3f& o, const Vec3f& p) const;
	void SetWrap(bool bWrap, const Vec3f& vMin, const Vec3f& vMax) {
		m_bWrap = bWrap;
		m_vWrapMin = vMin;
		m_vWrapMax = vMax;
	}

	// ---- link records chaining bodies into cells ----
	// From the pool, else from the heap when allowed, else null.
	SBodyLink* AllocLink();
	void FreeLink(SBodyLink* pLink);
	void SetHeapLinksAllowed(bool bAllowed) { m_bHeapLinks = bAllowed; }
	UI32 GetLinksInUse() const { return m_nLinksUsed; }

	void Clear();
	// Everything added at run time: bodies chained into cells (those of a
	// collision system are removed from it, which deletes them), run-time
	// cells, owned bodies and extra objects, and every link record.
	void ClearDynamic();
	UI32 GetRuntimeCellCount() const { return m_apRuntimeCells.GetCount(); }

	// Cell indices and keys; in line, as every gather and walk asks them
	// for each cell and axis.
	UI32 CellIndex(int axis, float v) const {
		if (m_auiBits[axis] == 0)
			return 0;
		const float lo = axis == 0 ? m_vQueryMin.x : (axis == 1 ? m_vQueryMin.y : m_vQueryMin.z);
		const float hi = axis == 0 ? m_vQueryMax.x : (axis == 1 ? m_vQueryMax.y : m_vQueryMax.z);
		// Not a number clamps to the first cell.
		v = v > lo ? (v < hi ? v : hi) : lo;
		const float offset = axis == 0 ? m_vOffsetCells.x : (axis == 1 ? m_vOffsetCells.y : m_vOffsetCells.z);
		const float inv = axis == 0 ? m_vInvCell.x : (axis == 1 ? m_vInvCell.y : m_vInvCell.z);
		const double f = double(offset) + double(inv) * double(v);
		const UI32 last = m_auiMask[axis] >> m_auiShift[axis];
		if (!(f > 0.0))
			return 0;
		return f >= double(last) ? last : UI32(f);
	}
	UI32 MakeKey(UI32 ix, UI32 iy, UI32 iz) const {
		UI32 key = 0;
		const UI32 a[3] = {ix, iy, iz};
		for (int i = 0; i < 3; ++i)
			if (m_auiBits[i])
				key |= (a[i] << m_auiShift[i]) & m_auiMask[i];
		return key;
	}
	UI32 KeyIndex(int axis, UI32 uiKey) const { return m_auiBits[axis] ? (uiKey & m_auiMask[axis]) >> m_auiShift[axis] : 0; }
	Vec3f CellCenter(UI32 uiKey) const;

	const UI32* GetBits() const { return m_auiBits; }
	const UI32* GetMasks() const { return m_auiMask; }
	const UI32* GetShifts() const { return m_auiShift; }
	const Vec3f& GetCellSize() const { return m_vCellSize; }
	const Vec3f& GetHalfCellSize() const { return m_vHalfCell; }
	const Vec3f& GetInvCellSize() const { return m_vInvCell; }
	const Vec3f& GetOffset() const { return m_vOffset; }
	const Vec3f& GetOffsetInCells() const { return m_vOffsetCells; }
	const Vec3f& GetQueryMin() const { return m_vQueryMin; }
	const Vec3f& GetQueryMax() const { return m_vQueryMax; }
	const Vec3f& GetBoundsMin() const { return m_vBoundsMin; }
	const Vec3f& GetBoundsMax() const { return m_vBoundsMax; }
	const Vec3f& GetOccupiedMin() const { return m_vOccupiedMin; }
	const Vec3f& GetOccupiedMax() const { return m_vOccupiedMax; }
	UI32 GetBucketCount() const { return m_nBuckets; }
	UI32 GetBucketMask() const { return m_uiBucketMask; }
	UI32 GetCellCount() const { return m_nCells; }
	UI32 GetIndexCount() const { return m_nIndices; }
	const UI32* GetIndices() const { return m_puiIndices; }
	const SCell* GetCells() const { return m_pCells; }
	CTriangleArray* GetTriangles() const { return m_pTriangles; }
	const TArray<CPolyPlaneConvex*>& GetConvexes() const { return m_apConvexes; }
	const TArray<CCollisionBody*>& GetBodies() const { return m_apBodies; }
	bool HasWrap() const { return m_bWrap; }
	const Vec3f& GetWrapMin() const { return m_vWrapMin; }
	const Vec3f& GetWrapMax() const { return m_vWrapMax; }
	CEPA& GetSolver() { return m_EPA; }

	// Where failed reads and a full scratch list are reported (else the
	// platform's log).
	static void SetLog(ILog* pLog);

private:
	friend class ICandidates::Ptr;
	struct SQuerySet;
	void EndQuery(I32 iDepth);
	void DeleteCandidateSets();
	void VisitCell(UI32 ix, UI32 iy, UI32 iz, const Vec3f& vPoint, UI32 uiFlags);
	// Every cell of the inclusive index box, in x, y, z order; a box larger
	// than the cells that exist visits those inside it instead, and cells
	// are made only for a box of at most MAX_BODY_CELLS.
	void VisitCells(const UI32 auiLo[3], const UI32 auiHi[3], const Vec3f& vPoint, UI32 uiFlags);
	void CollectCell(SCell& cell, const Vec3f& vPoint, UI32 uiFlags);
	// The box of every index table entry's triangle, made by the first near
	// gather after the tables change: a cell's run reads them in a row
	// instead of touching each triangle. Null when there is nothing to box.
	const SIndexBox* PrepareIndexBoxes();
	// Per index table entry, the box every crossing of its triangle lies in,
	// and per loaded cell the box of its entries', made by the first
	// IsBoxClear after the tables change (the same rule as the index boxes);
	// unbounded for what it cannot bound. False without the memory.
	bool PrepareCellBoxes();
	// The cell's box from the entries' boxes, or from its triangles without.
	SIndexBox MakeCellBox(const SCell& cell, const SIndexBox* pEntries) const;
	// The end of the cell's run of entries, within the index table.
	UI64 CellRunEnd(const SCell& cell) const;
	// The slices of the cell (4 x 2 x 4 on x, y, z, one on an axis without
	// bits) a box reaches, one bit each; every bit where the box or the cell
	// gives no order to slice by (a NaN, a cell of no size).
	UI32 SliceMask(const SCell& cell, const float afLo[3], const float afHi[3]) const;
	// Whether a box keeps clear of the near gather's box about the point.
	bool ClearOfNear(const float afLo[3], const float afHi[3], const Vec3f& c) const {
		const float r = m_fNearRadius;
		return afLo[0] > c.x + r || afHi[0] < c.x - r || afLo[1] > c.y + r || afHi[1] < c.y - r || afLo[2] > c.z + r ||
			afHi[2] < c.z - r;
	}
	// Frees a link unless the owned bodies' list holds it.
	void FreeChainLink(SBodyLink* pLink);
	bool ReadBody(CStreamReader& reader);
	bool WriteBody(CStreamWriter& writer, const CCollisionBody& body) const;
	bool ReadCells(CStreamReader& reader, UI32 uiVersion, bool bRaw);
	bool WriteCells(CStreamWriter& writer, bool bRaw) const;
	// Bucket array of the given count (rounded up to a power of two, at least 1).
	bool SetBuckets(UI32 n);
	void SetBits(UI32 x, UI32 y, UI32 z);
	void PushCell(SCell* pCell);
	void ExtendCellBounds(const SCell& cell);
	void ComputeBounds();
	// Every run and index against the tables they name.
	bool CheckTables(const char*& pszWhy) const;
	bool Fail(const char* pszWhere, const char* pszWhy);

	UI32 m_nScratch;
	UI32 m_auiScratch[SCRATCH_SIZE];
	UI32 m_nCells;
	UI32 m_nIndices;
	UI32 m_nBuckets;
	UI32 m_uiBucketMask;
	SCell** m_ppBuckets;
	SCell* m_pCells;
	CTriangleArray* m_pTriangles;
	UI32* m_puiIndices;
	TArray<SCell*> m_apRuntimeCells;
	TArray<CSerializable*> m_apExtra;
	TArray<CCollisionBody*> m_apBodies;
	TArray<SBodyLink*> m_apLinks;
	TArray<CPolyPlaneConvex*> m_apConvexes;
	bool m_bHeapLinks;
	SBodyLink* m_pFreeLinks;
	UI32 m_nLinksUsed;
	UI32 m_nPoolTouched;
	SBodyLink* m_pLinkPool;
	TArray<SQuerySet*> m_apSets;
	I32 m_iDepth;
	bool m_bWrap;
	Vec3f m_vWrapMin;
	Vec3f m_vWrapMax;
	CCollisionBodySphere m_QuerySphere;
	CCollisionBodyBox m_CellBox;
	CEPA m_EPA;
	UI32 m_auiBits[3];
	UI32 m_auiMask[3];
	UI32 m_auiShift[3];
	Vec3f m_vCellSize;
	Vec3f m_vHalfCell;
	Vec3f m_vInvCell;
	Vec3f m_vOffset;
	Vec3f m_vOffsetCells;
	Vec3f m_vQueryMin;
	Vec3f m_vQueryMax;
	Vec3f m_vBoundsMin;
	Vec3f m_vBoundsMax;
	UI32 m_auiOccupiedMin[3];
	UI32 m_auiOccupiedMax[3];
	Vec3f m_vOccupiedMin;
	Vec3f m_vOccupiedMax;
	bool m_bScratchFullReported;
	TArray<SIndexBox> m_aIndexBoxes;
	// Beside each box, the slices of its cell it reaches (SliceMask): a box
	// sharing none with the near gather's cannot meet its box. Kept apart
	// from the boxes so that a cell's run reads few cache lines.
	TArray<UI32> m_auiIndexSlices;
	TArray<SIndexBox> m_aCellBoxes;
	TArray<SIndexBox> m_aCrossingBoxes;
	// The radius of the near gather that runs.
	float m_fNearRadius = 0.0f;
};

class CStaticCollision::ICandidates::Ptr {
public:
	Ptr() : m_pRecord(nullptr) {}
	explicit Ptr(SHandleRecord* p) : m_pRecord(p) {
		if (p)
			++p->m_nRefs;
	}
	Ptr(const Ptr& o) : Ptr(o.m_pRecord) {}
	Ptr(Ptr&& o) : m_pRecord(o.m_pRecord) { o.m_pRecord = nullptr; }
	~Ptr() { Reset(); }
	Ptr& operator=(const Ptr& o) {
		if (o.m_pRecord)
			++o.m_pRecord->m_nRefs;
		Reset();
		m_pRecord = o.m_pRecord;
		return *this;
	}
	Ptr& operator=(Ptr&& o) {
		if (this != &o) {
			Reset();
			m_pRecord = o.m_pRecord;
			o.m_pRecord = nullptr;
		}
		return *this;
	}
	// Drops this hold; the last one ends the query.
	void Reset() {
		SHandleRecord* p = m_pRecord;
		m_pRecord = nullptr;
		if (p && --p->m_nRefs == 0)
			p->m_pOwner->EndQuery(p->m_iDepth);
	}
	ICandidates* Get() const { return m_pRecord ? m_pRecord->m_pSet : nullptr; }
	ICandidates* operator->() const { return m_pRecord->m_pSet; }
	ICandidates& operator*() const { return *m_pRecord->m_pSet; }
	explicit operator bool() const { return m_pRecord != nullptr; }
	I32 GetDepth() const { return m_pRecord ? m_pRecord->m_iDepth : -1; }

private:
	SHandleRecord* m_pRecord;
};

// The candidate set of the static collision's queries.
class CCandidates final : public CStaticCollision::ICandidates {
public:
	template <class T> struct SEntry {
		T* m_pObject;
		Vec3f m_vOffset;
	};
	// Entries are made in place: every body gathers some each step, and an
	// entry built on the stack and copied in read back stores still on
	// their way.

	void AddTriangle(CTriangle* p, const Vec3f& v) override { m_aTriangles.Emplace(p, v); }
	void RemoveTriangle(UI32 i) override { Remove(m_aTriangles, i); }
	UI32 GetTriangleCount() const override { return m_aTriangles.GetCount(); }
	CTriangle* GetTriangle(UI32 i) override { return m_aTriangles[i].m_pObject; }
	const CTriangle* GetTriangle(UI32 i) const override { return m_aTriangles[i].m_pObject; }
	const Vec3f& GetTriangleOffset(UI32 i) const override { return m_aTriangles[i].m_vOffset; }
	void AddConvex(CPolyPlaneConvex* p, const Vec3f& v) override { m_aConvexes.Emplace(p, v); }
	void RemoveConvex(UI32 i) override { Remove(m_aConvexes, i); }
	UI32 GetConvexCount() const override { return m_aConvexes.GetCount(); }
	CPolyPlaneConvex* GetConvex(UI32 i) override { return m_aConvexes[i].m_pObject; }
	const CPolyPlaneConvex* GetConvex(UI32 i) const override { return m_aConvexes[i].m_pObject; }
	const Vec3f& GetConvexOffset(UI32 i) const override { return m_aConvexes[i].m_vOffset; }
	void AddBody(CCollisionBody* p, const Vec3f& v) override { m_aBodies.Emplace(p, v); }
	void RemoveBody(UI32 i) override { Remove(m_aBodies, i); }
	UI32 GetBodyCount() const override { return m_aBodies.GetCount(); }
	CCollisionBody* GetBody(UI32 i) override { return m_aBodies[i].m_pObject; }
	const CCollisionBody* GetBody(UI32 i) const override { return m_aBodies[i].m_pObject; }
	const Vec3f& GetBodyOffset(UI32 i) const override { return m_aBodies[i].m_vOffset; }
	void AddCell(CStaticCollision::SCell* p, const Vec3f& v) override { m_aCells.Emplace(p, v); }
	void RemoveCell(UI32 i) override { Remove(m_aCells, i); }
	UI32 GetCellCount() const override { return m_aCells.GetCount(); }
	CStaticCollision::SCell* GetCell(UI32 i) override { return m_aCells[i].m_pObject; }
	const CStaticCollision::SCell* GetCell(UI32 i) const override { return m_aCells[i].m_pObject; }
	const Vec3f& GetCellOffset(UI32 i) const override { return m_aCells[i].m_vOffset; }
	void Clear() override {
		m_aTriangles.SetCount(0);
		m_aConvexes.SetCount(0);
		m_aBodies.SetCount(0);
		m_aCells.SetCount(0);
	}
	void Collide(CCollision* pContext) override;

private:
	template <class A> static void Remove(A& a, UI32 i) {
		const UI32 last = a.GetCount() - 1;
		if (i != last)
			a[i] = a[last];
		a.SetCount(last);
	}

	TArray<SEntry<CTriangle>> m_aTriangles;
	TArray<SEntry<CPolyPlaneConvex>> m_aConvexes;
	TArray<SEntry<CCollisionBody>> m_aBodies;
	TArray<SEntry<CStaticCollision::SCell>> m_aCells;
};

// The static collision's stream classes for the scene's class table.
void RegisterCollisionSceneClasses();

} // namespace vorn
