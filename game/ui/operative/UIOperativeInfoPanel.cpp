/*
 * Lays out and draws the detail sheet of the operative whose card was given to SetCard: name bar,
 * portrait, three meters and a child view of cards. Place creates that child once and OnResize
 * divides the content area, while OnUpdate advances the pulse that lights the exposure meter.
 * OnDraw takes its values from the card's snapshot, but also looks the operative up in the running
 * simulation and stops after the name bar when it is not found there.
 */
#include "game/ui/operative/UIOperativeInfoPanel.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOpSheetCards.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIOperativeInfo, IUIItem);

namespace {

const Color4 kPanelWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr float kPanelTwoPi = 6.283f;
constexpr int kPanelNameFont = 12;
constexpr int kPanelLabelFont = 1;
constexpr UI32 kPanelLeftMiddle = ALIGN_LEFT | ALIGN_VCENTER;
constexpr UI32 kPanelCentre = ALIGN_HCENTER | ALIGN_VCENTER;
constexpr UI32 kPanelCentreBottom = ALIGN_HCENTER | ALIGN_BOTTOM;
constexpr UI32 kPanelTopRight = ALIGN_RIGHT | ALIGN_TOP;
constexpr float kPanelMiaScale = 0.65f;

StringW PanelText(const char* key) { return SLocString(String(key)).GetString(); }

} // namespace

UIOperativeInfo::UIOperativeInfo(const DBRef& style) { SetStyleNode(style); }

UIOperativeInfo::~UIOperativeInfo() {}

void UIOperativeInfo::ApplyStyle(const DBRef& style) {
	IUIItem::ApplyStyle(style);
	m_TitleBg = GetStyleColor(style, "col_title_bg", kPanelWhite);
	m_TitleText = GetStyleColor(style, "col_title_text", kPanelWhite);
}

void UIOperativeInfo::SetCard(UIOperative* pCard) {
	if (m_Card.Get() != pCard)
		m_Card = pCard;
}

UIOperative* UIOperativeInfo::GetCard() const { return m_Card.Get(); }

UIOpSheetCards* UIOperativeInfo::GetCards() const { return m_Cards.Get(); }

void UIOperativeInfo::Place(const Rect& frame, const String& placement) {
	(void)placement;
	// Later placements reuse the same cards and only lay them out. The child is added with an
	// empty rectangle, so OnResize has to follow to give it its real one.
	if (!m_Cards.Get()) {
		TSmartPtr<UIOpSheetCards> spCards(new UIOpSheetCards(this, GetStyleChild("card_view", DBRef())));
		m_Cards = spCards.Get();
		AddChild(spCards, String("cards"), Rect());
	}
	OnResize(frame);
}

void UIOperativeInfo::OnResize(const Rect& frame) {
	(void)frame;
	// The sizes come from m_Content, not from the frame passed in. Content of 1048 by 544 gives a
	// portrait 237 by 142 at x 24 and meters 371 wide at x 307. The cards start at y 202 and are
	// 342 high, ending exactly at the bottom.
	const float cw = m_Content.w, ch = m_Content.h;
	const float pw = UIRound((cw - 48.0f) * 0.26f) - 23.0f;
	const float ph = UIRound((ch - 44.0f) * 0.3f) - 8.0f;
	m_NameBar = Rect(0.0f, 0.0f, cw, NAME_BAR_HEIGHT);
	m_Portrait = Rect(24.0f, 44.0f, pw, ph);
	const float e = (cw - 48.0f) - (pw + 46.0f);
	const float f = UIRound(e * 0.55f) - 23.0f;
	m_Meters = Rect(pw + 70.0f, 56.0f, f, ph - 24.0f);
	m_CardsRect = Rect(24.0f, ph + 60.0f, cw - 48.0f, (ch - 44.0f) - (ph + 16.0f));
	// A resize before the first Place finds no cards yet; Place comes back here once they exist.
	if (UIOpSheetCards* pCards = m_Cards.Get())
		pCards->SetRect(m_CardsRect);
}

