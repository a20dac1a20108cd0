/*
 * Draws a button as a bar with a label, cost entries and an icon, and keeps the state behind that
 * picture. SetCost turns claim requirements into icon, amount and affordability entries by
 * comparing them with the simulation's resources. OnUpdate advances the pulse while the button is
 * enabled, and OnDraw uses the resulting value to blend the bar's two colours. OnDraw takes its
 * text from GetShownLabel and its layout from GetAreas, which splits the height only when there
 * are cost entries. LayoutClaimCells, shared with the claim lists, spreads those entries sideways.
 */
#include "game/ui/controls/UIClaimButtonCtrl.h"

#include "engine/core/math/Math.h"
#include "engine/draw/DrawBase.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/round/SimResources.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/controls/UIClaimCtrl.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/controls/UIIconText.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIClaimButtonCtrl, UIButtonCtrl);

namespace {

// The label and the cost entries are drawn in this font of the batcher's
// collection.
constexpr I32 kClaimFont = 9;
constexpr float kButtonIconGap = 12.0f;
// The bar leaves 14 pixels on either side and 4 above and below; the label
// area starts 40 further in and leaves room for the icon when enabled.
constexpr float kBarInsetX = 14.0f, kBarInsetY = 4.0f;
// Pixels the bar gains on each side per 1.0 of wobble scale above 1: at a scale of 1.1 each edge
// moves out by 2.
constexpr float kWobbleGrowth = 20.0f;

// Color4 takes alpha first. t is not clamped here: 0 gives from and 1 gives to.
Color4 LerpClaimColour(const Color4& from, const Color4& to, float t) {
	return Color4(from.a + (to.a - from.a) * t, from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
		from.b + (to.b - from.b) * t);
}

// Within 0..2 pi as the oscillators keep it; a step of any size ends there.
float WrapPhase(float phase) {
	// A NaN or infinite phase would stay non-finite through later additions, so the pulse starts
	// over from 0.
	if (!std::isfinite(phase))
		return 0.0f;
	// 7.0 becomes about 0.717 and -1.0 about 5.283. fmod keeps the sign of its input, so a
	// negative remainder needs one more turn.
	if (phase > UI_TWO_PI || phase < 0.0f) {
		phase = std::fmod(phase, UI_TWO_PI);
		if (phase < 0.0f)
			phase += UI_TWO_PI;
	}
	return phase;
}

} // namespace

UIClaimButtonCtrl::UIClaimButtonCtrl(IUICtrlDelegate* pDelegate, const DBRef& style, const String& textKey)
	: UIButtonCtrl(pDelegate, style, textKey) {}

UIClaimButtonCtrl::~UIClaimButtonCtrl() {}

void UIClaimButtonCtrl::ApplyStyle(const DBRef& style) {
	UIButtonCtrl::ApplyStyle(style);
	m_ColFramePulseA = GetStyleColor(style, "col_frame_pulse_a", Color4());
	m_ColFramePulseB = GetStyleColor(style, "col_frame_pulse_b", Color4());
	m_ColTextClaimed = GetStyleColor(style, "col_text_claimed", Color4());
}

void UIClaimButtonCtrl::SetCost(const MailClaimList& requirements) {
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	const TSimResources<DBConstRef> stock = pSim ? static_cast<const ISimulation*>(pSim)->GetResources()
												 : TSimResources<DBConstRef>();
	// The list is rebuilt whole, so affordability is a snapshot: a change in stock shows only
	// after the next SetCost.
	m_aCosts.RemoveAll();
	for (const SMailClaim& item : requirements) {
		SUIClaimCost cost;
		cost.m_iAmount = item.amount;
		I32 held = 0;
		switch (item.kind) {
		case MAILCLAIM_CASH:
			cost.m_Image = SUIImage(ICON_CURRENCY);
			cost.m_fScale = 0.75f;
			held = stock.GetFunds();
			break;
		case MAILCLAIM_BIO:
			cost.m_Image = SUIImage(ICON_RESOURCE_BIO_SMALL);
			held = stock.GetBiologicalSamples();
			break;
		case MAILCLAIM_DATA:
			cost.m_Image = SUIImage(ICON_RESOURCE_RESEARCH_SMALL);
			held = stock.GetResearchDocuments();
			break;
		case MAILCLAIM_TECH:
			cost.m_Image = SUIImage(ICON_RESOURCE_TECH_SMALL);
			held = stock.GetExperimentalTechnology();
			break;
		default:
			// This continues the loop, not just the switch, so no entry is added.
			continue;
		}
		// Holding exactly the amount is enough: 50 held against 50 asked is affordable.
		cost.m_bAffordable = held >= item.amount;
		m_aCosts.Add(cost);
	}
}

void UIClaimButtonCtrl::OnUpdate(SUIUpdateContext& ctx) {
	UIButtonCtrl::OnUpdate(ctx);
	if (m_bEnabled) {
		// At 6.283 radians per second a cycle takes about one second. While disabled the phase
		// stands still, and it goes on from there later.
		m_fPulsePhaseClaim = WrapPhase(m_fPulsePhaseClaim + ctx.m_fDt * m_fPulseSpeedClaim);
		// Maps the sine from -1..1 to low..high: with the default range, phase 0 gives 0.5 and a
		// quarter turn gives 1.
		m_fPulseValue = m_fPulseLow + (0.5f * std::sin(m_fPulsePhaseClaim) + 0.5f) * (m_fPulseHigh - m_fPulseLow);
	}
	// An enabled claim button always invites the press.
	SetHint(m_bEnabled);
}

