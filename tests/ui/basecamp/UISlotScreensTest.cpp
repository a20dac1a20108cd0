// The station slots and the field hospital and treatment screens over the
// stations' campaign with tests/fixtures/ui/ui_slots.hxx laid over it: a
// hospital of four beds at capacity 2 whose slots "heal" 2, a treatment
// station whose slots evolve, cleanse, evolve, cleanse, and the barracks'
// wounded, banned, missing, tourist, top-level and exposed operatives.
// Screens open through "ui_show_station", drags go in as touches, and
// every line runs on the real simulation; lines are compared by tokens.
#include "engine/platform/EngineGameApp.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIArmory.h"
#include "game/ui/basecamp/UIArmoryCtrl.h"
#include "game/ui/basecamp/UIDeploymentStation.h"
#include "game/ui/basecamp/UIFieldHospital.h"
#include "game/ui/basecamp/UIOperativeList.h"
#include "game/ui/basecamp/UIOperativeSlot.h"
#include "game/ui/basecamp/UIStationCharacter.h"
#include "game/ui/basecamp/UIStationLayout.h"
#include "game/ui/basecamp/UITreatmentCenter.h"
#include "game/ui/controls/UIDragContainer.h"
#include "game/ui/operative/UIEquipmentCtrl.h"
#include "game/ui/operative/UIEquipmentItem.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/tutorial/UIDragTutorial.h"
#include "game/sim/content/SimItem.h"
#include "tests/ui/basecamp/UISlotsCampaign.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

// At the rig's 60 frames a second this is half a second, the time these tests give a view to open,
// close or turn its page before they look at it.
constexpr int kOpenFrames = 30;
using Tokens = std::vector<std::string>;

// The words of a console line, quoted ones unescaped.
Tokens LineTokens(const std::string& line) {
	// A semicolon becomes a token of its own, so `sim recall a 0;sim recall a 2` gives nine
	// tokens, and a test can compare several commands joined in one line as well as a single one.
	Tokens tokens;
	size_t i = 0;
	while (i < line.size()) {
		if (line[i] == ' ' || line[i] == ';') {
			if (line[i] == ';')
				tokens.push_back(";");
			++i;
			continue;
		}
		std::string word;
		if (line[i] == '"') {
			// A backslash takes the next character as it stands, so an escaped quote does not end
			// the word. A backslash that is the line's last character has nothing to escape and is
			// kept.
			for (++i; i < line.size() && line[i] != '"'; ++i)
				word += line[i] == '\\' && i + 1 < line.size() ? line[++i] : line[i];
			// Steps over the closing quote. When the quote was never closed, the index ends one
			// past the size, and the outer loop still stops because it tests for less than the
			// size.
			++i;
		} else {
			// The first character here is neither a space nor a semicolon, so at least one is
			// consumed and the outer loop always moves on. A quote in the middle of such a word is
			// kept as an ordinary character.
			while (i < line.size() && line[i] != ' ' && line[i] != ';')
				word += line[i++];
		}
		// Pushed even when the word is empty: a quoted empty argument must count as a token, since
		// several commands are expected to end in one.
		tokens.push_back(word);
	}
	return tokens;
}

// The tokens after the command word of each line of one UI command.
class CCommandSpy {
public:
	// The listener is given the address of this object, so the spy must stay in place while it is
	// registered and go before the database does. As a local of a test it is destroyed before the
	// fixture's rig.
	CCommandSpy(CDatabase* pDb, I32 id, const char* name) : m_pDb(pDb) {
		m_pDb->RegisterCommand(id, name, "", m_Listener, this, &CCommandSpy::OnCommand);
	}
	~CCommandSpy() { m_pDb->RemoveCommandListener(m_Listener); }
	void OnCommand(Event_UserCommand& e) {
		Tokens tokens;
		// Starts at 1 because argument 0 is the command word. An event without arguments still
		// adds an empty entry below, so the size of m_Lines counts the calls.
		for (UI32 i = 1; e.args && i < e.args->GetCount(); ++i)
			tokens.push_back((*e.args)[i].text.GetText());
		m_Lines.push_back(tokens);
	}
	CDatabase* m_pDb;
	TEventListener<Event_UserCommand> m_Listener;
	std::vector<Tokens> m_Lines;
};

