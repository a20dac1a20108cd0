/*
 * Builds and draws lists of claims or costs: a row of icon-and-amount entries plus centred text
 * lines. The derived constructors fill m_aAmounts and m_aLines, either directly or through
 * AddClaim, which sorts claims by kind into one or the other. Place then measures both, stores
 * rectangles relative to the frame and may enlarge the frame. OnDraw relies on those rectangles,
 * so Place has to run after the entries are added and the style is read. The horizontal spread of
 * the row is worked out at draw time by LayoutClaimCells.
 */
#include "game/ui/controls/UIClaimCtrl.h"

#include "engine/core/math/Math.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Font.h"
#include "engine/draw/FontCollection.h"
#include "engine/draw/locale/Globalization.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/round/SimResources.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/controls/UIIconText.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(IUIClaimCtrl, IUICtrl);
VORN_DEFINE_CLASS(UICostCtrl, IUIClaimCtrl);
VORN_DEFINE_CLASS(UIRewardCtrl, IUIClaimCtrl);
VORN_DEFINE_CLASS(UIRequirementCtrl, IUIClaimCtrl);

namespace {

// Inside the frame the content starts this far from the left and top; the
// frame is as much wider and taller than the inner area.
constexpr float kInsetX = 20.0f, kInsetY = 12.0f;
constexpr float kRowGap = 8.0f;
constexpr float kIconGap = 12.0f;
// The widest space between two entries; a short row stays together in the middle instead of
// stretching across the area.
constexpr float kMostSpacing = 70.0f;
constexpr UI32 kMoneyNoSymbol = globalization::CCurrencyConverter::FLAG_NO_SYMBOL;

// m_colText has four entries, so a larger index falls back to the last: 7 becomes 3.
UI32 ColorIndex(UI32 uiIndex) { return std::min(uiIndex, 3u); }

StringW Localise(const char* pszKey) {
	SLocString text(pszKey);
	return text.GetString();
}

void AppendMoney(StringW& text, I32 amount, UI32 uiFlags) {
	CGlobalization* pGlobal = CGlobalization::Get();
	// Without a CGlobalization a default converter on the stack formats the amount, so the text is
	// still filled in.
	globalization::CCurrencyConverter fallback;
	const globalization::CCurrencyConverter* pConverter = pGlobal ? pGlobal->GetCurrencyConverter() : &fallback;
	pConverter->FormatIntW(amount, text, uiFlags);
}

// The line height of the font in whole pixels, unscaled; 0 without fonts.
float FontLineHeight(const SUIFont& font) {
	IUIAppHost* pHost = GetUIAppHost();
	CFontCollection* pFonts = pHost ? pHost->GetUIFonts() : nullptr;
	const CFontBase* pFont = pFonts && font.m_iIndex >= 0 ? pFonts->GetFont(UI32(font.m_iIndex)) : nullptr;
	return pFont ? std::floor(pFont->GetLineHeight() + 0.5f) : 0.0f;
}

} // namespace

// Writes the left edge of each cell into pStarts, which needs room for uiCount values. Widths 100
// and 60 in an area 400 wide at 0 would have 240 between them; this is capped at 70, so the block
// is 230 wide and the cells start at 85 and 255.
void LayoutClaimCells(const float* pWidths, UI32 uiCount, float fAreaX, float fAreaWidth, float* pStarts) {
	if (uiCount == 0)
		return;
	float sum = 0.0f;
	for (UI32 i = 0; i < uiCount; ++i)
		sum += pWidths[i];
	// A single cell has no gap to divide by, so it is centred directly.
	if (uiCount == 1) {
		pStarts[0] = fAreaX + fAreaWidth / 2.0f - sum / 2.0f;
		return;
	}
	const float gaps = float(uiCount - 1);
	// Cells too wide for the area get a negative spacing and overlap: two of 100 in 180 are spaced
	// by -20, start at 0 and 80, and end exactly at 180.
	const float spacing = std::min((fAreaWidth - sum) / gaps, kMostSpacing);
	float x = fAreaX + fAreaWidth / 2.0f - (sum + spacing * gaps) / 2.0f;
	for (UI32 i = 0; i < uiCount; ++i) {
		pStarts[i] = x;
		x += pWidths[i] + spacing;
	}
}

