// The equipment page's controls over the rig's real simulation with
// tests/fixtures/ui/ui_equipment.hxx: the quantity control's steps and
// layout, the equipment item's purchases and refusals (the console lines it
// runs, as tokens), its look flags, and the list's and the weights bar's
// layout as the rig records their quads.
#include "engine/platform/EngineGameApp.h"
#include "engine/draw/Genbox.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/SimSettings.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/operative/UIEquipmentCtrl.h"
#include "game/ui/operative/UIEquipmentItem.h"
#include "game/ui/operative/UIQuantityCtrl.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/basecamp/UIStationsCampaign.h"
#include "tests/ui/frontend/TitleRig.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using test::CUIRig;
using Tokens = std::vector<std::string>;

namespace {

// Stands in for the page that owns the controls. It reports each event as handled and keeps the
// sender, so a test can count the events and see which control they came from.
class CountingOwner : public IUICtrlDelegate {
public:
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override {
		senders.push_back(pSender);
		(void)code;
		return 1;
	}
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		// No test here drags anything, so a drop is refused outright.
		return false;
	}
	std::vector<IUICtrl*> senders;
};

// The rig gets a mixer because Playing asks it which sounds are running.
test::SUIRigOptions EquipmentRigOptions() {
	test::SUIRigOptions options;
	options.m_bMixer = true;
	return options;
}

// Each test runs on a campaign of its own, with the fixture's item kinds and a known amount of
// funds. Purchases go the whole way: the control tells the item, the item runs a console line, and
// the simulation changes the squad, which the helpers then read back.
class Equipment : public ::testing::Test {
protected:
	Equipment() : rig(EquipmentRigOptions()) {}
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		pSim = test::StartStationsCampaign(rig);
		ASSERT_NE(pSim, nullptr);
		const DBRef root = rig.App().GetDatabase()->GetRoot();
		// The fixture's kinds take the place of the sample's.
		const DBRef items = root.ResolvePath("/game.sim.world_map.items");
		ASSERT_TRUE(items.IsValid());
		// The old kinds are removed first, so the list and the lookups see the fixture's alone.
		// Clones are added because the fixture's nodes belong to their own tree.
		items.RemoveChildren(nullptr);
		const DBRef fixture = root.ResolvePath("/ui_equipment.items");
		for (I32 i = 0; i < fixture.GetChildCount(); ++i)
			items.AddChild(fixture.GetChild(i).Clone(), true);
		// Fixes the budget that the price checks rest on: A costs 10 and leaves 290, while B costs
		// more than all of it.
		pSim->GetCampaignNode().FindChild("resources").SetI32("funds", 300);
		style = GetUIStyle("view_deploy.equipment_ctrl.equipment");
		ASSERT_TRUE(style.IsValid());
	}
	// A squad being prepared, with the fixture's marine at the station.
	void Prepare(bool bMarine = true) {
		// The simulation takes a squad to be in preparation while this names a deployment point;
		// setting it back to an empty string ends that again.
		pSim->GetCampaignNode().SetString("deploy_dp", "dp_test");
		if (bMarine) {
			// The marine is what gives the squad its weight capacity, 11 with this fixture.
			// Without one the capacity is 0 and nothing can be carried, which the weights bar test
			// makes use of.
			const DBRef station(pSim->GetDeploymentStation());
			const DBRef marine = rig.App().GetDatabase()->GetRoot().ResolvePath("/ui_equipment.deployment.eq_marine");
			station.AddChild(marine.Clone(), true);
		}
	}
	CSimSquad* Squad() { return pSim->GetSquad(); }
	UI32 Count(const char* item) { return static_cast<const ISimSquad*>(Squad())->GetItemCount(item, false); }
	I32 Funds() { return static_cast<const ISimulation*>(pSim)->GetResources().GetFunds(); }
	// The child's name is the item kind it sells, so it has to be given on adding. One frame runs
	// before returning, so that the buttons and colours already match the squad and the funds. The
	// root holds the item, and the pointer is good until the item is removed.
	UIEquipmentItem* AddItem(const char* name, const Rect& frame = Rect(40, 30, 999, 560)) {
		UIEquipmentItem* pItem = new UIEquipmentItem(&owner, style);
		rig.Root().AddChild(pItem, String(name), frame);
		rig.RunFrame();
		return pItem;
	}
	// Tells only what is sounding at this moment, so ask right after the action that should have
	// started it.
	bool Playing(const char* name) const {
		const std::vector<std::string> sounds = rig.PlayingSounds();
		return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
	}
	// Returns the lines run since CommandsRun was last cleared. They are compared as tokens, so
	// the way a name is quoted in the line does not matter to the tests.
	std::vector<Tokens> Lines() {
		std::vector<Tokens> lines;
		for (const std::string& line : rig.CommandsRun())
			lines.push_back(test::LineTokens(line));
		return lines;
	}
	// Presses the item's plus or minus button and lets its event through.
	void Press(UIEquipmentItem* pItem, const char* button) {
		// The button is passed as the sender, as a click on it would do. The control changes its
		// value and tells the item, which buys or refunds before this returns, so no frame is
		// needed to see the result.
		UIQuantityCtrl* pQ = pItem->GetQuantityCtrl();
		pQ->OnCtrlEvent(static_cast<IUICtrl*>(pQ->FindChild(String(button))), 0);
	}

	// Declared first and so destroyed last: the style refers into the database that the rig holds.
	CUIRig rig;
	CSimulation* pSim = nullptr;
	DBRef style;
	CountingOwner owner;
};

