// The campaign setup view: what the spinners show of the name parts and the
// ending a part brings along, the layout on a 2048 x 1536 screen, the
// relabelling as the second part changes, and the create line with its
// quoted id and difficulty.
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "game/ui/frontend/UISetupCampaignView.h"
#include "tests/ui/frontend/TitleRig.h"

#include <gtest/gtest.h>

#include <regex>

using namespace vorn;
using namespace vorn::test;

namespace {

// Shows a setup view in a rig and compares its spinner texts, frames and closing command with
// fixed expectations. ShowSetup runs a frame before handing the view out, Items reads a spinner's
// labels in index order, and CreateTokens presses the create button. That press closes the view,
// so labels and frames are read before it. Narrow makes wide text comparable, turning units from
// 0x80 up into '?'.
std::string Narrow(const StringW& w) {
	std::string s;
	for (I32 i = 0; i < w.GetLength(); ++i)
		s += w[i] < 0x80 ? char(w[i]) : '?';
	return s;
}

std::unique_ptr<CUIRig> StartSetupRig() {
	SUIRigOptions options;
	options.m_iWidth = 2048;
	options.m_iHeight = 1536;
	return std::make_unique<CUIRig>(options);
}

UISetupCampaignView* ShowSetup(CUIRig& rig) {
	UISetupCampaignView* pView =
		ShowChildView<UISetupCampaignView>(&rig.Root(), String("setup_campaign_view"), true, String());
	rig.RunFrame();
	return pView;
}

std::vector<std::string> Items(UISpinnerCtrl* pSpinner) {
	std::vector<std::string> items;
	for (I32 i = 0; i < pSpinner->GetCount(); ++i)
		items.push_back(Narrow(pSpinner->GetItemText(i)));
	return items;
}

// The command line the view closed with, as the console reads it.
std::vector<std::string> CreateTokens(UISetupCampaignView* pView) {
	// The event goes straight to the view, without a touch, and the command is read while still
	// pending.
	pView->OnCtrlEvent(pView->GetCreateButton(), 0);
	return LineTokens(pView->GetPendingCommand().GetText());
}

} // namespace

TEST(SetupCampaignView, PartTextsSplitAtTheirBrackets) {
	// An ending needs a bracket that opens the text, and nested brackets belong to it: "(a(b)c) X"
	// shows "X" and brings "a(b)c". With no closing bracket, as in "(  only", the text is shown
	// whole.
	const struct {
		const char16_t* text;
		const char* shown;
		const char* ending;
	} cases[] = {{u"('s) Pack", "Pack", "'s"}, {u"Red", "Red", ""}, {u") x (", "x (", ""},
		{u"(a(b)c) X", "X", "a(b)c"}, {u"()", "", ""}, {u"(  only", "(  only", ""}};
	for (const auto& c : cases) {
		EXPECT_EQ(Narrow(SpinnerPartText(StringW(c.text))), c.shown) << c.shown;
		EXPECT_EQ(Narrow(BracketPartText(StringW(c.text))), c.ending) << c.shown;
	}
}

