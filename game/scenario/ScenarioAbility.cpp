#include "game/scenario/ScenarioAbility.h"

#include "engine/db/Database.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioUnit.h"

#include <algorithm>
#include <cstring>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioAbility, CDBNode, FourCC("dSAB"), 0, 0, "scenario_ability");
VORN_DEFINE_SERIALIZABLE(CScenarioAbilityData, CDBNode, FourCC("dSAD"), 0, 0, "scenario_ability_data");

namespace {

// The shortest cooldown of an ability the player or a death triggers.
constexpr Real kTriggeredCooldown = 0.5f;
// Level and entities on layer 0, with the entities' ground distance.
constexpr UI32 kGroundPathQuery = 0x81A;

} // namespace

CScenarioAbility::CScenarioAbility() {
	SetUInt("usage", 0, &m_uiUsage);
	SetUInt("target", 0, &m_uiTarget);
	SetUInt("scope", 0, &m_uiScope);
	SetUInt("influence", 7, &m_uiInfluence);
	SetUInt("charges", 0, &m_uiCharges);
	SetReal("cooldown", 0.0f, &m_fCooldown);
	SetReal("interval", 0.0f, &m_fInterval);
	SetReal("ext_x", 0.0f, &m_fExtX);
	SetReal("ext_y", 0.0f, &m_fExtY);
	SetReal("radius", 0.0f, &m_fRadius);
	SetReal("range", 0.0f, &m_fRange);
	SetUInt("extra_buff", 0, &m_uiExtraBuff);
	SetString("ai_hint", "", &m_strAIHint);
	SetBool("requires_ground_path", false, &m_bRequiresGroundPath);
	SetBool("requires_los", false, &m_bRequiresLos);
	SetBool("requires_occupy", false, &m_bRequiresOccupy);
	SetBool("requires_ground", false, &m_bRequiresGround);
	m_Hit.Bind(*this);
}

// ---- records ---------------------------------------------------------------------------

CScenarioAbilityData* CScenarioAbility::GetData(CScenarioEntity* pOwner) {
	if (!pOwner)
		return nullptr;
	const DBRef records = DBRef(pOwner).GetOrCreateChild("ability");
	const String& name = GetName();
	DBRef data;
	// Named exactly like the ability: capitals count here.
	for (I32 i = 0; i < records.GetChildCount() && data.IsNull(); ++i)
		if (records.GetChild(i).GetName() == name)
			data = records.GetChild(i);
	if (data.IsNull()) {
		data = records.GetDatabase() ? records.GetDatabase()->CreateNode(GetDataTypeName()) : DBRef();
		if (data.IsNull())
			return nullptr;
		data.GetNode()->SetName(name.GetText());
		if (!records.AddChild(data, false))
			return nullptr;
	}
	if (!IsKindOf(data.Get(), &CScenarioAbilityData::s_ClassDesc))
		return nullptr;
	CScenarioAbilityData* pData = static_cast<CScenarioAbilityData*>(data.Get());
	if (pData->GetVersion() < 1)
		InitData(pData);
	if (m_uiExtraBuff != 0)
		pOwner->Buffs().AddPermanent(m_uiExtraBuff);
	return pData;
}

void CScenarioAbility::InitData(CScenarioAbilityData* pData) {
	if (!pData)
		return;
	pData->m_uiVersion = 1;
	pData->m_fCooldown = GetEffectiveCooldown();
	pData->m_uiCharges = m_uiCharges;
}

CScenarioEntity* CScenarioAbility::GetOwner(const CScenarioAbilityData* pData) {
	if (!pData)
		return nullptr;
	const DBRef owner = DBRef(const_cast<CScenarioAbilityData*>(pData)).GetParent().GetParent();
	return IsKindOf(owner.Get(), &CScenarioEntity::s_ClassDesc) ? static_cast<CScenarioEntity*>(owner.Get()) : nullptr;
}

