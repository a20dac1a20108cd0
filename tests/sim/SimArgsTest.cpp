// Numbers typed after a command word: read as the engine reads them, but a
// number beyond the target's range saturates instead of wrapping.
#include "game/sim/SimArgs.h"

#include <gtest/gtest.h>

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
