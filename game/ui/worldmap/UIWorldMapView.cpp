/*
 * Lays out the world map's back, deploy and halt buttons and the destination stack, and turns
 * their events into console commands. Place creates the controls and OnParentResize positions
 * them; OnUpdate then decides each frame from m_eMode, the simulation's state and the squad's path
 * which of them can be used and seen. Button names double as the command lines that OnCtrlEvent
 * runs. FillDestinations and ShowDestination fill the stack from the simulation, and an event
 * chosen there is held weakly until TakePicked hands it over.
 */
#include "game/ui/worldmap/UIWorldMapView.h"

#include <algorithm>

#include "engine/db/console/CommandLine.h"
#include "engine/platform/EngineGameApp.h"
#include "game/sim/Simulation.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/worldmap/UIDeployButtonCtrl.h"
#include "game/ui/worldmap/UIMapDestinationStack.h"

namespace vorn {

VORN_DEFINE_CLASS(UIWorldMapView, IUIView);

namespace {

constexpr float kStackWidth = UIMapEventCard::CARD_WIDTH;
constexpr float kStackHeight = UIMapEventCard::CARD_HEIGHT;

CSimulation* ViewSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

void RunViewLine(const char* line) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line);
}

// Accepts null, so callers can pass the current event of an empty stack without a test.
bool IsDropPoint(const CSimEvent* pEvent) { return pEvent && pEvent->GetCategory() == String("drop_point"); }

// "ui_show_station deployment" with the drop point's name as one argument.
void OpenDeployment(const CSimEvent& event) {
	SCommandLine line("ui_show_station");
	line.AddWord("deployment");
	line.AddQuoted(event.GetId().GetText());
	RunViewLine(line.GetText());
}

// A rectangle wholly outside the viewport becomes a default Rect instead of one with negative
// size.
Rect Cut(const Rect& r, const Rect& vp) {
	const Rect cut = UIIntersectRects(r, vp);
	return cut.w > 0.0f && cut.h > 0.0f ? cut : Rect();
}

} // namespace

UIWorldMapView::UIWorldMapView() {}

UIWorldMapView::~UIWorldMapView() {
	m_pHaltButton = nullptr;
	m_pDeployButton = nullptr;
	m_pDestinationStack = nullptr;
	m_pBackButton = nullptr;
}

void UIWorldMapView::Place(const Rect& frame, const String& placement) {
	(void)placement;
	SetRect(frame);
	TSmartPtr<UIBackButtonCtrl> spBack = MakeRef<UIBackButtonCtrl>(this, GetUIStyle("default.btn_back"));
	// The name given here is what OnCtrlEvent executes for this button, and the same holds for the
	// deploy and halt buttons. Renaming one of them changes its command.
	m_pBackButton = static_cast<UIBackButtonCtrl*>(AddChild(spBack, String("ui_return_to_basecamp"), Rect()));
	TSmartPtr<UIDeployButtonCtrl> spDeploy = MakeRef<UIDeployButtonCtrl>(this, GetUIStyle("world_map.btn_deploy"));
	m_pDeployButton = static_cast<UIDeployButtonCtrl*>(AddChild(spDeploy, String("ui_squad_deploy"), Rect()));
	TSmartPtr<UIButtonCtrl> spHalt = MakeRef<UIButtonCtrl>(
		this, GetUIStyle("world_map.btn_halt"), SUIIcon(SUIImage(String("ICON_SCENARIO_HALT"))));
	m_pHaltButton = static_cast<UIButtonCtrl*>(AddChild(spHalt, String("ui_squad_stop"), Rect()));
	const Rect vp = GetViewportRect();
	TSmartPtr<UIMapDestinationStack> spStack = MakeRef<UIMapDestinationStack>(this, GetUIStyle("event_card"));
	// The stack gets its size here; OnParentResize later only moves it and reads the size back
	// from its frame.
	m_pDestinationStack = static_cast<UIMapDestinationStack*>(AddChild(spStack, String("destination_stack"),
		Rect(vp.x + vp.w - 10.0f - kStackWidth, vp.y + vp.h - 10.0f - kStackHeight, kStackWidth, kStackHeight)));
	// Comes last because the layout skips controls that do not exist yet.
	OnParentResize(frame);
}

