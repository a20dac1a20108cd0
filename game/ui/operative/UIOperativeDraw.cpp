/*
 * Draws an operative's trauma circle with portrait, level badge, class icon and labelled meter
 * rows through the batcher, and looks up some images by name. The IUIOperativeInfo methods read
 * the snapshot and pass plain values on; the four row methods share one path, through DrawInfoRow
 * to DrawMeterRow to DrawMeter. Drawing works by setting align, colours, scale, saturation and
 * font on the shared batcher, so the snapshot methods hold a SUIDrawState that puts them back.
 * DrawMeter, DrawRectOutline and DrawMeterRow have no such guard and leave their last settings
 * behind. Images that are not loaded are skipped.
 */
#include "game/ui/operative/UIOperativeDraw.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/content/SimCard.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperativeInfo.h"
#include "game/ui/operative/UITraumaChange.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// A box side below this is no box: nothing may be divided by it.
constexpr float kDrawMinBoxSide = 0.0001f;
constexpr int kMeterRowFont = 7;
// The bar's own height, and also the height a row reports when it has no icon.
constexpr float kMeterRowHeight = 12.0f;
// Used twice: between the icon and the bar, and as the least space between the label and the
// numbers.
constexpr float kMeterRowGap = 8.0f;
// The trauma circle's ring behind the quarters, and the trauma red.
const Color4 kDrawTraumaBase(1.0f, 0.118f, 0.118f, 0.188f);
// Color4 takes alpha first, then red, green and blue.
const Color4 kDrawTraumaRed(1.0f, 0.93725f, 0.23529f, 0.25882f);
// In a meter row this one grey serves as the stripes, the border and the segment dividers.
const Color4 kDrawMeterStripe(1.0f, 0.25f, 0.25f, 0.25f);
const Color4 kDrawWhite(1.0f, 1.0f, 1.0f, 1.0f);

enum : UI32 {
	kDrawAlignCentre = ALIGN_HCENTER | ALIGN_VCENTER,
	kDrawAlignTopRight = ALIGN_RIGHT | ALIGN_TOP,
	kDrawAlignBottomLeft = ALIGN_LEFT | ALIGN_BOTTOM,
	kDrawAlignBottomRight = ALIGN_RIGHT | ALIGN_BOTTOM,
	kDrawAlignBottomCentre = ALIGN_HCENTER | ALIGN_BOTTOM,
	kDrawAlignTopCentre = ALIGN_HCENTER | ALIGN_TOP,
	kDrawAlignMiddleLeft = ALIGN_LEFT | ALIGN_VCENTER,
	kDrawAlignMiddleRight = ALIGN_RIGHT | ALIGN_VCENTER,
};

// Holds the addresses of the atlas handles, not the boxes themselves, so each draw reads what a
// handle points to at that moment. The three arrays share one quarter order, which
// kDrawQuarterAlign must follow too.
struct SCircleSet {
	SGenbox** base[4];
	SGenbox** filled[4];
	SGenbox** grad[4];
};
// Quarters top right, bottom right, bottom left, top left.
const SCircleSet kDrawLarge = {{&TRAUMACIRCLE_BASE_TR, &TRAUMACIRCLE_BASE_BR, &TRAUMACIRCLE_BASE_BL, &TRAUMACIRCLE_BASE_TL},
	{&TRAUMACIRCLE_FILLED_TR, &TRAUMACIRCLE_FILLED_BR, &TRAUMACIRCLE_FILLED_BL, &TRAUMACIRCLE_FILLED_TL},
	{&TRAUMACIRCLE_GRAD_TR, &TRAUMACIRCLE_GRAD_BR, &TRAUMACIRCLE_GRAD_BL, &TRAUMACIRCLE_GRAD_TL}};
const SCircleSet kDrawMedium = {
	{&TRAUMACIRCLE_BASE_M_TR, &TRAUMACIRCLE_BASE_M_BR, &TRAUMACIRCLE_BASE_M_BL, &TRAUMACIRCLE_BASE_M_TL},
	{&TRAUMACIRCLE_FILLED_M_TR, &TRAUMACIRCLE_FILLED_M_BR, &TRAUMACIRCLE_FILLED_M_BL, &TRAUMACIRCLE_FILLED_M_TL},
	{&TRAUMACIRCLE_GRAD_M_TR, &TRAUMACIRCLE_GRAD_M_BR, &TRAUMACIRCLE_GRAD_M_BL, &TRAUMACIRCLE_GRAD_M_TL}};
