#include "game/app/Profile.h"

#include "engine/audio/AudioManager.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/draw/locale/LocaleManager.h"
#include "game/app/GraphicsQuality.h"
#include "game/app/save/AppSave.h"
#include "game/sim/SimNode.h"

namespace vorn {
namespace db {

VORN_DEFINE_SERIALIZABLE(CDB_profile, CDBNode, FourCC("sgQD"), 0, 0, "sg_ProfileDef");

CDB_profile::CDB_profile() {
	SimBindKey(*this, "display_name", "", &m_strDisplayName);
	SimBindKey(*this, "missions_completed", UI32(0), &m_uiMissionsCompleted);
	SimBindKey(*this, "missions_completed_day", UI32(0), &m_uiMissionsCompletedDay);
	SimBindKey(*this, "mutants_killed", UI32(0), &m_uiMutantsKilled);
	SimBindKey(*this, "stations_upgraded", UI32(0), &m_uiStationsUpgraded);
	SimBindKey(*this, "mias_rescued", UI32(0), &m_uiMiasRescued);
	SimBindKey(*this, "tourists_guided", UI32(0), &m_uiTouristsGuided);
	SimBindKey(*this, "pause_on_friendly_fire", true, &m_bPauseOnFriendlyFire);
	SimBindKey(*this, "pause_on_low_health", true, &m_bPauseOnLowHealth);
	SimBindKey(*this, "btn_pause_on_right_side", false, &m_bPauseButtonOnRightSide);
}

void CDB_profile::RegisterCreator(CDatabase& db) {
	if (db.GetObjectFactory().FindCreator(s_Creator.GetClassId()) != &s_Creator)
		RegisterSimCreator(db, &s_Creator);
}

I32 CDB_profile::Merge(CDBNode* pOther) {
	if (!pOther)
		return 2;
	return MergeChildren(pOther);
}

DBRef CDB_profile::GetSettings() const {
	for (UI32 i = 0; i < GetChildCount(); ++i)
		if (GetChild(i)->GetName().Equals(String("settings"), true))
			return DBRef(GetChild(i));
	return DBRef();
}

DBRef CDB_profile::GetAchievementQueue() {
	const DBRef self(this);
	const DBRef queue = self.FindChild("achievement_queue");
	if (queue.IsValid())
		return queue;
	return self.CreateChild("node_greater", "achievement_queue");
}

void CDB_profile::ApplySettings(CAudioManager* pAudio, CDatabase* pDatabase) {
	const DBRef settings = GetSettings();
	if (pAudio) {
		pAudio->SetMasterVolume(settings.GetBool("sound", false) ? 1.0f : 0.0f);
		pAudio->SetSfxVolume(settings.GetReal("sfx_volume", 0.0f));
		pAudio->SetMusicVolume(settings.GetReal("music_volume", 0.0f));
	}
	if (CLocaleManager* pLocale = CLocaleManager::Get())
		pLocale->SetLanguage(settings.GetString("language", EmptyString()), false);
	if (pDatabase) {
		CDBConsole console(pDatabase, 1);
		console.Execute("ui_control_settings_changed");
	}
	ApplyGraphicsSettings(settings);
}

} // namespace db

db::CDB_profile* GetProfile(CAppSave& save) {
	for (int attempt = 0; attempt < 2; ++attempt) {
		const DBRef profile = save.GetProfile();
		if (IsKindOf(profile.GetNode(), &db::CDB_profile::s_ClassDesc))
			return static_cast<db::CDB_profile*>(profile.GetNode());
		if (attempt == 0)
			ResetProfile(save);
	}
	// The data's default profile is of another class: a new profile without
	// settings takes its place.
	const DBRef root = save.GetSaveRoot();
	root.RemoveChild("profile");
	CDBNodePtr pProfile(new db::CDB_profile());
	pProfile->SetName("profile");
	root.GetNode()->AddChild(pProfile);
	return static_cast<db::CDB_profile*>(pProfile.Get());
}

void ResetProfile(CAppSave& save) {
	DBRef profile = save.GetProfile();
	profile.RemoveFromParent();
	save.GetProfile();
}

} // namespace vorn
