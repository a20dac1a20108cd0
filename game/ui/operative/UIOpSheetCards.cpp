/*
 * Lays out an operative's properties as a scrolling row of covers, one for each group that has
 * something to show, with gear at the end. SetOperative rebuilds the row, and OnPostUpdate places
 * the covers from left to right by their current widths, so one that opens pushes the later ones
 * along. Touches on a cover come back through OnCtrlEvent, which scrolls to it, follows it while
 * it opens or zooms one of its cards. The follow target and its remaining time pass from there to
 * OnUpdate.
 */
#include "game/ui/operative/UIOpSheetCards.h"

#include "engine/draw/DrawBase.h"
#include "engine/platform/input/GameTouch.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimCard.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/OpPropertyContainerKinds.h"
#include "game/ui/operative/UIOpSheetCover.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/operative/UIZoomProperty.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIViewController.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UIOpSheetCards, UIScrollView);

UIOpSheetCards::UIOpSheetCards(IUICtrlDelegate* pOwner, const DBRef& style) : UIScrollView(pOwner, style) {}

UIOpSheetCards::~UIOpSheetCards() {}

// Only stores the card; the covers are rebuilt by SetOperative alone.
void UIOpSheetCards::SetOperativeCard(UIOperative* pCard) { m_OperativeCard = pCard; }

void UIOpSheetCards::AddGroup(UIOpSheetCover* pCover, const char* name) {
	// The empty rectangle is just a start: OnPostUpdate gives the cover its place from its order
	// in the row and keeps whatever size it has.
	AddChild(pCover, String(name), Rect());
}

void UIOpSheetCards::SetOperative(UIOperative* pCard) {
	// The old covers go first in every case, so a null card leaves an empty row.
	RemoveAllChildren();
	if (!pCard) {
		m_OperativeCard = nullptr;
		return;
	}
	if (m_OperativeCard.Get() != pCard)
		m_OperativeCard = pCard;
	const SOperativeInfo& info = pCard->GetInfo();
	const float H = m_Content.h;
	const DBRef S = GetUIStyle("operative_sheet").FindChild("op_info").FindChild("card_view");
	// Asks for a child only of a valid node, so a missing style passes down as an empty reference.
	auto child = [](const DBRef& node, const char* name) { return node.IsValid() ? node.FindChild(name) : DBRef(); };
	// Being sick from exposure counts as one affliction beside the trauma: a trauma of 2 with the
	// sickness makes 3. At 0 the group gets no cover.
	const I32 afflictions = info.m_iTrauma + (info.m_iStatus == OPINFO_EXPOSURE_SICK ? 1 : 0);
	if (afflictions != 0) {
		// Held by its own class and not by the interface, because IsTourist is needed for the
		// cover below.
		TSmartPtr<UIOpPropertyContainer_Afflictions> spCards =
			new UIOpPropertyContainer_Afflictions(pCard, child(S, "afflictions"));
		UIOpSheetCoverAfflictions* pCover = new UIOpSheetCoverAfflictions(spCards, this,
			GetStyleChild("afflictions", DBRef()), String("sheet_group_afflictions"), H);
		pCover->SetTourist(spCards->IsTourist());
		AddGroup(pCover, "afflictions");
	}
	if (!info.m_aSkills.IsEmpty()) {
		IUIAppHost* pHost = GetUIAppHost();
		CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
		// The class supplies only the title. Without a simulation, a role or a known class the
		// skills are still shown, under an empty title.
		const CSimCard* pClass = pSim && !info.m_sRole.IsEmpty() ? pSim->FindClassProps(info.m_sRole.GetText()) : nullptr;
		const DBRef skills = GetStyleChild("skills", DBRef());
		TSmartPtr<IUIOpPropertyContainer> spCards = new UIOpPropertyContainer_Skills(pCard, child(S, "skills"));
		AddGroup(new UIOpSheetCover(spCards, this, info.m_sRole.IsEmpty() ? DBRef() : child(skills, info.m_sRole.GetText()),
					 pClass ? pClass->GetTitle() : String(), H),
			"skills");
	}
	// A first entry without a name counts as no traits. The list is tested for emptiness first
	// because entry 0 is read next; the mutations follow the same rule.
	if (!info.m_aTraits.IsEmpty() && !info.m_aTraits[0].m_sName.IsEmpty()) {
		TSmartPtr<IUIOpPropertyContainer> spCards = new UIOpPropertyContainer_Traits(pCard, child(S, "traits"));
		AddGroup(new UIOpSheetCover(spCards, this, GetStyleChild("traits", DBRef()), String("sheet_group_traits"), H),
			"traits");
	}
	if (!info.m_aMutations.IsEmpty() && !info.m_aMutations[0].m_sName.IsEmpty()) {
		TSmartPtr<IUIOpPropertyContainer> spCards = new UIOpPropertyContainer_Mutations(pCard, child(S, "mutations"));
		AddGroup(new UIOpSheetCover(spCards, this, GetStyleChild("mutations", DBRef()), String("sheet_group_mutations"), H),
			"mutations");
	}
	// Gear is added without a test, so the row has at least this cover for any operative.
	TSmartPtr<IUIOpPropertyContainer> spGear = new UIOpPropertyContainer_Gear(pCard, child(S, "gear"));
	AddGroup(new UIOpSheetCover(spGear, this, GetStyleChild("gear", DBRef()), String("sheet_group_gear"), H), "gear");
}

