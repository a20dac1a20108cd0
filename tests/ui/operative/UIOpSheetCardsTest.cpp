// The sheet's group row and its zoomed card on the interface rig: the
// covers' layout and following, the edge fades, the row keeping its
// touches, and a card of an open stack zoomed and given back by taps.
#include "engine/db/Database.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/input/GameTouch.h"
#include "game/app/App.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/ui/operative/OpPropertyContainer.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/operative/UIOpSheetCards.h"
#include "game/ui/operative/UIOpSheetCover.h"
#include "game/ui/operative/UIZoomProperty.h"
#include "game/ui/view/UIViewController.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// Runs the sheet's group row with real covers on the rig and drives it by touches and frames.
// MakeRow puts a touch counter under the row and fills the row with covers of three cards; Tap
// then opens a stack or picks a card, and the tests read frames, scroll position, sounds and the
// zoomed card. Positions are read again after each change, because opening, closing and scrolling
// all move the cards. Frame counts stand for time at 60 frames a second, so a wait must outlast
// the easing it covers. The last test fills the row from an operative instead.
SOpPropertySource RowProp(const char* id) {
	SOpPropertySource s;
	s.m_sId = String(id);
	s.m_sTitleKey = String("trait_tough");
	s.m_bEnabled = true;
	return s;
}

// Counts the touches that reach it.
class TouchCounter : public IUIItem {
public:
	// Counts a touch once, when it is new, and not again while it is held. Returning false leaves
	// the touch unclaimed.
	bool OnTouch(SUIInputContext& ctx) override {
		if (ctx.m_pTouch && ctx.m_pTouch->m_bNew)
			++m_iNew;
		return false;
	}
	int m_iNew = 0;
};

// The zoom tests listen for sounds through Playing, so the rig is asked for a mixer.
test::SUIRigOptions RowRigOptions() {
	test::SUIRigOptions options;
	options.m_bMixer = true;
	return options;
}

class SheetRow : public ::testing::Test {
protected:
	SheetRow() : m_Rig(RowRigOptions()) {}
	void SetUp() override {
		ASSERT_TRUE(m_Rig.IsReady()) << m_Rig.GetError();
		GetMathDevice()->Seed(5);
		const DBRef root = m_Rig.App().GetDatabase()->GetRoot();
		m_CoverStyle = root.GetOrCreateChild("row_test_cover");
		// These two entries are what the zoom tests hear as menu_open.wav and menu_close.wav.
		m_CoverStyle.SetString("snd_zoom_in", "MENU_open");
		m_CoverStyle.SetString("snd_zoom_out", "MENU_close");
		m_RowStyle = root.GetOrCreateChild("row_test_row");
		m_RowStyle.SetI32("orientation", 1);
		m_RowStyle.SetString("col_bg", "white");
	}
	// A row of the given frame with n covers of three cards each.
	UIOpSheetCards* MakeRow(const Rect& frame, UI32 covers, float H = 300.0f) {
		// The counter fills the screen and joins the root before the row, so the row lies above it
		// and the counter sees only touches the row lets through.
		m_pBelow = new TouchCounter();
		m_Rig.Root().AddChild(m_pBelow, String("below"), Rect(0, 0, 1024, 768));
		UIOpSheetCards* pRow = new UIOpSheetCards(nullptr, m_RowStyle);
		m_Rig.Root().AddChild(pRow, String("row"), frame);
		for (UI32 i = 0; i < covers; ++i) {
			TSmartPtr<IUIOpPropertyContainer> c = new IUIOpPropertyContainer(m_CoverStyle);
			for (int k = 0; k < 3; ++k)
				c->AddProperty(RowProp("p"), DBRef());
			// The row is passed as the cover's delegate, so a click on a cover comes back to the
			// row. The empty frame is replaced by the layout during the two frames run below.
			pRow->AddChild(new UIOpSheetCover(c, pRow, m_CoverStyle, String(), H), String("cover"), Rect());
		}
		m_Rig.RunFrames(2);
		return pRow;
	}
	// The cast is unchecked, so the index must be that of a cover; mind this once another kind of
	// child has been put into the row.
	UIOpSheetCover* Cover(UIOpSheetCards* pRow, UI32 i) { return static_cast<UIOpSheetCover*>(pRow->GetChild(i)); }
	bool Playing(const char* name) const {
		const std::vector<std::string> sounds = m_Rig.PlayingSounds();
		return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
	}
	// Press and release get a frame each, so a tap also moves every running animation on by two
	// frames.
	void Tap(const Vec2f& at) {
		m_Rig.TouchDown(at.x, at.y);
		m_Rig.RunFrame();
		m_Rig.TouchUp(at.x, at.y);
		m_Rig.RunFrame();
	}
	// A point on the cover card of cover i, on screen.
	Vec2f OnCover(UIOpSheetCover* pCover) {
		// Ten units in from the left and 20 up from the bottom is on the cover itself, clear of
		// the cards that peek out at its right.
		const Rect s = pCover->LocalToScreen(pCover->GetFrame(), false);
		return Vec2f(s.x + 10, s.y + s.h - 20);
	}
	// The result holds for this moment only: it depends on how far the stack has opened and where
	// the row is scrolled.
	Rect CardOnScreen(UIOpSheetCover* pCover, I32 i) {
		const Rect s = pCover->LocalToScreen(pCover->GetFrame(), false);
		return pCover->GetCardRect(Vec2f(s.x, s.y), s.h, i);
	}
	test::CUIRig m_Rig;
	DBRef m_CoverStyle;
	DBRef m_RowStyle;
	TouchCounter* m_pBelow = nullptr;
};

