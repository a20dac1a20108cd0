/*
 * CollisionSlots.h: the collision slot blobs of game object definitions
 * ("coll0", "coll1", ...): an engine stream (magic 0xB10BDA7A, versions 256
 * to 512) of cell records painted in the level editor, each relative to
 * the object's origin cell in its own axes. One bounds-checked reader
 * serves stamping a slot into a tile map, taking it out again and marking
 * the cells it names; a record cut short ends the blob, and what was done
 * before stays done. Main thread only.
 */
#pragma once

#include "engine/core/io/StreamReader.h"
#include "engine/core/math/Matrix.h"
#include "engine/db/DBRef.h"
#include "game/world/tilemap/TileMap.h"

namespace vorn {

class CRefObject;

namespace collslot {

inline constexpr UI32 MAGIC = 0xB10BDA7A;
inline constexpr UI32 MIN_VERSION = 256;
inline constexpr UI32 MAX_VERSION = 512;
// Record flags.
inline constexpr UI32 FLAG_OBSTACLE = 0x100;
inline constexpr UI32 FLAG_WALL_D = 0x200;
inline constexpr UI32 FLAG_WALL_E = 0x400;
inline constexpr UI32 FLAG_FLOOR = 0x10000;
// Marking only counts parts taller than this (1/256 units, just under 0.3).
inline constexpr I16 MARK_MIN_HEIGHT = 76;

} // namespace collslot

// One cell record; F is 0 in version 256 blobs.
struct SCollisionRecord {
	UI32 uiKey = 0;
	UI32 uiA = 0;
	UI32 uiB = 0;
	I16 iC = 0;
	I16 iD = 0;
	I16 iE = 0;
	I16 iF = 0;
};

// Where a slot lands: the origin cell and the object's x axis turned to the
// nearest quarter (dx, dz).
struct SCollisionPlacement {
	CellKey uiOrigin = 0;
	I32 dx = 1;
	I32 dz = 0;

	// From an object's transform (rotation rows, position) and its
	// definition's "offs".
	static SCollisionPlacement FromTransform(const Matrix43& transform, const Vec3f& offset);
	// The world cell of a record's key.
	CellKey CellOf(UI32 uiKey) const;
	// The walls of a record's cell towards the turned local +z (D) and +x (E).
	I32 WallDX(bool bWallE) const { return bWallE ? dx : -dz; }
	I32 WallDZ(bool bWallE) const { return bWallE ? dz : dx; }
};

class CCollisionSlotReader {
public:
	// False for a missing node, one that is no blob, another magic or a
	// version outside 256 to 512.
	bool Open(const DBRef& blob);
	// 1 with a record, 0 at the clean end of the data, -1 for a cut record.
	I32 Next(SCollisionRecord& out);
	UI32 GetVersion() const { return m_uiVersion; }

private:
	CStreamReader m_Reader;
	UI32 m_uiVersion = 0;
};

// The three uses of a slot's blob on a tile map. The owner check of a cell
// or wall passes for the given owner, for no owner given, or when the
// present owner is gone.
// True when anything changed; false also for a blob that cannot be used and
// for a cut record, whatever was stamped before it.
bool ApplyCollisionSlot(const DBRef& blob, const SCollisionPlacement& place, CTileMap& map, CRefObject* pOwner,
	float heightOffset);
void ClearCollisionSlot(const DBRef& blob, const SCollisionPlacement& place, CTileMap& map, CRefObject* pOwner);
void MarkCollisionSlot(const DBRef& blob, const SCollisionPlacement& place, CTileMap& map, CRefObject* pOwner,
	UI32 uiCellBit, UI32 uiWallDBit, UI32 uiWallEBit);

} // namespace vorn
