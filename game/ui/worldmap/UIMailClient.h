/*
 * UIMailClient.h: the command centre's mail client: a header with the mail
 * icon, the title and a back button, the mail list and in the same place
 * the mail view, and a claim button at the bottom. Tapping a card opens its
 * mail: the list fades out and the mail in, a task's claim button shows the
 * objective, the progress and the requirements while the top bar marks
 * what falls short; claiming opens the complete-task popup, whose
 * confirmation runs the claim. The gauges beside it read the mail open in
 * the list (the selected entry). Events it does not take go on to its
 * owner, the command centre, which runs control names as console lines.
 * Closing the open mail rebuilds the list; a client marked dirty rebuilds
 * it at its next post-update. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/db/DBRef.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/style/UIBox.h"

namespace vorn {

class UIButtonCtrl;
class UIClaimButtonCtrl;
class UIMailList;
class UIMailView;
class UIStaticImageCtrl;
class UIStaticTextCtrl;
class UITopBar;

class UIMailClient : public IUICtrl, public IUICtrlDelegate {
	VORN_DECLARE_CLASS()
public:
	// The cross-fade between list and mail, per second.
	static constexpr float FADE_RATE = 4.0f;
	// How long the top bar's marks last after the last frame that set them.
	static constexpr float SHORTFALL_SECONDS = 0.1f;

	// Neither the owner nor the top bar is owned; either may be null.
	UIMailClient(IUICtrlDelegate* pOwner, UITopBar* pTopBar, const DBRef& style);
	~UIMailClient() override;

	// The entry whose mail is open in the list; any item named like a mail.
	void SetSelectedEntry(IUIItem* pEntry);
	IUIItem* GetSelectedEntry() const;

	// Opens that list card's mail in the view; null closes the open mail and
	// rebuilds the list.
	void ShowMail(IUIItem* pItem);
	IUIItem* GetOpenMail() const { return GetSelectedEntry(); }
	// The open mail reads its mail again; nothing without one.
	void RefreshOpenMail();
	// The list is built again at the next post-update.
	void SetDirty() { m_bDirty = true; }
	bool IsDirty() const { return m_bDirty; }
	// How often the list was built since the client was placed.
	UI32 GetListBuildCount() const;
	// The console line the claim button runs for the mail.
	static String MakeClaimLine(const String& mailName);

	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnPostUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void OnResize(const Rect& frame) override;
	void ApplyStyle(const DBRef& style) override;
	bool IsEnabled() const override { return false; }

	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return false;
	}

	IUICtrlDelegate* GetOwner() const { return m_pDelegate; }
	UITopBar* GetTopBar() const;
	UIMailList* GetList() const { return m_pList; }
	UIMailView* GetView() const { return m_pView; }
	UIClaimButtonCtrl* GetClaimButton() const { return m_pClaimButton; }
	UIButtonCtrl* GetBackButton() const { return m_pBackButton; }
	UIStaticTextCtrl* GetTitle() const { return m_pTitle; }
	UIStaticImageCtrl* GetIcon() const { return m_pIcon; }
	bool IsClaimHidden() const { return m_bHideClaim; }
	const Rect& GetListRect() const { return m_rcList; }
	const Rect& GetViewRect() const { return m_rcView; }

private:
	TSmartPtr<UIStaticImageCtrl> m_pIcon;
	TSmartPtr<UIStaticTextCtrl> m_pTitle;
	TSmartPtr<UIButtonCtrl> m_pBackButton;
	TSmartPtr<UIMailList> m_pList;
	TSmartPtr<UIMailView> m_pView;
	TSmartPtr<UIClaimButtonCtrl> m_pClaimButton;
	TWeakRef<UITopBar> m_pTopBar;
	// Before the client is placed, and for gauges shown a mail without it.
	TWeakRef<IUIItem> m_Selected;
	bool m_bDirty = false;
	bool m_bHideClaim = true;
	SUIBox m_boxBg;
	Color4 m_colBg {1.0f, 0.0f, 0.0f, 0.0f};
	Rect m_rcList;
	Rect m_rcView;
};

} // namespace vorn
