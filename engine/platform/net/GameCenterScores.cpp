// The Game Center bridge's score queries: a board's best score, pages of a
// board's scores for the leaderboard screens and the friends' standing on a
// board. Each builds one leaderboard query and hands the answer to the
// service as an event.
#include "engine/core/math/Saturate.h"
#include "engine/platform/net/GameCenterImpl.h"
#include "engine/platform/net/GameKitRecords.h"
#include "engine/platform/Platform.h"

namespace vorn {

using namespace ios;

namespace {

// Flags of the entries the bridge adds to a page.
constexpr UI32 ENTRY_FLAGS = SLeaderboardScore::FLAG_PLATFORM;
// Marks the local player's own score, which a page keeps apart from its rows; a row that is the
// local player's gets the same two flags in GetScores.
constexpr UI32 LOCAL_ENTRY_FLAGS = SLeaderboardScore::FLAG_PLATFORM | SLeaderboardScore::FLAG_LOCAL;

// Score types up to 1 are hundredths shown as a decimal.
bool IsDecimalType(I32 scoreType) { return scoreType <= 1; }
// The product is taken in double and narrowed to float last, so a stored 12345 shows as 123.45.
float Decimal(I64 value) { return float(double(value) * 0.01); }

// Adds one row to the page. A score without a player ID is added under an empty one, and the name
// stays null because GetScores hands names to the service separately. The two calls order their
// arguments differently: AddScore takes the value first, AddScoreF last.
void AddEntry(CLeaderboardReader& page, const gamekit::SScore& score, I32 scoreType, UI32 flags) {
	const std::string id = GetPlayerID(score).value_or(std::string());
	if (IsDecimalType(scoreType))
		page.AddScoreF(score.rank, id.c_str(), nullptr, flags, 0, scoreType, score.context, Decimal(score.value));
	else
		page.AddScore(score.value, score.rank, id.c_str(), nullptr, flags, 0, scoreType, score.context);
}

void SetLocalEntry(CLeaderboardReader& page, const gamekit::SScore& score, I32 scoreType) {
	const std::string id = GetPlayerID(score).value_or(std::string());
	if (IsDecimalType(scoreType))
		page.SetLocalScoreF(score.rank, id.c_str(), nullptr, LOCAL_ENTRY_FLAGS, 0, scoreType, score.context,
			Decimal(score.value));
	else
		page.SetLocalScore(score.value, score.rank, id.c_str(), nullptr, LOCAL_ENTRY_FLAGS, 0, scoreType, score.context);
}

// Does nothing while there is no platform. The text goes through "%s", so a percent sign in it is
// not read as a format.
void LogLine(const char* line) {
	if (CPlatform* pPlatform = Platform())
		pPlatform->LogMessage("%s", line);
}

} // namespace

I32 CGameCenterImpl::GetGKTimeScopeFromVornScope(I32 scope) {
	switch (scope) {
	case 0:
		return 2;
	case 1:
		return 1;
	default:
		return 0;
	}
}

// Asks for the single score at rank 1 among everyone, whoever holds it. Unlike GetScores it
// neither checks for sign-in nor opens a request on the service. With no game service installed it
// still returns true, but no event follows.
bool CGameCenterImpl::GetBestScore(const std::string& leaderboard, I32 timeScope) {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!pKit)
		return true;
	gamekit::SLeaderboardQuery query;
	SetTheIdentifier(query, leaderboard);
	query.playerScope = 0;
	query.timeScope = GetGKTimeScopeFromVornScope(timeScope);
	query.rangeStart = 1;
	query.rangeLength = 1;
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	pKit->LoadScores(query, [weak, leaderboard, timeScope](const std::vector<gamekit::SScore>& scores,
								const std::optional<gamekit::SScore>&, const gamekit::Error& error) {
		std::shared_ptr<CGameCenterImpl> self = weak.lock();
		if (!self || !self->pLeaderboards)
			return;
		Event_BestScoreLoaded e;
		e.error = GameKitErrorToLeaderboardError(error);
		// An empty answer leaves the player and score at the event's defaults; the event is raised
		// all the same, as it is after an error.
		if (!scores.empty()) {
			e.m_wstrPlayerID = ToVornPlayerID(scores.front());
			e.m_iScore = scores.front().value;
		}
		e.m_strLeaderboard = String(leaderboard.c_str());
		e.m_iTimeScope = timeScope;
		self->pLeaderboards->RaiseBestScoreLoaded(e);
	});
	return true;
}

