// The Game Center device and its bridge over the local game service: error
// codes, score and achievement reports reaching the store, sign-in and
// authentication changes, the friends list with their scores, photos,
// views, and the store file across runs and when it is damaged.
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/online/LocalGameKit.h"
#include "engine/platform/net/GameCenterImpl.h"
#include "engine/platform/net/LeaderboardsGC.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformBridge.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

using gamekit::CLocalGameKit;

// Counts what the device reports to the base.
class CCountingDevice : public ios::CLeaderboardsGC {
public:
	// Notes the call as text, such as "ok L", and then passes it to the base, without which the
	// device would not finish its own handling. A null id is written as empty text.
	void OnLogin(bool ok, const char* id) override {
		m_aLogins.push_back(std::string(ok ? "ok " : "fail ") + (id ? id : ""));
		CLeaderboardsGC::OnLogin(ok, id);
	}
	// Goes into the same list as the logins, so a test that expects exactly {"ok L"} also proves
	// that no call came through here.
	void SetPlayerID(const char* id) override {
		m_aLogins.push_back(std::string("id ") + (id ? id : ""));
		CLeaderboardsGC::SetPlayerID(id);
	}
	std::vector<std::string> m_aLogins;
};

// The engine image the program's maker would make: its size only.
class CTestImage : public CRefObject {
public:
	CTestImage(I32 w, I32 h) : m_iWidth(w), m_iHeight(h) {}
	I32 m_iWidth, m_iHeight;
};

// False both when there is no bridge and when the bridge holds no player id, so a false answer
// alone does not tell the two apart.
bool StoredPlayerIDKnown() { return ios::g_pGameCenter && ios::g_pGameCenter->GetAuthenticatedPlayerID().has_value(); }
bool FriendsLUTSet() { return ios::g_pGameCenter && ios::g_pGameCenter->HasFriendsLUT(); }

// Collects the device's events over the whole test. Awards are flattened to "error id", for
// example "16 a_bad", so that order, code and name can be compared in one go.
struct SResults {
	void OnScore(Event_LeaderboardScorePosted& e) { m_aScores.push_back(e); }
	void OnAward(Event_AchievementAwarded& e) { m_aAwards.push_back(std::to_string(e.m_iError) + " " + e.m_Id.GetText()); }
	void OnRead(Event_AchievementsRead& e) { m_aRead.push_back(e.error); }
	void OnFriends(Event_FriendsListLoaded& e) { m_aFriendLists.push_back(e); }
	void OnPhoto(Event_LeaderboardUserPhoto& e) { m_aPhotos.push_back(e); }
	std::vector<Event_LeaderboardScorePosted> m_aScores;
	std::vector<std::string> m_aAwards;
	std::vector<I32> m_aRead;
	std::vector<Event_FriendsListLoaded> m_aFriendLists;
	std::vector<Event_LeaderboardUserPhoto> m_aPhotos;
	TEventListener<Event_LeaderboardScorePosted> m_Score;
	TEventListener<Event_AchievementAwarded> m_Award;
	TEventListener<Event_AchievementsRead> m_Read;
	TEventListener<Event_FriendsListLoaded> m_Friends;
	TEventListener<Event_LeaderboardUserPhoto> m_Photo;
};

