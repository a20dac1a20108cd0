/*
 * Draws the rows of a summary list one under another, straight into the batcher. OnDraw hands
 * DrawSummary the control's place on the screen; each row drawn starts at the cursor's y, stores
 * its bottom edge in m_fRowBottom and moves the cursor down past itself and a gap. From the last
 * bottom edge OnDraw works out the content's height, which the next OnUpdate makes the control's
 * own, so the frame follows the rows one step late. OnUpdate also advances a pulse that the
 * portraits of incapacitated operatives fade with. Rows set the alignment, colour and scale they
 * need, since the one before may have left others.
 */
#include "game/ui/mission/UIListSummary.h"

#include "engine/core/math/Math.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/Globalization.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimFaction.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/round/SimResources.h"
#include "game/ui/controls/UIIconText.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/operative/UITraumaChange.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(IUIListSummaryCtrl, IUICtrl);

namespace {

constexpr UI32 kSumCentred = ALIGN_HCENTER | ALIGN_VCENTER;
constexpr UI32 kSumLeft = ALIGN_LEFT | ALIGN_VCENTER;
constexpr UI32 kSumRight = ALIGN_RIGHT | ALIGN_VCENTER;
// A corrupt save may claim any maximum happiness; the pips stay countable.
constexpr I32 kSumMostPips = 32;
// Room between a value row's icon and its value where they would meet.
constexpr float kSumIconGap = 8.0f;

// Takes channels of 0 to 255 and gives an opaque colour; Color4 wants alpha first.
Color4 SumRgb(float r, float g, float b) { return Color4(1.0f, r / 255.0f, g / 255.0f, b / 255.0f); }

const Color4 kSumWhite;
const Color4 kSumDarkBox = SumRgb(28.0f, 28.0f, 28.0f);
const Color4 kSumFactionBox = SumRgb(19.0f, 69.0f, 85.0f);
const Color4 kSumPipOn = SumRgb(213.0f, 188.0f, 0.0f);
const Color4 kSumPipOff = SumRgb(53.0f, 60.0f, 68.0f);

// Looks the key up on every call and returns the text by value, so it outlives the local
// SLocString. Fetch a text once before a loop that repeats it, as DrawFactionBlock does.
StringW SumL(const String& key) {
	SLocString text(key);
	return text.GetString();
}
StringW SumL(const char* key) { return SumL(String(key)); }

// Null while there is no application host, so callers test it before use.
CSimulation* SumSim() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

// Keeps the batcher's alignment, colour and scale as the caller left them.
struct SSumDrawGuard {
	// One guard in OnDraw spans all the rows, which is why they need not restore these values
	// themselves. The font is not among them: a row applies its own before it measures or draws.
	explicit SSumDrawGuard(CDrawBase* p)
		: pDraw(p), align(p->m_uiAlign), color(p->m_auiColors[0]), color2(p->m_auiColors[1]), scale(p->m_fDrawScale),
		  saturation(p->m_fSaturation) {}
	~SSumDrawGuard() {
		pDraw->m_uiAlign = align;
		pDraw->m_auiColors[0] = color;
		pDraw->m_auiColors[1] = color2;
		pDraw->m_fDrawScale = scale;
		pDraw->m_fSaturation = saturation;
	}
	CDrawBase* pDraw;
	UI32 align, color, color2;
	float scale, saturation;
};

// Alignment and scale are reset because the text or image drawn before may have left it centred or
// scaled, while the rect is given by its top left corner.
void SumBox(CDrawBase* pDraw, const Rect& rect, const Color4& color, float alpha) {
	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 1.0f;
	SetDrawColor(color, pDraw, alpha);
	pDraw->DrawBox(rect, BTNBOX_R10_FLAT_TL, BTNBOX_R10_FLAT_T, BTNBOX_R10_FLAT_L, 1, 15, 0);
}

void SumText(CDrawBase* pDraw, I32 font, UI32 align, const Color4& color, float alpha, float x, float y,
	const StringW& text) {
	SUIFont(font).Apply(pDraw);
	pDraw->m_fDrawScale = 1.0f;
	pDraw->m_uiAlign = align;
	SetDrawColor(color, pDraw, alpha);
	DrawUILabel(pDraw, x, y, 0, text);
}

// Unlike the overload above, this one leaves the scale to the font, and passes DRAW_SCALE only
// when the font's scale is not 1.
void SumText(CDrawBase* pDraw, const SUIFont& font, UI32 align, const Color4& color, float alpha, float x, float y,
	const StringW& text) {
	font.Apply(pDraw);
	pDraw->m_uiAlign = align;
	SetDrawColor(color, pDraw, alpha);
	DrawUILabel(pDraw, x, y, font.m_fScale != 1.0f ? UI32(DRAW_SCALE) : 0u, text);
}

// Centres the image on x, y. An invalid image draws nothing, so callers may pass an empty SUIImage
// for a row without an icon.
void SumImage(CDrawBase* pDraw, const SUIImage& image, float x, float y, float scale, const Color4& color, float alpha) {
	if (!image.IsValid())
		return;
	pDraw->m_uiAlign = kSumCentred;
	pDraw->m_fDrawScale = scale;
	SetDrawColor(color, pDraw, alpha);
	image.Draw(pDraw, Vec2f(x, y), DRAW_SCALE, 0);
	pDraw->m_fDrawScale = 1.0f;
}

StringW SumSigned(I32 value) {
	StringW text;
	text.AppendInt(value, true);
	return text;
}

// The icon, label and value columns of the block lines, n rows each.
struct SSumColumns {
	TArray<Rect> icons, labels, values;
};
// The first 100 units stay free for a portrait or logo. With inner 800, w2 is 700 and A is 451:
// icons span 100 to 130, labels 138 to 551 and values 559 to 800, so 8 units part the columns and
// values end exactly at the inner width.
SSumColumns SumColumns(const Rect& c, float inner, UI32 n) {
	const float w2 = inner - 100.0f;
	const float A = UIRound(0.65f * w2) - 4.0f;
	SSumColumns cols;
	cols.icons = SplitRectRows(Rect(c.x + 100.0f, c.y, 30.0f, c.h), n, 2.0f);
	cols.labels = SplitRectRows(Rect(c.x + 138.0f, c.y, A - 38.0f, c.h), n, 2.0f);
	cols.values = SplitRectRows(Rect(c.x + 108.0f + A, c.y, w2 - A - 8.0f, c.h), n, 2.0f);
	return cols;
}

// Each line takes 28 plus a gap of 2, without a gap after the last, and the box adds 8 above and
// below: 30n - 2 + 16. Three lines give 104. The blocks build their line area as 30n - 2 at an
// offset of 8, so the three numbers must change together.
float SumBlockHeight(UI32 n) { return 30.0f * float(n) + 14.0f; }

} // namespace