void UIWorldMapView::OnParentResize(const Rect& parentFrame) {
	SetRect(Rect(0.0f, 0.0f, parentFrame.w, parentFrame.h));
	const Rect vp = GetViewportRect();
	if (UIBackButtonCtrl* pBack = m_pBackButton.Get()) {
		const Rect& content = GetContentRect();
		const Rect R = Cut(Rect(content.x + 32.0f, content.y, content.w - 64.0f, content.h - 20.0f), vp);
		const Vec2f size = pBack->GetPreferredSize();
		// When no part of the content area is visible, the button is parked one button height
		// above the view's top edge instead of being placed by an empty rectangle.
		if (R.w > 0.0f && R.h > 0.0f)
			pBack->SetRect(Rect(UIRound(R.x), UIRound(R.y + R.h - size.y), size.x, size.y));
		else
			pBack->SetRect(Rect(0.0f, -size.y, size.x, size.y));
	}
	// The view's frame less a margin of 20 on each side, limited to what the viewport shows.
	// Deploy sits at the middle of its lower edge and halt in its right corner.
	const Rect R = Cut(Rect(m_Frame.x + 20.0f, m_Frame.y + 20.0f, std::max(m_Frame.w - 40.0f, 0.0f),
						   std::max(m_Frame.h - 40.0f, 0.0f)),
		vp);
	if (UIDeployButtonCtrl* pDeploy = m_pDeployButton.Get()) {
		const Rect& f = pDeploy->GetFrame();
		pDeploy->SetRect(Rect(R.x + R.w / 2.0f - f.w / 2.0f, R.y + R.h - f.h, f.w, f.h));
	}
	if (UIMapDestinationStack* pStack = m_pDestinationStack.Get()) {
		const Rect& f = pStack->GetFrame();
		pStack->SetRect(Rect(vp.x + vp.w - 10.0f - f.w, vp.y + vp.h - 10.0f - f.h, f.w, f.h));
	}
	if (UIButtonCtrl* pHalt = m_pHaltButton.Get()) {
		const Rect& f = pHalt->GetFrame();
		pHalt->SetRect(Rect(R.x + R.w - f.w, R.y + R.h - f.h, f.w, f.h));
	}
}

void UIWorldMapView::OnUpdate(SUIUpdateContext& ctx) {
	IUIView::OnUpdate(ctx);
	// The view's update has just set its alpha from its own wipe.
	SetAlpha(GetAlpha() * (1.0f - m_fCover));
	const Real dt = ctx.m_fDt;
	if (UIBackButtonCtrl* pBack = m_pBackButton.Get()) {
		pBack->SetEnabled(m_eMode == 0);
		pBack->SetAlpha(m_eMode == 0 ? 1.0f : 0.0f);
	}
	CSimulation* pSim = ViewSimulation();
	// Without a simulation the intro state stands in, which leads to the branch that disables the
	// halt button.
	const ESimState state = pSim ? pSim->GetState() : SIMSTATE_INTRO;
	CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	const ISimSquadPath* pPath = pSquad ? pSquad->GetPath() : nullptr;
	// A route needs one of the two map states and a path with at least one waypoint; a squad
	// without a path counts as having none.
	const bool bRoute = (state == SIMSTATE_WORLD_MAP || state == SIMSTATE_WORLD_MAP_EVENT) && pPath &&
		pPath->GetWaypointCount() > 0;
	if (UIButtonCtrl* pHalt = m_pHaltButton.Get()) {
		if (state == SIMSTATE_WORLD_MAP) {
			// Enabled and visible are decided apart: a waiting squad with a route leaves the
			// button enabled but transparent, and a controlled squad on the move shows it
			// disabled.
			pHalt->SetEnabled(bRoute && !m_bControlled);
			pHalt->SetAlpha(bRoute && m_eMode != 0 && pSquad && pSquad->IsMoving() ? 1.0f : 0.0f);
		} else {
			pHalt->SetEnabled(false);
			pHalt->SetAlpha(m_eMode != 0 ? 1.0f : 0.0f);
		}
	}
	if (UIDeployButtonCtrl* pDeploy = m_pDeployButton.Get()) {
		const UIMapDestinationStack* pStack = m_pDestinationStack.Get();
		// The card count is tested before the current event is asked for, so an empty stack ends
		// the condition early.
		const bool bDeploy = m_eMode == 0 && pStack && pStack->GetCardCount() > 0 && IsDropPoint(pStack->GetCurrentEvent());
		pDeploy->SetEnabled(bDeploy);
		// Fades over 1/8 s, about 0.133 per frame at 1/60 s, while enabling switches at once.
		pDeploy->SetAlpha(std::clamp(pDeploy->GetAlpha() + (bDeploy ? 8.0f : -8.0f) * dt, 0.0f, 1.0f));
	}
	if (pSim && pSquad) {
		DBRef ui = pSim->GetUINode();
		// Works as a latch: the first carried resource sets the flag in the simulation's UI node,
		// and nothing here clears it when the amounts fall back to zero. The sum is made in I64 so
		// that three large amounts cannot overflow 32 bits.
		if (!ui.GetBool("show_resources", false)) {
			const TSimResources<DBConstRef> carried = static_cast<const ISimSquad*>(pSquad)->GetResources();
			const I64 sum = I64(carried.GetBiologicalSamples()) + I64(carried.GetResearchDocuments()) +
				I64(carried.GetExperimentalTechnology());
			if (sum >= 1)
				ui.SetBool("show_resources", true);
		}
	}
}

