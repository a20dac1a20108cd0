// The claim controls: how amounts spread along a row, what each claim kind
// shows in a reward, requirement or cost list, a list growing to its
// content or centring it, the drawn amounts, and the claim button's bar,
// label and cost areas, its progress suffix, its cost entries coloured by
// the player's stock and its press reaching the owner once.
#include "engine/draw/Font.h"
#include "engine/draw/FontCollection.h"
#include "game/sim/round/SimResources.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/controls/UIClaimButtonCtrl.h"
#include "game/ui/controls/UIClaimCtrl.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/rig/UIRig.h"
#include "tests/ui/UIMailCampaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;
using vorn::test::SRigQuad;

namespace {

// Keeps the low byte of each character, which is enough for the plain ASCII texts compared here;
// anything wider would come out cut.
std::string Narrow(const StringW& text) {
	std::string out;
	for (I32 i = 0; i < text.GetLength(); ++i)
		out += char(text.GetText()[i]);
	return out;
}

// Sets kind and amount alone, so whatever else a claim holds keeps its default.
SMailClaim Claim(EMailClaim kind, I32 amount) {
	SMailClaim claim;
	claim.kind = kind;
	claim.amount = amount;
	return claim;
}

// The list keeps the order given, and the expected strings below depend on that order.
MailClaimList Claims(std::initializer_list<SMailClaim> items) {
	MailClaimList list;
	for (const SMailClaim& item : items)
		list.Add(item);
	return list;
}

// "text/colour" of each amount, then "text/colour" of each line.
std::string Shown(const IUIClaimCtrl& ctrl) {
	// The number after the slash is the control's colour index, as passed to GetTextColor, not a
	// packed colour. Amounts come out before lines whatever the order of the claims, and an empty
	// line still shows, as "{/0}".
	std::string out;
	for (const SClaimAmount& a : ctrl.GetAmounts())
		out += "[" + Narrow(a.m_Text) + "/" + std::to_string(a.m_uiColor) + "]";
	for (const SClaimLine& l : ctrl.GetLines())
		out += "{" + Narrow(l.m_Text) + "/" + std::to_string(l.m_uiColor) + "}";
	return out;
}

// The bounds of the quads of one packed colour (left, top, right, bottom);
// screen quads come back as drawn.
bool Bounds(const std::vector<SRigQuad>& quads, UI32 color, SRigQuad& out) {
	bool bAny = false;
	for (const SRigQuad& q : quads) {
		if (q.color != color)
			continue;
		// The first match seeds the box. Without this the caller's zeroed quad would take part in
		// the minimum and pull the box to the screen's corner. With no match at all, out is left
		// as it was.
		if (!bAny)
			out = q;
		out = {std::min(out.x0, q.x0), std::min(out.y0, q.y0), std::max(out.x1, q.x1), std::max(out.y1, q.y1), color};
		bAny = true;
	}
	return bAny;
}

float LineHeight(const char* font) {
	SUIFont f;
	f.ReadFromStyle(DBRef(), "font", font);
	const CFontBase* pFont = GetUIAppHost()->GetUIFonts()->GetFont(UI32(f.m_iIndex));
	return std::floor(pFont->GetLineHeight() + 0.5f);
}

// The gap is the free width shared out between the cells, but no more than 70. For 100, 80 and 120
// in 500 the group is 300 + 2 * 70 = 440 wide, so it starts at (500 - 440) / 2 = 30. Four cells of
// 200 in 300 get a gap of (300 - 800) / 3 = -166.667, so each starts 33.333 after the last and the
// group ends exactly at 300.
TEST(UIClaimCtrl, AmountsSpreadAtMostSeventyApartAndStayCentredWhenTheyOverlap) {
	const struct {
		std::vector<float> widths;
		float area;
		std::vector<float> starts;
	} cases[] = {
		{{100}, 500, {200}},
		{{100, 80, 120}, 500, {30, 200, 350}},
		{{100, 100}, 500, {115, 285}},
		// Too wide for the row: negative spacing, the group still centred.
		{{200, 200, 200, 200}, 300, {0, 33.333f, 66.667f, 100}},
	};
	for (const auto& c : cases) {
		std::vector<float> starts(c.widths.size());
		// The row begins at 10 rather than 0, so a layout that forgot to add its origin would
		// fail.
		LayoutClaimCells(c.widths.data(), UI32(c.widths.size()), 10.0f, c.area, starts.data());
		for (size_t i = 0; i < starts.size(); ++i)
			EXPECT_NEAR(starts[i], 10.0f + c.starts[i], 0.01f) << c.widths.size() << " cells, cell " << i;
	}
}

TEST(UIClaimCtrl, EachKindShowsAsItsListTellsIt) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const DBRef style = GetUIStyle("complete_task_dialog.rewards");
	// One list goes to both kinds of control. The reward shows all three claims, with a plus sign
	// and colour 1; the requirement shows its own text and the cash, in colour 0, and drops the
	// other two.
	const MailClaimList mixed =
		Claims({Claim(MAILCLAIM_CASH, 1500), Claim(MAILCLAIM_FUNDING, 20), Claim(MAILCLAIM_FACTION_PROGRESS, 5)});
	const struct {
		const char* what;
		TSmartPtr<IUIClaimCtrl> spCtrl;
		const char* shown;
	} cases[] = {
		{"rewards of 0, 4 and 6", new UIRewardCtrl(style, mixed), "[+1,500/1][+20/day/1]{Faction standing/1}"},
		{"requirements of 0, 4 and 6", new UIRequirementCtrl(style, StringW(u"Do it"), mixed), "[1,500/0]{Do it/0}"},
		{"no funds", new UIRewardCtrl(style, Claims({Claim(MAILCLAIM_CASH, 0)})), "[+0/1]"},
		{"no funds asked", new UIRequirementCtrl(style, StringW(), Claims({Claim(MAILCLAIM_CASH, 0)})), "[0/0]{/0}"},
		{"resources and a loss",
		 new UIRewardCtrl(style, Claims({Claim(MAILCLAIM_BIO, 5), Claim(MAILCLAIM_TECH, 0), Claim(MAILCLAIM_CASH, -50)})),
		 "[+5/1][+0/1][-50/1]"},
		{"texts, and kinds beyond them skipped",
		 new UIRewardCtrl(style, Claims({Claim(MAILCLAIM_UPGRADE, 2), Claim(MAILCLAIM_MISSION, 0), Claim(MAILCLAIM_ADVANCE, 1),
									 Claim(MAILCLAIM_TAG, 1)})),
		 "{Headquarters upgrade/1}{New mission/1}"},
		{"requirements of kinds 4 and up only", new UIRequirementCtrl(style, StringW(u"T"), Claims({Claim(MAILCLAIM_MISSION, 0)})),
		 "{T/0}"},
	};
	// The controls are never added to a view or drawn, so their amounts and lines must be complete
	// once they are constructed.
	for (const auto& c : cases)
		EXPECT_EQ(Shown(*c.spCtrl), c.shown) << c.what;
}

