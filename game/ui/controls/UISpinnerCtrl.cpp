#include "game/ui/controls/UISpinnerCtrl.h"

#include "engine/core/math/Math.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/platform/Platform.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/style/UIVertexFx.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UISpinnerCtrl, IUICtrl);

namespace {

// Edges included.
bool InsideSpinner(const Rect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

// Shares of speed and distance left after 1/60 s.
constexpr float kCoastKeep = 0.93f;
constexpr float kPullKeep = 0.2f;
constexpr float kReturnKeep = 0.8f;
constexpr float kDampedKeep = 0.6f;
// The pull toward the snap target changes the speed by at most this per
// second (items per second).
constexpr float kMaxPull = 250.0f;
// Within this of the snap target the pull is damped and the drum eases in.
constexpr float kDampRange = 0.15f;
constexpr float kEaseRange = 0.05f;
constexpr float kAtEnd = 0.0001f;
// A flick settles at most half an item ahead.
constexpr float kLookAhead = 0.2f;
constexpr float kMaxAhead = 0.5f;
// The band stands this far in from the content's sides.
constexpr float kBandInset = 12.0f;
// The drum's turn: how far an item one content height away is turned.
constexpr float kTurn = 0.55f * UI_PI;
constexpr int kSpinnerFont = 10;
// The selection tick of the platform's haptics.
constexpr I32 kSpinnerHapticSelection = 0;

// An index never leaves the integers, whatever the position.
I32 SpinnerNearestIndex(float position) { return I32(std::clamp(UIRound(position), -1e9f, 1e9f)); }

} // namespace

UISpinnerCtrl::UISpinnerCtrl(IUICtrlDelegate* pOwner, const DBRef& style) : IUICtrl(pOwner, EmptyString()) {
	m_Bg.m_iKind = SUIBox::KIND_NONE;
	SetStyleNode(style);
}

UISpinnerCtrl::~UISpinnerCtrl() {}

void UISpinnerCtrl::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_ColBg = GetStyleColor(style, "col_bg", Color4());
	m_Bg.ReadFromStyle(style, "bg");
	m_fItemHeight = GetStyleReal(style, "item_height", 40.0f);
	m_SndTick.ReadFromStyle(style, "snd_tick", "");
}

void UISpinnerCtrl::Place(const Rect& frame, const String& placement) {
	IUICtrl::Place(frame, placement);
	OnResize(frame);
}

void UISpinnerCtrl::AddItem(const StringW& text) { m_aItems.Add(text); }

bool UISpinnerCtrl::SetItemText(I32 index, const StringW& text) {
	if (index < 0 || index >= GetCount())
		return false;
	m_aItems[UI32(index)] = text;
	return true;
}

void UISpinnerCtrl::SetIndex(I32 index) {
	m_Touch.Reset();
	m_iIndex = index;
	m_bSnapping = false;
	m_fVelocity = 0.0f;
	// An empty spinner gets -1, from which the drum returns to 0.
	m_fPosition = std::min(std::max(float(index), 0.0f), float(GetCount() - 1));
}

bool UISpinnerCtrl::OnTouch(SUIInputContext& ctx) {
	CGameTouchInput* pTouch = ctx.m_pTouch;
	if (!pTouch)
		return false;
	const Rect frame(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	if (!InsideSpinner(frame, pTouch->m_Start.m_fX, pTouch->m_Start.m_fY))
		return false;
	// A tap lets the drum settle and reaches the items behind.
	if (pTouch->m_iState == GESTURE_TAP) {
		m_Touch.Reset();
		return false;
	}
	if (m_Touch.Get() != pTouch) {
		m_Touch = pTouch;
		m_fDragStart = m_fPosition;
	}
	return true;
}

void UISpinnerCtrl::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	const float p = 60.0f * dt;
	const float last = float(std::max(GetCount() - 1, 0));
	// A frame of no length: the velocity would be a division by 0, so the
	// drum keeps its velocity and stays where it is.
	if (dt > 0.0f) {
		if (const CGameTouchInput* pTouch = m_Touch.Get()) {
			float position = m_fDragStart - (pTouch->m_Current.m_fY - pTouch->m_Start.m_fY) / m_fItemHeight;
			if (position < 0.0f)
				position *= OVERSCROLL;
			else if (position > last)
				position = last + (position - last) * OVERSCROLL;
			// A finger reported at no real place (or a drum of no item
			// height) leaves the drum as it was.
			if (std::isfinite(position)) {
				m_fVelocity = (position - m_fPosition) / dt;
				m_fPosition = position;
			}
			m_bSnapping = false;
		} else {
			m_fVelocity *= std::pow(kCoastKeep, p);
			m_fPosition += dt * m_fVelocity;
			if (m_bSnapping) {
				const float d = m_fSnapTarget - m_fPosition;
				m_fVelocity += std::clamp((1.0f - std::pow(kPullKeep, p)) * d, -kMaxPull * dt, kMaxPull * dt);
				m_fVelocity *= std::pow(kDampedKeep + (1.0f - kDampedKeep) * Clamp01(std::fabs(d) / kDampRange), p);
			} else if (std::fabs(m_fVelocity) < SNAP_SPEED) {
				const float ahead = std::clamp(kLookAhead * m_fVelocity, -kMaxAhead, kMaxAhead);
				m_fSnapTarget = std::clamp(UIRound(m_fPosition + ahead), 0.0f, last);
				m_bSnapping = true;
			}
			const float back = 1.0f - std::pow(kReturnKeep, p);
			const float halve = std::pow(2.0f, -p);
			if (m_fPosition < 0.0f || m_fPosition > last) {
				const float end = m_fPosition < 0.0f ? 0.0f : last;
				m_fPosition += (end - m_fPosition) * back;
				m_fVelocity *= halve;
				if (std::fabs(m_fPosition - end) < kAtEnd)
					m_fPosition = end;
			} else if (m_bSnapping && std::fabs(m_fSnapTarget - m_fPosition) < kEaseRange) {
				m_fPosition += std::clamp(back * (m_fSnapTarget - m_fPosition), -kMaxPull * dt, kMaxPull * dt);
				m_fVelocity *= halve;
			}
		}
	}
	const I32 index = SpinnerNearestIndex(m_fPosition);
	if (index != m_iIndex) {
		m_iIndex = index;
		if (CPlatform* pPlatform = Platform())
			pPlatform->PlayHaptic(kSpinnerHapticSelection);
		m_SndTick.Play(1.0f);
	}
}

