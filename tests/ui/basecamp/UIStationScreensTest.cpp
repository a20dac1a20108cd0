// The recruitment and barracks screens and what they are built of (the
// operative lists and cards, the station view base, the character's
// bubble, the trash can) over the "recruit" campaign of
// tests/fixtures/ui/ui_stations.hxx in the interface rig at 2048 x 1536:
// screens open through "ui_show_station", drags go in as the platform's
// touches, and every simulation line runs on the real simulation.
#include "engine/core/text/StringUtil.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIBarracks.h"
#include "game/ui/basecamp/UIOperativeList.h"
#include "game/ui/basecamp/UIRecruitmentCenter.h"
#include "game/ui/basecamp/UIStationCharacter.h"
#include "game/ui/basecamp/UIStationTitle.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/controls/UIDragContainer.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/tutorial/UIDragTutorial.h"
#include "tests/ui/basecamp/UIStationsCampaign.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

// Both opening and closing are given this many frames: tests run it after a show line before they
// read the view, and after BeginClose before they expect no view or open the next one.
constexpr int kStationOpenFrames = 30;

// Hears a list's events.
class CStationListOwner : public IUICtrlDelegate {
public:
	// Keeps the code and ignores the sender, so an owner is useful for one list at a time; with
	// two lists the recorded codes could not be told apart.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override {
		(void)pSender;
		m_Codes.push_back(code);
		return 1;
	}
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return true;
	}
	// Codes in the order they came. Tests compare the whole vector, so an extra or repeated event
	// fails as much as a missing one; they clear it before the step they want to watch.
	std::vector<I32> m_Codes;
};

// Walks the children in their own order and skips those that are not operative cards. Each free
// place becomes "(place)", so one comparison checks the order of the cards, their names and the
// number of places behind them.
std::vector<std::string> StationCardNames(const UIOperativeList& list) {
	std::vector<std::string> names;
	for (UI32 i = 0; i < list.GetChildCount(); ++i) {
		IUIItem* pChild = list.GetChild(i);
		if (IsKindOf(pChild, &UIOperative::s_ClassDesc))
			names.push_back(static_cast<UIOperative*>(pChild)->IsEmptyPlace() ? "(place)" : pChild->GetName().GetText());
	}
	return names;
}

// The item's own frame goes in with false, while rectangles measured from the item's corner, such
// as the bubble's, go in with true. Mixing the two would shift the point that the touches aim at.
Vec2f StationCentre(const IUIItem& item) {
	const Rect r = item.LocalToScreen(item.GetFrame(), false);
	return Vec2f(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
}

// Each test gets its own fixture, and with it a new rig and a campaign of capacity 5. Screens are
// opened with console lines and then fetched from the gameplay, so a test checks the same path
// that a button's line would take.
struct StationScreens : ::testing::Test {
	static test::SUIRigOptions Large() {
		test::SUIRigOptions options;
		options.m_iWidth = 2048;
		options.m_iHeight = 1536;
		options.m_bMixer = true;
		return options;
	}
	// The rig takes its size only through its constructor here. Whether it came up is asserted in
	// SetUp, because a fatal assertion returns from its function and cannot be used in a
	// constructor.
	StationScreens() : rig(Large()) {}
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		Start(5);
	}
	// May be called again inside a test for another capacity, as the refused drops do. It replaces
	// pSim, so anything read from the earlier simulation has to be fetched again, and an open
	// station view is closed before the call.
	void Start(I32 capacity) {
		pSim = test::StartStationsCampaign(rig, capacity);
		ASSERT_NE(pSim, nullptr);
		ASSERT_NE(rig.Gameplay().ShowTopBar(), nullptr);
	}
	// Returns whatever station view the gameplay holds after the frames, null if there is none. It
	// does not check that the view is the one the line asked for; the two helpers below do that.
	IUIStationView* Open(const char* line) {
		rig.Console(line);
		rig.RunFrames(kStationOpenFrames);
		return rig.Gameplay().GetStationView();
	}
	UIRecruitmentCenter* OpenRecruitment() {
		IUIStationView* pView = Open("ui_show_station recruitment");
		// The kind is tested before the cast, so a wrong screen comes back as null and stops the
		// test at its first assertion instead of being used as the wrong type.
		return pView && IsKindOf(pView, &UIRecruitmentCenter::s_ClassDesc) ? static_cast<UIRecruitmentCenter*>(pView) : nullptr;
	}
	UIBarracks* OpenBarracks() {
		IUIStationView* pView = Open("ui_show_station barracks");
		return pView && IsKindOf(pView, &UIBarracks::s_ClassDesc) ? static_cast<UIBarracks*>(pView) : nullptr;
	}
	I32 Funds() const { return static_cast<const ISimulation*>(pSim)->GetResources().GetFunds(); }
	// Compares whole lines, not parts of them. A trailing space belongs to the line: "sim recruit
	// \"rc_b\" " is counted, while the same text without the last space is not.
	size_t Count(const std::string& line) {
		return size_t(std::count(rig.CommandsRun().begin(), rig.CommandsRun().end(), line));
	}
	// Presses the card, pulls it to the target's centre in steps and lets go.
	void DragCard(const IUIItem& card, const IUIItem& target) {
		// Both points are fixed before the touch goes down, because the card and its list may move
		// once the drag begins.
		const Vec2f from = StationCentre(card), to = StationCentre(target);
		rig.TouchDown(from.x, from.y);
		rig.RunFrames(2);
		// One frame runs after each move, so the drag is seen as a path and not as a jump. Step 6
		// is halfway and step 12 lands exactly on the target's centre, where the touch is later
		// released.
		for (int i = 1; i <= 12; ++i) {
			const float t = float(i) / 12.0f;
			rig.TouchMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
			rig.RunFrame();
		}
		rig.RunFrames(3);
		rig.TouchUp(to.x, to.y);
		// Leaves a drop or a flight back time to end; the callers expect no drag to be running
		// when this returns.
		rig.RunFrames(60);
	}

	CUIRig rig;
	// Set by Start and never deleted by the fixture.
	CSimulation* pSim = nullptr;
};

