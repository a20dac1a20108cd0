// The claim's confirmation through "popup_complete_task" on a campaign of
// the real simulation: what the view lists, the confirm button's line run
// once after the wipe-out, leaving without a claim, an unknown mail, the
// views' stacking, and the whole frame held to its golden.
#include "game/sim/mail/SimMail.h"
#include "game/sim/Simulation.h"
#include "game/ui/controls/UIClaimCtrl.h"
#include "game/ui/text/UICompleteTaskView.h"
#include "game/ui/text/UIGameDialogView.h"
#include "game/ui/controls/UIScrollView.h"
#include "game/ui/controls/UIStaticCtrls.h"
#include "game/ui/basecamp/UIStationView.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/ui/rig/UIRig.h"
#include "tests/ui/UIMailCampaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

// The same string serves three ends: it is the line handed to the popup, the name under which
// FindChild finds the confirm button, and the entry counted in CommandsRun. Spelling it
// differently in one place would break the lookup or the count.
const char kClaimLine[] = "sim claim mail_ui_ready;ui_refresh_mail;ui_refresh_station";

// Walks the root's children in their order, so a view further back in the list lies above the ones
// before it. The pointers own nothing; callers that run frames collect them again, since a closed
// view leaves the root.
std::vector<UICompleteTaskView*> TaskViews(CUIRig& rig) {
	std::vector<UICompleteTaskView*> views;
	for (UI32 i = 0; i < rig.Root().GetChildCount(); ++i)
		if (IsKindOf(rig.Root().GetChild(i), &UICompleteTaskView::s_ClassDesc))
			views.push_back(static_cast<UICompleteTaskView*>(rig.Root().GetChild(i)));
	return views;
}

// Null when no such view is open, which the tests assert before they use the result.
UICompleteTaskView* TopTask(CUIRig& rig) {
	const std::vector<UICompleteTaskView*> views = TaskViews(rig);
	return views.empty() ? nullptr : views.back();
}

// Keeps only the low byte of each character, which is enough for the ASCII texts compared here;
// anything beyond ASCII would come out mangled.
std::string NarrowTask(const StringW& text) {
	std::string out;
	for (I32 i = 0; i < text.GetLength(); ++i)
		out += char(text.GetText()[i]);
	return out;
}

// Compares whole entries. The popup command that merely contains the claim line in quotes is
// therefore not counted as a run of it.
int Count(const std::vector<std::string>& lines, const std::string& line) {
	return int(std::count(lines.begin(), lines.end(), line));
}

