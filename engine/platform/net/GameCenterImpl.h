/*
 * GameCenterImpl.h: CGameCenterImpl, the bridge through which the Game
 * Center device talks to the platform's game service (gamekit::IGameKit):
 * sign-in and authentication changes, the friends list with the friends'
 * scores on one leaderboard, player photos, the Game Center views and the
 * friend-request composer, the player's achievements with their
 * descriptions, the leaderboard list, score queries (a board's best score,
 * pages of scores, the friends' standing; GameCenterScores.cpp) and
 * challenges (received ones, the local player's listener, the challenge
 * composer; GameCenterChallenges.cpp). Its results reach the service it was
 * made for as that service's events.
 * The device makes one per process and keeps it in g_pGameCenter. The
 * service's completions run on the main thread, so the friends list,
 * m_localUser, the photo marks and the achievement collection are only ever
 * touched there; completions hold the bridge weakly and do nothing once it
 * is gone.
 */
#pragma once

#include "engine/platform/net/GameKit.h"
#include "engine/platform/net/Leaderboards.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class CGameCenterImpl;

namespace ios {

// The Game Center module state, shared by the device and the bridge.
extern std::atomic<bool> g_bGameCenterAvailable;
extern std::atomic<bool> g_bPlayerAuthenticated;
extern std::atomic<bool> g_bAchievementsLoadPending;
extern std::atomic<bool> g_bLeaderboardsLoadPending;
extern std::atomic<bool> g_bAuthenticationChanged;
extern std::atomic<bool> g_bLeaderboardViewShown;
extern std::atomic<bool> g_bAchievementViewShown;
extern std::shared_ptr<CGameCenterImpl> g_pGameCenter;

} // namespace ios

// A platform error as the service's error code: none 0, unknown codes 2.
I32 GameKitErrorToLeaderboardError(const gamekit::Error& error);

// A platform text as an engine text: cut at 32765 units on a character
// boundary, invalid sequences as U+FFFD.
StringW GameKitTextToW(const std::string& text);
std::string ToUTF8(const StringW& text);

class CGameCenterImpl : public std::enable_shared_from_this<CGameCenterImpl>, public gamekit::ILocalPlayerListener {
public:
	// The bridge's friends-list placeholder until sign-in names one.
	static constexpr const char* DEFAULT_FRIENDS_LEADERBOARD = "chapter_123";
	static constexpr I32 FRIENDS_RANGE = 100;
	// Larger pages are asked for as this many scores.
	static constexpr I32 MAX_PAGE_SIZE = 100;
	// Boards the registry does not know list their values as they are stored.
	static constexpr I32 UNKNOWN_BOARD_SCORE_TYPE = 2;

	CGameCenterImpl() {}
	~CGameCenterImpl() override;
	CGameCenterImpl(const CGameCenterImpl&) = delete;
	CGameCenterImpl& operator=(const CGameCenterImpl&) = delete;

	void InitMe(CLeaderboards* pService);
	void Close() {}
	CLeaderboardUser GetLocalUser() const { return m_localUser; }
	CLeaderboards* GetCLeaderBoard() const { return pLeaderboards; }
	bool IsFriend(const std::string& playerID) const;

	void SetupGameCenter(const std::optional<std::string>& leaderboard, std::function<void()> cbDone);
	void AuthenticationChanged();
	void EnteredBackground();
	bool LoadFriends(const std::optional<std::string>& leaderboard);
	void HandleReceivedFriendPlayers(const std::vector<gamekit::SPlayer>& friends,
		const std::optional<std::string>& leaderboard);
	UI32 GetNumFriends() const;
	CLeaderboardUser* GetFriend(UI32 index);

	void LoadPhotoForPlayerID(const std::string& playerID);
	bool IsLoadingPhotoForPlayer(const std::string& playerID, bool setIfNot);
	void SetPhotoLoadingStatus(bool loading, const std::string& playerID);

	bool ShowLeaderboardUI(const std::optional<std::string>& leaderboard);
	bool ShowAchievementsUI();
	void GameCenterViewControllerDidFinish();
	bool InviteFriends(const std::vector<std::string>& recipients, const std::optional<std::string>& message,
		bool asEmail);
	void FriendRequestComposeViewControllerDidFinish();

