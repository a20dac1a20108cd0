/*
 * Shows the campaign's current event and turns the option the player confirms into a console
 * command. OnUpdate drives it: it fades the option stack in, asks the simulation for the current
 * event, calls Build when the event's name differs from the one Build last stored, copies the
 * front option's previews to the squad panel and runs a pending command once its delay has passed.
 * OnCtrlEvent only records that command, so it runs from OnUpdate and not inside the stack's
 * callback. Child controls and the squad panel are held weakly and fetched again through the
 * getters.
 */
#include "game/ui/worldmap/UIMapEvent.h"

#include <algorithm>
#include <cmath>

#include "engine/db/console/CommandLine.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/EngineGameApp.h"
#include "game/sim/Simulation.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/worldmap/SimEventOption.h"
#include "game/ui/controls/UICardStack.h"
#include "game/ui/controls/UIStaticCtrls.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIContext.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/view/UIViewController.h"
#include "game/ui/worldmap/UIMapActionCard.h"
#include "game/ui/worldmap/UIMapEventCardAnimated.h"
#include "game/ui/worldmap/UIWorldMapSquad.h"

namespace vorn {

VORN_DEFINE_CLASS(UIMapEvent, IUIView);

namespace {

CSimulation* MapEventSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

// Compares without regard to ASCII case and only for the whole string: "Event_Travel" matches,
// while a longer reason such as "event_travel_2" already fails on its length, which must be 12.
// The length check also keeps the loop inside the text.
bool MapEventIsTravel(const String& reason) {
	static const char kTravel[] = "event_travel";
	if (UI32(reason.GetLength()) != sizeof(kTravel) - 1)
		return false;
	for (UI32 i = 0; i < sizeof(kTravel) - 1; ++i) {
		char c = reason.GetText()[i];
		if (c >= 'A' && c <= 'Z')
			c = char(c - 'A' + 'a');
		if (c != kTravel[i])
			return false;
	}
	return true;
}

// Null for a null item or one of another kind, so callers can test the result instead of checking
// the kind before the cast.
UIMapActionCard* MapEventActionCard(IUIItem* pItem) {
	return pItem && IsKindOf(pItem, &UIMapActionCard::s_ClassDesc) ? static_cast<UIMapActionCard*>(pItem) : nullptr;
}

} // namespace

UIMapEvent::UIMapEvent() : IUIView(GetUIStyle("view_map_event")) {}

// The panel belongs to the view controller and can outlive this view, so previews set from here
// are taken back.
UIMapEvent::~UIMapEvent() {
	if (UIWorldMapSquad* pPanel = static_cast<UIWorldMapSquad*>(m_wSquadPanel.Get()))
		pPanel->ClearPreviews();
}

UICardStackCtrl* UIMapEvent::GetCardStack() const { return static_cast<UICardStackCtrl*>(m_wCardStack.Get()); }

// The unchecked cast holds because Build is the only place that sets this reference, and it stores
// this type there.
UIMapEventCard_Animated* UIMapEvent::GetEventCard() const {
	return static_cast<UIMapEventCard_Animated*>(m_wEventCard.Get());
}

UIStaticTextCtrl* UIMapEvent::GetHeader() const { return static_cast<UIStaticTextCtrl*>(m_wHeader.Get()); }

UIWorldMapSquad* UIMapEvent::FindSquadPanel() const {
	UIViewController* pController = GetViewController();
	IUIItem* pChild = pController ? pController->FindChild(String("squad")) : nullptr;
	return pChild && IsKindOf(pChild, &UIWorldMapSquad::s_ClassDesc) ? static_cast<UIWorldMapSquad*>(pChild) : nullptr;
}

// Needs a non-null event and a frame that is already set. All old children go first, so pointers
// to the earlier stack or cards must not be used after this call.
void UIMapEvent::Build(CSimEvent* pEvent, bool bPlaced) {
	const DBRef eventStyle = GetUIStyle("event_card");
	const DBRef actionStyle = GetUIStyle("action_card");
	RemoveAllChildren();
	const float W = m_Frame.w, H = m_Frame.h;
	// The cards' jitter draws from the one random source; the view appears
	// on its own with every event, so what the campaign draws next must not
	// depend on it: the source's state is put back.
	CMathDevice* pMath = GetMathDevice();
	const CMathDevice::SState random = pMath->GetState();

	UICardStackCtrl* pStack = new UICardStackCtrl(this, GetStyleChild("card_stack", DBRef()));
	AddChild(pStack, String("card_stack"), Rect(0.0f, 0.0f, W, H));
	// The card area is narrowed so the fan stands beside the squad's column
	// on a 1024-wide screen, which leaves a step narrower than an option
	// card: the cards are drawn smaller, so that every option shows whole.
	pStack->SetFitNeighbours(true);
	CSimulation* pSim = MapEventSimulation();
	const Vec2f position = pSim && pSim->GetSquad() ? pSim->GetSquad()->GetLocation() : Vec2f(0.0f, 0.0f);
	for (UI32 i = 0, count = pEvent->GetOptionCount(); i < count; ++i) {
		// A child of another kind under the options answers no option.
		ISimEventOption* pOption = pEvent->GetOption(i);
		if (!pOption)
			continue;
		const String& command = pOption->GetCommand();
		const String& category = pOption->GetCategory();
		// The card's name is the console line itself: OnCtrlEvent reads it back from the sender as
		// the pending command.
		String name = command;
		if (category == String("dp_evac") || category == String("concluded_evac")) {
			// One quoted argument, whatever the line holds.
			SCommandLine line("ui_return_to_basecamp");
			line.AddQuoted(command.GetText());
			name = line;
		}
		pStack->AddCard(new UIMapActionCard(actionStyle, pEvent, pOption, position), name);
	}
	// The options start invisible; OnUpdate fades them in once the event card is in place.
	pStack->SetAlpha(0.0f);
	m_wCardStack = pStack;

	UIStaticTextCtrl* pHeader = new UIStaticTextCtrl(this, GetStyleChild("header", DBRef()), pEvent->GetReason());
	AddChild(pHeader, String(), Rect(0.0f, 0.0f, 0.0f, 0.0f));
	m_wHeader = pHeader;

	UIMapEventCard_Animated* pCard = new UIMapEventCard_Animated(eventStyle, pEvent, position, bPlaced);
	const Vec2f size = pCard->GetCardSize();
	AddChild(pCard, String("event"), Rect(0.8f * W - size.x * 0.5f, 0.35f * (H - size.y), size.x, size.y));
	m_wEventCard = pCard;
	// Restored only after both the option cards and the event card have been made, as both kinds
	// of card are built between the save and this line.
	pMath->SetState(random);

	// OnUpdate compares this name with the current event's; without it the content would be
	// rebuilt on every update.
	m_sEventName = pEvent->GetName();
	m_fTimer = 0.0f;
	m_bDecided = false;
	Layout();
}

// Places the children from the frame alone. In a 1920 by 1080 frame, an event card of 322 by 460
// gets x = 1536 - 161 = 1375 and y = 0.35 * 620 = 217.
void UIMapEvent::Layout() {
	const float W = m_Frame.w, H = m_Frame.h;
	if (UICardStackCtrl* pStack = GetCardStack())
		pStack->SetRect(Rect(0.0f, 0.05f * H, W, H - 0.05f * H));
	if (UIMapEventCard_Animated* pCard = GetEventCard()) {
		const Vec2f size = pCard->GetCardSize();
		pCard->SetRect(Rect(0.8f * W - size.x * 0.5f, 0.35f * (H - size.y), size.x, size.y));
	}
	if (UIStaticTextCtrl* pHeader = GetHeader())
		pHeader->SetRect(Rect(UIRound(0.5f * W - 250.0f), UIRound(0.08f * H - 3.04f), 500.0f, 38.0f));
}

void UIMapEvent::OnParentResize(const Rect& parentFrame) {
	SetRect(parentFrame);
	Layout();
}

void UIMapEvent::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	m_fTimer += dt;
	UICardStackCtrl* pStack = GetCardStack();
	const UIMapEventCard_Animated* pCard = GetEventCard();
	// The options wait for the event card to reach its place and for at least 0.1 seconds since
	// Build; the fade then takes a quarter of a second.
	if (pCard && pStack && m_fTimer >= 0.1f && pCard->GetState() == UIMapEventCard_Animated::STATE_PLACED) {
		pStack->SetAlpha(std::clamp(pStack->GetAlpha() + 4.0f * dt, 0.0f, 1.0f));
		// Eases by elapsed time, not by frame: a step of 1/60 second closes 10% of the gap and one
		// of 1/30 second 19%, the same as two short steps.
		m_fBackdrop += (1.0f - m_fBackdrop) * (1.0f - std::pow(0.9f, 60.0f * dt));
		if (pStack->GetAlpha() > 0.2f && pStack->IsDealing())
			pStack->SnapToCard(0);
	}
	// The panel may not exist yet when the view opens, so the search is repeated until it is
	// found.
	if (!m_wSquadPanel.Get())
		m_wSquadPanel = FindSquadPanel();
	UIWorldMapSquad* pPanel = static_cast<UIWorldMapSquad*>(m_wSquadPanel.Get());

