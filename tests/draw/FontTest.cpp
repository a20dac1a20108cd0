// Fonts and the font collection: metrics from 'E' (or the fallback's),
// text widths with kerning, spacing, line feeds and soft hyphens, the set-up
// transformations, extended characters, fallbacks and collection names.
// The test font is made the way generated fonts are, over boxes
// "TESTFONT_33_<code>" of a plate the atlas tool wrote.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/Font.h"
#include "engine/draw/FontCollection.h"
#include "engine/draw/fonts/medium.h"
#include "engine/platform/Platform.h"
#include "tests/draw/DrawTestSupport.h"
#include "tests/draw/FontFixtures.h"
#include "tests/draw/TestFont.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

// Packs a kerning pair as the test font's map expects it: first character in the high 16 bits,
// second in the low. Pair('a', 'b') gives 0x00610062.
constexpr UI32 Pair(char16_t a, char16_t b) { return UI32(a) << 16 | b; }

// m_Roots stands before m_Platform because members are built in declaration order and the platform
// is given the documents path of m_Roots. The plate is loaded in the constructor body, when the
// source and the atlas already exist. A fatal assertion can't be used in a constructor, so the
// outcome is kept in m_bLoaded for a test to assert.
class FontTest : public ::testing::Test {
protected:
	FontTest() : m_Platform(AtlasFixtureDir().c_str(), m_Roots.Documents().c_str()), m_spAtlas(new CGenboxCollection()) {
		TSmartPtr<CDrawPlate> spPlate(new CDrawPlate());
		m_bLoaded = spPlate->LoadPlateFile(&m_Source, String("testfont.plate"), String("testfont.png"), 0, m_spAtlas.Get());
	}
	// Makes a new font over the shared atlas at each call, so a test may transform its font
	// without touching another. The order of the codes matters, because tests address glyphs by
	// position: GetGlyph(4) is the fifth code given.
	TSmartPtr<CTestFont> Font(std::vector<UI16> codes, std::map<UI32, I32> kerning = {}, DBRef ext = DBRef()) {
		return TSmartPtr<CTestFont>(new CTestFont(m_spAtlas.Get(), ext, codes, kerning));
	}
	const SFontGlyph& G(const CFontBase& f, UI16 c) { return f.ResolveGlyph(c); }

	CTempRoots m_Roots;
	CPlatform m_Platform;
	CRecordingTextureSource m_Source;
	TSmartPtr<CGenboxCollection> m_spAtlas;
	bool m_bLoaded = false;
};

// Holds 'E' for the metrics, '*' for masked widths, a space for joined lines and both cases of a
// and b for the capital transformations.
const std::vector<UI16> kLatin = {32, 42, 65, 66, 69, 97, 98, 99, 100};

} // namespace

TEST_F(FontTest, MetricsComeFromEOrTheFallbacksE) {
	ASSERT_TRUE(m_bLoaded);
	auto spFallback = Font({69});
	// Leaves 'E' out on purpose, so the baseline and cap line can only come from the fallback. The
	// fallback has to be linked before MeasureMetrics runs.
	auto spFont = Font({32, 97, 98});
	spFont->SetFallback(spFallback.Get());
	spFont->MeasureMetrics();
	EXPECT_EQ(spFont->GetBaseline(), 15.0f);
	EXPECT_EQ(spFont->GetCapLine(), 3.0f);
	// Addresses are compared rather than values: the lookup must hand out the fallback's own
	// record, not an equal one.
	EXPECT_EQ(&G(*spFont, 'E'), &spFallback->GetGlyphRecord(0));
	// Neither font knows it: glyph 0 of the font itself.
	EXPECT_EQ(&G(*spFont, 0x263A), &spFont->GetGlyphRecord(0));
	// An index past the end answers record 0 instead of failing. With three glyphs, 2 is the last
	// valid index and 3 the first invalid one.
	EXPECT_EQ(&spFont->GetGlyphRecord(5000), &spFont->GetGlyphRecord(0));
	EXPECT_FALSE(spFont->IsValidGlyphIndex(3));
	EXPECT_TRUE(spFont->IsValidGlyphIndex(2));
}