// Tap works in screen coordinates, so the item's frame is converted before its middle is taken.
Vec2f Centre(const IUIItem& item) {
	const Rect r = item.LocalToScreen(item.GetFrame(), false);
	return Vec2f(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
}

TEST(UICompleteTask, TheViewListsTheMailsRewardsAndUnderItsObjectiveItsRequirements) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	ASSERT_NE(test::StartMailCampaign(rig), nullptr);
	// The quotes keep the semicolons inside one argument, so the three commands reach the view as
	// its confirm line instead of running now.
	rig.Console("popup_complete_task mail_ui_claim \"sim claim mail_ui_claim;ui_refresh_mail;ui_refresh_station\"");
	UICompleteTaskView* pView = TopTask(rig);
	ASSERT_NE(pView, nullptr);
	EXPECT_EQ(pView->GetName(), String("popup"));
	EXPECT_EQ(pView->GetLayer(), 1000);
	EXPECT_EQ(pView->GetTitleKey(), String("claim_title"));
	// 760 x 520 less the framed view's margins and title bar.
	const Rect& content = pView->GetContentRect();
	EXPECT_FLOAT_EQ(content.w, 740.0f);
	EXPECT_FLOAT_EQ(content.h, 420.0f);
	ASSERT_NE(pView->GetScrollView(), nullptr);
	EXPECT_FLOAT_EQ(pView->GetScrollView()->GetFrame().h, 340.0f);
	IUIItem* pButton = pView->FindChild(String("sim claim mail_ui_claim;ui_refresh_mail;ui_refresh_station"));
	ASSERT_NE(pButton, nullptr);
	// 140 + 460 + 140 gives the content's width of 740, so the button is centred. Its top at 356
	// leaves 16 below the scroll view's 340.
	EXPECT_FLOAT_EQ(pButton->GetFrame().x, 140.0f);
	EXPECT_FLOAT_EQ(pButton->GetFrame().y, 356.0f);
	EXPECT_FLOAT_EQ(pButton->GetFrame().w, 460.0f);

	// Funds, daily funding and a standing line; the requirements' title is
	// the objective (its key: the language has no text for it), then the
	// funds and the samples, the mission left out.
	const UIRewardCtrl* pRewards = pView->GetRewardList();
	const UIRequirementCtrl* pCost = pView->GetRequirementList();
	ASSERT_NE(pRewards, nullptr);
	ASSERT_NE(pCost, nullptr);
	// The counts are asserted, not just expected, because the lines that follow index into these
	// arrays.
	ASSERT_EQ(pRewards->GetAmounts().GetCount(), 2u);
	EXPECT_EQ(NarrowTask(pRewards->GetAmounts()[0].m_Text), "+150");
	EXPECT_EQ(NarrowTask(pRewards->GetAmounts()[1].m_Text), "+20/day");
	ASSERT_EQ(pRewards->GetLines().GetCount(), 1u);
	EXPECT_EQ(NarrowTask(pRewards->GetLines()[0].m_Text), "Faction standing");
	ASSERT_EQ(pCost->GetLines().GetCount(), 1u);
	EXPECT_EQ(NarrowTask(pCost->GetLines()[0].m_Text), "mail_ui_claim_objective");
	ASSERT_EQ(pCost->GetAmounts().GetCount(), 2u);
	EXPECT_EQ(NarrowTask(pCost->GetAmounts()[0].m_Text), "100");
	EXPECT_EQ(NarrowTask(pCost->GetAmounts()[1].m_Text), "5");

	// Heading, list, heading, list, down the scroll view, 12 apart.
	const UIScrollView& scroll = *pView->GetScrollView();
	ASSERT_EQ(scroll.GetChildCount(), 4u);
	const char* const headings[] = {"Rewards", "Requirements"};
	// Children 0 and 2 are the headings, children 1 and 3 the lists beneath them, hence the index
	// 2 * i.
	for (UI32 i = 0; i < 2; ++i) {
		const IUIItem* pHeading = scroll.GetChild(2 * i);
		ASSERT_TRUE(IsKindOf(pHeading, &UIStaticTextCtrl::s_ClassDesc));
		EXPECT_EQ(NarrowTask(static_cast<const UIStaticTextCtrl*>(pHeading)->GetLabel()), headings[i]);
	}
	// A list starts 42 below its heading's top, which with the gap of 12 leaves 30 for the
	// heading. The second heading's place is computed from the first list's real height, so the
	// check holds whatever that list's height is.
	EXPECT_FLOAT_EQ(scroll.GetChild(1)->GetFrame().y, 42.0f);
	EXPECT_FLOAT_EQ(scroll.GetChild(2)->GetFrame().y, 42.0f + pRewards->GetFrame().h + 12.0f);
	EXPECT_FLOAT_EQ(scroll.GetChild(3)->GetFrame().y, scroll.GetChild(2)->GetFrame().y + 42.0f);
	EXPECT_EQ(scroll.GetChild(3)->GetName(), String("cost"));
}

