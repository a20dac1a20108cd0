// Round output records and the simulation's access to them.
#include "game/sim/round/SimRoundOutput.h"

#include "engine/core/math/Saturate.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/Simulation.h"

namespace vorn {

// Stores what a round did as child nodes of the campaign and reads it back as counts, value
// records or node pointers. A writer asks ModRoundOutput for the record of a round, then the Add
// methods bump a counter or fill an entry in a named child list. Readers go through ListCount and
// ListEntry, which look the list up on each call, so a list nobody wrote to counts as zero.
// Operatives are stored as ids and resolved only when read. Requests that cannot be met fall back
// to scratch nodes kept under a separate campaign child.
VORN_DEFINE_SIMNODE(CSimRoundOutput, CDBNode, "sRdO", "sim_RoundOutput");
VORN_DEFINE_SIMNODE(CSimRoundStationEvent, CDBNode, "sRce", "sim_RoundCommandEvent");

namespace {

const char kRoundOutputNode[] = "round_output";
const char kEmptyRound[] = "empty";
const char kCommandEvents[] = "command_events";

// Stands in for the campaign's scratch event while no simulation is bound;
// held for the whole run so that readers never see it go.
CSimRoundStationEvent* DetachedEmptyEvent() {
	static const TSmartPtr<CSimRoundStationEvent> s_spEmpty(new CSimRoundStationEvent());
	return s_spEmpty;
}

CSimOperative* FindOperativeById(const String& id) {
	CSimulation* pSim = GetOperativeSimulation();
	// An empty id ends here without a search; a command event with no operative has one.
	if (!pSim || id.IsEmpty())
		return nullptr;
	return pSim->FindOperative(id.GetText());
}

// The entry of a child list named name, or a new node of the type.
DBRef TakeRoundEntry(const DBRef& list, const char* typeName, const String& name) {
	const DBRef existing = list.FindChild(name);
	// An entry already there is returned whatever its type, so the caller's setters overwrite its
	// values instead of adding a second entry.
	if (existing.IsValid())
		return existing;
	return list.CreateChild(typeName, name.GetText());
}

String PairName(const String& op, const String& source) {
	String name;
	// For example, op "a" and source "b" give "a_b".
	name.Format("%s_%s", op.GetText(), source.GetText());
	return name;
}

} // namespace

// ---- command event --------------------------------------------------------------

CSimRoundStationEvent::CSimRoundStationEvent() : m_iArgument(0) {
	// Each key is tied to a member: Set writes by key name while the getters read the members, so
	// the names here and in Set must stay the same.
	SimBindKey(*this, "station", "", &m_strStation);
	SimBindKey(*this, "command", "", &m_strCommand);
	SimBindKey(*this, "operative", "", &m_strOperative);
	SimBindKey(*this, "argument", 0, &m_iArgument);
}

CSimOperative* CSimRoundStationEvent::GetOperative() const { return FindOperativeById(m_strOperative); }

void CSimRoundStationEvent::Set(const String& station, const String& command, I32 argument, const String& operative) {
	const DBRef self(this);
	self.SetString("station", station);
	self.SetString("command", command);
	self.SetI32("argument", argument);
	self.SetString("operative", operative);
}

// ---- round output -----------------------------------------------------------------

CSimRoundOutput::CSimRoundOutput() : m_uiCashIncrease(0), m_uiNewMails(0), m_uiNewRecruits(0) {
	SimBindKey(*this, "cash_increase", 0u, &m_uiCashIncrease);
	SimBindKey(*this, "new_mails", 0u, &m_uiNewMails);
	SimBindKey(*this, "new_recruits", 0u, &m_uiNewRecruits);
}

UI32 CSimRoundOutput::ListCount(const char* list) const {
	const CDBNode* pList = FindChildByName(list);
	// A missing list and an empty one both count as 0.
	return pList ? pList->GetNumChildren() : 0;
}

const CDBNode* CSimRoundOutput::ListEntry(const char* list, UI32 index) const {
	const CDBNode* pList = FindChildByName(list);
	// The bound is tested before the child is fetched, so with 3 entries index 2 is the last one
	// served and index 3 gives null.
	if (!pList || index >= pList->GetNumChildren())
		return nullptr;
	return pList->GetChildAt(index);
}

CSimOperative* CSimRoundOutput::ListOperative(const char* list, UI32 index) const {
	const CDBNode* pEntry = ListEntry(list, index);
	// Entries of these lists carry the operative's id as their node name. The result can be null
	// even for an index below the count, when the id no longer resolves.
	return pEntry ? FindOperativeById(pEntry->GetName()) : nullptr;
}

ISimRoundStationEvent* CSimRoundOutput::GetCommandEvent(UI32 index) const {
	const CDBNode* pEntry = ListEntry(kCommandEvents, index);
	// The type is checked before the cast because the list is plain node data. The const_cast is
	// needed since the interface hands out a non-const event from a const method.
	if (pEntry && IsKindOf(pEntry, &CSimRoundStationEvent::s_ClassDesc))
		return static_cast<CSimRoundStationEvent*>(const_cast<CDBNode*>(pEntry));
	CSimulation* pSim = GetOperativeSimulation();
	CSimRoundStationEvent* pEmpty = pSim ? pSim->EmptyRoundStationEvent() : nullptr;
	// The scratch event of the campaign comes first, then the detached one, so callers get a
	// pointer in every case.
	return pEmpty ? pEmpty : DetachedEmptyEvent();
}

SSimRoundTrauma CSimRoundOutput::GetTrauma(UI32 index) const {
	SSimRoundTrauma out;
	const DBConstRef entry(ListEntry("trauma", index));
	// With no entry the record keeps its defaults: empty strings, amount 0 and is_trait false.
	if (entry.IsNull())
		return out;
	const String none;
	out.op = entry.GetString("op", none);
	out.source = entry.GetString("source", none);
	out.amount = entry.GetI32("amount", 0);
	out.is_trait = entry.GetBool("is_trait", false);
	return out;
}

SSimRoundAutoFaction CSimRoundOutput::GetAutoFaction(UI32 index) const {
	SSimRoundAutoFaction out;
	const DBConstRef entry(ListEntry("auto_faction", index));
	if (entry.IsNull())
		return out;
	// The faction is the entry's own name, not a parameter: RecordAutoFaction names the child
	// after the faction and stores just the amount under it.
	out.faction = entry.GetName();
	out.amount = entry.GetI32("amount", 0);
	return out;
}

SSimRoundOpFaction CSimRoundOutput::GetOpFaction(UI32 index) const {
	SSimRoundOpFaction out;
	const DBConstRef entry(ListEntry("op_faction", index));
	if (entry.IsNull())
		return out;
	const String none;
	out.faction = entry.GetString("faction", none);
	out.op = entry.GetString("op", none);
	out.source = entry.GetString("source", none);
	out.amount = entry.GetI32("amount", 0);
	out.is_trait = entry.GetBool("is_trait", false);
	return out;
}

void CSimRoundOutput::AddCommandEvent(const String& station, const String& command, I32 argument, const String& operative) {
	const DBRef list = DBRef(this).GetOrCreateChild(kCommandEvents);
	String name;
	// Numbered by the current count: the first event is "event_0", the next "event_1".
	name.Format("event_%d", list.GetChildCount());
	const DBRef entry = list.CreateChild("sim_RoundCommandEvent", name.GetText());
	if (IsKindOf(entry.Get(), &CSimRoundStationEvent::s_ClassDesc))
		static_cast<CSimRoundStationEvent*>(entry.GetNode())->Set(station, command, argument, operative);
}

void CSimRoundOutput::AddTrauma(const String& op, const String& source, I32 amount, bool isTrait) {
	const DBRef entry = TakeRoundEntry(DBRef(this).GetOrCreateChild("trauma"), "node", PairName(op, source));
	entry.SetString("op", op);
	entry.SetString("source", source);
	entry.SetI32("amount", amount);
	entry.SetBool("is_trait", isTrait);
}

void CSimRoundOutput::AddOpFaction(const String& faction, const String& op, const String& source, I32 amount, bool isTrait) {
	// The faction is not part of the entry name, so a later write for the same op and source
	// replaces the faction along with the amount.
	const DBRef entry = TakeRoundEntry(DBRef(this).GetOrCreateChild("op_faction"), "node", PairName(op, source));
	entry.SetString("faction", faction);
	entry.SetString("op", op);
	entry.SetString("source", source);
	entry.SetI32("amount", amount);
	entry.SetBool("is_trait", isTrait);
}

// The new total is built from the bound member and written back through the key. At 4294967290,
// adding 10 stops at 4294967295.
void CSimRoundOutput::AddCashIncrease(UI32 amount) { DBRef(this).SetUI32("cash_increase", SatAdd(m_uiCashIncrease, amount)); }
void CSimRoundOutput::AddNewMail() { DBRef(this).SetUI32("new_mails", SatAdd(m_uiNewMails, UI32(1))); }
void CSimRoundOutput::AddNewRecruit() { DBRef(this).SetUI32("new_recruits", SatAdd(m_uiNewRecruits, UI32(1))); }

// ---- the simulation's access --------------------------------------------------------

CSimRoundOutput* CSimulation::ModRoundOutput(UI32 round) {
	// Past rounds and the current one are accepted: at progress 7, round 5 yields "round_5", while
	// round 8 reports an error and gets the scratch record. Command_Round therefore has to write
	// before it calls IncRoundProgress.
	if (round > RoundProgress()) {
		ReportError("ModRoundOutput: uiRound > RoundProgress()");
		return EmptyRoundOutput();
	}
	String name;
	name.Format("round_%u", round);
	const DBRef record = m_Campaign.GetOrCreateChild(kRoundOutputNode).CreateChild("sim_RoundOutput", name.GetText());
	if (IsKindOf(record.Get(), &CSimRoundOutput::s_ClassDesc))
		return static_cast<CSimRoundOutput*>(record.GetNode());
	return EmptyRoundOutput();
}

CSimRoundOutput* CSimulation::EmptyRoundOutput() {
	// Kept outside "round_output", so what is written to the scratch record does not show up as a
	// round.
	const DBRef record = m_Campaign.GetOrCreateChild(kEmptyRound).CreateChild("sim_RoundOutput", "EmptyRoundOutput");
	// Null if the node obtained is of another type, which is why callers test the pointer before
	// writing.
	return IsKindOf(record.Get(), &CSimRoundOutput::s_ClassDesc) ? static_cast<CSimRoundOutput*>(record.GetNode()) : nullptr;
}

CSimRoundStationEvent* CSimulation::EmptyRoundStationEvent() {
	const DBRef record = m_Campaign.GetOrCreateChild(kEmptyRound).CreateChild("sim_RoundCommandEvent", "EmptyRoundStationEvent");
	return IsKindOf(record.Get(), &CSimRoundStationEvent::s_ClassDesc) ? static_cast<CSimRoundStationEvent*>(record.GetNode())
																	   : nullptr;
}

} // namespace vorn
