// The card stack: a new stack deals (no card current, touches refused) until
// SnapToCard glides it in with a flip and a tick per card; a sideways drag
// moves a card per 400 pixels, only 5 % past the ends, and settles on a
// card; 20 pixels or less is a tap, beside the card it pages, on the card it
// presses, confirms and reports the card half a second later, locked until
// CancelConfirm; the key activates at once; cards update twice a frame; and
// what is drawn: background and hint alone for an empty stack, at most 24
// cards with the current one last and centred, nothing but dots and hint
// without the card background; a card sent to the back. A frame of no time
// during a drag keeps the stack's speed and position.
#include "engine/draw/Genbox.h"
#include "engine/platform/input/GameTouch.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/controls/UICardStack.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/rig/UIRig.h"
#include "tests/ui/rig/UITestCard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;
using vorn::test::SRigQuad;
using vorn::test::SUIRigOptions;
using vorn::test::UITestCard;

namespace {

// The stack's frame on the rig's 1024 x 768 screen; the 232 x 400 card
// area (the atlas's card background) sits in its middle at (396, 184), the
// current card centred on (512, 404).
const Rect kFrame(112, 84, 800, 600);
constexpr float kCardX = 396, kCardY = 184, kCardW = 232, kCentreX = 512, kCentreY = 404;

class COwner : public IUICtrlDelegate {
public:
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override {
		m_aEvents.push_back({pSender, code, m_iFrame});
		return 0;
	}
	bool AllowDrop(IUICtrl*, IUIItem*) override { return false; }
	struct SEvent {
		IUICtrl* pSender;
		I32 code;
		int frame;
	};
	std::vector<SEvent> m_aEvents;
	int m_iFrame = 0;
};

SUIRigOptions CardsWithSound() {
	SUIRigOptions options;
	options.m_bMixer = true;
	return options;
}

// A full-screen view holding a stack of the game's "card_stack" style, and
// the frames run, counting the sounds each slot starts and the haptics.
struct SStackBench {
	SStackBench(CUIRig& rig, int cards) : m_Rig(rig) {
		m_spView = new IUIView;
		rig.Root().AddChild(m_spView, "cards", Rect(0, 0, float(rig.GetWidth()), float(rig.GetHeight())));
		rig.RunFrames(10);
		m_pStack = new UICardStackCtrl(&m_Owner, GetUIStyle("card_stack"));
		m_spView->AddChild(m_pStack, "card_stack", kFrame);
		for (int i = 0; i < cards; ++i) {
			m_aCards.push_back(new UITestCard(i));
			m_pStack->AddCard(m_aCards.back(), "card");
		}
		m_uiHapticsBefore = rig.Haptics().size();
	}
	~SStackBench() { m_Rig.Root().RemoveChild(m_spView); }

	void Frames(int count) {
		for (int i = 0; i < count; ++i) {
			++m_Owner.m_iFrame;
			m_Rig.RunFrame();
			const SUISound* slots[4] = {&m_pStack->GetFlipSound(), &m_pStack->GetFlipMultiSound(),
				&m_pStack->GetShuffleSound(), &m_pStack->GetInvalidSound()};
			for (int s = 0; s < 4; ++s) {
				CSound* pSound = slots[s]->GetPlaying();
				if (pSound && pSound != m_aLast[s].Get()) {
					++m_aiSounds[s];
					m_aLast[s] = pSound;
				}
			}
		}
	}
	int Flips() const { return m_aiSounds[0] + m_aiSounds[1]; }
	int Refusals() const { return m_aiSounds[3]; }
	std::vector<std::string> Haptics() const {
		const std::vector<std::string> all = m_Rig.Haptics();
		return std::vector<std::string>(all.begin() + long(m_uiHapticsBefore), all.end());
	}
	// Down, held, moved by dx in steps, held still, up; the release frame.
	int Swipe(float x, float y, float dx, int steps = 8) {
		m_Rig.TouchDown(x, y);
		Frames(2);
		for (int i = 1; i <= steps; ++i) {
			m_Rig.TouchMove(x + dx * float(i) / float(steps), y);
			Frames(1);
		}
		Frames(3);
		m_Rig.TouchUp(x + dx, y);
		Frames(1);
		return m_Owner.m_iFrame;
	}
	int Tap(float x, float y, float dx = 0.0f) {
		m_Rig.TouchDown(x, y);
		Frames(2);
		if (dx != 0.0f) {
			m_Rig.TouchMove(x + dx, y);
			Frames(1);
		}
		m_Rig.TouchUp(x + dx, y);
		Frames(1);
		return m_Owner.m_iFrame;
	}
	// The test cards' fills of the last frame, in drawing order.
	std::vector<std::pair<I32, SRigQuad>> CardFills() const {
		std::vector<std::pair<I32, SRigQuad>> fills;
		for (const SRigQuad& q : m_Rig.Quads())
			if (UITestCard::IndexOfColor(q.color) >= 0 && (q.color >> 24) != 0)
				fills.push_back({UITestCard::IndexOfColor(q.color), q});
		return fills;
	}