TEST(UICompleteTask, ConfirmingRunsTheLineOnceAfterTheWipeOutAndTheClaimIsMade) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = test::StartMailCampaign(rig);
	ASSERT_NE(pSim, nullptr);
	// The station view is opened first so that its refresh counter can show whether the last part
	// of the claim line did its work.
	rig.Console("ui_show_station barracks");
	IUIStationView* pStation = rig.Gameplay().GetStationView();
	ASSERT_NE(pStation, nullptr);
	const std::string line = std::string("popup_complete_task mail_ui_ready \"") + kClaimLine + "\"";
	rig.Console(line.c_str());
	rig.RunFrames(30);
	UICompleteTaskView* pView = TopTask(rig);
	ASSERT_NE(pView, nullptr);
	IUIItem* pButton = pView->FindChild(String(kClaimLine));
	ASSERT_NE(pButton, nullptr);
	// Emptied just before the tap, so the count at the end covers only what the tap sets off.
	rig.CommandsRun().clear();
	const UI32 refreshesBefore = pStation->GetListRefreshCount();
	const Vec2f c = Centre(*pButton);
	rig.Tap(c.x, c.y);
	bool bRunWhileOpen = false;
	// The check stands before RunFrame, so the first pass already sees what the tap itself did. A
	// line that ran while the view was still among the root's children would be caught on the next
	// pass.
	for (int i = 0; i < 60; ++i) {
		if (!TaskViews(rig).empty() && Count(rig.CommandsRun(), kClaimLine) != 0)
			bRunWhileOpen = true;
		rig.RunFrame();
	}
	EXPECT_FALSE(bRunWhileOpen);
	EXPECT_TRUE(TaskViews(rig).empty());
	// Exactly one: neither the tap nor the frames spent closing may run the line a second time.
	EXPECT_EQ(Count(rig.CommandsRun(), kClaimLine), 1);
	// All three parts ran: the claim (50 paid, 150 received) and the
	// refreshes, of which the open station's lists follow the station's.
	CSimMailRef* pMail = pSim->FindMail("mail_ui_ready");
	ASSERT_NE(pMail, nullptr);
	EXPECT_TRUE(pMail->IsSucceeded());
	// The campaign's funds of 100, less the 50 paid, plus the 150 received, make 200.
	EXPECT_EQ(static_cast<const ISimulation*>(pSim)->GetResources().GetFunds(), 200);
	EXPECT_GT(pStation->GetListRefreshCount(), refreshesBefore);
}

TEST(UICompleteTask, TheCloseButtonTheBackActionAndATapOutsideLeaveWithoutClaiming) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = test::StartMailCampaign(rig);
	ASSERT_NE(pSim, nullptr);
	const std::string line = std::string("popup_complete_task mail_ui_ready \"") + kClaimLine + "\"";
	// All three ways share one campaign. The same mail can be opened again on each pass because no
	// earlier pass has claimed it.
	for (int way = 0; way < 3; ++way) {
		SCOPED_TRACE(way);
		rig.Console(line.c_str());
		rig.RunFrames(30);
		UICompleteTaskView* pView = TopTask(rig);
		ASSERT_NE(pView, nullptr);
		ASSERT_TRUE(pView->HasCloseButton());
		// Taken on each pass after the view has opened: the first way taps 10 in from the top
		// right corner, the last 20 to the left of the frame at half its height.
		const Rect f = pView->LocalToScreen(pView->GetFrame(), false);
		if (way == 0)
			rig.Tap(f.x + f.w - 10.0f, f.y + 10.0f);
		else if (way == 1)
			EXPECT_TRUE(rig.Gameplay().OnBackKey());
		else
			rig.Tap(f.x - 20.0f, f.y + f.h / 2.0f);
		rig.RunFrames(60);
		EXPECT_TRUE(TaskViews(rig).empty());
	}
	// The log is not cleared between passes, so this one count covers all three ways of leaving.
	EXPECT_EQ(Count(rig.CommandsRun(), kClaimLine), 0);
	EXPECT_FALSE(pSim->FindMail("mail_ui_ready")->IsSucceeded());
}