// The point is in screen coordinates, as touches need it. Throughout these tests LocalToScreen
// gets false together with an item's frame, and true with a rectangle measured from the item's own
// corner.
Vec2f Centre(const IUIItem& item) {
	const Rect r = item.LocalToScreen(item.GetFrame(), false);
	return Vec2f(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
}

// Runs the real simulation and the real screens in one rig. A test prepares the campaign through
// pSim, opens a view by console line, acts by touches or direct calls, and then compares the
// recorded command lines with the simulation's state. The record keeps growing, so tests clear
// CommandsRun() just before the step they want to observe. Start replaces the campaign, so views
// and operatives fetched before it must be fetched again.
struct SlotScreens : ::testing::Test {
	// Wide enough that the slot bands keep their full size; the layout tests for small screens
	// start from these options and change the width and height.
	static test::SUIRigOptions Large() {
		test::SUIRigOptions options;
		options.m_iWidth = 2048;
		options.m_iHeight = 1536;
		options.m_bMixer = true;
		return options;
	}
	// The default argument lets the test framework build the fixture without arguments, while a
	// derived fixture can hand in another screen size.
	explicit SlotScreens(const test::SUIRigOptions& options = Large()) : rig(options) {}
	void SetUp() override {
		// A fatal failure here or inside Start keeps the framework from running the test body, so
		// the bodies may use rig and pSim without checking them again.
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		Start(1000);
	}
	// The campaign with the fixture over it and the funds given.
	void Start(I32 funds) {
		// Tests that loop over cases call Start with the last case's view still open. It is
		// closed, and its closing frames are run, before the campaign under it is replaced.
		if (IUIStationView* pOpen = rig.Gameplay().GetStationView()) {
			pOpen->BeginClose(true);
			rig.RunFrames(kOpenFrames);
		}
		pSim = test::StartSlotsCampaign(rig, funds);
		ASSERT_NE(pSim, nullptr);
		// The top bar has to be up before a station opens: it reserves the upper edge of the safe
		// area, against which the layout tests measure the bands.
		ASSERT_NE(rig.Gameplay().ShowTopBar(), nullptr);
	}
	// Gives null both when no view opened and when the open one is of another class, so one null
	// check in the test covers both. Asking for IUIStationView itself accepts any station.
	template <class T> T* Open(const char* line) {
		rig.Console(line);
		rig.RunFrames(kOpenFrames);
		IUIStationView* pView = rig.Gameplay().GetStationView();
		return pView && IsKindOf(pView, &T::s_ClassDesc) ? static_cast<T*>(pView) : nullptr;
	}
	UIFieldHospital* OpenHospital() { return Open<UIFieldHospital>("ui_show_station hospital"); }
	UITreatmentCenter* OpenTreatment() { return Open<UITreatmentCenter>("ui_show_station treatment"); }
	UIDeploymentStation* OpenDeployment(const char* line = "ui_show_station deployment dp_1") {
		return Open<UIDeploymentStation>(line);
	}
	// Has to be set before the deployment opens in the tests that use it, because the phase
	// decides how many operatives are needed and which button the page shows.
	void SetPhase(const char* phase) { pSim->GetCampaignNode().SetString("story_phase", phase); }
	// The index counts within the group, not within the station: slot 1 of the evolve group is the
	// station's slot 2. A missing group, a missing slot or one of another class gives null.
	UIOperativeSlot* Slot(UISlotGroup* pGroup, UI32 i) {
		IUISlotCtrl* pSlot = pGroup ? pGroup->GetSlot(i) : nullptr;
		return pSlot && IsKindOf(pSlot, &UIOperativeSlot::s_ClassDesc) ? static_cast<UIOperativeSlot*>(pSlot) : nullptr;
	}
	I32 Funds() const { return static_cast<const ISimulation*>(pSim)->GetResources().GetFunds(); }
	// The count lies in the simulation's UI node under the group's name, for example
	// "hospital_slots_successful_drops". A key that was never written reads as 0 here; HasDrops
	// tells the two apart.
	UI32 Drops(const char* group) {
		return pSim->GetUINode().GetUI32((std::string(group) + "_successful_drops").c_str(), 0);
	}
	bool HasDrops(const char* group) {
		// 12345 is a default that no test counts up to, so reading it back means that the key does
		// not exist.
		return pSim->GetUINode().GetUI32((std::string(group) + "_successful_drops").c_str(), 12345) != 12345;
	}
	// Matches at the start of the line only, and callers pass "sim " with its space so that a
	// longer word does not match. Commands joined by semicolons were run as one line and count as
	// one entry.
	std::vector<Tokens> Lines(const char* prefix) {
		std::vector<Tokens> lines;
		for (const std::string& line : rig.CommandsRun())
			if (line.rfind(prefix, 0) == 0)
				lines.push_back(LineTokens(line));
		return lines;
	}
	// Presses at the item's centre, pulls to the target's in steps and lets go.
	void Drag(const Vec2f& from, const Vec2f& to) {
		// The press is held for two frames before it moves, the pull takes twelve frames, and the
		// card rests on the target for three more before the release.
		rig.TouchDown(from.x, from.y);
		rig.RunFrames(2);
		for (int i = 1; i <= 12; ++i) {
			// Runs from 1/12 to exactly 1, so the last move lands on the target itself. A pull
			// from x 100 to x 220 moves 10 units a frame.
			const float t = float(i) / 12.0f;
			rig.TouchMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
			rig.RunFrame();
		}
		rig.RunFrames(3);
		rig.TouchUp(to.x, to.y);
		// One second for the dropped card to land or fly home, and for the commands of the drop to
		// take effect.
		rig.RunFrames(60);
	}
	// A missing card fails the test but leaves only this helper, so the caller's later checks
	// still run and report as well.
	void DragCard(UIOperativeList& list, const char* id, const IUIItem& target) {
		UIOperative* pCard = list.FindCard(String(id));
		ASSERT_NE(pCard, nullptr) << id;
		// The list may have to scroll to show the card. The centres are read only after the 40
		// frames, because a position taken during the scroll would put the press beside the card.
		list.EnsureVisible(pCard);
		rig.RunFrames(40);
		Drag(Centre(*pCard), Centre(target));
	}
	CSimOperative* Op(const char* id) { return pSim->FindOperative(id); }

	CUIRig rig;
	// Set by each Start; a copy of this pointer taken before a second Start refers to the former
	// campaign.
	CSimulation* pSim = nullptr;
};

// ---- the slots ---------------------------------------------------------------------------------------

TEST_F(SlotScreens, CellsSplitTheGroupAndOneCellTakesItAll) {
	// Two gaps of 20 leave 560 for three cells, 186.67 each; every next cell starts 206.67 further
	// right, at 206.67 and 413.33.
	const TArray<Rect> three = UISlotGroup::SplitCells(600.0f, 300.0f, 3, 20.0f);
	ASSERT_EQ(three.GetCount(), 3u);
	EXPECT_NEAR(three[0].x, 0.0f, 0.01f);
	EXPECT_NEAR(three[1].x, 206.67f, 0.01f);
	EXPECT_NEAR(three[2].x, 413.33f, 0.01f);
	EXPECT_NEAR(three[0].w, 186.67f, 0.01f);
	// With one cell there is no gap to take off, so it gets the whole 600. A count of zero gives
	// an empty array rather than a cell of no size.
	const TArray<Rect> one = UISlotGroup::SplitCells(600.0f, 300.0f, 1, 20.0f);
	ASSERT_EQ(one.GetCount(), 1u);
	EXPECT_EQ(one[0].w, 600.0f);
	EXPECT_EQ(UISlotGroup::SplitCells(600.0f, 300.0f, 0, 20.0f).GetCount(), 0u);
}

// A slot is open when its index is below the capacity and purchasable when its index is at most
// the capacity. At capacity 2 that opens slots 0 and 1 and offers slot 2, while slot 3 has to wait
// for the next upgrade.
TEST_F(SlotScreens, FacesFollowTheCapacityAndAnUpgradeOpensTheNextSlotAtOnce) {
	UIFieldHospital* pView = OpenHospital();
	ASSERT_NE(pView, nullptr);
	UISlotGroup* pSlots = pView->GetSlots();
	ASSERT_EQ(pSlots->GetChildCount(), 4u);
	EXPECT_EQ(pSlots->GetChild(3)->GetName(), String("slot_3"));
	const bool open[4] = {true, true, false, false}, purchasable[4] = {true, true, true, false};
	for (UI32 i = 0; i < 4; ++i) {
		EXPECT_EQ(Slot(pSlots, i)->IsOpen(), open[i]) << i;
		EXPECT_EQ(Slot(pSlots, i)->IsPurchasable(), purchasable[i]) << i;
		EXPECT_EQ(Slot(pSlots, i)->IsLocked(), !open[i]) << i;
	}
	// The command runs while the view is open, and only a single frame follows: the slots must
	// notice the new capacity of 3 without the view being opened again.
	rig.Console("sim upgrade_capacity hospital");
	rig.RunFrame();
	EXPECT_TRUE(Slot(pSlots, 2)->IsOpen());
	EXPECT_FALSE(Slot(pSlots, 3)->IsOpen());
	EXPECT_TRUE(Slot(pSlots, 3)->IsPurchasable());
}

TEST_F(SlotScreens, TapsOfferTheSlotOpenTheSheetOrShakeAndEveryPartOfTheOfferIsQuoted) {
	CCommandSpy offers(rig.App().GetDatabase(), UI_CMD_POPUP_UPGRADE_SLOT, "popup_upgrade_slot");
	// Assigned directly on the station before the view opens, so the slot shows an occupant
	// without a drag and without a recorded command line.
	ASSERT_TRUE(pSim->GetHospitalStation()->Assign(Op("sl_hurt"), 1));
	UIFieldHospital* pView = OpenHospital();
	ASSERT_NE(pView, nullptr);
	UISlotGroup* pSlots = pView->GetSlots();

	// An empty slot shakes for about 0.45 s with the refusal sound and haptic 5.
	UIOperativeSlot* pEmpty = Slot(pSlots, 0);
	const size_t haptics = rig.Haptics().size();
	rig.CommandsRun().clear();
	rig.Tap(Centre(*pEmpty).x, Centre(*pEmpty).y);
	// The blink starts close to 1 and runs down to 0; the slot's shake is read in the same frame,
	// while the blink is still near its start.
	EXPECT_GT(pEmpty->GetBlink(), 0.9f);
	EXPECT_NE(pEmpty->GetShake(), 0.0f);
	ASSERT_EQ(rig.Haptics().size(), haptics + 1);
	EXPECT_EQ(rig.Haptics().back(), "notification error"); // kind 5
	// 24 frames are 0.4 s, just short of the 0.45 s, so the blink must still be running. The next
	// six bring it to 0.5 s, when it must have stopped at exactly 0.
	rig.RunFrames(24);
	EXPECT_GT(pEmpty->GetBlink(), 0.0f);
	rig.RunFrames(6);
	EXPECT_EQ(pEmpty->GetBlink(), 0.0f);
	EXPECT_TRUE(rig.CommandsRun().empty());

	// The locked slot beyond answers nothing; each opened view would cover
	// the slots, so the other taps go to the slots themselves.
	Slot(pSlots, 3)->OnActivate(0);
	EXPECT_TRUE(rig.CommandsRun().empty());
	// The count is the one left by the empty slot's shake, so the far locked slot gave no haptic
	// either.
	EXPECT_EQ(rig.Haptics().size(), haptics + 1);

	// An occupied slot opens the sheet of its operative, by the operative's name and not by the
	// slot's index.
	Slot(pSlots, 1)->OnActivate(0);
	ASSERT_EQ(rig.CommandsRun().size(), 1u);
	EXPECT_EQ(LineTokens(rig.CommandsRun()[0]), (Tokens {"ui_show_op_sheet", "sl_hurt"}));

	Slot(pSlots, 2)->OnActivate(0);
	ASSERT_EQ(offers.m_Lines.size(), 1u);
	// The third argument is itself a line of two commands. It arrives as one argument only because
	// the offer quotes it; unquoted, the semicolon would end the offer there and run the refresh
	// at once. The empty last argument must survive in the same way.
	EXPECT_EQ(offers.m_Lines[0], (Tokens {"hospital", "heal", "sim upgrade_capacity hospital;ui_refresh_station", ""}));

	// Without the funds for the next bed, the first locked slot shakes.
	pSim->GetCampaignNode().FindChild("resources").SetI32("funds", 0);
	// The price is checked at the tap, not when the view opened: the same slot that made an offer
	// a moment ago now refuses, and the count of offers stays at 1.
	Slot(pSlots, 2)->OnActivate(0);
	EXPECT_EQ(offers.m_Lines.size(), 1u);
	EXPECT_GT(Slot(pSlots, 2)->GetBlink(), 0.9f);
}

TEST_F(SlotScreens, ADropFromTheBarracksRecallsThenAssignsAndCountsOnlyWhenTaken) {
	UIFieldHospital* pView = OpenHospital();
	ASSERT_NE(pView, nullptr);
	UIOperativeSlot* pSlot = Slot(pView->GetSlots(), 0);
	// The key must not exist yet, since a plain count of 0 could not show whether something had
	// already written it.
	EXPECT_FALSE(HasDrops("hospital_slots"));

	// Asked during the hover: yes, with nothing sent, played or counted.
	UIOperative* pCard = pView->GetOperativeList()->FindCard(String("sl_hurt"));
	ASSERT_NE(pCard, nullptr);
	// The smart pointer keeps the drag object alive across the call, as no real drag owns it here.
	TSmartPtr<UIDragOperative> spAsk(new UIDragOperative(pCard));
	rig.CommandsRun().clear();
	// With false as the second argument OnDrop only answers whether the card would be taken. It is
	// asked this way while a card hovers, so any side effect would be repeated from frame to
	// frame.
	EXPECT_TRUE(pSlot->OnDrop(spAsk, false));
	EXPECT_TRUE(rig.CommandsRun().empty());
	EXPECT_FALSE(HasDrops("hospital_slots"));

	const I32 funds = Funds();
	DragCard(*pView->GetOperativeList(), "sl_hurt", *pSlot);
	const std::vector<Tokens> sim = Lines("sim ");
	ASSERT_EQ(sim.size(), 2u);
	// The slot is emptied before it is filled, and the recall is sent even though bed 0 was empty.
	// The assign has to come second, or the recall would send the new patient straight back.
	EXPECT_EQ(sim[0], (Tokens {"sim", "recall", "hospital", "0"}));
	EXPECT_EQ(sim[1], (Tokens {"sim", "assign", "sl_hurt", "hospital", "0"}));
	EXPECT_EQ(Drops("hospital_slots"), 1u);
	EXPECT_EQ(Op("sl_hurt")->GetStation(), String("hospital"));
	// Taking a bed costs a fee, which the assign draws from the funds. A second assign for the
	// same bed would show up here and in the count of lines above.
	EXPECT_LT(Funds(), funds);
	ASSERT_NE(pSlot->GetOccupant(), nullptr);
	EXPECT_EQ(pSlot->GetOccupant()->GetName(), String("sl_hurt"));
	// The amount comes from the fixture's "heal" command for this station, not from the operative.
	EXPECT_EQ(pSlot->GetHealAmount(), 2);
	EXPECT_FALSE(IUIDragContainer::IsDragging());

	// A second operative in another bed raises the same counter: it belongs to the group, not to
	// the single slot.
	DragCard(*pView->GetOperativeList(), "sl_worse", *Slot(pView->GetSlots(), 1));
	EXPECT_EQ(Drops("hospital_slots"), 2u);
}

// Whether a card is taken depends on the station that the card read when it was made, compared
// without regard to case. The slot's own occupant is refused, so that a card let go over its own
// slot causes no recall and no new fee.
TEST_F(SlotScreens, ASlotTakesOnlyOperativesWaitingInTheBarracksAndNeverItsOwnCard) {
	ASSERT_TRUE(pSim->GetHospitalStation()->Assign(Op("sl_worse"), 1));
	UIFieldHospital* pView = OpenHospital();
	ASSERT_NE(pView, nullptr);
	UIOperativeSlot* pOpen = Slot(pView->GetSlots(), 0);
	UIOperativeSlot* pTaken = Slot(pView->GetSlots(), 1);
	struct SCase {
		const char* name;
		const char* station; // the card's operative's station as the card read it
		bool bOwnCard;
		bool bTaken;
	} const cases[] = {
		{"barracks", "barracks", false, true},
		{"any case", "BARRACKS", false, true},
		{"another station", "armory", false, false},
		{"its own card", nullptr, true, false},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		rig.CommandsRun().clear();
		TSmartPtr<UIOperative> spCard;
		if (c.bOwnCard) {
			spCard = pTaken->GetOccupant();
		} else {
			CSimOperative* pOp = Op("sl_hurt");
			// The station is changed only while the card is made and put back right after. The
			// operative is in the barracks again when the slot is asked, so the refusal for
			// "armory" can come only from what the card remembers.
			DBRef(pOp).SetString("station", c.station);
			spCard = CreateOperativeCard(pOp, 0x58, String());
			DBRef(pOp).SetString("station", "barracks");
		}
		ASSERT_NE(spCard.Get(), nullptr);
		TSmartPtr<UIDragOperative> spDrag(new UIDragOperative(spCard));
		IUISlotCtrl* pTarget = c.bOwnCard ? static_cast<IUISlotCtrl*>(pTaken) : pOpen;
		EXPECT_EQ(pTarget->OnDrop(spDrag, false), c.bTaken);
		// These are questions, not drops, so no case may send a line, whether its answer is yes or
		// no.
		EXPECT_TRUE(rig.CommandsRun().empty());
	}
	// A locked slot takes nothing.
	TSmartPtr<UIDragOperative> spDrag(new UIDragOperative(CreateOperativeCard(Op("sl_hurt"), 0x58, String())));
	// Slot 2 is the first one beyond the capacity of 2. The card is one that slot 0 took in the
	// table above, so the lock alone makes the difference.
	EXPECT_FALSE(Slot(pView->GetSlots(), 2)->OnDrop(spDrag, false));
}

TEST_F(SlotScreens, AnOccupantDraggedOntoTheListIsRecalledOnceAndAFlightBackSendsNothing) {
	ASSERT_TRUE(pSim->GetHospitalStation()->Assign(Op("sl_worse"), 0));
	UIFieldHospital* pView = OpenHospital();
	ASSERT_NE(pView, nullptr);
	UIOperativeSlot* pSlot = Slot(pView->GetSlots(), 0);
	ASSERT_NE(pSlot->GetOccupant(), nullptr);

	// Let go over nothing that takes it: the card flies home.
	rig.CommandsRun().clear();
	// The card leaves the slot during the drag, yet the simulation hears nothing of it. The slot
	// has to show its occupant again after the flight, with the bed held all the time.
	Drag(Centre(*pSlot), Vec2f(1900.0f, 80.0f));
	EXPECT_TRUE(Lines("sim ").empty());
	EXPECT_NE(pSlot->GetOccupant(), nullptr);
	EXPECT_FALSE(pSlot->IsBeingDragged());

	Drag(Centre(*pSlot), Centre(*pView->GetOperativeList()));
	const std::vector<Tokens> sim = Lines("sim ");
	// Both the slot the card left and the list that received it take part in this drop, but the
	// operative may be recalled only once.
	ASSERT_EQ(sim.size(), 1u);
	EXPECT_EQ(sim[0], (Tokens {"sim", "recall", "hospital", "0"}));
	EXPECT_EQ(pSlot->GetOccupant(), nullptr);
	EXPECT_EQ(Op("sl_worse")->GetStation(), String("barracks"));
}

TEST_F(SlotScreens, ReopeningAScreenWithOccupiedSlotsChangesNothing) {
	// A fee that today's funds could not pay again must not cost the bed.
	ASSERT_TRUE(pSim->GetHospitalStation()->Assign(Op("sl_worse"), 0));
	// Emptied after the assign, so the fee has been paid and could not be paid a second time. If
	// opening the view filled its slots through recall and assign, the patient would lose the bed.
	pSim->GetCampaignNode().FindChild("resources").SetI32("funds", 0);
	rig.CommandsRun().clear();
	UIFieldHospital* pView = OpenHospital();
	ASSERT_NE(pView, nullptr);
	EXPECT_TRUE(Lines("sim ").empty());
	EXPECT_EQ(Funds(), 0);
	const ISimStation* pHospital = pSim->GetHospitalStation();
	// Checked in the simulation as well as in the slot below, because the view could show a
	// patient whom the station no longer holds.
	EXPECT_EQ(pHospital->GetOperative(0), Op("sl_worse"));
	UIOperativeSlot* pSlot = Slot(pView->GetSlots(), 0);
	ASSERT_NE(pSlot->GetOccupant(), nullptr);
	EXPECT_EQ(pSlot->GetOccupant()->GetName(), String("sl_worse"));
	EXPECT_EQ(pSlot->GetHealAmount(), 2);
	// The flash belongs to a fresh placement; a slot filled while its screen opens must not play
	// it.
	EXPECT_EQ(pSlot->GetSlotFlash(), 0.0f);
}

// The round command is matched with its case: "heal" gives the amount 2, "Heal" gives 0. This
// differs from the station name on a card, where case does not matter.
TEST_F(SlotScreens, TheRoundCommandSetsHealOnlyForItsExactNameAndIndicesAreWrittenWhole) {
	CSimStation* pHospital = pSim->GetHospitalStation();
	ASSERT_TRUE(pHospital->Assign(Op("sl_worse"), 0));
	const DBRef def = rig.App().GetDatabase()->GetRoot().ResolvePath("/game.sim.basecamp.stations.hospital");
	struct SCase {
		const char* command;
		I32 heal;
		bool bEvolve;
	} const cases[] = {{"heal", 2, false}, {"Heal", 0, false}, {"evolve", 0, true}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.command);
		def.SetString("round_command_slot", c.command);
		// A new slot is built for each case, after the definition has changed, and stands alone
		// without a view or a group around it.
		TSmartPtr<UIOperativeSlot> spSlot(new UIOperativeSlot(nullptr, pHospital, 0, 0x1000, DBRef(), nullptr));
		spSlot->Place(Rect(0, 0, 200, 300), String());
		EXPECT_EQ(spSlot->GetHealAmount(), c.heal);
		EXPECT_EQ(spSlot->IsEvolve(), c.bEvolve);
	}
	// Put back so that the slot built next works with the fixture's own command again.
	def.SetString("round_command_slot", "heal");
	// Index 10 lies beyond the four beds on purpose: only an index of two digits shows that the
	// line carries the whole number and not a single character.
	TSmartPtr<UIOperativeSlot> spTen(new UIOperativeSlot(nullptr, pHospital, 10, 0, DBRef(), nullptr));
	rig.CommandsRun().clear();
	// Clearing a slot that holds nobody still sends its recall, which is why a drop on an empty
	// bed gives two lines.
	spTen->SetOccupant(nullptr);
	ASSERT_EQ(Lines("sim ").size(), 1u);
	EXPECT_EQ(Lines("sim ")[0], (Tokens {"sim", "recall", "hospital", "10"}));
}

