/*
 * Implements the rotation quaternions: scaling to unit length, blending, multiplying and
 * converting to and from 3x3 rows. The two conversions are inverses for rotations, up to the sign
 * of the quaternion, since q and -q give the same matrix.
 */
#include "engine/core/math/Quaternion.h"

#include <cmath>

namespace vorn {

Quatf Quatf::Normalised() const {
	const float lengthSq = LengthSq();
	// The negated test also catches NaN. Components near 1e20 overflow the squared length to
	// infinity and come back unscaled too.
	if (!(lengthSq > 0.0f) || !std::isfinite(lengthSq))
		return *this;
	return *this * (1.0f / std::sqrt(lengthSq));
}

Quatf QuaternionSlerp(const Quatf& q0, const Quatf& q1In, float t) {
	Quatf q1 = q1In;
	float cosine = q0.Dot(q1);
	if (cosine < 0.0f) {
		q1 = -q1;
		cosine = -cosine;
	}
	// Near-equal keys would leave v almost zero, so they blend linearly and are scaled back to
	// unit length.
	if (cosine > 0.999f) {
		const Quatf q = q0 + (q1 - q0) * t;
		return q.LengthSq() > 0.0001f ? q.Normalised() : q;
	}
	const float theta = std::acos(cosine > 1.0f ? 1.0f : cosine);
	// v is the part of q1 at right angles to q0; once normalised, cosine and sine weights keep a
	// unit q0 at unit length for every t.
	Quatf v = q1 - q0 * cosine;
	if (!(v.LengthSq() > 0.0001f)) {
		const Quatf q = q0 + (q1 - q0) * t;
		return q.LengthSq() > 0.0001f ? q.Normalised() : q;
	}
	v = v.Normalised();
	return q0 * std::cos(theta * t) + v * std::sin(theta * t);
}

Quatf QuaternionFromMatrix33(const Matrix33f& m) {
	const float trace = m(0, 0) + m(1, 1) + m(2, 2);
	if (trace > 0.0f) {
		// s is 4w, because the trace of a rotation is 4w^2 - 1. Identity has trace 3, so s = 4 and
		// w = 1.
		const float s = std::sqrt(trace + 1.0f) * 2.0f;
		return Quatf((m(1, 2) - m(2, 1)) / s, (m(2, 0) - m(0, 2)) / s, (m(0, 1) - m(1, 0)) / s, 0.25f * s);
	}
	// With w small, the largest diagonal value picks the largest of x, y and z as divisor. A half
	// turn about x has diagonal (1, -1, -1): s = 4 and x = 1.
	if (m(0, 0) >= m(1, 1) && m(0, 0) >= m(2, 2)) {
		const float s = std::sqrt(1.0f + m(0, 0) - m(1, 1) - m(2, 2)) * 2.0f;
		if (!(s > 0.0f))
			return Quatf();
		return Quatf(0.25f * s, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s, (m(1, 2) - m(2, 1)) / s);
	}
	if (m(1, 1) >= m(2, 2)) {
		const float s = std::sqrt(1.0f + m(1, 1) - m(0, 0) - m(2, 2)) * 2.0f;
		if (!(s > 0.0f))
			return Quatf();
		return Quatf((m(0, 1) + m(1, 0)) / s, 0.25f * s, (m(1, 2) + m(2, 1)) / s, (m(2, 0) - m(0, 2)) / s);
	}
	const float s = std::sqrt(1.0f + m(2, 2) - m(0, 0) - m(1, 1)) * 2.0f;
	// A NaN on the diagonal fails the comparisons above and yields the identity here.
	if (!(s > 0.0f))
		return Quatf();
	return Quatf((m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, 0.25f * s, (m(0, 1) - m(1, 0)) / s);
}

Quatf QuaternionMultiply(const Quatf& a, const Quatf& b) {
	// The product turns by b first, then by a, the reverse of the matrix order A * B.
	return Quatf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
		a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

Matrix33f QuaternionToMatrix33(const Quatf& q) {
	const float x = q.x, y = q.y, z = q.z, w = q.w;
	Matrix33f m;
	m.SetRow(0, Vec3f(1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y));
	m.SetRow(1, Vec3f(2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x));
	m.SetRow(2, Vec3f(2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y));
	return m;
}

} // namespace vorn
