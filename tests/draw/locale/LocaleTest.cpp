// Languages, their texts, localised strings, lexicon constants and the
// character map, over language files written into a temporary bundle and
// a database holding the language list and the lexicon.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/draw/locale/Globalization.h"
#include "engine/draw/locale/LocString.h"
#include "engine/draw/locale/LocaleManager.h"
#include "engine/platform/Platform.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace vorn;

namespace {

// Each UTF-16 unit from 0x80 up becomes '?', so the comparisons made through this are exact for
// ASCII text only.
std::string Narrow(const StringW& w) {
	std::string s;
	for (I32 i = 0; i < w.GetLength(); ++i)
		s += w[i] < 0x80 ? char(w[i]) : '?';
	return s;
}

std::string Narrow(const char16_t* w) { return Narrow(StringW(w)); }

// Builds the text of a language file from id and text pairs. The nodes are numbered t0, t1 and so
// on, so two pairs with the same id both reach the loader as separate entries. Ids and texts go in
// without escaping, so a quote inside one would end the string early.
std::string Strings(std::initializer_list<std::pair<const char*, const char*>> texts) {
	std::string out = "node strings\n{\n";
	int n = 0;
	for (const auto& t : texts)
		out += "\tnode t" + std::to_string(n++) + "\n\t{\n\t\tstring id = \"" + t.first + "\";\n\t\tstring data = \"" +
			   t.second + "\";\n\t}\n";
	return out + "}\n";
}

// Each test gets its own bundle, database and manager. The constructor only writes files and
// lists: a test calls Init with the lists it wants and then SetLanguage. The manager is installed
// globally because SLocString is given nothing but a key, and it is taken out in the destructor,
// before the members go.
class LocaleTest : public ::testing::Test {
protected:
	LocaleTest() : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()) {
		// Five entries but four keys, as "ui_dup" comes twice with different texts. "UI_Title" is
		// in mixed case for the lookups that ignore case, and "translate" is the placeholder text
		// of an entry not yet translated.
		Write("lang/en.hxx", Strings({{"ui_ok", "OK"}, {"UI_Title", "Title"}, {"ui_dup", "first"},
									  {"ui_todo", "translate"}, {"ui_dup", "second"}}));
		Write("lang/de.hxx", Strings({{"ui_ok", "Jawohl"}}));
		// A readable file without a "strings" node, unlike lang/missing.hxx below, which is never
		// written.
		Write("lang/empty.hxx", "node other\n{\n}\n");
		m_Languages = m_db.GetRoot().CreateChild("node", "language");
		AddLanguage(m_Languages, "en", "lang/en.hxx", "English");
		AddLanguage(m_Languages, "de", "lang/de.hxx", "Deutsch");
		AddLanguage(m_Languages, "xx", "lang/missing.hxx", "Missing");
		// Node names ignore case in the tree: the later list stands apart.
		m_More = m_db.GetRoot().CreateChild("node", "more");
		AddLanguage(m_More, "EN", "lang/empty.hxx", "Caps");
		// Repeats the id "en" with the German file, so a second definition that won would show in
		// the language's file name.
		m_Again = m_db.GetRoot().CreateChild("node", "again");
		AddLanguage(m_Again, "en", "lang/de.hxx", "Again");
		CLocaleManager::Install(&m_Manager);
	}
	~LocaleTest() override { CLocaleManager::Install(nullptr); }

	void Write(const char* path, const std::string& text) { CTempRoots::Write(m_Roots.Bundle() + "/" + path, text); }
	void AddLanguage(const DBRef& list, const char* id, const char* file, const char* name) {
		DBRef node = list.CreateChild("node", id);
		node.SetString("file", file);
		node.SetString("name", name);
	}

	// The order of the members matters: the platform is built from the paths of m_Roots, and the
	// node references and the manager are destroyed before the database they were used with.
	CTempRoots m_Roots;
	CPlatform m_Platform;
	CDatabase m_db;
	DBRef m_Languages;
	DBRef m_More;
	DBRef m_Again;
	CLocaleManager m_Manager;
};

} // namespace

