/*
 * Draws one station slot as three coloured bands with a locked, empty or occupied face on top, and
 * animates it. SetOccupant starts a flash and calls RefreshAction, which asks the station what the
 * slot will do to its operative; ShowDetails opens the operative's sheet, or starts a shake when
 * there is no card. OnUpdate moves pulses, flash and blink on. DrawContent reads them, picks the
 * face from the slot's state and hands each face the same set of rectangles.
 */
#include "game/ui/basecamp/UIOperativeSlot.h"

#include "engine/core/math/Saturate.h"
#include "engine/db/console/CommandLine.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/operative/UITraumaChange.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/operative/UIPriceTag.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/style/UITextureSets.h"
#include "game/ui/style/UIVertexFx.h"
#include "game/ui/view/UICurves.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIOperativeSlot, IUISlotCtrl);

namespace {

constexpr float kSlotTwoPi = 6.283f;
constexpr float kSlotBlinkRate = 2.2f;
constexpr float kSlotFlashKeep = 0.92f;
constexpr float kSlotShakeAmplitude = 10.0f;
constexpr float kSlotMiddleBand = 28.0f;
constexpr float kSlotPatternPeriod = 512.0f;
constexpr I32 kSlotHapticRefusal = 5;
constexpr I32 kSlotTitleFont = 4;
constexpr I32 kSlotNameFont = 8;
constexpr I32 kSlotDescFont = 1;
constexpr I32 kSlotInCareFont = 7;
constexpr UI32 kSlotBraceColours = 0x2000;
// The steps the description shrinks by where it would not fit, and how far.
constexpr float kSlotDescScaleStep = 0.05f;
constexpr float kSlotDescMinScale = 0.7f;
const Color4 kSlotWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Keeps the second colour and the saturation besides the usual settings, because DrawTexts sets
// the one for highlights and the locked face the other.
struct SFaceDrawState {
	explicit SFaceDrawState(CDrawBase* p)
		: pDraw(p), align(p->m_uiAlign), color(p->m_auiColors[0]), color2(p->m_auiColors[1]), scale(p->m_fDrawScale),
		  saturation(p->m_fSaturation), font(p->GetCurrentFontIndex()) {}
	~SFaceDrawState() {
		pDraw->m_uiAlign = align;
		pDraw->m_auiColors[0] = color;
		pDraw->m_auiColors[1] = color2;
		pDraw->m_fDrawScale = scale;
		pDraw->m_fSaturation = saturation;
		pDraw->SelectFont(font);
	}
	CDrawBase* pDraw;
	UI32 align;
	UI32 color;
	UI32 color2;
	float scale;
	float saturation;
	int font;
};

Color4 SlotMixColors(const Color4& from, const Color4& to, float t) {
	return Color4(from.a + (to.a - from.a) * t, from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
		from.b + (to.b - from.b) * t);
}

Color4 UIColorOrWhite(const char* name) { return GetUIColor(name); }

// The whole viewport as a clip, for what may stick out of its band.
struct SViewportClip {
	// The pop happens in the destructor, so keep the scope tight: whatever else is drawn in the
	// same block can leave its band too.
	explicit SViewportClip(CDrawBase* p) : pDraw(p) {
		const RectI& v = p->GetViewport();
		pDraw->PushClipRect(Rect(float(v.x), float(v.y), float(v.w), float(v.h)), false);
	}
	~SViewportClip() { pDraw->PopClipRect(); }
	CDrawBase* pDraw;
};

} // namespace

// Turns a running phase into a value swinging between m_fMin and m_fMax: with 0 and 1, phase 0
// gives 0.5 and a quarter turn gives 1. Wrapping keeps the phase small, so precision does not fade
// over time. fmod keeps the sign, so a negative phase is moved up by one turn.
void UIOperativeSlot::SPulse::Advance(float dt) {
	m_fPhase += m_fSpeed * dt;
	// Has to come before fmod, which makes NaN of an infinite phase; a NaN would then stay in
	// every later value.
	if (!std::isfinite(m_fPhase))
		m_fPhase = 0.0f;
	m_fPhase = std::fmod(m_fPhase, kSlotTwoPi);
	if (m_fPhase < 0.0f)
		m_fPhase += kSlotTwoPi;
	m_fValue = m_fMin + (0.5f * std::sin(m_fPhase) + 0.5f) * (m_fMax - m_fMin);
}

