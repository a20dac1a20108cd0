// The game's font set-up from a "/game.fonts"-shaped node over the generated
// "medium" font (pixel size 33) and the synthetic atlas: scaling to a line
// height, upper case over small capitals, fixed widths, fallbacks to later
// entries, the debug font, entries that make no font, the clamps and a
// scaling that is not a number, and the extension node each font is given.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/draw/Font.h"
#include "engine/draw/FontCollection.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "game/draw/FontSetup.h"
#include "tests/draw/DrawTestSupport.h"
#include "tests/draw/FontFixtures.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace vorn;
using namespace vorn::test;

namespace {

// Holds an empty "/game/fonts" node, an atlas and a font collection for each test. The member
// order matters: the platform is built from the roots' path, and destruction in reverse lets go of
// the node and the fonts before the database application and the platform.
class FontSetupTest : public ::testing::Test {
protected:
	FontSetupTest()
		: m_Platform(AtlasFixtureDir().c_str(), m_Roots.Documents().c_str()), m_spAtlas(MakeFontAtlas()),
		  m_spFonts(new CFontCollection()) {
		m_Fonts = m_App.m_Database.GetRoot().CreateChild("node", "game").CreateChild("node", "fonts");
	}
	// An entry of the node with its "Fontdef" and whatever the setter adds.
	DBRef Entry(const char* name, const char* fontdef, const std::function<void(DBRef&)>& set = {}) {
		// Entries are read in the order they are created here, which decides the indices of their
		// fonts.
		DBRef entry = m_Fonts.CreateChild("node", name);
		entry.SetString("Fontdef", fontdef);
		if (set)
			set(entry);
		return entry;
	}
	// Call it once the test's entries are in place. It returns the number of entries gone through,
	// not of fonts made, as the test with seven entries and four fonts shows.
	UI32 Load() { return LoadGameFonts(m_spFonts, m_Fonts, m_spAtlas); }
	// Null when the entry made no font, so tests that go on to use the result rely on the entry
	// being sound.
	CFontBase* Font(const char* name) { return m_spFonts->Find(String(name)); }
	static Real Advance(const CFontBase* f, char16_t c) { return f->ResolveGlyph(UI16(c)).m_fAdvance; }
	static Real Width(const CFontBase* f, char16_t c) { return f->ResolveGlyph(UI16(c)).m_fWidth; }