// ---- the lists ------------------------------------------------------------------------------------

TEST_F(StationScreens, TheRecruitmentListsShowPricedCandidatesAndTheBarracksWithItsPlaces) {
	UIRecruitmentCenter* pView = OpenRecruitment();
	ASSERT_NE(pView, nullptr);
	UIOperativeList* pCandidates = pView->GetCandidates();
	UIOperativeList* pBarracks = pView->GetBarracksList();
	ASSERT_NE(pCandidates, nullptr);
	ASSERT_NE(pBarracks, nullptr);
	EXPECT_EQ(pCandidates->GetName(), String("operative_list"));
	EXPECT_EQ(StationCardNames(*pCandidates), (std::vector<std::string>{"rc_a", "rc_b", "rc_c"}));
	for (const char* id : {"rc_a", "rc_b", "rc_c"}) {
		UIOperative* pCard = pCandidates->FindCard(String(id));
		ASSERT_NE(pCard, nullptr) << id;
		EXPECT_TRUE(pCard->HasPrice());
		EXPECT_EQ(pCard->GetPrice(), 100) << id;
		EXPECT_EQ(pCard->GetStyleNode().GetName(), String("operative_unrecruitable")) << id;
		// Marked as seen, although none is recruited.
		EXPECT_TRUE(pSim->GetUINode().FindChild("seen_ops").GetBool(id, false)) << id;
	}
	// A refresh keeps the cards and their prices: a card's read alone
	// would leave the candidates free.
	UIOperative* pKept = pCandidates->FindCard(String("rc_b"));
	// The refresh runs through the console as the game's own lines run it. The pointer compared
	// afterwards proves that the card was kept and not rebuilt under the same name.
	rig.Console("ui_refresh_station");
	rig.RunFrames(2);
	EXPECT_EQ(pCandidates->FindCard(String("rc_b")), pKept);
	for (const char* id : {"rc_a", "rc_b", "rc_c"})
		EXPECT_EQ(pCandidates->FindCard(String(id))->GetPrice(), 100) << id;
	// The one missing in action is neither listed nor a free place: 5 - 3.
	EXPECT_EQ(StationCardNames(*pBarracks), (std::vector<std::string>{"bk_old", "bk_new", "(place)", "(place)"}));
	// The barracks screen's list has no filter: three cards, still two places.
	rig.Console("ui_refresh_station");
	// The first screen is closed and given its frames before the barracks opens, so pView and the
	// lists taken from it must not be used below this point.
	pView->BeginClose(true);
	rig.RunFrames(kStationOpenFrames);
	UIBarracks* pCamp = OpenBarracks();
	ASSERT_NE(pCamp, nullptr);
	EXPECT_EQ(StationCardNames(*pCamp->GetOperativeList()), (std::vector<std::string>{"bk_old", "bk_new", "bk_mia", "(place)", "(place)"}));
}

TEST_F(StationScreens, TheRecruitmentLayoutAndTheDragHandFollowTheScreenAndTheTutorialKey) {
	UIRecruitmentCenter* pView = OpenRecruitment();
	ASSERT_NE(pView, nullptr);
	pView->LayoutContent(Rect(10.0f, 100.0f, 1000.0f, 600.0f));
	// The lists begin 12 below the bubble a short hint opens right of the
	// character standing at 60: its mouth at 120 in the picture puts the
	// bubble's top 30 below the character's, and the bubble is 200 high.
	EXPECT_EQ(pView->GetCandidates()->GetFrame(), Rect(10.0f + 252.0f, 302.0f, 344.0f, 398.0f));
	// The two columns are 344 wide with 60 between them: 252 + 344 + 60 = 656, and 656 + 344 =
	// 1000 ends at the content's right edge. Both end at 302 + 398 = 700, the content's bottom.
	EXPECT_EQ(pView->GetBarracksList()->GetFrame(), Rect(10.0f + 656.0f, 302.0f, 344.0f, 398.0f));
	// The character is not confined to the content: it starts at 60, above the content's top of
	// 100, and its right edge at 278 reaches 16 past the left edge of the candidates at 262.
	const Rect& character = pView->GetCharacter()->GetFrame();
	EXPECT_FLOAT_EQ(character.x + character.w, 10.0f + 268.0f);
	EXPECT_FLOAT_EQ(character.y, 60.0f);
	// Back fills the bar's height at its left end. The info box ends at the bar's right edge, 410
	// + 624 = 1034, and stands out 4 above and 4 below it: 696 to 764 around a bar from 700 to
	// 760.
	pView->LayoutBottomBar(Rect(10.0f, 700.0f, 1024.0f, 60.0f));
	EXPECT_EQ(pView->FindChild(String("back"))->GetFrame(), Rect(10.0f, 700.0f, 200.0f, 60.0f));
	EXPECT_EQ(pView->FindChild(String("info"))->GetFrame(), Rect(410.0f, 696.0f, 624.0f, 68.0f));
	// No "drag_tut_recruitment_completed": the hand moves from the
	// candidates to the barracks.
	EXPECT_TRUE(pView->WantsDragTutorial());
	EXPECT_NE(rig.Root().FindChild(String("drag_tutorial")), nullptr);
	pView->BeginClose(true);
	rig.RunFrames(kStationOpenFrames);
	// Written while no screen is open, so the second screen meets the finished tutorial from its
	// start.
	pSim->GetUINode().SetBool("drag_tut_recruitment_completed", true);
	pView = OpenRecruitment();
	ASSERT_NE(pView, nullptr);
	EXPECT_FALSE(pView->WantsDragTutorial());
}

