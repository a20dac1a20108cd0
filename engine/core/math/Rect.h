/*
 * Rect.h: TRect (Rect), a rectangle as position and size: x, y, w, h.
 * Copied as four floats; a default rectangle is all zero.
 */
#pragma once

#include "engine/core/math/Math.h"

namespace vorn {

template <typename T, typename M> struct TRect {
	T x, y, w, h;

	TRect() : x(M::Zero()), y(M::Zero()), w(M::Zero()), h(M::Zero()) {}
	TRect(T x_, T y_, T w_, T h_) : x(x_), y(y_), w(w_), h(h_) {}

	bool operator==(const TRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
	bool operator!=(const TRect& o) const { return !(*this == o); }
};

typedef TRect<float, TMathFloat<float>> Rect;

} // namespace vorn