StringW UIClaimButtonCtrl::GetShownLabel() const {
	// Works on a copy, so the suffix does not pile up in m_Label from one call to the next.
	StringW label = m_Label;
	if (m_uiProgressTotal >= 2) {
		String suffix;
		suffix.Format(" (%u/%u)", m_uiProgressCurrent, m_uiProgressTotal);
		StringW wide;
		wide.AssignUTF8(suffix.GetText());
		label.Append(wide);
	}
	return label;
}

void UIClaimButtonCtrl::GetAreas(const Rect& frame, Rect& label, Rect& cost) const {
	// 54 and 12 are the bar's insets plus 40 and 8. A 400 by 100 frame has a 372 by 92 bar, which
	// leaves a text area 244 by 76 when enabled, or 292 wide when disabled.
	const float left = frame.x + 54.0f;
	const float top = frame.y + 12.0f;
	const float tw = std::max(frame.w - 2.0f * kBarInsetX, 0.0f) - (m_bEnabled ? 128.0f : 80.0f);
	const float th = std::max(frame.h - 2.0f * kBarInsetY, 0.0f) - 16.0f;
	if (m_aCosts.IsEmpty()) {
		label = Rect(left, top, tw, th);
		cost = Rect(left, top + th, tw, 0.0f);
		return;
	}
	// Only the first half is rounded; the second takes the remainder, so the two heights add up to
	// th.
	const float half = UIRound(th / 2.0f);
	label = Rect(left, top, tw, half);
	cost = Rect(left, top + half, tw, th - half);
}

void UIClaimButtonCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	// The tree has multiplied the item's alpha in already.
	const float A = Clamp01(ctx.m_fAlpha);
	const Rect frame(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	const float s = m_fWobbleScale;

	// Moving the origin by e and widening by 2e keeps the bar's centre in place. The text areas
	// come from the plain frame, so the text holds still while bar and icon wobble.
	const float e = (s - 1.0f) * kWobbleGrowth;
	const Rect bar(frame.x + kBarInsetX - e, frame.y + kBarInsetY - e, std::max(frame.w - 2.0f * kBarInsetX, 0.0f) + 2.0f * e,
		std::max(frame.h - 2.0f * kBarInsetY, 0.0f) + 2.0f * e);
	const Color4 barColor = m_bEnabled ? LerpClaimColour(m_ColFramePulseA, m_ColFramePulseB, m_fPulseValue) : m_aColors[COL_FRAME];
	pDraw->m_uiAlign = 0;
	SetDrawColor(barColor, pDraw, A);
	pDraw->DrawRect(bar, 0, 0);

	// Claimed takes precedence over enabled, and for the cost entries below also over being
	// unaffordable.
	const Color4& text = m_bClaimed ? m_ColTextClaimed : m_bEnabled ? m_aColors[COL_TEXT] : m_aColors[COL_TEXT_DISABLED];
	Rect labelArea, costArea;
	GetAreas(frame, labelArea, costArea);

	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SetDrawColor(text, pDraw, A);
	pDraw->SelectFont(kClaimFont);
	pDraw->m_fDrawScale = 1.0f;
	DrawUILabelFit(pDraw, labelArea.x + labelArea.w / 2.0f, labelArea.y + labelArea.h / 2.0f, 0, labelArea.w,
		GetShownLabel());

	const UI32 n = m_aCosts.GetCount();
	if (n != 0) {
		SUIFont font;
		font.Set(kClaimFont, 1.0f);
		font.Apply(pDraw);
		const float lineH = float(pDraw->GetFontHeight(0));
		TArray<StringW> texts;
		TArray<float> widths, starts;
		for (const SUIClaimCost& cost : m_aCosts) {
			StringW amount;
			amount.AppendInt(cost.m_iAmount);
			// An icon 40 wide at scale 0.75 with text 50.6 wide makes a cell of 30 + 12 + 50 = 92.
			// The draw below must use the same gap and scale to fill its cell.
			widths.Add(cost.m_fScale * cost.m_Image.GetSize().x + kButtonIconGap + std::floor(MeasureUILabel(pDraw, amount)));
			texts.Add(amount);
		}
		starts.SetCount(n);
		LayoutClaimCells(&widths[0], n, costArea.x, costArea.w, &starts[0]);
		for (UI32 i = 0; i < n; ++i) {
			const SUIClaimCost& cost = m_aCosts[i];
			const float h = std::max(cost.m_Image.GetSize().y, lineH);
			const float top = costArea.y + costArea.h / 2.0f - h / 2.0f;
			const Color4& color = m_bClaimed		   ? m_ColTextClaimed
								  : cost.m_bAffordable ? text
													   : m_aColors[COL_TEXT_DISABLED];
			DrawIconText(pDraw, Vec2f(starts[i] + widths[i] / 2.0f, top + h / 2.0f), ALIGN_HCENTER | ALIGN_VCENTER,
				cost.m_Image, font, texts[i], Color4(), color, kButtonIconGap, A, cost.m_fScale);
		}
	}

	if (m_bEnabled) {
		const Vec2f at(frame.x + frame.w - m_Icon.m_Size.x / 2.0f, frame.y + frame.h / 2.0f);
		m_Icon.Draw(pDraw, at, ALIGN_HCENTER | ALIGN_VCENTER, Color4(), A, s);
		if (m_bHinted && !m_IconHint.m_aLayers.IsEmpty())
			m_IconHint.Draw(pDraw, at, ALIGN_HCENTER | ALIGN_VCENTER, Color4(), A * m_fHintLevel, s);
	}
	pDraw->m_fDrawScale = 1.0f;
}

} // namespace vorn