TEST_F(StationScreens, TheCardFactoryChoosesTheStyleBySituation) {
	// The same flag gives different cards depending on whose operative it is. With 0x1000, "own"
	// keeps the plain style while "away" gets the other station's; with 0x2000, "fresh" is
	// unrecruitable and "own" is not.
	struct SCase {
		const char* id;
		UI32 flags;
		const char* station;
		const char* style;
		// The flags left on the card, which can differ from those passed in. For "own", 0x1000 is
		// dropped, and both 0x8000 and 0x8200 end as 0x200; for "visitor", 0x8200 ends as 0x8000.
		UI32 cardFlags;
	} const cases[] = {
		{"own", 0x1000, "barracks", "operative", 0},
		{"away", 0x1000, "barracks", "operative_other_station", 0x1000},
		{"fresh", 0x2000, "barracks", "operative_unrecruitable", 0x2000},
		{"own", 0x2000, "barracks", "operative", 0x2000},
		{"own", 0x400, "barracks", "operative_unrecruitable", 0x400},
		{"sick", 0, "barracks", "operative_exposure_sick", 0},
		{"hurt", 0, "barracks", "operative_traumatized", 0},
		{"lost", 0, "barracks", "operative_mia", 0},
		{"visitor", 0x8200, "barracks", "operative", 0x8000},
		{"own", 0x8200, "barracks", "operative", 0x200},
		{"own", 0x8000, "barracks", "operative", 0x200},
	};
	const DBRef cards = rig.App().GetDatabase()->GetRoot().FindChild("ui_station_cards");
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.flags));
		CDBNode* pNode = cards.FindChild(c.id).GetNode();
		// Guards the cast in the next statement: a missing id or a node of another kind stops the
		// test here.
		ASSERT_TRUE(pNode && IsKindOf(pNode, &CSimOperative::s_ClassDesc));
		// No list adopts this card, so the smart pointer is what holds it while it is examined.
		TSmartPtr<UIOperative> spCard = CreateOperativeCard(static_cast<CSimOperative*>(pNode), c.flags, String(c.station));
		EXPECT_EQ(spCard->GetStyleNode().GetName(), String(c.style));
		EXPECT_EQ(spCard->GetCardFlags(), c.cardFlags);
		EXPECT_EQ(spCard->GetName(), String(c.id));
		// Its size is its style's, once styled (a list styles it as it adds it).
		spCard->ReapplyStyle();
		EXPECT_FLOAT_EQ(spCard->GetItemWidth(), 200.0f);
		EXPECT_FLOAT_EQ(spCard->GetItemHeight(), 280.0f);
	}
}

TEST_F(StationScreens, ARefreshKeepsStayingCardsFlashesNewOnesSortsAndKeepsTheSelection) {
	CStationListOwner owner;
	// The list stands alone, outside any screen, and reports to the recording owner. Nothing
	// refreshes it but the explicit calls below, so each change can be tied to one Refresh.
	TSmartPtr<UIOperativeList> spList(new UIOperativeList(pSim->GetRecruitmentStation(), &owner,
		GetUIStyle("cardview_recruits"), 0, nullptr, false, nullptr));
	// A higher key comes first: rc_b has 3, rc_c has 2 and rc_a has 1. Any other card gets 2 as
	// well, so bk_new ties with rc_c later and is expected behind the card that stayed.
	spList->SetSortKey([](const UIOperative* pCard) {
		const String& name = pCard->GetName();
		return name.Equals(String("rc_a")) ? 1 : name.Equals(String("rc_b")) ? 3 : 2;
	});
	spList->Refresh();
	EXPECT_EQ(StationCardNames(*spList), (std::vector<std::string>{"rc_b", "rc_c", "rc_a"}));
	// The first card, chosen by the program.
	EXPECT_EQ(owner.m_Codes, (std::vector<I32>{1}));
	spList->SelectItem(spList->FindCard(String("rc_c")), true);
	UIOperative* pKept = spList->FindCard(String("rc_c"));
	// Drops what the selection above may have reported. The refresh that follows keeps the
	// selected card and must therefore send nothing at all.
	owner.m_Codes.clear();

	// A candidate leaves, another arrives: the staying cards are the same
	// objects and the new one flashes in.
	rig.Console("sim recruit rc_a");
	CSimOperative* pMoved = pSim->GetBarracksStation()->FindOperative("bk_old");
	ASSERT_NE(pMoved, nullptr);
	rig.Console("sim unrecruit bk_new");
	spList->Refresh();
	EXPECT_EQ(StationCardNames(*spList), (std::vector<std::string>{"rc_b", "rc_c", "bk_new"}));
	EXPECT_EQ(spList->FindCard(String("rc_c")), pKept);
	EXPECT_EQ(spList->GetSelectedItem(), pKept);
	// Read straight after Refresh with no frame run in between, since the flash is a passing state
	// that running frames could end.
	EXPECT_EQ(spList->FindCard(String("bk_new"))->GetAnimState(), OPANIM_FLASH);
	EXPECT_EQ(spList->FindCard(String("rc_b"))->GetAnimState(), OPANIM_NORMAL);
	EXPECT_TRUE(owner.m_Codes.empty());

	// The selected one leaves: the first card is selected, code 1.
	rig.Console("sim recruit rc_c");
	spList->Refresh();
	// With rc_c gone the choice falls to the first card in sorted order, not to the neighbour of
	// the one that left. The owner hears it once, as it did for the first selection.
	EXPECT_EQ(spList->GetSelectedItem(), spList->GetChild(0));
	EXPECT_EQ(owner.m_Codes, (std::vector<I32>{1}));
}

// ---- recruiting by drag ------------------------------------------------------------------------------------

TEST_F(StationScreens, ACandidateDraggedOntoTheBarracksIsRecruited) {
	UIRecruitmentCenter* pView = OpenRecruitment();
	ASSERT_NE(pView, nullptr);
	UIOperative* pCard = pView->GetCandidates()->FindCard(String("rc_b"));
	ASSERT_NE(pCard, nullptr);
	rig.CommandsRun().clear();
	// The haptics are not cleared but counted, and only those added after this point are looked at
	// below.
	const size_t haptics = rig.Haptics().size();
	DragCard(*pCard, *pView->GetBarracksList());
	EXPECT_EQ(Count("sim recruit \"rc_b\" "), 1u);
	// The campaign starts with 1000 and the candidate's price is 100.
	EXPECT_EQ(Funds(), 900);
	EXPECT_NE(pSim->GetBarracksStation()->FindOperative("rc_b"), nullptr);
	UIOperative* pNew = pView->GetBarracksList()->FindCard(String("rc_b"));
	ASSERT_NE(pNew, nullptr);
	// The new card has finished appearing within the frames that DragCard runs after the release.
	EXPECT_FLOAT_EQ(pNew->GetAlpha(), 1.0f);
	EXPECT_EQ(pView->GetCandidates()->FindCard(String("rc_b")), nullptr);
	EXPECT_FALSE(IUIDragContainer::IsDragging());
	const std::vector<std::string> all = rig.Haptics();
	const std::vector<std::string> played(all.begin() + std::ptrdiff_t(haptics), all.end());
	EXPECT_FALSE(played.empty());
}

