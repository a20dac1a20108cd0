// The debriefings over the campaigns of tests/fixtures/ui/ui_debrief.hxx on
// the real simulation, in the interface rig: what the expedition report
// reads from the campaign's newest expedition output (each operative's
// fate, the resources, the tourists), what it turns on, how it draws, and
// how the debriefing views lay out their report and button.
#include "engine/core/text/StringUtil.h"
#include "engine/db/Database.h"
#include "engine/draw/locale/LocString.h"
#include "game/app/App.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/SimDisplayText.h"
#include "game/sim/Simulation.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/controls/UIScrollView.h"
#include "game/ui/mission/UIDebriefing.h"
#include "game/ui/mission/UIExpeditionDebriefingCtrl.h"
#include "game/ui/mission/UIRoundDebriefingCtrl.h"
#include "game/ui/mission/UIScenarioDebriefingCtrl.h"
#include "game/ui/mission/UIGameplayScenario.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/UITestSupport.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace vorn;
using test::CUIRig;

namespace debriefing_test {

// Feeds the debriefing screens known campaign output and checks the lines they gather and the
// heights they draw. UIDebriefing starts a campaign at round 10 with the fixture's operatives; a
// test then calls UseExpedition() or UseRound() before it makes a controller, since the
// controller's getters are checked straight after construction. Expected texts are looked up by
// key and compared as UTF-8, so the checks hold no wording of their own. UIMissionDebriefing adds
// a mission card, an event and a squad of three on top of that set-up. The layout test at the end
// calls a plain function and needs no rig.
std::string Utf8(const StringW& text) {
	char utf8[2048];
	// A string with no text converts as the empty one, so an unset text compares equal to
	// std::string().
	WideToUTF8(utf8, I32(sizeof(utf8)), text.GetText() ? text.GetText() : u"", -1);
	return utf8;
}

std::string Translated(const char* key) { return Utf8(SLocString(String(key)).GetString()); }

struct UIDebriefing : ::testing::Test {
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		ASSERT_TRUE(test::RunFixture(rig.App().GetDatabase(), "ui_debrief.hxx"));
		pSim = rig.App().GetSimulation();
		ASSERT_NE(pSim, nullptr);
		ASSERT_TRUE(pSim->Init(Root().GetOrCreateChild("debrief_campaign")));
		const DBRef campaign = pSim->GetCampaignNode();
		// Round 10 goes with the name "round_10" that UseExpedition() and UseRound() give their
		// copies; the reports show it as day 11, one more than the round.
		campaign.SetUI32("round_progress", 10);
		const DBRef barracks = campaign.FindChild("stations").FindChild("barracks");
		ASSERT_TRUE(barracks.IsValid());
		barracks.RemoveChildren(nullptr);
		const DBRef ops = Root().ResolvePath("/ui_debrief.barracks");
		// The barracks was emptied first, so it holds the fixture's operatives alone. Adding
		// clones leaves the fixture's own list whole while the loop counts through it.
		for (I32 i = 0; i < ops.GetChildCount(); ++i)
			ASSERT_TRUE(barracks.AddChild(ops.GetChild(i).Clone(), false));
	}
	DBRef Root() const { return rig.App().GetDatabase()->GetRoot(); }
	// The expedition of that name becomes the campaign's newest.
	void UseExpedition(const char* name) {
		const DBRef list = pSim->GetCampaignNode().GetOrCreateChild("expedition_output");
		// Dropping the earlier output leaves one entry in the list, so a test can switch
		// expeditions several times within one campaign.
		list.RemoveChildren(nullptr);
		const DBRef copy = Root().ResolvePath((std::string("/ui_debrief.expeditions.") + name).c_str()).Clone();
		// A failed ASSERT returns from this helper alone: the test is marked as failed but carries
		// on in the caller.
		ASSERT_TRUE(copy.IsValid());
		copy.SetName("round_10", false);
		ASSERT_TRUE(list.AddChild(copy, false));
	}
	// The round output of that name becomes the campaign's newest.
	void UseRound(const char* name) {
		const DBRef list = pSim->GetCampaignNode().GetOrCreateChild("round_output");
		list.RemoveChildren(nullptr);
		const DBRef copy = Root().ResolvePath((std::string("/ui_debrief.rounds.") + name).c_str()).Clone();
		ASSERT_TRUE(copy.IsValid());
		copy.SetName("round_10", false);
		ASSERT_TRUE(list.AddChild(copy, false));
	}
	// A flag that was not set yet reads as off.
	bool Flag(const char* name) { return pSim->GetUINode().GetBool(name, false); }