CScenarioAbilityData::CScenarioAbilityData() {
	SetUInt("version", 0, &m_uiVersion);
	SetReal("timer", 0.0f, &m_fTimer);
	SetReal("cooldown", 0.0f, &m_fCooldown);
	SetUInt("charges", 0, &m_uiCharges);
	SetBool("active", false, &m_bActive);
	SetString("anim", "", &m_strAnim);
	SetVector3("target_pos", Vec3f(0, 0, 0), &m_vTargetPos);
	SetString("target", "", &m_Target.m_strName);
	SetInt("keyframe", -1, &m_iKeyframe);
	SetReal("keytimer", 0.0f, &m_fKeyTimer);
}

SAbilityRef SAbilityRef::Find(CScenarioEntity* pOwner, const String& name) {
	SAbilityRef ref;
	CDatabase* pDatabase = pOwner ? pOwner->GetDatabase() : nullptr;
	// A name from data may only name a child.
	if (!pDatabase || name.IsEmpty() || strchr(name.GetText(), '.'))
		return ref;
	const DBRef game = pDatabase->GetRoot().FindChild("game");
	DBRef definition = game.FindChild("ability").FindChild(name);
	if (definition.IsNull())
		definition = game.FindChild("ability_hxx").FindChild(name);
	if (!IsKindOf(definition.Get(), &CScenarioAbility::s_ClassDesc))
		return ref;
	CScenarioAbility* pAbility = static_cast<CScenarioAbility*>(definition.Get());
	CScenarioAbilityData* pData = pAbility->GetData(pOwner);
	if (!pData)
		return ref;
	ref.m_Ability = pAbility;
	ref.m_Data = pData;
	return ref;
}

bool SAbilityRef::TargetsEntity() const {
	switch (GetTargetType()) {
	case 1:
	case 2:
	case 3:
	case 4:
	case 8: return IsLive();
	default: return false;
	}
}

// ---- texts -------------------------------------------------------------------------------

void CScenarioAbility::RefreshTexts() {
	IScenarioHost* pHost = GetScenarioHost();
	const DBRef entry = pHost ? pHost->MakeTitleDescriptionRef(GetName()) : DBRef();
	const String* pTitle = entry.IsValid() ? entry.GetNode()->GetString("title", nullptr) : nullptr;
	const String* pText = entry.IsValid() ? entry.GetNode()->GetString("text", nullptr) : nullptr;
	const String* pIcon = entry.IsValid() ? entry.GetNode()->GetString("icon", nullptr) : nullptr;
	m_Title.SetKey(pTitle ? *pTitle : String());
	m_Description.SetKey(pText ? *pText : String());
	m_Icon = pIcon ? *pIcon : String();
}

const char16_t* CScenarioAbility::GetTitle() {
	if (m_Title.IsEmpty())
		RefreshTexts();
	return m_Title.GetText();
}

const char16_t* CScenarioAbility::GetDescription() {
	if (m_Title.IsEmpty())
		RefreshTexts();
	return m_Description.GetText();
}

const String& CScenarioAbility::GetIconName() {
	if (m_Title.IsEmpty())
		RefreshTexts();
	return m_Icon.GetName();
}

SGenbox* CScenarioAbility::GetIconBox(CGenboxCollection* pCollection) {
	if (m_Title.IsEmpty())
		RefreshTexts();
	return m_Icon.GetName().IsEmpty() ? nullptr : m_Icon.Resolve(pCollection);
}

// ---- rules -------------------------------------------------------------------------------

Real CScenarioAbility::GetEffectiveCooldown() const {
	if (IsTriggered() && m_fCooldown < kTriggeredCooldown)
		return kTriggeredCooldown;
	return m_fCooldown;
}

bool CScenarioAbility::IsCoolingDown(const CScenarioAbilityData* pData) const {
	const Real effective = GetEffectiveCooldown();
	return pData && effective > 0.0f && pData->m_fCooldown < effective;
}

bool CScenarioAbility::IsOutOfCharges(const CScenarioAbilityData* pData) const {
	return pData && m_uiCharges != 0 && pData->m_uiCharges == 0;
}

bool CScenarioAbility::IsPeriodic(const CScenarioAbilityData* pData) const {
	switch (m_uiUsage) {
	case USAGE_ON_HIT:
	case USAGE_ON_DEATH:
	case USAGE_ACTIVATED: return false;
	case USAGE_TOGGLE: return pData && pData->m_bActive;
	default: return true;
	}
}

