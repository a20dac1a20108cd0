// Stations: slot lookups, levels, upgrades and fees.
#include "game/sim/stations/SimStation.h"

#include "engine/core/math/Saturate.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStationInternal.h"
#include "game/sim/Simulation.h"

namespace vorn {

VORN_DEFINE_SIMNODE(CSimStation, CSimSlotContainer, "sStn", "sim_Station");

namespace {

const char kCapacity[] = "capacity";
const char kEfficiency[] = "efficiency";

// Widened before negating, because -2147483648 has no positive counterpart in 32 bits.
I64 Magnitude(I32 value) { return value < 0 ? -I64(value) : I64(value); }

} // namespace

CSimStation::CSimStation() {
	// Levels count from 1, while the definition rows they select count from 0; GetLevelRow
	// converts between them.
	SimBindKey(*this, "capacity_level", UI32(1), &m_uiCapacityLevel);
	SimBindKey(*this, "efficiency_level", UI32(1), &m_uiEfficiencyLevel);
}

// ---- slots ------------------------------------------------------------------------

CSimOperative* CSimStation::GetOperative(UI32 index) const {
	// A station with child nodes, as the barracks has, is indexed by child; one without children
	// goes through its slot ids.
	if (GetNumChildren() == 0)
		return CSimSlotContainer::GetOperative(index);
	// A larger index would turn negative in the cast to I32 below.
	if (index > UI32(0x7FFFFFFF))
		return nullptr;
	return static_cast<CSimOperative*>(GetSimChildAt(this, I32(index), &CSimOperative::s_ClassDesc));
}

// Searches this station's own children, not its slots. The base class calls it on the barracks to
// turn a slot's id into an operative.
CSimOperative* CSimStation::FindOperative(const char* name) const { return FindSimChild<CSimOperative>(this, name); }

ESimOpCheck CSimStation::CanAssign(CSimOperative* pOperative, UI32 index) const {
	// Must come first: it rules out a null operative, which the next check dereferences.
	const ESimOpCheck base = CSimSlotContainer::CanAssign(pOperative, index);
	if (base != OPCHECK_OK)
		return base;
	const ESimOpCheck banned = pOperative->CheckStation(this);
	if (banned != OPCHECK_OK)
		return banned;
	// Fees are signed, with a cost below zero. Funds of 300 and a fee of -500 give -200 and are
	// refused, while funds of 500 give 0 and pass. The 64-bit sum cannot overflow.
	if (I64(SimStn::PlayerFunds()) + GetSlotFee(index, pOperative) < 0)
		return OPCHECK_FUNDS;
	return OPCHECK_OK;
}

bool CSimStation::Assign(CSimOperative* pOperative, UI32 index) {
	if (!CSimSlotContainer::Assign(pOperative, index))
		return false;
	const I32 fee = GetSlotFee(index, pOperative);
	// The amount is stored with the operative so that Recall reverses exactly what was booked,
	// even if the station's fee has changed since.
	pOperative->SetInt("slot_funds", fee);
	SimStn::AddFunds(fee);
	return true;
}

// ---- definition and levels ------------------------------------------------------------

DBConstRef CSimStation::GetDefinition() const {
	CSimulation* pSim = SimStn::Simulation();
	if (!pSim)
		return DBConstRef();
	const DBConstRef stations = pSim->GetBasecampDefs().FindChild("stations");
	// The station's node name is also the key of its definition, so a node under another name
	// finds different data or none.
	return DBConstRef(FindSimChild(stations, GetName().GetText(), &CDBNode::s_ClassDesc));
}

// Clamps the level to the rows there are: with three rows, levels 0 and 1 give row 0, level 3
// gives row 2 and level 9 also gives row 2. A missing track gives an invalid reference.
DBConstRef CSimStation::GetLevelRow(const char* track, UI32 level) const {
	const DBConstRef rows = GetDefinition().FindChild(track);
	const I64 count = rows.GetChildCount();
	if (count <= 0)
		return DBConstRef();
	// Signed 64-bit arithmetic makes level 0 into -1, which is then clamped; unsigned it would
	// wrap to a huge index and select the last row.
	I64 index = I64(level) - 1;
	if (index < 0)
		index = 0;
	if (index > count - 1)
		index = count - 1;
	return rows.GetChild(I32(index));
}

UI32 CSimStation::GetUpgradeLevelCount(const char* track) const {
	const I32 count = GetDefinition().FindChild(track).GetChildCount();
	return count > 0 ? UI32(count) : 0;
}

I32 CSimStation::GetCapacity() const { return GetLevelRow(kCapacity, m_uiCapacityLevel).GetI32(kCapacity, 0); }

UI32 CSimStation::GetMaxCapacity() const {
	// The row count used as a level selects the last row. A negative capacity in the data is
	// reported as 0.
	const I32 capacity = GetLevelRow(kCapacity, GetUpgradeLevelCount(kCapacity)).GetI32(kCapacity, 0);
	return capacity > 0 ? UI32(capacity) : 0;
}

DBConstRef CSimStation::GetEfficiencyRow() const { return GetLevelRow(kEfficiency, m_uiEfficiencyLevel); }

// The price of an upgrade stands in the row of the level it leads to: at level 1 it is read from
// row 1. At the top level the clamp returns the last row again, but CheckUpgrade answers
// OPCHECK_MAXED before looking at the price.
TSimResources<DBConstRef> CSimStation::GetCapacityUpgradeCost() const {
	return TSimResources<DBConstRef>(GetLevelRow(kCapacity, SatAdd(m_uiCapacityLevel, UI32(1))));
}

TSimResources<DBConstRef> CSimStation::GetEfficiencyUpgradeCost() const {
	return TSimResources<DBConstRef>(GetLevelRow(kEfficiency, SatAdd(m_uiEfficiencyLevel, UI32(1))));
}

UI32 CSimStation::GetInstantCommandCount() const {
	const I32 count = GetDefinition().FindChild("instant").GetChildCount();
	return count > 0 ? UI32(count) : 0;
}

String CSimStation::GetInstantCommand(UI32 index) const {
	if (index > UI32(0x7FFFFFFF))
		return String();
	const String empty;
	return GetDefinition().FindChild("instant").GetChild(I32(index)).GetString("command", empty);
}

// ---- upgrades -------------------------------------------------------------------------

bool CSimStation::IsHeadquarter() const { return GetName() == String(HEADQUARTER); }

UI32 CSimStation::GetHeadquarterLevel() const {
	CSimulation* pSim = SimStn::Simulation();
	const CSimStation* pHeadquarter = pSim ? pSim->GetHeadquarterStation() : nullptr;
	// Without a headquarter the limit is 1, so a station bound by it cannot rise above level 1.
	return pHeadquarter ? pHeadquarter->GetEfficiencyLevel() : 1;
}

// Takes the current level, not the wanted one. With three rows, level 2 and a headquarter at level
// 2, the answer is OPCHECK_HEADQUARTER_LEVEL; with the headquarter at 3 the price decides.
ESimOpCheck CSimStation::CheckUpgrade(UI32 level, UI32 rowCount, bool bHeadquarterLimit, const ISimResources& price) const {
	if (level >= rowCount)
		return OPCHECK_MAXED;
	if (bHeadquarterLimit && level >= GetHeadquarterLevel())
		return OPCHECK_HEADQUARTER_LEVEL;
	const CSimulation* pSim = SimStn::Simulation();
	const TSimResources<DBConstRef> stock = pSim ? pSim->GetResources() : TSimResources<DBConstRef>();
	// Prices count by size whatever their sign, so -500 and 500 both need 500 in stock.
	if (stock.GetFunds() < Magnitude(price.GetFunds()) ||
		stock.GetBiologicalSamples() < Magnitude(price.GetBiologicalSamples()) ||
		stock.GetResearchDocuments() < Magnitude(price.GetResearchDocuments()) ||
		stock.GetExperimentalTechnology() < Magnitude(price.GetExperimentalTechnology()))
		return OPCHECK_FUNDS;
	return OPCHECK_OK;
}

ESimOpCheck CSimStation::CanUpgradeCapacity() const {
	// A station without an efficiency track grows only as far as the headquarter.
	const bool bLimited = !IsHeadquarter() && !GetEfficiencyRow().IsValid();
	return CheckUpgrade(m_uiCapacityLevel, GetUpgradeLevelCount(kCapacity), bLimited, GetCapacityUpgradeCost());
}

ESimOpCheck CSimStation::CanUpgradeEfficiency() const {
	// The headquarter is exempt because the limit is its own efficiency level, which would block
	// each of its upgrades.
	return CheckUpgrade(m_uiEfficiencyLevel, GetUpgradeLevelCount(kEfficiency), !IsHeadquarter(), GetEfficiencyUpgradeCost());
}

void CSimStation::CountUpgradeInProfile() const {
	ISimStationHost* pHost = GetSimStationHost();
	const DBRef profile = pHost ? pHost->GetProfile() : DBRef();
	if (profile.IsValid())
		profile.SetUI32("stations_upgraded", SatAdd(profile.GetUI32("stations_upgraded", 0), UI32(1)));
}

bool CSimStation::UpgradeCapacity() {
	if (CanUpgradeCapacity() != OPCHECK_OK)
		return false;
	// Paid before the level rises, since the cost is derived from the current level and would
	// otherwise be that of the following upgrade.
	if (CSimulation* pSim = SimStn::Simulation())
		pSim->GetResources().SubtractMagnitude(GetCapacityUpgradeCost());
	++m_uiCapacityLevel;
	// A station that also has an efficiency track is counted when that track reaches its last row,
	// not here.
	if (m_uiCapacityLevel == GetUpgradeLevelCount(kCapacity) && !GetEfficiencyRow().IsValid())
		CountUpgradeInProfile();
	return true;
}

bool CSimStation::UpgradeEfficiency() {
	if (CanUpgradeEfficiency() != OPCHECK_OK)
		return false;
	if (CSimulation* pSim = SimStn::Simulation())
		pSim->GetResources().SubtractMagnitude(GetEfficiencyUpgradeCost());
	++m_uiEfficiencyLevel;
	if (m_uiEfficiencyLevel == GetUpgradeLevelCount(kEfficiency)) {
		CountUpgradeInProfile();
		if (IsHeadquarter()) {
			// Needs only the host, so it is reported even when there is no profile to count in.
			if (ISimStationHost* pHost = GetSimStationHost())
				pHost->ReportAchievement("tqv_headquarter_max");
		}
	}
	return true;
}

bool CSimStation::DowngradeCapacity() {
	if (m_uiCapacityLevel < 2)
		return false;
	// Taken before the level drops, so that the loop below covers just the indices that disappear.
	// Recall does not check the index against the slot count and can still empty them.
	const UI32 oldSlots = GetSlotCount();
	--m_uiCapacityLevel;
	// With the level already lowered, the upgrade cost is the price of the level just given up:
	// going from 3 to 2 returns what 2 to 3 costs.
	if (CSimulation* pSim = SimStn::Simulation())
		pSim->GetResources().AddMagnitude(GetCapacityUpgradeCost());
	// The slots that are gone would strand their operatives out of play: they
	// go back to the barracks as a recall would send them.
	for (UI32 i = GetSlotCount(); i < oldSlots; ++i)
		if (!GetSlotValue(i).IsEmpty())
			Recall(i, true);
	return true;
}

bool CSimStation::DowngradeEfficiency() {
	if (m_uiEfficiencyLevel < 2)
		return false;
	// Lowered first for the same reason as in DowngradeCapacity; no slots are recalled here.
	--m_uiEfficiencyLevel;
	if (CSimulation* pSim = SimStn::Simulation())
		pSim->GetResources().AddMagnitude(GetEfficiencyUpgradeCost());
	return true;
}

} // namespace vorn
