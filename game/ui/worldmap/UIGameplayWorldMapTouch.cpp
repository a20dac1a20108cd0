// The world map's touch handling: picking a drop point, choosing where the
// squad goes ("sim move_plan", whose console result says whether the
// campaign found a route), dragging the squad or its route's end with a
// live marker, pinching to zoom, and keeping a new destination in view.
#include "game/ui/worldmap/UIGameplayWorldMap.h"

#include "engine/db/console/CommandLine.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "engine/platform/input/GameTouch.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/view/UIViewController.h"
#include "game/ui/worldmap/UIMapDestinationStack.h"
#include "game/ui/worldmap/UIWorldMapView.h"
#include "game/world/GameWorldMap.h"
#include "game/world/worldmap/WorldMapCamera.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// Null when no app host is set, so callers test the result before each use.
CSimulation* MapTouchSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

void MapTouchRun(const char* line) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line);
}

Vec3f MapTouchGround(const Vec2f& map) { return CGameWorldMap::MapToWorld(map, 0.0f); }

Vec2f MapTouchRounded(const Vec2f& point) { return Vec2f(UIRound(point.x), UIRound(point.y)); }

float MapTouchDistanceSq(const Vec2f& a, const Vec2f& b) { return (a - b).LengthSq(); }

bool MapTouchNameListed(const TArray<String>& names, const String& name) {
	for (UI32 i = 0; i < names.GetCount(); ++i)
		if (names[i].Equals(name, true))
			return true;
	return false;
}

// Positions are compared exactly, so a route end that shifted by the smallest amount counts as a
// new destination. Validity is part of the comparison too.
bool MapTouchSame(const SMapDestination& a, const SMapDestination& b) {
	return a.m_sName.Equals(b.m_sName, false) && a.m_vPosition.x == b.m_vPosition.x &&
		a.m_vPosition.y == b.m_vPosition.y && a.m_bValid == b.m_bValid;
}

// The nearest event of a list within r (strictly nearer than r), only the
// named ones when names are given.
template <typename Count, typename At>
SMapHit MapTouchNearest(const Vec2f& point, const TArray<String>& names, float r, I32 kind, Count count, At at) {
	// The result starts at distance r * r with no event, and that is what a miss returns. The
	// strict comparison below keeps the first of two events at equal distance.
	SMapHit hit;
	hit.m_fDistanceSq = r * r;
	for (UI32 i = 0; i < count(); ++i) {
		CSimEvent* pEvent = at(i);
		// An empty name list means no filter. Null entries are skipped, so the count may include
		// empty slots.
		if (!pEvent || (!names.IsEmpty() && !MapTouchNameListed(names, pEvent->GetId())))
			continue;
		const float d = MapTouchDistanceSq(pEvent->GetLocation(), point);
		if (d < hit.m_fDistanceSq) {
			hit.m_fDistanceSq = d;
			hit.m_iKind = kind;
			hit.m_pEvent = pEvent;
		}
	}
	return hit;
}

} // namespace

// ---- where a touch lands -------------------------------------------------------------------

Vec2f CUIGameplayWorldMap::ScreenToMap(const Vec2f& screen) {
	// When there is no map camera or the pick misses the ground, the answer is map position (0,
	// 0), which a caller cannot tell from a real touch there.
	Vec3f ground(0.0f, 0.0f, 0.0f);
	if (!GetMapCamera() || !CWorldMapCamera::PickGround(GetCamera(), screen, 0.0f, ground))
		return Vec2f(0.0f, 0.0f);
	return CGameWorldMap::WorldToMap(ground);
}

// Measures how much map lies under 60 screen units along the top edge, so the radius grows as the
// camera zooms out and a finger covers the same screen width at any zoom. If both picks fail the
// radius is 0, and the strict hit tests then find nothing.
float CUIGameplayWorldMap::GetTouchRadius() {
	return std::sqrt(MapTouchDistanceSq(ScreenToMap(Vec2f(60.0f, 0.0f)), ScreenToMap(Vec2f(0.0f, 0.0f))));
}

