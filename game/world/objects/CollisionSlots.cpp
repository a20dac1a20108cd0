/*
 * Turns a definition's collision blob into tile map edits. A placement is built from the object's
 * transform, the reader hands out records one at a time, and applying, clearing and marking each
 * run the same loop: map the record's key to a world cell, then treat its block, its two walls and
 * its floor as separate parts. Clearing finds the stamped cells again only from the same blob and
 * placement, so a moved object has to be cleared with its old placement.
 */
#include "game/world/objects/CollisionSlots.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBResource.h"

#include <cmath>

namespace vorn {

namespace {

// Record sizes: version 256 has no floor height.
constexpr UI32 kRecordSizeShort = 18;
constexpr UI32 kRecordSizeLong = 20;

// Builds the value byte by byte, lowest first, so the blob reads the same on a host of either byte
// order.
UI32 Word(const byte* p) { return UI32(p[0]) | (UI32(p[1]) << 8) | (UI32(p[2]) << 16) | (UI32(p[3]) << 24); }
// The cast through UI16 carries the sign over: bytes FF FF give -1, which the height tests below
// count as no part.
I16 Half(const byte* p) { return I16(UI16(UI32(p[0]) | (UI32(p[1]) << 8))); }

I32 Sign(float v) { return v >= 0.0f ? 1 : -1; }

bool OwnerPasses(const TWeakRef<CRefObject>& present, const CRefObject* pOwner) {
	const CRefObject* pPresent = present.Get();
	return !pOwner || !pPresent || pPresent == pOwner;
}

// Adds the offset in world units, then returns to 1/256 units: 384 with an offset of 0.5 is 1.5 +
// 0.5 = 2.0, stored as 512. The limits keep the product inside I16, from -32768 to 32512.
I16 FloorHeight(I16 f, float heightOffset) {
	float h = float(f) / 256.0f + heightOffset;
	// NaN clamps to 0 rather than reaching the integer conversion.
	h = h >= -128.0f ? (h <= 127.0f ? h : 127.0f) : (h < -128.0f ? -128.0f : 0.0f);
	return I16(I32(h * 256.0f));
}

} // namespace

SCollisionPlacement SCollisionPlacement::FromTransform(const Matrix43& transform, const Vec3f& offset) {
	SCollisionPlacement place;
	const Vec3f axis = transform.Row(0);
	// The longer ground component of the x axis picks the quarter, with a tie going to x: (0.6, 0,
	// -0.8) gives dx 0, dz -1. One of dx and dz is always 0, which CellOf relies on for a pure
	// quarter turn.
	if (std::fabs(axis.x) >= std::fabs(axis.z)) {
		place.dx = Sign(axis.x);
		place.dz = 0;
	} else {
		place.dx = 0;
		place.dz = Sign(axis.z);
	}
	// The offset is in the object's own axes, so it is turned by the rows before it comes off the
	// position.
	const Vec3f origin = transform.Row(3) -
		(transform.Row(0) * offset.x + transform.Row(1) * offset.y + transform.Row(2) * offset.z);
	place.uiOrigin = tilemap::MakeCellKey(origin.x, origin.z);
	return place;
}

// Each half of the key holds a biased coordinate, x low and z high. With dx 0 and dz 1, local (2,
// 1) lands at (-1, 2) from the origin cell.
CellKey SCollisionPlacement::CellOf(UI32 uiKey) const {
	const I32 lx = I32(uiKey & 0xFFFF) - I32(tilemap::CELL_BIAS);
	const I32 lz = I32(uiKey >> 16) - I32(tilemap::CELL_BIAS);
	return tilemap::KeyOffset(uiOrigin, lx * dx - lz * dz, lx * dz + lz * dx);
}

bool CCollisionSlotReader::Open(const DBRef& blob) {
	m_uiVersion = 0;
	CDBNode* pNode = blob.GetNode();
	if (!pNode || !IsKindOf(pNode, &CDBBlob::s_ClassDesc))
		return false;
	CMemoryStream* pStream = pNode->GetRawData();
	if (!pStream || !pStream->Seek(0, SEEK_ORIGIN_START))
		return false;
	if (!m_Reader.Begin(pStream, false))
		return false;
	if (m_Reader.GetMagic() != collslot::MAGIC || m_Reader.GetVersion() < collslot::MIN_VERSION ||
		m_Reader.GetVersion() > collslot::MAX_VERSION) {
		m_Reader.Detach();
		return false;
	}
	m_uiVersion = m_Reader.GetVersion();
	return true;
}

I32 CCollisionSlotReader::Next(SCollisionRecord& out) {
	if (!m_Reader.GetStream() || m_Reader.AtEnd())
		return 0;
	const UI32 size = m_uiVersion > collslot::MIN_VERSION ? kRecordSizeLong : kRecordSizeShort;
	byte rec[kRecordSizeLong] = {};
	if (!m_Reader.Read(rec, size)) {
		m_Reader.Detach();
		return -1;
	}
	out.uiKey = Word(rec);
	out.uiA = Word(rec + 4);
	out.uiB = Word(rec + 8);
	out.iC = Half(rec + 12);
	out.iD = Half(rec + 14);
	out.iE = Half(rec + 16);
	out.iF = size == kRecordSizeLong ? Half(rec + 18) : I16(0);
	return 1;
}

bool ApplyCollisionSlot(const DBRef& blob, const SCollisionPlacement& place, CTileMap& map, CRefObject* pOwner,
	float heightOffset) {
	CCollisionSlotReader reader;
	if (!reader.Open(blob))
		return false;
	bool bChanged = false;
	SCollisionRecord rec;
	for (;;) {
		const I32 got = reader.Next(rec);
		if (got < 0)
			return false;
		if (got == 0)
			return bChanged;
		const CellKey key = place.CellOf(rec.uiKey);
		STileCell& cell = map.GetCell(key);
		if (rec.iC > 0 && OwnerPasses(cell.m_pObject, pOwner)) {
			cell.m_uiFlags &= ~(tilemap::FLAG_DOOR_CELL | tilemap::FLAG_TALL_BLOCK);
			cell.m_uiFlags |= rec.uiA & collslot::FLAG_OBSTACLE;
			if (pOwner)
				cell.m_pObject.Set(pOwner);
			else
				cell.m_pObject.Reset();
			cell.m_iBlockHeight = rec.iC;
			// uiB packs four surfaces, one per byte from the lowest: floor, block, wall D, wall E.
			cell.m_uiBlockSurface = UI8(rec.uiB >> 8);
			bChanged = true;
		}
		const I16 aiWall[2] = {rec.iD, rec.iE};
		const UI32 auiTall[2] = {collslot::FLAG_WALL_D, collslot::FLAG_WALL_E};
		for (UI32 w = 0; w < 2; ++w) {
			const I32 wx = place.WallDX(w == 1);
			const I32 wz = place.WallDZ(w == 1);
			if (aiWall[w] <= 0)
				continue;
			const CRefObject* pPresent = map.GetEdgeObject(key, wx, wz);
			if (pOwner && pPresent && pPresent != pOwner)
				continue;
			// A raw 512 is 2.0 units; with the wall's tall flag set it becomes 1002.0.
			const float height = float(aiWall[w]) / 256.0f + ((rec.uiA & auiTall[w]) ? 1000.0f : 0.0f);
			map.SetEdge(key, wx, wz, true, true, UI8(rec.uiB >> (16 + 8 * w)), height);
			map.SetEdgeObject(key, wx, wz, pOwner);
			bChanged = true;
		}
		// The floor part has no owner check, so the last slot stamped on a cell sets its floor.
		if (rec.uiA & collslot::FLAG_FLOOR) {
			STileCell& floor = map.GetCell(key);
			floor.m_uiFlags |= tilemap::FLAG_FOOTPRINT_FLOOR;
			floor.m_iFloorHeight = FloorHeight(rec.iF, heightOffset);
			floor.m_uiFloorSurface = UI8(rec.uiB);
			bChanged = true;
		}
	}
}

void ClearCollisionSlot(const DBRef& blob, const SCollisionPlacement& place, CTileMap& map, CRefObject* pOwner) {
	CCollisionSlotReader reader;
	if (!reader.Open(blob))
		return;
	SCollisionRecord rec;
	while (reader.Next(rec) > 0) {
		const CellKey key = place.CellOf(rec.uiKey);
		STileCell& cell = map.GetCell(key);
		if (rec.iC > 0 && OwnerPasses(cell.m_pObject, pOwner)) {
			cell.m_uiFlags &= ~(tilemap::FLAG_DOOR_CELL | tilemap::FLAG_TALL_BLOCK);
			cell.m_pObject.Reset();
			cell.m_iBlockHeight = 0;
			cell.m_uiBlockSurface = 0;
		}
		const I16 aiWall[2] = {rec.iD, rec.iE};
		for (UI32 w = 0; w < 2; ++w) {
			const I32 wx = place.WallDX(w == 1);
			const I32 wz = place.WallDZ(w == 1);
			if (aiWall[w] <= 0)
				continue;
			const CRefObject* pPresent = map.GetEdgeObject(key, wx, wz);
			if (pOwner && pPresent && pPresent != pOwner)
				continue;
			map.SetEdge(key, wx, wz, true, true, 0, 0.0f);
			// The wall stays assigned to its object.
			map.SetEdgeObject(key, wx, wz, pOwner);
		}
		if (rec.uiA & collslot::FLAG_FLOOR) {
			STileCell& floor = map.GetCell(key);
			floor.m_uiFlags &= ~tilemap::FLAG_FOOTPRINT_FLOOR;
			floor.m_iFloorHeight = 0;
			floor.m_uiFloorSurface = 0;
		}
	}
}

// Stricter than the other two: the present owner must equal pOwner exactly, so a part held by
// nobody is marked only when pOwner is null. Bits are only added here, never removed.
void MarkCollisionSlot(const DBRef& blob, const SCollisionPlacement& place, CTileMap& map, CRefObject* pOwner,
	UI32 uiCellBit, UI32 uiWallDBit, UI32 uiWallEBit) {
	CCollisionSlotReader reader;
	if (!reader.Open(blob))
		return;
	SCollisionRecord rec;
	while (reader.Next(rec) > 0) {
		const CellKey key = place.CellOf(rec.uiKey);
		STileCell& cell = map.GetCell(key);
		UI32 bits = 0;
		if (cell.m_pObject.Get() == pOwner && rec.iC > collslot::MARK_MIN_HEIGHT)
			bits |= uiCellBit;
		if (map.GetEdgeObject(key, place.WallDX(false), place.WallDZ(false)) == pOwner &&
			rec.iD > collslot::MARK_MIN_HEIGHT)
			bits |= uiWallDBit;
		if (map.GetEdgeObject(key, place.WallDX(true), place.WallDZ(true)) == pOwner &&
			rec.iE > collslot::MARK_MIN_HEIGHT)
			bits |= uiWallEBit;
		map.GetCell(key).m_uiFlags |= bits;
	}
}

} // namespace vorn
