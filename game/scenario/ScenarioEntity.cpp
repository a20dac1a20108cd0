/*
 * Runs the life of a mission entity from its database record: spawning, the world object,
 * abilities, status sets, ageing and destruction. OnSpawn joins the entity to a world and reads
 * the definition once per record; Update then advances abilities and status sets until Destroy
 * marks the record and cuts it off from world and weak links. The flags and the comma list of
 * ability names are the record's own state, while the live ability list is rebuilt from them at
 * each spawn. m_pWorld is set only while the entity is in a world, and many methods test it.
 */
#include "engine/db/Database.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/TagList.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioEntityDef, CDBGameObjectDef, FourCC("dENT"), 0, 0, "scenario_entity_def");
VORN_DEFINE_SERIALIZABLE(CScenarioEntity, db::CDBGamePersistentEntity, FourCC("sENT"), 0, 0, "scenario_entity");

// ---- definitions -----------------------------------------------------------------------

CScenarioEntityDef::CScenarioEntityDef() {
	SetUInt("repolicy", 0, &m_uiRepolicy);
	SetString("cat_tags", "", &m_strCatTags);
	SetReal("reveal_fow", 0.0f, &m_fRevealFog);
	SetReal("lifetime", 0.0f, &m_fLifetime);
}

CScenarioEntityDef::~CScenarioEntityDef() {}

// ---- named mission entities ----------------------------------------------------------------

CScenarioEntity* FindMissionEntity(const String& name) {
	// A destroyed entity can still have its node under the run state, so the flag is checked and
	// such an entity is reported as not found. Names with a dot are refused before the lookup.
	IScenarioHost* pHost = GetScenarioHost();
	if (!pHost || name.IsEmpty() || strchr(name.GetText(), '.'))
		return nullptr;
	const DBRef found = pHost->GetScenarioNode().FindChild("run_state").FindChild("entity").FindChild(name);
	if (!IsKindOf(found.Get(), &CScenarioEntity::s_ClassDesc))
		return nullptr;
	CScenarioEntity* pEntity = static_cast<CScenarioEntity*>(found.Get());
	return pEntity->IsDestroyed() ? nullptr : pEntity;
}

bool IsEntityOfClass(const CScenarioEntity* pEntity, const SClassDesc* pClass) {
	return pEntity && IsKindOf(pEntity, pClass);
}

const String& GetEntityName(const CScenarioEntity* pEntity) {
	// Static, so the reference returned for a null entity stays valid after the call.
	static const String s_strNone;
	return pEntity ? pEntity->GetName() : s_strNone;
}

// ---- the entity's life ------------------------------------------------------------------------

CScenarioEntity::CScenarioEntity() {
	SetUInt("flags", 0, &m_uiFlags);
	SetString("abilities", "", &m_strAbilities);
}

CScenarioEntity::~CScenarioEntity() {
	if (m_pWorld) {
		if (CWorldObject* pObject = GetWorldObject())
			m_pWorld->RemoveObject(pObject);
		m_pWorld = nullptr;
	}
}

// Remembers the last linked node and the result of its class check, so the check runs again only
// when the link points to another node. A node of the wrong class is remembered as null, and the
// lookup through GetDef is then used.
CScenarioEntityDef* CScenarioEntity::FindScenarioDef() const {
	CDBNode* pLinked = m_pDefLink.Get();
	if (pLinked) {
		// A node's class never changes while it lives.
		if (m_ScenarioDefNode.Get() != pLinked) {
			m_ScenarioDefNode = pLinked;
			m_pScenarioDef = IsKindOf(pLinked, &CScenarioEntityDef::s_ClassDesc)
			                     ? static_cast<CScenarioEntityDef*>(pLinked)
			                     : nullptr;
		}
		if (m_pScenarioDef)
			return m_pScenarioDef;
	}
	const DBRef def = GetDef();
	return IsKindOf(def.Get(), &CScenarioEntityDef::s_ClassDesc) ? static_cast<CScenarioEntityDef*>(def.Get()) : nullptr;
}

UI32 CScenarioEntity::GetRepolicy() const {
	const CScenarioEntityDef* pDef = GetScenarioDef();
	return pDef ? pDef->GetRepolicy() : 0;
}

bool CScenarioEntity::OnSpawn(CGameWorldScenario* pWorld) {
	// Already in a world: a repeated call changes nothing and counts as success.
	if (m_pWorld)
		return true;
	if (GetDef().IsNull() || !pWorld)
		return false;
	m_pWorld = pWorld;
	BindStatusSets();
	// The flag is one of the record's values, so a restored entity, or one spawned again after
	// RemoveFromWorld, keeps its state and is not set up from the definition a second time.
	if (!(m_uiFlags & ENTITY_SET_UP)) {
		if (!SetupFromDef())
			return false;
		m_uiFlags |= ENTITY_SET_UP;
	}
	if (!(m_uiFlags & ENTITY_NO_WORLD_OBJECT))
		CreateWorldObject(false);
	// Comes after SetupFromDef, which may add names to the list this reads.
	RebuildAbilities();
	return true;
}