TEST_F(SheetRow, CoversStand12ApartAndAWideningCoverPushesTheNext) {
	UIOpSheetCards* pRow = MakeRow(Rect(20, 100, 900, 320), 3);
	const Rect area = pRow->GetContentArea();
	for (UI32 i = 0; i < 3; ++i) {
		const Rect& f = Cover(pRow, i)->GetFrame();
		EXPECT_FLOAT_EQ(f.y, area.y);
		const float expected = i == 0 ? area.x : Cover(pRow, i - 1)->GetFrame().x + Cover(pRow, i - 1)->GetFrame().w + 12.0f;
		EXPECT_FLOAT_EQ(f.x, expected) << i;
	}
	Tap(OnCover(Cover(pRow, 0)));
	ASSERT_TRUE(Cover(pRow, 0)->IsOpen());
	// The check runs during the widening, not just at its end, so a neighbour that followed one
	// frame late would fail it.
	for (int frame = 0; frame < 20; ++frame) {
		m_Rig.RunFrame();
		const Rect& a = Cover(pRow, 0)->GetFrame();
		EXPECT_FLOAT_EQ(Cover(pRow, 1)->GetFrame().x, a.x + a.w + 12.0f) << "in the same frame, " << frame;
	}
	// A child named "zoom_prop" ends the walk: what lies after it stays.
	IUIItem* pStop = new IUIItem();
	pRow->AddChild(pStop, String("zoom_prop"), Rect(-500, 7, 10, 10));
	// The children were cover 0, cover 1, cover 2, stop; after the swap they are cover 0, stop,
	// cover 2, cover 1. Both later covers now lie behind the stop, and index 3 is the former cover
	// 1.
	ASSERT_TRUE(pRow->SwapChildren(1, 3));
	const float kept1 = Cover(pRow, 3)->GetFrame().x, kept2 = Cover(pRow, 2)->GetFrame().x;
	// This closes cover 0. Its narrowing would pull the others left if they were still laid out.
	Tap(OnCover(Cover(pRow, 0)));
	m_Rig.RunFrames(30);
	EXPECT_FLOAT_EQ(pStop->GetFrame().x, -500.0f);
	EXPECT_FLOAT_EQ(Cover(pRow, 3)->GetFrame().x, kept1) << "not laid out";
	EXPECT_FLOAT_EQ(Cover(pRow, 2)->GetFrame().x, kept2) << "not laid out";
}

