// The start-up on the sample content: languages and their options entries,
// the language chosen by the game initialisation and what it stores in the
// profile, and a headless run's start-up scripts.
#include "engine/platform/net/UploadDeviceIOS.h"
#include "engine/online/AdManager.h"
#include "game/app/App.h"
#include "game/app/EngineModules.h"
#include "game/world/render/AppRenderMaterial.h"
#include "engine/scene/ResourceManager.h"
#include "tests/TestPaths.h"
#include "tests/app/save/SaveTestPlatform.h"
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include "engine/core/io/MemoryStream.h"

#include <fstream>

namespace vorn {
namespace {

class CStartupPlatform : public CPlatform {
public:
	CStartupPlatform(const std::string& bundle, const std::string& documents, const char* systemLanguage)
		: CPlatform(bundle.c_str(), documents.c_str()), m_pszSystemLanguage(systemLanguage), m_Documents(documents) {}
	~CStartupPlatform() override { std::filesystem::remove_all(m_Documents); }
	bool GetSystemLanguage(String& code) const override {
		code = m_pszSystemLanguage;
		return true;
	}
	bool IsHeadless() const override { return m_bHeadless; }
	TArray<String> GetStartupCommands() const override { return m_aScripts; }
	void RequestExit(I32 code) override { m_aExits.Add(code); }
	bool ReadUserSetting(const String& key, CMemoryStream& stream) override {
		if (!(key == String(CApp::kUploadAddressSetting)) || m_strUpload.empty())
			return false;
		stream.Write(m_strUpload.data(), UI32(m_strUpload.size()));
		return true;
	}
	CUploadDevice* GetUploadDevice() override { return &m_Upload; }
	std::string m_strUpload;
	CUploadDeviceIOS m_Upload;