// Compares sizes without their signs, so a cost may be stored negative or positive: -500 covers
// 300, but 2 does not cover -3. All four resources must be covered.
bool CSummaryResources::Covers(const ISimResources& other) const {
	// Widened to 64 bits first, since the absolute value of the lowest 32-bit integer does not fit
	// in 32 bits.
	const auto covers = [](I32 have, I32 need) { return std::abs(I64(have)) >= std::abs(I64(need)); };
	return covers(m_iFunds, other.GetFunds()) && covers(m_iBio, other.GetBiologicalSamples()) &&
		   covers(m_iDoc, other.GetResearchDocuments()) && covers(m_iTech, other.GetExperimentalTechnology());
}

// Leaves the currency symbol out because the rows here draw ICON_CURRENCY beside the amount.
StringW FormatSummaryMoney(I32 amount, bool bSign) {
	using globalization::CCurrencyConverter;
	StringW text;
	CGlobalization* pGlobal = CGlobalization::Get();
	// Stands in when there is no CGlobalization. It is declared at function scope because
	// pConverter may point to it until the text is formatted.
	CCurrencyConverter fallback;
	const CCurrencyConverter* pConverter = pGlobal ? pGlobal->GetCurrencyConverter() : &fallback;
	pConverter->FormatIntW(amount, text, CCurrencyConverter::FLAG_NO_SYMBOL | (bSign ? CCurrencyConverter::FLAG_PLUS : 0u));
	return text;
}

IUIListSummaryCtrl::IUIListSummaryCtrl(const DBRef& style) : IUICtrl(nullptr, EmptyString()) { SetStyleNode(style); }

IUIListSummaryCtrl::~IUIListSummaryCtrl() {}

