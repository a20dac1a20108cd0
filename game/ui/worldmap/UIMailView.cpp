/*
 * Keeps one open mail item, matched by name against the card passed in, fits it to the content
 * area after each update and hands its events on to the view's own delegate.
 */
#include "game/ui/worldmap/UIMailView.h"

#include "game/ui/worldmap/UIMailItem.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UIMailView, UIScrollView);

UIMailView::UIMailView(IUICtrlDelegate* pOwner, const DBRef& style) : UIScrollView(pOwner, style) {}

UIMailView::~UIMailView() { m_pMail = nullptr; }

void UIMailView::ShowMail(IUIItem* pItem) {
	const String shown = m_pMail ? m_pMail->GetName() : String();
	const String given = pItem ? pItem->GetName() : String();
	if (shown.Equals(given))
		return;
	m_pMail = nullptr;
	if (!pItem)
		return;
	// After a null card the old item is still a child, so it is cleared here, when the next mail
	// arrives.
	RemoveAllChildren();
	m_pMail = new UIMailItem(this, pItem->GetStyleNode(), given, true);
	AddChild(m_pMail, given, Rect());
	GetScrollState().m_Scroller.SetPosition(0.0f, true);
	SetAxisScroll(0.0f);
}

void UIMailView::OnPostUpdate(SUIUpdateContext& ctx) {
	UIScrollView::OnPostUpdate(ctx);
	IUIItem* pChild = GetChild(0);
	if (!pChild)
		return;
	const Rect area = GetContentArea();
	const Rect& f = pChild->GetFrame();
	// An item 300 high in an area of 500 becomes 500; one of 800 keeps its height and scrolls.
	const Rect want(area.x, area.y, area.w, std::max(area.h, f.h));
	if (f.x != want.x || f.y != want.y || f.w != want.w || f.h != want.h)
		pChild->SetRect(want);
}

I32 UIMailView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	NotifyDelegate(pSender, code);
	return 1;
}

} // namespace vorn
