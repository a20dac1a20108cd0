/*
 * Implements the item tree's per-frame passes, its editing operations and its geometry. Update,
 * drawing and touch share one pattern: the context's origin is moved to the item's content corner
 * for the children and put back afterwards, so each child's frame is read relative to its parent's
 * content. Drawing also decides what is live: it sets or clears m_ucOnScreen, which Update and
 * OnTouch consult in the next frame. Children may edit the tree from inside a pass, so the loops
 * over them re-read the count and hold a counted reference to the running child. RemoveFromParent
 * defers to the parent's next update, while RemoveChild acts at once.
 */
#include "game/ui/view/UIItem.h"

#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/view/UIView.h"
#include "game/ui/view/UIViewController.h"

#include <cassert>

namespace vorn {

VORN_DEFINE_CLASS(IUIItem, IObject);

// Takes the larger of the two left and top edges and the smaller of the two right and bottom
// edges. For example (0, 0, 100, 50) and (80, 40, 50, 50) give corners (80, 40) and (100, 50), so
// the result is (80, 40, 20, 10).
Rect UIIntersectRects(const Rect& a, const Rect& b) {
	const float x0 = a.x > b.x ? a.x : b.x;
	const float y0 = a.y > b.y ? a.y : b.y;
	const float x1 = a.x + a.w < b.x + b.w ? a.x + a.w : b.x + b.w;
	const float y1 = a.y + a.h < b.y + b.h ? a.y + a.h : b.y + b.h;
	// Rectangles that are apart would give a negative size, and ones that only touch a zero size;
	// both become the zero rectangle.
	if (x1 - x0 <= 0.0f || y1 - y0 <= 0.0f)
		return Rect();
	return Rect(x0, y0, x1 - x0, y1 - y0);
}

IUIItem::IUIItem() {}

IUIItem::~IUIItem() {}

// ---- the frame's passes ------------------------------------------------------

void IUIItem::Update(SUIUpdateContext& ctx) {
	// An item that the last draw marked off screen is skipped with its whole subtree. Its pending
	// removals and queued lines wait too, until it is drawn again or UpdateWhenHidden lets it
	// through.
	if (!IsVisible() && !UpdateWhenHidden())
		return;
	OnUpdate(ctx);
	UpdateChildren(ctx);
	OnPostUpdate(ctx);
}

void IUIItem::UpdateChildren(SUIUpdateContext& ctx) {
	// Without children the removals and the lines wait for the first child.
	if (m_aChildren.IsEmpty())
		return;
	const Vec2f origin = ctx.m_vOrigin;
	// Children are placed relative to the content rectangle. The origin is restored at the end, so
	// OnPostUpdate sees the same one as OnUpdate did.
	ctx.m_vOrigin += Vec2f(m_Content.x, m_Content.y);
	// The count is read again each step: children added during the pass
	// update in it. A child may remove itself or its siblings at once from
	// inside its update; the hold keeps it alive until it has returned.
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
		TSmartPtr<IUIItem> spChild = m_aChildren[i];
		spChild->Update(ctx);
	}
	// The links are weak: an item that died after asking gives null and is skipped. One that has
	// since moved to another parent is not found by RemoveChild and stays where it is.
	for (UI32 i = 0; i < m_aPendingRemovals.GetCount(); ++i)
		if (IUIItem* pItem = m_aPendingRemovals[i].Get())
			RemoveChild(pItem);
	m_aPendingRemovals.RemoveAll();
	if (!m_aCommands.IsEmpty()) {
		CEngineGameApp* pApp = EngineApp();
		// Because the count is re-read, a line queued by a running line executes in this same
		// loop. Without an application the lines are dropped.
		for (UI32 i = 0; i < m_aCommands.GetCount(); ++i) {
			// A copy: the line may queue further lines here while it runs.
			const String line = m_aCommands[i];
			if (pApp)
				pApp->ExecuteCommand(line.GetText());
		}
		m_aCommands.RemoveAll();
	}
	ctx.m_vOrigin = origin;
}

