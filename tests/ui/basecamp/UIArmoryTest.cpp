// The armory screen over the "armory" campaign of
// tests/fixtures/ui/ui_upgrades.hxx in the interface rig at 2048 x 1536:
// cards are dragged in as the platform's touches, and the upgrades run on
// the real simulation.
#include "engine/platform/EngineGameApp.h"
#include "game/app/App.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIArmory.h"
#include "game/ui/basecamp/UIArmoryCtrl.h"
#include "game/ui/basecamp/UIOperativeList.h"
#include "game/ui/operative/UIOperative.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace armory_test {

// Checks card order in the list, the box that holds a dropped card, and the upgrade buttons beside
// it. The fixture builds a fresh campaign from a database patch, opens the screen by console
// command and then steps frames by hand, so a check sees the state of an exact frame. Outcomes are
// read from the controls, from the rig's log of commands and from the simulation itself. Start
// must come before Open, because the screen shows the campaign Start has set up. The constant
// gives screens half a second (30 frames of 1/60 s) to open or close.
constexpr int kOpenFrames = 30;

Vec2f Centre(const IUIItem& item) {
	const Rect r = item.LocalToScreen(item.GetFrame(), false);
	return Vec2f(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
}

struct Armory : ::testing::Test {
	static test::SUIRigOptions Large() {
		test::SUIRigOptions options;
		options.m_iWidth = 2048;
		options.m_iHeight = 1536;
		options.m_bMixer = true;
		return options;
	}
	Armory() : rig(Large()) {}
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		Start(1000);
	}
	// Can be called again within a test: the previous holder is removed first, so levels and funds
	// from an earlier run don't carry over. A failed ASSERT here returns from Start alone, not
	// from the test that called it.
	void Start(I32 funds) {
		const DBRef root = rig.App().GetDatabase()->GetRoot();
		const DBRef patch = root.ResolvePath("/ui_upgrades.campaigns.armory.simulation");
		ASSERT_TRUE(patch.IsValid());
		// Written into the shared patch, so it has to precede the Clone below; the value stays
		// there until the next Start overwrites it.
		patch.FindChild("resources").SetI32("funds", funds);
		pSim = rig.App().GetSimulation();
		DBRef old = root.FindChild("ui_armory_campaign");
		if (old.IsValid())
			old.RemoveFromParent();
		const DBRef holder = root.GetOrCreateChild("ui_armory_campaign");
		ASSERT_TRUE(pSim && pSim->Init(holder));
		// Empties the barracks after Init, so that the operatives come from the patch; the list
		// test counts on exactly five cards.
		pSim->GetCampaignNode().FindChild("stations").FindChild("barracks").RemoveChildren(nullptr);
		ASSERT_TRUE(holder.AddChild(patch.Clone(), true));
		ASSERT_NE(rig.Gameplay().ShowTopBar(), nullptr);
	}
	UIArmory* Open() {
		rig.Console("ui_show_station armory");
		rig.RunFrames(kOpenFrames);
		IUIStationView* pView = rig.Gameplay().GetStationView();
		// The class is checked before the cast, so another station's screen gives null, as does no
		// screen at all.
		return pView && IsKindOf(pView, &UIArmory::s_ClassDesc) ? static_cast<UIArmory*>(pView) : nullptr;
	}
	// Drags in small steps with a frame after each, as a finger would: 60 pixels up, then 12 steps
	// along the straight line from the card's centre to the target. One frame follows the release,
	// so the caller still catches the box while it is opening.
	void DragCard(const IUIItem& card, const Vec2f& to) {
		const Vec2f from = Centre(card);
		rig.TouchDown(from.x, from.y);
		rig.RunFrames(2);
		// Straight up first: sideways the list would scroll.
		for (int i = 1; i <= 4; ++i) {
			rig.TouchMove(from.x, from.y - 15.0f * float(i));
			rig.RunFrame();
		}
		for (int i = 1; i <= 12; ++i) {
			const float t = float(i) / 12.0f;
			rig.TouchMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
			rig.RunFrame();
		}
		rig.RunFrames(3);
		rig.TouchUp(to.x, to.y);
		rig.RunFrame();
	}
	size_t CountStarting(const std::string& head, const std::string& id) {
		return size_t(std::count_if(rig.CommandsRun().begin(), rig.CommandsRun().end(), [&](const std::string& line) {
			// rfind from position 0 is a prefix test. The id may stand anywhere in the line, so an
			// id that begins another id would match both.
			return line.rfind(head, 0) == 0 && line.find(id) != std::string::npos;
		}));
	}
	I32 Funds() const { return static_cast<const ISimulation*>(pSim)->GetResources().GetFunds(); }
	CSimOperative* Operative(const char* id) const { return pSim->GetBarracksStation()->FindOperative(id); }

	CUIRig rig;
	// Borrowed from the rig's app and null until Start has run.
	CSimulation* pSim = nullptr;
};

