// What a collision system answers, as a picture: one CCollision::RayCast per
// pixel from a pinhole camera; a hit triangle is grey by its normal under a
// fixed light, a polygon red, a body green (darker farther away), a miss
// black. Rows run from the bottom, as the PNG helpers of the GL tests take
// them.
#pragma once

#include "engine/world/collision/Collision.h"

#include <cmath>
#include <vector>

namespace vorn::test {

struct SRayCamera {
	Vec3f m_vEye;
	Vec3f m_vTarget;
	float m_fFovY = 1.0471976f; // 60 degrees
	float m_fFar = 120.0f;
};

struct SRayKinds {
	UI8 m_bRoad = 1;
	UI8 m_bWalls = 1;
	UI8 m_bObjects = 1;
};

inline Vec3f Unit(const Vec3f& v) { return v * (1.0f / v.Length()); }

// The ray through the centre of pixel (col, row), row 0 at the bottom.
inline SColRay CameraRay(const SRayCamera& cam, int w, int h, int col, int row, const SRayKinds& kinds) {
	const Vec3f forward = Unit(cam.m_vTarget - cam.m_vEye);
	// World x runs to the right when looking along +z.
	const Vec3f right = Unit(Vec3f(0, 1, 0).Cross(forward));
	const Vec3f up = forward.Cross(right);
	const float t = std::tan(cam.m_fFovY * 0.5f);
	const float sx = ((float(col) + 0.5f) / float(w) * 2.0f - 1.0f) * t * float(w) / float(h);
	const float sy = ((float(row) + 0.5f) / float(h) * 2.0f - 1.0f) * t;
	const Vec3f dir = Unit(forward + right * sx + up * sy);
	SColRay ray;
	ray.m_vStart = cam.m_vEye;
	ray.m_vEnd = cam.m_vEye + dir * cam.m_fFar;
	ray.m_bTestRoad = kinds.m_bRoad;
	ray.m_bTestWalls = kinds.m_bWalls;
	ray.m_bTestObjects = kinds.m_bObjects;
	return ray;
}

inline std::vector<unsigned char> DrawRayPicture(CCollision& collision, const SRayCamera& cam, int w, int h,
												 const SRayKinds& kinds = SRayKinds()) {
	std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4, 0);
	const Vec3f light = Unit(Vec3f(0.4f, 1.0f, -0.3f));
	for (int row = 0; row < h; ++row)
		for (int col = 0; col < w; ++col) {
			SColRay ray = CameraRay(cam, w, h, col, row, kinds);
			unsigned char* p = &rgba[(size_t(row) * size_t(w) + size_t(col)) * 4];
			p[3] = 255;
			if (!collision.RayCast(ray))
				continue;
			if (ray.m_pTriangle) {
				const float lit = 0.25f + 0.75f * std::fmax(0.0f, ray.m_pTriangle->m_vNormal.Dot(light));
				p[0] = p[1] = p[2] = (unsigned char)(std::lround(lit * 230.0f));
			} else if (ray.m_pPolygon) {
				p[0] = 220;
				p[1] = 40;
				p[2] = 40;
			} else {
				p[1] = (unsigned char)(std::lround(255.0f * (1.0f - 0.6f * ray.m_fFraction)));
			}
		}
	return rgba;
}

} // namespace vorn::test
