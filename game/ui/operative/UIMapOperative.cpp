/*
 * Draws the squad panel's operative card from a snapshot and a few animated values. OnUpdate
 * refreshes the snapshot and moves the pulse, the highlight and the lost time; OnDraw only reads
 * them and mixes its colours, fades and outline from them. SetChange and MarkLost supply the
 * inputs and draw nothing themselves. The parts shared with other cards, such as portrait, label
 * and meters, are drawn by calls that receive these mixed values, and the speech bubble goes on
 * top at the end.
 */
#include "game/ui/operative/UIMapOperative.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/Simulation.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIMapOperative, UIOperative);

namespace {

constexpr float kPulseSpeed = 8.0f;
// The highlight keeps less of its remaining distance on the way in than on the way out, so a
// preview appears faster than it fades.
constexpr float kHighlightInKeep = 0.85f;
constexpr float kHighlightOutKeep = 0.9f;
constexpr float kMapVisible = 0.005f;
constexpr float kOutlineGrow = 4.0f;
constexpr float kOutlineScale = 0.5f;
constexpr float kStampScale = 0.45f;
constexpr float kStampTilt = 1.2f;
constexpr int kSpeechFont = 9;
constexpr float kSpeechScale = 0.75f;
constexpr float kSpeechWrap = 240.0f;
constexpr UI32 kSpeechFlags = 0x2008;
constexpr UI32 kMapCorners = 15;
constexpr UI32 kMapAlignCentre = ALIGN_HCENTER | ALIGN_VCENTER;
const Color4 kMapWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color4 kMapBlack(1.0f, 0.0f, 0.0f, 0.0f);
const Color4 kBubble(1.0f, 0.75f, 0.75f, 0.65f);

// Mixes the alpha along with the colours and does not limit t, so callers pass a value from 0 to
// 1.
Color4 Lerp(const Color4& a, const Color4& b, float t) {
	return Color4(a.a + (b.a - a.a) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}

CSimulation* MapSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

} // namespace

UIMapOperative::UIMapOperative(const ISimOperative* pOperative, const DBRef& style, UI32 flags)
	: UIOperative(pOperative, style, flags) {
	// The flag is swapped in the stored card flags, which OnDraw hands to DrawMeters. Without an
	// operative the flags stay as given.
	if ((m_uiCardFlags & OPCARD_EXPOSURE_BAR) && pOperative && pOperative->IsTourist())
		m_uiCardFlags = (m_uiCardFlags & ~UI32(OPCARD_EXPOSURE_BAR)) | OPCARD_HAPPINESS_BAR;
	m_Pulse.Set(kPulseSpeed, 0.0f, 0.0f, 1.0f);
}

UIMapOperative::~UIMapOperative() {}

void UIMapOperative::ApplyStyle(const DBRef& style) {
	UIOperative::ApplyStyle(style);
	m_ColHighlight = GetStyleColor(style, "col_highlight", kMapWhite);
}

void UIMapOperative::SetChange(const STraumaChange& change) {
	if (change.m_bActive) {
		m_Change = change;
		return;
	}
	// The health and morale deltas must survive: OnDraw picks green or red from them while the
	// highlight fades, and cleared deltas would turn a fading gain red. The incapacitated flag is
	// cleared at once because its pulse on the portrait is not weakened by the highlight.
	m_Change.m_bActive = 0;
	m_Change.m_bIncapacitated = 0;
}

void UIMapOperative::MarkLost() { m_bLost = true; }

void UIMapOperative::OnUpdate(SUIUpdateContext& ctx) {
	UIOperative::OnUpdate(ctx);
	const float dt = float(ctx.m_fDt);
	m_Pulse.Update(dt);
	if (CSimulation* pSim = MapSimulation())
		if (CSimSquad* pSquad = pSim->GetSquad())
			if (const CSimOperative* pMember = pSquad->FindOrgOperative(m_Info.m_sName))
				ReadOperative(pMember);
	m_fHighlight = m_Change.m_bActive ? UIStepToward(m_fHighlight, 1.0f, kHighlightInKeep, dt)
									  : UIStepToward(m_fHighlight, 0.0f, kHighlightOutKeep, dt);
	// The clamp holds the time at 1 once a second has passed, which keeps the stamp fully shown
	// from then on.
	if (m_bLost)
		m_fLostTime = std::clamp(m_fLostTime + dt, 0.0f, 1.0f);
}

void UIMapOperative::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const SUIDrawState saved(pDraw);
	const float a = std::clamp(ctx.m_fAlpha * m_fAlpha, 0.0f, 1.0f);
	const Rect R(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	const float x = R.x, y = R.y, w = R.w, h = R.h;

	Color4 tint = GetPortraitTint();
	Color4 frame = GetColor(COL_FRAME);
	float f = 1.0f, portraitSat = 1.0f;
	// Stays 0 until the card is marked lost, so the stamp test further down needs no look at
	// m_bLost.
	const float t = m_fLostTime;
	if (m_bLost) {
		// The portrait loses its colour at once while the rest follows t: at t = 0.25 the frame
		// has a saturation of 0.75 and the meters and the f given to the portrait are at 0.75.
		tint = Lerp(GetUIColor("portrait_tint_trauma"), kMapWhite, t);
		frame = Desaturate(frame, 1.0f - t);
		f = 1.0f - t;
		portraitSat = 0.0f;
	}
	pDraw->m_uiAlign = 0;
	SetDrawColor(frame, pDraw, a);
	if (BG_CARD_CHAR_MAP)
		SUIImage(BG_CARD_CHAR_MAP).DrawStretched(pDraw, R, 0, 0);

	// The portrait takes the upper 59.5 percent and the label and meters the rest. A card of 200
	// by 320 gives top = 190, a portrait of 184 by 177 at (8, 13) and a lower area of 170 by 120
	// at (15, 192).
	const float top = UIRound(0.595f * h);
	const float dx = UIRound(w / 25.0f), dy = UIRound(h / 25.0f);
	const Rect P(x + dx, y + dy, w - 2.0f * dx, top - dy);
	const float e = UIRound(0.075f * w);
	const Rect Bi(x + e, y + top + 2.0f, w - 2.0f * e, (h - top) - 10.0f);
	// Scale of the badge, the class icon and the label, 1 for a card 320 high.
	const float S = h / 320.0f;
	const float pulse = m_Pulse.m_fValue;

	// Comes after the lost colours on purpose of order: a previewed incapacity replaces the tint
	// and the saturation set for a lost operative.
	if (m_Change.m_bIncapacitated) {
		tint = Lerp(kMapWhite, GetUIColor("portrait_tint_incapacitated"), pulse);
		portraitSat = 1.0f - pulse;
	}

	// Squaring keeps the glow low for most of the pulse and makes its peak sharper: at full
	// highlight a pulse of 0.5 gives 0.25, and the gain colour is then 0.125, 0.625, 0.125.
	const float s = (m_fHighlight * pulse) * (m_fHighlight * pulse);
	Color4 change, marker;
	// A rise in either value is enough for green; red is left for changes with no rise in health
	// or morale.
	if (m_Change.m_iHealth > 0 || m_Change.m_iMorale >= 1) {
		change = Color4(m_fHighlight, 0.5f * s, 0.5f + 0.5f * s, 0.5f * s);
		marker = Color4(s, 0.5f, 1.0f, 0.5f);
	} else {
		change = Color4(m_fHighlight, 0.5f + 0.5f * s, 0.5f * s, 0.0f);
		marker = Color4(s, 1.0f, 0.3f, 0.3f);
	}

	// The pulse moves the outline between 60 and 100 percent of its strength, so it does not
	// vanish between beats. Only the highlight takes it down to nothing.
	const float o = m_ColHighlight.a * (0.6f + 0.4f * pulse) * m_fHighlight;
	if (o > kMapVisible) {
		pDraw->m_uiAlign = 0;
		SetDrawColor(Color4(o, m_ColHighlight.r, m_ColHighlight.g, m_ColHighlight.b), pDraw, a);
		pDraw->m_fDrawScale = kOutlineScale;
		pDraw->DrawBox(Rect(x - kOutlineGrow, y - kOutlineGrow, w + 2.0f * kOutlineGrow, h + 2.0f * kOutlineGrow),
			CARDS_OUTLINE_TL, CARDS_OUTLINE_T, CARDS_OUTLINE_L, 0, kMapCorners, DRAW_SCALE);
		pDraw->m_fDrawScale = 1.0f;
	}

	// Trauma that has already happened but is not yet shown goes before the preview. With 3 in the
	// snapshot and 1 shown, a rise of 2 is passed and blinks between white and black.
	if (m_Info.m_iTrauma > m_iShownTrauma) {
		STraumaChange rise;
		rise.SetDelta(m_Info.m_iTrauma - m_iShownTrauma);
		DrawPortrait(portraitSat, f, a, pDraw, P, m_iShownTrauma, tint, false, &rise, m_bBlinkOn ? kMapWhite : kMapBlack);
	} else {
		DrawPortrait(portraitSat, f, a, pDraw, P, m_iShownTrauma, tint, false, &m_Change, change);
	}
	DrawLevelBadge(a, S, m_aOsc[0].m_fValue, pDraw, Vec2f(P.x, P.y), 0, m_aColors[COLOR_LEVEL_GLOW]);
	DrawClassIcon(portraitSat, a, S, pDraw, Vec2f(P.x + P.w, P.y), ALIGN_RIGHT | ALIGN_TOP);

	// The label takes a third of the lower area and the meters the rest less 8: a height of 120
	// gives 40 and 72.
	const float labelH = UIRound(0.33f * Bi.h);
	DrawLabel(0.8f * S, a, pDraw, Rect(Bi.x, Bi.y, Bi.w, labelH));
	const Rect meters(Bi.x, Bi.y + labelH, Bi.w, Bi.h - labelH - 8.0f);
	DrawMeters(UIRound(h / 30.0f), a * f, pDraw, meters, m_uiCardFlags, true, 1.0f, &m_Change, change, marker);

	if (t > kMapVisible && TEXT_MIA_LARGE) {
		pDraw->m_uiAlign = kMapAlignCentre;
		SetDrawColor(Color4(t, 1.0f, 1.0f, 1.0f), pDraw, a);
		pDraw->m_fDrawScale = kStampScale;
		pDraw->m_fDrawAngle = kStampTilt * m_fTilt;
		SUIImage(TEXT_MIA_LARGE).Draw(pDraw, Vec2f(meters.x + meters.w / 2.0f, meters.y + meters.h / 2.0f),
			DRAW_SCALE | DRAW_ROTATE, 0);
		// The angle and scale go back to neutral before the speech bubble is drawn.
		pDraw->m_fDrawAngle = 0.0f;
		pDraw->m_fDrawScale = 1.0f;
	}
	DrawSpeech(pDraw, R, a);
}

void UIMapOperative::DrawSpeech(CDrawBase* pDraw, const Rect& r, float a) const {
	CSimulation* pSim = MapSimulation();
	// The speech is looked up in the barracks by name on each draw, not taken from the snapshot.
	// An operative who is not found there, or has nothing to say, gets no bubble.
	CSimStation* pBarracks = pSim ? pSim->GetBarracksStation() : nullptr;
	const CSimOperative* pOp = pBarracks ? pBarracks->FindOperative(m_Name.GetText()) : nullptr;
	if (!pOp || pOp->GetSpeech().IsEmpty())
		return;
	const StringW text = SLocString(pOp->GetSpeech()).GetString();
	pDraw->SelectFont(kSpeechFont);
	pDraw->m_fDrawScale = kSpeechScale;
	// The text flags are kept because they are changed twice, once to measure and once to draw.
	// Both times need the same font, flags and wrap width, or the measured height would not fit
	// the drawn text.
	const UI32 flags = pDraw->m_uiTextFlags;
	pDraw->m_uiTextFlags = kSpeechFlags;
	const float textH = MeasureUILabelHeight(pDraw, text, kSpeechWrap) * kSpeechScale;
	pDraw->m_uiTextFlags = flags;
	// The box grows with the text but is at least 48 high: a scaled height of 75 gives 99, one of
	// 15 gives 48.
	const Rect box(r.x + 150.0f, r.y + 75.0f, 260.0f, std::max(textH + 24.0f, 48.0f));
	const Rect inner(box.x + 10.0f, box.y + 5.0f, box.w - 20.0f, box.h - 10.0f);

	// The bubble starts 150 right of the card's left edge and its shadow reaches 60 further out on
	// each side, so the clip is set to the whole screen while they are drawn.
	pDraw->PushClipRect(pDraw->GetScreenRect(), false);
	pDraw->m_fDrawScale = 0.5f;
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(0.4f, 0.0f, 0.0f, 0.0f), pDraw, a);
	pDraw->DrawBox(Rect(box.x - 60.0f, box.y - 60.0f, box.w + 120.0f, box.h + 120.0f), BOX_SHADOW_L_TOPLEFT,
		BOX_SHADOW_L_TOP, BOX_SHADOW_L_LEFT, 1, kMapCorners, DRAW_SCALE);
	SetDrawColor(kBubble, pDraw, a);
	pDraw->DrawBox(box, BTNBOX_R10_MEDIUM_TL, BTNBOX_R10_MEDIUM_T, BTNBOX_R10_MEDIUM_L, 1, kMapCorners, DRAW_SCALE);
	// The pointer narrows from the bubble's left edge to the card's middle.
	const float mid = box.y + box.h / 2.0f;
	const Vec2f tip(r.x + r.w / 2.0f + 10.0f, r.y + r.h / 2.0f - 35.0f);
	const Color4 black(a, 0.0f, 0.0f, 0.0f);
	// The last two corners are the same point, which makes the quad a triangle. The black one is
	// 10 high at its base and the fill over it 7, which leaves a dark edge of 1.5 above and below.
	pDraw->FillGradientQuad({box.x + 4.0f, mid - 5.0f, black}, {box.x + 4.0f, mid + 5.0f, black}, {tip.x, tip.y, black},
		{tip.x, tip.y, black});
	// These corners carry their own colours, so the card's alpha is multiplied in by hand.
	const Color4 fill(kBubble.a * a, kBubble.r, kBubble.g, kBubble.b);
	pDraw->FillGradientQuad({box.x + 5.0f, mid - 3.5f, fill}, {box.x + 5.0f, mid + 3.5f, fill},
		{tip.x + 2.0f, tip.y + 1.5f, fill}, {tip.x + 2.0f, tip.y + 1.5f, fill});
	pDraw->PopClipRect();

	pDraw->PushClipRect(inner, false);
	SetDrawColor(Color4(0.8f, 0.0f, 0.0f, 0.0f), pDraw, a);
	SetDrawColor2(Color4(0.8f, 0.5f, 0.0f, 0.0f), pDraw, a);
	pDraw->m_uiAlign = kMapAlignCentre;
	pDraw->SelectFont(kSpeechFont);
	// The box pieces were drawn at 0.5; the text needs the scale it was measured with.
	pDraw->m_fDrawScale = kSpeechScale;
	pDraw->m_uiTextFlags = kSpeechFlags;
	DrawUILabelWrapped(pDraw, inner.x + inner.w / 2.0f, inner.y + inner.h / 2.0f, kSpeechWrap, DRAW_SCALE, text);
	pDraw->m_uiTextFlags = flags;
	pDraw->PopClipRect();
}

} // namespace vorn
