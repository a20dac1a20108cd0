/*
 * Paints the cards of the save-slot stack, one per saved campaign or per new-campaign choice. The
 * save constructor resolves the campaign id to a picture and an emblem once, while ApplyStyle
 * supplies colours, fonts and frame images. DrawCard then works from back to front inside the
 * given rectangle and parses the stored summary on each call to fill the text bands. The
 * new-campaign card replaces DrawCard but shares the style reading, the shadow and the outline.
 * Alignment, scale, saturation and clip live on the draw device, so a step that changes scale,
 * saturation or clip puts it back before the next one relies on it.
 */
#include "game/ui/frontend/UISaveSlotCard.h"

#include "engine/core/text/StringUtil.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/time/TimeDevice.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/controls/UIIconText.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <cstdint>

namespace vorn {

VORN_DEFINE_CLASS(UISaveSlotCard, IUICardStackItem);
// Not a save card to a class test.
VORN_DEFINE_CLASS(UINewSaveSlotCard, IUICardStackItem);

namespace {

const Color4 kCardWhite(1.0f, 1.0f, 1.0f, 1.0f);
// Draw flag that DrawCard passes with the emblem, the load icon and the title, the draws for which
// it sets m_fDrawScale first.
constexpr UI32 kCardScaled = 8;

// Keeps a null pointer out of the %s arguments. The result points into the given string, so use it
// within the same full expression when that string is a temporary.
const char16_t* CardText(const StringW& text) { return text.GetText() ? text.GetText() : u""; }

// A data text drawn centred on its cell, shrunk to the cell's width.
void DrawCardCell(CDrawBase* pDraw, const Rect& cell, const SUIFont& font, const Color4& color, float alpha,
	const StringW& text) {
	font.Apply(pDraw);
	SetDrawColor(color, pDraw, alpha);
	pDraw->m_uiAlign = 20;
	// The point is the middle of the cell and goes together with the alignment set above; change
	// both or neither.
	pDraw->DrawTextFitPos(Vec2f(cell.x + cell.w * 0.5f, cell.y + cell.h * 0.5f), cell.w, u"%s", CardText(text));
}

} // namespace

I32 SaveSlotDay(I32 round) {
	// Round 0 gives day 1. Round 2147483647 gives 2147483648 here, which the test below brings
	// back to 2147483647 instead of letting it wrap to a negative day.
	const std::int64_t day = std::int64_t(round) + 1;
	if (day > INT32_MAX)
		return INT32_MAX;
	return day < INT32_MIN ? INT32_MIN : I32(day);
}

// ---- construction and style -----------------------------------------------------------

UISaveSlotCard::UISaveSlotCard(const DBRef& style, const StringW& title)
	: IUICardStackItem(style), m_Title(title), m_LoadIcon(ICON_LOAD) {}

UISaveSlotCard::UISaveSlotCard(const DBRef& style, const StringW& title, const SSaveSlotInfo& slot)
	: IUICardStackItem(style), m_Title(title), m_CampaignId(slot.m_strName), m_Summary(slot.m_strInfo),
	  m_uiProgress(slot.m_uiProgress), m_bInCloud(slot.m_bInCloud), m_bOnDevice(slot.m_bLocal), m_LoadIcon(ICON_LOAD) {
	// Both parts or none: an id naming only one shows no emblem.
	DBRef partA, partB;
	IUIAppHost* pHost = GetUIAppHost();
	if (!pHost || !pHost->ResolveCampaignName(m_CampaignId, partA, partB)) {
		// Whatever the failed lookup left in either reference is dropped, so the reads below fall
		// back to their defaults.
		partA = DBRef();
		partB = DBRef();
	}
	m_Picture.ReadFromStyle(partA, "box_bg", SUIImage());
	m_PictureColor = GetStyleColor(partA, "col_bg", kCardWhite);
	m_Emblem.ReadFromStyle(partB, "box_icon", SUIImage());
	m_EmblemColor = GetStyleColor(partB, "col_icon", kCardWhite);
	// A card is not left without a picture: an unresolved name, or a part with no usable box_bg,
	// gets the plain background with its own tint. The emblem has no such fallback, and DrawCard
	// skips it when it is invalid.
	if (!m_Picture.IsValid()) {
		m_Picture.SetFromName(String("game_bg_color"), SUIImage());
		m_PictureColor = Color4(1.0f, 0.25f, 0.25f, 0.25f);
	}
}

UISaveSlotCard::~UISaveSlotCard() {}

// Reads the keys of both card kinds, because the new-campaign card inherits this method and uses
// the full-card, icon and difficulty values. The picture and emblem colours are left alone: they
// belong to the campaign name, so a change of style must not reset them.
void UISaveSlotCard::ApplyStyle(const DBRef& style) {
	IUICardStackItem::ApplyStyle(style);
	m_CardColor = GetStyleColor(style, "col_bg", kCardWhite);
	m_DescColor = GetStyleColor(style, "col_desc_bg", kCardWhite);
	m_StripeColor = GetStyleColor(style, "col_desc_bg_stripe", kCardWhite);
	m_FullCard.ReadFromStyle(style, "box_full_card", SUIImage());
	m_fFullCardExpandX = GetStyleReal(style, "full_card_expand_x", 0.0f);
	m_fFullCardExpandY = GetStyleReal(style, "full_card_expand_y", 0.0f);
	m_NewIcon.ReadFromStyle(style, "icon_new");
	m_DifficultyImage.ReadFromStyle(style, "box_difficulty", SUIImage());
	m_DifficultyKey = style.GetString("str_difficulty", EmptyString());
	m_DifficultyColor = GetStyleColor(style, "col_difficulty", kCardWhite);
	m_PhaseColor = GetStyleColor(style, "col_desc_phase", kCardWhite);
	m_DateColor = GetStyleColor(style, "col_desc_date", kCardWhite);
	m_DayColor = GetStyleColor(style, "col_desc_day", kCardWhite);
	m_LevelColor = GetStyleColor(style, "col_desc_level", kCardWhite);
	m_PhaseFont.ReadFromStyle(style, "font_desc_phase", "medium");
	m_DateFont.ReadFromStyle(style, "font_desc_date", "medium");
	m_DayFont.ReadFromStyle(style, "font_desc_day", "medium");
	m_LevelFont.ReadFromStyle(style, "font_desc_level", "medium");
	m_Border.ReadFromStyle(style, "box_border", SUIImage());
	m_BorderColor = GetStyleColor(style, "col_border", kCardWhite);
	m_bNoHighlight = style.GetBool("no_highlight", false);
}

// ---- drawing --------------------------------------------------------------------------

void UISaveSlotCard::DrawShadow(CDrawBase* pDraw, const Rect& r, float alpha) const {
	// The weight fades the shadow in and out with the card's rank in the stack; at 0.04 or below
	// nothing is drawn. Above that the opacity is weight * alpha * 0.4, so weight 0.5 at full
	// alpha gives 0.2.
	if (m_fCurrentWeight <= 0.04f)
		return;
	// Reaches 40 units out on the left and right, 20 above and 60 below, so the shadow falls
	// downwards. It leaves the card's bounds and therefore gets a clip rectangle of its own.
	const Rect shadow(r.x - 40.0f, r.y - 20.0f, r.w + 80.0f, r.h + 80.0f);
	pDraw->PushClipRect(shadow, false);
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(1.0f, 0.0f, 0.0f, 0.0f), pDraw, m_fCurrentWeight * alpha * 0.4f);
	pDraw->DrawBox(shadow, BOX_SHADOW_L_TOPLEFT, BOX_SHADOW_L_TOP, BOX_SHADOW_L_LEFT, 0, 15, 0);
	pDraw->PopClipRect();
}

