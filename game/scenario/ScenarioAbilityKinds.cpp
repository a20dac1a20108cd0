/*
 * Gives special abilities their behaviour by overriding single steps of CScenarioAbility, while
 * the base still runs the command list. That list ends in HitTarget or HitArea, where a stance
 * rewrites the status change, hit recovery replaces the amount, and the selfie and the spotter
 * alert act in place of the hit. Hits on the owner arrive through OnOwnerHit, which fills a pool
 * that OnInterval pays out later, and through FilterOwnerHit, which changes the hit before it
 * lands. The pool lives in the ability data, since one definition serves many owners.
 */
#include "game/scenario/ScenarioAbilityKinds.h"

#include "engine/db/Database.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/MathDevice.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/InfluenceFilter.h"
#include "game/scenario/ScenarioCampaignOperative.h"
#include "game/scenario/ScenarioEffect.h"
#include "game/scenario/ScenarioUnit.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioAbility_Projectile, CScenarioAbility, FourCC("dSAp"), 0, 0, "ability_projectile");
VORN_DEFINE_SERIALIZABLE(CScenarioAbility_Stance, CScenarioAbility, FourCC("dSAs"), 0, 0, "ability_stance");
VORN_DEFINE_SERIALIZABLE(CScenarioAbility_Buff, CScenarioAbility, FourCC("dSAb"), 0, 0, "ability_buff");
VORN_DEFINE_SERIALIZABLE(CScenarioAbility_HitRecovery, CScenarioAbility, FourCC("dSAh"), 0, 0, "ability_hitrecovery");
VORN_DEFINE_SERIALIZABLE(CScenarioAbility_PsionicLink, CScenarioAbility, FourCC("dSAl"), 0, 0, "ability_psioniclink");
VORN_DEFINE_SERIALIZABLE(CScenarioAbility_Selfie, CScenarioAbility, FourCC("dSSe"), 0, 0, "ability_selfie");
VORN_DEFINE_SERIALIZABLE(CScenarioAbility_SpotterAlert, CScenarioAbility, FourCC("dSSa"), 0, 0, "ability_spotteralert");
VORN_DEFINE_SERIALIZABLE(CScenarioAbility_Aura, CScenarioAbility, FourCC("dSAa"), 0, 0, "ability_aura");

namespace {

// The relay buff a spotter keeps up, and for how long each time.
constexpr UI32 kSpotterBuff = 0x20014;
// The buff lapses unless the ability executes again within this time, so its interval has to be
// shorter.
constexpr Real kSpotterSeconds = 2.0f;

} // namespace

// ---- stance ----------------------------------------------------------------------------

void CScenarioAbility_Stance::Consume(CScenarioAbilityData* pData) {
	CScenarioAbility::Consume(pData);
	Execute(pData, nullptr);
}

// Switching off runs the same command list as a use does. A status modifier of -3 lets one
// definition serve both, as HitTarget and HitArea settle its value when the hit is made.
void CScenarioAbility_Stance::OnDeactivate(CScenarioAbilityData* pData) { Execute(pData, nullptr); }

void CScenarioAbility_Stance::HitTarget(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit) {
	// A copy is changed, since the caller's hit is const. The value -3 becomes -1 while the
	// ability is periodic and -2 when it is not; other values pass unchanged.
	SScenarioHit toggled = hit;
	if (toggled.m_iStatusMod == -3)
		toggled.m_iStatusMod = IsPeriodic(pData) ? -1 : -2;
	CScenarioAbility::HitTarget(pData, pWorld, toggled);
}

void CScenarioAbility_Stance::HitArea(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit,
	const SInfluenceFilter& filter) {
	SScenarioHit toggled = hit;
	if (toggled.m_iStatusMod == -3)
		toggled.m_iStatusMod = IsPeriodic(pData) ? -1 : -2;
	CScenarioAbility::HitArea(pData, pWorld, toggled, filter);
}

// ---- hit recovery ----------------------------------------------------------------------

bool CScenarioAbility_HitRecovery::IsPeriodic(const CScenarioAbilityData* pData) const {
	// The ability counts as periodic only while something is left to pay.
	return pData && pData->GetInt("recovery_pool", 0) > 0;
}

