/*
 * UIItem.h: IUIItem, the node of the retained-mode interface. Every view,
 * panel, control and decoration is an item; items form a tree owned from
 * the root down (a parent holds a counted reference to each child, a child
 * a weak link to its parent), so dropping the root drops the whole tree.
 * Each frame the owner hands the tree its touches and keys, updates it and
 * draws it; every pass goes down the children in a fixed order (drawing
 * first to last, touches and keys last to first) and culls what lies
 * outside the parent's clip, which also keeps it from being updated and
 * touched in the next frame. An item styles itself from a database node
 * when it is attached, can queue console lines that run after its children
 * have updated and asks its parent to remove it at the end of the parent's
 * next update. Main thread only.
 */
#pragma once

#include "engine/core/Prefetch.h"
#include "engine/core/containers/Array.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/RectLanes.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "game/ui/view/UIContext.h"

namespace vorn {

struct Event_GameKey;
class UIViewController;
class IUIView;

// Item flags.
enum EUIItemFlag : UI32 {
	// Drawn with the whole screen as clip and offered every touch.
	UI_ITEM_UNCLIPPED = 1,
	// The item draws and touches its children itself.
	UI_ITEM_SELF_DRAWN_CHILDREN = 2,
};

// The screen edges an item may reserve for a frame.
enum EUIEdge : I32 { UI_EDGE_LEFT = 1, UI_EDGE_RIGHT = 2, UI_EDGE_TOP = 8, UI_EDGE_BOTTOM = 32 };

// How an item was activated.
enum EUIActivation : I32 { UI_ACTIVATED_BY_TAP = 2, UI_ACTIVATED_BY_KEY = 3 };

class IUIItem : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	IUIItem();
	~IUIItem() override;
	IUIItem(const IUIItem&) = delete;
	IUIItem& operator=(const IUIItem&) = delete;

	// ---- the frame's passes
	virtual void Update(SUIUpdateContext& ctx);
	// Whether the touch was taken.
	virtual bool OnTouch(SUIInputContext& ctx);
	// Whether the key was taken; visibility is not asked.
	virtual bool OnKey(const Event_GameKey& key, SUIInputContext& ctx);
	virtual void OnActivate(I32 reason) { (void)reason; }
	virtual void Render(SUIRenderContext& ctx, const Rect& clip);
	// Called by AddChild once the style is applied: controls size and
	// arrange themselves here.
	virtual void Place(const Rect& frame, const String& placement) {
		(void)frame;
		(void)placement;
	}
	virtual void OnUpdate(SUIUpdateContext& ctx) { (void)ctx; }
	// After the children, the pending removals and the queued lines.
	virtual void OnPostUpdate(SUIUpdateContext& ctx) { (void)ctx; }
	// Under the children. The context's origin is the parent's content
	// origin: the frame on screen is the frame's position + origin.
	virtual void OnDraw(SUIRenderContext& ctx) { (void)ctx; }
	// Over the children.
	virtual void OnDrawOver(SUIRenderContext& ctx) { (void)ctx; }
	// Reads the language-dependent texts again.
	virtual void RefreshText() {}
	// The frame's width or height changed (SetRect).
	virtual void OnResize(const Rect& frame) { (void)frame; }
	virtual void OnParentResize(const Rect& parentFrame) { (void)parentFrame; }
	virtual void GetMargins(float& left, float& right, float& top, float& bottom) const;
	virtual void SetMargins(float left, float right, float top, float bottom) {
		(void)left;
		(void)right;
		(void)top;
		(void)bottom;
	}
	// The room the item wants around itself.
	virtual void GetSpacing(float& left, float& right, float& top, float& bottom) const;
	virtual Vec2f GetPreferredSize() const { return Vec2f(0.0f, 0.0f); }
	// Takes input and can hold the focus.
	virtual bool IsEnabled() const { return false; }
	// Asked of the parent of a newly focused item.
	virtual void EnsureVisible(IUIItem* pChild) { (void)pChild; }
	// Alpha at least 1/256 and drawn in the last frame.
	virtual bool IsVisible() const;
	virtual bool UpdateWhenHidden() const { return false; }
	// Each class reads its own keys after its base class's.
	virtual void ApplyStyle(const DBRef& style) { (void)style; }
	// The screen area the interface may use: the root's answer.
	virtual Rect GetViewportRect() const;
	// The viewport less the screen edges reserved in this frame.
	virtual Rect GetSafeRect() const;
	// Reserves a band along a screen edge (EUIEdge) for this frame.
	virtual bool ReserveEdge(I32 edge, float size);
	// Appends, links, frames, names, styles and places the child; the child
	// (null for a null child). A child attached elsewhere stays there too:
	// MoveChildTo moves one.
	virtual IUIItem* AddChild(IUIItem* pChild, const String& name, const Rect& frame,
		const String& placement = EmptyString());

