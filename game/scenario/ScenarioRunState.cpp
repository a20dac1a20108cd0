/*
 * Holds a mission's live state: the entity records, the squad, the objectives and the results.
 * Entities are cloned from definitions or level nodes into the "entity" child and then spawned;
 * one that fails to spawn is taken out again. Objectives are kept as comma lists of names, from
 * which the links that rate, show and resolve them are built. At the end FinishMission resolves
 * the links and then writes resources and squad stats into the out state. Faction rules, hits and
 * kill counts are handled here as well.
 */
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/app/Achievement.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioEffect.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioObjective.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/TagList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioRunState, CDBNode, FourCC("sRUS"), 0, 0, "scenario_run_state");

namespace {

// The run state's resource keys, in the order the results are written.
const char* const s_apszResourceKeys[4] = {"bio", "tech", "data", "cash"};

// Hits may cause hits (returns, deaths that blast); deeper than this they
// stop.
constexpr I32 kMaxHitDepth = 8;

// Two values stand for the squad; folding them first lets the relation tests compare plain
// numbers.
UI32 FoldFaction(UI32 faction) { return faction == FACTION_SQUAD_ALIAS ? FACTION_SQUAD : faction; }

// Keeps a weak list free of nulls and duplicates at the time of adding. Entries whose object has
// since died stay in the list, so readers must test Get().
template <class T> void AddUnique(TArray<TWeakRef<T>>& list, T* p) {
	if (!p)
		return;
	for (UI32 i = 0; i < list.GetCount(); ++i)
		if (list[i].Get() == p)
			return;
	list.Add(TWeakRef<T>(p));
}

// Checked cast that gives null for an empty reference or a node of another class.
CScenarioEntity* AsEntity(const DBRef& node) {
	return IsKindOf(node.Get(), &CScenarioEntity::s_ClassDesc) ? static_cast<CScenarioEntity*>(node.Get()) : nullptr;
}

} // namespace

CScenarioRunState::CScenarioRunState() {
	SetReal("tick_timer", 0.0f, &m_fTickTimer);
	SetString("last_obj_compl", "", &m_strObjectiveOperative);
	SetString("objs", "", &m_strObjectives);
	SetString("objs_recent", "", &m_strRecentObjectives);
	SetString("enemy_enh", "", &m_strEnemyEnhancements);
	SetString("scenario_palette", "/game.scenario_palette.jungle.sev_1", &m_strPalette);
}

DBRef CScenarioRunState::GetEntityNode() {
	// Asked several times a tick, where finding it by name costs about as
	// much as a unit's update: no child added, removed or renamed since
	// leaves the same child the one the name finds.
	if (m_pEntityNode && m_uiEntityStamp == GetChildLayoutStamp() && GetDatabase())
		return DBRef(m_pEntityNode);
	const DBRef node = DBRef(this).GetOrCreateChild("entity");
	m_pEntityNode = node.GetNode();
	// Taken after GetOrCreateChild, which may itself add the child and so change the stamp; an
	// earlier reading would make the cache miss next time.
	m_uiEntityStamp = GetChildLayoutStamp();
	return node;
}

// ---- small accessors --------------------------------------------------------------------------

void CScenarioRunState::AddRecentObjectives(const String& names) { MergeCommaList(m_strRecentObjectives, names); }

void CScenarioRunState::RemoveRecentObjectives(const String& names) { RemoveCommaItems(m_strRecentObjectives, names); }

// Sets the saved name and the live reference together; the name lets GetObjectiveOperative find
// the operative again when the reference is empty.
void CScenarioRunState::SetObjectiveOperative(CScenarioOperative* pOperative) {
	m_strObjectiveOperative = pOperative ? pOperative->GetName() : String();
	m_ObjectiveOperative = pOperative;
}

CScenarioOperative* CScenarioRunState::GetObjectiveOperative() {
	if (CScenarioOperative* pLive = m_ObjectiveOperative.Get())
		return pLive;
	CScenarioEntity* pFound = FindMissionEntity(m_strObjectiveOperative);
	// The name may belong to another kind of entity, so the class is checked before the cast. A
	// failed search stores null and is repeated on the next call.
	CScenarioOperative* pOperative = IsEntityOfClass(pFound, &CScenarioOperative::s_ClassDesc)
		? static_cast<CScenarioOperative*>(pFound) : nullptr;
	m_ObjectiveOperative = pOperative;
	return pOperative;
}

void CScenarioRunState::AddSpawnPoint(CScenarioEntity* pEntity) { AddUnique(m_aSpawnPoints, pEntity); }

