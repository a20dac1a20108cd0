#include "game/world/tilemap/TileWalk.h"

#include "game/world/tilemap/TileMap.h"

#include <cfloat>
#include <cmath>

namespace vorn {

using namespace tilewalk;

namespace {

float TileWalkAxis(const Vec3f& v, UI32 axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// The normal's axis and the face's two in-plane axes (x-facing: z then y;
// y-facing: x then z; z-facing: x then y).
struct STileFaceAxes {
	UI32 normal, u, v;
	bool positive;
};

STileFaceAxes TileFaceAxesOf(UI32 facing) {
	switch (facing) {
	case 0:
	case 1:
		return {0, 2, 1, facing == 0};
	case 2:
	case 3:
		return {1, 0, 2, facing == 2};
	default:
		return {2, 0, 1, facing == 4};
	}
}

// The side and direction rules shared by both tests: a = the start's
// distance in front of the plane, b = the speed towards it; false when the
// start lies behind or the ray runs away from the face.
bool TileFaceApproach(const STileCollisionBox& face, const STileFaceAxes& axes, const Vec3f& vStart, const Vec3f& vDir, float& a,
	float& b) {
	const float s = TileWalkAxis(vStart, axes.normal);
	const float c = TileWalkAxis(face.m_vCenter, axes.normal);
	const float k = TileWalkAxis(vDir, axes.normal);
	if (axes.positive ? !(k <= 0.0f && s - c >= 0.0f) : !(k >= 0.0f && c - s >= 0.0f))
		return false;
	a = std::fabs(s - c);
	b = std::fabs(k);
	return true;
}

// b times the hit point's offset from the face centre along the axis.
float TileScaledOffset(const STileCollisionBox& face, UI32 axis, const Vec3f& vStart, const Vec3f& vDir, float a, float b) {
	return a * TileWalkAxis(vDir, axis) - b * (TileWalkAxis(face.m_vCenter, axis) - TileWalkAxis(vStart, axis));
}

} // namespace

bool TestTileWallRecord(const STileCollisionBox& face, const Vec3f& vStart, const Vec3f& vDir, STileFaceCrossing& out,
	float fMaxDistance) {
	const STileFaceAxes axes = TileFaceAxesOf(face.m_uiFacing);
	float a, b;
	if (!TileFaceApproach(face, axes, vStart, vDir, a, b) || a > b * (fMaxDistance + FACE_EPSILON))
		return false;
	const float u = TileScaledOffset(face, axes.u, vStart, vDir, a, b);
	const float v = TileScaledOffset(face, axes.v, vStart, vDir, a, b);
	if (std::fabs(u) > b * (FACE_EPSILON + face.m_fHalfU) || std::fabs(v) > b * (FACE_EPSILON + face.m_fHalfV))
		return false;
	out = {u, v, a, b};
	return true;
}

bool TestTileWallSide(const STileCollisionBox& face, const Vec3f& vStart, const Vec3f& vDir, STileFaceCrossing& out, bool bStrict,
	float fMaxDistance) {
	if (face.m_uiFacing == 2 || face.m_uiFacing == 3)
		return false;
	const STileFaceAxes axes = TileFaceAxesOf(face.m_uiFacing);
	float a, b;
	if (!TileFaceApproach(face, axes, vStart, vDir, a, b) || a > b * fMaxDistance)
		return false;
	const float u = TileScaledOffset(face, axes.u, vStart, vDir, a, b);
	const float v = TileScaledOffset(face, axes.v, vStart, vDir, a, b);
	if (std::fabs(u) > b * face.m_fHalfU || (bStrict && std::fabs(v) > b * face.m_fHalfV))
		return false;
	out = {u, v, a, b};
	return true;
}

bool TestTileCell(STileWalk& walk, UI32 uiCellKey, I32 stepX, I32 stepZ, const Vec3f& vStart, const Vec3f& vDir, float fLength) {
	CTileMap& map = *walk.m_pTileMap;
	const STileCollisionBlock* pList = map.BuildCellCollision(uiCellKey, stepX, stepZ);
	STileHit& hit = *walk.m_pHit;
	hit.m_fDistance = fLength;
	if (!pList)
		return false;
	const UI32 filter = walk.m_uiFilter;
	UI32 skip = tilecol::DROP | tilecol::BARRIER;
	if (filter & FILTER_KEEP_ALL)
		skip = 0;
	else if (filter & FILTER_KEEP_DROPS)
		skip = tilecol::BARRIER;
	for (UI32 i = 0; i < pList->m_uiCount; ++i) {
		const STileCollisionBox& face = map.GetCollisionBox(*pList, i);
		if (((filter & FILTER_SIDES_ONLY) && !(face.m_uiFlags & tilecol::SIDE)) || (face.m_uiFlags & skip))
			continue;
		STileFaceCrossing crossing;
		const bool bExact = (filter & FILTER_EXACT_TALL) || !(face.m_uiFlags & tilecol::TALL);
		if (bExact ? !TestTileWallRecord(face, vStart, vDir, crossing, hit.m_fDistance)
				   : !TestTileWallSide(face, vStart, vDir, crossing, false, hit.m_fDistance))
			continue;
		const float b = crossing.m_fDenominator;
		if (b <= FACE_EPSILON) {
			hit.m_fDistance = 0.0f;
			hit.m_fU = 0.0f;
			hit.m_fV = 0.0f;
		} else {
			const float inv = 1.0f / b;
			hit.m_fDistance = crossing.m_fNumerator * inv;
			hit.m_fU = crossing.m_fU * inv;
			hit.m_fV = crossing.m_fV * inv;
		}
		hit.m_Box = face;
		hit.m_uiCellKey = uiCellKey;
		return true;
	}
	return false;
}

bool WalkTileGrid(STileWalk& walk, const Vec3f& vStart, const Vec3f& vDir, float fLength) {
	walk.m_uiVisited = 0;
	UI32 bx, bz;
	const float endX = vStart.x + vDir.x * fLength;
	const float endZ = vStart.z + vDir.z * fLength;
	if (!tilemap::CellCoord(vStart.x, bx) || !tilemap::CellCoord(vStart.z, bz) || !std::isfinite(endX) || !std::isfinite(endZ) ||
		!std::isfinite(vStart.y) || !std::isfinite(vDir.y))
		return false;
	const double x0 = std::floor(double(vStart.x)), z0 = std::floor(double(vStart.z));
	const double x1 = std::floor(double(endX)), z1 = std::floor(double(endZ));
	const I32 stepX = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
	const I32 stepZ = z1 > z0 ? 1 : (z1 < z0 ? -1 : 0);
	const double spanX = std::fabs(x1 - x0), spanZ = std::fabs(z1 - z0);
	if (spanX + spanZ + 1.0 > double(MAX_WALK_CELLS))
		return false;
	UI32 leftX = UI32(spanX), leftZ = UI32(spanZ);
	// The crossings compared without dividing by the direction: the next x
	// border lies (1 - fx) / |dx| along the ray, the next z border
	// (1 - fz) / |dz|; both sides times |dx| |dz| give these accumulators.
	const float adx = std::fabs(vDir.x), adz = std::fabs(vDir.z);
	const float fx = vStart.x - float(x0), fz = vStart.z - float(z0);
	float crossX = stepX > 0 ? adz * (1.0f - fx) : (stepX < 0 ? adz * fx : FLT_MAX);
	float crossZ = stepZ > 0 ? adx * (1.0f - fz) : (stepZ < 0 ? adx * fz : FLT_MAX);
	CellKey key = (bx & 0xFFFF) | ((bz & 0xFFFF) << 16);
	for (UI32 n = leftX + leftZ + 1;; --n) {
		++walk.m_uiVisited;
		if (TestTileCell(walk, key, stepX, stepZ, vStart, vDir, fLength))
			return true;
		if (n == 1)
			return false;
		// Rounding may favour an axis whose borders are all crossed; the
		// walk still ends in the end cell.
		if ((crossX < crossZ && leftX) || !leftZ) {
			key = tilemap::KeyOffset(key, stepX, 0);
			crossX += adz;
			--leftX;
		} else {
			key = tilemap::KeyOffset(key, 0, stepZ);
			crossZ += adx;
			--leftZ;
		}
	}
}

namespace {

// The corner's signs along the face's two in-plane axes: the corner order
// runs the other way round on faces looking to -x, -y and +z, so that
// corners 0, 1, 3 always wind towards the facing.
void TileCornerSigns(const STileCollisionBox& face, UI32 uiCorner, float& su, float& sv) {
	static const float s_afTileCornerSign[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
	const UI32 i = uiCorner & 3;
	const bool bSame = face.m_uiFacing == 0 || face.m_uiFacing == 2 || face.m_uiFacing == 5;
	const UI32 j = bSame ? i : 3 - i;
	su = s_afTileCornerSign[j][0];
	sv = s_afTileCornerSign[j][1];
}

Vec3f TileCornerAt(const STileCollisionBox& face, float du, float dv) {
	const Vec3f& c = face.m_vCenter;
	switch (face.m_uiFacing) {
	case 0:
	case 1:
		return Vec3f(c.x, c.y + dv, c.z + du);
	case 2:
	case 3:
		return Vec3f(c.x + du, c.y, c.z + dv);
	default:
		return Vec3f(c.x + du, c.y + dv, c.z);
	}
}

} // namespace

Vec3f GetTileWallCornerRaised(const STileCollisionBox& face, UI32 uiCorner) {
	float su, sv;
	TileCornerSigns(face, uiCorner, su, sv);
	Vec3f p = TileCornerAt(face, su * face.m_fHalfU, sv * face.m_fHalfV);
	// A flat face lies higher as a whole; a wall lifts its top edge only.
	if (face.m_uiFacing == 2 || face.m_uiFacing == 3 || sv > 0.0f)
		p.y += TALL_RAISE;
	return p;
}

Vec3f GetTileWallCorner(const STileCollisionBox& face, UI32 uiCorner, bool bPlain) {
	if (!bPlain && (face.m_uiFlags & tilecol::TALL))
		return GetTileWallCornerRaised(face, uiCorner);
	float su, sv;
	TileCornerSigns(face, uiCorner, su, sv);
	return TileCornerAt(face, su * face.m_fHalfU, sv * face.m_fHalfV);
}

CRefObject* FindTileObject(CTileMap& map, const STileCollisionBox& face) {
	const UI32 kind = face.m_uiFlags & 0xF;
	if (kind != tilecol::BLOCK && kind != tilecol::WALL_Z && kind != tilecol::WALL_X)
		return nullptr;
	const STileCell& cell = map.FindCell(face.m_uiCellKey);
	if (kind == tilecol::BLOCK)
		return cell.m_pObject.Get();
	return cell.m_apEdgeObject[kind == tilecol::WALL_Z ? 0 : 1].Get();
}

} // namespace vorn