TEST(UIClaimCtrl, ACostShowsWhatItAsksForInColourOneWhereTheStockFallsShort) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	// Stock: 100 funds, 4 samples.
	ASSERT_NE(test::StartMailCampaign(rig), nullptr);
	const DBRef node = rig.App().GetDatabase()->GetRoot().GetOrCreateChild("ui_claim_cost");
	// A cost is stored as a negative number and shown without its sign. The positive 7 below is
	// therefore no cost and must not be listed.
	node.SetI32("funds", -1500);
	node.SetI32("biological_samples", -3);
	node.SetI32("research_documents", 7);
	const TSmartPtr<UICostCtrl> spCost = new UICostCtrl(DBRef(), TSimResources<DBConstRef>(DBConstRef(node)));
	// 1,500 is more than the 100 in stock, hence colour 1; 3 samples out of 4 are covered, hence
	// colour 0.
	EXPECT_EQ(Shown(*spCost), "[1,500/1][3/0]");
	ASSERT_EQ(spCost->GetAmounts().GetCount(), 2u);
	EXPECT_FLOAT_EQ(spCost->GetAmounts()[0].m_fIconScale, 0.7f);
	EXPECT_FLOAT_EQ(spCost->GetAmounts()[1].m_fIconScale, 1.0f);
	const DBRef free = rig.App().GetDatabase()->GetRoot().GetOrCreateChild("ui_claim_free");
	// A node without any resource values gives an empty list, not entries of zero.
	EXPECT_EQ(Shown(*TSmartPtr<UICostCtrl>(new UICostCtrl(DBRef(), TSimResources<DBConstRef>(DBConstRef(free))))), "");
}

