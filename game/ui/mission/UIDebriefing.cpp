/*
 * Builds the debriefing panels and turns a press on their button into an action of the campaign.
 * The round and expedition panels share a base that creates and lays out the scroll view, report
 * and button, while MakeSummary and OnContinue supply what differs. The mission panel stands apart
 * because its report needs a world, which is handed over after creation; OnUpdate makes the report
 * on the first update that finds one. The layout code skips children that do not exist.
 */
#include "game/ui/mission/UIDebriefing.h"

#include "engine/platform/EngineGameApp.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/sim/Simulation.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/controls/UIScrollView.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/mission/UIExpeditionDebriefingCtrl.h"
#include "game/ui/mission/UIListSummary.h"
#include "game/ui/mission/UIRoundDebriefingCtrl.h"
#include "game/ui/mission/UIScenarioDebriefingCtrl.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UIDebriefingBGView, IUIFramedView);
VORN_DEFINE_CLASS(IUIDebriefingView, IUIFramedView);
VORN_DEFINE_CLASS(UIRoundDebriefingView, IUIDebriefingView);
VORN_DEFINE_CLASS(UIExpeditionDebriefingView, IUIDebriefingView);
VORN_DEFINE_CLASS(UIScenarioDebriefingView, IUIFramedView);

UIDebriefingBGView::UIDebriefingBGView() : IUIFramedView(GetUIStyle("view_debriefing_bg"), String()) {}

UIDebriefingBGView::~UIDebriefingBGView() {}

void UIDebriefingBGView::CreateContent(const Rect& frame) { SetRect(Rect(frame.x, frame.y, frame.w, frame.h)); }

IUIDebriefingView::IUIDebriefingView() : IUIFramedView(GetUIStyle("view_debriefing"), String()) {}

// The references are dropped in the reverse order of their creation, the scroll view that holds
// the report last.
IUIDebriefingView::~IUIDebriefingView() {
	m_spContinue = nullptr;
	m_spSummary = nullptr;
	m_spScroll = nullptr;
}

void IUIDebriefingView::CreateContent(const Rect& frame) {
	// This is only a first rectangle; OnParentResize replaces it with the safe area.
	SetRect(Rect(frame.x + frame.w * 0.5f, frame.y + frame.h * 0.5f, WIDTH, HEIGHT));
	m_spScroll = MakeRef<UIScrollView>(nullptr, GetStyleChild("scroll_view", DBRef()));
	AddChild(m_spScroll, String(), Rect());
	// MakeSummary is pure virtual in this class, so the report cannot be made in the constructor,
	// where the derived part does not exist yet. A null result leaves a panel with an empty scroll
	// view and a working button.
	m_spSummary = MakeSummary(GetStyleChild("ctrl", DBRef()));
	if (m_spSummary)
		m_spScroll->AddChild(m_spSummary, String("debrief"), Rect());
	m_spContinue = MakeRef<UINextButtonCtrl>(this, GetUIStyle("default.btn_next"));
	AddChild(m_spContinue, String("continue"), Rect());
}

void IUIDebriefingView::OnParentResize(const Rect& parentFrame) {
	SetRect(GetSafeRect());
	const float cw = m_Content.w, ch = m_Content.h;
	if (m_spScroll) {
		// Content 1280 wide puts the column at 640 - 512 = 128. Content narrower than the column
		// gives a negative left edge, such as -12 at 1000, so it sticks out equally on both sides.
		m_spScroll->SetRect(Rect(UIRound(cw / 2.0f - COLUMN_WIDTH / 2.0f), 0.0f, COLUMN_WIDTH, ch));
		if (m_spSummary)
			m_spSummary->SetRect(Rect(0.0f, 0.0f, m_spScroll->GetContentRect().w, ch));
	}
	if (!m_spContinue)
		return;
	const Vec2f size = m_spContinue->GetPreferredSize();
	// The button follows the parent's rectangle and not the panel's own, so the sum is done in
	// screen coordinates and brought back at the end. If the parent covers 0 to 1920 by 0 to 1080
	// inside the viewport, the area ends at 1888 by 1048, and a button of 200 by 60 starts at 1688
	// by 988.
	const Rect given = LocalToScreen(parentFrame, false);
	const Rect shrunk(given.x + BUTTON_MARGIN, given.y + BUTTON_MARGIN, std::max(given.w - 2.0f * BUTTON_MARGIN, 0.0f),
		std::max(given.h - 2.0f * BUTTON_MARGIN, 0.0f));
	const Rect area = ScreenToLocal(UIIntersectRects(shrunk, GetViewportRect()), true);
	m_spContinue->SetRect(
		Rect(UIRound(area.x + area.w - size.x), UIRound(area.y + area.h - size.y), size.x, size.y));
}

I32 IUIDebriefingView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	// The button is recognised by the name CreateContent gave it, so the two strings must stay the
	// same.
	if (!pSender || !static_cast<IUIItem*>(pSender)->GetName().Equals(String("continue")))
		return 0;
	// A second press while the panel wipes out changes nothing.
	if (IsClosing())
		return 1;
	// The guard above relies on OnContinue to begin the close. An override that did not would run
	// again on each press.
	OnContinue();
	return 1;
}

