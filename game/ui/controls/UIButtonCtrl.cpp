/*
 * Runs a styled push button from press to event. OnActivate starts a delay and plays the sound,
 * OnUpdate counts the delay down and only then tells the delegate, and OnDraw shows the state
 * meanwhile. The flash, wobble and hint values are advanced in OnUpdate and merely read while
 * drawing, so drawing twice does not speed them up. A non-zero m_fActivationDelay is the mark of a
 * pending press for all three methods.
 */
#include "game/ui/controls/UIButtonCtrl.h"

#include "engine/core/math/Math.h"
#include "engine/draw/DrawBase.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIButtonCtrl, IUICtrl);

namespace {

// ApplyStyle uses one index for this table and for m_aColors, so the keys must stand in the order
// of the COL_ constants. A swapped pair would load each colour into the other's place without an
// error.
const char* const kColorKeys[UIButtonCtrl::COL_COUNT] = {"col_frame", "col_frame_hl", "col_frame_disabled", "col_border",
	"col_border_hl", "col_border_disabled", "col_gloss", "col_gloss_hl", "col_gloss_disabled", "col_icon", "col_icon_hl",
	"col_icon_disabled", "col_text", "col_text_hl", "col_text_disabled", "col_hint"};

// Below this a shadow, an icon tint or a focus frame counts as invisible.
constexpr float kInvisible = 0.004f;

// The shadow reaches this far beyond the frame: 32 left, 24 up, and 48
// right and 56 down, so it falls toward the lower right.
constexpr float kShadowLeft = 32.0f, kShadowTop = 24.0f, kShadowGrow = 80.0f;
// The focus frame sits this far outside the drawn button.
constexpr float kFocusOutset = 6.0f;
// A fading button shrinks by up to this much on every side.
constexpr float kFadeShrink = 8.0f;
// The share of the width a left-hand icon column takes at least, and where
// a centred label sits in the area right of it.
constexpr float kIconColumn = 0.35f;
constexpr float kBesideIconCentre = 0.42f;

// Color4 takes its alpha first. The share t is not clamped, so callers pass values from 0 to 1.
Color4 Lerp(const Color4& from, const Color4& to, float t) {
	return Color4(from.a + (to.a - from.a) * t, from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
		from.b + (to.b - from.b) * t);
}

// Clamping comes before the cast, since a negative float has no valid unsigned value. The fraction
// is cut off: 0.5 gives 127.
UI32 ToByte(float f) { return static_cast<UI32>(Clamp01(f) * 255.0f); }

// A whole-pixel size from data; beyond the styles' limit it gives the
// default.
float StyleSize(const DBRef& style, const char* key, UI32 uiDefault) {
	const UI32 v = style.GetUI32(key, uiDefault);
	return static_cast<float>(v) <= kUIStyleRealLimit ? static_cast<float>(v) : static_cast<float>(uiDefault);
}

} // namespace

UIButtonCtrl::UIButtonCtrl(IUICtrlDelegate* pDelegate, const DBRef& style) : IUICtrl(pDelegate) { SetStyleNode(style); }

UIButtonCtrl::UIButtonCtrl(IUICtrlDelegate* pDelegate, const DBRef& style, const String& textKey)
	: IUICtrl(pDelegate, textKey) {
	SetStyleNode(style);
}

UIButtonCtrl::UIButtonCtrl(IUICtrlDelegate* pDelegate, const DBRef& style, const SUIIcon& icon) : IUICtrl(pDelegate) {
	SetStyleNode(style);
	// Set after the style node because ApplyStyle writes m_Icon too.
	SetIcon(icon);
}

UIButtonCtrl::UIButtonCtrl(IUICtrlDelegate* pDelegate, const DBRef& style, const String& textKey, const SUIIcon& icon)
	: IUICtrl(pDelegate, textKey) {
	SetStyleNode(style);
	SetIcon(icon);
}

UIButtonCtrl::~UIButtonCtrl() {}

// Copies the layers, the scale and the size one by one and touches nothing else in m_Icon.
void UIButtonCtrl::SetIcon(const SUIIcon& icon) {
	m_Icon.m_aLayers = icon.m_aLayers;
	m_Icon.m_fScale = icon.m_fScale;
	m_Icon.m_Size = icon.m_Size;
}

