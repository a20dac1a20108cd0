/*
 * Pins down the byte order of four-character codes and the clamping of the saturating integer and
 * real conversions at the ends of their ranges.
 */
#include "engine/core/math/Saturate.h"
#include "engine/core/Types.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vorn;

TEST(Types, FourCCIsFileOrder) {
	// The first character is the lowest byte: D is 0x44.
	EXPECT_EQ(FourCC("DBNO"), 0x4F4E4244u);
	EXPECT_EQ(FourCC("NFO0"), 0x304F464Eu);
}

TEST(Saturate, ClampsInsteadOfWrapping) {
	// Plain unsigned addition would wrap to 0x10.
	EXPECT_EQ(SatAdd<UI32>(0xFFFFFFF0u, 0x20u), 0xFFFFFFFFu);
	EXPECT_EQ(SatSub<UI32>(3u, 5u), 0u);
	EXPECT_EQ(SatAdd<I32>(std::numeric_limits<I32>::min(), -1), std::numeric_limits<I32>::min());
	// The true product is -2^40, far below the 32-bit range.
	EXPECT_EQ(SatMul<I32>(1 << 20, -(1 << 20)), std::numeric_limits<I32>::min());
	EXPECT_EQ((SatCast<UI8, int>(300)), 255);
	EXPECT_EQ((SatCast<I8, int>(-300)), -128);
}

TEST(Saturate, RealToIntegerIsDefinedForEveryInput) {
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double inf = std::numeric_limits<double>::infinity();
	EXPECT_EQ((SatFromReal<I32>(nan)), 0);
	EXPECT_EQ((SatFromReal<I32>(inf)), std::numeric_limits<I32>::max());
	EXPECT_EQ((SatFromReal<I32>(-inf)), std::numeric_limits<I32>::min());
	// The fraction is cut towards zero, not rounded down to -3.
	EXPECT_EQ((SatFromReal<I32>(-2.9)), -2);
	EXPECT_EQ((SatFromReal<UI32>(-2.9)), 0u);
	EXPECT_EQ((SatFromReal<I64>(1e30)), std::numeric_limits<I64>::max());
}
