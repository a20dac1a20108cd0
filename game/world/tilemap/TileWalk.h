/*
 * TileWalk.h: rays against the tile map's collision faces. A grid walk
 * follows a ray across the 1 x 1 cells in the order it enters them and
 * tests each cell's faces (BuildCellCollision) with exact ray-face tests,
 * without a division per step; the corners of a face turn it into
 * triangles, and a face names the object standing on its cell or wall.
 * The game world's collision walks every ray and segment through here
 * before it asks its static triangles. Main thread only; a face list is
 * valid until the tile map's next box allocation.
 */
#pragma once

#include "engine/core/Types.h"
#include "engine/core/math/Vector.h"
#include "game/world/tilemap/TileCollision.h"

namespace vorn {

class CRefObject;
class CTileMap;

namespace tilewalk {

// Filter flags of a walk.
inline constexpr UI32 FILTER_SIDES_ONLY = 0x02;    // only faces made for a side
inline constexpr UI32 FILTER_KEEP_DROPS = 0x40;    // skip barriers only
inline constexpr UI32 FILTER_KEEP_ALL = 0x80;      // skip nothing
inline constexpr UI32 FILTER_EXACT_TALL = 0x100;   // tall walls get the bounded test too
// What the game world's collision walks with: drop edges and barriers stay
// out, tall walls stand as endless walls.
inline constexpr UI32 FILTER_GAME = 0x30;

// The allowance of the bounded face test and the smallest denominator
// that still gives a distance.
inline constexpr float FACE_EPSILON = 0.0001f;
// How far a tall face's corners are lifted when it becomes triangles.
inline constexpr float TALL_RAISE = 10.0f;
// More cells than this wrap the whole 16-bit key space twice: the walk
// stops there rather than loop over a ray of absurd length.
inline constexpr UI64 MAX_WALK_CELLS = 0x20000;

} // namespace tilewalk

struct STileHit {
	float m_fDistance = 0.0f;
	// Hit point minus face centre along the face's two in-plane axes.
	float m_fU = 0.0f;
	float m_fV = 0.0f;
	STileCollisionBox m_Box = {};
	UI32 m_uiCellKey = 0;
};

struct STileWalk {
	CTileMap* m_pTileMap = nullptr;
	UI32 m_uiFilter = tilewalk::FILTER_GAME;
	STileHit* m_pHit = nullptr;
	// Cells the last walk tested, the hit cell included.
	UI32 m_uiVisited = 0;
};

// One face test's result, kept scaled so that the test needs no division:
// the in-face offsets times b, the distance as a / b.
struct STileFaceCrossing {
	float m_fU = 0.0f;
	float m_fV = 0.0f;
	float m_fNumerator = 0.0f;
	float m_fDenominator = 0.0f;
};

// Walks the cells from the start along the unit direction over the length,
// testing each with TestTileCell; true at the first cell with a hit, whose
// result is then in the walk's hit record. False for a start or direction
// that is not finite.
bool WalkTileGrid(STileWalk& walk, const Vec3f& vStart, const Vec3f& vDir, float fLength);

// The first face of the cell's list that passes the filter and answers the
// ray within the length (list order, not nearest); its distance, offsets,
// face and the cell's key go into the walk's hit record.
bool TestTileCell(STileWalk& walk, UI32 uiCellKey, I32 stepX, I32 stepZ, const Vec3f& vStart, const Vec3f& vDir, float fLength);

// The bounded test: the ray must travel against the facing from the front
// side (or the plane itself) and reach the face within the maximum
// distance (plus the allowance) inside both half sizes (plus the allowance).
bool TestTileWallRecord(const STileCollisionBox& face, const Vec3f& vStart, const Vec3f& vDir, STileFaceCrossing& out,
	float fMaxDistance);
// The endless-wall test of a tall face: only its horizontal extent bounds
// the hit, so it stops rays at any height; faces looking up or down never
// answer. Strict bounds the vertical offset too.
bool TestTileWallSide(const STileCollisionBox& face, const Vec3f& vStart, const Vec3f& vDir, STileFaceCrossing& out, bool bStrict,
	float fMaxDistance);

// Corner 0..3 of the face; a tall face without the plain flag gives its
// raised corners. Corners 0, 1, 3 and 2, 3, 1 make two front-facing
// triangles covering the face.
Vec3f GetTileWallCorner(const STileCollisionBox& face, UI32 uiCorner, bool bPlain);
// The corner with the face's upper edge lifted by TALL_RAISE (a face looking
// up or down lies that much higher as a whole).
Vec3f GetTileWallCornerRaised(const STileCollisionBox& face, UI32 uiCorner);

// The object behind the face: the one standing on its cell (kind 2), on its
// cell's +z wall (4) or +x wall (8); null for any other kind or a dead link.
CRefObject* FindTileObject(CTileMap& map, const STileCollisionBox& face);

} // namespace vorn
