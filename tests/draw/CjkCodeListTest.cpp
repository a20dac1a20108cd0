// The CJK font's character set as committed: counts, blocks, fixed members,
// runs, anchors and windows that the font's users rely on.
#include "tests/draw/FontFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace vorn {
namespace {

using test::CjkCodes;

// Both bounds are included and the order of the list is kept; a range without members gives an
// empty list.
std::vector<uint16_t> Between(const std::vector<uint16_t>& codes, int first, int last) {
	std::vector<uint16_t> out;
	for (uint16_t c : codes)
		if (c >= first && c <= last)
			out.push_back(c);
	return out;
}

// Lengths of the runs of consecutive codes, length -> number of runs.
std::map<int, int> RunHistogram(const std::vector<uint16_t>& codes) {
	// The codes 5, 6, 9 give one run of length 2 and one of length 1. Each round starts at the
	// first code not yet counted, so every code belongs to exactly one run.
	std::map<int, int> runs;
	for (size_t i = 0; i < codes.size();) {
		size_t j = i + 1;
		// The sum is computed as int, so a last code of 0xFFFF would not wrap to 0 and join a run.
		while (j < codes.size() && codes[j] == codes[j - 1] + 1)
			++j;
		++runs[int(j - i)];
		i = j;
	}
	return runs;
}

// Declared ahead because HasRun calls it before its definition.
int IndexOf(const std::vector<uint16_t>& codes, int code);

// first to last are in the list as one run that goes no further either way.
bool HasRun(const std::vector<uint16_t>& codes, int first, int last) {
	// Comparing the two ends is enough, because the codes are distinct and ascending: n entries
	// from first to last can only be consecutive. For 0x5143 to 0x5149, n is 7 and the index 553,
	// so entry 559 must be 0x5149.
	const int i = IndexOf(codes, first), n = last - first + 1;
	// The index and the upper bound are tested first, as the last comparison reads the list at
	// that place.
	if (i < 0 || i + n > int(codes.size()) || codes[size_t(i + n - 1)] != last)
		return false;
	// A run at either end of the list has no neighbour there, so that side passes without a read.
	return (i == 0 || codes[size_t(i - 1)] != first - 1) && (i + n == int(codes.size()) || codes[size_t(i + n)] != last + 1);
}

int IndexOf(const std::vector<uint16_t>& codes, int code) {
	auto it = std::find(codes.begin(), codes.end(), code);
	return it == codes.end() ? -1 : int(it - codes.begin());
}

TEST(CjkCodeList, HoldsDistinctAscendingCodesInTheTwelveBlocks) {
	const std::vector<uint16_t>& codes = CjkCodes();
	ASSERT_EQ(codes.size(), 3957u);
	// Looks for a neighbour pair where the first code is not smaller than the second. Finding none
	// proves both the order and the absence of duplicates.
	EXPECT_TRUE(std::adjacent_find(codes.begin(), codes.end(), std::greater_equal<uint16_t>()) == codes.end());
	EXPECT_EQ(codes.front(), 0x20);
	EXPECT_EQ(codes.back(), 0xFF5E);
	struct {
		// start is the sum of the counts before it: 86 + 49 gives 135 for the third block, one
		// more gives 136 for the fourth. Adding a code to one block therefore moves the start of
		// all later ones.
		int first, last, count, start;
	} const blocks[] = {
		{0x0000, 0x007F, 86, 0},	 {0x0080, 0x00FF, 49, 86},	 {0x0100, 0x017F, 1, 135},	 {0x0400, 0x04FF, 64, 136},
		{0x2000, 0x206F, 6, 200},	 {0x2460, 0x24FF, 1, 206},	 {0x3000, 0x303F, 7, 207},	 {0x3040, 0x309F, 71, 214},
		{0x30A0, 0x30FF, 80, 285},	 {0x4E00, 0x9FFF, 2732, 365}, {0xAC00, 0xD7AF, 850, 3097}, {0xFF00, 0xFFEF, 10, 3947},
	};
	int total = 0;
	for (const auto& b : blocks) {
		const std::vector<uint16_t> in = Between(codes, b.first, b.last);
		EXPECT_EQ(int(in.size()), b.count) << std::hex << b.first;
		if (!in.empty()) {
			EXPECT_EQ(IndexOf(codes, in.front()), b.start) << std::hex << b.first;
		}
		total += int(in.size());
	}
	// The blocks do not overlap, so a sum equal to the list's size means that no code lies outside
	// them.
	EXPECT_EQ(total, 3957);
	// The six windows.
	struct {
		// Each window begins and ends on a member of the list, and together they cover it: 200 + 6
		// + 1 + 158 + 3582 + 10 is 3957.
		int first, last, count;
	} const windows[] = {{0x20, 0x451, 200}, {0x2009, 0x2027, 6}, {0x2465, 0x2465, 1},
						 {0x3001, 0x30FC, 158}, {0x4E00, 0xD798, 3582}, {0xFF01, 0xFF5E, 10}};
	for (const auto& w : windows) {
		EXPECT_EQ(int(Between(codes, w.first, w.last).size()), w.count) << std::hex << w.first;
		EXPECT_NE(IndexOf(codes, w.first), -1);
		EXPECT_NE(IndexOf(codes, w.last), -1);
	}
}

TEST(CjkCodeList, TheListedCodesAreExactlyTheMembersOutsideIdeographsAndSyllables) {
	const std::pair<int, int> listed[] = {
		{0x20, 0x22},	  {0x24, 0x29},		{0x2B, 0x3C},	  {0x3E, 0x3F},		{0x41, 0x5B},	  {0x5D, 0x5D},
		{0x5F, 0x5F},	  {0x61, 0x7B},		{0x7D, 0x7D},	  {0xA0, 0xA1},		{0xAB, 0xAB},	  {0xAD, 0xAD},
		{0xBB, 0xBB},	  {0xBF, 0xC1},		{0xC3, 0xC4},	  {0xC7, 0xCA},		{0xCC, 0xCD},	  {0xCF, 0xCF},
		{0xD1, 0xD1},	  {0xD3, 0xD4},		{0xD6, 0xD6},	  {0xDA, 0xDA},		{0xDC, 0xDC},	  {0xDF, 0xE4},
		{0xE7, 0xEF},	  {0xF1, 0xF6},		{0xF8, 0xFC},	  {0x153, 0x153},	{0x410, 0x429},	  {0x42B, 0x44F},
		{0x451, 0x451},	  {0x2009, 0x2009}, {0x2014, 0x2014}, {0x2018, 0x2018}, {0x201C, 0x201D}, {0x2027, 0x2027},
		{0x2465, 0x2465}, {0x3001, 0x3002}, {0x3005, 0x3005}, {0x300A, 0x300D}, {0x3042, 0x3042}, {0x3044, 0x3046},
		{0x3048, 0x3061}, {0x3063, 0x3073}, {0x3075, 0x3076}, {0x3078, 0x3079}, {0x307B, 0x307C}, {0x307E, 0x3084},
		{0x3086, 0x308D}, {0x308F, 0x308F}, {0x3092, 0x3093}, {0x30A1, 0x30A4}, {0x30A6, 0x30C1}, {0x30C3, 0x30C4},
		{0x30C6, 0x30ED}, {0x30EF, 0x30EF}, {0x30F3, 0x30F4}, {0x30F6, 0x30F6}, {0x30FB, 0x30FC}, {0xFF01, 0xFF01},
		{0xFF05, 0xFF06}, {0xFF08, 0xFF09}, {0xFF0C, 0xFF0C}, {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F}, {0xFF5E, 0xFF5E},
	};
	std::vector<uint16_t> expected;
	for (const auto& r : listed)
		for (int c = r.first; c <= r.second; ++c)
			expected.push_back(uint16_t(c));
	// 3957 codes less 2732 ideographs and 850 syllables leave 375. Checking the table's own size
	// first tells a slip in the ranges from a change in the list.
	ASSERT_EQ(expected.size(), 375u);
	std::vector<uint16_t> others;
	for (uint16_t c : CjkCodes())
		if (!(c >= 0x4E00 && c <= 0x9FFF) && !(c >= 0xAC00 && c <= 0xD7AF))
			others.push_back(c);
	EXPECT_EQ(others, expected);
}

TEST(CjkCodeList, IdeographsAndSyllablesKeepTheirRunsAndAnchors) {
	const std::vector<uint16_t>& codes = CjkCodes();
	const std::vector<uint16_t> ideographs = Between(codes, 0x4E00, 0x9FFF);
	const std::vector<uint16_t> syllables = Between(codes, 0xAC00, 0xD7AF);
	// Length times number adds up to the block's count: 1784 + 610 + 183 + 88 + 40 + 6 + 21 is
	// 2732.
	EXPECT_EQ(RunHistogram(ideographs), (std::map<int, int>{{1, 1784}, {2, 305}, {3, 61}, {4, 22}, {5, 8}, {6, 1}, {7, 3}}));
	EXPECT_EQ(RunHistogram(syllables), (std::map<int, int>{{1, 517}, {2, 146}, {3, 12}, {5, 1}}));
	// These are the longest runs: the only one of six, the three of seven, and the only syllable
	// run of five.
	for (auto run : {std::pair{0x540C, 0x5411}, std::pair{0x5143, 0x5149}, std::pair{0x5173, 0x5179},
					 std::pair{0x6B61, 0x6B67}, std::pair{0xB0AB, 0xB0AF}})
		EXPECT_TRUE(HasRun(codes, run.first, run.second)) << std::hex << run.first;
	// Exchanging one isolated code for another can leave the run counts unchanged, but it shifts
	// every anchor that lies between the two.
	const std::pair<int, int> anchors[] = {{0x4E00, 365},  {0x4E01, 366},  {0x4E2D, 391},  {0x5143, 553},
										   {0x65E5, 1515}, {0x672C, 1569}, {0x8A9E, 2523}, {0x9F99, 3096},
										   {0xAC00, 3097}, {0xAE00, 3156}, {0xB0AB, 3201}, {0xD55C, 3891},
										   {0xD798, 3946}};
	for (const auto& a : anchors)
		EXPECT_EQ(IndexOf(codes, a.first), a.second) << std::hex << a.first;
}

} // namespace
} // namespace vorn
