/*
 * Builds the row of equipment cards from the simulation's item definitions, and draws the prepared
 * squad's weight capacity as a grid of slots. Place lays the cards out from left to right and then
 * calls Reveal, which can also be called alone to flip the existing cards again. The weights
 * control stores no amounts: OnDraw reads the squad afresh, and GetSlotCentre serves both to find
 * the visible rows and to place the slots.
 */
#include "game/ui/operative/UIEquipmentCtrl.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/squad/SimSquad.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIEquipmentItem.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIEquipmentCtrl, UIScrollView);
VORN_DEFINE_CLASS(UIEquipmentWeightsCtrl, IUICtrl);

namespace {

const Color4 kWeightsWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr float kBackpackScale = 0.55f;
constexpr int kFullFont = 8;

} // namespace

UIEquipmentCtrl::UIEquipmentCtrl(IUICtrlDelegate* pOwner)
	: UIScrollView(pOwner, GetUIStyle("view_deploy.equipment_ctrl")) {}

UIEquipmentCtrl::~UIEquipmentCtrl() {}

void UIEquipmentCtrl::ApplyStyle(const DBRef& style) {
	UIScrollView::ApplyStyle(style);
	m_SndReveal.ReadFromStyle(style, "snd_reveal", "");
}

void UIEquipmentCtrl::Place(const Rect& frame, const String& placement) {
	UIScrollView::Place(frame, placement);
	// A is the running slot for the next card, so the base class has to be placed first to give
	// the content area.
	Rect A = GetContentArea();
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	const DBRef itemStyle = GetStyleChild("equipment", DBRef());
	// Without a host or a simulation the count is 0 and no card is added, though Reveal still
	// runs.
	for (UI32 i = 0, count = pSim ? pSim->GetItemCount() : 0; i < count; ++i) {
		const CSimItem* pDef = pSim->GetItem(i);
		if (!pDef)
			continue;
		TSmartPtr<UIEquipmentItem> spItem(new UIEquipmentItem(GetDelegate(), itemStyle));
		AddChild(spItem, pDef->GetId(), A);
		// Moved on after a card is added, so a null definition leaves no gap. Cards 200 wide start
		// at 0, 216 and 432 from the left edge.
		A.x += spItem->GetFrame().w + ITEM_GAP;
	}
	Reveal();
}

void UIEquipmentCtrl::OnResize(const Rect& frame) {
	for (UI32 i = 0; i < GetChildCount(); ++i) {
		IUIItem* pChild = GetChild(i);
		const Rect& f = pChild->GetFrame();
		pChild->SetRect(Rect(f.x, f.y, f.w, frame.h));
	}
}

void UIEquipmentCtrl::Reveal() {
	for (UI32 i = 0; i < GetChildCount(); ++i) {
		IUIItem* pChild = GetChild(i);
		// The class is checked because the cast is static; a child of another kind is left as it
		// is.
		if (pChild && IsKindOf(pChild, &UIEquipmentItem::s_ClassDesc))
			static_cast<UIEquipmentItem*>(pChild)->SetFlipAngle(UIEquipmentItem::EDGE_ON);
	}
	m_SndReveal.Play(1.0f);
	++m_uiReveals;
}

UIEquipmentWeightsCtrl::UIEquipmentWeightsCtrl(const DBRef& style) : IUICtrl(nullptr) { SetStyleNode(style); }

UIEquipmentWeightsCtrl::~UIEquipmentWeightsCtrl() {}

void UIEquipmentWeightsCtrl::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_ColBg = GetStyleColor(style, "col_bg", kWeightsWhite);
	m_Bg.ReadFromStyle(style, "bg");
}

Rect UIEquipmentWeightsCtrl::GetBackgroundRect(const Rect& screen) {
	return Rect(screen.x + 50.0f, screen.y + 4.0f, screen.w - 70.0f, screen.h - 8.0f);
}

