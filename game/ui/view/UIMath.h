/*
 * UIMath.h: the interface's rounding, its frame-rate independent follower,
 * its scale on small screens and its angle constants. The interface's
 * tables and oscillators were tuned with 3.1415 for pi, so they keep that
 * value rather than the exact one.
 */
#pragma once

#include <cmath>

namespace vorn {

inline constexpr float UI_PI = 3.1415f;
inline constexpr float UI_TWO_PI = 6.283f;
inline constexpr float UI_HALF_PI = 1.57075f;

// Halves away from zero: 2.5 -> 3, -2.5 -> -3.
inline float UIRound(float f) { return std::trunc(f >= 0.0f ? f + 0.5f : f - 0.5f); }

// One step of a value following a target: fKeep is the share of the
// distance left after 1/60 s, so the motion is the same at any frame rate.
inline float UIStepToward(float fValue, float fTarget, float fKeep, float fDt) {
	return fValue + (fTarget - fValue) * (1.0f - std::pow(fKeep, 60.0f * fDt));
}

// The interface is laid out for a screen of at least 1024 x 750 pixels, the
// smallest view the start-up ever chooses; on a smaller screen it is drawn
// smaller by the side that falls shortest, on any other at its own size.
inline constexpr float UI_LAYOUT_MIN_WIDTH = 1024.0f;
inline constexpr float UI_LAYOUT_MIN_HEIGHT = 750.0f;
inline float UIScreenScale(float fWidth, float fHeight) {
	const float s = std::fmin(fWidth / UI_LAYOUT_MIN_WIDTH, fHeight / UI_LAYOUT_MIN_HEIGHT);
	return s > 0.0f && s < 1.0f ? s : 1.0f;
}

} // namespace vorn