TEST_F(FontTest, TextWidthAddsAdvanceKerningAndSpacingThenTheLastWidth) {
	auto spFont = Font(kLatin, {{Pair('a', 'b'), -1}});
	spFont->SetSpacing(2);
	const Real a = G(*spFont, 'a').m_fAdvance, sp = G(*spFont, ' ').m_fAdvance;
	const Real bw = G(*spFont, 'b').m_fWidth, badv = G(*spFont, 'b').m_fAdvance;
	const Real c = G(*spFont, 'c').m_fAdvance, dw = G(*spFont, 'd').m_fWidth;
	// The pen moves by the advance of 'a', the kerning of -1 and the spacing of 2. The last
	// character counts with its width, not its advance, and gets no spacing.
	EXPECT_EQ(spFont->GetTextWidth("ab", false), a - 1 + 2 + bw);
	EXPECT_EQ(spFont->GetTextWidth(u"ab", false), a - 1 + 2 + bw);
	const Real second = badv + 2 + c + 2 + dw;
	// With false the line feed splits the text and the wider line wins. The 'a' before the feed
	// isn't the last character of the text, so it counts its full advance plus spacing.
	EXPECT_EQ(spFont->GetTextWidth("a\nbcd", false), std::max(a + 2, second));
	// With true the line feed is measured as a space on a single line, with the space's advance
	// and its own spacing.
	EXPECT_EQ(spFont->GetTextWidth("a\nbcd", true), a + 2 + sp + 2 + second);
	EXPECT_EQ(spFont->GetTextWidth(u"a\u00ADc", false), spFont->GetTextWidth("ac", false));
	// A soft hyphen adds nothing itself, yet 'a' is no longer the last character, so its advance
	// and spacing count instead of its width.
	EXPECT_EQ(spFont->GetTextWidth("a\xAD", false), a + 2);
	EXPECT_EQ(spFont->GetTextWidth("", false), 0.0f);
	// Each character is measured as '*'. Neither result contains the spacing of 2 set above. With
	// true the final character is measured as itself and by its width.
	EXPECT_EQ(spFont->GetMaskedTextWidth(u"abc", false), 3 * G(*spFont, '*').m_fAdvance);
	EXPECT_EQ(spFont->GetMaskedTextWidth(u"abc", true), 2 * G(*spFont, '*').m_fAdvance + G(*spFont, 'c').m_fWidth);
}

TEST_F(FontTest, FixedWidthAdvancesByTheWidestAdvanceWithoutSpacingOrKerning) {
	auto spFont = Font(kLatin, {{Pair('a', 'b'), -3}});
	spFont->SetSpacing(2);
	// Taken before SetFixedWidth, which overwrites the advances.
	Real widest = 0;
	for (UI32 i = 0; i < spFont->GetGlyphCount(); ++i)
		widest = std::max(widest, spFont->GetGlyph(i).m_fAdvance);
	spFont->SetFixedWidth(0);
	for (UI32 i = 0; i < spFont->GetGlyphCount(); ++i) {
		EXPECT_EQ(spFont->GetGlyph(i).m_fAdvance, widest);
		EXPECT_EQ(spFont->GetGlyph(i).m_fOffsetX, 0.0f);
	}
	// Fixed width also clears the spacing of 2 and silences the authored kerning of -3; either
	// would break the even columns.
	EXPECT_EQ(spFont->GetSpacing(), 0.0f);
	EXPECT_EQ(spFont->GetPairKerning("ab", 0, 2), 0.0f);
	EXPECT_EQ(spFont->GetWidestDigit(), widest);
}

TEST_F(FontTest, UppercaseMapsAccentedLettersToTheirCapitalsGlyph) {
	// The font has the capital 0xC9 at index 4 but no 0xE9, so the small letter can be drawn only
	// through the mapping.
	auto spFont = Font({32, 65, 69, 97, 0xC9}, {{Pair('A', 'E'), 1}});
	spFont->MakeUppercase();
	// The mapped code must lead to a real glyph of this font, neither a negative index nor one
	// past the end.
	const I32 index = spFont->GetGlyphIndex(0xE9);
	EXPECT_GE(index, 0);
	EXPECT_LT(index, I32(spFont->GetGlyphCount()));
	EXPECT_EQ(G(*spFont, 0xE9).m_pBox, spFont->GetGlyph(4).m_pBox);
	EXPECT_NE(G(*spFont, 0xE9).m_pBox, nullptr);
	EXPECT_EQ(G(*spFont, 'a').m_fHeight, 12.0f);
	EXPECT_EQ(spFont->GetPairKerning(u"ae", 0, 2), 1.0f); // pairs fold to capitals
}

TEST_F(FontTest, SmallCapsStandOnTheCapitalsBaseline) {
	auto spFont = Font(kLatin);
	spFont->MakeSmallCaps(0, 0.7f);
	const SFontGlyph& a = G(*spFont, 'a');
	const SFontGlyph& A = G(*spFont, 'A');
	EXPECT_FLOAT_EQ(a.m_fHeight, 0.7f * A.m_fHeight);
	EXPECT_FLOAT_EQ(a.m_fWidth, 0.7f * A.m_fWidth);
	// The bottoms must meet, so a shorter glyph moves down by what it lost. A capital 12 high
	// shrinks to 8.4, and its top drops by 3.6.
	EXPECT_FLOAT_EQ(a.m_fOffsetY + a.m_fHeight, A.m_fOffsetY + A.m_fHeight);
	EXPECT_TRUE(spFont->IsUppercase());
}