void IUIItem::Render(SUIRenderContext& ctx, const Rect& clip) {
	// An alpha below the threshold ends up here even though the parent has just set the on-screen
	// mark. Clearing the mark for the whole subtree keeps the descendants from passing as visible
	// on the strength of an older frame.
	if (!IsVisible()) {
		MarkOnScreen(false);
		return;
	}
	const Rect content(m_Content.x + ctx.m_vOrigin.x, m_Content.y + ctx.m_vOrigin.y, m_Content.w, m_Content.h);
	const Rect inner = UIIntersectRects(content, clip);
	const float alpha = ctx.m_fAlpha;
	// The context carries the product of the alphas down the tree: an item at 0.5 inside a parent
	// at 0.5 draws at 0.25. The saved value is put back before returning, so siblings are not
	// dimmed by it.
	ctx.m_fAlpha *= m_fAlpha;
	// Covers OnDraw, the children and OnDrawOver. Each child's Render opens its own scope and
	// restores this one, so text drawn in OnDrawOver is filed under this item again.
	const CUITextOwnerScope owner(this);
	OnDraw(ctx);
	// A leaf has nothing to clip: its pass pushes no clip (a clip change breaks the batch).
	if (!(m_uiFlags & UI_ITEM_SELF_DRAWN_CHILDREN) && !m_aChildren.IsEmpty()) {
		CDrawBase* pDraw = ctx.m_pDraw;
		if (pDraw)
			pDraw->PushClipRect(inner, true);
		RenderChildren(ctx, inner);
		if (pDraw)
			pDraw->PopClipRect();
	}
	OnDrawOver(ctx);
	ctx.m_fAlpha = alpha;
}

// Scopes nest like a stack: each remembers the owner it replaced, so they must end in the reverse
// order of their creation.
CUITextOwnerScope::CUITextOwnerScope(const IUIItem* pItem) : m_pOuter(CDrawBase::GetTextOwner()) {
	CDrawBase::SetTextOwner(pItem);
}

CUITextOwnerScope::~CUITextOwnerScope() { CDrawBase::SetTextOwner(m_pOuter); }

void IUIItem::RenderChildren(SUIRenderContext& ctx, const Rect& innerClip) {
	if (m_aChildren.IsEmpty())
		return;
	const Vec2f origin = ctx.m_vOrigin;
	ctx.m_vOrigin += Vec2f(m_Content.x, m_Content.y);
	CDrawBase* pDraw = ctx.m_pDraw;
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
		TSmartPtr<IUIItem> spChild = m_aChildren[i];
		// An unclipped child skips the overlap test and gets the whole screen as its clip, so it
		// can draw outside its parent. Without a batcher that clip is the empty rectangle.
		if (spChild->m_uiFlags & UI_ITEM_UNCLIPPED) {
			const Rect screen = pDraw ? pDraw->GetScreenRect() : Rect();
			if (pDraw)
				pDraw->PushClipRect(screen, false);
			// Must be set before Render, which returns early while the mark is 0. This is how an
			// item hidden in an earlier frame comes back.
			spChild->m_ucOnScreen = 1;
			spChild->Render(ctx, screen);
			if (pDraw)
				pDraw->PopClipRect();
			continue;
		}
		// The test uses the child's frame, not its content, moved to the screen by the shifted
		// origin. A child wholly outside the clip is not drawn and loses its mark, and so do all
		// its descendants.
		const Rect& f = spChild->m_Frame;
		if (UIRectsOverlap(innerClip, Rect(f.x + ctx.m_vOrigin.x, f.y + ctx.m_vOrigin.y, f.w, f.h))) {
			spChild->m_ucOnScreen = 1;
			spChild->Render(ctx, innerClip);
		} else {
			spChild->MarkOnScreen(false);
		}
	}
	ctx.m_vOrigin = origin;
}

bool IUIItem::OnTouch(SUIInputContext& ctx) {
	// With self-drawn children the item's own class has to call TouchChildren, with the touch area
	// it wants.
	if (!IsVisible() || (m_uiFlags & UI_ITEM_SELF_DRAWN_CHILDREN))
		return false;
	const Rect area(m_Content.x + ctx.m_vOrigin.x, m_Content.y + ctx.m_vOrigin.y, m_Content.w, m_Content.h);
	return TouchChildren(ctx, area);
}

bool IUIItem::TouchChildren(SUIInputContext& ctx, const Rect& touchArea) {
	if (m_aChildren.IsEmpty())
		return false;
	const Vec2f origin = ctx.m_vOrigin;
	ctx.m_vOrigin += Vec2f(m_Content.x, m_Content.y);
	bool bTaken = false;
	// Runs backwards so that the child drawn last, which lies on top, is offered the touch first.
	// The first child to take it ends the loop.
	for (UI32 i = m_aChildren.GetCount(); i-- > 0;) {
		// A handler may have removed children behind the one it ran in.
		if (i >= m_aChildren.GetCount())
			continue;
		TSmartPtr<IUIItem> spChild = m_aChildren[i];
		const Rect& f = spChild->m_Frame;
		// This only culls by the parent's area; whether the touch point hits the child is left to
		// the child's own OnTouch.
		if (!(spChild->m_uiFlags & UI_ITEM_UNCLIPPED) &&
			!UIRectsOverlap(touchArea, Rect(f.x + ctx.m_vOrigin.x, f.y + ctx.m_vOrigin.y, f.w, f.h)))
			continue;
		if (spChild->OnTouch(ctx)) {
			bTaken = true;
			break;
		}
	}
	ctx.m_vOrigin = origin;
	return bTaken;
}

