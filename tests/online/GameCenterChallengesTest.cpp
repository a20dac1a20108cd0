// The Game Center bridge's challenges over the local game service: the
// received challenges as records, the issuer's names with and without the
// service's issuing player, notifications of the four kinds, and the
// challenge composer sent, cancelled or never shown.
#include "engine/platform/net/GameKitRecords.h"
#include "engine/platform/PlatformBridge.h"
#include "tests/online/GameServiceRig.h"

namespace vorn {
namespace {

// Seconds from 1970 to the service's dates' 2001.
constexpr time_t REFERENCE_EPOCH = 978307200;

struct ChallengesTest : GameServiceRig {
	ChallengesTest() {
		// The lambda captures the fixture and reads m_bIssuingPlayer when the seed runs, so a test
		// has to set the flag before it calls Start.
		m_Seed = [this](const DBRef& node) {
			const DBRef list = node.FindChild("challenges");
			const DBRef score = list.GetOrCreateChild("c_score");
			score.SetString("kind", "score");
			score.SetString("issuer", "F1");
			score.SetString("receiver", "L");
			score.SetI32("state", 1);
			// Dates are seconds from 2001, so 1000 becomes 978308200 in seconds from 1970 before
			// it is formatted.
			score.SetUI32("issued", 1000);
			score.SetString("board", "lb_score");
			score.SetI64("value", 1500);
			score.SetUI64("context", 7);
			const DBRef earned = list.GetOrCreateChild("c_earned");
			earned.SetString("kind", "achievement");
			earned.SetString("issuer", "P_000");
			earned.SetString("receiver", "L");
			earned.SetI32("state", 2);
			earned.SetUI32("issued", 2000);
			// Only this challenge gets a completion date, so the other one shows how a missing
			// date is reported.
			earned.SetUI32("completed", 3000);
			earned.SetString("achievement", "a_done");
			// Someone else's.
			list.GetOrCreateChild("c_other").SetString("receiver", "F2");
			node.FindChild("caps").SetBool("issuingPlayer", m_bIssuingPlayer);
		};
	}
	static std::string Date(UI32 seconds) { return DateString(REFERENCE_EPOCH + time_t(seconds)); }