// SetUp has already started the service with the plain fixture when a test body begins. A test
// that needs other data calls Stop, sets m_Seed and calls Start again, which builds a new database
// and device over the same documents folder.
struct LocalGameServiceTest : ::testing::Test {
	LocalGameServiceTest() : m_Platform(vorn::test::SourcePath("/tests/fixtures/online"), m_Roots.Documents().c_str()) {}
	void SetUp() override { Start(); }
	void TearDown() override {
		Stop();
		CDBConsole::FreeLexicons();
	}
	void Start(const char* friendsBoard = "") {
		m_spDatabase = new CDatabase;
		ASSERT_EQ(m_spDatabase->LoadTextInto("gamesvc_basic.hxx", m_spDatabase->GetRoot()), 1);
		m_Node = m_spDatabase->GetRoot().FindChild("gamesvc");
		ASSERT_TRUE(m_Node.IsValid());
		if (m_Seed)
			m_Seed(m_Node);
		m_Kit.Install();
		// The platform's save file device lets the service keep its store under m_Roots. That
		// folder outlives Stop, so the next Start reads what the previous run wrote.
		m_Kit.Bind(m_Node, m_spDatabase, m_Platform.GetSaveFileDevice());
		m_spDevice.reset(new CCountingDevice);
		// The listeners are attached before Configure so that no early event is lost. No frames
		// run here and sign-in is not asserted, because some tests need it to be pending or to
		// fail.
		m_Results.m_Score.Subscribe(m_spDevice->m_evScorePosted, &m_Results, &SResults::OnScore);
		m_Results.m_Award.Subscribe(m_spDevice->m_evAchievementAwarded, &m_Results, &SResults::OnAward);
		m_Results.m_Read.Subscribe(m_spDevice->m_evAchievementsRead, &m_Results, &SResults::OnRead);
		m_Results.m_Friends.Subscribe(m_spDevice->m_evFriendsListLoaded, &m_Results, &SResults::OnFriends);
		m_Results.m_Photo.Subscribe(m_spDevice->m_evUserPhoto, &m_Results, &SResults::OnPhoto);
		SLeaderboardSettings settings;
		settings.m_strFriendsLeaderboard = friendsBoard;
		m_spDevice->Configure(settings);
	}
	void Stop() {
		// The device goes before the kit it works with. m_Results is left as it is, so a test that
		// counts events after a restart has to clear the list itself.
		m_spDevice.reset();
		m_Kit.Uninstall();
	}
	void Frame() {
		// Events queued by Update are seen one Frame later, which is why many tests run two frames
		// after a request.
		m_spDevice->DeliverEvents();
		m_spDevice->Update(0.0f);
	}
	void Frames(int n) {
		for (int i = 0; i < n; ++i)
			Frame();
	}
	// Looks in the database the service is bound to, so it shows what the service stored and not
	// what the device believes. Gives an invalid DBRef if the player has no entry on the board.
	DBRef Score(const char* board, const char* player) {
		const DBRef scores = m_Node.FindChild("leaderboards").FindChild(board).FindChild("scores");
		for (I32 i = 0; i < scores.GetChildCount(); ++i)
			if (scores.GetChild(i).GetString("player", EmptyString()) == String(player))
				return scores.GetChild(i);
		return DBRef();
	}

	// m_Roots comes first because the constructor of m_Platform takes its documents path.
	CTempRoots m_Roots;
	CPlatform m_Platform;
	TSmartPtr<CDatabase> m_spDatabase;
	DBRef m_Node;
	CLocalGameKit m_Kit;
	std::unique_ptr<CCountingDevice> m_spDevice;
	SResults m_Results;
	// Changes to the fixture before the service binds it.
	std::function<void(const DBRef&)> m_Seed;
};

TEST(GameKitErrors, PlatformCodesMapToServiceCodes) {
	// No error maps to 0. Codes without a mapping of their own, such as 27 and -1, fall back to 2.
	// Other tests rely on this table: a seeded 25 arrives as 16, and a seeded 3 stays 3.
	const std::pair<std::optional<I32>, I32> cases[] = {
		{std::nullopt, 0}, {3, 3}, {4, 7}, {12, 5}, {19, 15}, {22, 2}, {25, 16}, {26, 4}, {2, 2}, {27, 2}, {-1, 2}};
	for (const auto& c : cases)
		EXPECT_EQ(GameKitErrorToLeaderboardError(c.first), c.second) << c.first.value_or(0);
}

TEST(GameKitErrors, TextsAreCutOnCharactersAndInvalidBytesReplaced) {
	const StringW bad = GameKitTextToW("a\xFF\xC3(\xE2\x82");
	// Six bytes give six characters: each invalid byte is replaced on its own, so the unfinished
	// sequence \xE2\x82 at the end becomes two replacements, not one.
	ASSERT_EQ(bad.GetLength(), 6);
	EXPECT_EQ(bad[1], char16_t(0xFFFD));
	EXPECT_EQ(bad[2], char16_t(0xFFFD));
	EXPECT_EQ(bad[3], char16_t('('));
	std::string longText(40000, 'x');
	// The three bytes at 32764 to 32766 form one character that ends exactly at the limit of 32767
	// bytes. It is kept whole, which gives 32764 times 'x' plus one, or 32765 characters; the rest
	// of the text is dropped.
	longText[32764] = '\xE4', longText[32765] = '\xB8', longText[32766] = '\xAD';
	const StringW cut = GameKitTextToW(longText);
	EXPECT_EQ(cut.GetLength(), 32765);
	EXPECT_EQ(cut[32764], char16_t(0x4E2D));
}