bool IUIItem::OnKey(const Event_GameKey& key, SUIInputContext& ctx) {
	// Same top-down order as for touches, but without culling and without moving the context's
	// origin.
	for (UI32 i = m_aChildren.GetCount(); i-- > 0;) {
		if (i >= m_aChildren.GetCount())
			continue;
		TSmartPtr<IUIItem> spChild = m_aChildren[i];
		if (spChild->OnKey(key, ctx))
			return true;
	}
	return false;
}

// ---- defaults ----------------------------------------------------------------

void IUIItem::GetMargins(float& left, float& right, float& top, float& bottom) const {
	left = right = top = bottom = 0.0f;
}

void IUIItem::GetSpacing(float& left, float& right, float& top, float& bottom) const {
	left = right = top = bottom = 0.0f;
}

#ifndef NDEBUG
void IUIItem::CheckMarginFields(float l, float r, float t, float b) const {
	float al, ar, at, ab;
	GetMargins(al, ar, at, ab);
	// Compared exactly, without a tolerance, because the fields should hold the very floats that
	// GetMargins returns.
	assert(al == l && ar == r && at == t && ab == b);
	(void)al, (void)ar, (void)at, (void)ab, (void)l, (void)r, (void)t, (void)b;
}
#endif

// The threshold is one 256th: an alpha of 1/255 (about 0.0039216) still counts as visible, while
// 0.0039 does not.
bool IUIItem::IsVisible() const { return m_fAlpha >= 1.0f / 256.0f && m_ucOnScreen != 0; }

float IUIItem::GetDrawnAlpha() const {
	float alpha = 1.0f;
	for (const IUIItem* pItem = this; pItem; pItem = pItem->GetParent()) {
		if (!pItem->IsVisible())
			return 0.0f;
		alpha *= pItem->GetAlpha();
	}
	return alpha;
}

// The question climbs to the root. A root that does not override this answers with the safe
// rectangle of the host's batcher, or the empty rectangle when there is no host or no batcher.
Rect IUIItem::GetViewportRect() const {
	if (const IUIItem* pParent = GetParent())
		return pParent->GetViewportRect();
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	return pDraw ? pDraw->GetSafeRect() : Rect();
}

Rect IUIItem::GetSafeRect() const {
	if (const IUIItem* pParent = GetParent())
		return pParent->GetSafeRect();
	return GetViewportRect();
}

// Passed up until an ancestor overrides it; false means that none did and nothing was reserved.
bool IUIItem::ReserveEdge(I32 edge, float size) {
	IUIItem* pParent = GetParent();
	return pParent ? pParent->ReserveEdge(edge, size) : false;
}

// ---- the tree ----------------------------------------------------------------

IUIItem* IUIItem::AddChild(IUIItem* pChild, const String& name, const Rect& frame, const String& placement) {
	if (!pChild)
		return nullptr;
	// The order matters. The child is linked before it is styled, so ApplyStyle can already reach
	// its ancestors. The content rectangle follows the style, which may change the margins, and
	// Place comes last, when both rectangles are valid. The frame is assigned directly, so
	// attaching does not trigger OnResize.
	m_aChildren.Add(TSmartPtr<IUIItem>(pChild));
	pChild->m_Parent = this;
	pChild->m_Frame = frame;
	pChild->m_Name = name;
	// A local copy, so that the reference handed to ApplyStyle stays valid even if the child
	// replaces its style node during the call.
	const DBRef style = pChild->m_Style;
	pChild->ApplyStyle(style);
	pChild->UpdateContentRect();
	pChild->Place(frame, placement);
	return pChild;
}

void IUIItem::RemoveFromParent() {
	if (IUIItem* pParent = GetParent())
		pParent->AddPendingRemoval(this);
}

void IUIItem::AddPendingRemoval(IUIItem* pItem) {
	for (UI32 i = 0; i < m_aPendingRemovals.GetCount(); ++i)
		if (m_aPendingRemovals[i].Get() == pItem)
			return;
	m_aPendingRemovals.Add(TWeakRef<IUIItem>(pItem));
}