// ---- the field hospital ------------------------------------------------------------------------------

TEST_F(SlotScreens, TheHospitalListsTheWoundedMostWoundedFirstAndShowsTheHandForThreeDrops) {
	UIFieldHospital* pView = OpenHospital();
	ASSERT_NE(pView, nullptr);
	std::vector<std::string> names;
	UIOperativeList* pList = pView->GetOperativeList();
	for (UI32 i = 0; i < pList->GetChildCount(); ++i)
		names.push_back(pList->GetChild(i)->GetName().GetText());
	// Healthy operatives are left out, but the banned one is listed although the hospital will
	// refuse him: the refusal comes at the drop, with a hint that gives the reason.
	EXPECT_EQ(names, (std::vector<std::string> {"sl_worse", "sl_banned", "sl_hurt"}));
	EXPECT_TRUE(pView->WantsDragTutorial());

	for (UI32 drops : {1u, 2u, 3u}) {
		SCOPED_TRACE(drops);
		Start(1000);
		// Written after Start, since the counter is kept in the simulation and a new campaign has
		// its own, and before the view opens. Counts of 1 and 2 still show the hand, 3 does not.
		pSim->GetUINode().SetUI32("hospital_slots_successful_drops", drops);
		pView = OpenHospital();
		ASSERT_NE(pView, nullptr);
		EXPECT_EQ(pView->WantsDragTutorial(), drops <= 2);
	}
}

