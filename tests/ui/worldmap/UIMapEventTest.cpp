// The map event view over the fixture campaign with a squad of three at a
// drop point, at 1024 x 768: what it builds for the current event (card
// names, the evacuation line quoted whole, an options child of another
// kind skipped), its layout, the stack fading in once the card is placed,
// confirmations with and without a use to consume, an option that keeps
// the event open, and closing when no event is left. Frames are 1/60 s.
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/worldmap/SimEventOption.h"
#include "game/ui/controls/UICardStack.h"
#include "game/ui/controls/UIStaticCtrls.h"
#include "game/ui/view/UIContext.h"
#include "game/ui/view/UIViewController.h"
#include "game/ui/worldmap/UIMapActionCard.h"
#include "game/ui/worldmap/UIMapEvent.h"
#include "game/ui/worldmap/UIMapEventCardAnimated.h"
#include "tests/ui/worldmap/UIWorldMapCampaign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

std::string MapEventStr(const String& s) { return s.GetText() ? s.GetText() : ""; }

void MapEventExpectRect(const Rect& got, const Rect& want) {
	EXPECT_NEAR(got.x, want.x, 0.01f);
	EXPECT_NEAR(got.y, want.y, 0.01f);
	EXPECT_NEAR(got.w, want.w, 0.01f);
	EXPECT_NEAR(got.h, want.h, 0.01f);
}

struct MapEventView : ::testing::Test {
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		pSim = test::StartWorldMapCampaign(rig);
		ASSERT_NE(pSim, nullptr);
		spMap = test::MakeWorldMapLevel(rig);
		ASSERT_TRUE(spMap);
		CSimStation* pBarracks = pSim->GetBarracksStation();
		CSimStation* pDeployment = pSim->FindStation("deployment");
		ASSERT_NE(pDeployment, nullptr);
		for (UI32 i = 0; i < pDeployment->GetSlotCount(); ++i)
			pDeployment->Recall(i, false);
		DBRef(pBarracks->FindOperative("op_0")).SetUI32("status", OPSTATUS_ACTIVE);
		ASSERT_TRUE(pDeployment->Assign(pBarracks->FindOperative("op_0"), 0));
		rig.Console("sim deploy dp_1");
		ASSERT_EQ(pSim->GetState(), SIMSTATE_WORLD_MAP);
		rig.Root().RemoveAllChildren();
		test::LoadSamples(rig, "EVENT_");
	}
	void TearDown() override {
		rig.Root().RemoveAllChildren();
		spMap = nullptr;
	}
	// The squad's own event at the drop point: "event_arrived".
	CSimEvent* StartArrival() {
		rig.Console("sim event squad");
		EXPECT_EQ(pSim->GetState(), SIMSTATE_WORLD_MAP_EVENT);
		return pSim->GetCurrentEvent();
	}
	UIMapEvent* Make() {
		return static_cast<UIMapEvent*>(
			rig.Root().AddChild(new UIMapEvent(), String("map_event"), Rect(0.0f, 0.0f, 1024.0f, 768.0f)));
	}
	static void Frames(UIMapEvent& view, int count) {
		SUIUpdateContext ctx;
		ctx.m_fDt = 1.0f / 60.0f;
		for (int i = 0; i < count; ++i)
			view.OnUpdate(ctx);
	}

	bool Playing(const char* part) const {
		for (const std::string& name : rig.PlayingSounds())
			if (name.find(part) != std::string::npos)
				return true;
		return false;
	}

	CUIRig rig {test::MixerRigOptions()};
	CSimulation* pSim = nullptr;
	TSmartPtr<CGameWorldMap> spMap;
};

