#include "game/ui/operative/UIOperative.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIPriceTag.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/style/UIVertexFx.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIOperative, IUIListViewItem);
VORN_DEFINE_CLASS(UIDragOperative, IUIDragContainer);

namespace {

// Eased motion per 1/60 s: the share of the distance left that remains.
constexpr float kScaleKeep = 0.8f;
constexpr float kFlashKeep = 0.95f;
constexpr float kShrunkScale = 0.05f;
// The smallest side a dragged card is drawn with.
constexpr float kDragMinSide = 128.0f;

float EaseTowards(float value, float target, float keep, float dt) {
	return value + (target - value) * (1.0f - std::pow(keep, 60.0f * dt));
}

// Puts the batcher's alignment, colour, scale and font back as they were.
struct SCardDrawState {
	explicit SCardDrawState(CDrawBase* p)
		: pDraw(p), align(p->m_uiAlign), color(p->m_auiColors[0]), scale(p->m_fDrawScale), font(p->GetCurrentFontIndex()) {}
	~SCardDrawState() {
		pDraw->m_uiAlign = align;
		pDraw->m_auiColors[0] = color;
		pDraw->m_fDrawScale = scale;
		pDraw->SelectFont(font);
	}
	CDrawBase* pDraw;
	UI32 align;
	UI32 color;
	float scale;
	int font;
};

bool CanPay(I32 price) {
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	return pSim && I64(static_cast<const ISimulation*>(pSim)->GetResources().GetFunds()) >= I64(price);
}

} // namespace

// ---- the snapshot -----------------------------------------------------------------------------

void IUIOperativeInfo::ReadOperative(const CSimOperative* pOperative, UI32 flags) {
	if (!pOperative)
		return;
	SOperativeInfo& info = m_Info;
	// The stat rows are looked up by class and levels: a refresh that finds
	// those unchanged keeps the maximum it read before.
	const bool bSameRows = m_bRead && info.m_sName.Equals(pOperative->GetId()) && info.m_sRole.Equals(pOperative->GetRole()) &&
		info.m_iLevel == I32(pOperative->GetLevel()) && info.m_iWeaponLevel == I32(pOperative->GetWeaponLevel()) &&
		info.m_iArmorLevel == I32(pOperative->GetArmorLevel());
	info.m_sName = pOperative->GetId();
	info.m_sRole = pOperative->GetRole();
	const ISimOperativeAppearance* pLook = pOperative->GetAppearance();
	info.m_sNameKey = pLook ? pLook->GetNameKey() : String();
	info.m_sStation = pOperative->GetStation();
	info.m_iLevel = I32(pOperative->GetLevel());
	info.m_iStatus = I32(pOperative->GetStatus());
	info.m_iTrauma = I32(pOperative->GetTrauma());
	info.m_iExposure = I32(pOperative->GetExposure());
	if (!bSameRows)
		info.m_iExposureMax = I32(pOperative->GetStats().exposure_max);
	info.m_iWeaponLevel = I32(pOperative->GetWeaponLevel());
	info.m_iArmorLevel = I32(pOperative->GetArmorLevel());
	m_bRead = true;
	info.m_bTourist = pOperative->IsTourist();
	info.m_bWeaponBelowLevel = !info.m_bTourist && info.m_iWeaponLevel < info.m_iLevel;
	info.m_bArmorBelowLevel = !info.m_bTourist && info.m_iArmorLevel < info.m_iLevel;
	info.m_bHappinessBar = (flags & OPCARD_HAPPINESS_BAR) != 0;
}

// ---- the card ---------------------------------------------------------------------------------

UIOperative::UIOperative(CSimOperative* pOperative, const DBRef& style, UI32 flags)
	: IUIListViewItem(style, EmptyString()), m_uiCardFlags(flags) {
	SetStyleNode(style);
	ReadOperative(pOperative, flags);
	m_Name = m_Info.m_sName;
}

UIOperative::~UIOperative() {}