	// ---- the tree
	// Asks the parent to remove this item at the end of its next update.
	void RemoveFromParent();
	// Once per item, however often asked.
	void AddPendingRemoval(IUIItem* pItem);
	// At once; the child's parent link stays. False when it is no child.
	bool RemoveChild(IUIItem* pChild);
	// Every child and every pending removal; the queued lines stay.
	void RemoveAllChildren();
	// To the end: drawn last, touched first.
	bool BringChildToFront(IUIItem* pChild);
	bool SendChildToBack(IUIItem* pChild);
	bool SwapChildren(UI32 a, UI32 b);
	// Appends the child to the new parent and removes it here; its
	// rectangles stay and it is neither styled nor placed again.
	bool MoveChildTo(IUIItem* pChild, IUIItem* pNewParent);
	IUIItem* GetParent() const { return m_Parent.Get(); }
	// The tree's root when it is a view controller; null for a root.
	UIViewController* GetViewController() const;
	// This item or its nearest ancestor that is a view.
	IUIView* FindEnclosingView() const;
	// The first direct child of the name (exact bytes).
	IUIItem* FindChild(const String& name) const;
	// Depth first, pre-order, below this item.
	IUIItem* FindDescendant(const String& name) const;
	// The line runs on the console after the children's next update.
	void QueueCommand(const String& line);
	// The direct children that are views of that kind.
	UI32 CountChildViews(I32 kind) const;

	// ---- focus
	// This item is the focused item of its enclosing view, and that view is
	// the top of the view-focus stack.
	bool HasFocus() const;
	// Focuses this item when it is enabled (false without an enclosing view),
	// else the first child, depth first, that takes it.
	bool TakeFocus();

	UI32 GetChildCount() const { return m_aChildren.GetCount(); }
	IUIItem* GetChild(UI32 index) const { return index < m_aChildren.GetCount() ? m_aChildren[index].Get() : nullptr; }
	const TArray<String>& GetQueuedCommands() const { return m_aCommands; }

	// ---- geometry
	// Inline: a list easing its entries moves each of them every frame.
	void SetRect(const Rect& frame) { SetRectLanes(LoadLanes(frame)); }
	// The same for a rectangle already in lanes, as a caller that eased it
	// holds it: the comparisons and the inset are made on all four floats
	// at once.
	void SetRectLanes(const RectLanes& frame) {
		const RectLanes old = LoadLanes(m_Frame);
		if (AllLanesEqual(frame, old))
			return;
		m_Frame = StoreLanes(frame);
		UpdateContentRect(frame);
		if (!SizeLanesEqual(frame, old))
			OnFrameResized();
	}
	void FitToChildren(float extraWidth, float extraHeight);
	// The frame whose content rectangle is the given one.
	Rect ContentToFrame(const Rect& content) const;
	// bIncludeSelf false: the argument is in the space of this item's frame
	// (its parent's content); true: in this item's content space.
	Rect LocalToScreen(const Rect& rect, bool bIncludeSelf) const;
	Vec2f LocalToScreenPoint(const Vec2f& point, bool bIncludeSelf) const;
	Rect ScreenToLocal(const Rect& rect, bool bIncludeSelf) const;
	Vec2f ScreenToLocalPoint(const Vec2f& point, bool bIncludeSelf) const;
	// Each component rounded half away from zero.
	Vec2f GetRoundedScrollOffset() const;
	void SetScrollOffset(float x, float y) { m_vScroll = Vec2f(x, y); }
	const Vec2f& GetScrollOffset() const { return m_vScroll; }
	const Rect& GetFrame() const { return m_Frame; }
	const Rect& GetContentRect() const { return m_Content; }

	// ---- style and text
	// The child node of the style node, or the fallback.
	DBRef GetStyleChild(const char* name, const DBRef& fallback) const;
	void ReapplyStyle() { ApplyStyle(m_Style); }
	// Children before their parent.
	void ReapplyStyleTree();
	void RefreshTextTree();
	const DBRef& GetStyleNode() const { return m_Style; }
	void SetStyleNode(const DBRef& style) { m_Style = style; }