	CUIRig rig;
	CSimulation* pSim = nullptr;
};

std::vector<std::string> Names(const TArray<SExpeditionOperativeLine>& lines) {
	std::vector<std::string> names;
	// A line without a card keeps its place as "(none)", so it shows up in the comparison instead
	// of shortening the list.
	for (const SExpeditionOperativeLine& line : lines)
		names.push_back(line.card ? line.card->GetInfo().m_sName.GetText() : "(none)");
	return names;
}

TEST_F(UIDebriefing, TheExpeditionReportTellsEachOperativesFate) {
	UseExpedition("every");
	const TSmartPtr<UIExpeditionDebriefingCtrl> spCtrl = MakeRef<UIExpeditionDebriefingCtrl>(DBRef());
	EXPECT_EQ(Utf8(spCtrl->GetTitle()), Translated("dbrf_expedition_success"));
	EXPECT_EQ(Utf8(spCtrl->GetDay()), Utf8(FormatDayText(11)));
	const TArray<SExpeditionOperativeLine>& lines = spCtrl->GetOperativeLines();
	ASSERT_EQ(Names(lines), (std::vector<std::string>{"ex_ok", "ex_hurt", "ex_mia", "ex_down", "ex_sick", "ex_odd",
								"ex_guest", "ex_lost"}))
		<< "the dangling name is left out";
	const Color4 negative = GetUIColor("text_negative");
	// One entry for each line, in the order of the names above. The sixth, ex_odd, expects neither
	// text nor icon yet keeps its line, and the last, ex_lost, reads as missing just like ex_mia.
	const struct {
		const char* text; // null: empty
		SGenbox* icon;
		bool bNegative;
	} kFates[] = {{"dbrf_op_unscathed", nullptr, false}, {"dbrf_op_traumatized", ICON_TRAUMA, false},
		{"dbrf_op_mia", ICON_ASSIGN_MIA, true}, {"dbrf_op_incapacitated", ICON_TRAUMA, true},
		{"dbrf_op_exp_sick", ICON_EXPOSURE_SICKNESS_SMALL, false}, {nullptr, nullptr, false},
		{"dbrf_op_unscathed", nullptr, false}, {"dbrf_op_mia", ICON_ASSIGN_MIA, true}};
	// The ASSERT on the names has fixed the count at eight, which keeps kFates[i] within its eight
	// entries.
	for (UI32 i = 0; i < lines.GetCount(); ++i) {
		SCOPED_TRACE(Names(lines)[i]);
		EXPECT_EQ(Utf8(lines[i].text), kFates[i].text ? Translated(kFates[i].text) : std::string());
		EXPECT_EQ(lines[i].icon.GetBox(), kFates[i].icon);
		// Only the missing and incapacitated lines take the style's negative colour; the others
		// are expected to hold a default-made Color4.
		const Color4 want = kFates[i].bNegative ? negative : Color4();
		EXPECT_EQ(lines[i].color.r, want.r);
		EXPECT_EQ(lines[i].color.g, want.g);
	}
	// The missing tourist has its line but no reward row.
	ASSERT_EQ(spCtrl->GetTourists().GetCount(), 1u);
	// lines[6] is ex_guest, the tourist who came home: its reward entry refers to the same card as
	// its status line.
	EXPECT_EQ(spCtrl->GetTourists()[0].card, lines[6].card);
	EXPECT_EQ(spCtrl->GetTourists()[0].reward, pSim->FindOperative("ex_guest")->GetTouristReward());
	EXPECT_EQ(spCtrl->GetResources().GetFunds(), 300);
	EXPECT_EQ(spCtrl->GetResources().GetBiologicalSamples(), 3);
	EXPECT_TRUE(Flag("show_resources")) << "samples came back";

	// A language change reads the report again: everyone once.
	spCtrl->RefreshText();
	EXPECT_EQ(spCtrl->GetOperativeLines().GetCount(), 8u);
	EXPECT_EQ(spCtrl->GetTourists().GetCount(), 1u);
}

