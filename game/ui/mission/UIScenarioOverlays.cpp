// The mission's marks in the world itself: where a shell will land or an
// area is dangerous, what each operative is doing (label, bars, rings, the
// lines to its targets) and the marks on the other units (tag and threat
// rings, a health bar while paused, the unit the squad attacks).
#include "game/ui/mission/UIGameplayScenario.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/MathDevice.h"
#include "game/draw/Draw3D.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioEffect.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioObject.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/ScenarioUnitDef.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/mission/UIScenarioKinds.h"
#include "game/ui/style/UILabel.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/objects/GameLights.h"
#include "game/world/tilemap/TileMap.h"

namespace vorn {

namespace {

// These values index both kOverlayBoxNames and the cached m_aspOverlayBoxes, so a new box needs
// its name at the same position in the array below.
enum EOverlayBox : UI32 { OVL_BLOB, OVL_BLOB_ADD, OVL_READY, OVL_DEATHS_DOOR, OVL_FEET, OVL_COUNT };
const char* const kOverlayBoxNames[] = {"LIGHTBLOB", "LIGHTBLOB_ADD", "ICON_READY_TO_MOVE", "ICON_AT_DEATHS_DOOR",
	"feet_ring"};
// This catches a missing or extra name, but not two names in the wrong order.
static_assert(sizeof(kOverlayBoxNames) / sizeof(kOverlayBoxNames[0]) == OVL_COUNT);

// The shield buff, whose value is the shield's share left, and the buff
// that tags an immobile unit.
constexpr UI32 kOvlShieldBuff = 0x20000;
constexpr UI32 kOvlTagBuff = 0x20017;
// The entity flag of a kill objective's target.
constexpr UI32 kOvlKillTarget = 0x10;
// An effect this small or smaller marks nothing.
constexpr float kOvlMinRadius = 0.001f;

// Color4 takes alpha first, then red, green and blue, so (1, 1, 0, 0) is an opaque red and (1, 0,
// 0, 0) an opaque black.
const Color4 kOvlWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color4 kOvlBlue(1.0f, 0.137f, 0.382f, 0.775f);

Color4 OvlAlpha(Color4 c, float a) {
	c.a = std::clamp(a, 0.0f, 1.0f);
	return c;
}

// Alpha is blended along with the colour. t is not clamped here: 0 gives a, 1 gives b, and a value
// outside that range overshoots.
Color4 OvlLerp(const Color4& a, const Color4& b, float t) {
	return Color4(a.a + (b.a - a.a) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}

// Null without an app host, so each drawing method tests the result before it touches any draw
// state.
CDraw3D* OverlayDraw() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetDraw3D(0) : nullptr;
}

// Both casts rest on the class tests before them: the object must be a character before it can be
// asked for its entity, and the entity must be a scenario one. Null when either test fails.
CScenarioEntity* OverlayEntity(CWorldObject* pObject) {
	if (!pObject || !IsKindOf(pObject, &CGameCharacter::s_ClassDesc))
		return nullptr;
	db::CDBGamePersistentEntity* pEntity = static_cast<CGameCharacter*>(pObject)->GetUnitEntity();
	return pEntity && IsKindOf(pEntity, &CScenarioEntity::s_ClassDesc) ? static_cast<CScenarioEntity*>(pEntity) : nullptr;
}

// Floor rather than truncation keeps the result from 0 up to 1 for negative input too: -0.25 gives
// 0.75.
float OvlFrac(float v) { return v - std::floor(v); }

// Whether a campaign operative stands behind the squad member.
bool GetScenarioHostOperative(const CScenarioOperative& op) {
	IScenarioHost* pHost = GetScenarioHost();
	return pHost && pHost->FindCampaignOperative(op.GetName()) != nullptr;
}

// The value of a buff the unit holds, 0 without it.
float OvlBuffValue(CScenarioUnit& unit, UI32 id) {
	// A count that is not finite reads as 0, so it cannot reach a bar's width. The range is left
	// to the caller to clamp.
	const SEntityStatus status = unit.Buffs().Lookup(id, false);
	return std::isfinite(status.m_fCount) ? status.m_fCount : 0.0f;
}

} // namespace

// The box is looked up on first use and kept. A lookup that finds nothing is not remembered, so it
// is tried again at the next call, and callers must cope with null.
SGenbox* CUIGameplayScenario::OverlayBox(UI32 box) {
	if (box >= OVL_COUNT)
		return nullptr;
	if (!m_aspOverlayBoxes[box])
		if (CDraw3D* pDraw = OverlayDraw())
			m_aspOverlayBoxes[box] = pDraw->FindGenbox(kOverlayBoxNames[box]);
	return m_aspOverlayBoxes[box].Get();
}

// ---- the ground's warnings ------------------------------------------------------------

void CUIGameplayScenario::DrawDangerRing(const Vec3f& at, float radius) {
	CDraw3D* pDraw = OverlayDraw();
	if (!pDraw || !std::isfinite(radius) || !(radius > 0.0f))
		return;
	pDraw->SetPlane(0);
	// Lifted a little so that the ring does not coincide with the ground. Sizes on this plane are
	// in draw units, 100 to one world unit.
	pDraw->SetOrigin(Vec3f(at.x, at.y + 0.1f, at.z));
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	// The draw object is shared by all the marks, so the second colour is put back after the ring.
	// The first colour is not, which is why each mark sets its own.
	const UI32 savedOuter = pDraw->m_auiColors[1];
	pDraw->m_auiColors[0] = PackColor(Color4(0.0f, 1.0f, 0.0f, 0.0f));
	// The ring is shaded from fully clear at its inner edge to a pulsing red at its outer one, so
	// the true limit of the danger is the strongest part. A radius of 4 gives a band from 180 to
	// 400 draw units over a full turn of 6.283 radians.
	pDraw->m_auiColors[1] = PackColor(Color4(0.25f * PulseAlpha(), 1.0f, 0.0f, 0.0f));
	pDraw->DrawRingPos(Vec2f(0.0f, 0.0f), DRAW_SHADE_V, 45.0f * radius, 100.0f * radius, 6.283f, 1.0f);
	pDraw->m_auiColors[1] = savedOuter;
	pDraw->m_uiAlign = 0;
}

// The two flags are independent. With neither set nothing is drawn, which is how a warning type
// without a mark of its own passes through.
void CUIGameplayScenario::DrawEffectWarning(const Vec3f& at, float radius, bool bBlob, bool bRing) {
	CDraw3D* pDraw = OverlayDraw();
	if (!pDraw)
		return;
	if (bBlob)
		if (SGenbox* pBlob = OverlayBox(OVL_BLOB)) {
			pDraw->SetPlane(0);
			pDraw->SetOrigin(Vec3f(at.x, at.y + 0.1f, at.z));
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			// The alpha is drawn anew at each call, between 0.2 and 0.4, which makes the blob
			// flicker.
			pDraw->m_auiColors[0] = PackColor(Color4(0.2f + 0.2f * RandFloat(0.0f, 1.0f), 1.0f, 0.25f, 1.0f));
			const float size = 200.0f * radius;
			pDraw->DrawGenboxRect(Rect(-size * 0.5f, -size * 0.5f, size, size), pBlob, 0, 0);
			pDraw->m_uiAlign = 0;
		}
	if (bRing)
		DrawDangerRing(at, radius);
}

// Warnings come from two sources: the effects among the run's entity records, and the list
// m_aAreaWarnings. The radial menu draws before the tests for a run and a mission, so it does not
// depend on them.
void CUIGameplayScenario::DrawAreaWarnings() {
	// The armed ability's reach and target come first, under every warning.
	if (IUIAppHost* pHost = GetUIAppHost())
		m_RadialMenu.DrawWorld(pHost->GetDraw3D(0), pHost->GetDraw3D(1));
	CScenarioRunState* pRun = GetRunState();
	CGameWorldScenario* pMission = GetMission();
	if (!pRun || !pMission || !OverlayDraw())
		return;
	CDBNode* pRecords = pRun->GetEntityNode().GetNode();
	const UI32 count = pRecords ? pRecords->GetChildCount() : 0;
	for (UI32 i = 0; i < count; ++i) {
		// Most records are units, whose walk ends at the entity's class.
		CDBNode* pNode = pRecords->GetChild(i);
		if (!FirstKindOf(pNode, {&CScenarioEffect::s_ClassDesc}, &CScenarioEntity::s_ClassDesc))
			continue;
		// The cast rests on the class walk above, which lets nothing but effects through.
		CScenarioEffect* pEffect = static_cast<CScenarioEffect*>(pNode);
		const CScenarioEffectDef* pDef = pEffect->GetEffectDef();
		const UI32 kind = pDef ? pDef->m_uiWarningType : 0;
		const float radius = pEffect->GetArea().ext.x;
		const Vec3f& at = pEffect->GetTargetPos();
		// Type 0 asks for no warning, and an effect that has hit has nothing left to warn of. The
		// negated comparison also turns away a radius that is not a number.
		if (kind == 0 || pEffect->HasHit() || !(radius > kOvlMinRadius) || !std::isfinite(radius))
			continue;
		// A position the mission does not report as revealed gets no mark, so a warning does not
		// give away what happens out of sight. The coordinates are tested first, so IsRevealed
		// gets finite values.
		if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z) ||
			!pMission->IsRevealed(at.x, at.y, at.z, 0.0f))
			continue;
		DrawEffectWarning(at, radius, kind == 2, kind == 4);
	}
	for (const SScenarioAreaWarning& warning : m_aAreaWarnings) {
		SScenarioArea area;
		// The warning holds its area as raw 32-bit words. Copying the bytes reads the floats as
		// they were stored, where a plain conversion would turn the bit pattern into a number.
		// Words 1 and 3 are the ground position and word 7 the radius.
		const UI32* pV = warning.m_Area.m_auiValues;
		std::memcpy(&area.type, &pV[0], 4);
		std::memcpy(&area.a.x, &pV[1], 4);
		std::memcpy(&area.a.z, &pV[3], 4);
		std::memcpy(&area.ext.x, &pV[7], 4);
		// The position alone is tested here, since DrawDangerRing turns away a radius that is not
		// finite or not above zero.
		if (std::isfinite(area.a.x) && std::isfinite(area.a.z))
			DrawDangerRing(Vec3f(area.a.x, 0.0f, area.a.z), area.ext.x);
	}
}