const SCircleSet kDrawSmall = {
	{&TRAUMACIRCLE_BASE_S_TR, &TRAUMACIRCLE_BASE_S_BR, &TRAUMACIRCLE_BASE_S_BL, &TRAUMACIRCLE_BASE_S_TL},
	{&TRAUMACIRCLE_FILLED_S_TR, &TRAUMACIRCLE_FILLED_S_BR, &TRAUMACIRCLE_FILLED_S_BL, &TRAUMACIRCLE_FILLED_S_TL},
	{&TRAUMACIRCLE_GRAD_S_TR, &TRAUMACIRCLE_GRAD_S_BR, &TRAUMACIRCLE_GRAD_S_BL, &TRAUMACIRCLE_GRAD_S_TL}};
// Each quarter is anchored by the corner that touches the circle's centre, so all four are drawn
// at the same point. The top right quarter hangs by its bottom left corner; the 0 is top left, for
// the bottom right quarter.
const UI32 kDrawQuarterAlign[4] = {kDrawAlignBottomLeft, 0, kDrawAlignTopRight, kDrawAlignBottomRight};

void DrawBoxAt(CDrawBase* pDraw, SGenbox* pBox, const Vec2f& pos, UI32 uiSet) {
	if (pBox)
		SUIImage(pBox).Draw(pDraw, pos, uiSet, 0);
}

// Drops empty and negative sizes, so callers may pass computed widths unchecked, such as the sides
// of an outline lower than two thicknesses.
void FillRect(CDrawBase* pDraw, float x, float y, float w, float h) {
	if (w > 0.0f && h > 0.0f)
		pDraw->FillRect(0, 0, x, y, w, h);
}

// The three-slice glow bar centred on the point.
void DrawGlowBar(CDrawBase* pDraw, const Vec2f& centre, float width) {
	// The bar needs all three slices; with one missing there is no glow at all.
	if (!BAR_GLOW_3X1_L || !BAR_GLOW_3X1_C || !BAR_GLOW_3X1_R)
		return;
	pDraw->m_uiAlign = kDrawAlignCentre;
	pDraw->DrawBar(centre, BAR_GLOW_3X1_L, BAR_GLOW_3X1_C, BAR_GLOW_3X1_R, DRAW_SCALE, DRAW_SCALE, DRAW_SCALE, width);
}

float CapWidths() {
	const float l = BAR_GLOW_3X1_L ? SUIImage(BAR_GLOW_3X1_L).GetSize().x : 0.0f;
	const float r = BAR_GLOW_3X1_R ? SUIImage(BAR_GLOW_3X1_R).GetSize().x : 0.0f;
	return l + r;
}

} // namespace

// ---- the batcher's state ------------------------------------------------------------------------

SUIDrawState::SUIDrawState(CDrawBase* pDraw)
	: m_pDraw(pDraw), m_uiAlign(pDraw->m_uiAlign), m_uiColor0(pDraw->m_auiColors[0]), m_uiColor1(pDraw->m_auiColors[1]),
	  m_fScale(pDraw->m_fDrawScale), m_fAngle(pDraw->m_fDrawAngle), m_fSaturation(pDraw->m_fSaturation),
	  m_iFont(pDraw->GetCurrentFontIndex()) {}

// Runs on every return path, so a method may leave early once the state is saved. The constructor
// reads through the pointer unchecked, so test the batcher for null first. Clip rectangles are not
// covered: each push needs its own pop.
SUIDrawState::~SUIDrawState() {
	m_pDraw->m_uiAlign = m_uiAlign;
	m_pDraw->m_auiColors[0] = m_uiColor0;
	m_pDraw->m_auiColors[1] = m_uiColor1;
	m_pDraw->m_fDrawScale = m_fScale;
	m_pDraw->m_fDrawAngle = m_fAngle;
	m_pDraw->m_fSaturation = m_fSaturation;
	if (m_pDraw->GetCurrentFontIndex() != m_iFont)
		m_pDraw->SelectFont(m_iFont);
}