TEST_F(StationScreens, RefusedDropsFlyBackAndSendNothing) {
	struct SCase {
		const char* name;
		// A capacity of 3 is already full with bk_old, bk_new and bk_mia: the one missing in
		// action takes up room although the recruitment screen does not list it.
		I32 capacity;
		bool bLocked;
		const char* from; // "candidates" or "barracks"
		const char* id;
		const char* line; // the line expected, or "" for none
		// Funds after the drop. Sending back this round's recruit returns the 100, so 1000 becomes
		// 1100; the refused drops leave 1000 untouched.
		I32 funds;
	} const cases[] = {
		{"full barracks", 3, false, "candidates", "rc_a", "", 1000},
		{"this round's recruit goes back", 5, false, "barracks", "bk_new", "sim unrecruit \"bk_new\" ", 1100},
		{"an earlier recruit stays", 5, false, "barracks", "bk_old", "", 1000},
		{"a locked phase keeps this round's recruit", 5, true, "barracks", "bk_new", "", 1000},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		if (IUIStationView* pOpen = rig.Gameplay().GetStationView()) {
			pOpen->BeginClose(true);
			rig.RunFrames(kStationOpenFrames);
		}
		// A new campaign for each case brings back the cards and the 1000 funds, so no case
		// depends on what the one before it moved. The locked phase is written after this and
		// before the screen opens.
		Start(c.capacity);
		if (c.bLocked)
			pSim->GetCampaignNode().SetString("story_phase", "ui_stations_locked");
		UIRecruitmentCenter* pView = OpenRecruitment();
		ASSERT_NE(pView, nullptr);
		UIOperativeList* pFrom = std::string(c.from) == "candidates" ? pView->GetCandidates() : pView->GetBarracksList();
		// The target is the other list, so a case names only where its card comes from.
		UIOperativeList* pTo = pFrom == pView->GetCandidates() ? pView->GetBarracksList() : pView->GetCandidates();
		UIOperative* pCard = pFrom->FindCard(String(c.id));
		ASSERT_NE(pCard, nullptr);
		rig.CommandsRun().clear();
		DragCard(*pCard, *pTo);
		// Counts only simulation lines. Other lines run during the drag do not matter, but a
		// second or unexpected "sim " line would fail the case.
		size_t simLines = 0;
		for (const std::string& line : rig.CommandsRun())
			simLines += line.rfind("sim ", 0) == 0 ? 1 : 0;
		EXPECT_EQ(simLines, std::string(c.line).empty() ? 0u : 1u);
		if (*c.line) {
			EXPECT_EQ(Count(c.line), 1u);
		}
		EXPECT_EQ(Funds(), c.funds);
		EXPECT_FALSE(IUIDragContainer::IsDragging());
		// A refused card is back in its list, whole.
		if (!*c.line) {
			ASSERT_NE(pFrom->FindCard(String(c.id)), nullptr);
			EXPECT_EQ(pFrom->FindCard(String(c.id))->GetAnimState(), OPANIM_NORMAL);
		}
	}
}

// ---- the station view base ------------------------------------------------------------------------------------

TEST_F(StationScreens, OpeningAndClosingWriteTheActiveStationAndTheTopBarMode) {
	UIBarracks* pView = OpenBarracks();
	ASSERT_NE(pView, nullptr);
	// The stored value carries a trailing space after the id, and closing the screen leaves the
	// text empty. The comparison is exact, so both forms matter.
	EXPECT_EQ(std::string(pSim->GetUINode().GetString("active_station_view", EmptyString()).GetText()), "barracks ");
	EXPECT_EQ(rig.Gameplay().GetTopBar()->GetMode(), 3);
	EXPECT_EQ(pView->GetLayer(), 2);
	// Back closes it.
	pView->OnCtrlEvent(static_cast<IUICtrl*>(pView->FindChild(String("back"))), 0);
	rig.RunFrames(kStationOpenFrames);
	EXPECT_EQ(rig.Gameplay().GetStationView(), nullptr);
	EXPECT_EQ(std::string(pSim->GetUINode().GetString("active_station_view", EmptyString()).GetText()), "");
	// Closing puts back more than the view: the bar goes from mode 3 to mode 1 and lets go of the
	// title item that the screen had lent it.
	EXPECT_EQ(rig.Gameplay().GetTopBar()->GetMode(), 1);
	EXPECT_EQ(rig.Gameplay().GetTopBar()->GetTitleItem(), nullptr);
}

TEST_F(StationScreens, TheTitleButtonCarriesTheUpgradeQuestion) {
	// The level type is written before the screen opens. It is spelled with a capital here and in
	// lower case in the next test, and both give "upgrade_capacity", so case does not count.
	const DBRef stations = CEngineGameApp::GetDBRef("/game.ui.basecamp_stations");
	stations.FindChild("recruitment").SetString("level_type", "Capacity");
	UIRecruitmentCenter* pView = OpenRecruitment();
	ASSERT_NE(pView, nullptr);
	UIStationTitleCtrl* pTitle = pView->GetTitleButton();
	ASSERT_NE(pTitle, nullptr);
	// The button's name is the line it runs. The upgrade and the refresh travel as one quoted
	// argument, so their semicolon does not split the outer line; it only asks the question.
	EXPECT_EQ(std::string(pTitle->GetName().GetText()),
		"popup_upgrade_station recruitment \"sim upgrade_capacity recruitment;ui_refresh_station\"");
	EXPECT_EQ(rig.Gameplay().GetTopBar()->GetTitleItem(), pTitle);
	rig.CommandsRun().clear();
	pView->OnCtrlEvent(pTitle, 0);
	EXPECT_EQ(Count(pTitle->GetName().GetText()), 1u);
	rig.RunFrames(2);
	EXPECT_NE(rig.Root().FindChild(String("popup")), nullptr);
}