TEST_F(LocaleTest, LanguagesKeepTheirFirstDefinitionAndCaseMatters) {
	ASSERT_TRUE(m_Manager.Init(m_Languages, DBRef()));
	ASSERT_TRUE(m_Manager.Init(m_More, DBRef()));
	ASSERT_TRUE(m_Manager.Init(m_Again, DBRef()));
	// Init adds to the languages already there: en, de and xx from the first list, EN from the
	// second, nothing from the third because "en" is taken. Valid indices are thus 0 to 3, and
	// index 4 below has to give empty strings.
	ASSERT_EQ(m_Manager.GetLanguageCount(), 4u);
	EXPECT_STREQ(m_Manager.GetLanguageID(3).GetText(), "EN");
	EXPECT_STREQ(m_Manager.FindLanguage(String("en"))->m_File.GetText(), "lang/en.hxx");
	EXPECT_EQ(Narrow(m_Manager.GetLanguageName(0)), "English");
	EXPECT_TRUE(m_Manager.GetLanguageID(4).IsEmpty());
	EXPECT_TRUE(m_Manager.GetLanguageName(4).IsEmpty());
	EXPECT_STREQ(m_Manager.FindLanguage(String("de"))->m_AsciiName.GetText(), "Deutsch");
	EXPECT_EQ(m_Manager.GetLanguageIDs().GetCount(), 4u);
	EXPECT_FALSE(m_Manager.SetLanguage(String("fr"), false));
	// "xx" is registered although its file does not exist; the failure comes when it is set, and
	// leaves no language current.
	EXPECT_FALSE(m_Manager.SetLanguage(String("xx"), false));
	EXPECT_TRUE(m_Manager.GetCurrentLanguageID().IsEmpty());
}

TEST_F(LocaleTest, SettingTheCurrentLanguageAgainReloadsOnlyWithForce) {
	m_Manager.Init(m_Languages, DBRef());
	TArray<String> keys;
	keys.Add(String("kept"));
	m_Manager.GetStringKeys(keys);
	EXPECT_EQ(keys.GetCount(), 1u); // no language: the caller's array stays
	ASSERT_TRUE(m_Manager.SetLanguage(String("en"), false));
	// The generation counts loads: 1 after the first, still 1 when the same language is set again,
	// 2 after the forced reload.
	EXPECT_EQ(m_Manager.GetGeneration(), 1u);
	EXPECT_TRUE(m_Manager.SetLanguage(String("en"), false));
	EXPECT_EQ(m_Manager.GetGeneration(), 1u);
	EXPECT_TRUE(m_Manager.SetLanguage(String("en"), true));
	EXPECT_EQ(m_Manager.GetGeneration(), 2u);
	EXPECT_TRUE(m_Manager.HasString(String("ui_title")));
	m_Manager.GetStringKeys(keys);
	// With a language loaded the array is refilled, not extended: "kept" is gone and the four keys
	// stand in file order, with "ui_dup" at the place of its first entry.
	ASSERT_EQ(keys.GetCount(), 4u);
	EXPECT_STREQ(keys[2].GetText(), "ui_dup");
	EXPECT_STREQ(keys[3].GetText(), "ui_todo");
	EXPECT_EQ(SLocString("UI_DUP").GetString(), StringW(u"first"));
	// A language that fails to load leaves the current one in place.
	EXPECT_FALSE(m_Manager.SetLanguage(String("xx"), false));
	EXPECT_STREQ(m_Manager.GetCurrentLanguageID().GetText(), "en");
}

TEST_F(LocaleTest, LocalisedStringsFollowTheLanguageTheirKeyAndTheirEntry) {
	m_Manager.Init(m_Languages, DBRef());
	// Made before any language is set and kept through the changes below, so one object has to
	// find its text anew after each SetLanguage and SetKey. While there is no text it shows its
	// own key, and HasSource tells that case from a found text.
	SLocString ok("ui_ok");
	EXPECT_EQ(Narrow(ok.GetText()), "ui_ok");
	EXPECT_FALSE(ok.HasSource());
	m_Manager.SetLanguage(String("en"), false);
	EXPECT_EQ(Narrow(ok.GetText()), "OK");
	EXPECT_TRUE(ok.HasSource());
	m_Manager.SetLanguage(String("de"), false);
	EXPECT_EQ(Narrow(ok.GetText()), "Jawohl");
	SLocString title("ui_title");
	EXPECT_EQ(Narrow(title.GetText()), "ui_title"); // German lacks it
	EXPECT_FALSE(title.HasSource());
	m_Manager.Init(m_More, DBRef());
	// A file without texts still loads and becomes current, so each key then reads as itself.
	EXPECT_TRUE(m_Manager.SetLanguage(String("EN"), false)); // a file without "strings"
	EXPECT_EQ(Narrow(ok.GetText()), "ui_ok");
	m_Manager.SetLanguage(String("en"), false);
	ok.SetKey("ui_title");
	EXPECT_EQ(Narrow(ok.GetText()), "Title");

	SLocString todo("ui_todo");
	EXPECT_EQ(Narrow(todo.GetText()), "translate");
	// Bit 0 marks a placeholder text. It is checked after GetText, which looks up the entry, and
	// Invalidate clears it along with the lookup.
	EXPECT_EQ(todo.GetFlags() & 1, 1u);
	todo.Invalidate();
	EXPECT_EQ(todo.GetFlags() & 1, 0u);
	EXPECT_TRUE(SLocString().IsEmpty());

	// A missing key reads as itself on every read, and a new key is read
	// afresh, found or missing.
	SLocString missing("ui_none");
	EXPECT_EQ(Narrow(missing.GetText()), "ui_none");
	EXPECT_EQ(Narrow(missing.GetText()), "ui_none");
	missing.SetKey("ui_ok");
	EXPECT_EQ(Narrow(missing.GetText()), "OK");
	missing.SetKey("ui_zz");
	EXPECT_EQ(Narrow(missing.GetText()), "ui_zz");
	missing.SetKey("ui_none");
	EXPECT_EQ(Narrow(missing.GetText()), "ui_none");
}

