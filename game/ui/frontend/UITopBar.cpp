#include "game/ui/frontend/UITopBar.h"

#include "game/ui/style/UIStyles.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UITopBar, IUIView);

UITopBar::UITopBar() : IUIView(GetUIStyle("top_bar")) {}

UITopBar::~UITopBar() {}

namespace {

// The left edge of the bar's title area: 10 pixels inside the viewport, at
// least 18 from the screen's edge.
float TitleAreaLeft(const IUIItem& bar) { return std::max(bar.GetViewportRect().x + 10.0f, 18.0f); }

} // namespace

void UITopBar::AttachTitleItem(IUIItem* pItem, const String& name) {
	if (!pItem || pItem == m_TitleItem.Get())
		return;
	if (IUIItem* pOld = m_TitleItem.Get())
		RemoveChild(pOld);
	m_TitleItem = pItem;
	AddChild(pItem, name, Rect());
	const Rect& f = pItem->GetFrame();
	pItem->SetRect(Rect(TitleAreaLeft(*this), 0.0f, f.w, f.h));
	pItem->SetAlpha(m_iMode == 3 ? 1.0f : 0.0f);
	pItem->SetFlags(pItem->GetFlags() | UI_ITEM_UNCLIPPED);
}

void UITopBar::OnUpdate(SUIUpdateContext& ctx) {
	IUIView::OnUpdate(ctx);
	IUIItem* pTitle = m_TitleItem.Get();
	if (!pTitle)
		return;
	if (m_iMode == 3) {
		pTitle->SetAlpha(1.0f);
		return;
	}
	RemoveChild(pTitle);
	m_TitleItem.Reset();
}

} // namespace vorn