void IUIListSummaryCtrl::StepPulse(float dt) {
	float phase = m_fRowPulsePhase + dt * m_fRowPulseSpeed;
	// Any step, however long or backwards, lands the phase in 0 .. 6.283.
	if (!std::isfinite(phase))
		phase = 0.0f;
	// The phase is finite by now, which matters because fmod of an infinity is not a number. A
	// phase of 7 becomes about 0.717.
	if (phase > UI_TWO_PI)
		phase = std::fmod(phase, UI_TWO_PI);
	if (phase < 0.0f) {
		// fmod keeps the sign, so a negative rest needs one more turn: -7 becomes -0.717, then
		// about 5.566.
		phase = std::fmod(phase, UI_TWO_PI);
		if (phase < 0.0f)
			phase += UI_TWO_PI;
	}
	// Adding a turn to a tiny negative rest can round up to the turn itself; the clamp keeps the
	// range whatever the rounding.
	m_fRowPulsePhase = std::clamp(phase, 0.0f, UI_TWO_PI);
	// Maps the sine from -1 .. 1 to 0 .. 1 and then to min .. max, so phase 0 gives the middle of
	// the range, not its minimum.
	m_fRowPulseValue = m_fRowPulseMin + (std::sin(m_fRowPulsePhase) * 0.5f + 0.5f) * (m_fRowPulseMax - m_fRowPulseMin);
}

// Takes over the height measured by the last draw and keeps position and width. While no height
// above zero has been measured, the frame stays as it was set.
void IUIListSummaryCtrl::OnUpdate(SUIUpdateContext& ctx) {
	StepPulse(ctx.m_fDt);
	if (m_fContentHeight > 0.0f)
		SetRect(Rect(m_Frame.x, m_Frame.y, m_Frame.w, m_fContentHeight));
}

void IUIListSummaryCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const Rect screen(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	// The tree has multiplied the item's alpha in already.
	const float alpha = Clamp01(ctx.m_fAlpha);
	// Reset before the rows run, so a summary that draws none measures just BOTTOM_PADDING instead
	// of keeping an old bottom edge.
	m_fRowBottom = screen.y;
	{
		const SSumDrawGuard guard(pDraw);
		DrawSummary(pDraw, screen, alpha);
	}
	// A difference of two screen positions, so the height does not depend on where the control
	// stands or how far its origin has moved.
	m_fContentHeight = m_fRowBottom - screen.y + BOTTOM_PADDING;
}

// ---- rows --------------------------------------------------------------------------------

void IUIListSummaryCtrl::DrawTitleRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& text) {
	const float W = cur.Width();
	SumBox(pDraw, Rect(cur.left, cur.y, W, 60.0f), kSumDarkBox, cur.alpha);
	SumText(pDraw, 12, kSumCentred, kSumWhite, cur.alpha, cur.left + W / 2.0f, cur.y + 30.0f, text);
	// The bottom edge is that of the visible box. The gap of 20 goes to the cursor alone, so it
	// adds no height after the last row.
	m_fRowBottom = cur.y + 60.0f;
	cur.y += 80.0f;
}

void IUIListSummaryCtrl::DrawSubtitleRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& text) {
	SumText(pDraw, 8, kSumCentred, kSumWhite, cur.alpha, cur.left + cur.Width() / 2.0f, cur.y + 25.0f, text);
	m_fRowBottom = cur.y + 50.0f;
	cur.y += 54.0f;
}

