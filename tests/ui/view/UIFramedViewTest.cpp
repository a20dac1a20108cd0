// Framed views: margins and centring, the frame's two tones, taps outside,
// the close button's press and timer, the back action, the sounds, the
// shadow, the dimmed backdrop and the 3D wipe, in quads (world positions
// of the view's own plane batcher) and in pixels on Mesa.
#include "engine/draw/DrawBase.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/view/UICurves.h"
#include "game/ui/view/UIFramedView.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIViewController.h"
#include "tests/ui/rig/UIRig.h"
#include "tests/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;
using vorn::test::SRigQuad;
using vorn::test::SUIRigOptions;

namespace {

// A filled rectangle as the whole content.
class CFillItem : public IUIItem {
public:
	void OnDraw(SUIRenderContext& ctx) override {
		if (!ctx.m_pDraw)
			return;
		// Opaque red, with red in the low byte and alpha in the high one. The colour test below
		// expects exactly this value as the content's colour.
		ctx.m_pDraw->m_auiColors[0] = 0xFF0000FFu;
		ctx.m_pDraw->m_uiAlign = 0;
		ctx.m_pDraw->DrawRect(Rect(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h), 0, 0);
	}
};

// A framed view over a style of tests/fixtures/ui/ui_framed.hxx whose wipe a
// test can hold at a progress, style and alpha.
class CTestFramedView : public IUIFramedView {
public:
	// A valid node wins and the name is then not looked up. The backdrop test relies on this: it
	// passes a null name, from which Style could not build its path.
	explicit CTestFramedView(const char* style, DBRef node = DBRef(), const char* title = "")
		: IUIFramedView(node.IsValid() ? node : Style(style), String(title)) {}
	static DBRef Style(const char* name) { return GetUIStyle((std::string("framed_views.") + name).c_str()); }
	// Each call is recorded, so a test can check both how often the content was built and for
	// which frame.
	void CreateContent(const Rect& frame) override {
		m_aCreated.push_back(frame);
		AddChild(new CFillItem, "content", Rect(0, 0, 40, 30));
	}
	// While frozen, the framed view's own step is skipped, since it would move the progress on.
	// The held values are written again every frame, and the plain item's update still runs.
	void Update(SUIUpdateContext& ctx) override {
		if (!m_bFrozen)
			return IUIFramedView::Update(ctx);
		m_fProgress = m_fFrozenProgress;
		m_iWipeStyle = m_iFrozenStyle;
		m_fAlpha = 1.0f;
		IUIItem::Update(ctx);
	}
	void Freeze(float progress, I32 style) {
		m_bFrozen = true;
		m_fFrozenProgress = progress;
		m_iFrozenStyle = style;
	}
	std::vector<Rect> m_aCreated;
	bool m_bFrozen = false;
	float m_fFrozenProgress = 1.0f;
	I32 m_iFrozenStyle = 0;
};

// The view added to the rig's root and opened.
CTestFramedView* Open(CUIRig& rig, const char* style, const Rect& frame = Rect(0, 0, 600, 400)) {
	CTestFramedView* pView = static_cast<CTestFramedView*>(rig.Root().AddChild(new CTestFramedView(style), "framed", frame));
	// Ten frames are enough for the opening wipe to end, so callers find the view flat and in
	// place.
	rig.RunFrames(10);
	return pView;
}

Rect OnScreen(const IUIItem& item) { return item.LocalToScreen(item.GetFrame(), false); }

Vec2f Centre(const Rect& r) { return Vec2f(r.x + r.w / 2.0f, r.y + r.h / 2.0f); }

// The view draws on a plane whose world point is the screen point negated
// when it lies flat in place.
SRigQuad AllQuads(const std::vector<SRigQuad>& quads) {
	// The box starts inside out, so the first quad sets all four sides. With no quads it stays
	// that way, so callers that could get an empty list check for it first.
	SRigQuad b {1e30f, 1e30f, -1e30f, -1e30f, 0};
	for (const SRigQuad& q : quads) {
		b.x0 = std::min(b.x0, q.x0);
		b.y0 = std::min(b.y0, q.y0);
		b.x1 = std::max(b.x1, q.x1);
		b.y1 = std::max(b.y1, q.y1);
	}
	return b;
}

TEST(UIFramedView, PlacingBuildsTheContentOnceCentresTheViewAndInsetsTheContentByTheMargins) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const struct {
		const char* style;
		float top;
	} cases[] = {{"plain", 80.0f}, {"no_title", 30.0f}};
	for (const auto& c : cases) {
		CTestFramedView* pView = Open(rig, c.style, Rect(0, 0, 600, 400));
		// Ten frames have passed, so a count of one also shows that later updates don't build the
		// content again.
		ASSERT_EQ(pView->m_aCreated.size(), 1u) << c.style;
		EXPECT_EQ(pView->m_aCreated[0], Rect(0, 0, 600, 400)) << c.style;
		const Rect safe = pView->GetSafeRect();
		const Rect f = pView->GetFrame();
		// The view was placed at 0, 0 and has moved itself to the middle of the safe area; only
		// its size is kept from the request.
		EXPECT_FLOAT_EQ(f.x + f.w / 2.0f, safe.x + safe.w / 2.0f) << c.style;
		EXPECT_FLOAT_EQ(f.y + f.h / 2.0f, safe.y + safe.h / 2.0f) << c.style;
		const Rect content = pView->GetContentRect();
		// The margins are 10 at each side, 20 at the bottom and the case's own at the top. A 600
		// by 400 view leaves 580 by 300 with the title bar and 580 by 350 without.
		EXPECT_EQ(content, Rect(f.x + 10.0f, f.y + c.top, f.w - 20.0f, f.h - c.top - 20.0f)) << c.style;
		// Closed and given time to go, so the next style opens its view without this one around.
		pView->BeginClose(true);
		rig.RunFrames(10);
	}
}

