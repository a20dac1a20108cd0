/*
 * Provides the bookkeeping every game-service device shares: the board registry, pending scores,
 * player names and achievement reports. A score goes through PostScore to the device's
 * SubmitScore, and the device answers through OnScorePosted; achievements take the same round trip
 * through AwardAchievement and OnAchievementReported. The answers are queued as events that reach
 * listeners when DeliverEvents runs. Boards must be registered before their scores are posted if
 * pending scores are kept.
 */
#include "engine/platform/net/Leaderboards.h"

namespace vorn {

VORN_DEFINE_CLASS(CLeaderboards, IObject);

CLeaderboards::CLeaderboards() : m_pAchievements(new CAchievementCollection), m_strAlias("Player") {
	m_wstrName.AssignUTF8("Player");
}

CLeaderboards::~CLeaderboards() {
	delete m_pAchievements;
	// The array owns the boards; the two maps hold the same pointers and must not delete them.
	for (CLeaderboardInfo* pInfo : m_aLeaderboards)
		delete pInfo;
}

void CLeaderboards::OnLogin(bool ok, const char* playerID) {
	// A failed login also clears the id of an earlier one.
	m_strPlayerID = String(ok && playerID ? playerID : "");
}

void CLeaderboards::SetPlayerID(const char* id) { m_strPlayerID = String(id ? id : ""); }

void CLeaderboards::RaiseAchievementsRead(I32 error) {
	Event_AchievementsRead e;
	e.error = error;
	m_evAchievementsRead.Raise(e);
}

// Each queued handler needs its own call here, or its results stay undelivered. The order is
// fixed, so login listeners run before those for friends and scores.
void CLeaderboards::DeliverEvents() {
	m_evUserLogin.Deliver();
	m_evFriendsListLoaded.Deliver();
	m_evScorePosted.Deliver();
	m_evUserLogout.Deliver();
	m_evPageRead.Deliver();
	m_evAchievementsRead.Deliver();
	m_evBestScoreLoaded.Deliver();
	// Reports end on the main thread too, but the tracker edits the
	// profile's queue only here, never inside a report.
	m_evAchievementAwarded.Deliver();
}

bool CLeaderboards::RegisterLeaderboard(const char* name, I32 id, I32 scoreType) {
	const String key(name ? name : "");
	// Only the name is checked for duplicates, not the number.
	if (key.IsEmpty() || FindLeaderboard(key.GetText()))
		return false;
	CLeaderboardInfo* pInfo = new CLeaderboardInfo;
	pInfo->m_strName = key;
	pInfo->m_iID = id;
	pInfo->m_iScoreType = scoreType;
	// The owning array comes first: if the add fails, the board is deleted before either map can
	// point to it.
	if (!m_aLeaderboards.Add(pInfo)) {
		delete pInfo;
		return false;
	}
	m_LeaderboardsByName.Insert(key, pInfo);
	m_LeaderboardsByNumber.Insert(id, pInfo);
	return true;
}

CLeaderboardInfo* CLeaderboards::FindLeaderboard(const char* name) const {
	return m_LeaderboardsByName.Find(String(name ? name : ""), nullptr);
}

bool CLeaderboards::PostScore(const SLeaderboardRequest& leaderboard, const SLeaderboardScore& score) {
	if (KeepsPendingScores()) {
		CLeaderboardInfo* pInfo = FindLeaderboard(leaderboard.m_strName.GetText());
		if (!pInfo)
			return false;
		// Pending integer scores work like this: with 100 pending, 120 passes, removes 100 and
		// takes its place; a later 110 is then refused and never reaches SubmitScore. Boards of
		// the unchecked type skip this and submit every score.
		if (pInfo->m_iScoreType != CLeaderboardInfo::SCORE_TYPE_UNCHECKED) {
			if (!IsBetterThanAll(pInfo->m_aPendingScores, score))
				return false;
			RemoveWorse(pInfo->m_aPendingScores, score);
			pInfo->m_aPendingScores.Add(score);
		}
	}
	return SubmitScore(leaderboard, score);
}

void CLeaderboards::OnScorePosted(const SLeaderboardRequest& leaderboard, I64 value, I32 error, I32 rank) {
	CLeaderboardInfo* pInfo = FindLeaderboard(leaderboard.m_strName.GetText());
	// Boards of the unchecked type stop here, so neither their rank nor a result event follows.
	if (pInfo && pInfo->m_iScoreType == CLeaderboardInfo::SCORE_TYPE_UNCHECKED)
		return;
	// Any other error leaves the pending list as it is, so later posts are still measured against
	// it.
	if ((error == 0 || error == ERROR_ALREADY_POSTED) && KeepsPendingScores() && pInfo) {
		SLeaderboardScore sent;
		sent.m_iValue = value;
		RemoveFirstEqual(pInfo->m_aPendingScores, sent);
	}
	// A rank of -1 keeps the last known rank on the board, though the event still carries -1. An
	// unknown board still raises the event.
	if (rank != -1 && pInfo)
		pInfo->m_iRank = rank;
	Event_LeaderboardScorePosted e;
	e.error = error;
	e.m_leaderboard = leaderboard;
	e.m_iRank = rank;
	m_evScorePosted.Raise(e);
}

void CLeaderboards::SetPlayerDisplayName(const char* playerID, const char* name) {
	if (!playerID || !name)
		return;
	const String key(playerID);
	if (m_PlayerNames.Contains(key))
		return;
	StringW wide;
	wide.AssignUTF8(name);
	m_PlayerNames.Insert(key, wide);
}

StringW CLeaderboards::FindPlayerDisplayName(const char* playerID) const {
	return m_PlayerNames.Find(String(playerID ? playerID : ""), StringW());
}

// The entry stays locked until OnAchievementReported confirms it, so a second call before then
// reports it again. True means only that the report was handed on.
bool CLeaderboards::AwardAchievement(const char* id) {
	const SAchievement* pEntry = m_pAchievements->Find(id);
	if (!pEntry || pEntry->m_bUnlocked)
		return false;
	ReportAchievement(*pEntry);
	return true;
}

void CLeaderboards::OnAchievementReported(I32 error, const char* id) {
	// The unlock happens before the event is queued, so listeners already find the achievement
	// earned. A failed report changes nothing but still raises the event with its error.
	if (error == 0)
		m_pAchievements->SetUnlocked(id, true);
	Event_AchievementAwarded e;
	e.m_iError = error;
	e.m_Id = String(id ? id : "");
	m_evAchievementAwarded.Raise(e);
}

} // namespace vorn