TEST_F(StationScreens, UpgradeKindsOfferAndAffordAsTheConfigAndTheStationSay) {
	const DBRef stations = CEngineGameApp::GetDBRef("/game.ui.basecamp_stations");
	struct SCase {
		const char* station;
		const char* levelType;
		// Whether the upgrade is offered and whether the button has a line are separate: with
		// "nonsense" the name is empty even when this is true, and the title is still enabled.
		bool bUpgradable;
		const char* name;
		// Whether the level can be bought with the campaign's funds. The headquarter's upgrade is
		// offered and has its line but is out of reach, so its title stays in phase 0.
		bool bAffordableWanted;
	} const cases[] = {
		{"barracks", "nonsense", true, "", false},
		{"barracks", "nonsense", false, "", false},
		{"barracks", "capacity", true, "popup_upgrade_station barracks \"sim upgrade_capacity barracks;ui_refresh_station\"", true},
		{"headquarter", "efficiency", true, "popup_upgrade_station headquarter \"sim upgrade_efficiency headquarter;ui_refresh_station\"", false},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string(c.station) + " " + c.levelType);
		if (IUIStationView* pOpen = rig.Gameplay().GetStationView()) {
			pOpen->BeginClose(true);
			rig.RunFrames(kStationOpenFrames);
		}
		stations.FindChild(c.station).SetString("level_type", c.levelType);
		stations.FindChild(c.station).SetBool("user_upgradable", c.bUpgradable);
		IUIStationView* pView = Open((std::string("ui_show_station ") + c.station).c_str());
		ASSERT_NE(pView, nullptr);
		ASSERT_NE(pView->GetTitleButton(), nullptr);
		EXPECT_EQ(std::string(pView->GetTitleButton()->GetName().GetText()), c.name);
		// Offered: enabled; a level that can be bought alternates the title.
		EXPECT_EQ(pView->GetTitleButton()->IsEnabled(), c.bUpgradable);
		// Runs one whole phase and two frames more at 60 frames a second, so a title that
		// alternates has passed its first switch.
		rig.RunFrames(int(UIStationTitleCtrl::PHASE_SECONDS * 60.0f) + 2);
		EXPECT_EQ(pView->GetTitleButton()->GetPhase(), c.bAffordableWanted ? 1 : 0);
	}
}

// A screen of three pages, each with one named button.
class CStationPaged : public IUIStationView {
public:
	CStationPaged(CSimStation* pStation) : IUIStationView(pStation, GetUIStyle("view_barracks")) {}
	UI32 GetPageCount() const override { return 3; }
	// Adds the button to the view itself, yet the test finds exactly one child in each page. The
	// base class therefore puts what is added during this call into the page being built.
	void CreatePage(UI32 page) override {
		String name("button_");
		name.AppendInt(I32(page));
		AddChild(MakeRef<IUICtrl>(this), name, Rect(0, 0, 10, 10));
	}
	// Records only real changes: the test expects just {2} after SetPage(2), so opening on page 0
	// is not reported and page 1 is not passed through on the way.
	void OnPageChanged(UI32 page) override { m_Changes.push_back(page); }
	std::vector<UI32> m_Changes;
};

TEST_F(StationScreens, PagesCrossFadeAndNamedControlsRunTheirLinesWithTheSelectedOperative) {
	TSmartPtr<CStationPaged> spView(new CStationPaged(pSim->GetBarracksStation()));
	const Rect& screen = rig.Root().GetFrame();
	rig.Root().AddChild(spView, String("paged"), Rect(0, 0, screen.w, screen.h));
	rig.RunFrames(kStationOpenFrames);
	for (UI32 p = 0; p < 3; ++p) {
		String name("page_");
		name.AppendInt(I32(p));
		IUIItem* pPage = spView->FindChild(name);
		ASSERT_NE(pPage, nullptr) << p;
		EXPECT_EQ(pPage->GetChildCount(), 1u) << p;
		EXPECT_FLOAT_EQ(pPage->GetAlpha(), p == 0 ? 1.0f : 0.0f) << p;
	}
	// The change is reported within the first 10 frames, while the alphas are read only after 12
	// more, when the cross-fade from page 0 to page 2 must be over.
	spView->SetPage(2);
	rig.RunFrames(10);
	EXPECT_EQ(spView->m_Changes, (std::vector<UI32>{2}));
	EXPECT_EQ(spView->GetCurrentPage(), 2u);
	rig.RunFrames(12);
	EXPECT_FLOAT_EQ(spView->GetPage(0)->GetAlpha(), 0.0f);
	EXPECT_FLOAT_EQ(spView->GetPage(2)->GetAlpha(), 1.0f);

	// "<op>" stays without a selection, else becomes the quoted id.
	TSmartPtr<IUICtrl> spButton = MakeRef<IUICtrl>(spView.Get());
	spView->AddChild(spButton, String("sim upgrade_weapon <op>"), Rect());
	rig.CommandsRun().clear();
	// This view has no operative selected, so the line goes out with its token unchanged instead
	// of with an empty id.
	spView->OnCtrlEvent(spButton, 0);
	EXPECT_EQ(Count("sim upgrade_weapon <op>"), 1u);
	String line("sim upgrade_weapon <op>;say <op>");
	// Both tokens in the line are replaced, not just the first. The id's own quote is escaped and
	// its semicolon ends up inside quotes, so a"b;c cannot end the argument or start another
	// command.
	EXPECT_TRUE(IUIStationView::ReplaceOperativeToken(line, String("a\"b;c")));
	EXPECT_EQ(std::string(line.GetText()), "sim upgrade_weapon \"a\\\"b;c\";say \"a\\\"b;c\"");
	spView->BeginClose(true);
	rig.RunFrames(kStationOpenFrames);
}

