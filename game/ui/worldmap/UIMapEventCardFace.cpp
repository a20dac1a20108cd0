// The face of an event card: picture under a title band, the category bar,
// the text field, the required item, the yielded resources, the biome's
// restrictions and the time limit.
#include <algorithm>
#include <cstdio>

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/Globalization.h"
#include "engine/draw/locale/LocString.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/worldmap/UIMapEventCard.h"

namespace vorn {

namespace {

constexpr UI32 kScaled = DRAW_SCALE;
// Passed both when the description is measured and when it is drawn, so the height used for
// fitting belongs to the same layout.
constexpr UI32 kColourToggles = 0x2000;
constexpr int kLabelFont = 5;
constexpr int kAmountFont = 9;
const Color4 kFaceWhite(1.0f, 1.0f, 1.0f, 1.0f);

SGenbox* FaceBox(const char* name) { return SUIImage(String(name)).GetBox(); }
float FaceBoxWidth(const char* name) { return SUIImage(String(name)).GetSize().x; }
float FaceBoxHeight(const char* name) { return SUIImage(String(name)).GetSize().y; }

// One yield of the card. The large image serves rows of one or two entries; small and smallScale
// serve the narrower cells of three or four.
struct SResourceEntry {
	I32 amount;
	const char* large;
	const char* small;
	float smallScale;
};

// "%0.0f" of the amount in thousands or millions with the unit's text;
// plain digits below a thousand.
StringW ShortAmountText(I32 amount) {
	char digits[32];
	const char* unit = nullptr;
	// Rounding happens after the unit is chosen, so 999600 reads as 1000 with the thousand unit,
	// not as one million. Negative amounts fall through to plain digits.
	if (amount > 999999) {
		std::snprintf(digits, sizeof(digits), "%0.0f", double(amount) / 1000000.0);
		unit = "unit_million";
	} else if (amount >= 1000) {
		std::snprintf(digits, sizeof(digits), "%0.0f", double(amount) / 1000.0);
		unit = "unit_thousand";
	} else {
		std::snprintf(digits, sizeof(digits), "%d", amount);
	}
	StringW text(digits);
	if (unit)
		text.Append(SLocString(String(unit)).GetString());
	return text;
}

// Without a CGlobalization object the digits are written without any grouping, so the amount still
// shows.
StringW FullAmountText(I32 amount) {
	String text;
	if (CGlobalization* pGlobal = CGlobalization::Get())
		pGlobal->GetCurrencyConverter()->FormatInt(amount, text, globalization::CCurrencyConverter::FLAG_NO_SYMBOL);
	else
		text.AppendInt(amount);
	return StringW(text.GetText());
}

void DrawAmountBar(CDrawBase* pDraw, const Rect& bar, float alpha) {
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(1.0f, 0.0f, 0.0f, 0.0f), pDraw, 0.25f * alpha);
	pDraw->DrawRect(bar, 0, 0);
}

// The middle 80% of the cell's height: a cell at y 100 with height 50 gives a bar from 105 to 145.
Rect AmountBarOf(const Rect& c) { return Rect(c.x, c.y + 0.1f * c.h, c.w, 0.8f * c.h); }

} // namespace