// ---- images by name --------------------------------------------------------------------------------

SUIImage GetLevelBadge(I32 level, I32 kind) {
	// The row is the badge kind, so the row order must match the UI_BADGE_ values callers pass.
	// The column is the level less one: level 3 reads column 2.
	static SGenbox** const kBadges[3][5] = {
		{&NBR_LVL_1, &NBR_LVL_2, &NBR_LVL_3, &NBR_LVL_4, &NBR_LVL_5},
		{&NBR_LVLINV_1, &NBR_LVLINV_2, &NBR_LVLINV_3, &NBR_LVLINV_4, &NBR_LVLINV_5},
		{&NBR_LVLHL_1, &NBR_LVLHL_2, &NBR_LVLHL_3, &NBR_LVLHL_4, &NBR_LVLHL_5}};
	// Anything outside levels 1 to 5 or the three kinds gives an invalid image, on which
	// DrawLevelBadge draws nothing.
	if (level < 1 || level > 5 || kind < 0 || kind > 2)
		return SUIImage();
	return SUIImage(*kBadges[kind][level - 1]);
}

SUIImage GetCareStationIcon(const String& station) {
	if (station.Equals(String("hospital"), true))
		return SUIImage(ICON_ASSIGN_HOSPTIAL);
	if (station.Equals(String("treatment"), true))
		return SUIImage(ICON_ASSIGN_TREATMENT);
	return SUIImage();
}

// Looks the class up in the running simulation. Without a host, a simulation, a role name or a
// matching class the image stays invalid, which callers must allow for.
SUIImage GetOperativeClassIcon(const String& role) {
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	const CSimCard* pCard = pSim && !role.IsEmpty() ? pSim->FindClassProps(role.GetText()) : nullptr;
	SUIImage image;
	if (pCard)
		image.SetFromName(pCard->GetIcon(), SUIImage());
	return image;
}

// ---- meters ---------------------------------------------------------------------------------------

void DrawMeter(float alpha, CDrawBase* pDraw, const Rect& rect, const Color4& fill, const Color4& bg,
	const Color4& stripe, I32 value, I32 limit, I32 maximum, I32 segments, float border, const Color4& borderColor) {
	if (!pDraw)
		return;
	const float b = border;
	const Rect inner(rect.x + b, rect.y + b, std::max(rect.w - 2.0f * b, 0.0f), std::max(rect.h - 2.0f * b, 0.0f));
	// The fill and limit widths are measured from the inner left edge. With an inner width of 100,
	// value 30, limit 80 and maximum 100, the fill covers 0 to 30, the background 30 to 80 and the
	// stripes 80 to 100. A maximum of zero or less skips the division and shows background only.
	float fw = 0.0f, lw = inner.w;
	if (maximum > 0) {
		fw = UIRound(std::clamp(float(value) / float(maximum), 0.0f, 1.0f) * inner.w);
		lw = UIRound(std::clamp(float(limit) / float(maximum), 0.0f, 1.0f) * inner.w);
	}
	pDraw->m_uiAlign = 0;
	// The border is a full rectangle that the inner parts then cover, so those parts must leave no
	// gap; a translucent part lets the border colour show through.
	if (b != 0.0f) {
		SetDrawColor(borderColor, pDraw, alpha);
		FillRect(pDraw, rect.x, rect.y, rect.w, rect.h);
	}
	// The part above the limit: black at the stripe's alpha, then the pattern. The pattern is
	// stretched over the whole meter and clipped, so its stripes keep their place and size
	// wherever the limit falls.
	if (inner.w - lw > 0.0f) {
		pDraw->PushClipRect(Rect(inner.x + lw, inner.y, inner.w - lw, inner.h), true);
		SetDrawColor(Color4(stripe.a, 0.0f, 0.0f, 0.0f), pDraw, alpha);
		FillRect(pDraw, inner.x + lw, inner.y, inner.w - lw, inner.h);
		if (STRIPEDBAR) {
			SetDrawColor(stripe, pDraw, alpha);
			SUIImage(STRIPEDBAR).DrawStretched(pDraw, rect, 0, 0);
		}
		pDraw->PopClipRect();
	}
	if (lw - fw > 0.0f) {
		SetDrawColor(bg, pDraw, alpha);
		FillRect(pDraw, inner.x + fw, inner.y, lw - fw, inner.h);
	}
	// Drawn after the stripes, so a value above the limit still shows in full: value 90 with limit
	// 80 covers half of a 20-wide striped part.
	if (fw > 0.0f) {
		SetDrawColor(fill, pDraw, alpha);
		FillRect(pDraw, inner.x, inner.y, fw, inner.h);
	}
	// Dividers go on last to stay visible over the fill. They take the border's thickness, so a
	// meter without a border has none. Four segments on a width of 100 give lines at 25, 50 and
	// 75.
	if (segments > 1 && b != 0.0f) {
		SetDrawColor(borderColor, pDraw, alpha);
		for (I32 i = 1; i < segments; ++i)
			FillRect(pDraw, rect.x + rect.w * float(i) / float(segments), rect.y, b, rect.h);
	}
}

