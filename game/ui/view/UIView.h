/*
 * UIView.h: IUIView, an item that stands for one screen or panel, and the
 * two small interfaces around it: IUICtrlDelegate, through which controls
 * report their events to their owner, and IUIViewCloseListener, told when a
 * view's wipe-out has finished. A view fades in when opened and out when
 * closed (the wipe), then leaves its parent by itself, and may hold one
 * console line to run once it has left. Its layer decides its place among
 * the views of the root view controller (UIViewController.h); a modal view
 * takes the touches its children left.
 * Each view remembers its focused item and a focus point (the cursor that
 * the directional keys move); a global view-focus stack remembers which view
 * was focused last, and only the focused item of the view on top of it has
 * the focus. Main thread only.
 */
#pragma once

#include "game/ui/view/UIItem.h"

namespace vorn {

class IUICtrl;
class IUIView;

// How a control reaches its owner.
class IUICtrlDelegate {
public:
	virtual ~IUICtrlDelegate() {}
	// Code 0: the control was clicked; other codes belong to the controls.
	virtual I32 OnCtrlEvent(IUICtrl* pSender, I32 code) = 0;
	// Whether the dragged item may be dropped on the control.
	virtual bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) = 0;
};

class IUIViewCloseListener {
public:
	virtual ~IUIViewCloseListener() {}
	// The view's wipe-out has finished.
	virtual void OnViewClosed(IUIView* pView) = 0;
};

// The view kinds screens count (CountChildViews).
enum EUIViewKind : I32 { UI_VIEW_PLAIN = 0, UI_VIEW_FRAMED = 1, UI_VIEW_POPUP = 2 };

class IUIView : public IUIItem, public IUICtrlDelegate {
	VORN_DECLARE_CLASS()
public:
	// The style node becomes the item's; the listener is not owned. A new
	// view is transparent and wipes in from its first update.
	explicit IUIView(const DBRef& style = DBRef(), IUIViewCloseListener* pListener = nullptr);
	~IUIView() override;

	void Update(SUIUpdateContext& ctx) override;
	bool OnTouch(SUIInputContext& ctx) override;
	// Moves the focus with the directional actions; any other key goes to
	// the focused item only. A modal view takes what the item left.
	bool OnKey(const Event_GameKey& key, SUIInputContext& ctx) override;
	// The wipe progress is above 0: alpha and culling are not asked, so a
	// view its parent culled is still updated and touched.
	bool IsVisible() const override;
	void ApplyStyle(const DBRef& style) override;

	// A tap ended; bInside: its start and its current point lie in the
	// frame. True: taken.
	virtual bool OnTap(SUIInputContext& ctx, bool bInside) {
		(void)ctx;
		(void)bInside;
		return false;
	}
	// The back action; true: handled.
	virtual bool OnBack() { return false; }
	virtual void Close() { BeginClose(false); }
	// The view starts closing (once, at the first request).
	virtual void OnClose(bool bSilent) { (void)bSilent; }
	virtual bool IsModal() const { return false; }
	virtual I32 GetViewKind() const { return UI_VIEW_PLAIN; }
	// Higher layers are drawn above and touched first.
	virtual I32 GetLayer() const { return 0; }
	// Whether the view draws a panel this frame that hides the whole screen
	// behind it in an opaque tint (a page's dimmed backdrop); the panel's
	// rectangle in the batch's coordinates and its blur strength.
	virtual bool GetOpaqueBackdrop(const CDrawBase& draw, Rect& rect, I32& iStrength) const {
		(void)draw, (void)rect, (void)iStrength;
		return false;
	}
	// Where a view that is not a panel paints over the screens below it
	// (a speech bubble above every control), in screen coordinates; false
	// where it draws nothing but its own controls.
	virtual bool GetCoverRect(Rect& rect) const {
		(void)rect;
		return false;
	}
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override {
		(void)pSender;
		(void)code;
		return 0;
	}
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return true;
	}
	// The wipe-out has finished.
	virtual void OnHidden() {}
	// A wipe-in starts from nothing.
	virtual void OnShow() {}

	// Wipes in (again), cancelling a close in progress.
	void Open();
	void BeginClose(bool bSilent);
	// As BeginClose; the line runs on the console once the view has left
	// its parent.
	void CloseWithCommand(const String& line, bool bSilent = false);
	// Wipes out without closing.
	void Hide() { m_bShown = false; }
	bool IsWipingOut() const { return !m_bShown && m_fProgress != 0.0f; }

	float GetWipeProgress() const { return m_fProgress; }
	bool IsShown() const { return m_bShown; }
	bool IsClosing() const { return m_bClosing; }
	I32 GetCurrentWipeStyle() const { return m_iWipeStyle; }
	I32 GetWipeInStyle() const { return m_iWipeInStyle; }
	I32 GetWipeOutStyle() const { return m_iWipeOutStyle; }
	float GetWipeSpeed() const { return m_fWipeSpeed; }
	const String& GetPendingCommand() const { return m_PendingCommand; }

	// ---- focus
	// Null clears the focused item and leaves the stack alone; an item
	// becomes the focused one with the focus point at its centre, is brought
	// into view by its parent, and the view goes on top of the stack.
	void SetFocus(IUIItem* pItem);
	// Null when none or when it has died.
	IUIItem* GetFocusedItem() const { return m_FocusedItem.Get(); }
	// In the content space of the focused item's parent.
	const Vec2f& GetFocusPoint() const { return m_vFocusPoint; }
	// The nearest enabled item other than the current one that lies
	// entirely on that side of the screen rectangle, measured from the point
	// (in the container's content space): the container's children first,
	// then deeper, then, when bClimb, up the parents up to this view. Null
	// when there is none.
	IUIItem* FindFocusUp(IUIItem* pContainer, const Vec2f& point, bool bClimb, const Rect& reference, IUIItem* pCurrent);
	IUIItem* FindFocusDown(IUIItem* pContainer, const Vec2f& point, bool bClimb, const Rect& reference, IUIItem* pCurrent);
	IUIItem* FindFocusLeft(IUIItem* pContainer, const Vec2f& point, bool bClimb, const Rect& reference, IUIItem* pCurrent);
	IUIItem* FindFocusRight(IUIItem* pContainer, const Vec2f& point, bool bClimb, const Rect& reference, IUIItem* pCurrent);
	// The view on top of the view-focus stack; null when the stack is empty
	// or its top has died.
	static IUIView* GetFocusTop();
	static UI32 GetFocusStackDepth();

protected:
	IUIViewCloseListener* m_pCloseListener;
	float m_fProgress = 0.0f; // 0 hidden, 1 shown
	bool m_bShown = true;
	bool m_bClosing = false;
	I32 m_iWipeStyle = 0;
	String m_PendingCommand;
	Vec2f m_vFocusPoint {0.0f, 0.0f};
	TWeakRef<IUIItem> m_FocusedItem;
	I32 m_iWipeInStyle = 1;
	I32 m_iWipeOutStyle = 1;
	float m_fWipeSpeed = 12.0f; // progress per second

private:
	enum EFocusDirection { FOCUS_UP, FOCUS_DOWN, FOCUS_LEFT, FOCUS_RIGHT };
	IUIItem* FindFocus(EFocusDirection dir, IUIItem* pContainer, const Vec2f& point, bool bClimb, const Rect& reference,
		IUIItem* pCurrent);
};

} // namespace vorn