TEST(UIClaimCtrl, AListGrowsToItsContentAndATallerOneCentresIt) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const DBRef style = GetUIStyle("complete_task_dialog.requirements");
	// The expected positions rest on the "medium" font, so they hold only as long as this style's
	// text has that line height.
	const float lh = LineHeight("medium");
	ASSERT_GT(lh, 0.0f);
	// One line above one amount whose 48-pixel icon is the row's height.
	const float row = std::max(lh, 48.0f);
	const float content = lh + 8.0f + row;
	// 20 is less than the padding alone, so the list has to grow; 300 is more than the content
	// needs, so the list keeps its height and centres the content.
	for (const float given : {20.0f, 300.0f}) {
		TSmartPtr<UIRequirementCtrl> spList =
			new UIRequirementCtrl(style, StringW(u"T"), Claims({Claim(MAILCLAIM_CASH, 10)}));
		rig.Root().AddChild(spList, "list", Rect(30, 40, 500, given));
		// The padding is 12 above and 12 below. For 20 the inner height would be -4, so the
		// content's height wins and the shift is 0. For 300 it is 276; a line height of 20 would
		// make the content 20 + 8 + 48 = 76 and the shift 100.
		const float inner = std::max(given - 24.0f, content);
		const float shift = std::round((inner - content) / 2.0f);
		EXPECT_FLOAT_EQ(spList->GetFrame().x, 30.0f) << given;
		EXPECT_FLOAT_EQ(spList->GetFrame().w, 500.0f) << given;
		EXPECT_FLOAT_EQ(spList->GetFrame().h, inner + 24.0f) << given;
		ASSERT_EQ(spList->GetLineRects().GetCount(), 1u);
		EXPECT_FLOAT_EQ(spList->GetLineRects()[0].y, 12.0f + shift) << given;
		EXPECT_FLOAT_EQ(spList->GetAmountRowRect().y, 12.0f + shift + lh + 8.0f) << given;
		EXPECT_FLOAT_EQ(spList->GetAmountRowRect().h, row) << given;
		// The row is the 500 of the frame less 20 at each side.
		EXPECT_FLOAT_EQ(spList->GetAmountRowRect().w, 460.0f) << given;
		rig.Root().RemoveChild(spList);
	}
}

TEST(UIClaimCtrl, TheBoxFillsTheFrameAndALoneAmountIsCentredInItsRow) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const DBRef style = GetUIStyle("complete_task_dialog.rewards");
	TSmartPtr<UIRewardCtrl> spList = new UIRewardCtrl(style, Claims({Claim(MAILCLAIM_CASH, 150)}));
	rig.Root().AddChild(spList, "list", Rect(100, 100, 500, 80));
	rig.RunFrame();
	const Rect& f = spList->GetFrame();
	// The parts are told apart by colour alone: the box by its background colour, the amount by
	// text colour 1, the icon by the default colour at full opacity.
	SRigQuad bg {}, text {}, icon {};
	ASSERT_TRUE(Bounds(rig.Quads(), PackUIColor(spList->GetBgColor(), 1.0f), bg));
	EXPECT_NEAR(bg.x0, f.x, 0.5f);
	EXPECT_NEAR(bg.y1, f.y + f.h, 0.5f);
	ASSERT_TRUE(Bounds(rig.Quads(), PackUIColor(spList->GetTextColor(1), 1.0f), text));
	ASSERT_TRUE(Bounds(rig.Quads(), PackUIColor(Color4(), 1.0f), icon));
	// Icon, 12 pixels, amount: the group's middle is the row's.
	EXPECT_NEAR(text.x0 - icon.x1, 12.0f, 2.0f);
	EXPECT_NEAR((icon.x0 + text.x1) / 2.0f, f.x + f.w / 2.0f, 2.0f);
	// The row's rectangle is relative to the list's frame, while quads are in screen pixels, so
	// the frame's top is added.
	const Rect& row = spList->GetAmountRowRect();
	EXPECT_NEAR((icon.y0 + icon.y1) / 2.0f, f.y + row.y + row.h / 2.0f, 1.0f);
}