// Draws inside the rectangle. The sides stop short of the top and bottom strips, so no corner is
// painted twice, which would show as darker spots at a partial alpha.
void DrawRectOutline(float alpha, CDrawBase* pDraw, const Rect& rect, const Color4& color, float t) {
	if (!pDraw)
		return;
	pDraw->m_uiAlign = 0;
	SetDrawColor(color, pDraw, alpha);
	FillRect(pDraw, rect.x, rect.y, rect.w, t);
	FillRect(pDraw, rect.x, rect.y + rect.h - t, rect.w, t);
	FillRect(pDraw, rect.x, rect.y + t, t, rect.h - 2.0f * t);
	FillRect(pDraw, rect.x + rect.w - t, rect.y + t, t, rect.h - 2.0f * t);
}

// Returns the height used: the icon's drawn height, or the bar's without an icon. The text stands
// above the bar, so without an icon it rises above pos.y and the caller must leave room there.
float DrawMeterRow(CDrawBase* pDraw, const Vec2f& pos, const SUIImage& icon, const StringW& label,
	const Color4& fill, const Color4& bg, const Color4& text, I32 value, I32 limit, I32 maximum, I32 segments,
	float width, float alpha, float glow, float iconHeight) {
	if (!pDraw)
		return 0.0f;
	Rect meter(pos.x, pos.y, width, kMeterRowHeight);
	float height = kMeterRowHeight;
	if (icon.IsValid()) {
		Vec2f size = icon.GetSize();
		pDraw->m_uiAlign = kDrawAlignTopCentre;
		SetDrawColor(kDrawWhite, pDraw, alpha);
		// Icons are only shrunk, never enlarged; zero or less sets no cap. A 40 by 48 icon with a
		// cap of 24 gets k = 0.5 and becomes 20 by 24. The scale goes back at once because the
		// labels below are drawn with it.
		if (iconHeight > 0.0f && size.y > iconHeight) {
			const float k = iconHeight / size.y;
			size = Vec2f(size.x * k, iconHeight);
			const float savedScale = pDraw->m_fDrawScale;
			pDraw->m_fDrawScale = k;
			icon.Draw(pDraw, Vec2f(pos.x + size.x / 2.0f, pos.y), DRAW_SCALE, 0);
			pDraw->m_fDrawScale = savedScale;
		} else {
			icon.Draw(pDraw, Vec2f(pos.x + size.x / 2.0f, pos.y), 0, DRAW_SCALE);
		}
		meter.x = pos.x + size.x + kMeterRowGap;
		meter.w = width - size.x - kMeterRowGap;
		// Centres the bar three quarters of the way down the icon, the 6 being half the bar's
		// height. For an icon 32 high the bar runs from 18 to 30, with the text above it.
		meter.y = UIRound(pos.y + 0.75f * size.y - 6.0f);
		height = size.y;
	}
	DrawMeter(alpha, pDraw, meter, fill, bg, kDrawMeterStripe, value, limit, maximum, segments, 1.0f, kDrawMeterStripe);
	char digits[32];
	// Shows the value and the maximum; the limit appears only as stripes. Two full-length integers
	// need 26 bytes with the terminator, so the buffer suffices.
	std::snprintf(digits, sizeof(digits), "%d (%d)", value, maximum);
	StringW numbers;
	numbers.AssignUTF8(digits);
	pDraw->SelectFont(kMeterRowFont);
	SetDrawColor(text, pDraw, alpha);
	pDraw->m_uiAlign = kDrawAlignBottomRight;
	const float numbersWidth = DrawUILabel(pDraw, meter.x + meter.w, meter.y - 2.0f, 0, numbers);
	// The numbers have priority and are drawn first; the label is left out when it would come
	// closer than the gap. On a bar of 200 with numbers 60 wide, a label of 132 still fits and one
	// of 133 does not. The font must be selected before this measurement.
	if (meter.w - numbersWidth - MeasureUILabel(pDraw, label) >= kMeterRowGap) {
		pDraw->m_uiAlign = kDrawAlignBottomLeft;
		DrawUILabel(pDraw, meter.x, meter.y - 2.0f, 0, label);
	}
	// The glow lies over the bar and its text, and the scale stays at 2 afterwards; DrawInfoRow's
	// saved state undoes that.
	if (glow > 0.005f) {
		SetDrawColor(fill, pDraw, alpha * glow);
		pDraw->m_fDrawScale = 2.0f;
		DrawGlowBar(pDraw, Vec2f(meter.x + meter.w / 2.0f, meter.y + meter.h / 2.0f), 0.75f * CapWidths() + meter.w / 2.0f);
	}
	return height;
}