TEST_F(UIDebriefing, TheExpeditionReportsTitleAndResourceFlagFollowTheOutput) {
	const struct {
		const char* expedition;
		const char* title;
		UI32 operatives;
		bool bResources;
		bool bFunds;
	} kCases[] = {{"defeat", "dbrf_expedition_fail", 2, false, false},
		{"funds_only", "dbrf_expedition_success", 1, false, true}, {"nothing", "dbrf_expedition_success", 2, false, false}};
	for (const auto& c : kCases) {
		SCOPED_TRACE(c.expedition);
		// Both flags live in the campaign's UI node and outlast a controller. Without the reset,
		// the show_funds turned on by "funds_only" would still be on in "nothing", which expects
		// it off.
		pSim->GetUINode().SetBool("show_resources", false);
		pSim->GetUINode().SetBool("show_funds", false);
		UseExpedition(c.expedition);
		const TSmartPtr<UIExpeditionDebriefingCtrl> spCtrl = MakeRef<UIExpeditionDebriefingCtrl>(DBRef());
		EXPECT_EQ(Utf8(spCtrl->GetTitle()), Translated(c.title));
		EXPECT_EQ(spCtrl->GetOperativeLines().GetCount(), c.operatives);
		EXPECT_EQ(Flag("show_resources"), c.bResources) << "funds alone do not turn the rows on";
		EXPECT_EQ(Flag("show_funds"), c.bFunds) << "funds brought home turn the funds row on";
		EXPECT_TRUE(spCtrl->GetTourists().IsEmpty());
	}
}

// The drawn report's height: title 80, day 54, 54 a status row; with
// resources a sub-title (54) and 52 a row; the tourists likewise; the last
// row's gap replaced by the padding of 40, below the top margin of 60.
TEST_F(UIDebriefing, TheExpeditionReportDrawsItsRowsAndEndsAfterTheLastOne) {
	const struct {
		const char* expedition;
		bool bFunds;
		// A status row ends in a gap of 10, a resource or tourist row in one of 8, and the last
		// gap is taken off. Two status rows alone give 60 + 80 + 54 + 108 - 10 + 40 = 332; one
		// status row with funds gives 386; "every" gives 922.
		float height;
	} kCases[] = {
		{"nothing", true, 60 + 80 + 54 + 2 * 54 - 10 + 40},
		// The first funds home: the sub-title has its funds row although no
		// round's report has turned the row on yet.
		{"funds_only", false, 60 + 80 + 54 + 54 + 54 + 52 - 8 + 40},
		{"funds_only", true, 60 + 80 + 54 + 54 + 54 + 52 - 8 + 40},
		// Eight status rows; funds and samples; one tourist.
		{"every", true, 60 + 80 + 54 + 8 * 54 + 54 + 2 * 52 + 54 + 52 - 8 + 40},
	};
	for (const auto& c : kCases) {
		SCOPED_TRACE(testing::Message() << c.expedition << " funds " << c.bFunds);
		pSim->GetUINode().SetBool("show_funds", c.bFunds);
		pSim->GetUINode().SetBool("show_resources", false);
		UseExpedition(c.expedition);
		// The previous case's report leaves the tree, so the new one is drawn alone.
		rig.Root().RemoveAllChildren();
		const TSmartPtr<UIExpeditionDebriefingCtrl> spCtrl = MakeRef<UIExpeditionDebriefingCtrl>(DBRef());
		rig.Root().AddChild(spCtrl, String("report"), Rect(0.0f, 0.0f, 1024.0f, 700.0f));
		// The report is added 700 high and takes its content's height once drawn, so frames must
		// run before either height is read: 332 shrinks the frame, 922 stretches it.
		rig.RunFrames(2);
		EXPECT_FLOAT_EQ(spCtrl->GetContentHeight(), c.height);
		EXPECT_FLOAT_EQ(spCtrl->GetFrame().h, c.height);
	}
}