TEST_F(FontTest, ScalingDoublesLineMetricsButKeepsBaselineAndCapLine) {
	auto spFont = Font(kLatin);
	spFont->SetSpacing(1);
	// Measured before scaling, so the later comparison shows that Scale leaves baseline and cap
	// line as they were.
	spFont->MeasureMetrics();
	const Real baseline = spFont->GetBaseline(), cap = spFont->GetCapLine(), w = G(*spFont, 'A').m_fWidth;
	spFont->Scale(2);
	EXPECT_EQ(spFont->GetLineHeight(), 66.0f);
	EXPECT_EQ(spFont->GetLineAdvance(), 66.0f);
	EXPECT_EQ(spFont->GetSpacing(), 2.0f);
	EXPECT_EQ(spFont->GetShadowOffsetX(), 4.0f);
	EXPECT_EQ(spFont->GetShadowOffsetY(), 4.0f);
	EXPECT_EQ(spFont->GetKerningScale(), 2.0f);
	EXPECT_EQ(spFont->GetBaseline(), baseline);
	EXPECT_EQ(spFont->GetCapLine(), cap);
	EXPECT_EQ(G(*spFont, 'A').m_fWidth, 2 * w);
	// A scale that is not a number is ignored: the line height stays 66.
	spFont->Scale(std::numeric_limits<Real>::quiet_NaN());
	EXPECT_EQ(spFont->GetLineHeight(), 66.0f);

	// The copy is scaled from the current state, not the authored one: 66 * 0.5 = 33, and 'A'
	// returns to its first width. Its glyphs must name the copy as owner, not the source font.
	auto spCopy = spFont->CloneScaled(m_spAtlas.Get(), 0.5f);
	ASSERT_TRUE(spCopy);
	EXPECT_EQ(spCopy->GetLineHeight(), 33.0f);
	EXPECT_EQ(spCopy->ResolveGlyph('A').m_fWidth, w);
	EXPECT_EQ(spCopy->ResolveGlyph('A').m_pOwner, spCopy.Get());
}

TEST_F(FontTest, ExtendedCharactersKeepTheFirstCodeAndMissingBoxesGetTenByTen) {
	CDatabase db;
	DBRef ext = db.GetRoot().CreateChild("node", "ext");
	// Adds one extended character node. The id is written through a lookup by name from the root,
	// so each call needs a name of its own.
	auto add = [&](const char* name, UI32 id, const char* box) {
		DBRef n = ext.CreateChild("fontext", name);
		n.SetString("box", box);
		n.SetReal("advance_x", 3);
		n.SetBool("always_white", true);
		db.GetRoot().FindChild("ext").FindChild(name).Get()->SetUInt("id", id);
	};
	add("star", 0xE000, "TESTFONT_33_42");
	add("missing", 0xE001, "NO_SUCH_BOX");
	// Repeats the code of "star" with another box. The first node must win, although the duplicate
	// still counts among the three extended glyphs.
	add("again", 0xE000, "TESTFONT_33_65");
	auto spFont = Font(kLatin, {}, ext);
	ASSERT_EQ(spFont->GetExtendedGlyphCount(), 3u);
	const SFontGlyph& star = G(*spFont, 0xE000);
	EXPECT_EQ(star.m_pBox, m_spAtlas->Find("TESTFONT_33_42").Get());
	EXPECT_EQ(star.m_uiFlags, 3u);
	// "advance_x" is added to the box's width; it is not the whole advance.
	EXPECT_EQ(star.m_fAdvance, star.m_fWidth + 3);
	const SFontGlyph& missing = G(*spFont, 0xE001);
	// A node whose box can't be found still yields a glyph that takes up room, 10 by 10, with a
	// null box that drawing code has to expect.
	EXPECT_EQ(missing.m_pBox, nullptr);
	EXPECT_EQ(missing.m_fWidth, 10.0f);
	EXPECT_EQ(missing.m_fHeight, 10.0f);
	EXPECT_EQ(spFont->GetExtendedGlyph(2).m_pOwner, nullptr); // the duplicate stays fresh
}

