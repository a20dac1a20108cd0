/*
 * Draws a framed window with an optional title bar and close button on a plane in 3D, so that it
 * can swing or zoom while it opens and closes. Style values set its look and margins, and Place
 * builds the content and centres the frame in the safe area. Render dims the screen with the
 * caller's batcher, then switches to the view's own camera and CDraw3D for frame, children and
 * overlay. Back, a tap outside and the close button all lead to closing, the button by way of a
 * short timer that OnUpdate runs down.
 */
#include "game/ui/view/UIFramedView.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw3D.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/view/UICurves.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(IUIFramedView, IUIView);

namespace {

constexpr UI32 kQuads = 2048;
// The tangent of half this horizontal angle is 0.5: the plane z = 0 seen
// from a screen width away fills the screen at one unit per pixel.
constexpr float kFieldOfView = 53.130104f;
constexpr float kNear = 1.0f;
// Render puts the camera one screen width from the plane z = 0, so the far distance has to stay
// above that width.
constexpr float kFar = 3000.0f;
// The close button's confirmed press: it flashes for the first 0.05 s and
// the view closes when the timer runs out.
constexpr float kCloseDelay = 0.15f;
constexpr float kCloseFlashEnd = 0.1f;
// Below this the backdrop and the shadow would not show.
constexpr float kVisibleAlpha = 0.004f;
constexpr UI32 kFrameAlignTopLeft = 1;
constexpr UI32 kFrameAlignCentre = 20;
constexpr UI32 kScaledFlag = 8;
constexpr UI32 kAllCorners = 15;

// Does not clamp t; a value outside 0 to 1 extrapolates. Color4 takes its alpha first.
Color4 LerpFrameColour(const Color4& a, const Color4& b, float t) {
	return Color4(a.a + (b.a - a.a) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}

void DrawFrameBox(CDrawBase* pDraw, const Rect& rect, const SUIImage& corner, const SUIImage& top, const SUIImage& left,
	bool bFill) {
	pDraw->DrawBox(rect, corner.GetBox(), top.GetBox(), left.GetBox(), bFill ? 1 : 0, kAllCorners, 0);
}

} // namespace

IUIFramedView::IUIFramedView(const DBRef& style, const String& titleKey, IUIViewCloseListener* pListener)
	: IUIView(style, pListener), m_TitleKey(titleKey), m_spCamera(new CSGCamera()), m_spDraw3D(new CDraw3D(kQuads)) {
	// The style's wipes replace these when the view is added.
	m_iWipeInStyle = 0;
	// 0 matches neither wipe branch in Render, which leaves the plane flat and at full size.
	m_iWipeStyle = 0;
	IUIAppHost* pHost = GetUIAppHost();
	m_spDraw3D->Init(pHost ? pHost->GetUIFonts() : nullptr, pHost ? pHost->GetUIGenboxes() : nullptr, false);
}

IUIFramedView::~IUIFramedView() {}

// ---- style ------------------------------------------------------------------------

void IUIFramedView::ApplyStyle(const DBRef& style) {
	IUIView::ApplyStyle(style);
	m_FrameCorner.ReadFromStyle(style, "box_frame_corner", SUIImage(BTNBOX_R10_FLAT_TL));
	m_FrameTop.ReadFromStyle(style, "box_frame_top", SUIImage(BTNBOX_R10_FLAT_T));
	m_FrameLeft.ReadFromStyle(style, "box_frame_left", SUIImage(BTNBOX_R10_FLAT_L));
	m_bFillFrame = style.GetBool("fill_frame", true);
	m_fTitleBarHeight = GetStyleReal(style, "title_bar_height", 60.0f);
	m_fMarginLeft = GetStyleReal(style, "margin_left", 10.0f);
	m_fMarginRight = GetStyleReal(style, "margin_right", 10.0f);
	// Read afresh on each call, which keeps the title bar's height, added at the end, from piling
	// up when a style is applied twice. With the defaults it ends as 20 + 60 = 80.
	m_fMarginTop = GetStyleReal(style, "margin_top", 20.0f);
	m_fMarginBottom = GetStyleReal(style, "margin_bottom", 20.0f);
	m_BackgroundColor = GetStyleColor(style, "col_bg", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	m_bCloseButton = style.GetBool("close_button", true);
	m_CloseBg = GetStyleColor(style, "col_close_button_bg", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	m_CloseBgHighlight = GetStyleColor(style, "col_close_button_bg_hl", Color4(1.0f, 0.75f, 0.75f, 0.75f));
	m_CloseFg = GetStyleColor(style, "col_close_button_fg", Color4(1.0f, 0.25f, 0.25f, 0.25f));
	m_CloseFgHighlight = GetStyleColor(style, "col_close_button_fg_hl", Color4(1.0f, 0.0f, 0.0f, 0.0f));
	m_fShadowOpacity = GetStyleReal(style, "opacity_shadow", 0.4f);
	m_bTitleBar = style.GetBool("title_bar", true);
	m_TitleFont.ReadFromStyle(style, "font_title", "medium_bold_upper");
	m_TitleBarColor = GetStyleColor(style, "col_title_bg", Color4(1.0f, 0.5f, 0.5f, 0.5f));
	m_TitleTextColor = GetStyleColor(style, "col_title_text", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	// The button starts from rest under the new style, and a close whose timer was still running
	// is dropped.
	m_fCloseHover = 0.0f;
	m_fCloseTimer = 0.0f;
	m_bCloseHighlighted = false;
	m_bDimBackground = style.GetBool("dim_bg", false);
	m_fDimBlur = GetStyleReal(style, "dim_bg_blur", 24.0f);
	m_fDimSaturation = GetStyleReal(style, "dim_bg_saturation", 1.0f);
	m_DimColor = GetStyleColor(style, "col_dim_bg", Color4(1.0f, 0.5f, 0.5f, 0.5f));
	m_OpenSound.ReadFromStyle(style, "snd_open", "");
	m_CloseSound.ReadFromStyle(style, "snd_close", "");
	// The content starts below the title bar.
	if (m_bTitleBar)
		m_fMarginTop += m_fTitleBarHeight;
}

// The top margin already includes the title bar when there is one.
void IUIFramedView::GetMargins(float& left, float& right, float& top, float& bottom) const {
	left = m_fMarginLeft;
	right = m_fMarginRight;
	top = m_fMarginTop;
	bottom = m_fMarginBottom;
}

// ---- placing ------------------------------------------------------------------------

void IUIFramedView::Place(const Rect& frame, const String& placement) {
	(void)placement;
	// The content comes first because OnParentResize keeps the frame's width and height and only
	// moves it, so the size has to be settled by then. The first child takes the focus only if the
	// content has not given it to another item.
	CreateContent(frame);
	OnParentResize(frame);
	if (!GetFocusedItem() && GetChildCount())
		GetChild(0)->TakeFocus();
}

void IUIFramedView::OnParentResize(const Rect& parentFrame) {
	// Centres in the safe area, then subtracts the parent's origin since the frame is relative to
	// it. A safe area of (40, 0, 1840, 1080) and an 800 by 600 frame under a parent at 0, 0 give x
	// = 40 + 920 - 400 = 560 and y = 540 - 300 = 240.
	const Rect safe = GetSafeRect();
	const float w = m_Frame.w, h = m_Frame.h;
	SetRect(Rect(safe.x + safe.w / 2.0f - w / 2.0f - parentFrame.x, safe.y + safe.h / 2.0f - h / 2.0f - parentFrame.y, w, h));
}

// ---- open, close, back ----------------------------------------------------------------

void IUIFramedView::OnShow() { m_OpenSound.Play(1.0f); }

void IUIFramedView::OnClose(bool bSilent) {
	if (!bSilent)
		m_CloseSound.Play(1.0f);
}

bool IUIFramedView::OnBack() {
	// Without a close button the view does not consume the back action, and OnKey passes the key
	// on to IUIView.
	if (!m_bCloseButton)
		return false;
	BeginClose(false);
	return true;
}

bool IUIFramedView::OnTap(SUIInputContext& ctx, bool bInside) {
	(void)ctx;
	// The tap is reported as handled in either case, even when the view stays open.
	if (!bInside && m_bCloseButton)
		BeginClose(false);
	return true;
}

bool IUIFramedView::OnKey(const Event_GameKey& key, SUIInputContext& ctx) {
	// The context holds a pointer to the tracker's pointer, and either level may be null; the key
	// then goes straight to the base class.
	const SInputDeviceTracker* pTracker = ctx.m_ppInputTracker ? *ctx.m_ppInputTracker : nullptr;
	if (pTracker && pTracker->IsAction(UI_ACTION_BACK, key) && OnBack())
		return true;
	return IUIView::OnKey(key, ctx);
}

// ---- the close button ---------------------------------------------------------------------

Rect IUIFramedView::GetCloseButtonRect(const Vec2f& origin) const {
	// The image is centred 10 units in from the frame's right edge and 10 below its top. Without
	// the image the rectangle shrinks to that point.
	const float bw = UI_CLOSE_BG ? float(UI_CLOSE_BG->GetWidth()) : 0.0f;
	const float bh = UI_CLOSE_BG ? float(UI_CLOSE_BG->GetHeight()) : 0.0f;
	const float cx = m_Frame.x + origin.x + m_Frame.w - 10.0f;
	const float cy = m_Frame.y + origin.y + 10.0f;
	return Rect(cx - bw / 2.0f, cy - bh / 2.0f, bw, bh);
}

bool IUIFramedView::OnTouch(SUIInputContext& ctx) {
	const CGameTouchInput* pTouch = ctx.m_pTouch;
	if (m_bCloseButton && pTouch) {
		const Rect b = GetCloseButtonRect(ctx.m_vOrigin);
		auto inside = [&b](const STouchSnapshot& s) { return s.m_fX >= b.x && s.m_fX <= b.x + b.w && s.m_fY >= b.y && s.m_fY <= b.y + b.h; };
		// A press belongs to the button if it began there, and is kept from the content even after
		// sliding off. Sliding off only removes the highlight, and letting go outside does not
		// close.
		if (inside(pTouch->m_Start)) {
			m_bCloseHighlighted = inside(pTouch->m_Current);
			// The timer test keeps a second tap from restarting a countdown already under way.
			if (m_bCloseHighlighted && !pTouch->m_bDown && m_fCloseTimer <= 0.0f)
				m_fCloseTimer = kCloseDelay;
			return true;
		}
		m_bCloseHighlighted = false;
	}
	return IUIView::OnTouch(ctx);
}

void IUIFramedView::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	// With updates of 0.04 s the timer reads 0.15, 0.11, 0.07 and 0.03: the button is lit for the
	// first two, and the fourth takes it below zero and closes the view.
	if (m_fCloseTimer != 0.0f) {
		m_bCloseHighlighted = m_fCloseTimer > kCloseFlashEnd;
		m_fCloseTimer -= dt;
		if (m_fCloseTimer <= 0.0f) {
			// Zeroed before Close, so one press closes once.
			m_fCloseTimer = 0.0f;
			Close();
		}
	}
	// Lights up fully in 1/16 s and fades in 1/8 s.
	m_fCloseHover = Clamp01(m_fCloseHover + (m_bCloseHighlighted ? dt * 16.0f : -dt * 8.0f));
}

// ---- drawing ---------------------------------------------------------------------------------

bool IUIFramedView::GetOpaqueBackdrop(const CDrawBase& draw, Rect& rect, I32& iStrength) const {
	// Has to agree with DrawDimBackground, which draws the backdrop panel under the same alpha
	// condition with this rectangle and strength. The tint's alpha runs from 1 to that of
	// m_DimColor: a dim alpha of 0.5 at t = 0.5 gives 0.75 and no opaque backdrop. The outputs are
	// left untouched on false.
	const float t = GetDrawnAlpha();
	if (!m_bDimBackground || t <= kVisibleAlpha ||
		!(LerpFrameColour(Color4(1.0f, 1.0f, 1.0f, 1.0f), m_DimColor, t).a >= 1.0f))
		return false;
	rect = draw.GetScreenRect();
	iStrength = DimStrength(t);
	return true;
}

// The cast drops the fraction: a blur of 24 gives 12 at t = 0.5 but 0 at t = 0.04.
I32 IUIFramedView::DimStrength(float t) const { return I32(m_fDimBlur * t); }

void IUIFramedView::DrawDimBackground(SUIRenderContext& ctx, float t) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw || t <= kVisibleAlpha)
		return;
	const Rect screen = pDraw->GetScreenRect();
	pDraw->PushClipRect(screen, false);
	const Color4 tint = LerpFrameColour(Color4(1.0f, 1.0f, 1.0f, 1.0f), m_DimColor, t);
	SetDrawColor(tint, pDraw, 1.0f);
	const Color4 second(0.9f * t, 0.25f * m_DimColor.r, 0.25f * m_DimColor.g, 0.25f * m_DimColor.b);
	// Moves from the neutral 1 towards the style's saturation as the view fades in. It is batcher
	// state, so it is put back to 1 below for whatever is drawn next.
	pDraw->m_fSaturation = 1.0f + (m_fDimSaturation - 1.0f) * t;
	// Opaque, over the whole screen, it is the frame's backdrop.
	IUIAppHost* pHost = GetUIAppHost();
	if (pHost && tint.a >= 1.0f)
		pHost->DrawBackdropPanel(*pDraw, screen, DimStrength(t), tint, second);
	else if (pHost)
		pHost->DrawBlurPanel(*pDraw, screen, DimStrength(t), tint, second);
	pDraw->m_fSaturation = 1.0f;
	pDraw->PopClipRect();
}

void IUIFramedView::Render(SUIRenderContext& ctx, const Rect& clip) {
	(void)clip;
	if (!IsVisible()) {
		MarkOnScreen(false);
		return;
	}
	const CUITextOwnerScope owner(this);
	CDrawBase* pDraw = ctx.m_pDraw;
	const float a = ctx.m_fAlpha * m_fAlpha;
	// Drawn before the 3D part begins, so the dimming covers the screen flat and does not swing or
	// zoom with the window.
	if (m_bDimBackground && a > kVisibleAlpha)
		DrawDimBackground(ctx, a);
	if (!pDraw)
		return;
	// The caller's batcher pauses here while the 3D one draws, and DrawBeginUntracked at the end
	// resumes it. A return added in between would leave it paused.
	pDraw->DrawEndUntracked(0);

	const Rect& r = pDraw->GetScreenRect();
	const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f;
	// A screen of zero height gets an aspect of 1 in place of a division by zero.
	m_spCamera->SetPerspective(r.h != 0.0f ? r.w / r.h : 1.0f, kFieldOfView, kNear, kFar);
	m_spCamera->LookAtPoint(Vec3f(-cx, -cy, -r.w), Vec3f(-cx, -cy, 0.0f));
	m_spCamera->Apply();
	CDraw3D* pDraw3D = m_spDraw3D;
	pDraw3D->Begin3D(m_spCamera);
	pDraw3D->SetPixelSnap(true);

	// Works on a copy, so the caller's context keeps its own camera, batcher and alpha.
	SUIRenderContext ctx3 = ctx;
	ctx3.m_pCamera = m_spCamera;
	ctx3.m_pDraw = pDraw3D;
	ctx3.m_fAlpha = a;

	const float e = GetCurveEaseOut2()->Evaluate(m_fProgress);
	Vec3f u(1.0f, 0.0f, 0.0f), v(0.0f, 1.0f, 0.0f);
	float cyPlane = cy, scale = 1.0f;
	if (m_iWipeStyle == 3) {
		// Swings down about the horizontal axis from edge-on to flat.
		const float angle = (e - 1.0f) * CDrawBase::QUARTER_TURN;
		v = Vec3f(0.0f, std::cos(angle), -std::sin(angle));
		// The shift shrinks from 150 to 0 while the scale grows from 0.9 to 1; at e = 0.5 they are
		// 75 and 0.95.
		cyPlane = cy - 150.0f * (1.0f - e);
		scale = 0.9f + 0.100000024f * e;
	} else if (m_iWipeStyle == 2) {
		// A plain zoom from 0.6 to full size, 0.8 at e = 0.5.
		scale = 0.6f + 0.4f * e;
	}
	// The camera looks at (-cx, -cy), so offset and origin together make the screen's centre the
	// fixed point of the zoom.
	pDraw3D->SetOffset(Vec2f(-cx, -cy));
	pDraw3D->SetOrigin(Vec3f(-cx, -cyPlane, -0.0f));
	pDraw3D->SetCustomPlane(u, v, Vec2f(scale, scale));

	OnDraw(ctx3);
	// Children are drawn over the frame and under OnDrawOver, clipped to the content area. With
	// UI_ITEM_SELF_DRAWN_CHILDREN set this pass skips them.
	if (!(m_uiFlags & UI_ITEM_SELF_DRAWN_CHILDREN) && !m_aChildren.IsEmpty()) {
		const Rect content(m_Content.x + ctx.m_vOrigin.x, m_Content.y + ctx.m_vOrigin.y, m_Content.w, m_Content.h);
		pDraw3D->PushClipRect(content, false);
		RenderChildren(ctx3, content);
		pDraw3D->PopClipRect();
	}
	OnDrawOver(ctx3);

	pDraw3D->End3D();
	pDraw->DrawBeginUntracked();
}

void IUIFramedView::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float o = Clamp01(ctx.m_fAlpha * m_fAlpha);
	const Rect f(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	const float shadow = o * m_fShadowOpacity;
	if (shadow > kVisibleAlpha) {
		// The shadow reaches past the frame, hence the clip of the whole screen. It extends 56 to
		// the left and 48 above, but 128 - 56 = 72 to the right and 128 - 48 = 80 below, so it
		// falls to the lower right.
		pDraw->PushClipRect(pDraw->GetScreenRect(), false);
		SetDrawColor(Color4(Clamp01(shadow), 0.0f, 0.0f, 0.0f), pDraw, 1.0f);
		pDraw->m_uiAlign = kFrameAlignTopLeft;
		pDraw->DrawBox(Rect(f.x - 56.0f, f.y - 48.0f, f.w + 128.0f, f.h + 128.0f), BOX_SHADOW_L_TOPLEFT, BOX_SHADOW_L_TOP,
			BOX_SHADOW_L_LEFT, 1, kAllCorners, 0);
		pDraw->PopClipRect();
	}
	DrawFrame(ctx, f);
	if (m_bCloseButton) {
		const float scale = pDraw->m_fDrawScale;
		// The button grows with the opacity from 0.5 to 1.2, and full hover takes a tenth off,
		// giving 1.08. The batcher's previous scale is restored afterwards.
		const float s = 0.7f * o + 0.5f;
		pDraw->m_fDrawScale = s + (0.9f * s - s) * m_fCloseHover;
		const Color4 c = LerpFrameColour(m_CloseBg, m_CloseBgHighlight, m_fCloseHover);
		// Only the colour follows the highlight; the alpha stays that of m_CloseBg.
		SetDrawColor(Color4(o * m_CloseBg.a, c.r, c.g, c.b), pDraw, 1.0f);
		pDraw->m_uiAlign = kFrameAlignCentre;
		pDraw->DrawGenboxAt(ICON_X, kScaledFlag, 0, f.x + f.w - 4.0f, f.y + 4.0f);
		pDraw->m_fDrawScale = scale;
	}
}

void IUIFramedView::DrawFrame(SUIRenderContext& ctx, const Rect& frame) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = Clamp01(ctx.m_fAlpha * m_fAlpha);
	const Rect& f = frame;
	pDraw->m_uiAlign = 0;
	// Without a title bar the frame has a single tone and no title, even when a title key is set.
	if (!m_bTitleBar) {
		const Color4& bg = m_BackgroundColor;
		SetDrawColor(Color4(bg.a, std::fmax(bg.r, 0.0f), std::fmax(bg.g, 0.0f), std::fmax(bg.b, 0.0f)), pDraw, a);
		DrawFrameBox(pDraw, f, m_FrameCorner, m_FrameTop, m_FrameLeft, m_bFillFrame);
		return;
	}
	// One frame in two tones, split at the bottom of the title band.
	const Rect band(f.x, f.y, f.w, m_fTitleBarHeight);
	const Rect body(f.x, f.y + m_fTitleBarHeight, f.w, f.h - m_fTitleBarHeight);
	// Both passes draw the same full frame and differ only in clip and colour, so corners and
	// edges line up across the split.
	pDraw->PushClipRect(band, true);
	SetDrawColor(m_TitleBarColor, pDraw, a);
	DrawFrameBox(pDraw, f, m_FrameCorner, m_FrameTop, m_FrameLeft, m_bFillFrame);
	pDraw->PopClipRect();
	pDraw->PushClipRect(body, true);
	SetDrawColor(m_BackgroundColor, pDraw, a);
	DrawFrameBox(pDraw, f, m_FrameCorner, m_FrameTop, m_FrameLeft, m_bFillFrame);
	pDraw->PopClipRect();
	if (m_TitleKey.IsEmpty())
		return;
	// Saved because applying the font and fitting the label may change the scale.
	const float scale = pDraw->m_fDrawScale;
	pDraw->m_uiAlign = kFrameAlignCentre;
	SetDrawColor(m_TitleTextColor, pDraw, a);
	m_TitleFont.Apply(pDraw);
	SLocString title(m_TitleKey);
	// The 40 units taken off the width leave 20 free on either side of the centred title.
	DrawUILabelFit(pDraw, f.x + f.w / 2.0f, f.y + m_fTitleBarHeight / 2.0f, 0, f.w - 40.0f, title.GetString());
	pDraw->m_fDrawScale = scale;
}

} // namespace vorn
