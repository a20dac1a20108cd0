// The title menu and the logo: the continue button named with its quoted
// line over the campaign's name line, the new-game button when the profile
// names no save, the menu gone while the cloud is busy and back fading in,
// the logo's slow motion only for "wipe slow"; the name line's layout and
// the save list's order.
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/frontend/UICampaignName.h"
#include "game/ui/frontend/UITitleLogo.h"
#include "game/ui/frontend/UITitleView.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/frontend/TitleRig.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vorn;
using namespace vorn::test;

namespace {

// Checks the title menu, the logo, the name line and the order of the save list. Names, frames and
// alpha come from the live controls, while the name line's centring and the build number are
// measured from the quads the rig drew. The logo's motion and the sorting work on plain objects
// without a rig. In the menu tests the saves and the profile's id decide which button appears, and
// a busy cloud removes it, so the button is fetched from the view again after such a frame.
const SDateTime kOld {2025, 11, 11, 9, 0, 0};
const SDateTime kNew {2026, 4, 29, 10, 30, 0};

// Null when no child has the name or when it is of another class, so a test can also use it to see
// that the view has gone.
UITitleView* TitleView(CUIRig& rig) {
	IUIItem* pItem = rig.Root().FindChild(String("title_view"));
	return pItem && IsKindOf(pItem, &UITitleView::s_ClassDesc) ? static_cast<UITitleView*>(pItem) : nullptr;
}

// The tolerance is there for fractions such as 1073.92, which a float holds only approximately.
void ExpectTitleRect(const Rect& r, float x, float y, float w, float h) {
	EXPECT_NEAR(r.x, x, 0.01f);
	EXPECT_NEAR(r.y, y, 0.01f);
	EXPECT_NEAR(r.w, w, 0.01f);
	EXPECT_NEAR(r.h, h, 0.01f);
}

} // namespace

TEST(TitleView, TheProfilesCampaignIsContinuedUnderItsNameLine) {
	// Outlives the rig by being declared first, as the platform gets only its address.
	CPendingCloud cloud;
	std::unique_ptr<CUIRig> rig =
		StartTitle({{"wolf_red_0429", "hard", kNew}, {"bear_blue_1111", "easy", kOld}}, "wolf_red_0429");
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	UITitleView* pView = TitleView(*rig);
	ASSERT_NE(pView, nullptr);
	UIButtonCtrl* pMenu = pView->GetMenuButton();
	ASSERT_NE(pMenu, nullptr);
	EXPECT_EQ(std::string(pMenu->GetTextKey().GetText()), "title_continue");
	// The button's name is the console line it stands for, so it is compared as tokens, with the
	// quotes removed.
	EXPECT_EQ(LineTokens(pMenu->GetName().GetText()), (std::vector<std::string>{"load_campaign", "wolf_red_0429"}));
	ExpectTitleRect(pMenu->GetFrame(), 704.0f, 1073.92f, 640.0f, 64.0f);
	UICampaignName* pName = pView->GetCampaignName();
	ASSERT_NE(pName, nullptr);
	// The line starts 8 below the button: 1073.92 + 64 + 8 = 1145.92.
	ExpectTitleRect(pName->GetFrame(), 704.0f, 1145.92f, 640.0f, 48.0f);
	// Compares the node itself, so the style must be the very one the save's "hard" setting
	// selects and not a lookalike.
	EXPECT_EQ(pName->GetStyleNode().GetNode(), GetUIStyle("title_difficulty_hard").GetNode());
	EXPECT_EQ(std::string(pView->GetSaveSlotsButton()->GetName().GetText()), "show_save_slots");
	EXPECT_FLOAT_EQ(pMenu->GetAlpha(), 1.0f);

	// A busy cloud takes the menu away in that frame; idle again, it returns
	// fading in at 8 a second.
	rig->Platform().SetCloudStandIn(&cloud);
	cloud.m_iPending = 1;
	rig->RunFrame();
	EXPECT_EQ(pView->GetMenuButton(), nullptr);
	EXPECT_EQ(pView->GetCampaignName(), nullptr);
	EXPECT_EQ(pView->GetSaveSlotsButton(), nullptr);
	// The achievements button does not depend on the saves and stays through a busy cloud.
	EXPECT_NE(pView->GetAchievementsButton(), nullptr);
	cloud.m_iPending = 0;
	rig->RunFrame();
	ASSERT_NE(pView->GetMenuButton(), nullptr);
	// One frame of fading gives 8 / 60, about 0.133.
	EXPECT_NEAR(pView->GetMenuButton()->GetAlpha(), 8.0f / 60.0f, 0.001f);
	rig->Platform().SetCloudStandIn(nullptr);

	// The button closes the view and its line runs after the wipe-out.
	pView->OnCtrlEvent(pView->GetMenuButton(), 0);
	rig->RunFrames(20);
	EXPECT_EQ(TitleView(*rig), nullptr);
	EXPECT_FALSE(LastLine(*rig, "load_campaign").empty());
}