TEST(UIFramedView, TheFrameShowsTheTitleBandAndTheBodyInTwoTonesAndWithoutTitleBarOnlyTheBackground) {
	const UI32 bg = PackUIColor(Color4(1.0f, 0.2f, 0.4f, 0.6f), 1.0f);
	const UI32 band = PackUIColor(Color4(1.0f, 0.5f, 0.5f, 0.5f), 1.0f);
	const UI32 content = 0xFF0000FFu;
	const struct {
		const char* style;
		std::set<UI32> colours;
	} cases[] = {{"flat", {bg, band, content}}, {"no_title", {bg, content}}};
	for (const auto& c : cases) {
		CUIRig rig;
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		CTestFramedView* pView = Open(rig, c.style);
		rig.RunFrame();
		// The whole set is compared, so a colour too many fails as surely as a missing one. That
		// is why the style with a title bar here is one that draws no shadow.
		std::set<UI32> colours;
		for (const SRigQuad& q : rig.Quads())
			colours.insert(q.color);
		EXPECT_EQ(colours, c.colours) << c.style;
		// Fully open, the plane lies flat in place.
		const Rect f = OnScreen(*pView);
		const SRigQuad b = AllQuads(rig.Quads());
		// Negation swaps the sides: a frame from x = 100 to 700 has world bounds from -700 to
		// -100, so its left edge is -b.x1 and its right edge -b.x0.
		EXPECT_FLOAT_EQ(-b.x1, f.x) << c.style;
		EXPECT_FLOAT_EQ(-b.x0, f.x + f.w) << c.style;
		EXPECT_FLOAT_EQ(-b.y1, f.y) << c.style;
		EXPECT_FLOAT_EQ(-b.y0, f.y + f.h) << c.style;
	}
}