// AllowDrop is asked directly here, without a touch, so each case sees only the view's own rule
// and the hint that goes with it. A healthy operative is refused silently.
TEST_F(SlotScreens, TheHospitalRefusesBannedAndUnpaidOperativesWithAHint) {
	struct SCase {
		const char* name;
		I32 funds;
		const char* id;
		const char* group; // the slot's group's name
		bool bAllowed;
		const char* hint; // "" for none
	} const cases[] = {
		{"paid", 1000, "sl_hurt", "hospital_slots", true, ""},
		{"banned", 1000, "sl_banned", "hospital_slots", false, "tut_hospital_refuse"},
		{"unpaid", 0, "sl_hurt", "hospital_slots", false, "tut_hospital_no_funds"},
		{"another group", 0, "sl_hurt", "other_slots", true, ""},
		{"nobody to heal", 1000, "sl_fine", "hospital_slots", false, ""},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		Start(c.funds);
		UIFieldHospital* pView = OpenHospital();
		ASSERT_NE(pView, nullptr);
		UIOperativeSlot* pSlot = Slot(pView->GetSlots(), 0);
		// The same view, station and slot index, but in a group with another name. The hospital's
		// rules hold only for its own group, so even funds of 0 do not stop this drop.
		if (std::string(c.group) != "hospital_slots") {
			IUIItem* pOther = pView->AddChild(new UISlotGroup, String(c.group), Rect(0, 0, 300, 300));
			pSlot = static_cast<UIOperativeSlot*>(pOther->AddChild(
				new UIOperativeSlot(pView, pSim->GetHospitalStation(), 0, 0x1000, DBRef(), nullptr), String("slot_0"),
				Rect(0, 0, 300, 300)));
		}
		TSmartPtr<UIDragOperative> spDrag(new UIDragOperative(CreateOperativeCard(Op(c.id), 0x58, String())));
		rig.CommandsRun().clear();
		EXPECT_EQ(pView->AllowDrop(pSlot, spDrag), c.bAllowed);
		const std::vector<Tokens> hints = Lines("set_station_hint");
		// Looks at the first character: an empty string stands for a case that must send no hint
		// at all.
		if (*c.hint) {
			ASSERT_EQ(hints.size(), 1u);
			EXPECT_EQ(hints[0], (Tokens {"set_station_hint", "hospital", c.hint}));
		} else {
			EXPECT_TRUE(hints.empty());
		}
	}
}

TEST_F(SlotScreens, ARefusedDropFliesBackAndLeavesTheSlotEmpty) {
	UIFieldHospital* pView = OpenHospital();
	ASSERT_NE(pView, nullptr);
	UIOperativeSlot* pSlot = Slot(pView->GetSlots(), 0);
	// The same refusal as in the table, this time through real touches, to show that the slot asks
	// its view before it sends anything.
	DragCard(*pView->GetOperativeList(), "sl_banned", *pSlot);
	EXPECT_TRUE(Lines("sim ").empty());
	EXPECT_EQ(pSlot->GetOccupant(), nullptr);
	EXPECT_EQ(Op("sl_banned")->GetStation(), String("barracks"));
	// One hint for the whole gesture, although the card rested over the slot for several frames
	// before the release.
	EXPECT_EQ(Lines("set_station_hint").size(), 1u);
	EXPECT_FALSE(IUIDragContainer::IsDragging());
}

// ---- the treatment centre ------------------------------------------------------------------------------

