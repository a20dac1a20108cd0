// The pause summary on the interface rig over a real campaign, its rows
// heard by a recorder: the base camp's operation, day, factions and
// resources, exploring or not; the world map's cards, spread and dropped.
#include "engine/core/text/StringUtil.h"
#include "engine/db/Database.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "game/app/App.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioObjective.h"
#include "game/scenario/ScenarioState.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimFaction.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/frontend/UIPauseSummary.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIEquipmentItem.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/basecamp/UISlotsCampaign.h"
#include "tests/ui/UITestSupport.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

// Lets rows be compared as plain strings. A null text is turned into an empty one before the
// conversion, and the result has to fit the 2048 bytes.
std::string PauseUtf8(const StringW& text) {
	char utf8[2048];
	WideToUTF8(utf8, I32(sizeof(utf8)), text.GetText() ? text.GetText() : u"", -1);
	return utf8;
}

// Goes through the locale as the interface does, so the expected rows do not depend on the wording
// of the loaded language.
std::string PauseL(const char* key) { return PauseUtf8(SLocString(String(key)).GetString()); }

// What the summary asked its rows to show, in order.
class CRecordedSummary : public UIPauseSummary {
public:
	// Like the other overrides, notes the row first and then calls the base, so the real drawing
	// still happens and a row drawn from within another would be listed after it.
	void DrawTitleRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& text) override {
		// Catches the cursor only when the title is the frame's first row, and copies it before
		// the base call gets the chance to move it.
		if (m_Rows.empty())
			m_First = cur;
		m_Rows.push_back("title " + PauseUtf8(text));
		UIPauseSummary::DrawTitleRow(pDraw, cur, text);
	}
	void DrawSubtitleRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& text) override {
		m_Rows.push_back("heading " + PauseUtf8(text));
		UIPauseSummary::DrawSubtitleRow(pDraw, cur, text);
	}
	// The icon is passed on but not noted, so these rows say nothing about it; number rows do.
	void DrawValueRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& label, const SUIImage& icon,
		const StringW& value) override {
		m_Rows.push_back("row " + PauseUtf8(label) + " = " + PauseUtf8(value));
		UIPauseSummary::DrawValueRow(pDraw, cur, label, icon, value);
	}
	void DrawNumberRow(CDrawBase* pDraw, SSummaryCursor& cur, const StringW& label, const SUIImage& icon, I32 value,
		bool bPlus) override {
		m_Rows.push_back("number " + PauseUtf8(label) + " = " + std::to_string(value) + (bPlus ? " signed" : "") +
			(icon.IsValid() ? " +icon" : ""));
		UIPauseSummary::DrawNumberRow(pDraw, cur, label, icon, value, bPlus);
	}
	// Notes the two flags and not the amounts, so the tests check how resources are asked for, not
	// what they hold.
	void DrawResourceRows(CDrawBase* pDraw, SSummaryCursor& cur, const ISimResources& resources, bool bSign,
		bool bNonZero) override {
		m_Rows.push_back(std::string("resources ") + (bSign ? "signed" : "unsigned") + (bNonZero ? " non-zero" : ""));
		UIPauseSummary::DrawResourceRows(pDraw, cur, resources, bSign, bNonZero);
	}
	std::vector<std::string> m_Rows;
	SSummaryCursor m_First;
};