void UISaveSlotCard::DrawOutline(CDrawBase* pDraw, const Rect& r, float alpha) const {
	if (m_fCurrentWeight <= 0.04f || m_bNoHighlight)
		return;
	const Rect outline(r.x - 8.0f, r.y - 8.0f, r.w + 16.0f, r.h + 16.0f);
	pDraw->PushClipRect(outline, false);
	const float scale = pDraw->m_fDrawScale;
	const float cardWidth = BG_CARD_WORN ? float(BG_CARD_WORN->GetWidth()) : 0.0f;
	// Scales the outline pieces by the same ratio as the card art: art 560 wide on a card 280 wide
	// gives 0.5. Missing art or a zero width gives 1 and avoids a division by zero.
	pDraw->m_fDrawScale = cardWidth > 0.0f ? r.w / cardWidth : 1.0f;
	pDraw->m_uiAlign = 0;
	SetDrawColor(kCardWhite, pDraw, m_fCurrentWeight * alpha * 0.8f);
	pDraw->DrawBox(outline, CARDS_OUTLINE_TL, CARDS_OUTLINE_T, CARDS_OUTLINE_L, 0, 15, DRAW_SCALE);
	pDraw->m_fDrawScale = scale;
	pDraw->PopClipRect();
}

void UISaveSlotCard::DrawCard(CDrawBase* pDraw, const Rect& R, float A) {
	if (!pDraw)
		return;
	const float x = R.x, y = R.y, w = R.w, h = R.h;
	// For a card of 280 by 400 at the origin, hh is 48, half is 176 and rest is 176. The
	// description starts at y0 = 48 + 161.92 + 28 = 237.92 and is h0 = 148 high, ending at 385.92.
	// The factor 0.92 pulls it up over the lower edge of the picture and leaves that much free at
	// the bottom.
	const float hh = UIRound(h * 0.12f);
	const float half = UIRound((h - hh) * 0.5f);
	const float rest = h - hh - half;
	const Rect picture(x, y + hh, w, half);
	const float y0 = y + hh + 0.92f * half + UIRound(rest * 0.16f);
	const float h0 = rest - UIRound(rest * 0.16f);
	// The caller's scale, put back after each scaled draw below so that no later step inherits a
	// local one.
	const float savedScale = pDraw->m_fDrawScale;

	DrawShadow(pDraw, R, A);
	pDraw->m_uiAlign = 0;
	SetDrawColor(m_PictureColor, pDraw, A);
	m_Picture.DrawStretched(pDraw, picture, 0, 0);
	if (m_Emblem.IsValid()) {
		pDraw->m_uiAlign = 20;
		pDraw->m_fDrawScale = 0.6f;
		SetDrawColor(m_EmblemColor, pDraw, A);
		m_Emblem.Draw(pDraw, Vec2f(picture.x + picture.w * 0.5f, picture.y + picture.h * 0.5f), kCardScaled, 0);
		pDraw->m_fDrawScale = savedScale;
	}
	pDraw->m_uiAlign = 0;
	SetDrawColor(m_CardColor, pDraw, A);
	// The card art comes after the picture and the emblem and covers them wherever it is opaque.
	pDraw->DrawGenboxRect(R, BG_CARD_WORN, 0, 0);
	if (m_Border.IsValid()) {
		// The border extends 16 units to each side, 14 above and 10 below the card, so the clip is
		// widened to the screen while it is drawn.
		pDraw->PushClipRect(pDraw->GetScreenRect(), false);
		SetDrawColor(m_BorderColor, pDraw, A);
		m_Border.DrawStretched(pDraw, Rect(x - 16.0f, y - 14.0f, w + 32.0f, h + 24.0f), 0, 0);
		pDraw->PopClipRect();
	}
	DrawOutline(pDraw, R, A);

	// The header: load icon, "operation" and the title.
	const float ht = UIRound(hh + 6.0f);
	const float ym = y + 4.0f + (ht - 8.0f) * 0.5f;
	// Taken off both sides of the heading, so the text stays centred on the card whatever the
	// icon's size. An icon 64 wide gives 36; on a card 280 wide the text starts at 44, is 192 wide
	// and has its centre at 140.
	const float pad = m_LoadIcon.IsValid() ? UIRound(m_LoadIcon.GetSize().x * 0.5f + 4.0f) : 0.0f;
	const float textLeft = x + 8.0f + pad;
	const float textWidth = w - 16.0f - 2.0f * pad;
	const float cx = textLeft + textWidth * 0.5f;
	if (m_LoadIcon.IsValid()) {
		pDraw->m_uiAlign = 17;
		pDraw->m_fDrawScale = 0.45f;
		SetDrawColor(kCardWhite, pDraw, A);
		const float saturation = pDraw->m_fSaturation;
		// A disabled card shows its load icon without colour. Saturation is device state, so the
		// old value returns right after the draw.
		pDraw->m_fSaturation = IsEnabled() ? 1.0f : 0.0f;
		m_LoadIcon.Draw(pDraw, Vec2f(x + 8.0f, ym), kCardScaled, 0);
		pDraw->m_fSaturation = saturation;
		pDraw->m_fDrawScale = savedScale;
	}
	pDraw->SelectFont(6);
	SetDrawColor(kCardWhite, pDraw, A);
	pDraw->m_uiAlign = 36;
	pDraw->DrawTextFitPos(Vec2f(cx, ym), textWidth, u"%s", CardText(SLocString("gen_operation").GetString()));
	pDraw->SelectFont(12);
	pDraw->m_fDrawScale = 0.9f;
	pDraw->m_uiAlign = 12;
	pDraw->DrawTextFitPosFlags(Vec2f(cx, ym - 3.0f), kCardScaled, textWidth, u"%s", CardText(m_Title));
	pDraw->m_fDrawScale = savedScale;

	// The description field in three bands.
	const Rect d(x + 0.02f * w, y0 - 0.03f * w, 0.96f * w, h0 + 0.01f * w);
	// With d.h = 150.8, h52 is 78 and h34 is 51, so the bands are 51, 27 and 72.8 high. The last
	// takes the remainder, so rounding leaves no gap or overlap.
	const float h52 = UIRound(d.h * 0.52f);
	const float h34 = UIRound(h52 * 0.65f);
	const Rect top(d.x, d.y, d.w, h34);
	const Rect stripe(d.x, d.y + h34, d.w, h52 - h34);
	const Rect bottom(d.x, d.y + h52, d.w, d.h - h52);
	pDraw->m_uiAlign = 0;
	const struct {
		const Rect* pBand;
		const Color4* pColor;
	} bands[] = {{&top, &m_DescColor}, {&stripe, &m_StripeColor}, {&bottom, &m_DescColor}};
	// Each pass draws the whole text field and lets only one band through the clip. The art thus
	// runs on unbroken across the bands and only its tint changes.
	for (const auto& band : bands) {
		pDraw->PushClipRect(*band.pBand, false);
		SetDrawColor(*band.pColor, pDraw, A);
		pDraw->DrawGenboxRect(d, CARD_TEXTFIELD, 0, 0);
		pDraw->PopClipRect();
	}

	// The text margins. Cutting each band with this rectangle keeps the cells inside both their
	// band and the margins; on the 280 by 400 card the lower band shrinks from 72.8 to 58.4, which
	// leaves a day cell of 25 and a level cell of 25.4 below the gap of 8.
	const Rect q(x + 20.0f, y0 + 8.0f, w - 40.0f, h0 - 28.0f);
	const Rect topText = UIIntersectRects(top, q);
	const Rect stripeText = UIIntersectRects(stripe, q);
	const Rect bottomText = UIIntersectRects(bottom, q);
	const float dayHeight = UIRound((bottomText.h - 8.0f) * 0.5f);
	const Rect dayCell(bottomText.x, bottomText.y + 8.0f, bottomText.w, dayHeight);
	const Rect levelCell(bottomText.x, bottomText.y + 8.0f + dayHeight, bottomText.w, bottomText.h - 8.0f - dayHeight);

	const SSimMetaInfo info = ParseSimMetaInfo(m_Summary);
	const SDateTime when = CTimeDevice::UnpackDateWord(info.date);
	// A year of zero marks a summary without a usable date. The phase, day and level come from the
	// same summary and are left out with it.
	if (when.uiYear == 0) {
		pDraw->SelectFont(7);
		pDraw->m_uiAlign = 20;
		SetDrawColor(Color4(1.0f, 0.5f, 0.0f, 0.0f), pDraw, A);
		// Anchored on the lower edge of the stripe, so the stamp sits across the stripe and the
		// band below it.
		pDraw->DrawTextPos(Vec2f(stripeText.x + stripeText.w * 0.5f, stripeText.y + stripeText.h), u"%s",
			CardText(SLocString("ui_top_secret").GetString()));
	} else {
		const DBRef phase = CEngineGameApp::GetDBRef("/game.sim.progress").FindChild(info.story.GetText());
		// A phase without a display name falls back to the story id itself as the text key.
		const String phaseKey = phase.GetString("display_name", info.story);
		DrawCardCell(pDraw, topText, m_PhaseFont, m_PhaseColor, A, SLocString(phaseKey).GetString());
		DrawCardCell(pDraw, stripeText, m_DateFont, m_DateColor, A, StringW(CTimeDevice::FormatDate(when).GetText()));
		DrawCardCell(pDraw, dayCell, m_DayFont, m_DayColor, A, FormatDayText(SaveSlotDay(info.round)));
		// A translation is data: a format that does not match is drawn as
		// it stands.
		DrawCardCell(pDraw, levelCell, m_LevelFont, m_LevelColor, A,
			FormatDataW(SLocString("title_hq_level").GetText(), {int(info.hq)}));
	}
	pDraw->m_fDrawScale = savedScale;
	pDraw->m_uiAlign = 0;
}

