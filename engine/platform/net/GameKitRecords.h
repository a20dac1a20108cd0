/*
 * GameKitRecords.h: what the Game Center bridge reads from and makes of the
 * game service's records (GameKit.h): the player ids of scores and
 * challenges as engine texts, a score or leaderboard query for a board, and
 * a challenge copied into the service's VORNChallenge. Plain functions, any
 * thread.
 */
#pragma once

#include "engine/platform/net/GameKit.h"
#include "engine/platform/net/Leaderboards.h"

#include <optional>
#include <string>
#include <vector>

namespace vorn {

// The score's player's id; empty when the score names no player.
StringW ToVornPlayerID(const gamekit::SScore& score);
std::optional<std::string> GetPlayerID(const gamekit::SScore& score);
// A new score for the board; none when there is no board to make it for.
std::optional<gamekit::SScore> ScoreWithLeaderboardID(const std::string& leaderboardID);
// A query of the given players' scores on the board.
gamekit::SLeaderboardQuery LeaderBoardWithFriends(const std::vector<std::string>& players, const std::string& identifier);
void SetTheIdentifier(gamekit::SLeaderboardQuery& query, const std::string& identifier);

StringW ToVornIssuingPlayerID(const gamekit::SChallenge& challenge);
StringW ToVornReceivingPlayerID(const gamekit::SChallenge& challenge);
// Fills the record (null: nothing): the state only for states 1 to 3 (the
// completion date with state 2), the issuer's names only when the service's
// challenges carry the issuing player ("issuingPlayer"), the players' ids,
// the issue date, and the score's context and value or the achievement's id.
void CopyToVornChallenge(const gamekit::IGameKit& kit, const gamekit::SChallenge& challenge, VORNChallenge* pRecord);

// A date of the service (seconds since 2001-01-01 UTC) as the platform's
// local date text.
StringW ReferenceDateText(UI32 referenceSeconds);

} // namespace vorn
