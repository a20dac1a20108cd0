// The mission's marks in the world, drawn from the world's custom-draw
// pass: status bars over the squad's allies, rings and lights on the
// capture points.
#include "game/ui/mission/UIGameplayScenario.h"

#include <algorithm>
#include <cmath>

#include "game/draw/Draw3D.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/ScenarioUnitDef.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/mission/UIScenarioKinds.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/objects/GameLights.h"
#include "game/world/objects/GameObject.h"

namespace vorn {

namespace {

// The faction whose units show a status bar (the squad's allies).
constexpr UI32 kBarFaction = 7;
// The entity flag a capture point shows its rings with.
constexpr UI32 kCaptureShownFlag = 4;

CDraw3D* WorldMarks() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetDraw3D(0) : nullptr;
}

// The fill of a unit's bar: what is left of a limited number of auto
// attacks, else its health. A definition reads 0 both for a limit of 0 and
// for none given, so only a positive limit counts as one.
float StatusFill(const CScenarioUnit& unit, bool* pAmmo) {
	const CScenarioUnitDef* pDef = unit.GetUnitDef();
	*pAmmo = pDef && pDef->m_iMaxAutoAttacks > 0;
	if (*pAmmo) {
		const float used = float(unit.m_iAutoAttackCount) / float(pDef->m_iMaxAutoAttacks);
		return 1.0f - std::clamp(used, 0.0f, 1.0f);
	}
	return unit.Stats().HealthFraction();
}

} // namespace

void CUIGameplayScenario::DrawStatusBar(const Vec3f& position, float fill, const Color4& color) {
	CDraw3D* pDraw = WorldMarks();
	if (!pDraw || !std::isfinite(fill))
		return;
	pDraw->SetPlane(0);
	pDraw->SetOrigin(position + Vec3f(0.0f, 0.1f, 0.0f));
	pDraw->m_uiAlign = 1;
	pDraw->m_auiColors[0] = PackColor(Color4(0.75f, 0.0f, 0.0f, 0.0f));
	pDraw->FillRect(0, 0, -50.0f, 40.0f, 100.0f, 8.0f);
	pDraw->m_auiColors[0] = PackColor(color);
	pDraw->FillRect(0, 0, -50.0f, 40.0f, 100.0f * std::clamp(fill, 0.0f, 1.0f), 8.0f);
	pDraw->m_uiAlign = 0;
}

void CUIGameplayScenario::DrawRing(const Vec3f& position, const Color4& color, float pulse, float lightSize,
	bool bCentreLight) {
	CDraw3D* pDraw = WorldMarks();
	CGameWorldScenario* pMission = GetMission();
	if (!pDraw || !pMission)
		return;
	if (!m_spFactionRing)
		m_spFactionRing = pDraw->FindGenbox("FACTION_RING");
	if (SGenbox* pRing = m_spFactionRing.Get()) {
		pDraw->SetPlane(0);
		pDraw->SetOrigin(position + Vec3f(0.0f, 0.1f, 0.0f));
		pDraw->m_uiAlign = 20;
		Color4 ring = color;
		ring.a = std::clamp(pulse, 0.0f, 1.0f);
		pDraw->m_auiColors[0] = PackColor(ring);
		pDraw->DrawGenboxScaled(Vec2f(0.0f, 0.0f), pRing, 8, 0, pulse);
		pDraw->m_uiAlign = 0;
	}
	// One light per ring, replaced frame by frame (keyed by the ring's
	// place), standing from half a unit to 12.5 above it.
	SDynamicLight light;
	light.m_vStart = position + Vec3f(0.0f, 0.5f, 0.0f);
	light.m_vEnd = position + Vec3f(0.0f, 12.5f, 0.0f);
	if (bCentreLight) {
		light.m_pOwnerKey = &m_aLightKeys[(m_uiLightKey++) % LIGHT_KEYS];
		light.m_fStartWidth = light.m_fEndWidth = 0.35f;
		light.m_colStart = light.m_colEnd = Color4(0.5f, 0.25f * pulse, 0.25f * pulse, 0.25f * pulse);
		pMission->GetLights().SetDynamicLight(light);
	}
	light.m_pOwnerKey = &m_aLightKeys[(m_uiLightKey++) % LIGHT_KEYS];
	light.m_fStartWidth = light.m_fEndWidth = lightSize;
	light.m_colStart = light.m_colEnd = Color4(0.25f, color.r * 0.25f, color.g * 0.25f, color.b * 0.25f);
	pMission->GetLights().SetDynamicLight(light);
}

void CUIGameplayScenario::OnCustomDrawObject(CWorldObject* pObject) {
	CGameWorldScenario* pMission = GetMission();
	const float pulse = PulseAlpha();
	if (pMission)
		pMission->SetHighlightIntensity(pulse);
	CUIGameplay::OnCustomDrawObject(pObject);
	if (!pMission || !pObject)
		return;
	if (IsKindOf(pObject, &CGameCharacter::s_ClassDesc)) {
		db::CDBGamePersistentEntity* pEntity = static_cast<CGameCharacter*>(pObject)->GetUnitEntity();
		// Non-player units and operatives are sibling classes below the
		// unit: one walk up the entity's chain tells which, if either.
		const SClassDesc* pKind = FirstKindOf(
			pEntity, {&CScenarioNPC::s_ClassDesc, &CScenarioOperative::s_ClassDesc, &CScenarioUnit::s_ClassDesc});
		if (!pKind || pKind == &CScenarioOperative::s_ClassDesc)
			return;
		CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(pEntity);
		const bool bNPC = pKind == &CScenarioNPC::s_ClassDesc;
		if (pUnit->GetFaction() == kBarFaction && !pUnit->IsDead()) {
			bool bAmmo = false;
			const float fill = StatusFill(*pUnit, &bAmmo);
			DrawStatusBar(pUnit->GetPosition(), fill,
				bAmmo ? Color4(0.75f, 1.0f, 1.0f, 0.0f) : Color4(0.75f, 0.0f, 0.5f, 0.0f));
			return;
		}
		if (bNPC)
			DrawUnitMarkers(*static_cast<CScenarioNPC*>(pUnit));
		return;
	}
	if (!IsKindOf(pObject, &CGameObject::s_ClassDesc))
		return;
	IGameObjectLink* pLink = static_cast<CGameObject*>(pObject)->GetLink();
	CScenarioEntity* pEntity = pLink ? dynamic_cast<CScenarioEntity*>(pLink) : nullptr;
	if (!pEntity || !IsKindOf(pEntity, &CScenarioCapturePoint::s_ClassDesc))
		return;
	CScenarioCapturePoint* pPoint = static_cast<CScenarioCapturePoint*>(pEntity);
	if (!(pPoint->GetFlags() & kCaptureShownFlag) || pPoint->IsDead() || pPoint->IsInert())
		return;
	const I32 count = std::min(pPoint->GetInteractCount(), 2);
	const Color4 blue(1.0f, 35.0f / 255.0f, 97.0f / 255.0f, 197.0f / 255.0f);
	for (I32 i = 0; i < count; ++i)
		DrawRing(pPoint->GetInteractPoint(i), blue, pulse, 0.25f, pPoint->GetScenarioDef() != nullptr);
}

} // namespace vorn