TEST_F(UIDebriefing, TheExpeditionViewCentresItsReportAndPutsTheButtonInTheCorner) {
	UseExpedition("every");
	IUIDebriefingView* pView = static_cast<IUIDebriefingView*>(
		rig.Root().AddChild(new UIExpeditionDebriefingView(), String("debriefing"), rig.Root().GetFrame()));
	rig.RunFrames(3);
	EXPECT_EQ(pView->GetLayer(), 20);
	EXPECT_EQ(pView->GetViewKind(), 1);
	EXPECT_TRUE(pView->IsModal());
	ASSERT_NE(pView->GetScrollView(), nullptr);
	ASSERT_NE(pView->GetSummary(), nullptr);
	ASSERT_NE(pView->GetContinueButton(), nullptr);
	EXPECT_EQ(pView->FindDescendant(String("debrief")), pView->GetSummary());
	EXPECT_EQ(pView->FindChild(String("continue")), pView->GetContinueButton());
	EXPECT_TRUE(IsKindOf(pView->GetSummary(), &UIExpeditionDebriefingCtrl::s_ClassDesc));

	const Rect content = pView->GetContentRect();
	const Rect scroll = pView->GetScrollView()->GetFrame();
	EXPECT_FLOAT_EQ(scroll.w, 1024.0f);
	// Centres are compared instead of edges, so the check holds whether the content is wider or
	// narrower than the fixed 1024.
	EXPECT_NEAR(scroll.x + scroll.w / 2.0f, content.w / 2.0f, 0.5f) << "centred in the content";
	EXPECT_FLOAT_EQ(scroll.h, content.h);
	// The button's bottom right corner is the screen's less 32 on each side.
	const Rect button = pView->GetContinueButton()->GetFrame();
	EXPECT_GT(button.w, 0.0f);
	// The button's frame is in the view's own coordinates, while its margins are measured from the
	// screen's edges, so it has to be converted first.
	const Rect onScreen = pView->LocalToScreen(button, true);
	EXPECT_NEAR(onScreen.x + onScreen.w, float(rig.GetWidth()) - 32.0f, 1.0f);
	EXPECT_NEAR(onScreen.y + onScreen.h, float(rig.GetHeight()) - 32.0f, 1.0f);
	// The report's height is its content once drawn.
	EXPECT_GT(pView->GetSummary()->GetContentHeight(), 40.0f);
	EXPECT_FLOAT_EQ(pView->GetSummary()->GetFrame().h, pView->GetSummary()->GetContentHeight());
}

TEST_F(UIDebriefing, TheBackgroundViewIsPlainOnLayerOne) {
	UIDebriefingBGView* pView = static_cast<UIDebriefingBGView*>(
		rig.Root().AddChild(new UIDebriefingBGView(), String("debriefing_bg"), rig.Root().GetFrame()));
	EXPECT_EQ(pView->GetLayer(), 1);
	EXPECT_EQ(pView->GetViewKind(), 0);
}

struct SLineText {
	std::string label, value;
	bool operator==(const SLineText& o) const { return label == o.label && value == o.value; }
};
// GoogleTest prints a mismatch through this operator, and finds it because it stands in the same
// namespace as SLineText.
std::ostream& operator<<(std::ostream& out, const SLineText& line) {
	return out << "{" << line.label << " | " << line.value << "}";
}
// Turns a block into plain label and value pairs, so that one comparison covers the number of
// lines, their order and both texts.
std::vector<SLineText> Lines(const SOperativeBlock& block) {
	std::vector<SLineText> out;
	for (const SSummaryLine& line : block.lines)
		out.push_back({Utf8(line.label), Utf8(line.value)});
	return out;
}

