// Engine texts, arrays and images across the bridge, and the system
// version test.
#include "engine/platform/PlatformBridge.h"

#include <gtest/gtest.h>

using namespace vorn;

// Checks the conversions between engine strings, arrays and pixel buffers and their platform
// counterparts, along with version comparison. Empty or out-of-range input is answered with an
// empty optional or false, so callers must test the result before using it. Oversized input is
// reduced to a limit instead of being refused.
TEST(PlatformBridgeTest, TextsAndArrays) {
	EXPECT_FALSE(StringWithVornString(String()).has_value());
	EXPECT_FALSE(StringWithVornStringW(StringW()).has_value());
	EXPECT_EQ(StringWithVornString(String("caf\xC3\xA9")).value(), "caf\xC3\xA9");
	StringW wide;
	// The literal is split because a hex escape takes in every hex digit after it and would
	// swallow the 5.
	wide.AssignUTF8("\xE2\x82\xAC" "5");
	EXPECT_EQ(StringWithVornStringW(wide).value(), "\xE2\x82\xAC" "5");

	TArray<String> three;
	three.Add(String("a"));
	three.Add(String("b"));
	three.Add(String("c"));
	EXPECT_FALSE(CreateFromStringArray(three, 5, 1).has_value());
	EXPECT_FALSE(CreateFromStringArray(three, 1, 0).has_value());
	// Ten are asked for from index 1, but only two remain, so the count is clamped.
	const PlatformTextArray tail = CreateFromStringArray(three, 1, 10);
	ASSERT_TRUE(tail.has_value());
	EXPECT_EQ(*tail, (std::vector<std::string>{"b", "c"}));
	EXPECT_EQ(CreateFromStringArray(three)->size(), 3u);
	EXPECT_FALSE(CreateFromStringArray(TArray<String>()).has_value());
	TArray<StringW> wides;
	wides.Add(wide);
	EXPECT_EQ(CreateFromStringWArray(wides)->at(0), "\xE2\x82\xAC" "5");
}

TEST(PlatformBridgeTest, LongTextsComeBackWholeOrCutAtACharacter) {
	const std::string ascii(3000, 'q');
	EXPECT_EQ(ToVornString(ascii).GetLength(), 3000);

	// 20 000 two-byte characters: 40 000 bytes, cut below the engine's limit
	// of 32765 bytes, at the end of a character.
	std::string utf8;
	for (int i = 0; i < 20000; ++i)
		utf8 += "\xC3\xA9";
	const String cut = ToVornString(utf8);
	// The limit of 32765 is odd and each character takes two bytes, so the cut falls one lower:
	// 16382 whole characters.
	EXPECT_EQ(cut.GetLength(), 32764);
	EXPECT_EQ(std::string(cut.GetText(), size_t(cut.GetLength())), utf8.substr(0, 32764));
	EXPECT_EQ(ToVornStringW(utf8).GetLength(), 20000);

	String copied("old");
	CopyToVornString(std::string("\xC3\xA9t\xC3\xA9"), &copied);
	EXPECT_STREQ(copied.GetText(), "\xC3\xA9t\xC3\xA9");
	EXPECT_FALSE(DateString(0).empty());
}

TEST(PlatformBridgeTest, ImagesAreCutTo128PerSide) {
	std::vector<byte> big(size_t(300) * 200 * 4, 0xFF);
	std::vector<byte> pixels;
	I32 w = 0, h = 0;
	ASSERT_TRUE(GetImagePixels(big.data(), 300, 200, pixels, w, h));
	// Each side is limited separately, so 300x200 becomes a square and the proportions are not
	// kept.
	EXPECT_EQ(w, 128);
	EXPECT_EQ(h, 128);
	EXPECT_EQ(pixels.size(), size_t(128) * 128 * 4);

	// Kept at its size, rows from the top, alpha premultiplied.
	std::vector<byte> small(size_t(64) * 32 * 4, 0);
	small[0] = 200;
	small[3] = 255; // opaque red at the top left
	small[(size_t(31) * 64 + 63) * 4 + 1] = 200;
	small[(size_t(31) * 64 + 63) * 4 + 3] = 128; // half-covered green at the bottom right
	ASSERT_TRUE(GetImagePixels(small.data(), 64, 32, pixels, w, h));
	EXPECT_EQ(w, 64);
	EXPECT_EQ(h, 32);
	EXPECT_EQ(pixels[0], 200);
	EXPECT_EQ(pixels[3], 255);
	// Premultiplied: 200 * 128 / 255 is 100.4, stored as 100.
	EXPECT_EQ(pixels[(size_t(31) * 64 + 63) * 4 + 1], 100);
	EXPECT_FALSE(GetImagePixels(nullptr, 4, 4, pixels, w, h));
	EXPECT_FALSE(GetImagePixels(small.data(), 0, 4, pixels, w, h));
}

TEST(PlatformBridgeTest, SystemVersionsCompareNumberByNumber) {
	EXPECT_TRUE(IsSystemVersionAtLeast("6.0"));
	EXPECT_TRUE(IsSystemVersionAtLeast("99.0"));
	EXPECT_FALSE(IsSystemVersionAtLeast("100.0"));
	EXPECT_EQ(CompareVersionText("6.0", "6.0"), 0);
	EXPECT_GT(CompareVersionText("10.0", "9.3"), 0);
	EXPECT_LT(CompareVersionText("9.3", "10.0"), 0);
	// With equal leading numbers, the text that has fewer parts is the lower one.
	EXPECT_LT(CompareVersionText("4.2", "4.2.1"), 0);
	// Parts are compared as numbers, so leading zeros do not count.
	EXPECT_EQ(CompareVersionText("007", "7"), 0);
}