	bool m_bIssuingPlayer = true;
};

TEST_F(ChallengesTest, ReceivedChallengesLoadAsRecordsOnceAtATime) {
	Start();
	m_spDevice->LoadChallenges();
	// The second call falls while the first is still running and is dropped, so a single list
	// arrives after the two frames.
	m_spDevice->LoadChallenges();
	EXPECT_TRUE(m_spDevice->IsBusy(CLeaderboards::REQUEST_PLATFORM));
	Frames(2);
	EXPECT_FALSE(m_spDevice->IsBusy(CLeaderboards::REQUEST_PLATFORM));
	ASSERT_EQ(m_Results.m_aChallengeLists.size(), 1u);
	const Event_ChallengeListLoaded& list = m_Results.m_aChallengeLists[0];
	EXPECT_EQ(list.error, 0);
	ASSERT_EQ(list.m_aChallenges.GetCount(), 2u);
	const VORNChallenge& score = list.m_aChallenges[0];
	EXPECT_EQ(score.m_eType, 1);
	EXPECT_EQ(score.m_eState, 1);
	EXPECT_EQ(ToUTF8(score.m_wstrIssuingPlayerID), "F1");
	EXPECT_EQ(ToUTF8(score.m_wstrReceivingPlayerID), "L");
	EXPECT_EQ(ToUTF8(score.m_wstrIssuerAlias), "f1");
	EXPECT_EQ(ToUTF8(score.m_wstrIssuerDisplayName), "Friend One");
	EXPECT_EQ(ToUTF8(score.m_wstrIssueDate), Date(1000));
	// No completion date in the service leaves an empty text here, not the formatted start of the
	// epoch.
	EXPECT_TRUE(score.m_wstrCompletionDate.IsEmpty());
	EXPECT_EQ(score.m_iScore, 1500);
	EXPECT_EQ(score.m_uiContext, 7u);
	EXPECT_TRUE(score.m_wstrAchievementID.IsEmpty());
	const VORNChallenge& earned = list.m_aChallenges[1];
	EXPECT_EQ(earned.m_eType, 2);
	EXPECT_EQ(earned.m_eState, 2);
	EXPECT_EQ(ToUTF8(earned.m_wstrAchievementID), "a_done");
	// Fields that belong to the other kind stay at 0 or empty: an achievement challenge has no
	// score or context, and a score challenge no achievement.
	EXPECT_EQ(earned.m_iScore, 0);
	EXPECT_EQ(earned.m_uiContext, 0u);
	EXPECT_EQ(ToUTF8(earned.m_wstrCompletionDate), Date(3000));
	EXPECT_TRUE(earned.m_wstrSpare.IsEmpty());

	// A failed load still replaces the list.
	m_Node.FindChild("errors").SetI32("challenges", 12);
	m_spDevice->LoadChallenges();
	Frames(2);
	ASSERT_EQ(m_Results.m_aChallengeLists.size(), 2u);
	// The service's error 12 reaches the listener as 5, so listeners get the bridge's own codes
	// and not the service's.
	EXPECT_EQ(m_Results.m_aChallengeLists[1].error, 5);
	EXPECT_EQ(m_Results.m_aChallengeLists[1].m_aChallenges.GetCount(), 0u);
}

TEST_F(ChallengesTest, WithoutTheIssuingPlayerTheFriendsListNamesIssuers) {
	// The names expected for the second issuer, P_000. With the issuing player the service
	// supplies "p0". Without it the friends list is searched, which holds F1 but not P_000, so the
	// name stays empty.
	const std::pair<bool, const char*> cases[] = {{true, "p0"}, {false, ""}};
	for (const auto& c : cases) {
		m_bIssuingPlayer = c.first;
		Start();
		m_spDevice->LoadChallenges();
		Frames(2);
		ASSERT_EQ(m_Results.m_aChallengeLists.size(), 1u);
		const TArray<VORNChallenge>& list = m_Results.m_aChallengeLists[0].m_aChallenges;
		ASSERT_EQ(list.GetCount(), 2u);
		EXPECT_EQ(ToUTF8(list[0].m_wstrIssuerAlias), "f1") << c.first;
		EXPECT_EQ(ToUTF8(list[0].m_wstrIssuerDisplayName), "Friend One") << c.first;
		// The second issuer is no friend.
		EXPECT_EQ(ToUTF8(list[1].m_wstrIssuerAlias), c.second) << c.first;
		// The service is started anew for each case, and the results are cleared so that the count
		// of one holds again in the next round.
		Stop();
		m_Results.m_aChallengeLists.clear();
	}
}

TEST_F(ChallengesTest, NotificationsCarryTheirKindAndTheFriendOnlyWhereOneTookPart) {
	Start();
	for (I32 kind = 1; kind <= 4; ++kind)
		ASSERT_TRUE(m_Kit.RaiseChallengeNotification(kind, "c_score", "F2"));
	// An unknown challenge raises no event, which is why the count below is four and not five.
	EXPECT_FALSE(m_Kit.RaiseChallengeNotification(1, "c_none", "F2"));
	ASSERT_EQ(m_Results.m_aNotifications.size(), 4u);
	for (I32 kind = 1; kind <= 4; ++kind) {
		// Kinds count from 1 and the list from 0. The events are read without running a frame, so
		// they arrive while the notification is being raised.
		const Event_ChallengeNotification& e = m_Results.m_aNotifications[size_t(kind - 1)];
		EXPECT_EQ(e.error, 0);
		EXPECT_EQ(e.m_iKind, kind);
		EXPECT_EQ(ToUTF8(e.m_wstrPlayerID), "L");
		// The friend is passed in for all four kinds, but the bridge hands it on for kinds 3 and 4
		// alone.
		EXPECT_EQ(ToUTF8(e.m_wstrFriendID), kind >= 3 ? "F2" : "") << kind;
		EXPECT_EQ(e.m_challenge.m_eType, 1);
		EXPECT_EQ(e.m_challenge.m_iScore, 1500);
	}
}

TEST_F(ChallengesTest, TheComposerIsSentCancelledOrNeverShown) {
	Start();
	// A challenge without a friend or without a board is refused at once, and two frames later
	// there is still no view.
	EXPECT_FALSE(m_spDevice->ChallengeFriend(StringW(), "lb_score", 10, 0, StringW()));
	StringW friendID;
	friendID.AssignUTF8("F1");
	EXPECT_FALSE(m_spDevice->ChallengeFriend(friendID, String(), 10, 0, StringW()));
	Frames(2);
	EXPECT_EQ(m_Kit.GetOpenViewCount(), 0u);

	StringW message;
	message.AssignUTF8("Beat this");
	ASSERT_TRUE(m_spDevice->ChallengeFriend(friendID, "lb_score", 2500, 3, message));
	// The composer doesn't open within the call, so frames have to run before there is a view to
	// answer.
	Frames(2);
	ASSERT_EQ(m_Kit.GetOpenViewCount(), 1u);
	ASSERT_TRUE(m_Kit.SendChallenge());
	EXPECT_EQ(m_Results.m_aComposed, (std::vector<I32> {1}));

	TArray<String> three;
	for (const char* id : {"F1", "F2", "P_000"})
		three.Add(String(id));
	m_spDevice->ChallengeFriendsOnAchievement(three, message, "a_half");
	Frames(2);
	// Closing the composer without sending reports 0, which lets a listener tell a cancelled
	// challenge from one that was sent.
	ASSERT_TRUE(m_Kit.CloseView());
	m_spDevice->ChallengeFriends(three, message, "lb_score", 2500, 3);
	Frames(2);
	ASSERT_TRUE(m_Kit.SendChallenge());
	// The reported value is the number of players challenged: one friend, none after the cancel,
	// then all three.
	EXPECT_EQ(m_Results.m_aComposed, (std::vector<I32> {1, 0, 3}));
	EXPECT_EQ(m_Kit.GetOpenViewCount(), 0u);

	// No players to show it to: nothing is shown, nothing follows.
	m_spDevice->ChallengeFriends(TArray<String>(), message, "lb_score", 1, 0);
	m_Node.FindChild("errors").SetI32("players", 5);
	// The composer needs its players loaded first. When that load fails no view opens, and no
	// result is reported, not even the 0 of a cancel.
	m_spDevice->ChallengeFriends(three, message, "lb_score", 1, 0);
	Frames(2);
	EXPECT_EQ(m_Kit.GetOpenViewCount(), 0u);
	EXPECT_FALSE(m_Kit.CloseView());
	EXPECT_EQ(m_Results.m_aComposed.size(), 3u);
}

} // namespace
} // namespace vorn
