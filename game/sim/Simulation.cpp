// The simulation object: construction, its command table and dispatch, the
// "[SIM]" reply lines, node type registration and the "sim" console command.
#include "game/sim/Simulation.h"

#include "game/world/GameWorldMap.h"

#include "engine/core/text/Runtime.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "game/scenario/PathFinder.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/sim/operatives/SimEffectKinds.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/expedition/SimExpeditionOutput.h"
#include "game/sim/SimLookup.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/SimNode.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/sim/SimScenario.h"
#include "game/sim/SimSettings.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/host/SimArgs.h"

namespace vorn {

namespace {

// One row of the command table. The table is shared by all instances, since a handler is a member
// pointer and names no object; RegisterCommands copies the rows into each simulation's own
// listener.
struct SCommandDef {
	const char* pszWord;
	// The fewest words the command takes. "squad_add_item" has 1 here and 2 as its most, which
	// leaves its count optional.
	I32 iArguments;
	const char* pszHelp;
	// Also serves as the command's identity: FilterCommand compares it to find the two commands
	// that run without a campaign.
	CSimulation::Handler pfnHandler;
	// The most words a command takes, -1 for any: a command of numbers
	// refuses a line with more, which is a number it would misread.
	I32 iMostArguments = -1;
};

// Registration order is also the order of the help listing.
const SCommandDef kCommands[] = {
	{"deploy", 1, "Deploy Squad onto World Map: <drop point>", &CSimulation::Command_Deploy},
	{"evac", 0, "Exit World Map.", &CSimulation::Command_Evac},
	{"poi", 1, "Trigger Point of Interest: <point of interest>", &CSimulation::Command_Poi},
	{"event", 1, "Trigger Event: <event>", &CSimulation::Command_Event},
	{"event_option", 1, "Trigger an Event Option <option index>", &CSimulation::Command_EventOption, 1},
	{"scenario_victory", 0, "Exit a won Scenario and enter World Map.", &CSimulation::Command_ScenarioVictory},
	{"scenario_retreat", 0, "Retreat from the Scenario and enter World Map.", &CSimulation::Command_ScenarioRetreat},
	{"scenario_defeat", 0, "Exit a lost Scenario and return to Basecamp.", &CSimulation::Command_ScenarioDefeat},
	{"round", 0, "Advance one Round in Basecamp.", &CSimulation::Command_Round},
	{"generate", 0, "Generate new Recruits in Basecamp.", &CSimulation::Command_Generate},
	{"recruit", 1, "Recruit an Operative: <operative>", &CSimulation::Command_Recruit},
	{"unrecruit", 1, "Unrecruit an Operative: <operative>", &CSimulation::Command_Unrecruit},
	{"assign", 3, "Assign an Operative to a Station or Squad: <operative> <station/squad> <slot>",
		&CSimulation::Command_Assign},
	{"recall", 2, "Recall an Operative to Barracks: <station> <slot>", &CSimulation::Command_Recall},
	{"heal", 2, "Heal an Operative <operative> <amount>", &CSimulation::Command_Heal, 2},
	{"exposure", 2, "Expose an Operative <operative> <amount>", &CSimulation::Command_Exposure, 2},
	{"move_plan", 2, "Plan to move the Squad <X> <Y>", &CSimulation::Command_MovePlan, 2},
	{"move_start", 0, "Move according to plan", &CSimulation::Command_MoveStart},
	{"move_stop", 0, "Halt and forget plan", &CSimulation::Command_MoveStop},
	{"move_pause", 0, "Halt but do not forget plan", &CSimulation::Command_MovePause},
	{"funds", 1, "Increase or decrease <funds>", &CSimulation::Command_Funds, 1},
	{"bio", 1, "Increase or decrease <biological samples>", &CSimulation::Command_Bio, 1},
	{"tech", 1, "Increase or decrease <experimental technology>", &CSimulation::Command_Tech, 1},
	{"doc", 1, "Increase or decrease <research documents>", &CSimulation::Command_Doc, 1},
	{"upgrade_capacity", 1, "Upgrade the Capacity level of a <Station>", &CSimulation::Command_UpgradeCapacity},
	{"upgrade_efficiency", 1, "Upgrade the Efficiency level of a <Station>", &CSimulation::Command_UpgradeEfficiency},
	{"downgrade_capacity", 1, "Downgrade the Capacity level of a <Station>", &CSimulation::Command_DowngradeCapacity},
	{"downgrade_efficiency", 1, "Downgrade the Efficiency level of a <Station>", &CSimulation::Command_DowngradeEfficiency},
	{"upgrade_weapon", 1, "Upgrade the Weapon level of an <Operative>", &CSimulation::Command_UpgradeWeapon},
	{"upgrade_armor", 1, "Upgrade the Armor level of an <Operative>", &CSimulation::Command_UpgradeArmor},
	{"evolve", 1, "Upgrade the Level of an <Operative>", &CSimulation::Command_Evolve},
	{"force_evolve", 1, "Upgrade the Level of an <Operative>", &CSimulation::Command_ForceEvolve},
	{"cleanse", 1, "Clear the Exposure of an <Operative>", &CSimulation::Command_Cleanse},
	{"retire", 1, "Retire an <Operative>", &CSimulation::Command_Retire},
	{"outfit", 1, "Outfit the Squad with an <Item>", &CSimulation::Command_Outfit},
	{"refund", 1, "Refund an item from the Squad <Item>", &CSimulation::Command_Refund},
	{"refund_all", 0, "Refund all items from the Squad <Item>", &CSimulation::Command_RefundAll},
	{"squad_add_item", 1, "Give item without cost or weight checks. Syntax: squad_add_item <Item> [Count=1]",
		&CSimulation::Command_SquadAddItem, 2},
	{"speech", 2, "Make someone speak <squad/op> <\"tag1,tag2\">", &CSimulation::Command_Speech},
	{"read", 1, "Read <mail>", &CSimulation::Command_Read},
	{"claim", 1, "Claim <mail>", &CSimulation::Command_Claim},
	{"dismiss", 1, "Dismiss <mail>", &CSimulation::Command_Dismiss},
	{"progress", 2, "Modify progress of <faction> by <amount>", &CSimulation::Command_Progress, 2},
	{"funding", 2, "Modify funding of <faction> by <amount>", &CSimulation::Command_Funding, 2},
	{"endgame", 1, "Trigger <faction> ending", &CSimulation::Command_Endgame},
	{"explore", 0, "Convert current campaign to exploration mode (must be endgame)", &CSimulation::Command_Explore},
	{"prepare_deploy", 1, "Prepare Simulation for deployment at <drop point id>", &CSimulation::Command_PrepareDeploy},
	{"test_deck", 2, "Create a Deck and draw a number of cards <deck> <draw count> (at most 10000)", &CSimulation::Command_TestDeck, 2},
	{"editor", 1, "", &CSimulation::Command_Editor},
	{"advance", 0, "DEBUG: Advance Story Progress one step", &CSimulation::Command_Advance},
	{"lock", 1, "DEBUG: Lock drop point or mission", &CSimulation::Command_Lock},
	{"unlock", 1, "DEBUG: Unlock drop point or mission", &CSimulation::Command_Unlock},
	{"tag", 2, "DEBUG: Tag <squad> or <player> with <tag>", &CSimulation::Command_Tag},
	{"doit", 0, "DEBUG: Unknown", &CSimulation::Command_Doit},
	{"intro", 0, "DEBUG: Force enter INTRO state", &CSimulation::Command_Intro},
	{"outro", 0, "DEBUG: Force enter OUTRO state", &CSimulation::Command_Outro},
	{"teleport", 0, "DEBUG: Force teleport to end of path", &CSimulation::Command_Teleport},
	{"fulfill", 1, "DEBUG: Fulfill claim requirements for <mail id>", &CSimulation::Command_Fulfill},
	{"prepare", 1, "DEBUG: Prepare scenario, and launch if possible. <event id>", &CSimulation::Command_PrepareLaunch},
	{"launch", 1, "DEBUG: Prepare and force launch. <event id>", &CSimulation::Command_ForceLaunch},
	{"sanity", 0, "DEBUG: Sanity check simulation database", &CSimulation::Command_Sanity},
	{"stats", 0, "DEBUG: Log stats for events", &CSimulation::Command_Stats},
};
// Adding or removing a row stops the build until this number is changed too; the header's
// description of the class names the same count.
static_assert(sizeof(kCommands) / sizeof(kCommands[0]) == 62);

// Registers the creator unless the database already has this class: the
// content's own registration list may name it too.
void RegisterOnce(CDatabase& db, CObjectCreator& creator) {
	// Compares the creator object and not just the class id, so a different creator found under
	// the same id does not count as this one.
	if (db.GetObjectFactory().FindCreator(creator.GetClassId()) == &creator)
		return;
	RegisterSimCreator(db, &creator);
}

} // namespace

// The switch has no default case, so a compiler that checks enum switches can point out a state
// added without a name.
const char* GetSimStateName(ESimState state) {
	switch (state) {
	case SIMSTATE_INTRO:
		return "INTRO";
	case SIMSTATE_BASECAMP:
		return "BASECAMP";
	case SIMSTATE_WORLD_MAP:
		return "WORLD_MAP";
	case SIMSTATE_WORLD_MAP_EVENT:
		return "WORLD_MAP_EVENT";
	case SIMSTATE_SCENARIO:
		return "SCENARIO";
	case SIMSTATE_EVACUATED:
		return "EVACUATED";
	case SIMSTATE_OUTRO:
		return "OUTRO";
	}
	// Reached for a number that is no ESimState, which a stored "state" could hold. The empty
	// text, unlike null, can go straight into a "%s".
	return "";
}

TSmartPtr<CSimulation> CSimulation::Create(CDBConsole* pConsole) { return TSmartPtr<CSimulation>(new CSimulation(pConsole)); }

// The console may be null; replies are then dropped in Report. The last simulation constructed is
// the one operatives use, as each constructor replaces the one installed before.
CSimulation::CSimulation(CDBConsole* pConsole) : m_pConsole(pConsole), m_fMissionTime(0.0f) {
	RegisterCommands();
	// Operatives read their class rows, stations and funds through the
	// simulation that lives.
	SetOperativeSimulation(this);
}

// Each link from outside is cut only if it still leads here, so ending an old simulation does not
// disconnect a newer one. The map's source is a member of this object and would dangle if the map
// outlived it.
CSimulation::~CSimulation() {
	if (CGameWorldMap* pMap = m_WorldMap.Get(); pMap && pMap->GetSource() == &m_MapSource)
		pMap->SetSource(nullptr);
	// A newer simulation may have been installed meanwhile; it stays.
	if (GetOperativeSimulation() == this)
		SetOperativeSimulation(nullptr);
	// Only entries of this list are deleted, so a lazy reference has to be in it to be freed with
	// the simulation.
	for (UI32 i = 0; i < m_aDefinitionRefs.GetCount(); ++i)
		delete m_aDefinitionRefs[i];
	m_aDefinitionRefs.RemoveAll();
	// The nodes are let go before the members are destroyed. The content host and the map source
	// are destroyed after this body, when the campaign is already null, so their destructors can't
	// count on one.
	m_Settings = DBConstRef();
	m_Campaign = nullptr;
}

// Runs once, from the constructor. The texts are copied into Strings, and the limits travel with
// each row, so the handlers can index the arguments their row demands without counting them again.
void CSimulation::RegisterCommands() {
	for (const SCommandDef& def : kCommands)
		RegisterCommand(String(def.pszWord), String(def.pszHelp), def.pfnHandler, def.iArguments, def.iMostArguments);
}

// Static, because the classes have to be known before a campaign can be loaded and bound to a
// simulation.
void CSimulation::RegisterNodeTypes(CDatabase& db) {
	// The content records (items, factions, cards, ...) register through
	// their own list; then the campaign records of this library.
	RegisterSimNodeKinds(db);
	// Operatives, their effect cards and squads, and the mission abilities
	// the cards read: wherever sim_ nodes are read, all of them are known.
	RegisterSimOperativeKinds(db);
	CSimOperativeEffect::RegisterCreators(db);
	RegisterSimEffectKinds(db);
	RegisterSimSquadKinds(db);
	RegisterScenarioNodeKinds(db);
	// Single classes go through RegisterOnce, since one of the lists above may have brought them
	// in already. GetOrCreateStation and GetSquad create nodes by the type names "sim_Station" and
	// "sim_Squad", so they depend on these registrations.
	RegisterOnce(db, CSimScenario::s_Creator);
	RegisterOnce(db, CSimEvent::s_Creator);
	RegisterOnce(db, CSimMail::s_Creator);
	RegisterOnce(db, CSimMailRef::s_Creator);
	RegisterOnce(db, CSimStation::s_Creator);
	RegisterOnce(db, CSimSquad::s_Creator);
	RegisterOnce(db, CSimSettings::s_Creator);
	RegisterOnce(db, CSimSlotContainer::s_Creator);
	RegisterOnce(db, CSimRoundOutput::s_Creator);
	RegisterOnce(db, CSimRoundStationEvent::s_Creator);
	RegisterOnce(db, CSimOutput::s_Creator);
	RegisterOnce(db, CSimExpeditionOutput::s_Creator);
}

// ---- dispatch and replies -----------------------------------------------------

I32 CSimulation::ExecuteCommand(const String& word, const TArray<String>& args) {
	// Comes before the dispatch, so a mistyped, refused or failing command is counted like one
	// that works.
	IncCommandProgress();
	// The qualified name calls the listener's version; an unqualified call would come back to this
	// override without end.
	return TCommandListener<CSimulation>::ExecuteCommand(word, args);
}

// True means the command is refused and has been answered here; false lets it go on to its
// handler.
bool CSimulation::FilterCommand(const String& word, const TArray<String>&) {
	if (HasCampaign())
		return false;
	// Without a campaign every write is dropped: a command that changes the
	// campaign would report work it never did. Only the checks that read the
	// definitions alone run.
	for (const SCommandDef& def : kCommands) {
		// The table is searched again because the filter is given only the word, not the row it
		// belongs to.
		if (word != String(def.pszWord))
			continue;
		// Tests the handler instead of the word, so renaming either command in the table keeps its
		// exemption.
		if (def.pfnHandler == &CSimulation::Command_Sanity || def.pfnHandler == &CSimulation::Command_Stats)
			return false;
		// For "round" the line reads "[SIM] ERROR: round: no campaign".
		ReportError("%s: no campaign", word.GetText());
		return true;
	}
	// A word that is not in the table is not refused here; dealing with unknown words is left to
	// the listener.
	return false;
}

// Common end of all replies: it expands the message, puts the level before it and adds the line
// break, so formats passed in carry no newline. The argument list is used up by the one expansion;
// a caller needing it again has to copy it first.
void CSimulation::Report(const char* level, const char* format, va_list args) {
	char aMessage[1024];
	// The limit is one below the buffer size, which leaves the last byte free. A reply has to fit
	// in that length to appear whole.
	VSPrintf(aMessage, 1023, format, args);
	String line;
	line.Format("[SIM] %s: %s\n", level, aMessage);
	// Without a console the finished line is dropped, so commands can report without testing for
	// one.
	if (m_pConsole)
		m_pConsole->Printf("%s", line.GetText());
}

void CSimulation::Printv(const char* format, va_list args) { Report("INFO", format, args); }

// The constant 0 is the failure result of a command, so a handler can report and leave in one
// statement, as AddResourceCommand does.
I32 CSimulation::ReportError(const char* format, ...) {
	va_list args;
	va_start(args, format);
	Report("ERROR", format, args);
	va_end(args);
	return 0;
}

// Returns 0 as well, so a handler that only warns and then carries on must ignore this result and
// return its own.
I32 CSimulation::ReportWarning(const char* format, ...) {
	va_list args;
	va_start(args, format);
	Report("WARNING", format, args);
	va_end(args);
	return 0;
}

// Word 0 of the line is "sim" itself, word 1 the command, and the rest its arguments. "sim heal
// op_3 20" runs "heal" with "op_3" and "20".
void RunSimConsoleCommand(ISimulation& sim, Event_UserCommand& e, CDBConsole* pReplyConsole) {
	// A bare "sim" prints the help and leaves the reply console's result as it was.
	if (!e.args || e.args->GetCount() < 2) {
		sim.PrintHelp();
		return;
	}
	TArray<String> rest;
	// Starts at 2 so that a handler finds its first own argument at index 0.
	for (UI32 i = 2; i < e.args->GetCount(); ++i)
		rest.Add((*e.args)[i].text);
	const I32 result = sim.ExecuteCommand((*e.args)[1].text, rest);
	// Any result other than 0 becomes "1", so a handler's exact number does not reach the console.
	if (pReplyConsole)
		pReplyConsole->SetResult(String(result != 0 ? "1" : "0"));
}

// ---- commands ---------------------------------------------------------------------

I32 CSimulation::AddResourceCommand(
	const char* word, const TArray<String>& args, const sim_resources::SResourceKeys& keys) {
	// args[0] exists because the four resource rows in the table demand one word. Text that is no
	// whole number is refused here, before anything is read or written.
	if (!SimArgIsInt(args[0]))
		return ReportError("%s: '%s' is no whole number", word, args[0].GetText());
	const I32 amount = SimArgToInt(args[0]);
	// The cast to const selects the read-only GetResources; the plain call would pick the overload
	// that creates "resources". A refused command therefore leaves the campaign's stock untouched,
	// even when there is none yet.
	const TSimResources<DBConstRef> stock = static_cast<const CSimulation*>(this)->GetResources();
	const I32 current = GetNodeI32(stock.GetAmountsRef(), DBUrl(keys.pszAmount), 0);
	// Added in 64 bits, because 2147483647 plus 1 would overflow 32. With 50 in stock, -60 gives
	// -10 and is refused, while -50 gives 0 and passes.
	if (I64(current) + amount < 0)
		return ReportError("%s: can't have negative resources", word);
	// From here on the command is accepted, so the writable view may create the missing node.
	CSimModResources resources = GetResources();
	// The sum stays in 64 bits until ClampStored has brought it into the range a stored amount may
	// have; narrowing it earlier could wrap a large total.
	const I32 total = sim_resources::ClampStored(I64(GetNodeI32(resources.GetAmountsRef(), DBUrl(keys.pszAmount), 0)) + amount);
	SetNodeI32(resources.GetAmountsRef(), DBUrl(keys.pszAmount), total);
	// The total is read back from the node and so shows any clamping, while the amount is the one
	// asked for.
	Print("%s: added %d, new total is %d", word, amount, GetNodeI32(resources.GetAmountsRef(), DBUrl(keys.pszAmount), 0));
	return 1;
}

// The four resource commands share one routine and differ only in the word shown in replies and
// the keys of the amount they change.
I32 CSimulation::Command_Funds(const TArray<String>& args) { return AddResourceCommand("funds", args, sim_resources::FUNDS); }
I32 CSimulation::Command_Bio(const TArray<String>& args) {
	return AddResourceCommand("bio", args, sim_resources::BIOLOGICAL_SAMPLES);
}
I32 CSimulation::Command_Tech(const TArray<String>& args) {
	return AddResourceCommand("tech", args, sim_resources::EXPERIMENTAL_TECHNOLOGY);
}
I32 CSimulation::Command_Doc(const TArray<String>& args) {
	return AddResourceCommand("doc", args, sim_resources::RESEARCH_DOCUMENTS);
}

I32 CSimulation::Command_PrepareDeploy(const TArray<String>& args) {
	// Only a drop point present in the campaign's own list is accepted; on an error the earlier
	// choice stays.
	if (!FindDropPoint(args[0].GetText()))
		return ReportError("Command_PrepareDeploy: invalid drop point id: %s", args[0].GetText());
	// Just records the name: the squad is not moved and the state does not change here.
	// GetDeploySeverity reads this key to find the zone.
	m_Campaign.SetString("deploy_dp", args[0]);
	return 1;
}

// ---- places ---------------------------------------------------------------------------

CSimStation* CSimulation::FindStation(const char* name) {
	// Only looks, so the result can be null for a station not made yet; the named getters such as
	// GetBarracksStation create theirs instead.
	return FindSimChild<CSimStation>(m_Campaign.FindChild("stations"), name);
}

// Backs the named station getters. Asking for a station can add nodes to the campaign, so code
// that must leave it unchanged should use FindStation.
CSimStation* CSimulation::GetOrCreateStation(const char* name) {
	const DBRef stations = m_Campaign.GetOrCreateChild("stations");
	const DBRef station = stations.CreateChild("sim_Station", name);
	// The class is checked before the cast: a node of another type holding the name gives null,
	// which callers have to expect.
	return IsKindOf(station.GetNode(), &CSimStation::s_ClassDesc) ? static_cast<CSimStation*>(station.GetNode()) : nullptr;
}

// Made on first request under the campaign node, with the same type check and null result as a
// station.
CSimSquad* CSimulation::GetSquad() {
	const DBRef squad = m_Campaign.CreateChild("sim_Squad", "squad");
	return IsKindOf(squad.GetNode(), &CSimSquad::s_ClassDesc) ? static_cast<CSimSquad*>(squad.GetNode()) : nullptr;
}

// The first match in this order wins. The other stations, such as the hospital, are not searched,
// so an operative has to be held by one of these three to be found.
CSimOperative* CSimulation::FindOperative(const char* name) {
	for (const char* station : {"barracks", "recruitment", "graveyard"}) {
		const CSimStation* pStation = FindStation(station);
		// A station that does not exist yet is passed over and the search goes on with the next.
		if (CSimOperative* pOperative = pStation ? pStation->FindOperative(name) : nullptr)
			return pOperative;
	}
	return nullptr;
}

// Reads the list without making it, unlike GetPointsOfInterest and GetDropPoints, which add an
// empty one when it is missing.
UI32 CSimulation::PlaceCount(const char* list) { return UI32(m_Campaign.FindChild(list).GetChildCount()); }

CSimEvent* CSimulation::PlaceAt(const char* list, UI32 index) {
	// The child lookup takes a signed index; without this test 0xFFFFFFFF would arrive there as
	// -1.
	if (index > 0x7FFFFFFFu)
		return nullptr;
	const DBRef places = m_Campaign.FindChild(list);
	// The class descriptor passed along restricts the lookup to events, which the cast relies on.
	return static_cast<CSimEvent*>(GetSimChildAt(places.Get(), I32(index), &CSimEvent::s_ClassDesc));
}

// Serves both place lists by name; Command_PrepareDeploy checks its drop point through it.
CSimEvent* CSimulation::FindPlace(const char* list, const char* name) {
	return FindSimChild<CSimEvent>(m_Campaign.FindChild(list), name);
}

} // namespace vorn
