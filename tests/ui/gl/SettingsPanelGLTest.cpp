// The settings panel as the OpenGL ES device draws it on Mesa at
// 2048 x 1536: the top bar pulled down over the rig's level with the
// campaign's day, funds and resources shown steady, the music page open
// under the row of menu buttons (tests/golden/ui/settings_panel.png, 2 a
// channel). On a mismatch the frame is written to the build's output.
#include "engine/db/Database.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "engine/render/Render.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/frontend/BlurSpyHost.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

TEST(SettingsPanelGL, ThePulledDownBarWithTheMusicPageMatchesItsGolden) {
	SUIRigOptions options;
	options.m_eMode = EUIRigMode::Pixels;
	options.m_iWidth = 2048;
	options.m_iHeight = 1536;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = GetUIAppHost()->GetSimulation();
	ASSERT_NE(pSim, nullptr);
	ASSERT_TRUE(pSim->Init(DBRef(rig.App().GetMainDatabase()).GetOrCreateChild("settings_panel_campaign")));
	pSim->GetUINode().SetBool("show_funds", true);
	pSim->GetUINode().SetBool("show_resources", true);
	UITopBar* pBar = rig.Gameplay().ShowTopBar();
	ASSERT_NE(pBar, nullptr);
	pBar->SetMode(1);
	rig.RunFrame();
	UISettingsView* pPanel = pBar->GetSettingsView();
	pPanel->GetMainList()->OnCtrlEvent(
		static_cast<IUIListViewItem*>(pPanel->GetMainList()->FindChild(String("vol_music"))), 0);
	pBar->OpenPanel();
	rig.RunFrames(90);
	ASSERT_TRUE(pBar->IsPanelOpen());
	ASSERT_GT(pPanel->GetPageHeight(), 0.0f);

	std::vector<unsigned char> frame = rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	std::string why;
	EXPECT_TRUE(MatchesGolden("settings_panel.png", frame, rig.GetWidth(), rig.GetHeight(), 2, &why, "ui")) << why;
}

TEST(SettingsPanelGL, TheSettledPanelsBackdropStandsInForTheLevelItHides) {
	SUIRigOptions options;
	options.m_eMode = EUIRigMode::Pixels;
	options.m_iWidth = 512;
	options.m_iHeight = 384;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UITopBar* pBar = rig.Gameplay().ShowTopBar();
	ASSERT_NE(pBar, nullptr);
	pBar->SetMode(1);
	rig.RunFrame();
	pBar->OpenPanel();
	rig.RunFrames(90);
	ASSERT_TRUE(pBar->IsPanelOpen());
	// One frame with its draws counted and its picture.
	const auto frame = [&](UI32& draws) {
		SRenderStats stats;
		SRenderStats* pPrevious = CRender::Get()->SetStats(&stats);
		rig.RunFrame();
		CRender::Get()->SetStats(pPrevious);
		draws = stats.m_DrawCalls.m_uiValue;
		return rig.ReadFrame();
	};
	UI32 keptDraws = 0, drawnDraws = 0;
	const std::vector<unsigned char> kept = frame(keptDraws);
	IUIAppHost* pApp = GetUIAppHost();
	CBlurSpyHost noKeeping(pApp);
	noKeeping.m_bKeepBackdrops = false;
	SetUIAppHost(&noKeeping);
	const std::vector<unsigned char> drawn = frame(drawnDraws);
	SetUIAppHost(pApp);
	ASSERT_EQ(noKeeping.m_Calls.size(), 1u);
	EXPECT_TRUE(noKeeping.m_Calls[0].m_bBackdrop);
	// The level under the backdrop is not drawn, and nothing shows it.
	EXPECT_LT(keptDraws + 3, drawnDraws);
	EXPECT_TRUE(kept == drawn) << "the kept backdrop's frame differs from one drawn afresh";
	// Closed again, the level is drawn once more: at least the draws the
	// backdrop saved.
	ASSERT_TRUE(pBar->OnBack());
	rig.RunFrames(90);
	ASSERT_FALSE(pBar->IsPanelOpen());
	UI32 closedDraws = 0;
	frame(closedDraws);
	EXPECT_GE(closedDraws, drawnDraws - keptDraws);
}