TEST_F(SheetRow, OpeningNearTheRightEndIsFollowedAndClosingScrollsBack) {
	UIOpSheetCards* pRow = MakeRow(Rect(0, 100, 600, 170), 5, 150.0f);
	UIOpSheetCover* pLast = Cover(pRow, 4);
	CScroller& scroller = pRow->GetScrollState().m_Scroller;
	ASSERT_LT(scroller.GetMinimum(), 0.0f) << "the row scrolls";
	// The minimum is the right end of the row and the maximum the left end, so this brings the
	// last cover into view to be tapped.
	scroller.SetPosition(scroller.GetMinimum(), true);
	m_Rig.RunFrames(2);
	Tap(OnCover(pLast));
	ASSERT_TRUE(pLast->IsOpen());
	EXPECT_EQ(pRow->GetFollowTarget(), pLast);
	EXPECT_GT(pRow->GetFollowTime(), 0.9f);
	// 70 frames are about 1.17 s, enough for the follow time, just above 0.9, to run out.
	m_Rig.RunFrames(70);
	const Rect& row = pRow->GetFrame();
	Rect open = pRow->LocalToScreen(pLast->GetFrame(), true);
	EXPECT_FLOAT_EQ(pLast->GetFrame().w, pLast->GetOpenWidth());
	EXPECT_LE(open.x + open.w, row.x + row.w + 0.5f) << "the grown stack is in view";
	EXPECT_GE(open.x, row.x - 0.5f);
	EXPECT_LE(pRow->GetFollowTime(), 0.0f);

	// Scrolled away to the left end, the stack closes: the row brings the
	// closed cover in.
	scroller.SetPosition(scroller.GetMaximum(), true);
	m_Rig.RunFrames(2);
	// Called directly, because the row now stands at its left end, away from the last cover.
	pLast->OnActivate(UI_ACTIVATED_BY_TAP);
	ASSERT_FALSE(pLast->IsOpen());
	m_Rig.RunFrames(90);
	const Rect closed = pRow->LocalToScreen(pLast->GetFrame(), true);
	// The closed width is used rather than the frame's, so the check does not hang on the last of
	// the easing.
	EXPECT_LE(closed.x + pLast->GetClosedWidth(), row.x + row.w + 0.5f);
	EXPECT_GE(closed.x, row.x - 0.5f);
}

TEST_F(SheetRow, TheEdgeFadesNarrowAtTheRowsEnds) {
	ASSERT_TRUE(COVERGRAD_L && COVERGRAD_R);
	UIOpSheetCards* pRow = MakeRow(Rect(0, 100, 600, 320), 6);
	const CScroller& s = pRow->GetScrollState().m_Scroller;
	ASSERT_LT(s.GetMinimum(), -40.0f) << "the row scrolls";
	struct Case {
		float offset; // from the left end
		float left, right;
	};
	const float span = s.GetMaximum() - s.GetMinimum();
	// The widths fit 6 + 18 * d / 20, capped at 24, where d is the distance to that end: 10 gives
	// 15, and 25 is past the cap.
	const Case cases[] = {{0.0f, 6.0f, 24.0f}, {10.0f, 15.0f, 24.0f}, {25.0f, 24.0f, 24.0f}, {span - 10.0f, 24.0f, 15.0f}, {span, 24.0f, 6.0f}};
	for (const Case& c : cases) {
		// No frame is run before the reads, so the widths must follow the scroller's position at
		// once.
		pRow->GetScrollState().m_Scroller.SetPosition(s.GetMaximum() - c.offset, true);
		EXPECT_NEAR(pRow->GetLeftFadeWidth(), c.left, 1e-3f) << c.offset;
		EXPECT_NEAR(pRow->GetRightFadeWidth(), c.right, 1e-3f) << c.offset;
	}
	// Drawn at the content's edges, the full height, in "col_bg".
	pRow->GetScrollState().m_Scroller.SetPosition(s.GetMaximum(), true);
	m_Rig.RunFrame();
	const Rect& content = pRow->GetContentRect();
	bool bLeft = false, bRight = false;
	for (const test::SRigQuad& q : m_Rig.Quads()) {
		// At the left end the left fade is at its narrowest, 6, while the right one has its full
		// 24.
		bLeft = bLeft || (std::fabs(q.x0 - content.x) < 0.5f && std::fabs(q.x1 - (content.x + 6.0f)) < 0.5f &&
							 std::fabs(q.y1 - q.y0 - content.h) < 0.5f);
		bRight = bRight || (std::fabs(q.x1 - (content.x + content.w)) < 0.5f &&
							   std::fabs(q.x0 - (content.x + content.w - 24.0f)) < 0.5f && std::fabs(q.y1 - q.y0 - content.h) < 0.5f);
	}
	EXPECT_TRUE(bLeft);
	EXPECT_TRUE(bRight);
}

