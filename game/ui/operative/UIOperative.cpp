#include "game/ui/operative/UIOperative.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/MathDevice.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/operative/UIPriceTag.h"
#include "game/ui/operative/UITraumaChange.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/style/UIVertexFx.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorn {

VORN_DEFINE_CLASS(UIOperative, IUIListViewItem);

namespace {

// Eased motion: the share of the distance left after 1/60 s.
constexpr float kNormalKeep = 0.9f;
constexpr float kDimKeep = 0.8f;
constexpr float kFadeKeep = 0.7f;
constexpr float kFlashKeep = 0.95f;
constexpr float kDimmedVisibility = 0.05f;
constexpr I32 kBlinksBeforeRise = 3;
constexpr I32 kMaxStatusIcons = 2;
// Tilt and price tag offset, chosen when the card is made.
constexpr float kTiltMin = 0.031415f;
constexpr float kTiltMax = 0.094245f;
constexpr float kPriceOffsetXMin = 6.0f;
constexpr float kPriceOffsetXMax = 12.0f;
constexpr float kPriceOffsetYMin = -18.0f;
constexpr float kPriceOffsetYMax = -15.0f;
// The price tag fades within this many pixels of the clip edge and is gone
// once its half-size margin reaches the edge.
constexpr float kPriceFade = 24.0f;
constexpr float kPriceHalfW = 32.0f;
constexpr float kPriceHalfH = 8.0f;
constexpr float kStatusIconStep = 60.0f;
constexpr float kStatusIconScale = 1.2f;
constexpr float kMiaScale = 0.45f;
constexpr float kMiaTilt = 1.2f;
constexpr float kCollapseGrow = 10.0f;
constexpr float kVisible = 0.005f;
constexpr int kCareFont = 1;
constexpr int kLabelFont = 4;
constexpr int kLabelFontLarge = 8;
constexpr UI32 kAllCorners = 15;
constexpr UI32 kAlignCentre = ALIGN_HCENTER | ALIGN_VCENTER;
constexpr UI32 kAlignBottomCentre = ALIGN_HCENTER | ALIGN_BOTTOM;
constexpr UI32 kAlignTopRight = ALIGN_RIGHT | ALIGN_TOP;
const Color4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color4 kBlack(1.0f, 0.0f, 0.0f, 0.0f);
const Color4 kMeterStripe(1.0f, 0.25f, 0.25f, 0.25f);
const Color4 kCareGrey(1.0f, 63.0f / 255.0f, 63.0f / 255.0f, 63.0f / 255.0f);

const char* const kColorKeys[] = {"col_frame_b", "col_frame_b_hl", "col_card_bottom", "col_card_bottom_hl",
	"col_level_glow", "col_gear_glow", "col_meter_border", "col_health_fill", "col_health_bg", "col_morale_fill",
	"col_morale_bg", "col_happiness_fill", "col_happiness_bg", "col_exp_fill", "col_exp_bg", "col_plus_bg",
	"col_plus_fg", "col_portrait_tint"};

I32 StepToward(I32 shown, I32 target) { return shown < target ? shown + 1 : shown > target ? shown - 1 : shown; }

bool CanPay(I64 price) {
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	return pSim && I64(static_cast<const ISimulation*>(pSim)->GetResources().GetFunds()) >= price;
}

} // namespace

void SUIOscillator::Set(float speed, float phase, float min, float max) {
	m_fSpeed = speed;
	m_fPhase = phase;
	m_fMin = min;
	m_fMax = max;
	m_fValue = min + (std::sin(phase) * 0.5f + 0.5f) * (max - min);
}

