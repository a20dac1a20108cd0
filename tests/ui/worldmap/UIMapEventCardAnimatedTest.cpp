// The map event view's animated event card over the fixture campaign in the
// interface rig at 1024 x 768: a dealt card drawn and placed by two taps
// (other touches swallowed), a card made placed turning into its rectangle,
// the easing of 12 % a frame and the turn of at most one turn a second.
// Frames are 1/60 s.
#include "engine/platform/input/GameTouch.h"
#include "game/sim/Simulation.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIContext.h"
#include "game/ui/worldmap/UIMapEventCardAnimated.h"
#include "tests/ui/worldmap/UIWorldMapCampaign.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

struct AnimatedEventCard : ::testing::Test {
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		pSim = test::StartWorldMapCampaign(rig);
		ASSERT_NE(pSim, nullptr);
		pEvent = pSim->FindPointOfInterest("mission_a");
		ASSERT_NE(pEvent, nullptr);
	}
	TSmartPtr<UIMapEventCard_Animated> Make(bool bPlaced) {
		TSmartPtr<UIMapEventCard_Animated> spCard =
			MakeRef<UIMapEventCard_Animated>(GetUIStyle("event_card"), pEvent, pEvent->GetLocation(), bPlaced);
		spCard->ApplyStyle(GetUIStyle("event_card"));
		spCard->Place(kRect, String());
		return spCard;
	}
	static void Frames(UIMapEventCard_Animated& card, int count) {
		SUIUpdateContext ctx;
		ctx.m_fDt = 1.0f / 60.0f;
		for (int i = 0; i < count; ++i)
			card.OnUpdate(ctx);
	}
	static bool Touch(UIMapEventCard_Animated& card, I32 gesture) {
		TSmartPtr<CGameTouchInput> spTouch = MakeRef<CGameTouchInput>(1, nullptr);
		spTouch->m_iState = gesture;
		SUIInputContext ctx;
		ctx.m_pTouch = spTouch;
		return card.OnTouch(ctx);
	}

	const Rect kRect {658.2f, 107.8f, 322.0f, 460.0f};
	CUIRig rig;
	CSimulation* pSim = nullptr;
	CSimEvent* pEvent = nullptr;
};

// Dealt: near the deck, face down, the deck fading in; a hold or a drag is
// swallowed and changes nothing; two taps draw it, then place it.
TEST_F(AnimatedEventCard, ADealtCardIsDrawnAndPlacedByTwoTaps) {
	TSmartPtr<UIMapEventCard_Animated> spCard = Make(false);
	UIMapEventCard_Animated& card = *spCard;
	const Vec2f centre = UIMapEventCard_Animated::ScreenCentre();
	EXPECT_EQ(centre, Vec2f(512.0f, 384.0f));
	EXPECT_EQ(card.GetState(), UIMapEventCard_Animated::STATE_DEALT);
	EXPECT_EQ(card.m_vCentre, centre + Vec2f(-40.0f, -70.0f));
	Frames(card, 1);
	// 12 % of the way to the deck's place in a frame.
	EXPECT_NEAR(card.m_vCentre.x, 472.0f + (562.0f - 472.0f) * 0.12f, 1e-3f);
	EXPECT_NEAR(card.GetDeckAlpha(), 0.12f, 1e-4f);
	Frames(card, 120);
	EXPECT_NEAR(card.m_fScale, 0.4f, 1e-3f);
	EXPECT_NEAR(card.GetDeckAlpha(), 1.0f, 1e-3f);
	EXPECT_NEAR(card.m_fFlip, 3.1415f, 1e-6f);
	for (I32 gesture : {GESTURE_HOLD, GESTURE_DRAG_X, GESTURE_UNDECIDED}) {
		EXPECT_TRUE(Touch(card, gesture));
		EXPECT_EQ(card.GetState(), UIMapEventCard_Animated::STATE_DEALT);
	}
	EXPECT_TRUE(Touch(card, GESTURE_TAP));
	EXPECT_EQ(card.GetState(), UIMapEventCard_Animated::STATE_DRAWN);
	Frames(card, 120);
	EXPECT_NEAR(card.m_vCentre.x, centre.x, 0.01f);
	EXPECT_NEAR(card.m_fFlip, 0.0f, 1e-3f);
	EXPECT_NEAR(card.m_fScale, 1.15f, 1e-3f);
	EXPECT_EQ(card.GetDeckAlpha(), 0.0f);
	EXPECT_TRUE(Touch(card, GESTURE_TAP));
	EXPECT_EQ(card.GetState(), UIMapEventCard_Animated::STATE_PLACED);
	Frames(card, 200);
	EXPECT_NEAR(card.m_vCentre.x, kRect.x + kRect.w / 2.0f, 0.01f);
	EXPECT_NEAR(card.m_vCentre.y, kRect.y + kRect.h / 2.0f, 0.01f);
	EXPECT_NEAR(card.m_fTilt, 0.13f, 1e-3f);
	// Placed, it lets touches through.
	EXPECT_FALSE(Touch(card, GESTURE_TAP));
	EXPECT_EQ(card.GetState(), UIMapEventCard_Animated::STATE_PLACED);
}

// Made placed: face down, small and tilted near the centre, no deck; it
// turns over no faster than one turn a second.
TEST_F(AnimatedEventCard, ACardMadePlacedTurnsIntoItsRectangle) {
	TSmartPtr<UIMapEventCard_Animated> spCard = Make(true);
	UIMapEventCard_Animated& card = *spCard;
	EXPECT_EQ(card.GetState(), UIMapEventCard_Animated::STATE_PLACED);
	EXPECT_NEAR(card.m_fScale, 0.3f, 1e-6f);
	EXPECT_NEAR(card.m_fTilt, 0.4f, 1e-6f);
	EXPECT_NEAR(card.m_fFlip, 3.1415f, 1e-6f);
	int frames = 0;
	float previous = card.m_fFlip;
	while (card.m_fFlip > 1e-3f && frames < 600) {
		Frames(card, 1);
		EXPECT_LE(previous - card.m_fFlip, 6.2831853f / 60.0f + 1e-5f);
		previous = card.m_fFlip;
		++frames;
	}
	EXPECT_GE(frames, 30);
	EXPECT_EQ(card.GetDeckAlpha(), 0.0f);
	Frames(card, 200);
	EXPECT_NEAR(card.m_vCentre.x, kRect.x + kRect.w / 2.0f, 0.01f);
	EXPECT_NEAR(card.m_fScale, 1.15f, 1e-3f);
	EXPECT_FALSE(Touch(card, GESTURE_TAP));
}

} // namespace