// ---- the snapshot's drawings ------------------------------------------------------------------

void IUIOperativeInfo::DrawPortrait(float s, float st, float a, CDrawBase* pDraw, const Rect& rect, I32 level,
	const Color4& tint, bool bMarks, const STraumaChange* pChange, const Color4& quarter) const {
	if (!pDraw || !m_Portrait.IsValid() || !TRAUMACIRCLE_BASE_TL)
		return;
	// n counts the quarters drawn, k those in red; quarters above k take the preview colour. At
	// level 2 a change of +1 gives n = 3, k = 2, so the third quarter previews the rise; a change
	// of -1 gives n = 2, k = 1, so the second shows what would heal. The clamp keeps the result
	// within the four quarters.
	I32 n = level, k = level;
	if (pChange && pChange->m_iTrauma != 0) {
		const I32 m = std::clamp(pChange->m_iTrauma + level, 0, 4);
		if (pChange->m_iTrauma > 0)
			n = m;
		else
			k = m;
	}
	// The large top left quarter is the measure for the whole layout, whichever set is drawn.
	const Vec2f box = SUIImage(TRAUMACIRCLE_BASE_TL).GetSize();
	// A plate without the circle's box (or with an empty one) gives no size.
	if (!(box.x >= kDrawMinBoxSide) || !(box.y >= kDrawMinBoxSide))
		return;
	// The largest scale at which two quarters fit across the rectangle and 2.1 quarter heights fit
	// down it.
	const float q = std::min(rect.w / (2.0f * box.x), rect.h / (2.1f * box.y));
	const SCircleSet& set = q > 0.5f ? kDrawLarge : q > 0.25f ? kDrawMedium : kDrawSmall;
	// The factors 2 and 4 make up for the smaller art, so medium and small boxes must be half and
	// a quarter of the large ones to keep the circle's size. At q = 0.4 the medium set is drawn at
	// 0.8; at q = 0.2 the small one, also at 0.8.
	const float setScale = q > 0.5f ? q : q > 0.25f ? 2.0f * q : 4.0f * q;
	const SUIDrawState saved(pDraw);
	// The circle rests on the rectangle's bottom edge, and any spare height stays above it.
	const Vec2f c(rect.x + rect.w / 2.0f, rect.y + rect.h - q * box.y);
	pDraw->m_fDrawScale = setScale;
	SetDrawColor(kDrawTraumaBase, pDraw, a);
	for (int i = 0; i < 4; ++i) {
		pDraw->m_uiAlign = kDrawQuarterAlign[i];
		DrawBoxAt(pDraw, *set.base[i], c, DRAW_SCALE);
	}
	const Color4 red = Desaturate(kDrawTraumaRed, st);
	for (I32 i = 1; i <= std::min(n, 4); ++i) {
		pDraw->m_uiAlign = kDrawQuarterAlign[i - 1];
		SetDrawColor(i <= k ? red : quarter, pDraw, a);
		DrawBoxAt(pDraw, *set.filled[i - 1], c, DRAW_SCALE);
		// The gradient marks only the last red quarter, so previewed quarters never carry it and a
		// k of 0 shows none.
		if (i == k) {
			SetDrawColor(Color4(0.6f, 1.0f, 1.0f, 1.0f), pDraw, a);
			DrawBoxAt(pDraw, *set.grad[i - 1], c, DRAW_SCALE);
		}
	}
	if (bMarks && ICON_TRAUMALEVEL) {
		const float r = q * box.y;
		// Marks sit where the first three quarters end, clockwise: right, bottom, left. The fourth
		// quarter gets none. They follow n, so a previewed rise adds its mark as well.
		const Vec2f at[3] = {Vec2f(c.x + r, c.y), Vec2f(c.x, c.y + r), Vec2f(c.x - r, c.y)};
		const UI32 align[3] = {kDrawAlignMiddleLeft, kDrawAlignTopCentre, kDrawAlignMiddleRight};
		for (I32 i = 1; i <= std::min(n, 3); ++i) {
			pDraw->m_uiAlign = align[i - 1];
			SetDrawColor(kDrawWhite, pDraw, a);
			pDraw->m_fSaturation = st;
			DrawBoxAt(pDraw, ICON_TRAUMALEVEL, at[i - 1], DRAW_SCALE);
			pDraw->m_fSaturation = 1.0f;
		}
	}
	// The portrait goes on last, over the circle. It has a single size of art, so it uses q and
	// not the chosen set's scale.
	SetDrawColor(tint, pDraw, a);
	pDraw->m_fSaturation = s;
	pDraw->m_fDrawScale = q;
	pDraw->m_uiAlign = kDrawAlignBottomCentre;
	m_Portrait.Draw(pDraw, Vec2f(c.x, rect.y + rect.h - 12.0f * q), DRAW_SCALE, 0);
	pDraw->m_fSaturation = 1.0f;
}