// Hits from here carry kind 1 and those from HitTestDropPoint kind 2. Without a simulation both
// return the same shape as a miss: kind 0, distance r * r, no event.
SMapHit CUIGameplayWorldMap::HitTestPoi(const Vec2f& point, const TArray<String>& names, float r) const {
	CSimulation* pSim = MapTouchSimulation();
	if (!pSim)
		return SMapHit {0, r * r, nullptr};
	return MapTouchNearest(
		point, names, r, 1, [&] { return pSim->GetPointOfInterestCount(); },
		[&](UI32 i) { return pSim->GetPointOfInterest(i); });
}

SMapHit CUIGameplayWorldMap::HitTestDropPoint(const Vec2f& point, const TArray<String>& names, float r) const {
	CSimulation* pSim = MapTouchSimulation();
	if (!pSim)
		return SMapHit {0, r * r, nullptr};
	return MapTouchNearest(
		point, names, r, 2, [&] { return pSim->GetDropPointCount(); }, [&](UI32 i) { return pSim->GetDropPoint(i); });
}

// Finds the nearest of the requested things within r. Kinds 3 (squad) and 4 (route end) come back
// without an event, so callers must look at the kind for those. A later candidate must be strictly
// nearer to replace an earlier one: with the squad and a point of interest both at squared
// distance 9, the squad stays. The names filter applies to events, not to the squad or the route
// end.
SMapHit CUIGameplayWorldMap::HitTest(const Vec2f& point, bool bPoi, bool bDropPoints, bool bSquad, bool bRouteEnd,
	const TArray<String>& names, float r) const {
	SMapHit best;
	best.m_fDistanceSq = r * r;
	CSimulation* pSim = MapTouchSimulation();
	const CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	if (bSquad && pSquad) {
		const float d = MapTouchDistanceSq(pSquad->GetLocation(), point);
		if (d < best.m_fDistanceSq) {
			best.m_fDistanceSq = d;
			best.m_iKind = 3;
		}
	}
	if (bPoi) {
		const SMapHit hit = HitTestPoi(point, names, r);
		if (hit.m_pEvent && hit.m_fDistanceSq < best.m_fDistanceSq)
			best = hit;
	}
	if (bDropPoints) {
		const SMapHit hit = HitTestDropPoint(point, names, r);
		if (hit.m_pEvent && hit.m_fDistanceSq < best.m_fDistanceSq)
			best = hit;
	}
	const ISimSquadPath* pPath = pSquad ? pSquad->GetPath() : nullptr;
	if (bRouteEnd && pPath) {
		const float d = MapTouchDistanceSq(pPath->GetDestination(), point);
		if (d < best.m_fDistanceSq)
			return SMapHit {4, d, nullptr};
	}
	return best;
}

// ---- dispatch --------------------------------------------------------------------------------