TEST(GameCenterDevice, WithoutAGameServiceEveryOperationAnswersNothing) {
	// The kit is global, so this test depends on the fixtures having uninstalled theirs.
	ASSERT_EQ(gamekit::GetGameKit(), nullptr);
	ios::CLeaderboardsGC device;
	// Configure and Update run first to show that the normal start and frame steps also get by
	// without a service.
	device.Configure(SLeaderboardSettings());
	device.Update(0.0f);
	CLeaderboardUser user;
	EXPECT_FALSE(device.IsAvailable());
	EXPECT_FALSE(device.IsSignedIn());
	EXPECT_FALSE(device.ShowLeaderboardUI(nullptr));
	EXPECT_FALSE(device.ShowAchievementsUI());
	EXPECT_FALSE(device.GetLocalUser(user));
	EXPECT_FALSE(device.LoadPhoto(StringW(u"x")));
	EXPECT_FALSE(device.SubmitScore(SLeaderboardRequest(), SLeaderboardScore()));
	EXPECT_FALSE(device.ReportAchievement(SAchievement()));
	EXPECT_FALSE(device.InviteFriends(TArray<String>(), StringW(), false));
	EXPECT_EQ(device.GetNumFriends(), 0);
	EXPECT_EQ(device.GetFriend(0), nullptr);
	EXPECT_TRUE(device.GetPlayerIDW().IsEmpty());
	EXPECT_EQ(device.GetName(), String("Stub"));
	EXPECT_STREQ(device.GetClassDesc()->pszName, "CLeaderboardsGC");
}

TEST_F(LocalGameServiceTest, ScoresReachTheStoreScaledAndAnswerAFrameLater) {
	// One frame is enough for the local service to sign the player in, and scores are posted only
	// after that.
	Frame();
	ASSERT_TRUE(m_spDevice->IsSignedIn());
	// With flag 2 the float value is stored in hundredths: 12.345 becomes 1234 and -0.5 becomes
	// -50. Without the flag the integer value and its context are stored unchanged.
	const std::pair<const char*, SLeaderboardScore> posts[] = {
		{"b1", [] { SLeaderboardScore s; s.m_fValue = 12.345f; s.m_uFlags = 2; return s; }()},
		{"b2", [] { SLeaderboardScore s; s.m_fValue = -0.5f; s.m_uFlags = 2; return s; }()},
		{"b3", [] { SLeaderboardScore s; s.m_iValue = 77; s.m_uContext = 9; return s; }()},
	};
	for (const auto& post : posts) {
		SLeaderboardRequest board;
		board.m_iID = 4;
		board.m_strName = post.first;
		EXPECT_TRUE(m_spDevice->PostScore(board, post.second)); // no pending scores on this device
	}
	// PostScore raises nothing itself; the answers come with the frames that follow.
	EXPECT_TRUE(m_Results.m_aScores.empty());
	Frames(2);
	EXPECT_EQ(Score("b1", "L").GetI64("value", 0), 1234);
	EXPECT_EQ(Score("b2", "L").GetI64("value", 0), -50);
	EXPECT_EQ(Score("b3", "L").GetI64("value", 0), 77);
	EXPECT_EQ(Score("b3", "L").GetUI64("context", 0), 9u);
	// The answers arrive in the order of the posts, so index 0 is "b1". They carry the request's
	// id and name back, an extra of "null" although the request set none, and rank -1.
	ASSERT_EQ(m_Results.m_aScores.size(), 3u);
	EXPECT_EQ(m_Results.m_aScores[0].error, 0);
	EXPECT_EQ(m_Results.m_aScores[0].m_leaderboard.m_iID, 4);
	EXPECT_EQ(m_Results.m_aScores[0].m_leaderboard.m_strName, String("b1"));
	EXPECT_EQ(m_Results.m_aScores[0].m_leaderboard.m_strExtra, String("null"));
	EXPECT_EQ(m_Results.m_aScores[0].m_iRank, -1);
	// A worse score is acknowledged and changes nothing; a board no score
	// object can be made for answers true and nothing follows.
	SLeaderboardScore worse;
	worse.m_iValue = 10;
	SLeaderboardRequest b3;
	b3.m_strName = "b3";
	EXPECT_TRUE(m_spDevice->SubmitScore(b3, worse));
	EXPECT_TRUE(m_spDevice->SubmitScore(SLeaderboardRequest(), worse));
	Frames(2);
	EXPECT_EQ(Score("b3", "L").GetI64("value", 0), 77);
	// Three posts plus the worse score make four answers. The request without a board name adds
	// none, although SubmitScore returned true for it.
	EXPECT_EQ(m_Results.m_aScores.size(), 4u);
}