void SUIOscillator::Update(float dt) {
	m_fPhase += dt * m_fSpeed;
	// A huge step would loop for long: take it modulo first.
	if (!(std::fabs(m_fPhase) < 1000.0f))
		m_fPhase = std::isfinite(m_fPhase) ? std::fmod(m_fPhase, UI_TWO_PI) : 0.0f;
	while (m_fPhase >= UI_TWO_PI)
		m_fPhase -= UI_TWO_PI;
	while (m_fPhase < 0.0f)
		m_fPhase += UI_TWO_PI;
	m_fValue = m_fMin + (std::sin(m_fPhase) * 0.5f + 0.5f) * (m_fMax - m_fMin);
}

// ---- the card ---------------------------------------------------------------------------------

UIOperative::UIOperative(const ISimOperative* pOperative, const DBRef& style, UI32 flags)
	: IUIListViewItem(style, EmptyString()), m_uiCardFlags(flags) {
	SetStyleNode(style);
	CMathDevice* pMath = GetMathDevice();
	m_aOsc[0].Set(5.0f, float(pMath->RandomFloat(UI_TWO_PI)), 0.0f, 1.0f);
	m_aOsc[1].Set(3.0f, float(pMath->RandomFloat(UI_TWO_PI)), 0.0f, 1.0f);
	m_aOsc[2].Set(5.0f, float(pMath->RandomFloat(UI_TWO_PI)), 0.3f, 1.0f);
	m_PriceOffset.x = float(pMath->RandomFloatRange(kPriceOffsetXMin, kPriceOffsetXMax));
	m_PriceOffset.y = float(pMath->RandomFloatRange(kPriceOffsetYMin, kPriceOffsetYMax));
	m_fTilt = -float(pMath->RandomFloatRange(kTiltMin, kTiltMax));
	if (pMath->RandomInt(2) == 0)
		m_fTilt = -m_fTilt;
	Refresh(pOperative);
}

UIOperative::~UIOperative() {}

void UIOperative::ApplyStyle(const DBRef& style) {
	IUIListViewItem::ApplyStyle(style);
	m_bViewAsCard = style.GetBool("view_as_card", false);
	m_bHideBars = style.GetBool("hide_bars", false);
	m_bHideStatusIcons = style.GetBool("hide_status_icons", false);
	static_assert(sizeof(kColorKeys) / sizeof(kColorKeys[0]) == COLOR_CARD_COUNT);
	for (UI32 i = 0; i < COLOR_CARD_COUNT; ++i)
		m_aColors[i] = GetStyleColor(style, kColorKeys[i], kWhite);
	m_fCardSaturation = float(style.GetReal("card_saturation", 1.0));
	m_fPortraitSaturation = float(style.GetReal("portrait_saturation", 1.0));
	m_PriceBg = GetUIColor("price_tag_bg");
	m_PriceFg = GetUIColor("price_tag_fg");
}

void UIOperative::GetSaturation(float* pPortrait, float* pCard) const {
	if (pPortrait)
		*pPortrait = m_fPortraitSaturation * m_fCardSaturation;
	if (pCard)
		*pCard = m_fCardSaturation;
}

