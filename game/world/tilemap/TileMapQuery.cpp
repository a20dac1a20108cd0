// The distance-field queries and rebuild of the tile map.
#include "game/world/tilemap/TileMap.h"

#include "engine/core/math/FastMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vorn {

using namespace tilemap;

namespace {

// One neighbour cell of the search. Index k picks a sample of a cell: 0 its low corner, 1 the
// middle of its low z side, 2 its centre, 3 the middle of its low x side. d[k] is the distance
// from that sample to the neighbour's nearest point, m[k] the smallest d[k] among all later
// entries.
struct SOffsetEntry {
	UI32 offset; // biased cell delta: dx + 0x7fff, dz + 0x7fff << 16
	float d[4];
	float m[4];
};

// The table lives for the whole program; it is the same for every map.
TArray<SOffsetEntry>& OffsetTable() {
	static TArray<SOffsetEntry> s_aTable;
	return s_aTable;
}

// Gap along one axis from a cell's low border to the cell d steps away, which spans d to d + 1: 2
// gives 2, -3 gives 2, and -1 gives 0 because that cell touches the border.
float AxisFromCorner(I32 d) { return d >= 0 ? float(d) : float(-(d + 1)); }
float AxisFromMiddle(I32 d) { return d > 0 ? float(d) - 0.5f : d == 0 ? 0.0f : -(float(d) + 0.5f); }

} // namespace

void CTileMap::BuildOffsetTable() {
	TArray<SOffsetEntry>& table = OffsetTable();
	if (!table.IsEmpty())
		return;
	TArray<SOffsetEntry> entries;
	for (I32 dx = -16; dx <= 15; ++dx) {
		for (I32 dz = -16; dz <= 15; ++dz) {
			const float cx = AxisFromCorner(dx), mx = AxisFromMiddle(dx);
			const float cz = AxisFromCorner(dz), mz = AxisFromMiddle(dz);
			SOffsetEntry e{};
			e.offset = (UI32(dx + I32(CELL_BIAS)) & 0xFFFF) | ((UI32(dz + I32(CELL_BIAS)) & 0xFFFF) << 16);
			e.d[0] = std::sqrt(cx * cx + cz * cz);
			e.d[1] = std::sqrt(mx * mx + cz * cz);
			e.d[2] = std::sqrt(mx * mx + mz * mz);
			e.d[3] = std::sqrt(cx * cx + mz * mz);
			if (e.d[0] < DISTANCE_MAX || e.d[1] < DISTANCE_MAX || e.d[2] < DISTANCE_MAX || e.d[3] < DISTANCE_MAX)
				entries.Add(e);
		}
	}
	// Near cells come first by d[0]. The offset differs for every entry, so it breaks full ties
	// and leaves one possible order.
	std::sort(entries.begin(), entries.end(), [](const SOffsetEntry& a, const SOffsetEntry& b) {
		for (UI32 k = 0; k < 4; ++k)
			if (a.d[k] != b.d[k])
				return a.d[k] < b.d[k];
		return a.offset < b.offset;
	});
	// Runs backwards to carry the minimum along. Only d[0] is in rising order, so the other
	// samples cannot just look at the next entry. The last entry's FLT_MAX settles whatever sample
	// is still open there.
	for (UI32 i = entries.GetCount(); i-- > 0;) {
		for (UI32 k = 0; k < 4; ++k) {
			if (i + 1 == entries.GetCount())
				entries[i].m[k] = FLT_MAX;
			else
				entries[i].m[k] = std::min(entries[i + 1].d[k], entries[i + 1].m[k]);
		}
	}
	table = entries;
}

