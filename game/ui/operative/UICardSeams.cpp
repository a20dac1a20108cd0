/*
 * Draws single pieces of an operative card into the 2D batcher, straight from the operative's
 * snapshot and the arguments. Nothing is kept between calls. The functions check the batcher
 * first, then hold a guard that puts its state back when they return. The three rows work out a
 * share and a colour and leave the drawing to DrawSeamBarRow, whose fixed height they hand back so
 * that a caller can stack them.
 */
#include "game/ui/operative/UICardSeams.h"

#include "engine/draw/DrawBase.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cstdio>

namespace vorn {

namespace {

constexpr float kSeamRowHeight = 12.0f;
constexpr I32 kSeamTraumaLevels = 4;
constexpr I32 kSeamBadgeFont = 4;
constexpr I32 kSeamIconFont = 7;

// Reads the batcher in its constructor and writes it back in its destructor, so later returns are
// covered too. The pointer must not be null: check it before making one. Of the colours, slot 0
// alone is kept.
struct SSeamDrawState {
	explicit SSeamDrawState(CDrawBase* p)
		: pDraw(p), align(p->m_uiAlign), color(p->m_auiColors[0]), scale(p->m_fDrawScale), font(p->GetCurrentFontIndex()) {}
	~SSeamDrawState() {
		pDraw->m_uiAlign = align;
		pDraw->m_auiColors[0] = color;
		pDraw->m_fDrawScale = scale;
		pDraw->SelectFont(font);
	}
	CDrawBase* pDraw;
	UI32 align;
	UI32 color;
	float scale;
	int font;
};

// Color4 takes alpha first, so k scales red, green and blue while the alpha passes through
// unchanged.
Color4 SeamScaled(const Color4& c, float k) { return Color4(c.a, c.r * k, c.g * k, c.b * k); }

// A dark track and its filled share.
float DrawSeamBarRow(CDrawBase* pDraw, float x, float y, float w, float share, const Color4& fill, float alpha) {
	// The height is returned even when nothing is drawn, so the rows stacked below keep their
	// places.
	if (!pDraw || w <= 0.0f)
		return kSeamRowHeight;
	const SSeamDrawState saved(pDraw);
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(1.0f, 0.1f, 0.1f, 0.1f), pDraw, alpha);
	pDraw->FillRect(0, 0, x, y, w, kSeamRowHeight);
	// Clamped, then rounded to whole pixels: a width of 200 at a share of 0.75 fills 150. A result
	// of zero leaves just the track.
	const float filled = UIRound(w * Clamp01(share));
	if (filled > 0.0f) {
		SetDrawColor(fill, pDraw, alpha);
		pDraw->FillRect(0, 0, x, y, filled, kSeamRowHeight);
	}
	return kSeamRowHeight;
}

// Testing the maximum first avoids a division by zero and a clamp with crossed bounds. 3 of 4
// gives 0.75, 6 of 4 gives 1.
float SeamShare(I32 value, I32 maximum) { return maximum > 0 ? float(std::clamp(value, 0, maximum)) / float(maximum) : 0.0f; }

} // namespace

SUIImage GetCareStationIcon(const String& station) {
	if (station.Equals(String("hospital"), true))
		return SUIImage(String("ICON_ASSIGN_HOSPTIAL"));
	if (station.Equals(String("treatment"), true))
		return SUIImage(String("ICON_ASSIGN_TREATMENT"));
	return SUIImage();
}

