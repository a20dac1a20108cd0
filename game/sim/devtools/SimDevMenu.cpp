// The developer menu: cheat and test lines over the running campaign,
// chosen by its state. The builder changes nothing itself; every line is
// run later on the application console.
#include "game/sim/devtools/SimDevMenu.h"

#include "engine/db/console/CommandLine.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"

namespace vorn {

namespace {

// A new entry at the end of the list; null when the list cannot grow. The
// pointer holds only until the next entry is added to the same list.
SDevMenuEntry* AddEntry(TArray<SDevMenuEntry>& list, const char* label, const String& command = String()) {
	// The entry is added blank and then filled in place, so label and command land in the list's
	// own element.
	SDevMenuEntry* pEntry = list.Add(SDevMenuEntry());
	if (pEntry) {
		pEntry->label = String(label);
		pEntry->command = command;
	}
	return pEntry;
}

// Statements of one line follow each other after ";" and nothing else.
String Join(const String& first, const String& second) { return first + ";" + second; }

// Callers append further arguments to the returned line, as the event and supply entries do.
SCommandLine SimLine(const char* word) {
	SCommandLine line("sim");
	line.AddQuoted(word);
	return line;
}

// The id in brackets keeps two operatives with the same name key apart.
String OperativeLabel(const CSimOperative& operative) {
	return operative.GetAppearance()->GetNameKey() + " (" + operative.GetId() + ")";
}

SCommandLine Exposure(const String& id, const char* amount) {
	SCommandLine line("sim exposure");
	line.AddQuoted(id.GetText());
	line.AddQuoted(amount);
	return line;
}

// The word may hold several words, such as "sim cleanse"; the id is quoted so that it stays one
// argument when Join strings statements together.
SCommandLine OnOperative(const char* word, const String& id) {
	SCommandLine line(word);
	line.AddQuoted(id.GetText());
	return line;
}

// An operative entry with its "Character Sheet"; null when it cannot grow.
SDevMenuEntry* AddOperativeEntry(TArray<SDevMenuEntry>& list, const CSimOperative& operative) {
	SDevMenuEntry* pEntry = AddEntry(list, OperativeLabel(operative).GetText());
	if (pEntry)
		AddEntry(pEntry->children, "Character Sheet", OnOperative("ui_show_op_sheet", operative.GetId()));
	return pEntry;
}

// Each cheat ends with one refresh statement, placed last so that it runs after the changes before
// it.
void AddBasecampCheats(SDevMenuEntry& entry, const CSimOperative& operative) {
	const String& id = operative.GetId();
	const String refresh = SCommandLine("ui_refresh_station");
	// One level-up is a pair of statements, exposure first and then the forced evolve; both cheats
	// below are built from this pair.
	const String levelUp = Join(Exposure(id, "100000"), OnOperative("sim force_evolve", id));
	AddEntry(entry.children, "Level Up", Join(levelUp, refresh));
	// Starts with one pair and the loop adds three, so four level-ups run in a row. With one
	// cleanse and one refresh at the end, the line holds ten statements.
	String max = levelUp;
	for (int i = 1; i < 4; ++i)
		max = Join(max, levelUp);
	max = Join(Join(max, OnOperative("sim cleanse", id)), refresh);
	AddEntry(entry.children, "Level Up MAX", max);
	SCommandLine exposure("sim exposure");
	exposure.AddQuoted(id.GetText());
	// The amount is the operative's own maximum as it stands when the menu is built, not when the
	// line is run.
	exposure.AddUInt(operative.GetStats().exposure_max);
	AddEntry(entry.children, "Max Exposure", Join(exposure, refresh));
}

struct SScenarioCheat {
	const char* pszLabel;
	const char* pszCommand;
};

const SScenarioCheat kScenarioCheats[] = {
	{"Force Victory", "ui_scenario_force_victory"},
	{"Force Retreat", "ui_scenario_force_retreat"},
	{"Force Defeat", "ui_scenario_force_defeat"},
	{"Recharge All Abilities", "dbg_reset_abilities"},
	{"Full heal all", "dbg_full_heal_all"},
	{"Kill all enemies", "dbg_kill_all_enemies"},
};

// The count in the label is plain text and separate from iCount, so both must be changed together.
struct SSupply {
	const char* pszLabel;
	const char* pszItem;
	I32 iCount;
};

const SSupply kSupplies[] = {
	{"Camping Gear x5", "rations", 5},
	{"Sentinel x5", "camping_security", 5},
	{"Machete x5", "machete", 5},
	{"Rope x5", "rappelling_gear", 5},
	{"Explosives x5", "shape_charges", 5},
	{"Antitoxin x5", "radiation_meds", 5},
	{"Flare Gun x1", "emergency_extraction", 1},
};

// Each amount is kept as text because it serves twice, as the entry's label and as the command's
// argument.
struct SCurrency {
	const char* pszSection;
	const char* pszWord;
	const char* apszAmounts[5];
};

const SCurrency kCurrencies[] = {
	{"Bio Samples", "sim bio", {"5", "25", "75", "250", "1000"}},
	{"Research Data", "sim doc", {"5", "25", "75", "250", "1000"}},
	{"Prototype Technology", "sim tech", {"5", "25", "75", "250", "1000"}},
	{"Cash", "sim funds", {"1000", "5000", "15000", "50000", "200000"}},
};

} // namespace

// Appends to the list without clearing it, and adds nothing when there is no campaign. Each
// section is filled completely before the next is added to the menu, because a section pointer
// does not outlast that next addition.
void CSimulation::BuildDevMenu(TArray<SDevMenuEntry>& menu) {
	if (!HasCampaign())
		return;
	const ESimState state = GetState();
	const bool bOnMap = state == SIMSTATE_WORLD_MAP || state == SIMSTATE_WORLD_MAP_EVENT;

	if (state == SIMSTATE_WORLD_MAP) {
		if (SDevMenuEntry* pSection = AddEntry(menu, "World Map"))
			AddEntry(pSection->children, "Teleport", SimLine("teleport"));
	}
	if (state == SIMSTATE_WORLD_MAP_EVENT) {
		if (SDevMenuEntry* pSection = AddEntry(menu, "Map Event")) {
			SCommandLine line = SimLine("event_option");
			// Option -1 cancels the event instead of choosing one; the quick start leaves an event
			// with the same line.
			line.AddQuoted("-1");
			AddEntry(pSection->children, "Cancel Event", line);
		}
	}
	if (state == SIMSTATE_SCENARIO) {
		if (SDevMenuEntry* pSection = AddEntry(menu, "Scenario"))
			for (const SScenarioCheat& cheat : kScenarioCheats)
				AddEntry(pSection->children, cheat.pszLabel, SCommandLine(cheat.pszCommand));
	}
	if (bOnMap || state == SIMSTATE_SCENARIO) {
		if (SDevMenuEntry* pSection = AddEntry(menu, "Squad")) {
			// During a mission the section holds just the operatives; the evacuation and supply
			// lines need the map or a map event.
			if (bOnMap) {
				AddEntry(pSection->children, "Return to Base Camp", SimLine("evac"));
				if (SDevMenuEntry* pSupplies = AddEntry(pSection->children, "Supplies")) {
					for (const SSupply& supply : kSupplies) {
						SCommandLine line = SimLine("squad_add_item");
						line.AddQuoted(supply.pszItem);
						line.AddInt(supply.iCount);
						AddEntry(pSupplies->children, supply.pszLabel, line);
					}
				}
			}
			// A save whose "squad" is of another type has no squad to list.
			CSimSquad* pSquad = GetSquad();
			// A null squad ends the loop at once and leaves the section with the entries already
			// added. Empty slots are skipped.
			for (UI32 i = 0; pSquad && i < pSquad->GetSlotCount(); ++i) {
				const CSimOperative* pOperative = pSquad->GetOperative(i);
				if (!pOperative)
					continue;
				SDevMenuEntry* pEntry = AddOperativeEntry(pSection->children, *pOperative);
				// Adding to the entry's own children does not move the entry, so pEntry holds
				// until the next operative is added.
				if (pEntry && state == SIMSTATE_SCENARIO)
					AddEntry(pEntry->children, "Recharge Abilities", OnOperative("dbg_reset_abilities", pOperative->GetId()));
			}
		}
	}
	// Added in every campaign state, even when there is no barracks station to list; the level and
	// exposure cheats join the entries at base camp alone.
	if (SDevMenuEntry* pSection = AddEntry(menu, "Barracks")) {
		CSimStation* pBarracks = GetBarracksStation();
		for (UI32 i = 0; pBarracks && i < pBarracks->GetSlotCount(); ++i) {
			const CSimOperative* pOperative = pBarracks->GetOperative(i);
			if (!pOperative)
				continue;
			SDevMenuEntry* pEntry = AddOperativeEntry(pSection->children, *pOperative);
			if (pEntry && state == SIMSTATE_BASECAMP)
				AddBasecampCheats(*pEntry, *pOperative);
		}
	}
	// The recruit, currency and mail sections below are for base camp.
	if (state != SIMSTATE_BASECAMP)
		return;
	if (SDevMenuEntry* pSection = AddEntry(menu, "Recruit"))
		AddEntry(pSection->children, "Randomize recruits", SimLine("generate"));
	if (SDevMenuEntry* pSection = AddEntry(menu, "Currency")) {
		for (const SCurrency& currency : kCurrencies) {
			SDevMenuEntry* pCurrency = AddEntry(pSection->children, currency.pszSection);
			// The bound must match the size of apszAmounts. A currency entry that could not be
			// added skips its amounts.
			for (UI32 i = 0; pCurrency && i < 5; ++i) {
				SCommandLine line(currency.pszWord);
				line.AddQuoted(currency.apszAmounts[i]);
				AddEntry(pCurrency->children, currency.apszAmounts[i], line);
			}
		}
	}
	if (SDevMenuEntry* pSection = AddEntry(menu, "Mail")) {
		for (UI32 i = 0; i < GetMailCount(); ++i) {
			const CSimMailRef* pMail = GetMail(i);
			if (!pMail)
				continue;
			const String label = pMail->GetSubject() + " (" + pMail->GetId() + ")";
			SDevMenuEntry* pEntry = AddEntry(pSection->children, label.GetText());
			// A succeeded mail stays listed by subject and id but gets no action.
			if (!pEntry || pMail->IsSucceeded())
				continue;
			// One flag picks both the command word and the label, so the two cannot disagree: a
			// claimable mail offers "Claim", any other unfinished one "Fulfill".
			const bool bClaim = pMail->CanClaim();
			SCommandLine line = SimLine(bClaim ? "claim" : "fulfill");
			line.AddQuoted(pMail->GetId().GetText());
			AddEntry(pEntry->children, bClaim ? "Claim" : "Fulfill", Join(line, SCommandLine("ui_refresh_station")));
		}
	}
}

} // namespace vorn
