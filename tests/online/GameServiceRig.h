/*
 * GameServiceRig.h: the Game Center device and its bridge over the local
 * game service on the device tests' fixture ("gamesvc_basic.hxx"), with the
 * registry's two boards ("lb_score" type 2, "lb_time" type 1), a platform
 * that hands out the device and keeps its log lines, a service that notes
 * the leaderboard queries it is asked, and every result of the score
 * queries and challenges collected as it arrives.
 */
#pragma once

#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/online/LocalGameKit.h"
#include "engine/platform/net/GameCenterImpl.h"
#include "engine/platform/net/LeaderboardsGC.h"
#include "engine/platform/Platform.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

// Code that asks the platform for its leaderboards gets whatever m_pService holds, null included.
// The pointer owns nothing: the fixture's Start sets it and Stop clears it.
class CRigPlatform : public CPlatform {
public:
	CRigPlatform(const char* bundle, const char* documents) : CPlatform(bundle, documents) {}
	CLeaderboards* GetLeaderboards() override { return m_pService; }
	void LogMessagev(const char* format, va_list args) override {
		char line[1024];
		// vsnprintf keeps the last byte for the terminator, so a line longer than 1023 characters
		// is stored cut.
		vsnprintf(line, sizeof(line), format, args);
		m_aLog.push_back(line);
	}
	CLeaderboards* m_pService = nullptr;
	std::vector<std::string> m_aLog;
};

// The local service, noting each query; it may list the local player twice
// on a page, as a service might.
class CRigGameKit : public gamekit::CLocalGameKit {
public:
	void LoadScores(const gamekit::SLeaderboardQuery& query, ScoresHandler completion) override {
		// The query is noted before it is passed on, so it is on record even if its completion has
		// not run yet.
		m_aQueries.push_back(query);
		if (!m_bLocalTwice) {
			CLocalGameKit::LoadScores(query, completion);
			return;
		}
		// The completion is captured by value because it may be called after LoadScores has
		// returned.
		CLocalGameKit::LoadScores(query, [completion](const std::vector<gamekit::SScore>& scores,
											 const std::optional<gamekit::SScore>& local, const gamekit::Error& error) {
			std::vector<gamekit::SScore> twice = scores;
			// Eight entries make sure that index 6 exists. The entries are overwritten, not
			// inserted: a page of ten stays ten, with the local player third and seventh besides
			// the place it already had.
			if (local && twice.size() >= 8) {
				twice[2] = *local;
				twice[6] = *local;
			}
			completion(twice, local, error);
		});
	}
	std::vector<gamekit::SLeaderboardQuery> m_aQueries;
	bool m_bLocalTwice = false;
};

// The handlers copy what they receive, so a test can look at it after delivery. The listeners are
// declared after the vectors and so are destroyed before the vectors they fill.
struct SRigResults {
	void OnBest(Event_BestScoreLoaded& e) { m_aBest.push_back(e); }
	void OnPage(Event_LeaderboardPageRead& e) { m_aPages.push_back(e); }
	void OnFriends(Event_LeaderboardFriendsFilter& e) { m_aFriends.push_back(e); }
	void OnChallenges(Event_ChallengeListLoaded& e) { m_aChallengeLists.push_back(e); }
	void OnNotification(Event_ChallengeNotification& e) { m_aNotifications.push_back(e); }
	void OnComposed(Event_ChallengeUICompleted& e) { m_aComposed.push_back(e.m_iNumPlayers); }
	std::vector<Event_BestScoreLoaded> m_aBest;
	std::vector<Event_LeaderboardPageRead> m_aPages;
	std::vector<Event_LeaderboardFriendsFilter> m_aFriends;
	std::vector<Event_ChallengeListLoaded> m_aChallengeLists;
	std::vector<Event_ChallengeNotification> m_aNotifications;
	std::vector<I32> m_aComposed;
	TEventListener<Event_BestScoreLoaded> m_Best;
	TEventListener<Event_LeaderboardPageRead> m_Page;
	TEventListener<Event_LeaderboardFriendsFilter> m_Friends;
	TEventListener<Event_ChallengeListLoaded> m_Challenges;
	TEventListener<Event_ChallengeNotification> m_Notification;
	TEventListener<Event_ChallengeUICompleted> m_Composed;
};