bool CScenarioAbility_HitRecovery::OnOwnerHit(CScenarioAbilityData* pData, const SScenarioHit& hit) {
	if ((hit.m_iType & 0xFF) == 0 || hit.m_iAmount < 1 || !CanUse(pData))
		return false;
	// The definition's amount is a percentage here, and the result is rounded to the nearest: 50
	// and a hit of 20 give I32(10.5) = 10.
	const I32 added = I32(Real(m_Hit.amount) * 0.01f * Real(hit.m_iAmount) + 0.5f);
	const I32 pool = pData->GetInt("recovery_pool", 0) + added;
	// A count of intervals of 0 or below would divide by zero: one interval.
	const I32 intervals = m_Hit.status_mod > 0 ? m_Hit.status_mod : 1;
	pData->SetInt("recovery_pool", pool);
	// The added 1 keeps the rate from ever being 0 and empties the pool within the intervals: a
	// pool of 10 over 3 intervals gives a rate of 4, drained as 4, 4 and 2. Each new hit spreads
	// the whole remaining pool anew.
	pData->SetInt("recovery_rate", I32(Real(pool) / Real(intervals) + 1.0f));
	return true;
}

void CScenarioAbility_HitRecovery::OnInterval(CScenarioAbilityData* pData) {
	const I32 pool = pData->GetInt("recovery_pool", 0);
	if (pool < 1)
		return;
	const I32 paid = std::min(pool, pData->GetInt("recovery_rate", 0));
	if (paid < 1)
		return;
	pData->SetInt("recovery_pool", pool - paid);
	Execute(pData, nullptr);
}

SScenarioHit CScenarioAbility_HitRecovery::Repaid(const CScenarioAbilityData* pData, const SScenarioHit& hit) const {
	SScenarioHit repaid = hit;
	repaid.m_iAmount = pData ? pData->GetInt("recovery_rate", 0) : 0;
	// In this kind status_mod holds the number of intervals, so it must not go out as a status
	// change.
	repaid.m_iStatus = 0;
	repaid.m_iStatusMod = 0;
	return repaid;
}

void CScenarioAbility_HitRecovery::HitTarget(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit) {
	CScenarioAbility::HitTarget(pData, pWorld, Repaid(pData, hit));
}

void CScenarioAbility_HitRecovery::HitArea(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit,
	const SInfluenceFilter& filter) {
	CScenarioAbility::HitArea(pData, pWorld, Repaid(pData, hit), filter);
}

// ---- psionic link ----------------------------------------------------------------------

I32 CScenarioAbility_PsionicLink::FilterOwnerHit(CScenarioAbilityData* pData, SScenarioHit& hit) {
	CScenarioEntity* pOwner = GetOwner(pData);
	// A hit below 2 leaves nothing to share, because one point stays with the owner. The 0
	// returned here means the hit was left alone, the 1 at the end that it was processed.
	if ((hit.m_iType & 0xFF) == 0 || hit.m_iAmount < 2 || !CanUse(pData) || !pOwner)
		return 0;
	CGameWorldScenario* pWorld = pOwner->GetWorld();
	CScenarioRunState* pRun = pWorld ? pWorld->GetRunState() : nullptr;
	if (!pRun)
		return 0;
	if (m_LinkEffect.IsNull() && GetDatabase())
		m_LinkEffect = GetDatabase()->GetRoot().FindChild("game").FindChild("effect").FindChild("fx_M_Psionic_Link");
	TArray<CScenarioEntity*> found;
	SInfluenceFilter filter;
	filter.uiBits = m_uiInfluence;
	filter.pSource = pOwner;
	CollectEntitiesInArea(pRun, SScenarioArea::MakeCircle(pOwner->GetPosition(), m_fRadius), found, filter);
	TArray<CScenarioEntity*> linked;
	for (UI32 i = 0; i < found.GetCount(); ++i)
		if (IsKindOf(found[i], &CScenarioOperative::s_ClassDesc))
			linked.Add(found[i]);
	// One point is kept back from the sharing and returned to the owner.
	const I32 share = std::max((hit.m_iAmount - 1) / (I32(linked.GetCount()) + 1), 1);
	// With a hit of 10 and two other operatives in linked, the share is 9 / 3 = 3: the hit goes 9,
	// 6, 3 and ends at 4 once the kept point is back. A hit of 3 with five others gives a share of
	// 1, and the loop stops after two of them.
	hit.m_iAmount -= 1;
	const Vec3f raised = pOwner->GetPosition() + Vec3f(0.0f, 2.1f, 0.0f);
	for (UI32 i = 0; i < linked.GetCount(); ++i) {
		if (linked[i] == pOwner)
			continue;
		const I32 t = std::min(share, hit.m_iAmount);
		if (t < 1)
			break;
		Matrix43 at = pOwner->ConstMatrix();
		at.SetRow(3, raised);
		// A link that cannot be made ends the sharing. The hit is lowered only after its effect
		// exists, so what was not handed out stays with the owner.
		CScenarioEntity* pSpawned = m_LinkEffect.IsValid() ? pRun->CreateEntity(m_LinkEffect, at, true) : nullptr;
		if (!IsKindOf(pSpawned, &CScenarioEffect::s_ClassDesc))
			break;
		CScenarioEffect* pLink = static_cast<CScenarioEffect*>(pSpawned);
		pLink->SetSource(pOwner);
		pLink->SetSourcePos(raised);
		pLink->SetTarget(linked[i]);
		pLink->SetTargetPos(linked[i]->GetPosition() + Vec3f(0.0f, 2.1f, 0.0f));
		pLink->SetInfluence(m_uiInfluence);
		pLink->SetFaction(pOwner->GetFaction());
		SScenarioHitParams values;
		values.type = 5;
		values.amount = t;
		SScenarioArea area;
		area.ext = Vec2f(linked[i]->GetRadius(), 0.0f);
		pLink->SetHit(values, area);
		hit.m_iAmount -= t;
	}
	hit.m_iAmount += 1;
	return 1;
}