// ---- the quantity control

TEST_F(Equipment, TheQuantityControlStepsWithinItsBoundsAndTellsItsOwnerOncePerStep) {
	// The events column counts what the owner hears, and the last two columns give the buttons'
	// state after the step, not before it.
	struct Case {
		const char* name;
		I32 value, minimum, maximum;
		bool bPlusAllowed;
		const char* button;
		I32 after;
		size_t events;
		bool bMinusOn, bPlusOn;
	};
	// Plus needs both a value below the maximum and the permission, while minus looks at the
	// minimum alone. With plus not allowed, a value of 2 can still go down to 1, and plus stays
	// off there although 1 is below 8. A refused step leaves the value alone and sends no event.
	const Case cases[] = {
		{"plus below the maximum", 2, 0, 8, true, "plus", 3, 1, true, true},
		{"plus at the maximum", 8, 0, 8, true, "plus", 8, 0, true, false},
		{"plus not allowed", 2, 0, 8, false, "plus", 2, 0, true, false},
		{"minus while plus is not allowed", 2, 0, 8, false, "minus", 1, 1, true, false},
		{"minus at the minimum", 0, 0, 8, true, "minus", 0, 0, false, true},
		{"minimum equal to maximum", 3, 3, 3, true, "plus", 3, 0, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// One spy per case, so the count starts from zero.
		CountingOwner spy;
		UIQuantityCtrl* pQ = new UIQuantityCtrl(&spy, DBRef(), c.value, c.minimum, c.maximum);
		rig.Root().AddChild(pQ, String("q"), Rect(0, 0, 100, 40));
		// The permission has to be set before the button states are applied, as they are worked
		// out from it together with the value and the bounds.
		pQ->SetPlusAllowed(c.bPlusAllowed);
		pQ->ApplyButtonStates();
		// A press on one of its own buttons counts as handled, with a result of 1, even when the
		// step is refused.
		EXPECT_EQ(pQ->OnCtrlEvent(pQ->GetMinusButton() ? static_cast<IUICtrl*>(pQ->FindChild(String(c.button))) : nullptr, 0), 1);
		EXPECT_EQ(pQ->GetValue(), c.after);
		ASSERT_EQ(spy.senders.size(), c.events);
		for (IUICtrl* pSender : spy.senders)
			EXPECT_EQ(pSender, pQ);
		EXPECT_EQ(pQ->GetMinusButton()->IsEnabled(), c.bMinusOn);
		EXPECT_EQ(pQ->GetPlusButton()->IsEnabled(), c.bPlusOn);
		EXPECT_EQ(pQ->OnCtrlEvent(pQ, 0), 0) << "a sender that is no button of its own";
		// Taken out again because each case adds a control under the same name.
		rig.Root().RemoveChild(pQ);
	}
}

// Of a width of 100 each button takes 30, from 0 to 30 and from 70 to 100, which leaves 40 for the
// number. The frames are relative to the control: it stands at 10, 10, yet minus starts at 0, 0.
TEST_F(Equipment, TheQuantityControlLeavesTheMiddleForTheNumber) {
	UIQuantityCtrl* pQ = new UIQuantityCtrl(nullptr, DBRef(), 0, 0, 8);
	rig.Root().AddChild(pQ, String("q"), Rect(10, 10, 100, 40));
	const Rect& minus = pQ->GetMinusButton()->GetFrame();
	const Rect& plus = pQ->GetPlusButton()->GetFrame();
	EXPECT_EQ(pQ->GetMinusButton()->GetName(), String("minus"));
	EXPECT_EQ(pQ->GetPlusButton()->GetName(), String("plus"));
	EXPECT_FLOAT_EQ(minus.x, 0);
	EXPECT_FLOAT_EQ(minus.y, 0);
	EXPECT_FLOAT_EQ(minus.w, 30);
	EXPECT_FLOAT_EQ(minus.h, 40);
	EXPECT_FLOAT_EQ(plus.x, 70);
	EXPECT_FLOAT_EQ(plus.w, 30);
	EXPECT_FLOAT_EQ(plus.h, 40);
}

// ---- the equipment item

TEST_F(Equipment, TheItemIsAlways256WideWithItsCardAboveTheControl) {
	Prepare();
	// The given width is ignored: 999, 10 and 0 all become 256. The card is 256 / 0.7 = 365.7
	// high, and the control takes the rest less a margin of 6 above and below: 560 leaves 182.3
	// and 400 leaves 22.3. A height of 0 would go negative and is held at 0.
	for (const Rect& frame : {Rect(40, 30, 999, 560), Rect(0, 0, 10, 400), Rect(5, 5, 0, 0)}) {
		UIEquipmentItem* pItem = AddItem("A", frame);
		SCOPED_TRACE(frame.w);
		EXPECT_FLOAT_EQ(pItem->GetFrame().w, 256.0f);
		EXPECT_FLOAT_EQ(pItem->GetCardRect().h, 256.0f / 0.7f);
		const Rect& q = pItem->GetQuantityCtrl()->GetFrame();
		EXPECT_FLOAT_EQ(q.x, 6.0f);
		EXPECT_FLOAT_EQ(q.y, 256.0f / 0.7f + 6.0f);
		EXPECT_FLOAT_EQ(q.w, 244.0f);
		EXPECT_FLOAT_EQ(q.h, std::max(frame.h - 256.0f / 0.7f - 12.0f, 0.0f));
		rig.Root().RemoveChild(pItem);
	}
}

TEST_F(Equipment, ATapBuysOneWithItsSoundAndTheMaximumTurnsPlusOff) {
	Prepare();
	UIEquipmentItem* pItem = AddItem("A");
	rig.RunFrames(30);
	ASSERT_TRUE(pItem->IsEnabled());
	// Clears the lines from the setup, so that the tap's command is the only one counted.
	rig.CommandsRun().clear();
	// The purchase is complete when this returns: the squad, the funds and the control's value are
	// all checked before another frame runs.
	pItem->OnActivate(UI_ACTIVATED_BY_TAP);
	ASSERT_EQ(Lines().size(), 1u);
	EXPECT_EQ(Lines()[0], (Tokens {"sim", "outfit", "A"}));
	EXPECT_EQ(Count("A"), 1u);
	EXPECT_EQ(pItem->GetQuantityCtrl()->GetValue(), 1);
	EXPECT_EQ(Funds(), 290);
	EXPECT_TRUE(Playing("sounds/menu_buy.wav"));
	// Read before the next frame can move the card and change the speed.
	EXPECT_FLOAT_EQ(pItem->GetPopVelocity(), 0.03f);

	// A second through the plus button reaches A's limit of 2.
	Press(pItem, "plus");
	// The enabled look and the plus button are checked only after a frame has let the item see the
	// new count.
	rig.RunFrame();
	EXPECT_EQ(Count("A"), 2u);
	EXPECT_FALSE(pItem->IsEnabled());
	EXPECT_FALSE(pItem->GetQuantityCtrl()->GetPlusButton()->IsEnabled());
	EXPECT_TRUE(pItem->GetQuantityCtrl()->GetMinusButton()->IsEnabled());
	rig.CommandsRun().clear();
	// Called directly, past any check that the interface makes for disabled items, so the item has
	// to refuse by itself.
	pItem->OnActivate(UI_ACTIVATED_BY_TAP);
	EXPECT_TRUE(rig.CommandsRun().empty()) << "a tap at the limit does nothing";

	Press(pItem, "minus");
	ASSERT_EQ(Lines().size(), 1u);
	EXPECT_EQ(Lines()[0], (Tokens {"sim", "refund", "A"}));
	EXPECT_EQ(Count("A"), 1u);
	EXPECT_EQ(pItem->GetQuantityCtrl()->GetValue(), 1);
}

// Item names come from content and saves: each line carries the name as
// one quoted token, whatever it holds.
TEST_F(Equipment, ANameWithQuotesAndSemicolonsStaysOneToken) {
	Prepare();
	// Each name has a character that means something on the console: a quote, a semicolon, a
	// backslash or a space. Put between quotes as it stands, the first would end its token early
	// and begin a second command, so the item has to escape the name when it builds the line.
	const char* const names[] = {"q\";sim refund \"A", "semi;colon", "back\\slash", "two words"};
	const DBRef items = rig.App().GetDatabase()->GetRoot().ResolvePath("/game.sim.world_map.items");
	for (const char* name : names) {
		SCOPED_TRACE(name);
		DBRef item = items.CreateChild("sim_Item", name);
		ASSERT_TRUE(item.IsValid());
		item.SetUI32("cost1", 1);
		item.SetUI32("count", 1);
		UIEquipmentItem* pItem = AddItem(name);
		rig.RunFrame();
		rig.CommandsRun().clear();
		pItem->OnActivate(UI_ACTIVATED_BY_TAP);
		ASSERT_EQ(Lines().size(), 1u);
		// The tokens are compared with the raw name, which shows that quoting and reading back
		// cancel out.
		EXPECT_EQ(Lines()[0], (Tokens {"sim", "outfit", name}));
		EXPECT_EQ(Count(name), 1u);
		Press(pItem, "minus");
		ASSERT_EQ(Lines().size(), 2u);
		EXPECT_EQ(Lines()[1], (Tokens {"sim", "refund", name}));
		EXPECT_EQ(Count(name), 0u);
		EXPECT_EQ(Count("A"), 0u);
	}
}

TEST_F(Equipment, TheControlSnapsToWhatTheSquadCarries) {
	Prepare();
	UIEquipmentItem* pC = AddItem("C");
	UIEquipmentItem* pB = AddItem("B");
	rig.RunFrames(2);
	// The press moves the control from 0 to 1, but the purchase puts five in the squad, and the
	// control then takes over that count. Its value follows the squad and not the number of
	// presses.
	Press(pC, "plus");
	EXPECT_EQ(Count("C"), 5u) << "five a purchase";
	EXPECT_EQ(pC->GetQuantityCtrl()->GetValue(), 5);

	// B costs more than the funds: greyed and plus off; a forced step is
	// refused by the simulation and snaps back in the same event.
	EXPECT_FALSE(pB->CanBuy());
	EXPECT_FALSE(pB->IsEnabled());
	EXPECT_FALSE(pB->GetQuantityCtrl()->GetPlusButton()->IsEnabled());
	rig.RunFrames(60);
	EXPECT_LT(pB->GetEnabledFade(), 0.05f) << "the card and its price tag draw grey";
	UIQuantityCtrl* pQ = pB->GetQuantityCtrl();
	// Sets the value by hand and sends the event as the control would, because the plus button is
	// off and could not make this step.
	pQ->SetValue(1);
	rig.CommandsRun().clear();
	pB->OnCtrlEvent(pQ, 0);
	ASSERT_EQ(Lines().size(), 1u);
	// The item still runs the line: it is the simulation that turns the purchase down, and the
	// item only reads the result.
	EXPECT_EQ(Lines()[0], (Tokens {"sim", "outfit", "B"}));
	EXPECT_EQ(Count("B"), 0u);
	EXPECT_EQ(pQ->GetValue(), 0);
}

TEST_F(Equipment, AHeavyItemThatNoLongerFitsTurnsItsWeightsRed) {
	Prepare();
	ASSERT_EQ(static_cast<const ISimSquad*>(Squad())->GetWeightCapacity(), 11);
	// Added to the squad directly, so neither the funds nor the purchase path plays a part. Five C
	// weigh 10, or 2 apiece, which leaves 1 of the 11 free: too little for another C, enough for
	// an A.
	Squad()->AddItems("C", 5);
	ASSERT_EQ(static_cast<const ISimSquad*>(Squad())->GetCarriedWeight(), 10u);
	UIEquipmentItem* pC = AddItem("C");
	UIEquipmentItem* pA = AddItem("A");
	rig.RunFrame();
	EXPECT_FALSE(pC->CanAdd());
	EXPECT_FALSE(pC->GetQuantityCtrl()->GetPlusButton()->IsEnabled());
	const Color4 neg = GetUIColor("text_negative");
	EXPECT_FLOAT_EQ(pC->GetWeightColor().r, neg.r);
	EXPECT_FLOAT_EQ(pC->GetWeightColor().g, neg.g);
	EXPECT_TRUE(pA->CanAdd()) << "A's weight of 1 still fits";
	EXPECT_TRUE(pA->GetQuantityCtrl()->GetPlusButton()->IsEnabled());
}

TEST_F(Equipment, UnknownKindsSeverityPricesAndNoSquad) {
	Prepare();
	UIEquipmentItem* pUnknown = AddItem("nope");
	rig.RunFrame();
	// A name that no kind answers to still makes a working card, with a general title and no
	// picture.
	EXPECT_TRUE(pUnknown->GetTitleText().Equals(StringW(u"Unknown Equipment")));
	EXPECT_TRUE(pUnknown->IsEnabled());
	EXPECT_FALSE(pUnknown->GetPicture().IsValid());

	// GetSettings hands out a const object, and the test needs to write a flag on its node.
	DBRef settings(const_cast<CSimSettings*>(&pSim->GetSettings()));
	ASSERT_TRUE(settings.IsValid());
	settings.SetBool("item_cost_from_severity", true);
	UIEquipmentItem* pD = AddItem("D");
	rig.RunFrame();
	// The severity comes from the campaign and is not fixed here, so the expected price is worked
	// out from it: 7 at a severity of 1, 8 at 2, and 9 from 3 up.
	const UI32 severity = pSim->GetDeploySeverity();
	EXPECT_EQ(pD->GetSeverityMarks(), severity);
	EXPECT_EQ(pSim->FindItem("D")->GetCost(), 7u + (severity >= 2 ? 1u : 0u) + (severity >= 3 ? 1u : 0u)) << severity;
	settings.SetBool("item_cost_from_severity", false);
	// The marks are brought up to date by a frame, so they go away only after this one.
	rig.RunFrame();
	EXPECT_EQ(pD->GetSeverityMarks(), 0u);

	// Not preparing a deployment: nothing can be bought.
	pSim->GetCampaignNode().SetString("deploy_dp", "");
	UIEquipmentItem* pA = AddItem("A");
	rig.RunFrame();
	EXPECT_FALSE(pA->GetQuantityCtrl()->GetPlusButton()->IsEnabled());
	rig.CommandsRun().clear();
	// The tap is refused before any console line is run, unlike the forced step on B above.
	pA->OnActivate(UI_ACTIVATED_BY_TAP);
	EXPECT_TRUE(rig.CommandsRun().empty());
}

TEST_F(Equipment, TheCardFadesAndFlipsIn) {
	Prepare();
	UIEquipmentItem* pItem = new UIEquipmentItem(&owner, style);
	// Before its first frame the card is invisible and turned edge-on.
	EXPECT_FLOAT_EQ(pItem->GetAlpha(), 0.0f);
	EXPECT_FLOAT_EQ(pItem->GetFlipAngle(), UIEquipmentItem::EDGE_ON);
	rig.Root().AddChild(pItem, String("A"), Rect(0, 0, 256, 500));
	rig.RunFrame();
	// One frame brings the alpha from 0 to 0.2 and takes a tenth off the angle, leaving 0.9 of it.
	EXPECT_NEAR(pItem->GetAlpha(), 0.2f, 1e-4f);
	EXPECT_NEAR(pItem->GetFlipAngle(), UIEquipmentItem::EDGE_ON * 0.9f, 1e-4f);
	EXPECT_TRUE(pItem->UpdateWhenHidden());
}

// ---- the list and the weights bar

TEST_F(Equipment, TheListHasOneItemPerKindAndRevealsThemWithOneSound) {
	Prepare();
	UIEquipmentCtrl* pList = new UIEquipmentCtrl(&owner);
	rig.Root().AddChild(pList, String("list"), Rect(0, 100, 1024, 550));
	ASSERT_EQ(pList->GetChildCount(), 4u) << "the child that is no item is skipped";
	const char* names[] = {"A", "B", "C", "D"};
	for (UI32 i = 0; i < 4; ++i) {
		IUIItem* pChild = pList->GetChild(i);
		EXPECT_EQ(pChild->GetName(), String(names[i]));
		// The items are 256 wide with a gap of 16, so they stand 272 apart. The fourth starts at
		// 816 and ends at 1072, past the list's own width of 1024.
		EXPECT_FLOAT_EQ(pChild->GetFrame().x, pList->GetContentArea().x + 272.0f * float(i));
	}
	// Adding the list reveals it once. The count goes up per reveal and not per item, so four
	// cards share one sound.
	EXPECT_EQ(pList->GetRevealCount(), 1u);
	EXPECT_TRUE(Playing("sounds/menu_reveal.wav"));
	// Losing a tenth per frame, 90 frames would leave less than a ten-thousandth of the starting
	// angle.
	rig.RunFrames(90);
	auto* pFirst = static_cast<UIEquipmentItem*>(pList->GetChild(0));
	EXPECT_LT(pFirst->GetFlipAngle(), 0.01f);
	// Turns the cards edge-on again at once: the angles are checked before another frame runs.
	pList->Reveal();
	for (UI32 i = 0; i < 4; ++i)
		EXPECT_FLOAT_EQ(static_cast<UIEquipmentItem*>(pList->GetChild(i))->GetFlipAngle(), UIEquipmentItem::EDGE_ON);
	EXPECT_EQ(pList->GetRevealCount(), 2u);

	// A copy, since SetRect may change the frame it is compared with.
	const Rect before = pFirst->GetFrame();
	pList->SetRect(Rect(0, 100, 1024, 480));
	EXPECT_FLOAT_EQ(pFirst->GetFrame().x, before.x);
	EXPECT_FLOAT_EQ(pFirst->GetFrame().y, before.y);
	EXPECT_FLOAT_EQ(pFirst->GetFrame().w, 256.0f);
	// A new rect for the list only changes the items' height; their place and width stay.
	EXPECT_FLOAT_EQ(pFirst->GetFrame().h, 480.0f);
}

TEST_F(Equipment, TheWeightsBarDrawsOneSlotPerUnitInRowsOfTwelve) {
	// The boxes come from the atlas, and the slot width below is read through ICON_WEIGHT.
	ASSERT_TRUE(ICON_WEIGHT && ICON_WEIGHT_EMPTY);
	const Rect frame(200, 600, 500, 80);
	const Rect bg = UIEquipmentWeightsCtrl::GetBackgroundRect(frame);
	// Capacity 14: a row of 12 and a row of 2 under the first two slots.
	const Vec2f s0 = UIEquipmentWeightsCtrl::GetSlotCentre(bg, 14, 0);
	const Vec2f s12 = UIEquipmentWeightsCtrl::GetSlotCentre(bg, 14, 12);
	const Vec2f s13 = UIEquipmentWeightsCtrl::GetSlotCentre(bg, 14, 13);
	EXPECT_FLOAT_EQ(s12.x, s0.x);
	EXPECT_FLOAT_EQ(s13.x, s0.x + 25.0f);
	EXPECT_FLOAT_EQ(s12.y, s0.y + 20.0f);
	// Slots are 25 apart, and twelve of them span eleven steps, so the first centre lies 5.5 steps
	// or 137.5 left of the middle. A short row starts at the same x and is not centred by itself.
	EXPECT_FLOAT_EQ(s0.x, bg.x + bg.w / 2.0f - 25.0f * 5.5f);
	// Two rows 20 apart are centred together, one 10 above the middle and one 10 below it.
	EXPECT_FLOAT_EQ(s0.y, bg.y + bg.h / 2.0f - 10.0f);

	// Counts quads that are centred on a slot and as wide as the weight icon, which keeps the
	// background and the glyphs out. Looking at 48 slots at most bounds the loop and is plenty for
	// the capacities used here.
	auto slotQuads = [&](I64 capacity) {
		size_t n = 0;
		for (I64 k = 0; k < std::min<I64>(capacity, 48); ++k) {
			const Vec2f c = UIEquipmentWeightsCtrl::GetSlotCentre(bg, capacity, k);
			for (const test::SRigQuad& q : rig.Quads())
				n += std::fabs((q.x0 + q.x1) / 2.0f - c.x) < 0.6f && std::fabs((q.y0 + q.y1) / 2.0f - c.y) < 0.6f &&
						std::fabs(q.x1 - q.x0 - float(ICON_WEIGHT->GetWidth())) < 0.6f
					? 1
					: 0;
		}
		return n;
	};
	// Counts quads that end at the bar's top edge or higher, begin more than 2 above it and lie
	// right of its left edge. That is where the notice for a full squad is written.
	auto textAbove = [&]() {
		size_t n = 0;
		for (const test::SRigQuad& q : rig.Quads())
			n += q.y1 <= frame.y + 0.5f && q.y0 < frame.y - 2.0f && q.x0 > frame.x ? 1 : 0;
		return n;
	};
	UIEquipmentWeightsCtrl* pBar = new UIEquipmentWeightsCtrl(GetUIStyle("view_deploy.weights"));
	rig.Root().AddChild(pBar, String("weights"), frame);
	pBar->SetRect(frame);

	// Without a squad being prepared: no slots, no text.
	rig.RunFrame();
	EXPECT_EQ(slotQuads(14), 0u);
	EXPECT_EQ(textAbove(), 0u);
	EXPECT_FALSE(rig.Quads().empty()) << "the background and the backpack";

	// Without the marine the capacity is 0 and so is the weight carried, which already counts as
	// full.
	Prepare(false);
	rig.RunFrame();
	EXPECT_EQ(slotQuads(1), 0u) << "capacity 0: no slot";
	EXPECT_GT(textAbove(), 0u) << "capacity 0 is full";

	// Brings in the marine and with him the capacity of 11; five C then weigh 10, one short of
	// full.
	Prepare(true);
	Squad()->AddItems("C", 5);
	rig.RunFrame();
	EXPECT_EQ(slotQuads(11), 11u);
	EXPECT_EQ(textAbove(), 0u) << "10 of 11";
	// The one A takes up the last unit.
	Squad()->AddItems("A", 1);
	rig.RunFrame();
	EXPECT_GT(textAbove(), 0u) << "11 of 11";
}

// A capacity from effects or saves has no bound: the largest draws only the
// rows the screen shows, the same slots as the rows' own layout.
TEST_F(Equipment, AHugeCapacityDrawsOnlyTheRowsOnScreen) {
	const DBRef l2 = rig.App().GetDatabase()->GetRoot().ResolvePath("/game.sim.operative.classes.marine.levels.l2");
	ASSERT_TRUE(l2.IsValid());
	// The largest I32. It is written before the marine is added, so the squad already counts with
	// it.
	l2.SetI32("weight_capacity", 0x7fffffff);
	Prepare(true);
	ASSERT_EQ(static_cast<const ISimSquad*>(Squad())->GetWeightCapacity(), 0x7fffffff);
	const Rect frame(200, 600, 500, 80);
	UIEquipmentWeightsCtrl* pBar = new UIEquipmentWeightsCtrl(GetUIStyle("view_deploy.weights"));
	rig.Root().AddChild(pBar, String("weights"), frame);
	rig.RunFrame();
	const float rowH = 20.0f;
	size_t slots = 0;
	for (const test::SRigQuad& q : rig.Quads()) {
		// Slots are told from the other quads by the width of their icon alone, as their number is
		// not known beforehand.
		if (std::fabs(q.x1 - q.x0 - float(ICON_WEIGHT->GetWidth())) > 0.6f)
			continue;
		const float cy = (q.y0 + q.y1) / 2.0f;
		// A row may hang over the top or the bottom of the screen by up to its own height.
		EXPECT_GE(cy, -rowH);
		EXPECT_LE(cy, float(rig.GetHeight()) + rowH);
		++slots;
	}
	// On a screen 768 high, for example, this is 38 + 1 = 39 rows, so between 12 x 36 = 432 and 12
	// x 39 = 468 slots are accepted.
	const size_t rowsOnScreen = size_t(float(rig.GetHeight()) / rowH) + 1;
	// Rows cut by the screen's edges may be clipped away.
	EXPECT_GE(slots, 12u * (rowsOnScreen - 3));
	EXPECT_LE(slots, 12u * rowsOnScreen);
}

} // namespace
