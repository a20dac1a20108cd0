/*
 * Vector.h: the two- and three-component vectors (Vec2f, Vec2x, Vec3f, Vec3,
 * Vec3x), plain records over a component type and its math policy. Points
 * and directions are row vectors for the matrices of Matrix.h. A default
 * vector is zero.
 */
#pragma once

#include "engine/core/math/Math.h"

namespace vorn {

template <typename T, typename M> struct TVector2 {
	T x, y;

	TVector2() : x(M::Zero()), y(M::Zero()) {}
	TVector2(T x_, T y_) : x(x_), y(y_) {}

	TVector2 operator+(const TVector2& o) const { return TVector2(x + o.x, y + o.y); }
	TVector2 operator-(const TVector2& o) const { return TVector2(x - o.x, y - o.y); }
	TVector2 operator-() const { return TVector2(-x, -y); }
	TVector2 operator*(T s) const { return TVector2(x * s, y * s); }
	TVector2& operator+=(const TVector2& o) { return *this = *this + o; }
	TVector2& operator-=(const TVector2& o) { return *this = *this - o; }
	// Component equality: floats exactly (0 equals -0, NaN equals nothing), fixed point by word.
	bool operator==(const TVector2& o) const { return x == o.x && y == o.y; }
	bool operator!=(const TVector2& o) const { return !(*this == o); }

	T Dot(const TVector2& o) const { return x * o.x + y * o.y; }
	T LengthSq() const { return Dot(*this); }
	T Length() const { return M::Sqrt(LengthSq()); }
};

template <typename T, typename M> struct TVector3 {
	T x, y, z;

	TVector3() : x(M::Zero()), y(M::Zero()), z(M::Zero()) {}
	TVector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

	TVector3 operator+(const TVector3& o) const { return TVector3(x + o.x, y + o.y, z + o.z); }
	TVector3 operator-(const TVector3& o) const { return TVector3(x - o.x, y - o.y, z - o.z); }
	TVector3 operator-() const { return TVector3(-x, -y, -z); }
	TVector3 operator*(T s) const { return TVector3(x * s, y * s, z * s); }
	TVector3& operator+=(const TVector3& o) { return *this = *this + o; }
	TVector3& operator-=(const TVector3& o) { return *this = *this - o; }
	bool operator==(const TVector3& o) const { return x == o.x && y == o.y && z == o.z; }
	bool operator!=(const TVector3& o) const { return !(*this == o); }

	T Dot(const TVector3& o) const { return x * o.x + y * o.y + z * o.z; }
	TVector3 Cross(const TVector3& o) const { return TVector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
	T LengthSq() const { return Dot(*this); }
	T Length() const { return M::Sqrt(LengthSq()); }
};

typedef TVector2<float, TMathFloat<float>> Vec2f;
typedef TVector2<Fixed, TMathFixed<Fixed>> Vec2x;
typedef TVector3<float, TMathFloat<float>> Vec3f;
typedef Vec3f Vec3;
typedef TVector3<Fixed, TMathFixed<Fixed>> Vec3x;

} // namespace vorn
