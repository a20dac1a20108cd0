/*
 * Leaderboards.h: CLeaderboards, the device-independent face of the
 * platform's game service (sign-in, leaderboards and scores, achievements,
 * friends, photos, challenges), and its result records. The base is a
 * complete do-nothing device named "Stub"; a device derives from it and
 * fills in what its platform can do. The base owns the achievement
 * collection, keeps pending scores per registered leaderboard and turns the
 * device's report outcomes into results.
 * Threads: the queued handlers may be raised from any thread and reach
 * their listeners only in DeliverEvents, on the main thread, once a frame;
 * the immediate ones call their listeners on the raising thread. Everything
 * else is main-thread only.
 */
#pragma once

#include "engine/core/containers/Map.h"
#include "engine/core/object/Event.h"
#include "engine/platform/net/AchievementCollection.h"
#include "engine/platform/net/LeaderboardReader.h"

namespace vorn {

// The settings handed to Configure; the game passes 0, empty, false, -1,
// empty, empty.
struct SLeaderboardSettings {
	I32 m_iSetupParam0 = 0;
	String m_strSetupParam1;
	bool m_bSetupParam2 = false;
	I32 m_iSetupParam3 = -1;
	// The board whose friends the device loads after sign-in.
	String m_strFriendsLeaderboard;
	String m_strSetupParam5;
};

// One registered leaderboard.
struct CLeaderboardInfo {
	// Scores of this type are never kept pending.
	static constexpr I32 SCORE_TYPE_UNCHECKED = 6;

	String m_strName;
	I32 m_iID = 0;
	I32 m_iScoreType = 0;
	TArray<SLeaderboardScore> m_aPendingScores;
	// The rank last reported for the player.
	I32 m_iRank = -1;
};

// A challenge of the platform's service.
struct VORNChallenge {
	I32 m_eType = 0;
	I32 m_eState = 0;
	StringW m_wstrSpare;
	StringW m_wstrIssuerDisplayName;
	StringW m_wstrIssuerAlias;
	StringW m_wstrIssuingPlayerID;
	StringW m_wstrReceivingPlayerID;
	StringW m_wstrIssueDate;
	StringW m_wstrCompletionDate;
	StringW m_wstrAchievementID;
	UI64 m_uiContext = 0;
	I64 m_iScore = 0;
};

// Every result begins with its error, 0 for success.
struct Event_LeaderboardScorePosted {
	I32 error = 0;
	SLeaderboardRequest m_leaderboard;
	// -1 when the device reports none.
	I32 m_iRank = -1;
};
struct Event_LeaderboardUserLogin {
	I32 m_iResult = 0;
	CLeaderboardUser m_user;
	I32 m_iLoginParam = 0;
	bool m_bLoginFlag0 = false;
	bool m_bLoginFlag1 = false;
};
struct Event_LeaderboardUserLogout {
	I32 m_iResult = 0;
	CLeaderboardUser m_user;
	I32 m_iLoginParam = 0;
	bool m_bLoginFlag0 = false;
	bool m_bLoginFlag1 = false;
	bool m_bLogoutFlag2 = false;
};
struct Event_FriendsListLoaded {
	I32 error = 0;
	TArray<CLeaderboardUser> m_aFriends;
};
struct Event_LeaderboardPageRead {
	I32 error = 0;
	CLeaderboardReader m_reader;
};
struct Event_AchievementsRead {
	I32 error = 0;
};
// The end of one achievement report.
struct Event_AchievementAwarded {
	I32 m_iError = 0;
	String m_Id;
	I32 m_iAwardParam0 = 0;
	bool m_bAwardFlag0 = false;
	I32 m_iAwardParam1 = 0;
	bool m_bAwardFlag1 = false;
};
struct Event_ChallengeListLoaded {
	I32 error = 0;
	TArray<VORNChallenge> m_aChallenges;
};
struct Event_ChallengeNotification {
	I32 error = 0;
	VORNChallenge m_challenge;
	// 1 wants to play, 2 received, 3 completed a friend's, 4 a friend
	// completed the player's.
	I32 m_iKind = 0;
	StringW m_wstrPlayerID;
	StringW m_wstrFriendID;
};
struct Event_ChallengeUICompleted {
	I32 error = 0;
	I32 m_iNumPlayers = 0;
};
struct Event_LeaderboardUserPhoto {
	I32 error = 0;
	// The engine image (the program's image maker makes it), or none.
	TSmartPtr<CRefObject> m_pImage;
	StringW m_wstrPlayerID;
	float m_fU0 = 0.0f;
	float m_fV0 = 0.0f;
	float m_fU1 = 1.0f;
	float m_fV1 = 1.0f;
};
struct Event_LeaderboardFriendsFilter {
	I32 error = 0;
	TArray<CLeaderboardUser> m_aUsers;
	UI8 m_iFilter = 0;
	String m_strLeaderboard;
	I32 m_iLeaderboardID = 0;
};
struct Event_BestScoreLoaded {
	I32 error = 0;
	StringW m_wstrPlayerID;
	// -1 when there is no score.
	I64 m_iScore = -1;
	String m_strLeaderboard;
	I32 m_iTimeScope = 0;
};
// Results no device of the program makes: their common head only.
struct Event_LeaderboardUserRegistered {
	I32 error = 0;
};
struct Event_LeaderboardPasswordReset {
	I32 error = 0;
};
struct Event_BlobDownloaded {
	I32 error = 0;
};
struct Event_UserProfileRead {
	I32 error = 0;
};
struct Event_LeaderboardError {
	I32 error = 0;
};
struct Event_XUID {
	I32 error = 0;
};
struct Event_LeaderboardDeviceLogin {
	I32 error = 0;
};
struct Event_Competitions {
	I32 error = 0;
};

class CLeaderboards : public IObject {
	VORN_DECLARE_CLASS()

public:
	// The base treats this error like success when it clears a pending score.
	static constexpr I32 ERROR_ALREADY_POSTED = 26;
	// Request kinds of IsBusy, BeginRequest and EndRequest.
	static constexpr I32 REQUEST_SIGN_IN = 1;
	static constexpr I32 REQUEST_PLATFORM = 2;

