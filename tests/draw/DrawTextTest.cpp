// Text through the batcher, as vertex dumps: single lines (alignment and
// baseline, masking, braces, the shadow pass, fitting, ellipsis, the
// fallback's line height, the shared buffers) on the generated "medium"
// font, and word-wrapped blocks on the small test font, whose metrics are
// easy to add up.
#include "engine/draw/FontCollection.h"
#include "game/draw/FontSetup.h"
#include "tests/draw/DrawRecorder.h"
#include "tests/draw/FontFixtures.h"
#include "tests/draw/TestFont.h"

#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

class DrawTextTest : public ::testing::Test {
protected:
	DrawTextTest()
		: m_Platform(AtlasFixtureDir().c_str(), m_Roots.Documents().c_str(), 640, 480), m_spAtlas(MakeFontAtlas()),
		  m_spTestAtlas(new CGenboxCollection()), m_spFonts(new CFontCollection()) {
		CRender::Install(&m_Render);
		TSmartPtr<CDrawPlate> spPlate(new CDrawPlate());
		m_bLoaded = spPlate->LoadPlateFile(&m_Source, String("testfont.plate"), String("testfont.png"), 0, m_spTestAtlas);
		m_spMedium = CreateFontDef("medium", m_spAtlas, DBRef());
		m_spFonts->Add(String("medium"), m_spMedium, 0, true);
		m_spTest = new CTestFont(m_spTestAtlas, DBRef(), {32, 42, 45, 46, 63, 33, 0xAD, 65, 69, 97, 98, 99, 100});
		m_spTest->SetLineAdvance(40);
		m_spFonts->Add(String("test"), m_spTest, 0, false);
		m_spCjk = new CTestFont(m_spTestAtlas, DBRef(), {0x4E00});
		m_spCjk->Scale(2);
		m_spTest->SetFallback(m_spCjk);
		m_spDraw = new CDrawBase(2048, true);
		m_spDraw->Init(m_spFonts, m_spAtlas, false);
		m_spDraw->SetFont(0);
	}
	~DrawTextTest() override {
		m_spDraw.Release();
		CRender::Install(nullptr);
	}
	template <typename F> std::vector<SRecordedVertex> Pass(F&& fn) {
		m_spDraw->DrawBeginUntracked();
		fn(*m_spDraw);
		m_spDraw->DrawEndUntracked(0);
		return m_Render.Last();
	}
	const SFontGlyph& G(const CFontBase* f, char16_t c) { return f->ResolveGlyph(UI16(c)); }
	// The box a quad shows, by its first corner's texture coordinate.
	static bool Shows(const std::vector<SRecordedVertex>& v, size_t q, const SFontGlyph& g) {
		return q * 4 < v.size() && g.m_pBox && v[q * 4].u == g.m_pBox->m_fU && v[q * 4].v == g.m_pBox->m_fV;
	}

	CTempRoots m_Roots;
	CSizedPlatform m_Platform;
	CRecordingRender m_Render;
	CNamedTextureSource m_Source;
	TSmartPtr<CGenboxCollection> m_spAtlas, m_spTestAtlas;
	TSmartPtr<CFontCollection> m_spFonts;
	TSmartPtr<CFontBase> m_spMedium;
	TSmartPtr<CTestFont> m_spTest, m_spCjk;
	TSmartPtr<CDrawBase> m_spDraw;
	bool m_bLoaded = false;
};

TEST_F(DrawTextTest, FontSelectionKeepsTheFontOutsideTheCollection) {
	ASSERT_TRUE(m_bLoaded);
	EXPECT_EQ(m_spDraw->GetFont(), m_spMedium.Get());
	m_spDraw->SetFont(-1);
	m_spDraw->SetFont(2);
	EXPECT_EQ(m_spDraw->GetFont(), m_spMedium.Get());
	m_spDraw->SelectFont(1);
	EXPECT_EQ(m_spDraw->GetFont(), m_spTest.Get());
	EXPECT_EQ(m_spDraw->GetFontIndex(String("TEST")), 1);
	EXPECT_EQ(m_spDraw->GetFontCount(), 2);
}

TEST_F(DrawTextTest, CentringUsesTheInkWidthAndAnswersThePenAdvance) {
	const CFontBase* f = m_spMedium;
	const float w = f->GetTextWidth(u"ab", false);
	float answer = 0;
	auto v = Pass([&](CDrawBase& d) {
		d.m_uiAlign = ALIGN_HCENTER;
		answer = d.DrawTextPosFlags(Vec2f(100, 50), 0, u"%s", u"ab");
	});
	ASSERT_EQ(v.size(), 8u);
	const float x = std::trunc(100 - w / 2);
	EXPECT_EQ(v[0].x, x);
	const float k = f->GetPairKerning(u"ab", 0, 2);
	EXPECT_EQ(answer, -G(f, 'a').m_fOffsetX + G(f, 'a').m_fAdvance + k + G(f, 'b').m_fAdvance);
}

