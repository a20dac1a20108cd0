// Views and the root view controller: the wipe and its hooks, closing with
// a console line, the order of layers, modal views and the safe rectangle
// that reserved edges make.
#include "engine/db/console/CommandLine.h"
#include "game/ui/view/UICurves.h"
#include "game/ui/view/UIView.h"
#include "game/ui/view/UIViewController.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

// Counts the hooks a view gets, with the layer and the modal flag fixed by the constructor, so
// both are set before the view is added to a controller.
class CCountingView : public IUIView {
public:
	explicit CCountingView(I32 layer = 0, bool bModal = false) : m_iLayer(layer), m_bModal(bModal) {}
	void OnShow() override { ++m_iShows; }
	void OnClose(bool) override { ++m_iCloses; }
	void OnHidden() override { ++m_iHiddens; }
	// Counts taps inside the view only, and answers false so that it never claims the tap itself;
	// whether a view below gets it then depends on IsModal.
	bool OnTap(SUIInputContext&, bool bInside) override {
		m_iTaps += bInside ? 1 : 0;
		return false;
	}
	I32 GetLayer() const override { return m_iLayer; }
	bool IsModal() const override { return m_bModal; }
	I32 m_iLayer;
	bool m_bModal;
	int m_iShows = 0, m_iCloses = 0, m_iHiddens = 0, m_iTaps = 0;
};

// Updates an item directly with a chosen time step, without a rig, a drawing or console lines.
void Step(IUIItem& item, Real dt = 1.0f / 60.0f) {
	SUIUpdateContext ctx;
	ctx.m_fDt = dt;
	item.Update(ctx);
}

TEST(UIView, OneUpdateOfASixtiethWipesAFifthInAndShowsOnce) {
	TSmartPtr<CCountingView> spView = new CCountingView;
	EXPECT_EQ(spView->GetAlpha(), 0.0f);
	Step(*spView);
	// A sixtieth of a second is a fifth of the wipe, so the whole wipe takes 1/12 s.
	EXPECT_NEAR(spView->GetWipeProgress(), 0.2f, 1e-6f);
	EXPECT_FLOAT_EQ(spView->GetAlpha(), GetCurveEaseOut2()->Evaluate(spView->GetWipeProgress()));
	EXPECT_EQ(spView->GetCurrentWipeStyle(), 1);
	// Six steps in all, one more than the five a wipe needs, so rounding in the sum cannot leave
	// it short; the progress stops at exactly 1.
	for (int i = 0; i < 5; ++i)
		Step(*spView);
	EXPECT_EQ(spView->GetWipeProgress(), 1.0f);
	EXPECT_EQ(spView->GetCurrentWipeStyle(), 0);
	EXPECT_EQ(spView->m_iShows, 1);
}

TEST(UIView, ClosingTwiceClosesOnceAndHideThenOpenWipesBackWithoutLeaving) {
	TSmartPtr<UIViewController> spRoot = new UIViewController;
	CCountingView* pView = static_cast<CCountingView*>(spRoot->AddChild(new CCountingView, "v", Rect()));
	// One second is far longer than the wipe, so a single update finishes it.
	Step(*spRoot, 1.0f);
	pView->Hide();
	Step(*spRoot, 1.0f);
	EXPECT_EQ(pView->GetWipeProgress(), 0.0f);
	EXPECT_EQ(pView->m_iHiddens, 1);
	// A hidden view stayed a child of the root, so it can wipe in again; that counts as a second
	// show, and hiding counted as no close.
	pView->Open();
	Step(*spRoot, 1.0f);
	EXPECT_EQ(spRoot->FindChild(String("v")), pView);
	EXPECT_EQ(pView->m_iShows, 2);
	EXPECT_EQ(pView->m_iCloses, 0);
	pView->Close();
	pView->Close();
	// OnClose is called within the first Close, before any update; the second call finds the view
	// already closing and changes nothing.
	EXPECT_EQ(pView->m_iCloses, 1);
	EXPECT_TRUE(pView->IsWipingOut());
}

TEST(UIView, ACommandOfACloseRunsOnceInTheFrameTheWipeEndsAfterTheViewLeft) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	// The root alone keeps the view alive, so the reference turns null in the frame that removes
	// it; the loop below uses this as its end, with 20 frames as a limit.
	TWeakRef<CCountingView> view(new CCountingView);
	rig.Root().AddChild(view.Get(), "closing", Rect(0, 0, 100, 100));
	rig.RunFrames(6);
	ASSERT_EQ(view.Get()->GetWipeProgress(), 1.0f);
	view.Get()->CloseWithCommand(SCommandLine("rig_mark").AddWord("y"));
	std::vector<bool> presentAtMark;
	rig.m_OnMark = [&](const std::string&) { presentAtMark.push_back(rig.Root().FindChild(String("closing")) != nullptr); };
	int frames = 0;
	while (view.Get() && frames < 20) {
		rig.RunFrame();
		++frames;
		// Checked after each frame: there is no mark while the view lives, and in the frame it
		// goes the mark is already there.
		EXPECT_EQ(rig.Marks().empty(), view.Get() != nullptr) << frames;
	}
	EXPECT_EQ(frames, 5); // 1/12 s
	rig.RunFrames(3);
	EXPECT_EQ(rig.Marks(), std::vector<std::string>{"y"});
	EXPECT_EQ(presentAtMark, std::vector<bool>{false});
}

