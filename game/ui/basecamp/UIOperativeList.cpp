/*
 * Keeps a row of cards in step with one station's operatives and turns card drops between lists
 * into console commands. Refresh reuses, adds, prices, sorts and removes cards, then restores the
 * selection; Update lays them out each frame. A drag starts in OnDragStart, which dims the card,
 * and ends in OnDragEnd, while the receiving list judges it in OnDrop and DropFromList. A
 * committed move between lists runs its command and then tells the owner, whose refresh is
 * expected to rebuild the cards.
 */
#include "game/ui/basecamp/UIOperativeList.h"

#include "engine/core/math/Saturate.h"
#include "engine/db/console/CommandLine.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UISlotCtrl.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UIOperativeList, UIListView);

namespace {

constexpr float kSideLabelLength = 200.0f;
constexpr float kSideLabelSlide = 24.0f;
constexpr float kListLowestHighlight = 0.05f;
const Color4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color4 kBlack(1.0f, 0.0f, 0.0f, 0.0f);

CSimulation* ListSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

UIOperative* AsOperativeCard(IUIItem* pItem) {
	return pItem && IsKindOf(pItem, &UIOperative::s_ClassDesc) ? static_cast<UIOperative*>(pItem) : nullptr;
}

UIDragOperative* AsDragOperative(IUIItem* pItem) {
	return pItem && IsKindOf(pItem, &UIDragOperative::s_ClassDesc) ? static_cast<UIDragOperative*>(pItem) : nullptr;
}

void RunListLine(const String& line) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line.GetText());
}

// Also keeps the draw angle: OnDraw turns it for the side label, and left turned it would tilt
// whatever is drawn next.
struct SListDrawState {
	explicit SListDrawState(CDrawBase* p)
		: pDraw(p), align(p->m_uiAlign), color(p->m_auiColors[0]), scale(p->m_fDrawScale), angle(p->m_fDrawAngle),
		  font(p->GetCurrentFontIndex()) {}
	~SListDrawState() {
		pDraw->m_uiAlign = align;
		pDraw->m_auiColors[0] = color;
		pDraw->m_fDrawScale = scale;
		pDraw->m_fDrawAngle = angle;
		pDraw->SelectFont(font);
	}
	CDrawBase* pDraw;
	UI32 align;
	UI32 color;
	float scale;
	float angle;
	int font;
};

} // namespace

// The empty-place flag is masked out, so a caller cannot turn operatives' cards into placeholders;
// Refresh sets it itself for the places. Both stations are held as plain pointers and must outlive
// the list.
UIOperativeList::UIOperativeList(CSimStation* pSource, IUICtrlDelegate* pOwner, const DBRef& style, UI32 cardFlags,
	Filter pfnFilter, bool bEmptyPlaces, CSimStation* pPriceSource)
	: UIListView(pOwner, style), m_uiCardFlags(cardFlags & ~UI32(OPCARD_EMPTY_PLACE)), m_bEmptyPlaces(bEmptyPlaces),
	  m_pSource(pSource), m_pfnFilter(pfnFilter), m_pPriceSource(pPriceSource) {
	// A virtual call made while the base constructor runs cannot reach this class's ApplyStyle, so
	// the style is set again here.
	SetStyleNode(style);
}

UIOperativeList::~UIOperativeList() {}

void UIOperativeList::ApplyStyle(const DBRef& style) {
	UIListView::ApplyStyle(style);
	// The bar only gives the list its height.
	m_fBarHeight = m_Bg.GetBarHeight();
	// The height has to be measured before this line takes the bar away; Place works from the
	// stored value.
	m_Bg.m_iKind = SUIBox::KIND_NONE;
	m_imgOverlayLeft.ReadFromStyle(style, "box_overlay_l", SUIImage());
	m_imgOverlayRight.ReadFromStyle(style, "box_overlay_r", SUIImage());
}

void UIOperativeList::Place(const Rect& frame, const String& placement) {
	UIListView::Place(frame, placement);
	if (m_fBarHeight > 0.0f)
		SetRect(Rect(m_Frame.x, m_Frame.y, m_Frame.w, m_fBarHeight));
}

void UIOperativeList::Update(SUIUpdateContext& ctx) {
	UIListView::Update(ctx);
	Layout(ctx.m_fDt);
}

UIOperative* UIOperativeList::FindCard(const String& name) const {
	for (UI32 i = 0; i < GetChildCount(); ++i) {
		UIOperative* pCard = AsOperativeCard(GetChild(i));
		if (pCard && !pCard->IsEmptyPlace() && pCard->GetName().Equals(name))
			return pCard;
	}
	return nullptr;
}