UIRoundDebriefingView::UIRoundDebriefingView() {}

UIRoundDebriefingView::~UIRoundDebriefingView() {}

TSmartPtr<IUIListSummaryCtrl> UIRoundDebriefingView::MakeSummary(const DBRef& style) {
	return TSmartPtr<IUIListSummaryCtrl>(new UIRoundDebriefingCtrl(style));
}

void UIRoundDebriefingView::OnContinue() {
	IUIAppHost* pHost = GetUIAppHost();
	// Without a host or a simulation the flag is left alone, but the panel still closes.
	if (CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr)
		pSim->GetUINode().SetBool("show_round_output", false);
	BeginClose(false);
}

UIExpeditionDebriefingView::UIExpeditionDebriefingView() {}

UIExpeditionDebriefingView::~UIExpeditionDebriefingView() {}

TSmartPtr<IUIListSummaryCtrl> UIExpeditionDebriefingView::MakeSummary(const DBRef& style) {
	return TSmartPtr<IUIListSummaryCtrl>(new UIExpeditionDebriefingCtrl(style));
}

void UIExpeditionDebriefingView::OnContinue() {
	// The close begins first, so the panel is already on its way out when the command takes
	// effect.
	BeginClose(false);
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand("sim round");
}

UIScenarioDebriefingView::UIScenarioDebriefingView() : IUIFramedView(GetUIStyle("view_scenario_debriefing"), String()) {}

UIScenarioDebriefingView::~UIScenarioDebriefingView() {}

void UIScenarioDebriefingView::CreateContent(const Rect& frame) {
	// The size is limited to the frame: a frame of 800 by 900 gives 800 by 600.
	SetRect(Rect(frame.x, frame.y, std::min(IUIDebriefingView::WIDTH, frame.w), std::min(IUIDebriefingView::HEIGHT, frame.h)));
	// Kept because LayoutReport also runs from OnUpdate, which is given no frame.
	m_ParentFrame = frame;
	m_spScroll = MakeRef<UIScrollView>(nullptr, GetStyleChild("scroll_view", DBRef()));
	AddChild(m_spScroll, String(), Rect());
	m_spContinue = MakeRef<UINextButtonCtrl>(this, GetUIStyle("default.btn_next"));
	AddChild(m_spContinue, String("continue"), Rect());
	LayoutReport();
}

void UIScenarioDebriefingView::OnUpdate(SUIUpdateContext& ctx) {
	IUIFramedView::OnUpdate(ctx);
	CGameWorldScenario* pWorld = GetWorld();
	// Until a world is set this is tried again on each update; once the report exists nothing more
	// is done here.
	if (m_spSummary || !m_spScroll || !pWorld)
		return;
	m_spSummary = TSmartPtr<IUIListSummaryCtrl>(new UIScenarioDebriefingCtrl(GetStyleChild("ctrl", DBRef()), pWorld));
	m_spScroll->AddChild(m_spSummary, String("debrief"), Rect());
	// The report was added with an empty rectangle and gets its place only from this call.
	LayoutReport();
}

void UIScenarioDebriefingView::OnParentResize(const Rect& parentFrame) {
	IUIFramedView::OnParentResize(parentFrame);
	m_ParentFrame = parentFrame;
	LayoutReport();
}

// The one place where the three children are positioned, whichever of creation, first world or
// resize asks for it. Before the world is known there is no report, and only the scroll view and
// the button are placed.
void UIScenarioDebriefingView::LayoutReport() {
	const Rect view(0.0f, 0.0f, m_Content.w, m_Content.h);
	const SScenarioDebriefingLayout layout = LayoutScenarioDebriefing(view, m_ParentFrame, GetViewportRect());
	if (m_spScroll)
		m_spScroll->SetRect(layout.scroll);
	if (m_spSummary)
		m_spSummary->SetRect(layout.list);
	if (m_spContinue)
		m_spContinue->SetRect(layout.button);
}

I32 UIScenarioDebriefingView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	if (!pSender || !static_cast<IUIItem*>(pSender)->GetName().Equals(String("continue")))
		return 0;
	// The panel does not close itself here. It sends the command, and the mission screen asks for
	// this panel only while the mission is in SCN_PHASE_OVER.
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand("ui_scenario_close_debriefing");
	return 1;
}

void UIScenarioDebriefingView::SetWorld(CGameWorldScenario* pWorld) { m_World = pWorld; }

// The reference is weak, so the panel does not keep the world alive and callers must expect null.
// The cast holds because SetWorld, the only writer, takes nothing but a CGameWorldScenario.
CGameWorldScenario* UIScenarioDebriefingView::GetWorld() const {
	CRefObject* pWorld = m_World.Get();
	return pWorld ? static_cast<CGameWorldScenario*>(pWorld) : nullptr;
}

} // namespace vorn