// ---- the squad ------------------------------------------------------------------------

void CUIGameplayScenario::DrawOperativeLabel(CScenarioOperative& op, const Vec3f& at, const StringW& line1,
	const StringW& line2, float progress) {
	CDraw3D* pDraw = OverlayDraw();
	if (!pDraw)
		return;
	pDraw->SetPlane(1);
	pDraw->SetOrigin(Vec3f(at.x, at.y + 4.3f, at.z));
	pDraw->SetFont(11);
	// The wider line decides the width, so both are measured after the font is set; measuring
	// earlier would use whatever font the last mark left.
	const float w = std::max(line1.IsEmpty() ? 0.0f : MeasureUILabel(pDraw, line1),
		line2.IsEmpty() ? 0.0f : MeasureUILabel(pDraw, line2));
	// A negative progress means there is no bar, while 0 still draws an empty one.
	const bool bProgress = progress >= 0.0f;
	// A bar needs some length to be readable, so short text is widened to 210 when there is
	// progress. Text 150 wide gives a box of 210 with a bar and 160 without.
	const float boxW = w < 200.0f && bProgress ? 210.0f : w + 10.0f;
	Rect box(-boxW * 0.5f, 0.0f, boxW, 34.0f);
	// A second line extends the box upwards, from -34 to 34, so its lower edge stays put. The
	// health bar starts at 50 times a scale of at least 0.7, that is at 35 or lower, and so stays
	// clear of it.
	if (!line1.IsEmpty() && !line2.IsEmpty()) {
		box.y -= 34.0f;
		box.h = 68.0f;
	}
	pDraw->m_uiAlign = 0;
	if (!bProgress) {
		if (SGenbox* pBlob = OverlayBox(OVL_BLOB)) {
			pDraw->m_auiColors[0] = PackColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
			pDraw->DrawGenboxRect(Rect(box.x - 40.0f, box.y - 15.0f, box.w + 80.0f, box.h + 30.0f), pBlob, 0, 0);
		}
	} else {
		pDraw->m_auiColors[0] = PackColor(Color4(0.5f, 0.0f, 0.0f, 0.0f));
		pDraw->FillRect(0, 0, box.x, box.y, box.w, box.h);
		pDraw->m_auiColors[0] = PackColor(kOvlBlue);
		// The fill is one line high and lies behind the first line of text, even when the box
		// holds two. Clamping keeps it within the box when progress passes 1.
		pDraw->FillRect(0, 0, box.x, box.y, std::clamp(progress, 0.0f, 1.0f) * box.w, 34.0f);
	}
	pDraw->m_uiAlign = 0x84;
	float y = box.y + 5.0f;
	if (!line1.IsEmpty()) {
		pDraw->m_auiColors[0] = PackColor(kOvlWhite);
		DrawUILabel(pDraw, 0.0f, y, 0, line1);
		y += 34.0f;
	}
	if (!line2.IsEmpty()) {
		pDraw->m_auiColors[0] = PackColor(kOvlBlue);
		DrawUILabel(pDraw, 0.0f, y, 0, line2);
	}
	const SUIImage classIcon = OperativeClassIcon(op.GetName());
	if (classIcon.IsValid()) {
		pDraw->m_uiAlign = 0;
		pDraw->m_auiColors[0] = PackColor(kOvlWhite);
		// The icon is 32 wide and starts 32 left of the box, so it ends flush with the box's edge
		// and leaves the text alone.
		classIcon.DrawStretched(pDraw, Rect(box.x - 16.0f - 16.0f, box.y, 32.0f, 32.0f), 0, 0);
	}
	pDraw->m_uiAlign = 0;
}