bool CScenarioAbility::IsRunning(const CScenarioAbilityData* pData) const {
	return pData && IsTriggered() && pData->m_iKeyframe != -1;
}

bool CScenarioAbility::ShowsArea() const {
	return m_uiScope != 0 && ((m_Hit.type & 0xFF) != 0 || m_uiScope == 4);
}

void CScenarioAbility::Consume(CScenarioAbilityData* pData) {
	if (!pData)
		return;
	pData->m_fCooldown = 0.0f;
	if (pData->m_uiCharges > 0)
		--pData->m_uiCharges;
}

bool CScenarioAbility::CanUse(const CScenarioAbilityData* pData) const {
	CScenarioEntity* pOwner = GetOwner(pData);
	if (!pOwner)
		return false;
	// While its own execution runs, a use would recurse: two units whose
	// hit reactions strike back at each other would never stop.
	if (pData->m_iExecuting > 0)
		return false;
	if (m_uiUsage != USAGE_ON_DEATH && pOwner->IsDead())
		return false;
	if (pOwner->GetCurrentAbility().IsLive())
		return false;
	if (m_uiTarget != 6 && m_uiTarget != 7 && IsKindOf(pOwner, &CScenarioUnit::s_ClassDesc) &&
		static_cast<CScenarioUnit*>(pOwner)->GetOccupied())
		return false;
	if (IsCoolingDown(pData) || IsOutOfCharges(pData))
		return false;
	return !IsRunning(pData);
}

bool CScenarioAbility::IsValidTarget(const CScenarioAbilityData* pData, const CScenarioEntity* pEntity) const {
	if (m_uiUsage != USAGE_ACTIVATED && m_uiUsage != USAGE_ON_HIT)
		return false;
	if (m_uiTarget == 5)
		return true;
	if (!pEntity)
		return false;
	if (m_uiTarget == 8)
		return !pEntity->IsDead() && pEntity->GetFaction() == 0;
	const CScenarioEntity* pOwner = GetOwner(pData);
	if (!pOwner || pEntity->GetFaction() == 10)
		return false;
	if (m_uiTarget == 0)
		return pEntity == pOwner;
	bool bFriendly = false;
	bool bHostile = false;
	bool bDeadAllowed = false;
	switch (m_uiTarget) {
	case 1: bFriendly = true; break;
	case 2: bHostile = true; break;
	case 3: bFriendly = bHostile = true; break;
	case 4: bFriendly = bDeadAllowed = true; break;
	default: break;
	}
	return pOwner->IsHostileTo(pEntity) == bHostile && pOwner->IsFriendlyTo(pEntity) == bFriendly &&
		(bDeadAllowed || !pEntity->IsDead());
}

bool CScenarioAbility::IsPositionValid(const CScenarioAbilityData* pData, const Vec3f& point, Real margin) const {
	CScenarioEntity* pOwner = GetOwner(pData);
	if (!pOwner)
		return false;
	const Vec3f p = pOwner->GetPosition();
	const Real dx = point.x - p.x;
	const Real dz = point.z - p.z;
	const Real squared = dx * dx + dz * dz;
	const Real reach = m_fRange - margin + 0.001f;
	if (squared > reach * reach)
		return false;
	CGameWorldScenario* pWorld = pOwner->GetWorld();
	if (RequiresGroundPath()) {
		if (squared <= 0.0001f)
			return true;
		const Real d = std::sqrt(squared);
		if (!pWorld)
			return false;
		const Vec3f direction(dx / d, 0.0f, dz / d);
		if (pWorld->MarchClearance(pOwner, p, direction, kGroundPathQuery, true, d, 0.0f) <= d - 0.001f)
			return false;
	} else if (RequiresLineOfSight() && !pOwner->CheckLineTo(point, nullptr, m_fRange, margin)) {
		return false;
	}
	if (RequiresOccupy())
		return pOwner->FitsAt(point);
	if (RequiresGround())
		return pWorld && pWorld->ClearanceAt(pOwner, point, kGroundPathQuery) > 0.0f;
	return true;
}

