/*
 * Slides child items along one axis under a finger and draws them clipped, with a scroll bar on
 * top. Touches pass through the scroll state to the scroller; Update then advances the scroller,
 * turns its position into m_vScroll, updates the children and measures them, which sets the limits
 * for the next update. Positions are zero at the start of the content and negative further in. The
 * bounds in m_State are cleared by Update and grown by the measuring. Touch handling and drawing
 * shift the children by the same rounded offset, so a finger meets what is on screen.
 */
#include "game/ui/controls/UIScrollView.h"

#include "engine/draw/DrawBase.h"
#include "engine/platform/input/GameTouch.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIScrollView, IUICtrl);

namespace {

// Content that the view's finger had to hand over to an outer scroll view
// stops sooner than a fling of its own.
constexpr float kHandedOverFriction = 0.75f;
// Children this transparent do not make the content longer (the first
// one always counts).
constexpr float kHiddenChildAlpha = 0.04f;
// In pixels. A track shorter than this still wins: the thumb is cut to the track.
constexpr float kShortestThumb = 16.0f;
constexpr float kLowestHighlight = 0.05f;

// Edges included.
bool InsideScroll(const Rect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

Rect OnScreen(const Rect& r, const Vec2f& origin) { return Rect(r.x + origin.x, r.y + origin.y, r.w, r.h); }

} // namespace

// ---- the scroll state ------------------------------------------------------------

SUIScrollState::SUIScrollState() {
	m_Scroller.SetVertical();
	m_Scroller.SetSnapping(1, 100, false);
}

// Only grows the bounds; Update clears them. In a 400 pixel view, content from 0 to 1000 gives the
// range -600 to 0; content ending at 300 gives min(100, 0) = 0, so there is nowhere to scroll.
void SUIScrollState::ExtendBounds(float minX, float minY, float maxX, float maxY) {
	m_fMinX = std::min(m_fMinX, minX);
	m_fMinY = std::min(m_fMinY, minY);
	m_fMaxX = std::max(m_fMaxX, maxX);
	m_fMaxY = std::max(m_fMaxY, maxY);
	if (m_Scroller.IsVertical())
		m_Scroller.SetRange(std::min(m_View.h - m_fMaxY, m_fMinY), -m_fMinY);
	else
		m_Scroller.SetRange(std::min(m_View.w - m_fMaxX, m_fMinX), -m_fMinX);
}

I32 SUIScrollState::HandleTouch(SUIInputContext& ctx) {
	CGameTouchInput* pTouch = m_Touch.Get();
	if (!pTouch) {
		m_Touch = ctx.m_pTouch;
		pTouch = ctx.m_pTouch;
		m_bDragging = false;
	}
	// One finger scrolls the view: another is adopted only once this one's
	// record is gone.
	if (!pTouch || pTouch != ctx.m_pTouch)
		return 0;
	const bool bVertical = m_Scroller.IsVertical();
	// The threshold counts only until the drag starts; after that the finger may come back near
	// its start and still scroll.
	if (!m_bDragging) {
		const float moved = bVertical ? pTouch->m_Current.m_fY - pTouch->m_Start.m_fY
									  : pTouch->m_Current.m_fX - pTouch->m_Start.m_fX;
		if (!(std::fabs(moved) >= UIScrollView::SCROLL_THRESHOLD))
			return 0;
	}
	m_bDragging = pTouch->m_bDown;
	// OnTouch marks the touch before passing it to the children, so an inner view finds the mark
	// here. It ends its own drag below but still answers 1.
	if (pTouch->m_iState == UIScrollView::GESTURE_SCROLLING) {
		// An outer scroll view took the finger first.
		m_Scroller.SetFriction(kHandedOverFriction);
		m_bDragging = false;
	} else if (pTouch->m_bDown) {
		// The step since the last event, not since the start, so the content doesn't jump by the
		// threshold: start 100, previous 115, current 122 passes with 22 but moves the content by
		// 7.
		const float step = bVertical ? pTouch->m_Current.m_fY - pTouch->m_Previous.m_fY
									 : pTouch->m_Current.m_fX - pTouch->m_Previous.m_fX;
		m_Scroller.Drag(false, step, 1.0f);
		return 1;
	}
	// The fling starts from the last drag step.
	m_Scroller.EndDrag(0.0f);
	return 1;
}

// ---- the view --------------------------------------------------------------------

UIScrollView::UIScrollView(IUICtrlDelegate* pOwner, const DBRef& style) : IUICtrl(pOwner, EmptyString()) {
	m_Bg.m_iKind = SUIBox::KIND_NONE;
	SetStyleNode(style);
}

UIScrollView::~UIScrollView() {}

void UIScrollView::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	// Alpha is the first component, so the default is opaque black.
	m_ColBg = GetStyleColor(style, "col_bg", Color4(1.0f, 0.0f, 0.0f, 0.0f));
	m_ColScrollBar = GetStyleColor(style, "col_scroll_bar", Color4());
	m_fScrollBarThickness = GetStyleReal(style, "scroll_bar_thickness", 8.0f);
	// The order is that of m_afContentMargins, which other methods read by index.
	static const char* const kMarginKeys[4] = {
		"content_margin_left", "content_margin_right", "content_margin_top", "content_margin_bottom"};
	for (int i = 0; i < 4; ++i)
		m_afContentMargins[i] = GetStyleReal(style, kMarginKeys[i], 0.0f);
	m_iOrientation = style.GetI32("orientation", 0);
	if (IsHorizontal())
		m_State.m_Scroller.SetHorizontal();
	else
		m_State.m_Scroller.SetVertical();
	m_iContentAlignH = style.GetI32("content_align_h", 0);
	m_iContentAlignV = style.GetI32("content_align_v", 0);
	m_fRubberBandScrollable = GetStyleReal(style, "rubber_band_scrollable", 0.2f);
	m_fRubberBandStatic = GetStyleReal(style, "rubber_band_static", 0.2f);
	m_Bg.ReadFromStyle(style, "bg");
}

