// The scroll view: a touch scrolls it only from 20 pixels along the axis on
// and only when it started inside, its children see a scrolling touch as
// taken and get it back unchanged, an outer view's scroll stops an inner
// one, the content pulls past its ends by the rubber band and springs back,
// content that fits stays put and is aligned, nearly clear children after
// the first do not lengthen it, the bar fades in for the first second and
// with a drag, bring-into-view shows a long rectangle's top, and (in the
// rig) the bar's thumb and the clip of the children on Mesa.
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/controls/UIScrollView.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;
using vorn::test::EUIRigMode;
using vorn::test::SRigQuad;
using vorn::test::SUIRigOptions;

namespace {

// Writes down the gesture state of every touch it is offered; takes none.
class CRecorder : public IUIItem {
public:
	bool OnTouch(SUIInputContext& ctx) override {
		m_aStates.push_back(ctx.m_pTouch ? ctx.m_pTouch->m_iState : -1);
		return false;
	}
	std::vector<I32> m_aStates;
};

// A solid rectangle over its frame.
class CSolid : public IUIItem {
public:
	void OnDraw(SUIRenderContext& ctx) override {
		ctx.m_pDraw->m_uiAlign = 0;
		SetDrawColor(Color4(1, 1, 0, 0), ctx.m_pDraw, 1.0f);
		ctx.m_pDraw->DrawRect(Rect(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h), 0, 0);
	}
};

int g_iScrollStyles = 0;

// A style node with the given numbers (whole numbers as integers).
DBRef ScrollStyle(CDatabase& db, std::initializer_list<std::pair<const char*, float>> numbers) {
	const std::string name = "scroll_test_" + std::to_string(g_iScrollStyles++);
	DBRef style = DBRef(&db).CreateChild("node", name.c_str());
	for (const auto& n : numbers) {
		if (n.second == std::trunc(n.second))
			style.SetI32(n.first, I32(n.second));
		else
			style.SetReal(n.first, n.second);
	}
	return style;
}

// A view at (100, 100), 200 x 300, under a plain item at the screen's
// origin, with count children of the given height stacked from the top.
struct SScroll {
	explicit SScroll(int count, float size = 50.0f, const DBRef& style = DBRef(), const Rect& frame = Rect(100, 100, 200, 300)) {
		m_spRoot = new IUIItem;
		m_pView = static_cast<UIScrollView*>(m_spRoot->AddChild(new UIScrollView(nullptr, style), "scroll", frame));
		for (int i = 0; i < count; ++i)
			m_aChildren.push_back(
				static_cast<CRecorder*>(m_pView->AddChild(new CRecorder, "child", Rect(0, float(i) * size, frame.w, size))));
		Step();
	}
	void Step(int count = 1) {
		for (int i = 0; i < count; ++i) {
			SUIUpdateContext ctx;
			ctx.m_fDt = 1.0f / 60.0f;
			m_pView->Update(ctx);
		}
	}
	float Offset() const { return m_pView->GetScrollOffset().y; }
	const CScroller& Scroller() const { return m_pView->GetScrollState().m_Scroller; }
	// Every state the children were offered, cleared.
	std::vector<I32> Seen() {
		std::vector<I32> all;
		for (CRecorder* pChild : m_aChildren) {
			all.insert(all.end(), pChild->m_aStates.begin(), pChild->m_aStates.end());
			pChild->m_aStates.clear();
		}
		return all;
	}

