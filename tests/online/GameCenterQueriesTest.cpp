// The Game Center bridge's score queries over the local game service: a
// board's best score, pages of scores with their neighbours, values by the
// board's score type, the local player's entries, the names of the listed
// players, failures, and the friends' standing on a board.
#include "engine/platform/net/GameKitRecords.h"
#include "tests/online/GameServiceRig.h"

namespace vorn {
namespace {

using QueriesTest = GameServiceRig;

TEST(GameCenterTimeScope, ServiceScopesMapToTheGameServices) {
	// The two scales run in opposite directions, so 0 becomes 2 and 2 becomes 0. Values outside 0
	// to 2, such as 7 and -1, fall back to 0.
	const std::pair<I32, I32> cases[] = {{0, 2}, {1, 1}, {2, 0}, {7, 0}, {-1, 0}};
	for (const auto& c : cases)
		EXPECT_EQ(CGameCenterImpl::GetGKTimeScopeFromVornScope(c.first), c.second) << c.first;
}

TEST_F(QueriesTest, WithoutAGameServiceNoQueryIsMade) {
	// This device is built without Start, so no service stands behind it. Calls with a result
	// answer false, and the two without one must not leave the platform request marked as busy.
	ios::CLeaderboardsGC device;
	StringW friendID;
	friendID.AssignUTF8("F1");
	EXPECT_FALSE(device.GetBestScore(Board("lb_score", 1), 0));
	EXPECT_FALSE(device.GetScores(Board("lb_score", 1), 0, 1, 0, 25, 0));
	EXPECT_FALSE(device.ChallengeFriend(friendID, "lb_score", 1, 0, StringW()));
	device.LoadChallenges();
	device.LoadFriendsInLeaderboard(Board("lb_score", 1), 0, 1);
	EXPECT_FALSE(device.IsBusy(CLeaderboards::REQUEST_PLATFORM));
}

TEST_F(QueriesTest, TheBestScoreArrivesInTheNextFrameWithTheScopeAsked) {
	Start();
	EXPECT_FALSE(m_spDevice->GetBestScore(Board("", 1), 0));
	ASSERT_TRUE(m_spDevice->GetBestScore(Board("lb_score", 1), 0));
	// A second best-score query is accepted while the first is unanswered, so these queries don't
	// shut each other out as the challenge loads do.
	ASSERT_TRUE(m_spDevice->GetBestScore(Board("lb_empty", 3), 2));
	const gamekit::SLeaderboardQuery& asked = m_Kit.m_aQueries.back();
	// A best score is asked for as a page of one entry that starts at rank 1.
	EXPECT_EQ(asked.rangeStart, 1);
	EXPECT_EQ(asked.rangeLength, 1);
	EXPECT_EQ(asked.playerScope, 0);
	// The first frame lets the service answer and queues the events. The second delivers them,
	// which is why the list is still empty in between.
	Frame();
	EXPECT_TRUE(m_Results.m_aBest.empty());
	Frame();
	ASSERT_EQ(m_Results.m_aBest.size(), 2u);
	const Event_BestScoreLoaded& top = m_Results.m_aBest[0];
	EXPECT_EQ(top.error, 0);
	EXPECT_EQ(ToUTF8(top.m_wstrPlayerID), "P_053");
	EXPECT_EQ(top.m_iScore, 1964);
	EXPECT_EQ(top.m_strLeaderboard, String("lb_score"));
	EXPECT_EQ(top.m_iTimeScope, 0);
	const Event_BestScoreLoaded& empty = m_Results.m_aBest[1];
	// An empty board still produces an event. It has no player and a score of -1, so a listener
	// has to check for that before showing the value.
	EXPECT_TRUE(empty.m_wstrPlayerID.IsEmpty());
	EXPECT_EQ(empty.m_iScore, -1);
	EXPECT_EQ(empty.m_iTimeScope, 2);
}

TEST_F(QueriesTest, PagesAskTheirRangeAndKnowTheirNeighbours) {
	Start();
	// The service now lists the local player twice within the page, which tests that a single
	// entry is marked as his.
	m_Kit.m_bLocalTwice = true;
	ASSERT_TRUE(m_spDevice->GetScores(Board("lb_score", 1), 0, 1, 0, 25, 0));
	// Page starts count from 0 and the service's ranks from 1, so a start of 0 asks for rank 1, 25
	// for rank 26 and 50 for rank 51.
	EXPECT_EQ(m_Kit.m_aQueries.back().rangeStart, 1);
	EXPECT_EQ(m_Kit.m_aQueries.back().rangeLength, 25);
	EXPECT_TRUE(m_spDevice->IsBusy(CLeaderboards::REQUEST_PLATFORM));
	Frames(2);
	EXPECT_FALSE(m_spDevice->IsBusy(CLeaderboards::REQUEST_PLATFORM));
	ASSERT_EQ(m_Results.m_aPages.size(), 1u);
	const CLeaderboardReader& page = m_Results.m_aPages[0].m_reader;
	EXPECT_FALSE(page.HasPreviousPage());
	EXPECT_TRUE(page.HasNextPage());
	EXPECT_EQ(page.m_leaderboard.m_iID, 1);
	EXPECT_EQ(page.m_leaderboard.m_strExtra, String("null"));
	ASSERT_EQ(page.GetNumScores(), 25);
	for (I32 i = 0; i < 25; ++i) {
		SLeaderboardScore entry;
		ASSERT_TRUE(page.GetScore(i, entry));
		// Only the first of the local player's two entries is his.
		const UI32 local = i == 2 ? UI32(SLeaderboardScore::FLAG_LOCAL) : 0u;
		// The flags are compared as a whole, so an extra flag on an entry fails the test just as a
		// missing one does.
		EXPECT_EQ(entry.m_uFlags, SLeaderboardScore::FLAG_PLATFORM | SLeaderboardScore::FLAG_FILLED | local) << i;
		EXPECT_FALSE(entry.m_uFlags & SLeaderboardScore::FLAG_DISPLAY_NAME);
	}

	m_Kit.m_bLocalTwice = false;
	ASSERT_TRUE(m_spDevice->GetScores(Board("lb_score", 1), 0, 1, 25, 25, 0));
	EXPECT_EQ(m_Kit.m_aQueries.back().rangeStart, 26);
	Frames(2);
	ASSERT_EQ(m_Results.m_aPages.size(), 2u);
	// The reader is copied out of the results, so the reads below don't depend on a list that
	// grows when their pages arrive.
	CLeaderboardReader second = m_Results.m_aPages[1].m_reader;
	EXPECT_TRUE(second.HasPreviousPage());
	EXPECT_EQ(second.m_iPageStart, 25);
	// The page asks the application's service for its neighbours.
	ASSERT_TRUE(second.ReadNextPage());
	EXPECT_EQ(m_Kit.m_aQueries.back().rangeStart, 51);
	ASSERT_TRUE(second.ReadPreviousPage());
	// Both neighbours are worked out from this reader's own start of 25: 25 + 25 asks for rank 51,
	// and 25 - 25 for rank 1. Reading the next page doesn't move the reader itself.
	EXPECT_EQ(m_Kit.m_aQueries.back().rangeStart, 1);
	Frames(2);
	ASSERT_EQ(m_Results.m_aPages.size(), 4u);
	// The board has 62 scores, so the page from rank 51 holds the last 12 and has no page after
	// it.
	EXPECT_EQ(m_Results.m_aPages[2].m_reader.GetNumScores(), 62 - 50);
	EXPECT_FALSE(m_Results.m_aPages[2].m_reader.HasNextPage());
}

TEST_F(QueriesTest, LargePagesAreClampedAndTheFilterPicksWhoseScores) {
	Start();
	ASSERT_TRUE(m_spDevice->GetScores(Board("lb_score", 1), 0, 1, 0, 250, 0));
	EXPECT_EQ(m_Platform.m_aLog,
		(std::vector<std::string> {
			"[LeaderboardsGC] WARNING: GetScores:fromLeaderboard:filter:pageStart:pageSize: pageSize is clamped to 100"}));
	EXPECT_EQ(m_Kit.m_aQueries.back().rangeLength, 100);
	Frames(2);
	ASSERT_EQ(m_Results.m_aPages.size(), 1u);
	// The page keeps the clamped size and not the 250 asked for, so steps to its neighbours match
	// what was really loaded.
	EXPECT_EQ(m_Results.m_aPages[0].m_reader.m_iPageSize, 100);
	EXPECT_EQ(m_Results.m_aPages[0].m_reader.GetNumScores(), 62);
	// Filter 1 asks for everyone's scores, scope 0. Filters 0 and 2 both ask the service for the
	// friends' scope, 1.
	const std::pair<I32, I32> filters[] = {{1, 0}, {0, 1}, {2, 1}};
	for (const auto& f : filters) {
		ASSERT_TRUE(m_spDevice->GetScores(Board("lb_score", 1), 0, f.first, 0, 100, 0));
		EXPECT_EQ(m_Kit.m_aQueries.back().playerScope, f.second) << f.first;
	}
	Frames(2);
	// The friends' page: the local player and the one friend with a score.
	ASSERT_EQ(m_Results.m_aPages.size(), 4u);
	// Pages arrive in the order they were asked for: index 0 is the large page, index 1 is filter
	// 1, and index 2 is filter 0, the first with the friends' scope.
	EXPECT_EQ(m_Results.m_aPages[2].m_reader.GetNumScores(), 2);
	// A size of exactly 100 is within the limit, so the three later queries add no warning.
	EXPECT_EQ(m_Platform.m_aLog.size(), 1u);
}

TEST_F(QueriesTest, ValuesFollowTheBoardsScoreTypeAndTheLocalScoreStandsApart) {
	m_Seed = [](const DBRef& node) {
		SetScore(node, "lb_score", "P_000", 12345);
		// The same stored number is used on each board, so the board's type makes the difference.
		// lb_time counts hundredths: 12345 reads 123.45, and the local player's 500 reads 5.0.
		SetScore(node, "lb_time", "P_000", 12345);
		SetScore(node, "lb_time", "L", 500);
		SetScore(node, "lb_other", "P_000", 12345);
	};
	Start();
	struct SCase {
		const char* board;
		bool decimal;
	};
	// A board the registry does not know lists its values as stored.
	for (const SCase& c : {SCase {"lb_score", false}, SCase {"lb_time", true}, SCase {"lb_other", false}}) {
		m_Results.m_aPages.clear();
		// The page has room for one entry, which P_000 takes. The local player's score must
		// therefore come from the page's separate local score and not from its list.
		ASSERT_TRUE(m_spDevice->GetScores(Board(c.board, 9), 0, 1, 0, 1, 0));
		Frames(2);
		ASSERT_EQ(m_Results.m_aPages.size(), 1u) << c.board;
		const CLeaderboardReader& page = m_Results.m_aPages[0].m_reader;
		SLeaderboardScore top;
		ASSERT_TRUE(page.GetScore(0, top));
		EXPECT_EQ(top.m_strPlayerID, String("P_000"));
		EXPECT_EQ(top.IsFloat(), c.decimal) << c.board;
		if (c.decimal) {
			EXPECT_FLOAT_EQ(top.m_fValue, 123.45f);
		} else {
			EXPECT_EQ(top.m_iValue, 12345);
		}
		// The seed gives the local player no score on lb_other, so the local score isn't checked
		// there.
		if (std::string(c.board) != "lb_other") {
			EXPECT_EQ(page.m_localScore.m_strPlayerID, String("L"));
			// Both bits of the mask have to be set; other flags may be present as well.
			EXPECT_EQ(page.m_localScore.m_uFlags & 0x21u, 0x21u) << c.board;
			EXPECT_EQ(page.m_localScore.IsFloat(), c.decimal) << c.board;
		}
		if (c.decimal) {
			EXPECT_FLOAT_EQ(page.m_localScore.m_fValue, 5.0f);
		}
	}
}

TEST_F(QueriesTest, AFailingPageSendsNothingAndEndsTheRequest) {
	Start();
	m_Node.FindChild("errors").SetI32("scores", 3);
	ASSERT_TRUE(m_spDevice->GetScores(Board("lb_score", 1), 0, 1, 0, 25, 0));
	EXPECT_TRUE(m_spDevice->IsBusy(CLeaderboards::REQUEST_PLATFORM));
	// One frame more than a page needs, so an event that was merely late would be noticed.
	Frames(3);
	EXPECT_TRUE(m_Results.m_aPages.empty());
	// A failed page has to end the request, or the device would stay busy with nothing left to
	// finish it.
	EXPECT_FALSE(m_spDevice->IsBusy(CLeaderboards::REQUEST_PLATFORM));
	// Signed out, no page is asked for.
	m_Kit.SignOut();
	Frames(2);
	EXPECT_FALSE(m_spDevice->GetScores(Board("lb_score", 1), 0, 1, 0, 25, 0));
}

TEST_F(QueriesTest, NamesComeWithTheScoresOrFromALaterPlayerLoad) {
	// The service's scores either carry their player or just an ID. In the second case the device
	// has to load the players separately, and this test stops between the two answers.
	for (const bool withPlayer : {true, false}) {
		m_Seed = [withPlayer](const DBRef& node) { node.FindChild("caps").SetBool("player", withPlayer); };
		Start();
		ASSERT_TRUE(m_spDevice->GetScores(Board("lb_score", 1), 0, 1, 0, 5, 0));
		Frame();
		// The page is queued; the next frame delivers it before the
		// service's answers run.
		m_spDevice->DeliverEvents();
		ASSERT_EQ(m_Results.m_aPages.size(), 1u);
		EXPECT_EQ(ToUTF8(m_spDevice->FindPlayerDisplayName("P_053")), withPlayer ? "Player 53" : "") << withPlayer;
		// Without the players in the scores the page is already delivered while the names are
		// still loading, so the request stays busy until they arrive.
		EXPECT_EQ(m_spDevice->IsBusy(CLeaderboards::REQUEST_PLATFORM), !withPlayer);
		SLeaderboardScore entry;
		ASSERT_TRUE(m_Results.m_aPages[0].m_reader.GetScore(0, entry));
		EXPECT_EQ(entry.m_strPlayerID, String("P_053"));
		// Names are not written into the page's entries. They are looked up in the device by ID,
		// so a page delivered early doesn't go stale when the names come in.
		EXPECT_TRUE(entry.m_strDisplayName.IsEmpty());
		// This runs the service's waiting answer, and with it the names. After it both cases must
		// look the same.
		m_spDevice->Update(0.0f);
		EXPECT_EQ(ToUTF8(m_spDevice->FindPlayerDisplayName("P_053")), "Player 53");
		EXPECT_EQ(ToUTF8(m_spDevice->FindPlayerDisplayName("L")), "Lead");
		EXPECT_FALSE(m_spDevice->IsBusy(CLeaderboards::REQUEST_PLATFORM));
		// Names are kept by the device, so it is stopped before the next case, which expects an
		// empty name at first.
		Stop();
		m_Results.m_aPages.clear();
	}
}

TEST_F(QueriesTest, TheFriendsStandingListsThoseWithOrWithoutAScore) {
	// P_000 joins the friends F1 and F2 of the rig. That makes two friends with a score and one
	// without.
	m_Seed = [](const DBRef& node) { node.FindChild("friends").GetOrCreateChild("P_000"); };
	Start("lb_score");
	m_spDevice->LoadFriendsInLeaderboard(Board("lb_score", 1), 0, 1);
	// Filter 1 lists the friends with a score, filter 0 those without. Both calls are accepted
	// together and answered in order.
	m_spDevice->LoadFriendsInLeaderboard(Board("lb_score", 1), 0, 0);
	EXPECT_TRUE(m_spDevice->IsBusy(CLeaderboards::REQUEST_PLATFORM));
	// One frame is enough here, while a page of scores needs a second one for its delivery.
	Frame();
	EXPECT_FALSE(m_spDevice->IsBusy(CLeaderboards::REQUEST_PLATFORM));
	ASSERT_EQ(m_Results.m_aFriends.size(), 2u);
	const Event_LeaderboardFriendsFilter& with = m_Results.m_aFriends[0];
	EXPECT_EQ(with.error, 0);
	EXPECT_EQ(with.m_iFilter, 1);
	EXPECT_EQ(with.m_strLeaderboard, String("lb_score"));
	EXPECT_EQ(with.m_iLeaderboardID, 1);
	ASSERT_EQ(with.m_aUsers.GetCount(), 2u);
	// The users come with the highest score first, and the local player is not among them.
	const std::pair<const char*, I64> scored[] = {{"P_000", 1000}, {"F1", 900}};
	for (UI32 i = 0; i < 2; ++i) {
		const CLeaderboardUser& user = with.m_aUsers[i];
		EXPECT_EQ(ToUTF8(user.m_wstrID), scored[i].first);
		EXPECT_TRUE(user.m_Flags.IsSet(CLeaderboardUser::BIT_FILLED));
		EXPECT_TRUE(user.m_Flags.IsSet(CLeaderboardUser::BIT_FRIEND));
		EXPECT_FALSE(user.m_Flags.IsSet(CLeaderboardUser::BIT_AUTHENTICATED));
		EXPECT_EQ(user.m_uiGamerScore, UI64(scored[i].second));
		// The score is stored in the gamer score, and GetScoreValue must give the same number.
		EXPECT_EQ(user.GetScoreValue(), scored[i].second);
	}
	EXPECT_EQ(ToUTF8(with.m_aUsers[1].m_wstrDisplayName), "Friend One");
	const Event_LeaderboardFriendsFilter& without = m_Results.m_aFriends[1];
	ASSERT_EQ(without.m_aUsers.GetCount(), 1u);
	EXPECT_EQ(ToUTF8(without.m_aUsers[0].m_wstrID), "F2");
	// A friend without a score is marked by the missing bit, so code that reads a user's score has
	// to test it first.
	EXPECT_FALSE(without.m_aUsers[0].m_Flags.IsSet(CLeaderboardUser::BIT_SCORE));

	m_Node.FindChild("errors").SetI32("scores", 4);
	m_spDevice->LoadFriendsInLeaderboard(Board("lb_score", 1), 0, 1);
	Frame();
	ASSERT_EQ(m_Results.m_aFriends.size(), 3u);
	// Unlike a failing page, a failing standing does send its event, with the service's error 4
	// turned into 7 and an empty list.
	EXPECT_EQ(m_Results.m_aFriends[2].error, 7);
	EXPECT_EQ(m_Results.m_aFriends[2].m_aUsers.GetCount(), 0u);

	m_Kit.SignOut();
	Frames(2);
	m_spDevice->LoadFriendsInLeaderboard(Board("lb_score", 1), 0, 1);
	Frames(2);
	// Signed out, the call ends without any event, so the count stays at three and a caller can't
	// wait for an answer.
	EXPECT_EQ(m_Results.m_aFriends.size(), 3u);
}

} // namespace
} // namespace vorn
