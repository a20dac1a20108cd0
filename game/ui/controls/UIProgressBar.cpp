/*
 * Two gauges tied to a mail client: a faction's progress as a filling bar, and the headquarters'
 * funding as an amount. OnUpdate polls the simulation, steps the fade and looks at the client's
 * selected entry to preview what its rewards would add; OnDraw only shows the stored values. The
 * progress bar eases its preview and blinks after a real change, while the funding bar adds its
 * bonus at once. Both cope with a missing simulation or mail client.
 */
#include "game/ui/controls/UIProgressBar.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/Globalization.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/content/SimFaction.h"
#include "game/scenario/TagList.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/worldmap/UIMailClient.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIProgressBar, IUICtrl);
VORN_DEFINE_CLASS(UIFundingBar, IUICtrl);

namespace {

// Font index 14 of the sample set ("title").
constexpr I32 kPercentFont = 14;
// The player's own headquarters faction.
const char kHeadquarters[] = "brakmoor";

CSimulation* ProgressSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

// The mail behind a mail client's entry; null without either.
ISimMail* FindEntryMail(CSimulation* pSim, const IUIItem* pEntry) {
	// The entry's name serves as the mail's identifier, so an unnamed entry has no mail.
	if (!pSim || !pEntry || pEntry->GetName().IsEmpty())
		return nullptr;
	return pSim->FindMail(pEntry->GetName().GetText());
}

StringW LocaliseKey(const String& key) {
	SLocString text(key);
	return text.GetString();
}

void AppendMoney(StringW& text, I32 amount) {
	CGlobalization* pGlobal = CGlobalization::Get();
	// Formats the amount when there is no globalisation object. It lives on the stack, so the
	// pointer to it must not leave this function.
	globalization::CCurrencyConverter fallback;
	const globalization::CCurrencyConverter* pConverter = pGlobal ? pGlobal->GetCurrencyConverter() : &fallback;
	pConverter->FormatIntW(amount, text, globalization::CCurrencyConverter::FLAG_NO_SYMBOL);
}

// Alpha moves by 2 a second, so a full fade takes half a second: from 0.3, a step of 0.1 s gives
// 0.5 going up or 0.1 going down.
float StepAlpha(float alpha, bool bUp, float dt) { return Clamp01(alpha + (bUp ? 2.0f : -2.0f) * dt); }

} // namespace

// ---- the faction's gauge ------------------------------------------------------------

UIProgressBar::UIProgressBar(const DBRef& style, const String& faction, UIMailClient* pOwner)
	: IUICtrl(nullptr, EmptyString()), m_Faction(faction), m_Owner(pOwner) {
	SetStyleNode(style);
	if (CSimulation* pSim = ProgressSimulation())
		if (const CSimFactionRef* pFaction = faction.IsEmpty() ? nullptr : pSim->FindFaction(faction.GetText())) {
			m_TitleKey = pFaction->GetDisplayName();
			m_Logo.SetFromName(pFaction->GetBoxLogo(), SUIImage());
			// Taken over here so that the first update sees no difference, and does not blink,
			// unless the progress has moved since. A progress of 45 is stored as 0.45.
			m_fValue = float(pFaction->GetProgress()) / 100.0f;
		}
	// Starts invisible; OnUpdate fades it in when it may be shown.
	m_fAlpha = 0.0f;
}

UIProgressBar::~UIProgressBar() {}

void UIProgressBar::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_ColBg = GetStyleColor(style, "col_bg", Color4());
	m_ColValue = GetStyleColor(style, "col_value", Color4());
	m_ColBarModNeg = GetStyleColor(style, "col_bar_mod_neg", Color4());
	m_ColBarModPos = GetStyleColor(style, "col_bar_mod_pos", Color4());
	m_ColValueModNeg = GetStyleColor(style, "col_value_mod_neg", Color4());
	m_ColValueModPos = GetStyleColor(style, "col_value_mod_pos", Color4());
	m_ColTitle = GetStyleColor(style, "col_title", Color4());
	m_FontTitle.ReadFromStyle(style, "font_title", "medium");
	m_SndBlink.ReadFromStyle(style, "snd_blink", "");
	m_TagShow = String(style.GetString("tag_show", EmptyString()));
}