// One card per option named by its command, the evacuation's line quoted
// whole after "ui_return_to_basecamp"; a child of another kind among the
// options gives no card; the layout at 1024 x 768.
TEST_F(MapEventView, BuildsOneCardPerOptionAndLaysThemOut) {
	CSimEvent* pEvent = StartArrival();
	ASSERT_NE(pEvent, nullptr);
	ASSERT_EQ(MapEventStr(pEvent->GetReason()), "event_arrived");
	const UI32 options = pEvent->GetOptionCount();
	ASSERT_GE(options, 2u);
	// A save may hold anything under the options.
	DBRef(pEvent).FindChild("options").CreateChild("node", "stray");
	UIMapEvent* pView = Make();
	Frames(*pView, 1);
	EXPECT_EQ(MapEventStr(pView->GetEventName()), MapEventStr(pEvent->GetName()));
	UICardStackCtrl* pStack = pView->GetCardStack();
	ASSERT_NE(pStack, nullptr);
	UI32 cards = 0;
	bool bEvac = false;
	for (UI32 i = 0; i < options; ++i) {
		const ISimEventOption* pOption = pEvent->GetOption(i);
		ASSERT_NE(pOption, nullptr);
		std::string name = MapEventStr(pOption->GetCommand());
		if (pOption->GetCategory() == String("dp_evac")) {
			// A built command line ends every argument with a blank.
			name = "ui_return_to_basecamp \"" + name + "\" ";
			bEvac = true;
		}
		EXPECT_NE(pStack->FindChild(String(name.c_str())), nullptr) << name;
	}
	for (UI32 i = 0; i < pStack->GetChildCount(); ++i)
		cards += IsKindOf(pStack->GetChild(i), &UIMapActionCard::s_ClassDesc) ? 1 : 0;
	EXPECT_EQ(cards, options);
	EXPECT_TRUE(bEvac);

	MapEventExpectRect(pStack->GetFrame(), Rect(0.0f, 38.4f, 1024.0f, 729.6f));
	// The game's card area spaces the fan so that the option card beside
	// the current one (a step to the left, at 0.8 of its size, tilted and
	// nudged by its jitter) stands whole right of the squad's column of
	// 160-wide cards at x = 8; the option cards are drawn small enough for
	// that neighbour to stand whole beside the current card (the stack's
	// tests hold the fit), which ends left of the event card.
	ASSERT_TRUE(pStack->FitsNeighbours());
	const Rect area = pStack->GetCardRect();
	const float fit = UICardStackCtrl::NeighbourFitScale(
		Vec2f(UIMapActionCard::CARD_WIDTH, UIMapActionCard::CARD_HEIGHT), area.w);
	const float side = area.x + area.w / 2.0f - 1.025f * 0.9f * area.w - 1.2f;
	const float halfW = 0.8f * fit * UIMapActionCard::CARD_WIDTH / 2.0f;
	const float halfH = 0.8f * fit * UIMapActionCard::CARD_HEIGHT / 2.0f;
	EXPECT_GE(side - halfW - halfH * std::sin(0.025f), 8.0f + 160.0f);
	EXPECT_LE(area.x + area.w / 2.0f + fit * UIMapActionCard::CARD_WIDTH / 2.0f, 658.2f);
	ASSERT_NE(pView->GetEventCard(), nullptr);
	MapEventExpectRect(pView->GetEventCard()->GetFrame(), Rect(658.2f, 107.8f, 322.0f, 460.0f));
	ASSERT_NE(pView->GetHeader(), nullptr);
	MapEventExpectRect(pView->GetHeader()->GetFrame(), Rect(262.0f, 58.0f, 500.0f, 38.0f));
	EXPECT_TRUE(pView->IsModal());
}

// Not a travel encounter: the card starts placed and the stack fades in
// from 0.1 s over a quarter of a second, then shows its first card.
TEST_F(MapEventView, ThePlacedCardsStackFadesInAndShowsItsFirstCard) {
	ASSERT_NE(StartArrival(), nullptr);
	UIMapEvent* pView = Make();
	Frames(*pView, 1);
	ASSERT_EQ(pView->GetEventCard()->GetState(), UIMapEventCard_Animated::STATE_PLACED);
	EXPECT_FALSE(Playing("event_appear"));
	UICardStackCtrl* pStack = pView->GetCardStack();
	EXPECT_EQ(pStack->GetAlpha(), 0.0f);
	EXPECT_TRUE(pStack->IsDealing());
	Frames(*pView, 5);
	EXPECT_EQ(pStack->GetAlpha(), 0.0f);
	Frames(*pView, 16);
	EXPECT_EQ(pStack->GetAlpha(), 1.0f);
	EXPECT_TRUE(pStack->IsSnapping());
	EXPECT_EQ(pStack->GetSnapTarget(), 0.0f);
	EXPECT_GT(pView->GetBackdrop(), 0.5f);
}