TEST_F(SlotScreens, TreatmentSlotsSplitByKindShareTheBandAndKeepTheirStationIndices) {
	UITreatmentCenter* pView = OpenTreatment();
	ASSERT_NE(pView, nullptr);
	UISlotGroup* pEvolve = pView->GetEvolveSlots();
	UISlotGroup* pCleanse = pView->GetCleanseSlots();
	ASSERT_EQ(pEvolve->GetChildCount(), 2u);
	ASSERT_EQ(pCleanse->GetChildCount(), 2u);
	EXPECT_EQ(pEvolve->GetName(), String("evolve_slots"));
	EXPECT_EQ(pCleanse->GetName(), String("cleanse_slots"));
	// Each group numbers its children from slot_0, but the slots keep the station's indices,
	// because the commands they send address the station. The second evolve slot is therefore
	// named slot_1 and has index 2.
	const UI32 evolveAt[2] = {0, 2}, cleanseAt[2] = {1, 3};
	for (UI32 i = 0; i < 2; ++i) {
		String name;
		name.Format("slot_%u", unsigned(i));
		EXPECT_EQ(pEvolve->GetChild(i)->GetName(), name);
		EXPECT_EQ(pCleanse->GetChild(i)->GetName(), name);
		EXPECT_EQ(Slot(pEvolve, i)->GetIndex(), evolveAt[i]);
		EXPECT_EQ(Slot(pCleanse, i)->GetIndex(), cleanseAt[i]);
	}
	const Rect& e = pEvolve->GetFrame();
	const Rect& c = pCleanse->GetFrame();
	// Two slots of either kind share the band equally: 463 + 14 + 463 makes the full 940, with 14
	// as the gap between the groups.
	EXPECT_EQ(e.w, 463.0f);
	EXPECT_EQ(c.w, 463.0f);
	EXPECT_EQ(c.x - (e.x + e.w), 14.0f);
	EXPECT_EQ(e.h, 350.0f);

	// One kind only: it takes the whole band, the other is 0 wide.
	const DBRef def = rig.App().GetDatabase()->GetRoot().ResolvePath("/game.sim.basecamp.stations.treatment");
	// Slots 1 and 3 were the cleansing ones. The command is changed in the station and in each
	// child of its efficiency node too, so that no level still says "cleanse".
	for (const char* key : {"round_command_slot1", "round_command_slot3"}) {
		def.SetString(key, "evolve");
		for (I32 i = 0; i < def.FindChild("efficiency").GetChildCount(); ++i)
			def.FindChild("efficiency").GetChild(i).SetString(key, "evolve");
	}
	// Closed and opened again, because the groups have to be built anew from the changed commands.
	pView->BeginClose(true);
	rig.RunFrames(kOpenFrames);
	pView = OpenTreatment();
	ASSERT_NE(pView, nullptr);
	EXPECT_EQ(pView->GetEvolveSlots()->GetChildCount(), 4u);
	EXPECT_EQ(pView->GetCleanseSlots()->GetChildCount(), 0u);
	// The gap goes together with the second group: all 940 units belong to the four evolve slots.
	// The empty group still exists, so GetCleanseSlots stays usable.
	EXPECT_EQ(pView->GetEvolveSlots()->GetFrame().w, 940.0f);
	EXPECT_EQ(pView->GetCleanseSlots()->GetFrame().w, 0.0f);
}

TEST_F(SlotScreens, TreatmentHintsSayWhyAnOperativeCannotEvolveOrBeCleansed) {
	UITreatmentCenter* pView = OpenTreatment();
	ASSERT_NE(pView, nullptr);
	struct SCase {
		const char* id;
		bool bEvolveSlot;
		bool bAllowed;
		const char* hint;
	} const cases[] = {
		{"sl_ready", true, true, ""},
		{"sl_top", true, false, "tut_spa_evolve_max_level"},
		{"sl_fine", true, false, "tut_spa_evolve_no_exp"},
		{"sl_clean", false, false, "tut_spa_cleanse_no_exp"},
		{"sl_top", false, true, ""},
		{"sl_mia", true, false, ""},
		{"sl_ready", false, false, ""},
	};
	// The same operative can get opposite answers: sl_top has no level left to gain but may be
	// cleansed, and sl_ready may evolve but is refused for cleansing. The missing operative is
	// refused without a hint.
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string(c.id) + (c.bEvolveSlot ? " on evolve" : " on cleanse"));
		UIOperativeSlot* pSlot = Slot(c.bEvolveSlot ? pView->GetEvolveSlots() : pView->GetCleanseSlots(), 0);
		TSmartPtr<UIDragOperative> spDrag(new UIDragOperative(CreateOperativeCard(Op(c.id), 0x58, String())));
		rig.CommandsRun().clear();
		EXPECT_EQ(pView->AllowDrop(pSlot, spDrag), c.bAllowed);
		const std::vector<Tokens> hints = Lines("set_station_hint");
		if (*c.hint) {
			ASSERT_EQ(hints.size(), 1u);
			EXPECT_EQ(hints[0], (Tokens {"set_station_hint", "treatment", c.hint}));
		} else {
			EXPECT_TRUE(hints.empty());
		}
	}
	// Another station: restriction 9, refused without a hint.
	DBRef(Op("sl_ready")).SetString("station", "armory");
	// The card is made after the station has changed, since it keeps the station it reads at that
	// moment.
	TSmartPtr<UIDragOperative> spAway(new UIDragOperative(CreateOperativeCard(Op("sl_ready"), 0x58, String())));
	rig.CommandsRun().clear();
	EXPECT_FALSE(pView->AllowDrop(Slot(pView->GetEvolveSlots(), 0), spAway));
	EXPECT_TRUE(Lines("set_station_hint").empty());
}

// The sums come to 1109, 568, 105, 39 and 9. The bonuses of 1000 and 500 are larger than the
// exposures of up to 100 seen here, so an evolvable operative stays ahead of a sick one and both
// ahead of the rest, whatever their exposure.
TEST_F(SlotScreens, TreatmentListsTheBarracksEvolvableFirstThenTheSickThenByExposure) {
	UITreatmentCenter* pView = OpenTreatment();
	ASSERT_NE(pView, nullptr);
	struct SCase {
		const char* id;
		I32 key;
	} const cases[] = {
		{"sl_ready", 1000 + 100 - 1 + 10}, // evolvable
		{"sl_sick", 500 + 60 - 2 + 10},	   // exposure-sick
		{"sl_top", 100 - 5 + 10},		   // top level, exposure full
		{"sl_fine", 30 - 1 + 10},
		{"sl_hurt", 0 - 1 + 10},
	};
	UIOperativeList* pList = pView->GetOperativeList();
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.id);
		UIOperative* pCard = pList->FindCard(String(c.id));
		ASSERT_NE(pCard, nullptr);
		EXPECT_EQ(UITreatmentCenter::GetSortKey(pCard), c.key);
	}
	// The keys alone would not show that the list uses them, so the order of the first two cards
	// is checked as well.
	EXPECT_EQ(pList->GetChild(0)->GetName(), String("sl_ready"));
	EXPECT_EQ(pList->GetChild(1)->GetName(), String("sl_sick"));
	EXPECT_EQ(pList->FindCard(String("sl_mia")), nullptr);
	EXPECT_EQ(pList->FindCard(String("sl_tourist")), nullptr);
}

// ---- the deployment ------------------------------------------------------------------------------------

