/*
 * Gathers the results of a finished mission into a report, draws that report and computes where
 * its parts sit on the screen. Both constructors end in Build, which reads the simulation once and
 * keeps texts, rows and resources in the control. DrawSummary works from those stored values
 * alone, passing one cursor from row to row down the page. LayoutScenarioDebriefing stands apart:
 * it is plain arithmetic on three rectangles and touches no control.
 */
#include "game/ui/mission/UIScenarioDebriefingCtrl.h"
#include "game/ui/mission/UIGameplayScenario.h"

#include "engine/core/math/Saturate.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/sim/SimScenario.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UIScenarioDebriefingCtrl, IUIListSummaryCtrl);

namespace {

StringW MissionL(const char* key) {
	SLocString text(key);
	return text.GetString();
}

const char* OutcomeKey(UI32 outcome) {
	switch (outcome) {
	case SCN_OUTCOME_VICTORY:
		return "dbrf_mission_success";
	case SCN_OUTCOME_RETREAT:
		return "dbrf_mission_retreat";
	case SCN_OUTCOME_DEFEAT:
		return "dbrf_mission_defeated";
	default:
		return "";
	}
}

} // namespace

UIScenarioDebriefingCtrl::UIScenarioDebriefingCtrl(const DBRef& style, CGameWorldScenario* pWorld)
	: IUIListSummaryCtrl(style) {
	Build(pWorld ? pWorld->GetOutcome() : 0);
}

UIScenarioDebriefingCtrl::UIScenarioDebriefingCtrl(const DBRef& style, UI32 outcome) : IUIListSummaryCtrl(style) {
	Build(outcome);
}

UIScenarioDebriefingCtrl::~UIScenarioDebriefingCtrl() {}

// Returns before setting anything when there is no host, simulation, campaign, scenario card or
// current event, so the members are filled together or not at all.
void UIScenarioDebriefingCtrl::Build(UI32 outcome) {
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	CSimScenario* pCard = pSim && pSim->HasCampaign() ? pSim->GetScenario() : nullptr;
	CSimEvent* pEvent = pSim && pSim->HasCampaign() ? pSim->GetCurrentEvent() : nullptr;
	if (!pCard || !pEvent)
		return;
	m_Title = SLocString(pCard->GetTitle()).GetString();
	m_Outcome = MissionL(OutcomeKey(outcome));

	// Morale and experience belong to the event, so each operative who qualifies gets the same
	// amounts.
	const I32 morale = pEvent->GetMissionMorale();
	const I32 experience = pEvent->GetExperienceReward();
	CSimSquad* pSquad = pSim->GetSquad();
	for (UI32 i = 0; pSquad && i < pSquad->GetSlotCount(); ++i) {
		CSimOperative* pOp = pSquad->GetOperative(i);
		if (!pOp)
			continue;
		SScenarioDebriefingRow row;
		row.card = CreateOperativeCard(pOp, 56, String());
		const bool bHealthy = pOp->GetStatus() == OPSTATUS_ACTIVE;
		const bool bTourist = pOp->IsTourist();
		// Happiness values come from the save: their difference saturates.
		const I32 start = pOp->GetScenarioStartHappiness();
		// With morale 5 and experience 100, an active operative who is no tourist gets 0 and -5
		// for a retreat, 100 and 5 for a victory, 0 and 0 for a defeat. An operative who is not
		// active always takes the last branch, even after a victory. SatSub(0, morale) negates
		// without overflowing at the lowest integer.
		if (outcome == SCN_OUTCOME_RETREAT && bHealthy) {
			row.first = bTourist ? SatSub(pOp->GetHappinessAfterRetreat(), start) : 0;
			row.morale = SatSub(0, morale);
		} else if (outcome == SCN_OUTCOME_VICTORY && bHealthy) {
			row.first = bTourist ? SatSub(pOp->GetHappinessAfterVictory(), start) : experience;
			row.morale = morale;
		} else {
			row.first = bTourist ? SatSub(pOp->GetHappinessAfterDefeat(), start) : 0;
			row.morale = 0;
		}
		m_aRows.Add(row);
	}
	if (outcome == SCN_OUTCOME_VICTORY)
		m_Resources = CSummaryResources(pEvent->GetRewards());
}

// The cursor's column keeps 200 units free on each side, so a screen 1280 wide gives a column from
// 200 to 1080. The row helpers share the cursor, so the order of these calls is the order on the
// page.
void UIScenarioDebriefingCtrl::DrawSummary(CDrawBase* pDraw, const Rect& screen, float alpha) {
	SSummaryCursor cur;
	cur.left = screen.x + 200.0f;
	cur.right = screen.x + screen.w - 200.0f;
	cur.y = screen.y + 60.0f;
	cur.alpha = alpha;
	DrawTitleRow(pDraw, cur, m_Title);
	DrawSubtitleRow(pDraw, cur, m_Outcome);
	for (const SScenarioDebriefingRow& row : m_aRows)
		if (row.card)
			DrawOperativeStatsRow(pDraw, cur, row.card, row.image, row.first, row.morale);
	if (!m_Resources.Any())
		return;
	DrawSubtitleRow(pDraw, cur, MissionL("dbrf_resources_gathered"));
	if (m_Resources.GetFunds() != 0)
		DrawValueRow(pDraw, cur, MissionL("res_cash"), SUIImage(ICON_CURRENCY),
			FormatSummaryMoney(m_Resources.GetFunds(), true));
	// Built anew on every call, so the icon handles and amounts are the current ones. A resource
	// with amount 0 gets no row.
	const struct {
		const char* label;
		SGenbox* icon;
		I32 value;
	} kRows[] = {{"res_doc", ICON_RESOURCE_RESEARCH, m_Resources.GetResearchDocuments()},
		{"res_tech", ICON_RESOURCE_TECH, m_Resources.GetExperimentalTechnology()},
		{"res_bio", ICON_RESOURCE_BIO, m_Resources.GetBiologicalSamples()}};
	for (const auto& r : kRows)
		if (r.value != 0)
			DrawNumberRow(pDraw, cur, MissionL(r.label), SUIImage(r.icon), r.value, true);
}

// For a view, screen and viewport of 1280 x 720 at the origin, left and right are 32 and bottom is
// 20. The scroll view is then 1216 x 620 at x 32, and the button lies at 868, 636. The 80 taken
// off the scroll view's height is the button's 64 plus a gap of 16.
SScenarioDebriefingLayout LayoutScenarioDebriefing(const Rect& view, const Rect& screen, const Rect& viewport) {
	const float left = std::max(viewport.x + 16.0f, 32.0f);
	const float right = std::max((screen.x + screen.w) - (viewport.x + viewport.w) + 16.0f, 32.0f);
	const float bottom = std::max((screen.y + screen.h) - (viewport.y + viewport.h), 20.0f);
	SScenarioDebriefingLayout out;
	out.scroll = Rect(left, 0.0f, view.w - left - right, view.h - bottom - 80.0f);
	out.list = Rect(0.0f, 0.0f, out.scroll.w, view.h);
	out.button = Rect(UIRound(left + out.scroll.w - 380.0f), UIRound(view.h - bottom - 64.0f), 380.0f, 64.0f);
	return out;
}

} // namespace vorn