// Keeps links to the three child nodes, creating those that are missing, so that Update can tick
// them without searching by name.
void CScenarioEntity::BindStatusSets() {
	const DBRef self(this);
	m_BuffSet = self.GetOrCreateChild("buff");
	m_DebuffSet = self.GetOrCreateChild("debuff");
	m_ImmunitySet = self.GetOrCreateChild("immunity");
}

// Takes the entity out of the world but leaves its record and flags alone, so OnSpawn can bring it
// back. Clearing the object link makes that spawn create a new world object.
void CScenarioEntity::RemoveFromWorld() {
	if (!m_pWorld)
		return;
	if (CWorldObject* pObject = GetWorldObject()) {
		m_pWorld->RemoveObject(pObject);
		SetWorldObject(nullptr);
	}
	m_pWorld = nullptr;
}

void CScenarioEntity::Destroy() {
	m_uiFlags |= ENTITY_DESTROYED;
	// Every holder of a weak link sees the entity as gone from now on; a
	// later link gets a fresh record.
	if (m_pProxy) {
		// The link is detached before Release, which comes last because it may free the proxy.
		CProxyObject* pProxy = m_pProxy;
		m_pProxy = nullptr;
		pProxy->m_pObject = nullptr;
		pProxy->Release();
	}
	RemoveFromWorld();
}

bool CScenarioEntity::CreateWorldObject(bool bForce) {
	if (!m_pWorld)
		return false;
	if (!bForce && GetWorldObject())
		return true;
	CWorldLocator place;
	place.m_strName = GetName();
	const Vec3f scale = GetScale();
	const Real afScale[3] = {scale.x, scale.y, scale.z};
	place.m_transform = m_mFrame;
	// The frame's three axes are multiplied by the scale, and row 3, the position, is left as it
	// is. A scale of (2, 1, 1) doubles row 0 only.
	for (int r = 0; r < 3; ++r)
		place.m_transform.SetRow(r, m_mFrame.Row(r) * afScale[r]);
	place.m_def = DBRef(this);
	CWorldObject* pObject = m_pWorld->CreateObject(GetDef(), &place, CWorld::LOCAL_ID);
	if (!pObject)
		return false;
	SetWorldObject(pObject);
	return true;
}

// Fills m_aAbilities and m_aAbilityNames side by side, so one index fits both. Names that find no
// live ability are left out of both but stay in m_strAbilities. An ability found busy becomes the
// current one again; if several are, the last wins.
void CScenarioEntity::RebuildAbilities() {
	m_aAbilities.RemoveAll();
	m_aAbilityNames.RemoveAll();
	const TArray<String> names = SplitCommaList(m_strAbilities);
	for (UI32 i = 0; i < names.GetCount(); ++i) {
		const SAbilityRef ref = SAbilityRef::Find(this, names[i]);
		if (!ref.IsLive())
			continue;
		m_aAbilities.Add(ref);
		m_aAbilityNames.Add(names[i]);
		if (ref.IsBusy())
			m_CurrentAbility = ref;
	}
}

// Changes only the text list; the abilities go live at the next RebuildAbilities.
void CScenarioEntity::AddAbilities(const String& names) { MergeCommaList(m_strAbilities, names); }

void CScenarioEntity::RemoveAbilitiesAt(UI32 index, UI32 count) {
	const UI32 total = m_aAbilities.GetCount();
	if (index >= total)
		return;
	// Compares with what is left instead of adding first, so a huge count cannot overflow. With 5
	// abilities, index 3 and count 10, the end is 5.
	const UI32 end = count > total - index ? total : index + count;
	// Goes backwards so removals do not shift the entries still to be removed. The test comes
	// before the decrement, which lets the unsigned index stop correctly at 0.
	for (UI32 i = end; i-- > index;) {
		m_aAbilities.RemoveAt(i);
		if (i < m_aAbilityNames.GetCount())
			m_aAbilityNames.RemoveAt(i);
	}
}

// Another busy ability blocks the start, while the current one may start again. Animation and
// duration are not used at this level.
bool CScenarioEntity::StartAbility(const SAbilityRef& ability, const String& anim, Real duration) {
	(void)anim;
	(void)duration;
	if (m_CurrentAbility.IsBusy() && !(m_CurrentAbility == ability))
		return false;
	m_CurrentAbility = ability;
	return true;
}

// A busy ability can only be stopped by itself; a caller holding another one gets false. With
// nothing busy, any call succeeds and clears the current ability.
bool CScenarioEntity::StopAbility(const SAbilityRef& ability) {
	if (m_CurrentAbility.IsBusy() && !(m_CurrentAbility == ability))
		return false;
	m_CurrentAbility.Clear();
	return true;
}