void UIButtonCtrl::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	for (I32 i = 0; i < COL_COUNT; ++i)
		m_aColors[i] = GetStyleColor(style, kColorKeys[i], Color4());
	m_fDisabledSaturation = GetStyleReal(style, "disabled_saturation", 1.0f);
	m_fBorderLeft = GetStyleReal(style, "border_left", 24.0f);
	m_fBorderRight = GetStyleReal(style, "border_right", 24.0f);
	m_fBorderTop = GetStyleReal(style, "border_top", 8.0f);
	m_fBorderBottom = GetStyleReal(style, "border_bottom", 8.0f);
	m_fInputExtL = GetStyleReal(style, "input_ext_l", 0.0f);
	m_fInputExtR = GetStyleReal(style, "input_ext_r", 0.0f);
	m_fInputExtU = GetStyleReal(style, "input_ext_u", 0.0f);
	m_fInputExtD = GetStyleReal(style, "input_ext_d", 0.0f);
	m_Font.ReadFromStyle(style, "font", "medium_bold_upper");
	// Placement 0 puts the label beside the icon, any other value below it. For an icon without a
	// label, align_h 0 is left and 2 right, align_v 0 is top and 2 bottom, and other values centre
	// it.
	m_iTextPlacement = style.GetI32("text_placement", 0);
	m_iAlignH = style.GetI32("align_h", 1);
	m_iAlignV = style.GetI32("align_v", 1);
	m_Icon.ReadFromStyle(style, "icon");
	m_FrameBox.ReadFromStyle(style, "frame");
	m_BorderBox.ReadFromStyle(style, "border");
	m_GlossBox.ReadFromStyle(style, "gloss");
	m_HintBox.ReadFromStyle(style, "hint");
	m_IconHint.ReadFromStyle(style, "icon_hint");
	m_fWidth = StyleSize(style, "width", 400);
	m_fHeight = StyleSize(style, "height", 60);
	m_fOpacityShadow = GetStyleReal(style, "opacity_shadow", 0.0f);
	m_bWobbleEffect = style.GetBool("wobble_effect", false);
	m_bStyleEnabled = style.GetBool("enabled", true);
	// In seconds, as OnUpdate subtracts the frame time from it. The fade-out speed is flash lost
	// per second: at 1 a full flash lasts one second, at 2 half a second.
	m_fPressDelay = GetStyleReal(style, "press_delay", 0.2f);
	m_fFadeOutSpeed = GetStyleReal(style, "fade_out_speed", 1.0f);
	m_PressSound.ReadFromStyle(style, "snd_pressed", "");
}

// Fills in a missing width or height from the style. A bar's height is applied first, so a bar 72
// high placed with height 0 stays 72 and the style's height is not used.
void UIButtonCtrl::Place(const Rect& frame, const String& placement) {
	IUICtrl::Place(frame, placement);
	Rect r = frame;
	if (m_FrameBox.m_iKind == SUIBox::KIND_BAR)
		r.h = std::max(r.h, m_FrameBox.GetBarHeight());
	if (r.w <= 0.0f)
		r.w = m_fWidth;
	if (r.h <= 0.0f)
		r.h = m_fHeight;
	SetRect(r);
	// Placing resets the enabled state to the style's, so a caller that wants another state must
	// set it afterwards.
	SetEnabled(m_bStyleEnabled);
}

Vec2f UIButtonCtrl::GetPreferredSize() const {
	// The size is the style's as it stands now, so the style is read again
	// (the answer is asked of a const button, but only the style's own
	// fields change).
	const_cast<UIButtonCtrl*>(this)->ReapplyStyle();
	return Vec2f(m_fWidth, m_fHeight);
}

// The left and upper extensions shift the origin and also count in the size, so the opposite edges
// stay where they belong. A frame at x 100, 200 wide, with 10 left and 20 right gives x 90 and
// width 230, ending at 320.
Rect UIButtonCtrl::GetTouchRect() const {
	return Rect(m_Frame.x - m_fInputExtL, m_Frame.y - m_fInputExtU, m_Frame.w + m_fInputExtL + m_fInputExtR,
		m_Frame.h + m_fInputExtU + m_fInputExtD);
}