TEST(UIFramedView, TheTitleIsDrawnCentredInTheTitleBandInItsOwnColour) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CTestFramedView* pView = static_cast<CTestFramedView*>(
		rig.Root().AddChild(new CTestFramedView("flat", DBRef(), "ui_ok"), "framed", Rect(0, 0, 600, 400)));
	rig.RunFrames(10);
	const Rect f = OnScreen(*pView);
	// Nothing else in this style is pure white, so the colour alone picks out the title's quads.
	std::vector<SRigQuad> text;
	for (const SRigQuad& q : rig.Quads())
		if (q.color == 0xFFFFFFFFu)
			text.push_back(q);
	ASSERT_FALSE(text.empty());
	const SRigQuad b = AllQuads(text);
	EXPECT_NEAR(-(b.x0 + b.x1) / 2.0f, f.x + f.w / 2.0f, 1.0f);
	// The middle of the title band lies 30 below the top of the frame.
	EXPECT_NEAR(-(b.y0 + b.y1) / 2.0f, f.y + 30.0f, 2.0f);
	EXPECT_LT(b.x1 - b.x0, f.w - 40.0f);
}

TEST(UIFramedView, TheShadowReachesBeyondTheFrameUnlessItsOpacityIsZero) {
	for (const char* style : {"plain", "no_shadow"}) {
		CUIRig rig;
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		CTestFramedView* pView = Open(rig, style);
		rig.RunFrame();
		const Rect f = OnScreen(*pView);
		// The shadow box: 56 left of the frame, 72 right of it.
		const SRigQuad b = AllQuads(rig.Quads());
		const bool bShadow = std::string(style) == "plain";
		// The shadow's 56 and 72 pass the limits of 50 and 60, while a view without one ends at
		// its frame and fails both. One comparison thus covers both styles.
		EXPECT_EQ(-b.x1 < f.x - 50.0f, bShadow) << style;
		EXPECT_EQ(-b.x0 > f.x + f.w + 60.0f, bShadow) << style;
		int black = 0;
		// The mask drops the alpha byte, so black counts at whatever opacity the shadow has there.
		for (const SRigQuad& q : rig.Quads())
			black += (q.color & 0xFFFFFFu) == 0 ? 1 : 0;
		EXPECT_EQ(black > 0, bShadow) << style;
	}
}

TEST(UIFramedView, ATapOutsideClosesAViewWithACloseButtonAndIsSwallowedByOneWithout) {
	for (const char* style : {"plain", "no_close"}) {
		CUIRig rig;
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		CTestFramedView* pView = Open(rig, style);
		const Rect f = OnScreen(*pView);
		// Twenty to the left of the frame at mid-height, well clear of the close button in the top
		// right corner.
		rig.Tap(f.x - 20.0f, f.y + f.h / 2.0f);
		EXPECT_EQ(pView->IsClosing(), std::string(style) == "plain") << style;
		// A tap inside closes neither.
		CTestFramedView* pOther = Open(rig, style);
		const Vec2f c = Centre(OnScreen(*pOther));
		rig.Tap(c.x, c.y);
		EXPECT_FALSE(pOther->IsClosing()) << style;
	}
}

TEST(UIFramedView, PressAndReleaseOnTheCloseButtonFlashItAndCloseTheViewAQuarterOfASecondLaterAtMost) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CTestFramedView* pView = Open(rig, "plain");
	const Rect f = OnScreen(*pView);
	// Ten in from both edges of the top right corner, a point on the close button.
	const Vec2f button(f.x + f.w - 10.0f, f.y + 10.0f);
	rig.TouchDown(button.x, button.y);
	rig.RunFrame();
	EXPECT_TRUE(pView->IsCloseHighlighted());
	// Holding the button only lights it; the timer starts with the release.
	EXPECT_EQ(pView->GetCloseTimer(), 0.0f);
	rig.TouchUp(button.x, button.y);
	int frames = 0, lit = 0;
	// The limit of 30 frames ends the loop if the view never closes, and the count below then
	// fails.
	while (!pView->IsClosing() && frames < 30) {
		rig.RunFrame();
		++frames;
		lit += pView->IsCloseHighlighted() ? 1 : 0;
	}
	// 0.15 s of 1/60 s frames, lit while more than 0.1 s are left.
	EXPECT_NEAR(frames, 9, 1);
	EXPECT_NEAR(lit, 3, 1);
	EXPECT_GT(pView->GetCloseHover(), 0.0f);
}