// Gathers the yields worth showing, divides the row among them and picks one of three looks by
// their number: three or four use small icons and short amounts, two use large icons and short
// amounts, and a single one has room for its full amount.
void UIMapEventCard::DrawResources(CDrawBase* pDraw, const Rect& row, float alpha) {
	const SResourceEntry all[] = {
		{m_nFunds, "ICON_CURRENCY", "ICON_CURRENCY", 0.425f},
		{m_nBiologicalSamples, "ICON_RESOURCE_BIO", "ICON_RESOURCE_BIO_SMALL", 0.85f},
		{m_nResearchDocuments, "ICON_RESOURCE_RESEARCH", "ICON_RESOURCE_RESEARCH_SMALL", 0.85f},
		{m_nExperimentalTechnology, "ICON_RESOURCE_TECH", "ICON_RESOURCE_TECH_SMALL", 0.85f},
	};
	SResourceEntry entries[4];
	UI32 count = 0;
	// Amounts of zero or less take no cell. The order of the table is kept, so funds, when
	// present, come first and get the wide cell of a row of three.
	for (const SResourceEntry& entry : all)
		if (entry.amount >= 1)
			entries[count++] = entry;
	if (count == 0)
		return;
	TArray<Rect> cells;
	// The first cell gets about 40% and the last takes what rounding leaves, so the cells and two
	// gaps of 4 fill the row exactly. A row 300 wide gives 118, 87 and 87.
	if (count == 3) {
		const float c = UIRound(0.4f * row.w) - 2.0f;
		const float rest = row.w - c - 4.0f;
		const float e = UIRound(rest / 2.0f) - 2.0f;
		cells.Add(Rect(row.x, row.y, c, row.h));
		cells.Add(Rect(row.x + c + 4.0f, row.y, e, row.h));
		cells.Add(Rect(row.x + c + 4.0f + e + 4.0f, row.y, rest - e - 4.0f, row.h));
	} else {
		cells = SplitRectColumns(row, count, 4.0f);
	}
	// Inset of the bar in rows of one or two, so that it starts under the icon. It is taken from
	// the currency icon for every entry, which keeps the bars' left ends alike whichever resource
	// is drawn.
	const float g = FaceBoxWidth("ICON_CURRENCY") / 2.0f + 6.0f;
	const float saved = pDraw->m_fDrawScale;
	for (UI32 i = 0; i < count && i < cells.GetCount(); ++i) {
		const SResourceEntry& entry = entries[i];
		Rect c = cells[i];
		if (count == 4 || count == 3) {
			DrawAmountBar(pDraw, AmountBarOf(c), alpha);
			SetDrawColor(kFaceWhite, pDraw, alpha);
			pDraw->m_fDrawScale = entry.smallScale;
			SUIImage small{String(entry.small)};
			float maxWidth = c.w - 12.0f;
			// With four entries the icon sits at the cell's top edge and the amount keeps the
			// whole width; with three they share a line, so the icon's scaled width is taken off
			// the room for the text.
			if (count == 4) {
				pDraw->m_uiAlign = 36;
				small.Draw(pDraw, Vec2f(c.x + c.w / 2.0f, c.y), kScaled, 0);
			} else {
				pDraw->m_uiAlign = 17;
				small.Draw(pDraw, Vec2f(c.x + 6.0f, c.y + c.h / 2.0f), kScaled, 0);
				maxWidth -= entry.smallScale * small.GetSize().x;
			}
			pDraw->SelectFont(kAmountFont);
			pDraw->m_fDrawScale = 0.75f;
			pDraw->m_uiAlign = count == 4 ? 20 : 18;
			const Vec2f at = count == 4 ? Vec2f(c.x + c.w / 2.0f, c.y + c.h / 2.0f) : Vec2f(c.x + c.w - 6.0f, c.y + c.h / 2.0f);
			// The amount goes in as an argument of "%s", so a percent sign in a translated unit
			// text is not read as a format.
			pDraw->DrawTextFitPosFlags(at, kScaled, std::max(maxWidth, 0.0f), u"%s",
				UILabelText(ShortAmountText(entry.amount)).GetText());
			continue;
		}
		// A lone entry is inset by 50 on both sides: a row 300 wide leaves a cell of 200. The
		// width stops at zero on a narrower row.
		if (count == 1)
			c = Rect(c.x + 50.0f, c.y, std::max(c.w - 100.0f, 0.0f), c.h);
		Rect bar = AmountBarOf(c);
		bar.x += g;
		bar.w -= g;
		DrawAmountBar(pDraw, bar, alpha);
		SetDrawColor(kFaceWhite, pDraw, alpha);
		pDraw->m_uiAlign = 17;
		pDraw->m_fDrawScale = 0.85f;
		SUIImage(String(entry.large)).Draw(pDraw, Vec2f(c.x + 6.0f, c.y + c.h / 2.0f), kScaled, 0);
		pDraw->SelectFont(kAmountFont);
		pDraw->m_uiAlign = 18;
		pDraw->m_fDrawScale = 0.85f;
		const Vec2f at(c.x + c.w - 6.0f, c.y + c.h / 2.0f);
		if (count == 1)
			DrawUILabel(pDraw, at.x, at.y, kScaled, FullAmountText(entry.amount));
		else
			pDraw->DrawTextFitPosFlags(at, kScaled, std::max(c.w - 12.0f, 0.0f), u"%s",
				UILabelText(ShortAmountText(entry.amount)).GetText());
	}
	pDraw->m_fDrawScale = saved;
}