TEST_F(LocalGameServiceTest, AwardsAreStoredConfirmedInTheEventStepAndRetriedAfterAnError) {
	// Both ids are registered before the first frames, so the device knows them when sign-in loads
	// the achievements.
	m_spDevice->AddAchievement("a_new", SAchievementDesc());
	m_spDevice->AddAchievement("a_bad", SAchievementDesc());
	Frames(2);
	EXPECT_TRUE(m_spDevice->AwardAchievement("a_new"));
	Frame();
	// After one frame the award is in the store and unlocked on the device, but its event is still
	// waiting for the next delivery.
	EXPECT_TRUE(m_Results.m_aAwards.empty());
	EXPECT_TRUE(m_spDevice->GetAchievements().IsUnlocked("a_new"));
	EXPECT_EQ(m_Node.FindChild("achievements").GetReal("a_new", 0.0f), 100.0f);
	// The error has to stay set through the Frame in which the service handles the report.
	// Clearing it afterwards does not change the answer already on its way, so "a_bad" still
	// arrives with 16.
	m_Node.FindChild("errors").SetI32("report_achievement", 25);
	EXPECT_TRUE(m_spDevice->AwardAchievement("a_bad"));
	Frame();
	m_Node.FindChild("errors").SetI32("report_achievement", 0);
	Frame();
	EXPECT_EQ(m_Results.m_aAwards, (std::vector<std::string> {"0 a_new", "16 a_bad"}));
	// "a_new" is already unlocked and is refused. "a_bad" failed, so it is not held as unlocked
	// and can be awarded again.
	EXPECT_FALSE(m_spDevice->AwardAchievement("a_new"));
	EXPECT_TRUE(m_spDevice->AwardAchievement("a_bad"));
}

TEST_F(LocalGameServiceTest, RequestCountsInvitationsAndFriendsOfAPage) {
	// Lets the sign-in and friends requests finish, so that the counting below starts from idle.
	Frames(3);
	EXPECT_FALSE(m_spDevice->IsBusy(2));
	m_spDevice->BeginRequest(2);
	m_spDevice->BeginRequest(1);
	// The argument works as a set of bits: 3 contains 2 and is busy. Kind 1 is not reported busy
	// even after its BeginRequest.
	EXPECT_TRUE(m_spDevice->IsBusy(2));
	EXPECT_TRUE(m_spDevice->IsBusy(3));
	EXPECT_FALSE(m_spDevice->IsBusy(1));
	// Ending more requests than were begun leaves the count at zero and not below it.
	for (int i = 0; i < 3; ++i)
		m_spDevice->EndRequest(2);
	EXPECT_EQ(m_spDevice->GetBusyRequests(), 0);

	TArray<String> recipients;
	for (int i = 0; i < 20; ++i)
		recipients.Add(String(std::to_string(i).c_str()));
	EXPECT_TRUE(m_spDevice->InviteFriends(recipients, StringW(u"join"), false));
	// Of the 20 recipients the first ten, "0" to "9", reach the kit.
	EXPECT_EQ(m_Kit.GetLastRecipients().size(), 10u);
	EXPECT_EQ(m_Kit.GetLastRecipients().back(), "9");
	EXPECT_TRUE(m_Kit.CloseView());

	// Without a friends board the local player stays the list's first entry.
	ASSERT_EQ(m_spDevice->GetNumFriends(), 3);
	CLeaderboardReader strangers;
	strangers.AddScore(5, 1, "P_001", nullptr, 0x20, 0, 2, 0);
	// With 1, GetFriends gives the friends that appear on the page; with 0, those that do not. A
	// page holding only a stranger gives 0 and 3 of the three entries, and a page with "F2" gives
	// 1 and 2.
	EXPECT_EQ(m_spDevice->GetFriends(strangers, 1).GetCount(), 0u);
	EXPECT_EQ(m_spDevice->GetFriends(strangers, 0).GetCount(), 3u);
	CLeaderboardReader withF2;
	withF2.AddScore(44, 3, "F2", nullptr, 0x20, 0, 2, 0);
	const TArray<CLeaderboardUser> scored = m_spDevice->GetFriends(withF2, 1);
	ASSERT_EQ(scored.GetCount(), 1u);
	// The friend found on the page takes over the score of its row there, here 44.
	EXPECT_EQ(scored[0].m_uiGamerScore, 44u);
	EXPECT_EQ(m_spDevice->GetFriends(withF2, 0).GetCount(), 2u);
}