UIOperativeSlot::UIOperativeSlot(IUICtrlDelegate* pOwner, CSimStation* pStation, UI32 index, UI32 displayFlags,
	const DBRef& style, DropFilter pfnFilter)
	: IUISlotCtrl(pOwner, pStation, index, style, pfnFilter), m_PulseA(5.0f, 0.4f, 1.0f), m_PulseB(6.0f, 0.0f, 1.0f),
	  m_fTilt(0.0f), m_uiDisplayFlags(displayFlags), m_ColTitleEmpty(kSlotWhite), m_ColTitleDisabled(kSlotWhite),
	  m_ColTitleOccupied(kSlotWhite), m_ColDescEmpty(kSlotWhite), m_ColDescEmptyHl(kSlotWhite), m_ColDescDisabled(kSlotWhite),
	  m_ColDescDisabledHl(kSlotWhite) {
	// A step of 0 leaves the phase alone but fills m_fValue, so the pulses are usable before the
	// first update.
	m_PulseA.Advance(0.0f);
	m_PulseB.Advance(0.0f);
	// The price tag's lean, up to 0.063 radians or 3.6 degrees either way. It is chosen once here,
	// since a new one per frame would make the tag tremble. Without a math device the tag hangs
	// straight.
	if (CMathDevice* pMath = GetMathDevice())
		m_fTilt = float(pMath->RandomFloatRange(-0.02f * UI_PI, 0.02f * UI_PI));
}

UIOperativeSlot::~UIOperativeSlot() {}

void UIOperativeSlot::ApplyStyle(const DBRef& style) {
	IUISlotCtrl::ApplyStyle(style);
	m_imgEmpty.ReadFromStyle(style, "box_icon_empty", SUIImage());
	const String none;
	m_sTitleEmpty = style.IsValid() ? style.GetString("str_title_empty", none) : none;
	m_sTitleDisabled = style.IsValid() ? style.GetString("str_title_disabled", none) : none;
	m_sDescEmpty = style.IsValid() ? style.GetString("str_desc_empty", none) : none;
	m_sDescDisabled = style.IsValid() ? style.GetString("str_desc_disabled", none) : none;
	m_sInCare = style.IsValid() ? style.GetString("str_in_care", none) : none;
	m_ColTitleEmpty = GetStyleColor(style, "col_title_empty", kSlotWhite);
	m_ColTitleDisabled = GetStyleColor(style, "col_title_disabled", kSlotWhite);
	m_ColTitleOccupied = GetStyleColor(style, "col_title_occupied", kSlotWhite);
	m_ColDescEmpty = GetStyleColor(style, "col_desc_empty", kSlotWhite);
	m_ColDescEmptyHl = GetStyleColor(style, "col_desc_empty_hl", kSlotWhite);
	m_ColDescDisabled = GetStyleColor(style, "col_desc_disabled", kSlotWhite);
	m_ColDescDisabledHl = GetStyleColor(style, "col_desc_disabled_hl", kSlotWhite);
}

void UIOperativeSlot::OnUpdate(SUIUpdateContext& ctx) {
	IUISlotCtrl::OnUpdate(ctx);
	const float dt = ctx.m_fDt;
	m_PulseA.Advance(dt);
	m_PulseB.Advance(dt);
	// Keeps 0.92 of the flash per 1/60 s at any frame rate: a frame of 1/30 s leaves 0.8464.
	// DrawContent stops showing it at 0.004, after a little over a second.
	m_fSlotFlash += (1.0f - std::pow(kSlotFlashKeep, dt * 60.0f)) * (0.0f - m_fSlotFlash);
	if (m_fBlink > 0.0f) {
		// Runs from 1 to 0 in about 0.45 s and is then held at 0, so the shake curve is not read
		// below that.
		m_fBlink -= kSlotBlinkRate * dt;
		if (m_fBlink <= 0.0f)
			m_fBlink = 0.0f;
	}
}

