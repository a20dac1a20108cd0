/*
 * PhysicsMath.h: the small quaternion and frame helpers the rigid bodies,
 * the solver and the joints share. Frames are Matrix43 rows (body axes in
 * world space, then the position); quaternions rotate world vectors, a ⊗ b
 * applying b first.
 */
#pragma once

#include "engine/core/math/Quaternion.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace vorn::physics {

// 1 / sqrt(x), for a length and its reciprocal taken from one root and one
// division. Rounded as IEEE gives it, not from the processor's estimate:
// estimates differ between processor makers, and a solver's last bits carry
// into where a box comes to rest, which the recorded drops hold.
inline float InvSqrt(float x) { return 1.0f / std::sqrt(x); }

// The solver runs these several times a contact point and pass: they are
// kept here in line, computing exactly what Quatf::Normalised,
// QuaternionMultiply and QuaternionToMatrix33 compute.
inline Quatf Unit(const Quatf& q) {
	const float lengthSq = q.LengthSq();
	if (!(lengthSq > 0.0f) || !std::isfinite(lengthSq))
		return q;
	return q * InvSqrt(lengthSq);
}
// Whether two quaternions hold the same bits: a turn too small to change any
// leaves every value derived from the orientation as it was.
inline bool SameBits(const Quatf& a, const Quatf& b) {
	return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) && std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
		std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z) && std::bit_cast<uint32_t>(a.w) == std::bit_cast<uint32_t>(b.w);
}
inline Quatf Conjugate(const Quatf& q) { return Quatf(-q.x, -q.y, -q.z, q.w); }
inline Quatf Mul(const Quatf& a, const Quatf& b) {
	return Quatf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
		a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
inline Vec3f VectorPart(const Quatf& q) { return Vec3f(q.x, q.y, q.z); }

// The rotation about a unit axis by the angle.
inline Quatf AxisAngle(const Vec3f& u, float angle) {
	const float s = std::sin(angle * 0.5f);
	return Quatf(u.x * s, u.y * s, u.z * s, std::cos(angle * 0.5f));
}

// The shortest arc from a to b, (a × b, a · b + |a| |b|), not yet
// normalised, for a caller that normalises its product with an orientation:
// that scales out this factor's length as well.
inline Quatf ShortestArcUnscaled(const Vec3f& a, const Vec3f& b) {
	const Vec3f c = a.Cross(b);
	return Quatf(c.x, c.y, c.z, a.Dot(b) + std::sqrt(a.LengthSq() * b.LengthSq()));
}
inline Quatf ShortestArc(const Vec3f& a, const Vec3f& b) { return Unit(ShortestArcUnscaled(a, b)); }

inline Matrix43 FrameOf(const Quatf& q, const Vec3f& p) {
	const float x = q.x, y = q.y, z = q.z, w = q.w;
	Matrix43 m;
	m.SetRow(0, Vec3f(1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y));
	m.SetRow(1, Vec3f(2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x));
	m.SetRow(2, Vec3f(2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y));
	m.SetRow(3, p);
	return m;
}

// A world point in the frame's axes, and a frame-axis vector in world space.
inline Vec3f PointToLocal(const Matrix43& m, const Vec3f& p) {
	const Vec3f d = p - m.Row(3);
	return Vec3f(d.Dot(m.Row(0)), d.Dot(m.Row(1)), d.Dot(m.Row(2)));
}
inline Vec3f VectorToLocal(const Matrix43& m, const Vec3f& v) {
	return Vec3f(v.Dot(m.Row(0)), v.Dot(m.Row(1)), v.Dot(m.Row(2)));
}
inline Vec3f VectorToWorld(const Matrix43& m, const Vec3f& v) { return m.TransformVector(v); }
inline Vec3f PointToWorld(const Matrix43& m, const Vec3f& p) { return m.TransformPoint(p); }

inline Vec3f Scale(const Vec3f& a, const Vec3f& b) { return Vec3f(a.x * b.x, a.y * b.y, a.z * b.z); }

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// An angle brought into -3.1415..3.1415 by one turn of 6.283.
inline float WrapAngle(float a) {
	if (a > 3.1415f)
		return a - 6.283f;
	if (a < -3.1415f)
		return a + 6.283f;
	return a;
}

} // namespace vorn::physics
