// The card stack's drawing: the card background, the navigation dots, the
// confirm hint, the fanned cards (each under its own transform and clip,
// the current card last) and the confirm flash.
#include "engine/core/math/Math.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/controls/UICardStack.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/view/UICurves.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/style/UIVertexFx.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// The dots' spacing, and the room the dots and the hint leave at the sides.
constexpr float kDotSpacing = 40.0f;
constexpr float kSideRoom = 56.0f;
constexpr float kDotScale = 0.45f;
// How far the background reaches below the card area.
constexpr float kBackgroundOverhang = 100.0f;
// A side card's tilt per unit of its jitter (radians), and its offsets.
constexpr float kTilt = 0.025f;
constexpr float kShakeAmplitude = 12.0f;
// At most this many cards are drawn (before, at and after the current one).
constexpr I32 kMaxDrawn = 2 * UICardStackCtrl::CARDS_EACH_SIDE;

struct SCardDraw {
	IUICardStackItem* m_pCard;
	Rect m_Local;
	SUIMatrix34 m_Transform;
	float m_fAlpha;
};

void DrawOneCard(CDrawBase* pDraw, SCardDraw& d) {
	pDraw->SetVertexCallback(TransformVertex, &d.m_Transform);
	// The clip is in the card's own space: the transform comes after it.
	pDraw->PushClipRect(d.m_Local, false);
	d.m_pCard->DrawCard(pDraw, d.m_Local, d.m_fAlpha);
	pDraw->PopClipRect();
	pDraw->ClearVertexCallback();
}

// A neighbour's offset from the centre, in card areas: a full step (E = 1)
// plus its 0.025 step of spread, times 0.9; its scale; its jitter across.
constexpr float kNeighbourStep = 1.025f * 0.9f;
constexpr float kNeighbourScale = 0.8f;
constexpr float kJitterAcross = 1.2f;

} // namespace

float UICardStackCtrl::NeighbourFitScale(const Vec2f& cardSize, float areaWidth) {
	// Half the current card's width plus the neighbour's half extent across
	// at its largest tilt must not pass the step between their centres.
	const float halfW = cardSize.x / 2, halfH = cardSize.y / 2;
	const float reach = halfW + kNeighbourScale * (halfW * std::cos(kTilt) + halfH * std::sin(kTilt));
	const float room = kNeighbourStep * areaWidth - kJitterAcross;
	if (!(reach > 0.0f) || !(room > 0.0f))
		return 1.0f;
	return std::min(room / reach, 1.0f);
}

void UICardStackCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	// The tree has multiplied the stack's own alpha in already.
	const float cardAlpha = Clamp01(ctx.m_fAlpha);
	const float stackAlpha = Clamp01(ctx.m_fAlpha * m_fSideFade);
	const float x = m_CardRect.x + ctx.m_vOrigin.x, y = m_CardRect.y + ctx.m_vOrigin.y;
	const float w = m_CardRect.w, h = m_CardRect.h;

	float top, areaH, navY, navH, textY, textH;
	if (m_bConfirmAbove) {
		const float g = UIRound(0.15f * h);
		top = y + g;
		areaH = UIRound(0.9f * (h - g));
		const float rest = h - g - areaH;
		navY = top + areaH;
		navH = UIRound(0.4f * rest);
		textH = rest - navH;
		textY = top - textH;
	} else {
		const float g = UIRound(0.25f * h);
		top = y + g;
		areaH = UIRound(0.8f * (h - g));
		const float rest = h - g - areaH;
		navY = top + areaH + 0.1f * rest;
		const float rest2 = rest - (0.1f * rest + 0.3f * rest);
		navH = UIRound(0.4f * rest2);
		textY = navY + navH;
		textH = rest2 - navH;
	}
	const float cx = x + w / 2, cy = top + areaH / 2;

	IUICardStackItem* pCurrent = GetCurrentCard();
	// Cards drawn smaller to stand whole beside their neighbours would
	// leave the backing showing above and below the current one: it lies
	// where that card rests, at the size it is drawn.
	Rect backing(x, y, w, h + kBackgroundOverhang);
	if (m_bFitNeighbours && pCurrent) {
		const Vec2f size = pCurrent->GetCardSize();
		const float fit = NeighbourFitScale(size, w);
		backing = Rect(cx - fit * size.x / 2, cy - fit * size.y / 2, fit * size.x, fit * size.y);
	}
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, stackAlpha);
	pDraw->DrawGenboxRect(backing, ACTIVE_CARD_BG, 0, 0);

	const UI32 n = GetChildCount();
	if (m_bShowNavigation && n > 0 && EVENTICON_CIRCLE) {
		float spacing = kDotSpacing;
		if (n > 1 && float(n - 1) * kDotSpacing > w - kSideRoom)
			spacing = (w - kSideRoom) / float(n - 1);
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		const float fSavedScale = pDraw->m_fDrawScale;
		pDraw->m_fDrawScale = kDotScale;
		const UI32 white = PackUIColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), stackAlpha);
		const UI32 black = PackUIColor(Color4(1.0f, 0.0f, 0.0f, 0.0f), stackAlpha);
		// Dot 0 is the rightmost: the later cards lie to the left.
		for (UI32 k = 0; k < n; ++k) {
			pDraw->m_auiColors[0] = I32(k) == m_iCurrentIndex ? white : black;
			pDraw->DrawGenboxAt(EVENTICON_CIRCLE, DRAW_SCALE, 0, cx + (float(n - 1) / 2 - float(k)) * spacing,
				navY + navH / 2);
		}
		pDraw->m_fDrawScale = fSavedScale;
	}

	const String& key =
		pCurrent && !pCurrent->GetConfirmTextKey().IsEmpty() ? pCurrent->GetConfirmTextKey() : m_ConfirmTextKey;
	if (!key.IsEmpty()) {
		m_ConfirmFont.Apply(pDraw);
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		SetDrawColor(m_ColConfirm, pDraw, stackAlpha);
		SLocString text(key);
		DrawUILabelFit(pDraw, cx, textY + textH / 2, DRAW_SCALE, w - kSideRoom, text.GetString());
		pDraw->m_fDrawScale = 1.0f;
	}

	// Without a card area there is nowhere to put the cards.
	if (!(w > 0.0f && h > 0.0f))
		return;
	// Cards left of the position (D < 0) go first, the others after them in
	// reverse, so the current card is drawn last and overlaps its neighbours.
	SCardDraw aBefore[kMaxDrawn], aAfter[kMaxDrawn], current {};
	bool bHaveCurrent = false;
	I32 before = 0, after = 0;
	const I32 first = I32(std::max<I64>(I64(m_iCurrentIndex) - CARDS_EACH_SIDE, 0));
	const I32 end = I32(std::min<I64>(I64(m_iCurrentIndex) + CARDS_EACH_SIDE, I64(n)));
	for (I32 i = first; i < end; ++i) {
		IUIItem* pChild = GetChild(UI32(i));
		if (!pChild || !IsKindOf(pChild, &IUICardStackItem::s_ClassDesc))
			continue;
		IUICardStackItem* pCard = static_cast<IUICardStackItem*>(pChild);
		const float D = pCard->GetSlotOffset() + float(i) - m_fPosition;
		const float E = std::sin(std::clamp(-UI_HALF_PI * D, -UI_HALF_PI, UI_HALF_PI));
		const Vec2f size = pCard->GetCardSize();
		const bool bCurrent = i == m_iCurrentIndex;
		const float fit = m_bFitNeighbours ? NeighbourFitScale(size, w) : 1.0f;
		const float s = (1.0f - 0.2f * E * E) * (bCurrent ? m_fCurrentScale : 1.0f) * fit;
		const float theta = kTilt * pCard->GetJitterAngle() * E;
		float cardX = cx + (E - 0.025f * D) * 0.9f * w + kJitterAcross * pCard->GetJitterX() * E;
		if (bCurrent && m_fShakeTimer > 0.0f)
			cardX += kShakeAmplitude * GetCurveShake1()->EvaluateSmooth(m_fShakeTimer);
		const float L = pCard->GetLift();
		const float cardY = cy + 25.0f * E * E + 1.5f * std::fabs(D) + 2.3f * pCard->GetJitterY() * E + 0.8f * L + 0.2f * L * E;
		if (bCurrent && m_bConfirmPending && !m_bFlashStarted) {
			m_bFlashStarted = true;
			m_fFlashProgress = 0.0f;
			m_FlashRect = Rect(cx - fit * size.x / 2, cy - fit * size.y / 2, fit * size.x, fit * size.y);
		}
		// The current card goes last whichever side of the position it
		// lies: a stack settling from above leaves it a hair left of the
		// position, and its later neighbour would be drawn over it.
		SCardDraw& d = bCurrent ? current : D < 0.0f ? aBefore[before++] : aAfter[after++];
		bHaveCurrent = bHaveCurrent || bCurrent;
		d.m_pCard = pCard;
		d.m_Local = Rect(-size.x / 2, -size.y / 2, size.x, size.y);
		d.m_fAlpha = bCurrent ? cardAlpha : stackAlpha;
		const float c = std::cos(theta), sn = std::sin(theta);
		d.m_Transform = SUIMatrix34 {{{s * c, -s * sn, 0.0f}, {s * sn, s * c, 0.0f}, {0.0f, 0.0f, s}, {cardX, cardY, 0.0f}}};
	}
	for (I32 k = 0; k < before; ++k)
		DrawOneCard(pDraw, aBefore[k]);
	for (I32 k = after; k-- > 0;)
		DrawOneCard(pDraw, aAfter[k]);
	if (bHaveCurrent)
		DrawOneCard(pDraw, current);

	// A finished flash has faded out: it draws nothing again.
	if (m_bFlashStarted && m_fFlashProgress < 1.0f)
		DrawConfirmFlash(pDraw, cardAlpha);
}

void UICardStackCtrl::DrawConfirmFlash(CDrawBase* pDraw, float alpha) {
	const float e = GetCurveEaseOut2()->Evaluate(m_fFlashProgress);
	const Rect& r = m_FlashRect;
	const float w = std::max(r.w * (1.0f + e), 0.0f), h = std::max(r.h * (1.0f + e), 0.0f);
	const Rect grown(r.x + r.w / 2 - w / 2, r.y + r.h / 2 - h / 2, w, h);
	// Swells to twice the card while fading out from half opacity.
	const float fade = Clamp01((0.5f - 0.5f * GetCurveEaseOut4()->Evaluate(m_fFlashProgress)) * alpha);
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, fade);
	pDraw->DrawBox(grown, BTNBOX_R10_FLAT_TL, BTNBOX_R10_FLAT_T, BTNBOX_R10_FLAT_L, 1, 15, 0);
}

} // namespace vorn