// Label, icon and value may each be missing. The value is fixed at the right edge, the icon gives
// way to the value, and the label shrinks into what is left, so the positions must be worked out
// in that order.
void IUIListSummaryCtrl::DrawValueRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& label,
	const SUIImage& icon, const StringW& value) {
	const float W = cur.Width(), I = cur.Inner();
	const float line = cur.y + 22.0f;
	SumBox(pDraw, Rect(cur.left, cur.y, W, 44.0f), kSumDarkBox, cur.alpha);
	const float r = UIRound(0.7f * I) - 20.0f;
	const float ih = icon.GetSize().y;
	// Icons taller than 34 shrink to fit the row of 44, one of 68 to half its size; smaller ones
	// are not enlarged.
	const float scale = ih > 34.0f ? 34.0f / ih : 1.0f;
	const float valueRight = cur.left + 80.0f + I;
	float iconX = cur.left + 160.0f + r;
	// On a narrow row (the pause page at 1024 points) the icon's place lies
	// over the value's last digits: it then stands just left of the value.
	if (icon.IsValid() && !value.IsEmpty()) {
		// The width depends on the font in force, so the value's font is applied before measuring,
		// ahead of the SumText that draws it.
		SUIFont(5).Apply(pDraw);
		pDraw->m_fDrawScale = 1.0f;
		const float valueLeft = valueRight - float(pDraw->GetTextWidth(value.GetText(), false));
		const float half = 0.5f * icon.GetSize().x * scale;
		// With Inner 800 the icon's usual centre is 700 and the value ends at 880, both from the
		// row's left. A value 170 wide starts at 710; an icon 34 wide would need 700 + 17 + 8 =
		// 725, so its centre moves to 685.
		if (iconX + half + kSumIconGap > valueLeft)
			iconX = valueLeft - kSumIconGap - half;
	}
	SumImage(pDraw, icon, iconX, line, scale, kSumWhite, cur.alpha);
	SumText(pDraw, 5, kSumRight, kSumWhite, cur.alpha, valueRight, line, value);
	// A long label (an objective's title on the pause page) shrinks to end
	// before the icon or the value rather than run into them.
	if (!label.IsEmpty()) {
		SUIFont(5).Apply(pDraw);
		pDraw->m_fDrawScale = 1.0f;
		float right = valueRight - (value.IsEmpty() ? 0.0f : float(pDraw->GetTextWidth(value.GetText(), false)));
		if (icon.IsValid())
			right = std::min(right, iconX - 0.5f * icon.GetSize().x * scale);
		const float room = right - kSumIconGap - (cur.left + 80.0f);
		const float width = float(pDraw->GetTextWidth(label.GetText(), false));
		// Continuing that example, the icon's left edge is 668 and the room is 668 - 8 - 80 = 580,
		// so a label 725 wide is drawn at 0.8. Where no room is left the scale stays 1, since a
		// zero or negative one would be meaningless.
		const float fit = width > room && room > 0.0f ? room / width : 1.0f;
		pDraw->m_uiAlign = kSumLeft;
		pDraw->m_fDrawScale = fit;
		SetDrawColor(kSumWhite, pDraw, cur.alpha);
		DrawUILabel(pDraw, cur.left + 80.0f, line, fit != 1.0f ? UI32(DRAW_SCALE) : 0u, label);
		pDraw->m_fDrawScale = 1.0f;
	}
	m_fRowBottom = cur.y + 44.0f;
	cur.y += 52.0f;
}

void IUIListSummaryCtrl::DrawNumberRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& label,
	const SUIImage& icon, I32 value, bool bPlus) {
	StringW text;
	text.AppendInt(value, bPlus);
	DrawValueRow(pDraw, cur, label, icon, text);
}

// The simulation's UI node decides what may be shown: "show_funds" for the money, "show_resources"
// for the other three, each independent of the other. Without a simulation or node both count as
// off, and then no row is drawn and the cursor stays put. bNonZero also leaves out each row whose
// amount is 0.
void IUIListSummaryCtrl::DrawResourceRows(CDrawBase* pDraw, SSummaryCursor& cur, const ISimResources& resources,
	bool bSign, bool bNonZero) {
	CSimulation* pSim = SumSim();
	const DBRef ui = pSim ? pSim->GetUINode() : DBRef();
	const bool bFunds = ui && ui.GetBool("show_funds", false);
	const bool bResources = ui && ui.GetBool("show_resources", false);
	if (bFunds && (!bNonZero || resources.GetFunds() != 0))
		DrawValueRow(pDraw, cur, SumL("res_cash"), SUIImage(ICON_CURRENCY), FormatSummaryMoney(resources.GetFunds(), bSign));
	if (!bResources)
		return;
	const struct {
		const char* label;
		SGenbox* icon;
		I32 value;
	} kRows[] = {{"res_bio", ICON_RESOURCE_BIO, resources.GetBiologicalSamples()},
		{"res_doc", ICON_RESOURCE_RESEARCH, resources.GetResearchDocuments()},
		{"res_tech", ICON_RESOURCE_TECH, resources.GetExperimentalTechnology()}};
	for (const auto& row : kRows)
		if (!bNonZero || row.value != 0)
			DrawNumberRow(pDraw, cur, SumL(row.label), SUIImage(row.icon), row.value, bSign);
}

void IUIListSummaryCtrl::DrawFundsRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& title, I32 amount) {
	const float W = cur.Width();
	const Rect box(UIRound(cur.left + 150.0f), UIRound(cur.y), W - 300.0f, 100.0f);
	// The box is 300 narrower than the row and keeps 40 free on each side of its text: a row of
	// 1000 gives a box of 700 and a text width of 620. The clamp stops the width from going
	// negative on rows narrower than 380.
	const float g = std::max(W - 380.0f, 0.0f);
	SumBox(pDraw, box, kSumDarkBox, cur.alpha);
	SUIFont(5).Apply(pDraw);
	pDraw->m_fDrawScale = 1.0f;
	pDraw->m_uiAlign = kSumCentred;
	SetDrawColor(kSumWhite, pDraw, cur.alpha);
	DrawUILabelFit(pDraw, box.x + 40.0f + g / 2.0f, box.y + 27.5f, 0, g, title);
	SUIFont font;
	font.Set(5, 1.0f);
	DrawIconText(pDraw, Vec2f(box.x + 40.0f + g / 2.0f, box.y + 72.5f), kSumCentred, SUIImage(ICON_CURRENCY), font,
		FormatSummaryMoney(amount, true), kSumWhite, kSumWhite, 12.0f, cur.alpha, 0.7f);
	m_fRowBottom = UIRound(cur.y + 100.0f);
	cur.y += 120.0f;
}

