#include "game/ui/basecamp/UIStationLayout.h"

#include "game/sim/Simulation.h"
#include "game/ui/basecamp/UIOperativeList.h"
#include "game/ui/basecamp/UIOperativeSlot.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UIStationCharacter.h"
#include "game/ui/basecamp/UIStationTitle.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <limits>

namespace vorn {

namespace {

// The height of a card of the row the slot screens share.
float ListCardHeight() { return GetStyleReal(GetUIStyle("cardview_operative_hlist.operative"), "height", 0.0f); }

} // namespace

SStationBand StationBand(const Rect& content) {
	SStationBand band;
	const float d = UIRound(content.w * 0.25f);
	band.m_fE = content.x + d;
	band.m_fF = UIRound(content.h * 0.65f) - 6.0f;
	band.m_fBandX = UIRound(band.m_fE + (content.w - d) / 2.0f - STATION_BAND_WIDTH / 2.0f);
	band.m_fBandY = UIRound(content.y + band.m_fF / 2.0f - STATION_BAND_HEIGHT / 2.0f);
	return band;
}

void LayoutStationList(IUIItem& view, UIOperativeList& list, const Rect& content, const SStationBand& band,
	float cardsTop) {
	const Rect screen = view.GetViewportRect();
	const Vec2f origin = view.LocalToScreenPoint(Vec2f(0.0f, 0.0f), true);
	// The list keeps its bar's height, but never less than its cards need:
	// a thin bar would leave the cards out of reach of the finger.
	const DBRef style = list.GetStyleNode();
	const float card = ListCardHeight();
	const float top = GetStyleReal(style, "content_margin_top", 0.0f);
	const float below = GetStyleReal(style, "content_margin_bottom", 0.0f);
	float h = std::max(list.GetFrame().h, card + top + below);
	const float f = band.m_fF;
	float y = UIRound(content.y + f + 12.0f + (content.h - f - 12.0f) / 2.0f - h / 2.0f);
	// The row lies across the screen: cards that pass the content's bottom
	// would stand in the bottom bar. They rise to end with the content, and
	// where that would bring them over the band above, they are laid out
	// smaller instead.
	float scale = 1.0f;
	const float bottom = content.y + content.h;
	if (card > 0.0f && y + top + card > bottom) {
		y = std::max(bottom - card - top, cardsTop - top);
		const float room = std::max(bottom - (y + top), 0.0f);
		scale = std::min(room / card, 1.0f);
		h = std::min(h, bottom + below - y);
	}
	list.SetItemScale(scale);
	list.SetRect(Rect(screen.x - origin.x, y, screen.w, h));
	float l, r, t, b;
	list.GetMargins(l, r, t, b);
	list.SetMargins(band.m_fE + 10.0f, r, t, b);
}

Rect FitStationBand(const Rect& band, float top, float listTop, const Rect& safe, float left) {
	left = std::max(left, safe.x + STATION_EDGE_GAP);
	const float right = safe.x + safe.w - STATION_EDGE_GAP;
	top = std::min(std::max(top, safe.y + STATION_TOP_GAP), band.y);
	const float fit = std::min(1.0f, (right - left) / band.w);
	if (!(fit > 0.0f))
		return Rect(left, top, 0.0f, band.h);
	const float w = UIRound(band.w * fit);
	const float x = std::max(std::min(band.x, right - w), left);
	const float y = std::max(std::min(band.y, listTop - band.h), top);
	return Rect(x, y, w, band.h);
}

float StationBubbleBottom(const IUIItem* pCharacter, float y) {
	if (!pCharacter || !IsKindOf(pCharacter, &UIStationCharacter::s_ClassDesc))
		return std::numeric_limits<float>::lowest();
	const Rect bubble = static_cast<const UIStationCharacter*>(pCharacter)
							->PlaceBubble(UIStationCharacter::BUBBLE_MIN_HEIGHT)
							.m_Rect;
	return y + bubble.y + bubble.h + STATION_BUBBLE_GAP;
}

float StationControlsTop(const IUIItem* pCharacter, float characterY, float y, float h) {
	return std::min(std::max(y, StationBubbleBottom(pCharacter, characterY)), y + h);
}

Rect LayoutStationBand(IUIItem& view, UIOperativeList* pList, const Rect& content, const SStationBand& band,
	const Rect& given, const IUIItem* pCharacter, float characterY) {
	// The bubble gives way where keeping clear of it would leave the list's
	// cards shorter than they are: a hint is tapped away, a card out of the
	// finger's reach is not.
	float lowest = content.y + content.h - given.h;
	if (pList)
		lowest -= ListCardHeight() + STATION_CARDS_GAP;
	const float clear = std::min(StationBubbleBottom(pCharacter, characterY), lowest);
	Rect natural = given;
	natural.y = std::max(natural.y, clear);
	const Vec2f origin = view.LocalToScreenPoint(Vec2f(0.0f, 0.0f), true);
	const Rect onScreen = view.GetSafeRect();
	if (!(onScreen.w > 0.0f && onScreen.h > 0.0f)) {
		if (pList)
			LayoutStationList(view, *pList, content, band);
		return natural;
	}
	const Rect safe(onScreen.x - origin.x, onScreen.y - origin.y, onScreen.w, onScreen.h);
	// The top bar's edge is reserved once it has run a frame: the band
	// never rises more than a little into the content's top margin, which
	// keeps it below the bar all the same, nor into the bubble.
	const float top =
		std::max(std::min(std::max(content.y - STATION_RISE, safe.y + STATION_TOP_GAP), natural.y), clear);
	float listTop = content.y + content.h;
	if (pList) {
		LayoutStationList(view, *pList, content, band, top + natural.h + STATION_CARDS_GAP);
		listTop = pList->GetFrame().y + GetStyleReal(pList->GetStyleNode(), "content_margin_top", 0.0f) -
				  STATION_CARDS_GAP;
	}
	const float characterWidth = pCharacter ? pCharacter->GetFrame().w : 0.0f;
	const float left = characterWidth > 0.0f ? safe.x + characterWidth / 2.0f + STATION_CHARACTER_GAP : safe.x;
	return FitStationBand(natural, top, listTop, safe, left);
}

void PlaceStationCharacter(IUIItem& view, IUIItem* pCharacter, float right, float y, float bandX) {
	if (!pCharacter)
		return;
	const Rect& f = pCharacter->GetFrame();
	right = std::min(right, bandX - STATION_CHARACTER_GAP);
	pCharacter->SetRect(Rect(right - f.w, y, f.w, f.h));
	// Left out rather than shown mostly off the screen.
	if (IsKindOf(pCharacter, &UIStationCharacter::s_ClassDesc)) {
		const float left = view.GetSafeRect().x - view.LocalToScreenPoint(Vec2f(0.0f, 0.0f), true).x;
		static_cast<UIStationCharacter*>(pCharacter)->SetPictureShown(right - left >= f.w * 0.5f);
	}
}

void LayoutStationBottomBar(UIBackButtonCtrl* pBack, UIInfoBox* pInfo, const Rect& bar) {
	if (pBack)
		pBack->SetRect(Rect(bar.x, bar.y, 200.0f, bar.h));
	if (pInfo)
		pInfo->SetRect(Rect(bar.x + 400.0f, bar.y - 4.0f, bar.w - 400.0f, bar.h + 8.0f));
}

SSlotDrop ReadSlotDrop(IUICtrl* pCtrl, IUIItem* pDragged) {
	SSlotDrop drop;
	if (!pCtrl || !IsKindOf(pCtrl, &UIOperativeSlot::s_ClassDesc))
		return drop;
	if (!pDragged || !IsKindOf(pDragged, &UIDragOperative::s_ClassDesc))
		return drop;
	const UIOperative* pCard = static_cast<UIDragOperative*>(pDragged)->GetItem();
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	if (!pCard || !pSim)
		return drop;
	drop.m_pOperative = pSim->FindOperative(pCard->GetName().GetText());
	if (drop.m_pOperative)
		drop.m_pSlot = static_cast<IUISlotCtrl*>(pCtrl);
	return drop;
}

} // namespace vorn