TEST_F(UIDebriefing, TheRoundReportGathersEachOperativesLinesInOneBlock) {
	UseRound("report");
	// The faction the campaign knows.
	ASSERT_NE(pSim->GetFactionRef("brakmoor"), nullptr);
	const TSmartPtr<UIRoundDebriefingCtrl> spCtrl = MakeRef<UIRoundDebriefingCtrl>(DBRef());
	EXPECT_TRUE(Flag("show_funds"));
	EXPECT_EQ(Utf8(spCtrl->GetTitle()), Utf8(FormatDayText(11)));
	EXPECT_EQ(spCtrl->GetDailyFunding(), 250);

	const TArray<SOperativeBlock>& blocks = spCtrl->GetOperativeBlocks();
	std::vector<std::string> names;
	for (const SOperativeBlock& block : blocks)
		names.push_back(block.card->GetInfo().m_sName.GetText());
	EXPECT_EQ(names, (std::vector<std::string>{"ex_ok", "ex_hurt", "ex_sick", "ex_down", "ex_guest", "ex_mia"}))
		<< "in the order of first mention; nobody's entries add nothing";
	ASSERT_EQ(blocks.GetCount(), 6u);
	const std::string heal = Translated("dbrf_heal_result");
	const std::string by = Translated("by");
	const std::string tough = Utf8(SLocString(GetNodeTitle(MakeTitleDescriptionRef("tough"))).GetString());
	// Both of ex_ok's entries land in one block, in order. The second is headed by the title of
	// "tough" in place of the general heal title.
	EXPECT_EQ(Lines(blocks[0]), (std::vector<SLineText>{{Translated("dbrf_heal_title"), heal}, {tough, heal}}));
	EXPECT_EQ(Lines(blocks[1]), (std::vector<SLineText>{{"", Translated("heal")},
									{Translated("dbrf_cleanse_title"), Translated("dbrf_cleanse_result")}}))
		<< "a heal of 0 is a plain command line";
	EXPECT_EQ(Lines(blocks[2])[0].label, Translated("dbrf_evolve_title"));
	// A plain command line has an empty label and puts command, "by" and amount into the value; a
	// negative amount keeps its sign, as in "by -3".
	EXPECT_EQ(Lines(blocks[3]), (std::vector<SLineText>{{"", Translated("x") + " " + by + " 5"},
									{"", Translated("x") + " " + by + " -3"}}));
	EXPECT_EQ(Lines(blocks[4]), (std::vector<SLineText>{{Translated("tourist_title"), Translated("dbrf_left_base")}}));
	EXPECT_EQ(Lines(blocks[5]),
		(std::vector<SLineText>{{Translated("card_cat_mia"), Translated("dbrf_returned_to_base")}}));
	// The heal of 2 and a trauma change at the top of the range saturate.
	EXPECT_EQ(blocks[0].traumaChange, 2147483647);
	// Neither the heal of 0 nor the cleanse moves this operative's trauma change.
	EXPECT_EQ(blocks[1].traumaChange, 0);
	for (const SOperativeBlock& block : blocks)
		for (const SSummaryLine& line : block.lines)
			EXPECT_EQ(line.font.m_iIndex, 5);

	const TArray<SFactionBlock>& factions = spCtrl->GetFactionBlocks();
	ASSERT_EQ(factions.GetCount(), 2u);
	EXPECT_STREQ(factions[0].faction.GetText(), "brakmoor");
	ASSERT_EQ(factions[0].lines.GetCount(), 2u);
	EXPECT_EQ(factions[0].lines[0].amount, 5);
	EXPECT_EQ(Utf8(factions[0].lines[0].label), Translated("dbrf_daily_progress"));
	EXPECT_EQ(factions[0].lines[1].amount, -2);
	EXPECT_EQ(factions[0].lines[1].icon.GetBox(), ICON_MUTATION);
	// A faction the campaign does not know still gets its block in the gathered data; it is left
	// out only when the report is drawn.
	EXPECT_STREQ(factions[1].faction.GetText(), "nowhere");

	// The notices: the unread mail, then the recruits.
	std::string notice;
	// The mail line is there only when something is unread, and it brings its own newline because
	// the recruits' line follows it.
	if (const UI32 unread = pSim->GetUnreadMailCount())
		notice = Utf8(FormatDataW(SLocString("dbrf_unread_mail").GetText(), {int(unread)})) + "\n";
	notice += Utf8(FormatDataW(SLocString("dbrf_new_recruits").GetText(), {2}));
	EXPECT_EQ(Utf8(spCtrl->GetNotice()), notice);

	// Drawn: the unknown faction's block is skipped, the rest stack up.
	rig.Root().AddChild(spCtrl, String("report"), Rect(0.0f, 0.0f, 1024.0f, 700.0f));
	rig.RunFrames(2);
	// A quiet round's report is 140 high: 40 + 60 + 40. Asking for more than 240 makes sure that
	// the blocks add over 100 to it.
	EXPECT_GT(spCtrl->GetContentHeight(), 40.0f + 40.0f + 60.0f + 100.0f);
	size_t teal = 0;
	// The packed colour has red in its lowest byte: 0x13 is 19, 0x45 is 69, 0x55 is 85, with the
	// alpha of 0xFF on top.
	for (const test::SRigQuad& q : rig.Quads())
		teal += q.color == 0xFF554513u ? 1 : 0; // 19, 69, 85
	EXPECT_GT(teal, 0u) << "the known faction's box";
	spCtrl->RefreshText();
	EXPECT_EQ(spCtrl->GetOperativeBlocks().GetCount(), 6u) << "rebuilt, not appended";
}