// There is no SetUp here: a test calls Start itself, after setting m_Seed or the kit's switches.
// Neither Start nor Stop clears m_Results, so results add up over a restart.
struct GameServiceRig : ::testing::Test {
	GameServiceRig() : m_Platform(vorn::test::SourcePath("/tests/fixtures/online"), m_Roots.Documents().c_str()) {}
	void TearDown() override {
		Stop();
		CDBConsole::FreeLexicons();
	}
	// Binds the fixture (changed by the seed first) and signs the player in.
	void Start(const char* friendsBoard = "") {
		m_spDatabase = new CDatabase;
		// A failing ASSERT returns from Start, not from the test that called it, and the steps
		// after it are then skipped.
		ASSERT_EQ(m_spDatabase->LoadTextInto("gamesvc_basic.hxx", m_spDatabase->GetRoot()), 1);
		m_Node = m_spDatabase->GetRoot().FindChild("gamesvc");
		ASSERT_TRUE(m_Node.IsValid());
		if (m_Seed)
			m_Seed(m_Node);
		m_Kit.Install();
		// No save file device is passed, unlike in LocalGameServiceTest, so these tests work on
		// the database in memory.
		m_Kit.Bind(m_Node, m_spDatabase, nullptr);
		m_spDevice.reset(new ios::CLeaderboardsGC);
		// Set before Configure and the first frames, so that a lookup through the platform during
		// sign-in already finds this device.
		m_Platform.m_pService = m_spDevice.get();
		// The middle number is the board's id and the last its type, so "lb_score" has id 1 and
		// type 2, and "lb_time" the reverse.
		m_spDevice->RegisterLeaderboard("lb_score", 1, 2);
		m_spDevice->RegisterLeaderboard("lb_time", 2, 1);
		// Subscribing comes before Configure, so that nothing raised during sign-in is missed, and
		// is repeated in each Start because the device and its events are new.
		m_Results.m_Best.Subscribe(m_spDevice->m_evBestScoreLoaded, &m_Results, &SRigResults::OnBest);
		m_Results.m_Page.Subscribe(m_spDevice->m_evPageRead, &m_Results, &SRigResults::OnPage);
		m_Results.m_Friends.Subscribe(m_spDevice->m_evFriendsFilter, &m_Results, &SRigResults::OnFriends);
		m_Results.m_Challenges.Subscribe(m_spDevice->m_evChallengeListLoaded, &m_Results, &SRigResults::OnChallenges);
		m_Results.m_Notification.Subscribe(m_spDevice->m_evChallengeNotification, &m_Results,
			&SRigResults::OnNotification);
		m_Results.m_Composed.Subscribe(m_spDevice->m_evChallengeUICompleted, &m_Results, &SRigResults::OnComposed);
		SLeaderboardSettings settings;
		settings.m_strFriendsLeaderboard = friendsBoard;
		m_spDevice->Configure(settings);
		Frames(3);
		ASSERT_TRUE(m_spDevice->IsSignedIn());
	}
	void Stop() {
		// The platform lets go of the device before it is destroyed, and the kit is uninstalled
		// last, when no device is left to use it.
		m_Platform.m_pService = nullptr;
		m_spDevice.reset();
		m_Kit.Uninstall();
	}
	void Frame() {
		// Delivery comes before the update, so an event queued during Update waits for the next
		// Frame. The time step is zero, so frames advance no timers.
		m_spDevice->DeliverEvents();
		m_spDevice->Update(0.0f);
	}
	void Frames(int n) {
		for (int i = 0; i < n; ++i)
			Frame();
	}
	static SLeaderboardRequest Board(const char* name, I32 id) {
		SLeaderboardRequest board;
		board.m_iID = id;
		board.m_strName = name;
		board.m_strExtra = "null";
		return board;
	}
	// Sets a stored score's value (the board and player must have one).
	static void SetScore(const DBRef& node, const char* board, const char* player, I64 value) {
		// The "leaderboards" node has to exist already, but a missing board or score list is
		// created here.
		const DBRef scores = node.FindChild("leaderboards").GetOrCreateChild(board).GetOrCreateChild("scores");
		// Entries are matched by their "player" field, not by node name, and the first match is
		// the one changed.
		for (I32 i = 0; i < scores.GetChildCount(); ++i)
			if (scores.GetChild(i).GetString("player", EmptyString()) == String(player)) {
				scores.GetChild(i).SetI64("value", value);
				return;
			}
		// A player without an entry gets a node named after the id, so "F1" becomes "s_F1".
		const DBRef entry = scores.GetOrCreateChild((std::string("s_") + player).c_str());
		entry.SetString("player", player);
		entry.SetI64("value", value);
	}

	// The declaration order matters: m_Roots must exist before m_Platform, whose constructor reads
	// the documents path from it.
	CTempRoots m_Roots;
	CRigPlatform m_Platform;
	TSmartPtr<CDatabase> m_spDatabase;
	DBRef m_Node;
	CRigGameKit m_Kit;
	std::unique_ptr<ios::CLeaderboardsGC> m_spDevice;
	SRigResults m_Results;
	// Runs in Start after the fixture is loaded and before Bind, so the service sees the changed
	// data from the beginning. It may be left empty.
	std::function<void(const DBRef&)> m_Seed;
};

} // namespace vorn