TEST(UIFramedView, ACloseButtonPressReleasedElsewhereOrBegunOutsideNeverCloses) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CTestFramedView* pView = Open(rig, "plain");
	const Rect f = OnScreen(*pView);
	const Vec2f button(f.x + f.w - 10.0f, f.y + 10.0f);
	const Vec2f inside = Centre(f);
	// Pressed on the button, released inside the view away from it.
	rig.TouchDown(button.x, button.y);
	rig.RunFrame();
	rig.TouchMove(inside.x, inside.y);
	rig.RunFrame();
	// The light goes out as soon as the finger leaves the button, before any release.
	EXPECT_FALSE(pView->IsCloseHighlighted());
	rig.TouchUp(inside.x, inside.y);
	// Twenty frames are more than twice the close delay, so a timer started by mistake would have
	// run out by now.
	rig.RunFrames(20);
	EXPECT_FALSE(pView->IsClosing());
	// Begun inside the view, moved onto the button and released there.
	rig.TouchDown(inside.x, inside.y);
	rig.RunFrame();
	bool bLit = false;
	// Quarter steps, the last of which lands exactly on the button. The highlight is gathered
	// after each one, so even a single lit frame counts.
	for (int i = 1; i <= 4; ++i) {
		rig.TouchMove(inside.x + (button.x - inside.x) * float(i) / 4.0f, inside.y + (button.y - inside.y) * float(i) / 4.0f);
		rig.RunFrame();
		bLit = bLit || pView->IsCloseHighlighted();
	}
	rig.TouchUp(button.x, button.y);
	rig.RunFrames(20);
	EXPECT_FALSE(bLit);
	EXPECT_FALSE(pView->IsClosing());
	EXPECT_EQ(pView->GetCloseTimer(), 0.0f);
}

TEST(UIFramedView, TheBackActionClosesAViewWithACloseButtonAndIsNotTakenByOneWithout) {
	for (const char* style : {"plain", "no_close"}) {
		CUIRig rig;
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		CTestFramedView* pView = Open(rig, style);
		const bool bClose = std::string(style) == "plain";
		// The key goes straight to the view instead of through the rig, so the context must be
		// given the tracker by hand. It takes the address of the local pointer, which has to live
		// until OnKey returns.
		SUIInputContext ctx;
		SInputDeviceTracker* pTracker = rig.Gameplay().GetInputTracker();
		ctx.m_ppInputTracker = &pTracker;
		Event_GameKey back {0x40, 1, 3};
		// Checked first, so that a false from OnKey means the view declined the action and not
		// that the key was unknown.
		ASSERT_TRUE(pTracker->IsAction(UI_ACTION_BACK, back));
		// The result says whether the view took the key; the one without a close button leaves it
		// for others.
		EXPECT_EQ(pView->OnKey(back, ctx), bClose) << style;
		EXPECT_EQ(pView->IsClosing(), bClose) << style;
	}
}

