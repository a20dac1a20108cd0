// Class levels, skills, level-up, evolving and cleansing.
#include "game/sim/operatives/SimOperative.h"

#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/operatives/SimOperativeInternal.h"
#include "game/scenario/TagList.h"

namespace vorn {

namespace {

// Whether a row's skills are usable at level i with these gear levels.
bool RowSkillsUsable(const DBConstRef& row, UI32 level, UI32 weaponLevel, UI32 armorLevel) {
	const String& requirement = row.GetString("skill_requirement", EmptyString());
	if (requirement == String("weapon"))
		return weaponLevel >= level;
	if (requirement == String("armor"))
		return armorLevel >= level;
	return true;
}

void AppendAll(TArray<String>& out, const TArray<String>& items) {
	for (UI32 i = 0; i < items.GetCount(); ++i)
		out.Add(items[i]);
}

} // namespace

DBConstRef CSimOperative::GetClassLevels(const String& role) {
	// The role comes from the save: a child-only lookup.
	const CDBNode* pClass = FindSimChild(SimOp::OperativeClasses(), role.GetText(), &CDBNode::s_ClassDesc);
	if (!pClass)
		return DBConstRef();
	return DBConstRef(pClass).FindChild("levels");
}

UI32 CSimOperative::GetMaxLevel() const {
	const DBConstRef levels = GetClassLevels(m_strRole);
	const I32 count = levels.GetChildCount();
	return count > 0 ? UI32(count) : 0;
}

DBConstRef CSimOperative::GetLevelRow(UI32 level) const {
	// Row n describes level n+1, kept within the table; level 0 has no row.
	const DBConstRef levels = GetClassLevels(m_strRole);
	const I32 rows = levels.GetChildCount();
	if (rows <= 0 || level == 0)
		return DBConstRef();
	const UI32 index = level - 1 < UI32(rows) ? level - 1 : UI32(rows - 1);
	return levels.GetChild(I32(index));
}

TArray<String> CSimOperative::CollectSkills(UI32 levels, bool bCheckRequirements) const {
	TArray<String> skills;
	const UI32 rows = GetMaxLevel();
	if (rows == 0)
		return skills;
	// A level read from a save may be anything up to 0xFFFFFFFF (the unset
	// default): past the table every level repeats the last row, so the walk
	// stops at a fixed bound instead of growing the list without end.
	if (levels > MAX_SKILL_LEVELS)
		levels = MAX_SKILL_LEVELS;
	for (UI32 i = 1; i <= levels; ++i) {
		// Past the last row the last row is used again.
		const DBConstRef row = GetLevelRow(i);
		if (bCheckRequirements && !RowSkillsUsable(row, i, m_uiWeaponLevel, m_uiArmorLevel))
			continue;
		AppendAll(skills, SplitCommaList(row.GetString("skill", EmptyString())));
	}
	return skills;
}

TArray<String> CSimOperative::GetSkills() const { return CollectSkills(m_uiLevel, true); }

TArray<String> CSimOperative::GetAllSkills() const { return CollectSkills(GetMaxLevel(), false); }

String CSimOperative::GetLevelSkills(UI32 level) const {
	String merged;
	const DBConstRef row = GetLevelRow(level);
	if (!row.IsValid() || !RowSkillsUsable(row, level, m_uiWeaponLevel, m_uiArmorLevel))
		return merged;
	MergeCommaList(merged, row.GetString("skill", EmptyString()));
	return merged;
}

I32 CSimOperative::UnlockLevelOf(UI32 index, const char* key) const {
	const DBConstRef levels = GetClassLevels(m_strRole);
	const UI32 rows = GetMaxLevel();
	UI32 count = 0;
	for (UI32 r = 0; r < rows; ++r) {
		const UI32 pieces = SplitCommaList(levels.GetChild(I32(r)).GetString(key, EmptyString())).GetCount();
		if (pieces == 0)
			continue;
		if (UI64(index) < UI64(count) + pieces)
			return I32(r + 1);
		count += pieces;
	}
	return -1;
}

I32 CSimOperative::GetTraitLevel(UI32 index) const { return UnlockLevelOf(index, "valid_traits"); }
I32 CSimOperative::GetMutationLevel(UI32 index) const { return UnlockLevelOf(index, "valid_mutations"); }
I32 CSimOperative::GetSkillLevel(UI32 index) const { return UnlockLevelOf(index, "skill"); }

String CSimOperative::GetTraitAtLevel(UI32 level) const {
	const UI32 count = GetTraitCount();
	for (UI32 i = 0; i < count; ++i)
		if (GetTraitLevel(i) == I32(level))
			return GetTrait(i);
	return String();
}

String CSimOperative::GetMutationAtLevel(UI32 level) const {
	const UI32 count = GetMutationCount();
	for (UI32 i = 0; i < count; ++i)
		if (GetMutationLevel(i) == I32(level))
			return GetMutation(i);
	return String();
}

bool CSimOperative::LevelUp() {
	if (m_uiLevel >= GetMaxLevel())
		return false;
	m_uiLevel += 1;
	m_uiExposure = 0;
	m_uiStatus = 0;
	GainRandomTrait();
	GainRandomMutation();
	ResetHealth();
	// Evaluated after the new trait and mutation: they may raise a gear level.
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->ApplyGearLevel(this);
	return true;
}

namespace {

// Length first, then the bytes: case counts.
bool SameLevelStation(const String& a, const String& b) {
	return a.GetLength() == b.GetLength() && a.Equals(b, false);
}

} // namespace

ESimOpCheck CSimOperative::CheckEvolve() const {
	if (IsTourist())
		return OPCHECK_TOURIST;
	if (GetExposure() < GetStats().exposure_max)
		return OPCHECK_EXPOSURE;
	if (m_uiLevel >= GetMaxLevel())
		return OPCHECK_MAXED;
	if (m_uiLevel > SimOp::StationEfficiencyLevel(SimOp::Treatment()))
		return OPCHECK_STATION_LEVEL;
	if (GetStatus() == OPSTATUS_MIA)
		return OPCHECK_MIA;
	if (SameLevelStation(m_strStation, SimOp::StationName(SimOp::Barracks())) ||
		SameLevelStation(m_strStation, SimOp::StationName(SimOp::Treatment())))
		return OPCHECK_OK;
	return OPCHECK_OTHER_STATION;
}

bool CSimOperative::Evolve() {
	// A tourist levels up on "evolve" whatever its exposure and station.
	if (CheckEvolve() == OPCHECK_OK || IsTourist())
		return LevelUp();
	return false;
}

ESimOpCheck CSimOperative::CheckCleanse() const {
	if (IsTourist())
		return OPCHECK_TOURIST;
	if (GetExposure() == 0)
		return OPCHECK_EXPOSURE;
	if (GetStatus() == OPSTATUS_MIA)
		return OPCHECK_MIA;
	if (!SameLevelStation(m_strStation, SimOp::StationName(SimOp::Barracks())) &&
		!SameLevelStation(m_strStation, SimOp::StationName(SimOp::Treatment())))
		return OPCHECK_OTHER_STATION;
	if (m_uiLevel < GetMaxLevel())
		return OPCHECK_LEVEL;
	return OPCHECK_OK;
}

bool CSimOperative::Cleanse() {
	if (CheckCleanse() != OPCHECK_OK)
		return false;
	m_uiExposure = 0;
	m_uiStatus = 0;
	return true;
}

} // namespace vorn
