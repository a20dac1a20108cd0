/*
 * Builds the operative sheet in two stages: the frame with its info panel, then the card the panel
 * draws from. Later calls of SetOperative replace only the card. The sheet owns that card while
 * the panel holds it weakly, so releasing it here is enough to leave the panel without one. A tap,
 * the back action and a repeated name all end in BeginClose.
 */
#include "game/ui/operative/UIOperativeSheet.h"

#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOpSheetCards.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/operative/UIOperativeInfoPanel.h"
#include "game/ui/view/UIMath.h"

namespace vorn {

VORN_DEFINE_CLASS(UIOperativeSheet, IUIFramedView);

UIOperativeSheet::UIOperativeSheet(const DBRef& style) : IUIFramedView(style, EmptyString()) {}

UIOperativeSheet::~UIOperativeSheet() {}

void UIOperativeSheet::Place(const Rect& frame, const String& placement) {
	IUIFramedView::Place(frame, placement);
	// Comes after the base call because a card made before the panel exists is never handed to it.
	SetOperative(placement);
}

void UIOperativeSheet::CreateContent(const Rect& frame) {
	(void)frame;
	const Rect safe = GetSafeRect();
	SetRect(Rect(safe.x + safe.w / 2.0f, safe.y + safe.h / 2.0f, SHEET_WIDTH, SHEET_HEIGHT));
	// A repeated call sets the rectangle again but keeps the panel and the card it shows.
	if (m_spInfo)
		return;
	m_spInfo = new UIOperativeInfo(GetStyleChild("op_info", DBRef()));
	AddChild(m_spInfo, String("info"), Rect(0.0f, 0.0f, m_Content.w, m_Content.h));
}

void UIOperativeSheet::OnParentResize(const Rect& parentFrame) {
	const Rect safe = GetSafeRect();
	const float w = m_Frame.w, h = m_Frame.h;
	// A safe area of 1280 x 720 at 0, 0 under a parent at the origin puts the 1000 x 680 sheet at
	// 140, 20.
	SetRect(Rect(UIRound(safe.x + safe.w / 2.0f - w / 2.0f - parentFrame.x),
		UIRound(safe.y + safe.h / 2.0f - h / 2.0f - parentFrame.y), w, h));
}

bool UIOperativeSheet::OnTap(SUIInputContext& ctx, bool bInside) {
	(void)ctx;
	(void)bInside;
	BeginClose(false);
	return true;
}

bool UIOperativeSheet::OnBack() {
	BeginClose(false);
	return true;
}

void UIOperativeSheet::SetOperative(const String& name) {
	if (m_spCard && m_spCard->GetName().Equals(name)) {
		BeginClose(false);
		return;
	}
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	// An empty name skips the lookup and ends like an unknown one.
	CSimOperative* pOperative = pSim && !name.IsEmpty() ? pSim->FindOperative(name.GetText()) : nullptr;
	if (!pOperative) {
		m_spCard = nullptr;
		return;
	}
	m_spCard = CreateOperativeCard(pOperative, CARD_FLAGS, String());
	m_spCard->ReapplyStyle();
	if (!m_spInfo)
		return;
	m_spInfo->SetCard(m_spCard);
	// The row is handed the card separately, and may not be there yet.
	if (UIOpSheetCards* pCards = m_spInfo->GetCards())
		pCards->SetOperative(m_spCard);
}

} // namespace vorn
