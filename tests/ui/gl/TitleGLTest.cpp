// The title screen and the save slots as the OpenGL ES device draws them on
// Mesa at 2048 x 1536, entered by the program's road: the title scene, the
// logo, the continue button over the campaign's name line and the bottom
// row (tests/golden/ui/title.png), then the save slots with three saves,
// the hard one current (tests/golden/ui/save_slots.png), 2 a channel.
#include "game/ui/frontend/UISaveSlotView.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/frontend/TitleRig.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

namespace {

std::vector<unsigned char> OpaqueFrame(CUIRig& rig) {
	std::vector<unsigned char> frame = rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	return frame;
}

} // namespace

TEST(TitleGL, TheTitleAndTheSaveSlotsMatchTheirGoldenFrames) {
	std::unique_ptr<CUIRig> rig = StartTitle({{"bear_blue_1111", "easy", SDateTime {2025, 11, 11, 9, 0, 0}},
												 {"wolf_red_0429", "hard", SDateTime {2026, 4, 29, 10, 30, 0}},
												 {"hawk_pack_0007", "easy", SDateTime {2026, 1, 7, 18, 5, 0}}},
		"wolf_red_0429", EUIRigMode::Pixels);
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	rig->RunFrames(40);
	std::string why;
	EXPECT_TRUE(MatchesGolden("title.png", OpaqueFrame(*rig), rig->GetWidth(), rig->GetHeight(), 2, &why, "ui")) << why;

	// The bottom row's save-slots button: the title view leaves, then the
	// save slots open.
	rig->Tap(68.0f, 1536.0f - 68.0f);
	rig->RunFrames(60);
	EXPECT_EQ(rig->Root().FindChild(String("title_view")), nullptr);
	IUIItem* pView = rig->Root().FindChild(String("save_slot_view"));
	ASSERT_NE(pView, nullptr);
	EXPECT_TRUE(MatchesGolden("save_slots.png", OpaqueFrame(*rig), rig->GetWidth(), rig->GetHeight(), 2, &why, "ui"))
		<< why;
}