// ---- the claim button ----------------------------------------------------------------

class CClaimOwner : public IUICtrlDelegate {
public:
	// Records each event as it comes, so a test can check the sender, the code and that nothing
	// was sent twice.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override {
		m_aEvents.push_back({pSender, code});
		return 0;
	}
	bool AllowDrop(IUICtrl*, IUIItem*) override { return false; }
	std::vector<std::pair<IUICtrl*, I32>> m_aEvents;
};

// Puts one claim button with an empty label at (100, 200), 400 by 60, on a full-screen view. The
// pixel numbers in the tests below are derived from this frame. The owner is declared before the
// view, so it outlives the bench's own reference to it.
struct SClaimBench {
	explicit SClaimBench(CUIRig& rig) {
		m_spView = new IUIView;
		rig.Root().AddChild(m_spView, "bench", Rect(0, 0, float(rig.GetWidth()), float(rig.GetHeight())));
		m_pButton = new UIClaimButtonCtrl(&m_Owner, GetUIStyle("btn_claim"), EmptyString());
		m_spView->AddChild(m_pButton, "claim", Rect(100, 200, 400, 60));
		rig.RunFrames(10);
	}
	// Colours are packed at full opacity, so a quad drawn while fading would not be found by them.
	UI32 Packed(UIButtonCtrl::EColor which) const { return PackUIColor(m_pButton->GetColor(which), 1.0f); }
	CClaimOwner m_Owner;
	TSmartPtr<IUIView> m_spView;
	UIClaimButtonCtrl* m_pButton;
};

