// Weapon and armour upgrades, their caps and prices, and the deployment and
// field hospital checks.
#include "game/sim/operatives/SimOperative.h"

#include "game/sim/operatives/SimOperativeInternal.h"

namespace vorn {

namespace {

// A signed cap from data, clamped into the unsigned range.
UI32 ReadCap(const char* key) {
	// A missing key reads as 0, and a cap of 0 blocks every upgrade of that track, since no gear
	// level is below it.
	const I32 cap = SimOp::StationEfficiencyRow(SimOp::Armory()).GetI32(key, 0);
	return cap > 0 ? UI32(cap) : 0;
}

bool SameStation(const String& a, const String& b) { return a.GetLength() == b.GetLength() && a.Equals(b, false); }

// The rules shared by both gear tracks, all comparisons unsigned.
ESimOpCheck CheckGearUpgrade(const CSimOperative& op, UI32 gearLevel, UI32 cap, I32 cost, bool bIgnorePrice) {
	if (op.IsTourist())
		return OPCHECK_TOURIST;
	// The cap comes from the armoury's efficiency row, so reaching it has three readings: an
	// armoury at its top level answers maxed, gear that has caught up with the operative answers
	// level, and otherwise the armoury has to grow first. With gear 2, cap 2, operative level 3
	// and an armoury below its top, the answer is OPCHECK_STATION_LEVEL.
	if (gearLevel >= cap) {
		const CSimStation* pArmory = SimOp::Armory();
		if (SimOp::StationEfficiencyLevel(pArmory) >= SimOp::StationEfficiencyLevelCount(pArmory))
			return OPCHECK_MAXED;
		if (gearLevel >= op.GetLevel())
			return OPCHECK_LEVEL;
		return OPCHECK_STATION_LEVEL;
	}
	if (gearLevel >= op.GetLevel())
		return OPCHECK_LEVEL;
	if (bIgnorePrice)
		return OPCHECK_OK;
	// The cost carries its sign, and a charge is negative. Funds of 100 with a cost of -150 make
	// -50 and are refused, while -100 leaves exactly 0 and passes. The sum is taken in 64 bits so
	// that it cannot wrap.
	if (I64(SimOp::PlayerFunds()) + cost < 0)
		return OPCHECK_FUNDS;
	return OPCHECK_OK;
}

} // namespace

UI32 CSimOperative::GetWeaponLevelCap() const { return ReadCap("max_weapon_level"); }

UI32 CSimOperative::GetArmorLevelCap() const { return ReadCap("max_armor_level"); }

I32 CSimOperative::GetWeaponUpgradeCost() const {
	return SimOp::StationCommandFee(SimOp::Armory(), "upgrade_weapon", m_uiWeaponLevel);
}

I32 CSimOperative::GetArmorUpgradeCost() const {
	return SimOp::StationCommandFee(SimOp::Armory(), "upgrade_armor", m_uiArmorLevel);
}

ESimOpCheck CSimOperative::CheckWeaponUpgrade(bool bIgnorePrice) const {
	return CheckGearUpgrade(*this, m_uiWeaponLevel, GetWeaponLevelCap(), GetWeaponUpgradeCost(), bIgnorePrice);
}

ESimOpCheck CSimOperative::CheckArmorUpgrade(bool bIgnorePrice) const {
	return CheckGearUpgrade(*this, m_uiArmorLevel, GetArmorLevelCap(), GetArmorUpgradeCost(), bIgnorePrice);
}

bool CSimOperative::UpgradeWeapon(bool bFree) {
	if (CheckWeaponUpgrade(bFree) != OPCHECK_OK)
		return false;
	// The fee is looked up by the current weapon level, so it is read before the level rises;
	// afterwards it would be the price of the next step.
	const I32 cost = GetWeaponUpgradeCost();
	m_uiWeaponLevel += 1;
	if (!bFree)
		SimOp::AddFunds(cost);
	return true;
}

bool CSimOperative::UpgradeArmor(bool bFree) {
	if (CheckArmorUpgrade(bFree) != OPCHECK_OK)
		return false;
	const I32 cost = GetArmorUpgradeCost();
	m_uiArmorLevel += 1;
	// The armour row may change health_max: health follows at once.
	ResetHealth();
	if (!bFree)
		SimOp::AddFunds(cost);
	return true;
}

ESimOpCheck CSimOperative::CheckDeploy() const {
	// No tourist test: tourists go on expeditions.
	if (GetStatus() != OPSTATUS_ACTIVE)
		return OPCHECK_UNAVAILABLE;
	if (m_uiTrauma == MAX_TRAUMA)
		return OPCHECK_UNAVAILABLE;
	if (!SameStation(m_strStation, SimOp::StationName(SimOp::Barracks())))
		return OPCHECK_OTHER_STATION;
	return OPCHECK_OK;
}

ESimOpCheck CSimOperative::CheckHeal() const {
	if (IsTourist())
		return OPCHECK_TOURIST;
	// OPCHECK_MAXED here means there is no trauma to treat; lost health or morale alone does not
	// qualify.
	if (m_uiTrauma == 0)
		return OPCHECK_MAXED;
	if (GetStatus() == OPSTATUS_MIA)
		return OPCHECK_MIA;
	if (SameStation(m_strStation, SimOp::StationName(SimOp::Barracks())) ||
		SameStation(m_strStation, SimOp::StationName(SimOp::Hospital())))
		return OPCHECK_OK;
	return OPCHECK_OTHER_STATION;
}

} // namespace vorn
