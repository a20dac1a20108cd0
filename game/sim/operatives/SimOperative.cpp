// The operative record: its keys, registration, status and the values read
// straight from the node.
#include "game/sim/operatives/SimOperative.h"

#include "engine/db/Database.h"
#include "game/sim/operatives/SimOperativeInternal.h"
#include "game/scenario/TagList.h"

namespace vorn {

VORN_DEFINE_SIMNODE(CSimOperative, CDBNode, "sOpe", "sim_Operative");

// Each call ties a key to a member and gives its default. The header sets no initial values, so a
// new member needs its own line here.
CSimOperative::CSimOperative() {
	SimBindKey(*this, "role", "invalid", &m_strRole);
	SimBindKey(*this, "speech", "", &m_strSpeech);
	// 0xFFFFFFFF marks a value as not set. As an unsigned level it lies past the end of every
	// class table, so LevelUp refuses it and CollectSkills cuts it to 256.
	SimBindKey(*this, "level", UI32(0xFFFFFFFF), &m_uiLevel);
	SimBindKey(*this, "health", UI32(0xFFFFFFFF), &m_uiHealth);
	SimBindKey(*this, "morale", UI32(0xFFFFFFFF), &m_uiMorale);
	SimBindKey(*this, "trauma", UI32(0), &m_uiTrauma);
	SimBindKey(*this, "deploy_trauma", UI32(0), &m_uiDeployTrauma);
	SimBindKey(*this, "exposure", UI32(0), &m_uiExposure);
	SimBindKey(*this, "status", UI32(0), &m_uiStatus);
	SimBindKey(*this, "weapon_level", UI32(1), &m_uiWeaponLevel);
	SimBindKey(*this, "armor_level", UI32(1), &m_uiArmorLevel);
	SimBindKey(*this, "health_max_mod", I32(0), &m_iHealthMaxMod);
	SimBindKey(*this, "morale_max_mod", I32(0), &m_iMoraleMaxMod);
	SimBindKey(*this, "recruit_round", UI32(0), &m_uiRecruitRound);
	SimBindKey(*this, "recruit_funds", I32(0), &m_iRecruitFunds);
	SimBindKey(*this, "station", "invalid", &m_strStation);
	SimBindKey(*this, "slot_funds", I32(0), &m_iSlotFunds);
	SimBindKey(*this, "traits", "", &m_strTraits);
	SimBindKey(*this, "mutations", "", &m_strMutations);
	SimBindKey(*this, "happy", I32(0), &m_iHappy);
	SimBindKey(*this, "scenario_start_happy", I32(0), &m_iScenarioStartHappy);
}

CSimOperative::~CSimOperative() {}

void RegisterSimOperativeKinds(CDatabase& db) {
	CSimOperative::RegisterCreator(db);
	CSimOperativeStats::RegisterCreator(db);
	CSimOperativeAppearance::RegisterCreator(db);
}

ISimOperativeAppearance* CSimOperative::GetAppearance() const {
	CDBNode* pChild = FindChildByName("appearance");
	// The class test guards the cast. A missing child or one of another class gives the
	// simulation's empty appearance, and nothing is created.
	if (pChild && IsKindOf(pChild, &CSimOperativeAppearance::s_ClassDesc))
		return static_cast<CSimOperativeAppearance*>(pChild);
	return SimOp::EmptyAppearance();
}

UI32 CSimOperative::GetHealth() const {
	// The unset default (0xFFFFFFFF) and a stored 0 both read as 1 here; the
	// status still sees the raw 0.
	if (I32(m_uiHealth) <= 1)
		return 1;
	return m_uiHealth;
}

UI32 CSimOperative::GetExposure() const {
	// Read as signed, so a stored 0xFFFFFFFF becomes -1 and counts as 0 instead of as full
	// exposure.
	I32 exposure = I32(m_uiExposure);
	if (exposure < 0)
		exposure = 0;
	// The limit is the maximum of the combined stats: a stored 120 with a maximum of 100 reads as
	// 100, which CheckEvolve takes as a full bar. The stored value is left alone.
	const UI32 max = GetStats().exposure_max;
	return UI32(exposure) > max ? max : UI32(exposure);
}

ESimOpStatus CSimOperative::GetStatus() const {
	// A stored status wins over the points: an operative missing in action stays so even at health
	// 0.
	if (m_uiStatus != 0)
		return ESimOpStatus(m_uiStatus);
	if (m_uiHealth == 0 || m_uiMorale == 0)
		return OPSTATUS_INCAPACITATED;
	return OPSTATUS_ACTIVE;
}

UI32 CSimOperative::GetTraitCount() const { return SplitCommaList(m_strTraits).GetCount(); }

// An index past the end gives an empty string. The order of the list matters, because
// GetTraitLevel pairs the same index with the unlock levels.
String CSimOperative::GetTrait(UI32 index) const {
	const TArray<String> items = SplitCommaList(m_strTraits);
	return index < items.GetCount() ? items[index] : String();
}

UI32 CSimOperative::GetMutationCount() const { return SplitCommaList(m_strMutations).GetCount(); }

String CSimOperative::GetMutation(UI32 index) const {
	const TArray<String> items = SplitCommaList(m_strMutations);
	return index < items.GetCount() ? items[index] : String();
}

bool CSimOperative::IsTourist() const { return m_strRole == String("tourist"); }

} // namespace vorn