void UIOperative::Refresh(const ISimOperative* pOperative) {
	if (pOperative) {
		ReadOperative(pOperative);
		m_Name = m_Info.m_sName;
		const ISimOperativeAppearance* pLook = pOperative->GetAppearance();
		// The same appearance card names the same picture: look it up again
		// only when the operative's look changed.
		const auto* pCard = dynamic_cast<const CSimOperativeAppearance*>(pLook);
		if (!m_bPicturesRead || !pCard || !pCard->GetAppearanceId().Equals(m_sPortraitFor)) {
			const String portrait = pLook ? pLook->GetImage() : String();
			if (!m_bPicturesRead || !portrait.Equals(m_sPortraitName)) {
				m_Portrait.SetFromName(portrait, SUIImage());
				m_sPortraitName = portrait;
			}
			m_sPortraitFor = pCard ? pCard->GetAppearanceId() : String();
		}
	}
	const bool bLabel = (m_uiCardFlags & OPCARD_NAME_LABEL) != 0;
	if (!m_bLabelRead || !m_Info.m_sNameKey.Equals(m_sLabelKey)) {
		m_NameText = SLocString(m_Info.m_sNameKey).GetString();
		SetText(bLabel ? m_NameText : StringW());
		m_sLabelKey = m_Info.m_sNameKey;
		m_bLabelRead = true;
	}
	const I64 price = std::llabs(I64(m_Info.m_iPrice));
	if (price != m_iPriceTextFor) {
		m_PriceText = FormatPriceTag(price);
		m_iPriceTextFor = price;
	}
	SetHeld(false);
	m_iShownHealth = m_Info.m_iHealth;
	m_iShownMorale = m_Info.m_iMorale;
	m_iShownHappiness = m_Info.m_iHappiness;
	m_iShownExposure = m_Info.m_iExposure;
	m_iShownTrauma = m_Info.m_iTrauma;
	if (!m_bPicturesRead || !m_Info.m_sRole.Equals(m_sIconRole)) {
		m_ClassIcon = GetOperativeClassIcon(m_Info.m_sRole);
		m_sIconRole = m_Info.m_sRole;
	}
	m_bPicturesRead = true;
	const bool bSick = m_Info.m_iStatus == OPINFO_EXPOSURE_SICK;
	const bool bGear = m_Info.m_bWeaponUpgradable || m_Info.m_bArmorUpgradable;
	const I32 iconsFor = (bSick ? 1 : 0) | (bGear ? 2 : 0);
	if (iconsFor == m_iIconsFor)
		return;
	m_iIconsFor = iconsFor;
	m_aStatusIcons.RemoveAll();
	if ((bSick || bGear) && !m_bStatusIconsRead) {
		const DBRef icons = GetUIStyle("default");
		m_bSickIcon = m_SickIcon.ReadFromStyle(icons, "icon_status_exposure_sick");
		m_bGearIcon = m_GearIcon.ReadFromStyle(icons, "icon_status_upgrade_gear");
		m_bStatusIconsRead = true;
	}
	if (bSick && m_bSickIcon)
		m_aStatusIcons.Add(m_SickIcon);
	if (bGear && m_bGearIcon && I32(m_aStatusIcons.GetCount()) < kMaxStatusIcons)
		m_aStatusIcons.Add(m_GearIcon);
}

void UIOperative::SetPrice(I32 price) {
	m_Info.m_iPrice = price;
	Refresh(nullptr);
}

void UIOperative::OnUpdate(SUIUpdateContext& ctx) {
	IUIListViewItem::OnUpdate(ctx);
	const float dt = float(ctx.m_fDt);
	for (SUIOscillator& osc : m_aOsc)
		osc.Update(dt);
	m_fFlash = UIStepToward(m_fFlash, 0.0f, kFlashKeep, dt);
	switch (m_iAnimState) {
	case OPANIM_DIMMED:
		m_fVisibility = UIStepToward(m_fVisibility, kDimmedVisibility, kDimKeep, dt);
		break;
	case OPANIM_FLASH:
		m_fAlpha = 1.0f;
		m_fFlash = 1.0f;
		m_iAnimState = OPANIM_NORMAL;
		break;
	case OPANIM_FADE_OUT:
		m_fAlpha = std::clamp(UIStepToward(m_fAlpha, 0.0f, kFadeKeep, dt), 0.0f, 1.0f);
		break;
	case OPANIM_COLLAPSE:
		m_fVisibility = UIStepToward(m_fVisibility, 0.0f, kNormalKeep, dt);
		m_fCollapse = UIStepToward(m_fCollapse, 1.0f, kNormalKeep, dt);
		break;
	default:
		m_fAlpha = std::clamp(UIStepToward(m_fAlpha, 1.0f, kNormalKeep, dt), 0.0f, 1.0f);
		m_fVisibility = UIStepToward(m_fVisibility, 1.0f, kNormalKeep, dt);
		break;
	}
	if (m_iAnimState != OPANIM_COLLAPSE)
		m_fCollapse = UIStepToward(m_fCollapse, 0.0f, kNormalKeep, dt);

	m_iShownHealth = StepToward(m_iShownHealth, m_Info.m_iHealth);
	m_iShownMorale = StepToward(m_iShownMorale, m_Info.m_iMorale);
	m_iShownHappiness = StepToward(m_iShownHappiness, m_Info.m_iHappiness);
	m_iShownExposure = StepToward(m_iShownExposure, m_Info.m_iExposure);

	if (m_Info.m_iTrauma < m_iShownTrauma) {
		m_iShownTrauma = m_Info.m_iTrauma;
	} else if (m_Info.m_iTrauma > m_iShownTrauma && m_bBlinkEnabled) {
		m_fBlinkTimer += dt;
		if (m_fBlinkTimer >= m_fBlinkPeriod) {
			m_fBlinkTimer -= m_fBlinkPeriod;
			++m_iBlinkCount;
		}
		m_bBlinkOn = m_fBlinkTimer < m_fBlinkPeriod * m_fBlinkDuty;
		if (m_iBlinkCount >= kBlinksBeforeRise) {
			m_fBlinkTimer = 0.0f;
			m_iBlinkCount = 0;
			m_bBlinkOn = false;
			m_bBlinkEnabled = true;
			m_iShownTrauma = m_Info.m_iTrauma;
		}
	}
}

