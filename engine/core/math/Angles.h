/*
 * Angles.h: the engine's conversions between degrees and radians. Cameras,
 * ragdoll joints and simple animators have always taken pi as 3.1415, so
 * their stored angles keep meaning what the content tools meant; these are
 * those constants, named once.
 */
#pragma once

#include <cmath>

namespace vorn {

// 3.1415 / 180: degrees to radians.
constexpr float kRadiansPerDegree = 0.017452778f;
// 3.1415 / 360: a whole angle in degrees to its half in radians.
constexpr float kHalfRadiansPerDegree = 0.008726389f;
// 180 / 3.1415: radians to degrees.
constexpr float kDegreesPerRadian = 57.29747f;

// A difference of two angles in -180..180 degrees brought back into that
// range by one add or subtract of 360; anything further out stays out.
inline float FoldDegrees(float a) {
	if (a > 180.0f)
		return a - 360.0f;
	if (a < -180.0f)
		return a + 360.0f;
	return a;
}

} // namespace vorn

namespace vorn {

// The engine's whole turn in radians (2 x 3.1415).
constexpr float kTurnRadians = 6.283f;

// An angle in radians wrapped into 0 .. 6.283 (the upper end excluded), as
// level instances store theirs. Not finite stays as it is.
inline float WrapAngle(float r) {
	if (!(r - r == 0.0f) || (r >= 0.0f && r < kTurnRadians))
		return r;
	r = std::fmod(r, kTurnRadians);
	if (r < 0.0f)
		r += kTurnRadians;
	// A tiny negative remainder rounds up to the whole turn.
	return r >= kTurnRadians ? 0.0f : r;
}

} // namespace vorn