void DrawPortrait(const IUIOperativeInfo& info, CDrawBase* pDraw, const Rect& rect, I32 trauma,
	const STraumaChange* pChange, const Color4& tint, float alpha) {
	if (!pDraw || rect.w <= 0.0f || rect.h <= 0.0f)
		return;
	const SSeamDrawState saved(pDraw);
	const float a = Clamp01(alpha);
	// The tile is the largest centred square: 200 by 120 gives a side of 120, moved right by 40.
	const float side = std::min(rect.w, rect.h);
	const Rect square(rect.x + UIRound((rect.w - side) * 0.5f), rect.y + UIRound((rect.h - side) * 0.5f), side, side);
	pDraw->m_uiAlign = 0;
	// The tile takes the tint at 35 percent so the letter, drawn in the full tint, stands out on
	// it.
	SetDrawColor(SeamScaled(tint, 0.35f), pDraw, a);
	pDraw->FillRect(0, 0, square.x, square.y, square.w, square.h);
	// The delta is added before clamping, so 3 with a delta of 2 shows 4, and a healing delta
	// cannot go below 0.
	const I32 shown = std::clamp(trauma + (pChange ? pChange->m_iTrauma : 0), 0, kSeamTraumaLevels);
	if (shown > 0) {
		SetDrawColor(Color4(1.0f, 0.85f, 0.15f, 0.1f), pDraw, a);
		pDraw->DrawFrame(square, 15, 2.0f * float(shown));
	}
	if (!info.GetInfo().m_sRole.IsEmpty()) {
		// Takes the role's first byte as a text of its own; the check for an empty role comes
		// first.
		const char letter[2] = {info.GetInfo().m_sRole.GetText()[0], 0};
		pDraw->SelectFont(kSeamBadgeFont);
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		SetDrawColor(tint, pDraw, a);
		DrawUILabel(pDraw, square.x + square.w * 0.5f, square.y + square.h * 0.5f, 0, StringW(letter));
	}
}

void DrawLevelBadge(const IUIOperativeInfo& info, CDrawBase* pDraw, float x, float y, const Color4& tint, float alpha) {
	if (!pDraw)
		return;
	const SSeamDrawState saved(pDraw);
	char level[16];
	std::snprintf(level, sizeof(level), "%d", int(info.GetInfo().m_iLevel));
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(1.0f, 0.1f, 0.1f, 0.1f), pDraw, alpha);
	pDraw->FillRect(0, 0, x, y, 28.0f, 28.0f);
	pDraw->SelectFont(kSeamBadgeFont);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SetDrawColor(tint, pDraw, alpha);
	DrawUILabel(pDraw, x + 14.0f, y + 14.0f, 0, StringW(level));
}

void DrawClassIcon(const IUIOperativeInfo& info, CDrawBase* pDraw, float x, float y, float alpha) {
	if (!pDraw || info.GetInfo().m_sRole.IsEmpty())
		return;
	const SSeamDrawState saved(pDraw);
	pDraw->SelectFont(kSeamIconFont);
	SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, alpha);
	// Passes the whole role text, not just its first character as the portrait does.
	DrawUILabel(pDraw, x, y, 0, StringW(info.GetInfo().m_sRole.GetText()));
}

float DrawHealthRow(const IUIOperativeInfo& info, CDrawBase* pDraw, float x, float y, float w, float alpha) {
	// The snapshot keeps no health: the row shows what trauma leaves of it.
	const float share = 1.0f - SeamShare(info.GetInfo().m_iTrauma, kSeamTraumaLevels);
	// Trauma 1 of 4 leaves a share of 0.75; at 4 the bar is empty.
	return DrawSeamBarRow(pDraw, x, y, w, share, GetUIColor("health_bar_fill"), alpha);
}

float DrawHappinessRow(const IUIOperativeInfo& info, CDrawBase* pDraw, float x, float y, float w, float alpha) {
	(void)info;
	return DrawSeamBarRow(pDraw, x, y, w, 1.0f, GetUIColor("text_positive"), alpha);
}

float DrawExposureRow(const IUIOperativeInfo& info, CDrawBase* pDraw, float x, float y, float w, float highlight,
	float alpha) {
	const float share = SeamShare(info.GetInfo().m_iExposure, info.GetInfo().m_iExposureMax);
	// The highlight dims the fill colour, not its alpha: 0.5 halves it and anything above 1 counts
	// as 1.
	return DrawSeamBarRow(pDraw, x, y, w, share, SeamScaled(GetUIColor("exposure_bar_fill"), Clamp01(highlight)), alpha);
}

} // namespace vorn