void UIButtonCtrl::OnActivate(I32 reason) {
	IUICtrl::OnActivate(reason);
	// A press already pending only flashes again: one sound, one event.
	if (m_fActivationDelay != 0.0f)
		return;
	m_fWobbleVelocity = 0.07f;
	// The delegate is not told here; OnUpdate does it once this time has run out.
	m_fActivationDelay = m_fPressDelay;
	m_PressSound.Play(1.0f);
}

void UIButtonCtrl::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	// The elapsed time in sixtieths of a second. Factors raised to this power decay equally over
	// the same time, whether it comes as one long step or two short ones.
	const float k = 60.0f * dt;
	if (m_bWobbleEffect) {
		// The velocity is a step per update, whatever the frame's length.
		float s = m_fWobbleScale + m_fWobbleVelocity;
		// A damped spring around scale 1: per sixtieth the velocity gains 0.2 of the distance to 1
		// and keeps 0.82 of the sum. From rest with a kick of 0.07 the scale becomes 1.07 and the
		// velocity 0.82 * (0.07 - 0.014) = 0.046.
		float v = std::pow(0.82f, k) * (m_fWobbleVelocity + (1.0f - std::pow(0.8f, k)) * (1.0f - s));
		// While held, the scale moves a quarter of the way to 0.9 per sixtieth. The velocity is
		// cleared so that the spring starts from rest on release.
		if (m_bPressed) {
			s += (1.0f - std::pow(0.75f, k)) * (0.9f - s);
			v = 0.0f;
		}
		m_fWobbleScale = s;
		m_fWobbleVelocity = v;
	}
	if (m_fFlash != 0.0f)
		m_fFlash = std::clamp(m_fFlash - dt * m_fFadeOutSpeed, 0.0f, 1.0f);
	if (m_fActivationDelay != 0.0f && m_bEnabled) {
		m_fActivationDelay -= dt;
		if (m_fActivationDelay <= 0.0f) {
			// Cleared before the delegate is called, so that an activation made from within the
			// event counts as a new press and is not taken for the pending one.
			m_fActivationDelay = 0.0f;
			NotifyDelegate(this, 0);
		}
	} else {
		// A disabled button drops its pending press without an event.
		m_fActivationDelay = 0.0f;
	}
	// The glow loses 8 percent per sixtieth of a second. From 0.95 it is down to about 0.006 after
	// one second, when the next pulse is due.
	m_fHintLevel += (0.0f - m_fHintLevel) * (1.0f - std::pow(0.92f, k));
	if (m_bHinted && m_bEnabled && !m_bPressed) {
		if (m_fHintTimer > 0.0f) {
			m_fHintTimer -= dt;
		} else {
			// Adding to the old value carries the overshoot along, so the pulses average one per
			// second at any frame rate. A timer at -0.004 with a step of 0.016 restarts at 0.980.
			m_fHintTimer = m_fHintTimer + 1.0f - dt;
			m_fWobbleVelocity = 0.09f;
			m_fHintLevel = 0.95f;
		}
	}
}