TEST(TitleView, AProfileNamingADeletedSaveOffersANewGame) {
	std::unique_ptr<CUIRig> rig = StartTitle({{"bear_blue_1111", "easy", kOld}}, "wolf_red_0429");
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	UITitleView* pView = TitleView(*rig);
	ASSERT_NE(pView, nullptr);
	ASSERT_NE(pView->GetMenuButton(), nullptr);
	EXPECT_EQ(std::string(pView->GetMenuButton()->GetTextKey().GetText()), "title_new_game");
	// With no save behind the profile's id there is nothing to load, so the button leads to the
	// save slots.
	EXPECT_EQ(std::string(pView->GetMenuButton()->GetName().GetText()), "show_save_slots");
	EXPECT_EQ(pView->GetCampaignName(), nullptr);
}

TEST(TitleView, OnlyWipeSlowMovesTheLogo) {
	// The case of "wipe" does not matter, but "slow" counts only in small letters.
	const struct {
		const char* placement;
		bool slow;
	} cases[] = {{"wipe slow", true}, {"WIPE slow", true}, {"wipe SLOW", false}, {"wipe", false}, {"", false}};
	for (const auto& c : cases) {
		TSmartPtr<UITitleLogo> spLogo = MakeRef<UITitleLogo>();
		spLogo->Place(Rect(0.0f, 0.0f, 2048.0f, 1536.0f), String(c.placement));
		EXPECT_EQ(spLogo->IsSlow(), c.slow) << c.placement;
	}
	TSmartPtr<UITitleLogo> spLogo = MakeRef<UITitleLogo>();
	spLogo->Place(Rect(0.0f, 0.0f, 2048.0f, 1536.0f), String("wipe slow"));
	SUIUpdateContext ctx;
	// A step of 1 / SLOW_RATE seconds carries the motion exactly to its end. The full second after
	// it must leave the offset at 30, so the progress has to stop there.
	ctx.m_fDt = 1.0f / UITitleLogo::SLOW_RATE;
	spLogo->OnUpdate(ctx);
	EXPECT_FLOAT_EQ(spLogo->GetOffsetY(), 30.0f);
	EXPECT_FLOAT_EQ(spLogo->GetScale(), 0.4f);
	EXPECT_FLOAT_EQ(spLogo->GetFade(), 1.0f);
	ctx.m_fDt = 1.0f;
	spLogo->OnUpdate(ctx);
	EXPECT_FLOAT_EQ(spLogo->GetOffsetY(), 30.0f);
}

TEST(SaveSlotList, DatesOrderTheSavesAndTheCurrentCampaignGoesLast) {
	auto slot = [](const char* id, const char* info) {
		SSaveSlotInfo s;
		s.m_strName = id;
		s.m_strInfo = info;
		return s;
	};
	// The year sits above the low 48 bits: 2 * 2^48 is 562949953421312 and 3 * 2^48 is
	// 844424930131968.
	const char* kEarly = "date=562949953421312,settings=easy"; // year 2
	const char* kLate = "date=844424930131968,settings=easy";  // year 3
	const struct {
		const char* current;
		std::vector<SSaveSlotInfo> in;
		std::vector<std::string> out;
	} cases[] = {
		// Equal dates keep the save manager's order.
		{"", {slot("b", kLate), slot("a", kLate), slot("c", kEarly)}, {"c", "b", "a"}},
		// The current campaign is last, even when it is the oldest.
		{"c", {slot("c", kEarly), slot("a", kLate), slot("b", kEarly)}, {"b", "a", "c"}},
		// No date sorts before every dated save.
		{"x", {slot("a", kEarly), slot("n", "story=act1"), slot("b", kLate)}, {"n", "a", "b"}},
	};
	for (const auto& c : cases) {
		// Sorting works in place, so each case's constant input is copied first.
		TArray<SSaveSlotInfo> slots;
		for (const SSaveSlotInfo& s : c.in)
			slots.Add(s);
		SortSaveSlots(slots, String(c.current));
		std::vector<std::string> ids;
		for (const SSaveSlotInfo& s : slots)
			ids.push_back(s.m_strName.GetText());
		EXPECT_EQ(ids, c.out) << c.current;
	}
}

