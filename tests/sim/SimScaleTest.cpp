// Scaled amounts: single-precision percentages truncated toward zero, and
// products past the 32-bit range clamped before the conversion.
#include "game/sim/SimScale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace vorn;

TEST(SimScaleTest, PercentagesTruncateTowardZeroAndClampBeforeConverting) {
	struct SCase {
		I32 x, p, result;
	};
	const SCase cases[] = {
		{150, 50, 75},
		{7, 33, 2},
		{-7, 33, -2},
		{3, 10, 0}, // 0.3: the callers decide what 0 becomes
		{100, -150, -150},
		{0, 1000, 0},
		{2000000000, 500, INT_MAX},
		{-2000000000, 500, INT_MIN},
		{INT_MAX, INT_MAX, INT_MAX},
		{INT_MIN, INT_MAX, INT_MIN},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(SimScalePercent(c.x, c.p), c.result) << c.x << " x " << c.p;
	EXPECT_EQ(SimTruncate(-0.99f), 0);
	EXPECT_EQ(SimTruncate(1e20f), INT_MAX);
	EXPECT_EQ(SimTruncate(std::nanf("")), 0);
}