// A cell not wholly within the bounds counts as an obstacle on every layer, before any height is
// read.
bool CTileMap::IsObstacle(CellKey key, UI32 layer) {
	const float lx = CellLowX(key), lz = CellLowZ(key);
	if (lx < m_Bounds.x || lx + 1.0f > m_Bounds.x + m_Bounds.width || lz < m_Bounds.z ||
		lz + 1.0f > m_Bounds.z + m_Bounds.depth)
		return true;
	const STileCell& cell = FindCell(key);
	// Heights are in 1/256 units: on layer 1 a sum of 358 (1.398) is free and 359 (1.402) blocks.
	// Layer 0 takes the absolute value, so a pit blocks as a rise does, from 52 (0.203) on.
	const float top = float(I32(cell.m_iFloorHeight) + I32(cell.m_iBlockHeight)) / 256.0f;
	if (layer == 1)
		return top > 1.4f;
	if (layer == 0)
		return std::fabs(top) > 0.2f;
	return false;
}

float CTileMap::SampleOf(CellKey key, UI32 layer, UI32 sample) {
	return DecodeDistance(FindCell(key).m_auiDistance[layer & 1][sample]);
}

float CTileMap::SampleDistance(const Vec3f& point, UI32 layer) {
	const float x = point.x, z = point.z;
	const CellKey key = MakeCellKey(x, z);
	const float fx = x - std::floor(x), fz = z - std::floor(z);
	// Each cell is found once: a sample of the same cell is a field read.
	const UI8* const here = FindCell(key).m_auiDistance[layer & 1];
	// Corners of the half-cell square around the point: t low x and z, u high x, v high z, w high
	// both. A cell stores only its low-side samples, so the high sides come from the next cells.
	float t, u, v, w;
	float ex, ez;
	if (fx < 0.5f) {
		ex = 2.0f * fx;
		if (fz < 0.5f) {
			ez = 2.0f * fz;
			t = DecodeDistance(here[0]);
			u = DecodeDistance(here[1]);
			w = DecodeDistance(here[2]);
			v = DecodeDistance(here[3]);
		} else {
			ez = 2.0f * (fz - 0.5f);
			const UI8* const up = FindCell(KeyOffset(key, 0, 1)).m_auiDistance[layer & 1];
			t = DecodeDistance(here[3]);
			u = DecodeDistance(here[2]);
			v = DecodeDistance(up[0]);
			w = DecodeDistance(up[1]);
		}
	} else {
		ex = 2.0f * (fx - 0.5f);
		const UI8* const right = FindCell(KeyOffset(key, 1, 0)).m_auiDistance[layer & 1];
		if (fz < 0.5f) {
			ez = 2.0f * fz;
			t = DecodeDistance(here[1]);
			v = DecodeDistance(here[2]);
			u = DecodeDistance(right[0]);
			w = DecodeDistance(right[3]);
		} else {
			ez = 2.0f * (fz - 0.5f);
			t = DecodeDistance(here[2]);
			u = DecodeDistance(right[3]);
			v = DecodeDistance(FindCell(KeyOffset(key, 0, 1)).m_auiDistance[layer & 1][1]);
			w = DecodeDistance(FindCell(KeyOffset(key, 1, 1)).m_auiDistance[layer & 1][0]);
		}
	}
	float value;
	// A saddle: one diagonal pair lies above the other. Blending would sink between the high pair,
	// so the highest corner is taken; 1, 0, 0, 1 gives 1, not 0.5 at the middle.
	const bool bHigh = t > u && t > v && w > u && w > v;
	const bool bLow = t < u && t < v && w < u && w < v;
	if (bHigh || bLow) {
		value = std::max(std::max(t, u), std::max(v, w));
	} else {
		const float bottom = t + ex * (u - t);
		const float top = v + ex * (w - v);
		value = bottom + ez * (top - bottom);
	}

	const float hw = m_Bounds.width * 0.5f, hd = m_Bounds.depth * 0.5f;
	// How far the point lies past the border on each axis, negative inside. With x bounds 0 to 10,
	// x = 12 gives 2, and b becomes -2 if z is inside.
	const float ax = std::fabs(x - (m_Bounds.x + hw)) - hw;
	const float az = std::fabs(z - (m_Bounds.z + hd)) - hd;
	float b;
	if (ax < 0.0f && az < 0.0f) {
		b = -std::max(ax, az);
	} else if (ax < 0.0f) {
		b = -az;
	} else if (az < 0.0f) {
		b = -ax;
	} else {
		const float s = ax * ax + az * az;
		// s times its inverse root is the root, the distance to the bounds' corner. A tiny s is
		// cut off first because its inverse root grows without limit.
		b = s < 0.0001f ? 0.0f : -(s * FastInvSqrt(s));
	}
	return value < b ? value : b;
}