TEST_F(SlotScreens, TheDeploymentPreparesTheDropAndContinuesOnlyWithEnoughOperativesAndADropPoint) {
	// Two conditions are varied separately: the least number of operatives that the phase asks
	// for, and the drop point in the opening line. Where the phase needs nobody, the button is
	// called "deploy" instead of "gear_up", but it still waits for a drop point.
	struct SCase {
		const char* name;
		const char* phase;
		const char* line;
		UI32 placed;
		const char* button;
		bool bEnabled;
	} const cases[] = {
		{"below the least", "ui_slots_min2", "ui_show_station deployment dp_1", 1, "gear_up", false},
		{"at the least", "ui_slots_min2", "ui_show_station deployment dp_1", 2, "gear_up", true},
		{"no drop point", "ui_slots_min2", "ui_show_station deployment", 2, "gear_up", false},
		{"none needed", "ui_slots_skip", "ui_show_station deployment dp_1", 0, "deploy", true},
		{"none needed, no drop point", "ui_slots_skip", "ui_show_station deployment", 0, "deploy", false},
	};
	const char* const ids[] = {"sl_fine", "sl_ready"};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		Start(1000);
		// Comes after Start, which brings in a new campaign node, and before the view opens and
		// reads the phase.
		SetPhase(c.phase);
		rig.CommandsRun().clear();
		UIDeploymentStation* pView = OpenDeployment(c.line);
		ASSERT_NE(pView, nullptr);
		ASSERT_FALSE(rig.CommandsRun().empty());
		// The view prepares the deployment before it does anything else, so its line must be the
		// first one recorded.
		EXPECT_EQ(LineTokens(rig.CommandsRun()[0]).at(1), "prepare_deploy");
		ASSERT_EQ(pView->GetSlots()->GetChildCount(), 3u);
		// Placed by real drags while the view is open, so the button has to follow the slots as
		// they fill. The list of ids has two entries, which limits `placed` to 2.
		for (UI32 i = 0; i < c.placed; ++i)
			DragCard(*pView->GetOperativeList(), ids[i], *Slot(pView->GetSlots(), i));
		UINextButtonCtrl* pNext = pView->GetContinueButton();
		ASSERT_NE(pNext, nullptr);
		EXPECT_EQ(pNext->GetName(), String(c.button));
		EXPECT_EQ(pNext->IsEnabled(), c.bEnabled);
	}
	// The record is still that of the last case, which has no drop point. The line must then carry
	// a quoted empty argument, not leave the argument out.
	EXPECT_EQ(LineTokens(rig.CommandsRun()[0]), (Tokens {"sim", "prepare_deploy", ""}));
}

TEST_F(SlotScreens, DeployHandsTheDropPointOnAndGearUpTurnsThePage) {
	UIDeploymentStation* pView = OpenDeployment();
	ASSERT_NE(pView, nullptr);
	EXPECT_EQ(pView->GetDropPoint(), String("dp_1"));
	EXPECT_EQ(pView->GetDisplayName(), String("deploy_page0_title"));
	IUIItem* pGearUp = pView->GetContinueButton();
	ASSERT_NE(pGearUp, nullptr);
	rig.CommandsRun().clear();
	// The event is handed to the view directly instead of by a tap, and no operative is placed in
	// this test; it is about the page and the lines only.
	pView->OnCtrlEvent(static_cast<IUICtrl*>(pGearUp), 0);
	rig.RunFrames(kOpenFrames);
	EXPECT_EQ(pView->GetCurrentPage(), 1u);
	EXPECT_EQ(pView->GetDisplayName(), String("deploy_page1_title"));
	EXPECT_GE(pView->GetEquipment()->GetRevealCount(), 1u);
	// Turning to the gear page is a matter of the view alone; nothing is sent to the simulation
	// until deploy is pressed.
	EXPECT_TRUE(rig.CommandsRun().empty());

	IUIItem* pDeploy = pView->GetPage(1)->FindChild(String("deploy"));
	ASSERT_NE(pDeploy, nullptr);
	pView->OnCtrlEvent(static_cast<IUICtrl*>(pDeploy), 0);
	ASSERT_EQ(rig.CommandsRun().size(), 1u);
	// The drop point given when the view was opened comes out unchanged as the argument of the
	// world map's command.
	EXPECT_EQ(LineTokens(rig.CommandsRun()[0]), (Tokens {"ui_worldmap_deploy", "dp_1"}));
	EXPECT_TRUE(pSim->GetUINode().GetBool("show_round_output", false));
}

TEST_F(SlotScreens, BackRefundsTheGearOnPageOneAndRecallsTheSquadAfterTheWipeOnPageZero) {
	UIDeploymentStation* pView = OpenDeployment();
	ASSERT_NE(pView, nullptr);
	CSimStation* pDeployment = pSim->GetDeploymentStation();
	// Slots 0 and 2 are filled and slot 1 stays empty, so the recall line expected below shows
	// that empty slots are skipped and that the indices are the station's.
	ASSERT_TRUE(pDeployment->Assign(Op("sl_fine"), 0));
	ASSERT_TRUE(pDeployment->Assign(Op("sl_ready"), 2));
	// The items are written straight into the squad's node. Only the lines matter here, so the
	// names need not be items that could be bought.
	const DBRef items = DBRef(pSim->GetSquad()).GetOrCreateChild("items");
	items.GetOrCreateChild("A").SetUI32("count", 2);
	items.GetOrCreateChild("B").SetUI32("count", 1);

	pView->SetPage(1);
	rig.RunFrames(kOpenFrames);
	ASSERT_EQ(pView->GetCurrentPage(), 1u);
	rig.CommandsRun().clear();
	// True means that the view has used the back press itself. On the gear page this leads to the
	// first page and does not close the view.
	EXPECT_TRUE(pView->OnBack());
	ASSERT_EQ(rig.CommandsRun().size(), 1u);
	// One refund for each unit, so the count of 2 for A gives two commands, and all of them go out
	// joined in a single line.
	EXPECT_EQ(LineTokens(rig.CommandsRun()[0]),
		(Tokens {"sim", "refund", "A", ";", "sim", "refund", "A", ";", "sim", "refund", "B"}));
	rig.RunFrames(kOpenFrames);
	EXPECT_EQ(pView->GetCurrentPage(), 0u);
	EXPECT_EQ(pView->GetDisplayName(), String("deploy_page0_title"));

	rig.CommandsRun().clear();
	EXPECT_TRUE(pView->OnBack());
	// Back on the first page starts the closing at once but holds the recalls until it has
	// finished; sent earlier, they would empty the slots while the player still sees them.
	EXPECT_TRUE(Lines("sim ").empty()) << "the recalls wait for the wipe-out";
	rig.RunFrames(kOpenFrames);
	EXPECT_EQ(rig.Gameplay().GetStationView(), nullptr);
	const std::vector<Tokens> recalls = Lines("sim ");
	ASSERT_EQ(recalls.size(), 1u);
	// Both recalls travel in one line, which is why the list of lines has a single entry.
	EXPECT_EQ(recalls[0], (Tokens {"sim", "recall", "deployment", "0", ";", "sim", "recall", "deployment", "2"}));
	EXPECT_EQ(Op("sl_fine")->GetStation(), String("barracks"));
	EXPECT_EQ(Op("sl_ready")->GetStation(), String("barracks"));
}

