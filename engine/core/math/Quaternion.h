/*
 * Quaternion.h: unit quaternions (x, y, z, w) for rotations: the spherical
 * blend along the shorter arc, the Hamilton product, and the conversions to
 * and from the rows of a 3x3 rotation in the row-vector convention of
 * Matrix.h. Animation and physics use this one copy.
 */
#pragma once

#include "engine/core/math/Matrix.h"

namespace vorn {

struct Quatf {
	float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

	Quatf() {}
	Quatf(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
	Quatf operator+(const Quatf& o) const { return Quatf(x + o.x, y + o.y, z + o.z, w + o.w); }
	Quatf operator-(const Quatf& o) const { return Quatf(x - o.x, y - o.y, z - o.z, w - o.w); }
	Quatf operator-() const { return Quatf(-x, -y, -z, -w); }
	Quatf operator*(float s) const { return Quatf(x * s, y * s, z * s, w * s); }
	float Dot(const Quatf& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
	float LengthSq() const { return Dot(*this); }
	// Unchanged when the length is 0 (or not finite).
	Quatf Normalised() const;
};

// From q0 to q1 by t along the shorter arc (q1 negated when the two point
// apart); nearly equal keys (cosine above 0.999) blend linearly.
Quatf QuaternionSlerp(const Quatf& q0, const Quatf& q1, float t);
// The rotation whose rows the matrix holds.
Quatf QuaternionFromMatrix33(const Matrix33f& m);
// The Hamilton product a b.
Quatf QuaternionMultiply(const Quatf& a, const Quatf& b);
// The rows of the rotation of a unit quaternion.
Matrix33f QuaternionToMatrix33(const Quatf& q);

} // namespace vorn