TEST(UICompleteTask, AnUnknownMailGivesEmptyListsAndConfirmingStillRunsTheLine) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	ASSERT_NE(test::StartMailCampaign(rig), nullptr);
	// The confirm line does not depend on the mail, so a mark stands in for a claim and shows
	// whether it ran.
	rig.Console("popup_complete_task no_such_mail \"rig_mark confirmed\"");
	rig.RunFrames(30);
	UICompleteTaskView* pView = TopTask(rig);
	ASSERT_NE(pView, nullptr);
	ASSERT_NE(pView->GetRewardList(), nullptr);
	// The two counts are unsigned, so a sum of zero means that both are empty.
	EXPECT_EQ(pView->GetRewardList()->GetAmounts().GetCount() + pView->GetRewardList()->GetLines().GetCount(), 0u);
	const UIRequirementCtrl* pCost = pView->GetRequirementList();
	ASSERT_NE(pCost, nullptr);
	EXPECT_EQ(pCost->GetAmounts().GetCount(), 0u);
	// The title line is there even without a mail, but has no text; that is why one line is
	// expected and not none.
	ASSERT_EQ(pCost->GetLines().GetCount(), 1u);
	EXPECT_TRUE(pCost->GetLines()[0].m_Text.IsEmpty());
	const Vec2f c = Centre(*pView->FindChild(String("rig_mark confirmed")));
	rig.Tap(c.x, c.y);
	rig.RunFrames(60);
	EXPECT_EQ(rig.Marks(), std::vector<std::string>{"confirmed"});
}

TEST(UICompleteTask, TwoPopupsStackAboveAGameDialogAndTheUpperTakesTheTouch) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	ASSERT_NE(test::StartMailCampaign(rig), nullptr);
	rig.Console("popup_complete_task mail_ui_claim \"rig_mark first\"");
	// Opened between the two task views, yet expected beneath both: the place among the children
	// does not simply follow the order of opening.
	rig.Console("popup_yes_no t m");
	rig.Console("popup_complete_task mail_ui_ready \"rig_mark second\"");
	rig.RunFrames(30);
	const std::vector<UICompleteTaskView*> views = TaskViews(rig);
	ASSERT_EQ(views.size(), 2u);
	// -1 means not found. Asserting the dialog's index alone is enough, since the other two must
	// then be greater and so have been found as well.
	I32 dialog = -1, first = -1, second = -1;
	for (UI32 i = 0; i < rig.Root().GetChildCount(); ++i) {
		IUIItem* pChild = rig.Root().GetChild(i);
		if (IsKindOf(pChild, &UIGameDialogView::s_ClassDesc))
			dialog = I32(i);
		else if (pChild == views[0])
			first = I32(i);
		else if (pChild == views[1])
			second = I32(i);
	}
	ASSERT_GE(dialog, 0);
	EXPECT_LT(dialog, first);
	EXPECT_LT(first, second);
	EXPECT_EQ(views[1]->GetMailId(), String("mail_ui_ready"));
	// Both confirm buttons lie at the same place: the upper one answers.
	const Vec2f c = Centre(*views[1]->FindChild(String("rig_mark second")));
	rig.Tap(c.x, c.y);
	rig.RunFrames(60);
	EXPECT_EQ(rig.Marks(), std::vector<std::string>{"second"});
	// The lower view stays open, and its line has left no mark.
	EXPECT_EQ(TaskViews(rig).size(), 1u);
}

// The whole frame: title band, headings, the reward and requirement boxes
// with their icons and amounts, and the confirm button over the dimmed
// backdrop.
TEST(UICompleteTaskGL, AnOpenViewMatchesItsGolden) {
	// The frame is read back as pixels, so the rig needs its Pixels mode, and its size must agree
	// with the one passed to MatchesGolden.
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	options.m_iWidth = 1024;
	options.m_iHeight = 768;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	ASSERT_NE(test::StartMailCampaign(rig), nullptr);
	rig.Console("popup_complete_task mail_ui_claim \"rig_mark claimed\"");
	rig.RunFrames(30);
	ASSERT_NE(TopTask(rig), nullptr);
	std::vector<unsigned char> frame = rig.ReadFrame();
	// Four bytes make a pixel and the fourth is alpha; setting it to 255 leaves only the colours
	// to differ from the golden.
	for (size_t i = 3; i < frame.size(); i += 4)
		frame[i] = 255;
	std::string why;
	EXPECT_TRUE(test::MatchesGolden("complete_task.png", frame, 1024, 768, 2, &why, "ui")) << why;
}

} // namespace
