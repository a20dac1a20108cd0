// The simulation's operative commands (heal, exposure, gear upgrades,
// evolve, cleanse, retire, the squad's items), the class-row lookups the
// operatives ask for, the squad's travel settings, and the way an operative
// leaves the barracks for the graveyard.
#include "engine/core/text/Runtime.h"
#include "engine/core/text/StringUtil.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/operatives/SimOperativeInternal.h"
#include "game/sim/SimSettings.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"
#include "game/sim/host/SimArgs.h"

namespace vorn {

namespace {

// Level 0 reads the first row as level 1 does; the row lookup clamps the top.
UI32 RowLevel(UI32 level) { return level > 0 ? level : 1; }

} // namespace

// ---- operative data -------------------------------------------------------------

SSimOperativeStats CSimulation::OperativeLevelData(const String& role, UI32 level) {
	return SimOp::LevelData(role, RowLevel(level));
}

SSimOperativeStats CSimulation::OperativeWeaponData(const String& role, UI32 level) {
	return SimOp::WeaponData(role, RowLevel(level));
}

SSimOperativeStats CSimulation::OperativeArmorData(const String& role, UI32 level) {
	return SimOp::ArmorData(role, RowLevel(level));
}

// Only a direct child of "stations" can match: FindSimChild refuses a null or empty name and one
// holding a '.', and the reference returned is then null.
DBConstRef CSimulation::GetStationDef(const char* name) {
	return DBConstRef(FindSimChild(GetBasecampDefs().FindChild("stations"), name, &CDBNode::s_ClassDesc));
}

Real CSimulation::GetSquadSpeed() const { return GetSettings().m_fSquadSpeed; }

Real CSimulation::GetSquadEventDistance() const { return GetSettings().m_fSquadEventDistance; }

// ---- leaving the barracks ---------------------------------------------------------

void CSimulation::MoveToGraveyard(CSimOperative* pOperative) {
	CSimStation* pGraveyard = GetGraveyardStation();
	if (!pOperative || !pGraveyard)
		return;
	// Held across the move: the old parent drops its count first.
	const DBRef operative(pOperative);
	operative.SetString("station", pGraveyard->GetName());
	DBRef(pGraveyard).AddChild(operative, false);
}

// Looks the operative up in the barracks, cuts its ties to the campaign and then hands it to
// MoveToGraveyard. An unknown name or a missing barracks ends in the error before anything has
// changed. The 1 tells that the operative was found; MoveToGraveyard reports nothing back.
I32 CSimulation::KillOperative(const String& name) {
	CSimStation* pBarracks = GetBarracksStation();
	CSimOperative* pOperative = pBarracks ? pBarracks->FindOperative(name.GetText()) : nullptr;
	if (!pOperative)
		return ReportError("KillOperative: invalid operative: %s", name.GetText());
	// Keeps a count on the record to the end of the function, because nodes are removed below and
	// pOperative is still used after that.
	const DBRef operative(pOperative);
	if (pOperative->IsTourist())
		ModifyPlayerTags(String("tourists_deaths"));
	ForgetMissingOperative(name);

	// Every pending world-map action loses the operative's entries; an
	// action left without entries goes too, whatever it was waiting for.
	const DBRef pending = m_Campaign.FindChild("wait_for_wm");
	// Both loops run from the last child down, since a removal shifts the children behind it: with
	// children 0, 1 and 2, taking out 1 moves 2 into its place, and that one has been seen
	// already. Counting up would skip it.
	for (I32 i = pending.GetChildCount() - 1; i >= 0; --i) {
		DBRef action = pending.GetChild(i);
		for (I32 j = action.GetChildCount() - 1; j >= 0; --j) {
			DBRef entry = action.GetChild(j);
			if (entry.GetName().Equals(name, true))
				entry.RemoveFromParent();
		}
		if (action.GetChildCount() == 0)
			action.RemoveFromParent();
	}
	MoveToGraveyard(pOperative);
	return 1;
}

// ---- commands ------------------------------------------------------------------------

namespace {

// Null stands for a missing barracks as well as for an unknown name, so the commands answer both
// with the same "invalid operative" error.
CSimOperative* FindHired(CSimulation& sim, const String& name) {
	CSimStation* pBarracks = sim.GetBarracksStation();
	return pBarracks ? pBarracks->FindOperative(name.GetText()) : nullptr;
}

} // namespace

// Does not test the simulation state, unlike the commands below that ask for the base camp. The
// caller must pass two arguments, the operative's name and the amount, as their number is not
// tested here.
I32 CSimulation::Command_Heal(const TArray<String>& args) {
	const I32 amount = SimArgToInt(args[1], false);
	CSimOperative* pOperative = FindHired(*this, args[0]);
	if (!pOperative)
		return ReportError("heal: invalid operative");
	pOperative->HealTrauma(amount);
	Print("heal: %s healed by %d", args[0].GetText(), amount);
	return 1;
}

I32 CSimulation::Command_Exposure(const TArray<String>& args) {
	const I32 amount = SimArgToInt(args[1]);
	// A zero amount is done before the name is looked up, so it answers 1 even if there is no such
	// operative. Any other value goes to Expose as it is.
	if (amount == 0)
		return 1;
	CSimOperative* pOperative = FindHired(*this, args[0]);
	if (!pOperative)
		return ReportError("exposure: invalid operative");
	pOperative->Expose(amount);
	Print("exposure: %s exposed by %d", args[0].GetText(), amount);
	return 1;
}

// The tests run from the state to the operative to the upgrade, and the first to fail gives the
// error. Whether an upgrade is possible is left to UpgradeWeapon; its refusal is only reported
// here.
I32 CSimulation::Command_UpgradeWeapon(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("upgrade_weapon: state is not BASECAMP");
	CSimOperative* pOperative = FindHired(*this, args[0]);
	if (!pOperative)
		return ReportError("upgrade_weapon: invalid operative");
	if (!pOperative->UpgradeWeapon(false))
		return ReportError("upgrade_weapon: can't upgrade operative weapon");
	Print("upgrade_weapon: success");
	return 1;
}

I32 CSimulation::Command_UpgradeArmor(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("upgrade_armor: state is not BASECAMP");
	CSimOperative* pOperative = FindHired(*this, args[0]);
	if (!pOperative)
		return ReportError("upgrade_armor: invalid operative");
	if (!pOperative->UpgradeArmor(false))
		return ReportError("upgrade_armor: can't upgrade operative armor");
	Print("upgrade_armor: success");
	return 1;
}

I32 CSimulation::Command_Evolve(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("evolve: state is not BASECAMP");
	CSimOperative* pOperative = FindHired(*this, args[0]);
	if (!pOperative)
		return ReportError("evolve: invalid operative");
	if (!pOperative->Evolve())
		return ReportError("evolve: can't evolve operative");
	Print("evolve: success");
	return 1;
}

// Makes the same state and name tests as Command_Evolve but calls LevelUp directly, so Evolve has
// no say in it.
I32 CSimulation::Command_ForceEvolve(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("force_evolve: state is not BASECAMP");
	CSimOperative* pOperative = FindHired(*this, args[0]);
	if (!pOperative)
		return ReportError("force_evolve: invalid operative");
	if (!pOperative->LevelUp())
		return ReportError("force_evolve: can't evolve operative");
	Print("force_evolve: success");
	return 1;
}

I32 CSimulation::Command_Cleanse(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("cleanse: state is not BASECAMP");
	CSimOperative* pOperative = FindHired(*this, args[0]);
	if (!pOperative)
		return ReportError("cleanse: invalid operative");
	if (!pOperative->Cleanse())
		return ReportError("cleanse: can't cleanse operative");
	Print("cleanse: success");
	return 1;
}

// Recalls the operative from the station it stands in, then lets KillOperative do the record
// keeping and the move to the graveyard. One whose station is the barracks itself goes straight to
// the second step.
I32 CSimulation::Command_Retire(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("retire: state is not BASECAMP");
	CSimOperative* pOperative = FindHired(*this, args[0]);
	if (!pOperative)
		return ReportError("retire: invalid operative");
	const DBRef operative(pOperative);
	CSimStation* pBarracks = GetBarracksStation();
	const String station = pOperative->GetStation();
	// The squad is no station: a squad member is killed without freeing a slot.
	if (!pBarracks || !(station == pBarracks->GetName())) {
		if (CSimStation* pStation = FindStation(station.GetText()))
			pStation->RecallOperative(pOperative, true);
	}
	// KillOperative searches the barracks by id once more, so the record must still be a child of
	// the barracks at this point.
	KillOperative(pOperative->GetId());
	Print("retire: success");
	return 1;
}

I32 CSimulation::Command_RefundAll(const TArray<String>&) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("refund: state is not BASECAMP");
	if (CSimSquad* pSquad = GetSquad())
		pSquad->RefundAllItems(1.0f);
	// Flow scripts repeat a line until it answers non-zero.
	return 1;
}

I32 CSimulation::Command_SquadAddItem(const TArray<String>& args) {
	String item;
	I32 count = 0;
	// One argument is an item and means one piece, two are an item and a count. With none, or more
	// than two, the name stays empty and the count 0, which leads to the error at the end.
	if (args.GetCount() == 1) {
		item = args[0];
		count = 1;
	} else if (args.GetCount() == 2) {
		item = args[0];
		count = SimArgToInt(args[1]);
	}
	CSimSquad* pSquad = GetSquad();
	// A name no item definition carries would sit in the squad's list for
	// good: nothing could show, use, sell or weigh it.
	if (!item.IsEmpty() && count >= 1 && !FindItem(item.GetText()))
		return ReportError("squad_add_item: No such item. (%s)", item.GetText());
	if (!item.IsEmpty() && count >= 1 && pSquad) {
		pSquad->AddItems(item.GetText(), count);
		Print("squad_add_item: squad_add_item (%s x%d)", item.GetText(), count);
		return 1;
	}
	// Reached with an empty name, a count below 1 or no squad; a count of -2 is printed as "x-2".
	return ReportError("squad_add_item: Nothing to do. (%s x%d)", item.GetText(), count);
}

} // namespace vorn