	// ---- drawing state
	// This item and all below it.
	void MarkOnScreen(bool bOn);
	bool IsOnScreen() const { return m_ucOnScreen != 0; }
	float GetAlpha() const { return m_fAlpha; }
	// The alpha the item is drawn at: its own times its ancestors'; 0 when
	// one of them is hidden.
	float GetDrawnAlpha() const;
	void SetAlpha(float alpha) { m_fAlpha = alpha; }
	UI32 GetFlags() const { return m_uiFlags; }
	// An IUIListViewItem (or a subclass), without the virtual class query.
	bool IsListEntry() const { return m_bListEntry; }
	// Asks for the two cache lines of the item's head, where a list's
	// layout finds everything it reads of an entry but its size and
	// margins. A hint only.
	void PrefetchHead() const {
		PrefetchLine(this);
		PrefetchLine(reinterpret_cast<const char*>(this) + 64);
	}
	void SetFlags(UI32 flags) { m_uiFlags = flags; }
	const String& GetName() const { return m_Name; }

	// ---- the children's passes, for items that draw their children
	// themselves
	void UpdateChildren(SUIUpdateContext& ctx);
	void RenderChildren(SUIRenderContext& ctx, const Rect& innerClip);
	bool TouchChildren(SUIInputContext& ctx, const Rect& touchArea);

protected:
	// Content = frame inset by the margins. A list easing its entries moves
	// each of them every frame, so classes that keep their margins as four
	// floats (left, right, top, bottom) hand the tree those fields and the
	// move reads them without the virtual query; the rest are asked.
	void UpdateContentRect() { UpdateContentRect(LoadLanes(m_Frame)); }
	void UpdateContentRect(const RectLanes& frame) {
		if (m_pMarginFields) {
			const RectLanes margins = LoadLanes(m_pMarginFields);
			CheckMarginFields(margins[0], margins[1], margins[2], margins[3]);
			m_Content = StoreLanes(InsetLanes(frame, margins));
			return;
		}
		float l, r, t, b;
		GetMargins(l, r, t, b);
		m_Content = StoreLanes(InsetLanes(frame, RectLanes {l, r, t, b}));
	}
	// The fields GetMargins answers from, or null to ask it. A subclass
	// that answers otherwise sets this back to null in its constructor.
	void SetMarginFields(const float* pFields) { m_pMarginFields = pFields; }
	// SetRect's tail once the width or height changed: the item's and its
	// children's resize hooks.
	void OnFrameResized();

private:
	// Builds with assertions hold the fields to GetMargins' answer, so a
	// subclass that overrides it and keeps its base's fields is caught.
#ifdef NDEBUG
	void CheckMarginFields(float, float, float, float) const {}
#else
	void CheckMarginFields(float l, float r, float t, float b) const;
#endif
	const float* m_pMarginFields = nullptr;

protected:
	// What a list's layout reads and writes of each entry every frame lies
	// here at the object's head, beside the virtual table's pointer and the
	// margin fields' address: with the rest of the item in between they
	// spread over three cache lines of every entry.
	Rect m_Frame;
	Rect m_Content;
	float m_fAlpha = 1.0f;
	UI32 m_uiFlags = 0;
	UI8 m_ucOnScreen = 1;
	// Set by the list view's entry class for its whole life: the list asks
	// each child every frame whether it is an entry, and the answer is
	// fixed from construction.
	bool m_bListEntry = false;
	// The list entry's new flag (not yet placed by a layout), kept beside
	// the entry mark: a layout reads it for every entry every frame, and
	// among the entry's own fields it would cost a cache line of its own.
	bool m_bListEntryNew = true;

	TArray<TSmartPtr<IUIItem>> m_aChildren;
	TArray<TWeakRef<IUIItem>> m_aPendingRemovals;
	TWeakRef<IUIItem> m_Parent;
	Vec2f m_vScroll;
	TArray<String> m_aCommands;
	String m_Name;
	DBRef m_Style;
};

// Within its scope the text lines the batchers draw are filed under the
// item (the layout probe behind "ui_tree"); the owner before comes back at
// its end.
class CUITextOwnerScope {
public:
	explicit CUITextOwnerScope(const IUIItem* pItem);
	~CUITextOwnerScope();
	CUITextOwnerScope(const CUITextOwnerScope&) = delete;
	CUITextOwnerScope& operator=(const CUITextOwnerScope&) = delete;

private:
	const void* m_pOuter;
};

// The overlap of two rectangles; the zero rectangle when it is empty.
Rect UIIntersectRects(const Rect& a, const Rect& b);

// Strict on both axes: rectangles that only share an edge do not overlap.
inline bool UIRectsOverlap(const Rect& a, const Rect& b) {
	return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace vorn