	CLeaderboards();
	~CLeaderboards() override;
	CLeaderboards(const CLeaderboards&) = delete;
	CLeaderboards& operator=(const CLeaderboards&) = delete;

	virtual String GetName() const { return String("Stub"); }
	// Appended to text keys that have a variant for this service.
	virtual String GetTextKeySuffix() const { return String(); }
	// The id becomes the player's on success; empty otherwise.
	virtual void OnLogin(bool ok, const char* playerID);
	virtual void SetPlayerID(const char* id);
	virtual void Configure(const SLeaderboardSettings& settings) { (void)settings; }
	virtual void Update(Real dt) { (void)dt; }
	// Null or empty shows every leaderboard.
	virtual bool ShowLeaderboardUI(const char* id) {
		(void)id;
		return false;
	}
	virtual bool ShowAchievementsUI() { return false; }
	virtual bool IsReady() const { return true; }
	virtual bool SignIn(const String& user, const String& password) {
		(void)user;
		(void)password;
		return false;
	}
	virtual bool SignOut() { return false; }
	virtual bool IsSignedIn() const { return false; }
	virtual bool GetLocalUser(CLeaderboardUser& user) {
		(void)user;
		return false;
	}
	virtual const String& GetPlayerAlias() { return m_strAlias; }
	virtual const StringW& GetPlayerNameW() const { return m_wstrName; }
	virtual StringW GetPlayerIDW() const { return StringW(); }
	virtual bool GetBestScore(const SLeaderboardRequest& leaderboard, I32 timeScope) {
		(void)leaderboard;
		(void)timeScope;
		return false;
	}
	virtual bool GetScores(const SLeaderboardRequest& leaderboard, I32 timeScope, I32 filter, I32 pageStart, I32 pageSize,
		I32 unused) {
		(void)leaderboard;
		(void)timeScope;
		(void)filter;
		(void)pageStart;
		(void)pageSize;
		(void)unused;
		return false;
	}
	virtual bool LoadPhoto(const StringW& playerID) {
		(void)playerID;
		return false;
	}
	virtual bool LoadUserPhoto(const CLeaderboardUser& user) {
		(void)user;
		return false;
	}
	virtual TArray<CLeaderboardUser> GetFriends(const CLeaderboardReader& page, I32 flags) {
		(void)page;
		(void)flags;
		return TArray<CLeaderboardUser>();
	}
	virtual void LoadChallenges() {}
	// Whether a request of a kind in the mask is under way.
	virtual bool IsBusy(I32 kinds) const {
		(void)kinds;
		return false;
	}
	virtual void EndRequest(I32 kind) { (void)kind; }
	virtual void BeginRequest(I32 kind) { (void)kind; }
	virtual void RaiseUserLogin(Event_LeaderboardUserLogin& e) { m_evUserLogin.Raise(e); }
	virtual void RaiseUserLogout(Event_LeaderboardUserLogout& e) { m_evUserLogout.Raise(e); }
	virtual void RaiseUserProfileRead(Event_UserProfileRead& e) { m_evUserProfileRead.Raise(e); }
	virtual void RaiseXUID(Event_XUID& e) { m_evXUID.Raise(e); }
	virtual bool IsAvailable() const { return false; }
	virtual bool IsAuthenticated() const { return false; }
	virtual void RaiseAchievementsRead(I32 error);
	virtual void RaiseFriendsListLoaded(Event_FriendsListLoaded& e) { m_evFriendsListLoaded.Raise(e); }
	virtual void RaiseChallengeListLoaded(Event_ChallengeListLoaded& e) { m_evChallengeListLoaded.Raise(e); }
	virtual void RaiseChallengeNotification(Event_ChallengeNotification& e) { m_evChallengeNotification.Raise(e); }
	virtual void RaiseChallengeUICompleted(Event_ChallengeUICompleted& e) { m_evChallengeUICompleted.Raise(e); }
	virtual void RaiseUserPhoto(Event_LeaderboardUserPhoto& e) { m_evUserPhoto.Raise(e); }
	virtual void RaiseFriendsFilter(Event_LeaderboardFriendsFilter& e) { m_evFriendsFilter.Raise(e); }
	virtual void RaiseBestScoreLoaded(Event_BestScoreLoaded& e) { m_evBestScoreLoaded.Raise(e); }
	virtual bool IsFriendsListLoaded() const { return false; }
	virtual I32 GetNumFriends() const { return 0; }
	virtual CLeaderboardUser* GetFriend(I32 index) {
		(void)index;
		return nullptr;
	}
	virtual void LoadFriends(const SLeaderboardRequest& leaderboard) { (void)leaderboard; }
	virtual void LoadFriendsInLeaderboard(const SLeaderboardRequest& leaderboard, I32 timeScope, I32 filter) {
		(void)leaderboard;
		(void)timeScope;
		(void)filter;
	}
	virtual bool ChallengeFriend(const StringW& playerID, const String& leaderboard, I64 score, UI64 context,
		const StringW& message) {
		(void)playerID;
		(void)leaderboard;
		(void)score;
		(void)context;
		(void)message;
		return true;
	}
	virtual void ChallengeFriends(const TArray<String>& playerIDs, const StringW& message, const String& leaderboard,
		I64 score, UI64 context) {
		(void)playerIDs;
		(void)message;
		(void)leaderboard;
		(void)score;
		(void)context;
	}
	virtual void ChallengeFriendsOnAchievement(const TArray<String>& playerIDs, const StringW& message,
		const String& achievement) {
		(void)playerIDs;
		(void)message;
		(void)achievement;
	}
	virtual bool InviteFriends(const TArray<String>& recipients, const StringW& message, bool asEmail) {
		(void)recipients;
		(void)message;
		(void)asEmail;
		return false;
	}
	virtual bool ReportAchievement(const SAchievement& achievement) {
		(void)achievement;
		return false;
	}
	virtual bool SubmitScore(const SLeaderboardRequest& leaderboard, const SLeaderboardScore& score) {
		(void)leaderboard;
		(void)score;
		return false;
	}
	virtual bool KeepsPendingScores() const { return true; }

