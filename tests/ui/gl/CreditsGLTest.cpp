// The end credits as the OpenGL ES device draws them on Mesa at 1280 x 720,
// entered by the program's own state switch: the title picture cropped top
// and bottom, darkened and blurred under the roll 20 seconds in (offset
// 600), with the logos, the makers' line and the framed entries
// (tests/golden/ui/credits.png, 2 a channel).
#include "game/app/App.h"
#include "game/app/states/AppStateCredits.h"
#include "game/ui/frontend/UICreditsView.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

TEST(CreditsGL, TheRollOverTheBlurredPictureMatchesItsGolden) {
	SUIRigOptions options;
	options.m_eMode = EUIRigMode::Pixels;
	options.m_iWidth = 1280;
	options.m_iHeight = 720;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	rig.Console("state_switch CREDITS");
	rig.RunFrames(2);
	CAppState* pState = rig.App().GetStateMachine().GetCurrent();
	ASSERT_TRUE(pState && IsKindOf(pState, &CAppStateCredits::s_ClassDesc));
	CAppStateCredits* pCredits = static_cast<CAppStateCredits*>(pState);
	ASSERT_NE(pCredits->GetBackground(), nullptr) << "title_bg";
	// Uncovered (0.5 a second), then where 600 frames of 1/30 s put the roll.
	rig.RunFrames(130);
	IUIItem* pItem = pCredits->GetUI()->GetRoot().FindChild(String("credits_view"));
	ASSERT_TRUE(pItem && IsKindOf(pItem, &UICreditsView::s_ClassDesc));
	static_cast<UICreditsView*>(pItem)->SetRollOffset(600.0f - UICreditsView::ROLL_SPEED / 60.0f);
	rig.RunFrame();

	std::vector<unsigned char> frame = rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	std::string why;
	EXPECT_TRUE(MatchesGolden("credits.png", frame, rig.GetWidth(), rig.GetHeight(), 2, &why, "ui")) << why;
}
