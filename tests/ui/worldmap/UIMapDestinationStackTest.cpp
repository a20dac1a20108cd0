// The destination stack over the fixture campaign's places in the rig at
// 1024 x 768: the stack sits 10 pixels from the right and bottom edges, so
// its swipe width is its floor, 296 pixels. Swipes let go without speed,
// turning, list swaps, the page counter, a frame of no time, and the cards'
// pulse. Frames are 1/60 s.
#include "engine/platform/input/GameTouch.h"
#include "game/sim/Simulation.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/worldmap/UIMapDestinationStack.h"
#include "tests/ui/worldmap/UIWorldMapCampaign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

constexpr Real kStackDt = 1.0f / 60.0f;
constexpr float kA = 296.0f;

struct DestinationStack : ::testing::Test {
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		pSim = test::StartWorldMapCampaign(rig);
		ASSERT_NE(pSim, nullptr);
		spMap = test::MakeWorldMapLevel(rig);
		ASSERT_TRUE(spMap);
		for (UI32 i = 0; i < pSim->GetDropPointCount(); ++i)
			events.Add(pSim->GetDropPoint(i));
		for (UI32 i = 0; i < pSim->GetPointOfInterestCount(); ++i)
			events.Add(pSim->GetPointOfInterest(i));
		// The campaign adds a random point of interest as the map comes.
		ASSERT_GE(events.GetCount(), 7u);
		Fresh();
	}
	// A new stack in the bottom-right corner.
	void Fresh() {
		spStack = MakeRef<UIMapDestinationStack>(&spy, DBRef());
		spStack->Place(Rect(1024.0f - 10.0f - 322.0f, 768.0f - 10.0f - 460.0f, 322.0f, 460.0f), String());
	}
	void TearDown() override {
		spStack = nullptr;
		spMap = nullptr;
	}
	// The first n places as the stack's list, the card of index show in
	// front once the swap is done.
	void Give(UI32 n, UI32 show = 0) {
		TArray<CSimEvent*> list;
		for (UI32 i = 0; i < n; ++i)
			list.Add(events[i % events.GetCount()]);
		ASSERT_TRUE(spStack->SetDestinations(list, list[show]));
		spStack->TurnTo(show);
		Frame();
		ASSERT_EQ(spStack->GetState(), UIMapDestinationStack::STATE_IDLE);
		spStack->SetExpanded(true);
		Frame(30);
	}
	void Frame(int count = 1, Real dt = kStackDt) {
		for (int i = 0; i < count; ++i) {
			SUIUpdateContext ctx;
			ctx.m_fDt = dt;
			spStack->OnUpdate(ctx);
		}
	}

	CUIRig rig;
	CSimulation* pSim = nullptr;
	TSmartPtr<CGameWorldMap> spMap;
	TArray<CSimEvent*> events;
	test::CEventSpy spy;
	TSmartPtr<UIMapDestinationStack> spStack;
};

TEST_F(DestinationStack, ASwipeLetGoSpringsBackOrCompletes) {
	struct SCase {
		float fraction; // of the swipe width; negative backward
		UI32 front;		// after the spring
		size_t codes;	// code 1 sent
	};
	const SCase cases[] = {{0.25f, 0, 0}, {0.35f, 1, 1}, {-0.35f, 0, 0}, {-0.45f, 2, 1}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.fraction);
		spy.m_Codes.clear();
		Fresh();
		Give(3);
		ASSERT_EQ(spStack->GetCurrent(), 0u);
		if (c.fraction > 0.0f)
			spStack->SetSwipe(c.fraction * kA, 0.0f, 0.0f, 0.0f);
		else
			spStack->SetSwipe(0.0f, 0.0f, c.fraction * kA, 0.0f);
		Frame(120);
		EXPECT_EQ(spStack->GetCurrent(), c.front);
		EXPECT_EQ(spy.m_Codes, std::vector<I32>(c.codes, 1));
		EXPECT_EQ(spStack->GetSwipeFwd(), 0.0f);
		EXPECT_EQ(spStack->GetSwipeBack(), 0.0f);
	}
}

// The shorter way round, 2500 pixels per second per card of distance.
TEST_F(DestinationStack, TurningTakesTheShorterWay) {
	Give(5);
	spStack->TurnTo(4);
	Frame();
	EXPECT_EQ(spStack->GetState(), UIMapDestinationStack::STATE_TURNING);
	EXPECT_NEAR(spStack->GetSwipeBack(), -2500.0f * kStackDt, 1e-3f);
	EXPECT_EQ(spStack->GetSwipeFwd(), 0.0f);
	Frame(30);
	EXPECT_EQ(spStack->GetCurrent(), 4u);
	EXPECT_EQ(spStack->GetState(), UIMapDestinationStack::STATE_IDLE);
	EXPECT_TRUE(spy.m_Codes.empty());

	Fresh();
	Give(5);
	spStack->TurnTo(2);
	Frame();
	EXPECT_NEAR(spStack->GetSwipeFwd(), 5000.0f * kStackDt, 1e-3f);
	Frame(30);
	EXPECT_EQ(spStack->GetCurrent(), 2u);
}

