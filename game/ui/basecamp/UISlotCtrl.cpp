/*
 * Ties the slots on screen to a station's places through console lines: the code reads the station
 * directly but changes it only by sending commands. A drop or a pick ends in SetOccupant, which
 * sends the lines, swaps the card and lets the owner accept or refuse. Placing a slot takes the
 * quiet path through PutOccupant instead. The group creates the slots, divides its width among
 * them and pushes the open and purchasable flags into them, which taps, drops and the highlight
 * then depend on.
 */
#include "game/ui/basecamp/UISlotCtrl.h"

#include "engine/core/math/Saturate.h"
#include "engine/db/console/CommandLine.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIOperativeSlot.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(IUISlotCtrl, IUICtrl);
VORN_DEFINE_CLASS(UISlotGroup, IUIItem);

namespace {

// Below this glow the highlight frame is not drawn at all.
constexpr float kSlotLowestHighlight = 0.05f;
constexpr UI32 kSlotCardFlags = 0x58;

// The order must match GetBandColor, which reads look * 3 + band: an occupied slot's bottom band
// is 1 * 3 + 2 = 5, "col_bg_occupied_bottom".
const char* const kSlotBandKeys[9] = {"col_bg_empty_top", "col_bg_empty_mid", "col_bg_empty_bottom", "col_bg_occupied_top",
	"col_bg_occupied_mid", "col_bg_occupied_bottom", "col_bg_disabled_top", "col_bg_disabled_mid",
	"col_bg_disabled_bottom"};

CSimulation* SlotSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

// Without a running app the line is dropped silently.
void RunSlotLine(const String& line) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line.GetText());
}

// The class is tested before the cast, so null or another kind of item gives null, which
// SetOccupant treats as emptying the slot.
UIOperative* SlotAsCard(IUIItem* pItem) {
	return pItem && IsKindOf(pItem, &UIOperative::s_ClassDesc) ? static_cast<UIOperative*>(pItem) : nullptr;
}

UIDragOperative* SlotAsDragOperative(IUIItem* pItem) {
	return pItem && IsKindOf(pItem, &UIDragOperative::s_ClassDesc) ? static_cast<UIDragOperative*>(pItem) : nullptr;
}

// Only ASCII letters, digits and underscores pass. An empty word fails too, so it gets quoted and
// still counts as an argument.
bool IsPlainSlotWord(const String& word) {
	if (word.IsEmpty())
		return false;
	for (const char* p = word.GetText(); *p; ++p)
		if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_'))
			return false;
	return true;
}

// Puts the alignment and the first draw colour back when the scope ends, on every return path. The
// constructor reads through the pointer, so test it for null before making one.
struct SSlotDrawState {
	explicit SSlotDrawState(CDrawBase* p) : pDraw(p), align(p->m_uiAlign), color(p->m_auiColors[0]) {}
	~SSlotDrawState() {
		pDraw->m_uiAlign = align;
		pDraw->m_auiColors[0] = color;
	}
	CDrawBase* pDraw;
	UI32 align;
	UI32 color;
};

} // namespace

// ---- the slot ---------------------------------------------------------------------------------------

IUISlotCtrl::IUISlotCtrl(IUICtrlDelegate* pOwner, CSimStation* pStation, UI32 index, const DBRef& style,
	DropFilter pfnFilter)
	: IUICtrl(pOwner), m_pStation(pStation), m_uiIndex(index), m_pfnFilter(pfnFilter) {
	for (Color4& c : m_aColBands)
		c = Color4(1.0f, 1.0f, 1.0f, 1.0f);
	SetStyleNode(style);
}

IUISlotCtrl::~IUISlotCtrl() {}

void IUISlotCtrl::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	for (UI32 i = 0; i < 9; ++i)
		m_aColBands[i] = GetStyleColor(style, kSlotBandKeys[i], Color4(1.0f, 1.0f, 1.0f, 1.0f));
	m_SndDrag.ReadFromStyle(style, "snd_drag", "");
	m_SndDragCancel.ReadFromStyle(style, "snd_drag_cancel", "");
	m_SndDrop.ReadFromStyle(style, "snd_drop", "");
}

// A station with no operative at the index and no station at all give the same answer, so callers
// need not tell them apart.
bool IUISlotCtrl::IsEmpty() const {
	const ISimStation* pStation = m_pStation;
	return !pStation || pStation->GetOperative(m_uiIndex) == nullptr;
}