void IUIListSummaryCtrl::DrawNoticeRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& text) {
	// This row brings its own gap above, added to whatever the previous row left.
	cur.y += 20.0f;
	const float W = cur.Width(), I = cur.Inner();
	SUIFont(5).Apply(pDraw);
	pDraw->m_fDrawScale = 1.0f;
	// The braces only switch colours: they take no room.
	const StringW shown = UILabelText(text);
	// Measured before the box is drawn, because the wrapped text sets the box's height. GetText
	// may give null, so an empty literal takes its place.
	const float h = std::ceil(pDraw->GetTextHeightFlags(TEXT_BRACES, shown.GetText() ? shown.GetText() : u"", I));
	// One short line still gets a body of 40, leaving space for the information icon: a text of 25
	// makes a box of 80, one of 90 a box of 130.
	const float body = std::max(h, 40.0f);
	const Rect box(cur.left, cur.y, W, body + 40.0f);
	SumBox(pDraw, box, kSumDarkBox, cur.alpha);
	SUIFont(5).Apply(pDraw);
	pDraw->m_fDrawScale = 1.0f;
	pDraw->m_uiAlign = kSumLeft;
	SetDrawColor(kSumWhite, pDraw, cur.alpha);
	// The second colour is for the parts of the text in braces.
	SetDrawColor2(GetUIColor("text_negative"), pDraw, cur.alpha);
	DrawUILabelWrapped(pDraw, cur.left + 80.0f, cur.y + 20.0f + body / 2.0f, I, TEXT_BRACES, text);
	SumImage(pDraw, SUIImage(ICON_INFORMATION), cur.left + 6.0f, cur.y + 6.0f, 0.8f, kSumWhite, cur.alpha);
	m_fRowBottom = box.y + box.h;
	cur.y = m_fRowBottom + 20.0f;
}

// The part shared by the operative rows: portrait, status mark, icon and, if asked for, the name.
// It moves neither the cursor nor m_fRowBottom, which stay the caller's job, and draws nothing
// without a card.
void IUIListSummaryCtrl::DrawOperativeCell(CDrawBase* pDraw, UIOperative* pCard, const SUIImage& icon,
	I32 traumaChange, I32 font, bool bName, float alpha, const Rect& row) const {
	if (!pCard)
		return;
	const SOperativeInfo& info = pCard->GetInfo();
	const float x = row.x, y = row.y, h = row.h;
	// The portrait reaches 6 above the row and 3 below it, so a row of 44 gives it a height of 53.
	// In taller rows it becomes a square of 61 centred in that span: a row of 74 would give 83, so
	// it starts 5 below the row's top.
	Rect area(x + 74.0f, y - 6.0f, 61.0f, h + 9.0f);
	if (area.h > 61.0f)
		area = Rect(area.x, area.y + (area.h - 61.0f) / 2.0f, 61.0f, 61.0f);

	const float p = m_fRowPulseValue;
	Color4 nameColor = kSumWhite, tint = kSumWhite;
	float sat = 1.0f, traumaSat = 1.0f;
	// A missing operative loses the colour of both portrait and trauma at once and does not pulse.
	if (info.m_iStatus == OPINFO_MIA) {
		nameColor = GetUIColor("text_negative");
		sat = traumaSat = 0.0f;
	} else if (info.m_iStatus == OPINFO_INCAPACITATED) {
		nameColor = GetUIColor("text_negative");
		const Color4 to = GetUIColor("portrait_tint_incapacitated");
		// Blends each channel from 1 towards the tint by the pulse value: at 0.5 a tint channel of
		// 0.4 gives 0.7. The saturation falls as the tint grows, while the trauma part keeps its
		// full colour.
		tint = Color4(1.0f + (to.a - 1.0f) * p, 1.0f + (to.r - 1.0f) * p, 1.0f + (to.g - 1.0f) * p,
			1.0f + (to.b - 1.0f) * p);
		sat = 1.0f - p;
	}
	STraumaChange change;
	change.SetDelta(traumaChange);
	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 1.0f;
	pCard->DrawPortrait(sat, traumaSat, alpha, pDraw, area, info.m_iTrauma, tint, false,
		traumaChange != 0 ? &change : nullptr, kSumWhite);
	// Back to full, so that a greyed portrait does not drain the mark, icon and name drawn after
	// it.
	pDraw->m_fSaturation = 1.0f;

	if (info.m_iStatus == OPINFO_MIA)
		SumImage(pDraw, SUIImage(TEXT_MIA_SMALL), area.x + area.w / 2.0f, area.y + area.h / 2.0f + 4.0f, 0.6f, kSumWhite,
			alpha);
	if (icon.IsValid()) {
		const Vec2f size = icon.GetSize();
		// Fits the icon into the row's height less 10 and a width of 27, keeping its proportions
		// by taking the smaller scale. In a row of 44, an icon of 60 by 40 gets 0.85 from its
		// height but 0.45 from its width, so 0.45 is used.
		float s = size.y > h - 10.0f && size.y > 0.0f ? (h - 10.0f) / size.y : 1.0f;
		if (size.x > 27.0f)
			s = std::min(s, 27.0f / size.x);
		SumImage(pDraw, icon, x + 164.5f, y + h / 2.0f, s, kSumWhite, alpha);
	}
	if (bName)
		SumText(pDraw, font, kSumLeft, nameColor, alpha, x + 210.0f, y + h / 2.0f, SumL(info.m_sNameKey));
}

