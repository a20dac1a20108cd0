#include "engine/platform/net/OnlineDevices.h"

namespace vorn {
namespace ios {

CLeaderboardsGC::SEntry* CLeaderboardsGC::Find(const String& id) {
	for (UI32 i = 0; i < m_aAchievements.GetCount(); ++i)
		if (m_aAchievements[i].m_Desc.m_Id == id)
			return &m_aAchievements[i];
	return nullptr;
}

const CLeaderboardsGC::SEntry* CLeaderboardsGC::Find(const String& id) const {
	return const_cast<CLeaderboardsGC*>(this)->Find(id);
}

bool CLeaderboardsGC::HasAchievement(const String& id) const { return Find(id) != nullptr; }

void CLeaderboardsGC::AddAchievement(const String& id, const SAchievementDesc& desc) {
	SEntry* pEntry = Find(id);
	if (!pEntry) {
		m_aAchievements.Add(SEntry());
		pEntry = &m_aAchievements[m_aAchievements.GetCount() - 1];
	}
	pEntry->m_Desc = desc;
	pEntry->m_Desc.m_Id = id;
}

bool CLeaderboardsGC::IsCompleted(const String& id) const {
	const SEntry* pEntry = Find(id);
	return pEntry && pEntry->m_bCompleted;
}

bool CLeaderboardsGC::AwardAchievement(const String& id) {
	SEntry* pEntry = Find(id);
	if (!pEntry || pEntry->m_bCompleted)
		return false;
	// The service of this program grants every report of a signed-in player
	// at once; its answer still waits for the queued-events step.
	if (!m_bSignedIn) {
		FinishReport(1, id);
		return true;
	}
	pEntry->m_bCompleted = true;
	FinishReport(0, id);
	return true;
}

void CLeaderboardsGC::FinishReport(I32 error, const String& id) {
	Event_AchievementAwarded e;
	e.m_iError = error;
	e.m_Id = id;
	m_evAchievementAwarded.Raise(e);
}

} // namespace ios
} // namespace vorn
