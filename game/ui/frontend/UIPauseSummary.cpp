/*
 * Collects what the simulation's state lists once, then draws it with current values at every
 * call. Refresh stores faction ids in the base camp and builds equipment cards on the world map.
 * DrawSummary picks its drawing method by the state of that moment and hands one SSummaryCursor
 * through the rows. Refresh adds cards without removing earlier ones, so DropCards has to run
 * between two refreshes on the world map.
 */
#include "game/ui/frontend/UIPauseSummary.h"

#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioObjective.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/TagList.h"
#include "game/sim/SimScenario.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimFaction.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIEquipmentItem.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

namespace vorn {

VORN_DEFINE_CLASS(UIPauseSummary, IUIListSummaryCtrl);

namespace {

CSimulation* PauseSim() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

StringW PauseText(const String& key) { return SLocString(key).GetString(); }
StringW PauseText(const char* key) { return SLocString(String(key)).GetString(); }

StringW PauseNumber(I32 n) {
	StringW text;
	text.AppendInt(n);
	return text;
}

} // namespace

UIPauseSummary::UIPauseSummary() : IUIListSummaryCtrl(DBRef()) {}

UIPauseSummary::~UIPauseSummary() {
	m_aCards.RemoveAll();
	m_aFactionNames.RemoveAll();
}

// Keeps CARD_GAP while the row fits between the side margins, else spreads the shortfall over the
// gaps. Across 1200, four cards need 1078 of 1120 and keep 34; five need 1356, so the gap becomes
// (1120 - 1220) / 4 = -25 and they overlap. A single card never reaches the division by n - 1.
float UIPauseSummary::CardGap(UI32 n, float width) {
	const float fn = float(n);
	if (n > 1 && fn * CARD_WIDTH + (fn - 1.0f) * CARD_GAP > width - 2.0f * CARD_SIDE)
		return (width - 2.0f * CARD_SIDE - fn * CARD_WIDTH) / (fn - 1.0f);
	return CARD_GAP;
}

void UIPauseSummary::Refresh(CRefObject* pObject) {
	// The world is linked and the refresh counted even when there is no simulation to collect
	// from.
	m_LinkedWorld = pObject;
	++m_iRefreshes;
	CSimulation* pSim = PauseSim();
	if (!pSim)
		return;
	const ESimState state = pSim->GetState();
	if (state == SIMSTATE_BASECAMP) {
		m_aFactionNames.RemoveAll();
		// The command center's gauges read the same node, falling back alike.
		DBRef shows = GetUIStyle("view_command.progress");
		if (!shows.IsValid())
			shows = GetUIStyle("progress");
		for (UI32 i = 0; i < pSim->GetFactionCount(); ++i) {
			const CSimFactionRef* pFaction = pSim->GetFactionAt(i);
			if (!pFaction)
				continue;
			// Any progress lists the faction at once; one still at 0 needs the tag test below.
			if (pFaction->GetProgress() != 0) {
				m_aFactionNames.Add(pFaction->GetId());
				continue;
			}
			const DBRef entry = shows.IsValid() ? shows.FindChild(pFaction->GetId().GetText()) : DBRef();
			const String tag = entry.IsValid() ? String(entry.GetString("tag_show", EmptyString())) : String();
			if (tag.IsEmpty())
				continue;
			const TArray<STag> tags = ParseTagList(pSim->GetPlayerTags());
			// The tag has to be held more than once: a count of 1 does not list the faction. The
			// break keeps a repeated tag from listing it twice.
			for (UI32 t = 0; t < tags.GetCount(); ++t)
				if (tags[t].Name().Equals(tag) && tags[t].Count() > 1) {
					m_aFactionNames.Add(pFaction->GetId());
					break;
				}
		}
	} else if (state == SIMSTATE_WORLD_MAP || state == SIMSTATE_WORLD_MAP_EVENT) {
		const DBRef style = GetUIStyle("view_deploy.equipment_ctrl.equipment");
		const ISimSquad* pSquad = pSim->GetSquad();
		for (UI32 i = 0; pSquad && i < pSim->GetItemCount(); ++i) {
			const CSimItem* pItem = pSim->GetItem(i);
			if (!pItem || pSquad->GetItemCount(pItem->GetId().GetText(), false) == 0)
				continue;
			TSmartPtr<UIEquipmentItem> spCard(new UIEquipmentItem(nullptr, style));
			// The card gets an empty frame and alpha 0 as a child; DrawWorldMap passes the real
			// rectangle and alpha to DrawCard.
			AddChild(spCard, pItem->GetId(), Rect());
			spCard->SetAlpha(0.0f);
			m_aCards.Add(spCard);
		}
	}
}

void UIPauseSummary::DropCards() {
	// The array tells which children are cards, so they leave the child list before it is emptied.
	for (UI32 i = 0; i < m_aCards.GetCount(); ++i)
		RemoveChild(m_aCards[i]);
	m_aCards.RemoveAll();
}

void UIPauseSummary::DrawSummary(CDrawBase* pDraw, const Rect& A, float alpha) {
	SetFlags(GetFlags() | UI_ITEM_UNCLIPPED);
	CSimulation* pSim = PauseSim();
	if (!pDraw || !pSim)
		return;
	IUIAppHost* pHost = GetUIAppHost();
	StringW heading = PauseText("gen_operation");
	heading.Append(u" ");
	if (pHost)
		heading.Append(pHost->GetCampaignTitle(String(pHost->GetCampaign().GetString("campaign_name", EmptyString()))));
	SSummaryCursor cur;
	// In an area 1920 wide at x 0 the rows run from 300 to 1620.
	cur.left = A.x + SIDE;
	cur.right = A.x + A.w - SIDE;
	cur.y = A.y + 10.0f;
	cur.alpha = alpha;
	switch (pSim->GetState()) {
	case SIMSTATE_BASECAMP:
	case SIMSTATE_EVACUATED:
		DrawBaseCamp(pDraw, cur, heading);
		break;
	case SIMSTATE_WORLD_MAP:
	case SIMSTATE_WORLD_MAP_EVENT:
		DrawWorldMap(pDraw, cur, A);
		break;
	case SIMSTATE_SCENARIO:
		DrawMission(pDraw, cur);
		break;
	default:
		break;
	}
}

// Relies on DrawSummary having checked the simulation, as the other two drawing methods do.
void UIPauseSummary::DrawBaseCamp(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& heading) {
	CSimulation* pSim = PauseSim();
	const bool bExplore = pSim->IsExploreMode();
	// Days count from 1: a progress of 0 shows as day 1.
	StringW day = FormatDayText(I32(pSim->RoundProgress()) + 1);
	if (bExplore) {
		day.Append(u" (");
		day.Append(PauseText("ui_explore_mode"));
		day.Append(u")");
	}
	DrawTitleRow(pDraw, cur, heading);
	DrawSubtitleRow(pDraw, cur, day);
	if (!bExplore) {
		for (UI32 i = 0; i < m_aFactionNames.GetCount(); ++i) {
			// Looked up by id at every draw, so the percentage is current and a faction no longer
			// found is skipped.
			const CSimFactionRef* pFaction = pSim->FindFaction(m_aFactionNames[i].GetText());
			if (!pFaction)
				continue;
			StringW value = PauseNumber(I32(pFaction->GetProgress()));
			value.Append(u"%");
			DrawValueRow(pDraw, cur, PauseText(pFaction->GetDisplayName()), SUIImage(pFaction->GetBoxLogo()), value);
		}
	}
	const DBRef ui = pSim->GetUINode();
	// Either flag is enough to show the resources; without the node or both flags the section is
	// left out.
	if (ui.IsValid() && (ui.GetBool("show_funds", false) || ui.GetBool("show_resources", false))) {
		DrawSubtitleRow(pDraw, cur, PauseText("gen_resources"));
		DrawResourceRows(pDraw, cur, pSim->GetResources(), false, false);
	}
}

void UIPauseSummary::DrawWorldMap(CDrawBase* pDraw, SSummaryCursor& cur, const Rect& A) {
	CSimulation* pSim = PauseSim();
	if (const ISimSquad* pSquad = pSim->GetSquad())
		DrawResourceRows(pDraw, cur, pSquad->GetResources(), true, false);
	const UI32 n = m_aCards.GetCount();
	if (n == 0)
		return;
	const float gap = CardGap(n, A.w);
	const float total = float(n) * CARD_WIDTH + float(n - 1) * gap;
	// Starts at the rightmost card. Three cards across 1920 at x 0 take 800, so x is 960 + 400 -
	// 244 = 1116, then 838 and 560, centred on 960.
	float x = A.x + A.w / 2.0f + UIRound(total / 2.0f) - CARD_WIDTH;
	const float y = cur.y + 30.0f;
	// Drawn from right to left, so where cards overlap the left one lies on top of its right
	// neighbour.
	for (I32 i = I32(n) - 1; i >= 0; --i) {
		if (const UIEquipmentItem* pCard = m_aCards[UI32(i)])
			pCard->DrawCard(pDraw, Rect(x, y, CARD_WIDTH, CARD_HEIGHT), true, false, 1.0f, cur.alpha);
		x -= CARD_WIDTH + gap;
	}
}

void UIPauseSummary::DrawMission(CDrawBase* pDraw, SSummaryCursor& cur) {
	CSimulation* pSim = PauseSim();
	CRefObject* pLinked = m_LinkedWorld.Get();
	// The link is weak and may hold any object, so the kind test has to pass before the
	// static_cast below.
	if (!pLinked || !IsKindOf(pLinked, &CGameWorldScenario::s_ClassDesc))
		return;
	const CSimEvent* pEvent = pSim->GetCurrentEvent();
	const CSimScenario* pMission = pSim->GetScenario();
	if (!pEvent || !pMission)
		return;
	DrawTitleRow(pDraw, cur, PauseText(pMission->GetTitle()));
	DrawSubtitleRow(pDraw, cur, PauseText("gen_objectives"));
	I32 done = 0, total = 0;
	StringW label;
	bool bLabel = false;
	const CScenarioRunState* pRun = static_cast<CGameWorldScenario*>(pLinked)->GetRunState();
	// Without a run state no link is counted and the row reads "0 / 0".
	const UI32 links = pRun ? pRun->GetEntityLinks().GetCount() : 0;
	for (UI32 i = 0; i < links; ++i) {
		const SEntityLink& link = pRun->GetEntityLinks()[i];
		// A follow-up not yet shown is no objective the player has: the HUD's
		// list leaves it out, and so does this count.
		if (!link.IsLive() || link.IsHidden())
			continue;
		++total;
		if (link.IsSucceeded()) {
			++done;
			continue;
		}
		// The label is the first open objective with a non-empty description; later ones only add
		// to the total. With one of three done the value reads "1 / 3", and with all done the
		// label stays empty.
		if (!bLabel) {
			SLocString text = link.GetObjective()->GetDescription();
			const StringW desc = text.GetString();
			if (!desc.IsEmpty()) {
				label = desc;
				bLabel = true;
			}
		}
	}
	StringW value = PauseNumber(done);
	value.Append(u" / ");
	value.Append(PauseNumber(total));
	DrawValueRow(pDraw, cur, label, SUIImage(), value);
	DrawSubtitleRow(pDraw, cur, PauseText("gen_rewards"));
	DrawNumberRow(pDraw, cur, PauseText("gen_exp"), SUIImage(ICON_EXPOSURE), pEvent->GetExposure(), true);
	DrawResourceRows(pDraw, cur, pEvent->GetRewards(), true, false);
}

} // namespace vorn
