/*
 * Draws a seven-cell bar with a travelling marker and a signed number, both fed by the drama of
 * the operatives in one simulation station. Style colours are read first, Place turns them into
 * the cells' gradient and resets the animation, OnUpdate polls the station and moves value,
 * marker, fade and lifts, and OnDraw only reads that state. Colours applied after Place do not
 * reach the cells until the next Place.
 */
#include "game/ui/basecamp/UIGroupHarmonyCtrl.h"

#include "engine/core/math/Math.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorn {

VORN_DEFINE_CLASS(UIGroupHarmonyCtrl, IUICtrl);

namespace {

constexpr I32 kNumberFont = 11;
constexpr I32 kTitleFont = 4;
constexpr float kTraitsScale = 0.585f;

// Blends linearly, alpha included. Color4 takes alpha first, so the argument order a, r, g, b must
// stay. t is not clamped; the callers keep it within 0 to 1.
Color4 MixColor(const Color4& from, const Color4& to, float t) {
	return Color4(from.a + (to.a - from.a) * t, from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
		from.b + (to.b - from.b) * t);
}

// The batcher's settings the bar changes, put back when it is done.
struct SHarmonyDrawState {
	explicit SHarmonyDrawState(CDrawBase* p)
		: pDraw(p), align(p->m_uiAlign), color(p->m_auiColors[0]), scale(p->m_fDrawScale), font(p->GetCurrentFontIndex()) {}
	~SHarmonyDrawState() {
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

} // namespace

UIGroupHarmonyCtrl::UIGroupHarmonyCtrl(const DBRef& style) : IUICtrl(nullptr) { SetStyleNode(style); }

UIGroupHarmonyCtrl::~UIGroupHarmonyCtrl() {}

void UIGroupHarmonyCtrl::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	const Color4 white(1.0f, 1.0f, 1.0f, 1.0f);
	m_ColBg = GetStyleColor(style, "col_bg", white);
	m_Bg.ReadFromStyle(style, "bg");
	m_aColBar[0] = GetStyleColor(style, "col_bar_l", white);
	m_aColBar[1] = GetStyleColor(style, "col_bar_c", white);
	m_aColBar[2] = GetStyleColor(style, "col_bar_r", white);
}

void UIGroupHarmonyCtrl::Place(const Rect& frame, const String& placement) {
	IUICtrl::Place(frame, placement);
	m_iValue = 0;
	m_iMarker = -1;
	m_fStepTimer = 0.0f;
	m_fTextAlpha = 0.0f;
	for (I32 i = 0; i < CELLS; ++i) {
		m_aCells[i].m_fLift = 0.0f;
		// Cell 0 gets the pure left colour, cell 3 the centre one and cell 6 the right one; cell 1
		// is a third of the way from left to centre. Another cell count would need this split
		// changed too.
		m_aCells[i].m_Color = i < 3 ? MixColor(m_aColBar[0], m_aColBar[1], float(i) / 3.0f)
									: MixColor(m_aColBar[1], m_aColBar[2], float(i - 3) / 3.0f);
	}
}

void UIGroupHarmonyCtrl::OnUpdate(SUIUpdateContext& ctx) {
	IUICtrl::OnUpdate(ctx);
	const float dt = ctx.m_fDt;
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	CSimStation* pStation = pSim ? pSim->FindStation("deployment") : nullptr;
	if (!pStation)
		return;
	const ISimStation& station = *pStation;
	bool bEmpty = true;
	for (UI32 i = 0, count = station.GetSlotCount(); i < count && bEmpty; ++i)
		bEmpty = station.GetOperative(i) == nullptr;
	const I32 drama = std::clamp(pSim->GetSquadDrama(pStation), -3, 3);
	m_iValue = -drama;
	// Three minus the drama: drama 2 gives value -2 and cell 1, drama -3 gives value 3 and cell 6.
	// Target -1 lies left of the bar, where no cell index matches the marker.
	const I32 target = bEmpty ? -1 : std::clamp(CELLS / 2 - drama, 0, CELLS - 1);
	m_fTextAlpha = Clamp01(m_fTextAlpha + (drama != 0 ? 4.0f : -4.0f) * dt);
	if (m_fStepTimer > 0.0f) {
		m_fStepTimer -= dt;
	} else {
		// Overshoot shortens the next wait: -0.01 becomes 0.0525. After a long frame the max drops
		// the remaining debt, so the marker does not race to catch up.
		m_fStepTimer = std::max(m_fStepTimer + STEP_TIME, 0.0f);
		m_iMarker += target > m_iMarker ? 1 : target < m_iMarker ? -1 : 0;
	}
	for (I32 i = 0; i < CELLS; ++i) {
		SCell& cell = m_aCells[i];
		// The marked cell rises fully in 1/32 s, the others lose a tenth of their lift per 1/60 s.
		// The power of dt makes that fall the same at any frame rate.
		cell.m_fLift = i == m_iMarker ? Clamp01(cell.m_fLift + 32.0f * dt) : cell.m_fLift * std::pow(0.9f, 60.0f * dt);
	}
}

void UIGroupHarmonyCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const SHarmonyDrawState saved(pDraw);
	const float a = Clamp01(ctx.m_fAlpha * GetAlpha());
	const float ox = m_Frame.x + ctx.m_vOrigin.x, oy = m_Frame.y + ctx.m_vOrigin.y;
	const float w = m_Frame.w, h = m_Frame.h;
	pDraw->m_uiAlign = 0;
	m_Bg.Draw(pDraw, Rect(ox + 46.0f, oy + 4.0f, w - 66.0f, h - 8.0f), m_ColBg, a);