// The playing sounds are named by their files.
TEST(UIFramedView, TheOpenSoundPlaysAsTheWipeStartsAndTheCloseSoundUnlessTheCloseIsSilent) {
	auto count = [](const std::vector<std::string>& names, const char* name) { return std::count(names.begin(), names.end(), name); };
	for (const bool bSilent : {false, true}) {
		SUIRigOptions options;
		options.m_bMixer = true;
		CUIRig rig(options);
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		// Added directly rather than through Open, whose ten frames would hide the moment at which
		// the sound starts.
		CTestFramedView* pView = static_cast<CTestFramedView*>(rig.Root().AddChild(new CTestFramedView("sounds"), "framed", Rect(0, 0, 300, 200)));
		EXPECT_EQ(count(rig.PlayingSounds(), "sounds/menu_open.wav"), 0);
		rig.RunFrame();
		EXPECT_EQ(count(rig.PlayingSounds(), "sounds/menu_open.wav"), 1);
		rig.RunFrames(5);
		pView->BeginClose(bSilent);
		// No frame runs in between: the closing sound starts inside BeginClose itself.
		EXPECT_EQ(count(rig.PlayingSounds(), "sounds/menu_close.wav"), bSilent ? 0 : 1);
		// Still one, so closing doesn't start the opening sound again.
		EXPECT_EQ(count(rig.PlayingSounds(), "sounds/menu_open.wav"), 1);
	}
}

// The first progress whose eased value reaches e.
float ProgressFor(float e) {
	float lo = 0.0f, hi = 1.0f;
	for (int i = 0; i < 40; ++i) {
		const float mid = (lo + hi) / 2.0f;
		(GetCurveEaseOut2()->Evaluate(mid) < e ? lo : hi) = mid;
	}
	return hi;
}

TEST(UIFramedView, TheTiltWipeStartsEdgeOnAboveItsPlaceAndTheZoomWipeGrowsFromSixtyPercent) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	// This style has no shadow, so the bounds of all the quads are those of the frame itself.
	CTestFramedView* pView = Open(rig, "flat");
	const Rect f = OnScreen(*pView);
	const Rect screen(0.0f, 0.0f, float(rig.GetWidth()), float(rig.GetHeight()));
	const Vec2f c = Centre(screen);
	const float p0 = 1e-6f;
	// The start is taken a hair above zero; this makes sure the eased value there is small enough
	// for the tolerances below.
	ASSERT_LT(GetCurveEaseOut2()->Evaluate(p0), 1e-4f);
	// Expected world bounds: x about the screen centre at the scale; y as
	// flat at the scale, or one row for edge-on.
	const struct {
		// Style 2 scales by 0.6 + 0.4 times the eased progress: 0.6 at the start, 0.8 where the
		// eased value is 0.5 and 1 at the end. Style 3 starts at 0.9 and is turned edge-on as
		// well.
		I32 style;
		float progress;
		float scale;
		bool bEdgeOn;
		// How far above the screen's centre the edge-on row lies.
		float rise;
	} cases[] = {
		{3, p0, 0.9f, true, 150.0f},
		{3, 1.0f, 1.0f, false, 0.0f},
		{2, p0, 0.6f, false, 0.0f},
		{2, ProgressFor(0.5f), 0.8f, false, 0.0f},
		{2, 1.0f, 1.0f, false, 0.0f},
	};
	for (const auto& k : cases) {
		pView->Freeze(k.progress, k.style);
		rig.RunFrame();
		const SRigQuad b = AllQuads(rig.Quads());
		const std::string at = std::to_string(k.style) + " at " + std::to_string(k.progress);
		// Each edge keeps its side of the screen's centre and its distance shrinks by the scale: a
		// view 600 wide at 0.8 spans 480, 240 to each side.
		EXPECT_NEAR(-b.x1, c.x + (f.x - c.x) * k.scale, 0.01f) << at;
		EXPECT_NEAR(-b.x0, c.x + (f.x + f.w - c.x) * k.scale, 0.01f) << at;
		if (k.bEdgeOn) {
			// Seen edge-on, the top and the bottom fall on the same row.
			EXPECT_NEAR(-b.y1, c.y - k.rise, 0.05f) << at;
			EXPECT_NEAR(-b.y0, c.y - k.rise, 0.05f) << at;
		} else {
			EXPECT_NEAR(-b.y1, c.y + (f.y - c.y) * k.scale, 0.01f) << at;
			EXPECT_NEAR(-b.y0, c.y + (f.y + f.h - c.y) * k.scale, 0.01f) << at;
		}
	}
}

