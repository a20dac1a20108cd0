// Every character the sample content shows as text has a glyph: the display
// names of the language list and every text of every language file, walked
// through each font of "/game.fonts" with its fallback. A character no font
// of an entry draws would show as a blank in that font.
#include "engine/draw/Font.h"
#include "engine/draw/FontCollection.h"
#include "engine/draw/locale/LexValue.h"
#include "engine/draw/locale/LocaleManager.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "tests/app/VornRun.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vorn {
namespace {

struct SText {
	std::string where;
	StringW text;
};

std::string Hex(UI16 code) {
	char text[16];
	std::snprintf(text, sizeof(text), "U+%04X", unsigned(code));
	return text;
}

TEST(SampleTextGlyphs, EveryCharacterOfTheLanguageNamesAndTextsHasAGlyphInEveryFont) {
	CTempRoots roots;
	CPlatform platform((test::BuildFolder() + "content").c_str(), roots.Documents().c_str());
	CApp app;
	ASSERT_TRUE(app.Init());
	app.LoadFonts();
	const CFontCollection* pFonts = app.GetFonts();
	ASSERT_GT(pFonts->GetCount(), 0u);

	CLocaleManager& locale = app.GetLocaleManager();
	ASSERT_EQ(locale.GetLanguageCount(), 2u);
	std::vector<SText> texts;
	for (UI32 i = 0; i < locale.GetLanguageCount(); ++i) {
		const std::string id = locale.GetLanguageID(i).GetText();
		texts.push_back({"the name of " + id, locale.GetLanguageName(i)});
		ASSERT_TRUE(locale.SetLanguage(locale.GetLanguageID(i), false)) << id;
		TArray<String> keys;
		locale.GetStringKeys(keys);
		EXPECT_GT(keys.GetCount(), 0u) << id;
		for (const String& key : keys) {
			UI32 generation = 0, flags = 0;
			const locale::CComponentString* pText = locale.FindString(key.GetText(), generation, flags);
			ASSERT_NE(pText, nullptr) << id << " " << key.GetText();
			SText entry {id + " " + key.GetText(), StringW()};
			pText->AppendText(entry.text);
			texts.push_back(entry);
		}
	}

	std::string missing;
	for (UI32 f = 0; f < pFonts->GetCount(); ++f) {
		const CFontBase* pFont = pFonts->GetFont(f);
		if (!pFont)
			continue;
		const CFontBase* pFallback = pFont->GetFallback();
		for (const SText& t : texts)
			for (I32 i = 0; i < t.text.GetLength(); ++i) {
				const UI16 code = UI16(t.text.GetText()[i]);
				if (code < 0x20 || code == 0xAD) // line ends; a soft hyphen shows only at a break
					continue;
				if (pFont->GetGlyphIndex(code) >= 0 || (pFallback && pFallback->GetGlyphIndex(code) >= 0))
					continue;
				missing += std::string(pFont->GetName().GetText()) + ": " + Hex(code) + " in " + t.where + "\n";
			}
	}
	EXPECT_EQ(missing, "");
}

} // namespace
} // namespace vorn