void CScenarioRunState::AddDormantCandidate(CScenarioEntity* pEntity) { AddUnique(m_aDormantCandidates, pEntity); }

void CScenarioRunState::RemoveDormantCandidate(CScenarioEntity* pEntity) {
	// Walks backwards so that RemoveAt shifts just the entries already seen.
	for (UI32 i = m_aDormantCandidates.GetCount(); i-- > 0;)
		if (m_aDormantCandidates[i].Get() == pEntity)
			m_aDormantCandidates.RemoveAt(i);
}

void CScenarioRunState::AddSquadUnit(CScenarioUnit* pUnit) { AddUnique(m_aSquad, pUnit); }

void CScenarioRunState::RemoveSquadUnit(CScenarioUnit* pUnit) {
	// Also sweeps out entries whose unit no longer exists.
	for (UI32 i = m_aSquad.GetCount(); i-- > 0;)
		if (m_aSquad[i].Get() == pUnit || !m_aSquad[i].Get())
			m_aSquad.RemoveAt(i);
}

// The palette is resolved on first use, from an absolute path alone. Once found it is kept, and a
// changed m_strPalette is not read here while it is held.
DBRef CScenarioRunState::GetPaletteChild(const char* name) {
	if (m_Palette.IsNull() && GetDatabase() && !m_strPalette.IsEmpty() && m_strPalette.GetText()[0] == '/')
		m_Palette = GetDatabase()->GetRoot().ResolvePath(m_strPalette.GetText());
	return m_Palette.FindChild(name);
}

// ---- faction relations ------------------------------------------------------------------------

bool CScenarioRunState::IsHostile(UI32 a, UI32 b) {
	// The answer is the same whichever way round the two are given. After folding, 5 is hostile to
	// 0 alone, 6 to nobody and 4 to 1 alone; remaining pairs of different factions are hostile.
	// The test for 5 must come before that for 6.
	a = FoldFaction(a);
	b = FoldFaction(b);
	if (a == b || a == FACTION_NONE || b == FACTION_NONE)
		return false;
	if (a == 5 || b == 5)
		return (a == 5 ? b : a) == 0;
	if (a == 6 || b == 6)
		return false;
	if (b == 4)
		return a == 1;
	if (a == 4)
		return b == 1;
	return true;
}

// Not the opposite of IsHostile: after folding, 4 and 2 are neither hostile nor friendly. Faction
// 5 is friendly to others except 0, 6 to those left after that, and 4 to 0.
bool CScenarioRunState::IsFriendly(UI32 a, UI32 b) {
	a = FoldFaction(a);
	b = FoldFaction(b);
	if (a == FACTION_NONE || b == FACTION_NONE)
		return false;
	if (a == b)
		return true;
	if (a == 5 || b == 5)
		return (a == 5 ? b : a) != 0;
	if (a == 6 || b == 6)
		return true;
	if (b == 4)
		return a == 0;
	if (a == 4)
		return b == 0;
	return false;
}

// Narrower than IsFriendly, and the order of arguments matters: 1 counts 5 as an ally, but 5 does
// not count 1.
bool CScenarioRunState::IsAllied(UI32 a, UI32 b) {
	a = FoldFaction(a);
	b = FoldFaction(b);
	if (a == FACTION_NONE || b == FACTION_NONE)
		return false;
	if (a == b)
		return true;
	if (a == 6)
		return b == 1 || b == 2 || b == 5;
	return a == 1 && b == 5;
}

// ---- entity records ------------------------------------------------------------------------------

CScenarioEntity* CScenarioRunState::CreateEntity(const DBRef& def, const Matrix43& transform, bool bSpawn) {
	// The definition has to carry an "instance" child that is an entity; this is what gets cloned.
	if (!AsEntity(def.FindChild("instance")))
		return nullptr;
	DBRef copy = def.FindChild("instance").Clone();
	const DBRef records = GetEntityNode();
	if (copy.IsNull() || !records.AddChild(copy, false))
		return nullptr;
	// Unique among the records, so a saved name finds this one after a load;
	// later renames (an operative's own name) stay as they are.
	copy.SetName(def.GetName(), true);
	CScenarioEntity* pEntity = AsEntity(copy);
	if (!pEntity) {
		copy.RemoveFromParent();
		return nullptr;
	}
	// Transform and definition are set before spawning, so OnSpawn can rely on both.
	pEntity->Matrix() = transform;
	pEntity->SetDef(def);
	// A failed SpawnEntity has already removed the record, so there is nothing left to undo.
	if (bSpawn && !SpawnEntity(pEntity))
		return nullptr;
	return pEntity;
}