TEST(UIViewController, ViewsStackByLayerNewestOnTopWithinALayer) {
	TSmartPtr<UIViewController> spRoot = new UIViewController;
	const I32 layers[] = {2, 500, 2, 0};
	const char* names[] = {"a", "b", "c", "d"};
	for (int i = 0; i < 4; ++i)
		spRoot->AddChild(new CCountingView(layers[i]), names[i], Rect());
	std::string order;
	for (UI32 i = 0; i < spRoot->GetChildCount(); ++i)
		order += spRoot->GetChild(i)->GetName().GetText();
	// Index 0 is the bottom. The views come in as a, then a b, then a c b, since c goes above a in
	// layer 2 but below b in 500, and d with layer 0 goes under them all.
	EXPECT_EQ(order, "dacb");
	// An item that is no view stays above the view added after it.
	spRoot->AddChild(new IUIItem, "item", Rect());
	spRoot->AddChild(new CCountingView(1), "e", Rect());
	// Layer 1 puts e between d in layer 0 and a in layer 2; the plain item keeps the last of the
	// six places.
	EXPECT_EQ(spRoot->GetChild(1)->GetName(), String("e"));
	EXPECT_EQ(spRoot->GetChild(5)->GetName(), String("item"));
}

TEST(UIViewController, AModalViewTakesATapOnItsEmptyAreaAndANonModalOneLetsItThrough) {
	for (const bool bModal : {true, false}) {
		CUIRig rig;
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		CCountingView* pBelow = static_cast<CCountingView*>(rig.Root().AddChild(new CCountingView(1), "below", Rect(0, 0, 400, 400)));
		CCountingView* pAbove =
			static_cast<CCountingView*>(rig.Root().AddChild(new CCountingView(2, bModal), "above", Rect(0, 0, 400, 400)));
		// Six frames finish both wipes before the tap.
		rig.RunFrames(6);
		rig.Tap(200, 200);
		EXPECT_EQ(pAbove->m_iTaps, 1) << bModal;
		// Both views answer false to the tap, so the modal flag of the upper one is all that
		// decides whether the lower one gets it.
		EXPECT_EQ(pBelow->m_iTaps, bModal ? 0 : 1) << bModal;
	}
}

// Reserves the top edge while asked to.
class CReservingItem : public IUIItem {
public:
	explicit CReservingItem(float size) : m_fSize(size) {}
	// A reservation holds for one frame, so it is made anew in each update for as long as the flag
	// is on.
	void OnUpdate(SUIUpdateContext&) override {
		if (m_bOn)
			m_bAnswer = ReserveEdge(UI_EDGE_TOP, m_fSize);
	}
	float m_fSize;
	bool m_bOn = true;
	bool m_bAnswer = false;
};

TEST(UIViewController, TopReservationsMoveTheSafeRectangleForTheirFrameOnly) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const Rect viewport = rig.Root().GetViewportRect();
	ASSERT_EQ(viewport, Rect(0, 0, 1024, 768));
	CReservingItem* p40 = static_cast<CReservingItem*>(rig.Root().AddChild(new CReservingItem(40), "r40", Rect(0, 0, 10, 10)));
	CReservingItem* p60 = static_cast<CReservingItem*>(rig.Root().AddChild(new CReservingItem(60), "r60", Rect(0, 0, 10, 10)));
	rig.RunFrame();
	EXPECT_TRUE(p40->m_bAnswer);
	// The largest reservation counts, not the sum: 60 rather than 100 comes off the top, leaving
	// 768 - 60 = 708. The smaller one is still answered with true.
	EXPECT_EQ(rig.Root().GetSafeRect(), Rect(0, 60, 1024, 708));
	p40->m_bOn = p60->m_bOn = false;
	rig.RunFrame();
	EXPECT_EQ(rig.Root().GetSafeRect(), viewport);
	// An edge index of 4 is refused, and slot 0 still reads zero afterwards.
	EXPECT_FALSE(rig.Root().ReserveEdge(4, 10.0f));
	EXPECT_EQ(rig.Root().GetReservedEdges()[0], 0.0f);
}

} // namespace
