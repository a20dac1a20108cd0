// The sample content's languages, lexicon and loading-screen plate: the
// application starts in English with the lexicon's constants registered,
// every language file loads, German translates what English says, the
// character map of the sample texts is written inside the documents folder,
// and the loading plate written by the atlas tool registers its boxes.
#include "engine/draw/DrawPlate.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "tests/app/VornRun.h"
#include "tests/draw/DrawTestSupport.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(SampleTexts, TheApplicationStartsInEnglishAndEveryLanguageLoads) {
	CTempRoots roots;
	CPlatform platform((test::BuildFolder() + "content").c_str(), roots.Documents().c_str());
	CApp app;
	app.Init();
	CLocaleManager& locale = app.GetLocaleManager();
	EXPECT_EQ(CLocaleManager::Get(), &locale);
	ASSERT_EQ(locale.GetLanguageCount(), 6u);
	EXPECT_STREQ(locale.GetCurrentLanguageID().GetText(), "en");
	EXPECT_TRUE(locale.HasConstant(String("STARTING_FUNDS")));
	EXPECT_TRUE(locale.HasConstant(String("LANGUAGE_SETTING")));
	SLocString loading("ui_loading");
	EXPECT_TRUE(loading.HasSource());
	const StringW english = loading.GetString();
	for (UI32 i = 0; i < locale.GetLanguageCount(); ++i)
		EXPECT_TRUE(locale.SetLanguage(locale.GetLanguageID(i), false)) << locale.GetLanguageID(i).GetText();
	ASSERT_TRUE(locale.SetLanguage(String("de"), false));
	EXPECT_TRUE(loading.HasSource());
	EXPECT_FALSE(loading.GetString() == english);
	ASSERT_TRUE(locale.WriteCharmap("exports"));
	EXPECT_STREQ(locale.GetCurrentLanguageID().GetText(), "de");
	const std::string map = CTempRoots::Read(roots.Documents() + "/exports/charmap.txt");
	EXPECT_EQ(map.substr(0, 3), "\xEF\xBB\xBF");
	EXPECT_NE(map.find("\xC3\xBC\r\n"), std::string::npos); // the German u umlaut

	ASSERT_NE(GetDefaultGenboxCollection(), nullptr);
	test::CRecordingTextureSource textures;
	const DBRef plate = app.GetDatabase()->GetRoot().ResolvePath(String("/game.ui_plates.loading"));
	ASSERT_TRUE(plate.LoadResources(&textures, 0));
	for (const char* name : {"LOGO_QUARRELHOUNDS", "LIGHTBLOB", "LIGHTBLOB_ADD", "LIGHTBLOB2_ADD"})
		EXPECT_TRUE(GetDefaultGenboxCollection()->Find(name)) << name;
	ASSERT_EQ(textures.m_Calls.size(), 1u);
	EXPECT_EQ(textures.m_Calls[0].path, "ui/loading.png");
}

} // namespace
} // namespace vorn