TEST_F(LocalGameServiceTest, SignInReportsOnceLoadsAchievementsOnceAndFollowsChanges) {
	m_spDevice->AddAchievement("a_done", SAchievementDesc());
	SAchievementDesc half;
	half.m_wstrTitle = StringW(u"Old");
	m_spDevice->AddAchievement("a_half", half);
	// Unlocked on the device beforehand, to show that the service's progress of 50 % replaces the
	// local state when the achievements load.
	m_spDevice->SetAchievementUnlocked("a_half", true);
	EXPECT_FALSE(m_spDevice->IsSignedIn());
	Frames(4);
	// Four frames give a single login entry and a single read, so neither is repeated while the
	// player stays the same.
	EXPECT_EQ(m_spDevice->m_aLogins, (std::vector<std::string> {"ok L"}));
	EXPECT_EQ(m_Results.m_aRead, (std::vector<I32> {0}));
	EXPECT_TRUE(m_spDevice->HasLoadedAchievements());
	const SAchievement* pDone = m_spDevice->GetAchievements().Find("a_done");
	const SAchievement* pHalf = m_spDevice->GetAchievements().Find("a_half");
	EXPECT_TRUE(pDone->m_bUnlocked);
	EXPECT_FALSE(pHalf->m_bUnlocked); // the service holds it at 50 %
	// Points, secrecy and texts come from the service: "a_done" was registered with an empty
	// description, and the title "Old" of "a_half" is replaced.
	EXPECT_EQ(pDone->m_iPoints, 30);
	EXPECT_TRUE(pDone->m_bSecret);
	EXPECT_EQ(pHalf->m_wstrTitle, StringW(u"Half"));
	EXPECT_EQ(pHalf->m_wstrHowTo, StringW(u"Two halves"));

	// Entering the background signs out until the service authenticates again.
	EXPECT_TRUE(m_spDevice->ShowAchievementsUI());
	EXPECT_TRUE(m_Kit.CloseView());
	// Raised on the platform, not on the device, so the test also covers the path by which the
	// device hears of focus changes.
	m_Platform.m_evFocus.Raise(Event_Focus {true, false});
	EXPECT_FALSE(m_spDevice->ShowAchievementsUI());
	m_Kit.SignInAs("L");
	Frames(2);
	EXPECT_TRUE(m_spDevice->ShowAchievementsUI());
	EXPECT_TRUE(m_Kit.CloseView());
	// Authenticating again is reported as a new login, even for the same player.
	EXPECT_EQ(m_spDevice->m_aLogins, (std::vector<std::string> {"ok L", "ok L"}));
	// A sign-out forgets the player and reports nothing; another player is
	// told to the service.
	m_Kit.SignOut();
	Frames(2);
	EXPECT_FALSE(m_spDevice->IsSignedIn());
	EXPECT_FALSE(StoredPlayerIDKnown());
	m_Kit.SignInAs("F1");
	Frames(2);
	// The sign-out left no entry between the logins, not even a "fail".
	EXPECT_EQ(m_spDevice->m_aLogins, (std::vector<std::string> {"ok L", "ok L", "ok F1"}));
	// Still one read: neither the second login of "L" nor the change to "F1" loaded the
	// achievements again.
	EXPECT_EQ(m_Results.m_aRead.size(), 1u);
}

