// Boxes, textures, primitives and the clip stack as vertex dumps: placement
// by alignment, box flags toggled by the caller, turned boxes, culling,
// rotation, italic and shading; clip rectangles and quads cut by them;
// rings, bars, nine-slice boxes and lines.
#include "tests/draw/DrawRecorder.h"

#include <cmath>
#include <cstring>

using namespace vorn;
using namespace vorn::test;

namespace {

class DrawShapeTest : public TDrawFixture<> {
protected:
	// Draws through fn in one pass and answers the vertices written.
	template <typename F> std::vector<SRecordedVertex> Pass(F&& fn) {
		Begin();
		fn(*m_spDraw);
		return End();
	}
	static void ExpectBounds(const SBounds& b, float x0, float y0, float x1, float y1, float tol = 0.001f) {
		EXPECT_NEAR(b.x0, x0, tol);
		EXPECT_NEAR(b.y0, y0, tol);
		EXPECT_NEAR(b.x1, x1, tol);
		EXPECT_NEAR(b.y1, y1, tol);
	}
};

TEST_F(DrawShapeTest, BoxesArePlacedByTheAlignment) {
	struct {
		UI32 align, clear;
		float x0, y0, x1, y1;
	} cases[] = {
		{20, 0, 80, 90, 120, 110},          // centred
		{20, DRAW_ALIGN, 100, 100, 140, 120}, // alignment not applied
		{34, 0, 60, 80, 100, 100},          // bottom-right corner on the point
		{9, 0, 100, 100, 140, 120},         // explicit top-left
	};
	for (const auto& c : cases) {
		const auto v = Pass([&](CDrawBase& d) {
			d.m_uiAlign = c.align;
			EXPECT_EQ(d.DrawGenboxAt(Box("box40"), 0, c.clear, 100, 100), 40.0f);
		});
		ASSERT_EQ(v.size(), 4u);
		ExpectBounds(Bounds(v), c.x0, c.y0, c.x1, c.y1);
	}
}

TEST_F(DrawShapeTest, TheCallersFlagsToggleTheBoxesOwn) {
	// "mirrored" is stored with DRAW_FLIP_X: its left corner shows u of the right edge.
	const SGenbox* pBox = Box("mirrored");
	const float uL = pBox->m_fU, uR = pBox->m_fU + pBox->m_fUWidth;
	auto v = Pass([&](CDrawBase& d) { d.DrawGenboxAt(pBox, 0, 0, 10, 10); });
	EXPECT_EQ(v[0].u, uR);
	v = Pass([&](CDrawBase& d) { d.DrawGenboxAt(pBox, DRAW_FLIP_X, 0, 10, 10); });
	EXPECT_EQ(v[0].u, uL);
	// Clear flags take bits from the request only, never from the box.
	v = Pass([&](CDrawBase& d) { d.DrawGenboxAt(pBox, 0, DRAW_FLIP_X, 10, 10); });
	EXPECT_EQ(v[0].u, uR);
}

TEST_F(DrawShapeTest, TurnedBoxesShowWhereAnUnturnedOneWouldGo) {
	// "turned" is stored 20 x 40 with DRAW_TURN_270.
	auto v = Pass([&](CDrawBase& d) { d.DrawGenboxAt(Box("turned"), 0, 0, 0, 0); });
	ExpectBounds(Bounds(v), 0, 0, 40, 20, 0.01f); // the quarter turn is 1.57075
	for (UI32 align : {10u, 2u}) {
		v = Pass([&](CDrawBase& d) {
			d.m_uiAlign = align;
			d.DrawGenboxAt(Box("turned"), 0, 0, 0, 0);
		});
		ExpectBounds(Bounds(v), -40, 0, 0, 20, 0.01f);
	}
	v = Pass([&](CDrawBase& d) {
		d.m_uiAlign = 20;
		d.DrawGenboxAt(Box("turned"), 0, 0, 100, 100);
	});
	ExpectBounds(Bounds(v), 80, 90, 120, 110, 0.01f);
	// Stretched into a rectangle, the draw angle is left alone.
	Pass([&](CDrawBase& d) {
		d.m_fDrawAngle = 0.25f;
		d.DrawGenboxRect(Rect(0, 0, 20, 40), Box("turned"), 0, 0);
		EXPECT_EQ(d.m_fDrawAngle, 0.25f);
	});
}

TEST_F(DrawShapeTest, CullingRotationItalicAndShading) {
	// Ending exactly on the screen's left edge is culled; overlapping by any amount is drawn whole.
	auto v = Pass([&](CDrawBase& d) {
		d.DrawGenboxAt(Box("box40"), 0, 0, -40, 10);
		d.DrawGenboxAt(Box("box40"), 0, 0, -39.5f, 10);
	});
	ASSERT_EQ(v.size(), 4u);
	EXPECT_EQ(v[0].x, -39.5f);
	// Rotated boxes are placed by their pivot whatever DRAW_ALIGN says.
	const auto a = Pass([&](CDrawBase& d) {
		d.m_uiAlign = 20;
		d.DrawGenboxAt(Box("box40"), DRAW_ROTATE, 0, 100, 100);
	});
	const auto b = Pass([&](CDrawBase& d) {
		d.m_uiAlign = 20;
		d.DrawGenboxAt(Box("box40"), DRAW_ROTATE, DRAW_ALIGN, 100, 100);
	});
	ExpectBounds(Bounds(a), 80, 90, 120, 110);
	ExpectBounds(Bounds(b), 80, 90, 120, 110);
	// Italic: the top edge 5 right of the bottom edge.
	v = Pass([&](CDrawBase& d) { d.DrawGenboxAt(Box("box40"), DRAW_ITALIC, 0, 10, 10); });
	EXPECT_EQ(v[0].x - v[3].x, 5.0f);
	EXPECT_EQ(v[1].x - v[2].x, 5.0f);
	// Horizontal shading wins over vertical.
	v = Pass([&](CDrawBase& d) {
		d.m_auiColors[0] = 0xFF0000FF;
		d.m_auiColors[1] = 0xFF00FF00;
		d.DrawGenboxAt(Box("box40"), DRAW_SHADE_H | DRAW_SHADE_V, 0, 10, 10);
		d.DrawGenboxAt(Box("box40"), DRAW_SHADE_V, 0, 10, 10);
	});
	EXPECT_EQ((std::vector<UI32> {v[0].color, v[1].color, v[2].color, v[3].color}),
			  (std::vector<UI32> {0xFF0000FF, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF}));
	EXPECT_EQ((std::vector<UI32> {v[4].color, v[5].color, v[6].color, v[7].color}),
			  (std::vector<UI32> {0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00}));
}

TEST_F(DrawShapeTest, TexturesAreAlwaysAlignedAndFitsCentreTheirPicture) {
	TSmartPtr<CTexture> spTexture(new CNamedTexture("picture", 64, 32));
	auto v = Pass([&](CDrawBase& d) {
		d.m_uiAlign = 20;
		EXPECT_EQ(d.DrawTexture(Rect(100, 100, 40, 20), spTexture, 0), 40.0f);
		d.m_uiAlign = 0;
		EXPECT_EQ(d.DrawTextureAt(Vec2f(0, 0), spTexture, 0), 64.0f);
		EXPECT_EQ(d.DrawTexture(Rect(0, 0, 10, 10), nullptr, 0), 0.0f);
	});
	ExpectBounds(Bounds(v, 0), 80, 90, 120, 110);
	ExpectBounds(Bounds(v, 1), 0, 0, 64, 32);
	EXPECT_EQ(m_Render.m_Calls.back().textures[0], "picture");
	v = Pass([&](CDrawBase& d) {
		const Vec2f size = d.DrawTextureFit(Rect(0, 0, 32, 32), spTexture, 0);
		EXPECT_EQ(size.x, 32.0f);
		EXPECT_EQ(size.y, 16.0f);
		EXPECT_EQ(d.m_uiAlign, 20u);
		EXPECT_EQ(d.m_fDrawScale, 0.5f);
	});
	ExpectBounds(Bounds(v), 0, 8, 32, 24);
	EXPECT_EQ(m_spDraw->GetGenboxFitScale(Rect(0, 0, 20, 20), nullptr), 1.0f);
	EXPECT_EQ(m_spDraw->GetGenboxFitScale(Rect(0, 0, 20, 20), Box("box40")), 0.5f);
}

TEST_F(DrawShapeTest, TheClipStackIntersectsAndCutsQuads) {
	Rect r;
	EXPECT_FALSE(m_spDraw->PopClipRect());
	EXPECT_FALSE(m_spDraw->GetClipRect(&r));
	m_spDraw->PushClipRect(Rect(0, 0, 100, 100), true);
	m_spDraw->PushClipRect(Rect(50, 50, 100, 100), true);
	ASSERT_TRUE(m_spDraw->GetClipRect(&r));
	EXPECT_EQ(r, Rect(50, 50, 50, 50));
	m_spDraw->PopClipRect();
	m_spDraw->PushClipRect(Rect(200, 200, 10, 10), true);
	m_spDraw->GetClipRect(&r);
	EXPECT_EQ(r, Rect(0, 0, 0, 0));
	m_spDraw->PopClipRect();
	m_spDraw->PushClipRect(Rect(200, 200, 10, 10), false);
	m_spDraw->GetClipRect(&r);
	EXPECT_EQ(r, Rect(200, 200, 10, 10));
	m_spDraw->PopClipRect();

	// A box across the right edge is cut with its u in proportion; a rotated
	// one across it is dropped; one inside is untouched.
	const SGenbox* pBox = Box("box40");
	auto v = Pass([&](CDrawBase& d) {
		d.DrawGenboxAt(pBox, 0, 0, 80, 10);
		d.m_fDrawAngle = 0.1f;
		d.DrawGenboxAt(pBox, DRAW_ROTATE, 0, 80, 10);
		d.DrawGenboxAt(pBox, DRAW_FLIP_X, 0, 10, 10);
	});
	ASSERT_EQ(v.size(), 8u);
	ExpectBounds(Bounds(v, 0), 80, 10, 100, 30);
	EXPECT_FLOAT_EQ(v[1].u - v[0].u, pBox->m_fUWidth * 0.5f);
	EXPECT_EQ(v[4].u, pBox->m_fU + pBox->m_fUWidth);
	EXPECT_EQ(m_spDraw->GetClipDepth(), 1u);
	m_spDraw->PopClipRect();
}

TEST_F(DrawShapeTest, RingsUseBetween16And120PointsAndCloseFullCircles) {
	// (outer radius, arc, points): a full circle writes n - 1 quads and a closing one.
	const struct {
		float outer, arc;
		int points;
	} cases[] = {{10, 6.283f, 16}, {100, 6.283f, 78}, {1000, 6.283f, 120}, {100, 3.14f, 39}};
	for (const auto& c : cases) {
		EXPECT_EQ(CDrawBase::GetRingSegments(c.outer, c.arc), c.points);
		auto v = Pass([&](CDrawBase& d) { EXPECT_EQ(d.DrawRing(0, 0, 0, c.outer * 0.5f, c.outer, c.arc, 1), 2 * c.outer); });
		const bool full = c.arc >= 6.283f - 0.0001f;
		EXPECT_EQ(v.size() / 4, size_t(c.points - 1 + (full ? 1 : 0))) << c.outer;
	}
	// A disc: every inner point is the centre; alignment 0 centres a ring drawn at (0, 0) on (10, 10).
	auto v = Pass([&](CDrawBase& d) { d.DrawRing(0, 0, 0, 0, 10, 6.283f, 1); });
	for (size_t q = 0; q < v.size() / 4; ++q) {
		EXPECT_EQ(v[q * 4].x, 10.0f);
		EXPECT_EQ(v[q * 4].y, 10.0f);
		EXPECT_EQ(v[q * 4 + 3].x, 10.0f);
	}
	EXPECT_NEAR(v[1].x, 10.0f, 0.01f); // the first point straight up
	EXPECT_NEAR(v[1].y, 0.0f, 0.01f);
	v = Pass([&](CDrawBase& d) {
		d.m_uiAlign = 20;
		d.DrawRing(0, 0, 0, 0, 10, 6.283f, 1);
	});
	EXPECT_EQ(v[0].x, 0.0f);
	// Nothing for a zero arc or an outer radius below the inner one.
	v = Pass([&](CDrawBase& d) {
		EXPECT_EQ(d.DrawRing(0, 0, 0, 0, 10, 0, 1), 0.0f);
		EXPECT_EQ(d.DrawRing(0, 0, 0, 20, 10, 1, 1), 0.0f);
	});
	EXPECT_TRUE(v.empty());
}

TEST_F(DrawShapeTest, RingsDrawnAgainInAnyOrderKeepTheirOwnPoints) {
	// More rings than the batcher keeps the points of, several sharing a
	// segment count and differing only in their start or arc: each, drawn
	// again after the others, lands on the points of its own angles.
	const struct {
		float start, arc;
	} rings[] = {{0.0f, 6.283f}, {0.5f, 6.283f}, {-0.5f, 6.283f}, {0.0f, 6.0f}, {0.0f, 5.9f}, {1.0f, 6.283f},
		{2.0f, 6.283f}, {3.0f, 6.283f}, {4.0f, 6.283f}, {5.0f, 6.283f}, {6.0f, 6.283f}};
	const float outer = 100.0f;
	const auto draw = [&](size_t i) {
		return Pass([&](CDrawBase& d) {
			d.m_fDrawAngle = rings[i].start;
			d.DrawRing(DRAW_ROTATE, 0, 0, 0, outer, rings[i].arc, 1);
		});
	};
	for (int round = 0; round < 2; ++round)
		for (size_t k = 0; k < std::size(rings); ++k) {
			const size_t i = round == 0 ? k : std::size(rings) - 1 - k;
			const auto v = draw(i);
			const int n = CDrawBase::GetRingSegments(outer, rings[i].arc);
			ASSERT_GE(v.size(), size_t(n - 1) * 4) << i;
			// Each quad's second corner is the outer point it starts from.
			float a = rings[i].start;
			const float step = rings[i].arc / float(n - 1);
			for (int q = 0; q + 1 < n; ++q) {
				EXPECT_EQ(v[size_t(q) * 4 + 1].x, outer + outer * std::cos(a)) << i << " " << q;
				EXPECT_EQ(v[size_t(q) * 4 + 1].y, outer + outer * std::sin(a)) << i << " " << q;
				a += step;
				if (a > CDrawBase::FULL_TURN)
					a -= CDrawBase::FULL_TURN;
			}
		}
}

// A flat ring drawn again as it was is copied from the quads kept when it
// was first written: at a point between pixels, snapped or not, and at a
// colour changed between passes, each pass writes what a watched pass,
// which keeps nothing, writes for the same rings.
TEST_F(DrawShapeTest, FlatRingsDrawnAgainWriteTheBytesOfTheirOwnInputs) {
	const auto draw = [](CDrawBase& d, UI32 colour) {
		d.m_uiAlign = 20;
		for (bool bSnap : {true, false}) {
			d.SetPixelSnap(bSnap);
			d.m_auiColors[0] = colour;
			d.DrawRing(0, 100.4f, 80.6f, 10.0f, 30.0f, 6.283f, 1.0f);
			d.DrawRing(DRAW_SHADE_V, 100.4f, 80.6f, 0.0f, 30.0f, 3.0f, 0.5f);
		}
		d.SetPixelSnap(true);
		d.m_uiAlign = 0;
	};
	void (*leave)(SDrawVertex*, void*) = [](SDrawVertex*, void*) {};
	for (UI32 colour : {0xFF112233u, 0xFF112233u, 0x80445566u, 0xFF112233u}) {
		const auto watched = Pass([&](CDrawBase& d) {
			d.SetVertexCallback(leave, nullptr);
			draw(d, colour);
		});
		ASSERT_GT(watched.size(), 4u * 16u * 4u);
		for (int pass = 0; pass < 2; ++pass) {
			const auto straight = Pass([&](CDrawBase& d) { draw(d, colour); });
			ASSERT_EQ(straight.size(), watched.size());
			EXPECT_EQ(std::memcmp(straight.data(), watched.data(), watched.size() * sizeof(SRecordedVertex)), 0)
				<< std::hex << colour << " pass " << pass;
		}
	}
}

TEST_F(DrawShapeTest, ThreeSliceBarsShadeWithoutStepsAndTiledBarsCountTiles) {
	const UI32 c0 = 0xFF000000, c1 = 0xFFFFFFFF;
	auto v = Pass([&](CDrawBase& d) {
		d.m_auiColors[0] = c0;
		d.m_auiColors[1] = c1;
		EXPECT_EQ(d.DrawBarAt(Box("cap"), Box("mid"), Box("capr"), DRAW_SHADE_H, DRAW_SHADE_H, DRAW_SHADE_H, 0, 0, 100), 100.0f);
		EXPECT_EQ(d.m_auiColors[0], c0);
		EXPECT_EQ(d.m_auiColors[1], c1);
	});
	ASSERT_EQ(v.size(), 12u);
	EXPECT_EQ(v[0].color, c0);
	EXPECT_EQ(v[1].color, v[4].color); // left cap's right edge = middle's left edge
	EXPECT_EQ(v[5].color, v[8].color);
	EXPECT_EQ(v[9].color, c1);
	EXPECT_EQ(Bounds(v, 2).x1, 100.0f);
	// Caps of 10 + 10 and a middle of 30 in 100: 3 tiles, 110 wide.
	v = Pass([&](CDrawBase& d) { EXPECT_EQ(d.DrawTiledBarAt(Box("cap"), Box("mid"), Box("capr"), 0, 0, 0, 0, 0, 100), 110.0f); });
	EXPECT_EQ(v.size(), 5u * 4);
	EXPECT_EQ(Bounds(v, 4).x0, 100.0f);
	v = Pass([&](CDrawBase& d) { EXPECT_EQ(d.DrawVerticalBarAt(Box("cap"), Box("mid"), Box("capr"), 0, 0, 0, 0, 0, 100), 100.0f); });
	ExpectBounds(Bounds(v, 1), 0, 16, 30, 84);
}

TEST_F(DrawShapeTest, BoxesFramesLinesAndFades) {
	// Mask 15: four mirrored corner boxes; mask 0: four plain squares of the flatbox.
	const SGenbox* pCorner = Box("corner");
	auto v = Pass([&](CDrawBase& d) {
		const Rect r = d.DrawBox(Rect(10, 10, 40, 30), pCorner, Box("edge_h"), Box("edge_v"), 1, 15, 0);
		EXPECT_EQ(r, Rect(10, 10, 40, 30));
	});
	ASSERT_EQ(v.size(), 9u * 4);
	EXPECT_EQ(v[0].u, pCorner->m_fU);                        // top-left
	EXPECT_EQ(v[8].u, pCorner->m_fU + pCorner->m_fUWidth);   // top-right, mirrored
	ExpectBounds(Bounds(v, 8), 42, 32, 50, 40);              // bottom-right
	v = Pass([&](CDrawBase& d) { d.DrawBox(Rect(10, 10, 40, 30), pCorner, Box("edge_h"), Box("edge_v"), 0, 0, 0); });
	ASSERT_EQ(v.size(), 8u * 4);
	EXPECT_EQ(v[0].u, m_spPlate->GetFlatbox()->m_fU);
	EXPECT_EQ(v[0].u, v[1].u); // a flatbox quad samples one texel
	// A nine-slice box of 9 pieces.
	v = Pass([&](CDrawBase& d) {
		const SGenbox* p = pCorner;
		d.DrawNineSlice(Rect(0, 0, 40, 40), p, p, p, p, p, p, p, p, p, 0);
	});
	EXPECT_EQ(v.size(), 9u * 4);
	ExpectBounds(Bounds(v, 0, 9), 0, 0, 40, 40);
	// A line (0, 0)-(0, 10) of thickness 4 covers x -0.5..3.5.
	v = Pass([&](CDrawBase& d) {
		d.DrawLine(Vec2f(0, 0), Vec2f(0, 10), 0, 4);
		d.DrawLine(Vec2f(0, 0), Vec2f(0.1f, 0.1f), 0, 4); // shorter than the square root of 0.1
	});
	ASSERT_EQ(v.size(), 4u);
	ExpectBounds(Bounds(v), -0.5f, 0, 3.5f, 10);
	v = Pass([&](CDrawBase& d) {
		d.DrawFrame(Rect(0, 0, 20, 10), 15, 2);
		EXPECT_EQ(d.FadeScreen(0.5f), 321.0f);
		EXPECT_EQ(d.m_auiColors[0], 0x7F000000u);
	});
	EXPECT_EQ(v.size(), 5u * 4);
	ExpectBounds(Bounds(v, 2), 0, 2, 2, 8);
	ExpectBounds(Bounds(v, 4), 0, 0, 321, 241);
}

} // namespace

