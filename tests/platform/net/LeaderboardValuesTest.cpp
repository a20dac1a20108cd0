// The leaderboard values: score entries (copies, equality, the pending-score
// rules), pages asking for their neighbours, players' texts, and the
// achievement collection.
#include "engine/platform/net/AchievementCollection.h"
#include "engine/platform/net/Leaderboards.h"
#include "engine/platform/Platform.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// These tests pin down the value types that travel between a leaderboard service and the game.
// Scores are built as integers here or as floats by the helper below, and the two kinds rank in
// opposite directions. A reader holds one page of scores and finds its service through the current
// platform when it needs a neighbouring page. Users and achievements are checked for what a copy,
// a repeated add or an update keeps.
SLeaderboardScore Int(I64 value, I32 rank = 0) {
	SLeaderboardScore s;
	s.m_iValue = value;
	s.m_iRank = rank;
	return s;
}

// The integer value keeps its default here, which matters because equality compares that value and
// not the float.
SLeaderboardScore Float(float value) {
	SLeaderboardScore s;
	s.m_fValue = value;
	s.m_uFlags = SLeaderboardScore::FLAG_FLOAT;
	return s;
}

TEST(LeaderboardScore, DataTravelsOnlyUnderItsFlagAndEqualityIsIdAndValue) {
	SLeaderboardScore source = Int(5);
	// The data is written while its flag is still clear, so the copy below comes out with no
	// bytes; once the flag is set, the assignment carries all three.
	source.m_data.Write("abc", 3);
	SLeaderboardScore copy(source);
	EXPECT_EQ(copy.m_data.GetSize(), 0u);
	source.m_uFlags |= SLeaderboardScore::FLAG_DATA;
	SLeaderboardScore assigned;
	assigned = source;
	ASSERT_EQ(assigned.m_data.GetSize(), 3u);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(assigned.m_data.GetData()), 3), "abc");

	// Ranks 1 and 9 differ, but rank takes no part in equality.
	EXPECT_TRUE(Int(7, 1) == Int(7, 9));
	SLeaderboardScore other = Int(7);
	other.m_strPlayerID = "p";
	EXPECT_FALSE(Int(7) == other);
	EXPECT_FALSE(Int(7) == Int(8));
}

TEST(LeaderboardScore, PendingScoresAreBeatenByHigherIntegersAndLowerFloats) {
	struct SCase {
		SLeaderboardScore listed, entry;
		bool better;
	} cases[] = {
		{Int(100), Int(100), false},
		{Int(99), Int(100), true},
		{Float(1.5f), Float(1.5f), true},
		{Float(1.0f), Float(1.5f), false},
	};
	// A tie is treated differently by kind: 100 against a pending 100 is refused, 1.5 against a
	// pending 1.5 is accepted. Otherwise the higher integer or the lower float wins.
	for (const SCase& c : cases) {
		TArray<SLeaderboardScore> list;
		list.Add(c.listed);
		EXPECT_EQ(IsBetterThanAll(list, c.entry), c.better) << c.entry.m_iValue << " " << c.entry.m_fValue;
	}
	// With nothing pending there is nothing to beat, so even a score of 0 passes.
	EXPECT_TRUE(IsBetterThanAll(TArray<SLeaderboardScore>(), Int(0)));

	TArray<SLeaderboardScore> list;
	list.Add(Float(1.5f));
	list.Add(Float(0.5f));
	// Lower floats are better, so 1.0 removes the 1.5 and leaves the 0.5.
	EXPECT_TRUE(RemoveWorse(list, Float(1.0f)));
	ASSERT_EQ(list.GetCount(), 1u);
	EXPECT_EQ(list[0].m_fValue, 0.5f);
	EXPECT_FALSE(RemoveFirstEqual(list, Int(3)));
	// The float entry that is left has an integer value of 0, so it equals Int(0) and not Int(3).
	EXPECT_TRUE(RemoveFirstEqual(list, Int(0)));
}

// Records the page requests the application's service gets.
class CPageService : public CLeaderboards {
public:
	// Each request becomes one line of name, time scope, filter, start and size; the last argument
	// is not recorded.
	bool GetScores(const SLeaderboardRequest& board, I32 timeScope, I32 filter, I32 start, I32 size, I32) override {
		m_aAsked.push_back(std::string(board.m_strName.GetText()) + " " + std::to_string(timeScope) + " " +
			std::to_string(filter) + " " + std::to_string(start) + " " + std::to_string(size));
		return true;
	}
	std::vector<std::string> m_aAsked;
};

class CServicePlatform : public CPlatform {
public:
	using CPlatform::CPlatform;
	CLeaderboards* GetLeaderboards() override { return &m_Service; }
	CPageService m_Service;
};

TEST(LeaderboardReader, PagesAskTheServiceForTheirNeighboursWhateverTheirFlags) {
	CLeaderboardReader page;
	EXPECT_EQ(page.m_leaderboard.m_iID, -1);
	EXPECT_FALSE(page.ReadNextPage()); // no platform, no service
	CTempRoots roots;
	CServicePlatform platform(roots.Bundle().c_str(), roots.Documents().c_str());
	SLeaderboardRequest board;
	board.m_strName = "lb_score";
	page.SetLeaderboard(board);
	page.m_iPageSize = 25;
	page.m_iTimeScope = 1;
	page.m_iFilter = 2;
	// The previous page would start at 10 - 25 = -15, which is held at 0. From 0 the request is
	// again for 0, and it is still sent.
	page.m_iPageStart = 10;
	EXPECT_TRUE(page.ReadPreviousPage());
	page.m_iPageStart = 0;
	EXPECT_TRUE(page.ReadPreviousPage());
	EXPECT_TRUE(page.ReadNextPage());
	EXPECT_EQ(platform.m_Service.m_aAsked,
		(std::vector<std::string> {"lb_score 1 2 0 25", "lb_score 1 2 0 25", "lb_score 1 2 25 25"}));
	// Asking does not move the page: the start stays at 0 although the next page was requested
	// from 25.
	EXPECT_EQ(page.m_iPageStart, 0);
}

