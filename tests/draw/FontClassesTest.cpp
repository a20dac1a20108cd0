// The generated font classes through the game's factory: which class a
// registry name makes, how its glyphs bind to atlas boxes, copies, lifetime,
// and fonts whose glyph records could not be made.
#include "engine/draw/Font.h"
#include "engine/draw/fonts/cjk.h"
#include "engine/draw/fonts/editorfont_16.h"
#include "engine/draw/fonts/large.h"
#include "engine/draw/fonts/mail_body.h"
#include "engine/draw/fonts/medium.h"
#include "engine/draw/fonts/medium_bold.h"
#include "engine/draw/fonts/small.h"
#include "engine/draw/fonts/small_bold.h"
#include "engine/draw/fonts/tiny.h"
#include "engine/draw/fonts/tiny_bold.h"
#include "game/draw/FontSetup.h"
#include "tests/draw/FontFixtures.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace vorn {
namespace {

using test::FontSpec;
using test::FontSpecs;
using test::MakeFontAtlas;

// The class expected for a registry name. The type_info reference stays valid because typeid's
// objects last as long as the program.
struct SClassRow {
	const char* pszName;
	const std::type_info& type;
	const SFontGlyphRow* pRows;
};

// Kept in the order of FontSpecs(), since the tests use one index for both tables; a new font
// needs a row at the same place in each.
const SClassRow s_aClasses[] = {
	{"cjk", typeid(font_def::Ccjk), font_def::Ccjk::s_aRows},
	{"editorfont_16", typeid(font_def::Ceditorfont_16), font_def::Ceditorfont_16::s_aRows},
	{"large", typeid(font_def::Clarge), font_def::Clarge::s_aRows},
	{"mail_body", typeid(font_def::Cmail_body), font_def::Cmail_body::s_aRows},
	{"medium", typeid(font_def::Cmedium), font_def::Cmedium::s_aRows},
	{"medium_bold", typeid(font_def::Cmedium_bold), font_def::Cmedium_bold::s_aRows},
	{"small", typeid(font_def::Csmall), font_def::Csmall::s_aRows},
	{"small_bold", typeid(font_def::Csmall_bold), font_def::Csmall_bold::s_aRows},
	{"tiny", typeid(font_def::Ctiny), font_def::Ctiny::s_aRows},
	{"tiny_bold", typeid(font_def::Ctiny_bold), font_def::Ctiny_bold::s_aRows},
};

// The name a glyph's box has in the atlas: the prefix and the code in decimal, "LARGE_48_" and 65
// giving "LARGE_48_65".
std::string EntryName(const test::SFontSpec& spec, uint16_t code) { return spec.pszPrefix + std::to_string(code); }

// Compares what comes from the row and leaves the box to the caller, so it serves for fonts with
// and without an atlas. Exact equality is fine for floats here because the rows hold small whole
// numbers.
void ExpectRowMetrics(const SFontGlyph& glyph, const SFontGlyphRow& row, const CFontBase* pOwner) {
	EXPECT_EQ(glyph.m_fWidth, row.iWidth);
	EXPECT_EQ(glyph.m_fHeight, row.iHeight);
	EXPECT_EQ(glyph.m_fOffsetX, row.iOffsetX);
	EXPECT_EQ(glyph.m_fOffsetY, row.iOffsetY);
	EXPECT_EQ(glyph.m_fAdvance, row.iAdvance);
	EXPECT_EQ(glyph.m_fImageScale, 1.0f);
	EXPECT_EQ(glyph.m_uiFlags, 0u);
	EXPECT_EQ(glyph.m_pOwner, pOwner);
}

TEST(FontClasses, EachRegistryNameMakesItsClassBoundToTheAtlasByEntryName) {
	TSmartPtr<CGenboxCollection> atlas = MakeFontAtlas();
	ASSERT_EQ(atlas->GetCount(), 5643u);
	// Both tables are indexed by f below, so unequal lengths have to stop the test first.
	ASSERT_EQ(std::size(s_aClasses), FontSpecs().size());
	for (size_t f = 0; f < FontSpecs().size(); ++f) {
		const test::SFontSpec& spec = FontSpecs()[f];
		const SClassRow& cls = s_aClasses[f];
		SCOPED_TRACE(spec.pszName);
		ASSERT_STREQ(cls.pszName, spec.pszName);
		TSmartPtr<CFontBase> font = CreateFontDef(spec.pszName, atlas, nullptr);
		ASSERT_TRUE(font);
		EXPECT_TRUE(typeid(*font) == cls.type);
		// The returned pointer holds the one reference, so the font dies with it.
		EXPECT_EQ(font->GetRefCount(), 1u);
		EXPECT_EQ(font->GetGlyphCount(), spec.uiGlyphs);
		EXPECT_EQ(font->GetLineHeight(), spec.fLineHeight);
		EXPECT_EQ(font->GetLineAdvance(), spec.fLineHeight);
		EXPECT_EQ(font->GetKerningScale(), 1.0f);
		EXPECT_EQ(font->GetSpacing(), 0.0f);
		EXPECT_EQ(font->GetExtendedGlyphCount(), 0u);
		// The fonts answer with IObject's descriptor, which is why their class is told by typeid
		// above.
		EXPECT_EQ(font->GetClassDesc(), &IObject::s_ClassDesc);
		// Stops before the loop indexes the codes by glyph; for cjk this is where an unreadable
		// code list shows.
		ASSERT_EQ(spec.codes.size(), spec.uiGlyphs);
		for (UI32 i = 0; i < spec.uiGlyphs; ++i) {
			const uint16_t code = spec.codes[i];
			ASSERT_EQ(cls.pRows[i].uiCode, code) << i;
			TSmartPtr<SGenbox> box = atlas->Find(EntryName(spec, code).c_str());
			ASSERT_TRUE(box);
			// The glyph points at the atlas's own box, not at a copy of it.
			EXPECT_EQ(font->GetGlyph(i).m_pBox, box.Get()) << i;
			ExpectRowMetrics(font->GetGlyph(i), cls.pRows[i], font);
			// The way back from code to index has to agree with the row order.
			EXPECT_EQ(font->GetGlyphIndex(code), I32(i));
		}
	}
}

// Checks a few numbers written out by hand, so that an error shared by the rows and the font would
// still be seen. The codes start at 32 without a gap, which puts 'A' at 65 - 32 = 33.
TEST(FontClasses, TheFirstRowsOfLargeAreItsSpaceExclamationAndCapitalA) {
	TSmartPtr<CGenboxCollection> atlas = MakeFontAtlas();
	TSmartPtr<CFontBase> large = CreateFontDef("large", atlas, nullptr);
	ASSERT_TRUE(large);
	struct {
		UI32 index;
		const char* pszBox;
		float w, h, x, y, advance;
	} const cases[] = {
		{0, "LARGE_48_32", 3, 3, -1, -1, 9},
		{1, "LARGE_48_33", 7, 29, 1, 8, 10},
		{33, "LARGE_48_65", 25, 29, 0, 8, 24},
	};
	for (const auto& c : cases) {
		const SFontGlyph& glyph = large->GetGlyph(c.index);
		EXPECT_EQ(glyph.m_pBox, atlas->Find(c.pszBox).Get()) << c.pszBox;
		EXPECT_EQ(glyph.m_fWidth, c.w);
		EXPECT_EQ(glyph.m_fHeight, c.h);
		EXPECT_EQ(glyph.m_fOffsetX, c.x);
		EXPECT_EQ(glyph.m_fOffsetY, c.y);
		EXPECT_EQ(glyph.m_fAdvance, c.advance);
	}
}

// Makes each font over lower-case names, an empty collection and no collection. The last two give
// the same result: a usable font whose glyphs have metrics but no box.
TEST(FontClasses, BoxNamesIgnoreCaseAndMissingBoxesLeaveTheRowsMetrics) {
	TSmartPtr<CGenboxCollection> lower = MakeFontAtlas(true);
	TSmartPtr<CGenboxCollection> empty(new CGenboxCollection());
	for (size_t f = 0; f < FontSpecs().size(); ++f) {
		const test::SFontSpec& spec = FontSpecs()[f];
		SCOPED_TRACE(spec.pszName);
		TSmartPtr<CFontBase> fromLower = CreateFontDef(spec.pszName, lower, nullptr);
		TSmartPtr<CFontBase> fromEmpty = CreateFontDef(spec.pszName, empty, nullptr);
		TSmartPtr<CFontBase> fromNone = CreateFontDef(spec.pszName, nullptr, nullptr);
		ASSERT_TRUE(fromLower && fromEmpty && fromNone);
		for (UI32 i = 0; i < spec.uiGlyphs; ++i) {
			std::string name = EntryName(spec, spec.codes[i]);
			// The font asks with its upper-case prefix while this atlas was filled with lower-case
			// names, "LARGE_48_65" against "large_48_65".
			for (char& c : name)
				c = char(std::tolower(UI8(c)));
			ASSERT_EQ(fromLower->GetGlyph(i).m_pBox, lower->Find(name.c_str()).Get()) << i;
			// Two null pointers would pass the comparison above, so the box has to be shown to
			// exist.
			ASSERT_NE(fromLower->GetGlyph(i).m_pBox, nullptr);
			EXPECT_EQ(fromEmpty->GetGlyph(i).m_pBox, nullptr);
			EXPECT_EQ(fromNone->GetGlyph(i).m_pBox, nullptr);
			ExpectRowMetrics(fromEmpty->GetGlyph(i), s_aClasses[f].pRows[i], fromEmpty);
		}
	}
}

// Unlike box names, font names must match exactly: case, a trailing space, or a longer name that
// starts with a known one makes no font. Null is refused in the same way.
TEST(FontClasses, NamesOutsideTheTableMakeNoFont) {
	TSmartPtr<CGenboxCollection> atlas = MakeFontAtlas();
	for (const char* name : {"Large", "", "cjk_", "LARGE", "large ", "cjk_arial", "medium_bold_upper"})
		EXPECT_FALSE(CreateFontDef(name, atlas, nullptr)) << name;
	EXPECT_FALSE(CreateFontDef(nullptr, atlas, nullptr));
}

TEST(FontClasses, CloneMakesAFreshFontOfTheSameClassOverTheGivenAtlas) {
	TSmartPtr<CGenboxCollection> first = MakeFontAtlas();
	TSmartPtr<CGenboxCollection> second = MakeFontAtlas(true);
	TSmartPtr<CFontBase> small = CreateFontDef("small", first, nullptr);
	ASSERT_TRUE(small);
	// Changes the source first, so that a clone copying its state would be noticed.
	small->MakeUppercase();
	TSmartPtr<CFontBase> copy = small->Clone(second, nullptr);
	ASSERT_TRUE(copy);
	EXPECT_TRUE(typeid(*copy) == typeid(font_def::Csmall));
	EXPECT_EQ(copy->GetRefCount(), 1u);
	// Nothing of the source is taken: the upper-case records are not there.
	EXPECT_EQ(copy->GetGlyphCount(), 188u);
	EXPECT_FALSE(copy->IsUppercase());
	const test::SFontSpec& spec = FontSpec("small");
	for (UI32 i = 0; i < 188; ++i) {
		EXPECT_EQ(copy->GetGlyph(i).m_pBox, second->Find(EntryName(spec, spec.codes[i]).c_str()).Get());
		// The two atlases hold separate boxes under matching names, so differing pointers show
		// that the clone was bound to the atlas it was given.
		EXPECT_NE(copy->GetGlyph(i).m_pBox, small->GetGlyph(i).m_pBox);
	}
}

// Glyphs point at their boxes without counting a reference, so neither making nor destroying a
// font moves the count. A glyph's pointer does not by itself keep its box alive.
TEST(FontClasses, DestroyingAFontLeavesTheBoxCountsAlone) {
	TSmartPtr<CGenboxCollection> atlas = MakeFontAtlas();
	TSmartPtr<SGenbox> a = atlas->Find("LARGE_48_65");
	TSmartPtr<SGenbox> b = atlas->Find("CJK_33_65374");
	// Taken after a and b are set, so the counts already include these two pointers.
	const UI32 before[] = {a->GetRefCount(), b->GetRefCount()};
	{
		TSmartPtr<CFontBase> large = CreateFontDef("large", atlas, nullptr);
		TSmartPtr<CFontBase> cjk = CreateFontDef("cjk", atlas, nullptr);
		EXPECT_EQ(a->GetRefCount(), before[0]);
		EXPECT_EQ(b->GetRefCount(), before[1]);
	}
	EXPECT_EQ(a->GetRefCount(), before[0]);
	EXPECT_EQ(b->GetRefCount(), before[1]);
}

// A font whose base could not make room for its records: the count cannot
// be addressed below the extended glyphs, as a failed allocation would leave it.
class CRecordlessFont : public CFontBase {
public:
	// The refused count leaves the base with no records, and SetGlyphRows is then handed 191 rows
	// that it must drop.
	CRecordlessFont(CGenboxCollection* pAtlas) : CFontBase(0x10000, 13, pAtlas, nullptr) {
		SetGlyphRows(font_def::Ceditorfont_16::s_aRows, font_def::Ceditorfont_16::GLYPH_COUNT,
					 font_def::Ceditorfont_16::ENTRY_PREFIX, pAtlas);
	}
	// Makes another recordless font over the given atlas instead of copying this one; the node is
	// not used.
	TSmartPtr<CFontBase> Clone(CGenboxCollection* pAtlas, DBRef) const override {
		return TSmartPtr<CFontBase>(new CRecordlessFont(pAtlas));
	}
};

// Goes through the ways of writing glyphs, by rows in the constructor, singly and by upper-casing,
// and expects the count to stay 0 after each.
TEST(FontClasses, ABaseWithoutRecordsGetsNoneWritten) {
	TSmartPtr<CGenboxCollection> atlas = MakeFontAtlas();
	TSmartPtr<CFontBase> font(new CRecordlessFont(atlas));
	EXPECT_EQ(font->GetGlyphCount(), 0u);
	font->SetGlyph(0, atlas->Find("EDITORFONT_16_15_65"), 1, 1, 0, 0, 1, 0);
	EXPECT_EQ(font->GetGlyphCount(), 0u);
	font->MakeUppercase();
	EXPECT_EQ(font->GetGlyphCount(), 0u);

	// An index at or beyond the count is ignored on a whole font as well.
	TSmartPtr<CFontBase> tiny = CreateFontDef("tiny", atlas, nullptr);
	// The valid indices end at 187, so 188 is the first one outside.
	tiny->SetGlyph(188, atlas->Find("TINY_17_65"), 1, 1, 0, 0, 1, 0);
	// The largest index would wrap to 0 in a check that added one to it before comparing.
	tiny->SetGlyph(0xFFFFFFFFu, nullptr, 1, 1, 0, 0, 1, 0);
	EXPECT_EQ(tiny->GetGlyphCount(), 188u);
}

} // namespace
} // namespace vorn