void CUIGameplayScenario::DrawAbilityTarget(CScenarioOperative& op) {
	CDraw3D* pDraw = OverlayDraw();
	// The order keeps only a context, from which the ability is found again at each draw. An
	// ability that is no longer live draws nothing.
	const SAbilityRef ability = SAbilityRef::Find(&op, op.GetOrderContext());
	CScenarioAbility* pAbility = ability.IsLive() ? ability.m_Ability.Get() : nullptr;
	if (!pDraw || !pAbility)
		return;
	// A target entity is followed where it stands now; without one the mark stays at the ordered
	// position.
	const CScenarioEntity* pTarget = op.GetOrderTarget();
	const Vec3f t = pTarget ? pTarget->GetPosition() : op.GetOrderPosition();
	if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.z))
		return;
	const float pulse = PulseAlpha();
	// The floor keeps the ring visible for an ability with little or no radius.
	const float radius = std::max(pAbility->GetRadiusKey(), 0.5f);
	pDraw->SetPlane(0);
	pDraw->SetOrigin(Vec3f(t.x, t.y + 0.1f, t.z));
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	const UI32 savedOuter = pDraw->m_auiColors[1];
	pDraw->m_auiColors[0] = PackColor(Color4(0.1225f, 0.5f, 0.0f, 0.0f));
	pDraw->m_auiColors[1] = PackColor(Color4(0.0875f, 0.5f, 0.0f, 0.0f));
	pDraw->DrawRingPos(Vec2f(0.0f, 0.0f), DRAW_SHADE_V, 0.0f, 100.0f * radius + 5.0f, 6.283f, 1.0f);
	pDraw->m_auiColors[1] = savedOuter;
	pDraw->m_auiColors[0] = PackColor(Color4(0.175f, 1.0f, 1.0f, 1.0f));
	pDraw->DrawRingAAPos(Vec2f(0.0f, 0.0f), 0, 100.0f * radius, 100.0f * radius + 15.0f, 6.283f, 1.0f);
	if (SGenbox* pIcon = pAbility->GetIconBox(pDraw->GetGenboxCollection())) {
		pDraw->m_auiColors[0] = PackColor(Color4(pulse, 1.0f, 1.0f, 1.0f));
		pDraw->DrawGenboxScaled(Vec2f(0.0f, 0.0f), pIcon, 0, 0, 1.75f + pulse);
	}
	pDraw->m_auiColors[0] = PackColor(Color4(0.175f, 1.0f, 1.0f, 1.0f));
	// The rim drawn above ends at 100 * radius + 15 draw units, which is the radius + 0.15 in
	// world units passed here as the line's clearance at the target.
	pDraw->DrawDashedLine(op.GetPosition() + Vec3f(0.0f, 0.1f, 0.0f), t + Vec3f(0.0f, 0.1f, 0.0f), 0.15f, 0.5f, 0.25f,
		op.GetRadius() + 0.75f, radius + 0.15f);
	pDraw->m_uiAlign = 0;
}