// Flash and action are set only for a card the base class took in. Emptying the slot leaves the
// old heal and evolve values behind; the occupied face alone draws from them, and the next card
// has them computed anew.
bool UIOperativeSlot::SetOccupant(IUIItem* pItem) {
	if (!IUISlotCtrl::SetOccupant(pItem))
		return false;
	if (GetOccupant()) {
		m_fSlotFlash = 1.0f;
		RefreshAction();
	}
	return true;
}

void UIOperativeSlot::ShowDetails() {
	if (UIOperative* pCard = GetOccupant()) {
		if (CEngineGameApp* pApp = EngineApp())
			pApp->ExecuteCommand(SCommandLine("ui_show_op_sheet").AddQuoted(pCard->GetName().GetText()).GetText());
		return;
	}
	// The refusal for a slot without a card: OnUpdate counts the blink down while GetShake turns
	// it into a sideways shake.
	m_fBlink = 1.0f;
	m_RefusalSound.Play(1.0f);
	if (CPlatform* pPlatform = Platform())
		pPlatform->PlayHaptic(kSlotHapticRefusal);
}

// Rereads the card from the simulation, then asks the station which command this slot will run.
// Both results are cleared first, so a slot with no command, or one other than heal or evolve,
// previews neither. OnUpdate does not call this, so a change in the station's plans needs a new
// call.
void UIOperativeSlot::RefreshAction() {
	UIOperative* pCard = GetOccupant();
	if (!pCard)
		return;
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	if (CSimOperative* pOperative = pSim ? pSim->FindOperative(pCard->GetName().GetText()) : nullptr)
		pCard->Refresh(pOperative);
	m_iHealAmount = 0;
	m_bEvolve = false;
	String command;
	I32 argument = 0;
	const ISimStation* pStation = GetStation();
	if (pStation && pStation->GetSlotCommand(GetIndex(), command, argument)) {
		if (command.Equals(String("heal")))
			m_iHealAmount = argument;
		else if (command.Equals(String("evolve")))
			m_bEvolve = true;
	}
}

// Reads the curve at the falling blink value. DrawContent adds the result to the x of portrait,
// title and description, while the bands stay still.
float UIOperativeSlot::GetShake() const {
	const UICurve_Shake1* pCurve = GetCurveShake1();
	return pCurve ? pCurve->EvaluateSmooth(m_fBlink) * kSlotShakeAmplitude : 0.0f;
}

// ---- drawing ------------------------------------------------------------------------------------------

void UIOperativeSlot::DrawBody(CDrawBase* pDraw, const Rect& rect, const Color4& color, float alpha) const {
	SetDrawColor(color, pDraw, alpha);
	pDraw->DrawBox(rect, BTNBOX_R10_MEDIUM_TL, BTNBOX_R10_MEDIUM_T, BTNBOX_R10_MEDIUM_L, 1, 15, 0);
}