TEST_F(SheetRow, TheRowKeepsItsTouchesAndAnswersOnlyCovers) {
	UIOpSheetCards* pRow = MakeRow(Rect(0, 100, 600, 320), 1);
	Tap(Vec2f(590, 410)); // on the row, right of every cover
	EXPECT_EQ(m_pBelow->m_iNew, 0);
	// The row spans y 100 to 420, so 410 was inside it and 500 is below it.
	Tap(Vec2f(590, 500));
	EXPECT_EQ(m_pBelow->m_iNew, 1);
	// A sender that is not a cover, null included, is answered with 0.
	EXPECT_EQ(pRow->OnCtrlEvent(pRow, 0), 0);
	EXPECT_EQ(pRow->OnCtrlEvent(nullptr, 0), 0);
}

TEST_F(SheetRow, ATappedCardZoomsAndAnyTouchGivesItBack) {
	UIOpSheetCards* pRow = MakeRow(Rect(0, 100, 1024, 400), 1);
	UIOpSheetCover* pCover = Cover(pRow, 0);
	Tap(OnCover(pCover));
	// Two seconds let the stack open fully, so the card's place is settled before it is tapped.
	m_Rig.RunFrames(120);
	const Rect card = CardOnScreen(pCover, 2);
	Tap(Vec2f(card.x + card.w / 2.0f, card.y + card.h / 2.0f));
	UIZoomProperty* pZoom = pRow->GetZoomItem();
	ASSERT_NE(pZoom, nullptr);
	EXPECT_EQ(pZoom->GetParent(), &m_Rig.Root());
	EXPECT_EQ(pZoom->GetName(), String("zoom_prop"));
	EXPECT_TRUE(pZoom->GetFlags() & UI_ITEM_UNCLIPPED);
	EXPECT_EQ(pCover->GetZoomedCard(), 2);
	EXPECT_TRUE(Playing("sounds/menu_open.wav"));
	// Opening: 4 a second along the ease-out curve, about the pivot.
	const float p0 = pZoom->GetProgress();
	m_Rig.RunFrame();
	EXPECT_NEAR(pZoom->GetProgress() - p0, 4.0f / 60.0f, 1e-4f);
	// At 4/60 a frame, 20 frames would add 1.33, so the progress has to stop at 1.
	m_Rig.RunFrames(20);
	EXPECT_FLOAT_EQ(pZoom->GetProgress(), 1.0f);
	EXPECT_FLOAT_EQ(pZoom->GetScale(), 1.5f);
	// On the card's place in the stack, wherever the zoom area scrolled it.
	const Rect f = pZoom->GetFrame(), now = CardOnScreen(pCover, 2);
	EXPECT_NEAR(f.x, now.x, 0.5f);
	EXPECT_NEAR(f.y, now.y, 0.5f);
	// The frame keeps the card's plain width although the scale is 1.5: the enlargement is not
	// part of the frame.
	EXPECT_NEAR(f.w, card.w, 0.01f);
	EXPECT_EQ(pCover->GetZoomedCard(), 2) << "the stack skips the card meanwhile";

	// A touch outside closes it and still reaches the items below.
	const int before = m_pBelow->m_iNew;
	Tap(Vec2f(1000, 740));
	EXPECT_TRUE(pZoom->IsClosing());
	EXPECT_EQ(pCover->GetZoomedCard(), -1) << "the stack draws the card again at once";
	EXPECT_TRUE(Playing("sounds/menu_close.wav"));
	EXPECT_EQ(m_pBelow->m_iNew, before + 1);
	// The raw pointer must not be used once the item is gone; the weak reference turns null
	// instead.
	TWeakRef<UIZoomProperty> gone(pZoom);
	// Nine frames are 0.15 s, just over the 0.125 s that closing may take.
	m_Rig.RunFrames(9);
	EXPECT_EQ(gone.Get(), nullptr) << "gone within an eighth of a second";
}