void CUIGameplayScenario::DrawOperativeBars(CScenarioOperative& op, const Vec3f& at) {
	CDraw3D* pDraw = OverlayDraw();
	if (!pDraw)
		return;
	// The floor keeps the bars of a small operative readable. Every size below is scaled by it.
	const float k = std::max(op.GetRadius(), 0.7f);
	pDraw->SetPlane(1);
	pDraw->SetOrigin(Vec3f(at.x, at.y + 4.3f, at.z));
	const float pulse = PulseAlpha();
	// The shield takes the place of the health bar: while the buff is held the method skips this
	// block and draws the shield's share instead.
	if (!op.HasBuff(kOvlShieldBuff)) {
		const float hf = std::clamp(op.Stats().HealthFraction(), 0.0f, 1.0f);
		pDraw->m_uiAlign = 0;
		pDraw->m_auiColors[0] = PackColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
		if (CDraw2D* pDraw2D = pDraw) {
			pDraw2D->FillRectAA(Rect(-100.0f * k, 50.0f * k, 200.0f * k, 30.0f * k));
			const Color4 red(1.0f, 1.0f, 0.0f, 0.0f);
			// The weight hf * hf brings the red in early. At full health the bar has its plain
			// colour; at half health the weight is 0.25, so three quarters of the pulsing mix with
			// red already shows; at zero the whole pulse does.
			pDraw2D->m_auiColors[0] = PackColor(OvlLerp(OvlLerp(m_HealthFill, red, pulse), m_HealthFill, hf * hf));
			pDraw2D->FillRectAA(Rect(-100.0f * k, 50.0f * k, hf * 200.0f * k, 30.0f * k));
		}
		return;
	}
	const float v = std::clamp(OvlBuffValue(op, kOvlShieldBuff), 0.0f, 1.0f);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	const Rect back(0.0f, 65.0f * k, 200.0f * k, 18.0f * k);
	if (SGenbox* pBlob = OverlayBox(OVL_BLOB)) {
		pDraw->m_auiColors[0] = PackColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
		pDraw->DrawGenboxRect(Rect(back.x, back.y, back.w * 1.2f, back.h * 1.2f), pBlob, 0, 0);
	}
	pDraw->m_auiColors[0] = PackColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
	pDraw->FillRectAATurned(back);
	pDraw->m_auiColors[0] = PackColor(kOvlBlue);
	// The rectangle is placed by its centre, so the shield bar shrinks from both ends towards the
	// middle, unlike the health bar, which keeps its left edge.
	pDraw->FillRectAATurned(Rect(back.x, back.y, v * back.w, back.h));
	if (SGenbox* pAdd = OverlayBox(OVL_BLOB_ADD)) {
		pDraw->SetBlendMode(BLEND_ADD);
		const float s = 1.2f + pulse;
		pDraw->DrawGenboxRect(Rect(back.x, back.y, v * back.w * s, back.h * s), pAdd, 0, 0);
		// The blend mode outlives the call, so it must go back to normal or the marks drawn next
		// would be added to the scene as well.
		pDraw->SetBlendMode(BLEND_NORMAL);
	}
	pDraw->m_uiAlign = 0;
}