	// Delivers the queued results: login, friends list, score posted,
	// logout, page read, achievements read, best score, then achievement
	// awarded. A result queued by a listener arrives in the same pass.
	void DeliverEvents();

	// The registry: the game enters its boards at start-up, before any score.
	bool RegisterLeaderboard(const char* name, I32 id, I32 scoreType);
	CLeaderboardInfo* FindLeaderboard(const char* name) const;
	// With pending scores kept: refused for an unknown board or a score that
	// does not beat every pending one; then handed to SubmitScore.
	bool PostScore(const SLeaderboardRequest& leaderboard, const SLeaderboardScore& score);
	// The device's answer to a score report: clears the pending score and
	// queues the result.
	void OnScorePosted(const SLeaderboardRequest& leaderboard, I64 value, I32 error, I32 rank);
	// The first name given for a player stays.
	void SetPlayerDisplayName(const char* playerID, const char* name);
	StringW FindPlayerDisplayName(const char* playerID) const;

	bool AddAchievement(const char* id, const SAchievementDesc& desc) { return m_pAchievements->Add(id, desc); }
	bool HasAchievement(const char* id) const { return m_pAchievements && m_pAchievements->Has(id); }
	bool UpdateAchievementInfo(const char* id, const SAchievementDesc& desc) {
		return m_pAchievements->UpdateInfo(id, desc);
	}
	bool SetAchievementUnlocked(const char* id, bool earned) { return m_pAchievements->SetUnlocked(id, earned); }
	// False for an unknown or earned id; else reported, and earned only
	// once the device confirms.
	bool AwardAchievement(const char* id);
	// The device's answer to an achievement report; the award reaches its
	// listeners in DeliverEvents.
	void OnAchievementReported(I32 error, const char* id);
	CAchievementCollection& GetAchievements() const { return *m_pAchievements; }
	const String& GetPlayerID() const { return m_strPlayerID; }