// With English as the stand-in, a partly translated language shows the
// English text of a key it lacks, never the key; a key neither has still
// reads as itself, and the stand-in cannot be a language that does not load.
TEST_F(LocaleTest, AKeyTheLanguageLacksShowsTheFallbackLanguagesText) {
	m_Manager.Init(m_Languages, DBRef());
	ASSERT_TRUE(m_Manager.SetLanguage(String("de"), false));
	SLocString title("ui_title"), ok("ui_ok"), none("ui_none");
	EXPECT_EQ(Narrow(title.GetText()), "ui_title");
	ASSERT_TRUE(m_Manager.SetFallbackLanguage(String("en")));
	EXPECT_EQ(Narrow(title.GetText()), "Title");
	EXPECT_TRUE(title.HasSource());
	EXPECT_TRUE(m_Manager.HasString(String("UI_TITLE")));
	EXPECT_EQ(Narrow(ok.GetText()), "Jawohl");
	EXPECT_EQ(Narrow(none.GetText()), "ui_none");
	EXPECT_FALSE(m_Manager.HasString(String("ui_none")));
	EXPECT_FALSE(m_Manager.SetFallbackLanguage(String("xx")));
	EXPECT_EQ(Narrow(title.GetText()), "ui_title");
}

// The language set is made the stand-in from the texts it read, not from
// its file again (gone here), and stands in once another language is set.
TEST_F(LocaleTest, TheLanguageSetStandsInWithTheTextsItRead) {
	m_Manager.Init(m_Languages, DBRef());
	ASSERT_TRUE(m_Manager.SetLanguage(String("en"), false));
	// Emptied while English is current; loading the file again from here on would yield no
	// "Title".
	CTempRoots::Write(m_Roots.Bundle() + "/lang/en.hxx", "");
	ASSERT_TRUE(m_Manager.SetFallbackLanguage(String("en")));
	ASSERT_TRUE(m_Manager.SetLanguage(String("de"), false));
	EXPECT_EQ(Narrow(SLocString("ui_title").GetText()), "Title");
	EXPECT_EQ(Narrow(SLocString("ui_ok").GetText()), "Jawohl");
}

TEST_F(LocaleTest, ComponentStringsMarkOnlyTheExactPlaceholder) {
	EXPECT_TRUE(locale::CComponentString(StringW(u"translate")).IsPlaceholder());
	EXPECT_FALSE(locale::CComponentString(StringW(u"Translate")).IsPlaceholder());
	EXPECT_FALSE(locale::CComponentString(StringW(u"translate ")).IsPlaceholder());
	// Braces, because with parentheses around StringW() this would declare a function. An empty
	// text still counts as one component, which appends nothing.
	locale::CComponentString empty{StringW()};
	EXPECT_EQ(empty.GetComponentCount(), 1u);
	StringW text(u"x");
	empty.AppendText(text);
	EXPECT_EQ(text, StringW(u"x"));
}

