// The operative sheet drawn by the OpenGL ES device on Mesa through the
// interface rig: opened by "ui_show_op_sheet" for an operative of
// tests/fixtures/ui/ui_operatives.hxx, its skills cover tapped open, the
// frame read back once the stack has fanned out and held to its golden.
#include "engine/db/Database.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/operative/UIOpSheetCards.h"
#include "game/ui/operative/UIOpSheetCover.h"
#include "game/ui/operative/UIOperativeInfoPanel.h"
#include "game/ui/operative/UIOperativeSheet.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/basecamp/UIStationsCampaign.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

TEST(OperativeSheetGL, ATappedSkillsCoverFansItsCardsOut) {
	VORN_REQUIRE_GL();
	constexpr int W = 1024, H = 768;
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	options.m_iWidth = W;
	options.m_iHeight = H;
	test::CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = test::StartStationsCampaign(rig);
	ASSERT_NE(pSim, nullptr);
	const DBRef barracks(pSim->GetBarracksStation());
	barracks.AddChild(rig.App().GetDatabase()->GetRoot().ResolvePath("/ui_operatives.op_hurt").Clone(), true);
	rig.Console("ui_show_op_sheet op_hurt");
	rig.RunFrames(40);
	IUIItem* pChild = rig.Root().FindChild(String("op_sheet"));
	ASSERT_TRUE(pChild && IsKindOf(pChild, &UIOperativeSheet::s_ClassDesc));
	UIOperativeSheet* pSheet = static_cast<UIOperativeSheet*>(pChild);
	UIOpSheetCards* pRow = pSheet->GetInfoPanel()->GetCards();
	IUIItem* pSkills = pRow->FindChild(String("skills"));
	ASSERT_NE(pSkills, nullptr);
	const Rect cover = pSkills->LocalToScreen(pSkills->GetFrame(), false);
	rig.Tap(cover.x + 20.0f, cover.y + cover.h - 30.0f);
	rig.RunFrames(90);
	ASSERT_TRUE(static_cast<UIOpSheetCover*>(pSkills)->IsOpen());
	ASSERT_FALSE(pSheet->IsClosing());
	std::vector<unsigned char> frame = rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("sheet_cover_open.png", frame, W, H, 2, &why, "ui")) << why;
}

} // namespace
