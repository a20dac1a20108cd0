#include "game/ui/mission/UIDebriefing.h"

#include "engine/platform/EngineGameApp.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/sim/Simulation.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UIDebriefingBGView, IUIFramedView);
VORN_DEFINE_CLASS(IUIDebriefingView, IUIFramedView);
VORN_DEFINE_CLASS(UIRoundDebriefingView, IUIDebriefingView);
VORN_DEFINE_CLASS(UIExpeditionDebriefingView, IUIDebriefingView);
VORN_DEFINE_CLASS(UIScenarioDebriefingView, IUIFramedView);

namespace {

constexpr float kContinueWidth = 320.0f;
constexpr float kContinueHeight = 72.0f;
constexpr float kContinueMargin = 24.0f;

} // namespace

UIDebriefingBGView::UIDebriefingBGView() : IUIFramedView(GetUIStyle("view_debriefing_bg"), String()) {}

UIDebriefingBGView::~UIDebriefingBGView() {}

void UIDebriefingBGView::CreateContent(const Rect& frame) { SetRect(Rect(frame.x, frame.y, frame.w, frame.h)); }

IUIDebriefingView::IUIDebriefingView() : IUIFramedView(GetUIStyle("view_debriefing"), String()) {}

IUIDebriefingView::~IUIDebriefingView() {}

void IUIDebriefingView::CreateContent(const Rect& frame) {
	SetRect(Rect(frame.x, frame.y, std::min(WIDTH, frame.w), std::min(HEIGHT, frame.h)));
	const float w = m_Content.w;
	const float h = m_Content.h;
	AddChild(MakeRef<UINextButtonCtrl>(this, GetUIStyle("default.btn_next")), String("continue"),
		Rect(std::max(w - kContinueWidth - kContinueMargin, 0.0f), std::max(h - kContinueHeight - kContinueMargin, 0.0f),
			kContinueWidth, kContinueHeight));
}

I32 IUIDebriefingView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	if (!pSender || !static_cast<IUIItem*>(pSender)->GetName().Equals(String("continue")))
		return 0;
	// A second press while the panel wipes out changes nothing.
	if (IsClosing())
		return 1;
	OnContinue();
	return 1;
}

UIRoundDebriefingView::UIRoundDebriefingView() {}

UIRoundDebriefingView::~UIRoundDebriefingView() {}

void UIRoundDebriefingView::OnContinue() {
	IUIAppHost* pHost = GetUIAppHost();
	if (CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr)
		pSim->GetUINode().SetBool("show_round_output", false);
	BeginClose(false);
}

UIExpeditionDebriefingView::UIExpeditionDebriefingView() {}

UIExpeditionDebriefingView::~UIExpeditionDebriefingView() {}

void UIExpeditionDebriefingView::OnContinue() {
	BeginClose(false);
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand("sim round");
}

UIScenarioDebriefingView::UIScenarioDebriefingView() : IUIFramedView(GetUIStyle("view_scenario_debriefing"), String()) {}

UIScenarioDebriefingView::~UIScenarioDebriefingView() {}

void UIScenarioDebriefingView::CreateContent(const Rect& frame) {
	SetRect(Rect(frame.x, frame.y, std::min(IUIDebriefingView::WIDTH, frame.w), std::min(IUIDebriefingView::HEIGHT, frame.h)));
	const float w = m_Content.w;
	const float h = m_Content.h;
	AddChild(MakeRef<UINextButtonCtrl>(this, GetUIStyle("default.btn_next")), String("continue"),
		Rect(std::max(w - kContinueWidth - kContinueMargin, 0.0f), std::max(h - kContinueHeight - kContinueMargin, 0.0f),
			kContinueWidth, kContinueHeight));
}

I32 UIScenarioDebriefingView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	if (!pSender || !static_cast<IUIItem*>(pSender)->GetName().Equals(String("continue")))
		return 0;
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand("ui_scenario_close_debriefing");
	return 1;
}

void UIScenarioDebriefingView::SetWorld(CGameWorldScenario* pWorld) { m_World = pWorld; }

CGameWorldScenario* UIScenarioDebriefingView::GetWorld() const {
	CRefObject* pWorld = m_World.Get();
	return pWorld ? static_cast<CGameWorldScenario*>(pWorld) : nullptr;
}

} // namespace vorn