	const float cy = oy + h * 0.5f;
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	if (SGenbox* pCircle = SUIImage(String("CARDGROUP_CIRCLE")).GetBox()) {
		SetDrawColor(m_ColBg, pDraw, a);
		pDraw->DrawGenboxAt(pCircle, 0, 0, ox + 28.0f, cy);
	}
	// Icon and number cross-fade through one alpha, and each is skipped once its share is next to
	// invisible.
	if (m_fTextAlpha < 0.995f)
		if (SGenbox* pTraits = SUIImage(String("CARDGROUP_TRAITS")).GetBox()) {
			SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, a * (1.0f - m_fTextAlpha));
			pDraw->m_fDrawScale = kTraitsScale;
			pDraw->DrawGenboxAt(pTraits, DRAW_SCALE, 0, ox + 28.0f, cy);
			pDraw->m_fDrawScale = saved.scale;
		}
	if (m_fTextAlpha > 0.005f) {
		char number[16];
		std::snprintf(number, sizeof(number), "%+d", int(m_iValue));
		pDraw->SelectFont(kNumberFont);
		SetDrawColor(GetUIColor(m_iValue >= 1 ? "text_positive" : "text_negative"), pDraw, a * m_fTextAlpha);
		DrawUILabel(pDraw, ox + 24.0f, cy, 0, StringW(number));
	}

	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_TOP;
	const TArray<Rect> columns = SplitRectColumns(Rect(ox + 74.0f, oy + 27.0f, w - 108.0f, h - 38.0f), UI32(CELLS), 2.0f);
	for (UI32 i = 0; i < columns.GetCount(); ++i) {
		const SCell& cell = m_aCells[i];
		// The top edge sinks while the height shrinks by the same amount, so the cells keep a
		// common bottom line. A lift of 0.25 gives a drop of 7.5.
		const float drop = 10.0f * (1.0f - cell.m_fLift);
		const Rect& c = columns[i];
		SetDrawColor(cell.m_Color, pDraw, a);
		pDraw->FillRect(0, 0, c.x, c.y + drop, c.w, c.h - drop);
	}

	pDraw->SelectFont(kTitleFont);
	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_TOP;
	SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, a);
	DrawUILabel(pDraw, ox + 74.0f, oy + 9.0f, 0, SLocString(String("deploy_harmony_title")).GetString());
}

} // namespace vorn
