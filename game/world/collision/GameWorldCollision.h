/*
 * GameWorldCollision.h: CGameWorldCollision, the collision system of every
 * game world. Besides the level's static triangles it treats the faces of
 * the world's tile map as geometry without storing them: a candidate query
 * that asks for road or walls turns the faces of the cells around the body
 * into scratch triangles, and every ray and segment walks the tile grid
 * before it asks the static collision. The scratch triangles, the last
 * tile hit and the hit object describe the last query only; callers copy
 * what they keep. Made by the world (CGameWorld::CreateCollision) and
 * released with it. Main thread only.
 */
#pragma once

#include "engine/world/collision/Collision.h"
#include "game/world/collision/AppTriangle.h"
#include "game/world/tilemap/TileWalk.h"

namespace vorn {

class CGameWorld;

class CGameWorldCollision : public CCollision {
public:
	static constexpr UI32 SCRATCH_TRIANGLES = 1024;
	// Two triangles a face: a query stops adding at this many (511 faces).
	static constexpr UI32 MAX_TILE_TRIANGLES = 1022;
	// Class bit the physics reads as "not a ground triangle".
	static constexpr UI32 CLASS_SCRATCH = 8;

	explicit CGameWorldCollision(CGameWorld* pWorld);
	~CGameWorldCollision() override;

	// A tile face first (walked whatever road and walls say), else the
	// static collision.
	bool SegmentTest(const Vec3f& vFrom, const Vec3f& vTo, UI32 uiRoad, bool bWalls) override;
	// The ray cast's hit as a crossing in m_Hit: a triangle's or a
	// polygon's plane; false (no triangle) for a body or nothing.
	bool SegmentHit(const Vec3f& vFrom, const Vec3f& vTo, UI32 uiRoad, bool bWalls) override;
	// The nearer of the tile walk (when road or walls are asked) and the
	// static cast; a tile hit comes back as scratch triangle 0.
	bool RayCast(SColRay& ray) override;
	// The static set, plus the tile faces around the centre as scratch
	// triangles when the kinds ask for road or walls.
	CStaticCollision::ICandidates::Ptr QueryCandidates(const Vec3f& vCentre, UI32 uiKinds, float fRadius) override;

	// The grid walk over the world's tile map (the walk's own map when it
	// names one).
	bool WalkTiles(STileWalk& walk, const Vec3f& vStart, const Vec3f& vDir, float fLength);

	CGameWorld* GetWorld() const { return m_pWorld; }
	// The object behind the last ray hit: the world object owning the hit
	// body, or the object linked to the hit tile face.
	CRefObject* GetHitObject() const { return m_pHitObject; }
	// The last ray cast's tile hit when it won, else null.
	const STileHit* GetTileHit() const { return m_pTileHit; }
	AppCollision::CAppTriangleArray& GetScratch() { return m_aScratch; }
	// Scratch triangles the last candidate query filled.
	UI32 GetScratchInUse() const { return m_uiScratchUsed; }

private:
	CTileMap* GetTileMap() const;
	// Both triangles of the face into scratch slots i and i + 1.
	void FillFaceTriangles(UI32 i, const STileCollisionBox& face);

	AppCollision::CAppTriangleArray m_aScratch;
	CGameWorld* m_pWorld;
	CRefObject* m_pHitObject = nullptr;
	STileHit* m_pTileHit = nullptr;
	STileHit m_TileHit;
	UI32 m_uiScratchUsed = 0;
};

} // namespace vorn