namespace {

class DrawTexturedRingTest : public TDrawFixture<> {};

TEST_F(DrawTexturedRingTest, ADiscShowsTheCircleInscribedInItsBox) {
	const SGenbox* pBox = Box("mid"); // 30 x 16 on a 256 x 256 page
	Begin();
	m_spDraw->m_auiColors[0] = 0xFF000000;
	m_spDraw->m_auiColors[1] = 0xFFFFFFFF;
	EXPECT_EQ(m_spDraw->DrawTexturedRing(Vec2f(0, 0), pBox, DRAW_SHADE_V, 0, 10, 6.283f, 1), 20.0f);
	EXPECT_EQ(m_spDraw->m_auiColors[0], 0xFF000000u); // the caller's colours come back
	EXPECT_EQ(m_spDraw->DrawTexturedRing(Vec2f(0, 0), pBox, 0, 20, 10, 6.283f, 1), 0.0f);
	const auto& v = End();
	ASSERT_EQ(v.size(), 16u * 4);
	// The centre samples the middle of a square of the box's UV height, a
	// texel wider on each side; the first outer point its top edge.
	const float texel = 1.0f / 256, e = pBox->m_fVHeight + 2 * texel;
	EXPECT_FLOAT_EQ(v[0].u, pBox->m_fU - texel + e / 2);
	EXPECT_FLOAT_EQ(v[0].v, pBox->m_fV - texel + e / 2);
	EXPECT_FLOAT_EQ(v[1].v, pBox->m_fV - texel);
	// Shading blends across the ring's quads from colour 0 towards colour 1.
	EXPECT_EQ(v[0].color, 0xFF000000u);
	EXPECT_NE(v[15 * 4 + 2].color, 0xFF000000u);
}

} // namespace
