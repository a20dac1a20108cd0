/*
 * Turns touch gestures in a scenario into camera movement and squad orders. HandleTouch projects
 * the gesture's start ray onto the ground plane and offers it to the features in a fixed order
 * until one returns true. A feature first claims the gesture, which keeps two of them from acting
 * on the same one. Picking and ordering go through UXScenario, while FocusCamera and the rally and
 * drag features write a target into the shared m_Pan. Update runs rally and drag before the pan,
 * so the camera eases toward the target they have just set.
 */
#include "game/ui/mission/UXScenario.h"

#include "engine/platform/Platform.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw3D.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioHazards.h"
#include "game/scenario/ScenarioObject.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/UnitStats.h"
#include "engine/draw/DrawBase.h"
#include "game/ui/gameplay/UIAppHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorn {

namespace {

// The selection keeps the camera still for entities holding this buff.
constexpr UI32 kNoFramingStatus = 0x20013;
// Light cyan (alpha first).
const Color4 kRallyCyan(1.0f, 0.5f, 1.0f, 1.0f);

bool IsFiniteVec(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void TouchHaptic(I32 kind) {
	if (CPlatform* pPlatform = Platform())
		pPlatform->PlayHaptic(kind);
}

CScenarioOperative* AsOperative(CScenarioEntity* pEntity) {
	return IsKindOf(pEntity, &CScenarioOperative::s_ClassDesc) ? static_cast<CScenarioOperative*>(pEntity) : nullptr;
}

CScenarioUnit* AsUnit(CScenarioEntity* pEntity) {
	return IsKindOf(pEntity, &CScenarioUnit::s_ClassDesc) ? static_cast<CScenarioUnit*>(pEntity) : nullptr;
}

// Capture points, and doors with them.
CScenarioCapturePoint* AsPoint(CScenarioEntity* pEntity) {
	return IsKindOf(pEntity, &CScenarioCapturePoint::s_ClassDesc) ? static_cast<CScenarioCapturePoint*>(pEntity)
	                                                               : nullptr;
}

CScenarioObject* AsObject(CScenarioEntity* pEntity) {
	return IsKindOf(pEntity, &CScenarioObject::s_ClassDesc) ? static_cast<CScenarioObject*>(pEntity) : nullptr;
}

bool IsExactly(const CScenarioEntity* pEntity, const SClassDesc& desc) {
	return pEntity && pEntity->GetClassDesc() == &desc;
}

float DistanceSq(const Vec3f& a, const Vec3f& b) {
	const Vec3f d = a - b;
	return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Unlike IsFree, this counts an attack order and ignores occupancy and the interact target.
// SendNearestOperative uses it to make an operative less attractive, not to rule it out.
bool IsBusy(const CScenarioOperative* pOperative) {
	return pOperative->GetAttackOrderTarget() || pOperative->GetOccupyOrderTarget() ||
		pOperative->GetCapturePointTarget();
}

} // namespace

// ---- UXScenarioFeature --------------------------------------------------------------------

UXScenarioFeature::~UXScenarioFeature() { Release(); }

// Makes this feature the gesture's one owner, linked both ways: m_spGesture here and
// m_pOwnerObject there. Claiming a gesture that is already held succeeds again, so handlers can
// call this on every touch event.
bool UXScenarioFeature::Claim(CGameTouchInput& gesture) {
	if (m_spGesture && m_spGesture.Get() != &gesture) {
		// A held gesture that still has a manager blocks a new claim. One without a manager is
		// finished, so it is dropped to make room.
		if (m_spGesture->m_pManager)
			return false;
		Release();
	}
	if (gesture.m_pOwnerObject && gesture.m_pOwnerObject != this)
		return false;
	m_spGesture = &gesture;
	gesture.m_pOwnerObject = this;
	return true;
}

void UXScenarioFeature::Release() {
	// The back pointer is cleared only if it still names this feature; otherwise another feature's
	// claim would be wiped.
	if (m_spGesture && m_spGesture->m_pOwnerObject == this)
		m_spGesture->m_pOwnerObject = nullptr;
	m_spGesture = nullptr;
}

// ---- camera -------------------------------------------------------------------------------

bool UXSF_CameraPinchZoom::OnTouchLate(const SScenarioTouchContext& ctx) {
	CGameTouchInput& g = *ctx.pGesture;
	// Only the finger in the first-pinch state is handled; its partner is looked up below, so one
	// pair is not measured from both sides.
	if (g.m_iState != GESTURE_PINCH_FIRST || !Claim(g))
		return false;
	if (!g.m_bDown)
		return true;
	UI32 index = 0;
	// With no partner to measure against there is no zoom, yet the gesture stays claimed and
	// counts as handled.
	if (!g.m_pManager || !g.m_pManager->FindTouch(g.m_iPartner, &index))
		return true;
	const CGameTouchInput* pOther = g.m_pManager->GetInput(I32(index));
	// Distances below 0.01 and non-finite ones become 0, so a bad coordinate cannot pass on a NaN.
	auto spread = [](float ax, float ay, float bx, float by) {
		const float d = std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
		return d < 0.01f || !std::isfinite(d) ? 0.0f : d;
	};
	const float s0 = spread(g.m_Previous.m_fX, g.m_Previous.m_fY, pOther->m_Previous.m_fX, pOther->m_Previous.m_fY);
	const float s1 = spread(g.m_Current.m_fX, g.m_Current.m_fY, pOther->m_Current.m_fX, pOther->m_Current.m_fY);
	// The fingers must move apart or together by more than 1 between two samples. From 200 to 203
	// zooms in, from 200 to 198 zooms out, and from 200 to 200.5 does nothing.
	if (s1 - s0 > 1.0f)
		ctx.pUX->ZoomIn();
	else if (s1 - s0 < -1.0f)
		ctx.pUX->ZoomOut();
	return true;
}

bool UXSF_CameraPan::OnTouchLate(const SScenarioTouchContext& ctx) {
	CGameTouchInput& g = *ctx.pGesture;
	if (g.m_iState < GESTURE_HOLD || g.m_iState > GESTURE_SWIPE || !Claim(g))
		return false;
	// Panning by hand ends any automatic movement that FocusCamera, a rally or a drag has started;
	// otherwise Update would pull the camera back to its target.
	m_bActive = false;
	m_fTime = 0.0f;
	CScenarioRunState* pRun = ctx.pUX->GetRunState();
	CScenarioCamera* pCamera = pRun ? pRun->GetCamera() : nullptr;
	if (!pCamera)
		return true;
	Vec3f pan = pCamera->GetPan();
	Vec3f now;
	// The pan shifts by the gap between the start ray's ground point and the current one, so the
	// ground follows the finger. With a start x of 10 and a current x of 7, pan.x grows by 3.
	if (ctx.pUX->GroundPoint(UXScenario::CurrentRay(g), now)) {
		pan.x += ctx.vGround.x - now.x;
		pan.z += ctx.vGround.z - now.z;
	} else {
		// The current ray misses the ground, so the change in ray direction is used instead. The
		// factor grows with the zoom value: 18 at zoom 0 and 22.5 at zoom 0.5.
		const float scale = 18.0f * (1.0f + 0.5f * pCamera->GetZoom());
		const Vec3f d = g.m_Previous.m_vDirection - g.m_Current.m_vDirection;
		pan.x += scale * d.x;
		pan.z += scale * d.z;
	}
	// A broken ray must not carry the camera off for good.
	if (IsFiniteVec(pan))
		pCamera->SetPan(pan);
	return true;
}

// Moves the camera a fraction of the remaining way each frame, in one of three modes: framing an
// area, easing to a fixed target, or following the squad to its target. Framing is tested first
// and so wins over the other two. Each mode yields a direction and a gain, and the step is
// direction * gain * dt.
void UXSF_CameraPan::Update(const SScenarioUpdateContext& ctx) {
	if (!m_bActive)
		return;
	CScenarioRunState* pRun = ctx.pUX->GetRunState();
	CScenarioCamera* pCamera = pRun ? pRun->GetCamera() : nullptr;
	if (!pCamera)
		return;
	m_fTime += ctx.dt;
	Vec3f pan = pCamera->GetPan();
	Vec3f direction(0, 0, 0);
	float gain = 0.0f;
	if (m_bFraming) {
		CSGCamera* pView = ctx.pUX->GetViewCamera();
		// Without a view camera there is nothing to test against, so framing counts as reached and
		// ends at once.
		bool bInside = true;
		if (pView) {
			pView->UpdateFrustum();
			bInside = !pView->GetFrustum().IsSphereOutside(m_vFramingCentre, -m_fFramingRadius);
		}
		// Framing stops as soon as the area passes the frustum test, not when the camera is
		// centred on it. Setting the target to the present pan makes the remaining distance zero,
		// so the fixed-target mode does not move on from here.
		if (bInside) {
			m_bFraming = false;
			m_vTarget = pan;
			return;
		}
		direction = Vec3f(m_vFramingCentre.x - pan.x, 0, m_vFramingCentre.z - pan.z);
		// Larger areas are approached faster, within limits: radius 2 gives 1.3, and the radius 5
		// used by SelectEntity gives 3.25, cut to 3.
		gain = std::clamp(m_fFramingRadius * 0.65f, 1.0f, 3.0f);
	} else if (!m_bFollowSquad) {
		direction = Vec3f(m_vTarget.x - pan.x, 0, m_vTarget.z - pan.z);
		// At gain 3 and a dt of 0.1 the camera covers 30 percent of the remaining distance, so it
		// slows down as it arrives.
		gain = 3.0f;
	} else {
		TArray<CScenarioOperative*> squad;
		ctx.pUX->GetSquad(squad);
		Vec3f sum(0, 0, 0);
		UI32 n = 0;
		for (UI32 i = 0; i < squad.GetCount(); ++i) {
			CScenarioOperative* pOp = squad[i];
			// Dead or occupying operatives, and those out of reach of the target, would drag the
			// average away from the group that is walking.
			if (pOp->IsDead() || pOp->GetOccupied())
				continue;
			if (DistanceSq(pOp->GetPosition(), m_vTarget) > UXScenario::SQUAD_REACH * UXScenario::SQUAD_REACH)
				continue;
			sum = sum + pOp->GetPosition();
			++n;
		}
		// If nobody qualifies, the previous centre is kept, which also avoids a division by zero.
		if (n > 0)
			m_vSquadCentre = sum * (1.0f / float(n));
		Vec3f u(m_vTarget.x - m_vSquadCentre.x, 0, m_vTarget.z - m_vSquadCentre.z);
		const float len = std::sqrt(u.x * u.x + u.z * u.z);
		u = len > 0.0001f ? u * (1.0f / len) : Vec3f(0, 0, 0);
		// This is how far the squad is ahead of the camera, measured along the line from squad to
		// target. At 7.5 the gain is 3, from 15 on it is 6, and at zero or below it is 0, so the
		// camera waits until the squad has passed it.
		const float lead = (m_vSquadCentre.x - pan.x) * u.x + (m_vSquadCentre.z - pan.z) * u.z;
		gain = 6.0f * std::clamp(lead / 15.0f, 0.0f, 1.0f);
		direction = Vec3f(m_vTarget.x - pan.x, 0, m_vTarget.z - pan.z);
	}
	const Vec3f step = direction * (gain * ctx.dt);
	if (!IsFiniteVec(step))
		return;
	// Moving the stored centre along with the camera keeps the lead unchanged in case the next
	// frame finds no operative to average.
	if (m_bFollowSquad)
		m_vSquadCentre = m_vSquadCentre + step;
	pCamera->SetPan(pan + step);
}

// ---- rally --------------------------------------------------------------------------------

bool UXSF_SquadRally::OnTouchLate(const SScenarioTouchContext& ctx) {
	CGameTouchInput& g = *ctx.pGesture;
	if (g.m_iState != GESTURE_TAP)
		return false;
	// Touches on a visible marker belong to OnTouchEarly, so they must not place it anew.
	if (m_bShown && DistanceSq(ctx.vGround, m_vMarker) <= MARKER_REACH * MARKER_REACH)
		return false;
	if (!Claim(g))
		return false;
	m_bShown = true;
	m_vMarker = ctx.vGround;
	m_fTimer = MARKER_SECONDS;
	return true;
}

// Handles touches on the visible marker: each moves it to the touched ground point and sends the
// squad there. A tap also hides the marker, while a hold or swipe keeps the gesture claimed so
// that Update can go on leading the squad.
bool UXSF_SquadRally::OnTouchEarly(const SScenarioTouchContext& ctx) {
	CGameTouchInput& g = *ctx.pGesture;
	// When the finger leading the marker lifts, the camera changes from following the squad to
	// easing straight to the marker. This comes before the checks below because the marker may
	// already be hidden by then.
	if (IsGestureLive() && m_spGesture.Get() == &g && !g.m_bDown)
		ctx.pUX->FocusCamera(m_vMarker);
	if (!m_bShown || g.m_iState < GESTURE_TAP || g.m_iState > GESTURE_SWIPE)
		return false;
	if (DistanceSq(ctx.vGround, m_vMarker) > MARKER_REACH * MARKER_REACH || !Claim(g))
		return false;
	m_vMarker = ctx.vGround;
	const UI32 sent = ctx.pUX->SendSquadTo(m_vMarker, nullptr);
	if (sent > 0)
		ctx.pUX->m_bSquadRallyIssued = true;
	if (g.m_iState == GESTURE_TAP) {
		m_bShown = false;
		if (sent > 0)
			ctx.pUX->FocusCamera(m_vMarker);
	}
	return true;
}

// Counts down the marker's life and, while a finger holds the claimed gesture, repeats the squad
// order to the point under that finger.
void UXSF_SquadRally::Update(const SScenarioUpdateContext& ctx) {
	m_fTimer -= ctx.dt;
	if (m_fTimer <= 0.0f)
		m_bShown = false;
	if (!IsGestureLive())
		return;
	CSGCamera* pView = ctx.pUX->GetViewCamera();
	// The direction comes from the gesture but the origin from the camera's present position, so
	// the marker travels on with the camera even when the finger rests.
	SScenarioTouchRay ray = UXScenario::CurrentRay(*m_spGesture);
	if (pView)
		ray.vOrigin = pView->GetWorldPosition();
	Vec3f at;
	// Once the ray leaves the ground there is no place to send anyone, so the gesture is given up
	// and the last orders stand.
	if (!ctx.pUX->GroundPoint(ray, at)) {
		Release();
		return;
	}
	m_vMarker = at;
	m_fTimer = 0.0f;
	Vec3f mean;
	// The camera follows only if someone was sent. The mean start position seeds the squad centre,
	// so the pan has a valid one even if it finds no operative in reach.
	if (ctx.pUX->SendSquadTo(m_vMarker, &mean) > 0) {
		ctx.pUX->m_bSquadRallyIssued = true;
		UXSF_CameraPan& pan = ctx.pUX->m_Pan;
		pan.m_vTarget = m_vMarker;
		pan.m_vSquadCentre = mean;
		pan.m_bActive = true;
		pan.m_bFollowSquad = true;
		pan.m_bFraming = false;
	}
}

void UXSF_SquadRally::Draw(const SScenarioUpdateContext& ctx) {
	if (!m_bShown)
		return;
	IUIAppHost* pHost = GetUIAppHost();
	CDraw3D* pDraw = pHost ? pHost->GetDraw3D(0) : nullptr;
	if (!pDraw)
		return;
	// The marker is fully opaque until its last second and then fades: with 0.4 seconds left,
	// alpha is 0.4.
	const float a = std::clamp(m_fTimer, 0.0f, 1.0f);
	auto cyan = [](float alpha) {
		Color4 c = kRallyCyan;
		c.a = alpha;
		return PackColor(c);
	};
	// The draw object is shared, so alignment, both colours and scale are saved here and put back
	// at the end.
	const UI32 uiAlign = pDraw->m_uiAlign;
	const UI32 auiColors[2] = {pDraw->m_auiColors[0], pDraw->m_auiColors[1]};
	const float fScale = pDraw->m_fDrawScale;
	pDraw->SetPlane(0);
	pDraw->m_uiAlign = 20;
	pDraw->SetOrigin(m_vMarker + Vec3f(0.0f, 0.1f, 0.0f));
	pDraw->m_auiColors[0] = cyan(a * 0.25f);
	pDraw->m_auiColors[1] = cyan(0.0f);
	pDraw->DrawRingPos(Vec2f(0, 0), DRAW_SHADE_V, 0.0f, 300.0f, CDrawBase::FULL_TURN, 1.0f);

	UXScenario* pUX = ctx.pUX;
	pDraw->SetFont(14);
	pDraw->m_fDrawScale = 1.5f;
	pDraw->m_auiColors[0] = pDraw->m_auiColors[1] = PackColor(Color4(a, 1.0f, 1.0f, 1.0f));
	pDraw->DrawTextXYFlags(0.0f, 110.0f, 8, u"%s", pUX->m_RallyText.GetText());
	pDraw->SetFont(12);
	pDraw->m_fDrawScale = 1.0f;
	pDraw->m_auiColors[0] = pDraw->m_auiColors[1] = cyan(a);
	pDraw->DrawTextXYFlags(0.0f, 160.0f, 8, u"%s", pUX->m_TapText.GetText());

	TArray<Vec3f> places;
	TArray<CScenarioOperative*> squad;
	// Shows where each operative would stand. Places and squad match by index because
	// ComputeFormation adds one entry per squad member, and the filter below is the one
	// SendSquadTo uses, so rings appear just for those who would be sent.
	if (pUX->ComputeFormation(m_vMarker, places)) {
		pUX->GetSquad(squad);
		for (UI32 i = 0; i < squad.GetCount() && i < places.GetCount(); ++i) {
			if (!UXScenario::IsFree(squad[i]) ||
				DistanceSq(squad[i]->GetPosition(), m_vMarker) > UXScenario::SQUAD_REACH * UXScenario::SQUAD_REACH)
				continue;
			pDraw->SetOrigin(places[i] + Vec3f(0.0f, 0.1f, 0.0f));
			pDraw->m_auiColors[0] = cyan(a * 0.15f);
			pDraw->m_auiColors[1] = cyan(0.0f);
			pDraw->DrawRingPos(
				Vec2f(0, 0), DRAW_SHADE_V, 0.0f, 21.0f + 79.0f * pUX->GetPulseScale(), CDrawBase::FULL_TURN, 1.0f);
		}
	}
	pDraw->m_uiAlign = uiAlign;
	pDraw->m_auiColors[0] = auiColors[0];
	pDraw->m_auiColors[1] = auiColors[1];
	pDraw->m_fDrawScale = fScale;
}

// ---- operative drag -----------------------------------------------------------------------

CScenarioOperative* UXSF_OperativeDrag::GetOperative() const { return AsOperative(m_Operative.Get()); }
CScenarioEntity* UXSF_OperativeDrag::GetHovered() const { return m_Hovered.Get(); }

// Runs the whole drag: starts it on an operative, updates it on each touch event and ends it on
// release. Each way out that returns false cancels first, which frees the gesture for the features
// after this one in HandleTouch.
bool UXSF_OperativeDrag::OnTouchEarly(const SScenarioTouchContext& ctx) {
	CGameTouchInput& g = *ctx.pGesture;
	if (g.m_iState < GESTURE_HOLD || g.m_iState > GESTURE_SWIPE)
		return false;
	// State left from a gesture that is no longer live must go, or the new touch would carry on
	// dragging the earlier operative.
	if (!IsGestureLive())
		Cancel();
	const bool bWasDragging = m_bDragging;
	if (!m_bDragging && !BeginDrag(ctx)) {
		Cancel();
		return false;
	}
	CScenarioOperative* pOperative = GetOperative();
	if (!pOperative || pOperative->IsDead()) {
		Cancel();
		return false;
	}
	Vec3f at;
	if (ctx.pUX->GroundPoint(UXScenario::CurrentRay(g), at)) {
		m_vDropPoint = at;
		DragTo(ctx);
		if (!g.m_bDown)
			EndDrag(ctx);
		return true;
	}
	// The ray has left the ground in mid-drag. PickEntity needs a ground point too, so EndDrag
	// finds no target here and sends the operative to the last valid drop point.
	if (bWasDragging)
		EndDrag(ctx);
	Release();
	Cancel();
	return false;
}

bool UXSF_OperativeDrag::BeginDrag(const SScenarioTouchContext& ctx) {
	if (!Claim(*ctx.pGesture))
		return false;
	// Flag 1 also accepts touches on the ground near an operative or near the place it is walking
	// to, which is easier to hit than the figure itself.
	CScenarioOperative* pOperative = ctx.pUX->PickOperative(UXScenario::StartRay(*ctx.pGesture), 1);
	if (!pOperative) {
		m_Operative = nullptr;
		return false;
	}
	m_Operative = pOperative;
	TouchHaptic(1);
	m_bDragging = true;
	return true;
}

// Returns the entity under the finger only if the dragged operative may act on it. The part index
// is reset first and set only on success, so it does not keep a part of some rejected entity.
CScenarioEntity* UXSF_OperativeDrag::PickHovered(const SScenarioTouchContext& ctx) {
	m_iHoveredPart = -1;
	int part = -1;
	CScenarioEntity* pHovered =
		ctx.pUX->PickEntity(UXScenario::CurrentRay(*ctx.pGesture), UXScenario::PICK_DRAG, &part);
	if (!ctx.pUX->CanOperativeActOn(GetOperative(), pHovered))
		return nullptr;
	m_iHoveredPart = part;
	return pHovered;
}

void UXSF_OperativeDrag::DragTo(const SScenarioTouchContext& ctx) {
	CScenarioOperative* pOperative = GetOperative();
	if (!pOperative)
		return;
	m_vOperativePos = pOperative->GetPosition();
	CScenarioEntity* pPrevious = m_Hovered.Get();
	CScenarioEntity* pHovered = PickHovered(ctx);
	if (pHovered) {
		// Feedback plays when the hovered entity changes, not on every event spent over the same
		// one.
		if (pHovered != pPrevious) {
			TouchHaptic(0);
			ctx.pUX->PlayValueSample();
		}
		m_Hovered = pHovered;
		m_vDropPoint = pHovered->GetAimPoint(m_iHoveredPart);
	} else {
		m_Hovered = nullptr;
		m_iHoveredPart = -1;
	}
	// The order is renewed on every event, so the operative walks along while the finger is still
	// down. Over a valid target it heads for the aim point instead of the ground.
	pOperative->OrderMove(m_vDropPoint);
}

void UXSF_OperativeDrag::EndDrag(const SScenarioTouchContext& ctx) {
	CScenarioOperative* pOperative = GetOperative();
	// The target is picked afresh on release, since the entity may have moved since the last
	// event.
	CScenarioEntity* pTarget = pOperative ? PickHovered(ctx) : nullptr;
	if (pOperative && pTarget && ActOnTarget(ctx.pUX, pTarget)) {
		m_vDropPoint = pTarget->GetAimPoint(m_iHoveredPart);
		TouchHaptic(4);
		ctx.pUX->m_bOperativeDragIssued = true;
	} else if (pOperative) {
		ctx.pUX->m_bOperativeDragIssued = true;
		TouchHaptic(1);
		// Occupancy and a pending interaction are ended before the move order, because the drop
		// replaces whatever the operative was doing.
		if (pOperative->GetOccupied())
			pOperative->LeaveObject();
		if (pOperative->GetInteractTarget())
			pOperative->CancelInteractOrder();
		pOperative->OrderMove(m_vDropPoint);
		UXSF_CameraPan& pan = ctx.pUX->m_Pan;
		pan.m_vTarget = m_vDropPoint;
		pan.m_vSquadCentre = pOperative->GetPosition();
		pan.m_bActive = true;
		pan.m_bFollowSquad = true;
		pan.m_bFraming = false;
	}
	Release();
	Cancel();
}

bool UXSF_OperativeDrag::ActOnTarget(UXScenario* pUX, CScenarioEntity* pTarget) {
	return pUX->OrderOperativeToEntity(GetOperative(), pTarget);
}

// Resets the drag and gives up the gesture if it is still owned. It may be called when no drag is
// running, as OnTouchEarly does whenever a drag fails to start.
void UXSF_OperativeDrag::Cancel() {
	m_bDragging = false;
	m_Operative = nullptr;
	m_Hovered = nullptr;
	m_iHoveredPart = -1;
	m_vDropPoint = Vec3f(0, 0, 0);
	m_vOperativePos = Vec3f(0, 0, 0);
	if (m_spGesture && m_spGesture->m_pOwnerObject == this)
		Release();
}

void UXSF_OperativeDrag::Update(const SScenarioUpdateContext& ctx) {
	if (!IsGestureLive()) {
		Cancel();
		return;
	}
	// While an entity is hovered, the last touch is replayed every frame. Target and operative can
	// move under a resting finger, and this refreshes the hover, the drop point and the move order
	// without a new touch event.
	if (!m_bDragging || !m_Hovered.Get())
		return;
	SScenarioTouchContext touch = {ctx.pUX, m_spGesture.Get(), Vec3f(0, 0, 0)};
	if (ctx.pUX->GroundPoint(UXScenario::StartRay(*m_spGesture), touch.vGround))
		OnTouchEarly(touch);
}

// ---- entity tap ---------------------------------------------------------------------------

bool UXSF_EntityTap::IsSelectable(CScenarioEntity* pEntity) const {
	// A dead operative stays selectable, while other units must be alive.
	if (AsOperative(pEntity))
		return true;
	if (CScenarioUnit* pUnit = AsUnit(pEntity))
		return !pUnit->IsDead();
	return AsObject(pEntity) != nullptr;
}

bool UXSF_EntityTap::OnTouchEarly(const SScenarioTouchContext& ctx) {
	CGameTouchInput& g = *ctx.pGesture;
	// The claim comes before the pick, so a tap that leads to nothing has to be released below;
	// otherwise the rally marker could not claim it later in HandleTouch.
	if (g.m_iState != GESTURE_TAP || !Claim(g))
		return false;
	CScenarioEntity* pEntity = ctx.pUX->PickEntity(UXScenario::StartRay(g), UXScenario::PICK_TAP, nullptr);
	if (OnEntityTapped(ctx.pUX, pEntity))
		return true;
	Release();
	return false;
}

// Picks the order by entity type. The operative test must precede the unit test, because
// operatives are units too and a tapped squad member would otherwise be treated as something to
// attack. A refused order returns false, which leaves the tap to the later features.
bool UXSF_EntityTap::OnEntityTapped(UXScenario* pUX, CScenarioEntity* pEntity) {
	if (!pEntity)
		return false;
	bool bSent;
	if (UXScenario::IsPickup(pEntity)) {
		bSent = pUX->SendNearestOperative(pEntity);
	} else if (AsOperative(pEntity)) {
		pUX->SelectEntity(pEntity);
		TouchHaptic(0);
		return true;
	} else if (CScenarioCapturePoint* pPoint = AsPoint(pEntity)) {
		bSent = pUX->SendOperativeToCapture(pPoint);
	} else if (CScenarioUnit* pUnit = AsUnit(pEntity)) {
		bSent = pUX->SendSquadToAttack(pUnit);
	} else if (CScenarioObject* pObject = AsObject(pEntity)) {
		bSent = pUX->SendOperativeToOccupy(pObject);
	} else {
		return false;
	}
	TouchHaptic(bSent ? 0 : 5);
	return bSent;
}

// ---- UXScenario ---------------------------------------------------------------------------

UXScenario::UXScenario(IScenarioTouchHost* pHost)
	: m_OpSheet(this), m_RallyText("ui_game_rally_squad"), m_TapText("ui_game_tapslashdrag"), m_pHost(pHost) {
	m_ValueSound.Set("MENU_value");
}

UXScenario::~UXScenario() {
	// Frees the claimed gestures so that none keeps an owner pointer into a destroyed feature.
	m_Pinch.Release();
	m_Pan.Release();
	m_Rally.Release();
	m_Drag.Cancel();
	m_Tap.Release();
	m_Selected = nullptr;
}

CGameWorldScenario* UXScenario::GetScenarioWorld() const { return m_pHost ? m_pHost->GetTouchWorld() : nullptr; }

CScenarioRunState* UXScenario::GetRunState() const {
	CGameWorldScenario* pWorld = GetScenarioWorld();
	return pWorld ? pWorld->GetRunState() : nullptr;
}

// Returns the squad without empty references and non-operatives, so an index here need not match
// the run state's list. Dead operatives are included, and callers must filter them.
void UXScenario::GetSquad(TArray<CScenarioOperative*>& out) const {
	out.RemoveAll();
	CScenarioRunState* pRun = GetRunState();
	if (!pRun)
		return;
	const TArray<TWeakRef<CScenarioUnit>>& squad = pRun->GetSquadUnits();
	for (UI32 i = 0; i < squad.GetCount(); ++i)
		if (CScenarioOperative* pOperative = AsOperative(squad[i].Get()))
			out.Add(pOperative);
}

// Intersects a ray with the ground plane n·p + d = 0. With the plane y = 0, an origin at height 10
// and a direction y of -0.5, nd is -0.5 and side is 10, so the hit lies 20 directions along, where
// 10 - 20 * 0.5 = 0.
bool UXScenario::GroundPoint(const SScenarioTouchRay& ray, Vec3f& out) const {
	CGameWorldScenario* pWorld = GetScenarioWorld();
	if (!pWorld || !IsFiniteVec(ray.vOrigin) || !IsFiniteVec(ray.vDirection))
		return false;
	const float* plane = pWorld->GetTileMap().GetGroundLevel();
	const Vec3f n(plane[0], plane[1], plane[2]);
	const float nd = n.Dot(ray.vDirection);
	const float side = n.Dot(ray.vOrigin) + plane[3];
	// A ray parallel to the plane would divide by nearly zero; its origin is returned as the point
	// instead.
	if (std::fabs(nd) <= 0.0001f) {
		out = ray.vOrigin;
		return true;
	}
	// Equal signs mean the ray runs away from the plane, so the hit would lie behind its origin.
	if ((nd > 0.0f) == (side > 0.0f))
		return false;
	out = ray.vOrigin + ray.vDirection * (-side / nd);
	return IsFiniteVec(out);
}

bool UXScenario::HandleTouch(CGameTouchInput& gesture) {
	SScenarioTouchContext ctx = {this, &gesture, Vec3f(0, 0, 0)};
	if (!GroundPoint(StartRay(gesture), ctx.vGround))
		return true;
	// With the sheet open just the camera responds, and every touch counts as handled so that no
	// order is given behind it.
	if (m_OpSheet.IsOpen()) {
		if (!m_Pan.OnTouchLate(ctx))
			m_Pinch.OnTouchLate(ctx);
		return true;
	}
	// The order decides who wins. The visible marker comes before entities beneath it, dragging an
	// operative comes before panning, and a new marker is placed only by a tap that nothing else
	// took.
	return m_Pinch.OnTouchLate(ctx) || m_Rally.OnTouchEarly(ctx) || m_Tap.OnTouchEarly(ctx) ||
		m_Drag.OnTouchEarly(ctx) || m_Pan.OnTouchLate(ctx) || m_Rally.OnTouchLate(ctx);
}

void UXScenario::Update(float dt) {
	// One sweep takes 10 seconds, and GetSweep turns it into five shorter ones of 2 seconds. The
	// phase below wraps at about two pi, also after 2 seconds.
	m_fSweep += 0.1f * dt;
	if (m_fSweep > 1.0f)
		m_fSweep -= 1.0f;
	m_fPhase += 3.14f * dt;
	if (m_fPhase > 6.283f)
		m_fPhase -= 6.283f;
	m_fPulse = 0.5f + 0.5f * std::sin(m_fPhase);
	m_fAbsPulse = std::fabs(std::sin(m_fPhase));
	const SScenarioUpdateContext ctx = {this, dt};
	m_Rally.Update(ctx);
	m_Drag.Update(ctx);
	// The pause is requested again on each frame for as long as the drag lasts.
	if (m_Drag.m_bDragging)
		if (CScenarioRunState* pRun = GetRunState())
			pRun->Pause(2);
	m_Pan.Update(ctx);
}

float UXScenario::GetSweep() const { return std::fmod(m_fSweep * 5.0f, 1.0f); }

void UXScenario::FocusCamera(const Vec3f& point) {
	m_Pan.m_vTarget = point;
	m_Pan.m_vSquadCentre = point;
	m_Pan.m_bActive = true;
	m_Pan.m_bFollowSquad = false;
	m_Pan.m_bFraming = false;
}

void UXScenario::FocusCameraOnArea(const Vec3f& point, float radius) {
	// This must come first, because FocusCamera clears the framing flag that is set next.
	FocusCamera(point);
	m_Pan.m_bFraming = true;
	m_Pan.m_fFramingRadius = radius;
	m_Pan.m_vFramingCentre = point;
}

void UXScenario::FocusCameraIfIdle(const Vec3f& point) {
	if (m_OpSheet.IsOpen() || m_Drag.m_bDragging || m_Rally.m_bShown)
		return;
	FocusCamera(point);
}

CScenarioEntity* UXScenario::GetDraggedEntity() const { return IsDragging() ? m_Drag.GetOperative() : nullptr; }

// A null entity clears the selection and the sheet and leaves the camera alone.
bool UXScenario::SelectEntity(CScenarioEntity* pEntity) {
	m_Selected = pEntity;
	m_OpSheet.SetEntity(pEntity);
	if (m_pHost)
		m_pHost->OnEntitySelected(pEntity);
	if (pEntity) {
		FocusCameraOnArea(pEntity->GetPosition(), 5.0f);
		// This ends only the framing. The target and active flag from FocusCamera remain, so the
		// pan eases to the entity's position instead of stopping once the area is in view.
		if (pEntity->Buffs().Has(kNoFramingStatus))
			m_Pan.m_bFraming = false;
	}
	return true;
}

void UXScenario::DrawRally() {
	const SScenarioUpdateContext ctx = {this, 0.0f};
	m_Rally.Draw(ctx);
}

void UXScenario::ZoomIn() {
	CScenarioRunState* pRun = GetRunState();
	if (CScenarioCamera* pCamera = pRun ? pRun->GetCamera() : nullptr)
		pCamera->SetZoomTarget(false, 0.0f);
}

void UXScenario::ZoomOut() {
	CScenarioRunState* pRun = GetRunState();
	if (CScenarioCamera* pCamera = pRun ? pRun->GetCamera() : nullptr)
		pCamera->SetZoomTarget(false, 0.5f);
}

// Tells whether a squad order may redirect this operative. An attack order does not count, so a
// fighting operative still follows a rally.
bool UXScenario::IsFree(const CScenarioOperative* pOperative) {
	return pOperative && !pOperative->IsDead() && !pOperative->GetOccupied() && !pOperative->GetInteractTarget() &&
		!pOperative->GetOccupyOrderTarget() && !pOperative->GetCapturePointTarget();
}

bool UXScenario::IsPickup(const CScenarioEntity* pEntity) {
	return pEntity && IsKindOf(pEntity, &CScenarioPickup::s_ClassDesc);
}
bool UXScenario::IsDoor(const CScenarioEntity* pEntity) { return pEntity && IsKindOf(pEntity, &CScenarioDoor::s_ClassDesc); }

// Finds the best squad member for a ray, or null. Flag 1 adds the ground test, 2 admits the dead
// and 4 drops the living; 4 needs 2 beside it, or nobody is left.
CScenarioOperative* UXScenario::PickOperative(const SScenarioTouchRay& ray, UI32 uiFlags) const {
	TArray<CScenarioOperative*> squad;
	GetSquad(squad);
	// A candidate must score below 1, whether by ray or by ground distance.
	float best = 1.0f;
	CScenarioOperative* pPick = nullptr;
	Vec3f ground;
	const bool bGround = (uiFlags & 1) && GroundPoint(ray, ground);
	for (UI32 i = 0; i < squad.GetCount(); ++i) {
		CScenarioOperative* pOp = squad[i];
		const bool bDead = pOp->IsDead();
		if ((bDead && !(uiFlags & 2)) || ((uiFlags & 4) && !bDead))
			continue;
		float d = pOp->IntersectRay(ray.vOrigin, ray.vDirection, 0x100, nullptr);
		if (d < best) {
			best = d;
			pPick = pOp;
		}
		if (bGround && !pOp->GetOccupied()) {
			// A walking operative is matched at its destination, not where it stands. The 0.5
			// taken off lets touches within 1.5 units count, and a touch 0.2 away scores -0.3.
			Vec3f at = pOp->m_bGoto ? pOp->m_vGoto : pOp->GetPosition();
			at.y = 0.0f;
			d = std::sqrt(DistanceSq(ground, at)) - 0.5f;
			if (d < best) {
				best = d;
				pPick = pOp;
			}
		}
	}
	return pPick;
}

// Adds to the list without clearing it, so callers pass an empty one.
void UXScenario::CollectEntitiesNear(const Vec3f& point, float radius, TArray<CScenarioEntity*>& out) const {
	CScenarioRunState* pRun = GetRunState();
	if (!pRun)
		return;
	const SScenarioArea area = SScenarioArea::MakeCircle(point, radius);
	const DBRef entities = pRun->GetEntityNode();
	for (I32 i = 0; i < entities.GetChildCount(); ++i) {
		CDBNode* pNode = entities.GetChild(i).GetNode();
		if (!IsKindOf(pNode, &CScenarioEntity::s_ClassDesc))
			continue;
		CScenarioEntity* pEntity = static_cast<CScenarioEntity*>(pNode);
		if (!pEntity->IsDestroyed() && area.Overlaps(pEntity, 272))
			out.Add(pEntity);
	}
}

// Scores the entities near the ray's ground point and returns the lowest score, with the part that
// was hit. The first squad member, dead or alive, stands for the player's side when hostility is
// judged.
CScenarioEntity* UXScenario::PickEntity(const SScenarioTouchRay& ray, UI32 uiFlags, int* pPart) const {
	if (pPart)
		*pPart = -1;
	Vec3f ground;
	if (!GroundPoint(ray, ground))
		return nullptr;
	TArray<CScenarioEntity*> candidates;
	CollectEntitiesNear(ground, 8.0f, candidates);
	TArray<CScenarioOperative*> squad;
	GetSquad(squad);
	const CScenarioOperative* pFirst = squad.GetCount() > 0 ? squad[0] : nullptr;
	float best = 1.0f;
	CScenarioEntity* pPick = nullptr;
	for (UI32 i = 0; i < candidates.GetCount(); ++i) {
		CScenarioEntity* pEntity = candidates[i];
		const bool bHostile = pFirst && pFirst->IsHostileTo(pEntity);
		// Hostile entities, or all entities when there is no squad, are candidates only if their
		// own flag 4 is set.
		if ((!pFirst || bHostile) && !(pEntity->GetFlags() & 4))
			continue;
		float bonus = 0.0f;
		CScenarioUnit* pUnit = AsUnit(pEntity);
		if (uiFlags & PICK_TAP) {
			const bool bQualifies = AsOperative(pEntity) || (pUnit && !pUnit->IsDead()) || AsObject(pEntity);
			if (!bQualifies)
				continue;
			// Favours faction 0 when hits are close: 0.6 becomes 0.35 and beats another entity at
			// 0.4.
			if (pEntity->GetFaction() == 0)
				bonus = -0.25f;
		}
		if ((uiFlags & 0x100000) && !bHostile)
			continue;
		if ((uiFlags & 0x200000) && !(pFirst && pFirst->IsFriendlyTo(pEntity)))
			continue;
		// Bits 0x100 to 0x1000 choose by type. Most compare the exact class, so a derived class
		// does not match. The dead and living flags 2 and 4 apply to units only when one of the
		// 0x700 bits is set.
		if (uiFlags & 0x1F00) {
			bool bQualifies = false;
			if (pUnit && (uiFlags & 0x700)) {
				const bool bDead = pUnit->IsDead();
				if ((bDead && !(uiFlags & 2)) || (!bDead && (uiFlags & 4)))
					continue;
				if ((uiFlags & 0x400) && IsExactly(pEntity, CScenarioNPCGenerator::s_ClassDesc))
					bQualifies = true;
				if ((uiFlags & 0x200) && IsExactly(pEntity, CScenarioNPC::s_ClassDesc))
					bQualifies = true;
				if ((uiFlags & 0x100) && IsExactly(pEntity, CScenarioOperative::s_ClassDesc))
					bQualifies = true;
			}
			if ((uiFlags & 0x800) && IsExactly(pEntity, CScenarioObject::s_ClassDesc))
				bQualifies = true;
			if (uiFlags & 0x1000) {
				const CScenarioCapturePoint* pPoint = AsPoint(pEntity);
				if (IsDoor(pEntity) || (pPoint && !pPoint->IsInert()))
					bQualifies = true;
			}
			// With 0x1000 the rest stay candidates: what may be acted on
			// is the drag's own question.
			if (!bQualifies && !(uiFlags & 0x1000))
				continue;
		}
		int part = -1;
		const float v = pEntity->IntersectRay(ray.vOrigin, ray.vDirection, 0x100, &part);
		// Written as a negation so that a NaN result is rejected as well.
		if (!(v <= 1.0f))
			continue;
		const float score = v + bonus;
		if (score <= best) {
			best = score;
			pPick = pEntity;
			if (pPart)
				*pPart = part;
		}
	}
	return pPick;
}

// Answers whether a drag may end on this entity, without giving an order. Its type tests run in
// the same order as in OrderOperativeToEntity, and a type added to one is needed in the other too.
bool UXScenario::CanOperativeActOn(CScenarioOperative* pOperative, CScenarioEntity* pEntity) const {
	if (!pOperative || !pEntity)
		return false;
	if (IsPickup(pEntity))
		return !pOperative->IsDead();
	if (CScenarioCapturePoint* pPoint = AsPoint(pEntity))
		return pPoint->CanInteract(pOperative);
	if (AsOperative(pEntity))
		return false;
	if (CScenarioUnit* pUnit = AsUnit(pEntity))
		return pOperative->IsHostileTo(pUnit) && pUnit->DetectRange() > 0.0001f;
	if (CScenarioObject* pObject = AsObject(pEntity))
		return pObject->CanBeOccupiedBy(pOperative);
	return false;
}

// Gives the order that fits the entity's type and returns whether it was accepted. The caller must
// have checked that the operative is alive; the drag does so through CanOperativeActOn.
bool UXScenario::OrderOperativeToEntity(CScenarioOperative* pOperative, CScenarioEntity* pEntity) {
	if (!pOperative || !pEntity)
		return false;
	if (IsPickup(pEntity)) {
		pOperative->OrderMove(pEntity->GetPosition());
		return true;
	}
	if (CScenarioCapturePoint* pPoint = AsPoint(pEntity))
		return pOperative->OrderInteract(pPoint, -1);
	if (AsOperative(pEntity))
		return false;
	if (CScenarioUnit* pUnit = AsUnit(pEntity)) {
		if (!pOperative->IsHostileTo(pUnit) || !(pUnit->DetectRange() > 0.0001f))
			return false;
		pOperative->OrderAttack(pUnit);
		return true;
	}
	if (AsObject(pEntity))
		return pOperative->OrderOccupy(pEntity);
	return false;
}

// Fills one place per squad member, in GetSquad order, and returns false with an empty list if no
// free operative is in reach. Draw calls it as well, so merely showing the marker updates
// m_vLastDirection.
bool UXScenario::ComputeFormation(const Vec3f& point, TArray<Vec3f>& out) {
	out.RemoveAll();
	TArray<CScenarioOperative*> squad;
	GetSquad(squad);
	const float reachSq = SQUAD_REACH * SQUAD_REACH;
	UI32 n = 0;
	Vec3f sum(0, 0, 0);
	for (UI32 i = 0; i < squad.GetCount(); ++i)
		if (IsFree(squad[i]) && DistanceSq(squad[i]->GetPosition(), point) <= reachSq) {
			sum = sum + squad[i]->GetPosition();
			++n;
		}
	if (n == 0)
		return false;
	const Vec3f mean = sum * (1.0f / float(n));
	Vec3f direction(point.x - mean.x, 0.0f, point.z - mean.z);
	const float len = std::sqrt(direction.x * direction.x + direction.z * direction.z);
	// Within 1 unit of the target the heading is unreliable, so the last one is reused and the
	// formation does not spin.
	if (len < 1.0f || !std::isfinite(len))
		direction = m_vLastDirection;
	else
		direction = direction * (1.0f / len);
	m_vLastDirection = direction;
	// Each slot is a sideways and a forward share, scaled by 5 below. Heading along +z, three
	// operatives get offsets of x -1.5, x +1.5 and z -2.5: two abreast and one behind.
	static const float kSlots[3][2] = {{-0.3f, 0.0f}, {0.3f, 0.0f}, {0.0f, -0.5f}};
	const Vec3f side(direction.z, 0.0f, -direction.x);
	CGameWorldScenario* pWorld = GetScenarioWorld();
	UI32 slot = 0;
	for (UI32 i = 0; i < squad.GetCount(); ++i) {
		CScenarioOperative* pOp = squad[i];
		// Members who will not be moved get their own position, which keeps the list in step with
		// the squad.
		if (pOp->GetOccupied() || pOp->IsDead() || DistanceSq(pOp->GetPosition(), point) > reachSq) {
			out.Add(pOp->GetPosition());
			continue;
		}
		float a = 0.0f, b = 0.0f;
		// A lone operative goes to the point itself, and two use just the abreast slots.
		if (n >= 2 && slot < 3 && !(n == 2 && slot >= 2)) {
			a = kSlots[slot][0];
			b = kSlots[slot][1];
		}
		++slot;
		Vec3f offset = (direction * b + side * a) * 5.0f;
		const float length = std::sqrt(offset.x * offset.x + offset.z * offset.z);
		// If the way from the point to the slot is blocked early, the place is pulled in to the
		// free distance. The length test also avoids dividing by zero for an offset of zero.
		if (length > 0.0f && pWorld) {
			const Vec3f unit = offset * (1.0f / length);
			const float free = pWorld->MarchClearance(pOp, point, unit, 0, true, length, 0.5f);
			if (std::isfinite(free) && free < length)
				offset = unit * free;
		}
		out.Add(point + offset);
	}
	return true;
}

// Orders each free operative in reach to its place and returns how many were sent. pMean receives
// their average position at the time of the order and stays unwritten if nobody was sent.
UI32 UXScenario::SendSquadTo(const Vec3f& point, Vec3f* pMean) {
	TArray<Vec3f> places;
	if (!ComputeFormation(point, places))
		return 0;
	TArray<CScenarioOperative*> squad;
	GetSquad(squad);
	UI32 sent = 0;
	Vec3f sum(0, 0, 0);
	for (UI32 i = 0; i < squad.GetCount() && i < places.GetCount(); ++i) {
		CScenarioOperative* pOp = squad[i];
		if (!IsFree(pOp) || DistanceSq(pOp->GetPosition(), point) > SQUAD_REACH * SQUAD_REACH)
			continue;
		sum = sum + pOp->GetPosition();
		pOp->OrderMove(places[i]);
		++sent;
	}
	if (pMean && sent > 0)
		*pMean = sum * (1.0f / float(sent));
	return sent;
}

bool UXScenario::SendNearestOperative(CScenarioEntity* pPickup) {
	TArray<CScenarioOperative*> squad;
	GetSquad(squad);
	CScenarioOperative* pBest = nullptr;
	float best = 0.0f;
	for (UI32 i = 0; i < squad.GetCount(); ++i) {
		CScenarioOperative* pOp = squad[i];
		if (pOp->IsDead())
			continue;
		float cost = pPickup->DistanceTo(pOp->GetPosition(), 0x100, nullptr);
		// Being busy costs as much as 10 units of distance: a busy operative 4 away counts as 14,
		// so an idle one 12 away is sent instead.
		if (IsBusy(pOp))
			cost += 10.0f;
		if (!pBest || cost < best) {
			pBest = pOp;
			best = cost;
		}
	}
	if (!pBest)
		return false;
	pBest->OrderMove(pPickup->GetPosition());
	return true;
}

bool UXScenario::SendOperativeToOccupy(CScenarioObject* pObject) {
	TArray<CScenarioOperative*> squad;
	GetSquad(squad);
	CScenarioOperative* pBest = nullptr;
	float best = 0.0f;
	for (UI32 i = 0; i < squad.GetCount(); ++i) {
		CScenarioOperative* pOp = squad[i];
		if (pOp->IsDead() || !pObject->CanBeOccupiedBy(pOp))
			continue;
		const float d = pObject->DistanceTo(pOp->GetPosition(), 0x100, nullptr);
		if (!pBest || d < best) {
			pBest = pOp;
			best = d;
		}
	}
	// Only the nearest permitted operative is asked; if it refuses, the next one is not tried.
	return pBest && pBest->OrderOccupy(pObject);
}

bool UXScenario::SendOperativeToCapture(CScenarioCapturePoint* pPoint) {
	// A captured point takes no order, so the tap is reported as not handled.
	if (pPoint->IsCaptured())
		return false;
	TArray<CScenarioOperative*> squad;
	GetSquad(squad);
	CScenarioOperative* pBest = nullptr;
	float best = 0.0f;
	for (UI32 i = 0; i < squad.GetCount(); ++i) {
		CScenarioOperative* pOp = squad[i];
		if (pOp->IsDead() || !pPoint->CanInteract(pOp))
			continue;
		const float d = pPoint->DistanceTo(pOp->GetPosition(), 0x100, nullptr);
		if (!pBest || d < best) {
			pBest = pOp;
			best = d;
		}
	}
	return pBest && pBest->OrderInteract(pPoint, -1);
}

bool UXScenario::SendSquadToAttack(CScenarioUnit* pUnit) {
	TArray<CScenarioOperative*> squad;
	GetSquad(squad);
	// The first squad member decides hostility for the whole squad, and a unit with practically no
	// detection range is not a target.
	if (pUnit->IsDead() || squad.GetCount() == 0 || !squad[0]->IsHostileTo(pUnit) ||
		!(pUnit->DetectRange() > 0.0001f))
		return false;
	for (UI32 i = 0; i < squad.GetCount(); ++i) {
		CScenarioOperative* pOp = squad[i];
		if (!pOp->IsDead() && pOp->IsHostileTo(pUnit) && pUnit->CanBeTargeted())
			pOp->OrderAttack(pUnit);
	}
	// The tap counts as handled once the checks above pass, whatever the loop decided for each
	// operative.
	return true;
}

} // namespace vorn