TEST_F(Armory, TheListPutsUpgradableGearFirstAndLeavesOutTheMissingAndTourists) {
	UIArmory* pView = Open();
	ASSERT_NE(pView, nullptr);
	UIOperativeList* pList = pView->GetOperativeList();
	ASSERT_NE(pList, nullptr);
	std::vector<std::string> names;
	std::vector<I32> keys;
	for (UI32 i = 0; i < pList->GetChildCount(); ++i) {
		IUIItem* pChild = pList->GetChild(i);
		// The list may hold children that aren't cards, and the cast below is valid for cards
		// alone.
		if (!IsKindOf(pChild, &UIOperative::s_ClassDesc))
			continue;
		names.push_back(pChild->GetName().GetText());
		keys.push_back(UIArmory::ListSortKey(static_cast<UIOperative*>(pChild)));
	}
	EXPECT_EQ(std::find(names.begin(), names.end(), "ar_mia"), names.end());
	EXPECT_EQ(std::find(names.begin(), names.end(), "ar_tour"), names.end());
	EXPECT_EQ(names.size(), 5u);
	// With greater, sorted means never rising, so cards with equal keys may stand in any order.
	EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), std::greater<I32>()));
	ASSERT_FALSE(keys.empty());
	EXPECT_EQ(keys.front(), 2);
	EXPECT_EQ(keys.back(), 0);
}

TEST_F(Armory, ADroppedCardOpensTheBoxAndTheButtonsActOnItAfterAnotherCardIsSelected) {
	UIArmory* pView = Open();
	ASSERT_NE(pView, nullptr);
	UIArmoryCtrl* pBox = pView->GetArmoryCtrl();
	ASSERT_NE(pBox, nullptr);
	UIOperativeList* pList = pView->GetOperativeList();
	UIOperative* pX = pList->FindCard(String("ar_x"));
	ASSERT_NE(pX, nullptr);

	// Layout: the drop area and the columns.
	const Vec2f slot = SUIImage(GFX_ARMORY_CHARSLOT).GetSize();
	const Rect touch = pBox->GetTouchRect();
	EXPECT_FLOAT_EQ(touch.w, slot.x - 74.0f);
	EXPECT_FLOAT_EQ(touch.h, slot.y - 24.0f);
	EXPECT_NEAR(touch.x + touch.w / 2.0f, pBox->GetFrame().x + pBox->GetFrame().w / 2.0f, 0.01f);
	const float w = pBox->GetContentRect().w, h = pBox->GetContentRect().h;
	// Left edge of the slot; the middle is rounded before half the slot is taken off. With w =
	// 1001 and a slot 300 wide, cx = 501 - 150 = 351. The weapon column then spans 28 to 343 and
	// the armor column 659 to 973: 8 pixels clear of the slot and 28 from the outer edges.
	const float cx = std::round(w / 2.0f) - slot.x / 2.0f;
	EXPECT_EQ(pBox->GetWeaponColumn(), Rect(28.0f, 6.0f, cx - 36.0f, h - 18.0f));
	EXPECT_EQ(pBox->GetArmorColumn(), Rect(cx + slot.x + 8.0f, 6.0f, w - cx - slot.x - 36.0f, h - 18.0f));

	// A tap on the empty box does nothing.
	rig.CommandsRun().clear();
	pBox->OnActivate(0);
	EXPECT_EQ(CountStarting("ui_show_op_sheet", ""), 0u);

	DragCard(*pX, Centre(*pBox));
	ASSERT_EQ(pBox->GetHeldCard() ? std::string(pBox->GetHeldCard()->GetName().GetText()) : "", "ar_x");
	const std::vector<std::string> sounds = rig.PlayingSounds();
	// "snd_drop" is "UI_drop".
	EXPECT_NE(std::find(sounds.begin(), sounds.end(), std::string("sounds/menu_next.wav")), sounds.end());
	// Each 1/60 s closes a fifth of what is left; the children fade in with
	// the square.
	const float before = pBox->GetOpen();
	rig.RunFrame();
	const float after = pBox->GetOpen();
	// For example, 0.2 open becomes 0.2 + 0.8 * 0.2 = 0.36, and the children's alpha is then 0.36
	// * 0.36 = 0.1296.
	EXPECT_NEAR(after, before + (1.0f - before) * 0.2f, 1e-3f);
	ASSERT_EQ(pBox->GetChildCount(), 6u);
	for (UI32 c = 0; c < 6; ++c)
		EXPECT_NEAR(pBox->GetChild(c)->GetAlpha(), after * after, 1e-4f);
	// After 60 more frames about 0.8^60 of the gap is left, roughly a millionth, so the box is as
	// good as fully open.
	rig.RunFrames(60);

	pBox->OnActivate(0);
	// The log was last cleared before the tap on the empty box, so this counts everything since
	// then.
	EXPECT_EQ(CountStarting("ui_show_op_sheet", "ar_x"), 1u);
	rig.RunFrames(kOpenFrames);

	// Y selected in the list (its sheet opened and closed), then the
	// weapon upgrade: X is upgraded and pays.
	pList = pView->GetOperativeList();
	UIOperative* pY = pList->FindCard(String("ar_y"));
	ASSERT_NE(pY, nullptr);
	pList->SelectItem(pY, true);
	rig.RunFrames(kOpenFrames);
	ASSERT_NE(pView->GetSelectedOperative(), nullptr);
	EXPECT_EQ(pView->GetSelectedOperative()->GetName(), String("ar_y"));
	if (IUIItem* pSheet = rig.Root().FindChild(String("op_sheet")))
		static_cast<IUIView*>(pSheet)->BeginClose(true);
	rig.RunFrames(kOpenFrames);

	IUIUpgradeCtrl* pWeapon = pBox->GetWeaponUpgrade();
	ASSERT_NE(pWeapon, nullptr);
	EXPECT_EQ(pWeapon->GetState(), 0);
	EXPECT_EQ(pWeapon->GetCost(), 100);
	EXPECT_TRUE(pWeapon->IsEnabled());
	const I32 funds = Funds();
	// Hands the press straight to the view. The selected card is now Y and the held one X, so the
	// checks below tell which of them the view acts on.
	pView->OnCtrlEvent(pWeapon, 0);
	EXPECT_EQ(CountStarting("sim upgrade_weapon", "ar_x"), 1u);
	EXPECT_EQ(CountStarting("sim upgrade_weapon", "ar_y"), 0u);
	EXPECT_EQ(Funds(), funds - 100);
	EXPECT_EQ(Operative("ar_x")->GetWeaponLevel(), 2u);
	EXPECT_EQ(Operative("ar_y")->GetWeaponLevel(), 1u);
	ASSERT_NE(pBox->GetHeldCard(), nullptr);
	EXPECT_EQ(pBox->GetHeldCard()->GetName(), String("ar_x"));
	ASSERT_NE(pBox->GetWeaponBox(), nullptr);
	ASSERT_EQ(pBox->GetWeaponBox()->GetRows().GetCount(), 3u) << "level, damage and rate";
	// No frame has run since the press, so the row must have been refreshed within the event
	// itself.
	EXPECT_TRUE(pBox->GetWeaponBox()->GetRows()[0].m_Value.Equals(StringW(u"2")));
	ASSERT_NE(pBox->GetArmorBox(), nullptr);
	EXPECT_EQ(pBox->GetArmorBox()->GetRows().GetCount(), 3u) << "level, bonus and capacity";
}