	TSmartPtr<IUIItem> m_spRoot;
	UIScrollView* m_pView;
	std::vector<CRecorder*> m_aChildren;
};

// One finger as the touch manager reports it frame by frame.
struct SScrollTouch {
	SScrollTouch(float x, float y) : m_spInput(new CGameTouchInput(1, nullptr)) {
		m_spInput->m_Start.m_fX = m_spInput->m_Current.m_fX = m_spInput->m_Previous.m_fX = x;
		m_spInput->m_Start.m_fY = m_spInput->m_Current.m_fY = m_spInput->m_Previous.m_fY = y;
		m_spInput->m_iState = GESTURE_DRAG_Y;
		m_Ctx.m_pTouch = m_spInput;
	}
	bool Report(IUIItem& to, float y, bool bDown = true) {
		m_spInput->m_Previous = m_spInput->m_Current;
		m_spInput->m_Current.m_fY = y;
		m_spInput->m_bDown = bDown;
		return to.OnTouch(m_Ctx);
	}
	TSmartPtr<CGameTouchInput> m_spInput;
	SUIInputContext m_Ctx;
};

TEST(UIScrollView, ATouchScrollsFromTwentyPixelsOnAndOnlyWhenItStartedInside) {
	struct SCase {
		const char* name;
		float startY;
		std::vector<float> moves; // then lifted where the last move ended
		bool bScrolls;
		bool bChildrenOffered;
		float offset; // after the moves and one update
	};
	const SCase cases[] = {
		{"19 pixels", 300, {290, 281}, false, true, 0},
		// The first step taken is the one that crossed the threshold.
		{"20 pixels", 300, {290, 280, 240}, true, true, -50},
		{"started above, moved across", 90, {150, 300}, false, false, 0},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		SScroll s(20);
		SScrollTouch touch(150, c.startY);
		bool bSaw8 = false, bSawOrdinary = false;
		for (float y : c.moves) {
			EXPECT_FALSE(touch.Report(*s.m_pView, y));
			// The children's state is put back for the items behind.
			EXPECT_EQ(touch.m_spInput->m_iState, GESTURE_DRAG_Y);
			for (I32 state : s.Seen())
				(state == UIScrollView::GESTURE_SCROLLING ? bSaw8 : bSawOrdinary) = true;
		}
		s.Step();
		EXPECT_EQ(s.Offset(), c.offset);
		EXPECT_EQ(s.m_pView->IsDragging(), c.bScrolls);
		EXPECT_EQ(bSaw8, c.bScrolls);
		EXPECT_EQ(bSawOrdinary, c.bChildrenOffered);
		touch.Report(*s.m_pView, c.moves.back(), false);
		s.Step();
		EXPECT_FALSE(s.m_pView->IsDragging());
	}
}

TEST(UIScrollView, AnOuterViewsScrollStopsTheInnerOne) {
	SScroll outer(0, 50.0f, DBRef(), Rect(0, 0, 400, 600));
	for (int i = 0; i < 10; ++i)
		outer.m_pView->AddChild(new CRecorder, "filler", Rect(0, float(i) * 100, 400, 100));
	UIScrollView* pInner =
		static_cast<UIScrollView*>(outer.m_pView->AddChild(new UIScrollView(nullptr, DBRef()), "inner", Rect(0, 100, 400, 300)));
	for (int i = 0; i < 20; ++i)
		pInner->AddChild(new CRecorder, "child", Rect(0, float(i) * 50, 400, 50));
	outer.Step();
	SScrollTouch touch(200, 250);
	for (float y : {240.0f, 220.0f, 180.0f})
		touch.Report(*outer.m_pView, y);
	outer.Step();
	// From the step that crossed 20 pixels on: 20 + 40.
	EXPECT_EQ(outer.Offset(), -60.0f);
	EXPECT_EQ(pInner->GetScrollOffset().y, 0.0f);
	EXPECT_FALSE(pInner->IsDragging());
}

TEST(UIScrollView, ContentPulledPastItsEndMovesByTheRubberBandAndSpringsBack) {
	CDatabase db;
	SScroll s(20, 50.0f, ScrollStyle(db, {{"rubber_band_scrollable", 0.5f}}));
	EXPECT_EQ(s.Scroller().GetMinimum(), -700.0f);
	EXPECT_EQ(s.Scroller().GetMaximum(), 0.0f);
	SScrollTouch touch(150, 200);
	touch.Report(*s.m_pView, 230);
	s.Step();
	EXPECT_EQ(s.Offset(), 15.0f);
	touch.Report(*s.m_pView, 330);
	s.Step();
	EXPECT_EQ(s.Offset(), 65.0f);
	touch.Report(*s.m_pView, 330, false);
	float last = s.Offset();
	for (int i = 0; i < 120; ++i) {
		s.Step();
		EXPECT_LT(s.Offset(), last + 1e-4f) << i;
		last = s.Offset();
	}
	EXPECT_NEAR(s.Offset(), 0.0f, 0.05f);
	EXPECT_FALSE(s.Scroller().IsMoving());
}

TEST(UIScrollView, ContentThatFitsStaysAndIsAlignedAlongTheAxis) {
	struct SCase {
		float align, top, bottom;
		float offset;
	};
	// Three children of 50 in 300; the margins count in the extent.
	const SCase cases[] = {{0, 0, 0, 0}, {1, 0, 0, 75}, {2, 0, 0, 150}, {1, 10, 20, 60}};
	CDatabase db;
	for (const SCase& c : cases) {
		SCOPED_TRACE(testing::Message() << "align " << c.align << " margins " << c.top << " " << c.bottom);
		SScroll s(3, 50.0f,
			ScrollStyle(db, {{"content_align_v", c.align}, {"content_margin_top", c.top}, {"content_margin_bottom", c.bottom}}));
		EXPECT_EQ(s.Offset(), c.offset);
		if (c.top == 0) {
			EXPECT_EQ(s.Scroller().GetMinimum(), 0.0f);
			EXPECT_EQ(s.Scroller().GetMaximum(), 0.0f);
		}
		if (c.top != 0)
			continue;
		SScrollTouch touch(150, 200);
		touch.Report(*s.m_pView, 240);
		touch.Report(*s.m_pView, 300);
		s.Step();
		EXPECT_EQ(s.Offset(), c.offset);
	}
}

TEST(UIScrollView, NearlyClearChildrenAfterTheFirstDoNotLengthenTheContent) {
	struct SCase {
		const char* name;
		float firstAlpha, secondAlpha;
		float minimum;
	};
	// The first child covers 0..600, the second 1000..1100.
	const SCase cases[] = {{"both shown", 1, 1, -800}, {"second at 0.04", 1, 0.04f, -300}, {"second at 0.05", 1, 0.05f, -800},
		{"first at 0.04", 0.04f, 0.04f, -300}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		SScroll s(0);
		s.m_pView->AddChild(new CRecorder, "first", Rect(0, 0, 200, 600))->SetAlpha(c.firstAlpha);
		s.m_pView->AddChild(new CRecorder, "second", Rect(0, 1000, 200, 100))->SetAlpha(c.secondAlpha);
		s.Step();
		EXPECT_EQ(s.Scroller().GetMinimum(), c.minimum);
	}
}

TEST(UIScrollView, TheBarShowsForTheFirstSecondAndAgainWithADrag) {
	SScroll s(20);
	s.Step(29);
	EXPECT_GT(s.m_pView->GetBarVisibility(), 0.99f);
	s.Step(30);
	EXPECT_GT(s.m_pView->GetBarVisibility(), 0.99f);
	s.Step(60);
	EXPECT_LT(s.m_pView->GetBarVisibility(), 0.01f);
	SScrollTouch touch(150, 300);
	touch.Report(*s.m_pView, 270);
	s.Step(2);
	EXPECT_GT(s.m_pView->GetBarVisibility(), 0.7f);
	// Content that fits has nothing to show, but the first second is the same.
	SScroll fits(3);
	EXPECT_GT(fits.m_pView->GetBarVisibility(), 0.4f);
}

TEST(UIScrollView, BringIntoViewShowsTheRectangleTwoPixelsInside) {
	struct SCase {
		const char* name;
		bool bHorizontal;
		float start;
		Rect rect;
		float offset;
	};
	const SCase cases[] = {
		// Out at both ends: the top wins.
		{"longer than the view", false, -300, Rect(0, 250, 200, 400), -248},
		{"below", false, 0, Rect(0, 400, 200, 50), -152},
		{"above", false, -500, Rect(0, 100, 200, 50), -98},
		{"inside", false, -300, Rect(0, 350, 200, 50), -300},
		// Horizontal: the nearer of the two edges.
		{"right of the view", true, 0, Rect(350, 0, 100, 300), -152},
		{"left of the view", true, -500, Rect(100, 0, 100, 300), -98},
	};
	CDatabase db;
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		SScroll s(0, 50.0f, c.bHorizontal ? ScrollStyle(db, {{"orientation", 1}}) : DBRef(),
			c.bHorizontal ? Rect(100, 100, 300, 300) : Rect(100, 100, 200, 300));
		for (int i = 0; i < 20; ++i)
			s.m_pView->AddChild(new CRecorder, "child",
				c.bHorizontal ? Rect(float(i) * 50, 0, 50, 300) : Rect(0, float(i) * 50, 200, 50));
		// The limits come from the children's first update.
		s.Step();
		s.m_pView->ScrollTo(c.start);
		s.Step(60);
		s.m_pView->EnsureRectVisible(c.rect);
		s.Step(60);
		EXPECT_EQ(c.bHorizontal ? s.m_pView->GetScrollOffset().x : s.Offset(), c.offset);
	}
}