	CSimulation* pSim = MapEventSimulation();
	CSimEvent* pEvent = pSim ? pSim->GetCurrentEvent() : nullptr;
	if (!pEvent) {
		BeginClose(false);
		return;
	}
	if (!(pEvent->GetName() == m_sEventName)) {
		// A travel encounter starts with its card not yet placed; for other reasons the card is
		// built as placed.
		const bool bPlaced = !MapEventIsTravel(pEvent->GetReason());
		if (pPanel && pEvent->GetCategory() == String("concluded"))
			pPanel->MarkAllLost(true);
		Build(pEvent, bPlaced);
		// Build has removed the old stack, so the pointer taken at the top of this method is
		// stale.
		pStack = GetCardStack();
	}

	// Previews are cleared before they are set, so those of the card that was in front before do
	// not linger. A disabled option shows none, and after a decision the panel is left as
	// OnCtrlEvent cleared it.
	if (pStack && !m_bDecided)
		if (const UIMapActionCard* pAction = MapEventActionCard(pStack->GetCurrentCard()); pAction && pPanel) {
			pPanel->ClearPreviews();
			if (pAction->IsEnabled())
				for (UI32 i = 0; i < pAction->m_arrOperativePreviews.GetCount(); ++i)
					pPanel->SetPreview(pAction->m_arrOperativePreviews[i].m_sOperative,
						pAction->m_arrOperativePreviews[i].m_Change);
		}

