// What the operative asks of the campaign simulation, in one place.
#include "game/scenario/ScenarioState.h"
#include "game/sim/content/SimCard.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/worldmap/SimEventOption.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/operatives/SimOperativeInternal.h"
#include "game/sim/SimSettings.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"

namespace vorn {

namespace {

// Answers the operative code's questions from one installed simulation pointer, which nearly every
// function here tests first. Definition lookups need only the simulation, while stations, funds
// and the current event also need a campaign. Class and efficiency rows are picked by level, with
// levels past the end of a table held at its last row. When nothing can be found the callers get
// zeros, null or empty values, so they need not test for a simulation themselves.
CSimulation* s_pSimulation = nullptr;

// The zeroed record that stands in for a missing class row.
const SSimOperativeStats& EmptyStats() {
	static const SSimOperativeStats s_Empty;
	return s_Empty;
}

// The row of a class table ("levels", "weapon", "armor") at an index, when
// it is a stat row.
const CSimOperativeStats* FindRow(const String& role, const char* table, I64 index) {
	if (!s_pSimulation || index < 0)
		return nullptr;
	const CDBNode* pClass = FindSimChild(s_pSimulation->GetClassDefs(), role.GetText(), &CDBNode::s_ClassDesc);
	if (!pClass)
		return nullptr;
	const DBConstRef rows = DBConstRef(pClass).FindChild(table);
	const I64 count = rows.GetChildCount();
	if (count <= 0)
		return nullptr;
	// A level beyond the table uses the last row: with 5 rows, index 7 becomes 4.
	if (index > count - 1)
		index = count - 1;
	const CMetaData* pRow = rows.GetChild(I32(index)).Get();
	// Children of the table can be of other types, so the type is tested before the cast below.
	if (!pRow || !IsKindOf(pRow, &CSimOperativeStats::s_ClassDesc))
		return nullptr;
	return static_cast<const CSimOperativeStats*>(pRow);
}

// Returns a copy, so the caller holds no pointer into the database. A missing row is reported only
// when a simulation is installed; otherwise the zeroed record comes back silently.
SSimOperativeStats RowOrReport(const CSimOperativeStats* pRow, const char* message) {
	if (pRow)
		return pRow->GetStats();
	// The message goes through "%s" so that a percent sign in it would not be read as a format.
	if (s_pSimulation)
		s_pSimulation->ReportError("%s", message);
	return EmptyStats();
}

// Stands in when there is no simulation: every lookup of it finds nothing.
CSimOperativeAppearance& DetachedEmptyAppearance() {
	// Made once, on first use, and kept alive by the reference taken here, which is not released.
	// Callers share this one object, so a change made through one pointer shows up for the others.
	static CSimOperativeAppearance* s_pAppearance = [] {
		CSimOperativeAppearance* p = new CSimOperativeAppearance();
		p->AddRef();
		p->SetName("EmptyOperativeAppearance");
		return p;
	}();
	return *s_pAppearance;
}

} // namespace

// Stores a plain pointer and takes no reference. Whoever installs a simulation must pass null, or
// another one, before it is destroyed, or the functions below would use a dangling pointer.
void SetOperativeSimulation(CSimulation* pSimulation) { s_pSimulation = pSimulation; }
CSimulation* GetOperativeSimulation() { return s_pSimulation; }

namespace SimOp {

ISimOperativeAppearance* EmptyAppearance() {
	if (!s_pSimulation || !s_pSimulation->GetCampaignNode().IsValid())
		return &DetachedEmptyAppearance();
	const DBRef empty = s_pSimulation->GetCampaignNode().GetOrCreateChild("empty");
	const DBRef child = empty.CreateChild("sim_OperativeAppearance", "EmptyOperativeAppearance");
	CDBNode* pNode = child.GetNode();
	// The campaign's own node is used only if it really has the appearance type; otherwise the
	// detached object stands in, which keeps the result non-null.
	if (pNode && IsKindOf(pNode, &CSimOperativeAppearance::s_ClassDesc))
		return static_cast<CSimOperativeAppearance*>(pNode);
	return &DetachedEmptyAppearance();
}

// Row indices are computed on the level read as a signed 32-bit value, so
// a level of 2^31 or more (the unset 0xFFFFFFFF among them) counts as
// negative: it finds no level row, and the first gear row.
I64 SignedRowIndex(UI32 level) { return I64(I32(level)) - 1; }

SSimOperativeStats LevelData(const String& role, UI32 level) {
	// Level 0 and every "negative" level find no row.
	return RowOrReport(FindRow(role, "levels", SignedRowIndex(level)), "OperativeLevelData: no valid level data found");
}

SSimOperativeStats WeaponData(const String& role, UI32 level) {
	// Gear differs from level data in holding low indices at 0, so an operative without a gear
	// level still gets the first row. With 3 rows, levels 0 and 1 give row 0, level 3 gives row 2,
	// and level 9 is cut back to row 2 by FindRow.
	const I64 index = SignedRowIndex(level) > 0 ? SignedRowIndex(level) : 0;
	return RowOrReport(FindRow(role, "weapon", index), "OperativeWeaponData: no weapon found");
}

SSimOperativeStats ArmorData(const String& role, UI32 level) {
	const I64 index = SignedRowIndex(level) > 0 ? SignedRowIndex(level) : 0;
	return RowOrReport(FindRow(role, "armor", index), "OperativeArmorData: no Armor found");
}

DBConstRef OperativeClasses() { return s_pSimulation ? s_pSimulation->GetClassDefs() : DBConstRef(); }
DBConstRef OperativeAppearances() { return s_pSimulation ? s_pSimulation->GetAppearanceDefs() : DBConstRef(); }
DBConstRef OperativeNames() { return s_pSimulation ? s_pSimulation->GetNameDefs() : DBConstRef(); }
DBConstRef TraitDefs() { return s_pSimulation ? s_pSimulation->GetTraitDefs() : DBConstRef(); }
DBConstRef MutationDefs() { return s_pSimulation ? s_pSimulation->GetMutationDefs() : DBConstRef(); }
DBConstRef SkillDefs() { return s_pSimulation ? s_pSimulation->GetSkillDefs() : DBConstRef(); }

ISimOperativeEffect* FindEffect(const String& name) {
	// The name is checked before the lookup, so an unset effect key simply finds no card.
	if (!s_pSimulation || !IsValidSimId(name))
		return nullptr;
	return s_pSimulation->FindOperativeEffect(name.GetText());
}

namespace {
// A simulation can be installed before it has a campaign, so station, fund and event access tests
// for both.
bool HasCampaign() { return s_pSimulation && s_pSimulation->HasCampaign(); }
} // namespace

CSimStation* Armory() { return HasCampaign() ? s_pSimulation->GetArmoryStation() : nullptr; }
CSimStation* Treatment() { return HasCampaign() ? s_pSimulation->GetTreatmentStation() : nullptr; }
CSimStation* Barracks() { return HasCampaign() ? s_pSimulation->GetBarracksStation() : nullptr; }
CSimStation* Hospital() { return HasCampaign() ? s_pSimulation->GetHospitalStation() : nullptr; }

String StationName(const CSimStation* pStation) { return pStation ? pStation->GetName() : String(); }

UI32 StationEfficiencyLevel(const CSimStation* pStation) {
	// A null station gives 0, which keeps it apart from a real station with no stored level, which
	// gives 1.
	return pStation ? DBConstRef(pStation).GetUI32("efficiency_level", 1) : 0;
}

namespace {
DBConstRef EfficiencyRows(const CSimStation* pStation) {
	if (!pStation || !s_pSimulation)
		return DBConstRef();
	const DBConstRef stations = s_pSimulation->GetBasecampDefs().FindChild("stations");
	// The definition is matched by the station's node name, so a station whose name has no
	// definition has no efficiency rows.
	const CDBNode* pDef = FindSimChild(stations, pStation->GetName().GetText(), &CDBNode::s_ClassDesc);
	return pDef ? DBConstRef(pDef).FindChild("efficiency") : DBConstRef();
}
} // namespace

UI32 StationEfficiencyLevelCount(const CSimStation* pStation) {
	const I32 rows = EfficiencyRows(pStation).GetChildCount();
	return rows > 0 ? UI32(rows) : 0;
}

DBConstRef StationEfficiencyRow(const CSimStation* pStation) {
	const DBConstRef rows = EfficiencyRows(pStation);
	const I64 count = rows.GetChildCount();
	if (count <= 0)
		return DBConstRef();
	// Widened to 64 bits before the subtraction, so level 0 becomes -1 and is raised to 0 rather
	// than wrapping to a huge index. With 4 rows, level 0 gives row 0, level 3 gives row 2 and
	// level 9 gives row 3.
	I64 index = I64(StationEfficiencyLevel(pStation)) - 1;
	if (index < 0)
		index = 0;
	if (index > count - 1)
		index = count - 1;
	return rows.GetChild(I32(index));
}

I32 StationCommandFee(const CSimStation* pStation, const char* command, UI32 level) {
	if (!pStation || !s_pSimulation)
		return 0;
	const I64 value = s_pSimulation->GetBalanceValue(pStation->GetName(), level, String(command));
	// Balance values hold costs as negative numbers, so -150 becomes a fee of 150, and a positive
	// value would become a negative fee. The lowest 32-bit value has no positive counterpart in 32
	// bits, so it is held at the highest one.
	return value == INT32_MIN ? INT32_MAX : I32(-value);
}

I32 PlayerFunds() { return HasCampaign() ? s_pSimulation->GetResources().GetFunds() : 0; }

void AddFunds(I32 amount) {
	if (HasCampaign())
		s_pSimulation->GetResources().AddFunds(amount);
}

ISimEvent* CurrentEvent() { return HasCampaign() ? s_pSimulation->GetCurrentEvent() : nullptr; }

String EventReason(const ISimEvent* pEvent) {
	if (!pEvent)
		return String();
	return pEvent->GetReason();
}

UI32 EventSeverity(const ISimEvent* pEvent) { return pEvent ? pEvent->GetSeverity() : 0; }

I32 OptionHealth(const ISimEventOption* pOption) { return pOption ? pOption->GetHealth() : 0; }
I32 OptionMorale(const ISimEventOption* pOption) { return pOption ? pOption->GetMorale() : 0; }
I32 OptionExposure(const ISimEventOption* pOption) { return pOption ? pOption->GetExposure() : 0; }

I32 TouristRewardFactor() {
	// Falls back to the default settings and not to 0, so the factor stays usable without a
	// simulation.
	return s_pSimulation ? s_pSimulation->GetSettings().m_iTouristRewardFactor
						 : CSimSettings::GetDefault().m_iTouristRewardFactor;
}

I32 RewardCash(UI32 severity) {
	if (!s_pSimulation)
		return 0;
	// A severity whose balance record has no "cash" key pays 0.
	return s_pSimulation->GetRewardBalance(severity).GetI32("cash", 0);
}

bool MissionAbilityCharges(const String& operative, const char* source, I32* pTotal, I32* pRemaining) {
	// Outside a mission the counts come from the effect cards.
	if (!HasCampaign() || s_pSimulation->GetState() != SIMSTATE_SCENARIO)
		return false;
	const DBRef run = s_pSimulation->GetScenarioNode().FindChild("run_state");
	if (!IsKindOf(run.Get(), &CScenarioRunState::s_ClassDesc))
		return false;
	// The counts are written only by this call. On the earlier false returns both outputs keep
	// what the caller put there, so they must not be read unless the result is true.
	return static_cast<const CScenarioRunState*>(run.Get())->GetAbilityCharges(operative, source, pTotal, pRemaining);
}

} // namespace SimOp
} // namespace vorn
