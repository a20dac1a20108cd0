/*
 * Checks that each value turns into the same text in its narrow and wide form, and that a
 * four-byte code turns into four characters. ExpectBoth takes both results and the expected text,
 * and compares the wide one unit by unit. It widens plain chars, so the expected texts have to
 * stay ASCII.
 */
#include "engine/core/text/ValueText.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

std::string T8(const String& s) { return std::string(s.GetText(), size_t(s.GetLength())); }

// Every 16-bit form is its 8-bit text, unit for byte.
void ExpectBoth(const String& s, const StringW& w, const std::string& text) {
	EXPECT_EQ(T8(s), text);
	// Stops here on a length mismatch, because the loop indexes w up to the length of text.
	ASSERT_EQ(w.GetLength(), I32(text.size()));
	for (size_t i = 0; i < text.size(); ++i)
		EXPECT_EQ(w[I32(i)], char16_t(text[i]));
}

} // namespace

TEST(ValueText, ScalarsAndTuples) {
	ExpectBoth(ValueToString(true), ValueToStringW(true), "true");
	ExpectBoth(ValueToString(false), ValueToStringW(false), "false");
	ExpectBoth(ValueToString(Real(1.5f)), ValueToStringW(Real(1.5f)), "1.500000");
	ExpectBoth(ValueToString(UI64(18446744073709551615ull)), ValueToStringW(UI64(18446744073709551615ull)), "18446744073709551615");
	ExpectBoth(ValueToString(I64(INT64_MIN)), ValueToStringW(I64(INT64_MIN)), "-9223372036854775808");
	const I32 two[2] = {1, -2};
	const I32 three[3] = {1, 2, 3};
	const I32 four[4] = {-1, 0, 2147483647, 4};
	ExpectBoth(ValueToString(two), ValueToStringW(two), "1 -2");
	ExpectBoth(ValueToString(three), ValueToStringW(three), "1 2 3");
	ExpectBoth(ValueToString(four), ValueToStringW(four), "-1 0 2147483647 4");
}

TEST(ValueText, FloatsCutToTheBuffer) {
	const std::string text = T8(ValueToString(Real(3.0e38f)));
	// 39 digits, the point and six decimals: 39 + 1 + 6 = 46.
	EXPECT_EQ(text.size(), 46u);
	EXPECT_EQ(text.substr(text.size() - 7), ".000000");
}

TEST(ValueText, FourCCKeepsEveryByte) {
	EXPECT_EQ(T8(FourCCToString(0x304F464E)), "0OFN");
	// The high byte comes first: 'A', 0, 'B', 'C'. The zero must not end the string.
	const String withZero = FourCCToString(0x41004243);
	EXPECT_EQ(withZero.GetLength(), 4);
	EXPECT_EQ(T8(withZero), std::string("A\0BC", 4));
}