// The branches are in order of priority and the first that holds decides both lines: death, a drag
// in progress, an ability ordered, an ability running, then work at a capture point, an order to
// one, and an order to occupy. The operative's name alone is the fallback.
CUIGameplayScenario::SOperativeLabel CUIGameplayScenario::OperativeLabel(CScenarioOperative& op) {
	SOperativeLabel label;
	StringW& line1 = label.line1;
	StringW& line2 = label.line2;
	const auto text = [](const String& key) { return StringW(SLocString(key).GetText()); };
	// The context is looked up for an ability order alone. For other orders the empty reference is
	// not live, and the branch for it is passed over.
	const SAbilityRef orderAbility =
		op.GetOrder() == CScenarioOperative::ORDER_ABILITY ? SAbilityRef::Find(&op, op.GetOrderContext()) : SAbilityRef();
	const SAbilityRef active = op.GetCurrentAbility();
	// An operative in the middle of an attack skips the capture and occupy branches, so its label
	// falls back to the bare name until the attack timer runs out.
	const bool bAttacking = op.GetTarget() && op.GetAttackTimer() > 0.0f;
	const auto asPoint = [](CDBNode* pNode) {
		return pNode && IsKindOf(pNode, &CScenarioCapturePoint::s_ClassDesc) ? static_cast<CScenarioCapturePoint*>(pNode)
																				: nullptr;
	};
	CScenarioCapturePoint* pDraggedOver = m_UX.GetDraggedEntity() == &op ? asPoint(m_UX.GetDragTarget()) : nullptr;
	CScenarioCapturePoint* pWorking = asPoint(op.GetInteractTarget());
	CScenarioCapturePoint* pOrdered = asPoint(op.GetCapturePointTarget());
	if (op.IsDead()) {
		line1 = StringW(m_aTexts[1].GetText());
		line2 = text(op.GetDisplayName());
	} else if (pDraggedOver) {
		// What letting go would do wins over whatever it does now.
		line1 = text(pDraggedOver->GetInteractDisplayName());
		line2 = text(pDraggedOver->GetDisplayName());
	} else if (orderAbility.IsLive()) {
		line1 = text(op.GetDisplayName());
		line2 = StringW(orderAbility.m_Ability.Get()->GetTitle());
		// Tells DrawOperativeOverlay to mark the ability's target as well.
		label.bAbilityOrder = true;
	} else if (active.IsLive()) {
		line1 = StringW(m_aTexts[2].GetText());
		line2 = StringW(active.m_Ability.Get()->GetTitle());
	} else if (!bAttacking && pWorking) {
		line1 = text(pWorking->GetInteractingDisplayName());
		line2 = text(pWorking->GetDisplayName());
		// No other branch sets the progress, so the label has a bar only while the operative works
		// at a capture point.
		label.progress = pWorking->GetCaptureProgress();
	} else if (!bAttacking && pOrdered) {
		line1 = text(pOrdered->GetInteractDisplayName());
		line2 = text(pOrdered->GetDisplayName());
	} else if (!bAttacking && op.GetOccupyOrderTarget()) {
		line1 = StringW(m_aTexts[3].GetText());
		line2 = StringW(m_aTexts[4].GetText());
	} else {
		line1 = text(op.GetDisplayName());
	}
	return label;
}

