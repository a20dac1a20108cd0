/*
 * PhysicsMath.h: the small quaternion and frame helpers the rigid bodies,
 * the solver and the joints share. Frames are Matrix43 rows (body axes in
 * world space, then the position); quaternions rotate world vectors, a ⊗ b
 * applying b first.
 */
#pragma once

#include "engine/core/math/Quaternion.h"

#include <cmath>

namespace vorn::physics {

inline Quatf Conjugate(const Quatf& q) { return Quatf(-q.x, -q.y, -q.z, q.w); }
inline Quatf Mul(const Quatf& a, const Quatf& b) { return QuaternionMultiply(a, b); }
inline Vec3f VectorPart(const Quatf& q) { return Vec3f(q.x, q.y, q.z); }

// The rotation about a unit axis by the angle.
inline Quatf AxisAngle(const Vec3f& u, float angle) {
	const float s = std::sin(angle * 0.5f);
	return Quatf(u.x * s, u.y * s, u.z * s, std::cos(angle * 0.5f));
}

// The shortest arc from a to b, (a × b, a · b + |a| |b|) normalised.
inline Quatf ShortestArc(const Vec3f& a, const Vec3f& b) {
	const Vec3f c = a.Cross(b);
	return Quatf(c.x, c.y, c.z, a.Dot(b) + a.Length() * b.Length()).Normalised();
}

inline Matrix43 FrameOf(const Quatf& q, const Vec3f& p) {
	const Matrix33f r = QuaternionToMatrix33(q);
	Matrix43 m;
	for (int i = 0; i < 3; ++i)
		m.SetRow(i, r.Row(i));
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