// Dispatches by the sender's name: "back" goes to OnBack, the stack has its own handling, and any
// other name is run as a command line. Returns 0 only for a missing or unnamed sender or for a
// control that bears the stack's name without being one.
I32 UIWorldMapView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	if (!pSender)
		return 0;
	const String& name = pSender->GetName();
	if (name == String("back")) {
		OnBack();
		return 1;
	}
	if (name != String("destination_stack")) {
		if (name.IsEmpty())
			return 0;
		RunViewLine(name.GetText());
		return 1;
	}
	// The name alone does not prove the type, so the class is checked before the static_cast.
	if (!IsKindOf(pSender, &UIMapDestinationStack::s_ClassDesc))
		return 0;
	UIMapDestinationStack* pStack = static_cast<UIMapDestinationStack*>(pSender);
	// Code 0 acts on the current card: mode 3 sets the squad going, while mode 0 opens the
	// deployment for a drop point and otherwise centres the destination. In other modes nothing
	// runs, yet the event still counts as handled.
	if (code == 0) {
		if (m_eMode == 3) {
			RunViewLine("ui_squad_play");
		} else if (m_eMode == 0) {
			CSimEvent* pEvent = pStack->GetCardCount() > 0 ? pStack->GetCurrentEvent() : nullptr;
			if (IsDropPoint(pEvent))
				OpenDeployment(*pEvent);
			else
				RunViewLine("ui_center_current_destination");
		}
	} else if (code == 1) {
		// Code 1 only remembers the event for TakePicked. An empty stack overwrites an earlier
		// pick with an empty reference.
		m_pPicked = pStack->GetCardCount() > 0 ? CSimEvent::MakeWeakRef(pStack->GetCurrentEvent()) : TWeakRef<CDBNode>();
	}
	return 1;
}

UIBackButtonCtrl* UIWorldMapView::GetBackButton() const { return m_pBackButton.Get(); }
UIDeployButtonCtrl* UIWorldMapView::GetDeployButton() const { return m_pDeployButton.Get(); }
UIButtonCtrl* UIWorldMapView::GetHaltButton() const { return m_pHaltButton.Get(); }
UIMapDestinationStack* UIWorldMapView::GetDestinationStack() const { return m_pDestinationStack.Get(); }

CSimEvent* UIWorldMapView::GetPicked() const { return CSimEvent::FromWeakRef(m_pPicked); }

// Reads the pick before clearing it, so it is handed out once; a second call gives null until the
// stack reports another.
CSimEvent* UIWorldMapView::TakePicked() {
	CSimEvent* pPicked = GetPicked();
	m_pPicked = nullptr;
	return pPicked;
}

// Builds the list in a fixed order: missions, other points of interest, then drop points. The
// points are walked twice to keep missions in front. Without a simulation the stack receives an
// empty list and the result is still true; false means there is no stack.
bool UIWorldMapView::FillDestinations(bool bMissions, bool bOthers, bool bDropPoints, CSimEvent* pSelect) {
	UIMapDestinationStack* pStack = m_pDestinationStack.Get();
	if (!pStack)
		return false;
	TArray<CSimEvent*> list;
	if (CSimulation* pSim = ViewSimulation()) {
		const UI32 pois = pSim->GetPointOfInterestCount();
		if (bMissions)
			for (UI32 i = 0; i < pois; ++i)
				if (CSimEvent* pPoi = pSim->GetPointOfInterest(i); pPoi && pPoi->GetCategory() == String("mission"))
					list.Add(pPoi);
		if (bOthers)
			for (UI32 i = 0; i < pois; ++i)
				if (CSimEvent* pPoi = pSim->GetPointOfInterest(i); pPoi && pPoi->GetCategory() != String("mission"))
					list.Add(pPoi);
		if (bDropPoints)
			for (UI32 i = 0, count = pSim->GetDropPointCount(); i < count; ++i)
				if (CSimEvent* pDrop = pSim->GetDropPoint(i))
					list.Add(pDrop);
	}
	pStack->SetDestinations(list, pSelect);
	return true;
}

void UIWorldMapView::ShowDestination(const Vec2f& mapPosition, CSimEvent* pEvent) {
	CSimulation* pSim = ViewSimulation();
	// A position without an event gets a "squad_break" event made for it, so the code below can
	// treat both cases alike.
	if (!pEvent && pSim)
		pEvent = pSim->MakeCustomEventAt(String("squad_break"), mapPosition);
	UIMapDestinationStack* pStack = m_pDestinationStack.Get();
	if (!pStack)
		return;
	// Folded before anything else, so each early return below leaves the stack closed.
	pStack->SetExpanded(false);
	if (!pEvent)
		return;
	const String& category = pEvent->GetCategory();
	if (category == String("squad_break")) {
		// The old cards are cleared with an empty list first, so the single break card is set into
		// an empty stack.
		pStack->SetDestinations(TArray<CSimEvent*>(), nullptr);
		TArray<CSimEvent*> one;
		one.Add(pEvent);
		pStack->SetDestinations(one, pEvent);
	} else if (category == String("drop_point")) {
		FillDestinations(false, false, true, pEvent);
	} else {
		// Drop points are left out here, just as the branch above lists nothing else, so the two
		// kinds do not share a stack.
		FillDestinations(true, true, false, pEvent);
	}
	// The event may be absent from the lists just gathered; then no card is turned to and the
	// stack stays folded.
	const I32 index = pStack->FindCard(pEvent);
	if (index < 0)
		return;
	pStack->TurnTo(UI32(index));
	pStack->SetExpanded(true);
}

} // namespace vorn