// The colour passed in is for the text on the right; the name's colour comes from the operative's
// status. The box is drawn first because the portrait lies over it. Without a card the box and the
// text still appear.
void IUIListSummaryCtrl::DrawOperativeStatusRow(CDrawBase* pDraw, SSummaryCursor& cur, UIOperative* pCard,
	const SUIImage& icon, const Color4& color, const StringW& text, I32 traumaChange) {
	const Rect row(cur.left, cur.y, cur.Width(), 44.0f);
	SumBox(pDraw, row, kSumDarkBox, cur.alpha);
	DrawOperativeCell(pDraw, pCard, icon, traumaChange, 5, true, cur.alpha, row);
	SumText(pDraw, 5, kSumRight, color, cur.alpha, cur.left + 80.0f + cur.Inner(), cur.y + 22.0f, text);
	m_fRowBottom = cur.y + 44.0f;
	cur.y += 54.0f;
}

void IUIListSummaryCtrl::DrawOperativeStatsRow(CDrawBase* pDraw, SSummaryCursor& cur, UIOperative* pCard,
	const SUIImage& icon, I32 first, I32 second) {
	const Rect row(cur.left, cur.y, cur.Width(), 74.0f);
	SumBox(pDraw, row, kSumDarkBox, cur.alpha);
	DrawOperativeCell(pDraw, pCard, icon, 0, 9, true, cur.alpha, row);

	CSimulation* pSim = SumSim();
	// Found by the operative's name, not by the name key that is shown. Without a simulation, a
	// card or a match the operative counts as no tourist, and the first line is labelled as
	// experience.
	const CSimOperative* pOp = pSim && pCard ? pSim->FindOperative(pCard->GetInfo().m_sName.GetText()) : nullptr;
	const bool bTourist = pOp && pOp->IsTourist();
	const float I = cur.Inner();
	// With Inner 800: J is 560, Q 240, lw 188 and lr 128. Measured from the row's left, labels end
	// at 768, icons are centred at 802 and values normally end at 880.
	const float J = UIRound(0.7f * I);
	const float Q = I - J;
	const float lw = UIRound(0.8f * Q) - 4.0f;
	const float lr = UIRound(0.7f * lw) - 4.0f;
	const float labelRight = cur.left + 80.0f + J + lr;
	const float iconX = labelRight + 8.0f + (lw - lr - 8.0f) / 2.0f;
	// The value's right edge lies so near the icon on a row of 1024 points
	// that the icon covers the value's sign ("+10" read "10"): the values then
	// end further right, in the row's free margin, so that they start clear
	// of the icon.
	float valueRight = cur.left + 80.0f + I;
	{
		SUIFont(5).Apply(pDraw);
		pDraw->m_fDrawScale = 1.0f;
		// The wider of the two values decides for both lines, so that they share one right edge.
		const float widest = float(std::max(pDraw->GetTextWidth(SumSigned(first).GetText(), false),
			pDraw->GetTextWidth(SumSigned(second).GetText(), false)));
		// Half the widest of the three icons at the 0.55 they are drawn with, whichever two the
		// row shows, so the clearance is the same for tourists and others.
		const float half = 0.5f * 0.55f *
			std::max({SUIImage(ICON_EXPOSURE).GetSize().x, SUIImage(ICON_HAPPINESS).GetSize().x,
				SUIImage(ICON_DEFENSE).GetSize().x});
		const float start = iconX + half + kSumIconGap;
		// With icons 40 wide, half is 11 and values may start at 802 + 11 + 8 = 821. A value 70
		// wide ending at 880 would start at 810, so the edge moves to 891. The limit of 16 inside
		// the row's right edge wins over the clearance.
		if (valueRight - widest < start)
			valueRight = std::min(start + widest, cur.left + cur.Width() - 16.0f);
	}
	const struct {
		const char* label;
		SGenbox* icon;
		I32 value;
		float y;
	} kLines[] = {{bTourist ? "gen_happiness" : "gen_experience", bTourist ? ICON_HAPPINESS : ICON_EXPOSURE, first,
					  cur.y + 8.0f + 13.5f},
		{"gen_morale", ICON_DEFENSE, second, cur.y + 8.0f + 44.5f}};
	const Color4 negative = GetUIColor("text_negative");
	for (const auto& line : kLines) {
		SumText(pDraw, 5, kSumRight, kSumWhite, cur.alpha, labelRight, line.y, SumL(line.label));
		SumImage(pDraw, SUIImage(line.icon), iconX, line.y, 0.55f, kSumWhite, cur.alpha);
		SumText(pDraw, 5, kSumRight, line.value < 0 ? negative : kSumWhite, cur.alpha, valueRight, line.y,
			SumSigned(line.value));
	}
	m_fRowBottom = cur.y + 74.0f;
	cur.y += 84.0f;
}

