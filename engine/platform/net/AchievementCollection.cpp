/*
 * Owns heap-allocated achievement records in an array and finds them by id through a map from id
 * to array position. Add fills the array first and the map second, and the unlock and update
 * methods reach their record through Find. Positions stay valid because entries are only appended,
 * until the destructor frees them.
 */
#include "engine/platform/net/AchievementCollection.h"

namespace vorn {

CAchievementCollection::~CAchievementCollection() {
	for (SAchievement* pEntry : m_aEntries)
		delete pEntry;
}

bool CAchievementCollection::Add(const char* id, const SAchievementDesc& desc) {
	const String key(id ? id : "");
	if (m_Index.Find(key, -1) >= 0)
		return false;
	SAchievement* pEntry = new SAchievement;
	pEntry->m_strID = key;
	pEntry->m_strPlatformID = desc.m_strPlatformID.IsEmpty() ? key : desc.m_strPlatformID;
	pEntry->m_iXblID = desc.m_iXblID;
	pEntry->m_bSecret = desc.m_bSecret;
	pEntry->m_iPoints = desc.m_iPoints;
	pEntry->m_wstrTitle = desc.m_wstrTitle;
	pEntry->m_wstrDescription = desc.m_wstrDescription;
	pEntry->m_wstrHowTo = desc.m_wstrHowTo;
	pEntry->m_iExtra = desc.m_iExtra;
	// Taken before the append, the count is the new entry's position: with 3 entries held, the
	// fourth gets 3.
	const I32 position = I32(m_aEntries.GetCount());
	if (!m_aEntries.Add(pEntry)) {
		delete pEntry;
		return false;
	}
	// Indexed only once the array holds the entry, so a failed append leaves no id pointing at a
	// missing position.
	m_Index.Insert(key, position);
	return true;
}

SAchievement* CAchievementCollection::Find(const char* id) const {
	const I32 at = m_Index.Find(String(id ? id : ""), -1);
	return at >= 0 && UI32(at) < m_aEntries.GetCount() ? m_aEntries[UI32(at)] : nullptr;
}

bool CAchievementCollection::IsUnlocked(const char* id) const {
	const SAchievement* pEntry = Find(id);
	return pEntry && pEntry->m_bUnlocked;
}

bool CAchievementCollection::SetUnlocked(const char* id, bool earned) {
	SAchievement* pEntry = Find(id);
	if (!pEntry)
		return false;
	pEntry->m_bUnlocked = earned;
	return true;
}

bool CAchievementCollection::UpdateInfo(const char* id, const SAchievementDesc& desc) {
	SAchievement* pEntry = Find(id);
	if (!pEntry)
		return false;
	pEntry->m_wstrTitle = desc.m_wstrTitle;
	pEntry->m_wstrDescription = desc.m_wstrDescription;
	pEntry->m_wstrHowTo = desc.m_wstrHowTo;
	pEntry->m_bSecret = desc.m_bSecret;
	pEntry->m_iPoints = desc.m_iPoints;
	pEntry->m_iExtra = desc.m_iExtra;
	return true;
}

} // namespace vorn
