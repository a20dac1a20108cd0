/*
 * Finds a polygon's support point and its centre, each in one pass over the corners, with the
 * origin as the answer when there are none.
 */
#include "engine/world/collision/Convex.h"

namespace vorn {

Vec3f CPolyPlaneConvex::Support(const Vec3f& vDir) const {
	const UI32 n = m_aVertices.GetCount();
	if (n == 0)
		return Vec3f();
	UI32 best = 0;
	float bestDot = m_aVertices[0].Dot(vDir);
	for (UI32 i = 1; i < n; ++i) {
		const float d = m_aVertices[i].Dot(vDir);
		if (d > bestDot) {
			bestDot = d;
			best = i;
		}
	}
	return m_aVertices[best];
}

Vec3f CPolyPlaneConvex::GetCenter() const {
	const UI32 n = m_aVertices.GetCount();
	if (n == 0)
		return Vec3f();
	Vec3f sum;
	for (const Vec3f& v : m_aVertices)
		sum += v;
	// The early return above keeps this from dividing by zero.
	return sum * (1.0f / float(n));
}

} // namespace vorn
