// Currency formatting: signs, symbols, grouping, the most negative amounts,
// lengths, the appended text and the installed instance.
#include "engine/draw/locale/Globalization.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

using namespace vorn;
using globalization::CCurrencyConverter;

// In the table, flag 1 puts a plus before a positive amount and leaves -5 as "-$5", 2 drops the
// symbol and 4 drops the grouping. They add up, so 6 turns 1234 into plain "1234".
TEST(Globalization, CurrencyTextsWithTheDefaults) {
	const struct {
		I64 amount;
		UI32 flags;
		const char* text;
	} cases[] = {
		{1234567, 0, "$1,234,567"}, {-1234, 0, "-$1,234"},   {1234, 2, "1,234"}, {1234, 3, "+1,234"},
		{1234, 6, "1234"},          {1234567, 4, "$1234567"}, {0, 0, "$0"},       {999, 2, "999"},
		{1000, 0, "$1,000"},        {100, 0, "$100"},         {-5, 1, "-$5"},
		{INT32_MIN, 0, "-$2,147,483,648"},
		{INT64_MIN, 4, "-$9223372036854775808"},
	};
	CCurrencyConverter c;
	for (const auto& k : cases) {
		// The text starts as "x" to show that formatting appends; the returned count covers the
		// added characters alone, 6 for "$1,234".
		String narrow("x");
		const I32 n = c.FormatInt64(k.amount, narrow, k.flags);
		EXPECT_EQ(std::string(narrow.GetText()), std::string("x") + k.text) << k.text;
		EXPECT_EQ(n, I32(std::string(k.text).size())) << k.text;
		EXPECT_EQ(c.GetLength64(k.amount, k.flags), n);
		StringW wide;
		c.FormatInt64W(k.amount, wide, k.flags);
		EXPECT_EQ(wide.GetLength(), n);
		// The 32-bit call runs just for amounts that survive the cast. INT32_MIN is among them,
		// and its magnitude does not fit an I32.
		if (k.amount >= INT32_MIN && k.amount <= INT32_MAX) {
			String small;
			EXPECT_EQ(c.FormatInt(I32(k.amount), small, k.flags), n);
			EXPECT_EQ(std::string(small.GetText()), k.text);
		}
	}
	EXPECT_EQ(c.GetLength(1234567, 0), 10);
	EXPECT_EQ(c.GetLength(1234567, 2), 9);
}

TEST(Globalization, ATrailingSymbolFollowsASpace) {
	CCurrencyConverter c;
	c.SetSymbolFirst(false);
	c.SetGroupSeparator('.');
	String s;
	// Seven characters: five for "1.234", then the space and the symbol.
	EXPECT_EQ(c.FormatInt(1234, s, 0), 7);
	EXPECT_STREQ(s.GetText(), "1.234 $");
}

TEST(Globalization, OneInstanceIsInstalledForTheRun) {
	// Needs a process in which nothing is left installed, hence the uninstall at the end, before
	// spG goes.
	EXPECT_EQ(CGlobalization::Get(), nullptr);
	TSmartPtr<CGlobalization> spG(new CGlobalization());
	CGlobalization::Install(spG.Get());
	ASSERT_EQ(CGlobalization::Get(), spG.Get());
	String s;
	CGlobalization::Get()->GetCurrencyConverter()->FormatInt(5, s, 0);
	EXPECT_STREQ(s.GetText(), "$5");
	CGlobalization::Install(nullptr);
	EXPECT_EQ(CGlobalization::Get(), nullptr);
}
