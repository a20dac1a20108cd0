// The factions' debug commands and the player's tag list with its one writer.
#include "game/sim/content/SimFaction.h"
#include "game/sim/squad/SimSquad.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"
#include "game/sim/host/SimArgs.h"

namespace vorn {

namespace {

// Shared by GetPlayerTags and ModifyPlayerTags, so the list is read from and written back to the
// same key.
const char kPlayerTags[] = "player_tags";

} // namespace

I32 CSimulation::Command_Progress(const TArray<String>& args) {
	CSimFactionRef* pFaction = GetFactionRef(args[0].GetText());
	if (!pFaction)
		return ReportError("Command_Progress: invalid faction: %s", args[0].GetText());
	// AddProgress clamps the result and ignores the amount in explore mode; the command returns 1
	// either way.
	pFaction->AddProgress(SimArgToInt(args[1]));
	return 1;
}

I32 CSimulation::Command_Funding(const TArray<String>& args) {
	CSimFactionRef* pFaction = GetFactionRef(args[0].GetText());
	if (!pFaction)
		return ReportError("Command_Funding: invalid faction: %s", args[0].GetText());
	pFaction->AddFunding(SimArgToInt(args[1]));
	return 1;
}

I32 CSimulation::Command_Tag(const TArray<String>& args) {
	if (args[0] == String("squad")) {
		const DBRef squad(GetSquad());
		const String none;
		// AddTags extends this local text, so the squad changes only when SetString writes it
		// back.
		String tags = squad.GetString("tags", none);
		AddTags(tags, args[1]);
		squad.SetString("tags", tags);
		Print("Command_Tag: squad tagged with %s", args[1].GetText());
		return 1;
	}
	if (args[0] == String("player")) {
		ModifyPlayerTags(args[1]);
		Print("Command_Tag: player tagged with %s", args[1].GetText());
	}
	return 1;
}

String CSimulation::GetPlayerTags() {
	const String none;
	return m_Campaign.GetString(kPlayerTags, none);
}

// Applies the items from left to right to a local list, so a removal also sees tags added by
// earlier items of the same call. The campaign's text is written once, after the last item.
void CSimulation::ModifyPlayerTags(const String& changes) {
	String list = GetPlayerTags();
	const TArray<String> items = SplitCommaList(changes);
	for (UI32 i = 0; i < items.GetCount(); ++i) {
		const String& item = items[i];
		if (item[0] != '-') {
			AddTags(list, item);
			continue;
		}
		// A removal names a stored entry exactly, count included ("-scout1"),
		// and the rest of the list is written anew.
		const String entry(item.GetText() + 1);
		// The entries must be split off before the list is cleared, as the loop rebuilds it from
		// them.
		const TArray<String> entries = SplitCommaList(list);
		bool bRemoved = false;
		list.Clear();
		for (UI32 j = 0; j < entries.GetCount(); ++j) {
			// Only the first equal entry is skipped; later ones are added back, and when none
			// matches, every entry is.
			if (!bRemoved && entries[j] == entry) {
				bRemoved = true;
				continue;
			}
			AddTags(list, entries[j]);
		}
	}
	m_Campaign.SetString(kPlayerTags, list);
}

} // namespace vorn
