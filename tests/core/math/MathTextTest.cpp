/*
 * Checks the text made from vectors, colours, rectangles and matrices: six decimals for each
 * component, with single spaces between. Values pass through Both, which makes the 8-bit and the
 * 16-bit text, compares the two and returns the 8-bit one, so one expected string covers both
 * forms. Fixed-point and float values have to print alike.
 */
#include "engine/core/math/MathText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace vorn;

namespace {

std::string Text(const String& s) { return std::string(s.GetText(), size_t(s.GetLength())); }

// The 16-bit form must be the 8-bit text unit for unit.
template <typename V> std::string Both(const V& value) {
	const String s = ValueToString(value);
	const StringW w = ValueToStringW(value);
	EXPECT_EQ(w.GetLength(), s.GetLength());
	// A failed EXPECT_EQ does not stop the test, so the loop is bounded by both lengths and cannot
	// run past the shorter text.
	for (I32 i = 0; i < s.GetLength() && i < w.GetLength(); ++i)
		EXPECT_EQ(w.GetText()[i], char16_t(s.GetText()[i]));
	return Text(s);
}

// Takes the word unsigned so that negative values can be written in hex: 0xFFFF0000 is -65536,
// which is -1.0.
Fixed Raw(UI32 word) { return Fixed::FromRaw(int(word)); }

} // namespace

TEST(MathText, VectorsPrintComponentsInOrder) {
	EXPECT_EQ(Both(Vec2x(Raw(0x00018000), Raw(0xFFFF0000))), "1.500000 -1.000000");
	EXPECT_EQ(Both(Vec2f(0.25f, -2)), "0.250000 -2.000000");
	EXPECT_EQ(Both(Vec3x(Raw(0x10000), Raw(0x8000), Raw(0xFFFFC000))), "1.000000 0.500000 -0.250000");
	EXPECT_EQ(Both(Vec3f(1, 2, 3)), "1.000000 2.000000 3.000000");
	EXPECT_EQ(Both(Color4(0.5f, 1, 0, 0.25f)), "0.500000 1.000000 0.000000 0.250000");
	EXPECT_EQ(Both(Rect(1, 2, 30, 40)), "1.000000 2.000000 30.000000 40.000000");
}

TEST(MathText, Matrix43PrintsTheTranslationRowFirst) {
	Matrix43f m;
	Matrix43x mx;
	for (int i = 0; i < 12; ++i) {
		// Elements 9 to 11 hold the translation, so the float text starts with 10 11 12 and the
		// fixed one, filled from 0, with 9 10 11.
		m.m_aValue[i] = float(i + 1);
		mx.m_aValue[i] = Fixed::FromInt(i);
	}
	EXPECT_EQ(Both(m), "10.000000 11.000000 12.000000 1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 "
					   "7.000000 8.000000 9.000000");
	EXPECT_EQ(Both(mx), "9.000000 10.000000 11.000000 0.000000 1.000000 2.000000 3.000000 4.000000 5.000000 "
						"6.000000 7.000000 8.000000");
}

TEST(MathText, Matrix33PrintsStorageOrder) {
	Matrix33f m;
	Matrix33x mx;
	for (int i = 0; i < 9; ++i) {
		m.m_aValue[i] = float(i) / 2;
		// 0x8000 is one half, so both matrices hold the same values.
		mx.m_aValue[i] = Fixed::FromRaw(i * 0x8000);
	}
	const std::string expected =
		"0.000000 0.500000 1.000000 1.500000 2.000000 2.500000 3.000000 3.500000 4.000000";
	EXPECT_EQ(Both(m), expected);
	EXPECT_EQ(Both(mx), expected);
}

TEST(MathText, LargestFloatsAreNeverCut) {
	const float big = std::numeric_limits<float>::max();
	// "-340282346638528859811704183484516925440.000000" is 47 characters.
	const std::string one = "-340282346638528859811704183484516925440.000000";
	EXPECT_EQ(Both(Color4(-big, -big, -big, -big)), one + " " + one + " " + one + " " + one);
	Matrix43f m;
	for (float& v : m.m_aValue)
		v = -big;
	// Twelve numbers of 47 characters and 11 spaces make 575.
	EXPECT_EQ(Both(m).size(), 12 * one.size() + 11);
}
