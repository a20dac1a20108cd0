#include "game/ui/controls/UIListView.h"

#include "engine/core/math/Math.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/input/GameTouch.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

namespace vorn {

VORN_DEFINE_CLASS(IUIListViewItem, UIButtonCtrl);
VORN_DEFINE_CLASS(UIListView, UIScrollView);

// The item is the entry's first base at offset 0, so its offsets are the
// entry's; offsetof on a class with virtual functions is GCC's and Clang's
// extension, exact for single non-virtual bases.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const std::uintptr_t IUIListViewItem::LAYOUT_LINE_MARGINS = offsetof(IUIListViewItem, m_afMargins);
const std::uintptr_t IUIListViewItem::LAYOUT_LINE_SIZE = offsetof(IUIListViewItem, m_fHeight);
#pragma GCC diagnostic pop
const std::uintptr_t IUIListViewItem::LAYOUT_LINE_SUBCLASS = sizeof(IUIListViewItem);

namespace {

// Edges included.
bool InsideList(const Rect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

// Below this squared distance an eased entry counts as arrived.
constexpr float kArrived = 0.01f;
// The share of the way left after 1/60 s of eased placement.
constexpr float kLayoutKeep = 0.8f;
// Children ahead whose lines the column asks for: a few entries' work
// covers a read from the second-level cache.
constexpr UI32 LAYOUT_READ_AHEAD = 8;

} // namespace

// ---- the entry -------------------------------------------------------------------

IUIListViewItem::IUIListViewItem(const DBRef& style, const String& textKey) : UIButtonCtrl(nullptr, style, textKey) {
	SetAlpha(1.0f);
	m_bListEntry = true;
	// The layout's line offsets are taken from the entry's address.
	assert(static_cast<const void*>(static_cast<const IUIItem*>(this)) == static_cast<const void*>(this));
}

IUIListViewItem::~IUIListViewItem() {}

void IUIListViewItem::OnUpdate(SUIUpdateContext& ctx) { UIButtonCtrl::OnUpdate(ctx); }

void IUIListViewItem::ApplyStyle(const DBRef& style) {
	UIButtonCtrl::ApplyStyle(style);
	const Color4 white;
	m_ColFrameSelected = GetStyleColor(style, "col_frame_selected", white);
	m_ColBorderSelected = GetStyleColor(style, "col_border_selected", white);
	m_ColGlossSelected = GetStyleColor(style, "col_gloss_selected", white);
	m_ColIconSelected = GetStyleColor(style, "col_icon_selected", white);
	m_ColTextSelected = GetStyleColor(style, "col_text_selected", white);
}

void IUIListViewItem::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	// The tree has multiplied the item's alpha in already.
	const float A = Clamp01(ctx.m_fAlpha);
	const Color4 *pFrame, *pBorder, *pGloss, *pIcon, *pText;
	if (m_bSelected) {
		pFrame = &m_ColFrameSelected;
		pBorder = &m_ColBorderSelected;
		pGloss = &m_ColGlossSelected;
		pIcon = &m_ColIconSelected;
		pText = &m_ColTextSelected;
	} else {
		const bool bHl = m_bPressed;
		pFrame = &m_aColors[bHl ? COL_FRAME_HL : COL_FRAME];
		pBorder = &m_aColors[bHl ? COL_BORDER_HL : COL_BORDER];
		pGloss = &m_aColors[bHl ? COL_GLOSS_HL : COL_GLOSS];
		pIcon = &m_aColors[bHl ? COL_ICON_HL : COL_ICON];
		pText = &m_aColors[bHl ? COL_TEXT_HL : COL_TEXT];
	}
	const Rect r(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	m_FrameBox.Draw(pDraw, r, *pFrame, A);
	m_GlossBox.Draw(pDraw, r, *pGloss, A);
	m_BorderBox.Draw(pDraw, r, *pBorder, A);
	DrawIconAndLabel(ctx, r, *pIcon, *pText);
}

// ---- the list --------------------------------------------------------------------

UIListView::UIListView(IUICtrlDelegate* pOwner, const DBRef& style) : UIScrollView(pOwner, style) {}

UIListView::~UIListView() {}

void UIListView::ApplyStyle(const DBRef& style) {
	UIScrollView::ApplyStyle(style);
	m_fItemSpacing = GetStyleReal(style, "item_spacing", 4.0f);
	m_iLayout = style.GetI32("layout", LAYOUT_LINEAR);
	m_EmptyMsg = style.GetString("str_empty_msg", EmptyString());
	m_SndDrag.ReadFromStyle(style, "snd_drag", "");
	m_SndDragCancel.ReadFromStyle(style, "snd_drag_cancel", "");
	m_SndDrop.ReadFromStyle(style, "snd_drop", "");
}

void UIListView::OnResize(const Rect& frame) {
	(void)frame;
	Layout(0.0f);
}

void UIListView::AddItem(IUIListViewItem* pItem, bool bRelayout) {
	if (pItem)
		AddItem(pItem, pItem->GetName(), bRelayout);
}

void UIListView::AddItem(IUIListViewItem* pItem, const String& name, bool bRelayout) {
	if (!pItem)
		return;
	AddChild(pItem, name, Rect(), EmptyString());
	pItem->SetDelegate(this);
	if (bRelayout)
		Layout(0.0f);
}

namespace {

inline IUIListViewItem* AsEntry(IUIItem* pChild) {
	return pChild->IsListEntry() ? static_cast<IUIListViewItem*>(pChild) : nullptr;
}

} // namespace

Rect UIListView::NextTarget(const IUIListViewItem& item, const Rect& area, float& cx, float& cy) const {
	const float s = m_fItemSpacing;
	const bool bShown = item.GetAlpha() > HIDDEN_ALPHA;
	if (m_iLayout == LAYOUT_LINEAR) {
		if (!IsHorizontal()) {
			const float h = item.GetItemHeight() * m_fItemScale;
			if (bShown)
				cy += s + h;
			return Rect(area.x, bShown ? cy - s - h : cy, area.w, h);
		}
		const float w = item.GetItemWidth() * m_fItemScale;
		if (bShown)
			cx += s + w;
		return Rect(bShown ? cx - s - w : cx, area.y, w, area.h);
	}
	if (m_iLayout == LAYOUT_FLOW) {
		const float w = item.GetItemWidth() * m_fItemScale, h = item.GetItemHeight() * m_fItemScale;
		// Hidden entries wrap too, and an entry wider than the area starts
		// a new row even when it would be the first in its row.
		if (cx + w > area.x + area.w) {
			cx = area.x;
			cy += s + h;
		}
		const Rect target(cx, cy, w, h);
		if (bShown)
			cx += s + w;
		return target;
	}
	return item.GetFrame();
}

// Inlined into the layout's loops, where it runs once an entry a frame.
[[gnu::always_inline]] inline void UIListView::PlaceEntry(IUIListViewItem& item, const Rect& target, bool bAnimated,
	float t) {
	// In lanes: each component's steps are the scalar ones, made at once.
	const RectLanes cur = LoadLanes(item.GetFrame());
	const RectLanes to = LoadLanes(target);
	if (bAnimated && !item.IsNew()) {
		const RectLanes d = to - cur;
		if (PairSumsAbove(d * d, kArrived)) {
			item.SetRectLanes(cur + d * t);
			return;
		}
	}
	// Written only when it changes: an entry at rest is only read.
	item.SetRectLanes(to);
	if (item.IsNew())
		item.SetNew(false);
}

void UIListView::Layout(float dt) {
	const Rect area = GetContentArea();
	float cx = area.x, cy = area.y;
	const bool bAnimated = dt > 0.0f && m_iLayout != LAYOUT_FLOW;
	const float t = bAnimated ? 1.0f - std::pow(kLayoutKeep, 60.0f * dt) : 1.0f;
	if (m_iLayout == LAYOUT_LINEAR && !IsHorizontal()) {
		// The column, most lists' layout, with NextTarget's vertical case
		// written into the loop (the same sums in the same order): a layout
		// every frame makes this the list's hottest path. The running y is
		// a local of its own: the cursor's address goes to NextTarget, which
		// would keep it in memory here too.
		const float s = m_fItemSpacing, scale = m_fItemScale;
		float y = cy;
		const UI32 count = m_aChildren.GetCount();
		const TSmartPtr<IUIItem>* pChildren = m_aChildren.GetData();
		// Each entry is an allocation of its own, so the loop asks for the
		// lines of the child a few places ahead while it places this one.
		// The lines past an entry's head lie at the same offsets in every
		// entry, so they are asked for at the child's address without
		// reading the child to learn whether it is an entry: that read
		// would itself wait for the child's head unless asked for further
		// ahead still, and for a child that is not an entry the hint only
		// goes unused.
		for (UI32 i = 0; i < count; ++i) {
			if (i + LAYOUT_READ_AHEAD < count) {
				const IUIItem* pAhead = pChildren[i + LAYOUT_READ_AHEAD].Get();
				pAhead->PrefetchHead();
				const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(pAhead);
				PrefetchAddress(ahead + IUIListViewItem::LAYOUT_LINE_MARGINS);
				PrefetchAddress(ahead + IUIListViewItem::LAYOUT_LINE_SIZE);
				PrefetchAddress(ahead + IUIListViewItem::LAYOUT_LINE_SUBCLASS);
			}
			IUIListViewItem* pItem = AsEntry(pChildren[i].Get());
			if (!pItem)
				continue;
			// The height before the alpha: a float read before the call
			// would have to be kept in memory across it.
			const float h = pItem->GetItemHeight() * scale;
			const bool bShown = pItem->GetAlpha() > HIDDEN_ALPHA;
			if (bShown)
				y += s + h;
			PlaceEntry(*pItem, Rect(area.x, bShown ? y - s - h : y, area.w, h), bAnimated, t);
		}
		return;
	}
	if (m_iLayout != LAYOUT_FLOW) {
		// Nothing to align: each entry is placed as its target is known.
		for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
			if (IUIListViewItem* pItem = AsEntry(m_aChildren[i].Get()))
				PlaceEntry(*pItem, NextTarget(*pItem, area, cx, cy), bAnimated, t);
		return;
	}
	float minX = 0.0f, maxX = 0.0f;
	bool bAny = false;
	m_aTargets.RemoveAll();
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
		const IUIListViewItem* pItem = AsEntry(m_aChildren[i].Get());
		if (!pItem)
			continue;
		const Rect target = NextTarget(*pItem, area, cx, cy);
		if (!bAny || target.x < minX)
			minX = target.x;
		if (!bAny || target.x + target.w > maxX)
			maxX = target.x + target.w;
		bAny = true;
		m_aTargets.Add(target);
	}
	// The block is aligned whatever the orientation.
	float shift = 0.0f;
	if (m_iContentAlignH == 1)
		shift = (area.w - (maxX - minX)) / 2;
	else if (m_iContentAlignH == 2)
		shift = area.w - (maxX - minX);
	UI32 n = 0;
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
		IUIListViewItem* pItem = AsEntry(m_aChildren[i].Get());
		if (!pItem)
			continue;
		Rect target = m_aTargets[n++];
		target.x += shift;
		PlaceEntry(*pItem, target, false, 1.0f);
	}
}

