/*
 * Profile.h: db::CDB_profile, the player profile: what belongs to the player
 * rather than to a campaign (lifetime counters the achievements are computed
 * from, the pause options, the "settings" child with sound, volumes,
 * language and graphics quality, and the queue of achievements still to be
 * reported). It lives in the save root as "profile" and is saved as its own
 * pair of files, so it outlives every campaign. GetProfile always yields one:
 * a profile of another class (a default of the wrong type in the data) is
 * replaced. Main thread only.
 */
#pragma once

#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CAudioManager;
class CAppSave;
class CDatabase;

namespace db {

class CDB_profile : public CDBNode {
	VORN_DECLARE_DBNODE(CDB_profile)
public:
	CDB_profile();

	// Only the other node's children merge (queue entries keep the greater
	// "pending"); the profile's own counters stay.
	I32 Merge(CDBNode* pOther) override;
	bool IsPersistent() const override { return true; }

	DBRef GetSettings() const;
	// Made as a "node_greater" child on first use.
	DBRef GetAchievementQueue();
	// Hands the settings to the audio manager and the locale manager, and
	// tells whatever registered "ui_control_settings_changed" on the
	// console's database.
	void ApplySettings(CAudioManager* pAudio, CDatabase* pDatabase);

	static void RegisterCreator(CDatabase& db);

	UI32 m_uiMissionsCompleted = 0;
	UI32 m_uiMissionsCompletedDay = 0;
	UI32 m_uiMutantsKilled = 0;
	UI32 m_uiStationsUpgraded = 0;
	UI32 m_uiMiasRescued = 0;
	UI32 m_uiTouristsGuided = 0;
	bool m_bPauseOnFriendlyFire = true;
	bool m_bPauseOnLowHealth = true;
	bool m_bPauseButtonOnRightSide = false;

private:
	String m_strDisplayName;
};

} // namespace db

// The save manager's profile, replaced by a new profile when it is of
// another class; never null while the save manager lives.
db::CDB_profile* GetProfile(CAppSave& save);
// Replaces the profile by a fresh default one.
void ResetProfile(CAppSave& save);

} // namespace vorn
