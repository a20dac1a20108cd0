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
#include "tests/render/gles/GLTestContext.h"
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