TEST_F(DrawTextTest, BaselineAndCapLineAlignment) {
	const CFontBase* f = m_spMedium;
	auto v = Pass([&](CDrawBase& d) {
		d.m_uiAlign = ALIGN_BASELINE;
		d.DrawTextXY(10, 100, u"E");
		d.m_uiAlign = ALIGN_CAPLINE;
		d.DrawTextXY(10, 100, u"E");
	});
	ASSERT_EQ(v.size(), 8u);
	EXPECT_EQ(f->GetBaseline(), std::trunc(f->GetBaseline())); // whole pixels: nothing lost to the snap
	EXPECT_EQ(Bounds(v, 0).y1, 100.0f);
	EXPECT_EQ(Bounds(v, 1).y0, 100.0f);
}

TEST_F(DrawTextTest, LineFeedsMaskingAndBraces) {
	const CFontBase* f = m_spMedium;
	const auto withFeed = Pass([&](CDrawBase& d) { d.DrawTextXY(0, 0, u"a\nb"); });
	const auto withSpace = Pass([&](CDrawBase& d) { d.DrawTextXY(0, 0, u"a b"); });
	ASSERT_EQ(withFeed.size(), withSpace.size());
	for (size_t i = 0; i < withFeed.size(); ++i)
		EXPECT_EQ(withFeed[i].x, withSpace[i].x);

	// Five '*' and the last character; the measure agrees.
	auto v = Pass([&](CDrawBase& d) { d.DrawTextXYFlags(0, 0, TEXT_MASKED | TEXT_KEEP_LAST, u"abcdef"); });
	ASSERT_EQ(v.size(), 6u * 4);
	for (size_t q = 0; q < 5; ++q)
		EXPECT_TRUE(Shows(v, q, G(f, '*'))) << q;
	EXPECT_TRUE(Shows(v, 5, G(f, 'f')));
	EXPECT_EQ(m_spDraw->GetTextWidth(u"abcdef", false), f->GetMaskedTextWidth(u"abcdef", true));
	EXPECT_EQ(m_spDraw->GetTextWidthFlagsF(0, u"abcdef"), I32(f->GetTextWidth(u"abcdef", false)));

	// Braces toggle the colours and take no room.
	const auto plain = Pass([&](CDrawBase& d) { d.DrawTextXY(0, 0, u"abc"); });
	v = Pass([&](CDrawBase& d) {
		d.m_auiColors[0] = 0xFF0000FF;
		d.m_auiColors[1] = 0xFF00FF00;
		d.DrawTextXYFlags(0, 0, TEXT_BRACES, u"a{b}c");
		EXPECT_EQ(d.m_auiColors[0], 0xFF0000FFu);
	});
	ASSERT_EQ(v.size(), 12u);
	EXPECT_EQ(v[0].color, 0xFF0000FFu);
	EXPECT_EQ(v[4].color, 0xFF00FF00u);
	EXPECT_EQ(v[8].color, 0xFF0000FFu);
	EXPECT_EQ(v[8].x, plain[8].x);
	v = Pass([&](CDrawBase& d) { d.DrawTextXY(0, 0, u"a{b}c"); });
	EXPECT_EQ(v.size(), 20u);
}

TEST_F(DrawTextTest, TheShadowIsDrawnFirstAndTheColourComesBack) {
	auto v = Pass([&](CDrawBase& d) {
		d.m_auiColors[0] = 0xFF336699;
		d.DrawTextXYFlags(10, 10, TEXT_SHADOW, u"a");
		EXPECT_EQ(d.m_auiColors[0], 0xFF336699u);
	});
	ASSERT_EQ(v.size(), 8u);
	EXPECT_EQ(v[0].color, ((0xFF336699u >> 1) + (0xFF336699u >> 2)) & 0xFF000000u);
	EXPECT_EQ(v[0].x - v[4].x, 2.0f);
	EXPECT_EQ(v[0].y - v[4].y, 2.0f);
	EXPECT_EQ(v[4].color, 0xFF336699u);
}