TEST_F(LocaleTest, ConstantsRenderTheirParameterAtEveryRead) {
	TSmartPtr<CGlobalization> spG(new CGlobalization());
	// Installed for the currency text below and taken out at the end, before spG is released.
	CGlobalization::Install(spG.Get());
	DBRef game = m_db.GetRoot().CreateChild("node", "game");
	game.CreateChild("node", "stats").Get()->SetInt("funds", 1234);
	// The value is itself a string key, so a "LocString" constant resolves in two steps: the node
	// gives "ui_ok", and the language gives "OK".
	game.FindChild("stats").SetString("label", "ui_ok");
	DBRef lexicon = game.CreateChild("node", "lexicon");
	auto constant = [&](const char* name, const char* url, const char* format) {
		DBRef c = lexicon.CreateChild("node", name);
		c.SetString("url", url);
		c.SetString("format", format);
	};
	constant("FUNDS", "/game.stats.funds", "currency");
	constant("LABEL", "/game.stats.label", "LocString");
	constant("FUNDS", "/game.stats.label", "default"); // the first stays
	// Its url leads to no value, so no constant is made, while Init as a whole still succeeds.
	constant("NOWHERE", "/game.stats.missing", "default");
	ASSERT_TRUE(m_Manager.Init(m_Languages, lexicon));
	EXPECT_TRUE(m_Manager.HasConstant(String("FUNDS")));
	EXPECT_TRUE(m_Manager.HasConstant(String("LABEL")));
	EXPECT_FALSE(m_Manager.HasConstant(String("NOWHERE")));
	// Constant names are case-sensitive, unlike the string keys.
	EXPECT_FALSE(m_Manager.HasConstant(String("funds")));

	CVariant* pFunds = m_db.GetRoot().GetVariant("/game.stats.funds");
	ASSERT_NE(pFunds, nullptr);
	// Holds on to the variant and formats it at each AppendText, so the later SetInt shows without
	// a new object. That relies on SetInt changing the variant in place. The keyword ignores case:
	// "Currency" here, "currency" in the lexicon.
	locale::CFormattedValue funds(pFunds, locale::CFormattedValue::KindOfKeyword(String("Currency")));
	StringW text;
	funds.AppendText(text);
	EXPECT_EQ(Narrow(text), "$1,234");
	game.FindChild("stats").Get()->SetInt("funds", -7);
	// AppendText adds to what is there, so the text is cleared before each new read.
	text.Clear();
	funds.AppendText(text);
	EXPECT_EQ(Narrow(text), "-$7");

	locale::CFormattedValue label(m_db.GetRoot().GetVariant("/game.stats.label"), locale::CFormattedValue::KIND_LOCSTRING);
	m_Manager.SetLanguage(String("en"), false);
	text.Clear();
	label.AppendText(text);
	EXPECT_EQ(Narrow(text), "OK");
	game.FindChild("stats").SetString("label", "ui_title");
	text.Clear();
	label.AppendText(text);
	EXPECT_EQ(Narrow(text), "Title");
	CGlobalization::Install(nullptr);
}

// HHMMSS rounds to whole seconds before splitting them: 59.6 becomes 60 and so "00:01:00", and
// 35999.6 becomes 36000, "10:00:00". Negative values and NaN give zeros. MMSSHH keeps hundredths
// and the sign, so 75.5 is "01:15.50" and -5.25 is "-00:05.25".
TEST(LocaleFormat, TimesAndDecimals) {
	// Decimals round halves away from zero, as in -3.5 to "-4", and carry, as in 1.999 to "2.00".
	// A size of 5e8 still prints, while 1e9 and NaN give "---". Nine requested decimals are cut to
	// seven.
	const struct {
		int kind; // 0 HHMMSS, 1 MMSSHH, 2 decimal
		float value;
		int decimals;
		const char* text;
	} cases[] = {
		{0, 3725.4f, 0, "01:02:05"},     {0, 40000, 0, "11:06:40"},      {0, 59.6f, 0, "00:01:00"},
		{0, 35999.4f, 0, "09:59:59"},    {0, 35999.6f, 0, "10:00:00"},   {0, -4, 0, "00:00:00"},
		{0, NAN, 0, "00:00:00"},         {1, 75.5f, 0, "01:15.50"},      {1, -5.25f, 0, "-00:05.25"},
		{1, 754, 0, "12:34.00"},         {2, 2.345f, 2, "2.35"},         {2, 1.999f, 2, "2.00"},
		{2, 0.05f, 1, "0.1"},            {2, -3.5f, 0, "-4"},            {2, 5e8f, 0, "500000000"},
		{2, 1e9f, 0, "---"},             {2, -5e9f, 0, "---"},           {2, NAN, 2, "---"},
		{2, 1.5f, 9, "1.5000000"},
	};
	for (const auto& c : cases) {
		StringW text;
		if (c.kind == 0)
			FormatHHMMSS(text, c.value);
		else if (c.kind == 1)
			FormatMMSSHH(text, c.value);
		else
			FormatDecimal(text, c.value, c.decimals);
		EXPECT_EQ(Narrow(text), c.text) << c.value;
	}
	StringW huge; // far past a day: clamped, never an overflow
	FormatMMSSHH(huge, 1e30f);
	EXPECT_FALSE(huge.IsEmpty());
	// Nothing is expected of the text here; converting infinity just has to return.
	FormatHHMMSS(huge, std::numeric_limits<float>::infinity());
}