bool IUIItem::RemoveChild(IUIItem* pChild) {
	if (!pChild)
		return false;
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
		if (m_aChildren[i].Get() != pChild)
			continue;
		// The child goes only once the list is whole again: its destructor
		// may release items that look at this list.
		TSmartPtr<IUIItem> spKeep = pChild;
		m_aChildren.RemoveAt(i);
		return true;
	}
	return false;
}

void IUIItem::RemoveAllChildren() {
	// The copies keep the children alive until this function returns, so those released here are
	// destroyed when both lists are already empty.
	TArray<TSmartPtr<IUIItem>> children;
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
		children.Add(m_aChildren[i]);
	m_aChildren.RemoveAll();
	m_aPendingRemovals.RemoveAll();
}

bool IUIItem::BringChildToFront(IUIItem* pChild) {
	for (UI32 i = 0; pChild && i < m_aChildren.GetCount(); ++i) {
		if (m_aChildren[i].Get() != pChild)
			continue;
		// The list may hold the only reference, so without this one RemoveAt could destroy the
		// child before it is added again.
		TSmartPtr<IUIItem> spKeep = pChild;
		m_aChildren.RemoveAt(i);
		m_aChildren.Add(spKeep);
		return true;
	}
	return false;
}

bool IUIItem::SendChildToBack(IUIItem* pChild) {
	for (UI32 i = 0; pChild && i < m_aChildren.GetCount(); ++i) {
		if (m_aChildren[i].Get() != pChild)
			continue;
		TSmartPtr<IUIItem> spKeep = pChild;
		m_aChildren.RemoveAt(i);
		m_aChildren.Insert(0, spKeep);
		return true;
	}
	return false;
}

bool IUIItem::SwapChildren(UI32 a, UI32 b) {
	if (a >= m_aChildren.GetCount() || b >= m_aChildren.GetCount())
		return false;
	TSmartPtr<IUIItem> spA = m_aChildren[a];
	m_aChildren[a] = m_aChildren[b];
	m_aChildren[b] = spA;
	return true;
}

bool IUIItem::MoveChildTo(IUIItem* pChild, IUIItem* pNewParent) {
	if (!pChild || !pNewParent)
		return false;
	// Added before it is removed, so the child's reference count cannot reach zero in between.
	// With the same parent on both sides, RemoveChild finds the older entry first: moving A within
	// A, B, C gives A, B, C, A and then B, C, A.
	pNewParent->m_aChildren.Add(TSmartPtr<IUIItem>(pChild));
	pChild->m_Parent = pNewParent;
	RemoveChild(pChild);
	return true;
}

UIViewController* IUIItem::GetViewController() const {
	const IUIItem* pTop = GetParent();
	if (!pTop)
		return nullptr;
	while (const IUIItem* pUp = pTop->GetParent())
		pTop = pUp;
	return IsKindOf(pTop, &UIViewController::s_ClassDesc) ? const_cast<UIViewController*>(static_cast<const UIViewController*>(pTop))
														  : nullptr;
}

IUIView* IUIItem::FindEnclosingView() const {
	for (const IUIItem* pItem = this; pItem; pItem = pItem->GetParent())
		if (IsKindOf(pItem, &IUIView::s_ClassDesc))
			return const_cast<IUIView*>(static_cast<const IUIView*>(pItem));
	return nullptr;
}

IUIItem* IUIItem::FindChild(const String& name) const {
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
		if (m_aChildren[i]->m_Name == name)
			return m_aChildren[i].Get();
	return nullptr;
}

IUIItem* IUIItem::FindDescendant(const String& name) const {
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
		IUIItem* pChild = m_aChildren[i].Get();
		if (pChild->m_Name == name)
			return pChild;
		if (IUIItem* pFound = pChild->FindDescendant(name))
			return pFound;
	}
	return nullptr;
}

void IUIItem::QueueCommand(const String& line) { m_aCommands.Add(line); }

UI32 IUIItem::CountChildViews(I32 kind) const {
	UI32 count = 0;
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
		const IUIItem* pChild = m_aChildren[i].Get();
		if (IsKindOf(pChild, &IUIView::s_ClassDesc) && static_cast<const IUIView*>(pChild)->GetViewKind() == kind)
			++count;
	}
	return count;
}

// ---- focus -------------------------------------------------------------------

bool IUIItem::HasFocus() const {
	const IUIView* pView = FindEnclosingView();
	return pView && pView->GetFocusedItem() == this && IUIView::GetFocusTop() == pView;
}

bool IUIItem::TakeFocus() {
	// An enabled item outside any view fails here without asking its children.
	if (IsEnabled()) {
		IUIView* pView = FindEnclosingView();
		if (!pView)
			return false;
		pView->SetFocus(this);
		return true;
	}
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
		TSmartPtr<IUIItem> spChild = m_aChildren[i];
		if (spChild->TakeFocus())
			return true;
	}
	return false;
}