// After a false return the entity has been destroyed and taken out of its parent, so callers must
// not use the pointer again.
bool CScenarioRunState::SpawnEntity(CScenarioEntity* pEntity) {
	if (!pEntity)
		return false;
	if (pEntity->OnSpawn(m_pWorld))
		return true;
	// Kept alive while it leaves: the record may hold its last reference.
	TSmartPtr<CScenarioEntity> spKeep(pEntity);
	pEntity->Destroy();
	DBRef(pEntity).RemoveFromParent();
	return false;
}

// Makes a live record from an entity placed in the level. The clone is what spawns and is
// returned; the level's own node stays in its place.
CScenarioEntity* CScenarioRunState::AdoptEntity(CScenarioEntity* pLevelEntity) {
	if (!pLevelEntity)
		return nullptr;
	// A level entity without a definition takes its parent node as one. This is settled before
	// cloning so that the copy has it too.
	if (pLevelEntity->GetDef().IsNull())
		pLevelEntity->SetDef(DBRef(pLevelEntity).GetParent());
	if (pLevelEntity->GetDef().IsNull())
		return nullptr;
	DBRef copy = DBRef(pLevelEntity).Clone();
	CScenarioEntity* pCopy = AsEntity(copy);
	if (!pCopy || !GetEntityNode().AddChild(copy, false))
		return nullptr;
	return SpawnEntity(pCopy) ? pCopy : nullptr;
}

bool CScenarioRunState::IsForeignEntity(const CDBNode* pNode) const {
	if (!pNode || !IsKindOf(pNode, &CScenarioEntity::s_ClassDesc))
		return false;
	const DBRef records = DBRef(const_cast<CScenarioRunState*>(this)).FindChild("entity");
	// Any entity whose parent is not the record list is foreign, including every entity while that
	// list does not exist.
	return records.IsNull() || DBRef(const_cast<CDBNode*>(pNode)).GetParent().Get() != records.Get();
}

// Maps a level entity to its live record by name. A node that is already a record gives null, not
// itself.
CScenarioEntity* CScenarioRunState::FindEntityRecord(const CDBNode* pNode) {
	if (!IsForeignEntity(pNode))
		return nullptr;
	return AsEntity(DBRef(this).FindChild("entity").FindChild(pNode->GetName()));
}

// Decides whether a level entity belongs in this mission. No locator or no flavor means yes; a
// flavor needs at least one match among the in state's tags, and without an in state it fails.
bool CScenarioRunState::MatchesFlavor(const CDBNode* pLevelEntity) const {
	const db::CDBGameLocator* pLocator = pLevelEntity ? AsGameLocator(const_cast<CDBNode*>(pLevelEntity)) : nullptr;
	if (!pLocator)
		return true;
	static const String s_strNone;
	const String flavor = pLocator->GetDef().GetString("flavor", s_strNone);
	if (flavor.IsEmpty())
		return true;
	const CScenarioIOState* pIn = m_pWorld ? m_pWorld->GetInState() : nullptr;
	return pIn && HasAnyTag(pIn->GetTags(), flavor);
}

void CScenarioRunState::RemoveEntitiesFromWorld() {
	const DBRef records = DBRef(this).FindChild("entity");
	for (I32 i = 0; i < records.GetChildCount(); ++i)
		if (CScenarioEntity* pEntity = AsEntity(records.GetChild(i)))
			pEntity->RemoveFromWorld();
}

void CScenarioRunState::DrawEffects(CSGCamera* pCamera, SSGRenderContext& context) {
	(void)pCamera;
	(void)context;
	if (!m_pWorld)
		return;
	const DBRef records = GetEntityNode();
	for (I32 i = 0; i < records.GetChildCount(); ++i) {
		const CDBNode* pNode = records.GetChild(i).GetNode();
		if (IsKindOf(pNode, &CScenarioEffect::s_ClassDesc) && !static_cast<const CScenarioEffect*>(pNode)->IsDestroyed())
			static_cast<const CScenarioEffect*>(pNode)->SubmitStreakLights(m_pWorld->GetLights());
	}
}

