// Character codes to glyph indices: the Latin fonts' and the CJK font's maps
// over every code, the extended characters of a font's extension node, and
// what the upper-case set-up adds.
#include "engine/db/Database.h"
#include "engine/draw/Font.h"
#include "game/draw/FontSetup.h"
#include "tests/draw/FontFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorn {
namespace {

using test::FontSpec;
using test::FontSpecs;
using test::MakeFontAtlas;

// Seven of these share one character set; "editorfont_16" and "mail_body" each have their own,
// which is why the tests below single those two out. The CJK font is tested separately.
const char* const s_aLatin[] = {"editorfont_16", "large",	   "mail_body", "medium", "medium_bold",
								"small",		 "small_bold", "tiny",		"tiny_bold"};

// An extension node whose "fontext" children define the given codes in order.
DBRef MakeExtensionNode(CDatabase& db, std::initializer_list<UI32> codes) {
	// Numbered child names keep the entries apart, so a code given twice makes two children
	// instead of one.
	DBRef node = DBRef(&db).CreateChild("node", "ios");
	int n = 0;
	for (UI32 code : codes) {
		DBRef ext = node.CreateChild("fontext", ("ext" + std::to_string(n++)).c_str());
		ext.SetUI32("id", code);
		ext.SetString("box", "LARGE_48_64");
	}
	return node;
}

TEST(CharacterMaps, EveryCodeOfEveryFontGivesItsPositionOrMinusOne) {
	TSmartPtr<CGenboxCollection> atlas = MakeFontAtlas();
	ASSERT_EQ(test::CjkCodes().size(), 3957u);
	for (const test::SFontSpec& spec : FontSpecs()) {
		SCOPED_TRACE(spec.pszName);
		TSmartPtr<CFontBase> font = CreateFontDef(spec.pszName, atlas, nullptr);
		ASSERT_TRUE(font);
		// The counter is wider than a character code on purpose: a 16-bit one would wrap from
		// 0xFFFF to 0 and the loop would never end.
		for (UI32 code = 0; code <= 0xFFFF; ++code) {
			// The expected index is the code's position in the ascending list. In the CJK list
			// 0x23 is absent, so 0x24 comes fourth and has index 3, while 0x23 itself gives -1.
			// The binary search relies on that order.
			auto it = std::lower_bound(spec.codes.begin(), spec.codes.end(), code);
			const I32 expected = (it != spec.codes.end() && *it == code) ? I32(it - spec.codes.begin()) : -1;
			ASSERT_EQ(font->GetGlyphIndex(UI16(code)), expected) << code;
		}
	}
}

TEST(CharacterMaps, LatinSpotValues) {
	struct {
		UI16 code;
		// The columns drift apart where a font lacks a code. "mail_body" has no 64, so 65 is at 32
		// there and at 33 in the others. "large" has no 160, so by 161 both are at 95, one behind
		// the editor font.
		I32 editor, large, mail; // the 188-glyph fonts answer as large
	} const cases[] = {
		{32, 0, 0, 0},		 {33, 1, 1, 1},		  {126, 94, 94, 93},   {64, 32, 32, -1},	{65, 33, 33, 32},
		{160, 95, -1, 94},	 {161, 96, 95, 95},	  {173, 108, 107, 106}, {253, 188, 187, 178}, {254, 189, -1, -1},
		{255, 190, -1, -1},	 {0, -1, -1, -1},	  {10, -1, -1, -1},	   {31, -1, -1, -1},	{127, -1, -1, -1},
		{159, -1, -1, -1},	 {256, -1, -1, -1},	  {8364, -1, -1, -1},
	};
	TSmartPtr<CGenboxCollection> atlas = MakeFontAtlas();
	CDatabase db;
	// A node without "fontext" children must leave the answers as they are.
	DBRef empty = DBRef(&db).CreateChild("node", "empty");
	for (const char* name : s_aLatin) {
		TSmartPtr<CFontBase> font = CreateFontDef(name, atlas, empty);
		const std::string n = name;
		for (const auto& c : cases) {
			const I32 expected = n == "editorfont_16" ? c.editor : n == "mail_body" ? c.mail : c.large;
			EXPECT_EQ(font->GetGlyphIndex(c.code), expected) << name << " " << c.code;
		}
	}
}

TEST(CharacterMaps, ExtendedCharactersAnswerOnlyForUncoveredCodes) {
	TSmartPtr<CGenboxCollection> atlas = MakeFontAtlas();
	CDatabase db;
	// One code the Latin fonts lack, one they have, and the first again, to cover a new, a covered
	// and a repeated entry.
	DBRef node = MakeExtensionNode(db, {8364, 65, 8364});
	// Taken while the test holds its own reference, so the one count added below can only come
	// from the font.
	const UI32 nodeCount = node.GetNode()->GetRefCount();
	for (const char* name : s_aLatin) {
		TSmartPtr<CFontBase> font = CreateFontDef(name, atlas, node);
		// The font keeps a count of its own on the node while it lives.
		EXPECT_EQ(node.GetNode()->GetRefCount(), nodeCount + 1);
		EXPECT_EQ(font->GetGlyphIndex(8364), 65535) << name;
		// The font's own glyph wins over the extension entry for "A". Its index is 32 in the font
		// without 64 and 33 in the rest.
		EXPECT_EQ(font->GetGlyphIndex(65), FontSpec(name).codes[32] == 65 ? 32 : 33) << name;
		// Covered and repeated codes still take up a record, so record numbers follow the order of
		// the node's children.
		EXPECT_EQ(font->GetExtendedGlyphCount(), 3u);
		// The image glyph takes its box's size; the repeated code keeps a fresh record.
		const SFontGlyph& image = font->GetExtendedGlyph(0);
		EXPECT_EQ(image.m_pBox, atlas->Find("LARGE_48_64").Get());
		EXPECT_EQ(image.m_uiFlags, SFontGlyph::FLAG_IMAGE);
		EXPECT_EQ(image.m_fWidth, Real(image.m_pBox->GetWidth()));
		EXPECT_EQ(image.m_pOwner, font.Get());
		EXPECT_EQ(font->GetExtendedGlyph(2).m_pOwner, nullptr);
	}
	// The font of each round is released at the end of the loop body and must give its count back.
	EXPECT_EQ(node.GetNode()->GetRefCount(), nodeCount);
}

TEST(CharacterMaps, UppercaseAppendsTheCapitalThornWhereTheFontLacksTheSmallOne) {
	TSmartPtr<CGenboxCollection> atlas = MakeFontAtlas();
	for (const char* name : s_aLatin) {
		TSmartPtr<CFontBase> font = CreateFontDef(name, atlas, nullptr);
		const UI32 count = font->GetGlyphCount();
		font->MakeUppercase();
		EXPECT_TRUE(font->IsUppercase());
		const std::string n = name;
		// This font already has 254 at index 189, so nothing is appended; the existing record is
		// pointed at the box of 222, the capital.
		if (n == "editorfont_16") {
			EXPECT_EQ(font->GetGlyphCount(), count);
			EXPECT_EQ(font->GetGlyphIndex(254), 189);
			EXPECT_EQ(font->GetGlyph(189).m_pBox, font->GetGlyph(font->GetGlyphIndex(222)).m_pBox);
		} else {
			// The appended glyph takes the next free index, which equals the old count: 179 for
			// "mail_body", whose last code 253 is at 178, and 188 for the others.
			EXPECT_EQ(font->GetGlyphIndex(254), n == "mail_body" ? 179 : 188) << name;
			EXPECT_EQ(font->GetGlyphCount(), count + 1) << name;
			EXPECT_EQ(font->GetGlyph(count).m_pBox, font->GetGlyph(font->GetGlyphIndex(222)).m_pBox);
			// Only 254 is added; 255 stays unmapped in these fonts.
			EXPECT_EQ(font->GetGlyphIndex(255), -1);
		}
		// Small letters draw with their capitals' records from now on.
		EXPECT_EQ(font->GetGlyph(font->GetGlyphIndex('a')).m_pBox, font->GetGlyph(font->GetGlyphIndex('A')).m_pBox);
	}
}

TEST(CharacterMaps, CjkSpotValuesExtendedCharactersAndKerning) {
	struct {
		UI16 code;
		I32 index;
	} const cases[] = {
		{0x0020, 0},	{0x0021, 1},	 {0x0024, 3},	  {0x0041, 29},	  {0x0061, 58},	  {0x007D, 85},
		{0x00A0, 86},	{0x00AD, 89},	 {0x00FC, 134},	  {0x0153, 135},  {0x0410, 136},  {0x044A, 193},
		{0x0451, 199},	{0x2009, 200},	 {0x2018, 202},	  {0x2465, 206},  {0x3001, 207},  {0x3042, 214},
		{0x30A1, 285},	{0x30FC, 364},	 {0x4E00, 365},	  {0x9F99, 3096}, {0xAC00, 3097}, {0xD798, 3946},
		{0xFF01, 3947}, {0xFF5E, 3956},	 {0x0000, -1},	  {0x0023, -1},	  {0x007E, -1},	  {0x0401, -1},
		{0x042A, -1},	{0x2019, -1},	 {0x3000, -1},	  {0x3041, -1},	  {0xD7A3, -1},	  {0xFF5F, -1},
		{0xFFFF, -1},
	};
	TSmartPtr<CGenboxCollection> atlas = MakeFontAtlas();
	TSmartPtr<CFontBase> cjk = CreateFontDef("cjk", atlas, nullptr);
	for (const auto& c : cases)
		EXPECT_EQ(cjk->GetGlyphIndex(c.code), c.index) << std::hex << c.code;
	// Box names end in the decimal code: 65374 is 0xFF5E, the last glyph, and 19968 is 0x4E00.
	EXPECT_EQ(cjk->GetGlyph(3956).m_pBox, atlas->Find("CJK_33_65374").Get());
	EXPECT_EQ(cjk->GetGlyph(365).m_pBox, atlas->Find("CJK_33_19968").Get());

	CDatabase db;
	TSmartPtr<CFontBase> extended = CreateFontDef("cjk", atlas, MakeExtensionNode(db, {0x23, 0x41}));
	// The CJK font follows the same rule as the Latin ones: 0x23 is missing from its list and goes
	// to the extension, 0x41 keeps its own index.
	EXPECT_EQ(extended->GetGlyphIndex(0x23), 65535);
	EXPECT_EQ(extended->GetGlyphIndex(0x41), 29);

	for (const char* name : {"cjk", "editorfont_16", "mail_body"}) {
		TSmartPtr<CFontBase> font = CreateFontDef(name, atlas, nullptr);
		// The keys include zero and all bits set, so the lookup has to cope with extreme values
		// too and answer 0.
		for (UI32 key : {0x00410056u, 0x4E004E01u, 0u, 0xFFFFFFFFu, 0x00540041u, 0x004C0056u})
			EXPECT_EQ(font->GetKerning(key), 0) << name << " " << std::hex << key;
	}
}

} // namespace
} // namespace vorn
