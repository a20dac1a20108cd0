/*
 * Lets the player set one number in the database by dragging a knob or pressing left and right.
 * The knob works in positions from 0 to 1: m_fTarget is where it should be, m_fShown is where it
 * is drawn, and OnUpdate eases the second toward the first. Touches and keys set the target and
 * pass it to SetPosition, which turns it into a stepped value, stores it and tells the delegate.
 * m_fLastValue remembers the value last read or written, so OnUpdate can tell a change made
 * elsewhere from the slider's own.
 */
#include "game/ui/controls/UISliderCtrl.h"

#include "engine/core/math/Math.h"
#include "engine/db/Database.h"
#include "engine/db/DBUrl.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vorn {

VORN_DEFINE_CLASS(UISliderCtrl, IUICtrl);

namespace {

// Edges included.
bool InsideSlider(const Rect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

// The knob's own moves ease: this share of the distance is left after
// each 1/60 s.
constexpr float kKnobKeep = 0.6f;
// The label font of the settings pages.
constexpr int kFont = 10;

// Clamped before the conversion, which drops the fraction: 0.5 becomes 127.
UI32 Byte(float f) { return static_cast<UI32>(Clamp01(f) * 255.0f); }

// A style size in whole pixels; beyond the styles' limit the default.
float SliderStyleSize(const DBRef& style, const char* key, UI32 uiDefault) {
	const UI32 v = style.GetUI32(key, uiDefault);
	return static_cast<float>(v) <= kUIStyleRealLimit ? static_cast<float>(v) : static_cast<float>(uiDefault);
}

} // namespace

UISliderCtrl::UISliderCtrl(IUICtrlDelegate* pOwner, const DBRef& style, const String& textKey, const String& valuePath,
	float fMin, float fMax, float fStep)
	: IUICtrl(pOwner, textKey), m_fMin(fMin), m_fMax(fMax), m_fStep(fStep) {
	// The path names both the database node and, as its parameter, the value in it. Without a
	// database or with an empty path m_Bound stays unset; reads then return their default and
	// SetPosition stores nothing but still notifies.
	DBUrl url(valuePath);
	url.SetParameterMode(true);
	CEngineGameApp* pApp = EngineApp();
	CDatabase* pDatabase = pApp ? pApp->GetMainDatabase() : nullptr;
	if (pDatabase && url.GetComponentCount() > 0) {
		m_Bound = DBRef(pDatabase).Resolve(url);
		m_ValueName = url.GetParameterName();
	}
	m_fTarget = ReadPosition();
	// Both start equal, so the knob doesn't slide into place when the slider appears.
	m_fShown = m_fTarget;
	m_fFlash = 0.0f;
	SetStyleNode(style);
}

UISliderCtrl::~UISliderCtrl() {}

void UISliderCtrl::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_fWidth = SliderStyleSize(style, "width", 400);
	m_fHeight = SliderStyleSize(style, "height", 110);
	// The insets and the text's top are fixed here, not read from the style. PositionAt and OnDraw
	// both use the insets.
	m_fInsetLeft = 20.0f;
	m_fInsetRight = 20.0f;
	m_fTextTop = 10.0f;
	m_Knob.ReadFromStyle(style, "box_knob", SUIImage());
	const Color4 white;
	m_ColBg = GetStyleColor(style, "col_bg", white);
	// Falls back to the plain background, so a style without this key shows no flash: OnDraw then
	// blends two equal colours.
	m_ColBgHl = GetStyleColor(style, "col_bg_hl", m_ColBg);
	m_ColSliderOff = GetStyleColor(style, "col_slider_off", white);
	m_ColSliderOn = GetStyleColor(style, "col_slider_on", white);
	m_ColKnob = GetStyleColor(style, "col_knob", white);
	m_ColText = GetStyleColor(style, "col_text", white);
}

// A width or height of zero or less in the frame is replaced by the style's size.
void UISliderCtrl::Place(const Rect& frame, const String& placement) {
	IUICtrl::Place(frame, placement);
	Rect r = frame;
	if (r.w <= 0.0f)
		r.w = m_fWidth;
	if (r.h <= 0.0f)
		r.h = m_fHeight;
	SetRect(r);
}

// ---- the value -------------------------------------------------------------------

float UISliderCtrl::ReadValue(float fDefault) const {
	if (m_Bound.IsNull() || m_ValueName.IsEmpty())
		return fDefault;
	return m_Bound.GetReal(m_ValueName.GetText(), fDefault);
}

// Not const, because it records the value it read for OnUpdate's comparison. In a range from 0 to
// 2 a value of 0.5 is position 0.25; a range too small to divide by gives position 0.
float UISliderCtrl::ReadPosition() {
	const float value = ReadValue(m_fTarget);
	m_fLastValue = value;
	const float range = m_fMax - m_fMin;
	if (!(range > MIN_STEP))
		return 0.0f;
	// Clamp01 also turns a stored value that is not finite (settings saved
	// before the knob's width was checked) into position 0.
	return Clamp01((value - m_fMin) / range);
}

