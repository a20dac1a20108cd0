// The game's 2D batcher as vertex dumps: the radial wipe, the anti-aliased
// rectangles and rings over the game's "top_bottom" texture (and their plain
// fall-backs without it), the speech bubble's tail, and boxes drawn at a
// point at scale 1.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "game/draw/Draw2D.h"
#include "tests/draw/DrawRecorder.h"

#include <cmath>

using namespace vorn;
using namespace vorn::test;

namespace {

class Draw2DTest : public TDrawFixture<CDraw2D> {
protected:
	template <typename F> std::vector<SRecordedVertex> Pass(F&& fn) {
		Begin();
		fn(*m_spDraw);
		return End();
	}
	// "/game.ui.aa" with the texture resource "top_bottom", loaded.
	void AddAATexture() {
		DBRef aa = m_App.m_Database.GetRoot().CreateChild("node", "game").CreateChild("node", "ui").CreateChild("node", "aa");
		DBRef tex = aa.CreateChild("tex", CDraw2D::AA_RESOURCE);
		tex.SetString("url", "file:ui/top_bottom.png");
		ASSERT_TRUE(aa.LoadResources(&m_Source, 0));
	}
	CDatabaseApp m_App;
};

TEST_F(Draw2DTest, TheRadialWipeRevealsClockwiseFromTwelve) {
	const SGenbox* pBox = Box("box40");
	const Rect r(0, 0, 40, 20);
	EXPECT_TRUE(Pass([&](CDraw2D& d) { d.DrawGenboxRadial(r, pBox, 0); }).empty());
	auto v = Pass([&](CDraw2D& d) { d.DrawGenboxRadial(r, pBox, 1); });
	ASSERT_EQ(v.size(), 4u);
	EXPECT_EQ(Bounds(v).x1, 40.0f);
	// One half: exactly the right half, texture coordinates of the right half.
	v = Pass([&](CDraw2D& d) { d.DrawGenboxRadial(r, pBox, 0.5f); });
	ASSERT_EQ(v.size(), 4u);
	const SBounds b = Bounds(v);
	EXPECT_EQ(b.x0, 20.0f);
	EXPECT_EQ(b.x1, 40.0f);
	EXPECT_EQ(b.y0, 0.0f);
	EXPECT_EQ(b.y1, 20.0f);
	EXPECT_FLOAT_EQ(v[0].u, pBox->m_fU + pBox->m_fUWidth * 0.5f);
	// An eighth: the wedge from 12 o'clock to the top-right corner.
	v = Pass([&](CDraw2D& d) { d.DrawGenboxRadial(r, pBox, 0.125f); });
	ASSERT_EQ(v.size(), 4u);
	EXPECT_EQ(v[0].x, 20.0f); // centre
	EXPECT_EQ(v[0].y, 10.0f);
	EXPECT_EQ(v[1].x, 20.0f); // 12 o'clock
	EXPECT_EQ(v[1].y, 0.0f);
	EXPECT_EQ(v[2].x, 40.0f); // the corner
	EXPECT_EQ(v[2].y, 0.0f);
	EXPECT_EQ(v[3].x, 40.0f);
	// Three quarters and a bit: the bottom-left quarter, the right half and a wedge.
	v = Pass([&](CDraw2D& d) { d.DrawGenboxRadial(r, pBox, 0.8f); });
	EXPECT_EQ(v.size(), 12u);
}

TEST_F(Draw2DTest, WithoutTheTextureTheAntiAliasedShapesDrawPlain) {
	const auto aa = Pass([&](CDraw2D& d) {
		d.FillRectAA(Rect(10, 10, 50, 20));
		d.DrawRingAA(0, 100, 100, 5, 20, 6.2832f, 1);
	});
	const auto plain = Pass([&](CDraw2D& d) {
		d.FillRect(0, 0, 10, 10, 50, 20);
		d.DrawRing(0, 100, 100, 5, 20, 6.2832f, 1);
	});
	ASSERT_EQ(aa.size(), plain.size());
	for (size_t i = 0; i < aa.size(); ++i) {
		EXPECT_EQ(aa[i].x, plain[i].x);
		EXPECT_EQ(aa[i].u, plain[i].u);
	}
}

TEST_F(Draw2DTest, AntiAliasedRingsAndRectanglesLayTheTextureAcross) {
	AddAATexture();
	ASSERT_NE(m_spDraw->FindAATexture(), nullptr);
	// A disc: the segments meet at the centre; a full ring writes n - 1 segments and the closing one.
	auto v = Pass([&](CDraw2D& d) {
		d.m_uiAlign = 20;
		EXPECT_EQ(d.DrawRingAA(0, 50, 50, 0, 10, 6.2832f, 1), 20.0f);
	});
	const int n = CDrawBase::GetRingSegments(10, 6.2832f);
	ASSERT_EQ(v.size(), size_t(n) * 4);
	for (size_t q = 0; q < v.size() / 4; ++q) {
		EXPECT_EQ(v[q * 4].x, 50.0f);
		EXPECT_EQ(v[q * 4 + 3].y, 50.0f);
		EXPECT_EQ(v[q * 4 + 1].v, 1.0f); // v runs from the inner to the outer edge
		EXPECT_EQ(v[q * 4 + 3].u, 1.0f);
	}
	EXPECT_EQ(m_Render.m_Calls.back().textures[0], "ui/top_bottom.png");
	v = Pass([&](CDraw2D& d) { d.DrawRingAA(0, 50, 50, 5, 10, 3.1416f, 1); });
	EXPECT_EQ(v.size(), size_t(CDrawBase::GetRingSegments(10, 3.1416f) - 1) * 4);
	// The turned rectangle's fading edges are left and right.
	v = Pass([&](CDraw2D& d) {
		d.FillRectAA(Rect(10, 10, 50, 20));
		d.FillRectAATurned(Rect(10, 10, 50, 20));
	});
	ASSERT_EQ(v.size(), 8u);
	EXPECT_EQ(v[0].v, 0.0f);
	EXPECT_EQ(v[3].v, 1.0f);
	const SBounds turned = Bounds(v, 1);
	EXPECT_NEAR(turned.x0, 10, 0.01f);
	EXPECT_NEAR(turned.x1, 60, 0.01f);
	EXPECT_NEAR(turned.y1, 30, 0.01f);
}

TEST_F(Draw2DTest, ASpeechBubbleAimedAtItsCentreHasAStraightTail) {
	auto v = Pass([&](CDraw2D& d) {
		d.m_uiAlign = 34;
		d.DrawSpeechBubble(Rect(0, 0, 100, 60), Color4(1, 1, 1, 1), 50, 30, 1);
		EXPECT_EQ(d.m_uiAlign, 0u);
		EXPECT_EQ(d.m_fDrawScale, 0.6f);
		EXPECT_EQ(d.m_auiColors[0], 0xFFFFFFFFu);
	});
	ASSERT_GE(v.size(), 4u);
	const size_t tail = v.size() - 4;
	// (tx + 0, ty + 35), (base + (0, 35)), (base - (0, 35)), (tx, ty - 35): 70 high.
	EXPECT_EQ(v[tail].x, 50.0f);
	EXPECT_EQ(v[tail].y, 65.0f);
	EXPECT_EQ(v[tail + 3].y, -5.0f);
	EXPECT_EQ(v[tail + 1].x, 80.0f);
	EXPECT_EQ(v[tail + 1].y - v[tail + 2].y, 70.0f);
	// The body: a box of the bubble's corner, edges and a filled centre.
	EXPECT_EQ(v.size(), 4u + 9u * 4);
}

TEST_F(Draw2DTest, BoxesAtAPointDrawAtScaleOne) {
	auto v = Pass([&](CDraw2D& d) {
		d.m_fDrawScale = 2;
		d.DrawGenboxPos(Vec2f(0, 0), Box("box40"), 0, 0);
		EXPECT_EQ(d.m_fDrawScale, 1.0f);
	});
	ASSERT_EQ(v.size(), 4u);
	EXPECT_EQ(Bounds(v).x1, 40.0f);
	EXPECT_STREQ(m_spDraw->GetClassDesc()->pszName, "CDraw2D");
}

} // namespace
