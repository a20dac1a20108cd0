// The save-slot summary: the line written under a fixed clock, the packed
// date's bit ranges, the reader's table of lines, and the time device's
// date word.
#include "tests/sim/SimCommandsWorld.h"

#include <gtest/gtest.h>

#include <random>

namespace vorn {
namespace {

// Each value in the line comes from state set here first: the upgrade command gives hq=2, and five
// hires fill five of the eight places, so ops and max_ops differ and cannot be swapped unnoticed.
TEST(SimSlotSummaryTest, TheLineOfACampaignUnderAFixedClock) {
	CSimCommandsWorld w;
	w.Node().SetUI32("round_progress", 3);
	w.Node().SetString("story_phase", "act1");
	w.RunLine("sim upgrade_efficiency headquarter 2");
	for (const char* id : {"op_1", "op_2", "op_3", "op_4", "op_5"})
		w.Hire(id);
	const String line = w.Sim().GetMetaInfo();
	EXPECT_STREQ(line.GetText(), "date=568580561278148096,story=act1,hq=2,ops=5,max_ops=8,round=3,settings=easy");

	const SSimMetaInfo info = w.Sim().ParseMetaInfo(line);
	// The year takes the top 16 bits, then month, day, hour, minute and second take a byte each,
	// and the lowest byte stays 0. 2020 << 48 plus 1 << 40, 2 << 32, 13 << 24, 45 << 16 and 30 <<
	// 8 gives the decimal number in the line.
	EXPECT_EQ(info.date >> 48, 2020u);
	EXPECT_EQ((info.date >> 40) & 0xFF, 1u);
	EXPECT_EQ((info.date >> 32) & 0xFF, 2u);
	EXPECT_EQ((info.date >> 24) & 0xFF, 13u);
	EXPECT_EQ((info.date >> 16) & 0xFF, 45u);
	EXPECT_EQ((info.date >> 8) & 0xFF, 30u);
	EXPECT_EQ(info.date & 0xFF, 0u);
	EXPECT_STREQ(info.story.GetText(), "act1");
	EXPECT_EQ(info.hq, 2);
	EXPECT_EQ(info.ops, 5);
	EXPECT_EQ(info.max_ops, 8);
	EXPECT_EQ(info.round, 3);
	EXPECT_STREQ(info.settings.GetText(), "easy");
}

TEST(SimSlotSummaryTest, WithoutAStoryPhaseOrStationsTheLineStillHasEveryKey) {
	CSimCommandsWorld w;
	// The headquarter and barracks are made again by the line's queries.
	w.Node().RemoveChildren(nullptr);
	// A new campaign starts in the first phase: take it back.
	w.Node().RemoveParameter("story_phase");
	w.m_Clock.m_When = SDateTime{1999, 12, 31, 23, 59, 59};
	const String line = w.Sim().GetMetaInfo();
	// The date is packed by the device's own function, so this test checks the keys and their
	// order; the bit layout is checked in the other tests.
	const std::string expected = "date=" + std::to_string(CTimeDevice::PackDateWord(w.m_Clock.m_When)) +
								 ",story=,hq=1,ops=0,max_ops=8,round=0,settings=easy";
	EXPECT_EQ(line.GetText(), expected);
}

TEST(SimSlotSummaryTest, TheReaderKeepsDefaultsForWhatItCannotRead) {
	// Each row holds a line and the values expected from it. A repeated key takes its last value,
	// keys are case-sensitive, spaces around a value are dropped but a tab is kept, and a doubled
	// '=' reads as one while a second '=' inside the value voids the pair.
	const struct {
		const char* line;
		const char* story;
		I32 hq;
		I32 round;
		const char* settings;
		UI64 date;
	} kCases[] = {
		{"round=7,round=9", "", 0, 9, "easy", 0},
		{"Round=7", "", 0, 0, "easy", 0},
		{"story= act1 ,round=7", "act1", 0, 7, "easy", 0},
		{"story=", "", 0, 0, "easy", 0},
		{"story==act1", "act1", 0, 0, "easy", 0},
		{"story=a=b", "", 0, 0, "easy", 0},
		{"hq=0x10", "", 16, 0, "easy", 0},
		{"hq= -3,,settings= hard ", "", -3, 0, "hard", 0},
		{"story=\tact1", "\tact1", 0, 0, "easy", 0},
		{"date=568580561278148096,", "", 0, 0, "easy", 568580561278148096ull},
		{"date=x,hq", "", 0, 0, "easy", 0},
		{"", "", 0, 0, "easy", 0},
	};
	for (const auto& c : kCases) {
		const SSimMetaInfo info = ParseSimMetaInfo(String(c.line));
		EXPECT_STREQ(info.story.GetText(), c.story) << c.line;
		EXPECT_EQ(info.hq, c.hq) << c.line;
		EXPECT_EQ(info.round, c.round) << c.line;
		EXPECT_STREQ(info.settings.GetText(), c.settings) << c.line;
		EXPECT_EQ(info.date, c.date) << c.line;
		// No row names ops or max_ops, so both must keep 0 whatever else was read.
		EXPECT_EQ(info.ops, 0) << c.line;
		EXPECT_EQ(info.max_ops, 0) << c.line;
	}
}

TEST(SimSlotSummaryTest, RandomBytesReadAsDefaultsOrPlainValues) {
	// The fixed seed gives the same 200 strings on every run, so a failure can be repeated.
	std::mt19937 random(7);
	for (int n = 0; n < 200; ++n) {
		char aText[64];
		// The length is 0 to 62, so the terminator fits in the 64 bytes and the empty string can
		// occur too.
		const int length = int(random() % 63);
		for (int i = 0; i < length; ++i)
			aText[i] = char(1 + random() % 255);
		aText[length] = 0;
		const SSimMetaInfo info = ParseSimMetaInfo(String(aText));
		// Random bytes almost never spell a key: the defaults stay.
		EXPECT_STREQ(info.settings.GetText(), "easy");
		EXPECT_EQ(info.round, 0);
	}
}

TEST(SimSlotSummaryTest, TheDateWordOfTheTimeDevice) {
	CFixedClock clock;
	clock.m_When = SDateTime{2024, 3, 5, 14, 7, 9};
	const UI64 word = clock.GetDateWord();
	// Lowest byte first: the unused zero, second, minute, hour, day, month, then the year 2024
	// split into 232 and 7 (7 * 256 + 232).
	const UI8 kBytes[8] = {0, 9, 7, 14, 5, 3, UI8(2024 & 0xFF), UI8(2024 >> 8)};
	for (int i = 0; i < 8; ++i)
		EXPECT_EQ(UI8(word >> (8 * i)), kBytes[i]) << i;
	SetTimeDevice(&clock);
	EXPECT_EQ(GetTimeDevice()->GetDateWord(), word);
	// The clock is a local object, so the global pointer to it must be gone before the test
	// returns.
	SetTimeDevice(nullptr);
	EXPECT_NE(GetTimeDevice(), &clock);
}

} // namespace
} // namespace vorn