// Paints from back to front: shadow, frame, gloss, border, hint glow, focus frame, then icon and
// label.
void UIButtonCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	Color4 frame = m_aColors[COL_FRAME], border = m_aColors[COL_BORDER], gloss = m_aColors[COL_GLOSS];
	Color4 icon = m_aColors[COL_ICON], text = m_aColors[COL_TEXT];
	float fSaturation = 1.0f;
	// At 1 the normal colours stand; lower values mix in the disabled ones. The saturation
	// follows: with a disabled value of 0.2 and a fade of 0.5 it is 0.2 + 0.8 * 0.5 = 0.6.
	const float e = m_fEnabledFade;
	if (e < 1.0f) {
		frame = Lerp(m_aColors[COL_FRAME_DISABLED], frame, e);
		border = Lerp(m_aColors[COL_BORDER_DISABLED], border, e);
		gloss = Lerp(m_aColors[COL_GLOSS_DISABLED], gloss, e);
		icon = Lerp(m_aColors[COL_ICON_DISABLED], icon, e);
		text = Lerp(m_aColors[COL_TEXT_DISABLED], text, e);
		fSaturation = m_fDisabledSaturation + (1.0f - m_fDisabledSaturation) * e;
	}
	if (m_bEnabled) {
		if (!m_bWobbleEffect) {
			// The gloss keeps its colour: only the rest lights up.
			const float t = m_bPressed ? 1.0f : m_fFlash;
			frame = Lerp(frame, m_aColors[COL_FRAME_HL], t);
			border = Lerp(border, m_aColors[COL_BORDER_HL], t);
			icon = Lerp(icon, m_aColors[COL_ICON_HL], t);
			text = Lerp(text, m_aColors[COL_TEXT_HL], t);
		} else if (m_bPressed || m_fActivationDelay != 0.0f) {
			frame = m_aColors[COL_FRAME_HL];
			border = m_aColors[COL_BORDER_HL];
			gloss = m_aColors[COL_GLOSS_HL];
			icon = m_aColors[COL_ICON_HL];
			text = m_aColors[COL_TEXT_HL];
		}
	}
	// The tree has multiplied the item's alpha in already.
	const float A = Clamp01(ctx.m_fAlpha);
	Rect r(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);

	const float fShadow = A * m_fOpacityShadow;
	if (fShadow > kInvisible) {
		pDraw->m_uiAlign = 1;
		// Only the alpha byte is set, so the shadow is black. It is drawn before the saturation
		// changes and before the button shrinks, and so keeps its full size.
		pDraw->m_auiColors[0] = ToByte(fShadow) << 24;
		pDraw->DrawBox(Rect(r.x - kShadowLeft, r.y - kShadowTop, r.w + kShadowGrow, r.h + kShadowGrow), BOX_SHADOW_L_TOPLEFT,
			BOX_SHADOW_L_TOP, BOX_SHADOW_L_LEFT, 1, 15, 0);
	}
	pDraw->m_fSaturation = fSaturation;
	if (A < 1.0f) {
		// At alpha 0.5 this is 4 pixels on each side, so width and height lose 8. The size stops
		// at 0 for very small buttons.
		const float g = kFadeShrink - kFadeShrink * A;
		r = Rect(r.x + g, r.y + g, std::max(r.w - 2.0f * g, 0.0f), std::max(r.h - 2.0f * g, 0.0f));
	}
	m_FrameBox.Draw(pDraw, r, frame, A);
	m_GlossBox.Draw(pDraw, r, gloss, A);
	m_BorderBox.Draw(pDraw, r, border, A);
	if (m_bHinted && m_bEnabled)
		m_HintBox.Draw(pDraw, r, m_aColors[COL_HINT], A * m_fHintLevel);

	// Both the pointer and what it points to may be null; the fade is then 0 and no focus frame is
	// drawn.
	const SInputDeviceTracker* pTracker = ctx.m_ppInputTracker ? *ctx.m_ppInputTracker : nullptr;
	const float fGamepad = pTracker ? pTracker->GetGamepadFade() : 0.0f;
	if (fGamepad > kInvisible && HasFocus()) {
		const Color4& a = m_ColorFocusA;
		const Color4& b = m_ColorFocusB;
		const float t = m_fPulse;
		// Packed with red in the lowest byte and alpha in the highest. The pulse moves each
		// channel between the two focus colours.
		const UI32 rgb = ToByte(a.r + (b.r - a.r) * t) | (ToByte(a.g + (b.g - a.g) * t) << 8) |
			(ToByte(a.b + (b.b - a.b) * t) << 16);
		// The focus colours' own alpha does not count: the frame shows as
		// much as the controller hints do.
		pDraw->m_auiColors[0] = rgb | (ToByte(A * fGamepad) << 24);
		pDraw->m_uiAlign = 0;
		pDraw->DrawBox(Rect(r.x - kFocusOutset, r.y - kFocusOutset, r.w + 2.0f * kFocusOutset, r.h + 2.0f * kFocusOutset),
			BTNANGLEFRAME_TOPLEFT, BTNANGLEFRAME_TOP, BTNANGLEFRAME_LEFT, 0, 15, 0);
	}
	DrawIconAndLabel(ctx, r, icon, text);
	// The saturation is shared draw state; left as it is, it would grey whatever is drawn after a
	// disabled button.
	pDraw->m_fSaturation = 1.0f;
}