void UIOperative::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw || !m_bViewAsCard)
		return;
	const float a = std::clamp(ctx.m_fAlpha * m_fAlpha, 0.0f, 1.0f);
	const Rect r(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	DrawCard(pDraw, r, a * m_fVisibility);
	const float v = m_fCollapse;
	if (v > kVisible) {
		const SUIDrawState saved(pDraw);
		const float g = kCollapseGrow - kCollapseGrow * v;
		const Rect grown(r.x - g, r.y - g, r.w + 2.0f * g, r.h + 2.0f * g);
		pDraw->PushClipRect(grown, false);
		pDraw->m_uiAlign = 0;
		SetDrawColor(Color4(std::clamp(a * v, 0.0f, 1.0f), 1.0f, 1.0f, 1.0f), pDraw, 1.0f);
		pDraw->DrawBox(grown, BTNBOX_R10_MEDIUM_FRAME_TL, BTNBOX_R10_MEDIUM_FRAME_T, BTNBOX_R10_MEDIUM_FRAME_L, 0,
			kAllCorners, 0);
		pDraw->PopClipRect();
	}
}

IUIItem* UIOperative::CreateDragItem() { return new UIDragOperative(this); }

// ---- the card face ------------------------------------------------------------------------------

void UIOperative::DrawCard(CDrawBase* pDraw, const Rect& R, float alpha) const {
	if (!pDraw)
		return;
	const SUIDrawState saved(pDraw);
	const float a = std::clamp(alpha, 0.0f, 1.0f);
	const float x = R.x, y = R.y, w = R.w, h = R.h;
	const float top = UIRound(0.76f * h);
	const Rect B(x, y + top, w, h - top);
	const float dx = UIRound(w / 25.0f), dy = UIRound(h / 40.0f);
	const Rect P(x + dx, y + dy, w - 2.0f * dx, top - dy);
	const float e = UIRound(0.075f * w);
	const Rect Bi(x + e, y + top + 2.0f, w - 2.0f * e, (h - top) - 10.0f);
	const float t = UIRound(0.6f * Bi.h) - 1.0f;
	const Rect L(Bi.x, Bi.y, Bi.w, t);
	const Rect M(Bi.x, Bi.y + t + 2.0f, Bi.w, Bi.h - t - 4.0f);
	const float S = h / 240.0f;

	const bool bHeld = IsHeld();
	const Color4& frame = GetColor(bHeld ? COL_FRAME_HL : COL_FRAME);
	const Color4& border = GetColor(bHeld ? COL_BORDER_HL : COL_BORDER);
	const Color4& frameB = m_aColors[bHeld ? COLOR_FRAME_B_HL : COLOR_FRAME_B];
	const Color4& bottom = m_aColors[bHeld ? COLOR_CARD_BOTTOM_HL : COLOR_CARD_BOTTOM];

	pDraw->m_uiAlign = 0;
	pDraw->PushClipRect(R, true);
	SUIGradient gradient;
	InitLinearGradient(gradient, Vec2f(x, y), Vec2f(x, y + top), frame, frameB);
	pDraw->SetVertexCallback(LinearGradientVertex, &gradient);
	m_FrameBox.Draw(pDraw, R, frame, a);
	pDraw->ClearVertexCallback();
	pDraw->PopClipRect();
	pDraw->PushClipRect(B, true);
	m_FrameBox.Draw(pDraw, R, bottom, a);
	pDraw->PopClipRect();
	m_BorderBox.Draw(pDraw, R, border, a);

	UI32 flags = m_uiCardFlags;
	SUIImage care;
	if (flags & OPCARD_OTHER_STATION) {
		care = GetCareStationIcon(m_Info.m_sStation);
		if (care.IsValid())
			flags &= ~UI32(OPCARD_HEALTH_BAR | OPCARD_EXPOSURE_BAR);
	}
	float portraitSat = 1.0f, cardSat = 1.0f;
	GetSaturation(&portraitSat, &cardSat);
	DrawPortrait(portraitSat, cardSat, a, pDraw, P, m_iShownTrauma, m_aColors[COLOR_PORTRAIT_TINT], false, nullptr, kBlack);
	DrawLevelBadge(a, S, m_aOsc[0].m_fValue, pDraw, Vec2f(P.x, P.y), 0, m_aColors[COLOR_LEVEL_GLOW]);
	DrawClassIcon(cardSat, a, S, pDraw, Vec2f(P.x + P.w, P.y), kAlignTopRight);

	const UI32 n = m_aStatusIcons.GetCount();
	if (!m_bHideStatusIcons && (flags & OPCARD_STATUS_ICONS) && n > 0) {
		for (UI32 i = 0; i < n; ++i) {
			const float ix = P.x + P.w / 2.0f + kStatusIconStep * S * float(i) - kStatusIconStep * S * float(n - 1) / 2.0f;
			m_aStatusIcons[i].Draw(pDraw, Vec2f(ix, P.y + P.h), kAlignBottomCentre, kWhite, a, kStatusIconScale * S);
		}
	}
	if (!m_bHideBars)
		DrawMeters(UIRound(h / 60.0f), a, pDraw, M, flags, false, 0.0f, nullptr, kBlack, kBlack);

	if ((m_uiCardFlags & OPCARD_OTHER_STATION) && care.IsValid()) {
		pDraw->m_uiAlign = 0;
		SetDrawColor(kCareGrey, pDraw, std::clamp(0.5f * a, 0.0f, 1.0f));
		pDraw->DrawBox(R, BTNBOX_R10_FLAT_TL, BTNBOX_R10_FLAT_T, BTNBOX_R10_FLAT_L, 1, kAllCorners, 0);
		pDraw->m_uiAlign = kAlignCentre;
		SetDrawColor(kWhite, pDraw, a);
		pDraw->SelectFont(kCareFont);
		DrawUILabelFit(pDraw, M.x + M.w / 2.0f, M.y + M.h / 2.0f, 0, 0.9f * w,
			SLocString(String("slot_in_care")).GetString());
		pDraw->m_uiAlign = kAlignBottomCentre;
		care.Draw(pDraw, Vec2f(P.x + P.w / 2.0f, P.y + P.h - 4.0f), 0, DRAW_SCALE);
	}

	DrawLabel(S * 4.0f / 3.0f, a, pDraw, L);

	if (m_uiCardFlags & (OPCARD_RECRUIT_PRICE | OPCARD_ACTION_PRICE)) {
		const Vec2f p(P.x + P.w / 2.0f + m_PriceOffset.x, P.y + P.h + m_PriceOffset.y);
		Rect limit;
		if (!pDraw->GetClipRect(&limit))
			limit = pDraw->GetScreenRect();
		const float d = std::min({(p.x - kPriceHalfW) - limit.x, (limit.x + limit.w) - (p.x + kPriceHalfW),
			(p.y - kPriceHalfH) - limit.y, (limit.y + limit.h) - (p.y + kPriceHalfH)});
		if (d > 0.0f) {
			const float f = std::clamp(d / kPriceFade, 0.0f, 1.0f);
			const I64 price = std::llabs(I64(m_Info.m_iPrice));
			pDraw->PushClipRect(pDraw->GetScreenRect(), false);
			DrawPriceTagColored(pDraw, p, m_PriceText, m_PriceBg, m_PriceFg, CanPay(price), a * f, 0.5f + 0.32f * f,
				m_fTilt);
			pDraw->PopClipRect();
		}
	}

	if (m_Info.m_iStatus == OPINFO_MIA && TEXT_MIA_LARGE) {
		pDraw->m_uiAlign = kAlignCentre;
		SetDrawColor(kWhite, pDraw, a);
		pDraw->m_fDrawScale = kMiaScale;
		pDraw->m_fDrawAngle = kMiaTilt * m_fTilt;
		SUIImage(TEXT_MIA_LARGE).Draw(pDraw, Vec2f(P.x + P.w / 2.0f, P.y + 0.75f * P.h), DRAW_SCALE | DRAW_ROTATE, 0);
		pDraw->m_fDrawAngle = 0.0f;
	}

	if (m_uiCardFlags & OPCARD_EMPTY_PLACE) {
		pDraw->m_uiAlign = kAlignCentre;
		const Vec2f c(P.x + P.w / 2.0f, P.y + P.h / 2.0f);
		SetDrawColor(m_aColors[COLOR_PLUS_BG], pDraw, a);
		if (ICON_PLUS_BG)
			SUIImage(ICON_PLUS_BG).Draw(pDraw, c, 0, DRAW_SCALE);
		SetDrawColor(m_aColors[COLOR_PLUS_FG], pDraw, a);
		if (ICON_PLUS)
			SUIImage(ICON_PLUS).Draw(pDraw, c, 0, DRAW_SCALE);
	}

	if (m_fFlash > 0.004f) {
		pDraw->m_uiAlign = 0;
		SetDrawColor(Color4(std::clamp(m_fFlash * a, 0.0f, 1.0f), 1.0f, 1.0f, 1.0f), pDraw, 1.0f);
		pDraw->DrawBox(R, BTNBOX_R10_MEDIUM_TL, BTNBOX_R10_MEDIUM_T, BTNBOX_R10_MEDIUM_L, 1, kAllCorners, 0);
	}
}