TEST(LeaderboardReader, AddersFillEntriesAndTheLocalScoreInPlace) {
	CLeaderboardReader page;
	page.AddScore(12345, 3, "p1", "", 0x20, 0, 2, 7);
	page.AddScoreF(4, nullptr, "Name", 0x22, 0, 1, 8, 1.5f);
	// The local score is kept apart from the entries, so the count below stays at 2.
	page.SetLocalScore(9, 1, "me", "Me", 0x21, 0, 2, 0);
	ASSERT_EQ(page.GetNumScores(), 2);
	SLeaderboardScore out = Int(-5);
	// Index 2 is one past the end; the call fails and leaves the caller's -5 alone.
	EXPECT_FALSE(page.GetScore(2, out));
	EXPECT_EQ(out.m_iValue, -5);
	ASSERT_TRUE(page.GetScore(0, out));
	// The adders keep the caller's flags and add their own: 0x20 becomes 0x60 here, 0x22 becomes
	// 0x66 for the next entry and 0x21 becomes 0x65 for the local score.
	EXPECT_EQ(out.m_uFlags, 0x60u);
	EXPECT_EQ(out.m_iValue, 12345);
	EXPECT_EQ(out.m_uContext, 7u);
	ASSERT_TRUE(page.GetScore(1, out));
	EXPECT_EQ(out.m_uFlags, 0x66u);
	EXPECT_TRUE(out.m_strPlayerID.IsEmpty());
	EXPECT_EQ(out.m_fValue, 1.5f);
	EXPECT_EQ(page.m_localScore.m_uFlags, 0x65u);
	EXPECT_EQ(page.m_localScore.m_strPlayerID, String("me"));

	CLeaderboardReader copy(page);
	EXPECT_EQ(copy.GetNumScores(), 2);
	EXPECT_STREQ(copy.GetClassDesc()->pszName, "CLeaderboardReader");
}

TEST(LeaderboardUser, WideTextsKeepTheirUnitsAndTheNarrowCopiesTheLowBytes) {
	CLeaderboardUser user;
	StringW name;
	// The first three bytes are one character, U+4E2D, so with the hyphen the text has two units.
	// The narrow copy keeps the low byte of 0x4E2D, which is 0x2D.
	name.AssignUTF8("\xE4\xB8\xAD-");
	user.SetDisplayName(name);
	EXPECT_EQ(user.m_wstrDisplayName.GetLength(), 2);
	EXPECT_EQ(user.m_wstrDisplayName[0], char16_t(0x4E2D));
	EXPECT_EQ(user.m_strDisplayName.GetLength(), 2);
	EXPECT_EQ(UI8(user.m_strDisplayName[0]), 0x2D);
	user.SetAlias(StringW());
	// The bit records that an alias was set, even when the alias is empty.
	EXPECT_TRUE(user.m_Flags.IsSet(CLeaderboardUser::BIT_ALIAS));
	user.SetScore(50, 2, 9);
	CLeaderboardUser copy(user);
	// A copy is a new object with no references yet; it takes over the flags and the score but not
	// the count.
	EXPECT_EQ(copy.GetRefCount(), 0u);
	EXPECT_TRUE(copy.m_Flags.IsSet(CLeaderboardUser::BIT_SCORE));
	EXPECT_EQ(copy.GetScoreValue(), 50);
}

TEST(AchievementCollection, EntriesAreFoundByExactIdAndKeepWhatTheyWereGiven) {
	CAchievementCollection collection;
	SAchievementDesc desc;
	desc.m_iPoints = 10;
	desc.m_wstrTitle.AssignUTF8("First");
	EXPECT_TRUE(collection.Add("a", desc));
	// A description without a platform id gets the entry's own id in its place.
	EXPECT_EQ(collection.Find("a")->m_strPlatformID, String("a"));
	desc.m_strPlatformID = "grp.a";
	desc.m_wstrTitle.AssignUTF8("Second");
	// A second add under the same id is refused and the first title stays. "A" is a different id,
	// because case counts.
	EXPECT_FALSE(collection.Add("a", desc));
	EXPECT_EQ(collection.Find("a")->m_wstrTitle, StringW(u"First"));
	EXPECT_TRUE(collection.Add("A", desc));
	EXPECT_EQ(collection.Find("A")->m_strPlatformID, String("grp.a"));
	EXPECT_EQ(collection.GetCount(), 2u);

	EXPECT_TRUE(collection.SetUnlocked("a", true));
	desc.m_iPoints = 40;
	// An update replaces details such as the points, 10 to 40, but keeps the unlocked state and
	// the platform id "a", although the description now says "grp.a".
	EXPECT_TRUE(collection.UpdateInfo("a", desc));
	EXPECT_TRUE(collection.IsUnlocked("a"));
	EXPECT_EQ(collection.Find("a")->m_iPoints, 40);
	EXPECT_EQ(collection.Find("a")->m_strPlatformID, String("a"));
	EXPECT_FALSE(collection.IsUnlocked("A"));
	EXPECT_FALSE(collection.SetUnlocked("b", true));
	EXPECT_FALSE(collection.UpdateInfo("b", desc));
	EXPECT_EQ(collection.Find(nullptr), nullptr);
}

} // namespace
} // namespace vorn