void IUISlotCtrl::Place(const Rect& frame, const String& placement) {
	IUICtrl::Place(frame, placement);
	const ISimStation* pStation = m_pStation;
	CSimOperative* pOperative = pStation && !IsEmpty() ? pStation->GetOperative(m_uiIndex) : nullptr;
	if (!pOperative)
		return;
	TSmartPtr<UIOperative> spCard = CreateOperativeCard(pOperative, kSlotCardFlags, String());
	spCard->ReapplyStyle();
	const Rect& f = spCard->GetFrame();
	spCard->SetRect(Rect(f.x, f.y, spCard->GetItemWidth(), spCard->GetItemHeight()));
	// The card stands for what the campaign already holds: no line is sent.
	PutOccupant(spCard);
	RefreshAction();
}

// The recall goes out first in every case, so passing null is how a slot is emptied, and a new
// operative is assigned to a place already given up. A card without a name sends no assign line
// but still becomes the occupant if the owner accepts.
bool IUISlotCtrl::SetOccupant(IUIItem* pItem) {
	UIOperative* pCard = SlotAsCard(pItem);
	const String station = m_pStation ? m_pStation->GetName() : String();
	RunSlotLine(SCommandLine("sim").AddWord("recall").AddQuoted(station.GetText()).AddUInt(m_uiIndex));
	if (pCard && !pCard->GetInfo().m_sName.IsEmpty())
		RunSlotLine(SCommandLine("sim")
						.AddWord("assign")
						.AddQuoted(pCard->GetInfo().m_sName.GetText())
						.AddQuoted(station.GetText())
						.AddUInt(m_uiIndex));
	// The smart pointer keeps the old card alive while the owner decides, so a refusal can restore
	// it.
	TSmartPtr<UIOperative> spPrevious = m_spOccupant;
	m_spOccupant = pCard;
	if (NotifyDelegate(this, EVENT_OCCUPANT))
		return true;
	m_spOccupant = spPrevious;
	return false;
}

// Open is tested before purchasable because an open slot carries both flags; the other way round,
// a tap on an occupant would offer an upgrade.
void IUISlotCtrl::OnActivate(I32 reason) {
	(void)reason;
	if (m_bOpen) {
		ShowDetails();
		return;
	}
	if (!m_bPurchasable)
		return;
	const ISimStation* pStation = m_pStation;
	if (!pStation || pStation->CanUpgradeCapacity() != OPCHECK_OK) {
		ShowDetails();
		return;
	}
	const char* name = pStation->GetName().GetText();
	// A station name that is one plain word stays bare in the confirm line.
	String confirm("sim upgrade_capacity ");
	if (IsPlainSlotWord(pStation->GetName()))
		confirm.Append(name);
	else
		confirm.Append(SCommandLine().AddQuoted(name));
	// For a station named hospital the text is "sim upgrade_capacity hospital;ui_refresh_station".
	// It is passed on below as a single quoted argument.
	confirm.Append(";ui_refresh_station");
	String command;
	I32 argument = 0;
	// A failed lookup may have left something in the string, so it is cleared before use.
	if (!pStation->GetTopSlotCommand(m_uiIndex, command, argument))
		command = String();
	// Each part quoted: an empty slot command still takes its place.
	RunSlotLine(SCommandLine("popup_upgrade_slot")
					.AddQuoted(name)
					.AddQuoted(command.GetText())
					.AddQuoted(confirm.GetText())
					.AddQuoted(""));
}

bool IUISlotCtrl::OnDragStart(CGameTouchInput& touch) {
	UIOperative* pCard = m_spOccupant;
	if (!pCard)
		return false;
	const Rect& f = pCard->GetFrame();
	// The grab point is the middle of the card's bottom edge: a 200 x 300 card is held at (100,
	// 300).
	const Vec2f grab(UIRound(f.w * 0.5f), UIRound(f.h));
	const Vec2f home(f.x, f.y);
	TSmartPtr<IUIItem> spDrag(pCard->CreateDragItem());
	// The cast is unchecked and relies on CreateDragItem making a drag container. The dragging
	// flag and the sound wait until the drag has really begun, so a refusal leaves the slot as it
	// was.
	if (!IUIDragContainer::BeginDrag(this, home, &touch, grab, static_cast<IUIDragContainer*>(spDrag.Get())))
		return false;
	m_bDragging = true;
	m_SndDrag.Play(1.0f);
	return true;
}

void IUISlotCtrl::OnDragMove(IUIItem* pDragged) {
	(void)pDragged;
	m_SndDragCancel.Play(1.0f);
}

// Only a drop taken by another control empties the slot. A cancelled drag, or one that ends on
// this slot, keeps the occupant.
void IUISlotCtrl::OnDragEnd(IUIItem* pDragged, IUICtrl* pTarget, bool bDropped) {
	(void)pDragged;
	m_bDragging = false;
	if (bDropped && pTarget && pTarget != this)
		SetOccupant(nullptr);
}