TEST(SetupCampaignView, LayoutRelabelAndTheCreateLine) {
	std::unique_ptr<CUIRig> rig = StartSetupRig();
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	// Seeded before the view exists, so whatever it draws from this device repeats from run to
	// run.
	GetMathDevice()->Seed(7);
	UISetupCampaignView* pView = ShowSetup(*rig);
	ASSERT_NE(pView, nullptr);
	EXPECT_EQ(pView->GetLayer(), 2);
	const Rect& f = pView->GetFrame();
	// Centred across the screen, as 564 + 920 / 2 = 1024, but not down it: 593 + 460 / 2 = 823,
	// which is 55 below the middle.
	EXPECT_EQ(f.x, 564.0f);
	EXPECT_EQ(f.y, 593.0f);
	EXPECT_EQ(f.w, 920.0f);
	EXPECT_EQ(f.h, 460.0f);
	const float cw = pView->GetContentRect().w, ch = pView->GetContentRect().h;
	// Spinner B takes what rounding leaves over. For a content width of 901, k is 451 - 8 = 443, B
	// starts at 459 and is 442 wide, and 443 + 16 + 442 is 901 again.
	const float k = std::round(cw / 2.0f) - 8.0f;
	const Rect a = pView->GetSpinnerA()->GetFrame(), b = pView->GetSpinnerB()->GetFrame();
	EXPECT_EQ(a.x, 0.0f);
	EXPECT_EQ(a.w, k);
	EXPECT_EQ(a.h, ch);
	EXPECT_EQ(b.x, k + 16.0f);
	EXPECT_EQ(b.w, cw - k - 16.0f);
	const Rect button = pView->GetCreateButton()->LocalToScreen(pView->GetCreateButton()->GetFrame(), false);
	EXPECT_EQ(button.x, 824.0f);
	EXPECT_EQ(button.y, 1536.0f - 20.0f - 60.0f);
	EXPECT_EQ(button.w, 400.0f);
	EXPECT_EQ(button.h, 60.0f);

	// Part B "pack" brings "'s" to every part-A entry; the others nothing.
	UISpinnerCtrl* pA = pView->GetSpinnerA();
	UISpinnerCtrl* pB = pView->GetSpinnerB();
	EXPECT_EQ(Items(pB), (std::vector<std::string> {"Red", "Blue", "Pack"}));
	pB->SetIndex(2);
	rig->RunFrame();
	EXPECT_EQ(Items(pA), (std::vector<std::string> {"Wolf's", "Bear's", "Hawk's"}));
	// Going back must drop the ending, so labels have to be built from the stored names and not
	// from the text shown.
	pB->SetIndex(0);
	rig->RunFrame();
	EXPECT_EQ(Items(pA), (std::vector<std::string> {"Wolf", "Bear", "Hawk"}));
	// This choice relabels nothing, but it puts "bear" into the id checked below.
	pA->SetIndex(1);
	rig->RunFrame();
	EXPECT_EQ(Items(pA), (std::vector<std::string> {"Wolf", "Bear", "Hawk"}));
	EXPECT_EQ(Items(pB), (std::vector<std::string> {"Red", "Blue", "Pack"}));

	// Without "/ui_temp" the difficulty is easy; four digits, zeros kept.
	const std::vector<std::string> tokens = CreateTokens(pView);
	ASSERT_EQ(tokens.size(), 3u);
	EXPECT_EQ(tokens[0], "create_campaign");
	EXPECT_TRUE(std::regex_match(tokens[1], std::regex("bear_red_[0-9]{4}"))) << tokens[1];
	EXPECT_EQ(tokens[2], "easy");
	EXPECT_TRUE(pView->IsClosing());
}

TEST(SetupCampaignView, TheStoredDifficultyAndEmptyPartsStayOneWordEach) {
	std::unique_ptr<CUIRig> rig = StartSetupRig();
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	const DBRef temp = rig->App().GetDatabase()->GetRoot().GetOrCreateChild("ui_temp");
	temp.SetString("campaign_mode", "hard");
	UISetupCampaignView* pView = ShowSetup(*rig);
	ASSERT_NE(pView, nullptr);
	std::vector<std::string> tokens = CreateTokens(pView);
	ASSERT_EQ(tokens.size(), 3u);
	EXPECT_EQ(tokens[2], "hard");
	rig->RunFrames(60);

	// A difficulty that reached the database another way stays one word.
	temp.SetString("campaign_mode", "x; quit_nice");
	const DBRef names = CEngineGameApp::GetDBRef("/game.ui.campaign_names");
	// Answering 1 for each child empties the list, as the count of 0 below confirms.
	names.FindChild("part_a").RemoveChildren([](const DBRef&) { return I32(1); });
	names.FindChild("part_b").RemoveChildren([](const DBRef&) { return I32(1); });
	pView = ShowSetup(*rig);
	ASSERT_NE(pView, nullptr);
	EXPECT_EQ(pView->GetSpinnerA()->GetCount(), 0);
	tokens = CreateTokens(pView);
	ASSERT_EQ(tokens.size(), 3u);
	// Two empty parts still leave both separators, which gives an id such as "__0042".
	EXPECT_TRUE(std::regex_match(tokens[1], std::regex("__[0-9]{4}"))) << tokens[1];
	// Unquoted, the blank would split this value and make four tokens of the line.
	EXPECT_EQ(tokens[2], "x; quit_nice");
}