TEST_F(DrawTextTest, FittingShrinksTheLineAndLeavesScaleOne) {
	const CFontBase* f = m_spMedium;
	const float w = f->GetTextWidth(u"abcd", false);
	auto v = Pass([&](CDrawBase& d) {
		d.m_fDrawScale = 3;
		d.DrawTextFitPos(Vec2f(0, 0), w / 2, u"abcd");
		EXPECT_EQ(d.m_fDrawScale, 1.0f);
	});
	ASSERT_EQ(v.size(), 16u);
	EXPECT_FLOAT_EQ(Bounds(v, 0).x1 - Bounds(v, 0).x0, G(f, 'a').m_fWidth * 0.5f);
	// Flag 0x8 from the caller keeps the caller's scale.
	Pass([&](CDrawBase& d) {
		d.m_fDrawScale = 3;
		d.DrawTextFitPosFlags(Vec2f(0, 0), DRAW_SCALE, 1000, u"abcd");
		EXPECT_EQ(d.m_fDrawScale, 3.0f);
	});
}

TEST_F(DrawTextTest, AnEllipsisEndsWhatFitsInTheWidthLessThreeDots) {
	const CFontBase* f = m_spMedium;
	const char16_t* text = u"abcdefghij";
	const float m = f->GetTextWidth(text, false) * 0.6f;
	const float limit = m - 3 * G(f, '.').m_fAdvance;
	I32 fit = 0;
	for (float pen = 0; fit < 10; ++fit) {
		pen += f->GetSpacing() + G(f, text[fit]).m_fAdvance + f->GetPairKerning(text, fit, 10);
		if (pen >= limit)
			break;
	}
	auto v = Pass([&](CDrawBase& d) { d.DrawTextEllipsisFlags(u'.', 0, 0, 0, m, u"%s", text); });
	ASSERT_EQ(v.size(), size_t(fit + 3) * 4);
	for (I32 q = 0; q < 3; ++q)
		EXPECT_TRUE(Shows(v, size_t(fit + q), G(f, '.')));
	v = Pass([&](CDrawBase& d) { d.DrawTextEllipsisFlags(u'.', 0, 0, 0, 10000, u"%s", text); });
	EXPECT_EQ(v.size(), 40u);
}

TEST_F(DrawTextTest, ALineOnlyInTheFallbackTakesItsLineHeight) {
	m_spDraw->SelectFont(1);
	const SFontGlyph& g = G(m_spTest, 0x4E00);
	ASSERT_EQ(g.m_pOwner, m_spCjk.Get());
	auto v = Pass([&](CDrawBase& d) {
		d.m_uiAlign = ALIGN_BOTTOM;
		d.DrawTextXY(0, 200, u"\u4E00\u4E00");
	});
	ASSERT_EQ(v.size(), 8u);
	EXPECT_EQ(v[0].y, 200 - m_spCjk->GetLineHeight() + g.m_fOffsetY);
	EXPECT_EQ(m_spCjk->GetLineHeight(), 2 * m_spTest->GetLineHeight());
}

TEST_F(DrawTextTest, FormattedTextIsCutAndDataTextsAreNeverFormats) {
	const std::u16string longText(3000, u'a');
	Pass([&](CDrawBase& d) { d.DrawTextXY(0, 0, u"%s", longText.c_str()); });
	EXPECT_EQ(std::u16string(CDrawBase::GetWideBuffer()).size(), CDrawBase::TEXT_BUFFER_SIZE - 1);
	Pass([&](CDrawBase& d) { d.DrawTextNarrowPos(0, 0, "%s", std::string(3000, 'b').c_str()); });
	EXPECT_EQ(std::string(CDrawBase::GetNarrowBuffer()).size(), CDrawBase::TEXT_BUFFER_SIZE - 1);
	auto v = Pass([&](CDrawBase& d) { d.DrawTextXY(0, 0, u"%s", u"%s%n"); });
	EXPECT_EQ(std::u16string(CDrawBase::GetWideBuffer()), u"%s%n");
	EXPECT_EQ(v.size(), 16u);
}

// ---- wrapped text on the test font: a 8, b 9, c 10, d 6, space 8, '?' 9,
// soft hyphen 9 advances; line height 33, line advance 40; no spacing.

class DrawWrappedTest : public DrawTextTest {
protected:
	DrawWrappedTest() { m_spDraw->SelectFont(1); }
	// The first corner's y of each quad.
	static std::vector<float> Rows(const std::vector<SRecordedVertex>& v) {
		std::vector<float> r;
		for (size_t i = 0; i < v.size(); i += 4)
			r.push_back(v[i].y);
		return r;
	}
};

