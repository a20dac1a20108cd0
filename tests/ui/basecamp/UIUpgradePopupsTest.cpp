// The upgrade popups over the "upgrade" campaign of
// tests/fixtures/ui/ui_upgrades.hxx in the interface rig at 2048 x 1536:
// the popups open through their console commands, confirming goes through
// the real simulation, and the frames are checked as laid out and drawn.
#include "engine/core/text/StringUtil.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UIStationTitle.h"
#include "game/ui/basecamp/UIUpgradeViews.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UIClaimCtrl.h"
#include "game/ui/controls/UIScrollView.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <string>

using namespace vorn;
using vorn::test::CUIRig;

namespace upgrade_popups {

// Run after every open and every close, so it has to outlast both animations: the tests look for
// the popup right after opening and expect it gone right after closing.
constexpr int kOpenFrames = 30;
// The command line handed to the popup also serves as the name of its confirm button, so the same
// string opens the popup, finds the button and counts the runs.
const char* const kBarracksLine = "sim upgrade_capacity barracks;ui_refresh_station";

// Null text narrows to an empty string, and the buffer holds 1024 bytes with the terminator.
std::string Narrow(const StringW& text) {
	char utf8[1024];
	WideToUTF8(utf8, I32(sizeof(utf8)), text.GetText() ? text.GetText() : u"", -1);
	return utf8;
}

// Builds the expected text from the same translation key the popup should use, so the checks hold
// in any language.
std::string LevelLine(const char* key, int level) {
	return Narrow(FormatDataW(SLocString(String(key)).GetString().GetText(), {level}));
}

struct UpgradePopups : ::testing::Test {
	// Static because the constructor calls it to build the rig, before the fixture's members
	// exist.
	static test::SUIRigOptions Large() {
		test::SUIRigOptions options;
		options.m_iWidth = 2048;
		options.m_iHeight = 1536;
		return options;
	}
	UpgradePopups() : rig(Large()) {}
	// A fatal failure here keeps the test body from running on a rig that is not ready.
	void SetUp() override { ASSERT_TRUE(rig.IsReady()) << rig.GetError(); }
	// A new campaign with the fixture over it, the funds and the
	// headquarter's level as given.
	void Start(I32 funds = 1000, UI32 headquarterLevel = 3) {
		const DBRef root = rig.App().GetDatabase()->GetRoot();
		const DBRef patch = root.ResolvePath("/ui_upgrades.campaigns.upgrade.simulation");
		ASSERT_TRUE(patch.IsValid());
		// These two writes change the fixture's own node, not a copy, so the values stay for the
		// next Start; each call therefore sets both.
		patch.FindChild("resources").SetI32("funds", funds);
		patch.FindChild("stations").FindChild("headquarter").SetUI32("efficiency_level", headquarterLevel);
		pSim = rig.App().GetSimulation();
		// The holder of an earlier Start goes first, so that Init begins on an empty node and
		// nothing bought before carries over.
		DBRef old = root.FindChild("ui_upgrades_campaign");
		if (old.IsValid())
			old.RemoveFromParent();
		const DBRef holder = root.GetOrCreateChild("ui_upgrades_campaign");
		ASSERT_TRUE(pSim && pSim->Init(holder));
		// Laid over the campaign that Init has just made, hence the order. Adding a clone keeps
		// the fixture's node out of the running campaign, so a later Start can use it again.
		ASSERT_TRUE(holder.AddChild(patch.Clone(), true));
		ASSERT_NE(rig.Gameplay().ShowTopBar(), nullptr);
	}
	// Null when no popup is open and also when the open one is of another class, so a null check
	// on the result covers both.
	template <class T> T* Popup() {
		IUIItem* pItem = rig.Root().FindChild(String("popup"));
		return pItem && IsKindOf(pItem, &T::s_ClassDesc) ? static_cast<T*>(pItem) : nullptr;
	}
	UIUpgradeStationView* OpenStation(const std::string& args) {
		rig.Console(("popup_upgrade_station " + args).c_str());
		rig.RunFrames(kOpenFrames);
		return Popup<UIUpgradeStationView>();
	}
	// Finds a button by its name, which for a confirm button is its command line. A null view
	// gives null.
	UIButtonCtrl* Button(IUIItem* pView, const char* name) {
		IUIItem* pItem = pView ? pView->FindChild(String(name)) : nullptr;
		return pItem && IsKindOf(pItem, &UIButtonCtrl::s_ClassDesc) ? static_cast<UIButtonCtrl*>(pItem) : nullptr;
	}
	// Compares whole lines: the "popup_upgrade_station" command that merely carries the line as an
	// argument is not counted.
	size_t Count(const std::string& line) {
		return size_t(std::count(rig.CommandsRun().begin(), rig.CommandsRun().end(), line));
	}
	I32 Funds() const { return static_cast<const ISimulation*>(pSim)->GetResources().GetFunds(); }

