/*
 * RectLanes.h: a float rectangle (x, y, w, h) as one vector of four lanes,
 * for code that compares, moves or insets many rectangles a frame. Each
 * lane does the scalar operation on its own component, so every result is
 * the same to the bit as the component-wise sums (no lane is fused or
 * reordered); the compiler maps the lanes onto the target's SIMD
 * registers, or splits them where it has none.
 */
#pragma once

#include "engine/core/math/Rect.h"

#include <cstring>

namespace vorn {

typedef float RectLanes __attribute__((vector_size(16)));
typedef int RectLaneMask __attribute__((vector_size(16)));
static_assert(sizeof(Rect) == sizeof(RectLanes), "a rectangle is four floats in a row");

inline RectLanes LoadLanes(const Rect& r) {
	RectLanes v;
	std::memcpy(&v, &r, sizeof(v));
	return v;
}

inline Rect StoreLanes(const RectLanes& v) { return Rect(v[0], v[1], v[2], v[3]); }

// The lanes of four floats in a row.
inline RectLanes LoadLanes(const float* p) {
	RectLanes v;
	std::memcpy(&v, p, sizeof(v));
	return v;
}

// All four components equal (a NaN equals nothing, as with operator==).
inline bool AllLanesEqual(const RectLanes& a, const RectLanes& b) {
	const RectLaneMask same = a == b;
	return (same[0] & same[1] & same[2] & same[3]) != 0;
}

// Width and height equal.
inline bool SizeLanesEqual(const RectLanes& a, const RectLanes& b) {
	const RectLaneMask same = a == b;
	return (same[2] & same[3]) != 0;
}

// The rectangle inset by margins given as (left, right, top, bottom):
// (x + l, y + t, w - l - r, h - t - b), the same sums in the same order.
inline RectLanes InsetLanes(const RectLanes& frame, const RectLanes& lrtb) {
	const RectLanes lead = __builtin_shufflevector(lrtb, lrtb, 0, 2, 0, 2) * RectLanes {1.0f, 1.0f, -1.0f, -1.0f};
	const RectLanes trail = __builtin_shufflevector(lrtb, RectLanes {0.0f, 0.0f, 0.0f, 0.0f}, 4, 4, 1, 3);
	return (frame + lead) - trail;
}

} // namespace vorn