	bool LoadAchievements();
	bool LoadAchievementMetadata();
	bool LoadLeaderboards();

	// ---- score queries (GameCenterScores.cpp) --------------------------
	// The service's time scope (0 today, 1 this week, else all time) as the
	// game service's.
	static I32 GetGKTimeScopeFromVornScope(I32 scope);
	// The board's top score, queued as Event_BestScoreLoaded; always true.
	bool GetBestScore(const std::string& leaderboard, I32 timeScope);
	// A page of scores (filter 1: everyone's, else the friends'), queued as
	// Event_LeaderboardPageRead; false unless signed in.
	bool GetScores(const std::string& leaderboard, I32 leaderboardID, I32 timeScope, I32 filter, I32 pageStart,
		I32 pageSize);
	// The friends with a score on the board (withScores) or without one,
	// raised as Event_LeaderboardFriendsFilter; nothing unless signed in.
	void LoadFriendsInLeaderboard(const std::string& leaderboard, I32 leaderboardID, I32 timeScope, bool withScores);

	// ---- challenges (GameCenterChallenges.cpp) --------------------------
	// Refused while a load runs; the list is raised as a whole.
	void LoadReceivedChallenges();
	const Event_ChallengeListLoaded& GetChallengeList() const { return m_ChallengeList; }
	void WantsToPlayChallenge(const gamekit::SPlayer& player, const gamekit::SChallenge& challenge) override;
	void DidReceiveChallenge(const gamekit::SPlayer& player, const gamekit::SChallenge& challenge) override;
	void DidCompleteChallenge(const gamekit::SPlayer& player, const gamekit::SChallenge& challenge,
		const gamekit::SPlayer& issuedByFriend) override;
	void IssuedChallengeWasCompleted(const gamekit::SPlayer& player, const gamekit::SChallenge& challenge,
		const gamekit::SPlayer& byFriend) override;
	// The composer for a score or an achievement challenge to the players
	// (none: nothing is shown); Event_ChallengeUICompleted follows it.
	void ChallengePlayers(const std::optional<std::vector<std::string>>& playerIDs, const std::string& message,
		const std::string& leaderboard, I64 score, UI64 context);
	void ChallengePlayers(const std::optional<std::vector<std::string>>& playerIDs, const std::string& message,
		const std::string& achievementID);
	void ChallengeComposeCompletion(bool issued, const std::vector<std::string>& sentTo);

	std::atomic<bool> bChallengeListIsLoading {false};

	std::optional<std::string> GetAuthenticatedPlayerID() const { return strAuthenticatedPlayerID; }
	std::optional<std::string> GetLastFriendsLeaderboard() const { return strLastLeaderboardUsedWhenUpdatingFriends; }
	bool HasFriendsLUT() const { return dictFriendsLUT.has_value(); }
	const Event_FriendsListLoaded& GetFriendList() const { return m_FriendList; }

	std::atomic<bool> bFriendsListLoaded {false};
	std::atomic<bool> bFriendsListIsLoading {false};

private:
	CLeaderboardUser MakeUser(const gamekit::SPlayer& player) const;
	void RegisterAsListener();
	void MarkSignedIn();
	void LockOrientation();
	void UnlockOrientation();
	void RaisePhoto(I32 error, const std::string& playerID, const std::optional<gamekit::SPhoto>& photo);
	void RaiseChallengeNotification(I32 kind, const gamekit::SPlayer& player, const gamekit::SChallenge& challenge,
		const gamekit::SPlayer* pFriend);
	void ComposeChallenge(const std::optional<std::vector<std::string>>& playerIDs, const std::string& message,
		const gamekit::SChallenge& subject);

	CLeaderboardUser m_localUser;
	CLeaderboards* pLeaderboards = nullptr;
	Event_FriendsListLoaded m_FriendList;
	Event_ChallengeListLoaded m_ChallengeList;
	std::mutex m_PhotoLock;
	std::map<std::string, bool> dictIsLoadingPhoto;
	std::optional<std::string> strLastLeaderboardUsedWhenUpdatingFriends;
	std::optional<std::map<std::string, I32>> dictFriendsLUT;
	std::optional<std::string> strAuthenticatedPlayerID;
};

} // namespace vorn