	CUIRig& m_Rig;
	TSmartPtr<IUIView> m_spView;
	COwner m_Owner;
	UICardStackCtrl* m_pStack;
	std::vector<UITestCard*> m_aCards;
	int m_aiSounds[4] = {0, 0, 0, 0};
	TWeakRef<CSound> m_aLast[4];
	size_t m_uiHapticsBefore = 0;
};

TEST(UICardStack, ANewStackDealsAndSnapToCardGlidesInCardByCard) {
	CUIRig rig(CardsWithSound());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SStackBench bench(rig, 4);
	UICardStackCtrl& stack = *bench.m_pStack;
	EXPECT_EQ(stack.GetCardRect(), Rect(kCardX, kCardY, kCardW, 400));
	EXPECT_EQ(stack.GetCurrentIndex(), 4);
	EXPECT_EQ(stack.GetPosition(), 4.0f);
	EXPECT_EQ(stack.GetCurrentCard(), nullptr);
	EXPECT_TRUE(stack.IsDealing());
	// While dealing nothing is taken: no drag, no refusal.
	bench.Frames(2);
	bench.Tap(kCentreX, kCentreY);
	bench.Swipe(kCentreX, kCentreY, 300);
	EXPECT_EQ(stack.GetPosition(), 4.0f);
	EXPECT_FALSE(stack.IsConfirmPending());
	EXPECT_EQ(bench.Refusals(), 0);
	EXPECT_TRUE(bench.Haptics().empty());

	stack.SnapToCard(0);
	std::vector<I32> indexes;
	for (int frame = 0; frame < 600 && (stack.IsDealing() || std::fabs(stack.GetPosition()) > 1e-4f); ++frame) {
		bench.Frames(1);
		if (stack.GetCurrentIndex() != (indexes.empty() ? 4 : indexes.back()))
			indexes.push_back(stack.GetCurrentIndex());
	}
	EXPECT_EQ(indexes, (std::vector<I32> {3, 2, 1, 0}));
	EXPECT_FALSE(stack.IsDealing());
	EXPECT_NEAR(stack.GetPosition(), 0.0f, 1e-4f);
	EXPECT_EQ(stack.GetCurrentCard(), bench.m_aCards[0]);
	EXPECT_EQ(bench.Flips(), 4);
	EXPECT_EQ(bench.Haptics(), std::vector<std::string>(4, "selection"));
}

TEST(UICardStack, ADragMovesACardPer400PixelsAndOnlyFivePercentPastTheEnds) {
	CUIRig rig(CardsWithSound());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	struct SCase {
		I32 from;
		float dx;
		float held;	   // the position with the finger still down
		float settled; // after the release
	};
	const SCase cases[] = {
		{1, 400, 2.0f, 2.0f},
		{1, -400, 0.0f, 0.0f},
		{1, 180, 1.45f, 1.0f},
		{3, 400, 3.05f, 3.0f},
		{0, -400, -0.05f, 0.0f},
	};
	for (const SCase& c : cases) {
		SStackBench bench(rig, 4);
		UICardStackCtrl& stack = *bench.m_pStack;
		stack.SetCurrentCard(c.from);
		bench.Frames(2);
		rig.TouchDown(kCentreX - c.dx / 2, kCentreY);
		bench.Frames(2);
		for (int i = 1; i <= 8; ++i) {
			rig.TouchMove(kCentreX - c.dx / 2 + c.dx * float(i) / 8.0f, kCentreY);
			bench.Frames(1);
		}
		bench.Frames(3);
		EXPECT_TRUE(stack.IsDragging()) << c.from << " " << c.dx;
		EXPECT_NEAR(stack.GetPosition(), c.held, 1e-4f) << c.from << " " << c.dx;
		rig.TouchUp(kCentreX + c.dx / 2, kCentreY);
		bench.Frames(120);
		EXPECT_FALSE(stack.IsDragging());
		EXPECT_NEAR(stack.GetPosition(), c.settled, 1e-3f) << c.from << " " << c.dx;
		EXPECT_EQ(stack.GetCurrentIndex(), I32(c.settled)) << c.from << " " << c.dx;
		EXPECT_FALSE(stack.IsConfirmPending());
	}
}

TEST(UICardStack, TapsBesideTheCardPageAndTwentyPixelsIsStillATap) {
	CUIRig rig(CardsWithSound());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	struct SCase {
		const char* name;
		I32 from;
		float x, y, dx;
		I32 to;
		bool bConfirm;
	};
	const SCase cases[] = {
		{"left pages to the next", 1, 200, kCentreY, 0, 2, false},
		{"right pages to the previous", 1, 850, kCentreY, 0, 0, false},
		{"left of the last stays", 3, kCardX - 1, kCentreY, 0, 3, false},
		{"right of the first stays", 0, kCardX + kCardW + 1, kCentreY, 0, 0, false},
		{"above does nothing", 1, kCentreX, 120, 0, 1, false},
		{"below does nothing", 1, kCentreX, 670, 0, 1, false},
		{"20 pixels across is a tap", 1, kCentreX, kCentreY, 20, 1, true},
		{"the card's edge is on the card", 1, kCardX, kCardY, 0, 1, true},
		{"outside the frame is not taken", 1, 50, kCentreY, 0, 1, false},
	};
	for (const SCase& c : cases) {
		SStackBench bench(rig, 4);
		UICardStackCtrl& stack = *bench.m_pStack;
		stack.SetCurrentCard(c.from);
		bench.Frames(2);
		bench.Tap(c.x, c.y, c.dx);
		EXPECT_FALSE(stack.IsDragging()) << c.name;
		bench.Frames(60);
		EXPECT_EQ(stack.GetCurrentIndex(), c.to) << c.name;
		EXPECT_NEAR(stack.GetPosition(), float(c.to), 1e-3f) << c.name;
		EXPECT_EQ(stack.IsConfirmPending(), c.bConfirm) << c.name;
	}
	// 21 pixels drags.
	SStackBench bench(rig, 4);
	bench.m_pStack->SetCurrentCard(1);
	bench.Frames(2);
	rig.TouchDown(kCentreX, kCentreY);
	bench.Frames(2);
	rig.TouchMove(kCentreX + 21, kCentreY);
	bench.Frames(2);
	EXPECT_TRUE(bench.m_pStack->IsDragging());
	EXPECT_FALSE(bench.m_pStack->IsPressed());
	rig.TouchUp(kCentreX + 21, kCentreY);
	bench.Frames(60);
	EXPECT_FALSE(bench.m_pStack->IsConfirmPending());
	EXPECT_NEAR(bench.m_pStack->GetPosition(), 1.0f, 1e-3f);
}

TEST(UICardStack, ATapOnTheCardConfirmsItHalfASecondLaterAndLocksTheStack) {
	CUIRig rig(CardsWithSound());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SStackBench bench(rig, 4);
	UICardStackCtrl& stack = *bench.m_pStack;
	stack.SetCurrentCard(2);
	bench.Frames(2);

	rig.TouchDown(kCentreX, kCentreY);
	bench.Frames(10);
	EXPECT_TRUE(stack.IsPressed());
	EXPECT_LT(stack.GetCurrentScale(), 0.97f);
	EXPECT_GT(stack.GetCurrentScale(), 0.949f);
	EXPECT_EQ(bench.m_aCards[2]->m_iActivateSounds, 0);
	rig.TouchUp(kCentreX, kCentreY);
	bench.Frames(1);
	const int release = bench.m_Owner.m_iFrame;
	EXPECT_FALSE(stack.IsPressed());
	EXPECT_TRUE(stack.IsConfirmPending());
	EXPECT_EQ(bench.m_aCards[2]->m_iActivateSounds, 1);
	EXPECT_TRUE(stack.HasFlashStarted());
	bench.Frames(5);
	EXPECT_GT(stack.GetCurrentScale(), 1.0f) << "the card pops";
	EXPECT_LT(stack.GetSideFade(), 0.6f) << "the rest fades";
	// Locked: a tap beside it pages nowhere, a tap on it confirms nothing.
	bench.Tap(200, kCentreY);
	bench.Tap(kCentreX, kCentreY);
	bench.Frames(40);
	ASSERT_EQ(bench.m_Owner.m_aEvents.size(), 1u);
	EXPECT_EQ(bench.m_Owner.m_aEvents[0].pSender, bench.m_aCards[2]);
	EXPECT_EQ(bench.m_Owner.m_aEvents[0].code, 0);
	EXPECT_NEAR(bench.m_Owner.m_aEvents[0].frame - release, 30, 1);
	EXPECT_EQ(stack.GetCurrentIndex(), 2);
	EXPECT_EQ(bench.m_aCards[2]->m_iActivateSounds, 1);
	EXPECT_EQ(stack.GetFlashProgress(), 1.0f);

	// Refused by the owner: the stack takes touches again, and a second
	// confirm reports again without a second flash.
	stack.CancelConfirm();
	bench.Frames(30);
	EXPECT_GT(stack.GetSideFade(), 0.9f);
	bench.Tap(kCentreX, kCentreY);
	bench.Frames(2);
	EXPECT_EQ(stack.GetFlashProgress(), 1.0f);
	bench.Frames(40);
	EXPECT_EQ(bench.m_Owner.m_aEvents.size(), 2u);
	for (const SRigQuad& q : rig.Quads())
		EXPECT_FALSE((q.color & 0xFFFFFFu) == 0xFFFFFFu && q.x1 - q.x0 > 300) << "no flash is drawn";
}

TEST(UICardStack, ATapOnNoCardOrADisabledOneShakesWithAnErrorAndReportsNothing) {
	CUIRig rig(CardsWithSound());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	for (const bool bOutOfRange : {false, true}) {
		SStackBench bench(rig, 3);
		UICardStackCtrl& stack = *bench.m_pStack;
		stack.SetCurrentCard(1);
		bench.m_aCards[1]->SetEnabled(bOutOfRange);
		if (bOutOfRange)
			stack.SetCurrentCard(7); // stored as given until the next update
		else
			bench.Frames(2);
		const size_t haptics = bench.Haptics().size();
		if (bOutOfRange) {
			// The next update puts the index right, with its flip and tick.
			bench.Frames(1);
			EXPECT_EQ(stack.GetCurrentIndex(), 2);
			EXPECT_EQ(bench.Haptics().size(), haptics + 1);
			continue;
		}
		bench.Tap(kCentreX, kCentreY);
		EXPECT_FALSE(stack.IsPressed());
		EXPECT_FALSE(stack.IsConfirmPending());
		EXPECT_GT(stack.GetShakeTimer(), 0.9f);
		EXPECT_EQ(bench.Refusals(), 1);
		EXPECT_EQ(bench.Haptics().back(), "notification error");
		bench.Frames(60);
		EXPECT_EQ(stack.GetShakeTimer(), 0.0f);
		EXPECT_TRUE(bench.m_Owner.m_aEvents.empty());
	}
}

TEST(UICardStack, TheActivateKeyReportsAtOnceAndCardsUpdateTwiceAFrame) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SStackBench bench(rig, 3);
	UICardStackCtrl& stack = *bench.m_pStack;
	stack.SetCurrentCard(1);
	bench.Frames(2);
	const I32 updates = bench.m_aCards[0]->m_iUpdates;
	bench.Frames(3);
	EXPECT_EQ(bench.m_aCards[0]->m_iUpdates - updates, 6);