// Control passes through up to two loads: the scores, then, when they came without player names,
// the players. The platform request opened here stays open until the last of them has answered.
bool CGameCenterImpl::GetScores(const std::string& leaderboard, I32 leaderboardID, I32 timeScope, I32 filter,
	I32 pageStart, I32 pageSize) {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!g_bGameCenterAvailable || !g_bPlayerAuthenticated || !pKit)
		return false;
	gamekit::SLeaderboardQuery query;
	SetTheIdentifier(query, leaderboard);
	// The clamp has to come before the completion captures pageSize. Asked for 250, the query
	// fetches 100, and 100 returned scores then count as a full page; compared with 250 they would
	// look like the last one.
	if (pageSize > MAX_PAGE_SIZE) {
		LogLine("[LeaderboardsGC] WARNING: GetScores:fromLeaderboard:filter:pageStart:pageSize: pageSize is clamped to 100");
		pageSize = MAX_PAGE_SIZE;
	}
	query.playerScope = filter == 1 ? 0 : 1;
	query.timeScope = GetGKTimeScopeFromVornScope(timeScope);
	// pageStart counts from 0 and the query from 1: 0 or less gives 1, and 25 gives 26. The
	// saturating add keeps the largest I32 from overflowing.
	query.rangeStart = pageStart < 1 ? 1 : SatAdd<I32>(pageStart, 1);
	query.rangeLength = pageSize;
	if (pLeaderboards)
		pLeaderboards->BeginRequest(CLeaderboards::REQUEST_PLATFORM);
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	pKit->LoadScores(query, [weak, leaderboard, leaderboardID, timeScope, filter, pageStart, pageSize](
								const std::vector<gamekit::SScore>& scores,
								const std::optional<gamekit::SScore>& localScore, const gamekit::Error& error) {
		std::shared_ptr<CGameCenterImpl> self = weak.lock();
		gamekit::IGameKit* pKit = gamekit::GetGameKit();
		if (!self || !self->pLeaderboards || !pKit)
			return;
		CLeaderboards* pService = self->pLeaderboards;
		// A failed page is no page: the screens keep the one they show.
		if (error) {
			pService->EndRequest(CLeaderboards::REQUEST_PLATFORM);
			return;
		}
		Event_LeaderboardPageRead e;
		e.error = 0;
		CLeaderboardReader& page = e.m_reader;
		SLeaderboardRequest key;
		key.m_iID = leaderboardID;
		key.m_strName = String(leaderboard.c_str());
		key.m_strExtra = String("null");
		page.SetLeaderboard(key);
		page.m_bHasPrevious = pageStart >= 1;
		// A full page is taken to mean more may follow. A board of exactly 50 scores read by 25
		// therefore still offers a next page after the second, and that page comes back empty.
		page.m_bHasNext = I64(scores.size()) >= I64(pageSize);
		page.m_iPageSize = pageSize;
		page.m_iPageStart = pageStart;
		page.m_iTimeScope = timeScope;
		page.m_iFilter = filter;
		// The board's score type decides whether values are shown as hundredths; the fallback type
		// 2 is above 1, so an unknown board's values stay whole.
		const CLeaderboardInfo* pInfo = pService->FindLeaderboard(leaderboard.c_str());
		const I32 scoreType = pInfo ? pInfo->m_iScoreType : UNKNOWN_BOARD_SCORE_TYPE;
		// Without the score's player the names come from a later player load.
		const bool namesWithScores = pKit->HasProperty("player");
		std::vector<std::string> unnamed;
		bool localSeen = false;
		for (const gamekit::SScore& score : scores) {
			UI32 flags = ENTRY_FLAGS;
			// The signed-in ID is tested for presence first because two empty optionals compare
			// equal: without that test, a score with no player would be marked as local when no ID
			// is held. Only the first match is marked.
			if (!localSeen && self->strAuthenticatedPlayerID && GetPlayerID(score) == self->strAuthenticatedPlayerID) {
				flags |= SLeaderboardScore::FLAG_LOCAL;
				localSeen = true;
			}
			AddEntry(page, score, scoreType, flags);
			if (namesWithScores)
				pService->SetPlayerDisplayName(score.playerID.c_str(), score.displayName.c_str());
			else
				unnamed.push_back(score.playerID);
		}
		// The local score comes beside the rows and can belong to a player outside this range, so
		// it has its own place in the page.
		if (localScore) {
			SetLocalEntry(page, *localScore, scoreType);
			if (namesWithScores)
				pService->SetPlayerDisplayName(localScore->playerID.c_str(), localScore->displayName.c_str());
			else
				unnamed.push_back(localScore->playerID);
		}
		// Raised before any player load, so the screens get the scores at once and the names
		// follow.
		pService->m_evPageRead.Raise(e);
		if (namesWithScores || unnamed.empty()) {
			pService->EndRequest(CLeaderboards::REQUEST_PLATFORM);
			return;
		}
		// The load's error is not looked at: whichever players arrive are named, and the request
		// ends either way.
		pKit->LoadPlayers(unnamed, [weak](const std::vector<gamekit::SPlayer>& players, const gamekit::Error&) {
			std::shared_ptr<CGameCenterImpl> self = weak.lock();
			if (!self || !self->pLeaderboards)
				return;
			for (const gamekit::SPlayer& player : players)
				self->pLeaderboards->SetPlayerDisplayName(player.playerID.c_str(), player.displayName.c_str());
			self->pLeaderboards->EndRequest(CLeaderboards::REQUEST_PLATFORM);
		});
	});
	return true;
}