// ---- selfie ----------------------------------------------------------------------------

void CScenarioAbility_Selfie::HitArea(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit,
	const SInfluenceFilter& filter) {
	// The base is not called, so no hit is applied. One living hostile in the area is enough, and
	// more of them still add only 1.
	CScenarioEntity* pOwner = GetOwner(pData);
	CScenarioRunState* pRun = pWorld ? pWorld->GetRunState() : nullptr;
	if (!IsKindOf(pOwner, &CScenarioOperative::s_ClassDesc) || !pRun)
		return;
	CScenarioOperative* pOperative = static_cast<CScenarioOperative*>(pOwner);
	TArray<CScenarioEntity*> found;
	CollectEntitiesInArea(pRun, GetHitArea(hit), found, filter);
	const CScenarioEntity* pSubject = nullptr;
	for (UI32 i = 0; i < found.GetCount() && !pSubject; ++i)
		if (!found[i]->IsDead() && pOwner->IsHostileTo(found[i]))
			pSubject = found[i];
	if (!pSubject)
		return;
	IScenarioCampaignOperative* pCampaign = pOperative->GetSimOperative();
	if (!pCampaign)
		return;
	pCampaign->AddTouristHappiness(1);
	IScenarioUICallback* pScreen = pWorld->GetUICallback();
	if (!pScreen)
		return;
	SPrint3DText text;
	text.m_vPosition = pOwner->GetPosition() + Vec3f(0.0f, 2.0f, 0.0f);
	// Drawn into locals one after the other, as C++ leaves the evaluation order of constructor
	// arguments open.
	const Real r1 = RandSigned();
	const Real r2 = RandSigned();
	text.m_vVelocity = Vec3f(12.0f * r1, 12.0f, 12.0f * r2);
	text.m_Color = Color4(0.75f, 1.0f, 1.0f, 0.0f);
	text.m_fDrag = 16.0f;
	text.m_fRemaining = 1.1f;
	text.m_strText.AssignUTF8("+1 ");
	SLocString happiness("gen_happiness");
	text.m_strText.Append(happiness.GetString());
	pScreen->Print3D(text);
}

// ---- spotter alert ---------------------------------------------------------------------

void CScenarioAbility_SpotterAlert::HitTarget(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit) {
	(void)pWorld;
	(void)hit;
	// The hit itself is dropped; the buff goes to the owner, whichever entity was struck.
	if (CScenarioEntity* pOwner = GetOwner(pData))
		pOwner->Buffs().AddTimed(kSpotterBuff, kSpotterSeconds);
}

void CScenarioAbility_SpotterAlert::HitArea(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit,
	const SInfluenceFilter& filter) {
	(void)filter;
	// An area scope comes through here once per hit command, a per-entity scope calls HitTarget
	// once for each entity gathered.
	HitTarget(pData, pWorld, hit);
}

} // namespace vorn