void UISliderCtrl::SetPosition(float position) {
	// Steps are counted from the minimum. For 0 to 1 in steps of 0.25, position 0.6 makes 2.4
	// steps, rounded to 2, and stores 0.5.
	float value = m_fMin + (m_fMax - m_fMin) * position;
	if (m_fStep > MIN_STEP)
		value = m_fMin + m_fStep * UIRound((value - m_fMin) / m_fStep);
	// Needed after the rounding too, when the step doesn't divide the range: with steps of 0.6
	// from 0 to 1, position 1 rounds to two steps, 1.2, and is held at 1.
	value = std::max(std::min(value, m_fMax), m_fMin);
	// The value goes into the player's saved settings.
	if (!std::isfinite(value))
		return;
	// A value not stored yet reads as NaN, so the first write is made.
	if (ReadValue(std::numeric_limits<float>::quiet_NaN()) == value)
		return;
	if (m_Bound.IsValid() && !m_ValueName.IsEmpty())
		m_Bound.SetReal(m_ValueName.GetText(), value);
	// Recorded so that the next OnUpdate doesn't take this write for someone else's and skip the
	// easing.
	m_fLastValue = value;
	NotifyDelegate(this, 1);
}

float UISliderCtrl::KnobHalf() const { return UIRound(m_Knob.GetSize().x / 2.0f); }

// The inverse of the knob's place in OnDraw; change both together. With a frame 400 wide, insets
// of 20 and half a knob of 15 the knob's centre has 330 pixels of travel, so 200 pixels into the
// frame is 165 / 330 = 0.5. A frame without room for travel gives 0.
float UISliderCtrl::PositionAt(float x, float frameX, float frameW) const {
	const float g = KnobHalf();
	const float room = frameW - m_fInsetLeft - m_fInsetRight - 2.0f * g;
	if (!(room > 0.0f))
		return 0.0f;
	return Clamp01((x - frameX - m_fInsetLeft - g) / room);
}

// ---- update and input ------------------------------------------------------------

void UISliderCtrl::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	const float value = ReadValue(0.0f);
	if (value != m_fLastValue) {
		// Someone else wrote it: no easing.
		m_fTarget = ReadPosition();
		m_fShown = m_fTarget;
	}
	// Fades the background flash set by a touch or key from 1 to 0 in a second.
	if (m_fFlash != 0.0f)
		m_fFlash = std::clamp(m_fFlash - dt, 0.0f, 1.0f);
	m_fShown = Clamp01(UIStepToward(m_fShown, m_fTarget, kKnobKeep, dt));
}