// ---- the new-campaign card -------------------------------------------------------------

UINewSaveSlotCard::UINewSaveSlotCard(const DBRef& style)
	: UISaveSlotCard(style, SLocString("title_new_game").GetString()) {}

UINewSaveSlotCard::~UINewSaveSlotCard() {}

// Draws without the base version, so none of the heading or description appears. For a card of 280
// by 400, mid is 200 and r70 is 140: the icon is centred at y 267.5 and the difficulty line at y
// 372.5.
void UINewSaveSlotCard::DrawCard(CDrawBase* pDraw, const Rect& R, float A) {
	if (!pDraw)
		return;
	const float x = R.x, y = R.y, w = R.w, h = R.h;
	const float mid = UIRound(h * 0.5f);
	const float ym = y + mid;
	const float rest = h - mid;
	const float r70 = UIRound(rest * 0.7f);
	DrawShadow(pDraw, R, A);
	if (m_FullCard.IsValid()) {
		pDraw->PushClipRect(pDraw->GetScreenRect(), false);
		pDraw->m_uiAlign = 0;
		SetDrawColor(m_CardColor, pDraw, A);
		// The style's margins are added on both sides: an expand of 10 turns a width of 280 into
		// 300, starting 10 further left. This may pass the card's edge, hence the screen clip.
		m_FullCard.DrawStretched(pDraw,
			Rect(x - m_fFullCardExpandX, y - m_fFullCardExpandY, w + 2.0f * m_fFullCardExpandX, h + 2.0f * m_fFullCardExpandY),
			0, 0);
		pDraw->PopClipRect();
	}
	DrawOutline(pDraw, R, A);
	m_NewIcon.Draw(pDraw, Vec2f(x + w * 0.5f, ym + (r70 - 5.0f) * 0.5f), 20, kCardWhite, A, 1.0f);
	// An empty key means no text, not a lookup of an empty key; the difficulty image is still
	// handed on for drawing.
	const StringW text = m_DifficultyKey.IsEmpty() ? StringW() : SLocString(m_DifficultyKey).GetString();
	SUIFont font(12);
	DrawIconText(pDraw, Vec2f(x + w * 0.5f, ym + r70 + 5.0f + (rest - r70 - 5.0f) * 0.5f), 20, m_DifficultyImage, font,
		text, m_DifficultyColor, m_DifficultyColor, 10.0f, A, 0.85f);
	pDraw->m_uiAlign = 0;
}

} // namespace vorn
