/*
 * LeaderboardsGC.h: ios::CLeaderboardsGC, the leaderboards service on the
 * platform's game service (gamekit::IGameKit, GameKit.h). It owns the Game
 * Center module state and the bridge (CGameCenterImpl), answers queries from
 * that state, forwards requests to the bridge, and reports scores and
 * achievements itself, handing their outcome to the base's result handling.
 * Without an installed game service (no local player) every Game Center
 * operation answers false, 0 or null. Main thread only; the service's
 * answers run when Update begins.
 */
#pragma once

#include "engine/platform/net/Leaderboards.h"

#include <atomic>
#include <memory>

namespace vorn {

struct Event_Focus;

namespace ios {

class CLeaderboardsGC : public CLeaderboards {
	VORN_DECLARE_CLASS()

public:
	// Results go to the target; null: to the device itself.
	explicit CLeaderboardsGC(CLeaderboards* pEventTarget = nullptr);
	~CLeaderboardsGC() override;

	void Configure(const SLeaderboardSettings& settings) override;
	void Update(Real dt) override;
	bool ShowLeaderboardUI(const char* id) override;
	bool ShowAchievementsUI() override;
	bool IsReady() const override;
	bool IsSignedIn() const override { return IsReady(); }
	bool GetLocalUser(CLeaderboardUser& user) override;
	const String& GetPlayerAlias() override;
	StringW GetPlayerIDW() const override;
	bool GetBestScore(const SLeaderboardRequest& leaderboard, I32 timeScope) override;
	bool GetScores(const SLeaderboardRequest& leaderboard, I32 timeScope, I32 filter, I32 pageStart, I32 pageSize,
		I32 unused) override;
	bool LoadPhoto(const StringW& playerID) override;
	bool LoadUserPhoto(const CLeaderboardUser& user) override { return LoadPhoto(user.m_wstrID); }
	TArray<CLeaderboardUser> GetFriends(const CLeaderboardReader& page, I32 flags) override;
	void LoadChallenges() override;
	bool IsBusy(I32 kinds) const override;
	void EndRequest(I32 kind) override;
	void BeginRequest(I32 kind) override;
	bool IsAvailable() const override;
	bool IsAuthenticated() const override;
	void RaiseAchievementsRead(I32 error) override;
	bool IsFriendsListLoaded() const override;
	I32 GetNumFriends() const override;
	CLeaderboardUser* GetFriend(I32 index) override;
	void LoadFriends(const SLeaderboardRequest& leaderboard) override;
	// Filter non-zero: the friends with a score on the board; zero: those
	// without one.
	void LoadFriendsInLeaderboard(const SLeaderboardRequest& leaderboard, I32 timeScope, I32 filter) override;
	bool ChallengeFriend(const StringW& playerID, const String& leaderboard, I64 score, UI64 context,
		const StringW& message) override;
	void ChallengeFriends(const TArray<String>& playerIDs, const StringW& message, const String& leaderboard, I64 score,
		UI64 context) override;
	void ChallengeFriendsOnAchievement(const TArray<String>& playerIDs, const StringW& message,
		const String& achievement) override;
	bool InviteFriends(const TArray<String>& recipients, const StringW& message, bool asEmail) override;
	bool ReportAchievement(const SAchievement& achievement) override;
	bool SubmitScore(const SLeaderboardRequest& leaderboard, const SLeaderboardScore& score) override;
	bool KeepsPendingScores() const override { return false; }

	bool HasLoadedAchievements() const { return m_bAchievementsLoaded; }
	I32 GetBusyRequests() const { return m_nBusyRequests; }

private:
	void OnFocus(Event_Focus& e);

	bool m_bAchievementsLoaded = false;
	bool m_bLeaderboardsLoaded = false;
	CLeaderboards* m_pEventTarget;
	String m_strAlias;
	// Requests of kind 2 started and not finished; never below 0.
	std::atomic<I32> m_nBusyRequests {0};
	// Completions of this device's reports hold it weakly.
	std::shared_ptr<CLeaderboardsGC*> m_spSelf;
	TEventListener<Event_Focus>* m_pFocusListener = nullptr;
};

} // namespace ios
} // namespace vorn