// Empty places are UIOperative cards as well, so they are counted here, while FindCard skips them.
UI32 UIOperativeList::CountCards() const {
	UI32 count = 0;
	for (UI32 i = 0; i < GetChildCount(); ++i)
		if (AsOperativeCard(GetChild(i)))
			++count;
	return count;
}

// ---- refreshing ----------------------------------------------------------------------------------

void UIOperativeList::Refresh() {
	// Matches cards to operatives by id. What is left in the old list at the end belongs to no
	// shown operative and is removed, empty places included, since those never match and are built
	// anew each time. The smart pointers keep the old cards alive through the pass. Without a
	// source the list loses its cards.
	IUIListViewItem* pSelected = GetSelectedItem();
	const String remembered = pSelected ? pSelected->GetName() : String();
	TArray<TSmartPtr<UIOperative>> old;
	for (UI32 i = 0; i < GetChildCount(); ++i)
		if (UIOperative* pCard = AsOperativeCard(GetChild(i)))
			old.Add(TSmartPtr<UIOperative>(pCard));
	CSimulation* pSim = ListSimulation();
	UIOperative* pToSelect = nullptr;
	const UI32 count = m_pSource ? m_pSource->GetOperativeCount() : 0;
	for (UI32 k = 0; k < count; ++k) {
		CSimOperative* pOperative = m_pSource->GetOperative(k);
		if (!pOperative || (m_pfnFilter && !m_pfnFilter(pOperative)))
			continue;
		UIOperative* pCard = nullptr;
		for (UI32 i = 0; i < old.GetCount(); ++i)
			if (!old[i]->IsEmptyPlace() && old[i]->GetName().Equals(pOperative->GetId())) {
				pCard = old[i];
				pCard->Refresh(pOperative);
				pCard->SetAnimState(OPANIM_NORMAL);
				old.RemoveAt(i);
				break;
			}
		if (!pCard) {
			TSmartPtr<UIOperative> spCard = CreateOperativeCard(pOperative, m_uiCardFlags, m_pSource->GetName());
			// Only cards arriving after the first fill start invisible and flash; otherwise the
			// first showing would flash the whole row.
			spCard->SetAlpha(m_bFirstFill ? 1.0f : 0.0f);
			AddItem(spCard, false);
			spCard->SetAnimState(m_bFirstFill ? OPANIM_NORMAL : OPANIM_FLASH);
			pCard = spCard;
		}
		// A card's read leaves its price at 0, the staying cards' too: every
		// card is priced after it, or the candidates left after a hire
		// would read free.
		if ((m_uiCardFlags & OPCARD_RECRUIT_PRICE) && pSim)
			pCard->SetPrice(SatSub(I32(0), pSim->GetRecruitCost(pOperative)));
		// A price is the cost negated, so a fee of 50 is set as -50. With both price flags set,
		// this later one wins.
		if ((m_uiCardFlags & OPCARD_ACTION_PRICE) && m_pPriceSource)
			pCard->SetPrice(SatSub(I32(0), m_pPriceSource->GetSlotFee(0, pOperative)));
		if (!remembered.IsEmpty() && pCard->GetName().Equals(remembered))
			pToSelect = pCard;
	}
	if (m_pfnSortKey) {
		// Sorts by descending key, swapping neighbours until a pass makes no swap: keys 2, 5, 5
		// become 5, 2, 5 and then 5, 5, 2. The strict comparison keeps equal cards in order and
		// lets the loop end. Cards about to be removed are still children here, old empty places
		// among them, so the key function must cope with those.
		for (bool bSwapped = true; bSwapped;) {
			bSwapped = false;
			for (UI32 i = 0; i < GetChildCount(); ++i) {
				UIOperative* pFirst = AsOperativeCard(GetChild(i));
				if (!pFirst)
					continue;
				for (UI32 j = i + 1; j < GetChildCount(); ++j) {
					UIOperative* pNext = AsOperativeCard(GetChild(j));
					if (!pNext)
						continue;
					if (m_pfnSortKey(pFirst) < m_pfnSortKey(pNext)) {
						SwapChildren(i, j);
						bSwapped = true;
					}
					break;
				}
			}
		}
	}
	if (m_bEmptyPlaces && m_pSource) {
		const I32 capacity = m_pSource->GetCapacity();
		// The count takes in operatives the filter hides, as they use up room too: capacity 6 with
		// 4 operatives gives 2 places. The signed 64-bit counter makes a negative capacity add
		// none.
		for (I64 k = count; k < I64(capacity); ++k) {
			TSmartPtr<UIOperative> spPlace(
				new UIOperative(nullptr, GetStyleChild("operative_empty", DBRef()), UI32(OPCARD_EMPTY_PLACE)));
			spPlace->SetEnabled(true);
			AddItem(spPlace, String(), false);
		}
	}
	for (UI32 i = 0; i < old.GetCount(); ++i)
		RemoveChild(old[i]);
	old.RemoveAll();
	Layout(m_bFirstFill ? 0.0f : 1.0f / 60.0f);
	// Falls back to the first child when the remembered card is gone; that can be an empty place.
	if (!pToSelect)
		pToSelect = AsOperativeCard(GetChild(0));
	if (pToSelect)
		SelectItem(pToSelect, false);
	m_bFirstFill = false;
}

