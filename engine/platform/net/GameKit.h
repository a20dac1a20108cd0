/*
 * GameKit.h: gamekit::IGameKit, the platform's game service as the Game
 * Center bridge calls it: the local player and sign-in, players and photos,
 * score reports and leaderboard queries, achievements and their
 * descriptions, challenges with the local player's listener, the Game
 * Center views and the friend-request and challenge composers.
 * Requests answer through their completion, never inside the call: the
 * service runs its answers when RunCompletions is called (the Game Center
 * device does so as its frame update begins, on the main thread).
 * SetGameKit installs the one service of the process; without one the
 * local player does not exist and the Game Center device does nothing.
 */
#pragma once

#include "engine/core/Types.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace gamekit {

// A platform error code; none for success.
typedef std::optional<I32> Error;

struct SPlayer {
	std::string playerID;
	std::string alias;
	std::string displayName;
};

struct SLocalPlayer : SPlayer {
	bool isAuthenticated = false;
	bool isUnderage = false;
};

struct SScore {
	std::string playerID;
	// The player's display name, when the service knows the player.
	std::string displayName;
	std::string leaderboardID;
	I64 value = 0;
	UI64 context = 0;
	// From 1 within the query's players.
	I32 rank = 0;
	// Whole seconds since 2001-01-01 00:00:00 UTC.
	UI32 date = 0;
};

struct SAchievement {
	std::string identifier;
	double percentComplete = 0.0;
	bool showsCompletionBanner = false;
};

struct SAchievementDescription {
	std::string identifier;
	std::string title;
	std::string achievedDescription;
	std::string unachievedDescription;
	bool isHidden = false;
	I32 maximumPoints = 0;
};

// Premultiplied RGBA rows from the top.
struct SPhoto {
	std::vector<byte> rgba;
	I32 width = 0;
	I32 height = 0;
};

// A leaderboard query: the scores of the given players, or of the player
// scope (0 everyone, 1 the local player and friends), in a time scope (0
// today, 1 this week, 2 all time), for a range counted from 1.
struct SLeaderboardQuery {
	std::string identifier;
	std::optional<std::vector<std::string>> players;
	I32 playerScope = 0;
	I32 timeScope = 2;
	I32 rangeStart = 1;
	I32 rangeLength = 25;
};

// A challenge between two players: to beat a score on a board or to earn an
// achievement. The players are absent when the service names none.
struct SChallenge {
	static constexpr I32 KIND_OTHER = 0;
	static constexpr I32 KIND_SCORE = 1;
	static constexpr I32 KIND_ACHIEVEMENT = 2;
	// 1 pending, 2 completed, 3 declined; 0 and others are the service's.
	static constexpr I32 STATE_COMPLETED = 2;

	I32 kind = KIND_OTHER;
	std::optional<SPlayer> issuingPlayer;
	std::optional<SPlayer> receivingPlayer;
	I32 state = 0;
	// Whole seconds since 2001-01-01 00:00:00 UTC; the completion only for
	// a completed challenge.
	UI32 issueDate = 0;
	std::optional<UI32> completionDate;
	// Score challenges: the board, value and context.
	SScore score;
	// Achievement challenges.
	std::string achievementID;
};

// The local player's listener: challenges the service tells of, on the
// thread it calls from (the stand-in's: the main thread).
class ILocalPlayerListener {
public:
	virtual ~ILocalPlayerListener() {}
	virtual void WantsToPlayChallenge(const SPlayer& player, const SChallenge& challenge) = 0;
	virtual void DidReceiveChallenge(const SPlayer& player, const SChallenge& challenge) = 0;
	virtual void DidCompleteChallenge(const SPlayer& player, const SChallenge& challenge, const SPlayer& issuedByFriend) = 0;
	virtual void IssuedChallengeWasCompleted(const SPlayer& player, const SChallenge& challenge, const SPlayer& byFriend) = 0;
};

// Game Center view states.
constexpr I32 VIEW_STATE_DEFAULT = -1;
constexpr I32 VIEW_STATE_ACHIEVEMENTS = 1;

class IGameKit {
public:
	virtual ~IGameKit() {}

	// Answers queued since the last call, oldest first.
	virtual void RunCompletions() = 0;