void IUIOperativeInfo::DrawLevelBadge(float a, float scale, float glow, CDrawBase* pDraw, const Vec2f& pos, UI32 align,
	const Color4& glowColor) const {
	if (!pDraw)
		return;
	const SUIImage badge = GetLevelBadge(m_Info.m_iLevel, m_Info.m_bCanPromote ? UI_BADGE_HIGHLIGHTED : UI_BADGE_NORMAL);
	if (!badge.IsValid())
		return;
	const SUIDrawState saved(pDraw);
	const Vec2f size = badge.GetSize() * scale;
	// The glow is centred on the badge, so the badge's corner is worked out from the alignment
	// first. A badge 40 wide, right-aligned at x = 100, has its left edge at 60 and its centre at
	// 80.
	const float left = UIRound(pos.x - ((align & ALIGN_RIGHT) ? size.x : (align & ALIGN_HCENTER) ? size.x / 2.0f : 0.0f));
	const float top = UIRound(pos.y - ((align & ALIGN_BOTTOM) ? size.y : (align & ALIGN_VCENTER) ? size.y / 2.0f : 0.0f));
	const Vec2f centre(left + size.x / 2.0f, top + size.y / 2.0f);
	auto drawGlow = [&](float k) {
		if (!m_Info.m_bCanPromote || !GLOW_BLOB)
			return;
		pDraw->m_uiAlign = kDrawAlignCentre;
		SetDrawColor(glowColor, pDraw, a * glow);
		pDraw->m_fDrawScale = k * scale;
		DrawBoxAt(pDraw, GLOW_BLOB, centre, DRAW_SCALE);
	};
	// The glow is drawn under the badge and again, slightly smaller, over it, so the badge itself
	// lights up. Each pass changes align, colour and scale, which is why the badge sets all three
	// after this call.
	drawGlow(0.4f);
	pDraw->m_uiAlign = align;
	SetDrawColor(kDrawWhite, pDraw, a);
	pDraw->m_fDrawScale = scale;
	badge.Draw(pDraw, pos, DRAW_SCALE, 0);
	drawGlow(0.35f);
}