void CGameCenterImpl::LoadFriendsInLeaderboard(const std::string& leaderboard, I32 leaderboardID, I32 timeScope,
	bool withScores) {
	gamekit::IGameKit* pKit = gamekit::GetGameKit();
	if (!g_bGameCenterAvailable || !g_bPlayerAuthenticated || !pKit)
		return;
	gamekit::SLeaderboardQuery query;
	SetTheIdentifier(query, leaderboard);
	query.timeScope = GetGKTimeScopeFromVornScope(timeScope);
	query.playerScope = 1;
	query.rangeStart = 1;
	query.rangeLength = FRIENDS_RANGE;
	// The friends as they stand now: the list may be reloaded before the
	// answer comes.
	struct SFriend {
		StringW id, displayName, alias;
	};
	std::vector<SFriend> snapshot;
	for (const CLeaderboardUser& entry : m_FriendList.m_aFriends)
		snapshot.push_back(SFriend {entry.m_wstrID, entry.m_wstrDisplayName, entry.m_wstrAlias});
	if (pLeaderboards)
		pLeaderboards->BeginRequest(CLeaderboards::REQUEST_PLATFORM);
	std::weak_ptr<CGameCenterImpl> weak = weak_from_this();
	pKit->LoadScores(query, [weak, snapshot, leaderboard, leaderboardID, withScores](
								const std::vector<gamekit::SScore>& scores, const std::optional<gamekit::SScore>&,
								const gamekit::Error& error) {
		std::shared_ptr<CGameCenterImpl> self = weak.lock();
		if (!self || !self->pLeaderboards)
			return;
		CLeaderboards* pService = self->pLeaderboards;
		// No second load follows here, so the request can end before the event is raised.
		pService->EndRequest(CLeaderboards::REQUEST_PLATFORM);
		Event_LeaderboardFriendsFilter e;
		e.error = GameKitErrorToLeaderboardError(error);
		e.m_iFilter = UI8(withScores ? 1 : 0);
		e.m_strLeaderboard = String(leaderboard.c_str());
		e.m_iLeaderboardID = leaderboardID;
		// After an error the loop does not run: the event carries the error and no users, rather
		// than listing every friend as one without a score.
		for (size_t i = 0; !error && i < snapshot.size(); ++i) {
			const std::string id = ToUTF8(snapshot[i].id);
			// Points into the completion's own scores, so it must not outlive this call.
			const gamekit::SScore* pScore = nullptr;
			for (const gamekit::SScore& score : scores) {
				if (GetPlayerID(score) == id) {
					pScore = &score;
					break;
				}
			}
			// Keeps the friends whose standing matches the question: withScores true drops those
			// with no score found, false drops those with one.
			if (withScores != (pScore != nullptr))
				continue;
			CLeaderboardUser user;
			user.SetID(snapshot[i].id);
			user.SetDisplayName(snapshot[i].displayName);
			user.SetAlias(snapshot[i].alias);
			user.m_Flags.Set(CLeaderboardUser::BIT_FILLED);
			user.m_Flags.Set(CLeaderboardUser::BIT_FRIEND);
			user.m_Flags.Set(CLeaderboardUser::BIT_AUTHENTICATED, false);
			if (pScore) {
				user.m_uiGamerScore = UI64(pScore->value);
				user.SetScore(pScore->value, pScore->rank, pScore->context);
			}
			// Users are added in the order of the friends list, not by rank.
			e.m_aUsers.Add(user);
		}
		pService->RaiseFriendsFilter(e);
	});
}

} // namespace vorn
