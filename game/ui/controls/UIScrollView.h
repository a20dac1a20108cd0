/*
 * UIScrollView.h: the scrollable container of the item tree. Its children
 * lie in a content area that may be larger than the view and move along
 * one axis by touch, with kinetic flinging, a rubber band at the ends,
 * eased programmatic scrolling, a scroll bar that fades in while the
 * content moves, and centring or end alignment of content smaller than the
 * view. The physics is the engine's CScroller; the view feeds it the
 * finger's steps once a touch has moved 20 pixels along the axis, and
 * while it scrolls its children see that touch as taken (gesture state 8),
 * so inner scroll views and controls let go. The view never answers a
 * touch as its own: one no child took goes on to the items behind it.
 * Base of the list views and the screens' scrolling panels. Main thread
 * only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Scroller.h"
#include "engine/core/object/Object.h"
#include "game/ui/style/UIBox.h"
#include "game/ui/controls/UICtrl.h"

namespace vorn {

class CGameTouchInput;

struct SUIScrollState {
	SUIScrollState();

	// Merges the rectangle into the bounds and sets the scroller's limits
	// from them: content that fits gives (0, 0).
	void ExtendBounds(float minX, float minY, float maxX, float maxY);
	// Whether the view scrolls with the context's touch (1) or not (0).
	I32 HandleTouch(SUIInputContext& ctx);

	// In the view's content coordinates; always holding the origin.
	float m_fMinX = 0.0f, m_fMinY = 0.0f, m_fMaxX = 0.0f, m_fMaxY = 0.0f;
	// The view's content rectangle, copied each update.
	Rect m_View;
	// The tracked touch is down and has been taken for scrolling.
	bool m_bDragging = false;
	CScroller m_Scroller;
	TWeakRef<CGameTouchInput> m_Touch;
};

class UIScrollView : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// A touch must move this far along the axis before the view scrolls.
	static constexpr float SCROLL_THRESHOLD = 20.0f;
	// The gesture state of a touch a scroll view has taken.
	static constexpr I32 GESTURE_SCROLLING = 8;

	UIScrollView(IUICtrlDelegate* pOwner, const DBRef& style);
	~UIScrollView() override;

	void Update(SUIUpdateContext& ctx) override;
	// Whether a child took the touch.
	bool OnTouch(SUIInputContext& ctx) override;
	void Render(SUIRenderContext& ctx, const Rect& clip) override;
	void OnParentResize(const Rect& parentFrame) override { (void)parentFrame; }
	void EnsureVisible(IUIItem* pChild) override;
	void ApplyStyle(const DBRef& style) override;
	virtual void DrawHighlight(SUIRenderContext& ctx);

	// Eased, so that a rectangle in content coordinates shows.
	void EnsureRectVisible(const Rect& rect);
	// Grows the bounds by the children and sets the scroller's limits.
	void UpdateContentBounds();
	// The rectangle inside the content margins, relative to the content
	// origin.
	Rect GetContentArea() const;
	// Eased; the destination is held inside the limits as it goes.
	void ScrollTo(float position);
	// A drag has moved the content and not yet been let go.
	bool IsDragging() const { return m_State.m_Scroller.IsDragging(); }
	bool IsHorizontal() const { return m_iOrientation == 1; }

	const SUIScrollState& GetScrollState() const { return m_State; }
	SUIScrollState& GetScrollState() { return m_State; }
	float GetBarVisibility() const { return m_fBarVisibility; }
	Vec2f GetAlignmentOffset() const { return Vec2f(m_fAlignX, m_fAlignY); }

protected:
	// The scroll offset along the axis from the alignment and the value.
	void SetAxisScroll(float value);
	void DrawScrollBar(SUIRenderContext& ctx, float alpha);

	SUIScrollState m_State;
	float m_fBarVisibility = 0.0f;
	// The bar shows for the first second of the view's life.
	float m_fBarHold = 1.0f; // seconds
	float m_fAlignX = 0.0f, m_fAlignY = 0.0f;
	I32 m_iOrientation = 0; // 1 horizontal, else vertical
	I32 m_iContentAlignH = 0, m_iContentAlignV = 0;
	Color4 m_ColBg;
	Color4 m_ColScrollBar;
	float m_fScrollBarThickness = 8.0f;
	float m_afContentMargins[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // left, right, top, bottom
	float m_fRubberBandScrollable = 0.2f;
	float m_fRubberBandStatic = 0.2f;
	SUIBox m_Bg;
};

} // namespace vorn