bool CScenarioAbility::ValidateTarget(const CScenarioAbilityData* pData, CScenarioEntity* pEntity) const {
	if (!pEntity || !IsValidTarget(pData, pEntity))
		return false;
	CScenarioEntity* pOwner = GetOwner(pData);
	if (pEntity != pOwner && !IsPositionValid(pData, pEntity->GetPosition(), pEntity->GetRadius()))
		return false;
	if (!pOwner)
		return true;
	if (IsKindOf(pOwner, &CScenarioUnit::s_ClassDesc))
		return static_cast<CScenarioUnit*>(pOwner)->CanPerceive(pEntity);
	return true;
}

// ---- uses --------------------------------------------------------------------------------

bool CScenarioAbility::Use(CScenarioAbilityData* pData) {
	if (!CanUse(pData))
		return false;
	switch (m_uiUsage) {
	case USAGE_ON_HIT:
	case USAGE_ON_DEATH:
	case USAGE_ACTIVATED:
		if (!Execute(pData, nullptr))
			return false;
		Consume(pData);
		return true;
	case USAGE_TOGGLE:
		pData->m_bActive = true;
		Consume(pData);
		return true;
	default: return false;
	}
}

bool CScenarioAbility::UseAt(CScenarioAbilityData* pData, const Vec3f& point) {
	if (m_uiUsage != USAGE_ACTIVATED || !CanUse(pData) || !IsPositionValid(pData, point, 0.0f))
		return false;
	SAbilityTarget target;
	target.m_vPoint = point;
	if (!Execute(pData, &target))
		return false;
	Consume(pData);
	return true;
}

bool CScenarioAbility::UseOn(CScenarioAbilityData* pData, CScenarioEntity* pEntity) {
	if (m_uiUsage != USAGE_ACTIVATED && m_uiUsage != USAGE_ON_HIT)
		return false;
	if (!CanUse(pData) || !GetOwner(pData) || !ValidateTarget(pData, pEntity))
		return false;
	SAbilityTarget target;
	target.m_vPoint = pEntity->GetPosition();
	target.m_pEntity = pEntity;
	if (!Execute(pData, &target))
		return false;
	Consume(pData);
	return true;
}

bool CScenarioAbility::OnOwnerHit(CScenarioAbilityData* pData, const SScenarioHit& hit) {
	if (m_uiTarget != 0 && hit.m_pAttacker)
		return UseOn(pData, hit.m_pAttacker);
	return Use(pData);
}

I32 CScenarioAbility::FilterOwnerHit(CScenarioAbilityData* pData, SScenarioHit& hit) {
	(void)pData;
	(void)hit;
	return 1;
}

bool CScenarioAbility::Deactivate(CScenarioAbilityData* pData) {
	if (m_uiUsage != USAGE_TOGGLE || !pData)
		return false;
	pData->m_bActive = false;
	OnDeactivate(pData);
	return true;
}

void CScenarioAbility::OnInterval(CScenarioAbilityData* pData) { Execute(pData, nullptr); }

void CScenarioAbility::Update(CScenarioAbilityData* pData, Real dt) {
	if (!pData)
		return;
	pData->m_fCooldown = std::min(pData->m_fCooldown + dt, GetEffectiveCooldown());
	if (IsRunning(pData)) {
		const DBRef sequence = GetSequence();
		CDBNode* pKeyframe = sequence.GetChild(pData->m_iKeyframe).GetNode();
		pData->m_fKeyTimer += dt;
		// Each step either ends the walk or moves on by one keyframe, and
		// the index only grows: a walk ends with the sequence.
		while (pKeyframe) {
			const Real duration = pKeyframe->GetReal("duration", 0.0f);
			if (!(pData->m_fKeyTimer >= duration))
				break;
			pData->m_fKeyTimer -= duration;
			pKeyframe = NextKeyframe(pData);
		}
		if (!pKeyframe) {
			pData->m_iKeyframe = -1;
			pData->m_fKeyTimer = 0.0f;
		}
		return;
	}
	if (IsPeriodic(pData)) {
		pData->m_fTimer += dt;
		if (pData->m_fTimer > m_fInterval && m_fInterval > 0.0f) {
			pData->m_fTimer -= m_fInterval;
			OnInterval(pData);
		}
	}
}

} // namespace vorn