	bench.m_spView->SetFocus(&stack);
	rig.GameKey(0x10, true);
	bench.Frames(1);
	rig.GameKey(0x10, false);
	ASSERT_EQ(bench.m_Owner.m_aEvents.size(), 1u);
	EXPECT_EQ(bench.m_Owner.m_aEvents[0].pSender, bench.m_aCards[1]);
	EXPECT_FALSE(stack.IsConfirmPending());
	EXPECT_EQ(bench.m_aCards[1]->m_iActivateSounds, 0);
	EXPECT_EQ(stack.GetCurrentScale(), 1.0f);
}

TEST(UICardStack, SendToBackMovesTheCardLastWithoutAJumpAndPlaysTheShuffle) {
	CUIRig rig(CardsWithSound());
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	struct SCase {
		I32 index;
		std::vector<I32> order;
		float offset; // the moved card's slot offset at the start
		bool bShuffle;
	};
	const SCase cases[] = {
		{1, {0, 2, 3, 1}, -2.0f, true},
		{3, {0, 1, 2, 3}, 0.0f, true},
		{4, {0, 1, 2, 3}, 0.0f, false},
		{-1, {0, 1, 2, 3}, 0.0f, false},
	};
	for (const SCase& c : cases) {
		SStackBench bench(rig, 4);
		UICardStackCtrl& stack = *bench.m_pStack;
		stack.SetCurrentCard(1);
		bench.Frames(2);
		stack.SendCardToBack(c.index);
		std::vector<I32> order;
		for (UI32 i = 0; i < stack.GetChildCount(); ++i)
			order.push_back(static_cast<UITestCard*>(stack.GetChild(i))->m_iIndex);
		EXPECT_EQ(order, c.order) << c.index;
		if (c.bShuffle) {
			const UITestCard& moved = *bench.m_aCards[size_t(c.index)];
			EXPECT_EQ(moved.GetSlotOffset(), c.offset) << c.index;
			EXPECT_EQ(moved.GetShuffleTimer(), 1.0f) << c.index;
			// Each card it passed starts one place further out.
			for (size_t k = size_t(c.index) + 1; k < 4; ++k)
				EXPECT_EQ(bench.m_aCards[k]->GetSlotOffset(), 1.0f) << k;
		}
		bench.Frames(1);
		EXPECT_EQ(bench.m_aiSounds[2], c.bShuffle ? 1 : 0) << c.index;
		bench.Frames(90);
		EXPECT_EQ(stack.GetCurrentIndex(), 1) << c.index;
		for (const UITestCard* pCard : bench.m_aCards) {
			EXPECT_EQ(pCard->GetShuffleTimer(), 0.0f);
			EXPECT_EQ(pCard->GetLift(), 0.0f);
			EXPECT_NEAR(pCard->GetSlotOffset(), 0.0f, 1e-3f);
		}
	}
}

