// The leaderboards service's base: its stub answers, the order in which the
// queued results reach their listeners, pending scores, report outcomes and
// awards, on a test device that keeps pending scores.
#include "engine/platform/net/Leaderboards.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vorn {
namespace {

// The tests run the base service through a device that accepts whatever it is sent and notes it as
// text. A post or an award passes the base's checks, reaches the device, and is settled later when
// the test calls the matching report method. Results are queued at that point and reach the log's
// listeners in DeliverEvents. So the sent list shows what got past the checks, and the log shows
// what was announced and in which order.
class CTestDevice : public CLeaderboards {
public:
	bool SubmitScore(const SLeaderboardRequest& board, const SLeaderboardScore& score) override {
		m_aSent.push_back(std::string(board.m_strName.GetText()) + " " +
			(score.IsFloat() ? std::to_string(score.m_fValue) : std::to_string(score.m_iValue)));
		return true;
	}
	bool ReportAchievement(const SAchievement& achievement) override {
		m_aSent.push_back(std::string("achievement ") + achievement.m_strPlatformID.GetText());
		return true;
	}
	std::vector<std::string> m_aSent;
};

// Hears every queued result of a service and notes its kind.
struct SLog {
	// The listeners are members, so they end with the log. The tests declare the log after the
	// device, which makes it go first, while the events it listens to still exist.
	explicit SLog(CLeaderboards& service) : m_Service(service) {
		m_Login.Subscribe(service.m_evUserLogin, this, &SLog::OnLogin);
		m_Friends.Subscribe(service.m_evFriendsListLoaded, this, &SLog::OnFriends);
		m_Score.Subscribe(service.m_evScorePosted, this, &SLog::OnScore);
		m_Logout.Subscribe(service.m_evUserLogout, this, &SLog::OnLogout);
		m_Page.Subscribe(service.m_evPageRead, this, &SLog::OnPage);
		m_Read.Subscribe(service.m_evAchievementsRead, this, &SLog::OnRead);
		m_Best.Subscribe(service.m_evBestScoreLoaded, this, &SLog::OnBest);
		m_Award.Subscribe(service.m_evAchievementAwarded, this, &SLog::OnAward);
	}
	void OnLogin(Event_LeaderboardUserLogin& e) {
		m_aSeen.push_back("login " + std::to_string(e.m_iResult));
		// A result raised by a listener arrives in the same pass.
		if (e.m_iResult == 1) {
			// Only result 1 raises another login, and that one has result 2, so the chain ends
			// after one step.
			Event_LeaderboardUserLogin again;
			again.m_iResult = 2;
			m_Service.RaiseUserLogin(again);
		}
	}
	void OnFriends(Event_FriendsListLoaded& e) { m_aSeen.push_back("friends " + std::to_string(e.m_aFriends.GetCount())); }
	// The line holds the board's name, the error and the rank, in that order.
	void OnScore(Event_LeaderboardScorePosted& e) {
		m_aSeen.push_back(std::string("score ") + e.m_leaderboard.m_strName.GetText() + " " + std::to_string(e.error) +
			" " + std::to_string(e.m_iRank));
	}
	void OnLogout(Event_LeaderboardUserLogout&) { m_aSeen.push_back("logout"); }
	void OnPage(Event_LeaderboardPageRead&) { m_aSeen.push_back("page"); }
	void OnRead(Event_AchievementsRead& e) { m_aSeen.push_back("read " + std::to_string(e.error)); }
	void OnBest(Event_BestScoreLoaded& e) { m_aSeen.push_back("best " + std::to_string(e.m_iScore)); }
	void OnAward(Event_AchievementAwarded& e) {
		m_aSeen.push_back("award " + std::to_string(e.m_iError) + " " + e.m_Id.GetText());
	}