void UIOperative::DrawLabel(float scale, float alpha, CDrawBase* pDraw, const Rect& rect) const {
	if (!pDraw)
		return;
	const SUIDrawState saved(pDraw);
	pDraw->SelectFont(scale <= 1.2f ? kLabelFont : kLabelFontLarge);
	SetDrawColor(kWhite, pDraw, alpha);
	pDraw->m_fDrawScale = scale;
	pDraw->m_uiAlign = kAlignCentre;
	DrawUILabelFit(pDraw, rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f, DRAW_SCALE, rect.w, m_NameText);
}

void UIOperative::DrawMeters(float r, float a, CDrawBase* pDraw, const Rect& rect, UI32 flags, bool bIcons, float b,
	const STraumaChange* pChange, const Color4& changeColor, const Color4& markerColor) const {
	if (!pDraw)
		return;
	struct SMeterKind {
		UI32 flag;
		SGenbox* pIcon;
		UI32 fill, bg;
		I32 shown, snapshot, limit, maximum, delta;
	};
	const STraumaChange none;
	const STraumaChange& change = pChange ? *pChange : none;
	const SMeterKind kinds[4] = {
		{OPCARD_HEALTH_BAR, ICON_HEALTH, COLOR_HEALTH_FILL, COLOR_HEALTH_BG, m_iShownHealth, m_Info.m_iHealth,
			m_Info.m_iHealthLimit, m_Info.m_iHealthMax, change.m_iHealth},
		{OPCARD_MORALE_BAR, ICON_DEFENSE, COLOR_MORALE_FILL, COLOR_MORALE_BG, m_iShownMorale, m_Info.m_iMorale,
			m_Info.m_iMoraleMax, m_Info.m_iMoraleMax, change.m_iMorale},
		{OPCARD_HAPPINESS_BAR, ICON_HAPPINESS, COLOR_HAPPINESS_FILL, COLOR_HAPPINESS_BG, m_iShownHappiness,
			m_Info.m_iHappiness, m_Info.m_iHappinessMax, m_Info.m_iHappinessMax, change.m_iHappiness},
		{OPCARD_EXPOSURE_BAR, ICON_EXPOSURE, COLOR_EXP_FILL, COLOR_EXP_BG, m_iShownExposure, m_Info.m_iExposure,
			m_Info.m_iExposureMax, m_Info.m_iExposureMax, change.m_iExposure},
	};
	const SMeterKind* rows[4];
	SMeterRow meterRows[4];
	UI32 n = 0;
	for (const SMeterKind& kind : kinds)
		if (flags & kind.flag)
			rows[n++] = &kind;
	if (n == 0)
		return;
	const SUIDrawState saved(pDraw);
	const float gap = n > 1 ? UIRound((rect.h - float(n) * r) / float(n - 1)) : 0.0f;
	const float iconShift = ICON_HEALTH ? UIRound(SUIImage(ICON_HEALTH).GetSize().x / 2.0f) + 4.0f : 4.0f;
	const Color4 clear(0.0f, 0.0f, 0.0f, 0.0f);
	for (UI32 i = 0; i < n; ++i) {
		SMeterRow& row = meterRows[i];
		row.m_Rect = Rect(rect.x, rect.y + float(i) * (r + gap), rect.w, r);
		row.m_Icon = SUIImage(rows[i]->pIcon);
		row.m_Marker = pChange && rows[i]->delta != 0 ? markerColor : clear;
		if (bIcons) {
			const Vec2f at(row.m_Rect.x, row.m_Rect.y + r / 2.0f);
			pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
			SetDrawColor(kWhite, pDraw, a);
			pDraw->m_fDrawScale = 0.5f;
			if (row.m_Icon.IsValid())
				row.m_Icon.Draw(pDraw, at, DRAW_SCALE, 0);
			if (row.m_Marker.a > kVisible && EVENTICON_CIRCLE) {
				SetDrawColor(row.m_Marker, pDraw, a);
				SUIImage(EVENTICON_CIRCLE).Draw(pDraw, at, DRAW_SCALE, 0);
			}
			row.m_Rect.x += iconShift;
			row.m_Rect.w -= iconShift;
		}
	}
	const Color4& borderColor = m_aColors[COLOR_METER_BORDER];
	for (UI32 i = 0; i < n; ++i) {
		const SMeterKind& kind = *rows[i];
		const Rect& row = meterRows[i].m_Rect;
		DrawMeter(a, pDraw, row, m_aColors[kind.fill], m_aColors[kind.bg], kMeterStripe, kind.shown, kind.limit,
			kind.maximum, 4, b, borderColor);
		if (kind.flag == OPCARD_HEALTH_BAR && kind.shown != kind.snapshot) {
			const Color4& healthFill = m_aColors[COLOR_HEALTH_FILL];
			const bool bRising = kind.shown < kind.snapshot;
			const Color4 bg = bRising ? Color4(healthFill.a * 0.4f, healthFill.r, healthFill.g, healthFill.b)
									  : Color4(0.8f, 1.0f, 1.0f, 1.0f);
			DrawMeter(a, pDraw, row, clear, bg, kMeterStripe, bRising ? kind.shown : kind.snapshot,
				bRising ? kind.snapshot : kind.shown, kind.maximum, 1, b, clear);
		}
		if (kind.delta != 0) {
			const I32 top = std::max(kind.maximum, 0);
			const I32 lo = std::clamp(std::min(kind.shown, kind.shown + kind.delta), 0, top);
			const I32 hi = std::clamp(std::max(kind.shown, kind.shown + kind.delta), 0, top);
			DrawRectOutline(a / 2.0f, pDraw, row, meterRows[i].m_Marker, b);
			DrawMeter(a, pDraw, row, clear, changeColor, kMeterStripe, lo, hi, kind.maximum, 1, b, clear);
		}
		if (kind.flag == OPCARD_EXPOSURE_BAR && kind.maximum > 0 && kind.shown >= kind.maximum) {
			// The glow is drawn at scale 1 whatever the rows left set.
			pDraw->m_fDrawScale = 1.0f;
			pDraw->m_uiAlign = kAlignCentre;
			const Color4& fill = m_aColors[COLOR_EXP_FILL];
			SetDrawColor(fill, pDraw, m_aOsc[2].m_fValue * a);
			if (BAR_GLOW_3X1_L && BAR_GLOW_3X1_C && BAR_GLOW_3X1_R) {
				const float caps = SUIImage(BAR_GLOW_3X1_L).GetSize().x + SUIImage(BAR_GLOW_3X1_R).GetSize().x;
				pDraw->DrawBar(Vec2f(row.x + row.w / 2.0f, row.y + row.h / 2.0f), BAR_GLOW_3X1_L, BAR_GLOW_3X1_C,
					BAR_GLOW_3X1_R, DRAW_SCALE, DRAW_SCALE, DRAW_SCALE, row.w + 0.75f * caps);
			}
		}
	}
}

