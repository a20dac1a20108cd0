/*
 * Resolves a card's biome and background picture once, at construction, and reads its colours
 * whenever a style is applied. The drawing calls then work from those fields: DrawBackground gets
 * its area from PictureRect, and DrawTitle its size from TitleScale. They leave their alignment,
 * colour and font set on the draw object, but put the draw scale back.
 */
#include "game/ui/worldmap/UIMapCard.h"

#include <algorithm>

#include "engine/draw/DrawBase.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimMapZone.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"

namespace vorn {

VORN_DEFINE_CLASS(IUIMapCard, IUICardStackItem);

namespace {

constexpr UI32 kMapCardTextScaled = 8;
constexpr int kMapCardTitleFont = 12;
const Color4 kMapCardWhite(1.0f, 1.0f, 1.0f, 1.0f);

CSimulation* CardSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

} // namespace

// Without a simulation the biome and background stay empty, and DrawBackground then fills the area
// with a plain colour.
IUIMapCard::IUIMapCard(const DBRef& style, const Vec2f& mapPosition) : IUICardStackItem(style) {
	CSimulation* pSim = CardSimulation();
	if (!pSim)
		return;
	m_sBiome = pSim->GetBiomeNameAt(mapPosition);
	if (CSimMapBiome* pBiome = pSim->FindBiome(m_sBiome.GetText()))
		m_imgBackground.SetFromName(pBiome->GetCardBackground(), SUIImage());
}

IUIMapCard::~IUIMapCard() {}

void IUIMapCard::ApplyStyle(const DBRef& style) {
	IUICardStackItem::ApplyStyle(style);
	m_colBg = GetStyleColor(style, "col_bg", kMapCardWhite);
	m_colDescBg = GetStyleColor(style, "col_desc_bg", kMapCardWhite);
	m_colTitleText = GetStyleColor(style, "col_title_text", kMapCardWhite);
	m_colDescTextA = GetStyleColor(style, "col_desc_text_a", kMapCardWhite);
	m_colDescTextB = GetStyleColor(style, "col_desc_text_b", kMapCardWhite);
	m_colOutline = GetStyleColor(style, "col_outline", kMapCardWhite);
	m_bIgnoreFgImage = style.GetBool("ignore_fg_image", false);
}

void IUIMapCard::DrawCover(CDrawBase* pDraw, const Rect& rect, float alpha) {
	if (!pDraw)
		return;
	pDraw->m_uiAlign = 0;
	SetDrawColor(kMapCardWhite, pDraw, alpha);
	SUIImage(String("BG_CARD_COVER")).DrawStretched(pDraw, rect, 0, 0);
}

Rect IUIMapCard::PictureRect(const Rect& rect) const {
	// Leaves half a percent free on each side: a width of 200 becomes 198, starting 1 further
	// right.
	const Rect inner(rect.x + 0.005f * rect.w, rect.y, std::max(rect.w - 0.01f * rect.w, 0.0f), std::max(rect.h, 0.0f));
	Vec2f size(inner.w, inner.h);
	if (m_imgBackground.IsValid())
		size = m_imgBackground.GetSize();
	else if (m_imgForeground.IsValid())
		size = m_imgForeground.GetSize();
	Rect picture = inner;
	if (size.x <= 0.0f || size.y <= 0.0f)
		return picture;
	// Scales to the height if that covers the width, otherwise to the width. In an area of 198 by
	// 100, a picture of 400 by 100 stays 400 wide and starts 101 to the left; one of 100 by 100
	// becomes 198 high and starts 49 higher.
	if (size.x * inner.h / size.y > inner.w) {
		picture.w = size.x * inner.h / size.y;
		picture.x = inner.x + (inner.w - picture.w) * 0.5f;
	} else {
		picture.h = size.y * inner.w / size.x;
		picture.y = inner.y + (inner.h - picture.h) * 0.5f;
	}
	return picture;
}

void IUIMapCard::DrawBackground(CDrawBase* pDraw, const Rect& rect, float alpha) {
	if (!pDraw)
		return;
	const Rect picture = PictureRect(rect);
	pDraw->m_uiAlign = 0;
	if (m_imgBackground.IsValid()) {
		SetDrawColor(m_colBackgroundImage, pDraw, alpha);
		m_imgBackground.DrawStretched(pDraw, picture, 0, 0);
	} else {
		SetDrawColor(Color4(1.0f, 0.0f, 0.0f, 0.0f), pDraw, alpha);
		pDraw->DrawRect(picture, 0, 0);
	}
	if (m_imgForeground.IsValid() && !m_bIgnoreFgImage) {
		SetDrawColor(kMapCardWhite, pDraw, alpha);
		m_imgForeground.DrawStretched(pDraw, picture, 0, 0);
	}
}

// Needs a valid draw object; DrawTitle checks it before calling.
float IUIMapCard::TitleScale(CDrawBase* pDraw, const Rect& rect) {
	pDraw->SelectFont(kMapCardTitleFont);
	const float m = rect.w - 2.0f * 0.04f * rect.w;
	const float saved = pDraw->m_fDrawScale;
	// The width is measured at scale 1, so an earlier draw scale can't distort the result.
	pDraw->m_fDrawScale = 1.0f;
	const float width = MeasureUILabel(pDraw, m_sTitle);
	// For a rectangle 200 wide, m is 184: a title of 200 gives about 0.90, one of 400 stops at 0.8
	// and wraps.
	float s = width > 0.0f ? std::clamp(0.98f * m / width, 0.8f, 1.0f) : 1.0f;
	pDraw->m_fDrawScale = s;
	const float height = pDraw->MeasureWrappedHeight(kMapCardTextScaled, UILabelText(m_sTitle).GetText(), m);
	// This step may go below 0.8: a height of 50 in a rectangle of 40 turns 0.8 into 0.64.
	if (height > rect.h && height > 0.0f)
		s *= rect.h / height;
	pDraw->m_fDrawScale = saved;
	return s;
}

void IUIMapCard::DrawTitle(CDrawBase* pDraw, const Rect& rect, const Color4& color, float alpha) {
	if (!pDraw)
		return;
	pDraw->m_uiAlign = 20;
	SetDrawColor(color, pDraw, alpha);
	const float s = TitleScale(pDraw, rect);
	const float m = rect.w - 2.0f * 0.04f * rect.w;
	const float saved = pDraw->m_fDrawScale;
	pDraw->m_fDrawScale = s;
	DrawUILabelWrapped(pDraw, rect.x + 0.04f * rect.w + m * 0.5f, rect.y + rect.h * 0.5f, m, kMapCardTextScaled, m_sTitle);
	pDraw->m_fDrawScale = saved;
}

} // namespace vorn
