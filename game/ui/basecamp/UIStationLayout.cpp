#include "game/ui/basecamp/UIStationLayout.h"

#include "game/sim/Simulation.h"
#include "game/ui/basecamp/UIOperativeList.h"
#include "game/ui/basecamp/UIOperativeSlot.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UIStationTitle.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>

namespace vorn {

SStationBand StationBand(const Rect& content) {
	SStationBand band;
	const float d = UIRound(content.w * 0.25f);
	band.m_fE = content.x + d;
	band.m_fF = UIRound(content.h * 0.65f) - 6.0f;
	band.m_fBandX = UIRound(band.m_fE + (content.w - d) / 2.0f - STATION_BAND_WIDTH / 2.0f);
	band.m_fBandY = UIRound(content.y + band.m_fF / 2.0f - STATION_BAND_HEIGHT / 2.0f);
	return band;
}

void LayoutStationList(IUIItem& view, UIOperativeList& list, const Rect& content, const SStationBand& band) {
	const Rect screen = view.GetViewportRect();
	const Vec2f origin = view.LocalToScreenPoint(Vec2f(0.0f, 0.0f), true);
	// The list keeps its bar's height, but never less than its cards need:
	// a thin bar would leave the cards out of reach of the finger.
	const DBRef style = list.GetStyleNode();
	const float cards = GetStyleReal(GetUIStyle("cardview_operative_hlist.operative"), "height", 0.0f) +
						GetStyleReal(style, "content_margin_top", 0.0f) + GetStyleReal(style, "content_margin_bottom", 0.0f);
	const float h = std::max(list.GetFrame().h, cards);
	const float f = band.m_fF;
	list.SetRect(Rect(screen.x - origin.x, UIRound(content.y + f + 12.0f + (content.h - f - 12.0f) / 2.0f - h / 2.0f),
		screen.w, h));
	float l, r, t, b;
	list.GetMargins(l, r, t, b);
	list.SetMargins(band.m_fE + 10.0f, r, t, b);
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
