/*
 * UIMailView.h: the mail client's view of the one open mail: a scroll view
 * holding an open mail item made from the chosen card, stretched to at
 * least the view's height. Showing the mail already shown keeps it and its
 * scroll position; showing none keeps the children for the client's fade.
 * Main thread only.
 */
#pragma once

#include "game/ui/controls/UIScrollView.h"

namespace vorn {

class UIMailItem;

class UIMailView : public UIScrollView, public IUICtrlDelegate {
	VORN_DECLARE_CLASS()
public:
	UIMailView(IUICtrlDelegate* pOwner, const DBRef& style);
	~UIMailView() override;

	// The list card whose mail to show, or null.
	void ShowMail(IUIItem* pItem);
	UIMailItem* GetMail() const { return m_pMail; }

	void Place(const Rect& frame, const String& placement) override {
		(void)frame;
		(void)placement;
	}
	void OnPostUpdate(SUIUpdateContext& ctx) override;

	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return false;
	}

private:
	TSmartPtr<UIMailItem> m_pMail;
};

} // namespace vorn