// ---- pixels -----------------------------------------------------------------------

// The first and last columns of the row (from the top) that differ from
// the row's first pixel.
std::pair<int, int> Extent(const std::vector<unsigned char>& frame, int w, int h, int y) {
	// The pixels are stored from the bottom row up, four bytes each: with 240 rows, row 0 from the
	// top is stored row 239.
	const unsigned char* row = &frame[size_t(h - 1 - y) * size_t(w) * 4];
	auto differs = [row](int x) {
		// Only the three colour bytes count, and a difference has to exceed 60, so slight shading
		// isn't taken for an edge.
		for (int k = 0; k < 3; ++k)
			if (std::abs(int(row[x * 4 + k]) - int(row[k])) > 60)
				return true;
		return false;
	};
	int first = -1, last = -1;
	for (int x = 0; x < w; ++x)
		if (differs(x)) {
			if (first < 0)
				first = x;
			last = x;
		}
	return {first, last};
}

TEST(UIFramedViewGL, TheZoomWipeHalfwayPutsTheRightEdgeAtEightyPercentAndFullyOpenTheFrameLiesOnItsPlace) {
	SUIRigOptions options;
	options.m_eMode = vorn::test::EUIRigMode::Pixels;
	options.m_iWidth = 320;
	options.m_iHeight = 240;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CTestFramedView* pView = Open(rig, "bare", Rect(0, 0, 200, 120));
	const Rect f = OnScreen(*pView);
	const int w = rig.GetWidth(), h = rig.GetHeight();
	// The zoom scales about the screen's centre, so the sums at the end hold only if the view is
	// centred on it.
	ASSERT_EQ(Centre(f).x, w / 2.0f);

	// Fully open: every edge on its pixel.
	rig.RunFrame();
	std::vector<unsigned char> frame = rig.ReadFrame();
	const auto row = Extent(frame, w, h, int(f.y + f.h / 2.0f));
	EXPECT_EQ(row.first, int(f.x));
	// The right edge is exclusive: a view 200 wide, centred on 320, covers columns 60 to 259.
	EXPECT_EQ(row.second, int(f.x + f.w) - 1);
	int top = -1, bottom = -1;
	const int column = int(f.x + f.w / 2.0f);
	for (int y = 0; y < h; ++y) {
		const unsigned char* p = &frame[(size_t(h - 1 - y) * size_t(w) + size_t(column)) * 4];
		// Only nearly white pixels count. The first sets the top and each later one moves the
		// bottom, so content of another colour in between does no harm.
		if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
			top = top < 0 ? y : top;
			bottom = y;
		}
	}
	EXPECT_EQ(top, int(f.y));
	EXPECT_EQ(bottom, int(f.y + f.h) - 1);

	// Halfway through the zoom: 80 percent about the screen's centre.
	pView->Freeze(ProgressFor(0.5f), 2);
	rig.RunFrame();
	frame = rig.ReadFrame();
	const auto zoomed = Extent(frame, w, h, h / 2);
	// The 200 wide view shrinks to 160, from 80 to 240. Adding 1 turns the last covered column
	// into the exclusive edge.
	EXPECT_NEAR(float(zoomed.second + 1), w / 2.0f + 0.8f * f.w / 2.0f, 1.0f);
	EXPECT_NEAR(float(zoomed.first), w / 2.0f - 0.8f * f.w / 2.0f, 1.0f);
}

// ---- the backdrop, through the host ---------------------------------------------------

// The atlas handles are global: a rig that has gone leaves them dangling.
class UIFramedViewBackdrop : public vorn::test::UIDrawFixture {
protected:
	// Unbound before as well as after: an earlier test's rig may have left the handles bound, and
	// this fixture must not pass its own on.
	UIFramedViewBackdrop() { BindUIAtlasHandles(nullptr); }
	~UIFramedViewBackdrop() override { BindUIAtlasHandles(nullptr); }
};