// The alignment is added here and not in the scroller, whose positions and limits stay free of it.
// The other axis keeps its offset.
void UIScrollView::SetAxisScroll(float value) {
	if (IsHorizontal())
		SetScrollOffset(m_fAlignX + value, m_vScroll.y);
	else
		SetScrollOffset(m_vScroll.x, m_fAlignY + value);
}

void UIScrollView::Update(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	// Starting from zero lets the content get shorter when children shrink, fade or go, and keeps
	// the origin inside the bounds.
	m_State.m_fMinX = m_State.m_fMinY = m_State.m_fMaxX = m_State.m_fMaxY = 0.0f;
	m_State.m_View = m_Content;
	CScroller& scroller = m_State.m_Scroller;
	scroller.SetOverscroll(m_fRubberBandScrollable, m_fRubberBandStatic);
	scroller.Update(m_State.m_bDragging, dt);
	const float value = scroller.GetPosition();
	// Gives the children an offset for this update, still with the alignment found by the last
	// one.
	SetAxisScroll(value);

	const bool bActive = scroller.IsAnimating() || scroller.IsDragging() || scroller.IsMoving() || m_fBarHold > 0.0f;
	// The powers make the fade independent of the frame rate. At 1/60 s steps a bar fading in goes
	// 0, 0.5, 0.75, and one fading out 1, 0.9, 0.81; a single 1/30 s step also reaches 0.75.
	const float k = bActive ? std::pow(2.0f, -60.0f * dt) : std::pow(0.9f, 60.0f * dt);
	m_fBarVisibility += ((bActive ? 1.0f : 0.0f) - m_fBarVisibility) * (1.0f - k);
	m_fBarHold = std::max(m_fBarHold - dt, 0.0f);

	const Vec2f origin = ctx.m_vOrigin;
	ctx.m_vOrigin += m_vScroll;
	IUICtrl::Update(ctx);
	ctx.m_vOrigin = origin;

	// Measured after the children's update, which may have changed their frames or alpha.
	UpdateContentBounds();
	m_fAlignX = m_fAlignY = 0.0f;
	const bool bHorizontal = IsHorizontal();
	const float length = bHorizontal ? m_Content.w : m_Content.h;
	const float extent = bHorizontal ? m_State.m_fMaxX - m_State.m_fMinX : m_State.m_fMaxY - m_State.m_fMinY;
	const I32 align = bHorizontal ? m_iContentAlignH : m_iContentAlignV;
	float offset = 0.0f;
	// In a 400 pixel view, content 100 long is put at 150 when centred and at 300 when aligned to
	// the end. Content 600 long would give -100 centred; the clamp makes that 0, so it begins at
	// its start.
	if (align == 1)
		offset = length / 2 - extent / 2;
	else if (align == 2)
		offset = length - extent;
	// The upper limit is kept from going below zero because std::clamp needs ordered limits.
	offset = std::clamp(offset, 0.0f, std::max(length, 0.0f));
	(bHorizontal ? m_fAlignX : m_fAlignY) = offset;
	// Same position, now with the new alignment, so drawing and touches don't lag an update
	// behind.
	SetAxisScroll(value);
}

