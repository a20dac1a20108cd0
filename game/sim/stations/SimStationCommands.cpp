// The simulation's station commands: assign and recall between the barracks
// and a station or the squad, and the four level changes of a station.
#include "engine/core/reflection/MetaConvert.h"
#include "engine/core/text/Runtime.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"
#include "game/sim/host/SimArgs.h"

namespace vorn {

namespace {

// Slot numbers are typed in decimal; a negative one is out of every range.
UI32 SlotArgument(const String& text) { return UI32(SimArgToInt(text, false)); }

} // namespace

// Takes the operative, the destination and the slot, in that order. The operative is looked up
// among the barracks' children alone, so one who already sits in another container is reported as
// invalid until he has been recalled.
I32 CSimulation::Command_Assign(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("assign: state is not BASECAMP");
	// The number is not range-checked here. "-1" arrives as 4294967295, and the target's Assign
	// has to refuse it.
	const UI32 slot = SlotArgument(args[2]);
	CSimStation* pBarracks = GetBarracksStation();
	CSimOperative* pOperative = pBarracks ? pBarracks->FindOperative(args[0].GetText()) : nullptr;
	if (!pOperative)
		return ReportError("assign: invalid operative");
	CSimSlotContainer* pTarget = FindSimSlotContainer(this, args[1].GetText());
	if (!pTarget)
		return ReportError("assign: invalid destination");
	// Assign is virtual: a station also books the slot's fee, which this command leaves to it. A
	// refusal comes back as 0 with no message from here.
	return pTarget->Assign(pOperative, slot) ? 1 : 0;
}

// Takes the source and the slot. The operative is not named, since the slot alone decides who
// leaves.
I32 CSimulation::Command_Recall(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("recall: state is not BASECAMP");
	const UI32 slot = SlotArgument(args[1]);
	CSimSlotContainer* pSource = FindSimSlotContainer(this, args[0].GetText());
	if (!pSource)
		return ReportError("recall: invalid source");
	// The true asks for the booked fee back; the round step passes false for the same call,
	// because there the slot's command has run.
	return pSource->Recall(slot, true) ? 1 : 0;
}

I32 CSimulation::Command_UpgradeCapacity(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("upgrade_capacity: state is not BASECAMP");
	CSimStation* pStation = FindStation(args[0].GetText());
	if (!pStation)
		return ReportError("upgrade_capacity: invalid station");
	// The check, the payment and the level change all happen inside this call, and a refusal
	// changes nothing, so leaving here needs no undo.
	if (!pStation->UpgradeCapacity())
		return ReportError("upgrade_capacity: already max level");
	// Only the name typed exactly so tops up the candidates.
	if (args[0] == String("recruitment"))
		TopUpRecruits();
	Print("upgrade_capacity: success");
	return 1;
}

I32 CSimulation::Command_UpgradeEfficiency(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("upgrade_efficiency: state is not BASECAMP");
	CSimStation* pStation = FindStation(args[0].GetText());
	if (!pStation)
		return ReportError("upgrade_efficiency: invalid station");
	// The second argument is a target level, not a number of steps. At level 2, a target of 4 buys
	// two levels, each paid at its own price; a target of 2 or less buys none. Without the
	// argument the target is one level up.
	const UI32 target = args.GetCount() >= 2 ? SimArgToUInt(args[1]) : pStation->GetEfficiencyLevel() + 1;
	// Levels gained before an obstacle stay; the command succeeds either way.
	while (pStation->GetEfficiencyLevel() < target && pStation->CanUpgradeEfficiency() == OPCHECK_OK)
		if (!pStation->UpgradeEfficiency())
			break;
	Print("upgrade_efficiency: success");
	return 1;
}

// Goes down a single level. The refund and the recall of operatives from removed slots are left to
// DowngradeCapacity.
I32 CSimulation::Command_DowngradeCapacity(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("downgrade_capacity: state is not BASECAMP");
	CSimStation* pStation = FindStation(args[0].GetText());
	if (!pStation)
		return ReportError("downgrade_capacity: invalid station");
	if (!pStation->DowngradeCapacity())
		return ReportError("downgrade_capacity: already min level");
	Print("downgrade_capacity: success");
	return 1;
}

// Takes no target level, unlike the upgrade: several levels down need several commands. No slots
// disappear, so no operative is recalled.
I32 CSimulation::Command_DowngradeEfficiency(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("downgrade_efficiency: state is not BASECAMP");
	CSimStation* pStation = FindStation(args[0].GetText());
	if (!pStation)
		return ReportError("downgrade_efficiency: invalid station");
	if (!pStation->DowngradeEfficiency())
		return ReportError("downgrade_efficiency: already min level");
	Print("downgrade_efficiency: success");
	return 1;
}

} // namespace vorn