TEST_F(Armory, TheButtonsShowWhyAnOperativeCannotBeUpgraded) {
	// Expected button states per operative and funds. With 60 the weapon, which costs 100, is
	// refused while the armor is still affordable, so the two buttons are judged separately.
	struct SCase {
		const char* id;
		I32 funds;
		I32 weapon;
		I32 armor;
	} const cases[] = {
		{"ar_x", 1000, OPCHECK_OK, OPCHECK_OK},
		{"ar_x", 60, OPCHECK_FUNDS, OPCHECK_OK},
		{"ar_low", 1000, OPCHECK_LEVEL, OPCHECK_LEVEL},
		{"ar_cap", 1000, OPCHECK_STATION_LEVEL, OPCHECK_STATION_LEVEL},
		{"ar_gone", 1000, IUIUpgradeCtrl::STATE_NOT_IN_BARRACKS, IUIUpgradeCtrl::STATE_NOT_IN_BARRACKS},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.funds));
		// Closes the previous row's screen before Start removes the campaign it was showing.
		if (IUIStationView* pOpen = rig.Gameplay().GetStationView()) {
			pOpen->BeginClose(true);
			rig.RunFrames(kOpenFrames);
		}
		Start(c.funds);
		UIArmory* pView = Open();
		ASSERT_NE(pView, nullptr);
		UIArmoryCtrl* pBox = pView->GetArmoryCtrl();
		const bool bGone = std::string(c.id) == "ar_gone";
		// "ar_gone" is a label for the row: it uses the card of ar_x, which has to be found before
		// the operative is retired.
		UIOperative* pCard = pView->GetOperativeList()->FindCard(String(bGone ? "ar_x" : c.id));
		ASSERT_NE(pCard, nullptr);
		if (bGone) {
			// The operative leaves the barracks while its card is held.
			rig.Console("sim retire ar_x");
			ASSERT_EQ(Operative("ar_x"), nullptr);
		}
		// Sets the card without a drag; the states are read at once, with no frame in between.
		pBox->SetHeldCard(pCard);
		EXPECT_EQ(pBox->GetWeaponUpgrade()->GetState(), c.weapon);
		EXPECT_EQ(pBox->GetArmorUpgrade()->GetState(), c.armor);
		EXPECT_EQ(pBox->GetWeaponUpgrade()->IsEnabled(), c.weapon == OPCHECK_OK);
		EXPECT_EQ(pBox->GetArmorUpgrade()->IsEnabled(), c.armor == OPCHECK_OK);
		// Lets the screen update with the card held, which in the last row means a card whose
		// operative has left.
		rig.RunFrames(2);
	}
}

} // namespace armory_test