void CUIGameplayScenario::DrawOperativeOverlay(CWorldObject* pCharacter) {
	// Every entity of the level comes here each frame and few are the
	// squad's: the entity's class is asked before the screen's state.
	CScenarioEntity* pEntity = OverlayEntity(pCharacter);
	if (!pEntity || !IsKindOf(pEntity, &CScenarioOperative::s_ClassDesc))
		return;
	CDraw3D* pDraw = OverlayDraw();
	CGameWorldScenario* pMission = GetMission();
	CScenarioRunState* pRun = GetRunState();
	if (!pDraw || !pMission || !pRun || m_RadialMenu.IsRadarArmed())
		return;
	CScenarioOperative& op = *static_cast<CScenarioOperative*>(pEntity);
	const float k = std::max(op.GetRadius(), 0.7f);
	const Vec3f c = op.GetPosition();
	// Without a move under way the destination is where the operative stands, so the code below
	// needs no separate case: the distance is 0 and the portrait lies at its feet.
	const Vec3f d = op.m_bGoto ? op.m_vGoto : op.GetPosition();
	// One coordinate that is not finite makes the whole sum so, which lets a single test cover all
	// three.
	if (!std::isfinite(c.x + c.y + c.z) || !std::isfinite(d.x + d.y + d.z))
		return;
	const float pulse = PulseAlpha();
	// The second argument is red, so the colour swings from white at pulse 0 to a pale cyan with
	// red at 0.5 at pulse 1.
	const Color4 evacColour(1.0f, 0.5f + 0.5f * (1.0f - pulse), 1.0f, 1.0f);
	// Floor finds the right cell on the negative side too: -0.5 belongs to cell -1, where
	// truncation would give 0. The cell's flag colours the destination, while the operative's own
	// zone test below colours the ring at its feet.
	const STileCell& cell = pMission->GetTileMap().FindCell(tilemap::MakeCellKey(std::floor(d.x), std::floor(d.z)));
	const Color4 destColour = (cell.m_uiFlags & 0x40) ? evacColour : kOvlWhite;
	const bool bInEvac = op.IsInEvacZone();
	const Color4 ownColour = bInEvac ? evacColour : kOvlWhite;

	// What it is doing, in two lines.
	const SOperativeLabel label = OperativeLabel(op);
	if (label.bAbilityOrder)
		DrawAbilityTarget(op);
	DrawOperativeLabel(op, c, label.line1, label.line2, label.progress);

	SGenbox* pFeet = OverlayBox(OVL_FEET);
	// The side of 200 * k draw units is the diameter of a circle of radius k in the world, so the
	// ring fits the operative.
	const auto feetRing = [&](const Vec3f& at, const Color4& colour) {
		if (!pFeet)
			return;
		pDraw->SetPlane(0);
		pDraw->SetOrigin(Vec3f(at.x, at.y + 0.1f, at.z));
		pDraw->m_uiAlign = 0;
		pDraw->m_auiColors[0] = PackColor(OvlAlpha(colour, 0.7f));
		pDraw->DrawGenboxRect(Rect(-100.0f * k, -100.0f * k, 200.0f * k, 200.0f * k), pFeet, 0, 0);
	};
	if (op.GetOrder() == CScenarioOperative::ORDER_MOVE)
		feetRing(d, destColour);
	// The operative's own ring is left out while the radial menu is open on it.
	if (!m_RadialMenu.IsOpen() || m_RadialMenu.GetSelected() != &op)
		feetRing(c, ownColour);

	// Its portrait standing where it goes, clearer the farther it has to go.
	const SUIImage classIcon = OperativeClassIcon(op.GetName());
	// Without a campaign operative behind it the portrait stays invalid, and the class icon on the
	// ground is skipped along with it.
	const SUIImage portrait = GetScenarioHostOperative(op) ? m_Portraits.Get(op.GetPortrait()) : SUIImage();
	if (portrait.IsValid()) {
		const Vec3f cd = d - c;
		// Standing still leaves an alpha of 0.2, and from 0.8 world units on the portrait is
		// opaque. While the player has paused it is opaque at any distance.
		const float a = pRun->IsPaused(SCN_PAUSE_PLAYER)
			? 1.0f
			: std::clamp(std::sqrt(cd.x * cd.x + cd.y * cd.y + cd.z * cd.z) + 0.2f, 0.0f, 1.0f);
		const Vec2f size = portrait.GetSize();
		// The width is a divisor below, so an image without size must not get that far.
		if (size.x > 0.0001f && size.y > 0.0001f && std::isfinite(a)) {
			const float w = 184.0f * k;
			const float h = w * size.y / size.x;
			pDraw->SetPlane(0);
			pDraw->SetOrigin(Vec3f(d.x, d.y + 0.1f, d.z));
			pDraw->m_uiAlign = 0;
			pDraw->m_auiColors[0] = PackColor(Color4(a, 1.0f, 1.0f, 1.0f));
			// The height follows the image's proportions while the lower edge stays at 92 * k, so
			// a taller portrait grows upwards.
			portrait.DrawStretched(pDraw, Rect(-w * 0.5f, 92.0f * k - h, w, h), 0, 0);
			if (classIcon.IsValid())
				classIcon.DrawStretched(pDraw, Rect(70.0f * k - 30.0f * k, 70.0f * k - 30.0f * k, 60.0f * k, 60.0f * k), 0, 0);
		}
	}

	// Lines on the ground to what it goes for.
	const Vec3f lift(0.0f, 0.1f, 0.0f);
	CScenarioEntity* pDragTarget = m_UX.GetDraggedEntity() == &op ? m_UX.GetDragTarget() : nullptr;
	CScenarioEntity* pFoe = op.GetAttackOrderTarget();
	// An attack order already given wins over the drag. Otherwise an NPC under the dragged
	// operative is shown as if the attack had been ordered.
	if (!pFoe && pDragTarget && IsKindOf(pDragTarget, &CScenarioNPC::s_ClassDesc))
		pFoe = pDragTarget;
	if (pFoe) {
		pDraw->m_auiColors[0] = PackColor(Color4(0.5f, 1.0f, 0.0f, 0.0f));
		pDraw->DrawDashedLine(pFoe->GetPosition() + lift, c + lift, 0.125f, 0.5f, 0.25f, k, k);
	} else {
		// An occupied entity's position replaces the operative's own as the line's start. With
		// neither an occupied entity nor a move both ends coincide, and the length test drops the
		// line.
		db::CDBGamePersistentEntity* pOccupied = op.GetOccupied();
		const Vec3f e = pOccupied && IsKindOf(pOccupied, &CScenarioEntity::s_ClassDesc)
			? static_cast<CScenarioEntity*>(pOccupied)->GetPosition()
			: op.GetPosition();
		const Vec3f de = d - e;
		if (de.x * de.x + de.y * de.y + de.z * de.z > 0.001f) {
			pDraw->m_auiColors[0] = PackColor(Color4(0.7f, 1.0f, 1.0f, 1.0f));
			pDraw->DrawDashedLine(d + lift, e + lift, 0.05f, 0.25f, 0.5f, k, k);
		}
	}
	DrawOperativeBars(op, c);
	if (bInEvac)
		if (SGenbox* pReady = OverlayBox(OVL_READY)) {
			pDraw->SetPlane(1);
			pDraw->SetOrigin(Vec3f(c.x, c.y + 4.3f, c.z));
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			pDraw->m_auiColors[0] = PackColor(evacColour);
			pDraw->DrawGenboxPos(Vec2f(0.0f, 85.0f * k), pReady, 0, 0);
		}
	pDraw->m_uiAlign = 0;
	// Leaves the shared draw with plain white and no alignment for whatever draws next.
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
}