void UIButtonCtrl::DrawIconAndLabel(SUIRenderContext& ctx, const Rect& rect, const Color4& iconColor,
	const Color4& textColor) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float A = Clamp01(ctx.m_fAlpha);
	// The font must be selected before the label is measured and the font height read, as both
	// depend on it.
	m_Font.Apply(pDraw);
	const float x = rect.x, y = rect.y, w = rect.w, h = rect.h;
	const bool bIcon = !m_Icon.m_aLayers.IsEmpty();
	const bool bLabel = !m_Label.IsEmpty();
	Vec2f p(x + w / 2.0f, y + h / 2.0f);
	const float iw = bIcon ? m_Icon.m_Size.x : 0.0f;
	const float ih = bIcon ? m_Icon.m_Size.y : 0.0f;
	float left = x + m_fBorderLeft;
	float width = w - m_fBorderLeft - m_fBorderRight;
	float top = y + m_fBorderTop;
	float height = h - m_fBorderTop - m_fBorderBottom;
	const float tw = MeasureUILabel(pDraw, m_Label);
	float g = m_iAlignH == 0 ? 0.0f : m_iAlignH == 2 ? 1.0f : 0.5f;
	if (bLabel && bIcon) {
		if (m_iTextPlacement == 0) {
			// The icon is centred in a column at least 35 percent of the width. For a button 400
			// wide and an icon 48 wide the column is 140, the icon's centre is at 70 and its right
			// edge at 94. A centred label then has 306 pixels and its centre at 94 + 0.42 * 306,
			// about 222.
			p.x = x + std::max(iw, kIconColumn * w) / 2.0f;
			const float iconRight = UIRound(p.x + iw / 2.0f);
			if (m_iAlignH == 0) {
				left = iconRight;
				g = 0.0f;
			} else if (m_iAlignH == 1) {
				left = iconRight;
				g = kBesideIconCentre;
			}
			width = UIRound(w - (left - x));
		} else {
			const float f = static_cast<float>(pDraw->GetFontHeight(0));
			// The free height is split 35 percent above the icon, 35 below the label and 30
			// between them. With height 120, icon 60 and font height 20, n is (120 - 60 - 18) *
			// 0.35 = 14.7, the icon's centre 44.7 and the label's top 87.
			const float n = (h - ih - 0.9f * f) * 0.35f;
			p.y = y + ih / 2.0f + n;
			top = UIRound(y + h - 0.9f * f - n);
			height = UIRound(h - (top - y));
		}
	} else if (bIcon) {
		if (m_iAlignH == 2)
			p.x = x + w - m_fBorderRight - iw / 2.0f;
		else if (m_iAlignH == 0)
			p.x = x + m_fBorderLeft + iw / 2.0f;
		if (m_iAlignV == 2)
			p.y = y + h - m_fBorderBottom - ih / 2.0f;
		else if (m_iAlignV == 0)
			p.y = y + m_fBorderTop + ih / 2.0f;
	}
	// Whole pixels keep the icon from being drawn between two pixels.
	p = Vec2f(std::floor(p.x), std::floor(p.y));
	if (bIcon && iconColor.a > kInvisible) {
		// A fading icon shrinks toward half size: alpha 0.5 gives 0.75. The wobble scales the icon
		// and its hint but not the frame or the label.
		const float fScale = (0.5f * A + 0.5f) * m_fWobbleScale;
		m_Icon.Draw(pDraw, p, 20, iconColor, A, fScale);
		if (m_bHinted && m_bEnabled && !m_IconHint.m_aLayers.IsEmpty())
			m_IconHint.Draw(pDraw, p, 20, iconColor, A * m_fHintLevel, fScale);
	}
	if (bLabel) {
		SetDrawColor(textColor, pDraw, A);
		pDraw->m_uiAlign = 17;
		// The label's centre sits at G of the area, its left end never
		// before the area's.
		DrawUILabelFit(pDraw, left + std::max(width * g - tw / 2.0f, 0.0f), top + height / 2.0f, 0, width, m_Label);
	}
}

} // namespace vorn