	CUIRig rig;
	CSimulation* pSim = nullptr;
};

TEST_F(UpgradePopups, TheStationPopupShowsTheNextLevelItsCostAndWhetherItCanBeBought) {
	struct SCase {
		const char* station;
		I32 funds;
		UI32 headquarterLevel;
		int level;
		// -1 leaves the state unchecked.
		int state;
		bool bEnabled;
		std::vector<std::string> lines;
	};
	const std::string reqHq = LevelLine("station_upgrade_req_hq", 3);
	const std::string hq1 = Narrow(SLocString(String("hq_upgrade_cost_1")).GetString());
	const std::string hq2 = Narrow(SLocString(String("hq_upgrade_cost_2")).GetString());
	// Barracks with enough funds, with too little, and with a headquarter at level 2 where 3 is
	// required; then the headquarter itself, which lists two requirement lines; then a station
	// that does not exist, which still opens a popup but with its button disabled.
	const SCase cases[] = {
		{"barracks", 1000, 3, 2, 0, true, {}},
		{"barracks", 100, 3, 2, 2, false, {}},
		{"barracks", 1000, 2, 2, 4, false, {reqHq}},
		{"headquarter", 100000, 3, 3, -1, false, {hq1, hq2}},
		{"nowhere", 1000, 3, 0, 1, false, {}},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.station + std::string(" funds ") + std::to_string(c.funds));
		// Lookups go by the name "popup", so one left from the previous case could be taken for
		// the new one.
		if (IUIItem* pOld = rig.Root().FindChild(String("popup")))
			rig.Root().RemoveChild(pOld);
		Start(c.funds, c.headquarterLevel);
		UIUpgradeStationView* pView = OpenStation(std::string(c.station) + " \"" + kBarracksLine + "\"");
		ASSERT_NE(pView, nullptr);
		EXPECT_EQ(pView->GetLevel(), c.level);
		if (c.state >= 0) {
			EXPECT_EQ(pView->GetUpgradeState(), c.state);
		}
		// The text names the level after the upgrade: with GetLevel at 2 it reads as level 3, and
		// for the unknown station 0 gives level 1.
		EXPECT_EQ(Narrow(pView->GetLevelText()), LevelLine("station_level", c.level + 1));
		UIButtonCtrl* pButton = Button(pView, kBarracksLine);
		ASSERT_NE(pButton, nullptr);
		EXPECT_EQ(pButton->IsEnabled(), c.bEnabled);
		UICostCtrl* pCost = pView->GetCostCtrl();
		ASSERT_NE(pCost, nullptr);
		std::vector<std::string> lines;
		for (const SClaimLine& line : pCost->GetLines())
			lines.push_back(Narrow(line.m_Text));
		EXPECT_EQ(lines, c.lines);
		// Only the headquarter case has two lines.
		if (c.lines.size() == 2) {
			EXPECT_EQ(pCost->GetLines()[0].m_uiColor, 1u);
			EXPECT_EQ(pCost->GetLines()[1].m_uiColor, 3u);
			EXPECT_EQ(pCost->GetLines()[1].m_uiAccent, 2u);
		}
		if (c.state == 2) {
			ASSERT_FALSE(pCost->GetAmounts().IsEmpty());
			EXPECT_EQ(pCost->GetAmounts()[0].m_uiColor, 1u);
		}
		// The frame is centred in the safe area; the cost sits on the
		// button's row.
		const Rect safe = rig.Root().GetSafeRect();
		const Rect f = pView->GetFrame();
		EXPECT_FLOAT_EQ(f.w, 750.0f);
		EXPECT_FLOAT_EQ(f.h, 450.0f);
		EXPECT_NEAR(f.x + f.w / 2.0f, safe.x + safe.w / 2.0f, 0.5f);
		// Vertically the frame is centred in the safe area as it was when the
		// popup opened: the top bar reserves its edge on its first frame, so
		// a popup opened before it is centred on the whole screen.
		const Rect screen = rig.Root().GetViewportRect();
		const float centre = f.y + f.h / 2.0f;
		EXPECT_TRUE(std::fabs(centre - (safe.y + safe.h / 2.0f)) <= 0.5f ||
			std::fabs(centre - (screen.y + screen.h / 2.0f)) <= 0.5f)
			<< centre;
		const float h = pView->GetContentRect().h;
		// It is the cost's bottom edge that lies 80 above the content's bottom, whatever the
		// cost's height.
		EXPECT_FLOAT_EQ(pCost->GetFrame().y + pCost->GetFrame().h, h - 80.0f);
	}
}