TEST(CampaignNameLine, TheLineStaysCentredWithTextOrIconAlone) {
	std::unique_ptr<CUIRig> rig = StartTitle({}, nullptr);
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	// Clears the title's own items, so that their quads cannot fall into the band measured below.
	rig->Root().RemoveAllChildren();
	const DBRef both = GetUIStyle("title_difficulty_hard");
	ASSERT_TRUE(both.IsValid());
	// Parts are removed from clones, which leaves the shared style whole for the other cases.
	const DBRef iconAlone = both.Clone();
	iconAlone.RemoveParameter("str_text");
	const DBRef textAlone = both.Clone();
	textAlone.RemoveChild("box_icon");
	const Rect frame(704.0f, 1145.92f, 640.0f, 48.0f);
	int which = 0;
	for (const DBRef& style : {both, iconAlone, textAlone}) {
		SCOPED_TRACE(which++);
		IUIItem* pLine = rig->Root().AddChild(MakeRef<UICampaignName>(style, StringW(u"WOLF RED")), String(), frame);
		rig->RunFrame();
		// The limits start inverted. If no quad qualifies they stay so, and the ASSERT_LT below
		// fails instead of a centre being made from nothing.
		float x0 = 1e9f, x1 = -1e9f;
		// Counts visible quads within 20 of the frame, from 1125.92 down to 1213.92, so a glyph or
		// icon may stand out a little.
		for (const SRigQuad& q : rig->Quads())
			if ((q.color >> 24) != 0 && q.y0 >= frame.y - 20.0f && q.y1 <= frame.y + frame.h + 20.0f) {
				x0 = std::min(x0, q.x0);
				x1 = std::max(x1, q.x1);
			}
		ASSERT_LT(x0, x1);
		// Centred on the frame within the glyphs' side bearings.
		EXPECT_NEAR((x0 + x1) * 0.5f, frame.x + frame.w * 0.5f, 4.0f);
		// Removed before the next style, so each line is measured alone.
		rig->Root().RemoveChild(pLine);
	}
}

TEST(TitleView, TheBuildNumberSitsUnderTheChangeLogIcon) {
	std::unique_ptr<CUIRig> rig = StartTitle({}, nullptr);
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	UITitleView* pView = TitleView(*rig);
	ASSERT_NE(pView, nullptr);
	// The build number's glyphs: light grey 0xBFBFBF.
	auto numberExtent = [&](float& x0, float& x1, float& y1) {
		// Returns false when no quad has the colour, because the limits then stay inverted.
		x0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
		for (const SRigQuad& q : rig->Quads())
			if ((q.color & 0x00FFFFFFu) == 0x00BFBFBFu && (q.color >> 24) != 0) {
				x0 = std::min(x0, q.x0);
				x1 = std::max(x1, q.x1);
				y1 = std::max(y1, q.y1);
			}
		return x0 < x1;
	};
	float x0, x1, y1;
	rig->RunFrame();
	ASSERT_TRUE(numberExtent(x0, x1, y1));
	const Rect& button = pView->GetChangelogButton()->GetFrame();
	EXPECT_NEAR((x0 + x1) * 0.5f, button.x + button.w * 0.5f, 3.0f);
	// The number's lower edge may end up to 4 above the icon's bottom, so a slight overlap passes.
	EXPECT_GE(y1, button.y + button.h - 4.0f);
}