TEST(UICardStack, DrawsAtMost24CardsWithTheCurrentOneLastAndCentred) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	struct SCase {
		int cards;
		I32 current;
		size_t drawn;
	};
	for (const SCase& c : {SCase {30, 15, 24}, SCase {30, 0, 12}, SCase {30, 29, 13}, SCase {0, 0, 0}}) {
		SStackBench bench(rig, c.cards);
		bench.m_pStack->SetCurrentCard(c.current);
		bench.Frames(30);
		const std::vector<std::pair<I32, SRigQuad>> fills = bench.CardFills();
		ASSERT_EQ(fills.size(), c.drawn) << c.cards << " " << c.current;
		// The card background, stretched 100 pixels below the card area.
		const bool bBackground = std::any_of(rig.Quads().begin(), rig.Quads().end(), [](const SRigQuad& q) {
			return q.x0 == kCardX && q.y0 == kCardY && q.x1 == kCardX + kCardW && q.y1 == kCardY + 500;
		});
		EXPECT_TRUE(bBackground) << c.cards;
		if (c.cards == 0) {
			// Background and hint only: the hint's glyphs are the rest.
			EXPECT_GT(rig.Quads().size(), 1u);
			continue;
		}
		EXPECT_EQ(fills.back().first, c.current);
		const SRigQuad& q = fills.back().second;
		EXPECT_NEAR(q.x0, kCentreX - 140, 0.01f);
		EXPECT_NEAR(q.y0, kCentreY - 200, 0.01f);
		EXPECT_NEAR(q.x1, kCentreX + 140, 0.01f);
		EXPECT_NEAR(q.y1, kCentreY + 200, 0.01f);
		// Later cards lie to the left and earlier ones to the right.
		for (const auto& f : fills) {
			if (f.first < c.current) {
				EXPECT_GT(f.second.x0, q.x0) << f.first;
			} else if (f.first > c.current) {
				EXPECT_LT(f.second.x0, q.x0) << f.first;
			}
		}
	}
	// A stack settling from above leaves the current card a hair left of
	// the position: it is still drawn last, over its later neighbour.
	SStackBench bench(rig, 3);
	bench.m_pStack->SetCurrentCard(1);
	bench.Frames(30);
	bench.m_aCards[1]->SetSlotOffset(-0.01f);
	bench.Frames(1);
	ASSERT_LT(bench.m_aCards[1]->GetSlotOffset(), 0.0f);
	const std::vector<std::pair<I32, SRigQuad>> fills = bench.CardFills();
	ASSERT_FALSE(fills.empty());
	EXPECT_EQ(fills.back().first, 1);
}