// Read endgame mails warn in "{...}", once each, the market before the
// brakmoor word; unread ones only count as unread mail.
TEST_F(UIDebriefing, TheNoticesWarnOfReadEndgameMailsOnly) {
	UseRound("quiet");
	const DBRef campaign = pSim->GetCampaignNode();
	// The campaign's own mailbox goes first, so that the counts of four mails and one unread below
	// are those of the fixture's copy.
	campaign.RemoveChild("mailbox");
	ASSERT_TRUE(campaign.AddChild(Root().ResolvePath("/ui_debrief.mailbox").Clone(), false));
	// Three tags lead to two warnings: the plain note has none, and the notice expected below must
	// not gain a line for it.
	campaign.SetString("player_tags", "dbrf_endgame_market_brakmoor2, dbrf_endgame_brakmoor2, dbrf_plain_note2");
	ASSERT_EQ(pSim->GetMailCount(), 4u);
	ASSERT_EQ(pSim->GetUnreadMailCount(), 1u);
	const TSmartPtr<UIRoundDebriefingCtrl> spCtrl = MakeRef<UIRoundDebriefingCtrl>(DBRef());
	const auto format = [](const char* key, int value) {
		return Utf8(FormatDataW(SLocString(key).GetText(), {value}));
	};
	// The whole notice is compared, so separators count: each warning stands in its braces and
	// ends in a newline, and the unread line closes the text without one.
	EXPECT_EQ(Utf8(spCtrl->GetNotice()), "{" + format("dbrf_warn_market_end", 7) + "}\n{" +
											 format("dbrf_warn_brak_end", 5) + "}\n" + format("dbrf_unread_mail", 1));
}

TEST_F(UIDebriefing, AQuietRoundShowsTheDayAlone) {
	UseRound("quiet");
	// Unread mail would add a notice, and with it some height, so the mailbox is removed to leave
	// the title alone.
	pSim->GetCampaignNode().RemoveChild("mailbox");
	const TSmartPtr<UIRoundDebriefingCtrl> spCtrl = MakeRef<UIRoundDebriefingCtrl>(DBRef());
	EXPECT_TRUE(spCtrl->GetNotice().IsEmpty());
	EXPECT_EQ(spCtrl->GetDailyFunding(), 0);
	rig.Root().AddChild(spCtrl, String("report"), Rect(0.0f, 0.0f, 1024.0f, 700.0f));
	rig.RunFrames(2);
	// Top margin 40, the title's box 60, the padding 40.
	EXPECT_FLOAT_EQ(spCtrl->GetContentHeight(), 140.0f);
}

// The mission's card, its event and a squad of a soldier, a tourist and a
// missing operative.
struct UIMissionDebriefing : UIDebriefing {
	void SetUp() override {
		UIDebriefing::SetUp();
		// An ASSERT that fails in the base SetUp() returns from that function only; without this
		// check the code below would go on with a campaign that may not exist.
		if (HasFatalFailure())
			return;
		const DBRef campaign = pSim->GetCampaignNode();
		// The title is a text key that has a translation, so the tests can expect
		// Translated("ui_yes") as the report's title.
		campaign.GetOrCreateChild("scenario").CreateChild("sim_Scenario", "card").SetString("title", "ui_yes");
		const DBRef event = campaign.GetOrCreateChild("event").CreateChild("sim_EventRef", "ev_0");
		event.SetString("event_data", "/ui_debrief.mission.data");
		ASSERT_NE(pSim->GetCurrentEvent(), nullptr);
		// The event is created with just the path of its data. That path has to be resolved before
		// the severity, and the reward that depends on it, can be read.
		pSim->GetCurrentEvent()->ResolveDataFromUrl();
		ASSERT_EQ(pSim->GetCurrentEvent()->GetSeverity(), 2u);
		CSimSquad* pSquad = pSim->GetSquad();
		ASSERT_NE(pSquad, nullptr);
		ASSERT_GE(pSquad->GetSlotCount(), 3u);
		const char* const kSquad[] = {"ex_ok", "ex_guest", "ex_mia"};
		// The slots fix the order that the tests rely on: member and row 0 is the soldier, 1 the
		// tourist, 2 the missing operative.
		for (UI32 i = 0; i < 3; ++i)
			ASSERT_TRUE(pSquad->Assign(pSim->FindOperative(kSquad[i]), i)) << kSquad[i];
	}
	CSimOperative* Member(UI32 i) { return pSim->GetSquad()->GetOperative(i); }
};