class PauseSummary : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError();
		// The 500 is the cash that the base camp's last row is expected to show.
		m_pSim = test::StartSlotsCampaign(m_Rig, 500);
		ASSERT_NE(m_pSim, nullptr);
		// The root's tree holds the view; the raw pointer is good for as long as the view stays
		// there.
		m_pSummary = new CRecordedSummary;
		m_Rig.Root().AddChild(m_pSummary, String("summary"), m_Area);
	}
	// Gives the rows of exactly one frame. It does not refresh the summary, so a test that changes
	// the campaign's data calls Refresh first.
	std::vector<std::string> Rows() {
		m_pSummary->m_Rows.clear();
		m_Rig.RunFrame();
		return m_pSummary->m_Rows;
	}
	// An unknown id gives "?", which makes the row comparison fail instead of following a null
	// pointer.
	std::string Faction(const char* id) {
		const CSimFactionRef* pFaction = m_pSim->FindFaction(id);
		return pFaction ? PauseUtf8(SLocString(pFaction->GetDisplayName()).GetString()) : "?";
	}

	test::CUIRig m_Rig;
	CSimulation* m_pSim = nullptr;
	CRecordedSummary* m_pSummary = nullptr;
	// The origin is away from zero, so a row placed without regard to the view's own position
	// shows up in the cursor checks.
	const Rect m_Area {12, 40, 1000, 700};
};

TEST_F(PauseSummary, TheBaseCampListsTheDayTheFactionsAndTheResources) {
	const DBRef campaign = m_pSim->GetCampaignNode();
	// Rounds count from zero and days from one: progress 4 is shown as day 5.
	campaign.SetUI32("round_progress", 4);
	// The trailing 2 is how often the tag is held. Saltmarch has no progress, so it is this count
	// that brings it into the list at 0%.
	campaign.SetString("player_tags", "ui_saltmarch_seen2");
	CSimFactionRef* pFirst = m_pSim->GetFactionRef("brakmoor");
	ASSERT_NE(pFirst, nullptr);
	pFirst->AddProgress(35);
	ASSERT_NE(m_pSim->GetFactionRef("saltmarch"), nullptr);
	// The command center's gauges' node (its own, or the shared one).
	DBRef gauges = GetUIStyle("view_command.progress");
	// The same order of lookup decides which node receives the tag below; writing to another one
	// would leave the summary unaffected.
	if (!gauges.IsValid())
		gauges = GetUIStyle("progress");
	ASSERT_TRUE(gauges.FindChild("saltmarch").IsValid());
	gauges.FindChild("saltmarch").SetString("tag_show", "ui_saltmarch_seen");
	m_pSim->GetUINode().SetBool("show_funds", true);
	m_pSummary->Refresh(nullptr);
	EXPECT_EQ(m_pSummary->GetRefreshCount(), 1);

	IUIAppHost* pHost = GetUIAppHost();
	const std::string title =
		PauseL("gen_operation") + " " +
		PauseUtf8(pHost->GetCampaignTitle(String(pHost->GetCampaign().GetString("campaign_name", EmptyString()))));
	const std::string day = PauseUtf8(FormatDayText(5));
	// The whole list is compared, so a row too many, one missing or two swapped all fail.
	EXPECT_EQ(Rows(), (std::vector<std::string> {"title " + title, "heading " + day,
						  "row " + Faction("brakmoor") + " = 35%", "row " + Faction("saltmarch") + " = 0%",
						  "heading " + PauseL("gen_resources"), "resources unsigned",
						  "row " + PauseL("res_cash") + " = " + PauseUtf8(FormatSummaryMoney(500, false))}));
	// With the area at 12, 40 and 1000 wide, the rows run from 312 to 712 and start at 50.
	EXPECT_FLOAT_EQ(m_pSummary->m_First.left, m_Area.x + 300.0f);
	EXPECT_FLOAT_EQ(m_pSummary->m_First.right, m_Area.x + m_Area.w - 300.0f);
	EXPECT_FLOAT_EQ(m_pSummary->m_First.y, m_Area.y + 10.0f);

	// Held once, the tag no longer shows the faction at 0; without the
	// campaign's resources no heading for them.
	campaign.SetString("player_tags", "ui_saltmarch_seen");
	// Takes away the resources' heading, their rows and the cash row together.
	m_pSim->GetUINode().SetBool("show_funds", false);
	m_pSummary->Refresh(nullptr);
	// Brakmoor stays without any tag of its own because its progress is above zero.
	EXPECT_EQ(Rows(), (std::vector<std::string> {"title " + title, "heading " + day,
						  "row " + Faction("brakmoor") + " = 35%"}));

	// Exploring: no factions, the day says so.
	campaign.SetString("story_phase", "explore_brakmoor");
	ASSERT_TRUE(m_pSim->IsExploreMode());
	m_pSummary->Refresh(nullptr);
	// Brakmoor still has its 35 here, so it is the exploring that removes the row.
	EXPECT_EQ(Rows(), (std::vector<std::string> {"title " + title, "heading " + day + " (" + PauseL("ui_explore_mode") + ")"}));

	// Other states draw nothing; no touch is taken.
	campaign.SetI32("state", SIMSTATE_INTRO);
	// There is no Refresh after the change of state, so the state has to be looked at when the
	// summary draws.
	EXPECT_TRUE(Rows().empty());
	SUIInputContext ctx;
	EXPECT_FALSE(m_pSummary->OnTouch(ctx));
}