// ---- the list ------------------------------------------------------------------------

IUIClaimCtrl::IUIClaimCtrl(const DBRef& style) : IUICtrl(nullptr, EmptyString()) { SetStyleNode(style); }

IUIClaimCtrl::~IUIClaimCtrl() {}

// Cash, funding and the three resources become entries in the amount row, the upgrade, faction and
// mission kinds become text lines without their amount, and other kinds add nothing.
void IUIClaimCtrl::AddClaim(const SMailClaim& claim, UI32 uiColor, UI32 uiNumberFlags) {
	const bool bPlus = (uiNumberFlags & NUMBER_PLUS) != 0;
	SClaimAmount amount;
	amount.m_uiColor = ColorIndex(uiColor);
	switch (claim.kind) {
	case MAILCLAIM_CASH:
		// The plus flag goes to the converter unchanged, so the converter decides how the sign is
		// shown.
		AppendMoney(amount.m_Text, claim.amount, (uiNumberFlags & NUMBER_PLUS) | kMoneyNoSymbol);
		amount.m_Icon = SUIImage(ICON_CURRENCY);
		break;
	case MAILCLAIM_FUNDING:
		AppendMoney(amount.m_Text, claim.amount, (uiNumberFlags & NUMBER_PLUS) | kMoneyNoSymbol);
		amount.m_Text.Append(u"/");
		amount.m_Text.Append(Localise("hq_funding_day"));
		amount.m_Icon = SUIImage(ICON_FUNDING);
		break;
	case MAILCLAIM_BIO:
	case MAILCLAIM_DATA:
	case MAILCLAIM_TECH:
		// A plus is asked for from 0 upwards only; a negative amount carries its own minus.
		amount.m_Text.AppendInt(claim.amount, bPlus && claim.amount >= 0);
		amount.m_Icon = SUIImage(claim.kind == MAILCLAIM_BIO	 ? ICON_RESOURCE_BIO
								 : claim.kind == MAILCLAIM_DATA ? ICON_RESOURCE_RESEARCH
																: ICON_RESOURCE_TECH);
		break;
	case MAILCLAIM_UPGRADE:
		// These kinds return at once, because falling through to the end would also add an entry
		// with no text or icon.
		AddLine(Localise("claim_hq_upgrade"), uiColor, 0);
		return;
	case MAILCLAIM_FACTION_PROGRESS:
		AddLine(Localise("claim_faction_chg"), uiColor, 0);
		return;
	case MAILCLAIM_MISSION:
		AddLine(Localise("claim_mission"), uiColor, 0);
		return;
	default:
		return;
	}
	m_aAmounts.Add(amount);
}

// Both colour indices are limited on the way in, so OnDraw can index m_colText without checking.
// The line has no rectangle, and is not drawn, until the next Place.
void IUIClaimCtrl::AddLine(const StringW& text, UI32 uiColor, UI32 uiAccent) {
	SClaimLine line;
	line.m_Text = text;
	line.m_uiColor = ColorIndex(uiColor);
	line.m_uiAccent = ColorIndex(uiAccent);
	m_aLines.Add(line);
}

void IUIClaimCtrl::AddAmount(const SClaimAmount& amount) {
	SClaimAmount copy = amount;
	copy.m_uiColor = ColorIndex(amount.m_uiColor);
	m_aAmounts.Add(copy);
}

void IUIClaimCtrl::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_colBg = GetStyleColor(style, "col_bg", Color4());
	static const char* const kTextKeys[4] = {"col_text_0", "col_text_1", "col_text_2", "col_text_3"};
	for (UI32 i = 0; i < 4; ++i)
		m_colText[i] = GetStyleColor(style, kTextKeys[i], Color4());
	m_fontText.ReadFromStyle(style, "font_text", "medium");
	// Place reads this flag and the font, so a style applied later changes the layout only when
	// Place runs again.
	m_bIconsOnTop = style.GetBool("icons_on_top", false);
}

