/*
 * LocalGameKit.h: gamekit::CLocalGameKit, a game service of our own that
 * stands in for the platform's: no network, its players, friends,
 * leaderboards, achievements and challenges are the database node
 * "/platform.gamesvc"
 * (see data/db/ios/), kept in the documents folder's "gamesvc/store.sav"
 * after every change. Requests answer when RunCompletions next runs (the
 * Game Center device's frame update), on the main thread. Views, score and
 * achievement reports and sent challenges print one "gamesvc: " line each on
 * the engine console's log. The local player's listener hears of challenges
 * only when the owner asks (RaiseChallengeNotification).
 * The program installs it before the platform starts (SetGameKit) and binds
 * it to the node once the database exists; tests bind a fixture node.
 */
#pragma once

#include "engine/db/DBRef.h"
#include "engine/platform/net/GameKit.h"

namespace vorn {

class CDatabase;
class CFileDevice;

namespace gamekit {

class CLocalGameKit : public IGameKit {
public:
	static constexpr const char* STORE_FOLDER = "gamesvc";
	static constexpr const char* STORE_FILE = "gamesvc/store.sav";
	static constexpr const char* STORE_BAD = "gamesvc/store.sav.bad";
	static constexpr I32 PHOTO_SIZE = 64;
	static constexpr I32 MAX_FRIEND_REQUEST_RECIPIENTS = 10;

	CLocalGameKit() {}
	~CLocalGameKit() override;
	CLocalGameKit(const CLocalGameKit&) = delete;
	CLocalGameKit& operator=(const CLocalGameKit&) = delete;

	// Installs this one as the process's service (and as the one Bind
	// reaches through GetInstalled); Uninstall takes it out again.
	void Install();
	void Uninstall();
	static CLocalGameKit* GetInstalled();

	// The node is the service's state; with a documents device the store
	// file there replaces it (a store that does not read is set aside as
	// "store.sav.bad" and the node stays). Null devices: nothing is kept.
	void Bind(const DBRef& node, CDatabase* pDatabase, CFileDevice* pDocuments);
	const DBRef& GetNode() const { return m_Node; }
	// The program closes every view in the frame after it opened.
	void SetAutoCloseViews(bool bAuto) { m_bAutoCloseViews = bAuto; }
	// Closes the view on top as its user would (the sign-in view signs in,
	// a composer is cancelled); false when none is open.
	bool CloseView();
	// Closes the challenge composer on top as sent to all its players;
	// false when the view on top is no challenge composer.
	bool SendChallenge();
	// Tells the listener of the stored challenge of that name: 1 the local
	// player wants to play it, 2 received it, 3 completed it (issued by the
	// friend), 4 the friend completed the local player's. False without a
	// listener, for an unknown challenge or another kind.
	bool RaiseChallengeNotification(I32 kind, const char* challenge, const char* friendID);
	UI32 GetOpenViewCount() const { return UI32(m_aViews.size()); }
	// The local player leaves, or another (or the same) one signs in.
	void SignOut();
	void SignInAs(const char* playerID);
	UI32 GetPendingCount() const { return UI32(m_aQueue.size()); }
	const std::vector<std::string>& GetLastRecipients() const { return m_aLastRecipients; }

	// ---- IGameKit ------------------------------------------------------
	void RunCompletions() override;
	SLocalPlayer GetLocalPlayer() const override;
	void SetAuthenticateHandler(AuthenticateHandler handler) override;
	void SetAuthenticationChangedObserver(std::function<void()> observer) override { m_AuthChanged = std::move(observer); }
	bool LocalPlayerAnswers(const char* selector) const override;
	void RegisterListener(ILocalPlayerListener* pListener) override { m_pListener = pListener; }
	void UnregisterListener(ILocalPlayerListener* pListener) override {
		if (m_pListener == pListener)
			m_pListener = nullptr;
	}
	void UnregisterAllListeners() override { m_pListener = nullptr; }
	bool HasProperty(const char* name) const override;
	void LoadFriendPlayers(PlayersHandler completion) override;
	void LoadPlayers(const std::vector<std::string>& ids, PlayersHandler completion) override;
	void LoadPhoto(const std::string& playerID, I32 size,
		std::function<void(const std::optional<SPhoto>& photo, const Error& error)> completion) override;
	void LoadScores(const SLeaderboardQuery& query, ScoresHandler completion) override;
	bool ReportScore(const std::string& leaderboardID, I64 value, UI64 context,
		std::function<void(const Error& error)> completion) override;
	void LoadLeaderboards(std::function<void(const Error& error)> completion) override;
	bool ReportAchievement(const SAchievement& achievement, std::function<void(const Error& error)> completion) override;
	void LoadAchievements(
		std::function<void(const std::vector<SAchievement>& achievements, const Error& error)> completion) override;
	void LoadAchievementDescriptions(
		std::function<void(const std::vector<SAchievementDescription>& descriptions, const Error& error)> completion)
		override;
	void LoadReceivedChallenges(
		std::function<void(const std::vector<SChallenge>& challenges, const Error& error)> completion) override;
	bool PresentChallengeComposer(const std::string& message, const std::vector<SPlayer>& players,
		const SChallenge& subject, ChallengeComposeHandler completion) override;
	void PresentSignInView() override;
	bool PresentGameCenterView(I32 viewState, const std::optional<std::string>& leaderboardID,
		std::function<void()> didFinish) override;
	I32 GetMaxFriendRequestRecipients() const override { return MAX_FRIEND_REQUEST_RECIPIENTS; }
	bool PresentFriendRequestComposer(const std::optional<std::string>& message,
		const std::vector<std::string>& recipients, bool asEmail, std::function<void()> didFinish) override;
	void DismissView(std::function<void()> completion) override;
	bool RootViewControllerAnswers(const char* selector) const override {
		(void)selector;
		return false;
	}
	void SendToRootViewController(const char* selector) override { (void)selector; }

private:
	enum EView { VIEW_SIGN_IN, VIEW_GAME_CENTER, VIEW_COMPOSER, VIEW_CHALLENGE_COMPOSER };
	struct SView {
		EView kind;
		std::function<void()> didFinish;
		// The challenge composer's players and completion.
		std::vector<std::string> players;
		ChallengeComposeHandler onChallenge;
	};

	void Queue(std::function<void()> answer) { m_aQueue.push_back(std::move(answer)); }
	// The platform code injected for an operation, if any.
	Error Injected(const char* operation) const;
	std::optional<SPlayer> FindPlayer(const std::string& id) const;
	// A stored challenge node as the service hands it out.
	SChallenge ReadChallenge(const DBRef& node) const;
	void Authenticate();
	void Save();
	void Print(const std::string& line) const;

	DBRef m_Node;
	CDatabase* m_pDatabase = nullptr;
	CFileDevice* m_pDocuments = nullptr;
	std::vector<std::function<void()>> m_aQueue;
	std::vector<SView> m_aViews;
	AuthenticateHandler m_Authenticate;
	std::function<void()> m_AuthChanged;
	ILocalPlayerListener* m_pListener = nullptr;
	bool m_bAutoCloseViews = false;
	bool m_bAuthenticated = false;
	std::vector<std::string> m_aLastRecipients;
};

} // namespace gamekit
} // namespace vorn