TEST_F(UIMissionDebriefing, EachOutcomeGivesTheSquadItsChanges) {
	ASSERT_NE(Member(1), nullptr);
	ASSERT_TRUE(Member(1)->IsTourist());
	const I32 start = Member(1)->GetScenarioStartHappiness();
	const I32 xp = pSim->GetCurrentEvent()->GetExperienceReward();
	EXPECT_EQ(xp, 15) << "the severity-two reward row";
	const struct {
		UI32 outcome;
		const char* text;
		// Each pair is the row's first number and its morale change. The first number is
		// experience for the soldier but the change in happiness since the mission's start for the
		// tourist. The last case, outcome 7, expects no text and the numbers of a defeat.
		I32 soldier[2], tourist[2];
		bool bResources;
	} kCases[] = {
		{SCN_OUTCOME_VICTORY, "dbrf_mission_success", {xp, 10}, {Member(1)->GetHappinessAfterVictory() - start, 10}, true},
		{SCN_OUTCOME_RETREAT, "dbrf_mission_retreat", {0, -10}, {Member(1)->GetHappinessAfterRetreat() - start, -10}, false},
		{SCN_OUTCOME_DEFEAT, "dbrf_mission_defeated", {0, 0}, {Member(1)->GetHappinessAfterDefeat() - start, 0}, false},
		{7, nullptr, {0, 0}, {Member(1)->GetHappinessAfterDefeat() - start, 0}, false},
	};
	for (const auto& c : kCases) {
		SCOPED_TRACE(c.outcome);
		const TSmartPtr<UIScenarioDebriefingCtrl> spCtrl = MakeRef<UIScenarioDebriefingCtrl>(DBRef(), c.outcome);
		EXPECT_EQ(Utf8(spCtrl->GetTitle()), Translated("ui_yes"));
		EXPECT_EQ(Utf8(spCtrl->GetOutcomeText()), c.text ? Translated(c.text) : std::string());
		const TArray<SScenarioDebriefingRow>& rows = spCtrl->GetRows();
		// The missing operative keeps its row whatever the outcome, and gets zeros even when the
		// others gain from a victory.
		ASSERT_EQ(rows.GetCount(), 3u);
		EXPECT_EQ(rows[0].first, c.soldier[0]);
		EXPECT_EQ(rows[0].morale, c.soldier[1]);
		EXPECT_EQ(rows[1].first, c.tourist[0]);
		EXPECT_EQ(rows[1].morale, c.tourist[1]);
		EXPECT_EQ(rows[2].first, 0) << "the missing operative";
		EXPECT_EQ(rows[2].morale, 0);
		EXPECT_EQ(spCtrl->GetResources().Any(), c.bResources);
		if (c.bResources) {
			EXPECT_EQ(spCtrl->GetResources().GetBiologicalSamples(), 3);
			EXPECT_EQ(spCtrl->GetResources().GetFunds(), 0);
		}
	}
}

// Victory with samples only: the sub-title and the single samples row
// (52) below the title (80), outcome (54) and three stats rows (84 each).
TEST_F(UIMissionDebriefing, AVictoryWithSamplesOnlyDrawsOneResourceRow) {
	const TSmartPtr<UIScenarioDebriefingCtrl> spCtrl = MakeRef<UIScenarioDebriefingCtrl>(DBRef(), SCN_OUTCOME_VICTORY);
	rig.Root().AddChild(spCtrl, String("report"), Rect(0.0f, 0.0f, 936.0f, 600.0f));
	rig.RunFrames(2);
	// The three stats rows take 252, so the sum is 60 + 80 + 54 + 252 + 54 + 52 - 8 + 40 = 584.
	EXPECT_FLOAT_EQ(spCtrl->GetContentHeight(), 60 + 80 + 54 + 3 * 84 + 54 + 52 - 8 + 40);
	const TSmartPtr<UIScenarioDebriefingCtrl> spDefeat = MakeRef<UIScenarioDebriefingCtrl>(DBRef(), SCN_OUTCOME_DEFEAT);
	rig.Root().AddChild(spDefeat, String("defeat"), Rect(0.0f, 0.0f, 936.0f, 600.0f));
	rig.RunFrames(2);
	// Here a stats row comes last, so its gap of 10 is taken off instead of the resource row's 8:
	// 446 - 10 + 40 = 476.
	EXPECT_FLOAT_EQ(spDefeat->GetContentHeight(), 60 + 80 + 54 + 3 * 84 - 10 + 40) << "no resources after a defeat";
}