bool CScenarioRunState::ApplyHit(const SScenarioHit& hit) {
	CScenarioEntity* pTarget = hit.m_pTarget;
	if (!pTarget || pTarget->IsDestroyed())
		return false;
	// The depth is 0 for an outer hit, so eight levels run and a ninth is dropped. The log line is
	// written once for this run state, not for each dropped hit.
	if (m_iHitDepth >= kMaxHitDepth) {
		if (!m_bHitDepthReported) {
			m_bHitDepthReported = true;
			if (CPlatform* pPlatform = Platform())
				pPlatform->LogMessage("CScenarioRunState::ApplyHit: hits nested deeper than %d dropped\n", kMaxHitDepth);
		}
		return false;
	}
	CScenarioEntity* pSource = hit.m_pAttacker;
	// Striking a hostile target ends the attacker's stealth, before the target handles the hit;
	// hitting a friend does not.
	if (pSource && pSource->IsHostileTo(pTarget) && pSource->Buffs().Has(STATUS_STEALTH))
		pSource->Buffs().Remove(STATUS_STEALTH);
	++m_iHitDepth;
	pTarget->ApplyHit(hit);
	--m_iHitDepth;
	return true;
}

// ---- objectives --------------------------------------------------------------------------------

void CScenarioRunState::RebuildEntityLinks() {
	m_aEntityLinks.RemoveAll();
	const TArray<String> names = SplitCommaList(m_strObjectives);
	for (UI32 i = 0; i < names.GetCount(); ++i) {
		const SEntityLink link = MakeObjectiveLink(*this, names[i]);
		if (link.IsLive())
			m_aEntityLinks.Add(link);
	}
}

void CScenarioRunState::AddObjectives(const String& names) {
	MergeCommaList(m_strObjectives, names);
	RebuildEntityLinks();
}

void CScenarioRunState::ShowObjectives(const String& names) {
	// Works on temporary links, so an objective can be shown or hidden without being in the
	// mission's own list.
	const TArray<String> list = SplitCommaList(names);
	for (UI32 i = 0; i < list.GetCount(); ++i) {
		SEntityLink link = MakeObjectiveLink(*this, list[i]);
		link.Show();
	}
}

void CScenarioRunState::HideObjectives(const String& names) {
	const TArray<String> list = SplitCommaList(names);
	for (UI32 i = 0; i < list.GetCount(); ++i) {
		SEntityLink link = MakeObjectiveLink(*this, list[i]);
		link.Hide();
	}
}

I32 CScenarioRunState::GetLowestObjectiveRating() const {
	// With no links the result stays at the largest 32-bit value, which callers must not take for
	// a real rating.
	I32 lowest = 0x7FFFFFFF;
	for (UI32 i = 0; i < m_aEntityLinks.GetCount(); ++i)
		lowest = std::min(lowest, m_aEntityLinks[i].GetRating());
	return lowest;
}

bool CScenarioRunState::HasPendingObjective() const {
	for (UI32 i = 0; i < m_aEntityLinks.GetCount(); ++i)
		if (m_aEntityLinks[i].IsPending())
			return true;
	return false;
}

void CScenarioRunState::FinishMission() {
	// Resolving may add links (a retreat's follow-ups): walk a copy.
	TArray<SEntityLink> links = m_aEntityLinks;
	for (UI32 i = 0; i < links.GetCount(); ++i)
		links[i].Resolve();
	if (!m_pWorld)
		return;
	// Comes after all links have resolved, so what resolving changes in the run state is part of
	// the results.
	WriteOutState(m_pWorld->GetInState(), m_pWorld->RefreshOutState());
}

// ---- results ------------------------------------------------------------------------------------

void CScenarioRunState::WriteOutState(CScenarioIOState* pInState, CScenarioIOState* pOutState) {
	if (!pOutState)
		return;
	const DBRef run(this);
	const DBRef out(pOutState);
	for (const char* pszKey : s_apszResourceKeys)
		out.SetI32(pszKey, run.GetI32(pszKey, 0));
	const DBRef outSquad = pOutState->GetSquadNode();
	const DBRef inSquad = pInState ? pInState->GetSquadNode() : DBRef();
	const DBRef records = GetEntityNode();
	for (I32 i = 0; i < inSquad.GetChildCount(); ++i) {
		const DBRef desc = inSquad.GetChild(i);
		if (!IsKindOf(desc.Get(), &CScenarioOperativeDesc::s_ClassDesc))
			continue;
		// An entry already in the out state is reused; otherwise the incoming description is
		// cloned, so a second call does not add the operative twice.
		DBRef written = outSquad.FindChild(desc.GetName());
		if (written.IsNull()) {
			written = desc.Clone();
			if (written.IsValid())
				outSquad.AddChild(written, false);
		}
		// An operative without a live record keeps its description as it came in.
		const DBRef record = records.FindChild(desc.GetName());
		if (IsKindOf(written.Get(), &CScenarioOperativeDesc::s_ClassDesc) &&
			IsKindOf(record.Get(), &CScenarioOperative::s_ClassDesc))
			static_cast<const CScenarioOperative*>(record.Get())
				->WriteStatsToDesc(static_cast<CScenarioOperativeDesc*>(written.Get()));
	}
}