// Without children nothing is measured, and the bounds and the scroller's limits stay as they are.
// EnsureRectVisible also calls this between updates, where the bounds can only grow.
void UIScrollView::UpdateContentBounds() {
	if (m_aChildren.IsEmpty())
		return;
	const Rect& first = m_aChildren[0]->GetFrame();
	float x0 = first.x, y0 = first.y, x1 = first.x + first.w, y1 = first.y + first.h;
	for (UI32 i = 1; i < m_aChildren.GetCount(); ++i) {
		const IUIItem* pChild = m_aChildren[i].Get();
		if (!(pChild->GetAlpha() > kHiddenChildAlpha))
			continue;
		const Rect& f = pChild->GetFrame();
		x0 = std::min(x0, f.x);
		y0 = std::min(y0, f.y);
		x1 = std::max(x1, f.x + f.w);
		y1 = std::max(y1, f.y + f.h);
	}
	m_State.ExtendBounds(x0 - m_afContentMargins[0], y0 - m_afContentMargins[2], x1 + m_afContentMargins[1],
		y1 + m_afContentMargins[3]);
}

Rect UIScrollView::GetContentArea() const {
	const float* m = m_afContentMargins;
	return Rect(m[0], m[2], m_Content.w - m[0] - m[1], m_Content.h - m[2] - m[3]);
}

void UIScrollView::ScrollTo(float position) { m_State.m_Scroller.SetPosition(position, false); }

void UIScrollView::EnsureVisible(IUIItem* pChild) {
	if (pChild)
		EnsureRectVisible(pChild->GetFrame());
}

void UIScrollView::EnsureRectVisible(const Rect& rect) {
	// Brings the limits up to date first, so a child placed since the last update can be reached.
	UpdateContentBounds();
	const Vec2f rounded = GetRoundedScrollOffset();
	if (m_iOrientation == 0) {
		const float s = rounded.y;
		const float bottom = rect.y + rect.h;
		// Leaves two pixels of room: in a 400 pixel view at offset 0, a bottom edge at 550 scrolls
		// to -152 and ends up at 398.
		if (s + bottom > m_Content.h)
			ScrollTo(m_Content.h - (bottom + 2));
		// Tested with the same offset: a rectangle longer than the view
		// shows its top.
		if (s + rect.y < 0)
			ScrollTo(2 - rect.y);
	} else if (m_iOrientation == 1) {
		const float s = rounded.x;
		const float left = m_afContentMargins[0];
		const float right = m_Content.w - m_afContentMargins[1];
		if (s + rect.x >= left && s + rect.x + rect.w <= right)
			return;
		// Of the two positions that show the rectangle, the one nearer to the current offset is
		// taken. With a view 300 wide, no margins and offset 0, a rectangle from 400 to 450 gives
		// -398 or -152, so -152.
		const float toLeft = left + 2 - rect.x;
		const float toRight = right - (rect.x + rect.w) - 2;
		ScrollTo(std::fabs(toLeft - s) < std::fabs(toRight - s) ? toLeft : toRight);
	}
}

// ---- input -----------------------------------------------------------------------

bool UIScrollView::OnTouch(SUIInputContext& ctx) {
	if (!IsVisible())
		return false;
	CGameTouchInput* pTouch = ctx.m_pTouch;
	// Passed on even without a touch, so that a tracked finger whose record is gone is dropped and
	// m_bDragging cleared.
	if (!pTouch) {
		m_State.HandleTouch(ctx);
		return false;
	}
	// The start of the touch decides, so a finger that leaves the view while dragging goes on
	// scrolling it.
	const float sx = pTouch->m_Start.m_fX, sy = pTouch->m_Start.m_fY;
	if (!InsideScroll(OnScreen(m_Frame, ctx.m_vOrigin), sx, sy))
		return false;
	const I32 state = pTouch->m_iState;
	if (m_State.HandleTouch(ctx))
		pTouch->m_iState = GESTURE_SCROLLING;
	bool bTaken = false;
	const Rect content = OnScreen(m_Content, ctx.m_vOrigin);
	if (InsideScroll(content, sx, sy)) {
		const Vec2f origin = ctx.m_vOrigin;
		ctx.m_vOrigin += GetRoundedScrollOffset();
		bTaken = TouchChildren(ctx, content);
		ctx.m_vOrigin = origin;
	}
	// The mark was for the children only; items behind the view get the touch in the state it came
	// in.
	pTouch->m_iState = state;
	return bTaken;
}

// ---- drawing ---------------------------------------------------------------------