void UIOperativeInfo::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = float(ctx.m_fDt);
	// A frame's step is small: one turn brings the phase back into range.
	m_fPulsePhase += PULSE_SPEED * dt;
	if (m_fPulsePhase > kPanelTwoPi)
		m_fPulsePhase -= kPanelTwoPi;
	else if (m_fPulsePhase < 0.0f)
		m_fPulsePhase += kPanelTwoPi;
	// NaN fails both comparisons above and infinity survives the subtraction, so without this
	// reset one bad time step would spoil the pulse for good.
	if (!std::isfinite(m_fPulsePhase))
		m_fPulsePhase = 0.0f;
	// The sine is moved from -1..1 to 0..1 and then spread between the two limits, so phase 0
	// gives the value halfway between them.
	m_fPulse = PULSE_MIN + (std::sin(m_fPulsePhase) * 0.5f + 0.5f) * (PULSE_MAX - PULSE_MIN);
}

void UIOperativeInfo::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	const UIOperative* pCard = m_Card.Get();
	if (!pDraw || !pCard)
		return;
	const SUIDrawState saved(pDraw);
	const float a = std::clamp(float(ctx.m_fAlpha * m_fAlpha), 0.0f, 1.0f);
	const SOperativeInfo& info = pCard->GetInfo();
	// The stored rectangles are relative to the content area and become screen positions on each
	// draw, so moving the panel needs no new layout.
	const Vec2f o(ctx.m_vOrigin.x + m_Content.x, ctx.m_vOrigin.y + m_Content.y);
	const Rect N(m_NameBar.x + o.x, m_NameBar.y + o.y, m_NameBar.w, m_NameBar.h);
	const Rect P(m_Portrait.x + o.x, m_Portrait.y + o.y, m_Portrait.w, m_Portrait.h);
	const Rect M(m_Meters.x + o.x, m_Meters.y + o.y, m_Meters.w, m_Meters.h);
	pDraw->m_fDrawScale = 1.0f;

	pDraw->m_uiAlign = kPanelLeftMiddle;
	SetDrawColor(m_TitleBg, pDraw, a);
	// The bar needs all three of its pieces; without them the name is still drawn, just with no
	// bar behind it.
	if (NAMEBAR_L && NAMEBAR_C && NAMEBAR_R)
		pDraw->DrawBar(Vec2f(N.x, N.y + N.h / 2.0f), NAMEBAR_L, NAMEBAR_C, NAMEBAR_R, 0, 0, 0, N.w);
	pDraw->SelectFont(kPanelNameFont);
	SetDrawColor(m_TitleText, pDraw, a);
	pDraw->m_uiAlign = kPanelCentre;
	if (!info.m_sNameKey.IsEmpty())
		DrawUILabelFit(pDraw, N.x + N.w / 2.0f, N.y + N.h / 2.0f, 0, N.w, SLocString(info.m_sNameKey).GetString());

	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	// The snapshot can outlast its operative, so the id is looked up on each draw and the pointer
	// is not kept. Leaving early still restores the batcher through saved.
	const CSimOperative* pOp = pSim && !info.m_sName.IsEmpty() ? pSim->FindOperative(info.m_sName.GetText()) : nullptr;
	if (!pOp)
		return;

	const Rect Pi(P.x + 2.0f, P.y + 2.0f, std::max(P.w - 4.0f, 0.0f), std::max(P.h - 4.0f, 0.0f));
	float sPortrait = 1.0f, sCard = 1.0f;
	pCard->GetSaturation(&sPortrait, &sCard);
	// The level passed is the trauma, and with no change given there are no quarters to preview.
	pCard->DrawPortrait(sPortrait, pCard->GetCardSaturation(), a, pDraw, Pi, info.m_iTrauma, pCard->GetPortraitTint(),
		true, nullptr, Color4(1.0f, 0.0f, 0.0f, 0.0f));
	// The top drops by 12 while the bottom stays, because the badge and class captions stand on
	// this upper edge and need room above it.
	const Rect Q(Pi.x, Pi.y + 12.0f, Pi.w, Pi.h - 12.0f);

	if (info.m_iStatus == OPINFO_MIA && TEXT_MIA_LARGE) {
		pDraw->m_uiAlign = kPanelCentre;
		SetDrawColor(kPanelWhite, pDraw, a);
		pDraw->m_fDrawScale = kPanelMiaScale;
		// One constant sets both the size and the height of the mark: for a portrait 142 high, Q
		// is 126 high and the mark is centred about 82 below its top. The scale goes back to 1 for
		// what follows.
		pDraw->DrawGenboxAt(TEXT_MIA_LARGE, DRAW_SCALE, 0, Q.x + Q.w / 2.0f, Q.y + kPanelMiaScale * Q.h);
		pDraw->m_fDrawScale = 1.0f;
	}

	const SUIImage badge = GetLevelBadge(info.m_iLevel, UI_BADGE_INVERTED);
	// A level without a badge loses its caption too, since the caption is centred on the badge and
	// fitted to its width.
	if (badge.IsValid()) {
		pDraw->m_uiAlign = 0;
		SetDrawColor(kPanelWhite, pDraw, a);
		badge.Draw(pDraw, Vec2f(Q.x, Q.y), 0, 0);
		const float bw = badge.GetSize().x;
		pDraw->m_uiAlign = kPanelCentreBottom;
		pDraw->SelectFont(kPanelLabelFont);
		DrawUILabelFit(pDraw, Q.x + bw / 2.0f, Q.y, 0, bw, PanelText("level_title"));
	}

	pCard->DrawClassIcon(1.0f, a, 1.0f, pDraw, Vec2f(Q.x + Q.w, Q.y), kPanelTopRight);
	const SUIImage classIcon = pCard->GetClassIcon();
	if (classIcon.IsValid()) {
		const float iw = classIcon.GetSize().x;
		pDraw->m_uiAlign = kPanelCentreBottom;
		SetDrawColor(kPanelWhite, pDraw, a);
		pDraw->SelectFont(kPanelLabelFont);
		// The icon hangs from the right corner, so its middle is half its width to the left: 20 in
		// for an icon 40 wide.
		DrawUILabelFit(pDraw, Q.x + Q.w - iw / 2.0f, Q.y, 0, iw, PanelText("class_title"));
	}

	// Three rows and their two gaps stay inside the meter rectangle, above
	// the group row's headings, whatever size the atlas gives the icons.
	const float icon = MeterIconHeight(M.h);
	// Each row starts where the one before it ended plus the gap, using the height that row
	// answered, so the order of these calls is the order on screen.
	Vec2f row(M.x, M.y);
	row.y += pCard->DrawHealthRow(pDraw, row, M.w, a, 0.0f, icon) + METER_GAP;
	row.y += pCard->DrawMoraleRow(pDraw, row, M.w, a, 0.0f, icon) + METER_GAP;
	// A tourist gets happiness in place of exposure, chosen from the live operative. The flag
	// records which row was drawn, and only the exposure row receives the pulse.
	m_bDrewHappiness = pOp->IsTourist();
	if (m_bDrewHappiness)
		pCard->DrawHappinessRow(pDraw, row, M.w, a, 0.0f, icon);
	else
		pCard->DrawExposureRow(pDraw, row, M.w, a, m_fPulse, icon);

	if (GFX_CHARSHEETCLIP) {
		// The clip is widened to the screen so that this piece may reach past the panel's own
		// area. The pop belongs to the same branch, which keeps the clip stack balanced when the
		// picture is absent.
		pDraw->PushClipRect(pDraw->GetScreenRect(), false);
		pDraw->m_uiAlign = 0;
		SetDrawColor(kPanelWhite, pDraw, a);
		pDraw->DrawGenboxAt(GFX_CHARSHEETCLIP, 0, 0, o.x + m_Content.w - CLIP_RIGHT, o.y + CLIP_TOP);
		pDraw->PopClipRect();
	}
}

} // namespace vorn