Vec2f UIEquipmentWeightsCtrl::GetSlotCentre(const Rect& bg, I64 capacity, I64 n) {
	// Rounds up to whole rows. For a capacity of 30 there are 3 rows; slot 14 is row 1, column 2,
	// so it lies 87.5 left of the centre and level with it.
	const I64 rows = (capacity + ROW_SLOTS - 1) / ROW_SLOTS;
	// The grid is centred by its widest row. A short last row therefore starts at the same left
	// edge as the full ones.
	const I64 F = std::min(capacity, ROW_SLOTS);
	const I64 r = n / ROW_SLOTS, k = n % ROW_SLOTS;
	// Worked out in double, since a huge capacity gives row offsets too large for float to keep
	// exact.
	const double cx = double(bg.x) + double(bg.w) / 2.0, cy = double(bg.y) + double(bg.h) / 2.0;
	return Vec2f(float(cx - double(SLOT_STEP) * double(F - 1) / 2.0 + double(SLOT_STEP) * double(k)),
		float(cy - double(ROW_STEP) * double(rows - 1) / 2.0 + double(ROW_STEP) * double(r)));
}

void UIEquipmentWeightsCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const SUIDrawState saved(pDraw);
	const float a = Clamp01(ctx.m_fAlpha * m_fAlpha);
	const Rect screen(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	const Rect bg = GetBackgroundRect(screen);
	m_Bg.Draw(pDraw, bg, m_ColBg, a);

	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
	SetDrawColor(kWeightsWhite, pDraw, a);
	if (ICON_BACKPACK) {
		pDraw->m_fDrawScale = kBackpackScale;
		pDraw->DrawGenboxAt(ICON_BACKPACK, DRAW_SCALE, 0, screen.x, screen.y + screen.h / 2.0f);
		// Back to full scale, or the slots would be drawn at the backpack's size.
		pDraw->m_fDrawScale = 1.0f;
	}

	const ISimSquad* pSquad = GetPreparedSquad();
	if (!pSquad)
		return;
	const I64 C = pSquad->GetWeightCapacity();
	const I64 W = pSquad->GetCarriedWeight();
	if (C >= 1) {
		// The capacity comes from effects and saves with no bound: only the
		// rows whose centre lies on the batcher's screen are visited.
		const I64 rows = (C + ROW_SLOTS - 1) / ROW_SLOTS;
		const Rect& s = pDraw->GetScreenRect();
		const double top = double(GetSlotCentre(bg, C, 0).y);
		// Rows are ROW_STEP apart from the first centre. With top at -1000 and a screen from 0 to
		// 100, lo is 50 and hi is 55, so rows 50 to 55 are drawn if there are that many.
		const double lo = std::ceil((double(s.y) - top) / double(ROW_STEP));
		const double hi = std::floor((double(s.y) + double(s.h) - top) / double(ROW_STEP));
		// Limited to the row count while still a double, because converting one too large for I64
		// is undefined. The upper bound is exclusive, hence hi + 1.
		const I64 from = lo <= 0.0 ? 0 : I64(std::min(lo, double(rows)));
		const I64 to = hi < 0.0 ? 0 : I64(std::min(hi + 1.0, double(rows)));
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		SetDrawColor(kWeightsWhite, pDraw, a);
		for (I64 r = from; r < to; ++r) {
			// Cuts the last row short: with 30 slots, row 2 runs from 24 to 29.
			const I64 end = std::min(C, (r + 1) * ROW_SLOTS);
			for (I64 n = r * ROW_SLOTS; n < end; ++n) {
				// The first W slots are filled; a weight above the capacity fills the whole grid.
				SGenbox* pBox = n < W ? ICON_WEIGHT : ICON_WEIGHT_EMPTY;
				if (!pBox)
					continue;
				const Vec2f c = GetSlotCentre(bg, C, n);
				pDraw->DrawGenboxAt(pBox, 0, DRAW_SCALE, c.x, c.y);
			}
		}
	}
	// Stands outside the block above so that a capacity of 0 shows the text too. Weight equal to
	// the capacity already counts as full.
	if (C <= W) {
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_BASELINE;
		SetDrawColor(kWeightsWhite, pDraw, a);
		pDraw->SelectFont(kFullFont);
		DrawUILabel(pDraw, screen.x + screen.w / 2.0f, screen.y, 0, SLocString(String("deploy_backpack_full")).GetString());
	}
}

} // namespace vorn