I32 CUIGameplayWorldMap::DispatchInput(CGameTouchInput& input) {
	// The base class gets the touch first, and anything it takes never reaches the map.
	if (CUIGameplay::DispatchInput(input))
		return 1;
	// Compares the gap between the two fingers now with the gap at their previous positions. A
	// change of more than 1 becomes one wheel step: from 100 to 103 sends 1, from 103 to 100 sends
	// -1, from 100 to 100.5 sends nothing. The touch is consumed either way, so a pinch doesn't
	// also pan the camera.
	if (input.m_iState == GESTURE_PINCH_FIRST) {
		UI32 index = 0;
		if (input.m_pManager && input.m_bDown && input.m_pManager->FindTouch(input.m_iPartner, &index)) {
			const CGameTouchInput* pPartner = input.m_pManager->GetInput(I32(index));
			const auto distance = [](const STouchSnapshot& a, const STouchSnapshot& b) {
				const float dx = a.m_fX - b.m_fX, dy = a.m_fY - b.m_fY;
				const float sq = dx * dx + dy * dy;
				return sq < 0.0001f ? 0.0f : std::sqrt(sq);
			};
			const float d1 = distance(input.m_Current, pPartner->m_Current);
			const float d0 = distance(input.m_Previous, pPartner->m_Previous);
			if (std::fabs(d1 - d0) > 1.0f) {
				Event_MouseWheel wheel {d1 > d0 ? 1 : -1};
				OnEvent(wheel);
			}
		}
		return 1;
	}
	const float r = GetTouchRadius();
	if (m_eMode == MODE_ON_MAP) {
		// A held squad drag comes before everything else on the map: while it lasts, touches are
		// swallowed here and cannot pan. If the held touch turned into a tap, UpdateDrag lets go
		// and returns false, so that the tap code below still sees it.
		if (UpdateDrag())
			return 1;
		CSimulation* pSim = MapTouchSimulation();
		const CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
		if (input.m_iState == GESTURE_UNDECIDED && pSquad) {
			const Vec2f M = ScreenToMap(Vec2f(input.m_Start.m_fX, input.m_Start.m_fY));
			const float ds = MapTouchDistanceSq(pSquad->GetLocation(), M);
			const ISimSquadPath* pPath = pSquad->GetPath();
			// The route's end is grabbed only when it is within the radius and strictly nearer
			// than the squad. With r * r = 100 and the squad at 25, a route end at 16 is taken,
			// but one at 36 leaves the squad as the thing dragged.
			if (pPath && MapTouchDistanceSq(pPath->GetDestination(), M) < std::min(ds, r * r)) {
				StartSquadDrag(input, 4);
				return 1;
			}
			if (ds < r * r) {
				StartSquadDrag(input, 3);
				return 1;
			}
		} else if (input.m_iState == GESTURE_TAP) {
			// While the squad moves, a tap anywhere only pauses it; the place tapped starts to
			// matter once it stands still.
			if (m_bSquadMoving)
				MapTouchRun("ui_squad_pause");
			else
				OnSquadTap(ScreenToMap(Vec2f(input.m_Start.m_fX, input.m_Start.m_fY)), r);
			return 1;
		}
	} else if (m_eMode == MODE_CHOOSE_DROP && input.m_iState == GESTURE_TAP) {
		OnPickTap(ScreenToMap(Vec2f(input.m_Start.m_fX, input.m_Start.m_fY)), r);
		return 1;
	}
	// Touches that nothing above claimed pan the map.
	TSmartPtr<CWorldMapCamera> spCamera = GetMapCamera();
	return spCamera && spCamera->OnDrag(input) ? 1 : 0;
}

void CUIGameplayWorldMap::CancelInput() {
	// The touch manager reports each cancelled touch once more as lifted,
	// which would read as a release over the marker and plan a route. With
	// the link dropped first, the next frame ends the drag as for a touch
	// that went away: no plan, the edge push stopped, the destination shown.
	m_pDragTouch.Reset();
	CUIGameplay::CancelInput();
}

// Only arms the drag. It becomes a real one when UpdateDrag sees the finger move far enough or
// when UpdateDragTarget has counted the hold time down, whichever comes first.
void CUIGameplayWorldMap::StartSquadDrag(CGameTouchInput& input, I32 kind) {
	if (m_bSquadMoving)
		MapTouchRun("ui_squad_pause");
	m_pDragTouch = &input;
	m_eDragKind = kind;
	m_fHoldTime = 1.0f;
	m_bDragging = false;
}

void CUIGameplayWorldMap::SelectName(const String& name) {
	if (CGameWorldMap* pMap = GetWorldMap())
		pMap->SelectDestination(name);
}

// Puts the map's selection and the destination stack back to m_Destination after a refused plan or
// an abandoned drag. It works because neither of those changes m_Destination.
void CUIGameplayWorldMap::ShowCurrentDestination() {
	SelectName(m_Destination.m_sName);
	if (GetMainView() && m_Destination.m_bValid)
		ShowDestinationInStack(m_Destination);
}

// ---- taps ------------------------------------------------------------------------------------