TEST_F(UpgradePopups, ConfirmingRunsTheLineOnceAfterTheWipeOutAndClosingRunsNothing) {
	Start();
	// The rig's list keeps growing, so it is emptied before the lines are counted.
	rig.CommandsRun().clear();
	UIUpgradeStationView* pView = OpenStation(std::string("barracks \"") + kBarracksLine + "\"");
	ASSERT_NE(pView, nullptr);
	// The back action leaves without buying.
	EXPECT_TRUE(pView->OnBack());
	rig.RunFrames(kOpenFrames);
	EXPECT_EQ(rig.Root().FindChild(String("popup")), nullptr);
	EXPECT_EQ(Count(kBarracksLine), 0u);

	pView = OpenStation(std::string("barracks \"") + kBarracksLine + "\"");
	ASSERT_NE(pView, nullptr);
	UIButtonCtrl* pButton = Button(pView, kBarracksLine);
	ASSERT_NE(pButton, nullptr);
	// Read before the click, as the purchase happens during the frames that follow; 1000 becomes
	// 400.
	const I32 before = Funds();
	pView->OnCtrlEvent(pButton, 0);
	EXPECT_EQ(Count(kBarracksLine), 0u) << "runs only once the popup has wiped out";
	rig.RunFrames(kOpenFrames);
	EXPECT_EQ(rig.Root().FindChild(String("popup")), nullptr);
	EXPECT_EQ(Count(kBarracksLine), 1u);
	EXPECT_EQ(Funds(), before - 600);
	EXPECT_EQ(pSim->FindStation("barracks")->GetCapacityLevel(), 3u);
}

