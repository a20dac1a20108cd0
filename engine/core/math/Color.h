/*
 * Color.h: TColor4 (Color4), a colour of four float components stored alpha
 * first: a, r, g, b. Copied as four floats; a default colour is opaque white.
 */
#pragma once

#include "engine/core/math/Math.h"

namespace vorn {

template <typename T, typename M> struct TColor4 {
	T a, r, g, b;

	TColor4() : a(M::One()), r(M::One()), g(M::One()), b(M::One()) {}
	TColor4(T a_, T r_, T g_, T b_) : a(a_), r(r_), g(g_), b(b_) {}

	bool operator==(const TColor4& o) const { return a == o.a && r == o.r && g == o.g && b == o.b; }
	bool operator!=(const TColor4& o) const { return !(*this == o); }
};

typedef TColor4<float, TMathFloat<float>> Color4;

} // namespace vorn