void CUIGameplayWorldMap::OnPickTap(const Vec2f& point, float r) {
	CSimulation* pSim = MapTouchSimulation();
	const TArray<String> anyName;
	// The empty name list lets any event match here, unlike on a squad tap, which filters by
	// m_aControlled.
	const SMapHit poi = HitTestPoi(point, anyName, r);
	const SMapHit drop = HitTestDropPoint(point, anyName, r);
	CSimEvent* pWinner = nullptr;
	bool bDropPoint = false;
	// At equal distance the point of interest wins, since a drop point has to be strictly nearer.
	if (drop.m_pEvent && (!poi.m_pEvent || drop.m_fDistanceSq < poi.m_fDistanceSq)) {
		pWinner = drop.m_pEvent;
		bDropPoint = true;
	} else if (poi.m_pEvent) {
		pWinner = poi.m_pEvent;
	}
	if (pWinner) {
		// Tells a first tap from a repeated one, so it must run before m_Destination is
		// overwritten below. Tapping the chosen point of interest again takes neither branch and
		// merely selects it and brings it into view once more.
		if (pWinner != FindDestinationEvent(m_Destination.m_sName)) {
			(bDropPoint ? m_sndTapDropPoint : m_sndTapPoi).Play(1.0f);
			CollapseStack();
			if (UIWorldMapView* pView = GetMainView())
				pView->ShowDestination(pWinner->GetLocation(), pWinner);
		} else if (bDropPoint) {
			// A second tap on the chosen drop point opens its deployment
			// screen; the name is one quoted argument.
			SCommandLine line("ui_show_station");
			line.AddWord("deployment");
			line.AddQuoted(pWinner->GetId().GetText());
			MapTouchRun(line.GetText());
			m_sndDeploy.Play(1.0f);
			return;
		}
		m_Destination.Set(pWinner->GetId(), pWinner->GetLocation());
		SelectName(m_Destination.m_sName);
		KeepInView(m_Destination.m_vPosition);
		return;
	}
	// Nothing was hit, so the old choice is dropped before the terrain is looked at. A tap where
	// there is no biome, or on one of the two excluded biomes, therefore leaves no destination.
	m_Destination = SMapDestination();
	CollapseStack();
	CSimMapBiome* pBiome = pSim ? pSim->GetBiomeAt(point) : nullptr;
	if (pBiome) {
		const String& biome = pBiome->GetName();
		if (!biome.Equals(String("inaccessible"), false) && !biome.Equals(String("corrupted"), false)) {
			m_sndTapTerrain.Play(1.0f);
			if (UIWorldMapView* pView = GetMainView())
				pView->ShowDestination(MapTouchRounded(point), nullptr);
			// The destination keeps the exact point, while the view above was given the rounded
			// one.
			m_Destination.Set(String(), point);
		} else if (UIWorldMapView* pView = GetMainView()) {
			if (UIMapDestinationStack* pStack = pView->GetDestinationStack()) {
				pStack->SetDestinations(TArray<CSimEvent*>(), nullptr);
				pStack->SetExpanded(false);
			}
		}
	}
	SelectName(String());
}

void CUIGameplayWorldMap::OnSquadTap(const Vec2f& point, float r) {
	// The squad can be hit only while m_aControlled is empty. Otherwise just the events named
	// there count.
	const SMapHit hit = HitTest(point, true, true, m_aControlled.IsEmpty(), false, m_aControlled, r);
	if (hit.m_iKind == 3) {
		SelectName(m_Destination.m_sName);
		MapTouchRun("ui_squad_stop");
		return;
	}
	// Tapping the current destination again sets the squad going. The squad is tested first, so
	// when it stands on its destination the tap means stop, not play.
	if (MapTouchDistanceSq(m_Destination.m_vPosition, point) <= r * r) {
		SelectName(m_Destination.m_sName);
		MapTouchRun("ui_squad_play");
		return;
	}
	SMapDestination D;
	if (hit.m_pEvent)
		D.Set(hit.m_pEvent->GetId(), hit.m_pEvent->GetLocation());
	// A tap on open ground becomes a nameless destination at that point, but only when
	// m_aControlled is empty. With names listed, D is left without a known event and PlanMove
	// refuses it.
	if (!FindDestinationEvent(D.m_sName) && m_aControlled.IsEmpty())
		D.Set(D.m_sName, point);
	PlanMove(D, false);
}

// ---- route planning --------------------------------------------------------------------------