TEST_F(DrawWrappedTest, LineFeedsAndWordsMakeLines) {
	const float lh = 33, la = 40;
	const SFontGlyph& a = G(m_spTest, 'a');
	auto v = Pass([&](CDrawBase& d) { d.DrawTextWrappedXY(0, 0, 1000, u"a\n\nb"); });
	ASSERT_EQ(v.size(), 8u);
	EXPECT_EQ(v[4].y - v[0].y, 2 * la);
	// "ab " fits in 30, "ab cd" does not: two lines.
	EXPECT_EQ(m_spDraw->GetTextHeight(u"ab cd", 30), lh + la);
	EXPECT_EQ(m_spDraw->GetTextHeight(u"ab cd", 100), lh);
	EXPECT_EQ(m_spDraw->GetTextHeight(u"", 100), lh);
	v = Pass([&](CDrawBase& d) { EXPECT_EQ(d.DrawTextWrappedXY(0, 0, 30, u"ab cd"), lh + la); });
	ASSERT_EQ(v.size(), 5u * 4);
	EXPECT_EQ(v[12].y - v[0].y, la); // 'c' starts the second line
	EXPECT_EQ(v[12].x, a.m_fOffsetX);
	// A word longer than the column breaks before the character that overflows (a8 b9 c10 | d...).
	v = Pass([&](CDrawBase& d) { d.DrawTextWrappedXY(0, 0, 30, u"abcdab"); });
	ASSERT_EQ(v.size(), 6u * 4);
	EXPECT_EQ(v[8].y, v[0].y);
	EXPECT_EQ(v[12].y - v[0].y, la);
}

TEST_F(DrawWrappedTest, QuestionMarksNeverStartALineAndSoftHyphensShowOnlyAtBreaks) {
	// "a b ?c" in 30: the line cannot break at the space before '?', so it
	// breaks at the first space and '?' stays behind 'b'.
	auto v = Pass([&](CDrawBase& d) { d.DrawTextWrappedXY(0, 0, 30, u"a b ?c"); });
	ASSERT_EQ(v.size(), 6u * 4);
	const std::vector<float> rows = Rows(v);
	EXPECT_EQ(rows[2] - rows[0], 40.0f);
	EXPECT_EQ(rows[4] - G(m_spTest, '?').m_fOffsetY, rows[2] - G(m_spTest, 'b').m_fOffsetY);
	// A soft hyphen at the break is drawn at the line's end; elsewhere hidden.
	v = Pass([&](CDrawBase& d) { d.DrawTextWrappedXY(0, 0, 20, u"ab\u00ADcd"); });
	ASSERT_EQ(v.size(), 5u * 4);
	EXPECT_TRUE(Shows(v, 2, G(m_spTest, 0xAD)));
	EXPECT_EQ(v[8].y - G(m_spTest, 0xAD).m_fOffsetY, v[0].y - G(m_spTest, 'a').m_fOffsetY);
	EXPECT_EQ(v[12].y - v[0].y, 40.0f);
	v = Pass([&](CDrawBase& d) { d.DrawTextWrappedXY(0, 0, 200, u"ab\u00ADcd"); });
	EXPECT_EQ(v.size(), 4u * 4);
}

TEST_F(DrawWrappedTest, AlignmentCentresEachLineAndLiftsTheBlock) {
	const float lh = 33, la = 40;
	// "ab " then "cd": the first line measured without the space (a8 + b9 = 17), the second cd = 16 less no spacing.
	auto v = Pass([&](CDrawBase& d) {
		d.m_uiAlign = ALIGN_HCENTER | ALIGN_BOTTOM;
		d.DrawTextWrappedXY(100, 200, 30, u"ab cd");
	});
	ASSERT_EQ(v.size(), 5u * 4);
	const SFontGlyph& a = G(m_spTest, 'a');
	const SFontGlyph& c = G(m_spTest, 'c');
	EXPECT_EQ(v[0].x, std::trunc(100 - 17.0f / 2) + a.m_fOffsetX);
	EXPECT_EQ(v[12].x, std::trunc(100 - 16.0f / 2) + c.m_fOffsetX);
	EXPECT_EQ(v[0].y, 200 - (lh + la) + a.m_fOffsetY);
	// Columns too narrow draw nothing.
	v = Pass([&](CDrawBase& d) {
		EXPECT_EQ(d.DrawTextWrappedXY(0, 0, 0.0001f, u"ab"), 0.0f);
		EXPECT_EQ(d.DrawTextWrappedFlagsXY(0, 0, 0.5f, 0, u"ab"), 0.0f);
	});
	EXPECT_TRUE(v.empty());
}

} // namespace