// The bar is inset 14 at the sides and 4 above and below: 400 - 28 = 372 by 60 - 8 = 52, from
// (114, 204). The label area starts at 154 and is 292 wide when disabled; enabled, it gives up 48
// for the icon, leaving 244.
TEST(UIClaimButton, TheBarAndTheLabelAreaLeaveRoomForTheIconOnlyWhileEnabled) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SClaimBench bench(rig);
	UIClaimButtonCtrl& button = *bench.m_pButton;
	// A label too long for any area: it is shrunk to the area's width.
	button.SetText(StringW(u"A label far too long to fit into the claim button's label area at all"));
	const DBRef style = GetUIStyle("btn_claim");
	for (const bool bEnabled : {true, false}) {
		SCOPED_TRACE(bEnabled);
		button.SetEnabled(bEnabled);
		rig.RunFrame();
		const UI32 barColor = bEnabled ? PackUIColor(GetStyleColor(style, "col_frame_pulse_a", Color4()), 1.0f)
									   : bench.Packed(UIButtonCtrl::COL_FRAME);
		const SRigQuad* pBar = nullptr;
		// The bar is found by its top left corner, because its colour changes with time while the
		// button is enabled.
		for (const SRigQuad& q : rig.Quads())
			if (std::fabs(q.x0 - 114.0f) < 0.01f && std::fabs(q.y0 - 204.0f) < 0.01f)
				pBar = &q;
		ASSERT_NE(pBar, nullptr);
		EXPECT_FLOAT_EQ(pBar->x1 - pBar->x0, 372.0f);
		EXPECT_FLOAT_EQ(pBar->y1 - pBar->y0, 52.0f);
		// Only the disabled bar has a fixed colour; the enabled one is somewhere in its sweep,
		// which is sampled further down.
		if (!bEnabled) {
			EXPECT_EQ(pBar->color, barColor);
		}
		SRigQuad label {};
		ASSERT_TRUE(Bounds(rig.Quads(), bench.Packed(bEnabled ? UIButtonCtrl::COL_TEXT : UIButtonCtrl::COL_TEXT_DISABLED), label));
		const float width = bEnabled ? 244.0f : 292.0f;
		EXPECT_GE(label.x0, 154.0f - 1.0f);
		EXPECT_LE(label.x1, 154.0f + width + 1.0f);
		// The label must also nearly fill the area, so shrinking it more than needed fails too.
		EXPECT_GT(label.x1 - label.x0, width - 12.0f);
		// The icon on the bar's right end.
		bool bIcon = false;
		// The icon's right edge meets the frame's at 500, so its centre lies half its width to the
		// left, at the frame's middle height of 230.
		for (const SRigQuad& q : rig.Quads())
			bIcon |= std::fabs((q.x0 + q.x1) / 2.0f - (500.0f - button.GetIcon().m_Size.x / 2.0f)) < 1.0f &&
					 std::fabs((q.y0 + q.y1) / 2.0f - 230.0f) < 1.0f;
		EXPECT_EQ(bIcon, bEnabled);
		Rect labelArea, costArea;
		button.GetAreas(Rect(100, 200, 400, 60), labelArea, costArea);
		EXPECT_FLOAT_EQ(labelArea.w, width);
	}
	// Enabled, the bar sweeps from the first pulse colour to the second and
	// back once a second.
	button.SetEnabled(true);
	const Color4 a = GetStyleColor(style, "col_frame_pulse_a", Color4());
	const Color4 b = GetStyleColor(style, "col_frame_pulse_b", Color4());
	std::vector<int> blue;
	// At 60 frames a second, 61 samples span one whole sweep, so the first and the last fall on
	// the same phase.
	for (int i = 0; i < 61; ++i) {
		rig.RunFrame();
		// Blue sits in bits 16 to 23 of a packed colour. It is the channel followed here, and the
		// checks below need the first pulse colour to have less of it than the second.
		for (const SRigQuad& q : rig.Quads())
			if (std::fabs(q.x0 - 114.0f) < 0.01f && std::fabs(q.y0 - 204.0f) < 0.01f)
				blue.push_back(int((q.color >> 16) & 0xFF));
	}
	// One sample per frame: a bar missing, or drawn twice, in some frame would change the count.
	ASSERT_EQ(blue.size(), 61u);
	EXPECT_NEAR(*std::min_element(blue.begin(), blue.end()), a.b * 255.0f, 3.0f);
	EXPECT_NEAR(*std::max_element(blue.begin(), blue.end()), b.b * 255.0f, 3.0f);
	EXPECT_NEAR(blue.front(), blue.back(), 1.0f);
	EXPECT_TRUE(button.IsHinted());
}

// A total of 0 or 1 leaves the label alone, and a count above its total is shown as it is, not
// clamped. The doubled percent sign must survive, which it would not if the label were used as a
// format string.
TEST(UIClaimButton, TheProgressSuffixShowsFromATotalOfTwo) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SClaimBench bench(rig);
	bench.m_pButton->SetText(StringW(u"Claim 50%%"));
	const struct {
		UI32 current, total;
		const char* shown;
	} cases[] = {{0, 0, "Claim 50%%"}, {1, 1, "Claim 50%%"}, {2, 3, "Claim 50%% (2/3)"}, {5, 2, "Claim 50%% (5/2)"}};
	for (const auto& c : cases) {
		bench.m_pButton->SetProgress(c.current, c.total);
		EXPECT_EQ(Narrow(bench.m_pButton->GetShownLabel()), c.shown);
	}
}