bool CUIGameplayWorldMap::PlanMove(const SMapDestination& destination, bool bForced) {
	// Returns true when the route stands, even if nothing had to change. On a refusal
	// m_Destination is untouched, and bForced makes an unchanged destination go through the sound,
	// stack and camera steps again.
	if (!destination.m_bValid)
		return false;
	SMapDestination D = destination;
	bool bPlanned = false;
	if (m_aControlled.IsEmpty() || FindDestinationEvent(D.m_sName)) {
		String line("sim move_plan ");
		line.AppendFloat(7, D.m_vPosition.x);
		line.Append(" ");
		line.AppendFloat(7, D.m_vPosition.y);
		MapTouchRun(line.GetText());
		// The campaign leaves "1" or "0"; a line nobody took leaves "".
		IUIAppHost* pHost = GetUIAppHost();
		// Read straight after the command, before another console line can run and leave its own
		// result.
		const String result = pHost ? pHost->GetConsoleResult() : String();
		CSimulation* pSim = MapTouchSimulation();
		const ISimSquadPath* pPath = pSim && pSim->GetSquad() ? pSim->GetSquad()->GetPath() : nullptr;
		// The answer alone isn't enough: the squad must also have a path, because its end is read
		// next.
		bPlanned = !result.IsEmpty() && result.ToInt() != 0 && pPath;
		// The route may end somewhere other than the point asked for, so the path's own end
		// becomes the destination from here on.
		if (bPlanned)
			D.Set(D.m_sName, pPath->GetDestination());
	}
	if (!bPlanned) {
		ShowCurrentDestination();
		return false;
	}
	SelectName(D.m_sName);
	if (MapTouchSame(D, m_Destination) && !bForced)
		return true;
	m_Destination = D;
	(FindDestinationEvent(D.m_sName) ? m_sndTapPoi : m_sndTapTerrain).Play(1.0f);
	ShowDestinationInStack(D);
	KeepInView(D.m_vPosition);
	return true;
}

// ---- dragging the squad or its route's end ----------------------------------------------------

bool CUIGameplayWorldMap::UpdateDrag() {
	// Returns true while it owns the touch, which stops DispatchInput from using it for anything
	// else.
	CGameTouchInput* pTouch = m_pDragTouch.Get();
	if (!pTouch)
		return false;
	if (pTouch->m_iState == GESTURE_TAP) {
		m_pDragTouch.Reset();
		return false;
	}
	if (!m_bDragging) {
		const float dx = pTouch->m_Current.m_fX - pTouch->m_Start.m_fX;
		const float dy = pTouch->m_Current.m_fY - pTouch->m_Start.m_fY;
		// The finger must travel at least 4 units from where it went down (16 is 4 squared). A
		// move of 3 and 3 gives 18 and starts the drag; 3 and 2 gives 13 and keeps waiting, with
		// the touch still held back from the camera.
		if (dx * dx + dy * dy >= 16.0f)
			m_bDragging = true;
		else
			return true;
	}
	TSmartPtr<CWorldMapCamera> spCamera = GetMapCamera();
	if (spCamera)
		spCamera->PushFromEdges(m_spRoot->GetSafeRect(), Vec2f(pTouch->m_Current.m_fX, pTouch->m_Current.m_fY));
	if (pTouch->m_bDown)
		return true;
	// The link and the flag are cleared together; if the flag stayed set, UpdateDragTarget would
	// take this release for a lost touch.
	m_pDragTouch.Reset();
	m_bDragging = false;
	// The push lasts only while a finger holds it at the edge: a plan that
	// needs no glide (its end already in the band) or a refused one moves
	// the camera no more, and a push left on would slide the map on past
	// the squad until the map's limit.
	if (spCamera)
		spCamera->StopPush();
	CSimulation* pSim = MapTouchSimulation();
	const CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	const Vec2f Q = MapTouchRounded(pSquad ? pSquad->GetLocation() : Vec2f(0.0f, 0.0f));
	// The drop uses the target left by the last UpdateDragTarget, the one the marker showed, not a
	// new hit test at the point of release.
	const SMapDestination target = m_DragTarget;
	// A target away from the squad's rounded position is planned with bForced, so dropping on the
	// same destination still refreshes it. At that position the outcome depends on what was held:
	// the squad put back on itself cancels, while the route's end pulled onto the squad plans a
	// route there and then stops the squad.
	if (target.m_vPosition.x != Q.x || target.m_vPosition.y != Q.y) {
		if (!PlanMove(target, true))
			m_sndDragCancel.Play(1.0f);
	} else if (m_eDragKind == 3) {
		ShowCurrentDestination();
		m_sndDragCancel.Play(1.0f);
	} else if (PlanMove(target, false)) {
		MapTouchRun("ui_squad_stop");
	} else {
		m_sndDragCancel.Play(1.0f);
	}
	return true;
}