bool UISliderCtrl::OnTouch(SUIInputContext& ctx) {
	CGameTouchInput* pTouch = ctx.m_pTouch;
	if (!pTouch)
		return false;
	const I32 state = pTouch->m_iState;
	// A vertical drag goes on to an enclosing scroll view.
	if (state != GESTURE_TAP && state != GESTURE_HOLD && state != GESTURE_DRAG_X)
		return false;
	// Only the start of the touch must lie on the slider; the finger may then leave it, and
	// PositionAt holds the position between 0 and 1.
	const Rect frame(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	if (!InsideSlider(frame, pTouch->m_Start.m_fX, pTouch->m_Start.m_fY))
		return false;
	// A disabled slider still takes the touch, so it doesn't reach the items behind.
	if (!IsEnabled())
		return true;
	const float p = PositionAt(pTouch->m_Current.m_fX, frame.x, frame.w);
	// The target is the finger's exact place while the stored value moves in steps. With steps of
	// 0.25 the knob follows to 0.6 but 0.5 is stored, and on release it eases back to 0.5.
	m_fTarget = p;
	m_fFlash = 1.0f;
	SetPosition(p);
	// Let go: the knob settles on the stored, stepped value.
	if (!pTouch->m_bDown)
		m_fTarget = ReadPosition();
	return true;
}

bool UISliderCtrl::OnKey(const Event_GameKey& key, SUIInputContext& ctx) {
	if (!IsEnabled())
		return false;
	const SInputDeviceTracker* pTracker = ctx.m_ppInputTracker ? *ctx.m_ppInputTracker : nullptr;
	const bool bLeft = pTracker && pTracker->IsAction(UI_ACTION_LEFT, key) && m_fTarget > 0.0f;
	const bool bRight = !bLeft && pTracker && pTracker->IsAction(UI_ACTION_RIGHT, key) && m_fTarget < 1.0f;
	// At an end the key moves the focus.
	if (!bLeft && !bRight)
		return IUICtrl::OnKey(key, ctx);
	const float range = m_fMax - m_fMin;
	const float sign = bLeft ? -1.0f : 1.0f;
	float position;
	if (m_fStep > MIN_STEP) {
		if (!(range > MIN_STEP)) {
			position = 0.0f;
		} else {
			// Goes to the nearest step first, then one step on: with steps of 0.25 from 0 to 1, a
			// target of 0.6 becomes 0.5, and the right key makes it 0.75.
			const float stepped = std::max(m_fMin + m_fStep * UIRound(m_fTarget * range / m_fStep), m_fMin);
			position = (std::min(stepped, m_fMax) + sign * m_fStep - m_fMin) / range;
		}
	} else {
		// Without steps a key moves the knob by a fixed share of the range.
		position = m_fTarget + sign * KEY_STEP;
	}
	m_fTarget = Clamp01(position);
	SetPosition(m_fTarget);
	m_fFlash = 1.0f;
	return true;
}

// ---- drawing ---------------------------------------------------------------------

void UISliderCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	// The tree has multiplied the item's alpha in already.
	const float A = Clamp01(ctx.m_fAlpha);
	const float x = m_Frame.x + ctx.m_vOrigin.x, y = m_Frame.y + ctx.m_vOrigin.y, w = m_Frame.w, h = m_Frame.h;
	const float f = m_fFlash;

	// The background's own alpha counts once.
	const Color4 bg(m_ColBg.a + (m_ColBgHl.a - m_ColBg.a) * f, m_ColBg.r + (m_ColBgHl.r - m_ColBg.r) * f,
		m_ColBg.g + (m_ColBgHl.g - m_ColBg.g) * f, m_ColBg.b + (m_ColBgHl.b - m_ColBg.b) * f);
	// The flash has already been blended into the colour, so only the item's alpha is applied
	// here.
	pDraw->m_auiColors[0] = PackColor(Byte(bg.r), Byte(bg.g), Byte(bg.b), Byte(bg.a * A));
	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 1.0f;
	pDraw->DrawRect(Rect(x, y, w, h), 1, 0);
	DrawFocusFrame(ctx);

	pDraw->SetFont(kFont);
	SetDrawColor(m_ColText, pDraw, A);
	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_TOP;
	DrawUILabelFit(pDraw, x + m_fInsetLeft, y + m_fTextTop, 0, w, m_Label);
	if (m_bEnabled) {
		float v = ReadValue(m_fTarget);
		if (!std::isfinite(v))
			v = 0.0f;
		// Held within the range of int first, since converting a larger double is undefined. The
		// text is the value times 100, not the knob's position: 1.5 in a range from 0 to 2 reads
		// 150%.
		const double percent = std::clamp(double(UIRound(v * 100.0f)), -1e9, 1e9);
		char text[32];
		std::snprintf(text, sizeof(text), "%d%%", int(percent));
		StringW shown;
		shown.AssignUTF8(text);
		pDraw->m_uiAlign = ALIGN_RIGHT | ALIGN_TOP;
		DrawUILabelFit(pDraw, x + w - m_fInsetRight, y + m_fTextTop, 0, w, shown);
	}
	const SInputDeviceTracker* pTracker = ctx.m_ppInputTracker ? *ctx.m_ppInputTracker : nullptr;
	if (HasFocus() && pTracker && pTracker->IsGamepad()) {
		SetDrawColor(Color4(), pDraw, A);
		pDraw->m_uiAlign = 0;
		pDraw->DrawBox(Rect(x, y, w, h), FRAME_6_TOPLEFT, FRAME_6_TOP, FRAME_6_LEFT, 0, 15, 0);
	}

	// Uses the font set above, so SetFont must come first. The bar is centred in the height left
	// under one line of text: 110 high with a 30 pixel font puts it at 70.
	const float H = static_cast<float>(pDraw->GetFontHeight(0));
	const float g = KnobHalf();
	const float barX = x + m_fInsetLeft, barY = y + H + (h - H) / 2.0f;
	const float L = w - m_fInsetLeft - m_fInsetRight;
	const float knobX = barX + g + (L - 2.0f * g) * m_fShown;
	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
	bool bClipped = false;
	if (m_bEnabled) {
		// The whole bar is drawn twice, clipped at the knob's centre: left of it in the "on"
		// colour, right of it in the "off" colour. A disabled slider skips the clipping and gets
		// the full bar in the "off" colour.
		pDraw->PushClipRect(Rect(x, y, knobX - x, h), true);
		SetDrawColor(m_ColSliderOn, pDraw, A);
		pDraw->DrawBarAt(SETTINGSBAR_L, SETTINGSBAR_C, SETTINGSBAR_R, 0, 0, 0, barX, barY, L);
		pDraw->PopClipRect();
		pDraw->PushClipRect(Rect(knobX, y, x + w - knobX, h), true);
		bClipped = true;
	}
	SetDrawColor(m_ColSliderOff, pDraw, A);
	pDraw->DrawBarAt(SETTINGSBAR_L, SETTINGSBAR_C, SETTINGSBAR_R, 0, 0, 0, barX, barY, L);
	// Popped before the knob is drawn, or the knob's left half would be cut off.
	if (bClipped)
		pDraw->PopClipRect();
	if (m_bEnabled) {
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		SetDrawColor(m_ColKnob, pDraw, A);
		m_Knob.Draw(pDraw, Vec2f(knobX, barY), 0, 0);
	}
}

} // namespace vorn