// The 232-wide card area steps a neighbour 214 from the centre, too little
// for 280-wide cards: fitted, every card is drawn smaller, centred as
// before, and both neighbours (tilted and jittered as dealt) stand whole
// beside the current card, with the backing under it at its size; a card
// the step holds keeps its size.
TEST(UICardStack, FittedNeighboursStandWholeBesideTheCurrentCard) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SStackBench bench(rig, 3);
	bench.m_pStack->SetFitNeighbours(true);
	bench.m_pStack->SetCurrentCard(1);
	bench.Frames(30);
	const std::vector<std::pair<I32, SRigQuad>> fills = bench.CardFills();
	ASSERT_EQ(fills.size(), 3u);
	const auto fill = [&](I32 index) {
		return std::find_if(fills.begin(), fills.end(), [&](const auto& f) { return f.first == index; })->second;
	};
	const SRigQuad current = fill(1), later = fill(2), earlier = fill(0);
	const float fit = UICardStackCtrl::NeighbourFitScale(Vec2f(UITestCard::WIDTH, UITestCard::HEIGHT), kCardW);
	EXPECT_LT(fit, 0.9f);
	EXPECT_NEAR(current.x1 - current.x0, fit * UITestCard::WIDTH, 0.01f);
	EXPECT_NEAR((current.x0 + current.x1) / 2, kCentreX, 0.01f);
	EXPECT_LE(later.x1, current.x0);
	EXPECT_GE(earlier.x0, current.x1);
	// The backing lies under the current card as drawn, not around it.
	const auto near = [](const SRigQuad& a, const SRigQuad& b) {
		return std::fabs(a.x0 - b.x0) < 0.01f && std::fabs(a.y0 - b.y0) < 0.01f && std::fabs(a.x1 - b.x1) < 0.01f &&
			   std::fabs(a.y1 - b.y1) < 0.01f;
	};
	const bool bBacking = std::any_of(rig.Quads().begin(), rig.Quads().end(),
		[&](const SRigQuad& q) { return UITestCard::IndexOfColor(q.color) < 0 && near(q, current); });
	EXPECT_TRUE(bBacking);
	EXPECT_FALSE(std::any_of(rig.Quads().begin(), rig.Quads().end(),
		[](const SRigQuad& q) { return q.x0 == kCardX && q.y0 == kCardY && q.y1 == kCardY + 500; }));

	EXPECT_EQ(UICardStackCtrl::NeighbourFitScale(Vec2f(UITestCard::WIDTH, UITestCard::HEIGHT), 400.0f), 1.0f);
	EXPECT_EQ(UICardStackCtrl::NeighbourFitScale(Vec2f(200.0f, 300.0f), kCardW), 1.0f);
}

