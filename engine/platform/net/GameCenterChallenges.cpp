// The Game Center bridge's challenges: the received ones, loaded as a whole;
// the local player's listener, whose calls reach the game as notifications;
// and the composer that sends a score or an achievement challenge.
#include "engine/platform/net/GameCenterImpl.h"
#include "engine/platform/net/GameKitRecords.h"

namespace vorn {

namespace {

// Notification kinds.
constexpr I32 WANTS_TO_PLAY = 1;
// A challenge has arrived for the local player; no friend id goes with it.
constexpr I32 RECEIVED = 2;
// The local player has completed a challenge; the friend id is that of the friend who issued it.
constexpr I32 COMPLETED_FRIENDS = 3;
// A friend has completed a challenge the local player issued; the friend id is that of the friend
// who completed it.
constexpr I32 FRIEND_COMPLETED = 4;

} // namespace

void CGameCenterImpl::LoadReceivedChallenges() {
	// The exchange tests and sets the flag in one step, so of two simultaneous calls only one
	// starts a load. The kit is tested first; otherwise a call without one would leave the flag
	// set.
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!pKit || bChallengeListIsLoading.exchange(true))
		return;
	// Counted as a pending platform request until the completion below calls EndRequest.
	if (pLeaderboards)
		pLeaderboards->BeginRequest(CLeaderboards::REQUEST_PLATFORM);
	// The callback holds only a weak reference, so a running request does not keep the bridge
	// alive.
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	pKit->LoadReceivedChallenges([weak](const std::vector<gamekit::SChallenge>& challenges, const gamekit::Error& error) {
		std::shared_ptr<CGameCenterImpl> self = weak.lock();
		gamekit::IGameKit* pKit = gamekit::GetGameKit();
		if (!self)
			return;
		// Cleared before the event is raised, so a listener may start the next load from inside
		// it.
		self->bChallengeListIsLoading = false;
		if (self->pLeaderboards)
			self->pLeaderboards->EndRequest(CLeaderboards::REQUEST_PLATFORM);
		Event_ChallengeListLoaded& list = self->m_ChallengeList;
		// The old list goes even when the load failed; the event then carries the error and
		// whatever challenges came with it.
		list.m_aChallenges.RemoveAll();
		list.error = GameKitErrorToLeaderboardError(error);
		for (const gamekit::SChallenge& challenge : challenges) {
			VORNChallenge record;
			if (pKit)
				CopyToVornChallenge(*pKit, challenge, &record);
			// Added even when there is no kit to fill it, so the list has as many records as
			// challenges received.
			list.m_aChallenges.Add(record);
		}
		// Challenges that do not carry their issuer's names: the friends
		// list knows those of friends.
		if (pKit && !pKit->HasProperty("issuingPlayer")) {
			// Uses the friends list as it stands now. With no friends loaded, or an issuer who is
			// not among them, the names stay as CopyToVornChallenge left them.
			const TArray<CLeaderboardUser>& friends = self->m_FriendList.m_aFriends;
			for (VORNChallenge& record : list.m_aChallenges) {
				if (record.m_wstrIssuingPlayerID.IsEmpty())
					continue;
				for (const CLeaderboardUser& entry : friends) {
					if (entry.m_wstrID == record.m_wstrIssuingPlayerID) {
						record.m_wstrIssuerAlias = entry.m_wstrAlias;
						record.m_wstrIssuerDisplayName = entry.m_wstrDisplayName;
						break;
					}
				}
			}
		}
		if (self->pLeaderboards)
			self->pLeaderboards->RaiseChallengeListLoaded(list);
	});
}

void CGameCenterImpl::RaiseChallengeNotification(I32 kind, const gamekit::SPlayer& player,
	const gamekit::SChallenge& challenge, const gamekit::SPlayer* pFriend) {
	// The four listener calls below all end here and differ only in the kind and the friend.
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!pLeaderboards)
		return;
	Event_ChallengeNotification e;
	e.error = 0;
	if (pKit)
		CopyToVornChallenge(*pKit, challenge, &e.m_challenge);
	e.m_iKind = kind;
	e.m_wstrPlayerID = GameKitTextToW(player.playerID);
	// Kinds 1 and 2 pass no friend, and m_wstrFriendID keeps its default.
	if (pFriend)
		e.m_wstrFriendID = GameKitTextToW(pFriend->playerID);
	pLeaderboards->RaiseChallengeNotification(e);
}