// Returns -1 when nobody is alive, 3 when no objective link is active, and otherwise 0, 1 or 2 for
// none, some or all of the living in the zone. With four alive and two inside it is 1; the dead do
// not hold the others back.
I32 CScenarioRunState::GetEvacStatus() const {
	I32 live = 0;
	for (UI32 i = 0; i < m_aSquad.GetCount(); ++i) {
		const CScenarioUnit* pUnit = m_aSquad[i].Get();
		if (pUnit && !pUnit->IsDead())
			++live;
	}
	if (live == 0)
		return -1;
	I32 inside = 0;
	for (UI32 i = 0; i < m_aSquad.GetCount(); ++i) {
		const CScenarioUnit* pUnit = m_aSquad[i].Get();
		if (pUnit && !pUnit->IsDead() && pUnit->IsInEvacZone())
			++inside;
	}
	bool bActive = false;
	for (UI32 i = 0; i < m_aEntityLinks.GetCount(); ++i)
		bActive = bActive || m_aEntityLinks[i].IsActive();
	// Tested before the head count, so 3 is returned even when everyone is inside.
	if (!bActive)
		return 3;
	return inside == live ? 2 : (inside > 0 ? 1 : 0);
}

// Asks the live squad unit of that name first. If there is none, the ability's definition supplies
// both numbers, and the result tells whether that definition was found.
bool CScenarioRunState::GetAbilityCharges(const String& operative, const char* ability, I32* pCurrent, I32* pMaximum) const {
	const String name(ability ? ability : "");
	for (UI32 i = 0; i < m_aSquad.GetCount(); ++i) {
		const CScenarioUnit* pUnit = m_aSquad[i].Get();
		if (pUnit && pUnit->GetName().GetLength() == operative.GetLength() && pUnit->GetName().Equals(operative, true))
			return pUnit->GetAbilityCharges(name, pCurrent, pMaximum);
	}
	I32 total = 0;
	bool bFound = false;
	CDatabase* pDatabase = GetDatabase();
	// A name from data may only name a child.
	const bool bPlainName = !name.IsEmpty() && !strchr(name.GetText(), '.');
	const DBRef definition =
		pDatabase && bPlainName ? pDatabase->GetRoot().FindChild("game").FindChild("ability").FindChild(name) : DBRef();
	if (IsKindOf(definition.Get(), &CScenarioAbility::s_ClassDesc)) {
		const CScenarioAbility* pAbility = static_cast<const CScenarioAbility*>(definition.Get());
		bFound = true;
		// Zero charges in the definition are reported as -1, 3 as 3, and anything above the signed
		// range as INT32_MAX. An automatic ability keeps a total of 0.
		if (!pAbility->IsAutomatic())
			total = pAbility->GetCharges() == 0 ? -1 : pAbility->GetCharges() > UI32(INT32_MAX) ? INT32_MAX : I32(pAbility->GetCharges());
	}
	if (pCurrent)
		*pCurrent = total;
	if (pMaximum)
		*pMaximum = total;
	return bFound;
}

// Counts the kill in the profile first, so the total grows even when no achievement service is
// present.
void CScenarioRunState::OnUnitDied(CScenarioUnit* pUnit) {
	if (!pUnit || pUnit->GetFaction() != FACTION_MUTANT)
		return;
	IScenarioHost* pHost = GetScenarioHost();
	if (!pHost)
		return;
	const DBRef profile = pHost->GetProfileNode();
	if (profile.IsValid())
		profile.SetI32("mutants_killed", profile.GetI32("mutants_killed", 0) + 1);
	IAchievement* pAchievement = pHost->GetAchievement();
	if (!pAchievement)
		return;
	const String& def = pUnit->GetDefPath();
	// Matches a part of the definition path, so variants containing the same text count as well.
	if (strstr(def.GetText(), "mutant_abomination"))
		pAchievement->SetProgress("tqv_abomination", 1.0f);
	else if (strstr(def.GetText(), "mutant_tank"))
		pAchievement->SetProgress("tqv_hardshell", 1.0f);
}

} // namespace vorn
