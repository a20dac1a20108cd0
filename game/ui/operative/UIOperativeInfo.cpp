/*
 * Copies a campaign operative into the snapshot that the screens draw from, doing the costly parts
 * only when their inputs have changed. ReadOperative compares the role and the three levels with
 * those of the last read to decide whether stat blocks and skills can stay, and adds the trait and
 * mutation texts to decide the same for those lists. Health, morale, charges and other moving
 * values are read afresh each time. The remembered keys are overwritten only after the comparisons
 * that use them.
 */
#include "game/ui/operative/UIOperativeInfo.h"

#include "game/sim/operatives/SimOperative.h"
#include "game/ui/operative/UITraumaChange.h"

#include <algorithm>

namespace vorn {

void STraumaChange::SetDeltas(const SSimOperativeChange& change) {
	m_iHealth = change.health;
	m_iMorale = change.morale;
	m_iExposure = change.exposure;
	m_iHappiness = change.happy;
	m_iTrauma = change.trauma;
}

SOpWeaponInfo ReadOpWeaponInfo(const SSimOperativeStats& stats) {
	SOpWeaponInfo to;
	to.m_iDamage = stats.attack_damage;
	to.m_fInterval = float(stats.attack_interval);
	to.m_fRpmFactor = float(stats.display_rpm_factor);
	to.m_Range = stats.attack_range;
	to.m_sTitle = stats.weapon_title;
	to.m_Icon = SUIImage(stats.weapon_icon);
	return to;
}

SOpArmorInfo ReadOpArmorInfo(const SSimOperativeStats& stats) {
	SOpArmorInfo to;
	// ReadOperative passes the armour's own stats here, not the operative's total, so this maximum
	// is what the armour contributes.
	to.m_iHealthBonus = I32(stats.health_max);
	to.m_fMoveSpeed = float(stats.move_speed);
	to.m_fDetectRange = float(stats.detect_range);
	to.m_iWeightCapacity = stats.weight_capacity;
	to.m_sTitle = stats.armor_title;
	to.m_Icon = SUIImage(stats.armor_icon);
	return to;
}

namespace {

// The operative adds its counts to what the two fields hold: start both at 0.
void ReadCharges(const ISimOperative& op, SOpPropertyInfo& p) {
	p.m_iCharges = 0;
	p.m_iChargesLeft = 0;
	// A place without a name has nothing to ask for and stays at 0 of 0. A failed answer is put
	// back to 0 as well, so no partial count is shown.
	if (!p.m_sName.IsEmpty() && !op.GetCharges(p.m_sName.GetText(), &p.m_iCharges, &p.m_iChargesLeft)) {
		p.m_iCharges = 0;
		p.m_iChargesLeft = 0;
	}
}

SOpPropertyInfo MakeProperty(const ISimOperative& op, const String& name, I32 unlockLevel, bool bOwned) {
	SOpPropertyInfo p;
	p.m_sName = name;
	p.m_iUnlockLevel = unlockLevel;
	p.m_bOwned = bOwned;
	ReadCharges(op, p);
	return p;
}

// Most reads find the same texts again: copy only what changed.
void OpInfoCopyText(String& to, const String& from) {
	if (!to.Equals(from))
		to = from;
}

bool Contains(const TArray<String>& list, const String& name) {
	for (UI32 i = 0; i < list.GetCount(); ++i)
		if (list[i].Equals(name))
			return true;
	return false;
}

} // namespace

void IUIOperativeInfo::ReadOperative(const ISimOperative* pOperative) {
	if (!pOperative)
		return;
	const ISimOperative& op = *pOperative;
	SOperativeInfo& info = m_Info;
	OpInfoCopyText(info.m_sName, op.GetId());
	OpInfoCopyText(info.m_sRole, op.GetRole());
	OpInfoCopyText(info.m_sStation, op.GetStation());
	const ISimOperativeAppearance* pLook = op.GetAppearance();
	// The key is the name card's title: the same name id finds the same card.
	const auto* pNamed = dynamic_cast<const CSimOperativeAppearance*>(pLook);
	// The key is fetched again on the first read, for an appearance of another type, or when the
	// name id differs. The flag matters because before the first read the stored id stands for
	// nothing, yet could still compare equal.
	if (!pNamed || !m_bNameRead || !m_sNameId.Equals(pNamed->GetNameId()))
		info.m_sNameKey = pLook ? pLook->GetNameKey() : String();
	OpInfoCopyText(m_sNameId, pNamed ? pNamed->GetNameId() : EmptyString());
	m_bNameRead = true;

	const I32 level = I32(op.GetLevel()), weaponLevel = I32(op.GetWeaponLevel()), armorLevel = I32(op.GetArmorLevel());
	// This compares with the remembered role, not info.m_sRole, which was overwritten just above
	// and would match every time.
	const bool bSameRows = m_bRowsRead && m_sRowsRole.Equals(op.GetRole()) && m_iRowsLevel == level &&
		m_iRowsWeapon == weaponLevel && m_iRowsArmor == armorLevel;
	if (!bSameRows) {
		const SSimOperativeStats total = op.GetStats();
		info.m_iHealthMax = I32(total.health_max);
		info.m_iMoraleMax = I32(total.morale_max);
		info.m_iExposureMax = I32(total.exposure_max);
		info.m_Weapon = ReadOpWeaponInfo(op.GetCurrentStats());
		info.m_NextWeapon = ReadOpWeaponInfo(op.GetNextWeaponStats());
		info.m_Armor = ReadOpArmorInfo(op.GetArmorStats());
		info.m_NextArmor = ReadOpArmorInfo(op.GetNextArmorStats());
	}
	// Set on every read, even when the maximum is kept, so a lower limit written into the snapshot
	// lasts only until the next read.
	info.m_iHealthLimit = info.m_iHealthMax;

	info.m_iStatus = I32(op.GetStatus());
	info.m_iLevel = level;
	info.m_iHealth = I32(op.GetHealth());
	info.m_iMorale = I32(op.GetMorale());
	info.m_iTrauma = I32(op.GetTrauma());
	// The operative's own answer sums its stat rows again for the maximum.
	const auto* pOwn = dynamic_cast<const CSimOperative*>(&op);
	// With a kept maximum of 100, a stored 120 reads as 100. A negative maximum is raised to 0
	// first, because clamp needs its upper bound to be no less than its lower one.
	info.m_iExposure = bSameRows && pOwn
		? std::clamp(I32(pOwn->GetStoredExposure()), 0, std::max(info.m_iExposureMax, 0))
		: I32(op.GetExposure());
	info.m_iHappiness = op.GetHappiness();
	info.m_iHappinessMax = op.GetMaxHappiness();
	info.m_iWeaponLevel = weaponLevel;
	info.m_iWeaponLevelMax = I32(op.GetWeaponLevelCap());
	info.m_iArmorLevel = armorLevel;
	info.m_iArmorLevelMax = I32(op.GetArmorLevelCap());
	info.m_iPrice = 0;

	// An operative that is not a CSimOperative has no list texts to compare, so its traits and
	// mutations are rebuilt on each read.
	const bool bSameLists = bSameRows && pOwn && m_sRowsTraits.Equals(pOwn->GetTraits()) &&
		m_sRowsMutations.Equals(pOwn->GetMutations());
	if (bSameLists) {
		// Only the charges move between reads of the same lists.
		for (TArray<SOpPropertyInfo>* pList : {&info.m_aTraits, &info.m_aMutations})
			for (UI32 i = 0; i < pList->GetCount(); ++i)
				ReadCharges(op, (*pList)[i]);
	} else {
		info.m_aTraits.RemoveAll();
		const UI32 traits = op.GetTraitCount();
		// The unlock levels set the length, not the owned count: two traits with levels for four
		// places give two owned entries and two empty ones. A negative level is the only way out
		// of the loop, and owned traits past it are not listed.
		for (UI32 i = 0;; ++i) {
			const I32 unlock = op.GetTraitLevel(i);
			if (unlock < 0)
				break;
			info.m_aTraits.Add(MakeProperty(op, i < traits ? op.GetTrait(i) : String(), unlock, i < traits));
		}
		info.m_aMutations.RemoveAll();
		const UI32 mutations = op.GetMutationCount();
		for (UI32 i = 0;; ++i) {
			const I32 unlock = op.GetMutationLevel(i);
			if (unlock < 0)
				break;
			info.m_aMutations.Add(
				MakeProperty(op, i < mutations ? op.GetMutation(i) : String(), unlock, i < mutations));
		}
	}
	OpInfoCopyText(m_sRowsTraits, pOwn ? pOwn->GetTraits() : EmptyString());
	OpInfoCopyText(m_sRowsMutations, pOwn ? pOwn->GetMutations() : EmptyString());
	if (bSameRows) {
		// Only the charges move between reads of the same rows.
		for (UI32 i = 0; i < info.m_aSkills.GetCount(); ++i)
			ReadCharges(op, info.m_aSkills[i]);
	} else {
		info.m_aSkills.RemoveAll();
		const TArray<String> all = op.GetAllSkills();
		const TArray<String> owned = op.GetSkills();
		for (UI32 h = 0; h < all.GetCount(); ++h) {
			const I32 unlock = op.GetSkillLevel(h);
			if (unlock < 0)
				break;
			// Ownership goes by name, since a skill's position in the full list says nothing about
			// its place among the owned ones.
			info.m_aSkills.Add(MakeProperty(op, all[h], unlock, Contains(owned, all[h])));
		}
		// Owned skills first, each group keeping its order.
		const UI32 n = info.m_aSkills.GetCount();
		// Only an unowned skill directly before an owned one is swapped, which keeps the order
		// inside each group: a, B, c, D with B and D owned becomes B, D, a, c. Testing pass + 1 <
		// n also keeps an empty list from reaching n - 1, which would wrap around.
		for (UI32 pass = 0; pass + 1 < n; ++pass)
			for (UI32 i = n - 1; i > pass; --i)
				if (!info.m_aSkills[i - 1].m_bOwned && info.m_aSkills[i].m_bOwned) {
					const SOpPropertyInfo t = info.m_aSkills[i - 1];
					info.m_aSkills[i - 1] = info.m_aSkills[i];
					info.m_aSkills[i] = t;
				}
	}
	// Remembered last, once everything that depends on the old values has been decided.
	m_bRowsRead = true;
	OpInfoCopyText(m_sRowsRole, op.GetRole());
	m_iRowsLevel = level;
	m_iRowsWeapon = weaponLevel;
	m_iRowsArmor = armorLevel;

	info.m_bTourist = op.IsTourist();
	// Promotion needs full exposure first: the whole check (which sums the
	// stat rows twice) runs only for an operative that could pass it.
	const bool bExposureFull = info.m_iExposureMax < 0 || info.m_iExposure >= info.m_iExposureMax;
	info.m_bCanPromote = bExposureFull && !info.m_bTourist && op.CheckEvolve() == OPCHECK_OK;
	// Gear may rise only up to the operative's own level: weapon level 2 at operative level 3
	// qualifies, level 3 does not.
	info.m_bWeaponUpgradable = info.m_iWeaponLevel < info.m_iLevel && !info.m_bTourist;
	info.m_bArmorUpgradable = info.m_iArmorLevel < info.m_iLevel && !info.m_bTourist;
}

} // namespace vorn