// Steps along the ray by the free distance at each point, less the radius, until that falls below
// RAY_THRESHOLD. The direction must have unit length for t to be a length. Flag 1 lets a start too
// close to an obstacle move out first; one clear point ends that allowance for good.
float CTileMap::RayMarch(const Vec3f& start, const Vec3f& direction, UI32 layer, UI32 flags, float maxLength,
						 float radius) {
	float t = 0.0f;
	Vec3f p = start;
	bool bStepping = (flags & 1) != 0;
	if (maxLength > 0.0f) {
		do {
			const float d = SampleDistance(p, layer) - radius;
			float next;
			if (d >= RAY_THRESHOLD) {
				bStepping = false;
				next = t + std::fabs(d);
			} else if (!bStepping) {
				break;
			} else {
				next = t + std::max(std::fabs(d), RAY_THRESHOLD);
				// Looks ahead before moving: while leaving an obstacle, the distance may not
				// shrink, or the ray would go deeper.
				const float d2 = SampleDistance(start + direction * next, layer) - radius;
				if (d2 < d)
					break;
			}
			// A step too small to change t (a huge maxLength) would never end.
			if (!(next > t))
				break;
			t = next;
			p = start + direction * t;
		} while (t < maxLength);
	}
	// Ends slightly before the contact; a ray blocked at its start returns -0.0001.
	const float length = t - 0.0001f;
	return length < maxLength ? length : maxLength;
}

// Finds the largest of the nine samples in and around the point's cell. The return is that
// sample's position with y at 0, and its distance goes into value.
Vec3f CTileMap::GetSlopeGradient(const Vec3f& point, UI32 layer, float& value) {
	const CellKey key = MakeCellKey(point.x, point.z);
	const CellKey right = KeyOffset(key, 1, 0), up = KeyOffset(key, 0, 1), diag = KeyOffset(key, 1, 1);
	// Relative position (in half cells) and sample of each candidate, in the order examined.
	struct SCandidate {
		UI32 ox, oz;
		CellKey key;
		UI32 sample;
	};
	const SCandidate aCandidates[9] = {
		{0, 0, key, 0},	  {1, 1, key, 2},  {1, 0, key, 1},	 {0, 1, key, 3},  {0, 2, up, 0},
		{1, 2, up, 1},	  {2, 0, right, 0}, {2, 1, right, 3}, {2, 2, diag, 0},
	};
	float aValues[9];
	for (UI32 i = 0; i < 9; ++i)
		aValues[i] = SampleOf(aCandidates[i].key, layer, aCandidates[i].sample);
	// The centre beats the low corner on a tie; later candidates must be strictly larger.
	UI32 best = aValues[1] >= aValues[0] ? 1 : 0;
	for (UI32 i = 2; i < 9; ++i)
		if (aValues[i] > aValues[best])
			best = i;
	// Just under half a cell, so the result stays in the same cell: for (3.2, 5.7) and the middle
	// of the high x side it is (3.99, 5.5).
	static const float s_afOffset[3] = {-0.49f, 0.0f, 0.49f};
	value = aValues[best];
	return Vec3f(std::floor(point.x) + 0.5f + s_afOffset[aCandidates[best].ox], 0.0f,
				 std::floor(point.z) + 0.5f + s_afOffset[aCandidates[best].oz]);
}