// A travel encounter's card is dealt: the stack waits for the two taps.
// The reason is compared without regard to case.
TEST_F(MapEventView, ATravelEncountersStackWaitsForTheCardToBeDrawn) {
	ASSERT_TRUE(test::LoadEventCases(rig));
	rig.Console("sim event ui_ev_loot");
	CSimEvent* pEvent = pSim->GetCurrentEvent();
	ASSERT_NE(pEvent, nullptr);
	ASSERT_EQ(MapEventStr(pEvent->GetReason()), "event_travel");
	pEvent->SetReason(String("Event_Travel"));
	UIMapEvent* pMade = Make();
	Frames(*pMade, 1);
	ASSERT_EQ(pMade->GetEventCard()->GetState(), UIMapEventCard_Animated::STATE_DEALT);
	EXPECT_TRUE(Playing("event_appear"));
	Frames(*pMade, 60);
	EXPECT_EQ(pMade->GetCardStack()->GetAlpha(), 0.0f);
	EXPECT_FALSE(Playing("event_reveal"));
	pMade->GetEventCard()->OnActivate(0);
	EXPECT_TRUE(Playing("event_reveal"));
	pMade->GetEventCard()->OnActivate(0);
	Frames(*pMade, 30);
	EXPECT_EQ(pMade->GetCardStack()->GetAlpha(), 1.0f);
}

// A card with uses runs its line 0.7 s after the confirmation, one without
// in the next update; later confirmations do nothing.
TEST_F(MapEventView, AConfirmedCardsLineRunsOnceAfterItsBlinks) {
	ASSERT_NE(StartArrival(), nullptr);
	UIMapEvent* pView = Make();
	Frames(*pView, 30);
	UICardStackCtrl* pStack = pView->GetCardStack();
	UIMapActionCard* pCard = static_cast<UIMapActionCard*>(pStack->GetChild(0));
	ASSERT_TRUE(IsKindOf(pCard, &UIMapActionCard::s_ClassDesc));
	pCard->m_bKeepEventOpen = false;
	pCard->m_nUses = 2;
	const std::string line = MapEventStr(pCard->GetName());
	rig.CommandsRun().clear();
	EXPECT_EQ(pView->OnCtrlEvent(pCard, 0), 1);
	EXPECT_EQ(pCard->m_nConsumeBlinks, 3);
	EXPECT_TRUE(pView->IsDecided());
	UI32 frame = 0;
	while (rig.CommandsRun().empty() && frame < 120) {
		Frames(*pView, 1);
		++frame;
	}
	EXPECT_NEAR(double(frame), 42.0, 1.0);
	ASSERT_EQ(rig.CommandsRun().size(), 1u);
	EXPECT_EQ(rig.CommandsRun()[0], line);
	EXPECT_EQ(pView->OnCtrlEvent(pCard, 0), 1);
	Frames(*pView, 60);
	EXPECT_EQ(rig.CommandsRun().size(), 1u);
}

// An option that keeps the event open unlocks the stack at once; after its
// line the card goes to the back and can be confirmed again.
TEST_F(MapEventView, AKeepOpenCardCanBeTakenAgain) {
	ASSERT_NE(StartArrival(), nullptr);
	UIMapEvent* pView = Make();
	Frames(*pView, 30);
	UICardStackCtrl* pStack = pView->GetCardStack();
	pStack->SetCurrentCard(0);
	UIMapActionCard* pCard = static_cast<UIMapActionCard*>(pStack->GetCurrentCard());
	ASSERT_NE(pCard, nullptr);
	ASSERT_TRUE(IsKindOf(pCard, &UIMapActionCard::s_ClassDesc));
	pCard->m_bKeepEventOpen = true;
	pCard->m_nUses = 0;
	rig.CommandsRun().clear();
	pView->OnCtrlEvent(pCard, 0);
	EXPECT_FALSE(pView->IsDecided());
	EXPECT_FALSE(pStack->IsConfirmPending());
	Frames(*pView, 1);
	ASSERT_EQ(rig.CommandsRun().size(), 1u);
	EXPECT_EQ(pStack->GetChild(pStack->GetChildCount() - 1), pCard);
	pCard->m_bKeepEventOpen = false;
	pView->OnCtrlEvent(pCard, 0);
	EXPECT_TRUE(pView->IsDecided());
}

// Without a current event the view starts closing in the same update.
TEST_F(MapEventView, NoEventLeftClosesTheView) {
	UIMapEvent* pView = Make();
	ASSERT_EQ(pSim->GetCurrentEvent(), nullptr);
	Frames(*pView, 1);
	EXPECT_TRUE(pView->IsClosing());
}

} // namespace
