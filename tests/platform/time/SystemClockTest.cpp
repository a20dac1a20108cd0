// The real clock, unfaked: every transcript masks the date it stamps into
// save-slot summaries, so this is the one place a clock stuck at zero, or
// one that reads the wrong fields, shows.
#include "engine/platform/time/TimeDevice.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace vorn;

TEST(SystemClock, TheTimeDeviceReadsThePresentLocalDate) {
	SDateTime when {};
	GetTimeDevice()->GetLocalDateTime(when);
	const std::time_t now = std::time(nullptr);
	std::tm local {};
	ASSERT_NE(localtime_r(&now, &local), nullptr);
	// The two readings may straddle midnight, so only nearby days are asked.
	EXPECT_GE(when.uiYear, 2024);
	EXPECT_NEAR(when.uiYear * 372 + (when.uiMonth - 1) * 31 + when.uiDay,
		(local.tm_year + 1900) * 372 + local.tm_mon * 31 + local.tm_mday, 31);
	EXPECT_LE(when.uiHour, 23);
	EXPECT_LE(when.uiMinute, 59);
	EXPECT_LE(when.uiSecond, 60);

	const UI64 word = GetTimeDevice()->GetDateWord();
	EXPECT_GE(word >> 48, 2024u);
	EXPECT_NE(word & 0xFFFFFFFFFF00ull, 0u);
}
