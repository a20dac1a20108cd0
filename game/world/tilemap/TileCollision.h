/*
 * TileCollision.h: the collision boxes of tile cells and the ring that caches
 * them. A cell's list (its floor or block, the steps, drops and barriers
 * towards its neighbours, its walls with their tops and the posts where walls
 * meet) is built on demand into a block of a fixed ring of 10000 slots of 36
 * bytes; each block begins with a header slot. Blocks are handed out in ring
 * order, so the most recently built lists stay and the oldest are reclaimed:
 * a reclaimed block clears its owner's link, so a holder's pointer is valid
 * until the next allocation from the ring. Main thread only.
 */
#pragma once

#include "engine/core/Types.h"
#include "engine/core/math/Vector.h"

namespace vorn {

namespace tilecol {

// Box flags.
inline constexpr UI32 FLOOR = 0x1;
inline constexpr UI32 BLOCK = 0x2;
inline constexpr UI32 WALL_Z = 0x4;
inline constexpr UI32 WALL_X = 0x8;
inline constexpr UI32 FACE = 0x10;
inline constexpr UI32 FLOOR_ZERO = 0x20;
inline constexpr UI32 SIDE = 0x40;
inline constexpr UI32 DROP = 0x80;
inline constexpr UI32 BARRIER = 0x100;
inline constexpr UI32 TALL = 0x200;
inline constexpr UI32 WATER = 0x400;

// Facings.
inline constexpr UI32 FACING_POS_X = 0;
inline constexpr UI32 FACING_NEG_X = 1;
inline constexpr UI32 FACING_UP = 2;
inline constexpr UI32 FACING_POS_Z = 4;
inline constexpr UI32 FACING_NEG_Z = 5;

inline constexpr UI32 SLOT_SIZE = 36;
inline constexpr UI32 RING_BYTES = 360000;
inline constexpr UI32 RING_SLOTS = RING_BYTES / SLOT_SIZE;
// The own box, six a side and five more for water.
inline constexpr UI32 MAX_BOXES_PER_LIST = 30;

// Whether the flags are one of the combinations the builder makes.
bool IsKnownFlagSet(UI32 flags);

} // namespace tilecol

// One face or box; half sizes run along the face's two in-plane axes
// (x-facing: z then y; y-facing: x then z; z-facing: x then y).
struct STileCollisionBox {
	Vec3f m_vCenter;
	float m_fHalfU;
	float m_fHalfV;
	UI32 m_uiFacing;
	UI32 m_uiCellKey;
	UI32 m_uiFlags;
	UI32 m_uiSurface;
};
static_assert(sizeof(STileCollisionBox) == tilecol::SLOT_SIZE);

class CTileCollisionRing;

// The header of a block: its size in bytes (header slot included), its
// record count, its ring and the holder that owns it (null when free).
struct STileCollisionBlock {
	UI32 m_uiSize = 0;
	UI32 m_uiCount = 0;
	CTileCollisionRing* m_pRing = nullptr;
	STileCollisionBlock** m_ppOwner = nullptr;
	UI32 m_uiSlot = 0;
};

class CTileCollisionRing {
public:
	CTileCollisionRing();
	~CTileCollisionRing();
	CTileCollisionRing(const CTileCollisionRing&) = delete;
	CTileCollisionRing& operator=(const CTileCollisionRing&) = delete;

	// One free block over the whole ring; every owner's link cleared.
	void Reset();
	// A new record in the holder's block (taking a block for a holder
	// without one); null only when the ring could not give even one record.
	STileCollisionBox* Alloc(STileCollisionBlock*& pHolder);
	// Record i of the block.
	const STileCollisionBox& Record(const STileCollisionBlock& block, UI32 index) const {
		return m_pRecords[(block.m_uiSlot + 1 + index) % tilecol::RING_SLOTS];
	}
	// The holder gives its block up (the block stays in the ring, unowned).
	void Release(STileCollisionBlock*& pHolder);

	// Blocks taken from another owner since construction.
	UI32 GetReclaimCount() const { return m_uiReclaims; }
	// Walks the ring once: sizes add up, headers agree; false on any damage.
	bool CheckConsistency() const;

private:
	STileCollisionBlock& BlockAt(UI32 slot) { return m_pBlocks[slot % tilecol::RING_SLOTS]; }
	void Disown(STileCollisionBlock& block);
	// The ring's memory is made when the first record is asked for: most
	// maps (a level's before its first query, every map a load refuses)
	// never hold a box. False when the heap refused it.
	bool MakeStorage();

	STileCollisionBox* m_pRecords = nullptr;
	STileCollisionBlock* m_pBlocks = nullptr;
	bool m_bStorageAsked = false;
	UI32 m_uiHead = 0;
	UI32 m_uiReclaims = 0;
};

} // namespace vorn