TEST(UIScrollView, TheThumbFollowsTheContentAndContentThatFitsDrawsNoBar) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	rig.RunFrame();
	const size_t base = rig.Quads().size();
	TSmartPtr<UIScrollView> spView = new UIScrollView(nullptr, DBRef());
	rig.Root().AddChild(spView, "scroll", Rect(100, 100, 200, 300));
	for (int i = 0; i < 20; ++i)
		spView->AddChild(new CRecorder, "child", Rect(0, float(i) * 50, 200, 50));
	rig.RunFrames(30);
	// A band of 12 at full visibility, the track 2 in: 8 wide, 296 long;
	// the thumb 300 x 296 / 1000.
	ASSERT_EQ(rig.Quads().size(), base + 1);
	const SRigQuad top = rig.Quads().back();
	EXPECT_EQ(top.x0, 290.0f);
	EXPECT_EQ(top.x1, 298.0f);
	EXPECT_EQ(top.y0, 102.0f);
	EXPECT_EQ(top.y1, 191.0f);
	EXPECT_EQ(top.color & 0xFFFFFFu, 0xFFFFFFu);
	spView->ScrollTo(-700);
	rig.RunFrames(30);
	ASSERT_EQ(rig.Quads().size(), base + 1);
	EXPECT_EQ(rig.Quads().back().y0, 309.0f);
	EXPECT_EQ(rig.Quads().back().y1, 398.0f);
	rig.Root().RemoveChild(spView);

	TSmartPtr<UIScrollView> spFits = new UIScrollView(nullptr, DBRef());
	rig.Root().AddChild(spFits, "fits", Rect(100, 100, 200, 300));
	for (int i = 0; i < 6; ++i)
		spFits->AddChild(new CRecorder, "child", Rect(0, float(i) * 50, 200, 50));
	rig.RunFrames(10);
	EXPECT_EQ(rig.Quads().size(), base);
}