// ---- the other units ------------------------------------------------------------------

void CUIGameplayScenario::DrawUnitMarkers(CWorldObject* pCharacter) {
	CScenarioEntity* pEntity = OverlayEntity(pCharacter);
	if (pEntity && IsKindOf(pEntity, &CScenarioNPC::s_ClassDesc))
		DrawUnitMarkers(*static_cast<CScenarioNPC*>(pEntity));
}

// This is asked for each unit marked, so the squad's attack targets are gathered once per draw
// pass and then only compared. The kept list counts only for the same open draw and the same pass
// number.
bool CUIGameplayScenario::IsSquadTarget(const CDraw3D& draw, CScenarioRunState& run, const CScenarioUnit& unit) {
	const bool bKept = draw.IsOpen() && m_pSquadTargetsDraw == &draw && m_uiSquadTargetsPass == draw.GetPassNumber();
	if (!bKept) {
		m_aSquadTargets.RemoveAll();
		// The class walk stops at the unit's class, where an operative's
		// chain has already answered.
		for (const TWeakRef<CScenarioUnit>& member : run.GetSquadUnits()) {
			// A member that is gone yields null, which FirstKindOf answers with null, so the cast
			// below is not reached.
			CScenarioUnit* pMember = member.Get();
			if (FirstKindOf(pMember, {&CScenarioOperative::s_ClassDesc}, &CScenarioUnit::s_ClassDesc))
				if (const CScenarioEntity* pTarget = static_cast<CScenarioOperative*>(pMember)->GetAttackOrderTarget())
					m_aSquadTargets.Add(pTarget);
		}
		// Outside an open draw the pass number cannot vouch for the list, so null is stored and
		// the next call gathers it again.
		m_pSquadTargetsDraw = draw.IsOpen() ? &draw : nullptr;
		m_uiSquadTargetsPass = draw.GetPassNumber();
	}
	for (const CScenarioEntity* pTarget : m_aSquadTargets)
		if (pTarget == &unit)
			return true;
	return false;
}

