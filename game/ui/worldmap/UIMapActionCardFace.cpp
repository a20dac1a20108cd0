// The face of an action card: the option's picture and portraits under the
// title, the name band with caption, icon and uses badge, and a text field
// with the option's effects on the operatives, its resources or its
// description; or, for a style that names one, a full-card picture with the
// event's threat. Drawn grey when the option cannot be taken.
#include <algorithm>
#include <cmath>

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/render/TextureManager.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/worldmap/UIMapActionCard.h"

namespace vorn {

namespace {

constexpr UI32 kActionScaled = DRAW_SCALE;
constexpr UI32 kActionColourToggles = 0x2000;
constexpr int kActionTextFont = 5;
constexpr int kActionChipFont = 9;
constexpr UI32 kFaceAlignTopLeft = 0;
constexpr UI32 kFaceAlignCentre = ALIGN_HCENTER | ALIGN_VCENTER;
constexpr UI32 kAlignLeftMiddle = ALIGN_LEFT | ALIGN_VCENTER;
constexpr UI32 kAlignTopCentre = ALIGN_HCENTER | ALIGN_TOP;
constexpr UI32 kAlignBottomCentre = ALIGN_HCENTER | ALIGN_BOTTOM;
constexpr UI32 kAlignBottomRight = ALIGN_RIGHT | ALIGN_BOTTOM;
const Color4 kActionWhite(1.0f, 1.0f, 1.0f, 1.0f);

SGenbox* ActionBox(const char* name) { return SUIImage(String(name)).GetBox(); }
float ActionBoxWidth(const char* name) { return SUIImage(String(name)).GetSize().x; }
StringW ActionText(const char* key) { return SLocString(String(key)).GetString(); }

// Far outside the card, without narrowing the clip the stack set.
void ActionPushUnclipped(CDrawBase* pDraw, const Rect& r) {
	// The caller must call PopClipRect once its drawing is done.
	pDraw->PushClipRect(Rect(r.x - 8000.0f, r.y - 8000.0f, r.w + 16000.0f, r.h + 16000.0f), false);
}

// Color4 takes alpha first, then red, green and blue, and alpha moves toward 1 with the rest. At p
// = 0.5 the green (1, 0, 1, 0) becomes (1, 0.5, 1, 0.5); p = 0 leaves the colour as it is.
Color4 ActionTowardWhite(const Color4& c, float p) {
	return Color4(c.a + (1.0f - c.a) * p, c.r + (1.0f - c.r) * p, c.g + (1.0f - c.g) * p, c.b + (1.0f - c.b) * p);
}

} // namespace

// Draws the icons to the left of q and the number to its right, all centred on q.y. A value of 3
// reads "+3", or "3" when the chip hides the plus, and zero counts as positive. The draw scale is
// put back at the end, but alignment, colour and font stay changed, so callers set their own again
// before the next label.
void UIMapActionCard::DrawChip(CDrawBase* pDraw, const Vec2f& q, const SActionCardChip& chip, float a, float s) const {
	String digits;
	if (chip.m_iValue >= 0 && chip.m_bShowPlus)
		digits.Append("+");
	digits.AppendInt(chip.m_iValue);
	const float saved = pDraw->m_fDrawScale;
	pDraw->m_uiAlign = kAlignLeftMiddle;
	SetDrawColor(kActionWhite, pDraw, a);
	// The chip's own scale applies to the two icons; the digits below use the caller's scale
	// alone.
	pDraw->m_fDrawScale = chip.m_fScale * s;
	chip.m_Icon.Draw(pDraw, Vec2f(q.x - 38.0f, q.y), kActionScaled, 0);
	chip.m_SmallIcon.Draw(pDraw, Vec2f(q.x - 5.0f, q.y), kActionScaled, 0);
	pDraw->SelectFont(kActionChipFont);
	pDraw->m_fDrawScale = s;
	DrawUILabel(pDraw, q.x + 12.0f, q.y, kActionScaled, StringW(digits.GetText()));
	pDraw->m_fDrawScale = saved;
}

void UIMapActionCard::DrawPortraits(CDrawBase* pDraw, const Rect& P, float a, float saturation) {
	const UI32 count = m_arrPortraits.GetCount();
	// There are three cells, so an option with four or more portraits shows none of them.
	if (count == 0 || count > 3)
		return;
	const float m = 0.04f * P.w;
	// The margin is 4% of the width on all four sides: a picture 280 by 176 leaves 257.6 by 153.6
	// after 11.2 each way. The clamp keeps a tiny card from giving a negative size.
	const Rect Pp(P.x + m, P.y + m, std::max(P.w - 2.0f * m, 0.0f), std::max(P.h - 2.0f * m, 0.0f));
	Color4 tint = kActionWhite;
	pDraw->m_fSaturation = saturation;
	if (m_bPulsingTint) {
		const float p = m_fPulse;
		tint = Color4(m_colTintFrom.a + (m_colTintTo.a - m_colTintFrom.a) * p,
			m_colTintFrom.r + (m_colTintTo.r - m_colTintFrom.r) * p,
			m_colTintFrom.g + (m_colTintTo.g - m_colTintFrom.g) * p,
			m_colTintFrom.b + (m_colTintTo.b - m_colTintFrom.b) * p);
		// The pulse sets its own saturation in place of the caller's, which is why the caller's
		// value is set again after the loop.
		pDraw->m_fSaturation = m_fSaturationFrom + (m_fSaturationTo - m_fSaturationFrom) * p;
	}
	// Each side cell is half the width less 15%, which leaves a gap of 30% in the middle. For
	// 257.6 the left cell is 129 - 38.64 = 90.36 wide, the gap 77.28, and the right cell takes the
	// remaining 89.96, so the rounding never pushes it past the edge.
	const float c = UIRound(0.5f * Pp.w) - 0.15f * Pp.w;
	const Rect cells[3] = {
		Pp,
		Rect(Pp.x, Pp.y, c, 0.7f * Pp.h),
		Rect(Pp.x + c + 0.3f * Pp.w, Pp.y, Pp.w - 0.3f * Pp.w - c, 0.7f * Pp.h),
	};
	const float saved = pDraw->m_fDrawScale;
	// The first portrait, over the whole area, goes on top.
	for (UI32 i = count; i-- > 0;) {
		const SActionCardPortrait& portrait = m_arrPortraits[i];
		pDraw->m_uiAlign = kFaceAlignCentre;
		SetDrawColor(tint, pDraw, a);
		pDraw->m_fDrawScale = portrait.m_Image.GetFitScale(cells[i]) * portrait.m_fScale;
		portrait.m_Image.Draw(pDraw, Vec2f(cells[i].x + 0.5f * cells[i].w, cells[i].y + 0.5f * cells[i].h), kActionScaled, 0);
	}
	pDraw->m_fDrawScale = saved;
	pDraw->m_fSaturation = saturation;
}

void UIMapActionCard::DrawCard(CDrawBase* pDraw, const Rect& R, float a) {
	if (!pDraw)
		return;
	const float x = R.x, y = R.y, w = R.w, h = R.h;
	const bool bEnabled = IsEnabled();
	const float f = GetCurrentWeight();
	const float p = m_fPulse;
	// The caller's scale, put back after each step that sets its own, so that later steps and the
	// next card start from it.
	const float savedScale = pDraw->m_fDrawScale;
	// The layout follows from the height. At 280 by 400 the title part A is 48, the picture B is
	// 176 and the name band C is 28, leaving H1 = 148 for the text. The band starts at 92% of the
	// picture's height, so it overlaps the lower edge of the picture by 14.08, and the text part
	// moves up with it and ends that much above the card's bottom.
	const float A = UIRound(0.12f * h);
	const Rect T(x, y, w, A + 6.0f);
	const float B = UIRound(0.5f * (h - A));
	const Rect P(x, y + A, w, B);
	const float C = UIRound(0.16f * (h - A - B));
	const Rect N(x, y + A + 0.92f * B, w, C);
	const float Y1 = y + A + 0.92f * B + C;
	const float H1 = h - A - B - C;
	const Rect F(x + 0.02f * w, Y1 + 0.01f * w, 0.96f * w, H1 - 0.03f * w);
	// The content sits 16 inside the text part on each side, 248 by 116 on a card of 280 by 400,
	// while the field's box F behind it is wider.
	const Rect I(x + 16.0f, Y1 + 16.0f, std::max(w - 32.0f, 0.0f), std::max(H1 - 32.0f, 0.0f));

	// 1. A disabled card is grey throughout.
	const Color4 bg = bEnabled ? m_colBg : m_colBgDisabled;
	const Color4 fieldBg = bEnabled ? m_colDescBg : m_colDescBgDisabled;
	const float saturation = bEnabled ? 1.0f : 0.0f;
	// Holds for all the steps below, DrawPortraits included, and is set back to 1 as the last act
	// so that the grey does not spread to what is drawn next.
	pDraw->m_fSaturation = saturation;

	// 2. The top picture rises and grows as the card comes to the front.
	if (m_imgTop.IsValid()) {
		ActionPushUnclipped(pDraw, R);
		// Grows with the square of the weight and is full from about 0.71 on. At weight 0.5, g is
		// 0.5: half opaque, scale 0.125 and the foot of the picture 150 below the card's top; at
		// full weight the scale is 0.5 and the foot is at 100.
		const float g = std::clamp(2.0f * f * f, 0.0f, 1.0f);
		pDraw->m_uiAlign = kAlignBottomCentre;
		SetDrawColor(kActionWhite, pDraw, g * a);
		pDraw->m_fDrawScale = 0.5f * g * g;
		m_imgTop.Draw(pDraw, Vec2f(x + 0.5f * w - 20.0f, y + 200.0f - 100.0f * g), kActionScaled, 0);
		pDraw->m_fDrawScale = savedScale;
		pDraw->PopClipRect();
	}

	// 3. Shadow.
	if (f > 0.04f) {
		// The shadow lies outside the card, so the clip is widened to the same rectangle: 40 to
		// each side, 20 above and 60 below, which makes it fall downward.
		pDraw->PushClipRect(Rect(x - 40.0f, y - 20.0f, w + 80.0f, h + 80.0f), false);
		pDraw->m_uiAlign = kFaceAlignTopLeft;
		SetDrawColor(Color4(1.0f, 0.0f, 0.0f, 0.0f), pDraw, std::clamp(f * a * 0.8f, 0.0f, 1.0f));
		pDraw->DrawBox(Rect(x - 40.0f, y - 20.0f, w + 80.0f, h + 80.0f), ActionBox("BOX_SHADOW_L_TOPLEFT"),
			ActionBox("BOX_SHADOW_L_TOP"), ActionBox("BOX_SHADOW_L_LEFT"), 1, 15, 0);
		pDraw->PopClipRect();
	}

	// 4. Body.
	CTexture* pFull = m_spFullCardTexture;
	I32 fullW = 0, fullH = 0;
	// The picture keeps its proportions at the card's full height and is centred across it: 512 by
	// 1024 gives k = 0.5, so 200 wide on a card 400 high. The height test comes before the
	// division by it.
	if (pFull && pFull->GetPixelSize(fullW, fullH) && fullH > 0) {
		const float k = float(fullW) / float(fullH);
		pDraw->m_uiAlign = kFaceAlignTopLeft;
		SetDrawColor(kActionWhite, pDraw, a);
		pDraw->DrawTexture(Rect(x + 0.5f * w - 0.5f * k * h, y, k * h, h), pFull, 0);
	} else {
		// A texture that gives no usable size counts as none. Step 8 and the text field choose by
		// this pointer too, so the card then gets the ordinary face as a whole.
		pFull = nullptr;
		DrawBackground(pDraw, P, a);
		if (!m_bIgnoreItemIcons)
			DrawPortraits(pDraw, P, a, saturation);
		pDraw->m_uiAlign = kFaceAlignTopLeft;
		SetDrawColor(bg, pDraw, a);
		pDraw->DrawGenboxRect(R, ActionBox("BG_CARD_WORN"), 0, 0);
	}

	// 5. Border.
	if (m_imgBorder.IsValid()) {
		pDraw->m_uiAlign = kFaceAlignTopLeft;
		SetDrawColor(Desaturate(m_colBorder, bEnabled ? 1.0f : 0.0f), pDraw, a);
		m_imgBorder.DrawStretched(pDraw, R, 0, 0);
	}

	// 6. Outline of the card in front.
	if (f > 0.04f) {
		pDraw->PushClipRect(Rect(x - 8.0f, y - 8.0f, w + 16.0f, h + 16.0f), false);
		const float worn = ActionBoxWidth("BG_CARD_WORN");
		pDraw->m_uiAlign = kFaceAlignTopLeft;
		SetDrawColor(bEnabled ? m_colOutline : kActionWhite, pDraw, std::clamp(f * a * 0.8f, 0.0f, 1.0f));
		// Sizes the outline pieces with the card: a card drawn 140 wide over a box picture of 280
		// uses 0.5. A picture without a width falls back to 1 instead of dividing by zero.
		pDraw->m_fDrawScale = worn > 0.0f ? w / worn : 1.0f;
		pDraw->DrawBox(Rect(x - 8.0f, y - 8.0f, w + 16.0f, h + 16.0f), ActionBox("CARDS_OUTLINE_TL"),
			ActionBox("CARDS_OUTLINE_T"), ActionBox("CARDS_OUTLINE_L"), 0, 15, kActionScaled);
		pDraw->m_fDrawScale = savedScale;
		pDraw->PopClipRect();
	}

	// 7. Title.
	DrawTitle(pDraw, T, m_colTitleText, a);

	if (pFull) {
		// 8. A save may hold any severity: the row shows the tables' range at most.
		if (m_bShowThreat && m_nSeverity > 0) {
			const I32 skulls = std::min(m_nSeverity, MAX_THREAT_ICONS);
			const float s = UIRound(1.5f * ActionBoxWidth("ICON_SKULL_LARGE"));
			// Centre of the first skull, placed so that the row is centred on the card. With a
			// step of 60 and three skulls it starts 60 left of the middle, then goes to the middle
			// and 60 right of it.
			float sx = x + 0.5f * w - UIRound(0.5f * s * float(skulls - 1));
			const float sy = Y1 + 0.75f * H1;
			pDraw->m_uiAlign = kFaceAlignCentre;
			SetDrawColor(kActionWhite, pDraw, a);
			for (I32 k = 0; k < skulls; ++k, sx += s)
				SUIImage(String("ICON_SKULL_LARGE")).Draw(pDraw, Vec2f(sx, sy), 0, 0);
		}
	} else {
		// 9. The text field.
		pDraw->m_uiAlign = kFaceAlignTopLeft;
		SetDrawColor(fieldBg, pDraw, a);
		pDraw->DrawGenboxRect(F, ActionBox("CARD_TEXTFIELD"), 0, 0);
		// Where the description goes in step 12; the resources branch narrows it to the lower row.
		Rect area = I;

		if (m_nHealth != 0 || m_nMorale != 0 || m_nExposure != 0) {
			// 10. Effects on the operatives.
			const float E0 = UIRound(0.4f * I.h);
			const Vec2f Q(I.x + 0.5f * I.w, I.y + 0.5f * E0);
			const Rect E(I.x, I.y + E0, I.w, I.h - E0 - 20.0f);
			const Color4 orange(1.0f, 1.0f, 0.5f, 0.0f);
			if (m_nHealth != 0 || m_nMorale != 0) {
				TArray<SActionCardChip> chips;
				if (m_nHealth != 0) {
					SActionCardChip chip;
					chip.m_Icon = SUIImage(String("ICON_HEALTH"));
					chip.m_iValue = m_nHealth;
					chips.Add(chip);
				}
				if (m_nMorale != 0) {
					SActionCardChip chip;
					chip.m_Icon = SUIImage(String("ICON_DEFENSE"));
					chip.m_iValue = m_nMorale;
					chips.Add(chip);
				}
				// The sum is taken in 64 bits because two large 32-bit values could overflow. It
				// picks both wording and colour: health 5 with morale -3 reads as positive, while
				// 2 with -2 sums to zero and takes the negative text in orange.
				const bool bPositive = I64(m_nHealth) + I64(m_nMorale) > 0;
				const char* key = m_nHealth != 0 && m_nMorale != 0
					? (bPositive ? "card_fx_health_morale_pos" : "card_fx_health_morale_neg")
					: m_nHealth != 0 ? (bPositive ? "card_fx_health_pos" : "card_fx_health_neg")
									 : (bPositive ? "card_fx_morale_pos" : "card_fx_morale_neg");
				const Color4 sentence = bEnabled
					? ActionTowardWhite(bPositive ? Color4(1.0f, 0.0f, 1.0f, 0.0f) : orange, p)
					: m_colDescTextB;
				pDraw->m_uiAlign = kFaceAlignCentre;
				SetDrawColor(sentence, pDraw, a);
				pDraw->SelectFont(kActionTextFont);
				DrawUILabel(pDraw, Q.x, Q.y, 0, ActionText(key));
				const TArray<Rect> cells = SplitRectColumns(E, chips.GetCount(), 0.0f);
				for (UI32 i = 0; i < chips.GetCount() && i < cells.GetCount(); ++i)
					DrawChip(pDraw, Vec2f(cells[i].x + 0.5f * cells[i].w, cells[i].y + 0.5f * cells[i].h), chips[i], a,
						0.85f);
				// The chips fill the area the description would use, so it is emptied to make step
				// 12 skip it. This changes the card itself, not just this frame: the text stays
				// empty until it is filled again.
				m_sDescription = StringW();
			}
			if (m_nExposure != 0) {
				pDraw->m_uiAlign = kFaceAlignCentre;
				SetDrawColor(ActionTowardWhite(orange, p), pDraw, a);
				pDraw->SelectFont(kActionTextFont);
				DrawUILabel(pDraw, Q.x, Q.y, 0, ActionText("card_fx_exposure"));
				SActionCardChip chip;
				chip.m_Icon = SUIImage(String("ICON_EXPOSURE"));
				chip.m_iValue = m_nExposure;
				DrawChip(pDraw, Vec2f(E.x + 0.5f * E.w, E.y + 0.5f * E.h), chip, a, 0.85f);
				m_sDescription = StringW();
			}
		} else if (m_nFunds != 0 || m_nBiologicalSamples != 0 || m_nResearchDocuments != 0 ||
				   m_nExperimentalTechnology != 0) {
			// 11. Resources in up to two rows.
			struct SActionResource {
				I32 value;
				const char* icon;
				const char* small;
				const char* label;
			};
			// The order here is the order of the chips from left to right; resources with a value
			// of zero take no cell.
			const SActionResource generated[] = {
				{m_nResearchDocuments, "ICON_RESOURCE_RESEARCH", "ICON_RESOURCE_RESEARCH_SMALL", "res_doc"},
				{m_nExperimentalTechnology, "ICON_RESOURCE_TECH", "ICON_RESOURCE_TECH_SMALL", "res_tech"},
				{m_nBiologicalSamples, "ICON_RESOURCE_BIO", "ICON_RESOURCE_BIO_SMALL", "res_bio"},
			};
			TArray<SActionCardChip> chips;
			for (const SActionResource& r : generated)
				if (r.value != 0) {
					SActionCardChip chip;
					chip.m_sLabel = ActionText(r.label);
					chip.m_Icon = SUIImage(String(r.icon));
					chip.m_SmallIcon = SUIImage(String(r.small));
					chip.m_iValue = r.value;
					chip.m_bShowPlus = false;
					chips.Add(chip);
				}
			// The upper row is a little taller than the lower. For a content height of 116 the gap
			// is 5.8, the upper row 61.1 and the lower 49.1, which add up to the whole height.
			const float gp = 0.05f * I.h;
			const float h1 = UIRound(0.55f * I.h) - 0.5f * gp;
			const Rect rows[2] = {
				Rect(I.x, I.y, I.w, h1),
				Rect(I.x, I.y + h1 + gp, I.w, I.h - h1 - gp),
			};
			// The row the funds go to: the upper one when they stand alone, the lower one once
			// other resources have taken the upper.
			UI32 row = 0;
			pDraw->SelectFont(kActionTextFont);
			if (chips.GetCount() > 0) {
				pDraw->m_uiAlign = kAlignTopCentre;
				SetDrawColor(kActionWhite, pDraw, a);
				DrawUILabel(pDraw, rows[0].x + 0.5f * rows[0].w, rows[0].y, 0,
					chips.GetCount() == 1 ? chips[0].m_sLabel : ActionText("gen_resources"));
				// One resource is headed by its own name, several by the common heading. The chips
				// are drawn 12 below the middle of the row to leave room for that heading at its
				// top.
				const TArray<Rect> cells = SplitRectColumns(rows[0], chips.GetCount(), 0.0f);
				for (UI32 i = 0; i < chips.GetCount() && i < cells.GetCount(); ++i)
					DrawChip(pDraw, Vec2f(cells[i].x + 0.5f * cells[i].w, cells[i].y + 0.5f * cells[i].h + 12.0f),
						chips[i], a, 0.85f);
				row = 1;
			}
			if (m_nFunds != 0) {
				const Rect& funds = rows[row];
				pDraw->m_uiAlign = kAlignTopCentre;
				SetDrawColor(kActionWhite, pDraw, a);
				pDraw->SelectFont(kActionTextFont);
				DrawUILabel(pDraw, funds.x + 0.5f * funds.w, funds.y, 0, ActionText("res_cash"));
				SActionCardChip chip;
				chip.m_Icon = SUIImage(String("ICON_CURRENCY"));
				chip.m_iValue = m_nFunds;
				chip.m_bShowPlus = false;
				DrawChip(pDraw, Vec2f(funds.x + 0.5f * funds.w, funds.y + 0.5f * funds.h + 12.0f), chip, a, 0.85f);
				// With both rows taken nothing is left for the description. Funds alone leave the
				// lower row free, and the text is drawn there.
				if (row == 1)
					m_sDescription = StringW();
			}
			area = rows[1];
		}

		// 12. Description.
		pDraw->m_uiAlign = kAlignTopCentre;
		SetDrawColor(m_colDescTextA, pDraw, a);
		SetDrawColor2(m_colDescTextB, pDraw, a);
		pDraw->SelectFont(kActionTextFont);
		if (!m_sDescription.IsEmpty()) {
			// Measured after the font is selected and with the width it is drawn at. A fifth of
			// the spare height goes above the text: 56 high in an area of 116 starts 12 down. Text
			// taller than the area starts above its top edge.
			const float th = MeasureUILabelHeight(pDraw, m_sDescription, area.w);
			DrawUILabelWrapped(pDraw, area.x + 0.5f * area.w, area.y + 0.2f * (area.h - th), area.w, kActionColourToggles,
				m_sDescription);
		}

		// 13. Name band.
		const Rect band(x + 1.0f, N.y - 1.0f, w - 2.0f, C + 2.0f);
		pDraw->m_uiAlign = kFaceAlignTopLeft;
		SetDrawColor(m_colNameBar, pDraw, a);
		pDraw->DrawBox(band, ActionBox("FLATBOX_SET_TL"), ActionBox("FLATBOX_SET_T"), ActionBox("FLATBOX_SET_L"), 1, 15, 0);
		const Vec2f iconSize = m_imgCategoryIcon.IsValid() ? m_imgCategoryIcon.GetSize() : Vec2f(0.0f, 0.0f);
		// The room for the caption, which starts after the category icon. Without a valid icon the
		// width counts as zero and the caption moves left.
		Rect K(band.x + 8.0f + iconSize.x, band.y + 4.0f, band.w - 16.0f - iconSize.x, band.h - 8.0f);
		if (m_bShowUses) {
			const SUIImage& badge = GetNumberBadge(m_nUses);
			if (badge.IsValid()) {
				const float bw = 0.7f * badge.GetSize().x;
				const Vec2f c(K.x + K.w - 0.5f * bw, K.y + 0.5f * K.h);
				// The badge takes its room from the right end, so the caption is fitted to what is
				// left and does not run under it.
				K.w -= bw;
				pDraw->m_uiAlign = kFaceAlignCentre;
				SetDrawColor(kActionWhite, pDraw, a);
				pDraw->m_fDrawScale = 0.75f;
				badge.Draw(pDraw, c, kActionScaled, 0);
				// The ring lies over the badge during the lit part of each consume blink, with
				// OnUpdate switching the flag.
				if (m_bBlinkOn) {
					SetDrawColor(kActionWhite, pDraw, 0.9f * a);
					pDraw->m_fDrawScale = 1.1f;
					SUIImage(String("EVENTICON_CIRCLE")).Draw(pDraw, c, kActionScaled, 0);
				}
				pDraw->m_fDrawScale = savedScale;
			}
		}
		// Leaves 6 free before the caption and 10 after it. With a band 278 wide, an icon of 32
		// and a badge taking 28, the width goes from 230 to 202 and then to 186.
		K.x += 6.0f;
		K.w -= 16.0f;
		pDraw->m_uiAlign = kAlignLeftMiddle;
		SetDrawColor(kActionWhite, pDraw, a);
		pDraw->m_fDrawScale = 0.85f;
		m_imgCategoryIcon.Draw(pDraw, Vec2f(band.x + 8.0f, band.y + 4.0f + 0.5f * (band.h - 8.0f)), kActionScaled, 0);
		pDraw->m_fDrawScale = savedScale;
		pDraw->SelectFont(kActionTextFont);
		// On a very narrow card the icon and badge can use up more than the band, so the width is
		// held at zero or above.
		DrawUILabelFit(pDraw, K.x, K.y + 0.5f * K.h, 0, std::max(K.w, 0.0f), SLocString(m_sCaption).GetString());
	}

	// 14. Corner.
	if (m_imgCorner.IsValid()) {
		// Drawn last, over both kinds of face, with its lower right corner on the card's; the wide
		// clip keeps the card's edge from cutting it.
		ActionPushUnclipped(pDraw, R);
		pDraw->m_uiAlign = kAlignBottomRight;
		SetDrawColor(kActionWhite, pDraw, a);
		pDraw->m_fDrawScale = 0.5f;
		m_imgCorner.Draw(pDraw, Vec2f(x + w, y + h), kActionScaled, 0);
		pDraw->m_fDrawScale = savedScale;
		pDraw->PopClipRect();
	}
	// 15.
	pDraw->m_fSaturation = 1.0f;
}

} // namespace vorn