Rect UISpinnerCtrl::GetBand(const Vec2f& origin) const {
	return Rect(m_Content.x + origin.x + kBandInset, m_Frame.y + origin.y + m_Frame.h / 2.0f - m_fItemHeight / 2.0f,
		std::max(m_Content.w - 2.0f * kBandInset, 0.0f), m_fItemHeight);
}

void UISpinnerCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	// The tree has multiplied the item's alpha in already.
	const float A = Clamp01(ctx.m_fAlpha);
	const Rect frame(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	m_Bg.Draw(pDraw, frame, m_ColBg, A);

	const Rect band = GetBand(ctx.m_vOrigin);
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(1.0f, 0.0f, 0.0f, 0.0f), pDraw, A);
	pDraw->DrawBox(band, BTNBOX_R10_FLAT_TL, BTNBOX_R10_FLAT_T, BTNBOX_R10_FLAT_L, 1, 15, 0);
	SetDrawColor(Color4(), pDraw, A);
	pDraw->DrawBox(band, BTNBOX_R10_MEDIUM_FRAME_TL, BTNBOX_R10_MEDIUM_FRAME_T, BTNBOX_R10_MEDIUM_FRAME_L, 0, 15, 0);

	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	pDraw->SelectFont(kSpinnerFont);
	pDraw->SetPixelSnap(false);
	const float ih = m_fItemHeight;
	const Rect clip(-UIRound(frame.w / 2.0f), -UIRound(frame.h / 2.0f), frame.w, frame.h);
	const Color4 grey(1.0f, 0.5f, 0.5f, 0.5f);
	for (I32 i = 0; i < GetCount(); ++i) {
		const float d = m_fPosition - float(i);
		const float angle = d * ih / m_Content.h * kTurn;
		if (!(angle >= -MAX_ANGLE && angle <= MAX_ANGLE))
			continue;
		const float c = Clamp01(std::cos(angle));
		SUIMatrix34 matrix = {{{1.0f, 0.0f, 0.0f}, {0.0f, c, 0.0f}, {0.0f, 0.0f, 1.0f},
			{band.x + band.w / 2.0f, band.y + ih / 2.0f - d * ih * (1.0f + c) / 2.0f, 0.0f}}};
		// The text squashes as it turns away; the batcher clips before the
		// transform, so the clip is in the item's own coordinates.
		pDraw->SetVertexCallback(TransformVertex, &matrix);
		pDraw->PushClipRect(clip, false);
		const Color4 color = i == m_iIndex ? Color4()
										   : Color4(m_ColBg.a + (grey.a - m_ColBg.a) * c, m_ColBg.r + (grey.r - m_ColBg.r) * c,
												 m_ColBg.g + (grey.g - m_ColBg.g) * c, m_ColBg.b + (grey.b - m_ColBg.b) * c);
		SetDrawColor(color, pDraw, A);
		DrawUILabelFit(pDraw, 0.0f, 0.0f, DRAW_SCALE, band.w, m_aItems[UI32(i)]);
		pDraw->PopClipRect();
		pDraw->ClearVertexCallback();
	}
	pDraw->SetPixelSnap(true);
}

} // namespace vorn