TEST_F(LocalGameServiceTest, AFailedOrViewedSignInIsReportedOnlyWhenItSucceeds) {
	// SetUp has already signed in with the plain fixture, so the service is stopped before the
	// seed can take effect.
	Stop();
	m_Seed = [](const DBRef& node) { node.FindChild("local_player").SetString("signin", "error 3"); };
	Start();
	Frames(3);
	EXPECT_FALSE(m_spDevice->IsSignedIn());
	// A failed sign-in leaves no entry at all. The list is part of the device, so it starts empty
	// after each Start.
	EXPECT_TRUE(m_spDevice->m_aLogins.empty());
	Stop();
	m_Seed = [](const DBRef& node) { node.FindChild("local_player").SetString("signin", "view"); };
	Start();
	Frames(3);
	EXPECT_FALSE(m_spDevice->IsSignedIn());
	// The service waits with its sign-in view open, and the device stays signed out until
	// CloseView completes it.
	EXPECT_EQ(m_Kit.GetOpenViewCount(), 1u);
	EXPECT_TRUE(m_Kit.CloseView());
	Frames(2);
	EXPECT_TRUE(m_spDevice->IsSignedIn());
	EXPECT_EQ(m_spDevice->m_aLogins, (std::vector<std::string> {"ok L"}));
}

TEST_F(LocalGameServiceTest, WithoutAFriendsBoardTheListIsPostedAtOnceWithTheLocalPlayerFirst) {
	Frames(3);
	ASSERT_EQ(m_Results.m_aFriendLists.size(), 1u);
	const TArray<CLeaderboardUser>& list = m_Results.m_aFriendLists[0].m_aFriends;
	// The three entries are the local player and the fixture's two friends.
	ASSERT_EQ(list.GetCount(), 3u);
	EXPECT_EQ(list[0].m_strID, String("L"));
	// Bit 8 marks the local player in this list and bit 2 a friend; bit 0 is set on both.
	EXPECT_TRUE(list[0].m_Flags.IsSet(0) && list[0].m_Flags.IsSet(8) && !list[0].m_Flags.IsSet(2));
	EXPECT_TRUE(list[1].m_Flags.IsSet(0) && list[1].m_Flags.IsSet(2) && !list[1].m_Flags.IsSet(3));
	EXPECT_FALSE(FriendsLUTSet());
}

TEST_F(LocalGameServiceTest, AFriendsBoardSortsFriendsByScoreAndKeepsTheLocalScoreApart) {
	for (I32 error : {0, 3}) {
		Stop();
		// The error is captured by value, and the seed runs inside the Start below, before the
		// service is bound.
		m_Seed = [error](const DBRef& node) { node.FindChild("errors").SetI32("scores", error); };
		// m_Results outlives the restart, so lists from SetUp or the previous pass would spoil the
		// count of one.
		m_Results.m_aFriendLists.clear();
		Start("lb_score");
		Frames(4);
		ASSERT_EQ(m_Results.m_aFriendLists.size(), 1u) << error;
		const Event_FriendsListLoaded& loaded = m_Results.m_aFriendLists[0];
		const TArray<CLeaderboardUser>& list = loaded.m_aFriends;
		// With a friends board the local player is left out, so two entries remain of the three
		// that the list has without one. This holds even when loading the scores fails.
		ASSERT_EQ(list.GetCount(), 2u);
		EXPECT_EQ(loaded.error, error);
		CLeaderboardUser local;
		ASSERT_TRUE(m_spDevice->GetLocalUser(local));
		EXPECT_TRUE(local.m_Flags.IsSet(4)); // underage
		// "F1" leads with 900, and "F2" has no score, so its value is 0 and bit 7 stays clear. The
		// local 500 comes after 900, which makes rank 2. In the failing pass bit 7 stays clear for
		// the local player too.
		if (error == 0) {
			EXPECT_EQ(list[0].m_strID, String("F1"));
			EXPECT_EQ(list[0].GetScoreValue(), 900);
			EXPECT_EQ(list[1].m_strID, String("F2"));
			EXPECT_EQ(list[1].GetScoreValue(), 0);
			EXPECT_FALSE(list[1].m_Flags.IsSet(7));
			EXPECT_EQ(local.GetScoreValue(), 500);
			EXPECT_EQ(local.m_score.rank, 2u);
		} else {
			EXPECT_FALSE(local.m_Flags.IsSet(7));
		}
		// The request must be counted as finished after an error as well, or the device would stay
		// busy.
		EXPECT_FALSE(m_spDevice->IsBusy(2));
	}
}

