/*
 * Answers rays, segment tests and candidate queries against the tile grid and the static collision
 * together. Tile faces are turned into triangles in one fixed scratch array owned by the object,
 * so each result is only good until the next query writes over it. SegmentHit goes through
 * RayCast, which compares the tile hit with the base class's hit, while SegmentTest stops at the
 * first tile face it meets. QueryCandidates starts from the base class's set and adds two
 * triangles for each tile face around the centre.
 */
#include "game/world/collision/GameWorldCollision.h"

#include "engine/world/physics/Rigidbody.h"
#include "engine/world/WorldObject.h"
#include "game/world/GameWorld.h"
#include "game/world/tilemap/TileMap.h"

#include <cmath>

namespace vorn {

using namespace tilewalk;

namespace {

// Directions are made by dividing by the length, so shorter segments are refused first. The tests
// read !(length > x), which also refuses NaN.
constexpr float kGameColShortest = 0.0001f;
// The key space runs 65536 cells a side: a wider square only repeats cells.
constexpr I32 kGameColMaxRing = 0x7FFF;

Vec3f GameColFacingNormal(UI32 facing) {
	switch (facing) {
	case 0:
		return Vec3f(1, 0, 0);
	case 1:
		return Vec3f(-1, 0, 0);
	case 2:
		return Vec3f(0, 1, 0);
	case 3:
		return Vec3f(0, -1, 0);
	case 4:
		return Vec3f(0, 0, 1);
	default:
		return Vec3f(0, 0, -1);
	}
}

// Faces that stand for water or for invisible walls do not block.
constexpr UI32 kGameColSoftFace = tilecol::DROP | tilecol::BARRIER | tilecol::WATER;

I32 GameColSign(I32 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The offset that brings a cell outside [lo, hi) onto its wrapped twin.
float GameColWrapOffset(I32 cell, I32 lo, I32 hi) {
	// 64-bit, so that neither hi - lo nor cell - lo can overflow. For cell -1 in [0, 256) the
	// remainder is -1, which becomes 255, and the offset is 255.5 - (-0.5) = 256. A cell already
	// inside the range gets 0.
	const I64 width = I64(hi) - I64(lo);
	if (width <= 0)
		return 0.0f;
	I64 wrapped = (I64(cell) - lo) % width;
	if (wrapped < 0)
		wrapped += width;
	wrapped += lo;
	return (float(wrapped) + 0.5f) - (float(cell) + 0.5f);
}

} // namespace

CGameWorldCollision::CGameWorldCollision(CGameWorld* pWorld) : m_pWorld(pWorld) {
	// If this fails, the queries notice by the array's count and answer without tile triangles.
	if (!m_aScratch.Resize(SCRATCH_TRIANGLES))
		return;
	for (UI32 i = 0; i < SCRATCH_TRIANGLES; ++i) {
		AppCollision::CAppTriangle& t = m_aScratch.GetApp(i);
		for (UI32 k = 0; k < 3; ++k) {
			t.m_avVertex[k] = Vec3f(0, 0, 0);
			t.m_avEdgeNormal[k] = Vec3f(0, 1, 0);
			t.m_aiNeighbour[k] = -1;
		}
		t.m_vNormal = Vec3f(0, 1, 0);
		t.m_fD = 0.0f;
		t.m_uiUser = 0xFFFFFFFFu;
		// Set once here and never again: FillFaceTriangles and RayCast change other class bits
		// only, so this one must survive their masks.
		t.m_uiClassFlags = CLASS_SCRATCH;
		t.m_uiSurface = 0x80000000u;
		t.m_uiAppValue = 0;
	}
}

CGameWorldCollision::~CGameWorldCollision() {}

CTileMap* CGameWorldCollision::GetTileMap() const { return m_pWorld ? &m_pWorld->GetTileMap() : nullptr; }

bool CGameWorldCollision::WalkTiles(STileWalk& walk, const Vec3f& vStart, const Vec3f& vDir, float fLength) {
	if (!walk.m_pTileMap)
		walk.m_pTileMap = GetTileMap();
	if (!walk.m_pTileMap || !walk.m_pHit)
		return false;
	return WalkTileGrid(walk, vStart, vDir, fLength);
}

void CGameWorldCollision::FillFaceTriangles(UI32 i, const STileCollisionBox& face) {
	// The two halves share the diagonal between corners 1 and 3, and both run in the same winding.
	static const UI32 s_auiGameColCorners[2][3] = {{0, 1, 3}, {2, 3, 1}};
	const Vec3f n = GameColFacingNormal(face.m_uiFacing);
	for (UI32 h = 0; h < 2; ++h) {
		CTriangle& t = m_aScratch.Get(i + h);
		t.m_vNormal = n;
		// The plane is n.p + d = 0: a floor at height 3 has the normal (0, 1, 0) and d = -3.
		t.m_fD = -n.Dot(face.m_vCenter);
		for (UI32 k = 0; k < 3; ++k) {
			t.m_aiNeighbour[k] = -1;
			t.m_avVertex[k] = GetTileWallCorner(face, s_auiGameColCorners[h][k], false);
		}
		// Slots are reused, so the edge normals must be made again once the new corners are in
		// place.
		t.ComputeEdgeNormals();
		t.m_uiFaceFlags = face.m_uiFlags;
		t.m_uiSurface = face.m_uiSurface;
		// Only the three bits decided below are cleared, because the slot still carries those of
		// the face it held before.
		UI32 cls = t.m_uiClassFlags & ~(CTriangle::CLASS_PRIMARY | CTriangle::CLASS_SECONDARY | CTriangle::CLASS_PARTICLE_STOP);
		cls |= (face.m_uiFlags & 0xF) == tilecol::FLOOR ? CTriangle::CLASS_PRIMARY : CTriangle::CLASS_SECONDARY;
		if (face.m_uiFlags & kGameColSoftFace)
			cls |= CTriangle::CLASS_PARTICLE_STOP;
		t.m_uiClassFlags = cls;
	}
}

CStaticCollision::ICandidates::Ptr CGameWorldCollision::QueryCandidates(const Vec3f& vCentre, UI32 uiKinds, float fRadius) {
	CStaticCollision::ICandidates::Ptr spSet = CCollision::QueryCandidates(vCentre, uiKinds, fRadius);
	// Reset ahead of the early returns, so a query that adds no tile faces also reports none in
	// use.
	m_uiScratchUsed = 0;
	if (!(uiKinds & (GATHER_PRIMARY | GATHER_SECONDARY)) || !spSet)
		return spSet;
	CTileMap* pMap = GetTileMap();
	UI32 bx, bz;
	// Written as a negation so that a NaN radius is refused too. It also keeps the cast of fRadius
	// + 1 below from a negative or undefined value.
	if (!pMap || m_aScratch.GetCount() < SCRATCH_TRIANGLES || !(fRadius > -1.0f) || !tilemap::CellCoord(vCentre.x, bx) ||
		!tilemap::CellCoord(vCentre.z, bz))
		return spSet;
	// Rounds the reach up to whole cells: a radius of 2.5 gives 3, a square of 7 by 7 cells, and a
	// radius of 0 still takes in the 8 neighbours.
	const I32 n = fRadius >= float(kGameColMaxRing) ? kGameColMaxRing : I32(fRadius + 1.0f);
	const CellKey centre = (bx & 0xFFFF) | ((bz & 0xFFFF) << 16);
	const I32 cx = I32(std::floor(vCentre.x)), cz = I32(std::floor(vCentre.z));
	const STileWrapRect& wrap = pMap->GetWrapRect();
	for (I32 dz = -n; dz <= n; ++dz) {
		for (I32 dx = -n; dx <= n; ++dx) {
			const CellKey key = tilemap::KeyOffset(centre, dx, dz);
			const STileCollisionBlock* pList = pMap->BuildCellCollision(key, GameColSign(dx), GameColSign(dz));
			if (!pList)
				continue;
			// Worked out for each cell, since a square lying across the wrap edge holds cells with
			// no offset beside cells shifted by the whole width.
			const Vec3f offset(GameColWrapOffset(cx + dx, wrap.minX, wrap.maxX), 0.0f, GameColWrapOffset(cz + dz, wrap.minZ, wrap.maxZ));
			for (UI32 b = 0; b < pList->m_uiCount; ++b) {
				const STileCollisionBox& face = pMap->GetCollisionBox(*pList, b);
				if (!(uiKinds & GATHER_PRIMARY) && (face.m_uiFlags & (tilecol::DROP | tilecol::BARRIER)))
					continue;
				if (m_uiScratchUsed >= MAX_TILE_TRIANGLES)
					return spSet;
				FillFaceTriangles(m_uiScratchUsed, face);
				// The set is handed the address of a scratch slot, which the next query fills
				// again and a tile hit in RayCast may overwrite.
				spSet->AddTriangle(&m_aScratch.Get(m_uiScratchUsed), offset);
				spSet->AddTriangle(&m_aScratch.Get(m_uiScratchUsed + 1), offset);
				m_uiScratchUsed += 2;
			}
		}
	}
	return spSet;
}

bool CGameWorldCollision::RayCast(SColRay& ray) {
	// Cleared before the length test, so a refused ray does not leave the previous ray's hit
	// behind.
	m_pHitObject = nullptr;
	m_pTileHit = nullptr;
	const Vec3f delta = ray.m_vEnd - ray.m_vStart;
	const float length = delta.Length();
	if (!(length > kGameColShortest))
		return false;
	bool bTile = false;
	float tileFraction = 0.0f;
	if (ray.m_bTestRoad || ray.m_bTestWalls) {
		STileWalk walk;
		walk.m_pHit = &m_TileHit;
		bTile = WalkTiles(walk, ray.m_vStart, delta * (1.0f / length), length);
		// A face within the test's allowance past the end lies at the end.
		if (bTile)
			tileFraction = std::fmin(m_TileHit.m_fDistance / length, 1.0f);
	}
	const bool bBase = CCollision::RayCast(ray);
	// On a tie the static hit stays. A tile at 0.25 beats a static hit at 0.4 and replaces it in
	// the ray.
	if (bTile && (!bBase || tileFraction < ray.m_fFraction) && m_aScratch.GetCount() > 0) {
		const STileCollisionBox& face = m_TileHit.m_Box;
		CTriangle& t = m_aScratch.Get(0);
		const Vec3f n = GameColFacingNormal(face.m_uiFacing);
		t.m_vNormal = n;
		t.m_fD = -n.Dot(face.m_vCenter);
		// The three corners around the quarter of the face that was hit.
		static const UI32 s_auiGameColHitCorners[4][3] = {{2, 3, 1}, {3, 0, 2}, {0, 1, 3}, {1, 2, 0}};
		const float u = m_TileHit.m_fU, v = m_TileHit.m_fV;
		// The signs of u and v pick the quarter: u = 0.3, v = -0.2 gives 1 and the corners 3, 0,
		// 2.
		const UI32 q = u >= 0.0f ? (v > 0.0f ? 0 : 1) : (v < 0.0f ? 2 : 3);
		for (UI32 k = 0; k < 3; ++k) {
			t.m_avEdgeNormal[k] = n;
			t.m_aiNeighbour[k] = -1;
			t.m_avVertex[k] = GetTileWallCorner(face, s_auiGameColHitCorners[q][k], true);
		}
		t.m_uiFaceFlags = face.m_uiFlags;
		t.m_uiSurface = face.m_uiSurface;
		if (face.m_uiFlags & kGameColSoftFace)
			t.m_uiClassFlags |= CTriangle::CLASS_PARTICLE_STOP;
		else
			t.m_uiClassFlags &= ~CTriangle::CLASS_PARTICLE_STOP;
		// With the body cleared, the owner lookup below is skipped and cannot replace the object
		// found for the tile face.
		ray.m_pBody = nullptr;
		ray.m_pTriangle = &t;
		ray.m_fFraction = tileFraction;
		m_pTileHit = &m_TileHit;
		m_pHitObject = FindTileObject(*GetTileMap(), face);
	}
	if (ray.m_pBody) {
		// A rigid body's owner is untyped: only user data that is itself a
		// world object names one.
		IObject* pData = ray.m_pBody->m_pUserData;
		if (pData && !IsKindOf(pData, &CRigidbody::s_ClassDesc) && IsKindOf(pData, &CWorldObject::s_ClassDesc))
			m_pHitObject = static_cast<CWorldObject*>(pData);
	}
	return bTile || bBase;
}

bool CGameWorldCollision::SegmentTest(const Vec3f& vFrom, const Vec3f& vTo, UI32 uiRoad, bool bWalls) {
	// A tile hit keeps no crossing: no triangle of an earlier query may
	// seem to be this one's.
	m_Hit.m_pTriangle = nullptr;
	const Vec3f delta = vTo - vFrom;
	const float length = delta.Length();
	if (!(length > kGameColShortest))
		return false;
	// A local hit record, so this test leaves m_TileHit and the result of GetTileHit as the last
	// ray cast set them.
	STileHit hit;
	STileWalk walk;
	walk.m_pHit = &hit;
	if (WalkTiles(walk, vFrom, delta * (1.0f / length), length))
		return true;
	return CCollision::SegmentTest(vFrom, vTo, uiRoad, bWalls);
}

bool CGameWorldCollision::SegmentHit(const Vec3f& vFrom, const Vec3f& vTo, UI32 uiRoad, bool bWalls) {
	SColRay ray;
	ray.m_vStart = vFrom;
	ray.m_vEnd = vTo;
	ray.m_bTestRoad = uiRoad ? 1 : 0;
	ray.m_bTestWalls = bWalls ? 1 : 0;
	ray.m_bTestObjects = 0;
	m_Hit.m_pTriangle = nullptr;
	if (!RayCast(ray))
		return false;
	const Vec3f point = vFrom + (vTo - vFrom) * ray.m_fFraction;
	// The triangle is asked first: a winning tile hit sets it without clearing a polygon the
	// static cast may have left in the ray.
	if (ray.m_pTriangle) {
		m_Hit.m_pTriangle = ray.m_pTriangle;
		m_Hit.m_pPolygon = nullptr;
		m_Hit.m_vNormal = ray.m_pTriangle->m_vNormal;
	} else if (ray.m_pPolygon) {
		// A convex polygon has a plane as well; only a body has none.
		m_Hit.m_pPolygon = ray.m_pPolygon;
		m_Hit.m_vNormal = ray.m_pPolygon->m_vPlaneNormal;
	} else {
		return false;
	}
	m_Hit.m_pBody = nullptr;
	m_Hit.m_vPointA = point;
	m_Hit.m_vPointB = point;
	// Holds the fraction along the segment, not a distance: a hit 4 units along a segment of 10
	// stores 0.4.
	m_Hit.m_fDepth = ray.m_fFraction;
	return true;
}

} // namespace vorn