// ---- the factory -------------------------------------------------------------------------------

TSmartPtr<UIOperative> CreateOperativeCard(CSimOperative* pOperative, UI32 flags, const String& station) {
	const char* chosen = "operative";
	if (pOperative) {
		if (flags & OPCARD_OTHER_STATION) {
			if (pOperative->GetStation().Equals(station))
				flags &= ~UI32(OPCARD_OTHER_STATION);
			else
				chosen = "operative_other_station";
		}
		IUIAppHost* pHost = GetUIAppHost();
		CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
		if ((flags & OPCARD_UNRECRUITABLE) && pSim && pSim->CanUnrecruit(pOperative))
			chosen = "operative_unrecruitable";
		if (flags & OPCARD_RECRUIT_PRICE)
			chosen = "operative_unrecruitable";
		if (pOperative->GetStatus() == OPSTATUS_EXPOSED)
			chosen = "operative_exposure_sick";
		if (pOperative->GetTrauma() > 3)
			chosen = "operative_traumatized";
		if (pOperative->GetStatus() == OPSTATUS_MIA)
			chosen = "operative_mia";
		if (flags & (OPCARD_HAPPINESS_BAR | OPCARD_EXPOSURE_BAR)) {
			flags &= ~UI32(OPCARD_HAPPINESS_BAR | OPCARD_EXPOSURE_BAR);
			flags |= pOperative->IsTourist() ? OPCARD_HAPPINESS_BAR : OPCARD_EXPOSURE_BAR;
		}
	}
	const DBRef styles = GetUIStyle("cardview_operative_hlist");
	return TSmartPtr<UIOperative>(new UIOperative(pOperative, styles.FindChild(chosen), flags));
}

} // namespace vorn