// ---- selection -------------------------------------------------------------------

void UIListView::SelectItem(IUIListViewItem* pItem, bool bActivated) {
	if (!pItem)
		return;
	IUIListViewItem* pPrevious = m_Selected.Get();
	if (pItem == pPrevious) {
		if (bActivated)
			NotifyDelegate(this, 0);
		return;
	}
	if (pPrevious)
		pPrevious->SetSelected(false);
	m_Selected = pItem;
	pItem->SetSelected(true);
	if (!m_pDelegate)
		return;
	// Code 1: the list moved the selection itself (a drag start).
	if (m_pDelegate->OnCtrlEvent(this, bActivated ? 0 : 1) != 0)
		return;
	pItem->SetSelected(false);
	m_Selected = pPrevious;
	if (pPrevious)
		pPrevious->SetSelected(true);
}

void UIListView::SelectItemByName(const String& name, bool bActivated) {
	IUIItem* pChild = FindChild(name);
	if (pChild && IsKindOf(pChild, &IUIListViewItem::s_ClassDesc))
		SelectItem(static_cast<IUIListViewItem*>(pChild), bActivated);
}

void UIListView::ClearSelection() {
	if (IUIListViewItem* pItem = m_Selected.Get())
		pItem->SetSelected(false);
	m_Selected.Reset();
}