// Runs in two modes. With bCommit false it only answers whether the card would be taken and
// changes nothing; with true it repeats the same checks, asks the owner and carries the drop out.
// Keep side effects below the bCommit test, or merely asking would trigger them.
bool IUISlotCtrl::OnDrop(IUIItem* pDragged, bool bCommit) {
	UIDragOperative* pDrag = SlotAsDragOperative(pDragged);
	if (!pDrag || !m_bOpen || pDrag->GetSource() == this)
		return false;
	UIOperative* pCard = pDrag->GetItem();
	if (!pCard)
		return false;
	CSimulation* pSim = SlotSimulation();
	const SOperativeInfo& info = pCard->GetInfo();
	// The card holds only names, so the operative is looked up again in the station it names. When
	// the lookup finds nobody, the filter is not asked and does not refuse.
	if (m_pfnFilter && pSim) {
		CSimStation* pAt = info.m_sStation.IsEmpty() ? nullptr : pSim->FindStation(info.m_sStation.GetText());
		const CSimOperative* pOperative = pAt ? pAt->FindOperative(pCard->GetName().GetText()) : nullptr;
		if (pOperative && !m_pfnFilter(pOperative))
			return false;
	}
	if (!info.m_sStation.Equals(String("barracks"), true))
		return false;
	if (!bCommit)
		return true;
	if (m_pDelegate && !m_pDelegate->AllowDrop(this, pDragged))
		return false;
	m_SndDrop.Play(1.0f);
	// The card outlives the source slot letting go of it.
	TSmartPtr<UIOperative> spCard(pCard);
	// A source that is itself a slot lets go before this one takes the card, so its recall line
	// precedes the assign line sent from here.
	IUICtrl* pSource = pDrag->GetSource();
	if (pSource && IsKindOf(pSource, &IUISlotCtrl::s_ClassDesc))
		static_cast<IUISlotCtrl*>(pSource)->SetOccupant(nullptr);
	if (!SetOccupant(spCard))
		return false;
	// Reached only once the owner has accepted, so refused drops are not counted. A group without
	// a name keeps no count.
	IUIItem* pParent = GetParent();
	if (pSim && pParent && !pParent->GetName().IsEmpty()) {
		const DBRef ui = pSim->GetUINode();
		String key(pParent->GetName());
		key.Append("_successful_drops");
		if (ui.IsValid())
			ui.SetUI32(key.GetText(), ui.GetUI32(key.GetText(), 0) + 1);
	}
	return true;
}

// The derived class paints the face first and the highlight frame goes over it, on open slots
// only.
void IUISlotCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const Rect rect(m_Content.x + ctx.m_vOrigin.x, m_Content.y + ctx.m_vOrigin.y, m_Content.w, m_Content.h);
	DrawContent(ctx, rect);
	if (!m_bOpen || m_fGlow < kSlotLowestHighlight)
		return;
	const SSlotDrawState saved(pDraw);
	const float a = Clamp01(ctx.m_fAlpha);
	// The frame is drawn 2 inside each edge, so a 100 x 60 slot gets a 96 x 56 frame; the max
	// keeps a tiny slot from giving a negative size.
	const Rect inset(rect.x + 2.0f, rect.y + 2.0f, std::max(rect.w - 4.0f, 0.0f), std::max(rect.h - 4.0f, 0.0f));
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, Clamp01(a * m_fGlow * m_fGlowValue));
	pDraw->DrawBox(inset, BTNBOX_R10_MEDIUM_FRAME_TL, BTNBOX_R10_MEDIUM_FRAME_T, BTNBOX_R10_MEDIUM_FRAME_L, 0, 15, 0);
}

// ---- the group --------------------------------------------------------------------------------------

UISlotGroup::UISlotGroup(const DBRef& style) : m_ColBg(1.0f, 1.0f, 1.0f, 1.0f) {
	SetStyleNode(style);
	SetMarginFields(m_afGroupMargins);
}

UISlotGroup::~UISlotGroup() {}

