/*
 * Builds, for one map cell, the list of flat collision boxes for its top, its sides, walls and
 * posts, and keeps such lists in a fixed ring of records. BuildCellCollision returns a cell's
 * cached list or builds it anew, taking each record through AddBox from the ring. When space runs
 * out the ring takes blocks from other holders and nulls their pointers, so a lost cache simply
 * reads as not built. Water cells share one holder on the map, which BuildWaterCollision starts
 * and BuildCellCollision extends. A list may end early when no record can be had.
 */
#include "game/world/tilemap/TileCollision.h"

#include "engine/core/object/Memory.h"
#include "game/world/render/WaterSurface.h"
#include "game/world/tilemap/TileMap.h"

#include <cmath>
#include <new>

namespace vorn {

using namespace tilecol;

namespace tilecol {

bool IsKnownFlagSet(UI32 flags) {
	switch (flags) {
	case FLOOR:
	case FLOOR | FLOOR_ZERO:
	case BLOCK:
	case BLOCK | TALL:
	case BLOCK | WATER:
	case BLOCK | TALL | WATER:
	case FLOOR | FACE | SIDE:
	case FLOOR | FACE | SIDE | DROP:
	case FLOOR | FACE | SIDE | BARRIER:
	case BLOCK | FACE | SIDE:
	case BLOCK | FACE | SIDE | TALL:
	case BLOCK | FACE | SIDE | WATER:
	case BLOCK | FACE | SIDE | TALL | WATER:
		return true;
	default:
		break;
	}
	// Walls: tops carry the wall kind, faces add FACE | SIDE, posts SIDE and
	// FACE of the other kind's bit pattern (0x54, 0x58); each maybe tall.
	const UI32 wall = flags & ~(TALL | FACE | SIDE);
	// Other bits, such as DROP or WATER, are still in the value here and make it fail. WALL_Z |
	// SIDE | TALL passes; FACE without SIDE does not.
	if (wall != WALL_Z && wall != WALL_X)
		return false;
	const UI32 rest = flags & (FACE | SIDE);
	return rest == 0 || rest == SIDE || rest == (FACE | SIDE);
}

} // namespace tilecol

// ---- the ring ------------------------------------------------------------------------------

CTileCollisionRing::CTileCollisionRing() = default;

// Allocates on first use and asks only once: after a failure each later call returns false without
// trying again.
bool CTileCollisionRing::MakeStorage() {
	if (!m_bStorageAsked) {
		m_bStorageAsked = true;
		m_pRecords = static_cast<STileCollisionBox*>(MemAlloc(RING_BYTES));
		m_pBlocks = new (std::nothrow) STileCollisionBlock[RING_SLOTS];
		if (m_pBlocks)
			for (UI32 i = 0; i < RING_SLOTS; ++i)
				m_pBlocks[i].m_uiSlot = i;
		Reset();
	}
	return m_pBlocks && m_pRecords;
}

CTileCollisionRing::~CTileCollisionRing() {
	// Owners are cleared before the blocks go, so that no holder is left pointing into freed
	// memory.
	Reset();
	delete[] m_pBlocks;
	MemFree(m_pRecords);
}

// Takes a block from its holder by nulling the holder's own pointer. A holder must therefore stay
// at the same address while it owns a block.
void CTileCollisionRing::Disown(STileCollisionBlock& block) {
	if (!block.m_ppOwner)
		return;
	*block.m_ppOwner = nullptr;
	block.m_ppOwner = nullptr;
	++m_uiReclaims;
}

void CTileCollisionRing::Reset() {
	if (!m_pBlocks)
		return;
	// The blocks tile the ring from the head round to the head again.
	UI32 slot = m_uiHead;
	UI32 walked = 0;
	while (walked < RING_SLOTS) {
		STileCollisionBlock& block = BlockAt(slot);
		const UI32 slots = block.m_uiSize / SLOT_SIZE;
		if (block.m_ppOwner) {
			*block.m_ppOwner = nullptr;
			block.m_ppOwner = nullptr;
		}
		// A block of size 0 would never advance the walk, so it ends here.
		if (slots == 0)
			break;
		walked += slots;
		slot = (slot + slots) % RING_SLOTS;
	}
	m_uiHead = 0;
	// The whole ring becomes one free block starting at slot 0.
	STileCollisionBlock& all = BlockAt(0);
	all.m_uiSize = RING_BYTES;
	all.m_uiCount = 0;
	all.m_pRing = this;
	all.m_ppOwner = nullptr;
}

// Gives the block up without merging it: it keeps its size and place in the ring until Alloc takes
// or absorbs it.
void CTileCollisionRing::Release(STileCollisionBlock*& pHolder) {
	if (pHolder)
		pHolder->m_ppOwner = nullptr;
	pHolder = nullptr;
}

// Returns the next record of the holder's block, first giving the holder a block if it has none.
// The call may null other holders' pointers, so lists obtained earlier may be gone afterwards.
STileCollisionBox* CTileCollisionRing::Alloc(STileCollisionBlock*& pHolder) {
	if (!MakeStorage())
		return nullptr;
	if (!pHolder) {
		STileCollisionBlock& head = BlockAt(m_uiHead);
		if (head.m_ppOwner) {
			// One slot more than the records, because a block's first slot holds none. A head of
			// 10 slots with 3 records keeps 4, and the other 6 become the new head.
			const UI32 used = SLOT_SIZE * (head.m_uiCount + 1);
			if (head.m_uiSize > used) {
				// The rest of the head's block becomes a block of its own.
				const UI32 slot = (head.m_uiSlot + used / SLOT_SIZE) % RING_SLOTS;
				STileCollisionBlock& rest = BlockAt(slot);
				rest.m_uiSize = head.m_uiSize - used;
				rest.m_uiCount = 0;
				rest.m_ppOwner = nullptr;
				head.m_uiSize = used;
				m_uiHead = slot;
			} else {
				m_uiHead = (head.m_uiSlot + head.m_uiSize / SLOT_SIZE) % RING_SLOTS;
				// The head's block is full, so the block after it is taken from its owner, if it
				// has one.
				Disown(BlockAt(m_uiHead));
			}
		}
		STileCollisionBlock& taken = BlockAt(m_uiHead);
		taken.m_uiCount = 0;
		taken.m_pRing = this;
		taken.m_ppOwner = &pHolder;
		pHolder = &taken;
	}
	STileCollisionBlock& block = *pHolder;
	// Grows the block in place until one more record fits, since a list must stay contiguous round
	// the ring. With 1 record in 2 slots it absorbs the next block, as a second record needs 3.
	while (block.m_uiSize <= SLOT_SIZE * (block.m_uiCount + 1)) {
		const UI32 next = (block.m_uiSlot + block.m_uiSize / SLOT_SIZE) % RING_SLOTS;
		if (next == block.m_uiSlot) {
			// Grown round the whole ring: the first record is overwritten.
			return block.m_uiCount == 0 ? nullptr : &m_pRecords[(block.m_uiSlot + 1) % RING_SLOTS];
		}
		STileCollisionBlock& following = BlockAt(next);
		Disown(following);
		// The absorbed slot no longer starts a block, so the head must move to one that does.
		if (next == m_uiHead)
			m_uiHead = block.m_uiSlot;
		block.m_uiSize += following.m_uiSize;
		following.m_uiSize = 0;
		following.m_uiCount = 0;
	}
	++block.m_uiCount;
	// The count is raised first, so records fill the slots after the block's own, wrapping at the
	// ring's end.
	return &m_pRecords[(block.m_uiSlot + block.m_uiCount) % RING_SLOTS];
}

// Walks the blocks from the head and checks that they cover the ring exactly once and that every
// owner points back at its block.
bool CTileCollisionRing::CheckConsistency() const {
	if (!m_bStorageAsked)
		return true; // one free block over the whole ring, not made yet
	if (!m_pBlocks)
		return false;
	UI32 slot = m_uiHead;
	UI32 walked = 0;
	while (walked < RING_SLOTS) {
		const STileCollisionBlock& block = m_pBlocks[slot];
		if (block.m_uiSize == 0 || block.m_uiSize % SLOT_SIZE != 0 || block.m_uiSlot != slot)
			return false;
		if (SLOT_SIZE * (block.m_uiCount + 1) > block.m_uiSize && block.m_uiSize != RING_BYTES)
			return false;
		if (block.m_ppOwner && *block.m_ppOwner != &block)
			return false;
		walked += block.m_uiSize / SLOT_SIZE;
		slot = (slot + block.m_uiSize / SLOT_SIZE) % RING_SLOTS;
	}
	return walked == RING_SLOTS && slot == m_uiHead;
}

// ---- the builder ---------------------------------------------------------------------------

using namespace tilemap;

namespace {

// Heights are stored in 1/256 units: 384 is 1.5 and -128 is -0.5.
float Height(I16 h) { return float(h) / 256.0f; }

// Adds a box unless the ring has no room left (the list then stays short).
bool AddBox(CTileMap& map, STileCollisionBlock*& pHolder, const Vec3f& centre, float halfU, float halfV, UI32 facing,
	CellKey key, UI32 flags, UI32 surface) {
	STileCollisionBox* pBox = map.AllocCollisionBox(pHolder);
	if (!pBox)
		return false;
	pBox->m_vCenter = centre;
	pBox->m_fHalfU = halfU;
	pBox->m_fHalfV = halfV;
	pBox->m_uiFacing = facing;
	pBox->m_uiCellKey = key;
	pBox->m_uiFlags = flags;
	pBox->m_uiSurface = surface;
	return true;
}

Vec3f CentreOf(CellKey key) { return Vec3f(CellLowX(key) + 0.5f, 0.0f, CellLowZ(key) + 0.5f); }

struct SSideSetup {
	Vec3f vOffset;
	UI32 uiFacing;
	I32 dx;
	I32 dz;
};

// The order -x, +x, -z, +z is relied on by SideVisible, by the tests for an x side and by the
// wallTops lookup. Each facing points back into the cell.
const SSideSetup kSides[4] = {
	{Vec3f(-0.5f, 0, 0), FACING_POS_X, -1, 0},
	{Vec3f(0.5f, 0, 0), FACING_NEG_X, 1, 0},
	{Vec3f(0, 0, -0.5f), FACING_POS_Z, 0, -1},
	{Vec3f(0, 0, 0.5f), FACING_NEG_Z, 0, 1},
};

// A view component of 0 makes both sides of that axis visible.
bool SideVisible(UI32 side, I32 viewX, I32 viewZ) {
	switch (side) {
	case 0: return viewX <= 0;
	case 1: return viewX >= 0;
	case 2: return viewZ <= 0;
	default: return viewZ >= 0;
	}
}

} // namespace

namespace {

// The side info from the neighbour and the cell that stores the side's wall.
void FillSide(STileSideInfo& info, const STileCell& n, CellKey neighbour, const STileCell& wall, CellKey storing,
	UI32 facing, bool bVisible, const Vec3f& offset) {
	info.vOffset = offset;
	info.uiFacing = facing;
	info.bVisible = bVisible;
	info.uiKey = neighbour;
	info.pCell = &n;
	info.fFloor = Height(n.m_iFloorHeight);
	info.fTop = info.fFloor + Height(n.m_iBlockHeight);
	// Over a water block the level that counts for drops is the floor, not the block's top.
	info.fStanding = IsWaterSurface(n.m_uiBlockSurface) ? info.fFloor : info.fTop;
	const bool bXSide = facing == FACING_POS_X || facing == FACING_NEG_X;
	// Edge 1 holds the wall on a cell's +x side and edge 0 the one on its +z side.
	const UI32 edge = bXSide ? 1 : 0;
	info.fWallHeight = Height(wall.m_aiEdgeHeight[edge]);
	info.uiWallFlags = (bXSide ? tilecol::WALL_X : tilecol::WALL_Z) |
					   ((wall.m_uiFlags & (bXSide ? FLAG_TALL_WALL_X : FLAG_TALL_WALL_Z)) ? tilecol::TALL : 0);
	info.fWallHalfX = bXSide ? 0.1f : 0.5f;
	info.fWallHalfZ = bXSide ? 0.5f : 0.1f;
	info.uiWallKey = storing;
	info.uiWallSurface = wall.m_auiEdgeSurface[edge];
}

} // namespace

// Looks the cells up for BuildWaterCollision; BuildCellCollision applies the same storage rule to
// its own grid.
void CTileMap::DescribeNeighbour(STileSideInfo& info, CellKey neighbour, UI32 facing, bool bVisible, const Vec3f& offset) {
	// The wall between the cell and the neighbour: stored on the neighbour
	// for the cell's -x and -z sides, on the cell itself for +x and +z.
	CellKey storing = neighbour;
	if (facing == FACING_NEG_X)
		storing = KeyOffset(neighbour, -1, 0);
	else if (facing == FACING_NEG_Z)
		storing = KeyOffset(neighbour, 0, -1);
	const STileCell& n = FindCell(neighbour);
	FillSide(info, n, neighbour, FindCell(storing), storing, facing, bVisible, offset);
}

const STileCollisionBlock* CTileMap::BuildWaterCollision(CellKey key, I32 viewX, I32 viewZ) {
	// Emptying the shared holder reuses its block, so each call replaces the previous water list.
	if (m_pWaterHolder)
		m_pWaterHolder->m_uiCount = 0;
	const STileCell& cell = FindCell(key);
	const float f = Height(cell.m_iFloorHeight);
	const Vec3f centre = CentreOf(key);
	if (!AddBox(*this, m_pWaterHolder, Vec3f(centre.x, f, centre.z), 0.5f, 0.5f, FACING_UP, key,
			f == 0.0f ? (FLOOR | FLOOR_ZERO) : FLOOR, cell.m_uiFloorSurface))
		return m_pWaterHolder;
	for (UI32 s = 0; s < 4; ++s) {
		STileSideInfo side;
		DescribeNeighbour(side, KeyOffset(key, kSides[s].dx, kSides[s].dz), kSides[s].uiFacing,
			SideVisible(s, viewX, viewZ), kSides[s].vOffset);
		// Only a higher neighbour gives a face: from a floor at -1 to one at 0, its centre is at
		// -0.5 and its half height is 0.5.
		if (side.fFloor > f) {
			const Vec3f at = centre + side.vOffset;
			if (!AddBox(*this, m_pWaterHolder, Vec3f(at.x, (f + side.fFloor) * 0.5f, at.z), 0.5f, (side.fFloor - f) * 0.5f,
					side.uiFacing, side.uiKey, FLOOR | FACE | SIDE, side.pCell->m_uiFloorSurface))
				break;
		}
	}
	return m_pWaterHolder;
}

const STileCollisionBlock* CTileMap::BuildCellCollision(CellKey key, I32 viewX, I32 viewZ) {
	STileChunk* pChunk = LookupChunk(ChunkKeyOf(key));
	STileCell& cell = pChunk ? pChunk->m_aCells[CellIndexOf(key)] : m_DefaultCell;
	const bool bDefault = !pChunk;
	// The default cell stands in for each cell without a chunk, so its list belongs to no single
	// key and is rebuilt every time.
	if (!bDefault && cell.m_pCollisionCache && cell.m_pCollisionCache->m_uiCount > 0)
		return cell.m_pCollisionCache;

	STileCollisionBlock** ppHolder = &cell.m_pCollisionCache;
	const bool bWater = IsWaterSurface(cell.m_uiBlockSurface);
	if (bWater) {
		BuildWaterCollision(key, viewX, viewZ);
		// Further boxes go after the water floor and its faces in the same list; the cell's own
		// cache is not filled.
		ppHolder = &m_pWaterHolder;
	} else if (cell.m_pCollisionCache) {
		cell.m_pCollisionCache->m_uiCount = 0;
	}
	// This has to be a reference to the stored pointer, because the ring records its address as
	// the owner.
	STileCollisionBlock*& pHolder = *ppHolder;

	const Vec3f centre = CentreOf(key);
	const float f = Height(cell.m_iFloorHeight);
	const float k = Height(cell.m_iBlockHeight);
	UI32 flags;
	UI32 surface;
	float top;
	float s;
	if (k > 0.0f) {
		flags = (cell.m_uiFlags & FLAG_TALL_BLOCK) ? (BLOCK | TALL) : BLOCK;
		surface = cell.m_uiBlockSurface;
		top = f + k;
		// For water, top is the surface while s stays at the floor: floor 0 and block height 2
		// give top 2 and s 0.
		if (bWater) {
			flags |= WATER;
			s = f;
		} else {
			s = top;
		}
	} else {
		flags = f == 0.0f ? (FLOOR | FLOOR_ZERO) : FLOOR;
		surface = cell.m_uiFloorSurface;
		top = s = f;
	}
	if (!AddBox(*this, pHolder, Vec3f(centre.x, top, centre.z), 0.5f, 0.5f, FACING_UP, key, flags, surface))
		return pHolder;

	// The 3 x 3 cells around this one, read once: every side, wall and post
	// lies among them. grid[1 + dz][1 + dx].
	const STileCell* grid[3][3];
	for (int dz = -1; dz <= 1; ++dz)
		for (int dx = -1; dx <= 1; ++dx)
			grid[1 + dz][1 + dx] = dx == 0 && dz == 0 ? &cell : &FindCell(KeyOffset(key, dx, dz));
	const auto gridCell = [&](int dx, int dz) -> const STileCell& { return *grid[1 + dz][1 + dx]; };

	STileSideInfo sides[4];
	for (UI32 i = 0; i < 4; ++i) {
		const int dx = kSides[i].dx;
		const int dz = kSides[i].dz;
		const bool bOnNeighbour = dx < 0 || dz < 0;
		FillSide(sides[i], gridCell(dx, dz), KeyOffset(key, dx, dz), bOnNeighbour ? gridCell(dx, dz) : cell,
			bOnNeighbour ? KeyOffset(key, dx, dz) : key, kSides[i].uiFacing, SideVisible(i, viewX, viewZ), kSides[i].vOffset);
	}

	// The first loop records the height of each side's wall top here; the posts need all four, so
	// they wait for a second loop.
	float wallTops[4] = {0, 0, 0, 0};
	for (UI32 i = 0; i < 4; ++i) {
		const STileSideInfo& n = sides[i];
		const Vec3f edge = centre + n.vOffset;
		const float base = f > n.fFloor ? f : n.fFloor;
		float high = top > base ? top : base;
		// The neighbour's floor is above this cell's top, so its side closes the gap: top 0 and
		// floor 1 give a face from 0 to 1.
		if (top < n.fFloor) {
			if (!AddBox(*this, pHolder, Vec3f(edge.x, (top + n.fFloor) * 0.5f, edge.z), 0.5f, (n.fFloor - top) * 0.5f,
					n.uiFacing, n.uiKey, FLOOR | FACE | SIDE, n.pCell->m_uiFloorSurface))
				return pHolder;
		} else {
			// A neighbour below 0 counts as a drop at a smaller step: from s = 0 to -1 is one,
			// from 1 to 0 is not.
			const bool bDrop = n.fStanding < s - 1.55f || (n.fFloor < 0.0f && n.fStanding < s - 0.95f);
			const bool bBarrier = !bDrop && (n.pCell->m_uiFlags & FLAG_BARRIER);
			if (bDrop || bBarrier) {
				// An upright panel 2 high standing on this cell's top; a drop takes precedence
				// over the neighbour's barrier flag.
				if (!AddBox(*this, pHolder, Vec3f(edge.x, top + 1.0f, edge.z), 0.5f, 1.0f, n.uiFacing, n.uiKey,
						FLOOR | FACE | SIDE | (bDrop ? DROP : BARRIER), cell.m_uiFloorSurface))
					return pHolder;
			}
		}
		const float h = n.fWallHeight;
		if (h > 0.0f) {
			float wallTop = base + h;
			if (high < wallTop) {
				// Over a lower floor or below a taller neighbour, only this cell's half of the
				// wall top is added: 0.4 to 0.5 from the centre, hence the 0.9 and the reduced
				// half width.
				if (n.fFloor < f - 0.0001f || n.fTop > wallTop + 0.0001f) {
					const Vec3f at = centre + n.vOffset * 0.9f;
					if (!AddBox(*this, pHolder, Vec3f(at.x, wallTop, at.z), n.fWallHalfX - 0.1f * std::fabs(n.vOffset.x),
							n.fWallHalfZ - 0.1f * std::fabs(n.vOffset.z), FACING_UP, n.uiWallKey, n.uiWallFlags,
							n.uiWallSurface))
						return pHolder;
				} else if (std::fabs(n.fFloor - f) < 0.0001f && n.bVisible) {
					// Between level floors the top takes the wall's full thickness, 0.4 to 0.6
					// from the centre, and only on a visible side.
					if (!AddBox(*this, pHolder, Vec3f(edge.x, wallTop, edge.z), n.fWallHalfX, n.fWallHalfZ, FACING_UP,
							n.uiWallKey, n.uiWallFlags, n.uiWallSurface))
						return pHolder;
				}
				if (top < wallTop) {
					// With a floor not below the neighbour's, the face sits on the wall's near
					// side, 0.4 from the centre; otherwise it lies on the cell edge.
					const bool bInset = f >= n.fFloor;
					const Vec3f at = bInset ? centre + n.vOffset * 0.8f : edge;
					if (!AddBox(*this, pHolder, Vec3f(at.x, (high + wallTop) * 0.5f, at.z), 0.5f, (wallTop - high) * 0.5f,
							n.uiFacing, n.uiWallKey, n.uiWallFlags | FACE | SIDE, n.uiWallSurface))
						return pHolder;
					if (!bInset)
						wallTop = 0.0f;
				}
			}
			// The neighbour's block face starts above the wall: with floors at 0, a wall of 1 and
			// a block of 2, it runs from 1 to 2.
			high = base > wallTop ? base : wallTop;
			wallTops[i] = wallTop;
		}
		const float nBlock = Height(n.pCell->m_iBlockHeight);
		if (nBlock > 0.0f && high < n.fTop) {
			UI32 blockFlags = (n.pCell->m_uiFlags & FLAG_TALL_BLOCK) ? (BLOCK | FACE | SIDE | TALL) : (BLOCK | FACE | SIDE);
			if (IsWaterSurface(n.pCell->m_uiBlockSurface))
				blockFlags |= WATER;
			if (!AddBox(*this, pHolder, Vec3f(edge.x, (high + n.fTop) * 0.5f, edge.z), 0.5f, (n.fTop - high) * 0.5f,
					n.uiFacing, n.uiKey, blockFlags, n.pCell->m_uiBlockSurface))
				return pHolder;
		}
	}

	// Posts where a wall of a neighbour's row meets this side's edge.
	for (UI32 i = 0; i < 4; ++i) {
		const STileSideInfo& n = sides[i];
		const bool bXSide = i < 2;
		const float b0 = n.fFloor;
		for (UI32 end = 0; end < 2; ++end) {
			// The wall's cell and the cell whose floor is tested, as offsets
			// from this cell: all lie in the 3 x 3 grid.
			const int ndx = kSides[i].dx;
			const int ndz = kSides[i].dz;
			int wdx = ndx, wdz = ndz, tdx = ndx, tdz = ndz;
			if (bXSide) {
				// End 0 takes the wall stored on the cell before the neighbour in the row, end 1
				// the one on the neighbour itself. The tested cell is the one on the wall's far
				// side.
				wdz = end == 0 ? ndz - 1 : ndz;
				tdz = end == 0 ? wdz : ndz + 1;
			} else {
				wdx = end == 0 ? ndx - 1 : ndx;
				tdx = end == 0 ? wdx : ndx + 1;
			}
			const CellKey wallKey = KeyOffset(key, wdx, wdz);
			const STileCell& wallCell = gridCell(wdx, wdz);
			const UI32 edgeIndex = bXSide ? 0 : 1;
			const float v = Height(wallCell.m_aiEdgeHeight[edgeIndex]);
			const UI32 tallBit = bXSide ? FLAG_TALL_WALL_Z : FLAG_TALL_WALL_X;
			const UI32 wallFlags = wallCell.m_uiFlags;
			const UI32 wallSurface = wallCell.m_auiEdgeSurface[edgeIndex];
			// Ends 0 and 1 of an x side meet sides 2 and 3, and those of a z side meet sides 0 and
			// 1.
			const float tested = Height(gridCell(tdx, tdz).m_iFloorHeight);
			// The side meeting this one at this end: -z/+z for an x side, -x/+x for a z side.
			const float e = bXSide ? wallTops[2 + end] : wallTops[end];
			const float reach = top > e ? top : e;
			// A post needs a wall, a tested floor no higher than the neighbour's, and a wall top
			// above both this cell's top and the wall on the meeting side.
			if (!(v > 0.0001f && tested <= b0 + 0.0001f && b0 + v - reach > 0.0001f))
				continue;
			const Vec3f edge = centre + n.vOffset;
			// With a half width of 0.05 the post covers 0.4 to 0.5 from the centre, which is this
			// cell's half of the wall's thickness.
			const float along = end == 0 ? -0.45f : 0.45f;
			const Vec3f at = bXSide ? Vec3f(edge.x, b0 + v * 0.5f, centre.z + along)
									: Vec3f(centre.x + along, b0 + v * 0.5f, edge.z);
			const UI32 postFlags = (bXSide ? (WALL_Z | FACE | SIDE) : (WALL_X | FACE | SIDE)) | ((wallFlags & tallBit) ? TALL : 0);
			if (!AddBox(*this, pHolder, at, 0.05f, v * 0.5f, n.uiFacing, wallKey, postFlags, wallSurface))
				return pHolder;
		}
	}
	return pHolder;
}

} // namespace vorn