TEST_F(SheetRow, TwoZoomsCloseOnTheirOwnAndScrollingMovesTheCard) {
	UIOpSheetCards* pRow = MakeRow(Rect(0, 100, 700, 400), 2);
	UIOpSheetCover* pCover = Cover(pRow, 0);
	Tap(OnCover(pCover));
	m_Rig.RunFrames(120);
	Rect card = CardOnScreen(pCover, 0);
	Tap(Vec2f(card.x + card.w / 2.0f, card.y + card.h / 2.0f));
	TWeakRef<UIZoomProperty> first(pRow->GetZoomItem());
	ASSERT_NE(first.Get(), nullptr);
	m_Rig.RunFrames(5);
	// Scrolling the row moves the zoomed card with it.
	const float x0 = first.Get()->GetFrame().x;
	pRow->GetScrollState().m_Scroller.SetPosition(pRow->GetScrollState().m_Scroller.GetPosition() - 30.0f, true);
	m_Rig.RunFrames(2);
	EXPECT_NEAR(first.Get()->GetFrame().x, x0 - 30.0f, 1.0f);
	// The tap on card 1 closes the first zoom and opens a second.
	card = CardOnScreen(pCover, 1);
	// Press and release are split here because the first zoom closes on the press, while the
	// second is looked for only after the release.
	m_Rig.TouchDown(card.x + card.w / 2.0f, card.y + 5.0f);
	m_Rig.RunFrame();
	EXPECT_TRUE(first.Get()->IsClosing());
	m_Rig.TouchUp(card.x + card.w / 2.0f, card.y + 5.0f);
	m_Rig.RunFrame();
	UIZoomProperty* pSecond = pRow->GetZoomItem();
	ASSERT_NE(pSecond, nullptr);
	EXPECT_NE(pSecond, first.Get());
	EXPECT_EQ(pSecond->GetCardIndex(), 1);
	EXPECT_FALSE(pSecond->IsClosing());
	m_Rig.RunFrames(9);
	EXPECT_EQ(first.Get(), nullptr);
	// The first zoom's end must not clear the card index that now belongs to the second.
	EXPECT_EQ(pCover->GetZoomedCard(), 1);
}

// The groups come from the card's snapshot in a fixed order: afflictions
// for trauma or exposure sickness, skills, traits and mutations when the
// operative has them, gear always; each cover as tall as the row's content.
TEST_F(SheetRow, AnOperativesGroupsFollowItsSnapshot) {
	UIOpSheetCards* pRow = MakeRow(Rect(0, 100, 1024, 320), 0);
	const DBRef ops = m_Rig.App().GetDatabase()->GetRoot().FindChild("ui_operatives");
	struct Case {
		const char* id;
		std::vector<std::string> groups;
	};
	const Case cases[] = {
		{"op_vet", {"skills", "traits", "gear"}},
		{"op_sick", {"afflictions", "skills", "gear"}},
		{"op_hurt", {"afflictions", "skills", "gear"}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.id);
		CDBNode* pNode = ops.FindChild(c.id).GetNode();
		ASSERT_TRUE(pNode && IsKindOf(pNode, &CSimOperative::s_ClassDesc));
		TSmartPtr<UIOperative> spCard = new UIOperative(static_cast<CSimOperative*>(pNode), DBRef(), 0x38);
		// The groups are read straight after this call with no frame between, so it must build
		// them at once and drop those of the operative before.
		pRow->SetOperative(spCard);
		EXPECT_EQ(pRow->GetOperativeCard(), spCard.Get());
		std::vector<std::string> groups;
		for (UI32 i = 0; i < pRow->GetChildCount(); ++i) {
			groups.push_back(pRow->GetChild(i)->GetName().GetText());
			EXPECT_FLOAT_EQ(Cover(pRow, i)->GetFrame().h, pRow->GetContentRect().h);
		}
		EXPECT_EQ(groups, c.groups);
		// Comparing the two truths checks both directions: the afflictions class is there when
		// that group comes first, and absent when it does not.
		EXPECT_TRUE(IsKindOf(pRow->GetChild(0), &UIOpSheetCoverAfflictions::s_ClassDesc) == (c.groups[0] == "afflictions"));
		m_Rig.RunFrame();
	}
	// Null empties the row and lets go of the card.
	pRow->SetOperative(nullptr);
	EXPECT_EQ(pRow->GetChildCount(), 0u);
	EXPECT_EQ(pRow->GetOperativeCard(), nullptr);
}

} // namespace