TEST_F(UpgradePopups, TheSlotPopupShowsThePictureAndThePriceOfTheNextSlot) {
	struct SCase {
		I32 funds;
		bool bAffordable;
	} const cases[] = {{1000, true}, {100, false}};
	// Names the price button as well, as the barracks' line does for its button.
	const char* const line = "sim upgrade_capacity hospital;ui_refresh_station";
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.funds);
		if (IUIItem* pOld = rig.Root().FindChild(String("popup")))
			rig.Root().RemoveChild(pOld);
		Start(c.funds);
		rig.Console((std::string("popup_upgrade_slot hospital heal \"") + line + "\"").c_str());
		rig.RunFrames(kOpenFrames);
		UIUpgradeSlotView* pView = Popup<UIUpgradeSlotView>();
		ASSERT_NE(pView, nullptr);
		EXPECT_EQ(Narrow(pView->GetLevelText()), Narrow(SLocString(String("station_upgrade_add_slot")).GetString()));
		EXPECT_FLOAT_EQ(pView->GetFrame().w, 750.0f);
		EXPECT_FLOAT_EQ(pView->GetFrame().h, 420.0f);
		const float w = pView->GetContentRect().w, h = pView->GetContentRect().h;
		IUIItem* pImage = pView->FindChild(String("image"));
		ASSERT_NE(pImage, nullptr);
		const float p = pView->GetSlotImage().GetSize().x;
		// With a picture of no width, the scroll view's offset below would prove nothing about the
		// picture.
		EXPECT_GT(p, 0.0f);
		EXPECT_FLOAT_EQ(pImage->GetFrame().h, h - 80.0f);
		ASSERT_NE(pView->GetScrollView(), nullptr);
		EXPECT_FLOAT_EQ(pView->GetScrollView()->GetFrame().x, p + 28.0f);
		IUIItem* pItem = pView->FindChild(String(line));
		ASSERT_TRUE(pItem && IsKindOf(pItem, &UIPriceButtonCtrl::s_ClassDesc));
		UIPriceButtonCtrl* pButton = static_cast<UIPriceButtonCtrl*>(pItem);
		// The price stays 300 in both cases; the funds decide only whether it is active.
		EXPECT_EQ(pButton->GetPrice(), 300);
		EXPECT_EQ(pButton->IsPriceActive(), c.bAffordable);
		const Rect b = pButton->GetFrame();
		// 160 is left free on either side, which makes the width w - 320.
		EXPECT_FLOAT_EQ(b.x, 160.0f);
		EXPECT_FLOAT_EQ(b.y, h - 64.0f);
		EXPECT_FLOAT_EQ(b.w, w - 320.0f);
	}
	// Confirming buys the slot.
	Start(1000);
	rig.Console((std::string("popup_upgrade_slot hospital heal \"") + line + "\"").c_str());
	rig.RunFrames(kOpenFrames);
	UIUpgradeSlotView* pView = Popup<UIUpgradeSlotView>();
	ASSERT_NE(pView, nullptr);
	// Button also accepts the price button, since the kind check passes for derived classes.
	pView->OnCtrlEvent(static_cast<IUICtrl*>(Button(pView, line)), 0);
	rig.RunFrames(kOpenFrames);
	EXPECT_EQ(pSim->FindStation("hospital")->GetCapacityLevel(), 2u);
}

TEST_F(UpgradePopups, UnknownStationsSlotsAndEmptyCommandsOpenHarmlessPopups) {
	Start();
	for (const char* args : {"", "nowhere", "hospital nothing", "\"\" \"\" \"\"", "barracks"}) {
		SCOPED_TRACE(args);
		rig.Console((std::string("popup_upgrade_slot ") + args).c_str());
		rig.Console((std::string("popup_upgrade_station ") + args).c_str());
		rig.RunFrames(kOpenFrames);
		// A loop, because two popup commands ran and more than one popup may be open.
		while (IUIItem* pOld = rig.Root().FindChild(String("popup")))
			rig.Root().RemoveChild(pOld);
	}
	// Built directly, without console or root: an unknown station costs 0 yet is not affordable,
	// and reports state 1 as the station popup does for "nowhere".
	UIUpgradeSlotView slot(nullptr, String("nowhere"), String("heal"), String());
	EXPECT_EQ(slot.GetPrice(), 0);
	EXPECT_FALSE(slot.IsAffordable());
	EXPECT_EQ(slot.GetUpgradeState(), 1);
}

} // namespace upgrade_popups
