/*
 * Stores property cards and paints them in layers: picture fill, pictures, frame, title band,
 * description field, then footer. AddProperty settles each entry's colours from the container's
 * palette and the optional entry style, while title and description colours are read from the
 * palette at draw time. Entries keep text keys that are localised on every draw, except the
 * requirement, which is held as finished text. DrawCard calls the virtual DrawDescription, so a
 * derived class can replace the field's content without touching the layout.
 */
#include "game/ui/operative/OpPropertyContainer.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/MathDevice.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cstdio>

namespace vorn {

namespace {

// Indexed by EColor, so the order must match the enum; the assertion below catches a wrong count
// but not two swapped keys.
const char* const kPropColorKeys[] = {"col_card", "col_card_disabled", "col_image_bg_a", "col_image_bg_b",
	"col_image_bg_disabled_a", "col_image_bg_disabled_b", "col_title", "col_title_disabled", "col_desc_bg",
	"col_desc_bg_disabled", "col_desc_text_req", "col_desc_text_a", "col_desc_text_b"};
static_assert(sizeof(kPropColorKeys) / sizeof(kPropColorKeys[0]) == IUIOpPropertyContainer::COL_COUNT);

const Color4 kPropWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color4 kPropBlack(1.0f, 0.0f, 0.0f, 0.0f);
constexpr UI32 kPropCentre = ALIGN_HCENTER | ALIGN_VCENTER;
constexpr UI32 kPropLeftMiddle = ALIGN_LEFT | ALIGN_VCENTER;
constexpr UI32 kPropTopCentre = ALIGN_HCENTER | ALIGN_TOP;
constexpr UI32 kPropBottomCentre = ALIGN_HCENTER | ALIGN_BOTTOM;
constexpr int kPropTitleFont = 8;
constexpr int kPropTypeFont = 6;
constexpr int kPropDescFont = 7;
constexpr int kPropUsageFont = 5;
// Below this the title is wrapped rather than shrunk.
constexpr float kPropTitleMinScale = 0.7f;
constexpr float kPropSmallScale = 0.8f;
constexpr float kPropNumberScale = 0.72f;

Color4 PropClamped(const Color4& c) {
	return Color4(std::clamp(c.a, 0.0f, 1.0f), std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
		std::clamp(c.b, 0.0f, 1.0f));
}

StringW PropText(const String& key) { return key.IsEmpty() ? StringW() : SLocString(key).GetString(); }

// The image centred in the box at its fit scale, never enlarged.
void PropDrawShrunk(CDrawBase* pDraw, const SUIImage& image, const Rect& box) {
	if (!image.IsValid())
		return;
	pDraw->m_fDrawScale = std::min(image.GetFitScale(box), 1.0f);
	image.Draw(pDraw, Vec2f(box.x + box.w / 2.0f, box.y + box.h / 2.0f), DRAW_SCALE, 0);
}

} // namespace

IUIOpPropertyContainer::IUIOpPropertyContainer(const DBRef& style) {
	// The array index is the number shown: zero has its own image, and 1 to 20 are found by name.
	// Keep this order, as DrawCard indexes the array with the charges left.
	m_aNumbers.Add(SUIImage(NBR_GRAY_0));
	for (I32 i = 1; i < NUMBER_COUNT; ++i) {
		char name[16];
		std::snprintf(name, sizeof(name), "NBR_G_%d", int(i));
		m_aNumbers.Add(SUIImage(String(name)));
	}
	for (UI32 i = 0; i < COL_COUNT; ++i)
		m_aColors[i] = GetStyleColor(style, kPropColorKeys[i], kPropWhite);
}

IUIOpPropertyContainer::~IUIOpPropertyContainer() {}

// Entries are only ever appended, so a returned index stays valid for the container's lifetime.
I32 IUIOpPropertyContainer::AddProperty(const SOpPropertySource& source, const DBRef& entryStyle) {
	SOpProperty entry;
	entry.m_sId = source.m_sId;
	entry.m_sTypeKey = source.m_sTypeKey;
	entry.m_sTitleKey = source.m_sTitleKey;
	entry.m_sUsageKey = source.m_sUsageKey;
	entry.m_sDescKey = source.m_sDescKey;
	entry.m_Requirement = source.m_Requirement;
	entry.m_TitleIcon = source.m_TitleIcon;
	entry.m_Background = source.m_Background;
	entry.m_Picture = source.m_Picture;
	entry.m_UsageIcon = source.m_UsageIcon;
	entry.m_iCharges = source.m_iCharges;
	entry.m_iChargesLeft = source.m_iChargesLeft;
	const bool on = source.m_bEnabled;
	// The enabled state picks the defaults here, once; the container's colours are not consulted
	// again for these fields.
	entry.m_CardColor = m_aColors[on ? COL_CARD : COL_CARD_DISABLED];
	entry.m_ImageBgA = m_aColors[on ? COL_IMAGE_BG_A : COL_IMAGE_BG_DISABLED_A];
	entry.m_ImageBgB = m_aColors[on ? COL_IMAGE_BG_B : COL_IMAGE_BG_DISABLED_B];
	entry.m_DescBgColor = m_aColors[on ? COL_DESC_BG : COL_DESC_BG_DISABLED];
	entry.m_PictureColor = kPropWhite;
	if (entryStyle.IsValid()) {
		// Each lookup falls back to the colour already chosen, so a style node may override just
		// some of them. These overrides apply to disabled entries too.
		entry.m_CardColor = GetStyleColor(entryStyle, "col_card", entry.m_CardColor);
		entry.m_ImageBgA = GetStyleColor(entryStyle, "col_image_bg_a", entry.m_ImageBgA);
		entry.m_ImageBgB = GetStyleColor(entryStyle, "col_image_bg_b", entry.m_ImageBgB);
		entry.m_PictureColor = GetStyleColor(entryStyle, "col_image", entry.m_PictureColor);
		entry.m_DescBgColor = GetStyleColor(entryStyle, "col_desc_bg", entry.m_DescBgColor);
	}
	CMathDevice* pMath = GetMathDevice();
	entry.m_fJitterX = float(pMath->RandomFloatRange(-1.0, 1.0));
	entry.m_fJitterY = float(pMath->RandomFloatRange(-2.0, 2.0));
	entry.m_bEnabled = on;
	m_aEntries.Add(entry);
	return I32(m_aEntries.GetCount()) - 1;
}

I32 IUIOpPropertyContainer::FindProperty(const String& id) const {
	for (UI32 i = 0; i < m_aEntries.GetCount(); ++i)
		if (m_aEntries[i].m_sId.Equals(id))
			return I32(i);
	return -1;
}

bool IUIOpPropertyContainer::DrawCard(
	CDrawBase* pDraw, I32 index, const Rect& R, bool bPixelSnap, float alpha, float clipLeft) const {
	// A negative index is no entry either: callers pass FindProperty's -1 on.
	if (!pDraw || index < 0 || UI32(index) >= m_aEntries.GetCount())
		return false;
	const SOpProperty& e = m_aEntries[UI32(index)];
	const SUIDrawState saved(pDraw);
	const float a = std::clamp(alpha, 0.0f, 1.0f);
	const float x = R.x, y = R.y, w = R.w, h = R.h;
	// Heights are rounded so the bands meet on whole units. For h = 200, the title band t is 24
	// and the picture u is 86 (0.49 x 176 = 86.24), so the description field D starts at y + 110
	// and is 84 high, leaving 6 below it.
	const float t = UIRound(0.12f * h);
	const float u = UIRound(0.49f * (h - t));
	const Rect D(x + 6.0f, y + t + u, w - 12.0f, h - t - u - 6.0f);
	pDraw->SetPixelSnap(false);

	const Rect P(x + 2.0f, y + t, w - 4.0f, u);
	if (!e.m_Background.IsValid()) {
		pDraw->m_uiAlign = 0;
		SetDrawColor(e.m_ImageBgA, pDraw, a);
		SetDrawColor2(e.m_ImageBgB, pDraw, a);
		pDraw->DrawRect(P, DRAW_SHADE_V, 0);
	}
	// The images' box overhangs the picture area by 16 above and below. The frame is drawn
	// afterwards and so lies over them.
	const Rect Q(x + 2.0f, y + t - 16.0f, w - 4.0f, u + 32.0f);
	// Zero saturation greys the pictures of a disabled card; it is put back to 1 before the frame,
	// whose disabled look comes from its own colour.
	pDraw->m_fSaturation = e.m_bEnabled ? 1.0f : 0.0f;
	SetDrawColor(e.m_PictureColor, pDraw, a);
	pDraw->m_uiAlign = kPropCentre;
	PropDrawShrunk(pDraw, e.m_Background, Q);
	PropDrawShrunk(pDraw, e.m_Picture, Q);
	pDraw->m_fSaturation = 1.0f;
	pDraw->m_fDrawScale = 1.0f;
	pDraw->m_uiAlign = 0;

	if (BG_CARD_WORN) {
		SetDrawColor(e.m_CardColor, pDraw, a);
		SUIImage(BG_CARD_WORN).DrawStretched(pDraw, R, 0, 0);
	}

	// Pushed only after the frame and pictures, which must stay unclipped. Any return added
	// between here and PopClipRect would leave the clip in force for later drawing.
	pDraw->PushClipRect(Rect(std::max(x, clipLeft), y, w, h), true);

	// The title band.
	pDraw->m_uiAlign = kPropLeftMiddle;
	SetDrawColor(kPropWhite, pDraw, a);
	pDraw->m_fSaturation = e.m_bEnabled ? 1.0f : 0.0f;
	if (e.m_TitleIcon.IsValid()) {
		const Rect box(x + 6.0f, y, 34.0f, t + 6.0f);
		// Unlike the pictures, this icon may also be enlarged to fill its box.
		pDraw->m_fDrawScale = e.m_TitleIcon.GetFitScale(box);
		e.m_TitleIcon.Draw(pDraw, Vec2f(box.x, box.y + box.h / 2.0f), DRAW_SCALE, 0);
	}
	pDraw->m_fSaturation = 1.0f;

	SetDrawColor(PropClamped(m_aColors[e.m_bEnabled ? COL_TITLE : COL_TITLE_DISABLED]), pDraw, a);
	pDraw->SelectFont(kPropTitleFont);
	const StringW title = PropText(e.m_sTitleKey);
	const float W = w - 92.0f, X = x + 48.0f;
	// The title must be measured at scale 1, or the ratio below would be wrong.
	pDraw->m_fDrawScale = 1.0f;
	const float full = UIRound(MeasureUILabel(pDraw, title));
	// With W = 100, a title 125 wide gets 0.8 and stays on one line above the limit; one 160 wide
	// gets 0.625 and is wrapped instead. An empty title measures 0 and takes 1, avoiding the
	// division.
	const float s = full > 0.0f ? std::min(W / full, 1.0f) : 1.0f;
	const float mid = y + (t + 6.0f) / 2.0f;
	if (s >= kPropTitleMinScale) {
		pDraw->m_fDrawScale = s;
		// Title and type label are anchored at the same height with opposite vertical alignment,
		// so they share the band without overlapping.
		pDraw->m_uiAlign = kPropTopCentre;
		DrawUILabel(pDraw, X + W / 2.0f, mid, DRAW_SCALE, title);
		pDraw->m_uiAlign = kPropBottomCentre;
		SetDrawColor(kPropBlack, pDraw, a);
		pDraw->SelectFont(kPropTypeFont);
		pDraw->m_fDrawScale = kPropSmallScale;
		DrawUILabelFit(pDraw, X + W / 2.0f, mid, DRAW_SCALE, W, PropText(e.m_sTypeKey));
	} else {
		// A wrapped title is centred in the whole band, so the type label is left out.
		pDraw->m_uiAlign = kPropCentre;
		pDraw->m_fDrawScale = kPropSmallScale;
		DrawUILabelWrapped(pDraw, X + W / 2.0f, mid + 2.0f, W, DRAW_SCALE, title);
	}
	// Snapping was off for the frame, pictures and title; the caller's choice takes effect from
	// the description on.
	pDraw->SetPixelSnap(bPixelSnap);

	// The description field.
	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 1.0f;
	if (CARD_TEXTFIELD) {
		SetDrawColor(e.m_DescBgColor, pDraw, a);
		SUIImage(CARD_TEXTFIELD).DrawStretched(pDraw, D, 0, 0);
	}
	DrawDescription(pDraw, index, D, a);

	if (!e.m_sUsageKey.IsEmpty()) {
		const float top = D.y;
		// The bar straddles the top edge of the description field, from 10 above to 8 below, so it
		// has to be drawn after the field. Its middle is m, top - 1.
		const Rect B(UIRound(x + 4.0f), top - 10.0f, w - 8.0f, 18.0f);
		pDraw->m_uiAlign = 0;
		pDraw->m_fDrawScale = 1.0f;
		SetDrawColor(e.m_CardColor, pDraw, a);
		pDraw->DrawRect(B, 0, 0);
		const float bx = B.x + 8.0f, bw = B.w - 16.0f;
		const float k = UIRound(0.15f * bw) - 5.0f;
		const float m = top - 1.0f;
		e.m_UsageIcon.Draw(pDraw, Vec2f(bx + k / 2.0f, m), kPropCentre, kPropWhite, 1.0f, 1.0f);
		pDraw->m_uiAlign = kPropLeftMiddle;
		SetDrawColor(kPropWhite, pDraw, a);
		pDraw->SelectFont(kPropUsageFont);
		pDraw->m_fDrawScale = kPropSmallScale;
		DrawUILabel(pDraw, bx + k + 10.0f, m, DRAW_SCALE, PropText(e.m_sUsageKey));
		// Splits what the icon leaves between the label and the number cell. For a card 124 wide,
		// bw is 100, k is 10 and L is 80; the label takes 58, and the cell starts at bx + 82 with
		// a width of 18, ending exactly at bx + 100.
		const float L = bw - (k + 10.0f);
		const float labelW = UIRound(0.725f * L);
		const float cellX = bx + k + 10.0f + labelW - 4.0f + 8.0f;
		const float cellW = L - (labelW + 4.0f);
		SUIImage number;
		// Negative charges show the cooldown mark. Otherwise a number needs a positive total and 0
		// to 20 left, so 0 left of 3 shows the zero image, while a total of 0 or 21 left shows
		// none.
		if (e.m_iCharges < 0)
			number = SUIImage(NBR_G_COOLDOWN);
		else if (e.m_iCharges > 0 && e.m_iChargesLeft >= 0 && e.m_iChargesLeft < NUMBER_COUNT)
			number = m_aNumbers[UI32(e.m_iChargesLeft)];
		if (number.IsValid()) {
			pDraw->m_uiAlign = kPropCentre;
			pDraw->m_fDrawScale = kPropNumberScale;
			pDraw->m_fSaturation = e.m_bEnabled ? 1.0f : 0.0f;
			SetDrawColor(kPropWhite, pDraw, a);
			number.Draw(pDraw, Vec2f(cellX + cellW / 2.0f, m), DRAW_SCALE, 0);
		}
	}
	pDraw->PopClipRect();
	pDraw->m_fSaturation = 1.0f;
	return true;
}

void IUIOpPropertyContainer::DrawDescription(CDrawBase* pDraw, I32 index, const Rect& rect, float alpha) const {
	// Checked here as well because this method is public and can be called without DrawCard.
	if (!pDraw || index < 0 || UI32(index) >= m_aEntries.GetCount())
		return;
	const SOpProperty& e = m_aEntries[UI32(index)];
	const SUIDrawState saved(pDraw);
	pDraw->m_uiAlign = kPropTopCentre;
	pDraw->SelectFont(kPropDescFont);
	pDraw->m_fDrawScale = kPropSmallScale;
	const float W = std::max(rect.w - 40.0f, 0.0f);
	const float X = rect.x + 20.0f + W / 2.0f;
	// Starts 24 down, clear of the footer bar, which reaches 8 into the field.
	float Y = rect.y + 24.0f;
	if (!e.m_Requirement.IsEmpty()) {
		SetDrawColor(m_aColors[COL_DESC_TEXT_REQ], pDraw, alpha);
		// The wrapped height pushes the description down: a requirement 15 high moves it from 24
		// to 45 below the top. Without a requirement no space is reserved.
		Y += DrawUILabelWrapped(pDraw, X, Y, W, DRAW_SCALE, e.m_Requirement) + 6.0f;
	}
	SetDrawColor(PropClamped(m_aColors[COL_DESC_TEXT_A]), pDraw, alpha);
	SetDrawColor2(PropClamped(m_aColors[COL_DESC_TEXT_B]), pDraw, alpha);
	DrawUILabelWrapped(pDraw, X, Y, W, UI32(DRAW_SCALE) | UI32(TEXT_BRACES), PropText(e.m_sDescKey));
}

SUIIcon IUIOpPropertyContainer::GetUsageIcon(const String& usage) {
	SUIIcon icon;
	const DBRef icons =
		GetUIStyle("operative_sheet").FindChild("op_info").FindChild("card_view").FindChild("usage_icons");
	// A missing style node or an empty usage returns the default-constructed icon.
	if (icons.IsValid() && !usage.IsEmpty())
		icon.ReadFromStyle(icons, usage.GetText());
	return icon;
}

// Usage "active" becomes "usage_active". An empty usage still yields the non-empty "usage_", which
// DrawCard treats as a footer, so leave the key empty for a card without one.
String IUIOpPropertyContainer::MakeUsageKey(const String& usage) {
	String key("usage_");
	key.Append(usage);
	return key;
}

} // namespace vorn