	// The non-empty command is what arms this step, since the delay rests at 0. With a delay of 0
	// the command runs on the next pass; with 0.7 seconds it takes about 42 updates at 60 per
	// second.
	if (m_fCommandDelay >= 0.0f && !m_sPendingCommand.IsEmpty()) {
		m_fCommandDelay -= dt;
		if (m_fCommandDelay <= 0.0f) {
			m_fCommandDelay = 0.0f;
			// Copied and cleared before it runs, so the same command cannot be started twice if
			// running it leads back here.
			const String line = m_sPendingCommand;
			m_sPendingCommand = String();
			if (CEngineGameApp* pApp = EngineApp())
				pApp->ExecuteCommand(line.GetText());
			// Fetched again because the command may have changed the view's children.
			pStack = GetCardStack();
			if (UIMapActionCard* pAction = pStack ? MapEventActionCard(pStack->GetCurrentCard()) : nullptr;
				pAction && pAction->m_bKeepEventOpen) {
				pAction->Setup();
				const I32 i = pStack->GetCurrentIndex();
				pStack->SendCardToBack(i);
				pStack->SnapToCard(i - 1);
			}
		}
	}
}

// Once a decision stands, further reports are swallowed, so a second confirmation cannot replace
// the command that is waiting.
I32 UIMapEvent::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	if (m_bDecided)
		return 1;
	if (UIWorldMapSquad* pPanel = static_cast<UIWorldMapSquad*>(m_wSquadPanel.Get()))
		pPanel->ClearPreviews();
	m_sPendingCommand = pSender ? pSender->GetName() : String();
	m_fCommandDelay = 0.0f;
	UIMapActionCard* pCard = MapEventActionCard(pSender);
	// A sender that is not an action card still has its name run as a command, and it always ends
	// the choice.
	if (!pCard) {
		m_bDecided = true;
		return 1;
	}
	if (pCard->m_nUses >= 1) {
		pCard->m_nConsumeBlinks = 3;
		m_fCommandDelay = CONSUME_DELAY;
	}
	// Leaving m_bDecided false lets the stack report again; its confirmation is cancelled so that
	// the card can be confirmed anew.
	if (pCard->m_bKeepEventOpen) {
		if (UICardStackCtrl* pStack = GetCardStack())
			pStack->CancelConfirm();
	} else {
		m_bDecided = true;
	}
	return 1;
}

void UIMapEvent::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	IUIAppHost* pHost = GetUIAppHost();
	if (!pDraw || !pHost)
		return;
	// The record carries the view's own alpha already.
	const float a = std::clamp(float(ctx.m_fAlpha), 0.0f, 1.0f);
	pDraw->m_auiColors[0] = PackColor(Color4(a * m_fBackdrop, 1.0f, 1.0f, 1.0f));
	// Full alpha halves the saturation. This is state of the shared draw object, so it is set back
	// to 1 after the panel is drawn.
	pDraw->m_fSaturation = 1.0f - 0.5f * a;
	const Rect rect(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	const Color4 tint(a * 0.5f, 0.0f, 0.0f, 0.0f);
	pHost->DrawBlurPanel(*pDraw, rect, I32(40.0f * a), tint, tint);
	pDraw->m_fSaturation = 1.0f;
}

} // namespace vorn
