// The item tree: the order and the culling of the frame's passes, removals
// and queued lines, look-ups and coordinate conversions; what takes frames,
// touches or console lines runs in the interface rig.
#include "engine/db/console/CommandLine.h"
#include "engine/platform/input/GameTouch.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/view/UIView.h"
#include "game/ui/view/UIViewController.h"
#include "tests/ui/rig/UIRig.h"

#include "engine/draw/DrawBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;
using vorn::test::SRigQuad;

namespace {

// Fills its frame and counts what reaches it.
class CBoxItem : public IUIItem {
public:
	void OnUpdate(SUIUpdateContext&) override { ++m_iUpdates; }
	// The frame is relative to the parent, so the context's origin is added to get the screen quad
	// that DrewAt looks for: a frame at 10, 10 in a panel at 100, 100 is drawn from 110, 110.
	void OnDraw(SUIRenderContext& ctx) override {
		SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), ctx.m_pDraw, ctx.m_fAlpha);
		ctx.m_pDraw->DrawRect(Rect(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h), 0, 0);
	}
	// Counts first, then leaves the answer to the base handler, so counting does not change where
	// the touch goes.
	bool OnTouch(SUIInputContext& ctx) override {
		++m_iTouches;
		return IUIItem::OnTouch(ctx);
	}
	int m_iUpdates = 0;
	int m_iTouches = 0;
};

// Compares the corners with ==, which works because the callers' coordinates are whole numbers. A
// false answer means that no quad had exactly this rectangle, not that the area stayed empty.
bool DrewAt(const std::vector<SRigQuad>& quads, float x, float y, float w, float h) {
	for (const SRigQuad& q : quads)
		if (q.x0 == x && q.y0 == y && q.x1 == x + w && q.y1 == y + h)
			return true;
	return false;
}

TEST(UIItem, ChildrenOutsideTheClipOrOnItsEdgeAreCulledFromDrawingUpdatesAndTouchesUntilMovedIn) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	TSmartPtr<CBoxItem> spPanel = new CBoxItem;
	TSmartPtr<CBoxItem> spIn = new CBoxItem, spOut = new CBoxItem, spEdge = new CBoxItem;
	rig.Root().AddChild(spPanel, "panel", Rect(100, 100, 200, 200));
	spPanel->AddChild(spIn, "in", Rect(10, 10, 50, 50));
	// Starts 50 past the panel's right edge: 350 on the screen, while the panel ends at 300.
	spPanel->AddChild(spOut, "out", Rect(250, 10, 50, 50));
	spPanel->AddChild(spEdge, "edge", Rect(200, 10, 50, 50)); // shares the clip's right edge
	rig.RunFrame();
	EXPECT_TRUE(DrewAt(rig.Quads(), 110, 110, 50, 50));
	EXPECT_FALSE(DrewAt(rig.Quads(), 350, 110, 50, 50));
	EXPECT_FALSE(DrewAt(rig.Quads(), 300, 110, 50, 50));
	EXPECT_FALSE(spOut->IsOnScreen());
	EXPECT_FALSE(spEdge->IsOnScreen());
	// The point lies in the first child, which covers 110 to 160 on the screen.
	rig.Tap(130, 130);
	// RunFrame gives one of the three updates and the tap's own frames the other two; the culled
	// siblings stay at the one from the first frame.
	EXPECT_EQ(spIn->m_iUpdates, 3);
	EXPECT_EQ(spOut->m_iUpdates, 1); // only the frame before the first drawing
	EXPECT_EQ(spEdge->m_iUpdates, 1);
	EXPECT_GE(spIn->m_iTouches, 1);
	EXPECT_EQ(spOut->m_iTouches, 0);
	EXPECT_EQ(spEdge->m_iTouches, 0);

	// The item now covers 200 to 250 on the screen, inside the panel's 100 to 300. An update
	// depends on what the last drawing found, so the next frame draws the item and the one after
	// it updates it again.
	spOut->SetRect(Rect(100, 10, 50, 50));
	rig.RunFrame(); // drawn again, not yet updated
	EXPECT_TRUE(DrewAt(rig.Quads(), 200, 110, 50, 50));
	EXPECT_EQ(spOut->m_iUpdates, 1);
	rig.RunFrame();
	EXPECT_EQ(spOut->m_iUpdates, 2);
}

