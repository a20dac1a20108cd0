// The drag tutorial's hand: the two gesture cycles and their durations, the
// fade while the player drags, sources and targets that hide it, a target
// moved mid-drag, and ShowDragTutorial's find-or-make.
#include "game/ui/controls/UIDragContainer.h"
#include "game/ui/tutorial/UIDragTutorial.h"
#include "game/ui/controls/UIListView.h"
#include "game/ui/basecamp/UISlotCtrl.h"
#include "game/ui/view/UIViewController.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn;

namespace {

// Each simulated frame lasts exactly this long, so frame counts below convert directly to seconds:
// 5 frames are 1/12 s, 30 are half a second, 300 are 5 s. No real clock is involved.
constexpr float kDt = 1.0f / 60.0f;

// A slot whose state the test sets.
class CTestSlot : public IUISlotCtrl {
public:
	CTestSlot(bool bEmpty, bool bLocked)
		: IUISlotCtrl(nullptr, nullptr, 0, DBRef(), nullptr), m_bEmpty(bEmpty), m_bLocked(bLocked) {}
	bool IsEmpty() const override { return m_bEmpty; }
	bool IsLocked() const override { return m_bLocked; }
	void ShowDetails() override {}
	void DrawContent(SUIRenderContext& ctx, const Rect& rect) override {
		(void)ctx;
		(void)rect;
	}
	bool m_bEmpty, m_bLocked;
};

// One hand over two plain items on a 1024 by 768 stage. The default member initializers run before
// the constructor body, so the root and the hand already exist when the body uses them. The
// source's centre is (120, 230) and the target's is (610, 410), the numbers the tests expect.
struct SDragScene {
	SDragScene() {
		spRoot->SetRect(Rect(0, 0, 1024, 768));
		pSource = spRoot->AddChild(new IUIItem, String("source"), Rect(100, 200, 40, 60));
		pTarget = spRoot->AddChild(new IUIItem, String("target"), Rect(600, 400, 20, 20));
		spHand->Place(Rect(0, 0, 1024, 768), String());
	}
	// Whether a drag is running is asked of the class, not of an object, so a drag left over from
	// one scene would still count in the next.
	~SDragScene() { EndDrag(); }
	// A player's drag from a control of a screen of its own.
	void StartDrag() {
		spScreen = new UIViewController;
		spScreen->SetRect(Rect(0, 0, 1024, 768));
		IUICtrl* pCtrl = static_cast<IUICtrl*>(spScreen->AddChild(new IUICtrl, String("list"), Rect(10, 10, 100, 100)));
		spDrag = new IUIDragContainer;
		// A failed ASSERT here only leaves this helper, not the calling test, which is why the
		// caller checks IsDragging again.
		ASSERT_TRUE(IUIDragContainer::BeginDrag(pCtrl, Vec2f(0, 0), nullptr, Vec2f(50, 100), spDrag));
	}
	// The screen goes with its drag.
	void EndDrag() {
		// The drag is let go before the screen that holds the control it began from.
		spDrag = nullptr;
		spScreen = nullptr;
	}
	void Step() {
		SUIUpdateContext ctx;
		ctx.m_fDt = kDt;
		spHand->OnUpdate(ctx);
	}
	// Frames until the state changes (at most the limit); the frames run.
	int RunUntilStateChanges(int limit = 600) {
		const I32 state = spHand->GetState();
		int frames = 0;
		while (spHand->GetState() == state && frames < limit) {
			Step();
			++frames;
		}
		return frames;
	}