void UIOperative::ApplyStyle(const DBRef& style) {
	IUIListViewItem::ApplyStyle(style);
	m_CardBg.ReadFromStyle(style, "bg");
	m_ColCardBg = GetStyleColor(style, "col_bg", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	m_ColName = GetStyleColor(style, "col_name", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	m_NameFont.ReadFromStyle(style, "font_name", "medium_bold_upper");
}

void UIOperative::Refresh(const CSimOperative* pOperative) { ReadOperative(pOperative, m_uiCardFlags); }

void UIOperative::OnUpdate(SUIUpdateContext& ctx) {
	IUIListViewItem::OnUpdate(ctx);
	const float dt = ctx.m_fDt;
	switch (m_iAnimState) {
	case OPANIM_SHRINK:
		m_fScale = EaseTowards(m_fScale, kShrunkScale, kScaleKeep, dt);
		break;
	case OPANIM_SHOW:
		// Whole at once, with the flash at full strength.
		m_fAlpha = 1.0f;
		m_fScale = 1.0f;
		m_fCardFlash = 1.0f;
		m_iAnimState = OPANIM_NORMAL;
		break;
	case OPANIM_FADE_OUT:
		m_fAlpha = EaseTowards(m_fAlpha, 0.0f, kScaleKeep, dt);
		break;
	case OPANIM_COLLAPSE:
		m_fScale = EaseTowards(m_fScale, 0.0f, kScaleKeep, dt);
		m_fCollapse = EaseTowards(m_fCollapse, 1.0f, kScaleKeep, dt);
		break;
	default:
		m_fAlpha = EaseTowards(m_fAlpha, 1.0f, kScaleKeep, dt);
		m_fScale = EaseTowards(m_fScale, 1.0f, kScaleKeep, dt);
		break;
	}
	m_fCardFlash *= std::pow(kFlashKeep, 60.0f * dt);
}

void UIOperative::DrawCard(CDrawBase* pDraw, const Rect& rect, float alpha) const {
	if (!pDraw)
		return;
	const SCardDrawState saved(pDraw);
	const float a = Clamp01(alpha);
	pDraw->m_uiAlign = 0;
	m_CardBg.Draw(pDraw, rect, m_ColCardBg, a);
	if (IsEmptyPlace())
		return;
	StringW name = SLocString(m_Info.m_sNameKey).GetString();
	if (m_Info.m_sNameKey.IsEmpty())
		name = SLocString(m_Info.m_sName).GetString();
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_TOP;
	m_NameFont.Apply(pDraw);
	SetDrawColor(m_ColName, pDraw, a);
	DrawUILabelFit(pDraw, rect.x + rect.w * 0.5f, rect.y + 12.0f, 0, std::max(rect.w - 16.0f, 0.0f), name);
	if (m_bHasPrice)
		DrawPriceTag(pDraw, Vec2f(rect.x + rect.w * 0.5f, rect.y + rect.h - 36.0f), m_iPrice, CanPay(m_iPrice), a, 1.0f, 0.0f);
}

void UIOperative::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = Clamp01(ctx.m_fAlpha * m_fAlpha);
	if (a <= 0.0f || m_fScale <= 0.0f)
		return;
	const Rect f(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	const float w = f.w * m_fScale, h = f.h * m_fScale;
	const Rect r(f.x + (f.w - w) * 0.5f, f.y + (f.h - h) * 0.5f, w, h);
	DrawCard(pDraw, r, a);
	const float mark = std::max(m_fCardFlash, IsSelected() ? 1.0f : 0.0f);
	if (mark > 0.005f && !IsEmptyPlace()) {
		const SCardDrawState saved(pDraw);
		pDraw->m_uiAlign = 0;
		GetFrameBox().Draw(pDraw, r, m_bSelected ? m_ColFrameSelected : GetColor(COL_FRAME), a * mark);
	}
}

IUIItem* UIOperative::CreateDragItem() { return new UIDragOperative(this); }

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
		if (pOperative->GetTrauma() >= 4)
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

// ---- the dragged card -----------------------------------------------------------------------------

UIDragOperative::UIDragOperative(UIOperative* pCard) : m_spCard(pCard) {}

UIDragOperative::~UIDragOperative() {}

void UIDragOperative::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	UIOperative* pCard = m_spCard;
	if (!pDraw || !pCard)
		return;
	const Rect& card = pCard->GetFrame();
	const float w = std::max(card.w, kDragMinSide), h = std::max(card.h, kDragMinSide);
	const Vec2f top(ctx.m_vOrigin.x + GetPosition().x, ctx.m_vOrigin.y + GetPosition().y);
	const Vec2f pivot(top.x + GetGrabOffset().x, top.y + GetGrabOffset().y);
	const float k = 1.0f + 0.2f * GetLift();
	const float c = std::cos(GetTilt()) * k, s = std::sin(GetTilt()) * k;
	// p' = pivot + R k (p - pivot), applied to the card drawn unturned.
	SUIMatrix34 turn {};
	turn.m[0][0] = c;
	turn.m[0][1] = s;
	turn.m[1][0] = -s;
	turn.m[1][1] = c;
	turn.m[2][2] = 1.0f;
	turn.m[3][0] = pivot.x - (c * pivot.x - s * pivot.y);
	turn.m[3][1] = pivot.y - (s * pivot.x + c * pivot.y);
	pDraw->SetVertexCallback(TransformVertex, &turn);
	pCard->DrawCard(pDraw, Rect(top.x, top.y, w, h), GetDragAlpha() * Clamp01(ctx.m_fAlpha));
	pDraw->ClearVertexCallback();
}

} // namespace vorn