TEST_F(LocaleTest, TheCharacterMapListsEveryCharacterOnceAndKeepsTheLanguage) {
	// A list with a single language, so the whole content of the map can be foretold.
	DBRef single = m_db.GetRoot().CreateChild("node", "single");
	DBRef en = single.CreateChild("node", "en");
	en.SetString("file", "lang/ba.hxx");
	en.SetString("name", "en");
	Write("lang/ba.hxx", Strings({{"one", "ba"}, {"two", "ab"}}));
	ASSERT_TRUE(m_Manager.Init(single, DBRef()));
	// This only builds the path, turning backslashes round and adding a slash where none ends the
	// folder. It accepts a drive path that WriteCharmap refuses below.
	EXPECT_STREQ(CLocaleManager::GetCharmapPath("C:\\tmp\\out").GetText(), "C:/tmp/out/charmap.txt");
	EXPECT_STREQ(CLocaleManager::GetCharmapPath("C:/tmp/out/").GetText(), "C:/tmp/out/charmap.txt");
	// Climbing out, also from the middle of a path, absolute paths, drives and URLs are all
	// refused; the folder has to stay below the documents root.
	for (const char* refused : {"../outside", "/etc", "C:/tmp", "a/../../b", "http://x"})
		EXPECT_FALSE(m_Manager.WriteCharmap(refused)) << refused;
	EXPECT_TRUE(m_Manager.GetCurrentLanguageID().IsEmpty());
	ASSERT_TRUE(m_Manager.WriteCharmap("exports"));
	// "ba" and "ab" give a and b once each, and the language's name gives e and n; the keys "one"
	// and "two" add nothing. The characters come sorted, one to a line with CRLF, after a UTF-8
	// byte order mark. The literal is split after the mark because "\xBF" would otherwise take in
	// the following "a" as a hex digit.
	EXPECT_EQ(CTempRoots::Read(m_Roots.Documents() + "/exports/charmap.txt"), "\xEF\xBB\xBF" "a\r\nb\r\ne\r\nn\r\n");
	EXPECT_TRUE(m_Manager.GetCurrentLanguageID().IsEmpty());
}

TEST_F(LocaleTest, TheCharacterMapPutsTheCurrentLanguageBack) {
	ASSERT_TRUE(m_Manager.Init(m_Languages, DBRef()));
	ASSERT_TRUE(m_Manager.SetLanguage(String("de"), false));
	// Succeeds although the list holds "xx", whose file is missing: a language that does not load
	// is no failure of the map.
	ASSERT_TRUE(m_Manager.WriteCharmap("exports/"));
	EXPECT_STREQ(m_Manager.GetCurrentLanguageID().GetText(), "de");
	SLocString ok("ui_ok");
	EXPECT_EQ(Narrow(ok.GetText()), "Jawohl");
	const std::string map = CTempRoots::Read(m_Roots.Documents() + "/exports/charmap.txt");
	// J occurs in the German "Jawohl" and T in the English "Title", so the map covers more than
	// the current language.
	EXPECT_NE(map.find("J\r\n"), std::string::npos);
	EXPECT_NE(map.find("T\r\n"), std::string::npos);
}

TEST_F(LocaleTest, MalformedTextsLoadWithoutReadingPastThem) {
	DBRef odd = m_db.GetRoot().CreateChild("node", "odd");
	DBRef xx = odd.CreateChild("node", "xx");
	xx.SetString("file", "lang/odd.hxx");
	// A UTF-8 lead byte with nothing after it. The text below has two more broken sequences: C3
	// followed by 28, which is no continuation byte, and E2 82, cut off before its third byte.
	xx.SetString("name", "\xC3");
	Write("lang/odd.hxx", "node strings\n{\n\tnode t0\n\t{\n\t\tstring id = \"bad\";\n\t\tstring data = \"a\xC3\x28\xE2\x82\";\n\t}\n"
						  "\tnode t1\n\t{\n\t\tstring id = \"\";\n\t\tstring data = \"nameless\";\n\t}\n}\n");
	ASSERT_TRUE(m_Manager.Init(odd, DBRef()));
	ASSERT_TRUE(m_Manager.SetLanguage(String("xx"), false));
	SLocString bad("bad");
	EXPECT_TRUE(bad.HasSource());
	// Only the valid first character is held fixed; what the broken bytes turn into is left open.
	EXPECT_EQ(bad.GetText()[0], u'a');
	EXPECT_TRUE(SLocString("").IsEmpty()); // an empty key looks nothing up
	// The same broken name and text also have to pass through the character map.
	EXPECT_TRUE(m_Manager.WriteCharmap("exports"));
}
