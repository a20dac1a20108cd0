// Stations: round commands, fees and the station step of a base-camp round.
#include "engine/core/math/Saturate.h"
#include "engine/db/console/CommandLine.h"
#include "engine/db/console/DBConsole.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/stations/SimStationInternal.h"
#include "game/sim/Simulation.h"

namespace vorn {

namespace {

// Appends the index in decimal without a separator: "round_command_slot" and 2 give
// "round_command_slot2". Slots count from 0, so the first slot's key ends in 0.
String NumberedKey(const char* key, UI32 index) {
	String text;
	text.Format("%s%u", key, index);
	return text;
}

// The first non-empty string among the keys, looked up in order.
String FirstString(const DBConstRef* pNodes, const String* pKeys, UI32 count) {
	const String empty;
	for (UI32 i = 0; i < count; ++i) {
		const String& value = pNodes[i].GetString(pKeys[i].GetText(), empty);
		if (!value.IsEmpty())
			return value;
	}
	return String();
}

// The first non-zero integer among the keys, looked up in order.
I32 FirstInt(const DBConstRef* pNodes, const String* pKeys, UI32 count) {
	for (UI32 i = 0; i < count; ++i) {
		const I32 value = pNodes[i].GetI32(pKeys[i].GetText(), 0);
		// A zero cannot override a later entry: with 0 in the row and 5 in the definition the
		// result is 5. Negative values do count as set.
		if (value != 0)
			return value;
	}
	return 0;
}

} // namespace

// Command and argument are searched separately, so a row that names only a command can still take
// its argument from the definition. Both outputs are overwritten even when the result is false.
bool CSimStation::GetRoundCommand(String& command, I32& argument) const {
	const DBConstRef row = GetEfficiencyRow();
	const DBConstRef def = GetDefinition();
	const DBConstRef nodes[2] = {row, def};
	const String commandKeys[2] = {String("round_command"), String("round_command")};
	const String argumentKeys[2] = {String("round_argument"), String("round_argument")};
	command = FirstString(nodes, commandKeys, 2);
	argument = FirstInt(nodes, argumentKeys, 2);
	return !command.IsEmpty();
}

bool CSimStation::ReadSlotCommand(const DBConstRef& row, UI32 index, String& command, I32& argument) const {
	const DBConstRef def = GetDefinition();
	// Entry i of this array is read with entry i of the key arrays, so the three must keep the
	// same order. For slot 1 the search goes row "round_command_slot1", row "round_command_slot",
	// then the same two keys in the definition; the row's generic key therefore beats the
	// definition's numbered one.
	const DBConstRef nodes[4] = {row, row, def, def};
	const String numberedCommand = NumberedKey("round_command_slot", index);
	const String numberedArgument = NumberedKey("round_argument_slot", index);
	const String commandKeys[4] = {numberedCommand, String("round_command_slot"), numberedCommand, String("round_command_slot")};
	const String argumentKeys[4] = {
		numberedArgument, String("round_argument_slot"), numberedArgument, String("round_argument_slot")};
	command = FirstString(nodes, commandKeys, 4);
	argument = FirstInt(nodes, argumentKeys, 4);
	return !command.IsEmpty();
}

// The index is not compared with the capacity, so a slot that is not open yet can have a command
// too.
bool CSimStation::GetSlotCommand(UI32 index, String& command, I32& argument) const {
	return ReadSlotCommand(GetEfficiencyRow(), index, command, argument);
}

bool CSimStation::GetTopSlotCommand(UI32 index, String& command, I32& argument) const {
	// The row count doubles as the top level: with 4 rows this asks for level 4, which is row
	// index 3.
	return ReadSlotCommand(GetLevelRow("efficiency", GetUpgradeLevelCount("efficiency")), index, command, argument);
}

I32 CSimStation::GetCommandFee(const char* command, UI32 level) const {
	CSimulation* pSim = SimStn::Simulation();
	if (!pSim)
		return 0;
	// Balance values are prices and fees are changes of funds, hence the sign flip: a value of 50
	// becomes -50.
	return SatSub(I32(0), pSim->GetBalanceValue(GetName(), level, String(command)));
}

I32 CSimStation::GetSlotFee(UI32 index, const CSimOperative* pOperative) const {
	if (!pOperative)
		return 0;
	String command;
	I32 argument = 0;
	// The command comes from the current efficiency row, so an efficiency upgrade can change the
	// fee. The argument plays no part in it.
	GetSlotCommand(index, command, argument);
	I32 fee = GetCommandFee(command.GetText(), pOperative->GetLevel());
	// The modifiers receive the fee already negated, so a price of 200 reaches them as -200.
	pOperative->ApplyCostModifiers(this, &fee);
	return fee;
}

void RunStationRoundStep(const DBRef& stations, CDBConsole& console, ISimRoundCommandSink* pSink) {
	const String noOperative;
	// The count is read again on every pass because a command run below may change the list of
	// children.
	for (I32 s = 0; s < stations.GetChildCount(); ++s) {
		CDBNode* pNode = stations.GetChild(s).GetNode();
		if (!IsKindOf(pNode, &CSimStation::s_ClassDesc))
			continue;
		// A command may remove the station or an operative from the tree; the
		// step keeps both alive until it is done with them.
		const TSmartPtr<CSimStation> spStation(static_cast<CSimStation*>(pNode));
		// A copy taken before any command runs, so all events of this station carry the same name.
		const String stationName = spStation->GetName();

		String command;
		I32 argument = 0;
		if (spStation->GetRoundCommand(command, argument)) {
			SCommandLine line("sim");
			line.AddWord(command.GetText()).AddInt(argument);
			console.Execute(line.GetText());
			if (pSink)
				pSink->AddCommandEvent(stationName, command, argument, noOperative);
		}

		// Capacity is also read again on each pass, so a level change made by a command takes
		// effect at once. The signed comparison makes a negative capacity run no pass.
		for (I32 i = 0; i < spStation->GetCapacity(); ++i) {
			if (!spStation->GetSlotCommand(UI32(i), command, argument))
				continue;
			// Looked up only when the slot's turn comes, so it reflects what the commands of
			// earlier slots did.
			const TSmartPtr<CSimOperative> spOperative(spStation->GetOperative(UI32(i)));
			if (!spOperative)
				continue;
			// The id comes from the save: quoted, it stays one word whatever it holds.
			const String id = spOperative->GetId();
			SCommandLine line("sim");
			line.AddWord(command.GetText()).AddQuoted(id.GetText()).AddInt(argument);
			console.Execute(line.GetText());
			if (pSink)
				pSink->AddCommandEvent(stationName, command, argument, id);
			// Runs after the slot's command and before the recall, which would take the operative
			// out of the slot.
			spOperative->SlotUpdate();
			spStation->Recall(UI32(i), false);
		}
	}
}

} // namespace vorn