void CGameCenterImpl::WantsToPlayChallenge(const gamekit::SPlayer& player, const gamekit::SChallenge& challenge) {
	RaiseChallengeNotification(WANTS_TO_PLAY, player, challenge, nullptr);
}

void CGameCenterImpl::DidReceiveChallenge(const gamekit::SPlayer& player, const gamekit::SChallenge& challenge) {
	RaiseChallengeNotification(RECEIVED, player, challenge, nullptr);
}

void CGameCenterImpl::DidCompleteChallenge(const gamekit::SPlayer& player, const gamekit::SChallenge& challenge,
	const gamekit::SPlayer& issuedByFriend) {
	RaiseChallengeNotification(COMPLETED_FRIENDS, player, challenge, &issuedByFriend);
}

void CGameCenterImpl::IssuedChallengeWasCompleted(const gamekit::SPlayer& player, const gamekit::SChallenge& challenge,
	const gamekit::SPlayer& byFriend) {
	RaiseChallengeNotification(FRIEND_COMPLETED, player, challenge, &byFriend);
}

void CGameCenterImpl::ChallengePlayers(const std::optional<std::vector<std::string>>& playerIDs,
	const std::string& message, const std::string& leaderboard, I64 score, UI64 context) {
	// Without a score object there is no composer to ask.
	std::optional<gamekit::SScore> challenged = ScoreWithLeaderboardID(leaderboard);
	if (!challenged)
		return;
	// The score object supplies the leaderboard; its value and context are replaced by those of
	// the score being challenged.
	challenged->value = score;
	challenged->context = context;
	gamekit::SChallenge subject;
	subject.kind = gamekit::SChallenge::KIND_SCORE;
	subject.score = *challenged;
	ComposeChallenge(playerIDs, message, subject);
}

void CGameCenterImpl::ChallengePlayers(const std::optional<std::vector<std::string>>& playerIDs,
	const std::string& message, const std::string& achievementID) {
	gamekit::SChallenge subject;
	subject.kind = gamekit::SChallenge::KIND_ACHIEVEMENT;
	subject.achievementID = achievementID;
	ComposeChallenge(playerIDs, message, subject);
}

void CGameCenterImpl::ComposeChallenge(const std::optional<std::vector<std::string>>& playerIDs,
	const std::string& message, const gamekit::SChallenge& subject) {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!pKit)
		return;
	// Two steps follow, each answered by a callback: the ids are turned into players, then the
	// composer is shown for them. message and subject are captured by value because they must
	// outlive this call.
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	// A missing list of ids is passed on as an empty one.
	pKit->LoadPlayers(playerIDs.value_or(std::vector<std::string>()),
		[weak, message, subject](const std::vector<gamekit::SPlayer>& players, const gamekit::Error& error) {
			gamekit::IGameKit* pKit = gamekit::GetGameKit();
			// The kit is fetched again because the answer may come much later. On an error, or
			// with nobody to challenge, no composer appears.
			if (!pKit || error || players.empty() || !weak.lock())
				return;
			pKit->PresentChallengeComposer(message, players, subject,
				[weak](bool issued, const std::vector<std::string>& sentTo) {
					// The composer is on screen by now, so it has to be dismissed even if the
					// bridge has gone in the meantime.
					if (std::shared_ptr<CGameCenterImpl> self = weak.lock())
						self->ChallengeComposeCompletion(issued, sentTo);
					else if (gamekit::IGameKit* pKit = gamekit::GetGameKit())
						pKit->DismissView(nullptr);
				});
		});
}

void CGameCenterImpl::ChallengeComposeCompletion(bool issued, const std::vector<std::string>& sentTo) {
	if (pLeaderboards) {
		Event_ChallengeUICompleted e;
		e.error = 0;
		// A cancelled composer counts nobody, whatever sentTo holds: issued to 3 players gives 3,
		// cancelled gives 0.
		e.m_iNumPlayers = issued ? I32(sentTo.size()) : 0;
		pLeaderboards->RaiseChallengeUICompleted(e);
	}
	// Outside the test above, so the view closes even without a leaderboard service.
	if (gamekit::IGameKit* pKit = gamekit::GetGameKit())
		pKit->DismissView(nullptr);
}

} // namespace vorn