	TThreadSafeEventHandler<Event_LeaderboardScorePosted> m_evScorePosted;
	TThreadSafeEventHandler<Event_LeaderboardUserLogin> m_evUserLogin;
	TThreadSafeEventHandler<Event_LeaderboardUserLogout> m_evUserLogout;
	TThreadSafeEventHandler<Event_FriendsListLoaded> m_evFriendsListLoaded;
	TThreadSafeEventHandler<Event_LeaderboardPageRead> m_evPageRead;
	TEventHandler<Event_LeaderboardUserRegistered> m_evUserRegistered;
	TThreadSafeEventHandler<Event_AchievementsRead> m_evAchievementsRead;
	TThreadSafeEventHandler<Event_AchievementAwarded> m_evAchievementAwarded;
	TEventHandler<Event_LeaderboardPasswordReset> m_evPasswordReset;
	TEventHandler<Event_BlobDownloaded> m_evBlobDownloaded;
	TEventHandler<Event_UserProfileRead> m_evUserProfileRead;
	TEventHandler<Event_LeaderboardError> m_evError;
	TEventHandler<Event_XUID> m_evXUID;
	TEventHandler<Event_LeaderboardDeviceLogin> m_evDeviceLogin;
	TEventHandler<Event_Competitions> m_evCompetitions;
	TEventHandler<Event_ChallengeListLoaded> m_evChallengeListLoaded;
	TEventHandler<Event_ChallengeNotification> m_evChallengeNotification;
	TEventHandler<Event_ChallengeUICompleted> m_evChallengeUICompleted;
	TEventHandler<Event_LeaderboardUserPhoto> m_evUserPhoto;
	TEventHandler<Event_LeaderboardFriendsFilter> m_evFriendsFilter;
	TThreadSafeEventHandler<Event_BestScoreLoaded> m_evBestScoreLoaded;

protected:
	TMap<String, CLeaderboardInfo*, TStdHashString<6>> m_LeaderboardsByName;
	TMap<I32, CLeaderboardInfo*, TStdHash<8>> m_LeaderboardsByNumber;
	TArray<CLeaderboardInfo*> m_aLeaderboards;
	TMap<String, StringW, TStdHash<8>> m_PlayerNames;
	CAchievementCollection* m_pAchievements;
	String m_strPlayerID;
	String m_strAlias;
	StringW m_wstrName;
};

} // namespace vorn