void UIProgressBar::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	CSimulation* pSim = ProgressSimulation();
	// Explore mode fades the gauge out whatever the tag says; outside it, a style without a tag
	// always shows the gauge.
	if (pSim && pSim->IsExploreMode()) {
		m_fAlpha = StepAlpha(m_fAlpha, false, dt);
	} else if (m_TagShow.IsEmpty()) {
		m_fAlpha = StepAlpha(m_fAlpha, true, dt);
	} else {
		bool bHeld = false;
		if (pSim) {
			const TArray<STag> tags = ParseTagList(pSim->GetPlayerTags());
			// The tag must have a count of at least 2. A count of 1, a missing tag or no
			// simulation fades the gauge out.
			for (UI32 i = 0; i < tags.GetCount() && !bHeld; ++i)
				bHeld = tags[i].Name().Equals(m_TagShow) && tags[i].Count() > 1;
		}
		m_fAlpha = StepAlpha(m_fAlpha, bHeld, dt);
	}

	if (const CSimFactionRef* pFaction = pSim && !m_Faction.IsEmpty() ? pSim->FindFaction(m_Faction.GetText()) : nullptr) {
		const float p = float(pFaction->GetProgress()) / 100.0f;
		// The exact comparison works because an unchanged progress goes through the same division
		// and gives the same float.
		if (p != m_fValue) {
			m_fValue = p;
			m_fBlinkTimer = 0.0f;
			m_uiBlinkCount = 0;
			m_bBlinkOn = m_bBlinking = true;
			// The preview is dropped without easing, so a reward just granted is not shown again
			// on top of the new value. It is worked out afresh only when the selection or its
			// closed state changes.
			m_fModifier = m_fShownModifier = 0.0f;
		}
	}

	if (UIMailClient* pOwner = m_Owner.Get()) {
		IUIItem* pEntry = pOwner->GetSelectedEntry();
		ISimMail* pMail = FindEntryMail(pSim, pEntry);
		const bool bFinished = pMail && pMail->IsClosed();
		// Rewards are read again only when another entry is selected or the selected mail's closed
		// state changes, not on every update. A closed mail previews nothing.
		if (pEntry != m_PreviewedMail.Get() || bFinished != m_bPreviewedFinished) {
			m_PreviewedMail = pEntry;
			m_bPreviewedFinished = bFinished;
			m_fModifier = 0.0f;
			if (pMail && !bFinished) {
				const MailClaimList rewards = pMail->GetClaimRewards();
				for (UI32 i = 0; i < rewards.GetCount(); ++i)
					if (rewards[i].kind == MAILCLAIM_FACTION_PROGRESS && rewards[i].name.Equals(m_Faction))
						m_fModifier = float(rewards[i].amount) / 100.0f;
			}
		}
	}

	// Raising the share kept per 1/60 s to the number of sixtieths elapsed makes the easing
	// independent of the frame rate. A preview arrives slowly (0.94) and goes back to 0 faster
	// (0.8). At 0.94 and 1/30 s, k is 2, so 0.8836 of the distance is kept and 11.64 percent is
	// covered.
	const float k = 60.0f * dt;
	const float f = std::pow(m_fModifier == 0.0f ? 0.8f : 0.94f, k);
	m_fShownModifier += (m_fModifier - m_fShownModifier) * (1.0f - f);

	if (m_bBlinking) {
		m_fBlinkTimer += dt;
		if (m_fBlinkTimer < m_fBlinkPeriod) {
			// The number is lit for the first m_fBlinkDuty share of each period and dark for the
			// rest.
			m_bBlinkOn = m_fBlinkTimer < m_fBlinkPeriod * m_fBlinkDuty;
		} else {
			// Subtracting the period, not zeroing the timer, carries the remainder over, so the
			// rhythm does not drift with the frame length.
			m_fBlinkTimer -= m_fBlinkPeriod;
			++m_uiBlinkCount;
			m_bBlinkOn = m_fBlinkTimer < m_fBlinkPeriod * m_fBlinkDuty;
			m_SndBlink.Play(1.0f);
			// The fifth completed period ends the blink, after its sound has started. The number
			// then stays visible, since GetPercentText hides it only while m_bBlinking is set.
			if (m_uiBlinkCount > 4)
				m_bBlinking = m_bBlinkOn = false;
		}
	}
}

StringW UIProgressBar::GetPercentText(bool* pVisible, Color4* pColor) const {
	const I32 v = I32(UIRound(100.0f * m_fValue));
	I32 d = I32(UIRound(100.0f * m_fShownModifier));
	// Limits the change so that value plus change stays within 0 to 100: 95 with +10 gives a
	// change of 5, and 5 with -10 gives -5.
	if (v + d < 0)
		d = -v;
	else if (v + d > 100)
		d = 100 - v;
	StringW text;
	bool bVisible = true;
	Color4 color = m_ColValue;
	// A change that does not round to 0 takes the place of the value and is not hidden by the
	// blink.
	if (d != 0) {
		text.AppendInt(d, true);
		color = d >= 1 ? m_ColValueModPos : m_ColValueModNeg;
	} else {
		text.AppendInt(v);
		bVisible = !(m_bBlinking && !m_bBlinkOn);
	}
	text.Append(u"%%");
	if (pVisible)
		*pVisible = bVisible;
	if (pColor)
		*pColor = color;
	return text;
}