TEST(UIScrollView, OnMesaAChildHalfOutsideHasPixelsOnlyInsideTheContent) {
	SUIRigOptions options;
	options.m_eMode = EUIRigMode::Pixels;
	options.m_iWidth = 320;
	options.m_iHeight = 240;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	DBRef style = ScrollStyle(*EngineApp()->GetMainDatabase(), {{"margin_left", 10}, {"margin_right", 10}, {"margin_top", 10}, {"margin_bottom", 10}});
	TSmartPtr<UIScrollView> spView = new UIScrollView(nullptr, style);
	rig.Root().AddChild(spView, "scroll", Rect(60, 40, 200, 160));
	// Content (70, 50) 180 x 140; the child sticks out left and below.
	spView->AddChild(new CSolid, "solid", Rect(-40, 70, 120, 200));
	rig.RunFrames(3);
	const std::vector<unsigned char> frame = rig.ReadFrame();
	ASSERT_EQ(frame.size(), size_t(320 * 240 * 4));
	int inside = 0, outside = 0;
	for (int y = 0; y < 240; ++y) {
		for (int x = 0; x < 320; ++x) {
			const unsigned char* p = &frame[size_t(((239 - y) * 320 + x) * 4)];
			if (!(p[0] > 200 && p[1] < 60 && p[2] < 60))
				continue;
			const bool bIn = x >= 70 && x < 250 && y >= 50 && y < 190;
			(bIn ? inside : outside)++;
		}
	}
	// The visible part: x 70..150, y 120..190.
	EXPECT_EQ(inside, 80 * 70);
	EXPECT_EQ(outside, 0);
}

} // namespace
