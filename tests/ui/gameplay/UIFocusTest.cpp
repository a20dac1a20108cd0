// Focus and key navigation: the directional actions move the focus to the
// nearest enabled item entirely on that side (the cursor keeps its other
// coordinate, ties go to the earlier child, the search climbs out of a
// panel), a key with nowhere to go reaches the focused item, TakeFocus digs
// for the first enabled item, and the view-focus stack gives the focus back
// to the live view below when the top view dies, even a view that dies at
// exit.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Sound.h"
#include "engine/platform/Platform.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/view/UIView.h"
#include "tests/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vorn;

namespace {

// The controller keys of the default bindings.
constexpr UI16 kKeyLeft = 0x1, kKeyRight = 0x2, kKeyUp = 0x4, kKeyDown = 0x8, kKeyActivate = 0x10;

// An item that can hold the focus and counts the keys it is given.
class CSpot : public IUIItem {
public:
	explicit CSpot(bool bEnabled = true) : m_bEnabled(bEnabled) {}
	bool IsEnabled() const override { return m_bEnabled; }
	bool OnKey(const Event_GameKey&, SUIInputContext&) override {
		++m_iKeys;
		return false;
	}
	bool m_bEnabled;
	int m_iKeys = 0;
};

class CModalView : public IUIView {
public:
	explicit CModalView(bool bModal) : m_bModal(bModal) {}
	bool IsModal() const override { return m_bModal; }
	bool m_bModal;
};

// Key presses through the default bindings, as the gameplay interface
// hands them to the tree.
struct SKeys {
	SKeys() {
		m_Tracker.BindDefaults();
		m_Ctx.m_ppInputTracker = &m_pTracker;
	}
	bool Press(IUIItem& to, UI16 key) {
		Event_GameKey e {key, 1, 3};
		return to.OnKey(e, m_Ctx);
	}
	SInputDeviceTracker m_Tracker;
	SInputDeviceTracker* m_pTracker = &m_Tracker;
	SUIInputContext m_Ctx;
};

template <class T = IUIView> TSmartPtr<T> MakeView(const Rect& frame = Rect(0, 0, 400, 400)) {
	TSmartPtr<T> spView = new T;
	spView->SetRect(frame);
	return spView;
}

CSpot* AddSpot(IUIItem& parent, const char* name, const Rect& frame, bool bEnabled = true) {
	return static_cast<CSpot*>(parent.AddChild(new CSpot(bEnabled), name, frame));
}

// Over the test application, whose audio manager plays what the moves ask
// for: "/samples.MENU_next" is a sample of its own.
class UIFocusSound : public vorn::test::UIDrawFixture {
protected:
	void SetUp() override {
		UIDrawFixture::SetUp();
		const DBRef node = Style("/samples").CreateChild("sample", "MENU_next");
		ASSERT_TRUE(node.IsValid());
		m_spSample = new CSample();
		static_cast<CDBResource*>(node.GetNode())->SetObject(m_spSample.Get());
	}
	// The move sound is the only sound the test application has.
	UI32 MoveSounds() { return m_App.GetAudioManager()->GetPlaying().GetCount(); }
	TSmartPtr<CSample> m_spSample;
};

void StepFocus(IUIItem& item) {
	SUIUpdateContext ctx;
	ctx.m_fDt = 1.0f / 60.0f;
	item.Update(ctx);
}

TEST_F(UIFocusSound, DownThenUpWalksAColumnKeepingTheCursorsXAndPlaysTheMoveSound) {
	TSmartPtr<IUIItem> spRoot = new IUIItem;
	IUIView* pView = static_cast<IUIView*>(spRoot->AddChild(new IUIView, "view", Rect(20, 30, 400, 400)));
	CSpot* pTop = AddSpot(*pView, "top", Rect(10, 10, 100, 30));
	CSpot* pMiddle = AddSpot(*pView, "middle", Rect(10, 50, 100, 30));
	// Wider than the others: its centre lies far right of the cursor.
	CSpot* pLower = AddSpot(*pView, "lower", Rect(10, 90, 300, 30));
	pView->SetFocus(pMiddle);
	EXPECT_EQ(pView->GetFocusPoint(), Vec2f(60, 65));
	SKeys keys;
	ASSERT_EQ(MoveSounds(), 0u);

	EXPECT_TRUE(keys.Press(*pView, kKeyDown));
	EXPECT_EQ(pView->GetFocusedItem(), pLower);
	EXPECT_TRUE(pLower->HasFocus());
	EXPECT_FALSE(pMiddle->HasFocus());
	EXPECT_EQ(pView->GetFocusPoint(), Vec2f(60, 105));
	EXPECT_EQ(MoveSounds(), 1u);

	EXPECT_TRUE(keys.Press(*pView, kKeyUp));
	EXPECT_EQ(pView->GetFocusedItem(), pMiddle);
	EXPECT_EQ(pView->GetFocusPoint(), Vec2f(60, 65));
	EXPECT_EQ(MoveSounds(), 2u);
	// Moves reach no item.
	EXPECT_EQ(pTop->m_iKeys + pMiddle->m_iKeys + pLower->m_iKeys, 0);

	// A focused item that moves away takes the cursor to its new centre.
	pMiddle->SetRect(Rect(200, 200, 40, 40));
	StepFocus(*spRoot);
	EXPECT_EQ(pView->GetFocusPoint(), Vec2f(220, 220));
}

TEST(UIFocus, AKeyWithNowhereToGoReachesTheFocusedItemAndAModalViewTakesIt) {
	for (const bool bModal : {false, true}) {
		TSmartPtr<CModalView> spView = new CModalView(bModal);
		spView->SetRect(Rect(0, 0, 400, 400));
		// Each overlaps the focused item by one pixel: neither above nor below.
		CSpot* pAbove = AddSpot(*spView, "above", Rect(10, 21, 100, 30));
		CSpot* pFocused = AddSpot(*spView, "focused", Rect(10, 50, 100, 30));
		CSpot* pBelow = AddSpot(*spView, "below", Rect(10, 79, 100, 30));
		spView->SetFocus(pFocused);
		SKeys keys;
		for (const UI16 key : {kKeyUp, kKeyDown, kKeyActivate})
			EXPECT_EQ(keys.Press(*spView, key), bModal) << bModal << " " << key;
		EXPECT_EQ(spView->GetFocusedItem(), pFocused);
		EXPECT_EQ(pFocused->m_iKeys, 3);
		// The view's other children are not offered the key.
		EXPECT_EQ(pAbove->m_iKeys + pBelow->m_iKeys, 0);
	}
}

TEST(UIFocus, EqualDistancesGoToTheEarlierChildAndDisabledItemsAreSkipped) {
	for (const bool bLeftFirst : {true, false}) {
		TSmartPtr<IUIView> spView = MakeView();
		CSpot* pFocused = AddSpot(*spView, "focused", Rect(150, 10, 100, 30));
		// Nearest, but disabled.
		AddSpot(*spView, "off", Rect(150, 60, 100, 30), false);
		const Rect left(50, 100, 100, 30), right(250, 100, 100, 30);
		CSpot* pFirst = AddSpot(*spView, "first", bLeftFirst ? left : right);
		AddSpot(*spView, "second", bLeftFirst ? right : left);
		spView->SetFocus(pFocused);
		SKeys keys;
		EXPECT_TRUE(keys.Press(*spView, kKeyDown));
		EXPECT_EQ(spView->GetFocusedItem(), pFirst) << bLeftFirst;
	}
}

TEST(UIFocus, SideMovesKeepTheCursorsYAndTheSearchClimbsIntoANeighbouringPanel) {
	TSmartPtr<IUIView> spView = MakeView();
	IUIItem* pLeft = spView->AddChild(new IUIItem, "left", Rect(0, 0, 200, 400));
	IUIItem* pRight = spView->AddChild(new IUIItem, "right", Rect(200, 0, 200, 400));
	CSpot* pA = AddSpot(*pLeft, "a", Rect(10, 100, 100, 100));
	CSpot* pFar = AddSpot(*pRight, "far", Rect(90, 200, 100, 40));
	CSpot* pNear = AddSpot(*pRight, "near", Rect(10, 0, 60, 400));
	spView->SetFocus(pA);
	SKeys keys;
	EXPECT_TRUE(keys.Press(*spView, kKeyRight));
	EXPECT_EQ(spView->GetFocusedItem(), pNear);
	// The cursor's y stays; x goes to the new item's centre, in its panel.
	EXPECT_EQ(spView->GetFocusPoint(), Vec2f(40, 150));
	EXPECT_TRUE(keys.Press(*spView, kKeyRight));
	EXPECT_EQ(spView->GetFocusedItem(), pFar);
	// Its y no longer lies on the item: the cursor is its centre.
	EXPECT_EQ(spView->GetFocusPoint(), Vec2f(140, 220));
	EXPECT_TRUE(keys.Press(*spView, kKeyLeft));
	EXPECT_EQ(spView->GetFocusedItem(), pNear);
	EXPECT_TRUE(keys.Press(*spView, kKeyLeft));
	EXPECT_EQ(spView->GetFocusedItem(), pA);
	// The search stops at the view.
	EXPECT_FALSE(keys.Press(*spView, kKeyLeft));
	EXPECT_EQ(spView->GetFocusedItem(), pA);
}

TEST(UIFocus, TakeFocusReachesTheFirstEnabledDescendantDepthFirst) {
	TSmartPtr<IUIView> spView = MakeView();
	IUIItem* pPanel = spView->AddChild(new IUIItem, "panel", Rect(0, 0, 400, 400));
	IUIItem* pInner = pPanel->AddChild(new IUIItem, "inner", Rect(0, 0, 200, 200));
	AddSpot(*pInner, "off", Rect(0, 0, 50, 50), false);
	CSpot* pDeep = AddSpot(*pInner, "deep", Rect(0, 60, 50, 50));
	AddSpot(*pPanel, "later", Rect(0, 300, 50, 50));
	EXPECT_TRUE(pPanel->TakeFocus());
	EXPECT_EQ(spView->GetFocusedItem(), pDeep);
	EXPECT_TRUE(pDeep->HasFocus());
	EXPECT_EQ(spView->GetFocusPoint(), Vec2f(25, 85));
	// A view's first key focuses through its first child.
	TSmartPtr<IUIView> spFresh = MakeView();
	spFresh->AddChild(new IUIItem, "empty", Rect());
	CSpot* pSecond = AddSpot(*spFresh, "second", Rect(0, 0, 50, 50));
	SKeys keys;
	EXPECT_FALSE(keys.Press(*spFresh, kKeyDown));
	EXPECT_EQ(spFresh->GetFocusedItem(), nullptr);
	EXPECT_EQ(pSecond->m_iKeys, 0);
	// Without a view nothing takes the focus.
	TSmartPtr<IUIItem> spLoose = new IUIItem;
	spLoose->AddChild(new CSpot, "spot", Rect());
	EXPECT_FALSE(spLoose->TakeFocus());
}

// A view kept by a static, focused only after it was made, dies at exit
// after the statics made later than it: it still finds the focus stack. The
// child process runs this test alone, so nothing has focused a view before.
TEST(UIFocusDeathTest, AViewKeptByAStaticDiesAtExitWithoutFaults) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			static TSmartPtr<IUIView> s_spView = MakeView();
			AddSpot(*s_spView, "item", Rect(0, 0, 50, 50))->TakeFocus();
			std::exit(IUIView::GetFocusTop() == s_spView.Get() ? 0 : 2);
		},
		::testing::ExitedWithCode(0), "");
}