	CTempRoots m_Roots;
	CPlatform m_Platform;
	CDatabaseApp m_App;
	TSmartPtr<CGenboxCollection> m_spAtlas;
	TSmartPtr<CFontCollection> m_spFonts;
	DBRef m_Fonts;
};

TEST_F(FontSetupTest, ScaleToSetsTheLineHeightAndKeepsTheUnscaledBaseline) {
	Entry("plain", "medium");
	Entry("twenty", "medium", [](DBRef& e) {
		e.SetReal("ScaleTo", 20);
		// Were this applied as well, the line height would not come out as 20.
		e.SetReal("Scaling", 3); // replaced by ScaleTo
	});
	Entry("nan", "medium", [](DBRef& e) { e.SetReal("Scaling", std::numeric_limits<Real>::quiet_NaN()); });
	Entry("double", "medium", [](DBRef& e) { e.SetReal("Scaling", 2); });
	ASSERT_EQ(Load(), 4u);
	const CFontBase* pPlain = Font("plain");
	ASSERT_NE(pPlain, nullptr);
	EXPECT_EQ(pPlain->GetLineHeight(), 33.0f);
	EXPECT_FLOAT_EQ(Font("twenty")->GetLineHeight(), 20.0f);
	// The line height shrinks from 33 to 20, yet the baseline stays that of the plain font.
	EXPECT_EQ(Font("twenty")->GetBaseline(), pPlain->GetBaseline());
	// The factor is the wanted height over the font's own, 20 / 33 or about 0.61.
	EXPECT_FLOAT_EQ(Advance(Font("twenty"), 'E'), Advance(pPlain, 'E') * 20.0f / 33.0f);
	// A scaling that is not a number leaves the font at its own size.
	EXPECT_EQ(Font("nan")->GetLineHeight(), 33.0f);
	EXPECT_EQ(Font("double")->GetLineHeight(), 66.0f);
	EXPECT_EQ(Font("double")->GetShadowOffsetX(), 4.0f); // the default 2, scaled
}

// With both flags set, 'a' is as wide as 'A'; small capitals at 0.5 would make it half as wide, as
// the second entry shows.
TEST_F(FontSetupTest, UppercaseWinsOverSmallCaps) {
	Entry("both", "medium", [](DBRef& e) {
		e.SetBool("Uppercase", true);
		e.SetBool("Smallcaps", true);
		e.SetReal("SmallcapsScale", 0.5f);
	});
	Entry("small", "medium", [](DBRef& e) {
		e.SetBool("Smallcaps", true);
		e.SetReal("SmallcapsScale", 0.5f);
	});
	Load();
	EXPECT_TRUE(Font("both")->IsUppercase());
	EXPECT_EQ(Width(Font("both"), 'a'), Width(Font("both"), 'A'));
	EXPECT_FLOAT_EQ(Width(Font("small"), 'a'), Width(Font("small"), 'A') * 0.5f);
}

TEST_F(FontSetupTest, FixedWidthsComeAfterScaling) {
	Entry("widest", "medium", [](DBRef& e) {
		e.SetReal("Scaling", 2);
		// A fixed width of 0 asks for the widest advance of the font itself.
		e.SetI32("FixedWidth", 0);
	});
	Entry("twelve", "medium", [](DBRef& e) {
		e.SetReal("Scaling", 2);
		e.SetI32("FixedWidth", 12);
	});
	Entry("plain", "medium");
	Load();
	// Worked out from the unscaled font and doubled, so that the expected value does not come from
	// the font under test.
	Real widest = 0;
	const CFontBase* pPlain = Font("plain");
	for (UI32 i = 0; i < pPlain->GetGlyphCount(); ++i)
		widest = std::max(widest, pPlain->GetGlyph(i).m_fAdvance * 2.0f);
	ASSERT_GT(widest, 0.0f);
	for (const char16_t c : {u'i', u'W', u'1', u' '}) {
		EXPECT_EQ(Advance(Font("widest"), c), widest) << char(c);
		// Still 12 and not 24: the width is set after the scaling, so it counts in final pixels.
		EXPECT_EQ(Advance(Font("twelve"), c), 12.0f) << char(c);
	}
}

// Of the seven entries, first, lost, debug and cjk make fonts and take indices 0 to 3. The three
// others leave no gap.
TEST_F(FontSetupTest, EntriesWithoutAFontGetNoIndexAndFallbacksMayComeLater) {
	// The fallback names an entry created further down, so it can be resolved only after that
	// entry has its font.
	Entry("first", "medium", [](DBRef& e) { e.SetString("fallback", "cjk"); });
	Entry("empty", "");
	Entry("cased", "Medium");
	// It asks to be the debug font but makes none, so the default index goes to "debug" below.
	Entry("unknown", "nosuch", [](DBRef& e) { e.SetBool("DebugFont", true); });
	// An unknown fallback name does not cost the entry its font; the fallback just stays null.
	Entry("lost", "medium", [](DBRef& e) { e.SetString("fallback", "nowhere"); });
	Entry("debug", "medium_bold", [](DBRef& e) { e.SetBool("DebugFont", true); });
	Entry("cjk", "cjk");
	EXPECT_EQ(Load(), 7u);
	ASSERT_EQ(m_spFonts->GetCount(), 4u);
	for (const char* name : {"empty", "cased", "unknown"})
		EXPECT_EQ(Font(name), nullptr) << name;
	EXPECT_EQ(Font("lost")->GetIndex(), 1);
	EXPECT_EQ(Font("debug")->GetIndex(), 2);
	EXPECT_EQ(m_spFonts->GetDefaultIndex(), 2);
	EXPECT_EQ(Font("first")->GetFallback(), Font("cjk"));
	EXPECT_EQ(Font("lost")->GetFallback(), nullptr);
	// A character the Latin font lacks comes from the later entry.
	const SFontGlyph& ideograph = Font("first")->ResolveGlyph(0x4E00);
	EXPECT_NE(ideograph.m_pBox, nullptr);
	// The same address, so the first font hands out the fallback's own glyph and not a copy.
	EXPECT_EQ(&ideograph, &Font("cjk")->ResolveGlyph(0x4E00));
}

// Pushes each number far past both ends. The line advance stays within 0 and 256, the widest digit
// within 1 and 100, and the small capitals' scale within 0.1 and 10.
TEST_F(FontSetupTest, TheEntriesNumbersAreClamped) {
	Entry("high", "medium", [](DBRef& e) {
		e.SetI32("WrapSpaceChange", 1000);
		e.SetI32("MaxDigitWidthChange", 1000);
		e.SetBool("Smallcaps", true);
		e.SetReal("SmallcapsScale", 100);
	});
	Entry("low", "medium", [](DBRef& e) {
		e.SetI32("WrapSpaceChange", -1000);
		e.SetI32("MaxDigitWidthChange", -1000);
		e.SetBool("Smallcaps", true);
		e.SetReal("SmallcapsScale", 0.001f);
	});
	Entry("nan", "medium", [](DBRef& e) {
		e.SetBool("Smallcaps", true);
		e.SetReal("SmallcapsScale", std::numeric_limits<Real>::quiet_NaN());
	});
	// Numbers within range are taken as they are, a negative shadow offset included.
	Entry("shifted", "medium", [](DBRef& e) {
		e.SetI32("DropshadowOffsetX", -3);
		e.SetI32("DropshadowOffsetY", 5);
		e.SetI32("Spacing", 4);
		e.SetI32("ChangeOffsetY", 7);
	});
	Entry("plain", "medium");
	Load();
	EXPECT_EQ(Font("high")->GetLineAdvance(), 256.0f);
	EXPECT_EQ(Font("high")->GetWidestDigit(), 100.0f);
	EXPECT_FLOAT_EQ(Width(Font("high"), 'a'), Width(Font("high"), 'A') * 10.0f);
	EXPECT_EQ(Font("low")->GetLineAdvance(), 0.0f);
	EXPECT_EQ(Font("low")->GetWidestDigit(), 1.0f);
	EXPECT_FLOAT_EQ(Width(Font("low"), 'a'), Width(Font("low"), 'A') * 0.1f);
	// Here a value that is not a number falls to the lower bound of 0.1, whereas "Scaling" falls
	// back to the font's own size.
	EXPECT_FLOAT_EQ(Width(Font("nan"), 'a'), Width(Font("nan"), 'A') * 0.1f);
	const CFontBase* pShifted = Font("shifted");
	EXPECT_EQ(pShifted->GetShadowOffsetX(), -3.0f);
	EXPECT_EQ(pShifted->GetShadowOffsetY(), 5.0f);
	EXPECT_EQ(pShifted->GetSpacing(), 4.0f);
	// The change is added to the glyph's own offset, so it is measured against the plain font.
	EXPECT_EQ(pShifted->ResolveGlyph('E').m_fOffsetY, Font("plain")->ResolveGlyph('E').m_fOffsetY + 7.0f);
}

// The node is looked up by the "Fontdef" name and not by the entry's: the entry "bold" finds
// "medium_bold". "medium" has no node of its own and gets the one under "all_fonts".
TEST_F(FontSetupTest, ImageGlyphsComeFromTheDefinitionsOwnNodeElseAllFonts) {
	// The fixture has already created "game", so it is found here, and the extensions have to
	// exist before Load() runs.
	DBRef extensions = m_App.m_Database.GetRoot().FindChild("game").CreateChild("node", "font_extensions");
	const DBRef all = extensions.CreateChild("node", "all_fonts").CreateChild("node", "ios");
	const DBRef own = extensions.CreateChild("node", "medium_bold").CreateChild("node", "ios");
	Entry("medium", "medium");
	Entry("bold", "medium_bold");
	Load();
	EXPECT_EQ(Font("medium")->GetExtensionNode(), all);
	EXPECT_EQ(Font("bold")->GetExtensionNode(), own);
}

} // namespace