	// ---- local player and sign-in -------------------------------------
	virtual SLocalPlayer GetLocalPlayer() const = 0;
	// Called with a sign-in view to present, or an error, or neither (then
	// the local player's state tells); may be called more than once.
	typedef std::function<void(bool bViewController, const Error& error)> AuthenticateHandler;
	virtual void SetAuthenticateHandler(AuthenticateHandler handler) = 0;
	// Follows every sign-in and sign-out.
	virtual void SetAuthenticationChangedObserver(std::function<void()> observer) = 0;
	// Whether the local player answers a selector (the listener calls).
	virtual bool LocalPlayerAnswers(const char* selector) const = 0;
	virtual void RegisterListener(ILocalPlayerListener* pListener) = 0;
	virtual void UnregisterListener(ILocalPlayerListener* pListener) = 0;
	virtual void UnregisterAllListeners() = 0;
	// Whether a class has a property: "player" (GKScore), "issuingPlayer"
	// (GKChallenge).
	virtual bool HasProperty(const char* name) const = 0;

	// ---- players -------------------------------------------------------
	typedef std::function<void(const std::vector<SPlayer>& players, const Error& error)> PlayersHandler;
	virtual void LoadFriendPlayers(PlayersHandler completion) = 0;
	virtual void LoadPlayers(const std::vector<std::string>& ids, PlayersHandler completion) = 0;
	virtual void LoadPhoto(const std::string& playerID, I32 size,
		std::function<void(const std::optional<SPhoto>& photo, const Error& error)> completion) = 0;

	// ---- scores and leaderboards ---------------------------------------
	typedef std::function<void(const std::vector<SScore>& scores, const std::optional<SScore>& localPlayerScore,
		const Error& error)>
		ScoresHandler;
	virtual void LoadScores(const SLeaderboardQuery& query, ScoresHandler completion) = 0;
	// False when no score object can be made for the board: nothing is sent.
	virtual bool ReportScore(const std::string& leaderboardID, I64 value, UI64 context,
		std::function<void(const Error& error)> completion) = 0;
	virtual void LoadLeaderboards(std::function<void(const Error& error)> completion) = 0;

	// ---- achievements --------------------------------------------------
	// False when no achievement object can be made: nothing is sent.
	virtual bool ReportAchievement(const SAchievement& achievement, std::function<void(const Error& error)> completion) = 0;
	virtual void LoadAchievements(
		std::function<void(const std::vector<SAchievement>& achievements, const Error& error)> completion) = 0;
	virtual void LoadAchievementDescriptions(
		std::function<void(const std::vector<SAchievementDescription>& descriptions, const Error& error)> completion) = 0;

	// ---- challenges ----------------------------------------------------
	// The local player's received challenges.
	virtual void LoadReceivedChallenges(
		std::function<void(const std::vector<SChallenge>& challenges, const Error& error)> completion) = 0;
	// The composer for a challenge of the subject's kind (its score or
	// achievement) to the players; the completion tells whether it was sent
	// and to whom. False when no composer can be shown.
	typedef std::function<void(bool issued, const std::vector<std::string>& sentTo)> ChallengeComposeHandler;
	virtual bool PresentChallengeComposer(const std::string& message, const std::vector<SPlayer>& players,
		const SChallenge& subject, ChallengeComposeHandler completion) = 0;

	// ---- views ---------------------------------------------------------
	// The sign-in view the authenticate handler offered.
	virtual void PresentSignInView() = 0;
	// A Game Center view; the delegate's didFinish is called when it closes.
	virtual bool PresentGameCenterView(I32 viewState, const std::optional<std::string>& leaderboardID,
		std::function<void()> didFinish) = 0;
	virtual I32 GetMaxFriendRequestRecipients() const = 0;
	virtual bool PresentFriendRequestComposer(const std::optional<std::string>& message,
		const std::vector<std::string>& recipients, bool asEmail, std::function<void()> didFinish) = 0;
	// Dismisses the view on top; the completion follows the dismissal.
	virtual void DismissView(std::function<void()> completion) = 0;
	// Whether the root view controller answers a selector.
	virtual bool RootViewControllerAnswers(const char* selector) const = 0;
	virtual void SendToRootViewController(const char* selector) = 0;
};

// The installed service, or null: not owned.
IGameKit* GetGameKit();
void SetGameKit(IGameKit* pGameKit);

} // namespace gamekit
} // namespace vorn