TEST(UIItem, AnAlphaBelowOneIn256HidesTheWholeSubtree) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	TSmartPtr<CBoxItem> spPanel = new CBoxItem, spChild = new CBoxItem;
	rig.Root().AddChild(spPanel, "panel", Rect(100, 100, 200, 200));
	spPanel->AddChild(spChild, "child", Rect(10, 10, 50, 50));
	// Just under 1/256, which is 0.00390625. The child's own alpha is untouched, so it disappears
	// through its parent alone; at exactly 1/256 both are drawn again.
	spPanel->SetAlpha(0.0039f);
	rig.RunFrame();
	EXPECT_TRUE(rig.Quads().empty());
	EXPECT_FALSE(spChild->IsOnScreen());
	rig.Tap(130, 130);
	// Zero, where an item culled by the clip still got one update: alpha already counts in the
	// first update, before anything has been drawn.
	EXPECT_EQ(spPanel->m_iUpdates, 0);
	EXPECT_EQ(spChild->m_iUpdates, 0);
	EXPECT_EQ(spChild->m_iTouches, 0);
	spPanel->SetAlpha(1.0f / 256.0f);
	rig.RunFrame();
	EXPECT_TRUE(DrewAt(rig.Quads(), 110, 110, 50, 50));
}

// Leaves its parent and queues a line there, both from its own update.
class CLeavingItem : public IUIItem {
public:
	void OnUpdate(SUIUpdateContext&) override {
		if (m_bLeave) {
			RemoveFromParent();
			RemoveFromParent(); // asked twice, removed once
			// GetParent must still answer here, after two calls of RemoveFromParent: the removal
			// is only asked for and the link to the parent holds until it is carried out.
			GetParent()->QueueCommand(SCommandLine("rig_mark").AddWord("x"));
			m_bLeave = false;
		}
	}
	bool m_bLeave = true;
};

// Sees whether its earlier sibling is still there when it updates.
class CWitnessItem : public IUIItem {
public:
	// This item is added after the leaving one and so updates later in the same pass; finding the
	// sibling shows that the pass has not yet dropped it.
	void OnUpdate(SUIUpdateContext&) override { m_bSawSibling = GetParent()->FindChild(String("leaving")) != nullptr; }
	bool m_bSawSibling = false;
};

TEST(UIItem, AChildLeavingInItsUpdateStaysForThePassAndItsLineRunsOnceAfterTheRemoval) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	TSmartPtr<IUIItem> spPanel = new IUIItem;
	// A weak reference, so the panel's child list is what keeps the item alive and the removal
	// shows as null below. The witness is held by a smart pointer because its flag is read after
	// the frame.
	TWeakRef<IUIItem> leaving(new CLeavingItem);
	TSmartPtr<CWitnessItem> spWitness = new CWitnessItem;
	rig.Root().AddChild(spPanel, "panel", Rect(0, 0, 400, 400));
	spPanel->AddChild(leaving.Get(), "leaving", Rect(0, 0, 10, 10));
	spPanel->AddChild(spWitness, "witness", Rect(0, 0, 10, 10));
	std::vector<bool> presentAtMark;
	// Called while the line runs, so it records whether the removal had already been made at that
	// moment.
	rig.m_OnMark = [&](const std::string&) { presentAtMark.push_back(spPanel->FindChild(String("leaving")) != nullptr); };
	rig.RunFrame();
	EXPECT_TRUE(spWitness->m_bSawSibling);
	EXPECT_EQ(leaving.Get(), nullptr); // removed and released
	EXPECT_EQ(rig.Marks(), std::vector<std::string>{"x"});
	EXPECT_EQ(presentAtMark, std::vector<bool>{false});
	// Further frames would run the line again if it had stayed in the queue.
	rig.RunFrames(2);
	EXPECT_EQ(rig.Marks().size(), 1u);
}

TEST(UIItem, LinesQueuedOnAChildlessItemWaitForItsFirstChild) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	TSmartPtr<IUIItem> spPanel = new IUIItem;
	rig.Root().AddChild(spPanel, "panel", Rect(0, 0, 400, 400));
	spPanel->QueueCommand(SCommandLine("rig_mark").AddWord("waited"));
	rig.RunFrames(2);
	EXPECT_TRUE(rig.Marks().empty());
	// The two frames neither ran the line nor dropped it; it is still queued when the child
	// arrives.
	EXPECT_EQ(spPanel->GetQueuedCommands().GetCount(), 1u);
	spPanel->AddChild(new IUIItem, "first", Rect(0, 0, 10, 10));
	rig.RunFrame();
	EXPECT_EQ(rig.Marks(), std::vector<std::string>{"waited"});
	// The logged text has a space after its last word too, and the comparison needs it.
	EXPECT_EQ(rig.CommandsRun(), std::vector<std::string>{"rig_mark waited "});
}

// Its touch handler clears its parent, itself included, then goes on.
class CClearingItem : public IUIItem {
public:
	bool OnTouch(SUIInputContext&) override {
		// Drops the parent's references to its children, this item among them. The next line still
		// writes a member, so something else has to keep the item alive until the handler returns.
		GetParent()->RemoveAllChildren();
		m_Touches.push_back(int(m_Touches.size()));
		return true;
	}
	std::vector<int> m_Touches;
};