TEST_F(PauseSummary, TheWorldMapSpreadsACardPerCarriedKindAndDropsThem) {
	struct Gap {
		UI32 n;
		float width, gap;
	};
	// A negative gap means overlapping cards: six do not fit 1200 side by side, while two get the
	// full 34. A single card has no neighbour and keeps 34 even in a width of 100.
	for (const Gap& g : {Gap {6, 1200.0f, -68.8f}, Gap {2, 1200.0f, 34.0f}, Gap {1, 100.0f, 34.0f}})
		EXPECT_NEAR(UIPauseSummary::CardGap(g.n, g.width), g.gap, 1e-4f) << g.n;

	const DBRef campaign = m_pSim->GetCampaignNode();
	campaign.SetI32("state", SIMSTATE_WORLD_MAP);
	CSimSquad* pSquad = m_pSim->GetSquad();
	ASSERT_NE(pSquad, nullptr);
	std::vector<std::string> carried;
	for (UI32 i = 0; i < m_pSim->GetItemCount(); ++i)
		if (const CSimItem* pItem = m_pSim->GetItem(i)) {
			// The amounts alternate between 1 and 2, so one card for each piece instead of one for
			// each kind would give too many cards.
			pSquad->AddItems(pItem->GetId().GetText(), I32(i % 2) + 1);
			carried.push_back(pItem->GetId().GetText());
		}
	// With fewer than two kinds, the check of the cards' order would mean nothing.
	ASSERT_GE(carried.size(), 2u);
	// Repeated so that cards left over from an earlier round would pile up and spoil the count.
	for (int round = 0; round < 10; ++round) {
		m_pSummary->Refresh(nullptr);
		ASSERT_EQ(m_pSummary->GetCardCount(), carried.size());
		for (UI32 i = 0; i < m_pSummary->GetCardCount(); ++i) {
			EXPECT_EQ(std::string(m_pSummary->GetCard(i)->GetName().GetText()), carried[i]);
			EXPECT_EQ(m_pSummary->GetCard(i)->GetParent(), m_pSummary);
			// Checked before a frame has run: new cards start out invisible.
			EXPECT_FLOAT_EQ(m_pSummary->GetCard(i)->GetAlpha(), 0.0f);
		}
		// The cards are children of the summary and not rows, so the resources are all that is
		// heard.
		EXPECT_EQ(Rows(), std::vector<std::string> {"resources signed"});
		m_pSummary->DropCards();
		EXPECT_EQ(m_pSummary->GetCardCount(), 0u);
	}
	// DropCards empties the summary's own list at once; the children are counted after one more
	// frame.
	m_Rig.RunFrame();
	EXPECT_EQ(m_pSummary->GetChildCount(), 0u) << "no card left behind";
}