// ---- geometry ----------------------------------------------------------------

void IUIItem::OnFrameResized() {
	// SetRect has already updated both rectangles when this runs. The item's own hook goes first,
	// so the children are told of the frame as that hook left it.
	OnResize(m_Frame);
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
		TSmartPtr<IUIItem> spChild = m_aChildren[i];
		spChild->OnParentResize(m_Frame);
	}
}

// Sizes the frame to the furthest right and bottom edges of the children, measured from the
// content's corner. Children (0, 0, 50, 20) and (10, 30, 60, 10) reach 70 by 40; with margins of 5
// and no extra the frame becomes 80 by 50. Without children only the extra and the margins remain.
void IUIItem::FitToChildren(float extraWidth, float extraHeight) {
	float w = 0.0f, h = 0.0f;
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
		const Rect& f = m_aChildren[i]->m_Frame;
		// The first child sets the extent even when its edge is negative; starting from 0 alone
		// would ignore it.
		if (i == 0 || f.x + f.w > w)
			w = f.x + f.w;
		if (i == 0 || f.y + f.h > h)
			h = f.y + f.h;
	}
	float l, r, t, b;
	GetMargins(l, r, t, b);
	SetRect(Rect(m_Content.x - l, m_Content.y - t, w + extraWidth + l + r, h + extraHeight + t + b));
}

Rect IUIItem::ContentToFrame(const Rect& content) const {
	float l, r, t, b;
	GetMargins(l, r, t, b);
	return Rect(content.x - l, content.y - t, content.w + l + r, content.h + t + b);
}

// Adds the content corner and rounded scroll offset of each item up to the root. In a root with
// content at (100, 40) and scroll (0, -12.4), the local point (5, 5) lands at (105, 33).
Vec2f IUIItem::LocalToScreenPoint(const Vec2f& point, bool bIncludeSelf) const {
	Vec2f p = point;
	for (const IUIItem* pItem = bIncludeSelf ? this : GetParent(); pItem; pItem = pItem->GetParent())
		p += Vec2f(pItem->m_Content.x, pItem->m_Content.y) + pItem->GetRoundedScrollOffset();
	return p;
}

Vec2f IUIItem::ScreenToLocalPoint(const Vec2f& point, bool bIncludeSelf) const {
	Vec2f p = point;
	for (const IUIItem* pItem = bIncludeSelf ? this : GetParent(); pItem; pItem = pItem->GetParent())
		p -= Vec2f(pItem->m_Content.x, pItem->m_Content.y) + pItem->GetRoundedScrollOffset();
	return p;
}

// Only the corner is converted; the tree has no scaling, so the size is the same in every space.
Rect IUIItem::LocalToScreen(const Rect& rect, bool bIncludeSelf) const {
	const Vec2f p = LocalToScreenPoint(Vec2f(rect.x, rect.y), bIncludeSelf);
	return Rect(p.x, p.y, rect.w, rect.h);
}

Rect IUIItem::ScreenToLocal(const Rect& rect, bool bIncludeSelf) const {
	const Vec2f p = ScreenToLocalPoint(Vec2f(rect.x, rect.y), bIncludeSelf);
	return Rect(p.x, p.y, rect.w, rect.h);
}

Vec2f IUIItem::GetRoundedScrollOffset() const { return Vec2f(UIRound(m_vScroll.x), UIRound(m_vScroll.y)); }

// ---- style and text ----------------------------------------------------------

DBRef IUIItem::GetStyleChild(const char* name, const DBRef& fallback) const {
	const DBRef child = m_Style.FindChild(name);
	return child.IsValid() ? child : fallback;
}

// The children go first, so a parent's ApplyStyle can measure or arrange children that already
// carry the new style.
void IUIItem::ReapplyStyleTree() {
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
		TSmartPtr<IUIItem> spChild = m_aChildren[i];
		spChild->ReapplyStyleTree();
	}
	ReapplyStyle();
}

void IUIItem::RefreshTextTree() {
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
		TSmartPtr<IUIItem> spChild = m_aChildren[i];
		spChild->RefreshTextTree();
	}
	RefreshText();
}

void IUIItem::MarkOnScreen(bool bOn) {
	m_ucOnScreen = bOn ? 1 : 0;
	// The recursion is needed because the children of a culled item are not rendered and so could
	// not clear their own marks.
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
		m_aChildren[i]->MarkOnScreen(bOn);
}

} // namespace vorn
