/*
 * AchievementCollection.h: the leaderboards service's record of the game's
 * achievements: one entry per achievement, found by its id (exact, case
 * counts), with its texts, points and whether the player has earned it.
 * The game adds the entries at start-up; the device marks them earned and
 * overwrites their texts after sign-in. Nothing of it is saved. Main thread
 * only: the device's completions run there.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/text/String.h"

namespace vorn {

// The description of one achievement handed to the collection.
struct SAchievementDesc {
	I32 m_iPoints = 0;
	bool m_bSecret = false;
	StringW m_wstrTitle;
	// On the platform: the text shown once earned.
	StringW m_wstrDescription;
	// On the platform: the text shown before.
	StringW m_wstrHowTo;
	I32 m_iXblID = -1;
	// Empty: the achievement's id is its identifier on the service.
	String m_strPlatformID;
	String m_strAndroidID;
	I32 m_iExtra = -1;
};

struct SAchievement {
	bool m_bUnlocked = false;
	String m_strID;
	// What the device reports to the service.
	String m_strPlatformID;
	I32 m_iXblID = -1;
	bool m_bSecret = false;
	I32 m_iPoints = 0;
	StringW m_wstrTitle;
	StringW m_wstrDescription;
	StringW m_wstrHowTo;
	I32 m_iExtra = -1;
};

class CAchievementCollection {
public:
	CAchievementCollection() {}
	virtual ~CAchievementCollection();
	CAchievementCollection(const CAchievementCollection&) = delete;
	CAchievementCollection& operator=(const CAchievementCollection&) = delete;

	// False, nothing changed, for an id already held.
	bool Add(const char* id, const SAchievementDesc& desc);
	SAchievement* Find(const char* id) const;
	bool Has(const char* id) const { return Find(id) != nullptr; }
	bool IsUnlocked(const char* id) const;
	bool SetUnlocked(const char* id, bool earned);
	// Texts, points, secrecy and the extra value; ids and earned stay.
	bool UpdateInfo(const char* id, const SAchievementDesc& desc);

	UI32 GetCount() const { return m_aEntries.GetCount(); }
	SAchievement* GetAt(UI32 index) const { return index < m_aEntries.GetCount() ? m_aEntries[index] : nullptr; }

private:
	TArray<SAchievement*> m_aEntries;
	TMap<String, I32, TStdHashString<6>> m_Index;
};

} // namespace vorn