TEST_F(StationScreens, ADropRefreshesEveryListAndAnEmptyBarracksPlaceOpensTheRecruitment) {
	UIRecruitmentCenter* pView = OpenRecruitment();
	ASSERT_NE(pView, nullptr);
	// Changes the simulation behind the screen's back. The lists learn of it only through the
	// event sent next, which shows that one list's drop refreshes the other too.
	rig.Console("sim recruit rc_a");
	// Only the barracks list speaks, both lists follow.
	pView->OnCtrlEvent(pView->GetBarracksList(), UIOperativeList::EVENT_DROPPED);
	EXPECT_EQ(pView->GetCandidates()->FindCard(String("rc_a")), nullptr);
	EXPECT_NE(pView->GetBarracksList()->FindCard(String("rc_a")), nullptr);
	pView->BeginClose(true);
	rig.RunFrames(kStationOpenFrames);

	UIBarracks* pCamp = OpenBarracks();
	ASSERT_NE(pCamp, nullptr);
	UIOperativeList* pList = pCamp->GetOperativeList();
	// Free places come after the cards, so the last child is one as long as the barracks is not
	// full.
	IUIItem* pPlace = pList->GetChild(pList->GetChildCount() - 1);
	ASSERT_TRUE(static_cast<UIOperative*>(pPlace)->IsEmptyPlace());
	rig.CommandsRun().clear();
	const Vec2f p = StationCentre(*pPlace);
	rig.Tap(p.x, p.y);
	rig.RunFrames(kStationOpenFrames);
	EXPECT_EQ(Count("ui_show_station recruitment"), 1u);
	IUIStationView* pNow = rig.Gameplay().GetStationView();
	ASSERT_NE(pNow, nullptr);
	EXPECT_TRUE(IsKindOf(pNow, &UIRecruitmentCenter::s_ClassDesc));
}

// The picture is scaled by the larger of the two ratios and centred. 400 x 100 in a 200 x 100
// frame takes max(0.5, 1) = 1, so 100 hangs over on each side; 100 x 100 takes 2 and hangs over 50
// above and below. A picture without size gives the frame itself.
TEST_F(StationScreens, TheBackgroundCoversTheFrameAndZoomsInWhileTheIdleLoopFollows) {
	struct SCase {
		float tw, th, zoom;
		Rect wanted;
	} const cases[] = {
		{400, 100, 1.0f, Rect(-100, 0, 400, 100)},
		{100, 100, 1.0f, Rect(0, -50, 200, 200)},
		{200, 100, 1.04f, Rect(-4, -2, 208, 104)},
		{0, 0, 1.0f, Rect(0, 0, 200, 100)},
	};
	for (const SCase& c : cases) {
		const Rect r = IUIStationView::CoverRect(Rect(0, 0, 200, 100), c.tw, c.th, c.zoom);
		EXPECT_NEAR(r.x, c.wanted.x, 1e-3f) << c.tw << "x" << c.th;
		EXPECT_NEAR(r.y, c.wanted.y, 1e-3f) << c.tw << "x" << c.th;
		EXPECT_NEAR(r.w, c.wanted.w, 1e-3f) << c.tw << "x" << c.th;
		EXPECT_NEAR(r.h, c.wanted.h, 1e-3f) << c.tw << "x" << c.th;
	}
	// The line is run directly and not through Open, whose 30 frames would hide the first part of
	// the zoom.
	rig.Console("ui_show_station barracks");
	IUIStationView* pView = rig.Gameplay().GetStationView();
	ASSERT_NE(pView, nullptr);
	float last = pView->GetZoom();
	for (int i = 0; i < 60; ++i) {
		rig.RunFrame();
		EXPECT_GE(pView->GetZoom(), last);
		last = pView->GetZoom();
	}
	// After one second at 60 frames a second the zoom must have passed 1.02, and it must not go
	// beyond 1.04.
	EXPECT_GT(last, 1.02f);
	EXPECT_LE(last, 1.04f);
	// The loop may not be playing in the rig; only when it is can its volume be compared with the
	// view's alpha.
	if (pView->GetIdleLoop().GetPlaying()) {
		EXPECT_FLOAT_EQ(pView->GetIdleLoop().GetVolume(), pView->GetAlpha());
	}
}

// ---- the character and its bubble ---------------------------------------------------------------------------------

TEST_F(StationScreens, HintsOpenBubblesOfTheirTextsSizeAndATapClosesThem) {
	UIBarracks* pView = OpenBarracks();
	ASSERT_NE(pView, nullptr);
	UIStationCharacter* pChar = static_cast<UIStationCharacter*>(pView->GetCharacter());
	ASSERT_NE(pChar, nullptr);
	rig.Console("set_station_hint barracks tut_x");
	rig.RunFrames(30);
	EXPECT_TRUE(pChar->IsBubbleShown());
	EXPECT_FLOAT_EQ(pChar->GetBubbleRect().w, 800.0f);
	EXPECT_FLOAT_EQ(pChar->GetBubbleRect().h, 200.0f);
	ASSERT_NE(rig.Root().FindChild(String("char_bubble")), nullptr);
	// It opens right of the character, its tail at the height of the mouth
	// wherever the screen stands the character.
	const Rect b = pChar->LocalToScreen(pChar->GetBubbleRect(), true);
	const Rect f = pChar->LocalToScreen(Rect(0.0f, 0.0f, pChar->GetFrame().w, pChar->GetFrame().h), true);
	ASSERT_GT(f.y, 0.0f);
	EXPECT_FLOAT_EQ(b.x, f.x + f.w);
	const Vec2f mouth = GetStyleVec2(pView->GetStyleChild("character", DBRef()), "pos_mouth", Vec2f(0.0f, 0.0f));
	// The tail's position is a fraction of the bubble's height. With the mouth at 120, the
	// bubble's top 30 below the character's and a height of 200, it is (120 - 30) / 200 = 0.45.
	EXPECT_FLOAT_EQ(b.y + pChar->GetTailPosition().y * b.h, f.y + mouth.y);
	// The bubble is drawn by an item of its own under the root, while the character computes the
	// rectangle. The two must agree on the screen, or taps and picture would drift apart.
	Rect drawn;
	ASSERT_TRUE(static_cast<UIStationCharacterBubble*>(rig.Root().FindChild(String("char_bubble")))->GetCoverRect(drawn));
	EXPECT_NEAR(drawn.x, b.x, 0.01f);
	EXPECT_NEAR(drawn.y, b.y, 0.01f);
	EXPECT_NEAR(drawn.h, b.h, 0.01f);
	// A tap in the bubble closes it and the plain hint is consumed.
	rig.Tap(b.x + b.w / 2.0f, b.y + b.h / 2.0f);
	rig.RunFrames(30);
	EXPECT_FALSE(pChar->IsBubbleShown());
	EXPECT_EQ(std::string(pView->GetStationConfig().GetString("tutorial_hint", EmptyString()).GetText()), "");

	// A very long hint stops at 500.
	std::string longHint;
	for (int i = 0; i < 200; ++i)
		longHint += "many words ";
	// Writing the configuration is enough, with no console line: the open screen picks up the new
	// hint within the two frames that follow.
	pView->GetStationConfig().SetString("tutorial_hint", longHint.c_str());
	rig.RunFrames(2);
	EXPECT_FLOAT_EQ(pChar->GetBubbleRect().h, 500.0f);
}