void CUIGameplayScenario::DrawUnitMarkers(CScenarioNPC& unit) {
	CDraw3D* pDraw = OverlayDraw();
	CGameWorldScenario* pMission = GetMission();
	CScenarioRunState* pRun = GetRunState();
	if (!pDraw || !pMission || !pRun)
		return;
	if (unit.IsDead() || !unit.IsMarkable())
		return;
	const float r = std::max(unit.GetRadius(), 0.7f);
	const Vec3f p = unit.GetPosition();
	if (!std::isfinite(p.x + p.y + p.z))
		return;
	const float blink = GetSweep();
	SGenbox* pFeet = OverlayBox(OVL_FEET);
	const auto ring = [&](float lift, float size, const Color4& colour) {
		// A size of zero comes up at the ends of the sweeps below and has nothing to draw.
		if (!pFeet || !(size > 0.0f))
			return;
		pDraw->SetPlane(0);
		pDraw->SetOrigin(Vec3f(p.x, p.y + lift, p.z));
		pDraw->m_uiAlign = 0;
		pDraw->m_auiColors[0] = PackColor(colour);
		pDraw->DrawGenboxRect(Rect(-size * 0.5f, -size * 0.5f, size, size), pFeet, 0, 0);
	};
	const CScenarioUnitDef* pDef = unit.GetUnitDef();
	if (pDef && !pDef->m_bMobile && unit.HasBuff(kOvlTagBuff)) {
		// The phases hang on the sweep alone and not on the unit, so they are worked out once for
		// each new sweep value and shared by all the tagged units.
		if (blink != m_fTagSweep) {
			m_fTagSweep = blink;
			for (int j = 0; j < 3; ++j) {
				// Three rings a third of a cycle apart: a sweep of 0.5 gives phases of 0.5, 0.833
				// and 0.167.
				const float phase = OvlFrac(blink + float(j) / 3.0f);
				m_afTagPhase[j] = phase;
				// The parabola is 0 at phases 0 and 1 and peaks at 0.5, so each ring fades out
				// before it jumps back to its start.
				m_afTagAlpha[j] = 0.05125f * std::clamp(4.0f * phase * (1.0f - phase), 0.0f, 1.0f);
			}
		}
		pDraw->SetBlendMode(BLEND_ADD);
		for (int j = 0; j < 3; ++j) {
			const float phase = m_afTagPhase[j];
			// The tag rings widen as they rise from 0.1 to 2.1 above the unit's position.
			ring(0.1f + 2.0f * phase, 800.0f * r * phase, Color4(m_afTagAlpha[j], 0.0f, 1.0f, 0.0f));
		}
		pDraw->SetBlendMode(BLEND_NORMAL);
	}
	const float v = unit.GetRingValue();
	if (std::isfinite(v) && v > 0.0f) {
		const float g = std::clamp(v / 20.0f, 0.0f, 1.0f);
		// A stronger value gives more rings set closer together. A value of 10 gives g = 0.5 and
		// two rings two thirds of a cycle apart; 20 or more gives three at a third. The test above
		// keeps g over zero, which the division below needs.
		const int n = int(std::ceil(3.0f * g));
		pDraw->SetBlendMode(BLEND_ADD);
		for (int j = 0; j < n; ++j) {
			const float phase = OvlFrac(blink + float(j) / (3.0f * g));
			// Large units get fainter rings: a radius of 1.5 gives a factor of 0.5, and from 1.85
			// on it stays at 0.15.
			const float a = std::clamp(2.0f - r, 0.15f, 0.75f) * g * std::clamp(4.0f * phase * (1.0f - phase), 0.0f, 1.0f);
			// These rings run the other way from the tag rings, closing in as they rise.
			ring(0.1f + 2.0f * phase, 400.0f * r * (1.0f - phase), Color4(a, 0.0f, 1.0f, 0.0f));
		}
		pDraw->SetBlendMode(BLEND_NORMAL);
	}
	const Color4 red(1.0f, 1.0f, 0.0f, 0.0f);
	// The mask has every bit set, so a pause of any kind counts, unlike the portrait, which asks
	// for the player's pause alone.
	if (pRun->IsPaused(0xFFFFFFFFu) && CScenarioRunState::IsHostile(0, unit.GetFaction())) {
		ring(0.1f, 200.0f * r, OvlAlpha(red, 0.75f));
		pDraw->SetPlane(1);
		pDraw->SetOrigin(Vec3f(p.x, p.y + 100.0f * r + 10.0f, p.z));
		pDraw->m_uiAlign = 0;
		pDraw->m_auiColors[0] = PackColor(Color4(0.75f, 0.0f, 0.0f, 0.0f));
		pDraw->FillRect(0, 0, -50.0f, 0.0f, 100.0f, 8.0f);
		const float hf = unit.Stats().HealthFraction();
		pDraw->m_auiColors[0] = PackColor(OvlAlpha(red, 0.75f));
		pDraw->FillRect(0, 0, -50.0f, 0.0f, 100.0f * std::clamp(hf, 0.0f, 1.0f), 8.0f);
	} else if (unit.GetFlags() & kOvlKillTarget) {
		ring(0.1f, 200.0f * r, OvlAlpha(red, 0.5f * GetPulseScale()));
	}
	// The unit the squad goes for.
	const bool bTarget = m_UX.GetDragTarget() == &unit || IsSquadTarget(*pDraw, *pRun, unit);
	if (!bTarget)
		return;
	const float pulse = PulseAlpha();
	// The icon and the glow share this origin, so both bob with the pulse.
	pDraw->SetOrigin(Vec3f(p.x, p.y + 4.0f + pulse, p.z));
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	if (SGenbox* pIcon = OverlayBox(OVL_DEATHS_DOOR)) {
		const float a = 6.283f * blink;
		// The icon's plane turns once around the vertical per sweep. The scale of 0.01 keeps 100
		// draw units to one world unit.
		pDraw->SetCustomPlane(Vec3f(std::sin(a), 0.0f, std::cos(a)), Vec3f(0.0f, 1.0f, 0.0f), Vec2f(0.01f, 0.01f));
		pDraw->m_auiColors[0] = PackColor(kOvlWhite);
		pDraw->DrawGenboxScaled(Vec2f(0.0f, 0.0f), pIcon, 8, 0, 1.5f);
	}
	if (SGenbox* pAdd = OverlayBox(OVL_BLOB_ADD)) {
		pDraw->SetBlendMode(BLEND_ADD);
		// The turning plane must be replaced here, or the glow would spin with the icon.
		pDraw->SetPlane(1);
		pDraw->m_auiColors[0] = PackColor(red);
		pDraw->DrawGenboxScaled(Vec2f(0.0f, 0.0f), pAdd, 0, 0, 2.0f);
		pDraw->SetBlendMode(BLEND_NORMAL);
	}
	pDraw->m_uiAlign = 0;
	const float glow = GetPulseScale();
	SDynamicLight light;
	// The key is the address of a slot, not its content. Moving to the next slot for each light
	// gives successive targets different keys, until the index wraps after LIGHT_KEYS of them.
	light.m_pOwnerKey = &m_aLightKeys[(m_uiLightKey++) % LIGHT_KEYS];
	light.m_vStart = p + Vec3f(0.0f, 4.0f, 0.0f);
	light.m_vEnd = p + Vec3f(0.0f, 16.0f, 0.0f);
	light.m_fStartWidth = light.m_fEndWidth = 0.15f;
	// Alpha and red both follow the pulse, so the beam standing over the target brightens and
	// fades as a whole.
	light.m_colStart = light.m_colEnd = Color4(glow, glow, 0.0f, 0.0f);
	pMission->GetLights().SetDynamicLight(light);
}

} // namespace vorn
