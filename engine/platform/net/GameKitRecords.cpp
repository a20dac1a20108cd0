/*
 * Converts game-service records into engine values and builds the small score and query records
 * sent the other way. CopyToVornChallenge does the largest job, calling the player id and date
 * converters here for its fields. Nothing is kept between calls; each function works only on its
 * arguments.
 */
#include "engine/platform/net/GameKitRecords.h"

#include "engine/platform/net/GameCenterImpl.h"
#include "engine/platform/PlatformBridge.h"

#include <ctime>

namespace vorn {

namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr time_t REFERENCE_EPOCH = 978307200;

} // namespace

StringW ToVornPlayerID(const gamekit::SScore& score) { return GameKitTextToW(score.playerID); }

// Unlike ToVornPlayerID, which gives an empty text, this lets the caller tell a missing id by
// nullopt.
std::optional<std::string> GetPlayerID(const gamekit::SScore& score) {
	if (score.playerID.empty())
		return std::nullopt;
	return score.playerID;
}

std::optional<gamekit::SScore> ScoreWithLeaderboardID(const std::string& leaderboardID) {
	if (leaderboardID.empty())
		return std::nullopt;
	gamekit::SScore score;
	score.leaderboardID = leaderboardID;
	return score;
}

gamekit::SLeaderboardQuery LeaderBoardWithFriends(const std::vector<std::string>& players, const std::string& identifier) {
	gamekit::SLeaderboardQuery query;
	query.players = players;
	SetTheIdentifier(query, identifier);
	return query;
}

void SetTheIdentifier(gamekit::SLeaderboardQuery& query, const std::string& identifier) { query.identifier = identifier; }

StringW ToVornIssuingPlayerID(const gamekit::SChallenge& challenge) {
	return challenge.issuingPlayer ? GameKitTextToW(challenge.issuingPlayer->playerID) : StringW();
}

StringW ToVornReceivingPlayerID(const gamekit::SChallenge& challenge) {
	return challenge.receivingPlayer ? GameKitTextToW(challenge.receivingPlayer->playerID) : StringW();
}

StringW ReferenceDateText(UI32 referenceSeconds) {
	// The cast makes the sum in time_t rather than UI32. For example, 86400 becomes 978307200 +
	// 86400 = 978393600, which is 2001-01-02 00:00:00 UTC.
	return GameKitTextToW(DateString(REFERENCE_EPOCH + time_t(referenceSeconds)));
}

void CopyToVornChallenge(const gamekit::IGameKit& kit, const gamekit::SChallenge& challenge, VORNChallenge* pRecord) {
	if (!pRecord)
		return;
	// A state outside 1 to 3 leaves the record's old value, so a reused record can still show an
	// earlier state.
	if (challenge.state >= 1 && challenge.state <= 3)
		pRecord->m_eState = challenge.state;
	// A completed challenge without a date is given second 0, the text for 2001-01-01 00:00:00
	// UTC, not an empty text.
	if (challenge.state == gamekit::SChallenge::STATE_COMPLETED)
		pRecord->m_wstrCompletionDate = ReferenceDateText(challenge.completionDate.value_or(0));
	if (kit.HasProperty("issuingPlayer") && challenge.issuingPlayer) {
		pRecord->m_wstrIssuerAlias = GameKitTextToW(challenge.issuingPlayer->alias);
		pRecord->m_wstrIssuerDisplayName = GameKitTextToW(challenge.issuingPlayer->displayName);
	}
	// Unlike the names above, both ids are written on every call and become empty when the
	// challenge lacks that player.
	pRecord->m_wstrIssuingPlayerID = ToVornIssuingPlayerID(challenge);
	pRecord->m_wstrReceivingPlayerID = ToVornReceivingPlayerID(challenge);
	pRecord->m_wstrIssueDate = ReferenceDateText(challenge.issueDate);
	// Any other kind leaves the type, score, context and achievement id as they were.
	if (challenge.kind == gamekit::SChallenge::KIND_SCORE) {
		pRecord->m_eType = gamekit::SChallenge::KIND_SCORE;
		pRecord->m_uiContext = challenge.score.context;
		pRecord->m_iScore = challenge.score.value;
	} else if (challenge.kind == gamekit::SChallenge::KIND_ACHIEVEMENT) {
		pRecord->m_eType = gamekit::SChallenge::KIND_ACHIEVEMENT;
		pRecord->m_wstrAchievementID = GameKitTextToW(challenge.achievementID);
	}
}

} // namespace vorn
