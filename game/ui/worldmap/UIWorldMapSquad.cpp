/*
 * Keeps a column of operative cards in step with the squad. Place creates the cards and names each
 * after its operative's id; that name is the link by which updates, previews and taps find the
 * operative again. The panel holds the cards weakly, so lookups allow for a card that is gone, and
 * Layout drops such entries before it positions the rest. Layout snaps on a resize and eases on an
 * update, and it also yields the right edge that OnUpdate reserves in the following frame.
 */
#include "game/ui/worldmap/UIWorldMapSquad.h"

#include "engine/db/console/CommandLine.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/Simulation.h"
#include "game/sim/squad/SimSquad.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIMapOperative.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIViewController.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIWorldMapSquad, IUIView);

namespace {

// Null when there is no host, simulation or squad; callers have to test it.
ISimSquad* SquadPanelSquad() {
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	return pSim ? pSim->GetSquad() : nullptr;
}

} // namespace

UIWorldMapSquad::~UIWorldMapSquad() {}

UIMapOperative* UIWorldMapSquad::GetCard(UI32 index) const {
	// Null means either an index past the end or a card destroyed since the last Layout.
	return index < m_arrCards.GetCount() ? m_arrCards[index].Get() : nullptr;
}

void UIWorldMapSquad::Place(const Rect& frame, const String& placement) {
	(void)placement;
	// The cards' looks draw from the one random source; the panel shows up
	// on its own whenever the squad is on the map, so what the campaign draws
	// next must not depend on it: the source's state is put back.
	CMathDevice* pMath = GetMathDevice();
	const CMathDevice::SState random = pMath->GetState();
	if (ISimSquad* pSquad = SquadPanelSquad()) {
		const DBRef style = GetUIStyle("world_map_operative");
		for (UI32 i = 0; i < pSquad->GetSlotCount(); ++i) {
			const CSimOperative* pOperative = pSquad->GetOperative(i);
			if (!pOperative)
				continue;
			UIMapOperative* pCard = new UIMapOperative(pOperative, style, CARD_FLAGS);
			// Added before the card enters the view and held weakly, so this list does not keep a
			// card alive.
			m_arrCards.Add(TWeakRef<UIMapOperative>(pCard));
			pCard->SetDelegate(this);
			// The empty rectangle is only a start value: OnParentResize below ends in a Layout
			// without easing, which puts the card straight into its slot.
			AddChild(pCard, pOperative->GetId(), Rect(0.0f, 0.0f, 0.0f, 0.0f));
		}
	}
	pMath->SetState(random);
	OnParentResize(frame);
}

void UIWorldMapSquad::OnParentResize(const Rect& parentFrame) {
	Rect r = UIIntersectRects(parentFrame, GetViewportRect());
	if (r.w <= 0.0f || r.h <= 0.0f)
		r = Rect(0.0f, 0.0f, 0.0f, 0.0f);
	if (UIViewController* pController = GetViewController())
		if (IUIItem* pBar = pController->FindChild(String("top_bar")); pBar && IsKindOf(pBar, &UITopBar::s_ClassDesc)) {
			const float bottom = pBar->GetFrame().y + pBar->GetFrame().h;
			r.y = bottom;
			r.h -= bottom;
		}
	SetRect(r);
	Layout(false, 0.0f);
}

void UIWorldMapSquad::Layout(bool bEased, float dt) {
	// Runs backwards so that a removal does not shift entries still to be checked. The second loop
	// relies on this pass and uses each pointer without a test.
	for (UI32 i = m_arrCards.GetCount(); i-- > 0;)
		if (!m_arrCards[i].Get())
			m_arrCards.RemoveAt(i);
	const float n = float(m_arrCards.GetCount());
	// A step holds the card and a gap of 2, and the last gap is not counted. Three cards take 718,
	// so in a frame 1000 high the first one starts at 500 - 359 = 141.
	Rect slot(CARD_X, GetFrame().h / 2.0f - (CARD_STEP * n - 2.0f) / 2.0f, CARD_WIDTH, CARD_HEIGHT);
	m_fRightEdge = 0.0f;
	const float f = 1.0f - std::pow(0.9f, 60.0f * dt);
	for (UI32 i = 0; i < m_arrCards.GetCount(); ++i) {
		UIMapOperative* pCard = m_arrCards[i].Get();
		if (bEased) {
			const Rect& at = pCard->GetFrame();
			pCard->SetRect(Rect(at.x + (slot.x - at.x) * f, at.y + (slot.y - at.y) * f, at.w + (slot.w - at.w) * f,
				at.h + (slot.h - at.h) * f));
		} else {
			pCard->SetRect(slot);
		}
		// Measured from the slot, not from the easing card, so the reserved edge does not move
		// along with the animation. With no cards it stays zero.
		const Rect screen = LocalToScreen(slot, true);
		m_fRightEdge = std::max(m_fRightEdge, screen.x + screen.w);
		slot.y += CARD_STEP;
	}
}

void UIWorldMapSquad::OnUpdate(SUIUpdateContext& ctx) {
	ReserveEdge(UI_EDGE_LEFT, m_fRightEdge);
	ISimSquad* pSquad = SquadPanelSquad();
	for (UI32 i = 0; i < m_arrCards.GetCount(); ++i) {
		UIMapOperative* pCard = m_arrCards[i].Get();
		if (!pCard)
			continue;
		const CSimOperative* pOperative = pSquad ? pSquad->FindOrgOperative(pCard->GetName()) : nullptr;
		// Without a squad the lookup yields null too, so every live card is then marked lost.
		if (!pOperative || pOperative->GetStatus() == OPSTATUS_MIA)
			pCard->MarkLost();
	}
	Layout(true, ctx.m_fDt);
}

I32 UIWorldMapSquad::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	// Senders of another class are left unhandled with 0; the code is ignored, so every event from
	// a card opens the sheet.
	if (!pSender || !IsKindOf(pSender, &UIMapOperative::s_ClassDesc))
		return 0;
	// The id is one quoted argument: a ";" or a quote in a campaign's id
	// starts no further command.
	SCommandLine line("ui_show_op_sheet");
	line.AddQuoted(pSender->GetName().GetText());
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line.GetText());
	return 1;
}

void UIWorldMapSquad::ClearPreviews() {
	const STraumaChange none;
	for (UI32 i = 0; i < m_arrCards.GetCount(); ++i)
		if (UIMapOperative* pCard = m_arrCards[i].Get())
			pCard->SetChange(none);
}

bool UIWorldMapSquad::SetPreview(const String& name, const STraumaChange& change) {
	for (UI32 i = 0; i < m_arrCards.GetCount(); ++i) {
		UIMapOperative* pCard = m_arrCards[i].Get();
		if (pCard && pCard->GetName() == name) {
			pCard->SetChange(change);
			return true;
		}
	}
	return false;
}

void UIWorldMapSquad::MarkAllLost(bool bLost) {
	// Marking is one way here: false returns at once and does not restore a card.
	if (!bLost)
		return;
	for (UI32 i = 0; i < m_arrCards.GetCount(); ++i)
		if (UIMapOperative* pCard = m_arrCards[i].Get())
			pCard->MarkLost();
}

} // namespace vorn