// Splits the card from top to bottom into title, picture and text part, and paints in layers, so
// the order of the calls decides what covers what. The draw scale is put back after each block
// that changes it, because later blocks rely on the caller's value.
void UIMapEventCard::DrawCard(CDrawBase* pDraw, const Rect& r, float a) {
	if (!pDraw)
		return;
	const float x = r.x, y = r.y, w = r.w, h = r.h;
	const float t = UIRound(0.12f * h);
	const Rect band(x, y, w, UIRound(t + 6.0f));
	// The heights add up to h because the text part takes the remainder. For h = 500 the title
	// gets 60, the picture 0.49 * 440 rounded to 216, and 224 stay below.
	const Rect picture(x, y + t, w, UIRound(0.49f * (h - t)));
	const float pb = y + t + picture.h;
	const float below = h - t - picture.h;
	const Rect bar(x + 1.0f, y + t - 1.0f, w - 2.0f, UIRound(0.05f * h) + 2.0f);
	const float savedScale = pDraw->m_fDrawScale;

	DrawBackground(pDraw, picture, a);

	if (m_bMiaPortraits) {
		const float c = 0.3f * w, m = UIRound(0.5f * w);
		// Slot 0 spans the whole picture, slots 1 and 2 the upper 70% to its left and right with a
		// gap of 0.3 * w between them. At w = 400 the side cells are 140 wide and the gap is 120.
		const Rect cells[PORTRAIT_SLOTS] = {
			picture,
			Rect(x, picture.y, m - c / 2.0f, 0.7f * picture.h),
			Rect(x + m + c / 2.0f, picture.y, w - m - c / 2.0f, 0.7f * picture.h),
		};
		const SUIImage* shown[PORTRAIT_SLOTS];
		UI32 count = 0;
		// Valid portraits are packed to the front, so a missing first one does not leave the
		// middle cell empty.
		for (const SUIImage& portrait : m_imgPortraits)
			if (portrait.IsValid())
				shown[count++] = &portrait;
		// Counts down so that the middle portrait is painted last, over the side ones. The test
		// before the decrement ends the loop at zero without wrapping the unsigned index.
		for (UI32 i = count; i-- > 0;) {
			pDraw->m_uiAlign = 20;
			SetDrawColor(kFaceWhite, pDraw, a);
			pDraw->m_fDrawScale = shown[i]->GetFitScale(cells[i]) * 0.75f;
			shown[i]->Draw(pDraw, Vec2f(cells[i].x + cells[i].w / 2.0f, cells[i].y + cells[i].h / 2.0f), kScaled, 0);
		}
		pDraw->m_fDrawScale = savedScale;
	}

	pDraw->m_uiAlign = 0;
	// Painted over picture and portraits on purpose of order: moved above them, the worn sheet
	// would be hidden where they lie.
	SetDrawColor(m_colBg, pDraw, a);
	pDraw->DrawGenboxRect(r, FaceBox("BG_CARD_WORN"), 0, 0);

	DrawTitle(pDraw, band, m_colTitleText, a);

	if (m_imgBorder.IsValid()) {
		pDraw->m_uiAlign = 0;
		SetDrawColor(m_colBorder, pDraw, a);
		m_imgBorder.DrawStretched(pDraw, r, 0, 0);
	}

	SetDrawColor(m_colBar, pDraw, a);
	pDraw->m_uiAlign = 0;
	pDraw->DrawBox(bar, FaceBox("FLATBOX_SET_TL"), FaceBox("FLATBOX_SET_T"), FaceBox("FLATBOX_SET_L"), 1, 15, 0);

	const Rect inner(bar.x + 6.0f, bar.y + 4.0f, bar.w - 12.0f, bar.h - 8.0f);
	const float cw = FaceBoxWidth("EVENTICON_CIRCLE");
	const Vec2f iconAt(inner.x + cw / 2.0f, inner.y + inner.h / 2.0f);
	pDraw->m_uiAlign = 20;
	pDraw->m_fDrawScale = 0.95f;
	SetDrawColor(m_colBar, pDraw, a);
	SUIImage(String("EVENTICON_CIRCLE")).Draw(pDraw, iconAt, kScaled, 0);
	SetDrawColor(m_colIcon, pDraw, a);
	m_imgIcon.Draw(pDraw, iconAt, kScaled, 0);
	pDraw->m_fDrawScale = savedScale;

	const Rect label(inner.x + cw + 6.0f, inner.y, inner.w - cw - 16.0f, inner.h);
	pDraw->m_uiAlign = 17;
	SetDrawColor(m_colIcon, pDraw, a);
	pDraw->SelectFont(kLabelFont);
	DrawUILabelFit(pDraw, label.x, label.y + label.h / 2.0f, 0, std::max(label.w, 0.0f), SLocString(m_sCategory).GetString());

	// A save may hold any severity: the row shows the tables' range at most.
	const I32 threats = std::clamp(m_nSeverity, 0, MAX_THREAT_ICONS);
	const float threatWidth = FaceBoxWidth("THREATICON_SMALL");
	pDraw->m_uiAlign = 20;
	SetDrawColor(kFaceWhite, pDraw, a);
	// The row grows leftwards from the label's right end, 1.2 icon widths apart: icons 20 wide sit
	// 4, 28 and 52 from that end.
	for (I32 k = 0; k < threats; ++k)
		SUIImage(String("THREATICON_SMALL"))
			.Draw(pDraw, Vec2f(label.x + label.w - 4.0f - float(k) * 1.2f * threatWidth, label.y + label.h / 2.0f), 0, 0);

	const float mx = 0.02f * w, my = 0.01f * w;
	const Rect field(x + mx, pb + my, w - 2.0f * mx, below - (my + mx));
	pDraw->m_uiAlign = 0;
	SetDrawColor(m_colDescBg, pDraw, a);
	pDraw->DrawGenboxRect(field, FaceBox("CARD_TEXTFIELD"), 0, 0);

	// Tested against zero, since this only decides how much room the description gets;
	// DrawResources makes its own choice of what to show.
	const bool bYields = m_nFunds != 0 || m_nBiologicalSamples != 0 || m_nResearchDocuments != 0 ||
		m_nExperimentalTechnology != 0;
	const float tw = std::max(w - 46.0f, 0.0f);
	pDraw->SelectFont(kLabelFont);
	const StringW description = UILabelText(m_sDescription);
	// Fits the description by shrinking it. A shrunk scale is kept in the member, so later draws
	// skip the search; a changed text is fitted again only once m_fDescScale is back at exactly 1.
	if (m_fDescScale == 1.0f && pDraw->GetFont()) {
		const float limit = float(bYields ? 5 : 6) * float(pDraw->GetFontHeight(0));
		pDraw->m_fDrawScale = 1.0f;
		float height = pDraw->GetTextHeightFlags(kColourToggles, description.GetText(), tw);
		if (height > limit) {
			do {
				m_fDescScale *= 0.98f;
				pDraw->m_fDrawScale = m_fDescScale;
				// Each pass takes off 2%. Five passes give about 0.904 and the sixth about 0.886,
				// which ends the loop even if the text is still taller than the limit.
				height = pDraw->GetTextHeightFlags(kColourToggles | kScaled, description.GetText(), tw);
			} while (height > limit && m_fDescScale > 0.9f);
		}
	}
	pDraw->m_uiAlign = 12;
	pDraw->m_fDrawScale = m_fDescScale;
	SetDrawColor(m_colDescTextA, pDraw, a);
	SetDrawColor2(m_colDescTextB, pDraw, a);
	float textY = pb + 25.0f;
	// Without yields the text moves down by a fifth of the spare height: 224 below and a text of
	// 74 give 0.2 * (174 - 74) = 20. The draw scale must already be m_fDescScale here, because the
	// measuring uses it.
	if (!bYields)
		textY += 0.2f * (std::max(below - 50.0f, 0.0f) -
							pDraw->GetTextHeightFlags(kColourToggles | kScaled, description.GetText(), tw));
	DrawUILabelWrapped(pDraw, x + 23.0f + tw / 2.0f, textY, tw, kColourToggles | kScaled, m_sDescription);
	pDraw->m_fDrawScale = savedScale;

	if (m_imgSupply.IsValid()) {
		const Vec2f size = m_imgSupply.GetSize();
		const Vec2f at(x + w + 2.0f - size.x / 2.0f, pb + 20.0f - size.y / 2.0f);
		pDraw->m_uiAlign = 20;
		SetDrawColor(kFaceWhite, pDraw, a);
		pDraw->m_fDrawScale = 1.1f;
		SUIImage(String("GEAR_REQ_TRIANGLE")).Draw(pDraw, at, kScaled, 0);
		// The item shrinks with m_fPulse, from 0.9 at 0 to 0.8 at 1, while the triangle behind it
		// keeps its size.
		pDraw->m_fDrawScale = 0.9f - 0.1f * m_fPulse;
		m_imgSupply.Draw(pDraw, at, kScaled, 0);
		pDraw->m_fDrawScale = savedScale;
	}

	const float hc = FaceBoxHeight("ICON_CURRENCY");
	const float room = std::max(below - 40.0f, 0.0f);
	// The row's lower edge lies 20 above the card's when the text part is at least 40 high.
	DrawResources(pDraw, Rect(x + 25.0f, pb + 20.0f + room - hc, std::max(w - 50.0f, 0.0f), hc), a);

	Vec2f restriction(x + w - 36.0f, picture.y + picture.h - 24.0f);
	pDraw->m_uiAlign = 20;
	SetDrawColor(kFaceWhite, pDraw, a);
	// The camp sign moves 48 to the left only when the evacuation sign is there, so a single sign
	// takes the outer place.
	if (m_bNoEvac) {
		SUIImage(String("ICON_NO_EVAC")).Draw(pDraw, restriction, 0, 0);
		restriction.x -= 48.0f;
	}
	if (m_bNoCamp)
		SUIImage(String("ICON_NO_CAMP")).Draw(pDraw, restriction, 0, 0);

	if (m_nRoundDuration >= 1) {
		pDraw->m_uiAlign = 33;
		SetDrawColor(kFaceWhite, pDraw, a);
		GetTimeLimitIcon(m_nRoundDuration).Draw(pDraw, Vec2f(x + 16.0f, pb + 4.0f), 0, 0);
	}
	pDraw->m_fDrawScale = savedScale;
}

} // namespace vorn