	TSmartPtr<IUIItem> spRoot = new IUIItem;
	TSmartPtr<UIDragTutorial> spHand = new UIDragTutorial;
	TSmartPtr<UIViewController> spScreen;
	TSmartPtr<IUIDragContainer> spDrag;
	IUIItem* pSource = nullptr;
	IUIItem* pTarget = nullptr;
};

TEST(UIDragTutorial, EachModeRunsItsStatesForTheirDurations) {
	const struct {
		I32 mode;
		std::vector<I32> states;
		// The time spent in the state at the same index. The closing 0 in states has no entry,
		// since reaching it ends the cycle.
		std::vector<float> seconds;
	} cases[] = {
		{0, {1, 2, 3, 4, 5, 0}, {0.25f, 1.0f / 1.3f, 1.0f / 0.7f, 1.0f, 0.25f}},
		{1, {6, 4, 5, 0}, {1.0f, 1.0f, 0.25f}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.mode);
		// A fresh scene for each mode, so that each cycle begins in state 0.
		SDragScene scene;
		if (c.mode == 0)
			scene.spHand->SetItems(0, scene.pSource, scene.pTarget);
		else
			scene.spHand->SetPoints(1, Vec2f(270, 600), Vec2f(120, 400));
		scene.Step();
		ASSERT_EQ(scene.spHand->GetState(), c.states[0]) << "state 0 is left on its first update";
		float total = 0.0f;
		for (size_t i = 1; i < c.states.size(); ++i) {
			const int frames = scene.RunUntilStateChanges();
			EXPECT_EQ(scene.spHand->GetState(), c.states[i]);
			// A state can only end on a whole frame, hence one frame of slack: 1/1.3 s is 46.2
			// frames, so it takes about 47.
			EXPECT_NEAR(frames * kDt, c.seconds[i - 1], kDt + 1e-4f);
			total += frames * kDt;
		}
		// The durations add up to 3.70 s and 2.25 s. Five states each rounded up by at most a
		// frame add 0.083 s, which stays under the 0.1 allowed.
		EXPECT_NEAR(total, c.mode == 0 ? 3.7f : 2.25f, 0.1f);
		EXPECT_EQ(scene.spHand->GetFade(), 1.0f) << "it never hid";
	}
}

TEST(UIDragTutorial, ThePressStartsAtTheSourceAndTheReleaseEndsAtTheTarget) {
	SDragScene scene;
	scene.spHand->SetItems(0, scene.pSource, scene.pTarget);
	scene.Step();
	EXPECT_EQ(scene.spHand->GetFrom().x, 120.0f);
	EXPECT_EQ(scene.spHand->GetFrom().y, 230.0f);
	EXPECT_EQ(scene.spHand->GetTo().x, 610.0f);
	while (scene.spHand->GetState() != 4)
		scene.RunUntilStateChanges();
	// Runs state 4 to its end; the hand is read on the first frame of state 5, while it is still
	// at the target.
	scene.RunUntilStateChanges();
	EXPECT_NEAR(scene.spHand->GetHandPosition().x, 610.0f, 1.0f);
	EXPECT_NEAR(scene.spHand->GetHandPosition().y, 410.0f, 1.0f);
	// Leaving the fade-out puts the hand back at the start at once.
	scene.RunUntilStateChanges();
	EXPECT_EQ(scene.spHand->GetHandPosition().x, 120.0f);
	EXPECT_EQ(scene.spHand->GetHandAlpha(), 0.0f);
}

TEST(UIDragTutorial, APlayersDragFadesTheHandWithinATwelfthOfASecondAndItRestartsAfterTheRest) {
	SDragScene scene;
	scene.spHand->SetPoints(1, Vec2f(270, 600), Vec2f(120, 400));
	// Half a second into state 6, which lasts a full one, so the drag interrupts a hand that is
	// fully shown.
	for (int i = 0; i < 30; ++i)
		scene.Step();
	ASSERT_EQ(scene.spHand->GetFade(), 1.0f);
	scene.StartDrag();
	ASSERT_TRUE(IUIDragContainer::IsDragging());
	for (int i = 0; i < 5; ++i)
		scene.Step();
	// Five steps of 1/60 s make up the 1/12 s; the small tolerance absorbs float rounding.
	EXPECT_LE(scene.spHand->GetFade(), 1e-5f) << "gone within 1/12 s";
	// The hidden state 7 is checked one frame after the fade has run out.
	scene.Step();
	EXPECT_EQ(scene.spHand->GetState(), 7);
	scene.EndDrag();
	ASSERT_FALSE(IUIDragContainer::IsDragging());
	// The limit of 1000 frames is over 16 s, so a hand that never restarts fails the 4 s bound
	// below as well as the state check.
	const int frames = scene.RunUntilStateChanges(1000);
	EXPECT_EQ(scene.spHand->GetState(), 0);
	EXPECT_LE(frames * kDt, 4.0f + kDt);
	scene.Step();
	EXPECT_EQ(scene.spHand->GetState(), 6);
	EXPECT_GT(scene.spHand->GetFade(), 0.0f);
}

TEST(UIDragTutorial, AnEmptySourceListOrNoOpenEmptySlotHidesTheHand) {
	{
		SDragScene scene;
		// The list exists and has a valid rectangle; having no entries is what rules it out as a
		// source.
		IUIItem* pList = scene.spRoot->AddChild(new UIListView(nullptr, DBRef()), String("list"), Rect(0, 0, 50, 50));
		scene.spHand->SetItems(0, pList, scene.pTarget);
		for (int i = 0; i < 30; ++i)
			scene.Step();
		EXPECT_EQ(scene.spHand->GetFade(), 0.0f);
		EXPECT_EQ(scene.spHand->GetState(), 7);
	}
	SDragScene scene;
	IUIItem* pGroup = scene.spRoot->AddChild(new UISlotGroup, String("slots"), Rect(300, 0, 300, 100));
	// Each slot fails one condition: the first is empty but locked, the second unlocked but taken.
	pGroup->AddChild(new CTestSlot(true, true), String("locked"), Rect(0, 0, 100, 100));
	pGroup->AddChild(new CTestSlot(false, false), String("taken"), Rect(100, 0, 100, 100));
	scene.spHand->SetItems(0, scene.pSource, pGroup);
	for (int i = 0; i < 30; ++i)
		scene.Step();
	EXPECT_EQ(scene.spHand->GetFade(), 0.0f);
	// An open, empty slot is the target.
	pGroup->AddChild(new CTestSlot(true, false), String("open"), Rect(200, 0, 100, 100));
	// Five seconds leave room for the rest of up to 4 s and for the fade back in.
	for (int i = 0; i < 300; ++i)
		scene.Step();
	EXPECT_EQ(scene.spHand->GetFade(), 1.0f);
	// The slot's centre, inside the group's default margins of 12.
	EXPECT_EQ(scene.spHand->GetTo().x, 562.0f);
	// The open slot's own centre is (250, 50). Adding the group's origin (300, 0) and the margins
	// gives (562, 62).
	EXPECT_EQ(scene.spHand->GetTo().y, 62.0f);
}

TEST(UIDragTutorial, ATargetMovedDuringTheDragBendsThePathFromTheNextUpdate) {
	SDragScene scene;
	scene.spHand->SetItems(0, scene.pSource, scene.pTarget);
	while (scene.spHand->GetState() != 3)
		scene.RunUntilStateChanges();
	// 40 frames are 0.67 s of state 3's 1.43 s, so the target moves while the hand is still on its
	// way.
	for (int i = 0; i < 40; ++i)
		scene.Step();
	scene.pTarget->SetRect(Rect(900, 100, 20, 20));
	scene.Step();
	EXPECT_EQ(scene.spHand->GetTo().x, 910.0f);
	EXPECT_EQ(scene.spHand->GetTo().y, 110.0f);
	while (scene.spHand->GetState() == 3)
		scene.Step();
	// State 4 has to run out too before the hand is compared with the moved target's centre, (910,
	// 110).
	scene.RunUntilStateChanges();
	EXPECT_NEAR(scene.spHand->GetHandPosition().x, 910.0f, 1.0f);
}

TEST(UIDragTutorial, TouchesPassThroughAndShowFindsOrMakesTheNamedHand) {
	TSmartPtr<IUIItem> spParent = new IUIItem;
	spParent->SetRect(Rect(0, 0, 800, 600));
	SUIInputContext input;
	UIDragTutorial* pHand = ShowDragTutorial(spParent, String("drag_tutorial"), true, String());
	ASSERT_NE(pHand, nullptr);
	EXPECT_FALSE(pHand->OnTouch(input));
	EXPECT_EQ(pHand->GetFrame(), Rect(0, 0, 800, 600));
	EXPECT_EQ(pHand->GetLayer(), 10);
	// A second call with the same name returns the same hand, and the child count stays at one.
	EXPECT_EQ(ShowDragTutorial(spParent, String("drag_tutorial"), true, String()), pHand);
	EXPECT_EQ(spParent->GetChildCount(), 1u);
	// Passing false still returns the hand it found, but starts closing it.
	EXPECT_EQ(ShowDragTutorial(spParent, String("drag_tutorial"), false, String()), pHand);
	EXPECT_TRUE(pHand->IsClosing());
	// A child of that name that is no hand counts as none.
	spParent->AddChild(new IUIItem, String("tap_tutorial"), Rect(0, 0, 1, 1));
	// With false nothing is made, so finding no hand gives null.
	EXPECT_EQ(ShowDragTutorial(spParent, String("tap_tutorial"), false, String()), nullptr);
	UIDragTutorial* pTap = ShowDragTutorial(spParent, String("tap_tutorial"), true, String());
	ASSERT_NE(pTap, nullptr);
	// The plain item is neither reused nor cast to a hand; a separate one is made under the same
	// name.
	EXPECT_NE(static_cast<IUIItem*>(pTap), spParent->GetChild(1));
}

} // namespace