TEST(UIClaimButton, CostEntriesAreHeldAgainstTheStockAndDrawnInTheTextOrTheDisabledColour) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	// The campaign supplies both the mail and the stock, so it has to run before the cost is set.
	CSimulation* pSim = test::StartMailCampaign(rig);
	ASSERT_NE(pSim, nullptr);
	SClaimBench bench(rig);
	UIClaimButtonCtrl& button = *bench.m_pButton;
	// 100 funds and 5 samples (the mission is no cost) against 100 and 4.
	button.SetCost(pSim->FindMail("mail_ui_claim")->GetClaimRequirements());
	// No frame has run since SetCost, so the entries must already be weighed against the stock. A
	// cost equal to the stock, 100 of 100, counts as affordable.
	ASSERT_EQ(button.GetCosts().GetCount(), 2u);
	EXPECT_EQ(button.GetCosts()[0].m_iAmount, 100);
	EXPECT_TRUE(button.GetCosts()[0].m_bAffordable);
	EXPECT_FLOAT_EQ(button.GetCosts()[0].m_fScale, 0.75f);
	EXPECT_EQ(button.GetCosts()[1].m_iAmount, 5);
	EXPECT_FALSE(button.GetCosts()[1].m_bAffordable);
	rig.RunFrame();
	Rect labelArea, costArea;
	button.GetAreas(Rect(100, 200, 400, 60), labelArea, costArea);
	// The 36 pixels of text height are split in halves.
	EXPECT_FLOAT_EQ(labelArea.h, 18.0f);
	// The cost half runs from 230 to 248, directly below the label's half.
	EXPECT_FLOAT_EQ(costArea.y, 230.0f);
	EXPECT_FLOAT_EQ(costArea.h, 18.0f);
	// The button's label is empty, so the text colour can belong only to the affordable entry and
	// its bounds are not widened by a label.
	SRigQuad funds {}, samples {};
	ASSERT_TRUE(Bounds(rig.Quads(), bench.Packed(UIButtonCtrl::COL_TEXT), funds));
	ASSERT_TRUE(Bounds(rig.Quads(), bench.Packed(UIButtonCtrl::COL_TEXT_DISABLED), samples));
	EXPECT_LT(funds.x1, samples.x0);
	EXPECT_GT(funds.y0, 230.0f - 16.0f);
	// Claimed: every entry in the claimed colour.
	button.SetClaimed(true);
	rig.RunFrame();
	SRigQuad none {};
	// Being claimed overrides the stock: the samples are still short, yet nothing is drawn in the
	// disabled colour.
	EXPECT_FALSE(Bounds(rig.Quads(), bench.Packed(UIButtonCtrl::COL_TEXT_DISABLED), none));
	const UI32 claimed = PackUIColor(GetStyleColor(GetUIStyle("btn_claim"), "col_text_claimed", Color4()), 1.0f);
	EXPECT_TRUE(Bounds(rig.Quads(), claimed, none));
	// Without a stock of its kind nothing else is listed.
	button.SetCost(Claims({Claim(MAILCLAIM_MISSION, 0), Claim(MAILCLAIM_FUNDING, 5)}));
	EXPECT_EQ(button.GetCosts().GetCount(), 0u);
}

TEST(UIClaimButton, APressReachesTheOwnerOnceAfterThePressDelayAndNeverWhileDisabled) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SClaimBench bench(rig);
	// (300, 230) is the middle of the button. Thirty frames are enough for the delayed press to
	// arrive, and for a second event to show up if there were one.
	rig.Tap(300, 230);
	rig.RunFrames(30);
	ASSERT_EQ(bench.m_Owner.m_aEvents.size(), 1u);
	EXPECT_EQ(bench.m_Owner.m_aEvents[0].first, bench.m_pButton);
	EXPECT_EQ(bench.m_Owner.m_aEvents[0].second, 0);
	bench.m_pButton->SetEnabled(false);
	rig.Tap(300, 230);
	rig.RunFrames(30);
	// The count is still the one from the first press, so the tap on the disabled button was not
	// reported late either.
	EXPECT_EQ(bench.m_Owner.m_aEvents.size(), 1u);
}

} // namespace