// ---- dragging --------------------------------------------------------------------------------------

bool UIOperativeList::OnDragStart(CGameTouchInput& touch) {
	// Only a card in its normal state can be dragged, which shuts out one still flashing in or
	// already dimmed by a drag. The grab point is the middle of the card's lower edge.
	UIOperative* pCard = AsOperativeCard(GetPressCandidate());
	if (!pCard || pCard->GetAnimState() != OPANIM_NORMAL || pCard->IsEmptyPlace())
		return false;
	const Rect& f = pCard->GetFrame();
	const Vec2f home(UIRound(f.x), UIRound(f.y));
	const Vec2f grab(UIRound(f.w * 0.5f), UIRound(f.h));
	TSmartPtr<IUIItem> spDrag(pCard->CreateDragItem());
	// CreateDragItem must return a drag container, as the cast does not check it. The card is
	// dimmed only after this call succeeds, so a refused drag leaves it as it was.
	if (!IUIDragContainer::BeginDrag(this, home, &touch, grab, static_cast<IUIDragContainer*>(spDrag.Get())))
		return false;
	pCard->SetAnimState(OPANIM_DIMMED);
	m_SndDrag.Play(1.0f);
	return true;
}

void UIOperativeList::OnDragMove(IUIItem* pDragged) {
	(void)pDragged;
	m_SndDragCancel.Play(1.0f);
}

void UIOperativeList::OnDragEnd(IUIItem* pDragged, IUICtrl* pTarget, bool bDropped) {
	(void)pTarget;
	UIDragOperative* pDrag = AsDragOperative(pDragged);
	// A dropped card stays dimmed until a Refresh sets it back to normal or removes it.
	if (pDrag && !bDropped && pDrag->GetItem())
		pDrag->GetItem()->SetAnimState(OPANIM_NORMAL);
}

// With bCommit false this only answers whether the drop would be taken. A card from another
// operative list goes through DropFromList; a card out of a slot is accepted, and no command is
// run for it here. A card dropped on its own list is refused.
bool UIOperativeList::OnDrop(IUIItem* pDragged, bool bCommit) {
	UIDragOperative* pDrag = AsDragOperative(pDragged);
	if (!pDrag)
		return false;
	IUICtrl* pSource = pDrag->GetSource();
	if (pSource && pSource != this && IsKindOf(pSource, &UIOperativeList::s_ClassDesc)) {
		UIOperative* pCard = pDrag->GetItem();
		return pCard && DropFromList(*static_cast<UIOperativeList*>(pSource), *pCard, bCommit);
	}
	if (pSource && IsKindOf(pSource, &IUISlotCtrl::s_ClassDesc)) {
		if (bCommit)
			m_SndDrop.Play(1.0f);
		return true;
	}
	return false;
}

// The two station names decide the move, and a pair not listed here is refused. The operative is
// looked up in the source station again, so a card whose operative has left it cannot be dropped.
bool UIOperativeList::DropFromList(UIOperativeList& from, UIOperative& card, bool bCommit) {
	CSimulation* pSim = ListSimulation();
	if (!pSim || !from.m_pSource || !m_pSource)
		return false;
	const String& fromName = from.m_pSource->GetName();
	const String& toName = m_pSource->GetName();
	CSimOperative* pOperative = from.m_pSource->FindOperative(card.GetName().GetText());
	if (!pOperative)
		return false;
	if (fromName.Equals(String("recruitment"), true) && toName.Equals(String("barracks"), true)) {
		const bool bOk = pSim->CanRecruit(pOperative);
		// A mere question gets the rule's answer; a commit goes on only if the rule allows it.
		if (!bCommit || !bOk)
			return bOk;
		SCommandLine line("sim");
		line.AddWord("recruit").AddQuoted(card.GetName().GetText());
		// The command and the owner's refresh may remove the card, so it must not be touched after
		// this call.
		AfterDrop(line, card.GetName());
		return true;
	}
	if (fromName.Equals(String("barracks"), true) && toName.Equals(String("recruitment"), true)) {
		if (!pSim->CanUnrecruit(pOperative))
			return false;
		const bool bDisabled = pSim->GetStoryPhaseDef().GetBool("disable_unrecruit", false);
		if (!bCommit || bDisabled)
			return !bDisabled;
		SCommandLine line("sim");
		line.AddWord("unrecruit").AddQuoted(card.GetName().GetText());
		AfterDrop(line, card.GetName());
		return true;
	}
	return false;
}