void UIOperativeSlot::DrawContent(SUIRenderContext& ctx, const Rect& rect) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const SFaceDrawState saved(pDraw);
	const float a = Clamp01(ctx.m_fAlpha);
	const float x = rect.x, y = rect.y, w = rect.w, h = rect.h;
	// The portrait band takes 60 percent, rounded to whole units, the title band a fixed 28 and
	// the description band the rest. A height of 300 gives 180, 28 and 92; a height of 60 gives
	// 36, 28 and, clamped from -4, 0.
	const float t = UIRound(0.6f * h);
	const Rect bands[3] = {Rect(x, y, w, t), Rect(x, y + t, w, kSlotMiddleBand),
		Rect(x, y + t + kSlotMiddleBand, w, std::max(h - t - kSlotMiddleBand, 0.0f))};

	Color4 colors[3];
	const bool bOpen = IsOpen();
	// Being closed outranks occupancy: a closed slot looks disabled even with an operative in it.
	const UI32 look = !bOpen ? LOOK_DISABLED : IsEmpty() ? LOOK_EMPTY : LOOK_OCCUPIED;
	for (UI32 i = 0; i < 3; ++i)
		colors[i] = GetBandColor(look, i);
	// A closed slot that cannot be bought has its lower bands pulled halfway to the top band's
	// colour, which flattens the contrast between them.
	if (!bOpen && !IsPurchasable())
		for (UI32 i = 1; i < 3; ++i)
			colors[i] = SlotMixColors(colors[i], colors[0], 0.5f);

	pDraw->m_uiAlign = 0;
	for (UI32 i = 0; i < 3; ++i) {
		// Each pass draws the whole box and lets the clip cut out one band, so the outer corners
		// stay those of a single box and the seams are straight. The pattern object ends with its
		// branch, before the other bands are drawn.
		pDraw->PushClipRect(bands[i], true);
		if (i == 0) {
			CTexture* pPattern = GetUIPatterns().GetTexture("spatter");
			const SUIPatternFill pattern(pDraw, pPattern, Vec2f(0.0f, 0.0f), Vec2f(kSlotPatternPeriod, kSlotPatternPeriod));
			DrawBody(pDraw, rect, colors[i], a);
		} else {
			DrawBody(pDraw, rect, colors[i], a);
		}
		pDraw->PopClipRect();
	}

	const float s = GetShake();
	const Rect portrait(x + s + 10.0f, y + 10.0f, std::max(w - 20.0f, 0.0f), std::max(t - 20.0f, 0.0f));
	const Rect title(x + s + 12.0f, y + t + 2.0f, w - 24.0f, 24.0f);
	// Starts 4 below the title band and ends 8 above the slot's lower edge: a height of 300 gives
	// 212 to 292. In a very low slot the height goes negative, which is why DrawTexts tests it
	// before shrinking text.
	const Rect desc(x + s + 12.0f, y + t + 32.0f, w - 24.0f, h - t - kSlotMiddleBand - 12.0f);
	if (!bOpen)
		DrawLockedFace(pDraw, portrait, title, desc, a);
	else if (look == LOOK_EMPTY)
		DrawEmptyFace(pDraw, portrait, title, desc, a);
	else
		DrawOccupiedFace(pDraw, rect, portrait, title, desc, a);

	// Comes last so that the flash covers the face as well as the bands.
	if (m_fSlotFlash > 0.004f) {
		pDraw->m_uiAlign = 0;
		DrawBody(pDraw, rect, kSlotWhite, a * m_fSlotFlash);
	}
}

void UIOperativeSlot::DrawTexts(CDrawBase* pDraw, const Rect& title, const Rect& desc, const String& titleKey,
	const Color4& titleColor, const String& descKey, const Color4& descColor, const Color4& descHighlight,
	float alpha) const {
	pDraw->SelectFont(kSlotTitleFont);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SetDrawColor(titleColor, pDraw, alpha);
	DrawUILabelFit(pDraw, title.x + title.w * 0.5f, title.y + title.h * 0.5f, 0, std::max(title.w, 0.0f),
		SLocString(titleKey).GetString());
	if (desc.w <= 0.0f)
		return;
	pDraw->SelectFont(kSlotDescFont);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_TOP;
	SetDrawColor(descColor, pDraw, alpha);
	SetDrawColor2(descHighlight, pDraw, alpha);
	const StringW text = SLocString(descKey).GetString();
	float th = MeasureUILabelHeight(pDraw, text, desc.w);
	// A slot narrowed to fit a small screen wraps the text into more lines
	// than its face holds, which would run up over the title: it is drawn
	// smaller until it fits, down to a size still read at arm's length.
	UI32 flags = kSlotBraceColours;
	const float savedScale = pDraw->m_fDrawScale;
	if (th > desc.h && desc.h > 0.0f) {
		flags |= DRAW_SCALE;
		// Tries 0.95, 0.90 and so on, measuring each time because smaller text also wraps
		// differently. DRAW_SCALE has to be set for measuring and drawing alike, or th would
		// belong to another size. If nothing fits, the smallest size tried is used.
		for (float s = 1.0f - kSlotDescScaleStep; s >= kSlotDescMinScale; s -= kSlotDescScaleStep) {
			pDraw->m_fDrawScale = s;
			th = MeasureUILabelHeight(pDraw, text, desc.w, flags);
			if (th <= desc.h)
				break;
		}
	}
	// Three tenths of the spare height go above the text: a text of 50 in a height of 80 moves
	// down by 9. A text still too tall gives a negative shift and starts above the rectangle.
	DrawUILabelWrapped(pDraw, desc.x + desc.w * 0.5f, desc.y + UIRound(0.3f * (desc.h - th)), desc.w, flags, text);
	pDraw->m_fDrawScale = savedScale;
}