// Four links: one whose data is gone, one done, one open without a
// description, one open with one: "1 / 3" under the last one's text.
TEST_F(PauseSummary, AMissionCountsItsLiveLinksUnderTheFirstOpenDescription) {
	CDatabase* pDb = m_Rig.App().GetMainDatabase();
	ASSERT_TRUE(test::RunFixture(pDb, "ui_mission.hxx"));
	const DBRef scenario = m_Rig.App().GetScenarioNode();
	scenario.SetUI32("state", 0);
	TSmartPtr<CGameWorldScenario> spWorld = MakeRef<CGameWorldScenario>(scenario);
	ASSERT_TRUE(spWorld->Init(CEngineGameApp::GetDBRef("/ui_mission.level")));
	CScenarioRunState* pRun = spWorld->GetRunState();
	ASSERT_NE(pRun, nullptr);
	const DBRef defs = DBRef(pDb->GetRoot()).GetOrCreateChild("game").GetOrCreateChild("objectives");
	const char* const names[] = {"ps_gone", "ps_done", "ps_open", "ps_later"};
	const char* const descs[] = {"gen_rewards", "gen_resources", "", "gen_exp"};
	// The definitions must exist before AddObjectives names them. Names, descriptions and, later,
	// links share the same index.
	for (int i = 0; i < 4; ++i) {
		const DBRef def = defs.CreateChild("scenario_objective", names[i]);
		def.SetString("desc", descs[i]);
		ASSERT_TRUE(IsKindOf(def.GetNode(), &CScenarioObjective::s_ClassDesc));
		// Called after the text is written, so that the objective takes up the new description.
		static_cast<CScenarioObjective*>(def.GetNode())->RefreshDescription();
	}
	pRun->AddObjectives(String("ps_gone,ps_done,ps_open,ps_later"));
	// Exactly four also shows that the level brings no objectives of its own, which would shift
	// the indices used below.
	ASSERT_EQ(pRun->GetEntityLinks().GetCount(), 4u);
	// A rating of 1 marks the second objective as done, the "1" of "1 / 3".
	pRun->GetEntityLinks()[1].GetData()->m_iRating = 1;
	// Removes the data but not the link, so the list keeps its four places while only three links
	// count as live.
	DBRef(pRun->GetEntityLinks()[0].GetData()).RemoveFromParent();
	ASSERT_FALSE(pRun->GetEntityLinks()[0].IsLive());

	const DBRef campaign = m_pSim->GetCampaignNode();
	campaign.SetI32("state", I32(SIMSTATE_SCENARIO));
	campaign.GetOrCreateChild("event").CreateChild("sim_EventRef", "ev_0");
	campaign.GetOrCreateChild("scenario").CreateChild("sim_Scenario", "card").SetString("title", "ui_yes");
	ASSERT_NE(m_pSim->GetCurrentEvent(), nullptr);
	ASSERT_EQ(m_pSim->GetCurrentEvent()->GetExposure(), 0);
	m_pSummary->Refresh(spWorld.Get());
	// The done objective's text is passed over and the open one's is empty, so the last one's
	// heads the count.
	EXPECT_EQ(Rows(), (std::vector<std::string> {"title " + PauseL("ui_yes"), "heading " + PauseL("gen_objectives"),
						  "row " + PauseL("gen_exp") + " = 1 / 3", "heading " + PauseL("gen_rewards"),
						  "number " + PauseL("gen_exp") + " = 0 signed +icon",
						  "row " + PauseL("gen_exp") + " = +0", "resources signed"}));
	// A follow-up not yet shown (a retreat after the fight) is no objective
	// of the player's yet: the count leaves it out, as the HUD's list does.
	SEntityLink later = pRun->GetEntityLinks()[3];
	// Hiding works through this copy of the link; the entry in the run's list need not be touched.
	later.Hide();
	m_pSummary->Refresh(spWorld.Get());
	// Only the done and the undescribed objective are left, so the label is empty and two blanks
	// stand before the equals sign.
	EXPECT_EQ(Rows()[2], "row  = 1 / 2");
	// Without the mission world, nothing.
	m_pSummary->Refresh(nullptr);
	// The campaign is still in its scenario state, so it is the absent world alone that empties
	// the summary.
	EXPECT_TRUE(Rows().empty());
	// The entities leave while the world is still held; spWorld lets it go at the end of the test.
	pRun->RemoveEntitiesFromWorld();
}

} // namespace
