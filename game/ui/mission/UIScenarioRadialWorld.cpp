// The armed ability in the world: its range about the operative, the aim
// shape and the path to it, the entities it would affect (marker, glow,
// light, highlight) and the radar of scan abilities.
#include "game/ui/mission/UIScenarioRadialMenu.h"

#include <algorithm>
#include <cmath>

#include "game/draw/Draw3D.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/world/objects/GameLights.h"

namespace vorn {

namespace {

float WorldClamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

UI32 Rgba(float a, float r, float g, float b) { return PackColor(Color4(WorldClamp01(a), r, g, b)); }

constexpr float kWorldTurn = 6.283f;

// A ring about the origin of the current plane, inner colour 0, outer 1.
void ShadedRing(CDraw3D* pDraw, float inner, float outer, UI32 c0, UI32 c1) {
	// The negated test also turns away NaN, which a plain outer <= 0 would let through.
	if (!(outer > 0.0f))
		return;
	pDraw->m_auiColors[0] = c0;
	pDraw->m_auiColors[1] = c1;
	// A ring smaller than its band arrives with a negative inner radius, such as 50 - 105 = -55.
	// Raised to 0, it becomes a full disc.
	pDraw->DrawRing(DRAW_SHADE_V, 0.0f, 0.0f, std::max(inner, 0.0f), outer, kWorldTurn, 1.0f);
}

void EdgeRing(CDraw3D* pDraw, float inner, float outer, UI32 colour) {
	if (!(outer > 0.0f))
		return;
	pDraw->m_auiColors[0] = colour;
	pDraw->DrawRingAA(0, 0.0f, 0.0f, std::max(inner, 0.0f), outer, kWorldTurn, 1.0f);
}

} // namespace

// Marks one entity with a turning icon above it, a glow at its feet, a light column and the world
// highlight. pIcon may be null, which leaves out just the icon. bHovered changes the glow of
// operatives alone.
void UIScenarioRadialMenu::DrawAffected(
	CDraw3D* pDraw, CScenarioEntity* pEntity, SGenbox* pIcon, bool bHovered, float pulse) {
	CGameWorldScenario* pWorld = m_pHost ? m_pHost->GetScenarioWorld() : nullptr;
	CScenarioAbility* pAbility = m_Armed.m_Ability.Get();
	if (!pDraw || !pEntity || !pAbility)
		return;
	const bool bOperative = IsKindOf(pEntity, &CScenarioOperative::s_ClassDesc);
	const Vec3f at = pEntity->GetPosition();
	const float blink = m_pHost ? m_pHost->GetSweep() : 0.0f;
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	if (pIcon) {
		const float turn = kWorldTurn * blink;
		pDraw->SetOrigin(at + Vec3f(0.0f, 4.0f + pulse, 0.0f));
		// The plane's horizontal axis turns with the sweep: at 0.25 the angle is about 1.57 and
		// the axis has gone from +z to +x. The scale of 0.01 makes 100 drawing units one world
		// unit.
		pDraw->SetCustomPlane(Vec3f(std::sin(turn), 0.0f, std::cos(turn)), Vec3f(0.0f, 1.0f, 0.0f), Vec2f(-0.01f, 0.01f));
		pDraw->m_auiColors[0] = 0xFFFFFFFFu;
		pDraw->DrawGenboxScaled(Vec2f(0.0f, 0.0f), pIcon, 0, 0, 1.5f);
	}
	pDraw->SetPlane(0);
	pDraw->SetOrigin(at + Vec3f(0.0f, 0.1f, 0.0f));
	if (SGenbox* pGlow = Box(pDraw, BOX_LIGHTBLOB_ADD)) {
		pDraw->SetBlendMode(BLEND_ADD);
		if (bOperative && bHovered)
			pDraw->m_auiColors[0] = PackColor(Color4(0.5f, 0.25f, 0.5f, 0.25f));
		else if (bOperative)
			pDraw->m_auiColors[0] = PackColor(Color4(0.5f, 0.5f, 0.25f, 0.25f));
		else
			pDraw->m_auiColors[0] = PackColor(Color4(0.5f, 0.5f, 0.5f, 0.25f));
		pDraw->DrawGenboxScaled(Vec2f(0.0f, 0.0f), pGlow, 0, 0, 2.0f);
		// Without this, whatever is drawn next through pDraw would be blended additively too.
		pDraw->SetBlendMode(BLEND_NORMAL);
	}
	if (pWorld) {
		// No owner key: each light joins the frame's list instead of
		// replacing another.
		SDynamicLight light;
		light.m_vStart = at + Vec3f(0.0f, 4.0f, 0.0f);
		light.m_vEnd = at + Vec3f(0.0f, 16.0f, 0.0f);
		light.m_fStartWidth = light.m_fEndWidth = 0.25f;
		light.m_colStart = light.m_colEnd =
			bOperative ? Color4(1.0f, pulse, 0.5f * pulse, 0.25f * pulse) : Color4(1.0f, pulse, pulse, 0.5f * pulse);
		pWorld->GetLights().SetDynamicLight(light);
		if (CWorldObject* pObject = pEntity->GetWorldObject())
			pWorld->AddHighlight(pObject);
	}
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
}

// Works in three stages: the affected entities of a valid aim, the range rings of a targeted
// ability, then either the radar or the aim shape with its path. An invalid aim skips the first
// stage but still gets its shape, in a brighter red.
void UIScenarioRadialMenu::DrawWorld(CDraw3D* pMarks, CDraw3D* pGround) {
	CScenarioEntity* pEntity = GetSelected();
	// pAbility is used below without a null check, so the IsLive test has to stay ahead of it.
	if (!m_bOpen || !pEntity || !m_Armed.IsLive() || !pMarks)
		return;
	if (!pGround)
		pGround = pMarks;
	CGameWorldScenario* pWorld = m_pHost ? m_pHost->GetScenarioWorld() : nullptr;
	CScenarioAbility* pAbility = m_Armed.m_Ability.Get();
	CScenarioAbilityData* pData = m_Armed.m_Data.Get();
	// Runs against the menu's alpha: 1 gives 0, 0.25 gives 0.75. It scales the range and the aim
	// radius as well as opacity, so these marks grow while the menu fades.
	const float g = WorldClamp01(1.0f - m_fMenuAlpha);
	const float pulse = m_pHost ? m_pHost->GetPulseScale() : 1.0f;
	const Vec3f e = pEntity->GetPosition();
	// ShadedRing overwrites colour slot 1, and pGround may be pMarks itself, so the old value is
	// kept for the end.
	const UI32 saved1 = pMarks->m_auiColors[1];

	if (m_bAiming && !m_bAimInvalid) {
		SAbilityTarget target;
		target.m_vPoint = m_vAimPoint;
		// The preview runs anew at each draw. Highlights are cleared before DrawAffected adds its
		// own, so entities that have left the aim lose theirs.
		pAbility->PreviewTargets(pData, m_aAffected, &target);
		if (pWorld)
			pWorld->ClearHighlights();
		const bool bArea = pAbility->ShowsArea();
		// Once for every mark: an ability whose texts are missing reads
		// them again at each look-up.
		CScenarioEntity* pHovered = m_Hovered.Get();
		SGenbox* pIcon = !m_aAffected.IsEmpty() || pHovered ? pAbility->GetIconBox(pMarks->GetGenboxCollection()) : nullptr;
		for (CScenarioEntity* pHit : m_aAffected) {
			if (!pHit)
				continue;
			if (bArea && IsKindOf(pHit, &CScenarioOperative::s_ClassDesc))
				if (SGenbox* pSkull = Box(pMarks, BOX_DEATHS_DOOR)) {
					pMarks->SetPlane(0);
					pMarks->SetOrigin(pHit->GetPosition() + Vec3f(0.0f, 0.1f, 0.0f));
					pMarks->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
					pMarks->m_auiColors[0] = 0xFFFFFFFFu;
					// The twelfth power confines the swelling to the top of the pulse: 1.0 gives a
					// scale of 3, 0.9 about 2.28.
					pMarks->DrawGenboxScaled(Vec2f(0.0f, 0.0f), pSkull, 0, 0, std::pow(pulse, 12.0f) + 2.0f);
				}
			DrawAffected(pMarks, pHit, pIcon, false, pulse);
		}
		if (pHovered)
			DrawAffected(pMarks, pHovered, pIcon, true, pulse);
	}

	if (m_Armed.IsTargeted()) {
		// In drawing units: a range of 8 at g = 0.5 gives 400, a ring four world units out.
		const float R = 100.0f * pAbility->GetRange() * g;
		pGround->SetPlane(0);
		pGround->SetOrigin(e + Vec3f(0.0f, 0.1f, 0.0f));
		pGround->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		if (pAbility->GetTargetType() == 5) {
			ShadedRing(pGround, 0.0f, 102.0f, Rgba(0.0f, 1.0f, 0.0f, 0.0f), Rgba(0.5f * g, 1.0f, 0.0f, 0.0f));
			EdgeRing(pGround, 100.0f, 105.0f, Rgba(0.75f * g, 0.0f, 0.0f, 0.0f));
		} else {
			EdgeRing(pGround, 100.0f, 105.0f, Rgba(0.75f * g, 1.0f, 1.0f, 1.0f));
		}
		ShadedRing(pGround, R - 105.0f, R + 5.0f, Rgba(0.0f, 1.0f, 1.0f, 1.0f), Rgba(0.5f * g, 1.0f, 1.0f, 1.0f));
		EdgeRing(pGround, R, R + 15.0f, Rgba(0.75f * g, 1.0f, 1.0f, 1.0f));
	}

	const UI32 type = pAbility->GetTargetType();
	if (type == 6 || type == 7) {
		const Vec3f at = e + Vec3f(0.0f, 0.1f, 0.0f);
		m_Radar.DrawBase(pMarks, at);
		m_Radar.DrawScan(pMarks, at);
		m_Radar.DrawBlips(pMarks, at);
	} else if (m_bAiming) {
		// In world units, with a floor of 0.5 before the fade: a key of 0.2 counts as 0.5, which
		// is 50 drawing units at g = 1.
		const float W = std::max(pAbility->GetRadiusKey(), 0.5f) * g;
		const bool bBad = m_bAimInvalid;
		const UI32 c0 = bBad ? Rgba(0.35f * g, 1.0f, 0.0f, 0.0f) : Rgba(0.35f * g, 127.0f / 255.0f, 0.0f, 0.0f);
		const UI32 c1 = Rgba(0.25f * g, 127.0f / 255.0f, 0.0f, 0.0f);
		const UI32 rim = bBad ? Rgba(0.5f * g, 1.0f, 0.0f, 0.0f) : Rgba(0.5f * g, 1.0f, 1.0f, 1.0f);
		const Vec3f aim = m_vAimPoint + Vec3f(0.0f, 0.1f, 0.0f);
		float ux = m_vAimPoint.x - e.x, uz = m_vAimPoint.z - e.z;
		const float L = std::sqrt(ux * ux + uz * uz);
		// An aim on top of the operative has no direction and L is near zero, so the division is
		// skipped and world x stands in.
		if (L > 0.0001f) {
			ux /= L;
			uz /= L;
		} else {
			ux = 1.0f;
			uz = 0.0f;
		}
		const Vec3f across(-uz, 0.0f, ux);
		const Vec3f along(ux, 0.0f, uz);
		const UI32 scope = pAbility->GetScope();
		if (scope == 4) {
			const float half = 100.0f * W;
			const float len = 100.0f * L;
			const Color4 clear(0.0f, 1.0f, 0.0f, 0.0f);
			const Color4 edge(WorldClamp01((bBad ? 0.5f : 0.3f) * g), 1.0f, 0.0f, 0.0f);
			// The strip is centred halfway along the path. For L = 6, len is 600 and the quads run
			// from -300 to 300, three world units each way, from operative to aim.
			pGround->SetOrigin((e + m_vAimPoint) * 0.5f + Vec3f(0.0f, 0.1f, 0.0f));
			pGround->SetCustomPlane(across, along, Vec2f(-0.01f, -0.01f));
			pGround->m_uiAlign = 0;
			// The two quads meet at the centre line, where they are clear, and shade outwards to
			// the edges.
			for (float sign : {-1.0f, 1.0f})
				pGround->FillGradientQuad(SDrawColorCorner{0.0f, -0.5f * len, clear},
					SDrawColorCorner{sign * half, -0.5f * len, edge}, SDrawColorCorner{sign * half, 0.5f * len, edge},
					SDrawColorCorner{0.0f, 0.5f * len, clear});
			pGround->SetPlane(0);
			pGround->SetOrigin(aim);
			pGround->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			ShadedRing(pGround, 0.0f, 100.0f * W - 5.0f, c0, c1);
			EdgeRing(pGround, 100.0f * W - 10.0f, 100.0f * W, rim);
		} else if (scope == 5) {
			// The sides come straight from the ability's extents, w across the path and h along
			// it. They are not scaled by g; just the colours fade in.
			const float w = 100.0f * pAbility->GetExtX();
			const float h = 100.0f * pAbility->GetExtY();
			pGround->SetOrigin(aim);
			pGround->SetCustomPlane(across, along, Vec2f(-0.01f, -0.01f));
			pGround->m_uiAlign = 0;
			pGround->m_auiColors[0] = c0;
			pGround->DrawRect(Rect(-0.5f * w, -0.5f * h, w, h), 0, 0);
			pGround->m_auiColors[0] = rim;
			pGround->DrawFrame(Rect(-0.5f * w, -0.5f * h, w, h), 15, 10.0f);
		} else {
			pGround->SetPlane(0);
			pGround->SetOrigin(aim);
			pGround->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			ShadedRing(pGround, 0.0f, 100.0f * W + 5.0f, c0, c1);
			EdgeRing(pGround, 100.0f * W, 100.0f * W + 15.0f, rim);
		}
		pGround->SetPlane(0);
		pGround->m_uiAlign = 0;
		pGround->m_auiColors[0] = rim;
		pGround->DrawDashedLine(e + Vec3f(0.0f, 0.1f, 0.0f), aim, 0.15f, 0.5f, 0.25f, pEntity->GetRadius() + 0.75f,
			W + 0.15f);
		const Vec3f gap = m_vTouchPoint - m_vAimPoint;
		// Squares are compared, which spares a root. With W = 1 the black line to the touch
		// appears once it is more than 2 units from the aim.
		if (gap.x * gap.x + gap.z * gap.z > (W + 1.0f) * (W + 1.0f)) {
			pGround->m_auiColors[0] = Rgba(0.85f * g, 0.0f, 0.0f, 0.0f);
			pGround->DrawDashedLine(aim, m_vTouchPoint + Vec3f(0.0f, 0.1f, 0.0f), 0.15f, 0.5f, 0.25f,
				pEntity->GetRadius() + 0.75f, W + 0.15f);
		}
		pGround->SetPlane(0);
	}
	pMarks->m_auiColors[1] = saved1;
	pMarks->m_auiColors[0] = 0xFFFFFFFFu;
	pMarks->m_uiAlign = 0;
	pGround->m_auiColors[0] = 0xFFFFFFFFu;
	pGround->m_uiAlign = 0;
}

} // namespace vorn