// With a line height of 30, one line and a 48-pixel icon, the content is 30 + 8 + 48 = 86. In a
// frame 150 high the inner height is 126, so everything shifts down by 20: the line lies at 32 and
// the row at 70. A frame 60 high grows to 110 instead.
void IUIClaimCtrl::Place(const Rect& frame, const String& placement) {
	IUICtrl::Place(frame, placement);
	const float innerW = std::max(frame.w - 2.0f * kInsetX, 0.0f);
	float innerH = std::max(frame.h - 2.0f * kInsetY, 0.0f);
	const bool bAmounts = !m_aAmounts.IsEmpty();
	// The gap counts only when there are both amounts and lines to keep apart.
	const float gap = bAmounts && !m_aLines.IsEmpty() ? kRowGap : 0.0f;
	const float lineH = FontLineHeight(m_fontText);

	float rowH = 0.0f;
	if (bAmounts) {
		// Starts from the line height, so the row holds its text even when the icons are lower.
		rowH = lineH;
		for (const SClaimAmount& amount : m_aAmounts)
			rowH = std::max(rowH, std::ceil(amount.m_Icon.GetSize().y * amount.m_fIconScale));
	}
	const float linesH = float(m_aLines.GetCount()) * lineH;
	float rowY, linesY;
	if (m_bIconsOnTop) {
		rowY = kInsetY;
		linesY = kInsetY + rowH + gap;
	} else {
		linesY = kInsetY;
		rowY = kInsetY + linesH + gap;
	}
	const float content = gap + linesH + rowH;
	// Raising the inner height to the content first keeps the shift from going negative.
	innerH = std::max(innerH, content);
	const float shift = UIRound((innerH - content) / 2.0f);
	m_rcAmountRow = bAmounts ? Rect(kInsetX, rowY + shift, innerW, rowH) : Rect();
	m_aLineRects.RemoveAll();
	for (UI32 i = 0; i < m_aLines.GetCount(); ++i)
		m_aLineRects.Add(Rect(kInsetX, linesY + shift + float(i) * lineH, innerW, lineH));
	// Comes after the base Place, to set the size that may have grown to hold the content.
	SetRect(Rect(frame.x, frame.y, innerW + 2.0f * kInsetX, innerH + 2.0f * kInsetY));
}

void IUIClaimCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	// The tree has multiplied the item's alpha in already.
	const float A = Clamp01(ctx.m_fAlpha);
	const Vec2f origin(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y);
	pDraw->m_uiAlign = 0;
	SetDrawColor(m_colBg, pDraw, A);
	pDraw->DrawRect(Rect(origin.x, origin.y, m_Frame.w, m_Frame.h), 0, 0);

	const UI32 n = m_aAmounts.GetCount();
	if (n != 0) {
		// The font is applied before the widths are measured, so they match the text drawn below.
		m_fontText.Apply(pDraw);
		TArray<float> widths, starts;
		for (const SClaimAmount& amount : m_aAmounts)
			widths.Add(amount.m_Icon.GetSize().x * amount.m_fIconScale + kIconGap + MeasureUILabel(pDraw, amount.m_Text));
		starts.SetCount(n);
		const Rect row(origin.x + m_rcAmountRow.x, origin.y + m_rcAmountRow.y, m_rcAmountRow.w, m_rcAmountRow.h);
		LayoutClaimCells(&widths[0], n, row.x, row.w, &starts[0]);
		for (UI32 i = 0; i < n; ++i) {
			const SClaimAmount& amount = m_aAmounts[i];
			DrawIconText(pDraw, Vec2f(starts[i] + widths[i] / 2.0f, row.y + row.h / 2.0f), ALIGN_HCENTER | ALIGN_VCENTER,
				amount.m_Icon, m_fontText, amount.m_Text, Color4(), m_colText[amount.m_uiColor], kIconGap, A,
				amount.m_fIconScale);
		}
	}
	// Lines added since the last Place have no rectangle yet and are left out.
	const UI32 lines = std::min(m_aLines.GetCount(), m_aLineRects.GetCount());
	for (UI32 i = 0; i < lines; ++i) {
		const SClaimLine& line = m_aLines[i];
		const Rect& r = m_aLineRects[i];
		// Applied again for each line, so that none depends on what the previous label left in the
		// batcher.
		m_fontText.Apply(pDraw);
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		SetDrawColor(m_colText[line.m_uiColor], pDraw, A);
		SetDrawColor2(m_colText[line.m_uiAccent], pDraw, A);
		DrawUILabelFit(pDraw, origin.x + r.x + r.w / 2.0f, origin.y + r.y + r.h / 2.0f, TEXT_BRACES, r.w, line.m_Text);
	}
	pDraw->m_fDrawScale = 1.0f;
}

