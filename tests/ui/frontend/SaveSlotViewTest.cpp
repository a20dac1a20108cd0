// The save slots: a card per save and the two new-campaign cards up to 14
// saves, the card shown first, delete armed only on a resting save card, the
// delete question as the line it runs, and the cloud closing the view; the
// cards' own rules (day, pictures, class test).
#include "engine/db/console/CommandLine.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UICardStack.h"
#include "game/ui/frontend/UISaveSlotCard.h"
#include "game/ui/frontend/UISaveSlotView.h"
#include "tests/ui/frontend/TitleRig.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace vorn;
using namespace vorn::test;

namespace {

// The two dates differ so that the saved order by date and the profile's campaign can point at
// different cards: the delete test makes the older save the profile's.
const SDateTime kSlotsOld {2025, 11, 11, 9, 0, 0};
const SDateTime kSlotsNew {2026, 4, 29, 10, 30, 0};

// Looks the view up by name under the root and checks its class before the cast. Null means no
// such child or one of another class, which the cloud test uses to see that the view has gone.
UISaveSlotView* SlotsView(CUIRig& rig) {
	IUIItem* pItem = rig.Root().FindChild(String("save_slot_view"));
	return pItem && IsKindOf(pItem, &UISaveSlotView::s_ClassDesc) ? static_cast<UISaveSlotView*>(pItem) : nullptr;
}

// Runs a console line, then two frames before looking for the view. The result may be null, so
// callers assert on it first.
UISaveSlotView* OpenSlots(CUIRig& rig, const char* line) {
	rig.Console(line);
	rig.RunFrames(2);
	return SlotsView(rig);
}

// A card's name is the command line it stands for, such as "setup_campaign easy", so comparing
// names also checks the command. Empty when the stack has no current card.
std::string CurrentName(UISaveSlotView* pView) {
	IUICardStackItem* pCard = pView->GetCardStack()->GetCurrentCard();
	return pCard ? pCard->GetName().GetText() : std::string();
}

} // namespace

TEST(SaveSlotView, CardsFollowTheSavesAndTheRightOneShowsFirst) {
	// 14 saves plus the two new-campaign cards make 16; with 15 saves those two are dropped and 15
	// cards remain.
	const struct {
		int saves;
		int cards;
		bool newCards;
	} cases[] = {{0, 2, true}, {14, 16, true}, {15, 15, false}};
	for (const auto& c : cases) {
		std::vector<STitleSave> saves;
		// All ids are stored before any c_str() is taken: a growing vector moves its strings,
		// which could leave earlier pointers dangling.
		static std::vector<std::string> ids;
		ids.clear();
		for (int i = 0; i < c.saves; ++i)
			ids.push_back("wolf_red_" + std::to_string(1000 + i));
		// Save i is dated 1 + i January, so of 15 saves the newest is i = 14, "wolf_red_1014", the
		// card expected first once there are no new-campaign cards.
		for (int i = 0; i < c.saves; ++i)
			saves.push_back({ids[size_t(i)].c_str(), "easy", SDateTime {2026, 1, UI8(1 + i), 0, 0, 0}});
		std::unique_ptr<CUIRig> rig = StartTitle(saves, nullptr);
		ASSERT_TRUE(rig->IsReady()) << rig->GetError();
		UISaveSlotView* pView = OpenSlots(*rig, "show_save_slots");
		ASSERT_NE(pView, nullptr);
		EXPECT_EQ(int(pView->GetCardStack()->GetChildCount()), c.cards) << c.saves;
		EXPECT_EQ(CurrentName(pView), c.newCards ? "setup_campaign easy" : QuotedCommand("load_campaign", String("wolf_red_1014")).GetText())
			<< c.saves;
	}
}

TEST(SaveSlotView, DeleteIsArmedOnARestingSaveAndAsksWithTheQuotedId) {
	std::unique_ptr<CUIRig> rig = StartTitle(
		{{"wolf_red_0429", "hard", kSlotsNew}, {"bear_blue_1111", "easy", kSlotsOld}}, "bear_blue_1111");
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	UISaveSlotView* pView = OpenSlots(*rig, "show_save_slots \"wolf_red_0429\"");
	ASSERT_NE(pView, nullptr);
	EXPECT_EQ(LineTokens(CurrentName(pView)), (std::vector<std::string>{"load_campaign", "wolf_red_0429"}));
	EXPECT_FALSE(pView->GetDeleteButton()->IsEnabled());
	rig->RunFrames(32);
	EXPECT_TRUE(pView->GetDeleteButton()->IsEnabled());

	// Emptied so that the popup line found below can only come from this press.
	rig->CommandsRun().clear();
	pView->OnCtrlEvent(pView->GetDeleteButton(), 0);
	rig->RunFrames(30);
	// The tokens are the command, title, question, "yes" line and "no" line. The id keeps its own
	// quotes inside the last two, so each can be run as a command line again.
	const std::vector<std::string> tokens = LineTokens(LastLine(*rig, "popup_yes_no"));
	ASSERT_EQ(tokens.size(), 5u);
	EXPECT_EQ(tokens[1], "title_dialog_delete_title");
	EXPECT_EQ(tokens[2], "Delete the campaign WOLF RED for good?");
	EXPECT_EQ(tokens[3], "delete_save \"wolf_red_0429\";show_save_slots");
	EXPECT_EQ(tokens[4], "show_save_slots \"wolf_red_0429\"");

	// "No" shows that save first again; the profile's campaign otherwise.
	rig->Root().RemoveChild(rig->Root().FindChild(String("popup")));
	pView = OpenSlots(*rig, tokens[4].c_str());
	ASSERT_NE(pView, nullptr);
	EXPECT_EQ(LineTokens(CurrentName(pView)), (std::vector<std::string>{"load_campaign", "wolf_red_0429"}));
	// The lookup goes by name, so the old view gets 30 frames to leave before the next one is
	// opened.
	pView->OnBack();
	rig->RunFrames(30);
	pView = OpenSlots(*rig, "show_save_slots");
	ASSERT_NE(pView, nullptr);
	EXPECT_EQ(LineTokens(CurrentName(pView)), (std::vector<std::string>{"load_campaign", "bear_blue_1111"}));

	// Never on a new-campaign card.
	pView->GetCardStack()->SetCurrentCard(2);
	// Index 2 is the first card after the two saves. 40 frames is longer than the wait that armed
	// delete above, so a short rest cannot be why it stays off.
	rig->RunFrames(40);
	EXPECT_FALSE(pView->GetDeleteButton()->IsEnabled());
}