void UIOperativeSlot::DrawLockedFace(CDrawBase* pDraw, const Rect& portrait, const Rect& title, const Rect& desc,
	float alpha) const {
	const bool bPurchasable = IsPurchasable();
	{
		const SViewportClip clip(pDraw);
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		SetDrawColor(kSlotWhite, pDraw, alpha * (bPurchasable ? 1.0f : 0.5f));
		// Saturation 0 greys the icon to mark the slot as closed. It goes back to 1 right after,
		// so the texts and the price tag keep their colours.
		pDraw->m_fSaturation = 0.0f;
		m_imgEmpty.Draw(pDraw, Vec2f(portrait.x + portrait.w * 0.5f, portrait.y + portrait.h * 0.5f - 1.0f), 0, 0);
		pDraw->m_fSaturation = 1.0f;
	}
	if (!bPurchasable)
		return;
	DrawTexts(pDraw, title, desc, m_sTitleDisabled, m_ColTitleDisabled, m_sDescDisabled, m_ColDescDisabled,
		m_ColDescDisabledHl, alpha);
	const ISimStation* pStation = GetStation();
	if (!pStation)
		return;
	// A cost of -500 funds gives a price of 500, and abs below makes the sign irrelevant for both
	// test and tag. Holding exactly 500 is enough; without a simulation the tag reads as not
	// affordable.
	const I32 price = -pStation->GetCapacityUpgradeCost().GetFunds();
	IUIAppHost* pHost = GetUIAppHost();
	const CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	const bool bAffordable =
		pSim && I64(static_cast<const ISimulation*>(pSim)->GetResources().GetFunds()) >= I64(std::abs(I64(price)));
	DrawPriceTag(pDraw, Vec2f(portrait.x + portrait.w * 0.5f, portrait.y + 0.7f * portrait.h), std::abs(price),
		bAffordable, alpha, 1.0f, m_fTilt);
}

void UIOperativeSlot::DrawEmptyFace(CDrawBase* pDraw, const Rect& portrait, const Rect& title, const Rect& desc,
	float alpha) const {
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SetDrawColor(kSlotWhite, pDraw, alpha);
	m_imgEmpty.Draw(pDraw, Vec2f(portrait.x + portrait.w * 0.5f, portrait.y + portrait.h * 0.5f), 0, 0);
	DrawTexts(pDraw, title, desc, m_sTitleEmpty, m_ColTitleEmpty, m_sDescEmpty, m_ColDescEmpty, m_ColDescEmptyHl, alpha);
}