// ---- the three lists -------------------------------------------------------------------

UICostCtrl::UICostCtrl(const DBRef& style, const ISimResources& cost) : IUIClaimCtrl(style) {
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	const TSimResources<DBConstRef> stock = pSim ? static_cast<const ISimulation*>(pSim)->GetResources()
												 : TSimResources<DBConstRef>();
	// The stock is read once, at construction; later changes do not recolour the entries.
	const struct {
		I32 cost, held;
		SGenbox* pIcon;
		float scale;
		bool bMoney;
	} resources[] = {
		{cost.GetFunds(), stock.GetFunds(), ICON_CURRENCY, 0.7f, true},
		{cost.GetBiologicalSamples(), stock.GetBiologicalSamples(), ICON_RESOURCE_BIO_SMALL, 1.0f, false},
		{cost.GetResearchDocuments(), stock.GetResearchDocuments(), ICON_RESOURCE_RESEARCH_SMALL, 1.0f, false},
		{cost.GetExperimentalTechnology(), stock.GetExperimentalTechnology(), ICON_RESOURCE_TECH_SMALL, 1.0f, false},
	};
	for (const auto& r : resources) {
		// Costs are given as negative numbers: -50 is shown as 50, while zero and gains are
		// skipped.
		if (r.cost >= 0)
			continue;
		// The magnitude of the lowest cost does not fit: it shows as the
		// highest.
		const I32 magnitude = r.cost == INT32_MIN ? INT32_MAX : -r.cost;
		SClaimAmount amount;
		amount.m_Icon = SUIImage(r.pIcon);
		amount.m_fIconScale = r.scale;
		if (r.bMoney)
			AppendMoney(amount.m_Text, magnitude, kMoneyNoSymbol);
		else
			amount.m_Text.AppendInt(magnitude);
		// Colour 1 marks a shortage: 40 held against 50 gives 1, exactly 50 gives 0.
		amount.m_uiColor = r.held < magnitude ? 1 : 0;
		m_aAmounts.Add(amount);
	}
}

UIRewardCtrl::UIRewardCtrl(const DBRef& style, const MailClaimList& claims) : IUIClaimCtrl(style) {
	for (const SMailClaim& claim : claims)
		AddClaim(claim, 1, NUMBER_PLUS);
}

UIRequirementCtrl::UIRequirementCtrl(const DBRef& style, const StringW& title, const MailClaimList& claims)
	: IUIClaimCtrl(style) {
	// The title is the first text line; whether the amounts lie above or below it depends on
	// icons_on_top.
	AddLine(title, 0, 0);
	// The range test relies on the resource kinds being numbered consecutively from cash to tech.
	// Unlike UICostCtrl, these amounts are not compared with the stock.
	for (const SMailClaim& claim : claims)
		if (claim.kind >= MAILCLAIM_CASH && claim.kind <= MAILCLAIM_TECH)
			AddClaim(claim, 0, 0);
}

} // namespace vorn