TEST_F(LocalGameServiceTest, PhotosLoadOncePerPlayerAndUnknownPlayersGetAnError) {
	// The maker is shared by the whole program, so it is set before the first photo is asked for
	// and taken out again at the end.
	SetBridgedImageMaker([](const byte*, I32 w, I32 h) { return TSmartPtr<CRefObject>(new CTestImage(w, h)); });
	Frames(3);
	EXPECT_TRUE(m_spDevice->LoadPhoto(StringW(u"F1")));
	// A second request for the same player joins the one under way: the kit's pending count does
	// not grow, and three calls end in two events.
	const UI32 pending = m_Kit.GetPendingCount();
	EXPECT_TRUE(m_spDevice->LoadPhoto(StringW(u"F1")));
	EXPECT_EQ(m_Kit.GetPendingCount(), pending);
	// An unknown id is accepted here and fails later through its event, whereas an empty id is
	// refused at once.
	EXPECT_TRUE(m_spDevice->LoadPhoto(StringW(u"nobody")));
	Frames(3);
	ASSERT_EQ(m_Results.m_aPhotos.size(), 2u);
	// The error for the unknown player arrives first, although "F1" was asked for earlier.
	const Event_LeaderboardUserPhoto& unknown = m_Results.m_aPhotos[0];
	EXPECT_NE(unknown.error, 0);
	EXPECT_FALSE(unknown.m_pImage);
	const Event_LeaderboardUserPhoto& photo = m_Results.m_aPhotos[1];
	EXPECT_EQ(photo.error, 0);
	EXPECT_EQ(photo.m_wstrPlayerID, StringW(u"F1"));
	// The corners run from 0 to 1, so the photo covers its whole image.
	EXPECT_EQ(photo.m_fU0 + photo.m_fV0, 0.0f);
	EXPECT_EQ(photo.m_fU1 * photo.m_fV1, 1.0f);
	ASSERT_TRUE(photo.m_pImage);
	// The cast holds because the maker set above creates nothing but CTestImage objects.
	const auto* pImage = static_cast<const CTestImage*>(photo.m_pImage.Get());
	EXPECT_LE(pImage->m_iWidth, 128);
	EXPECT_EQ(pImage->m_iWidth, 64);
	EXPECT_FALSE(m_spDevice->LoadPhoto(StringW()));
	SetBridgedImageMaker(nullptr);
}

TEST_F(LocalGameServiceTest, ViewsAreExclusive) {
	Frames(3);
	EXPECT_TRUE(m_spDevice->ShowAchievementsUI());
	EXPECT_TRUE(m_spDevice->ShowLeaderboardUI("lb_score"));
	// Opening the second view succeeds, but the count stays at one, so views do not stack up.
	EXPECT_EQ(m_Kit.GetOpenViewCount(), 1u);
	EXPECT_TRUE(m_Kit.CloseView());
	EXPECT_TRUE(m_spDevice->ShowLeaderboardUI("lb_score"));
	EXPECT_EQ(m_Kit.GetOpenViewCount(), 1u);
}