TEST(UIItem, ATouchHandlerThatRemovesEveryChildOfItsParentFinishesSafely) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	TSmartPtr<IUIItem> spPanel = new IUIItem;
	rig.Root().AddChild(spPanel, "panel", Rect(0, 0, 400, 400));
	// Weak again, so that null below proves the release. Both items cover the tapped point, so
	// whichever is asked first removes the other along with itself.
	TWeakRef<IUIItem> first(new CClearingItem), second(new CClearingItem);
	spPanel->AddChild(first.Get(), "a", Rect(0, 0, 100, 100));
	spPanel->AddChild(second.Get(), "b", Rect(0, 0, 100, 100));
	rig.RunFrame();
	rig.Tap(50, 50);
	EXPECT_EQ(spPanel->GetChildCount(), 0u);
	EXPECT_EQ(first.Get(), nullptr);
	EXPECT_EQ(second.Get(), nullptr);
}

TEST(UIItem, FindDescendantSearchesDepthFirstAndFindChildOnlyTheDirectChildren) {
	TSmartPtr<IUIItem> spRoot = new IUIItem;
	IUIItem* pChild0 = spRoot->AddChild(new IUIItem, "c0", Rect());
	IUIItem* pGrand = pChild0->AddChild(new IUIItem, "target", Rect());
	IUIItem* pChild1 = spRoot->AddChild(new IUIItem, "target", Rect());
	// The grandchild under c0 is met before the root's own second child of the same name, because
	// c0's subtree is searched to its end first.
	EXPECT_EQ(spRoot->FindDescendant(String("target")), pGrand);
	EXPECT_EQ(spRoot->FindChild(String("target")), pChild1);
	// Names are compared with their case.
	EXPECT_EQ(spRoot->FindChild(String("Target")), nullptr);
	EXPECT_EQ(spRoot->FindDescendant(String("none")), nullptr);
	EXPECT_EQ(pGrand->GetParent(), pChild0);
	EXPECT_EQ(spRoot->AddChild(nullptr, "null", Rect()), nullptr);
}

// The cases at a half tell the rounding modes apart: rounding to even would turn 2.5 into 2 and
// -0.5 into 0, where 3 and -1 are expected.
TEST(UIItem, ConversionsRoundEachScrollOffsetHalfAwayFromZero) {
	struct SCase {
		float scroll, expect;
	} cases[] = {{2.5f, 3.0f}, {-2.5f, -3.0f}, {2.4f, 2.0f}, {-0.5f, -1.0f}, {0.0f, 0.0f}};
	for (const SCase& c : cases) {
		TSmartPtr<IUIItem> spRoot = new IUIItem;
		spRoot->SetRect(Rect(10, 20, 100, 100));
		IUIItem* pChild = spRoot->AddChild(new IUIItem, "child", Rect(5, 5, 10, 10));
		spRoot->SetScrollOffset(c.scroll, c.scroll);
		EXPECT_EQ(spRoot->GetRoundedScrollOffset(), Vec2f(c.expect, c.expect)) << c.scroll;
		const Vec2f screen = pChild->LocalToScreenPoint(Vec2f(1, 1), false);
		// With false the child's own position is left out: for a scroll of 2.5 the x is 10 of the
		// root, 3 of the rounded scroll and 1 of the point, 14 in all.
		EXPECT_EQ(screen, Vec2f(11 + c.expect, 21 + c.expect)) << c.scroll;
		// The way back subtracts the same rounded offset, so the point returns exactly, without
		// the half pixel lost.
		EXPECT_EQ(pChild->ScreenToLocalPoint(screen, false), Vec2f(1, 1)) << c.scroll;
		// With the child itself: its content position counts too.
		EXPECT_EQ(pChild->LocalToScreen(Rect(0, 0, 7, 8), true), Rect(15 + c.expect, 25 + c.expect, 7, 8)) << c.scroll;
	}
}

// Counts its resizes.
class CResizeItem : public IUIItem {
public:
	void OnResize(const Rect&) override { ++m_iResizes; }
	void OnParentResize(const Rect&) override { ++m_iParentResizes; }
	// Four different values, in the order left, right, top, bottom, so that a mixed-up side
	// changes the expected rectangles.
	void GetMargins(float& l, float& r, float& t, float& b) const override {
		l = 1;
		r = 2;
		t = 3;
		b = 4;
	}
	int m_iResizes = 0, m_iParentResizes = 0;
};