void CUIGameplayWorldMap::UpdateDragTarget(float r, float dt) {
	CGameTouchInput* pTouch = m_pDragTouch.Get();
	if (!pTouch) {
		if (m_bDragging) {
			// The touch went away without a release being seen.
			if (TSmartPtr<CWorldMapCamera> spCamera = GetMapCamera())
				spCamera->StopPush();
			m_bDragging = false;
			ShowCurrentDestination();
		}
		return;
	}
	if (!m_bDragging) {
		// A finger resting in place starts the drag as well. With dt at 0.25, the fourth call
		// brings the hold time from 1.0 down to 0 and goes on to show the marker.
		m_fHoldTime -= dt;
		if (m_fHoldTime > 0.0f)
			return;
		m_fHoldTime = 0.0f;
		m_bDragging = true;
	}
	CollapseStack();
	const Vec2f F = ScreenToMap(Vec2f(pTouch->m_Current.m_fX, pTouch->m_Current.m_fY));
	// The squad is always a candidate here, even with names in m_aControlled, so a drag can be
	// brought back to it.
	const SMapHit hit = HitTest(F, true, true, true, false, m_aControlled, r);
	m_DragTarget = SMapDestination();
	if (hit.m_pEvent)
		m_DragTarget.Set(hit.m_pEvent->GetId(), hit.m_pEvent->GetLocation());
	bool bValid = false;
	CSimulation* pSim = MapTouchSimulation();
	const CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	// Over the squad or a known event the target snaps to that place and is valid. Elsewhere it
	// follows the finger, and is valid only when m_aControlled is empty.
	if (hit.m_iKind == 3 && pSquad) {
		m_DragTarget.Set(m_DragTarget.m_sName, pSquad->GetLocation());
		bValid = true;
	} else if (FindDestinationEvent(m_DragTarget.m_sName)) {
		bValid = true;
	} else {
		m_DragTarget.Set(m_DragTarget.m_sName, F);
		bValid = m_aControlled.IsEmpty();
	}
	// Invalid targets are passed on too, with the flag telling the map which kind it is showing.
	if (CGameWorldMap* pMap = GetWorldMap())
		pMap->SetPendingDestination(m_DragTarget.m_vPosition, bValid);
}

// ---- keeping a place in view ------------------------------------------------------------------

void CUIGameplayWorldMap::KeepInView(const Vec2f& point) {
	TSmartPtr<CWorldMapCamera> spCamera = GetMapCamera();
	CSGCamera* pCamera = GetCamera();
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	if (!spCamera || !pDraw)
		return;
	const Vec3f W = MapTouchGround(point);
	Vec3f F = spCamera->GetFocus();
	Vec2f S(0.0f, 0.0f), focusScreen(0.0f, 0.0f);
	if (!CWorldMapCamera::ProjectToScreen(pCamera, W, S) || !CWorldMapCamera::ProjectToScreen(pCamera, F, focusScreen))
		return;
	const RectI& viewport = pDraw->GetViewport();
	const float x = float(viewport.x), y = float(viewport.y), w = float(viewport.w), h = float(viewport.h);
	// The band that counts as in view runs from 20% to 70% of the width and 35% to 85% of the
	// height. In a 1000 by 800 viewport at the origin that is x 200 to 700 and y 280 to 680; a
	// point inside it moves nothing.
	const float left = x + 0.2f * w, right = x + 0.7f * w, top = y + 0.35f * h, bottom = y + 0.85f * h;
	if (S.x >= left && S.x <= right && S.y >= top && S.y <= bottom)
		return;
	// Shifts the focus by the gap between the point and the ground now under the wanted screen
	// position. If that ground is at 30 and the point at 40, the focus moves by +10, which brings
	// the point to that position. A failed pick leaves the focus as it was.
	const auto correct = [&](const Vec2f& screen) {
		Vec3f G(0.0f, 0.0f, 0.0f);
		if (CWorldMapCamera::PickGround(pCamera, screen, 0.0f, G))
			F = F - (G - W);
	};
	if (S.y < top)
		correct(Vec2f(S.x, top));
	else if (S.y > bottom)
		correct(Vec2f(S.x, bottom));
	// Adds to any vertical shift already made, so a point beyond a corner gets both. The camera
	// itself moves once, at the end.
	if (S.x < left)
		correct(Vec2f(left, S.y));
	else if (S.x > right)
		correct(Vec2f(right, S.y));
	spCamera->MoveTo(F);
}

} // namespace vorn