// Reuses the value row for the box and the reward, with an empty label so that its left side stays
// free for the portrait, happiness icon and pips drawn over it. Without a card just the reward is
// shown.
void IUIListSummaryCtrl::DrawTouristRow(CDrawBase* pDraw, SSummaryCursor& cur, UIOperative* pCard, I32 reward) {
	// Kept because DrawValueRow moves the cursor to the next row, while the rest still belongs to
	// this one.
	const float top = cur.y;
	const float I = cur.Inner();
	DrawValueRow(pDraw, cur, StringW(), SUIImage(ICON_CURRENCY), FormatSummaryMoney(reward, true));
	if (!pCard)
		return;
	const SOperativeInfo& info = pCard->GetInfo();
	const float sat = info.m_iStatus == OPINFO_MIA ? 0.0f : 1.0f;
	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 1.0f;
	pCard->DrawPortrait(sat, sat, cur.alpha, pDraw, Rect(cur.left + 74.0f, top - 6.0f, 61.0f, 53.0f), info.m_iTrauma,
		kSumWhite, false, nullptr, kSumWhite);
	pDraw->m_fSaturation = 1.0f;
	SumImage(pDraw, SUIImage(ICON_HAPPINESS), cur.left + 164.5f, top + 22.0f, 0.6f, kSumWhite, cur.alpha);

	// A negative maximum counts as 0.
	const I32 pips = std::clamp(info.m_iHappinessMax, 0, kSumMostPips);
	const Rect strip(cur.left + 182.0f, top + 17.0f, UIRound(0.18f * (I - 102.0f)) - 20.0f, 10.0f);
	const TArray<Rect> cells = SplitRectColumns(strip, UI32(pips), 1.0f);
	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 0.5f;
	for (UI32 i = 0; i < cells.GetCount(); ++i) {
		// Happiness above the maximum lights all the pips, and 0 or less lights none.
		SetDrawColor(I32(i) < info.m_iHappiness ? kSumPipOn : kSumPipOff, pDraw, cur.alpha);
		pDraw->DrawBox(cells[i], FLATBOX_SET_TL, FLATBOX_SET_T, FLATBOX_SET_L, 1, 15, DRAW_SCALE);
	}
	pDraw->m_fDrawScale = 1.0f;
}