TEST(UIItem, SetRectResizesOnlyWhenTheSizeChangesAndTheContentFollowsTheMargins) {
	TSmartPtr<CResizeItem> spItem = new CResizeItem;
	CResizeItem* pChild = static_cast<CResizeItem*>(spItem->AddChild(new CResizeItem, "c", Rect(0, 0, 10, 10)));
	// 10 wide less 1 and 2 leaves 7, and 10 high less 3 and 4 leaves 3; the origin moves by the
	// left and top margins.
	EXPECT_EQ(pChild->GetContentRect(), Rect(1, 3, 7, 3));
	spItem->SetRect(Rect(0, 0, 50, 50));
	// The same rectangle again: no resize, for the item or for its child.
	spItem->SetRect(Rect(0, 0, 50, 50));
	spItem->SetRect(Rect(5, 5, 50, 50)); // a move
	EXPECT_EQ(spItem->m_iResizes, 1);
	EXPECT_EQ(pChild->m_iParentResizes, 1);
	EXPECT_EQ(spItem->GetContentRect(), Rect(6, 8, 47, 43));
	// The child's 10 by 10 grows by the margins to 13 by 17, and the extra 2 makes the width 15.
	// The position stays at 5, 5.
	spItem->FitToChildren(2, 0);
	EXPECT_EQ(spItem->GetFrame(), Rect(5, 5, 15, 17));
	// The reverse of taking the margins off: the origin goes back by 1 and 3 and the size grows by
	// 3 and 7, whatever the frame's position.
	EXPECT_EQ(spItem->ContentToFrame(Rect(0, 0, 10, 10)), Rect(-1, -3, 13, 17));
}

TEST(UIItem, ChildOrderOperationsAnswerFalseForStrangersAndOutOfRangeIndexes) {
	TSmartPtr<IUIItem> spA = new IUIItem, spB = new IUIItem, spStranger = new IUIItem;
	IUIItem* a = spA->AddChild(new IUIItem, "a", Rect());
	IUIItem* b = spA->AddChild(new IUIItem, "b", Rect());
	IUIItem* c = spA->AddChild(new IUIItem, "c", Rect());
	// The front is the last index. The order goes from a, b, c to b, c, a, then with c sent back
	// to c, b, a, and the swap of 0 and 1 makes it b, c, a.
	EXPECT_TRUE(spA->BringChildToFront(a));
	EXPECT_EQ(spA->GetChild(2), a);
	EXPECT_TRUE(spA->SendChildToBack(c));
	EXPECT_EQ(spA->GetChild(0), c);
	// With three children the last index is 2; a refused swap leaves the order as it was.
	EXPECT_FALSE(spA->SwapChildren(0, 3));
	EXPECT_TRUE(spA->SwapChildren(0, 1));
	EXPECT_EQ(spA->GetChild(0), b);
	EXPECT_FALSE(spA->BringChildToFront(spStranger));
	EXPECT_FALSE(spA->RemoveChild(nullptr));
	EXPECT_FALSE(spA->MoveChildTo(b, nullptr));
	// The item itself changes parents, so the raw pointer stays good and the name goes with it.
	EXPECT_TRUE(spA->MoveChildTo(b, spB));
	EXPECT_EQ(spA->GetChildCount(), 2u);
	EXPECT_EQ(spB->GetChild(0), b);
	EXPECT_EQ(b->GetParent(), spB.Get());
	EXPECT_EQ(b->GetName(), String("b"));
}

TEST(UIItem, TypeTestsWalkTheInterfacesDescriptors) {
	TSmartPtr<UIViewController> spRoot = new UIViewController;
	IUIView* pView = static_cast<IUIView*>(spRoot->AddChild(new IUIView, "view", Rect()));
	IUIItem* pInner = pView->AddChild(new IUIItem, "inner", Rect());
	EXPECT_STREQ(IUIItem::s_ClassDesc.pszName, "IUIItem");
	EXPECT_EQ(IUIView::s_ClassDesc.pParent, &IUIItem::s_ClassDesc);
	// The controller derives from the item and not from the view, so a walk up the descriptors
	// never takes it for a view.
	EXPECT_EQ(UIViewController::s_ClassDesc.pParent, &IUIItem::s_ClassDesc);
	EXPECT_EQ(pInner->FindEnclosingView(), pView);
	EXPECT_EQ(pInner->GetViewController(), spRoot.Get());
	EXPECT_EQ(spRoot->GetViewController(), nullptr); // a root answers null
	// Counts by the kind of view; the plain item inside the view adds nothing.
	EXPECT_EQ(spRoot->CountChildViews(UI_VIEW_PLAIN), 1u);
	EXPECT_EQ(spRoot->CountChildViews(UI_VIEW_FRAMED), 0u);
}

} // namespace