TEST_F(FontTest, ALatinFontWithACjkFallbackKnowsWhichTextsAreFallbackOnly) {
	auto spCjk = Font({0x4E00});
	auto spFont = Font(kLatin);
	EXPECT_FALSE(spFont->IsFallbackOnly(u"\u4E00"));
	spFont->SetFallback(spCjk.Get());
	// Spaces don't count against a text, though the font has its own; a single Latin letter does.
	EXPECT_TRUE(spFont->IsFallbackOnly(u"\u4E00 \u4E00"));
	EXPECT_TRUE(spFont->IsFallbackOnly(u"  "));
	EXPECT_FALSE(spFont->IsFallbackOnly(u"\u4E00a"));
	EXPECT_EQ(G(*spFont, 0x4E00).m_pOwner, spCjk.Get());
	spCjk = nullptr; // the link is weak
	EXPECT_FALSE(spFont->IsFallbackOnly(u"\u4E00"));
	EXPECT_EQ(&G(*spFont, 0x4E00), &spFont->GetGlyphRecord(0));
}

TEST_F(FontTest, CollectionsNameIndexAndFinishFonts) {
	TSmartPtr<CGenboxCollection> spAtlas = MakeFontAtlas();
	CAppFonts fonts;
	// A null font is refused with -1 and uses up no index, so the next font gets 0.
	EXPECT_EQ(fonts.Add(String("none"), nullptr, 0, false), -1);
	TSmartPtr<CFontBase> first = font_def::Cmedium::Create(spAtlas.Get(), DBRef());
	TSmartPtr<CFontBase> second = font_def::Cmedium::Create(spAtlas.Get(), DBRef());
	EXPECT_EQ(fonts.Add(String("medium"), first.Get(), 3, false), 0);
	// A name that differs only in letter case is accepted as a second font. Find then answers the
	// first one, so the second is reachable by index only.
	EXPECT_EQ(fonts.Add(String("Medium"), second.Get(), 0, false), 1);
	// The smart pointer is a temporary that ends with this statement, so the collection has to
	// hold its own count. The last argument makes this font the default.
	EXPECT_EQ(fonts.Add(String("third"), Font(kLatin).Get(), 0, true), 2);
	EXPECT_EQ(fonts.Find(String("MEDIUM")), first.Get());
	EXPECT_EQ(fonts.GetIndex(String("third")), 2);
	// An unknown name gives index 0, not -1, so the result alone can't tell it from the first
	// font.
	EXPECT_EQ(fonts.GetIndex(String("unknown")), 0);
	EXPECT_EQ(fonts.GetDefaultIndex(), 2);
	EXPECT_EQ(first->GetSpacing(), 3.0f);
	EXPECT_EQ(second->GetIndex(), 1);
	EXPECT_EQ(second->GetName(), String("Medium"));
	// Nobody called MeasureMetrics here; Add did. The baseline is the bottom edge of 'E'.
	EXPECT_EQ(first->GetBaseline(), first->ResolveGlyph('E').m_fOffsetY + first->ResolveGlyph('E').m_fHeight);

	TSmartPtr<CFontCollection> spScaled = fonts.CloneScaled(spAtlas.Get(), 2);
	ASSERT_EQ(spScaled->GetCount(), 3u);
	// The spacing of 3 given to Add is scaled along with the font, 3 * 2 = 6, and the default
	// index carries over.
	EXPECT_EQ(spScaled->GetFont(0)->GetSpacing(), 6.0f);
	EXPECT_EQ(spScaled->GetDefaultIndex(), 2);
}

TEST_F(FontTest, ExtensionNodesComeFromTheDefinitionOrAllFonts) {
	CDatabase db;
	DBRef root = db.GetRoot().CreateChild("node", "exts");
	// The letter case differs from the "large" asked for below and from the "ios" node under
	// "all_fonts", so both levels are matched without regard to case.
	DBRef large = root.CreateChild("node", "Large").CreateChild("node", "IOS");
	DBRef all = root.CreateChild("node", "all_fonts").CreateChild("node", "ios");
	CFontCollection fonts;
	EXPECT_EQ(fonts.GetExtensionNode(root, String("large")).Get(), large.Get());
	// "small" has no node of its own and falls back to "all_fonts"; a root with neither gives an
	// invalid reference.
	EXPECT_EQ(fonts.GetExtensionNode(root, String("small")).Get(), all.Get());
	DBRef bare = db.GetRoot().CreateChild("node", "bare");
	EXPECT_FALSE(fonts.GetExtensionNode(bare, String("large")).IsValid());
}

TEST(FontCodeHash, TheExtendedCharacterTableHashesLowByteThenHighByte) {
	// Independently computed: djb2 over the two bytes as signed values, folded, 256 buckets.
	EXPECT_EQ(SFontCodeHash::Bucket(0x41), 237u);
	// As a signed byte 0xE9 is -23, where 0x41 stays positive. 0x4E00 has a zero low byte and a
	// set high byte, so the three values together cover sign and byte order.
	EXPECT_EQ(SFontCodeHash::Bucket(0xE9), 83u);
	EXPECT_EQ(SFontCodeHash::Bucket(0x4E00), 185u);
}
