// Numbers typed after a command word: integers read as the engine reads
// them, but a number beyond the target's range saturates instead of
// wrapping; reals are read whole.
#include "game/sim/host/SimArgs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

TEST(SimArgsTest, SignedArgumentsSaturate) {
	const struct {
		const char* text;
		I32 value;
	} cases[] = {
		{"42", 42},
		{"  -17", -17},
		{"+5", 5},
		{"12abc", 12}, // the leading number
		{"abc", 0},
		{"", 0},
		{"0x10", 16},
		{"0xFFFFFFFF", -1}, // a 32-bit hexadecimal keeps its bits
		{"0x1FFFFFFFF", 2147483647},
		{"2147483647", 2147483647},
		{"2147483648", 2147483647},
		{"4294967295", 2147483647}, // never the deduction -1
		{"99999999999", 2147483647},
		{"-2147483648", -2147483647 - 1},
		{"-99999999999999999999999", -2147483647 - 1},
	};
	for (const auto& c : cases)
		EXPECT_EQ(SimArgToInt(String(c.text)), c.value) << c.text;
	EXPECT_EQ(SimArgToInt(String("0x10"), false), 0); // decimal only: the leading 0
}

// A real is the whole word: what is no number, or has more after its
// number, reads NaN (never 0 or its first digits), and what a float cannot
// hold reads infinity.
TEST(SimArgsTest, RealsAreWholeWords) {
	const struct {
		const char* text;
		float value; // NAN: is NaN
	} cases[] = {
		{"12.5", 12.5f}, {"-3", -3.0f}, {" +4 ", 4.0f}, {"1e2", 100.0f}, {"-2.5E-1", -0.25f}, {"1e38", 1e38f},
		{"abc", NAN}, {"", NAN}, {"-", NAN}, {"--3", NAN}, {"+-3", NAN}, {"12abc", NAN}, {"1e", NAN}, {"12.5%", NAN},
		{"0x10", NAN}, {"nanny", NAN}, {"info", NAN}, {"nan", NAN}, {" NaN", NAN}, {"-nan", NAN},
		{"inf", INFINITY}, {"+Infinity", INFINITY}, {"-INF", -INFINITY}, {"1e39", INFINITY}, {"-1e39", -INFINITY},
		{"1e400", INFINITY}, {"99999999999999999999999999999999999999999999999999", INFINITY},
	};
	for (const auto& c : cases) {
		const Real value = SimArgToReal(String(c.text));
		if (std::isnan(c.value))
			EXPECT_TRUE(std::isnan(value)) << c.text;
		else
			EXPECT_EQ(value, c.value) << c.text;
	}
}

TEST(SimArgsTest, UnsignedArgumentsSaturate) {
	const struct {
		const char* text;
		UI32 value;
	} cases[] = {
		{"7", 7u},
		{" 0x20", 32u},
		{"-1", 0u}, // no leading digit
		{"x", 0u},
		{"4294967295", 0xFFFFFFFFu},
		{"4294967296", 0xFFFFFFFFu},
		{"0x123456789", 0xFFFFFFFFu},
	};
	for (const auto& c : cases)
		EXPECT_EQ(SimArgToUInt(String(c.text)), c.value) << c.text;
}

} // namespace
} // namespace vorn