TEST_F(UIFramedViewBackdrop, TheBackdropIsBlurredAndTintedByTheViewsAlphaAndTheSaturationIsOneAgainAfter) {
	ASSERT_TRUE(vorn::test::RunFixture(m_App.m_spDatabase, "ui_framed.hxx"));
	for (const char* style : {"dimmed", "plain"}) {
		// The list gathers over the whole fixture, so each style starts with an empty one.
		m_App.m_BlurPanels.clear();
		TSmartPtr<IUIItem> spRoot = new IUIItem;
		spRoot->SetRect(m_spDraw->GetScreenRect());
		CTestFramedView* pView = static_cast<CTestFramedView*>(
			spRoot->AddChild(new CTestFramedView(nullptr, Style((std::string("/game.ui.styles.framed_views.") + style).c_str())), "framed",
							 Rect(0, 0, 100, 80)));
		SUIUpdateContext update;
		update.m_fDt = 1.0f / 60.0f;
		// A single update leaves the wipe under way. The two checks below insist on an alpha
		// strictly between 0 and 1, because at 1 the values scaled by it would look the same as
		// unscaled ones.
		spRoot->Update(update);
		const float t = pView->GetAlpha();
		ASSERT_GT(t, 0.0f);
		ASSERT_LT(t, 1.0f);
		SUIRenderContext ctx;
		ctx.m_pDraw = m_spDraw;
		Begin();
		spRoot->Render(ctx, m_spDraw->GetScreenRect());
		End();
		Rect backdrop;
		I32 strength = -1;
		const bool bBackdrop = pView->GetOpaqueBackdrop(*m_spDraw, backdrop, strength);
		if (std::string(style) == "plain") {
			EXPECT_TRUE(m_App.m_BlurPanels.empty());
			EXPECT_FALSE(bBackdrop);
			continue;
		}
		ASSERT_EQ(m_App.m_BlurPanels.size(), 1u);
		const auto& call = m_App.m_BlurPanels[0];
		EXPECT_EQ(call.m_Rect, m_spDraw->GetScreenRect());
		// The strength is cut to a whole number after scaling: an alpha of 0.3 gives 7.2 and so 7.
		EXPECT_EQ(call.m_iStrength, I32(24.0f * t));
		// Its opaque tint hides the screen: the view says so before drawing
		// it, with the same rectangle and strength.
		EXPECT_TRUE(call.m_bBackdrop);
		EXPECT_TRUE(bBackdrop);
		EXPECT_EQ(backdrop, call.m_Rect);
		EXPECT_EQ(strength, call.m_iStrength);
		// Moves from 1 to 0.5 as the view appears: an alpha of 0.5 gives 0.75. The saturation
		// below follows the same line.
		const float grey = 1.0f + (0.5f - 1.0f) * t;
		EXPECT_FLOAT_EQ(call.m_Tint.a, 1.0f);
		EXPECT_FLOAT_EQ(call.m_Tint.r, grey);
		EXPECT_FLOAT_EQ(call.m_Tint.g, grey);
		EXPECT_FLOAT_EQ(call.m_Tint.b, grey);
		EXPECT_FLOAT_EQ(call.m_Flat.a, 0.9f * t);
		EXPECT_FLOAT_EQ(call.m_Flat.r, 0.125f);
		EXPECT_FLOAT_EQ(call.m_Flat.g, 0.125f);
		EXPECT_FLOAT_EQ(call.m_Flat.b, 0.125f);
		EXPECT_FLOAT_EQ(call.m_fSaturation, 1.0f + (0.5f - 1.0f) * t);
		// The lowered saturation belongs to the backdrop alone; left in place, it would grey
		// whatever is drawn next.
		EXPECT_EQ(m_spDraw->m_fSaturation, 1.0f);
	}
}

} // namespace
