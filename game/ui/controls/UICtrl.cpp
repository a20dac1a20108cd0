#include "game/ui/controls/UICtrl.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/input/GameTouch.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/controls/UIDragContainer.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(IUICtrl, IUIItem);

namespace {

// Below this the glow counts as off and its phase rests.
constexpr float kGlowOff = 0.005f;
// The focus frame shows only while the controller hints are this present.
constexpr float kFocusFrameFade = 0.04f;

float WrapCtrlPhase(float phase) {
	if (!std::isfinite(phase))
		return 0.0f;
	while (phase > UI_TWO_PI)
		phase -= UI_TWO_PI;
	while (phase < 0.0f)
		phase += UI_TWO_PI;
	return phase;
}

// Inclusive bounds.
bool InsideCtrl(const Rect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

float ClampCtrl(float f) { return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f; }

UI32 CtrlByte(float f) { return static_cast<UI32>(ClampCtrl(f) * 255.0f); }

StringW Localise(const String& key) {
	SLocString text(key);
	return text.GetString();
}

} // namespace

IUICtrl::IUICtrl(IUICtrlDelegate* pDelegate, const String& textKey)
	: m_pDelegate(pDelegate), m_Label(Localise(textKey)), m_TextKey(textKey) {
	SetMarginFields(m_afMargins);
}

IUICtrl::IUICtrl(IUICtrlDelegate* pDelegate, const StringW& label) : m_pDelegate(pDelegate), m_Label(label) {
	SetMarginFields(m_afMargins);
}

IUICtrl::~IUICtrl() {}

void IUICtrl::Update(SUIUpdateContext& ctx) {
	IUIItem::Update(ctx);
	// The rest runs even while the item part skipped a hidden control, so
	// its look is current when it shows again.
	const float dt = ctx.m_fDt;
	m_fPulsePhase = WrapCtrlPhase(m_fPulsePhase + dt * m_fPulseSpeed);
	m_fPulse = m_fPulseMin + (0.5f * std::sin(m_fPulsePhase) + 0.5f) * (m_fPulseMax - m_fPulseMin);
	m_fGlow = m_bHighlighted ? UIStepToward(m_fGlow, 1.0f, 0.7f, dt) : UIStepToward(m_fGlow, 0.0f, 0.9f, dt);
	m_fGlowPhase = m_fGlow > kGlowOff ? WrapCtrlPhase(m_fGlowPhase + dt * m_fGlowPhaseSpeed) : 0.0f;
	m_fGlowValue = m_fGlowMin + (0.5f * std::sin(m_fGlowPhase) + 0.5f) * (m_fGlowMax - m_fGlowMin);
	// A control made disabled looks disabled from its first frame.
	if (m_iUpdateCount == 0)
		m_fEnabledFade = m_bEnabled ? 1.0f : 0.0f;
	m_fEnabledFade = std::clamp(m_fEnabledFade + (m_bEnabled ? 3.0f * dt : -6.0f * dt), 0.0f, 1.0f);
	++m_iUpdateCount;
}

bool IUICtrl::OnTouch(SUIInputContext& ctx) {
	if (!IsVisible())
		return false;
	if (IUIItem::OnTouch(ctx))
		return true;
	CGameTouchInput* pTouch = ctx.m_pTouch;
	if (!pTouch)
		return false;
	Rect area = GetTouchRect();
	area.x += ctx.m_vOrigin.x;
	area.y += ctx.m_vOrigin.y;
	const STouchSnapshot& start = pTouch->m_Start;
	const STouchSnapshot& current = pTouch->m_Current;
	// A touch belongs to the control it started on, wherever it goes.
	if (!InsideCtrl(area, start.m_fX, start.m_fY))
		return false;
	// IsEnabled, not the flag: display controls answer false whatever it says.
	if (!IsEnabled()) {
		if (pTouch->m_iState != GESTURE_TAKEN && !pTouch->m_bDown)
			m_RefusalSound.Play(1.0f);
		return true;
	}
	if (pTouch->m_iState == GESTURE_TAKEN) {
		m_bPressed = false;
		return true;
	}
	const float dx = current.m_fX - start.m_fX, dy = current.m_fY - start.m_fY;
	if (dx * dx + dy * dy > DRAG_DISTANCE * DRAG_DISTANCE && !IUIDragContainer::IsDragging() && OnDragStart(*pTouch)) {
		m_bPressed = false;
		return true;
	}
	if (!InsideCtrl(area, current.m_fX, current.m_fY)) {
		m_bPressed = false;
		return true;
	}
	if (pTouch->m_iState != GESTURE_UNDECIDED)
		m_bPressed = true;
	if (pTouch->m_bDown)
		return true;
	TakeFocus();
	m_bPressed = false;
	OnActivate(UI_ACTIVATED_BY_TAP);
	return true;
}

bool IUICtrl::OnKey(const Event_GameKey& key, SUIInputContext& ctx) {
	if (!IsEnabled() || !HasFocus())
		return false;
	const SInputDeviceTracker* pTracker = ctx.m_ppInputTracker ? *ctx.m_ppInputTracker : nullptr;
	if (pTracker && pTracker->IsAction(UI_ACTION_ACTIVATE, key)) {
		OnActivate(UI_ACTIVATED_BY_KEY);
		return true;
	}
	return IUIItem::OnKey(key, ctx);
}

void IUICtrl::OnActivate(I32 reason) {
	(void)reason;
	m_fFlash = 1.0f;
}

void IUICtrl::RefreshText() {
	if (!m_TextKey.IsEmpty())
		m_Label = Localise(m_TextKey);
}

void IUICtrl::GetMargins(float& left, float& right, float& top, float& bottom) const {
	left = m_afMargins[0];
	right = m_afMargins[1];
	top = m_afMargins[2];
	bottom = m_afMargins[3];
}

void IUICtrl::SetMargins(float left, float right, float top, float bottom) {
	m_afMargins[0] = left;
	m_afMargins[1] = right;
	m_afMargins[2] = top;
	m_afMargins[3] = bottom;
	// Through the empty frame, so the size counts as changed and the
	// content rectangle, the item and its children all follow the margins.
	const Rect frame = m_Frame;
	SetRect(Rect());
	SetRect(frame);
}

void IUICtrl::GetSpacing(float& left, float& right, float& top, float& bottom) const {
	left = m_afSpacing[0];
	right = m_afSpacing[1];
	top = m_afSpacing[2];
	bottom = m_afSpacing[3];
}

void IUICtrl::ApplyStyle(const DBRef& style) {
	IUIItem::ApplyStyle(style);
	m_ColorFocusA = GetStyleColor(style, "color_focus_a", Color4());
	m_ColorFocusB = GetStyleColor(style, "color_focus_b", Color4());
	static const char* const kMarginKeys[4] = {"margin_left", "margin_right", "margin_top", "margin_bottom"};
	static const char* const kSpacingKeys[4] = {"spacing_l", "spacing_r", "spacing_t", "spacing_b"};
	for (int i = 0; i < 4; ++i) {
		m_afMargins[i] = style.GetReal(kMarginKeys[i], 0.0f);
		m_afSpacing[i] = style.GetReal(kSpacingKeys[i], 0.0f);
	}
	m_RefusalSound.ReadFromStyle(style, "snd_locked", "");
}

void IUICtrl::SetTextKey(const String& key) {
	m_TextKey = key;
	m_Label = Localise(key);
}

void IUICtrl::SetText(const StringW& label) {
	m_TextKey = EmptyString();
	m_Label = label;
}

I32 IUICtrl::NotifyDelegate(IUICtrl* pSender, I32 code) { return m_pDelegate ? m_pDelegate->OnCtrlEvent(pSender, code) : 0; }

void IUICtrl::DrawFocusFrame(SUIRenderContext& ctx) {
	if (!HasFocus())
		return;
	const SInputDeviceTracker* pTracker = ctx.m_ppInputTracker ? *ctx.m_ppInputTracker : nullptr;
	const float fade = pTracker ? pTracker->GetGamepadFade() : 0.0f;
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!(fade > kFocusFrameFade) || !pDraw)
		return;
	const Color4& a = m_ColorFocusA;
	const Color4& b = m_ColorFocusB;
	const float t = m_fPulse;
	const UI32 rgb = CtrlByte(a.r + (b.r - a.r) * t) | (CtrlByte(a.g + (b.g - a.g) * t) << 8) | (CtrlByte(a.b + (b.b - a.b) * t) << 16);
	// The frame's own alpha does not count: it shows as much as the
	// controller hints do.
	const UI32 alpha = CtrlByte(ctx.m_fAlpha * m_fAlpha * fade);
	pDraw->m_auiColors[0] = rgb | (alpha << 24);
	const Rect frame(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	// All four corners from the corner box, no centre.
	pDraw->DrawBox(frame, FRAME_6_TOPLEFT, FRAME_6_TOP, FRAME_6_LEFT, 0, 15, 0);
}

} // namespace vorn