TEST_F(StationScreens, TheBubbleBelowTheMouthAndStickyHintsWait) {
	const DBRef style = GetUIStyle("view_barracks").FindChild("character");
	style.SetBool("bubble_below", true);
	style.SetString("box_char", "");
	UIBarracks* pView = OpenBarracks();
	ASSERT_NE(pView, nullptr);
	// This character belongs to no screen and is driven by hand. Each SetHint call stands for one
	// frame of 1/60 second, which makes the waiting below exact.
	UIStationCharacter character(style, pView->GetStationConfig());
	character.ApplyStyle(style);
	// The mouth stands at (300, 120): the bubble opens below it.
	character.SetHint(String("tut_y"), false, 1.0f / 60.0f);
	EXPECT_EQ(character.GetBubbleRect(), Rect(200.0f, 220.0f, 800.0f, 200.0f));
	// The tail points at the mouth: it stands at x 300 and the bubble begins at 200 with a width
	// of 800, so (300 - 200) / 800 = 0.125. The angle is a quarter turn, from a bubble beside the
	// mouth to one below it.
	EXPECT_FLOAT_EQ(character.GetTailPosition().x, 0.125f);
	EXPECT_FLOAT_EQ(character.GetTailAngle(), 1.57075f);
	// A sticky hint after a plain one shows at once; one after a sticky
	// one waits a second.
	character.SetHint(String("tut_s1"), true, 1.0f / 60.0f);
	EXPECT_EQ(character.GetHint(), String("tut_s1"));
	// 59 calls add up to just under a second, so the old hint must hold through each of them. Two
	// more calls follow instead of one, so that rounding in the summed time cannot decide the
	// result.
	for (int i = 0; i < 59; ++i) {
		character.SetHint(String("tut_s2"), true, 1.0f / 60.0f);
		EXPECT_EQ(character.GetHint(), String("tut_s1")) << i;
	}
	character.SetHint(String("tut_s2"), true, 1.0f / 60.0f);
	character.SetHint(String("tut_s2"), true, 1.0f / 60.0f);
	EXPECT_EQ(character.GetHint(), String("tut_s2"));
	EXPECT_TRUE(character.IsSticky());
}

TEST_F(StationScreens, APopupOrATouchOutsideClosesTheBubbleAndTheTouchStillPressesTheButton) {
	UIBarracks* pView = OpenBarracks();
	ASSERT_NE(pView, nullptr);
	UIStationCharacter* pChar = static_cast<UIStationCharacter*>(pView->GetCharacter());
	rig.Console("set_station_hint barracks tut_x");
	rig.RunFrames(30);
	ASSERT_TRUE(pChar->IsBubbleShown());
	rig.Console("popup_yes_no t m");
	rig.RunFrames(5);
	EXPECT_FALSE(pChar->IsBubbleShown());
	// The plain hint is consumed with it.
	EXPECT_EQ(std::string(pView->GetStationConfig().GetString("tutorial_hint", EmptyString()).GetText()), "");
	// The popup is closed before the next part, which needs the screen's own bubble and button to
	// receive the tap.
	for (UI32 i = 0; i < rig.Root().GetChildCount(); ++i)
		if (rig.Root().GetChild(i)->GetName() == String("popup"))
			static_cast<IUIView*>(rig.Root().GetChild(i))->BeginClose(true);
	rig.RunFrames(kStationOpenFrames);

	// A sticky hint after a plain one shows at once; the back button under
	// a touch outside the bubble is pressed all the same.
	rig.Console("set_station_hint barracks tut_y sticky");
	rig.RunFrames(30);
	ASSERT_TRUE(pChar->IsBubbleShown());
	IUIItem* pBack = pView->FindChild(String("back"));
	const Vec2f back = StationCentre(*pBack);
	// Makes sure that the button's centre lies outside the bubble. If the bubble covered it, the
	// tap would test closing by a tap inside and not a touch that reaches the button.
	ASSERT_FALSE(pChar->LocalToScreen(pChar->GetBubbleRect(), true).x <= back.x &&
		back.x <= pChar->LocalToScreen(pChar->GetBubbleRect(), true).x + 800.0f &&
		pChar->LocalToScreen(pChar->GetBubbleRect(), true).y <= back.y &&
		back.y <= pChar->LocalToScreen(pChar->GetBubbleRect(), true).y + pChar->GetBubbleRect().h);
	rig.Tap(back.x, back.y);
	rig.RunFrames(kStationOpenFrames);
	EXPECT_EQ(rig.Gameplay().GetStationView(), nullptr);
	// The sticky hint stays for the next visit.
	EXPECT_EQ(std::string(CEngineGameApp::GetDBRef("/game.ui.basecamp_stations.barracks").GetString("tutorial_hint", EmptyString()).GetText()),
		"tut_y");
}