// Reports the first ability matching the name. A usage below 3 gives 0 of 0, a positive charge
// count gives what is left and the limit, and otherwise both are -1. An unknown name returns false
// with zeros written. Either pointer may be null.
bool CScenarioEntity::GetAbilityCharges(const String& name, I32* pLeft, I32* pLimit) const {
	I32 left = 0;
	I32 limit = 0;
	bool bFound = false;
	for (UI32 i = 0; i < m_aAbilities.GetCount() && !bFound; ++i) {
		const CScenarioAbility* pAbility = m_aAbilities[i].m_Ability.Get();
		if (!pAbility || pAbility->GetName().GetLength() != name.GetLength() ||
			!pAbility->GetName().Equals(name, true))
			continue;
		bFound = true;
		if (pAbility->GetUsage() < 3)
			break;
		const CScenarioAbilityData* pData = m_aAbilities[i].m_Data.Get();
		if (pAbility->GetCharges() > 0) {
			left = pData ? I32(pData->GetCharges()) : 0;
			limit = I32(pAbility->GetCharges());
		} else {
			left = limit = -1;
		}
	}
	if (pLeft)
		*pLeft = left;
	if (pLimit)
		*pLimit = limit;
	return bFound;
}

void CScenarioEntity::Update(bool bSlowTick, Real dt) {
	(void)bSlowTick;
	if (!m_CurrentAbility.IsBusy())
		m_CurrentAbility.Clear();
	// The count is read again on each pass, because an ability's update may change the list. A
	// dead entry is removed without advancing, as the next one moves into its place.
	for (UI32 i = 0; i < m_aAbilities.GetCount();) {
		if (!m_aAbilities[i].IsLive()) {
			RemoveAbilitiesAt(i, 1);
			continue;
		}
		// A copy: the update may rebuild the list.
		const SAbilityRef ref = m_aAbilities[i];
		ref.Update(dt);
		++i;
	}
	// An empty set has nothing to count down: asked for every entity every
	// frame, it is passed by without a copy of its link.
	for (const DBRef* pSet : {&m_BuffSet, &m_DebuffSet, &m_ImmunitySet})
		if (const CMetaData* pData = pSet->Get(); pData && pData->GetParamCount() != 0)
			SEntityStatusSet {*pSet, this}.Tick(dt);
	const CScenarioEntityDef* pDef = GetScenarioDef();
	// The world is tested here because an ability or status tick above may have removed the entity
	// from it.
	if (m_pWorld && pDef && pDef->GetRevealFog() > kScenarioEpsilon) {
		const Vec3f p = GetPosition();
		m_pWorld->AddRevealCircle(p.x, p.y, p.z, pDef->GetRevealFog());
	}
}

// Not called by Update above, so ageing needs its own call. With a lifetime of 2 and dt 0.5, the
// fourth call reaches 2 and destroys the entity.
void CScenarioEntity::UpdateLifetime(Real dt) {
	const CScenarioEntityDef* pDef = GetScenarioDef();
	// Written as not greater than zero so that a NaN lifetime is turned away too and the entity
	// does not age.
	if (IsDestroyed() || !pDef || !(pDef->GetLifetime() > 0.0f))
		return;
	// Kept on the record only for entities that age, so the records of
	// every other entity read as before.
	const DBRef self(this);
	Real lived = self.GetReal("life_timer", 0.0f);
	// A NaN time from a save counts as run out.
	lived = std::isnan(lived) ? pDef->GetLifetime() : lived + dt;
	self.SetReal("life_timer", lived);
	if (lived >= pDef->GetLifetime())
		Destroy();
}

void CScenarioEntity::OnStatusAdded(const SEntityStatusSet& set, UI32 uiId, I32 count) {
	(void)set;
	(void)uiId;
	(void)count;
}

void CScenarioEntity::OnStatusRemoved(const SEntityStatusSet& set, UI32 uiId) {
	(void)set;
	(void)uiId;
}

// ---- relations ----------------------------------------------------------------------------------

bool CScenarioEntity::IsAllyOf(const CScenarioEntity* pOther) const {
	// An entity outside a world is neither ally, friend nor enemy: all three tests give false. A
	// false answer from one therefore does not imply another.
	return pOther && m_pWorld && CScenarioRunState::IsAllied(GetFaction(), pOther->GetFaction());
}

bool CScenarioEntity::IsFriendlyTo(const CScenarioEntity* pOther) const {
	return pOther && m_pWorld && CScenarioRunState::IsFriendly(GetFaction(), pOther->GetFaction());
}

bool CScenarioEntity::IsHostileTo(const CScenarioEntity* pOther) const {
	return pOther && m_pWorld && CScenarioRunState::IsHostile(GetFaction(), pOther->GetFaction());
}

bool CScenarioEntity::CanAttackFrom(const Vec3f& point, const CScenarioEntity* pTarget) const {
	(void)point;
	// At this level every target is accepted from any point; only null is refused.
	return pTarget != nullptr;
}

} // namespace vorn
