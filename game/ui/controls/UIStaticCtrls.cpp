/*
 * Draws a label or a picture over a background box, clipped to the control's frame. The
 * constructors only hand over a style node; ApplyStyle later turns it into the colours, font,
 * alignment and sizing that measuring and drawing read. Place must have set the frame before
 * either gives a useful result. Drawing keeps nothing between frames: it works out the layout
 * again from the frame, the context's origin and the style. Font, colour and alignment are state
 * of the shared draw object, so each draw sets what it needs.
 */
#include "game/ui/controls/UIStaticCtrls.h"

#include "engine/draw/DrawBase.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UIStaticTextCtrl, IUICtrl);
VORN_DEFINE_CLASS(UIStaticImageCtrl, IUICtrl);

namespace {

// Color4 takes alpha first, so the leading 1 is the opacity.
const Color4 kOpaqueBlack(1.0f, 0.0f, 0.0f, 0.0f);

// A picture side below this has no proportions to keep: a scale from it
// would be infinite or NaN.
constexpr float kLowestImageSide = 0.0001f;

// The render pass has already multiplied the context's alpha by the item's.
float DrawAlpha(const SUIRenderContext& ctx) { return std::clamp(float(ctx.m_fAlpha), 0.0f, 1.0f); }

Rect OnScreen(const Rect& frame, const SUIRenderContext& ctx) {
	return Rect(frame.x + ctx.m_vOrigin.x, frame.y + ctx.m_vOrigin.y, frame.w, frame.h);
}

} // namespace

// ---- text ----------------------------------------------------------------------

UIStaticTextCtrl::UIStaticTextCtrl(IUICtrlDelegate* pOwner, const DBRef& style, const StringW& text)
	: IUICtrl(pOwner, text) {
	SetStyleNode(style);
}

UIStaticTextCtrl::UIStaticTextCtrl(IUICtrlDelegate* pOwner, const DBRef& style, const String& textKey)
	: IUICtrl(pOwner, textKey) {
	SetStyleNode(style);
}

void UIStaticTextCtrl::Place(const Rect& frame, const String& placement) {
	IUICtrl::Place(frame, placement);
	SetRect(frame);
}

void UIStaticTextCtrl::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_ColBg = GetStyleColor(style, "col_bg", kOpaqueBlack);
	m_Bg.ReadFromStyle(style, "bg");
	m_Font.ReadFromStyle(style, "font", "medium_upper");
	m_iAlignV = style.GetI32("align_v", 0);
	m_iAlignH = style.GetI32("align_h", 0);
	m_ColText = GetStyleColor(style, "col_text", Color4());
	m_bFitW = style.GetBool("fit_w", false);
}

// The width is that of the unwrapped label, the height that of the wrapped one: a label 500 wide
// in a frame of 300 gives 300 and the height of its lines. The control's font stays selected in
// pDraw afterwards.
Vec2f UIStaticTextCtrl::MeasureText(CDrawBase* pDraw) const {
	if (!pDraw)
		return Vec2f(0.0f, 0.0f);
	m_Font.Apply(pDraw);
	const float w = std::min(m_Frame.w, MeasureUILabel(pDraw, m_Label));
	return Vec2f(w, MeasureUILabelHeight(pDraw, m_Label, m_Frame.w));
}

void UIStaticTextCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = DrawAlpha(ctx);
	const Rect r = OnScreen(m_Frame, ctx);
	pDraw->PushClipRect(r, true);
	m_Bg.Draw(pDraw, r, m_ColBg, a);

	// The anchor and the align flags must change together: a right-aligned label hangs from the
	// frame's right edge, a centred one from its middle. Style values other than 1 and 2 fall back
	// to left and top.
	float x = r.x, y = r.y;
	UI32 align = 0;
	if (m_iAlignH == 2) {
		x = r.x + r.w;
		align |= ALIGN_RIGHT;
	} else if (m_iAlignH == 1) {
		x = r.x + r.w / 2;
		align |= ALIGN_HCENTER;
	} else {
		align |= ALIGN_LEFT;
	}
	if (m_iAlignV == 1) {
		y = r.y + r.h / 2;
		align |= ALIGN_VCENTER;
	} else if (m_iAlignV == 2) {
		y = r.y + r.h;
		align |= ALIGN_BOTTOM;
	} else {
		align |= ALIGN_TOP;
	}
	// The font has to be selected before the fit below, which measures the label with it.
	m_Font.Apply(pDraw);
	SetDrawColor(m_ColText, pDraw, a);
	pDraw->m_uiAlign = align;

	if (!m_bFitW) {
		DrawUILabelWrapped(pDraw, x, y, r.w, 0, m_Label);
	} else {
		const float w = MeasureUILabel(pDraw, m_Label);
		// A label 400 wide in a frame of 301 gets (301 - 1) / 400 = 0.75; a narrower one stays at
		// 1 and is not enlarged. A label without width also takes 1, which avoids dividing by 0.
		const float scale = w > 0.0001f ? std::min((r.w - 1) / w, 1.0f) : 1.0f;
		// The scale belongs to the draw object, so it is put back for whatever is drawn next.
		const float previous = pDraw->m_fDrawScale;
		pDraw->m_fDrawScale = scale;
		DrawUILabelWrapped(pDraw, x, y, r.w, DRAW_SCALE, m_Label);
		pDraw->m_fDrawScale = previous;
	}
	pDraw->PopClipRect();
}

