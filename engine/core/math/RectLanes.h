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

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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

// A comparison's lanes as one bit each, lane 0 the lowest: one
// instruction where the target has it, instead of a move and an AND a lane.
inline unsigned LaneBits(const RectLaneMask& mask) {
#if defined(__SSE__)
	return unsigned(_mm_movemask_ps(__m128(mask)));
#else
	return unsigned((mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8));
#endif
}

// All four components equal (a NaN equals nothing, as with operator==).
inline bool AllLanesEqual(const RectLanes& a, const RectLanes& b) { return LaneBits(a == b) == 0xFu; }

// Width and height equal.
inline bool SizeLanesEqual(const RectLanes& a, const RectLanes& b) { return (LaneBits(a == b) & 0xCu) == 0xCu; }

// Whether lanes 0 + 1 or lanes 2 + 3 add up to more than the bound, each
// sum made as the scalar one (lane 0 plus lane 1, lane 2 plus lane 3): a
// move's squared distances, of its position and of its size.
inline bool PairSumsAbove(const RectLanes& v, float bound) {
	const RectLanes sums = v + __builtin_shufflevector(v, v, 1, 0, 3, 2);
	return (LaneBits(sums > RectLanes {bound, bound, bound, bound}) & 0x5u) != 0;
}

// The rectangle inset by margins given as (left, right, top, bottom):
// (x + l, y + t, w - l - r, h - t - b), the same sums in the same order.
inline RectLanes InsetLanes(const RectLanes& frame, const RectLanes& lrtb) {
	const RectLanes lead = __builtin_shufflevector(lrtb, lrtb, 0, 2, 0, 2) * RectLanes {1.0f, 1.0f, -1.0f, -1.0f};
	const RectLanes trail = __builtin_shufflevector(lrtb, RectLanes {0.0f, 0.0f, 0.0f, 0.0f}, 4, 4, 1, 3);
	return (frame + lead) - trail;
}

} // namespace vorn