void UIOperativeList::AfterDrop(const String& line, const String& name) {
	// The name outlives the refresh that may drop the card it came from.
	const String kept(name);
	m_SndDrop.Play(1.0f);
	RunListLine(line);
	// The owner has to hear of the drop before the search below, because the card to flash is the
	// one its refresh makes in this list.
	NotifyDelegate(this, EVENT_DROPPED);
	if (UIOperative* pCard = AsOperativeCard(FindChild(kept))) {
		EnsureVisible(pCard);
		pCard->SetAnimState(OPANIM_FLASH);
	}
}

// ---- drawing ---------------------------------------------------------------------------------------

void UIOperativeList::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw || !m_bSideLabel)
		return;
	const SListDrawState saved(pDraw);
	const float a = Clamp01(ctx.m_fAlpha);
	const Vec2f p(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y);
	const RectI& viewport = pDraw->GetViewport();
	// Cuts off what lies right of the list's left edge, give or take 1: a viewport at 0 and a list
	// at 300 give a clip 301 wide. The label thus seems to slide out from behind the list, by 24
	// at full alpha. PopClipRect below must match this push.
	pDraw->PushClipRect(Rect(float(viewport.x), float(viewport.y), p.x + 1.0f - float(viewport.x), float(viewport.h)), false);
	SGenbox* pTop = SUIImage(String("BOX_SLANTED_TEXTBAR_TL")).GetBox();
	SGenbox* pMiddle = SUIImage(String("BOX_SLANTED_TEXTBAR_L")).GetBox();
	const float x = p.x - kSideLabelSlide * a;
	pDraw->m_uiAlign = 0;
	SetDrawColor(kBlack, pDraw, a);
	if (pTop && pMiddle)
		pDraw->DrawVerticalBar(Vec2f(x, p.y + 6.0f), pTop, pMiddle, pMiddle, 0, 0, 0, kSideLabelLength);
	SetDrawColor(kWhite, pDraw, a);
	pDraw->SelectFont(2);
	pDraw->m_uiAlign = 17;
	pDraw->m_fDrawAngle = -UI_HALF_PI;
	// The text is passed as an argument, so a percent sign in it is not taken for a format.
	pDraw->DrawTextFitPosFlags(Vec2f(x + 13.0f, p.y + 196.0f), 0x20, 180.0f, u"%s", SLocString(m_sSideLabel).GetString().GetText());
	pDraw->PopClipRect();
}

void UIOperativeList::OnDrawOver(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const SListDrawState saved(pDraw);
	const float a = Clamp01(ctx.m_fAlpha);
	const Rect f(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	// Empty places count as children, so a list that shows them does not show the message.
	if (GetChildCount() == 0 && !GetEmptyMessage().IsEmpty()) {
		SetDrawColor(kWhite, pDraw, a);
		pDraw->SelectFont(6);
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		pDraw->DrawTextFitPos(Vec2f(f.x + f.w * 0.5f, f.y + f.h * 0.5f), 0.95f * f.w, u"%s",
			SLocString(GetEmptyMessage()).GetString().GetText());
	}
	SetDrawColor(kWhite, pDraw, a);
	pDraw->m_uiAlign = 0;
	if (m_imgOverlayLeft.IsValid())
		m_imgOverlayLeft.Draw(pDraw, Vec2f(f.x, f.y), 0, 0);
	if (m_imgOverlayRight.IsValid()) {
		pDraw->m_uiAlign = ALIGN_RIGHT | ALIGN_TOP;
		m_imgOverlayRight.Draw(pDraw, Vec2f(f.x + f.w, f.y), 0, 0);
	}
}

void UIOperativeList::DrawHighlight(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw || m_fGlow < kListLowestHighlight)
		return;
	const SListDrawState saved(pDraw);
	Rect f(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	// With an overlay on either side the frame moves in by 8 on both: x 100 and width 400 become
	// 108 and 384.
	if (m_imgOverlayLeft.IsValid() || m_imgOverlayRight.IsValid())
		f = Rect(f.x + 8.0f, f.y, f.w - 16.0f, f.h);
	pDraw->m_uiAlign = 0;
	SetDrawColor(kWhite, pDraw, Clamp01(ctx.m_fAlpha) * m_fGlow * m_fGlowValue);
	pDraw->DrawBox(f, BTNBOX_R10_MEDIUM_FRAME_TL, BTNBOX_R10_MEDIUM_FRAME_T, BTNBOX_R10_MEDIUM_FRAME_L, 0, 15, 0);
}

} // namespace vorn