TEST(UICardStack, WithoutTheCardBackgroundOnlyDotsAndHintAreDrawnAndTapsFindNoCard) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SGenbox* const pCardBg = ACTIVE_CARD_BG;
	ACTIVE_CARD_BG = nullptr;
	{
		SStackBench bench(rig, 3);
		UICardStackCtrl& stack = *bench.m_pStack;
		EXPECT_EQ(stack.GetCardRect(), Rect(512, 384, 0, 0));
		stack.SetCurrentCard(1);
		bench.Frames(30);
		EXPECT_TRUE(bench.CardFills().empty());
		EXPECT_GT(rig.Quads().size(), 3u) << "three dots and the hint";
		bench.Tap(512, 384);
		bench.Frames(40);
		EXPECT_FALSE(stack.IsConfirmPending());
		EXPECT_EQ(stack.GetShakeTimer(), 0.0f);
		EXPECT_TRUE(bench.m_Owner.m_aEvents.empty());
	}
	ACTIVE_CARD_BG = pCardBg;
}

// Outside the rig: a root that answers the screen as its viewport, and a
// finger record the test moves itself.
class CScreenRoot : public IUIItem {
public:
	Rect GetViewportRect() const override { return Rect(0, 0, 1024, 768); }
};

TEST(UICardStack, AFrameOfNoTimeDuringADragKeepsTheSpeedAndThePosition) {
	// No application: no atlas, so no card area (a rig before this one
	// leaves its handles behind).
	SGenbox* const pCardBg = ACTIVE_CARD_BG;
	ACTIVE_CARD_BG = nullptr;
	TSmartPtr<IUIItem> spRoot = new CScreenRoot;
	spRoot->SetRect(Rect(0, 0, 1024, 768));
	UICardStackCtrl* pStack = static_cast<UICardStackCtrl*>(spRoot->AddChild(new UICardStackCtrl(nullptr, DBRef()), "stack", kFrame));
	for (int i = 0; i < 4; ++i)
		pStack->AddCard(new UITestCard(i), "card");
	pStack->SetCurrentCard(1);
	TSmartPtr<CGameTouchInput> spTouch = new CGameTouchInput(1, nullptr);
	spTouch->m_Start.m_fX = spTouch->m_Current.m_fX = 500;
	spTouch->m_Start.m_fY = spTouch->m_Current.m_fY = 400;
	SUIInputContext input;
	input.m_pTouch = spTouch;
	SUIUpdateContext update;
	auto Step = [&](float x, float dt) {
		spTouch->m_Current.m_fX = x;
		spRoot->OnTouch(input);
		update.m_fDt = dt;
		spRoot->Update(update);
	};
	Step(540, 1.0f / 60.0f);
	ASSERT_TRUE(pStack->IsDragging());
	Step(580, 1.0f / 60.0f);
	const float position = pStack->GetPosition(), velocity = pStack->GetVelocity();
	EXPECT_NEAR(velocity, 0.1f * 60.0f, 1e-3f);
	for (const float dt : {0.0f, -1.0f / 60.0f}) {
		Step(620, dt);
		EXPECT_EQ(pStack->GetVelocity(), velocity) << dt;
		EXPECT_EQ(pStack->GetPosition(), position) << dt;
		EXPECT_EQ(pStack->GetCurrentIndex(), 1) << dt;
	}
	// The next real frame takes the whole move.
	Step(620, 1.0f / 60.0f);
	EXPECT_NEAR(pStack->GetPosition(), 1.3f, 1e-4f);
	EXPECT_NEAR(pStack->GetVelocity(), 0.1f * 60.0f, 1e-3f);
	// Let go: the record dies and the stack coasts onto a card.
	input.m_pTouch = nullptr;
	spTouch.Release();
	EXPECT_FALSE(pStack->IsDragging());
	update.m_fDt = 1.0f / 60.0f;
	for (int i = 0; i < 300; ++i)
		spRoot->Update(update);
	EXPECT_TRUE(std::isfinite(pStack->GetVelocity()));
	EXPECT_NEAR(pStack->GetPosition(), float(pStack->GetCurrentIndex()), 1e-3f);
	ACTIVE_CARD_BG = pCardBg;
}

} // namespace