TEST_F(LocalGameServiceTest, TheStoreCarriesEarnedAchievementsToTheNextRun) {
	m_spDevice->AddAchievement("a_new", SAchievementDesc());
	Frames(3);
	EXPECT_TRUE(m_spDevice->AwardAchievement("a_new"));
	// The report has to be handled before Stop, or the store would hold nothing for the next run
	// to find.
	Frames(2);
	Stop();
	Start();
	// The second run has a new device, which knows no achievements until they are added again.
	m_spDevice->AddAchievement("a_new", SAchievementDesc());
	// Checked before a frame has run: Bind itself puts the stored progress over the freshly loaded
	// fixture.
	EXPECT_EQ(m_Node.FindChild("achievements").GetReal("a_new", 0.0f), 100.0f);
	Frames(3);
	EXPECT_TRUE(m_spDevice->GetAchievements().IsUnlocked("a_new"));
	EXPECT_FALSE(m_spDevice->AwardAchievement("a_new"));
}

TEST_F(LocalGameServiceTest, AStoreThatDoesNotReadIsSetAsideAndTheSeedKept) {
	const std::string store = m_Roots.Documents() + "/gamesvc/store.sav";
	SLeaderboardRequest board;
	board.m_strName = "b1";
	SLeaderboardScore score;
	score.m_iValue = 3;
	Frames(3);
	m_spDevice->SubmitScore(board, score);
	Frames(2);
	// The submitted score is what causes the file to be written, and without it there would be
	// nothing to damage.
	ASSERT_TRUE(std::filesystem::exists(store));
	const auto size = std::filesystem::file_size(store);
	const std::string randomBytes(200, '\x5A');
	// One pass cuts the file to half its size, the other replaces it with 200 equal bytes.
	for (const std::string& damage : {std::string("cut"), randomBytes}) {
		Stop();
		if (damage == "cut")
			std::filesystem::resize_file(store, size / 2);
		else
			std::ofstream(store, std::ios::binary | std::ios::trunc) << damage;
		Start();
		// The file is moved during Start, before a frame runs. In the second pass a ".bad" file is
		// already there from the first, so the move has to cope with an existing target.
		EXPECT_FALSE(std::filesystem::exists(store));
		EXPECT_TRUE(std::filesystem::exists(store + ".bad"));
		// The score on "b1" exists only in the saved store and that of "F1" only needs the
		// fixture, so the two checks together show which data is in use.
		EXPECT_FALSE(Score("b1", "L").IsValid()); // the seed
		EXPECT_TRUE(Score("lb_score", "F1").IsValid());
		Frames(3);
		// Writes a new store, which gives the next pass a file to damage and shows that saving
		// still works after the old one was set aside.
		m_spDevice->SubmitScore(board, score);
		Frames(2);
	}
}

TEST_F(LocalGameServiceTest, FiveHundredFriendsAndTenThousandScoresLoad) {
	Stop();
	m_Seed = [](const DBRef& node) {
		const DBRef friends = node.FindChild("friends");
		const DBRef players = node.FindChild("players");
		const DBRef scores = node.FindChild("leaderboards").FindChild("lb_score").FindChild("scores");
		for (int i = 0; i < 500; ++i) {
			const std::string id = "X" + std::to_string(i);
			friends.GetOrCreateChild(id.c_str());
			players.GetOrCreateChild(id.c_str()).SetString("display_name", "\xFF\xFE");
		}
		for (int i = 0; i < 10000; ++i) {
			const DBRef s = scores.GetOrCreateChild(("y" + std::to_string(i)).c_str());
			// The scores are spread over 700 ids, of which X500 to X699 are not friends. Each id
			// gets 14 or 15 entries, so the load also meets repeated players on one board.
			s.SetString("player", ("X" + std::to_string(i % 700)).c_str());
			s.SetI64("value", i);
		}
	};
	Start("lb_score");
	Frames(4);
	ASSERT_EQ(m_Results.m_aFriendLists.size(), 1u);
	// 500 added friends and the fixture's two make 502; the local player is kept apart because a
	// friends board is set.
	EXPECT_EQ(m_Results.m_aFriendLists[0].m_aFriends.GetCount(), 502u);
	// The highest value, 9999, belongs to X199 (9999 % 700), well above the 900 of "F1", so one of
	// the added friends leads. Its name consists of invalid bytes and must begin with the
	// replacement character.
	EXPECT_EQ(m_spDevice->GetFriend(0)->m_wstrDisplayName[0], char16_t(0xFFFD));
}

} // namespace
} // namespace vorn