I32 UIListView::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	if (!pSender || !IsKindOf(pSender, &IUIListViewItem::s_ClassDesc))
		return 0;
	SelectItem(static_cast<IUIListViewItem*>(pSender), code == 0);
	return 1;
}

// ---- press, hold and drag --------------------------------------------------------

Vec2f UIListView::PressPoint(float x, float y) const {
	return ScreenToLocalPoint(Vec2f(x, y), false) - GetScrollOffset();
}

void UIListView::StopHold() {
	m_fHoldTimer = 0.0f;
	if (IUIListViewItem* pItem = m_Candidate.Get())
		pItem->SetHeld(false);
}

bool UIListView::OnTouch(SUIInputContext& ctx) {
	CGameTouchInput* pTouch = ctx.m_pTouch;
	if (!pTouch)
		return UIScrollView::OnTouch(ctx);
	const I32 state = pTouch->m_iState;
	const float sx = pTouch->m_Start.m_fX, sy = pTouch->m_Start.m_fY;
	const Rect content(m_Content.x + ctx.m_vOrigin.x, m_Content.y + ctx.m_vOrigin.y, m_Content.w, m_Content.h);
	if (pTouch->m_bNew && InsideList(content, sx, sy)) {
		m_Candidate.Reset();
		for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
			IUIItem* pChild = m_aChildren[i].Get();
			if (!IsKindOf(pChild, &IUIListViewItem::s_ClassDesc))
				continue;
			IUIListViewItem* pItem = static_cast<IUIListViewItem*>(pChild);
			if (!pItem->IsDraggable() || !pItem->IsVisible() ||
				!InsideList(pItem->LocalToScreen(pItem->GetFrame(), false), sx, sy))
				continue;
			m_Candidate = pItem;
			m_vPress = PressPoint(sx, sy);
			m_fHoldTimer = 0.01f;
			break;
		}
	}
	if (!pTouch->m_bDown) {
		StopHold();
		m_Candidate.Reset();
	}
	if (IUIListViewItem* pCandidate = m_Candidate.Get()) {
		const float cx = pTouch->m_Current.m_fX, cy = pTouch->m_Current.m_fY;
		const Vec2f d = PressPoint(cx, cy) - m_vPress;
		const bool bAway = !InsideList(LocalToScreen(m_Frame, false), cx, cy) || d.x * d.x + d.y * d.y > PULL_DISTANCE * PULL_DISTANCE;
		bool bStart = bAway;
		if (m_fHoldTimer >= HOLD_DRAG_TIME) {
			StopHold();
			bStart = true;
		}
		if (bStart) {
			SelectItem(pCandidate, false);
			if (OnDragStart(*pTouch)) {
				m_Candidate.Reset();
				// The scroll view lets the touch go.
				pTouch->m_iState = GESTURE_SCROLLING;
			}
		}
	}
	const bool bTaken = UIScrollView::OnTouch(ctx);
	pTouch->m_iState = state;
	return bTaken;
}

void UIListView::Update(SUIUpdateContext& ctx) {
	UIScrollView::Update(ctx);
	if (m_fHoldTimer > 0.0f) {
		m_fHoldTimer += ctx.m_fDt;
		if (m_fHoldTimer >= HELD_TIME)
			if (IUIListViewItem* pItem = m_Candidate.Get())
				pItem->SetHeld(true);
	}
	if (IsDragging())
		StopHold();
	if (!m_Candidate.Get())
		m_fHoldTimer = 0.0f;
}

} // namespace vorn