void UIProgressBar::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = Clamp01(ctx.m_fAlpha);
	const float x = m_Frame.x + ctx.m_vOrigin.x, y = m_Frame.y + ctx.m_vOrigin.y, w = m_Frame.w, h = m_Frame.h;
	// Kept so that the title's font and fitted label cannot leave a changed scale to what is drawn
	// after them.
	const float scale = pDraw->m_fDrawScale;

	pDraw->m_uiAlign = 0;
	SetDrawColor(m_ColBg, pDraw, a);
	pDraw->DrawNineSlice(Rect(x, y, w, h), BAR_PROGRESS_TL, BAR_PROGRESS_T, BAR_PROGRESS_TR, BAR_PROGRESS_L,
						 BAR_PROGRESS_C, BAR_PROGRESS_R, BAR_PROGRESS_BL, BAR_PROGRESS_B, BAR_PROGRESS_BR, 0);

	pDraw->m_uiAlign = 20;
	SetDrawColor(m_ColTitle, pDraw, a);
	m_FontTitle.Apply(pDraw);
	DrawUILabelFit(pDraw, x + w / 2.0f, y + 16.0f, 0, w, LocaliseKey(m_TitleKey));
	pDraw->m_fDrawScale = scale;

	const float b = y + 34.0f, bh = h - 34.0f;
	const float filled = UIRound(w * m_fValue);
	// The bar is drawn at its full width and clipped, so its pieces are not squeezed at low
	// values: a width of 200 and a value of 0.45 show the leftmost 90 pixels.
	pDraw->PushClipRect(Rect(x, b, filled, bh), true);
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(), pDraw, a);
	pDraw->DrawBarAt(BAR_PROGRESS_FILLED_L, BAR_PROGRESS_FILLED_C, BAR_PROGRESS_FILLED_R, 0, 0, 0, x, b, w);
	pDraw->PopClipRect();

	const float m = UIRound(w * m_fShownModifier);
	if (m != 0.0f) {
		const float end = x + filled;
		// The change is a strip starting where the filled part ends, with both ends held inside
		// the bar. At width 200 and value 0.45, a change of 0.1 runs from 90 to 110, and -0.1 runs
		// from 90 back to 70 over the filled part. Hence the minimum as left edge and the absolute
		// width.
		const float from = std::clamp(end, x, x + w);
		const float to = std::clamp(end + m, x, x + w);
		pDraw->m_uiAlign = 0;
		SetDrawColor(from <= to ? m_ColBarModPos : m_ColBarModNeg, pDraw, a);
		pDraw->FillRect(0, 0, std::min(from, to), b, std::fabs(to - from), bh);
	}

	// Shares the lower band between logo and percentage with a gap of 16. Width 200 gives half 92:
	// the logo is centred at 46, and the text is 92 wide and centred at 154.
	const float half = UIRound(w / 2.0f) - 8.0f;
	pDraw->m_uiAlign = 20;
	SetDrawColor(Color4(), pDraw, a);
	m_Logo.Draw(pDraw, Vec2f(x + half / 2.0f, b + bh / 2.0f), 0, 0);

	bool bVisible = true;
	Color4 color;
	const StringW text = GetPercentText(&bVisible, &color);
	if (bVisible)
		SetDrawColor(color, pDraw, a);
	else
		pDraw->m_auiColors[0] = 0;
	pDraw->m_uiAlign = 20;
	pDraw->SelectFont(kPercentFont);
	DrawUILabelFit(pDraw, x + half + 16.0f + (w - half - 16.0f) / 2.0f, b + bh / 2.0f, 0, w - half - 16.0f, text);
	pDraw->m_uiAlign = 0;
}

// ---- the headquarters' funding ---------------------------------------------------------

UIFundingBar::UIFundingBar(const DBRef& style, UIMailClient* pOwner) : IUICtrl(nullptr, EmptyString()), m_Owner(pOwner) {
	SetStyleNode(style);
	m_fAlpha = 0.0f;
}

UIFundingBar::~UIFundingBar() {}