void UIScrollView::Render(SUIRenderContext& ctx, const Rect& clip) {
	if (!IsVisible()) {
		MarkOnScreen(false);
		return;
	}
	const CUITextOwnerScope owner(this);
	const float saved = ctx.m_fAlpha;
	const float alpha = std::clamp(float(ctx.m_fAlpha * m_fAlpha), 0.0f, 1.0f);
	ctx.m_fAlpha = alpha;
	CDrawBase* pDraw = ctx.m_pDraw;
	if (pDraw)
		m_Bg.Draw(pDraw, OnScreen(m_Frame, ctx.m_vOrigin), m_ColBg, alpha);
	OnDraw(ctx);
	// Cut with the caller's clip as well, so a view inside another doesn't draw beyond the outer
	// one.
	const Rect inner = UIIntersectRects(OnScreen(m_Content, ctx.m_vOrigin), clip);
	if (pDraw)
		pDraw->PushClipRect(inner, true);
	const Vec2f origin = ctx.m_vOrigin;
	ctx.m_vOrigin += GetRoundedScrollOffset();
	RenderChildren(ctx, inner);
	ctx.m_vOrigin = origin;
	if (pDraw)
		pDraw->PopClipRect();
	OnDrawOver(ctx);
	// Drawn after the content clip is popped, since the bar lies along the frame's edge, which may
	// be outside the content rectangle.
	DrawScrollBar(ctx, alpha);
	if (m_fGlow >= kLowestHighlight)
		DrawHighlight(ctx);
	ctx.m_fAlpha = saved;
}

void UIScrollView::DrawScrollBar(SUIRenderContext& ctx, float alpha) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const bool bHorizontal = IsHorizontal();
	const Rect frame = OnScreen(m_Frame, ctx.m_vOrigin);
	const float frameLength = bHorizontal ? frame.w : frame.h;
	const float extent = bHorizontal ? m_State.m_fMaxX - m_State.m_fMinX : m_State.m_fMaxY - m_State.m_fMinY;
	const float boundsMin = bHorizontal ? m_State.m_fMinX : m_State.m_fMinY;
	// Also keeps the divisor extent - frameLength below above zero.
	if (!(extent > frameLength))
		return;
	// The bar widens as it fades in: with a style thickness of 8, visibility 1 gives b = 12 and
	// thickness 8, while visibility 0 gives b = 1 and thickness -3, which draws nothing. Its outer
	// edge stays two pixels inside the frame.
	const float b = UIRound((m_fScrollBarThickness + 3) * m_fBarVisibility + 1);
	const float thickness = b - 4;
	const float track = std::max(frameLength - 4, 0.0f);
	if (!(thickness > 0.0f) || !(track > 0.0f))
		return;
	// The thumb's share of the track is the view's share of the content: a 400 pixel frame has a
	// track of 396, and content of 1000 gives a thumb of 158.
	float thumb = UIRound(frameLength * track / extent);
	thumb = std::min(std::max(thumb, kShortestThumb), track);
	const Vec2f rounded = GetRoundedScrollOffset();
	const float s = bHorizontal ? rounded.x : rounded.y;
	// With those numbers offset -600 gives position 238, and 238 + 158 reaches the track's end.
	// Pulled 30 pixels past the start it gives -12, and the thumb shrinks to 146 against the end
	// instead of leaving the track.
	float pos = UIRound((-s - boundsMin) * (track - thumb) / (extent - frameLength));
	if (pos < 0.0f) {
		thumb += pos;
		pos = 0.0f;
	}
	if (pos + thumb > track)
		thumb = track - pos;
	if (!(thumb > 0.0f))
		return;
	pDraw->m_uiAlign = 0;
	SetDrawColor(m_ColScrollBar, pDraw, m_fBarVisibility * alpha);
	if (bHorizontal)
		pDraw->DrawRect(Rect(frame.x + 2 + pos, frame.y + frame.h - b + 2, thumb, thickness), 0, 0);
	else
		pDraw->DrawRect(Rect(frame.x + frame.w - b + 2, frame.y + 2 + pos, thickness, thumb), 0, 0);
}

// Render calls this before it restores the context's alpha, so the highlight fades with the view
// as well as with the glow.
void UIScrollView::DrawHighlight(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(), pDraw, ctx.m_fAlpha * m_fGlow * m_fGlowValue);
	pDraw->DrawBox(OnScreen(m_Frame, ctx.m_vOrigin), BTNBOX_R10_MEDIUM_FRAME_TL, BTNBOX_R10_MEDIUM_FRAME_T,
		BTNBOX_R10_MEDIUM_FRAME_L, 0, 15, 0);
}

} // namespace vorn