TEST(UIFocus, OnlyTheTopViewsItemHasTheFocusAndItReturnsBelowWhenTheTopDies) {
	TSmartPtr<IUIView> spBelow = MakeView();
	CSpot* pBelowItem = AddSpot(*spBelow, "item", Rect(0, 0, 50, 50));
	pBelowItem->TakeFocus();
	EXPECT_TRUE(pBelowItem->HasFocus());
	const UI32 depth = IUIView::GetFocusStackDepth();
	// Focusing again in the top view pushes nothing.
	pBelowItem->TakeFocus();
	EXPECT_EQ(IUIView::GetFocusStackDepth(), depth);

	TSmartPtr<IUIView> spDead = MakeView();
	AddSpot(*spDead, "item", Rect(0, 0, 50, 50))->TakeFocus();
	TSmartPtr<IUIView> spTop = MakeView();
	CSpot* pTopItem = AddSpot(*spTop, "item", Rect(0, 0, 50, 50));
	pTopItem->TakeFocus();
	EXPECT_EQ(IUIView::GetFocusTop(), spTop.Get());
	EXPECT_FALSE(pBelowItem->HasFocus());
	EXPECT_TRUE(pTopItem->HasFocus());
	// A view dying under the top leaves its entry, which reads as dead.
	spDead.Release();
	EXPECT_EQ(IUIView::GetFocusStackDepth(), depth + 2);
	// The top's death clears it and the dead entry under it.
	spTop.Release();
	EXPECT_EQ(IUIView::GetFocusStackDepth(), depth);
	EXPECT_EQ(IUIView::GetFocusTop(), spBelow.Get());
	EXPECT_TRUE(pBelowItem->HasFocus());
	// Clearing the focused item leaves the stack.
	spBelow->SetFocus(nullptr);
	EXPECT_FALSE(pBelowItem->HasFocus());
	EXPECT_EQ(IUIView::GetFocusTop(), spBelow.Get());
}

} // namespace
