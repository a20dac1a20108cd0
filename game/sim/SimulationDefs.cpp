// Definition lookups: the lazy references to "/game.sim" nodes, balance
// tables, typed definition lookups, faction records and the display texts of
// definition nodes.
#include "game/sim/Simulation.h"

#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "game/sim/host/SimAppHost.h"
#include "engine/core/math/Saturate.h"
#include "game/sim/content/SimCard.h"
#include "game/sim/content/SimFaction.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/SimSettings.h"

namespace vorn {

namespace {

// EDefinition values index this table directly, so the strings must stay in the order of the
// enumerators. Too many strings fail to compile, but too few leave null pointers in the last
// slots, which Definition would then pass to String.
const char* const kDefinitionPaths[CSimulation::DEF_COUNT] = {
	"/game.sim.basecamp",
	"/game.sim.basecamp.factions",
	"/game.sim.basecamp.mails",
	"/game.sim.operative.classes",
	"/game.sim.operative.class_props",
	"/game.sim.operative.appearances",
	"/game.sim.operative.names",
	"/game.sim.traits_mutations.traits",
	"/game.sim.traits_mutations.mutations",
	"/game.sim.traits_mutations.skills",
	"/game.sim.traits_mutations.effects",
	"/game.sim.world_map.items",
	"/game.sim.world_map.event_effects",
	"/game.sim.world_map.scenarios",
	"/game.sim.world_map.points_of_interest",
	"/game.sim.world_map.drop_points",
	"/game.sim.world_map.zones",
	"/game.sim.world_map.biomes",
	"/game.sim.world_map.progress_missions",
	"/game.sim.world_map.title_description",
	"/game.sim.world_map.events.travel_events",
	"/game.sim.world_map.events.camp_events",
	"/game.sim.world_map.events.loot_events",
	"/game.sim.world_map.events.mia_events",
	"/game.sim.progress",
	"/game.sim.speech.squad",
};

// The child by name (ASCII case ignored; ".." gives the parent, as every
// by-name lookup of definitions does) when it is of the class, else null.
CDBNode* FindTyped(const DBConstRef& defs, const char* name, const SClassDesc* pDesc) {
	const DBConstRef child = defs.FindChild(name ? name : "");
	const CMetaData* pChild = child.Get();
	// The typed finders below cast the result to their own class without testing it again, so this
	// check is what makes those casts valid.
	if (!pChild || !IsKindOf(pChild, pDesc))
		return nullptr;
	return const_cast<CDBNode*>(static_cast<const CDBNode*>(pChild));
}

} // namespace

// An out-of-range value gives an empty string rather than null.
const char* CSimulation::GetDefinitionPath(EDefinition which) {
	return which < DEF_COUNT ? kDefinitionPaths[which] : "";
}

// The host's database takes precedence; the console's is used only when there is no host or the
// host has no database. With neither, the result is null, which callers must expect.
CDatabase* CSimulation::GetDefinitionDatabase() const {
	if (ISimAppHost* pHost = GetSimAppHost())
		if (CDatabase* pDatabase = pHost->GetDatabase())
			return pDatabase;
	return m_pConsole ? m_pConsole->GetDatabase() : nullptr;
}

// Each call allocates a new reference without looking for an earlier one with the same path, so
// the caller should keep the pointer, as Definition does in m_apDefinitions.
DBLazyRef* CSimulation::RegisterDefinitionRef(const String& path) {
	DBLazyRef* pRef = new DBLazyRef();
	pRef->Set(path, GetDefinitionDatabase());
	// A reference the list cannot take is still handed out; it is then not
	// freed with the simulation.
	m_aDefinitionRefs.Add(pRef);
	return pRef;
}

// The reference is created on the first request and reused afterwards, while the database is
// looked up on every call so that a replacement is noticed.
DBRef CSimulation::Definition(EDefinition which) {
	if (which >= DEF_COUNT)
		return DBRef();
	if (!m_apDefinitions[which])
		m_apDefinitions[which] = RegisterDefinitionRef(String(kDefinitionPaths[which]));
	CDatabase* pDatabase = GetDefinitionDatabase();
	if (!pDatabase)
		return DBRef();
	// The cache answers only for the database it was found in: a node of a
	// replaced database that still lives elsewhere is not this one's.
	DBLazyRef* pRef = m_apDefinitions[which];
	if (pRef->GetCachedDatabase() && pRef->GetCachedDatabase() != pDatabase)
		pRef->Set(String(kDefinitionPaths[which]), pDatabase);
	return pRef->Get(pDatabase);
}

// ---- balance ---------------------------------------------------------------------

DBConstRef CSimulation::GetBalanceRow(const String& table, UI32 severity) {
	const String path = String("/game.sim.balance.") + table;
	const DBConstRef rows = DBConstRef(m_Campaign.ResolvePath(path));
	// Without this cap a huge severity could turn negative in the conversion and select the first
	// row instead of the last.
	const I32 s = I32(std::min<UI32>(severity, 0x7FFFFFFF));
	// Severity counts from 1 and rows from 0: severity 3 reads row 2, 0 and 1 both read row 0, and
	// 5 or more reads row 4. The upper bound is fixed and does not follow the table's size.
	const I32 index = std::min(std::max(s - 1, 0), 4);
	return rows.GetChild(index);
}

DBConstRef CSimulation::GetRewardBalance(UI32 severity) {
	return GetBalanceRow(GetSettings().m_strBalanceRewards, severity);
}

DBConstRef CSimulation::GetDemandBalance(UI32 severity) {
	return GetBalanceRow(GetSettings().m_strBalanceDemands, severity);
}

// The index counts from 1 as in GetBalanceRow, but it is not clamped: 0 or a value beyond the I32
// range yields 0, and index 7 reads row 6.
I32 CSimulation::GetBalanceValue(const String& table, UI32 index, const String& key) {
	const String path = String("/game.sim.balance.") + table;
	const DBRef rows = m_Campaign.ResolvePath(path);
	if (index == 0 || index > 0x7FFFFFFFu)
		return 0;
	return GetNodeI32(rows.GetChild(I32(index - 1)), DBUrl(key), 0);
}

// ---- typed lookups ------------------------------------------------------------------

UI32 CSimulation::GetItemCount() { return UI32(GetItemDefs().GetChildCount()); }

// The index counts from 0. A child of another class gives null although GetItemCount includes it,
// so loops up to that count must handle null.
CSimItem* CSimulation::GetItem(UI32 index) {
	if (index > 0x7FFFFFFFu)
		return nullptr;
	const DBConstRef child = GetItemDefs().GetChild(I32(index));
	if (!child.Get() || !IsKindOf(child.Get(), &CSimItem::s_ClassDesc))
		return nullptr;
	return const_cast<CSimItem*>(static_cast<const CSimItem*>(child.Get()));
}

CSimItem* CSimulation::FindItem(const char* name) {
	return static_cast<CSimItem*>(FindTyped(GetItemDefs(), name, &CSimItem::s_ClassDesc));
}

CSimOperativeEffect* CSimulation::FindOperativeEffect(const char* name) {
	return static_cast<CSimOperativeEffect*>(FindTyped(GetEffectDefs(), name, &CSimOperativeEffect::s_ClassDesc));
}

CSimCard* CSimulation::FindClassProps(const char* name) {
	return static_cast<CSimCard*>(FindTyped(GetClassPropDefs(), name, &CSimCard::s_ClassDesc));
}

// ---- factions ------------------------------------------------------------------------

UI32 CSimulation::GetFactionCount() { return UI32(m_Campaign.GetOrCreateChild("factions").GetChildCount()); }

CSimFactionRef* CSimulation::GetFactionAt(UI32 index) {
	if (index > 0x7FFFFFFFu)
		return nullptr;
	// FindChild is used so that reading a faction does not create the list, whereas
	// GetFactionCount does create it.
	const DBRef factions = m_Campaign.FindChild("factions");
	return static_cast<CSimFactionRef*>(GetSimChildAt(factions.Get(), I32(index), &CSimFactionRef::s_ClassDesc));
}

CSimFactionRef* CSimulation::FindFaction(const char* name) {
	return FindSimChild<CSimFactionRef>(m_Campaign.FindChild("factions"), name);
}

// Finds the campaign's record for a faction, or creates it on first use from the definition of the
// same name.
CSimFactionRef* CSimulation::GetFactionRef(const char* name) {
	const DBRef factions = m_Campaign.GetOrCreateChild("factions");
	if (factions.IsNull() || !IsValidSimId(name))
		return nullptr;
	if (CSimFactionRef* pRef = FindSimChild<CSimFactionRef>(factions, name))
		return pRef;
	// The definition is required before anything is created, so an unknown name leaves no record
	// behind.
	const CSimFaction* pDef = FindSimChild<CSimFaction>(GetFactionDefs(), name);
	if (!pDef)
		return nullptr;
	const DBRef record = factions.CreateChild("sim_FactionRef", name);
	if (!record.Get() || !IsKindOf(record.Get(), &CSimFactionRef::s_ClassDesc))
		return nullptr;
	CSimFactionRef* pRef = static_cast<CSimFactionRef*>(record.GetNode());
	// Starting funding is added only on creation; an existing record has already returned above,
	// so repeated calls do not add it again. SatCast limits the amount to the I32 range.
	pRef->AddFunding(SatCast<I32>(pDef->GetFunding()));
	return pRef;
}

// The index runs over the faction definitions, not over the campaign's records as in GetFactionAt,
// and the call may create the record.
CSimFactionRef* CSimulation::GetFactionRefAt(UI32 index) {
	if (index > 0x7FFFFFFFu)
		return nullptr;
	const DBConstRef def = GetFactionDefs().GetChild(I32(index));
	return def.IsNull() ? nullptr : GetFactionRef(def.GetName().GetText());
}

} // namespace vorn