void UIOperativeSlot::DrawOccupiedFace(CDrawBase* pDraw, const Rect& rect, const Rect& portrait, const Rect& title,
	const Rect& desc, float alpha) const {
	const UIOperative* pCard = GetOccupant();
	if (!pCard)
		return; // an occupied station slot without a card shows its bands
	const SOperativeInfo& info = pCard->GetInfo();
	{
		const SViewportClip clip(pDraw);
		if (m_iHealAmount >= 1) {
			// A heal of 3 is shown as a trauma change of -3, its tint swinging between the
			// negative and the positive text colour. The change lives on the stack, so the
			// portrait may use the pointer only during the call.
			STraumaChange change;
			change.SetDelta(-m_iHealAmount);
			const Color4 tint = SlotMixColors(UIColorOrWhite("text_negative"), UIColorOrWhite("text_positive"), m_PulseB.m_fValue);
			pCard->DrawPortrait(1.0f, 1.0f, alpha, pDraw, portrait, info.m_iTrauma, kSlotWhite, false, &change, tint);
		} else {
			pCard->DrawPortrait(1.0f, 1.0f, alpha, pDraw, portrait, info.m_iTrauma, kSlotWhite, false, nullptr, kSlotWhite);
		}
	}
	// An evolving slot makes the badge glow with its pulse.
	pCard->DrawLevelBadge(alpha, 1.0f, m_bEvolve ? m_PulseA.m_fValue : 0.0f, pDraw, Vec2f(portrait.x, portrait.y),
		ALIGN_LEFT | ALIGN_TOP, UIColorOrWhite("exposure_bar_fill"));
	pCard->DrawClassIcon(1.0f, alpha, 1.0f, pDraw, Vec2f(portrait.x + portrait.w, portrait.y), ALIGN_RIGHT | ALIGN_TOP);

	// The name key is preferred; the plain name serves an operative that has none.
	const StringW name = SLocString(info.m_sNameKey.IsEmpty() ? info.m_sName : info.m_sNameKey).GetString();
	pDraw->SelectFont(kSlotNameFont);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SetDrawColor(m_ColTitleOccupied, pDraw, alpha);
	DrawUILabelFit(pDraw, title.x + title.w * 0.5f, title.y + title.h * 0.5f, 0, std::max(title.w, 0.0f), name);

	// The running top edge of the rows: each row returns the height it used and 4 is added as a
	// gap, so a hidden row leaves no hole. A first row of 20 puts the next at desc.y + 24.
	float rowY = desc.y;
	if (m_uiDisplayFlags & SLOTSHOW_HEALTH)
		rowY += pCard->DrawHealthRow(pDraw, Vec2f(desc.x, rowY), desc.w, alpha, 0.0f) + 4.0f;
	if (m_uiDisplayFlags & (SLOTSHOW_SECOND_BAR | SLOTSHOW_SECOND_BAR_ALSO)) {
		// A tourist has no exposure to cleanse: its happiness shows instead.
		if (info.m_bTourist)
			rowY += pCard->DrawHappinessRow(pDraw, Vec2f(desc.x, rowY), desc.w, alpha, 0.0f) + 4.0f;
		else
			rowY += pCard->DrawExposureRow(pDraw, Vec2f(desc.x, rowY), desc.w, alpha, m_PulseA.m_fValue) + 4.0f;
	}
	if (m_uiDisplayFlags & SLOTSHOW_STATION_ICON) {
		const SUIImage icon = GetCareStationIcon(info.m_sStation);
		if (icon.IsValid()) {
			// The icon takes a gap of 8 plus 1.2 times its height, so one 40 high moves rowY by
			// 56. An invalid icon takes no room, and the label below moves up.
			rowY += 8.0f;
			const float scale = pDraw->m_fDrawScale;
			pDraw->m_fDrawScale = 1.2f;
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_TOP;
			SetDrawColor(kSlotWhite, pDraw, alpha);
			icon.Draw(pDraw, Vec2f(desc.x + desc.w * 0.5f, rowY), DRAW_SCALE, 0);
			pDraw->m_fDrawScale = scale;
			rowY += icon.GetSize().y * 1.2f;
		}
	}
	pDraw->SelectFont(kSlotInCareFont);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SetDrawColor(kSlotWhite, pDraw, alpha);
	DrawUILabelFit(pDraw, desc.x + desc.w * 0.5f, rowY + 20.0f, 0, std::max(desc.w, 0.0f), SLocString(m_sInCare).GetString());

	if (IsBeingDragged()) {
		// Half-transparent grey over the whole slot shows that its card is in flight although the
		// slot still holds it.
		pDraw->m_uiAlign = 0;
		DrawBody(pDraw, rect, Color4(1.0f, 127.0f / 255.0f, 127.0f / 255.0f, 127.0f / 255.0f), alpha * 0.5f);
	}
}

} // namespace vorn
