/*
 * Math.h: the math policies of the vector, matrix, colour and rectangle
 * templates. TMathFloat serves the float instances, TMathFixed the 16.16
 * fixed-point ones (the names ending in x). A policy gives the constants and
 * the operations that differ between the two component types.
 */
#pragma once

#include "engine/core/math/Fixed.h"

#include <cmath>

namespace vorn {

template <typename T> struct TMathFloat {
	typedef T Type;
	static T Zero() { return T(0); }
	static T One() { return T(1); }
	static T FromFloat(float v) { return T(v); }
	static float ToFloat(T v) { return float(v); }
	static T Sqrt(T v) { return v > T(0) ? T(std::sqrt(v)) : T(0); }
};

template <typename T> struct TMathFixed {
	typedef T Type;
	static T Zero() { return T(); }
	static T One() { return T::FromRaw(T::ONE); }
	static T FromFloat(float v) { return T::FromFloat(v); }
	static float ToFloat(T v) { return v.ToFloat(); }
	static T Sqrt(T v) { return T::FromFloat(TMathFloat<float>::Sqrt(v.ToFloat())); }
};

// A fraction held to 0..1; NaN counts as 0.
inline float Clamp01(float f) { return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f; }

} // namespace vorn