// The same list changes nothing; another waits, swallowing touches, until
// the pile is out of sight, then shows with the chosen card in front.
TEST_F(DestinationStack, ANewListSlidesOutAndBack) {
	Give(3);
	TArray<CSimEvent*> same;
	for (UI32 i = 0; i < 3; ++i)
		same.Add(events[i]);
	EXPECT_FALSE(spStack->SetDestinations(same, events[2]));
	EXPECT_EQ(spStack->GetState(), UIMapDestinationStack::STATE_IDLE);

	TArray<CSimEvent*> other;
	for (UI32 i = 3; i < 7; ++i)
		other.Add(events[i]);
	EXPECT_TRUE(spStack->SetDestinations(other, events[5]));
	// A later list replaces the waiting one: only the last one shows.
	TArray<CSimEvent*> last;
	for (UI32 i = 2; i < 7; ++i)
		last.Add(events[i]);
	EXPECT_TRUE(spStack->SetDestinations(last, events[5]));
	EXPECT_EQ(spStack->GetPendingCount(), 5u);
	EXPECT_EQ(spStack->GetCardCount(), 3u);

	TSmartPtr<CGameTouchInput> spTouch = MakeRef<CGameTouchInput>(1, nullptr);
	spTouch->m_Start.m_fX = spTouch->m_Current.m_fX = 800.0f;
	spTouch->m_Start.m_fY = spTouch->m_Current.m_fY = 500.0f;
	SUIInputContext input;
	input.m_pTouch = spTouch;
	EXPECT_TRUE(spStack->OnTouch(input));
	EXPECT_FALSE(spStack->HasSwipeTouch());

	Frame(60);
	EXPECT_EQ(spStack->GetState(), UIMapDestinationStack::STATE_IDLE);
	ASSERT_EQ(spStack->GetCardCount(), 5u);
	EXPECT_EQ(spStack->GetCurrentEvent(), events[5]);
	EXPECT_EQ(spStack->GetCurrent(), 3u);
}

TEST_F(DestinationStack, TheCounterReadsFrontCardOverCount) {
	Give(1);
	EXPECT_EQ(std::string(String(spStack->GetCounterText().GetText()).GetText()), "1 / 1");
	Fresh();
	Give(12, 2);
	EXPECT_EQ(std::string(String(spStack->GetCounterText().GetText()).GetText()), "3 / 12");
}

// The frame loop may step by no time at all: the swipe keeps finite
// values, and the springs go on from there.
TEST_F(DestinationStack, AFrameOfNoTimeKeepsEveryValueFinite) {
	Give(3);
	TSmartPtr<CGameTouchInput> spTouch = MakeRef<CGameTouchInput>(1, nullptr);
	spTouch->m_Start.m_fX = spTouch->m_Current.m_fX = 800.0f;
	spTouch->m_Start.m_fY = spTouch->m_Current.m_fY = 500.0f;
	SUIInputContext input;
	input.m_pTouch = spTouch;
	ASSERT_TRUE(spStack->OnTouch(input));
	ASSERT_TRUE(spStack->HasSwipeTouch());
	spTouch->m_bNew = false;
	spTouch->m_Current.m_fX = 830.0f;
	Frame();
	const float speed = spStack->GetSwipeFwdVel();
	EXPECT_NEAR(speed, 30.0f * 60.0f, 1.0f);
	spTouch->m_Current.m_fX = 850.0f;
	Frame(1, 0.0f);
	EXPECT_EQ(spStack->GetSwipeFwdVel(), speed);
	EXPECT_TRUE(std::isfinite(spStack->GetSwipeBackVel()));
	EXPECT_EQ(spStack->GetSwipeFwd(), 50.0f);
	// Let go with its speed: the swipe carries on to the next card.
	spTouch = nullptr;
	for (int i = 0; i < 120; ++i) {
		Frame();
		ASSERT_TRUE(std::isfinite(spStack->GetProgress()));
		ASSERT_TRUE(std::isfinite(spStack->GetSwipeFwd()));
	}
	EXPECT_EQ(spStack->GetCurrent(), 1u);
	EXPECT_EQ(spy.m_Codes, std::vector<I32>{1});
}

TEST_F(DestinationStack, ACardsPulsePhaseStaysWithinATurn) {
	UIMapEventCard_Destination card(DBRef(), events[3]);
	card.SetPulsePhase(-0.5f - 7.0f * kStackDt);
	SUIUpdateContext ctx;
	ctx.m_fDt = kStackDt;
	card.OnUpdate(ctx);
	EXPECT_NEAR(card.GetPulsePhase(), 5.783f, 1e-4f);
}

} // namespace