// ---- image ---------------------------------------------------------------------

UIStaticImageCtrl::UIStaticImageCtrl(IUICtrlDelegate* pOwner, const DBRef& style, const SUIImage& image)
	: IUICtrl(pOwner, EmptyString()), m_Image(image) {
	SetStyleNode(style);
}

void UIStaticImageCtrl::Place(const Rect& frame, const String& placement) {
	Rect placed = frame;
	// Only a frame with both sides 0 takes the picture's size; 200 by 0 is kept as given.
	if (frame.w * frame.w + frame.h * frame.h == 0.0f) {
		const Vec2f size = GetPreferredSize();
		placed = Rect(frame.x, frame.y, size.x, size.y);
	}
	IUICtrl::Place(placed, placement);
	SetRect(placed);
}

void UIStaticImageCtrl::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_ColBg = GetStyleColor(style, "col_bg", kOpaqueBlack);
	m_Bg.ReadFromStyle(style, "bg");
	m_iSizing = style.GetI32("sizing", SIZING_NATURAL);
	m_iAlignH = style.GetI32("align_h", 1);
	m_iAlignV = style.GetI32("align_v", 1);
	m_ColImage = GetStyleColor(style, "col_image", Color4());
}

// Fitting takes the smaller of the two ratios: a 200 by 100 picture in a 100 by 100 frame gets
// 0.5, so it is 100 by 50 and, centred, starts 25 down. A picture without proportions, or an
// unknown sizing value, keeps the natural size. Only the position is rounded; the size may stay
// fractional.
Rect UIStaticImageCtrl::GetImageRect(const Rect& r) const {
	const Vec2f natural = m_Image.GetSize();
	float w = natural.x, h = natural.y;
	const bool bProportioned = natural.x >= kLowestImageSide && natural.y >= kLowestImageSide;
	if (m_iSizing == SIZING_STRETCH) {
		w = r.w;
		h = r.h;
	} else if ((m_iSizing == SIZING_FIT || m_iSizing == SIZING_FIT_NO_LARGER) && bProportioned) {
		float s = std::min(r.w / natural.x, r.h / natural.y);
		// A 50 by 50 picture in a 100 by 100 frame stays at 1 here, where SIZING_FIT would give 2.
		if (m_iSizing == SIZING_FIT_NO_LARGER)
			s = std::clamp(s, 0.0f, 1.0f);
		w = natural.x * s;
		h = natural.y * s;
	}
	float x = r.x, y = r.y;
	if (m_iAlignH == 2)
		x = r.x + r.w - w;
	else if (m_iAlignH == 1)
		x = r.x + r.w / 2 - w / 2;
	if (m_iAlignV == 1)
		y = r.y + r.h / 2 - h / 2;
	else if (m_iAlignV == 2)
		y = r.y + r.h - h;
	return Rect(UIRound(x), UIRound(y), w, h);
}

void UIStaticImageCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = DrawAlpha(ctx);
	const Rect r = OnScreen(m_Frame, ctx);
	pDraw->PushClipRect(r, true);
	m_Bg.Draw(pDraw, r, m_ColBg, a);
	if (m_Image.IsValid()) {
		const Rect image = GetImageRect(r);
		// A fading picture shrinks toward its centre, to 75 % when clear.
		const float o = 1.0f - (0.25f * a + 0.75f);
		// Half of the lost size goes to each side: at alpha 0.5, o is 0.125, so a picture 200 wide
		// is drawn 175 wide and 12.5 further in.
		const Rect drawn(image.x + o * image.w / 2, image.y + o * image.h / 2, std::max(image.w - o * image.w, 0.0f),
			std::max(image.h - o * image.h, 0.0f));
		pDraw->m_uiAlign = 0;
		SetDrawColor(m_ColImage, pDraw, a);
		m_Image.DrawStretched(pDraw, drawn, 0, 0);
	}
	pDraw->PopClipRect();
}

} // namespace vorn
