/*
 * Angles.h: the engine's conversions between degrees and radians. Cameras,
 * ragdoll joints and simple animators have always taken pi as 3.1415, so
 * their stored angles keep meaning what the content tools meant; these are
 * those constants, named once.
 */
#pragma once

namespace vorn {

// 3.1415 / 180: degrees to radians.
constexpr float kRadiansPerDegree = 0.017452778f;
// 3.1415 / 360: a whole angle in degrees to its half in radians.
constexpr float kHalfRadiansPerDegree = 0.008726389f;
// 180 / 3.1415: radians to degrees.
constexpr float kDegreesPerRadian = 57.29747f;

} // namespace vorn