void CTileMap::ComputeSampleDistances(CellKey key, UI32 layer, float out[4]) {
	BuildOffsetTable();
	const TArray<SOffsetEntry>& table = OffsetTable();
	const bool bOwn = IsObstacle(key, layer);
	const bool bZm = IsObstacle(KeyOffset(key, 0, -1), layer);
	const bool bXm = IsObstacle(KeyOffset(key, -1, 0), layer);
	const bool bXzm = IsObstacle(KeyOffset(key, -1, -1), layer);
	// A sample is inside only if every cell touching it is an obstacle: four for the corner, two
	// for a side's middle, one for the centre.
	bool abInside[4];
	abInside[0] = bOwn && bZm && bXm && bXzm;
	abInside[1] = bOwn && bZm;
	abInside[2] = bOwn;
	abInside[3] = bOwn && bXm;
	bool abSettled[4] = {false, false, false, false};
	UI32 settled = 0;
	for (UI32 k = 0; k < 4; ++k)
		out[k] = abInside[k] ? DISTANCE_MIN : DISTANCE_MAX;
	for (UI32 i = 0; i < table.GetCount() && settled < 4; ++i) {
		const SOffsetEntry& e = table[i];
		const CellKey tested = (((key & 0xFFFF) + (e.offset & 0xFFFF) - CELL_BIAS) & 0xFFFF) |
							   ((((key >> 16) + (e.offset >> 16) - CELL_BIAS) & 0xFFFF) << 16);
		const bool bObstacle = IsObstacle(tested, layer);
		for (UI32 k = 0; k < 4; ++k) {
			if (abSettled[k])
				continue;
			// Cells of the other state count: a free sample seeks the nearest obstacle, an inside
			// one the nearest free cell, stored negative. An obstacle two cells along +x gives 2
			// at the corner and 1.5 at the centre.
			if (bObstacle != abInside[k])
				out[k] = abInside[k] ? std::max(out[k], -e.d[k]) : std::min(out[k], e.d[k]);
			// No later entry can come closer than m[k], so this sample is final.
			if (e.m[k] > std::fabs(out[k])) {
				abSettled[k] = true;
				++settled;
			}
		}
	}
}

// The search reaches up to 16 cells away, so these values also depend on heights in neighbouring
// chunks. The revision goes up even when the chunk turns out to be absent.
void CTileMap::RebuildChunkDistance(UI32 c) {
	++m_uiFieldRevision;
	const UI32 cx = c & 0xFFF, cz = (c >> 12) & 0xFFF;
	STileChunk* pChunk = LookupChunk(c);
	if (!pChunk) {
		// An absent chunk is asked for through its middle cell, but only where it overlaps the
		// bounds.
		const float centreX = float(I32(cx * 16) - I32(CELL_BIAS)) + 8.5f;
		const float centreZ = float(I32(cz * 16) - I32(CELL_BIAS)) + 8.5f;
		const bool bOverlapX = centreX - 8.0f < m_Bounds.x + m_Bounds.width && centreX + 8.0f > m_Bounds.x;
		const bool bOverlapZ = centreZ - 8.0f < m_Bounds.z + m_Bounds.depth && centreZ + 8.0f > m_Bounds.z;
		if (!bOverlapX || !bOverlapZ)
			return;
		GetCell(MakeCellKey(centreX, centreZ));
		pChunk = LookupChunk(c);
		if (!pChunk)
			return;
	}
	for (UI32 x = 0; x < 16; ++x) {
		for (UI32 z = 0; z < 16; ++z) {
			const CellKey key = ((cx << 4) | x) | (((cz << 4) | z) << 16);
			STileCell& cell = pChunk->m_aCells[CellIndexOf(key)];
			for (UI32 layer = 0; layer < 2; ++layer) {
				float values[4];
				ComputeSampleDistances(key, layer, values);
				for (UI32 k = 0; k < 4; ++k)
					cell.m_auiDistance[layer][k] = EncodeDistance(values[k]);
			}
		}
	}
}

// The revision rises once for each listed chunk.
void CTileMap::RebuildDistanceField() {
	TArray<UI32> keys;
	GetChunkKeys(keys);
	for (UI32 key : keys)
		RebuildChunkDistance(key);
}

} // namespace vorn