TEST_F(StationScreens, ACharacterThatOnlySpeaksComesForItsHintAndLeavesAfterIt) {
	GetUIStyle("view_barracks").FindChild("character").SetBool("dismiss_on_no_dialogue", true);
	UIBarracks* pView = OpenBarracks();
	ASSERT_NE(pView, nullptr);
	UIStationCharacter* pChar = static_cast<UIStationCharacter*>(pView->GetCharacter());
	EXPECT_FLOAT_EQ(pChar->GetDismiss(), 1.0f);
	rig.Console("set_station_hint barracks tut_x sticky");
	// Leaving takes no more than 31 frames below, and coming is given the same; the 61 before them
	// allow for a sticky hint's one-second wait.
	rig.RunFrames(61 + 31);
	EXPECT_FLOAT_EQ(pChar->GetDismiss(), 0.0f);
	rig.Console("set_station_hint barracks");
	rig.RunFrames(31);
	EXPECT_FLOAT_EQ(pChar->GetDismiss(), 1.0f);
}

// ---- the barracks and its trash can ---------------------------------------------------------------------------------

TEST_F(StationScreens, TheGridCountsSurviveSizesOfNothing) {
	// Four cards of 200 with gaps of 16 need 848 of the 1000, a fifth would need 1064; two rows
	// need 576 of the 600. Columns never exceed the items, while rows do not look at them. A cell
	// of size 0, gap included, counts as 1, huge areas stop at 100000 and negative ones give 0.
	struct SCase {
		float w, h, cw, ch, spacing;
		UI32 items;
		I32 columns, rows;
	} const cases[] = {
		{1000, 600, 200, 280, 16, 10, 4, 2},
		{1000, 600, 200, 280, 16, 2, 2, 2},
		{1000, 600, 0, 0, 0, 5, 1, 1},
		{1000, 600, -16, 280, 16, 5, 1, 2},
		{1e30f, 1e30f, 1, 1, 0, 1000000, 100000, 100000},
		{-50, -50, 200, 280, 16, 5, 0, 0},
	};
	for (const SCase& c : cases) {
		// Neither value is a valid result, so an output that was left unwritten fails.
		I32 columns = -1, rows = -1;
		BarracksGrid(c.w, c.h, c.cw, c.ch, c.spacing, c.items, columns, rows);
		EXPECT_EQ(columns, c.columns) << c.w << " " << c.cw;
		EXPECT_EQ(rows, c.rows) << c.h << " " << c.ch;
	}
}

TEST_F(StationScreens, ACardOnTheTrashCanAsksBeforePartingAndNeverFliesBack) {
	// Collects the questions asked as split tokens: the title, the text, the line for yes and the
	// line for no. The test can so read what each answer would do without pressing it.
	test::CQuestionSpy spy(rig.App().GetDatabase());
	UIBarracks* pView = OpenBarracks();
	ASSERT_NE(pView, nullptr);
	UITrashCan* pCan = pView->GetTrashCan();
	ASSERT_NE(pCan, nullptr);
	struct SCase {
		const char* id;
		// The line for yes. A recruit of this round is unrecruited, an earlier one is retired, and
		// both refresh the station afterwards in the same line.
		const char* line;
	} const cases[] = {
		{"bk_new", "sim unrecruit \"bk_new\" ;ui_refresh_station"},
		{"bk_old", "sim retire \"bk_old\" ;ui_refresh_station"},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.id);
		spy.m_Lines.clear();
		UIOperative* pCard = pView->GetOperativeList()->FindCard(String(c.id));
		ASSERT_NE(pCard, nullptr);
		DragCard(*pCard, *pCan);
		ASSERT_EQ(spy.m_Lines.size(), 1u);
		const std::vector<std::string>& tokens = spy.m_Lines[0];
		ASSERT_EQ(tokens.size(), 4u);
		EXPECT_EQ(tokens[0], "retire_title");
		EXPECT_NE(tokens[1].find("?"), std::string::npos);
		EXPECT_EQ(tokens[2], c.line);
		EXPECT_EQ(tokens[3], "ui_refresh_station");
		// Nothing changed before the answer, and the card did not fly back:
		// it stays shrunk in its place.
		EXPECT_NE(pSim->GetBarracksStation()->FindOperative(c.id), nullptr);
		EXPECT_FALSE(IUIDragContainer::IsDragging());
		EXPECT_EQ(pCard->GetAnimState(), OPANIM_DIMMED);
		for (UI32 i = 0; i < rig.Root().GetChildCount(); ++i)
			if (rig.Root().GetChild(i)->GetName() == String("popup"))
				static_cast<IUIView*>(rig.Root().GetChild(i))->BeginClose(true);
		// "No" runs its line: the same card is back to normal.
		rig.Console(tokens[3].c_str());
		rig.RunFrames(kStationOpenFrames);
		// The same object again: a refused parting restores the card from its dimmed state and
		// does not build a new one.
		EXPECT_EQ(pView->GetOperativeList()->FindCard(String(c.id)), pCard);
		EXPECT_EQ(pCard->GetAnimState(), OPANIM_NORMAL);
		EXPECT_GT(pCard->GetVisibility(), 0.95f);
	}
	// Yes retires: the confirmed line as the dialog runs it.
	rig.Console("sim retire \"bk_old\" ;ui_refresh_station");
	// The confirmed line refreshes the station itself, so the card is gone from the list without
	// any further call.
	rig.RunFrames(2);
	EXPECT_EQ(pSim->GetBarracksStation()->FindOperative("bk_old"), nullptr);
	EXPECT_EQ(pView->GetOperativeList()->FindCard(String("bk_old")), nullptr);
}

TEST_F(StationScreens, TheQuestionFormatsTheNameAsDataAndTheLinesQuoteIds) {
	EXPECT_EQ(std::string(TrashCanCommand(String("a\"b;c"), false).GetText()), "sim retire \"a\\\"b;c\" ;ui_refresh_station");
	// The name contains format signs on purpose. If it were used as part of the format, "%s" would
	// ask for an argument that is not there; it has to come out letter for letter.
	const StringW question = TrashCanQuestion(StringW(u"%s%n"));
	char utf8[256];
	WideToUTF8(utf8, I32(sizeof(utf8)), question.GetText(), -1);
	EXPECT_NE(std::string(utf8).find("%s%n"), std::string::npos);
}

} // namespace