void IUIOperativeInfo::DrawClassIcon(float saturation, float a, float scale, CDrawBase* pDraw, const Vec2f& pos,
	UI32 align) const {
	if (!pDraw || !m_ClassIcon.IsValid())
		return;
	const SUIDrawState saved(pDraw);
	pDraw->m_uiAlign = align;
	SetDrawColor(kDrawWhite, pDraw, a);
	pDraw->m_fSaturation = saturation;
	pDraw->m_fDrawScale = scale;
	m_ClassIcon.Draw(pDraw, pos, DRAW_SCALE, 0);
	pDraw->m_fSaturation = 1.0f;
}

namespace {

// The fixed part of a row. The label is a locale key and the colours are style names, all looked
// up again on each draw.
struct SRowKind {
	SGenbox** ppIcon;
	const char* pszLabel;
	const char* pszFill;
	const char* pszBg;
	I32 segments;
};

float DrawInfoRow(CDrawBase* pDraw, const Vec2f& pos, const SRowKind& kind, I32 value, I32 limit, I32 maximum,
	float width, float alpha, float glow, float iconHeight) {
	if (!pDraw)
		return 0.0f;
	// Needed because DrawMeterRow leaves font, align, colour and scale changed; without it one row
	// would affect whatever is drawn next.
	const SUIDrawState saved(pDraw);
	return DrawMeterRow(pDraw, pos, SUIImage(*kind.ppIcon), SLocString(String(kind.pszLabel)).GetString(),
		GetUIColor(kind.pszFill), GetUIColor(kind.pszBg), GetUIColor("text_primary"), value, limit, maximum,
		kind.segments, width, alpha, glow, iconHeight);
}

} // namespace

float IUIOperativeInfo::DrawHealthRow(
	CDrawBase* pDraw, const Vec2f& pos, float width, float alpha, float glow, float iconHeight) const {
	(void)glow;
	static const SRowKind kKind = {&ICON_HEALTH, "gen_health", "health_bar_fill", "health_bar_bg", 4};
	// Health is the one row with a limit of its own, so only it can show the striped part. The
	// glow argument is ignored and 0 passed on.
	return DrawInfoRow(pDraw, pos, kKind, m_Info.m_iHealth, m_Info.m_iHealthLimit, m_Info.m_iHealthMax, width, alpha, 0.0f, iconHeight);
}

float IUIOperativeInfo::DrawMoraleRow(
	CDrawBase* pDraw, const Vec2f& pos, float width, float alpha, float glow, float iconHeight) const {
	(void)glow;
	static const SRowKind kKind = {&ICON_DEFENSE, "gen_morale", "morale_bar_fill", "morale_bar_bg", 4};
	// Passing the maximum as the limit leaves no striped part; the happiness row does the same.
	return DrawInfoRow(pDraw, pos, kKind, m_Info.m_iMorale, m_Info.m_iMoraleMax, m_Info.m_iMoraleMax, width, alpha, 0.0f, iconHeight);
}

float IUIOperativeInfo::DrawHappinessRow(
	CDrawBase* pDraw, const Vec2f& pos, float width, float alpha, float glow, float iconHeight) const {
	(void)glow;
	static const SRowKind kKind = {&ICON_HAPPINESS, "gen_happiness", "happiness_bar_fill", "happiness_bar_bg", 4};
	return DrawInfoRow(pDraw, pos, kKind, m_Info.m_iHappiness, m_Info.m_iHappinessMax, m_Info.m_iHappinessMax, width,
		alpha, 0.0f, iconHeight);
}

float IUIOperativeInfo::DrawExposureRow(
	CDrawBase* pDraw, const Vec2f& pos, float width, float alpha, float glow, float iconHeight) const {
	static const SRowKind kKind = {&ICON_EXPOSURE, "gen_exp", "exposure_bar_fill", "exposure_bar_bg", 1};
	// Only a full bar glows: at 99 of 100 the caller's glow is replaced by 0. The single segment
	// means no dividers.
	const bool bFull = m_Info.m_iExposure >= m_Info.m_iExposureMax;
	return DrawInfoRow(pDraw, pos, kKind, m_Info.m_iExposure, m_Info.m_iExposureMax, m_Info.m_iExposureMax, width, alpha,
		bFull ? glow : 0.0f, iconHeight);
}

} // namespace vorn