void UISlotGroup::ApplyStyle(const DBRef& style) {
	IUIItem::ApplyStyle(style);
	m_ColBg = GetStyleColor(style, "col_bg", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	m_Bg.ReadFromStyle(style, "bg");
	// This order of left, right, top, bottom is the one GetMargins reads back, so change both
	// together. A missing key or an invalid style gives 12.
	const char* const keys[4] = {"margin_left", "margin_right", "margin_top", "margin_bottom"};
	for (UI32 i = 0; i < 4; ++i)
		m_afGroupMargins[i] = style.IsValid() ? style.GetReal(keys[i], 12.0f) : 12.0f;
	m_fSpacing = style.IsValid() ? style.GetReal("slot_spacing", 20.0f) : 20.0f;
}

void UISlotGroup::GetMargins(float& left, float& right, float& top, float& bottom) const {
	left = m_afGroupMargins[0];
	right = m_afGroupMargins[1];
	top = m_afGroupMargins[2];
	bottom = m_afGroupMargins[3];
}

IUISlotCtrl* UISlotGroup::GetSlot(UI32 index) const {
	IUIItem* pChild = GetChild(index);
	return pChild && IsKindOf(pChild, &IUISlotCtrl::s_ClassDesc) ? static_cast<IUISlotCtrl*>(pChild) : nullptr;
}

// Three cells in a width of 640 with spacing 20 are (640 - 40) / 3 = 200 wide and start at 0, 220
// and 440. A count of zero skips the division and returns an empty array.
TArray<Rect> UISlotGroup::SplitCells(float w, float h, UI32 n, float spacing) {
	TArray<Rect> cells;
	if (n == 1) {
		cells.Add(Rect(0.0f, 0.0f, w, h));
		return cells;
	}
	const float cell = n > 0 ? (w - float(n - 1) * spacing) / float(n) : 0.0f;
	for (UI32 i = 0; i < n; ++i)
		cells.Add(Rect(float(i) * (cell + spacing), 0.0f, cell, h));
	return cells;
}

void UISlotGroup::RefreshSlotStates() {
	const ISimStation* pStation = nullptr;
	for (UI32 i = 0; i < GetChildCount(); ++i) {
		IUISlotCtrl* pSlot = GetSlot(i);
		if (!pSlot)
			continue;
		pStation = pSlot->GetStation();
		// With a capacity of 3, indices 0 to 2 are open and index 3 is purchasable only; open
		// slots are flagged purchasable as well. The 64-bit type keeps capacity + 1 from wrapping.
		// Without a station the capacity is 0, so index 0 counts as purchasable.
		const I64 capacity = pStation ? I64(pStation->GetCapacity()) : 0;
		pSlot->SetStates(I64(pSlot->GetIndex()) < capacity, I64(pSlot->GetIndex()) < capacity + 1);
	}
}

void UISlotGroup::RefreshActions() {
	for (UI32 i = 0; i < GetChildCount(); ++i)
		if (IUISlotCtrl* pSlot = GetSlot(i))
			pSlot->RefreshAction();
}

// Capacity is read afresh on each update, so a bought level opens its slot without rebuilding the
// group.
void UISlotGroup::OnUpdate(SUIUpdateContext& ctx) {
	IUIItem::OnUpdate(ctx);
	RefreshSlotStates();
}

void UISlotGroup::OnResize(const Rect& frame) {
	IUIItem::OnResize(frame);
	// Cells are counted over all children, so a child that is not a slot takes up a cell too.
	const TArray<Rect> cells = SplitCells(m_Content.w, m_Content.h, GetChildCount(), m_fSpacing);
	for (UI32 i = 0; i < GetChildCount() && i < cells.GetCount(); ++i)
		GetChild(i)->SetRect(cells[i]);
}

void UISlotGroup::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	// A group without room (a kind of slot the station lacks) draws nothing.
	if (!pDraw || m_Frame.w <= 0.0f || m_Frame.h <= 0.0f)
		return;
	// Made only after the null test above, since it reads the draw object at once.
	const SSlotDrawState saved(pDraw);
	pDraw->m_uiAlign = 0;
	m_Bg.Draw(pDraw, Rect(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h), m_ColBg,
		Clamp01(ctx.m_fAlpha));
}

void UISlotGroup::CreateOperativeSlots(IUICtrlDelegate* pOwner, CSimStation* pStation, UI32 count, UI32 displayFlags,
	IUISlotCtrl::DropFilter pfnFilter) {
	TArray<UI32> indices;
	for (UI32 i = 0; i < count; ++i)
		indices.Add(i);
	CreateOperativeSlots(pOwner, pStation, indices, displayFlags, pfnFilter);
}

void UISlotGroup::CreateOperativeSlots(IUICtrlDelegate* pOwner, CSimStation* pStation, const TArray<UI32>& indices,
	UI32 displayFlags, IUISlotCtrl::DropFilter pfnFilter) {
	// The cells come from the content box as it is now; a later resize divides it again.
	const TArray<Rect> cells = SplitCells(m_Content.w, m_Content.h, indices.GetCount(), m_fSpacing);
	const DBRef style = GetStyleChild("slot", DBRef());
	for (UI32 i = 0; i < indices.GetCount(); ++i) {
		String name;
		// The name follows the place in the list, not the station index: for indices 4 and 5 the
		// slots are "slot_0" and "slot_1", while GetIndex still gives 4 and 5.
		name.Format("slot_%u", unsigned(i));
		AddChild(new UIOperativeSlot(pOwner, pStation, indices[i], displayFlags, style, pfnFilter), name, cells[i],
			String());
	}
	// New slots start out locked, so the flags are set here rather than left until the first
	// update.
	RefreshSlotStates();
}

} // namespace vorn
