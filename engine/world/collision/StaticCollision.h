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

class ILog;

class CStaticCollision : public CCollisionResource {
	VORN_DECLARE_SERIALIZABLE(CStaticCollision)
public:
	static constexpr UI32 MAX_CELLS = 200000;
	static constexpr UI32 MAX_INDICES = 600000;
	static constexpr UI32 MAX_BUCKETS = 0x40000;
	static constexpr UI32 SCRATCH_SIZE = 1024;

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
	// Owns the body and files it into the cells it reaches.
	void AddBody(CCollisionBody* pBody);
	// For content tools: takes the triangles (one reference) and the
	// convexes (owned) and files them into loaded cells of the grid set up
	// before, each into every cell its box reaches (primary triangles first,
	// then secondary, per cell); the bounds become the occupied box.
	bool Build(CTriangleArray* pTriangles, const TArray<CPolyPlaneConvex*>& apConvexes);
	SCell* FindCell(UI32 uiKey);
	SCell* GetOrCreateCell(UI32 uiKey);

	void Clear();
	// The run-time cells, owned bodies and their links.
	void ClearDynamic();

	// Cell indices and keys.
	UI32 CellIndex(int axis, float v) const;
	UI32 MakeKey(UI32 ix, UI32 iy, UI32 iz) const;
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
};

// The static collision's stream classes for the scene's class table.
void RegisterCollisionSceneClasses();

} // namespace vorn
