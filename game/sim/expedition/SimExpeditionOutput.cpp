// Expedition output records, the change record, and the simulation's access
// to them and to its other scratch records.
#include "game/sim/expedition/SimExpeditionOutput.h"

#include "engine/core/math/Saturate.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/sim/Simulation.h"

namespace vorn {

// Keeps what each round's expedition did as nodes in the campaign tree, and finds or makes those
// nodes for the simulation. Control starts at ModExpeditionOutput or ModLastExpeditionOutput,
// which pick the record; the writers then set its keys or add to its lists. Plain values live in
// keys bound to members, which the getters read, while operatives and items are child nodes named
// by id, so a name lookup finds an existing entry. A refused round or a node of the wrong class
// leads to a scratch record outside the round list, where NewestRound does not see it.
VORN_DEFINE_SIMNODE(CSimExpeditionOutput, CDBNode, "sExO", "sim_ExpeditionOutput");
VORN_DEFINE_SIMNODE(CSimOutput, CDBNode, "sOut", "sim_Output");

namespace {

const char kExpeditionOutput[] = "expedition_output";
const char kRoundOutput[] = "round_output";
const char kEmpty[] = "empty";
const char kOperatives[] = "operatives";
const char kItems[] = "items";
const char kResources[] = "resources";

// The list's entry named by an id from data, made when missing; null for an
// id that could walk to a parent or down a path.
DBRef TakeEntry(const DBRef& record, const char* list, const String& id) {
	// The id is checked before the list is made, so a refused id does not leave an empty list
	// behind in the record.
	if (!IsValidSimId(id))
		return DBRef();
	const DBRef entries = record.GetOrCreateChild(list);
	const DBRef existing = entries.FindChild(id);
	if (existing.IsValid())
		return existing;
	// "node" explicitly: an id that is a type name must not make an unnamed node.
	return entries.CreateChild("node", id.GetText());
}

// The child of "round_output" or "expedition_output" with the highest round
// number; null when none is named "round_<N>".
DBRef NewestRound(const DBRef& list) {
	DBRef newest;
	UI64 newestRound = 0;
	const UI32 count = UI32(list.GetChildCount());
	for (UI32 i = 0; i < count; ++i) {
		const DBRef child = list.GetChild(i);
		const char* name = child.GetName().GetText();
		if (strncmp(name, "round_", 6) != 0)
			continue;
		const char* digits = name + 6;
		// At least one digit is required: a bare "round_" would otherwise pass the loop below
		// untouched and count as round 0.
		if (*digits < '0' || *digits > '9')
			continue;
		UI64 round = 0;
		bool bNumber = true;
		for (const char* p = digits; *p; ++p) {
			// The limit is tested before each multiplication, so the value multiplied is at most
			// UINT32_MAX and the product fits easily in 64 bits. The last digit can still push it
			// over: "round_4294967296" leaves the loop as a number and is refused by the test
			// after it.
			if (*p < '0' || *p > '9' || round > UI64(UINT32_MAX)) {
				bNumber = false;
				break;
			}
			round = round * 10 + UI64(*p - '0');
		}
		if (!bNumber || round > UI64(UINT32_MAX))
			continue;
		// Rounds compare as numbers, so "round_12" beats "round_9". The validity test lets
		// "round_0" win when it is the only one, and of two names with the same number, such as
		// "round_7" and "round_07", the first in the list stays.
		if (!newest.IsValid() || round > newestRound) {
			newest = child;
			newestRound = round;
		}
	}
	return newest;
}

} // namespace

// ---- expedition output -------------------------------------------------------------

CSimExpeditionOutput::CSimExpeditionOutput() : m_uiMissions(0), m_fTravelled(0), m_uiEvents(0), m_bDefeat(false) {
	SimBindKey(*this, "missions", 0u, &m_uiMissions);
	SimBindKey(*this, "travelled", Real(0), &m_fTravelled);
	SimBindKey(*this, "events", 0u, &m_uiEvents);
	SimBindKey(*this, "defeat", false, &m_bDefeat);
}

UI32 CSimExpeditionOutput::ListCount(const char* list) const {
	const CDBNode* pList = FindChildByName(list);
	return pList ? pList->GetNumChildren() : 0;
}

CSimOperative* CSimExpeditionOutput::GetOperative(UI32 index) const {
	const CDBNode* pList = FindChildByName(kOperatives);
	if (!pList || index >= pList->GetNumChildren())
		return nullptr;
	// The record holds ids, not operatives, so each call looks the id up again and can give null
	// for an index that is in range.
	CSimulation* pSim = GetOperativeSimulation();
	const String& id = pList->GetChildAt(index)->GetName();
	return pSim && !id.IsEmpty() ? pSim->FindOperative(id.GetText()) : nullptr;
}

TSimResources<DBConstRef> CSimExpeditionOutput::GetResources() const {
	return TSimResources<DBConstRef>(DBConstRef(FindChildByName(kResources)));
}

DBConstRef CSimExpeditionOutput::GetItem(UI32 index) const {
	const CDBNode* pList = FindChildByName(kItems);
	if (!pList || index >= pList->GetNumChildren())
		return DBConstRef();
	return DBConstRef(pList->GetChildAt(index));
}

CSimModResources CSimExpeditionOutput::ModResources() {
	return CSimModResources(DBRef(this).GetOrCreateChild(kResources));
}

void CSimExpeditionOutput::AddItems(const String& item, UI32 purchases, I64 value) {
	const DBRef entry = TakeEntry(DBRef(this), kItems, item);
	if (!entry.IsValid())
		return;
	entry.SetUI32("count", SatAdd(entry.GetUI32("count", 0), purchases));
	// The sum is taken in signed 64 bits because the value may be negative: a stored 100 with -150
	// added gives -50, which is kept as 0 instead of wrapping to a huge unsigned number.
	const I64 sum = I64(entry.GetUI32("value", 0)) + value;
	entry.SetUI32("value", sum < 0 ? 0 : sum > I64(UINT32_MAX) ? UINT32_MAX : UI32(sum));
}

// TakeEntry hands back the entry already there, so listing the same operative again in a round
// changes nothing.
void CSimExpeditionOutput::AddOperative(const CSimOperative* pOperative) {
	if (pOperative)
		TakeEntry(DBRef(this), kOperatives, pOperative->GetId());
}

void CSimExpeditionOutput::AddMission() { DBRef(this).SetUI32("missions", SatAdd(m_uiMissions, UI32(1))); }
void CSimExpeditionOutput::AddEvent() { DBRef(this).SetUI32("events", SatAdd(m_uiEvents, UI32(1))); }
void CSimExpeditionOutput::AddTravelled(Real distance) { DBRef(this).SetReal("travelled", m_fTravelled + distance); }
void CSimExpeditionOutput::SetDefeat() { DBRef(this).SetBool("defeat", true); }

// ---- change record -----------------------------------------------------------------

CSimOutput::CSimOutput() : m_iAmount(0) {
	SimBindKey(*this, "what", "invalid", &m_strWhat);
	SimBindKey(*this, "from", "invalid", &m_strFrom);
	SimBindKey(*this, "to", "invalid", &m_strTo);
	SimBindKey(*this, "amount", 0, &m_iAmount);
}

// ---- the simulation's access ---------------------------------------------------------

CSimExpeditionOutput* CSimulation::ModExpeditionOutput(UI32 round) {
	// Only rounds up to the current one get a record. ModLastExpeditionOutput relies on this
	// refusal when it passes UINT32_MAX to get the error and the scratch record.
	if (round > RoundProgress()) {
		ReportError("ModExpeditionOutput: uiRound > RoundProgress()");
		return EmptyExpeditionOutput();
	}
	String name;
	name.Format("round_%u", round);
	// Writers fetch the record again for each write, so this needs CreateChild to give back the
	// child that already has the name; otherwise the counts would not add up over a round.
	const DBRef record =
		m_Campaign.GetOrCreateChild(kExpeditionOutput).CreateChild("sim_ExpeditionOutput", name.GetText());
	if (IsKindOf(record.Get(), &CSimExpeditionOutput::s_ClassDesc))
		return static_cast<CSimExpeditionOutput*>(record.GetNode());
	return EmptyExpeditionOutput();
}

// Rounds without a deployment write no record, so the list's count says
// nothing about the newest round: the record with the highest round number
// is the last one, and none makes the scratch record (with the error).
CSimExpeditionOutput* CSimulation::ModLastExpeditionOutput() {
	const DBRef newest = NewestRound(m_Campaign.GetOrCreateChild(kExpeditionOutput));
	if (!newest.IsValid())
		return ModExpeditionOutput(UINT32_MAX);
	if (IsKindOf(newest.Get(), &CSimExpeditionOutput::s_ClassDesc))
		return static_cast<CSimExpeditionOutput*>(newest.GetNode());
	// A newest record of another class does not send the search back to an older round, and no
	// error is reported on this path.
	return EmptyExpeditionOutput();
}

// Works as ModLastExpeditionOutput does, on the list of round outputs: the highest number wins,
// whatever the order of the children.
CSimRoundOutput* CSimulation::ModLastRoundOutput() {
	const DBRef newest = NewestRound(m_Campaign.GetOrCreateChild(kRoundOutput));
	if (!newest.IsValid())
		return ModRoundOutput(UINT32_MAX);
	if (IsKindOf(newest.Get(), &CSimRoundOutput::s_ClassDesc))
		return static_cast<CSimRoundOutput*>(newest.GetNode());
	return EmptyRoundOutput();
}

// One fixed name serves every refused request, and nothing here resets the record, so its contents
// say nothing about a round. The result is null only when the node is not of the expected class.
CSimExpeditionOutput* CSimulation::EmptyExpeditionOutput() {
	const DBRef record = m_Campaign.GetOrCreateChild(kEmpty).CreateChild("sim_ExpeditionOutput", "EmptyExpeditionOutput");
	return IsKindOf(record.Get(), &CSimExpeditionOutput::s_ClassDesc) ? static_cast<CSimExpeditionOutput*>(record.GetNode())
																	  : nullptr;
}

CSimEventData* CSimulation::EmptyEventData() {
	const DBRef record = m_Campaign.GetOrCreateChild(kEmpty).CreateChild("sim_Event", "EmptyEventData");
	return IsKindOf(record.Get(), &CSimEventData::s_ClassDesc) ? static_cast<CSimEventData*>(record.GetNode()) : nullptr;
}

} // namespace vorn