void UIFundingBar::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_ColBg = GetStyleColor(style, "col_bg", Color4());
	m_ColTitle = GetStyleColor(style, "col_title", Color4());
	m_FontTitle.ReadFromStyle(style, "font_title", "medium");
	m_ColAmount = GetStyleColor(style, "col_amount", Color4());
	m_FontAmount.ReadFromStyle(style, "font_amount", "medium");
}

Vec2f UIFundingBar::GetPreferredSize() const {
	CDrawBase* pDraw = GetUIAppHost() ? GetUIAppHost()->GetUIDraw() : nullptr;
	return pDraw && BAR_PROGRESS_FUNDS ? pDraw->GetGenboxSize(BAR_PROGRESS_FUNDS) : Vec2f(0.0f, 0.0f);
}

void UIFundingBar::OnUpdate(SUIUpdateContext& ctx) {
	m_fAlpha = StepAlpha(m_fAlpha, true, ctx.m_fDt);
	CSimulation* pSim = ProgressSimulation();
	// Read before the early returns below, so the amount follows the simulation even while the
	// selection stays the same.
	if (const CSimFactionRef* pFaction = pSim ? pSim->FindFaction(kHeadquarters) : nullptr)
		m_iFunding = I32(pFaction->GetFunding());
	UIMailClient* pOwner = m_Owner.Get();
	if (!pOwner)
		return;
	IUIItem* pEntry = pOwner->GetSelectedEntry();
	if (pEntry == m_PreviewedMail.Get())
		return;
	// The entry is remembered and the bonus cleared before the mail is looked up, so an entry
	// without an open mail shows no bonus and is not looked up again until the selection changes.
	m_PreviewedMail = pEntry;
	m_iBonus = 0;
	ISimMail* pMail = FindEntryMail(pSim, pEntry);
	if (!pMail || pMail->IsClosed())
		return;
	const MailClaimList rewards = pMail->GetClaimRewards();
	for (UI32 i = 0; i < rewards.GetCount(); ++i)
		if (rewards[i].kind == MAILCLAIM_FUNDING)
			m_iBonus = rewards[i].amount;
}

StringW UIFundingBar::GetAmountText() const {
	StringW text;
	// Summed before formatting, so the preview appears as the new total: funding 500 with a bonus
	// of 50 is formatted as 550.
	AppendMoney(text, m_iFunding + m_iBonus);
	text.Append(u"/");
	text.Append(LocaliseKey(String("hq_funding_day")));
	return text;
}

void UIFundingBar::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = Clamp01(ctx.m_fAlpha);
	const float x = m_Frame.x + ctx.m_vOrigin.x, y = m_Frame.y + ctx.m_vOrigin.y, w = m_Frame.w, h = m_Frame.h;
	const float scale = pDraw->m_fDrawScale;

	pDraw->m_uiAlign = 0;
	SetDrawColor(m_ColBg, pDraw, a);
	pDraw->DrawGenboxRect(Rect(x, y, w, h), BAR_PROGRESS_FUNDS, 0, 0);

	const float left = x + 20.0f;
	const float middle = y + std::max(h, 0.0f) / 2.0f;
	// Splits the width inside a margin of 20 on each side. Width 440 gives iw 400, a caption width
	// cw of 115, rw 275 and an icon share of 35; the amount may then take 275 - 35 - 40 = 200,
	// placed from the right margin.
	const float iw = std::max(w - 40.0f, 0.0f);
	const float cw = UIRound(0.3f * iw) - 5.0f;
	const float rw = iw - (cw + 10.0f);
	const float x2 = left + cw + 10.0f;
	const float is = UIRound(0.2f * rw) - 20.0f;

	pDraw->m_uiAlign = 17;
	SetDrawColor(m_ColTitle, pDraw, a);
	m_FontTitle.Apply(pDraw);
	DrawUILabelFit(pDraw, left, middle, 0, cw, LocaliseKey(String("hq_funding_income")));
	pDraw->m_fDrawScale = scale;

	pDraw->m_uiAlign = 20;
	SetDrawColor(Color4(), pDraw, a);
	// Applies to the icon alone: the saved scale is put back before the amount's font is set.
	pDraw->m_fDrawScale = 0.75f;
	pDraw->DrawGenboxAt(ICON_FUNDING, DRAW_SCALE, 0, x2 + is / 2.0f, middle);
	pDraw->m_fDrawScale = scale;

	pDraw->m_uiAlign = 18;
	SetDrawColor(m_ColAmount, pDraw, a);
	m_FontAmount.Apply(pDraw);
	DrawUILabelFit(pDraw, x2 + rw, middle, 0, rw - is - 40.0f, GetAmountText());
	pDraw->m_fDrawScale = scale;
	pDraw->m_uiAlign = 0;
}

} // namespace vorn
