// A station's screen as "ui_show_station" opens it over the interface rig's
// camp, drawn by the OpenGL ES device on Mesa: the barracks of the
// stations' test campaign (tests/fixtures/ui/ui_stations.hxx) over the
// station picture, its cards and empty places beside the character, the
// trash can and the back button, held to tests/golden/ui/station_view.png
// (2 a channel); its back button or the back action leaves it and the camp
// shows again as it was, and the station opens again after it.
#include "game/ui/basecamp/UIStationView.h"
#include "game/ui/view/UIViewController.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/basecamp/UIStationsCampaign.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The wipes in and out take a sixth of a second at most.
constexpr int kWipeFrames = 30;

std::vector<unsigned char> Frame(test::CUIRig& rig) {
	std::vector<unsigned char> frame = rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	return frame;
}

// Pixels farther apart than a channel's tolerance of 2.
size_t PixelsOff(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
	return test::CountPixelsOff(a, b, 2);
}

TEST(UIStationViewGL, TheStationShowsItsScreenAndItsBackButtonOrTheBackActionLeavesIt) {
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	options.m_iWidth = kWidth;
	options.m_iHeight = kHeight;
	test::CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	ASSERT_NE(test::StartStationsCampaign(rig), nullptr);
	rig.RunFrames(2);
	const std::vector<unsigned char> camp = Frame(rig);

	rig.Console("ui_show_station barracks");
	rig.RunFrames(kWipeFrames);
	ASSERT_NE(rig.Gameplay().GetStationView(), nullptr);
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("station_view.png", Frame(rig), kWidth, kHeight, 2, &why, "ui")) << why;

	// Its back button.
	IUIItem* pBack = rig.Gameplay().GetStationView()->FindChild(String("back"));
	ASSERT_NE(pBack, nullptr);
	const Rect back = pBack->LocalToScreen(pBack->GetFrame(), false);
	rig.Tap(back.x + back.w * 0.5f, back.y + back.h * 0.5f);
	rig.RunFrames(kWipeFrames);
	EXPECT_EQ(rig.Gameplay().GetStationView(), nullptr);
	EXPECT_EQ(PixelsOff(Frame(rig), camp), 0u) << "the camp does not show again as it was";

	rig.Console("ui_show_station barracks");
	rig.RunFrames(kWipeFrames);
	ASSERT_NE(rig.Gameplay().GetStationView(), nullptr);
	EXPECT_GT(PixelsOff(Frame(rig), camp), size_t(kWidth * kHeight / 4)) << "the station does not show again";
	// A tap on the screen beside its controls keeps it.
	rig.Tap(kWidth * 0.5f, 60.0f);
	rig.RunFrames(kWipeFrames);
	ASSERT_NE(rig.Gameplay().GetStationView(), nullptr);
	rig.GameKey(0x40, true);
	rig.GameKey(0x40, false);
	rig.RunFrames(kWipeFrames);
	EXPECT_EQ(rig.Gameplay().GetStationView(), nullptr);
	EXPECT_EQ(PixelsOff(Frame(rig), camp), 0u);
}

} // namespace

namespace {

// The recruitment screen of the stations' test campaign with the sample
// hint in the character's bubble, as examples/station_recruitment.txt shows
// it: held to tests/golden/ui/station_recruitment.png (2 a channel).
TEST(UIStationViewGL, TheRecruitmentScreenShowsItsListsTheCharactersBubbleAndTheTitle) {
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	options.m_iWidth = kWidth;
	options.m_iHeight = kHeight;
	test::CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	ASSERT_NE(test::StartStationsCampaign(rig), nullptr);
	ASSERT_NE(rig.Gameplay().ShowTopBar(), nullptr);
	// The hand's animation is left out of the picture.
	rig.App().GetSimulation()->GetUINode().SetBool("drag_tut_recruitment_completed", true);
	rig.Console("set_station_hint recruitment tut_recruit_sample");
	rig.Console("ui_show_station recruitment");
	// Long enough for the lists' scroll bars to have faded.
	rig.RunFrames(150);
	ASSERT_NE(rig.Gameplay().GetStationView(), nullptr);
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("station_recruitment.png", Frame(rig), kWidth, kHeight, 2, &why, "ui")) << why;
}

} // namespace