	const char* m_pszSystemLanguage;
	std::string m_Documents;
	bool m_bHeadless = false;
	TArray<String> m_aScripts;
	TArray<I32> m_aExits;
};

std::string ContentFolder() { return test::BuildFolder() + "content"; }

TEST(AppStartup, TheSampleLanguagesGetTheirOptionsEntriesAndEnglishIsCurrent) {
	CStartupPlatform platform(ContentFolder(), MakeScratchFolder("startup"), "de");
	CApp app;
	ASSERT_TRUE(app.Init());
	EXPECT_EQ(app.GetLocaleManager().GetCurrentLanguageID(), String("en"));
	EXPECT_EQ(CLocaleManager::Get(), &app.GetLocaleManager());
	const DBRef options = app.GetDatabase()->GetRoot().ResolvePath("/game.ui.options.language");
	ASSERT_EQ(options.GetChildCount(), 2);
	const DBRef german = options.FindChild("de").FindChild("en");
	EXPECT_EQ(german.GetString("title", EmptyString()), String("de"));
	EXPECT_EQ(german.GetString("icon", EmptyString()), String("flag_de"));
	EXPECT_TRUE(german.HasParameter("description"));
	EXPECT_FALSE(app.GetLocaleManager().SetLanguage("xx", false));
	EXPECT_EQ(app.GetLocaleManager().GetCurrentLanguageID(), String("en"));
}

TEST(AppStartup, AnEmptyProfileLanguageStoresTheSystemLanguageAndAnUnknownOneIsKept) {
	CStartupPlatform platform(ContentFolder(), MakeScratchFolder("startup"), "de");
	const CShaderFactory* pFactory = nullptr;
	{
		CApp app;
		ASSERT_TRUE(app.Init());
		app.InitGame();
		EXPECT_EQ(app.GetLocaleManager().GetCurrentLanguageID(), String("de"));
		EXPECT_EQ(app.GetProfileSettings().GetString("language", EmptyString()), String("de"));
		// The game's shader factory is the active one while the application
		// lives; the splat manager holds "/game" "splat".
		pFactory = app.GetShaderFactory();
		EXPECT_EQ(CShaderFactory::Get(), pFactory);
		EXPECT_EQ(app.GetSplatManager()->GetConfig(), app.GetDatabase()->GetRoot().ResolvePath("/game.splat"));
		EXPECT_TRUE(app.GetSplatManager()->GetConfig().IsValid());
	}
	EXPECT_NE(CShaderFactory::Get(), pFactory);
	// The engine application's modules make the audio manager the
	// profile's volumes reach.
	CGameEngineModules modules;
	CApp app;
	app.SetEngineModules(&modules);
	ASSERT_TRUE(app.Init());
	app.GetProfileSettings().SetString("language", "xx");
	app.InitGame();
	EXPECT_EQ(app.GetLocaleManager().GetCurrentLanguageID(), String("de"));
	EXPECT_EQ(app.GetProfileSettings().GetString("language", EmptyString()), String("xx"));
	// The game's initialisation hands the ad manager its configuration.
	const CAdManager* pAds = dynamic_cast<const CAdManager*>(app.GetAdManager());
	ASSERT_NE(pAds, nullptr);
	EXPECT_EQ(pAds->GetConfig(), app.GetDatabase()->GetRoot().ResolvePath("/remote.ad_settings"));
	EXPECT_TRUE(pAds->GetConfig().IsValid());
	// Scene streams of the game's materials load through the resource manager.
	EXPECT_EQ(app.GetResourceManager()->GetObjectFactory().FindCreator(FourCC("GaRM")), &CAppRenderMaterialArray::s_Creator);
	// The profile's settings reach the audio manager.
	app.ApplyProfileSettings();
	ASSERT_NE(app.GetAudioManager(), nullptr);
	EXPECT_EQ(app.GetAudioManager()->GetMasterVolume(), 1.0f);
	EXPECT_FLOAT_EQ(app.GetAudioManager()->GetSfxVolume(), 0.8f);
	EXPECT_FLOAT_EQ(app.GetAudioManager()->GetMusicVolume(), 1.0f);
}

TEST(AppStartup, AHeadlessRunRunsItsStartupScriptsThenEnds) {
	const std::string bundle = MakeScratchFolder("startup_bundle");
	std::ofstream(bundle + "/start.txt") << "help\n";
	CStartupPlatform platform(bundle, MakeScratchFolder("startup"), "en");
	platform.m_bHeadless = true;
	platform.m_aScripts.Add(String("start.txt"));
	platform.m_aScripts.Add(String(""));
	CApp app;
	CConsoleCapture capture(app.GetConsole());
	const std::string& output = capture.m_Text;
	ASSERT_TRUE(app.Init());
	app.InitGame();
	EXPECT_NE(output.find(" help - List all available commands."), std::string::npos) << output;
	ASSERT_EQ(platform.m_aExits.GetCount(), 1u);
	EXPECT_EQ(platform.m_aExits[0], 0);
	std::filesystem::remove_all(bundle);
}

TEST(AppStartup, UploadsGoOnlyToAnAddressFromTheSettingsThatTheDeviceAccepts) {
	struct SCase {
		const char* setting;
		const char* target;
	};
	const SCase cases[] = {{"", ""}, {"http://saves.example/internalsave/", ""},
		{"https://saves.example/internalsave/", "https://saves.example/internalsave/"},
		{"http://127.0.0.1:8000/internalsave/", "http://127.0.0.1:8000/internalsave/"}};
	for (const SCase& c : cases) {
		const std::string folder = MakeScratchFolder("startup");
		CStartupPlatform platform(folder, folder, "en");
		platform.m_strUpload = c.setting;
		CApp app;
		ASSERT_TRUE(app.Init());
		EXPECT_EQ(platform.GetUploadDevice()->GetTarget(), String(c.target)) << c.setting;
	}
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

std::string ReadWhole(const std::string& path) {
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The application's commands, in their order and with their help texts, as
// "help" lists them (its line ends kept).
TEST(AppStartup, HelpListsTheApplicationsCommandsInOrderWithTheirHelpTexts) {
	CStartupPlatform platform(ContentFolder(), MakeScratchFolder("startup"), "en");
	CApp app;
	ASSERT_TRUE(app.Init());
	CConsoleCapture capture(app.GetConsole());
	app.GetConsole().Execute("HELP");
	const std::string golden = ReadWhole(vorn::test::SourcePath("/tests/golden/app/help.txt"));
	ASSERT_FALSE(golden.empty());
	// The engine's own commands come first; the application's close the list.
	ASSERT_GE(capture.m_Text.size(), golden.size());
	EXPECT_EQ(capture.m_Text.substr(capture.m_Text.size() - golden.size()), golden);
}

// A development build runs from a writable folder: the node templates land
// in its "data/db"; a bundle without that folder takes nothing.
TEST(AppStartup, TheNodeTemplatesAreDumpedIntoAWritableBundle) {
	const std::string bundle = MakeScratchFolder("templates");
	{
		CStartupPlatform platform(bundle, MakeScratchFolder("startup"), "en");
		CApp app;
		EXPECT_FALSE(std::filesystem::exists(bundle + "/data/db/templates.inl"));
	}
	std::filesystem::create_directories(bundle + "/data/db");
	{
		CStartupPlatform platform(bundle, MakeScratchFolder("startup"), "en");
		CApp app;
	}
	const std::string dump = ReadWhole(bundle + "/data/db/templates.inl");
	EXPECT_EQ(dump.rfind("node templates", 0), 0u);
	EXPECT_NE(dump.find("sg_ProfileDef"), std::string::npos);
	std::filesystem::remove_all(bundle);
}

} // namespace
} // namespace vorn