	CLeaderboards& m_Service;
	std::vector<std::string> m_aSeen;
	TEventListener<Event_LeaderboardUserLogin> m_Login;
	TEventListener<Event_FriendsListLoaded> m_Friends;
	TEventListener<Event_LeaderboardScorePosted> m_Score;
	TEventListener<Event_LeaderboardUserLogout> m_Logout;
	TEventListener<Event_LeaderboardPageRead> m_Page;
	TEventListener<Event_AchievementsRead> m_Read;
	TEventListener<Event_BestScoreLoaded> m_Best;
	TEventListener<Event_AchievementAwarded> m_Award;
};

typedef std::vector<std::string> Lines;

SLeaderboardRequest Board(const char* name) {
	SLeaderboardRequest board;
	board.m_strName = name;
	board.m_strExtra = "null";
	return board;
}

TEST(Leaderboards, TheBaseIsAStubThatCallsItselfStub) {
	CTestDevice device;
	EXPECT_EQ(device.GetName(), String("Stub"));
	EXPECT_EQ(device.GetPlayerAlias(), String("Player"));
	EXPECT_EQ(device.GetPlayerNameW(), StringW(u"Player"));
	EXPECT_STREQ(device.GetClassDesc()->pszName, "CLeaderboards");
	EXPECT_TRUE(device.IsReady());
	EXPECT_FALSE(device.IsSignedIn());
	EXPECT_FALSE(device.SignIn(String(), String()));
	EXPECT_EQ(device.GetFriends(CLeaderboardReader(), 1).GetCount(), 0u);
	// A successful login stores the player's id; a failed one clears it, even though the same id
	// is passed. A null id also ends up as an empty text.
	device.OnLogin(true, "G:1");
	EXPECT_EQ(device.GetPlayerID(), String("G:1"));
	device.OnLogin(false, "G:1");
	EXPECT_TRUE(device.GetPlayerID().IsEmpty());
	device.SetPlayerID(nullptr);
	EXPECT_TRUE(device.GetPlayerID().IsEmpty());
}

TEST(Leaderboards, EmptyQueuesAreDeliveredWithoutTakingTheirLocks) {
	CTestDevice device;
	// The stage orders the two threads: 1 means that the holder has every lock, 2 that the
	// delivery is over and the locks may go. It is atomic because both threads read and write it.
	std::atomic<int> stage {0};
	std::thread holder([&] {
		// The locks are taken on a second thread, so a delivery that wanted one would have to
		// wait. The same thread must release them, which is why it stays alive until stage 2.
		device.m_evScorePosted.GetLock().Lock();
		device.m_evUserLogin.GetLock().Lock();
		device.m_evUserLogout.GetLock().Lock();
		device.m_evFriendsListLoaded.GetLock().Lock();
		device.m_evPageRead.GetLock().Lock();
		device.m_evAchievementsRead.GetLock().Lock();
		device.m_evAchievementAwarded.GetLock().Lock();
		device.m_evBestScoreLoaded.GetLock().Lock();
		stage = 1;
		while (stage != 2)
			std::this_thread::yield();
		device.m_evScorePosted.GetLock().Unlock();
		device.m_evUserLogin.GetLock().Unlock();
		device.m_evUserLogout.GetLock().Unlock();
		device.m_evFriendsListLoaded.GetLock().Unlock();
		device.m_evPageRead.GetLock().Unlock();
		device.m_evAchievementsRead.GetLock().Unlock();
		device.m_evAchievementAwarded.GetLock().Unlock();
		device.m_evBestScoreLoaded.GetLock().Unlock();
	});
	while (stage != 1)
		std::this_thread::yield();
	// If a queue were locked here, the test would hang instead of failing: the holder waits for
	// stage 2, which is set after this call returns.
	device.DeliverEvents(); // would wait for the holder if it took a lock
	stage = 2;
	holder.join();
}

TEST(Leaderboards, QueuedResultsReachListenersOnlyInDeliveryHandlerByHandler) {
	CTestDevice device;
	SLog log(device);
	device.AddAchievement("ach", SAchievementDesc());
	// Raised in the reverse of the delivery order.
	device.OnAchievementReported(0, "ach");
	Event_BestScoreLoaded best;
	best.m_iScore = 7;
	device.RaiseBestScoreLoaded(best);
	device.RaiseAchievementsRead(0);
	Event_LeaderboardPageRead page;
	device.m_evPageRead.Raise(page);
	Event_LeaderboardUserLogout logout;
	device.RaiseUserLogout(logout);
	// The board was never registered, yet its report is still announced, with error 3 and rank -1.
	device.OnScorePosted(Board("unknown"), 5, 3, -1);
	Event_FriendsListLoaded friends;
	friends.m_aFriends.Add(CLeaderboardUser());
	device.RaiseFriendsListLoaded(friends);
	// Results 1 and 0 are queued first. The listener answers 1 by raising 2, which lines up behind
	// 0, so the logins arrive as 1, 0, 2, and before any other kind of result.
	for (I32 result : {1, 0}) {
		Event_LeaderboardUserLogin login;
		login.m_iResult = result;
		device.RaiseUserLogin(login);
	}
	EXPECT_TRUE(log.m_aSeen.empty());
	device.DeliverEvents();
	EXPECT_EQ(log.m_aSeen, (Lines {"login 1", "login 0", "login 2", "friends 1", "score unknown 3 -1", "logout", "page",
							   "read 0", "best 7", "award 0 ach"}));
	log.m_aSeen.clear();
	// A delivery empties the queues, so a second one has nothing left to hand out.
	device.DeliverEvents();
	EXPECT_TRUE(log.m_aSeen.empty());
}

TEST(Leaderboards, PendingScoresRefuseWhatDoesNotBeatThemAndClearOnTheReport) {
	CTestDevice device;
	EXPECT_TRUE(device.RegisterLeaderboard("ints", 1, 2));
	EXPECT_TRUE(device.RegisterLeaderboard("floats", 2, 1));
	EXPECT_TRUE(device.RegisterLeaderboard("free", 3, CLeaderboardInfo::SCORE_TYPE_UNCHECKED));
	// The name decides: a second "ints" is refused even with a different id.
	EXPECT_FALSE(device.RegisterLeaderboard("ints", 4, 2));
	SLeaderboardScore score;
	// A score for an unregistered board is refused and never reaches the device, so it is missing
	// from the sent list.
	EXPECT_FALSE(device.PostScore(Board("unknown"), score));
	score.m_iValue = 100;
	EXPECT_TRUE(device.PostScore(Board("ints"), score));
	// The first 100 is still pending and an equal integer does not beat it, so "ints 100" is sent
	// once.
	EXPECT_FALSE(device.PostScore(Board("ints"), score));
	SLeaderboardScore f;
	f.m_fValue = 1.5f;
	f.m_uFlags = SLeaderboardScore::FLAG_FLOAT;
	EXPECT_TRUE(device.PostScore(Board("floats"), f));
	// For floats an equal score counts as good enough, so both 1.5 scores are sent and both stay
	// pending.
	EXPECT_TRUE(device.PostScore(Board("floats"), f));
	EXPECT_EQ(device.FindLeaderboard("floats")->m_aPendingScores.GetCount(), 2u);
	// The unchecked board compares nothing and keeps nothing: the same score goes out twice and no
	// pending entry remains.
	EXPECT_TRUE(device.PostScore(Board("free"), score));
	EXPECT_TRUE(device.PostScore(Board("free"), score));
	EXPECT_EQ(device.FindLeaderboard("free")->m_aPendingScores.GetCount(), 0u);
	EXPECT_EQ(device.m_aSent, (Lines {"ints 100", "floats 1.500000", "floats 1.500000", "free 100", "free 100"}));

	SLog log(device);
	// This report has error 0 and produces no event; the log below holds just the line for "ints".
	device.OnScorePosted(Board("free"), 100, 0, 4);
	// Result 26 is announced with its code, but it still settles the score: the pending 100 is
	// removed and rank 3 is stored.
	device.OnScorePosted(Board("ints"), 100, 26, 3);
	device.DeliverEvents();
	EXPECT_EQ(log.m_aSeen, (Lines {"score ints 26 3"}));
	EXPECT_EQ(device.FindLeaderboard("ints")->m_aPendingScores.GetCount(), 0u);
	EXPECT_EQ(device.FindLeaderboard("ints")->m_iRank, 3);
	// A failed report keeps its pending score.
	EXPECT_TRUE(device.PostScore(Board("ints"), score));
	// Error 5 leaves the 100 pending, and the rank of -1 does not replace the stored 3.
	device.OnScorePosted(Board("ints"), 100, 5, -1);
	EXPECT_EQ(device.FindLeaderboard("ints")->m_aPendingScores.GetCount(), 1u);
	EXPECT_EQ(device.FindLeaderboard("ints")->m_iRank, 3);
}

TEST(Leaderboards, AwardsReportUntilTheDeviceConfirmsAndDisplayNamesKeepTheFirst) {
	CTestDevice device;
	SAchievementDesc desc;
	// The platform id differs from the id used by the game. Awards are asked for as "a" and must
	// reach the device as "grp.a".
	desc.m_strPlatformID = "grp.a";
	device.AddAchievement("a", desc);
	EXPECT_FALSE(device.AwardAchievement("zz"));
	EXPECT_TRUE(device.AwardAchievement("a"));
	EXPECT_FALSE(device.HasAchievement("A"));
	// Error 16 does not unlock the achievement, so the next award is sent again. Result 0 unlocks
	// it, and from then on an award is refused, which leaves two lines in the sent list.
	device.OnAchievementReported(16, "a");
	EXPECT_TRUE(device.AwardAchievement("a"));
	device.OnAchievementReported(0, "a");
	EXPECT_FALSE(device.AwardAchievement("a"));
	EXPECT_EQ(device.m_aSent, (Lines {"achievement grp.a", "achievement grp.a"}));
	// Clearing the unlocked state opens the achievement for reporting once more.
	device.SetAchievementUnlocked("a", false);
	EXPECT_TRUE(device.AwardAchievement("a"));

	device.SetPlayerDisplayName("G:1", "Ana");
	// The player already has a name, so "Bob" is dropped and "Ana" stays. The null id that follows
	// must be tolerated without changing her entry.
	device.SetPlayerDisplayName("G:1", "Bob");
	device.SetPlayerDisplayName(nullptr, "Bob");
	EXPECT_EQ(device.FindPlayerDisplayName("G:1"), StringW(u"Ana"));
}

} // namespace
} // namespace vorn
