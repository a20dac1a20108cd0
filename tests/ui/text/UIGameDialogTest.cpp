// The game dialog through the popup commands: its content and button
// layout, the back action, taps outside, and a button's line run once the
// dialog has wiped out.
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/text/UIGameDialogView.h"
#include "game/ui/controls/UIScrollView.h"
#include "game/ui/style/UIStyles.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

UIGameDialogView* TopDialog(CUIRig& rig) {
	for (UI32 i = rig.Root().GetChildCount(); i-- > 0;) {
		IUIItem* pChild = rig.Root().GetChild(i);
		if (IsKindOf(pChild, &UIGameDialogView::s_ClassDesc))
			return static_cast<UIGameDialogView*>(pChild);
	}
	return nullptr;
}

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
	EXPECT_NEAR(r.x, x, 0.01f);
	EXPECT_NEAR(r.y, y, 0.01f);
	EXPECT_NEAR(r.w, w, 0.01f);
	EXPECT_NEAR(r.h, h, 0.01f);
}

TEST(UIGameDialog, TheMessageAreaAndTheButtonRowShareTheContent) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	rig.Console("popup_ok title message");
	UIGameDialogView* pOk = TopDialog(rig);
	ASSERT_NE(pOk, nullptr);
	EXPECT_NEAR(pOk->GetContentRect().w, 660.0f, 0.01f);
	EXPECT_NEAR(pOk->GetContentRect().h, 340.0f, 0.01f);
	ASSERT_NE(pOk->GetScrollView(), nullptr);
	ExpectRect(pOk->GetScrollView()->GetFrame(), 0, 0, 660, 252);
	ASSERT_NE(pOk->FindChild(String("")), nullptr);
	ExpectRect(pOk->FindChild(String(""))->GetFrame(), 0, 260, 660, 80);

	rig.Console("popup_yes_no t m \"rig_mark yes\" \"rig_mark no\"");
	UIGameDialogView* pYesNo = TopDialog(rig);
	ASSERT_NE(pYesNo, pOk);
	ExpectRect(pYesNo->FindChild(String("rig_mark yes"))->GetFrame(), 0, 260, 322, 80);
	ExpectRect(pYesNo->FindChild(String("rig_mark no"))->GetFrame(), 338, 260, 322, 80);

	TSmartPtr<UIGameDialogView> spThree = new UIGameDialogView(nullptr, GetUIStyle("dialog"), String("t"), StringW(u"m"));
	for (const char* line : {"a", "b", "c"})
		spThree->AddButton(String("ui_ok"), String(line), false);
	rig.Root().AddChild(spThree, String("popup"), rig.Root().GetFrame());
	const float bw = (660.0f - 32.0f) / 3.0f;
	ExpectRect(spThree->FindChild(String("c"))->GetFrame(), 2 * (bw + 16), 260, bw, 80);
	// The last button holds the focus once the dialog's view is on top.
	rig.RunFrame();
	EXPECT_EQ(spThree->GetFocusedItem(), spThree->FindChild(String("c")));
}

TEST(UIGameDialog, AButtonsLineRunsOnceAfterTheWipeOutAndTheBackPressesTheCancelButton) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	rig.Console("popup_yes_no t m \"rig_mark yes\" \"rig_mark no\"");
	rig.RunFrames(30);
	UIGameDialogView* pDialog = TopDialog(rig);
	ASSERT_NE(pDialog, nullptr);
	// A tap outside is swallowed.
	rig.Tap(3, 3);
	rig.RunFrames(5);
	EXPECT_FALSE(pDialog->IsClosing());
	// The first button by touch: its line waits for the wipe-out.
	IUIItem* pYes = pDialog->FindChild(String("rig_mark yes"));
	ASSERT_NE(pYes, nullptr);
	const Rect yes = pYes->LocalToScreen(pYes->GetFrame(), false);
	rig.Tap(yes.x + yes.w / 2, yes.y + yes.h / 2);
	bool bMarkedWhileOpen = false;
	for (int i = 0; i < 60; ++i) {
		if (TopDialog(rig) && !rig.Marks().empty())
			bMarkedWhileOpen = true;
		rig.RunFrame();
	}
	EXPECT_FALSE(bMarkedWhileOpen);
	EXPECT_EQ(rig.Marks(), std::vector<std::string>{"yes"});
	EXPECT_EQ(TopDialog(rig), nullptr);

	// The back action on a yes/no dialog runs the cancel line; on a dialog
	// without a cancel button it is not taken.
	rig.Marks().clear();
	rig.Console("popup_yes_no t m \"rig_mark yes\" \"rig_mark no\"");
	rig.RunFrames(30);
	EXPECT_TRUE(rig.Gameplay().OnBackKey());
	rig.RunFrames(60);
	EXPECT_EQ(rig.Marks(), std::vector<std::string>{"no"});
	rig.Console("popup_ok t m \"rig_mark ok\"");
	rig.RunFrames(30);
	UIGameDialogView* pOk = TopDialog(rig);
	ASSERT_NE(pOk, nullptr);
	EXPECT_FALSE(pOk->OnBack());
	rig.Gameplay().OnBackKey();
	rig.RunFrames(30);
	EXPECT_EQ(TopDialog(rig), pOk);
	EXPECT_FALSE(pOk->IsClosing());
}

} // namespace

namespace {

// The whole frame of an open yes/no dialog, held to its golden: frame,
// title band, message and both buttons over the dimmed, blurred backdrop.
TEST(UIGameDialogGL, AnOpenYesNoDialogMatchesItsGolden) {
	vorn::test::SUIRigOptions options;
	options.m_eMode = vorn::test::EUIRigMode::Pixels;
	options.m_iWidth = 1024;
	options.m_iHeight = 768;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	rig.Console("popup_yes_no ui_quit_title \"Leave the camp?\" \"rig_mark yes\" \"rig_mark no\"");
	rig.RunFrames(30);
	ASSERT_NE(TopDialog(rig), nullptr);
	// The screen shows no alpha; the golden is what a person sees.
	std::vector<unsigned char> frame = rig.ReadFrame();
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	std::string why;
	EXPECT_TRUE(vorn::test::MatchesGolden("dialog.png", frame, 1024, 768, 2, &why, "ui")) << why;
}

} // namespace