UIOperative* UIOpSheetCards::GetOperativeCard() const { return m_OperativeCard.Get(); }

UIOpSheetCover* UIOpSheetCards::GetFollowTarget() const { return m_FollowTarget.Get(); }

UIZoomProperty* UIOpSheetCards::GetZoomItem() const { return m_ZoomItem.Get(); }

bool UIOpSheetCards::OnTouch(SUIInputContext& ctx) {
	// The base sees the touch first, even when the view is hidden, and its answer is not used. The
	// result says only whether the touch lies in the frame, edges included.
	UIScrollView::OnTouch(ctx);
	const CGameTouchInput* pTouch = ctx.m_pTouch;
	if (!pTouch || !IsVisible())
		return false;
	const float x = pTouch->m_Current.m_fX, y = pTouch->m_Current.m_fY;
	const Rect f(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	return x >= f.x && x <= f.x + f.w && y >= f.y && y <= f.y + f.h;
}

void UIOpSheetCards::OnUpdate(SUIUpdateContext& ctx) {
	UIScrollView::OnUpdate(ctx);
	UIOpSheetCover* pTarget = m_FollowTarget.Get();
	if (m_fFollowTime > 0.0f && pTarget) {
		// Repeated on each update while time remains, because the cover's place can shift as the
		// row is laid out again. The open width is used so that the scroll aims at the finished
		// size and not at the width reached so far.
		const Rect& r = pTarget->GetFrame();
		EnsureRectVisible(Rect(r.x, r.y, pTarget->GetOpenWidth(), r.h));
		m_fFollowTime -= float(ctx.m_fDt);
	}
}

void UIOpSheetCards::OnPostUpdate(SUIUpdateContext& ctx) {
	UIScrollView::OnPostUpdate(ctx);
	const Rect area = GetContentArea();
	float x = area.x;
	for (UI32 i = 0; i < GetChildCount(); ++i) {
		// The row ends at a child named "zoom_prop"; neither it nor a child after it is moved.
		IUIItem* pChild = GetChild(i);
		if (pChild->GetName().Equals(String("zoom_prop")))
			break;
		const Rect& f = pChild->GetFrame();
		pChild->SetRect(Rect(x, area.y, f.w, f.h));
		x += f.w + COVER_GAP;
	}
}

float UIOpSheetCards::GetLeftFadeWidth() const {
	const CScroller& s = m_State.m_Scroller;
	const float upper = s.GetMaximum(), position = s.GetPosition();
	// Full width until the position is within FADE_RANGE of the maximum, then it shrinks evenly to
	// FADE_END_WIDTH there. Halfway through the range it is the mean of the two widths.
	if (!(position > upper - FADE_RANGE))
		return FADE_WIDTH;
	// The clamp keeps the end width when the position runs past the limit.
	const float t = std::clamp((upper - position) / FADE_RANGE, 0.0f, 1.0f);
	return FADE_END_WIDTH + (FADE_WIDTH - FADE_END_WIDTH) * t;
}

float UIOpSheetCards::GetRightFadeWidth() const {
	const CScroller& s = m_State.m_Scroller;
	const float lower = s.GetMinimum(), position = s.GetPosition();
	// The mirror of the left fade, measured from the scroller's minimum.
	if (!(position < lower + FADE_RANGE))
		return FADE_WIDTH;
	const float t = std::clamp((position - lower) / FADE_RANGE, 0.0f, 1.0f);
	return FADE_END_WIDTH + (FADE_WIDTH - FADE_END_WIDTH) * t;
}

void UIOpSheetCards::OnDrawOver(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const SUIDrawState saved(pDraw);
	const float a = std::clamp(float(ctx.m_fAlpha * m_fAlpha), 0.0f, 1.0f);
	const Rect C(m_Content.x + ctx.m_vOrigin.x, m_Content.y + ctx.m_vOrigin.y, m_Content.w, m_Content.h);
	const float left = GetLeftFadeWidth(), right = GetRightFadeWidth();
	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 1.0f;
	SetDrawColor(m_ColBg, pDraw, a);
	if (COVERGRAD_L)
		pDraw->DrawGenboxRect(Rect(C.x, C.y, left, C.h), COVERGRAD_L, 0, 0);
	if (COVERGRAD_R)
		pDraw->DrawGenboxRect(Rect(C.x + C.w - right, C.y, right, C.h), COVERGRAD_R, 0, 0);
}

I32 UIOpSheetCards::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	(void)code;
	if (!pSender || !IsKindOf(pSender, &UIOpSheetCover::s_ClassDesc))
		return 0;
	UIOpSheetCover* pCover = static_cast<UIOpSheetCover*>(pSender);
	const Rect r = pCover->GetFrame();
	// A closed cover is only brought into view, at its closed width, and starts no follow.
	if (!pCover->IsOpen()) {
		EnsureRectVisible(Rect(r.x, r.y, pCover->GetClosedWidth(), r.h));
		return 1;
	}
	const I32 card = pCover->GetTouchedCard();
	// An open cover with no card under the touch is followed for FOLLOW_TIME. OnUpdate does the
	// scrolling, since the cover may still be growing now.
	if (card < 0) {
		m_FollowTarget = pCover;
		m_fFollowTime = FOLLOW_TIME;
		return 1;
	}
	// Given the cover's own position, the card's rectangle comes out in the row's coordinates,
	// which both EnsureRectVisible and LocalToScreen take.
	const Rect c = pCover->GetCardRect(Vec2f(r.x, r.y), r.h, card);
	// The space to bring into view is the card's size times ZOOM_AREA, centred across the card,
	// with ZOOM_AREA_TOP as the share of its height above the card's middle.
	const float zw = std::max(ZOOM_AREA * c.w, 0.0f), zh = std::max(ZOOM_AREA * c.h, 0.0f);
	EnsureRectVisible(Rect(c.x + c.w / 2.0f - zw / 2.0f, c.y + c.h / 2.0f - ZOOM_AREA_TOP * zh, zw, zh));
	const Rect screen = LocalToScreen(c, true);
	TSmartPtr<UIZoomProperty> spZoom(new UIZoomProperty(pCover, card));
	m_ZoomItem = spZoom.Get();
	if (UIViewController* pTop = GetViewController()) {
		// The zoomed card becomes a child of the view controller and is marked unclipped, so the
		// row's edges do not cut it. That needs its rectangle carried over from this view to the
		// screen and then into the controller's coordinates.
		pTop->AddChild(spZoom, String("zoom_prop"), pTop->ScreenToLocal(screen, true));
		spZoom->SetFlags(spZoom->GetFlags() | UI_ITEM_UNCLIPPED);
	}
	pCover->SetZoom(card, spZoom);
	pCover->GetZoomInSound().Play(1.0f);
	return 1;
}

} // namespace vorn