TEST_F(SlotScreens, GearingUpBuysWithTheCardsAndBackSellsEverythingAgain) {
	UIDeploymentStation* pView = OpenDeployment();
	ASSERT_NE(pView, nullptr);
	// The drop point stands for one the world map offers.
	pSim->GetCampaignNode().SetString("deploy_dp", "dp_1");
	CSimStation* pDeployment = pSim->GetDeploymentStation();
	ASSERT_TRUE(pDeployment->Assign(Op("sl_fine"), 0));
	ASSERT_TRUE(pDeployment->Assign(Op("sl_ready"), 1));
	// Read after the two assigns, so that the comparisons below measure the gear alone.
	const I32 funds = Funds();
	const ISimSquad* pSquad = pSim->GetSquad();
	// The purchases below fill six units of weight. With less capacity some of the taps would be
	// refused, and the later sums would fail for the wrong reason.
	ASSERT_GE(pSquad->GetWeightCapacity(), 6);
	pView->OnCtrlEvent(static_cast<IUICtrl*>(pView->GetContinueButton()), 0);
	rig.RunFrames(kOpenFrames);
	ASSERT_EQ(pView->GetCurrentPage(), 1u);
	UIEquipmentCtrl* pList = pView->GetEquipment();
	ASSERT_NE(pList, nullptr);
	for (const char* name : {"medkit", "rations", "emergency_extraction", "flare"})
		EXPECT_NE(pList->FindChild(String(name)), nullptr) << name;
	EXPECT_GE(pList->GetRevealCount(), 1u);

	// Taps the centre of the card's own rectangle inside the item, not the centre of the whole
	// item. The name must be in the list, as the lambda does not check for null.
	auto tapCard = [&](const char* name) {
		auto* pItem = static_cast<UIEquipmentItem*>(pList->FindChild(String(name)));
		const Rect card = pItem->LocalToScreen(pItem->GetCardRect(), true);
		rig.Tap(card.x + card.w / 2.0f, card.y + card.h / 2.0f);
		rig.RunFrames(2);
	};
	rig.CommandsRun().clear();
	tapCard("medkit");
	tapCard("medkit");
	tapCard("flare");
	const std::vector<Tokens> bought = Lines("sim ");
	ASSERT_EQ(bought.size(), 3u);
	EXPECT_EQ(bought[2], (Tokens {"sim", "outfit", "flare"}));
	const I32 medkit = I32(pSim->FindItem("medkit")->GetCost()), flare = I32(pSim->FindItem("flare")->GetCost());
	// Two medkits and one purchase of flares were paid for. That one price brings two flares, as
	// the count below shows.
	EXPECT_EQ(Funds(), funds - 2 * medkit - flare);
	EXPECT_EQ(pSquad->GetItemCount("medkit", false), 2u);
	EXPECT_EQ(pSquad->GetItemCount("flare", false), 2u) << "two flares a purchase";

	// The quantity's plus and minus buy and sell once their press has shown.
	auto tapButton = [&](const char* item, const char* button) {
		IUIItem* pButton = pList->FindChild(String(item))->FindChild(String("q"))->FindChild(String(button));
		// Measured from the button's own corner, hence the rectangle at 0, 0 and the true, unlike
		// a frame, which goes with false.
		const Rect r = pButton->LocalToScreen(Rect(0.0f, 0.0f, pButton->GetFrame().w, pButton->GetFrame().h), true);
		rig.Tap(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
		rig.RunFrames(kOpenFrames);
	};
	// One up and one down again: the count goes from 2 to 3 and back, so the weight and the funds
	// checked later are those from before this pair.
	tapButton("medkit", "plus");
	EXPECT_EQ(pSquad->GetItemCount("medkit", false), 3u);
	tapButton("medkit", "minus");
	EXPECT_EQ(pSquad->GetItemCount("medkit", false), 2u);
	// The squad page's hand points at nothing over the gear.
	auto* pHand = static_cast<UIDragTutorial*>(rig.Root().FindChild(String("drag_tutorial")));
	ASSERT_NE(pHand, nullptr);
	EXPECT_EQ(pHand->GetFade(), 0.0f);
	EXPECT_EQ(pSquad->GetCarriedWeight(), 6u) << "six weight slots filled";

	rig.CommandsRun().clear();
	EXPECT_TRUE(pView->OnBack());
	// All refunds go out in one joined line, however many units are returned.
	EXPECT_EQ(Lines("sim ").size(), 1u);
	rig.RunFrames(kOpenFrames);
	EXPECT_EQ(pView->GetCurrentPage(), 0u);
	// Everything is sold back at its full price, the pair of flares included, so the funds return
	// exactly to the value read before the first purchase.
	EXPECT_EQ(Funds(), funds);
	EXPECT_EQ(pSquad->GetCarriedWeight(), 0u);
}

// A control whose name starts with "slot_", in any case, reports a slot event, which the view
// consumes without running a line. The bare name "slot" has no underscore and is run like any
// other control's name.
TEST_F(SlotScreens, SlotEventsAreNamedSlotInAnyCaseAndPlacedOperativesLeaveTheList) {
	UIDeploymentStation* pView = OpenDeployment();
	ASSERT_NE(pView, nullptr);
	struct SCase {
		const char* name;
		bool bSlotEvent;
	} const cases[] = {{"SLOT_3", true}, {"slot_0", true}, {"slot", false}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		IUICtrl* pCtrl = static_cast<IUICtrl*>(pView->AddChild(new IUICtrl(pView), String(c.name), Rect()));
		rig.CommandsRun().clear();
		// The result is 1 in all three cases, so it cannot tell a slot event from another; the
		// recorded lines do that.
		EXPECT_EQ(pView->OnCtrlEvent(pCtrl, 0), 1);
		// The station view runs a control's name as a line; a slot event does not.
		EXPECT_EQ(rig.CommandsRun().empty(), c.bSlotEvent);
	}
	DragCard(*pView->GetOperativeList(), "sl_fine", *Slot(pView->GetSlots(), 0));
	EXPECT_EQ(Op("sl_fine")->GetStation(), String("deployment"));
	UIOperative* pCard = pView->GetOperativeList()->FindCard(String("sl_fine"));
	// Two outcomes are right: the card is already gone from the list, or it is still fading out
	// after the drop.
	EXPECT_TRUE(!pCard || pCard->GetAnimState() == OPANIM_FADE_OUT);
	ASSERT_NE(Slot(pView->GetSlots(), 0)->GetOccupant(), nullptr);
	// In the deployment the group is called "deploy_slots"; the counter follows the name of the
	// group, not that of the station.
	EXPECT_EQ(Drops("deploy_slots"), 1u);
}

TEST_F(SlotScreens, TheDeploymentShowsTheHandForFiveDrops) {
	for (UI32 drops : {0u, 4u, 5u}) {
		SCOPED_TRACE(drops);
		Start(1000);
		// Set on the new campaign before the view opens. Counts of 0 and 4 still show the hand and
		// 5 ends it, later than in the hospital, where 3 is enough.
		pSim->GetUINode().SetUI32("deploy_slots_successful_drops", drops);
		UIDeploymentStation* pView = OpenDeployment();
		ASSERT_NE(pView, nullptr);
		EXPECT_EQ(pView->WantsDragTutorial(), drops <= 4);
	}
}

struct SlotScreensNarrow : SlotScreens {
	static test::SUIRigOptions Narrow() {
		// Starts from the large options, so the mixer stays on and just the screen size differs.
		test::SUIRigOptions options = Large();
		options.m_iWidth = 1024;
		options.m_iHeight = 768;
		return options;
	}
	SlotScreensNarrow() : SlotScreens(Narrow()) {}
};

// On a screen narrower than about 1300 the deploy slots start left of the
// character's right edge: the character (given a picture's size; the rig
// loads no side pictures) steps left of the first slot and keeps its
// picture while at least half of it stands on the screen.
TEST_F(SlotScreensNarrow, TheDeploymentsCharacterStandsClearOfTheSlots) {
	UIDeploymentStation* pView = OpenDeployment();
	ASSERT_NE(pView, nullptr);
	IUIItem* pItem = pView->GetCharacter();
	ASSERT_TRUE(pItem && IsKindOf(pItem, &UIStationCharacter::s_ClassDesc) && pView->GetParent());
	// Half of the 230 width is 115, the bound checked below: with its right edge at 115 or more,
	// at least half of the picture is on the screen.
	pItem->SetRect(Rect(0.0f, 0.0f, 230.0f, 480.0f));
	// Setting the rectangle alone does not move the character. The layout is run once more, as if
	// the parent had changed its size, so that it works with the new width.
	pView->OnParentResize(pView->GetParent()->GetFrame());
	const Rect character = pItem->LocalToScreen(pItem->GetFrame(), false);
	const Rect slots = pView->GetSlots()->LocalToScreen(pView->GetSlots()->GetFrame(), false);
	EXPECT_LE(character.x + character.w, slots.x);
	EXPECT_GE(character.x + character.w, 115.0f);
	EXPECT_TRUE(static_cast<UIStationCharacter*>(pItem)->IsPictureShown());
}

// The cards of a station's list that show lie below the band and end
// above the bottom bar's back button; its first row shows at least `least`.
void ExpectCardsBetween(CUIRig& rig, IUIStationView& view, const UIOperativeList& list, const Rect& band, UI32 least) {
	// Without the back button there is no lower limit to compare with, so the helper ends here;
	// its caller goes on.
	const IUIItem* pBack = view.FindDescendant(String("back"));
	ASSERT_NE(pBack, nullptr);
	// Two seconds for the list to finish moving and resizing its cards; all positions are read
	// after this.
	rig.RunFrames(120);
	const Rect back = pBack->LocalToScreen(pBack->GetFrame(), false);
	UI32 shown = 0;
	for (UI32 i = 0; i < list.GetChildCount(); ++i) {
		const IUIItem* pCard = list.GetChild(i);
		// The list may hold children that are not cards, and cards it has hidden; neither says
		// anything about the layout.
		if (!IsKindOf(pCard, &UIOperative::s_ClassDesc) || !pCard->IsVisible())
			continue;
		SCOPED_TRACE(pCard->GetName().GetText());
		const Rect card = pCard->LocalToScreen(pCard->GetFrame(), false);
		EXPECT_GE(card.y, band.y + band.h);
		EXPECT_LE(card.y + card.h, back.y);
		EXPECT_GE(card.h, 200.0f) << "a card shrunk out of reach";
		++shown;
	}
	// Without this count a list that shows no card would pass, because the checks in the loop
	// would not run at all.
	EXPECT_GE(shown, least);
}

// At 1024 x 768 the slots' 840 x 350 band would reach past the right edge
// and down over the list's cards: it moves into the safe area, with a gap
// at either side and below the top bar, and no card of the list lies over
// the slots; the list's cards, too tall for the room left, grow shorter to
// end above the bottom bar. A screen wide and tall enough keeps the slots
// where they were, and one narrower than the band narrows it.
TEST_F(SlotScreensNarrow, TheDeploymentsSlotsAndListFitTheSafeAreaWithoutOverlapping) {
	UIDeploymentStation* pView = OpenDeployment();
	ASSERT_NE(pView, nullptr);
	const Rect safe = pView->GetSafeRect();
	ASSERT_GT(safe.w, 0.0f);
	ASSERT_GT(safe.y, 0.0f) << "the top bar reserves its edge";
	const UISlotGroup& group = *pView->GetSlots();
	const Rect slots = group.LocalToScreen(group.GetFrame(), false);
	// The gap is 20 at either side and 12 below the top bar. At a width of 1024 the two side gaps
	// leave at most 984, still more than 840, so the band has to move but not to shrink.
	EXPECT_GE(slots.x, safe.x + 20.0f);
	EXPECT_LE(slots.x + slots.w, safe.x + safe.w - 20.0f);
	EXPECT_GE(slots.y, safe.y + 12.0f);
	EXPECT_EQ(slots.w, 840.0f);
	EXPECT_EQ(slots.h, 350.0f);
	// The cells are checked as well as the group, since a band that moved without laying out its
	// slots again would leave them outside its right or lower edge.
	for (UI32 i = 0; i < group.GetChildCount(); ++i) {
		const IUIItem* pSlot = group.GetChild(i);
		const Rect cell = pSlot->LocalToScreen(pSlot->GetFrame(), false);
		EXPECT_LE(cell.x + cell.w, slots.x + slots.w) << i;
		EXPECT_LE(cell.y + cell.h, slots.y + slots.h) << i;
	}
	// The cards of the list's first row show; its further rows scroll.
	ExpectCardsBetween(rig, *pView, *pView->GetOperativeList(), slots, 3u);
	const Rect wide(434.0f, 352.0f, 840.0f, 350.0f);
	// The band spans 434 to 1274, well inside a safe area 2048 wide, so it must come back exactly
	// as it was given.
	EXPECT_EQ(FitStationBand(wide, 332.0f, 1051.0f, Rect(0.0f, 34.0f, 2048.0f, 1502.0f), 0.0f), wide);
	// A safe area of 720 less the two gaps of 20 leaves 680, so the band starts at 20 and narrows
	// to that width. Its top and height do not change.
	EXPECT_EQ(FitStationBand(wide, 332.0f, 1051.0f, Rect(0.0f, 34.0f, 720.0f, 1502.0f), 0.0f),
		Rect(20.0f, 352.0f, 680.0f, 350.0f));
	// Room kept for a character narrows the band further.
	EXPECT_EQ(FitStationBand(wide, 332.0f, 1051.0f, Rect(0.0f, 34.0f, 720.0f, 1502.0f), 125.0f),
		Rect(125.0f, 352.0f, 575.0f, 350.0f));
}

// The hospital's and the treatment centre's 940 x 350 slot band and the
// armory's 950 x 350 panel are wider than a 1024 x 768 screen leaves right
// of their character (given a picture's size; the rig loads no side
// pictures): each moves left and narrows, its height kept, to end inside
// the safe area, and the character steps left of it with half of itself
// still on the screen; the list's cards lie between the band and the
// bottom bar.
TEST_F(SlotScreensNarrow, TheStationBandsFitBesideTheCharacterAndAboveTheCards) {
	// Each case starts a new campaign, which also closes the view of the case before, and then
	// finds the band and the list in the way that suits its view.
	struct SCase {
		const char* line;
		const char* group; // the band's children, or null for the view's own panel
	} const cases[] = {
		{"ui_show_station hospital", "hospital_slots"},
		{"ui_show_station treatment", "evolve_slots"},
		{"ui_show_station armory", nullptr},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.line);
		Start(1000);
		IUIStationView* pView = Open<IUIStationView>(c.line);
		ASSERT_NE(pView, nullptr);
		IUIItem* pCharacter = pView->GetCharacter();
		ASSERT_TRUE(pCharacter && IsKindOf(pCharacter, &UIStationCharacter::s_ClassDesc) && pView->GetParent());
		// Must come before the layout is run again, since the room kept beside the band depends on
		// the character's width.
		pCharacter->SetRect(Rect(0.0f, 0.0f, 230.0f, 480.0f));
		pView->OnParentResize(pView->GetParent()->GetFrame());
		Rect band;
		const UIOperativeList* pList = nullptr;
		// The armory has a single panel in place of slot groups, so its band is the frame of that
		// control.
		if (UIArmory* pArmory = IsKindOf(pView, &UIArmory::s_ClassDesc) ? static_cast<UIArmory*>(pView) : nullptr) {
			band = pArmory->GetArmoryCtrl()->LocalToScreen(pArmory->GetArmoryCtrl()->GetFrame(), false);
			pList = pArmory->GetOperativeList();
		} else {
			// The treatment's two groups share one band.
			const IUIItem* pFirst = pView->FindDescendant(String(c.group));
			ASSERT_NE(pFirst, nullptr);
			band = pFirst->LocalToScreen(pFirst->GetFrame(), false);
			// Here the band reaches from the left edge of the evolve group to the right edge of
			// the cleanse group, the gap included. The hospital has no group of that name and
			// keeps the frame of its only one.
			if (const IUIItem* pCleanse = pView->FindDescendant(String("cleanse_slots"))) {
				const Rect cleanse = pCleanse->LocalToScreen(pCleanse->GetFrame(), false);
				band.w = cleanse.x + cleanse.w - band.x;
			}
			const IUIItem* pItem = pView->FindDescendant(String("operative_list"));
			ASSERT_TRUE(pItem && IsKindOf(pItem, &UIOperativeList::s_ClassDesc));
			pList = static_cast<const UIOperativeList*>(pItem);
		}
		const Rect safe = pView->GetSafeRect();
		EXPECT_GE(band.y, safe.y + 12.0f);
		EXPECT_LE(band.x + band.w, safe.x + safe.w - 20.0f);
		EXPECT_EQ(band.h, 350.0f);
		// Limits how far a band may shrink from its 940 or 950. The height, checked just above,
		// must not give way at all.
		EXPECT_GE(band.w, 800.0f);
		const Rect character = pCharacter->LocalToScreen(pCharacter->GetFrame(), false);
		// Together with the next check this places the band at least 125 right of the safe area's
		// left edge: 115 for half of the character and a gap of 10.
		EXPECT_LE(character.x + character.w, band.x - 10.0f);
		EXPECT_GE(character.x + character.w, safe.x + 115.0f);
		EXPECT_TRUE(static_cast<UIStationCharacter*>(pCharacter)->IsPictureShown());
		ASSERT_NE(pList, nullptr);
		// The hospital lists only the wounded, the others every operative.
		ExpectCardsBetween(rig, *pView, *pList, band, 2u);
	}
}

} // namespace