TEST(SaveSlotView, ABusyCloudKeepsItHiddenOrSendsItBack) {
	// Declared before the rig, so it is destroyed after it.
	CPendingCloud cloud;
	std::unique_ptr<CUIRig> rig = StartTitle({{"wolf_red_0429", "easy", kSlotsNew}}, nullptr);
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	rig->Platform().SetCloudStandIn(&cloud);
	cloud.m_iPending = 1;
	UISaveSlotView* pView = OpenSlots(*rig, "show_save_slots");
	ASSERT_NE(pView, nullptr);
	// With a request pending the view exists but stays unopened and fully transparent; it opens
	// once the count is back at zero.
	EXPECT_FALSE(pView->IsOpened());
	EXPECT_FLOAT_EQ(pView->GetAlpha(), 0.0f);
	cloud.m_iPending = 0;
	rig->RunFrames(2);
	EXPECT_TRUE(pView->IsOpened());
	rig->CommandsRun().clear();
	cloud.m_iPending = 1;
	rig->RunFrames(30);
	rig->Platform().SetCloudStandIn(nullptr);
	EXPECT_EQ(SlotsView(*rig), nullptr);
	EXPECT_EQ(LastLine(*rig, "show_title"), "show_title");
}

TEST(SaveSlotCard, TheCardsOwnRules) {
	// The day shown is the stored count plus one, except at the largest int, where adding one
	// would overflow.
	EXPECT_EQ(SaveSlotDay(0), 1);
	EXPECT_EQ(SaveSlotDay(41), 42);
	EXPECT_EQ(SaveSlotDay(2147483647), 2147483647);

	std::unique_ptr<CUIRig> rig = StartTitle({}, nullptr);
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	SSaveSlotInfo slot;
	slot.m_strName = "wolf_red_0429";
	TSmartPtr<UISaveSlotCard> spNamed = MakeRef<UISaveSlotCard>(DBRef(), StringW(u"Wolf Red"), slot);
	EXPECT_TRUE(spNamed->GetEmblem().IsValid());
	// "fox_red_1" has three parts like the id above, so that form alone does not earn an emblem.
	// Without one the card falls back to a plain picture colour.
	for (const char* id : {"wolf_red", "fox_red_1", ""}) {
		slot.m_strName = id;
		TSmartPtr<UISaveSlotCard> spCard = MakeRef<UISaveSlotCard>(DBRef(), StringW(u"x"), slot);
		EXPECT_FALSE(spCard->GetEmblem().IsValid()) << id;
		EXPECT_FLOAT_EQ(spCard->GetPictureColor().r, 0.25f) << id;
	}
	TSmartPtr<UINewSaveSlotCard> spNew = MakeRef<UINewSaveSlotCard>(DBRef());
	EXPECT_FALSE(IsKindOf(spNew.Get(), &UISaveSlotCard::s_ClassDesc));
	EXPECT_TRUE(IsKindOf(spNew.Get(), &IUICardStackItem::s_ClassDesc));
	EXPECT_FLOAT_EQ(spNew->GetCardSize().x, 280.0f);
	EXPECT_FLOAT_EQ(spNew->GetCardSize().y, 400.0f);
}

TEST(SaveSlotView, ATapOnTheCurrentSaveCardLoadsItsCampaign) {
	std::unique_ptr<CUIRig> rig = StartTitle({{"wolf_red_0429", "easy", kSlotsNew}}, "wolf_red_0429");
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	UISaveSlotView* pView = OpenSlots(*rig, "show_save_slots");
	ASSERT_NE(pView, nullptr);
	rig->RunFrames(30);
	UICardStackCtrl* pStack = pView->GetCardStack();
	// The card's rectangle is local to the stack, while the tap needs a screen position.
	const Rect card = pStack->LocalToScreen(pStack->GetCardRect(), false);
	rig->Tap(card.x + card.w * 0.5f, card.y + card.h * 0.5f);
	CApp& app = rig->App();
	// Loading spans frames: the loop stops as soon as the state is reached, and after 600 frames
	// the check below fails instead of hanging.
	for (int i = 0; i < 600 && !app.GetStateMachine().IsCurrent("BASECAMP"); ++i)
		rig->RunFrame();
	EXPECT_TRUE(app.GetStateMachine().IsCurrent("BASECAMP"));
	EXPECT_EQ(LineTokens(LastLine(*rig, "load_campaign")), (std::vector<std::string>{"load_campaign", "wolf_red_0429"}));
}
