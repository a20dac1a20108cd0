// The world map's squad panel over the fixture campaign with a squad of
// three dropped at dp_1: the column's layout below a top bar or without
// one, the reserved left edge, lost members, a destroyed card's gap, a tap
// on a card and the previews. Frames are 1/60 s.
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/Simulation.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/operative/UIMapOperative.h"
#include "game/ui/operative/UITraumaChange.h"
#include "game/ui/view/UIViewController.h"
#include "game/ui/worldmap/UIWorldMapSquad.h"
#include "game/world/GameWorldMap.h"
#include "tests/ui/worldmap/UIWorldMapCampaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

struct WorldMapSquadPanel : ::testing::Test {
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		pSim = test::StartWorldMapCampaign(rig);
		ASSERT_NE(pSim, nullptr);
		spMap = test::MakeWorldMapLevel(rig);
		ASSERT_TRUE(spMap);
		// Three operatives like the campaign's first one, deployed.
		ASSERT_TRUE(test::DeploySquadOfThree(rig, pSim, "dp_1"));
		rig.Root().RemoveAllChildren();
	}
	void TearDown() override {
		rig.Root().RemoveAllChildren();
		spMap = nullptr;
	}
	UIWorldMapSquad* Make(const Rect& frame) {
		return static_cast<UIWorldMapSquad*>(rig.Root().AddChild(new UIWorldMapSquad(), String("squad"), frame));
	}
	void Update(UIWorldMapSquad* pPanel, int frames = 1) {
		SUIUpdateContext ctx;
		ctx.m_fDt = 1.0f / 60.0f;
		for (int i = 0; i < frames; ++i)
			pPanel->OnUpdate(ctx);
	}
	CSimOperative* Member(const char* id) { return pSim->GetSquad()->FindOrgOperative(String(id)); }

	CUIRig rig;
	CSimulation* pSim = nullptr;
	TSmartPtr<CGameWorldMap> spMap;
};

// Three cards of 160 x 238 at x 8 stacked 240 apart about the middle of a
// 768-pixel panel; the column's right edge is reserved.
TEST_F(WorldMapSquadPanel, ThreeCardsStandInAColumnAboutThePanelsMiddle) {
	UIWorldMapSquad* pPanel = Make(Rect(0, 0, 1024, 768));
	ASSERT_EQ(pPanel->GetCardCount(), 3u);
	const float ys[] = {25.0f, 265.0f, 505.0f};
	const char* ids[] = {"op_0", "op_1", "op_2"};
	for (UI32 i = 0; i < 3; ++i) {
		UIMapOperative* pCard = pPanel->GetCard(i);
		ASSERT_NE(pCard, nullptr);
		EXPECT_EQ(pCard->GetFrame(), Rect(8.0f, ys[i], 160.0f, 238.0f)) << i;
		EXPECT_STREQ(pCard->GetName().GetText(), ids[i]);
	}
	EXPECT_EQ(pPanel->GetRightEdge(), 168.0f + pPanel->LocalToScreen(Rect(0, 0, 0, 0), true).x);
	// The column's width is kept clear on the left every frame.
	rig.RunFrames(2);
	EXPECT_GE(rig.Root().GetSafeRect().x, 168.0f);
}

// A top bar above the panel: the panel starts at its bottom.
TEST_F(WorldMapSquadPanel, APanelBelowATopBarStartsAtItsBottom) {
	rig.Root().AddChild(new UITopBar(), String("top_bar"), Rect(0, 0, 1024, 768));
	IUIItem* pBar = rig.Root().FindChild(String("top_bar"));
	ASSERT_NE(pBar, nullptr);
	pBar->SetRect(Rect(0, 0, 1024, 34));
	UIWorldMapSquad* pPanel = Make(Rect(0, 0, 1024, 768));
	EXPECT_EQ(pPanel->GetFrame().y, 34.0f);
	EXPECT_EQ(pPanel->GetFrame().h, 734.0f);
}

// A member gone missing in action is marked lost and keeps its place; a
// destroyed card's gap closes a tenth of the way each 1/60 s.
TEST_F(WorldMapSquadPanel, LostMembersKeepTheirPlaceAndAGapCloses) {
	UIWorldMapSquad* pPanel = Make(Rect(0, 0, 1024, 768));
	DBRef(Member("op_1")).SetUI32("status", OPSTATUS_MIA);
	Update(pPanel);
	EXPECT_FALSE(pPanel->GetCard(0)->IsLost());
	EXPECT_TRUE(pPanel->GetCard(1)->IsLost());
	EXPECT_EQ(pPanel->GetCard(1)->GetFrame().y, 265.0f);
	// The card goes at the end of the frame that removes it.
	pPanel->GetCard(0)->RemoveFromParent();
	rig.RunFrame();
	Update(pPanel);
	ASSERT_EQ(pPanel->GetCardCount(), 2u);
	// Two cards: slots at 384 - 239 = 145 and 385.
	const float y = pPanel->GetCard(0)->GetFrame().y;
	EXPECT_NEAR(y, 265.0f + (145.0f - 265.0f) * 0.1f, 0.01f);
	Update(pPanel, 200);
	EXPECT_NEAR(pPanel->GetCard(0)->GetFrame().y, 145.0f, 0.01f);
	EXPECT_NEAR(pPanel->GetCard(1)->GetFrame().y, 385.0f, 0.01f);
}

// A tap on a card opens its operative's sheet, the id one quoted argument;
// a preview for an id no card has changes nothing.
TEST_F(WorldMapSquadPanel, ACardOpensItsSheetAndPreviewsGoByName) {
	UIWorldMapSquad* pPanel = Make(Rect(0, 0, 1024, 768));
	rig.CommandsRun().clear();
	EXPECT_EQ(pPanel->OnCtrlEvent(pPanel->GetCard(2), 0), 1);
	EXPECT_EQ(rig.CommandsRun(), std::vector<std::string> {"ui_show_op_sheet \"op_2\" "});
	EXPECT_EQ(pPanel->OnCtrlEvent(nullptr, 0), 0);
	STraumaChange change;
	change.SetActive(true);
	change.m_iHealth = -5;
	EXPECT_FALSE(pPanel->SetPreview(String("nobody"), change));
	for (UI32 i = 0; i < 3; ++i)
		EXPECT_FALSE(pPanel->GetCard(i)->GetChange().m_bActive);
	EXPECT_TRUE(pPanel->SetPreview(String("op_1"), change));
	EXPECT_TRUE(pPanel->GetCard(1)->GetChange().m_bActive);
	EXPECT_EQ(pPanel->GetCard(1)->GetChange().m_iHealth, -5);
	pPanel->ClearPreviews();
	EXPECT_FALSE(pPanel->GetCard(1)->GetChange().m_bActive);
	pPanel->MarkAllLost(true);
	for (UI32 i = 0; i < 3; ++i)
		EXPECT_TRUE(pPanel->GetCard(i)->IsLost());
}

} // namespace