// A save's start happiness at the bottom of the range: the tourist's change
// saturates instead of overflowing.
TEST_F(UIMissionDebriefing, ATouristsChangeFromACorruptSaveSaturates) {
	// The lowest I32 is written as a subtraction because 2147483648 does not fit an int, so a
	// minus sign before it would negate a wider literal.
	DBRef(Member(1)).SetI32("scenario_start_happy", -2147483647 - 1);
	ASSERT_EQ(Member(1)->GetScenarioStartHappiness(), -2147483647 - 1);
	const TSmartPtr<UIScenarioDebriefingCtrl> spCtrl = MakeRef<UIScenarioDebriefingCtrl>(DBRef(), SCN_OUTCOME_DEFEAT);
	ASSERT_EQ(spCtrl->GetRows().GetCount(), 3u);
	// Subtracting the lowest I32 adds 2147483648, which needs 64 bits. A happiness of 0 gives
	// 2147483648, one above the maximum, and is held at 2147483647; a result within the range
	// passes unchanged.
	const I64 exact = I64(Member(1)->GetHappinessAfterDefeat()) + 2147483648LL;
	EXPECT_EQ(spCtrl->GetRows()[1].first, I32(std::min<I64>(exact, 2147483647)));
}

TEST_F(UIMissionDebriefing, WithoutTheCardOrTheEventTheReportIsEmpty) {
	for (const char* list : {"scenario", "event"}) {
		SCOPED_TRACE(list);
		// The pass before has emptied its list, so the set-up runs again: the second pass has its
		// card back and lacks the event alone.
		SetUp();
		pSim->GetCampaignNode().FindChild(list).RemoveChildren(nullptr);
		// A victory is the outcome that brings resources, so their absence here comes from the
		// missing card or event and not from the outcome.
		const TSmartPtr<UIScenarioDebriefingCtrl> spCtrl =
			MakeRef<UIScenarioDebriefingCtrl>(DBRef(), SCN_OUTCOME_VICTORY);
		EXPECT_TRUE(spCtrl->GetTitle().IsEmpty());
		EXPECT_TRUE(spCtrl->GetRows().IsEmpty());
		EXPECT_FALSE(spCtrl->GetResources().Any());
	}
}

TEST(UIMissionDebriefingLayout, AWholeScreenViewportKeepsTheMinimumMargins) {
	const Rect screen(0.0f, 0.0f, 1000.0f, 600.0f);
	const SScenarioDebriefingLayout layout = LayoutScenarioDebriefing(Rect(0, 0, 1000, 600), screen, screen);
	// With 32 kept free on each side, the list is 1000 - 64 = 936 wide. It ends at 500, which
	// leaves 16 above the button at 516.
	EXPECT_EQ(layout.scroll, Rect(32, 0, 936, 500));
	EXPECT_EQ(layout.list, Rect(0, 0, 936, 600));
	// The right edge is 588 + 380 = 968, 32 from the screen's; the bottom is 516 + 64 = 580, 20
	// above the screen's.
	EXPECT_EQ(layout.button, Rect(588, 516, 380, 64));
	// A viewport inset by 40 on the left and 10 at the bottom.
	const SScenarioDebriefingLayout inset =
		LayoutScenarioDebriefing(Rect(0, 0, 1000, 600), screen, Rect(40, 0, 960, 590));
	// The left edge moves to 40 + 16 = 56 while the right one stays at 968, which leaves 912. The
	// 10 at the bottom changes neither the list's height nor the button's place.
	EXPECT_EQ(inset.scroll, Rect(56, 0, 912, 500));
	EXPECT_EQ(inset.button, Rect(588, 516, 380, 64));
}

} // namespace debriefing_test