void IUIListSummaryCtrl::DrawOperativeBlock(CDrawBase* pDraw, SSummaryCursor& cur, UIOperative* pCard,
	const TArray<SSummaryLine>& lines, I32 traumaChange) {
	const float W = cur.Width(), I = cur.Inner();
	const UI32 n = lines.GetCount();
	if (pCard)
		SumText(pDraw, 5, kSumCentred, kSumWhite, cur.alpha, cur.left + W / 2.0f, cur.y + 16.0f, SumL(pCard->GetInfo().m_sNameKey));
	// Moves on even without a card, so the block is equally high with or without a name.
	cur.y += 36.0f;
	const Rect box(cur.left, cur.y, W, SumBlockHeight(n));
	SumBox(pDraw, box, kSumDarkBox, cur.alpha);
	// No icon and no name here: the lines carry their own icons, and the name already stands above
	// the box.
	DrawOperativeCell(pDraw, pCard, SUIImage(), traumaChange, 5, false, cur.alpha, box);

	const Rect c(cur.left + 80.0f, cur.y + 8.0f, I, 30.0f * float(n) - 2.0f);
	const SSumColumns cols = SumColumns(c, I, n);
	// Also bounded by the rects that the split returned, since the columns are indexed with the
	// same i.
	for (UI32 i = 0; i < n && i < cols.icons.GetCount(); ++i) {
		const SSummaryLine& line = lines[i];
		const Rect& ic = cols.icons[i];
		const Rect& lc = cols.labels[i];
		const Rect& vc = cols.values[i];
		SumImage(pDraw, line.icon, ic.x + ic.w / 2.0f, ic.y + ic.h / 2.0f, 0.55f, kSumWhite, cur.alpha);
		SumText(pDraw, line.font, kSumLeft, line.color, cur.alpha, lc.x, lc.y + lc.h / 2.0f, line.label);
		SumText(pDraw, line.font, kSumRight, line.color, cur.alpha, vc.x + vc.w, vc.y + vc.h / 2.0f, line.value);
	}
	m_fRowBottom = box.y + box.h;
	cur.y = m_fRowBottom + 10.0f;
}

// A faction that cannot be found, or a missing simulation, draws nothing and leaves the cursor
// alone, so the next row closes up without a gap.
void IUIListSummaryCtrl::DrawFactionBlock(CDrawBase* pDraw, SSummaryCursor& cur, const String& faction,
	const TArray<SFactionLine>& lines) {
	CSimulation* pSim = SumSim();
	CSimFactionRef* pFaction = pSim && faction.GetText() ? pSim->FindFaction(faction.GetText()) : nullptr;
	if (!pFaction)
		return;
	const float W = cur.Width(), I = cur.Inner();
	const UI32 n = lines.GetCount();
	SumText(pDraw, 5, kSumCentred, kSumWhite, cur.alpha, cur.left + W / 2.0f, cur.y + 16.0f, SumL(pFaction->GetDisplayName()));
	cur.y += 36.0f;
	const Rect box(cur.left, cur.y, W, SumBlockHeight(n));
	SumBox(pDraw, box, kSumFactionBox, cur.alpha);
	const Rect c(cur.left + 80.0f, cur.y + 8.0f, I, 30.0f * float(n) - 2.0f);
	// Stands in the 100 units that SumColumns keeps free, centred on the height of all the lines
	// together.
	SumImage(pDraw, SUIImage(pFaction->GetBoxLogo()), c.x + 32.0f, c.y + c.h / 2.0f, 0.7f, kSumWhite, cur.alpha);

	const SSumColumns cols = SumColumns(c, I, n);
	const StringW influence = SumL("dbrf_faction_influence");
	for (UI32 i = 0; i < n && i < cols.icons.GetCount(); ++i) {
		const SFactionLine& line = lines[i];
		const Rect& ic = cols.icons[i];
		const Rect& lc = cols.labels[i];
		const Rect& vc = cols.values[i];
		SumImage(pDraw, line.icon, ic.x + ic.w / 2.0f, ic.y + ic.h / 2.0f, 0.55f, kSumWhite, cur.alpha);
		SumText(pDraw, 5, kSumLeft, kSumWhite, cur.alpha, lc.x, lc.y + lc.h / 2.0f, line.label);
		// A lone "%" is shown as it stands: the value is data, not a format.
		StringW value = SumSigned(line.amount);
		value.Append(u"% ");
		value.Append(influence);
		SumText(pDraw, 5, kSumRight, kSumWhite, cur.alpha, vc.x + vc.w, vc.y + vc.h / 2.0f, value);
	}
	// The bottom is taken from the box, which grows with the number of lines: two lines make it 74
	// high, and the next row starts 10 below it.
	m_fRowBottom = box.y + box.h;
	cur.y = m_fRowBottom + 10.0f;
}

} // namespace vorn
