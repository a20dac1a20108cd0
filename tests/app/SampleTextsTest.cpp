// The sample content's languages, lexicon and loading-screen plate: the
// application starts in English with the lexicon's constants registered,
// every language file loads, German translates what English says, the
// character map of the sample texts is written inside the documents folder,
// and the loading plate written by the atlas tool registers its boxes. Every
// text key the sample content's mail and screens can show has a text in
// every language, since a language shows a key it lacks as it stands; so
// does every text of the world map's event decks, every reason an event
// card's heading shows and every category its band shows.
#include "engine/draw/DrawPlate.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "tests/app/VornRun.h"
#include "tests/draw/DrawTestSupport.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

namespace vorn {
namespace {

TEST(SampleTexts, TheApplicationStartsInEnglishAndEveryLanguageLoads) {
	CTempRoots roots;
	CPlatform platform((test::BuildFolder() + "content").c_str(), roots.Documents().c_str());
	CApp app;
	app.Init();
	CLocaleManager& locale = app.GetLocaleManager();
	EXPECT_EQ(CLocaleManager::Get(), &locale);
	ASSERT_EQ(locale.GetLanguageCount(), 2u);
	EXPECT_STREQ(locale.GetCurrentLanguageID().GetText(), "en");
	EXPECT_TRUE(locale.HasConstant(String("STARTING_FUNDS")));
	EXPECT_TRUE(locale.HasConstant(String("LANGUAGE_SETTING")));
	SLocString loading("ui_loading");
	EXPECT_TRUE(loading.HasSource());
	const StringW english = loading.GetString();
	for (UI32 i = 0; i < locale.GetLanguageCount(); ++i)
		EXPECT_TRUE(locale.SetLanguage(locale.GetLanguageID(i), false)) << locale.GetLanguageID(i).GetText();
	// A listed language has its own texts: every key English has, and most
	// of them translated rather than copied from English.
	const TSmartPtr<locale::CData> spEnglish = CLocaleManager::LoadLanguageData(locale.FindLanguage(String("en"))->m_File);
	ASSERT_TRUE(spEnglish);
	for (UI32 i = 0; i < locale.GetLanguageCount(); ++i) {
		const String id = locale.GetLanguageID(i);
		if (id == String("en"))
			continue;
		const TSmartPtr<locale::CData> spTexts = CLocaleManager::LoadLanguageData(locale.FindLanguage(id)->m_File);
		ASSERT_TRUE(spTexts) << id.GetText();
		UI32 copied = 0, missing = 0;
		for (const auto& link : spEnglish->m_Texts) {
			const TSmartPtr<locale::CComponentString> spText = spTexts->m_Texts.Find(link.m_Key, nullptr);
			if (!spText) {
				++missing;
				ADD_FAILURE() << "\"" << link.m_Key.GetText() << "\" has no text in lang/" << id.GetText() << ".hxx";
				continue;
			}
			StringW mine, english;
			spText->AppendText(mine);
			link.m_Value->AppendText(english);
			copied += mine == english ? 1 : 0;
		}
		EXPECT_EQ(missing, 0u) << id.GetText();
		EXPECT_LT(copied, spEnglish->m_Texts.GetCount() / 2) << "lang/" << id.GetText() << ".hxx copies English";
	}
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

// Key -> where it is shown, for the failure's message.
typedef std::map<std::string, std::string> TKeys;

void AddKey(TKeys& keys, const String& key, const std::string& where) {
	if (!key.IsEmpty())
		keys.emplace(key.GetText(), where);
}

// The texts that the children of a content node name under those keys.
void AddChildKeys(TKeys& keys, const DBRef& parent, std::initializer_list<const char*> names) {
	for (I32 i = 0; i < parent.GetChildCount(); ++i) {
		const DBRef child = parent.GetChild(i);
		for (const char* name : names)
			AddKey(keys, child.GetString(name, EmptyString()),
				std::string(parent.GetName().GetText()) + "." + child.GetName().GetText() + " " + name);
	}
}

// The tutorial director names its hints and tutorial messages in its code;
// the keys that end in "_dismiss" or "_dayc" are the campaign's flags and
// counters, not texts.
void AddDirectorKeys(TKeys& keys) {
	const std::regex quoted("\"((?:tut|hint)_[a-z0-9_]+)\"");
	for (const char* file : {"/game/ui/tutorial/UIHints.cpp", "/game/ui/tutorial/UITutorialDirector.cpp"}) {
		std::ifstream in(test::SourcePath(file));
		ASSERT_TRUE(in) << file;
		const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		for (std::sregex_iterator it(source.begin(), source.end(), quoted), end; it != end; ++it) {
			const std::string key = (*it)[1];
			const auto endsWith = [&key](const std::string& tail) {
				return key.size() > tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
			};
			if (!endsWith("_dismiss") && !endsWith("_dayc"))
				keys.emplace(key, std::string("named in ") + file);
		}
	}
}

TEST(SampleTexts, EveryKeyTheMailAndScreensShowHasATextInEveryLanguage) {
	CTempRoots roots;
	CPlatform platform((test::BuildFolder() + "content").c_str(), roots.Documents().c_str());
	CApp app;
	app.Init();
	const DBRef root = app.GetDatabase()->GetRoot();
	TKeys keys;
	const DBRef mails = root.ResolvePath(String("/game.sim.basecamp.mails"));
	ASSERT_GT(mails.GetChildCount(), 0);
	AddChildKeys(keys, mails, {"from", "subject", "objective", "body"});
	const DBRef stations = root.ResolvePath(String("/game.ui.basecamp_stations"));
	ASSERT_GT(stations.GetChildCount(), 0);
	AddChildKeys(keys, stations, {"display_name"});
	// The command centre's gauges show the factions' names.
	const DBRef factions = root.ResolvePath(String("/game.sim.basecamp.factions"));
	ASSERT_GT(factions.GetChildCount(), 0);
	AddChildKeys(keys, factions, {"display_name"});
	AddDirectorKeys(keys);
	// The event cards: each deck's titles and texts, its options' captions.
	for (const char* deck : {"travel_events", "camp_events", "loot_events", "mia_events"}) {
		const DBRef cards = root.ResolvePath(String("/game.sim.world_map.events.") + deck);
		ASSERT_GT(cards.GetChildCount(), 0) << deck;
		AddChildKeys(keys, cards, {"title", "description", "engage_title", "engage_description", "avoid_title",
									  "avoid_description", "category"});
	}
	// The drills no deck draws still show their category on their card.
	AddChildKeys(keys, root.ResolvePath(String("/game.sim.world_map.events.drill_events")), {"category"});
	// The cards the campaign makes itself name their category in its code.
	for (const char* category : {"squad_break", "incapacitated", "drop_point", "poi", "mission", "mia"})
		keys.emplace(category, "an event card's category");
	// A card's heading names why the event happened.
	for (const char* reason : {"event_random_encounter", "event_travel", "event_camp", "event_arrived",
			 "event_break", "event_incapacitated", "event_squad_lost", "event_searching", "event_investigating",
			 "incapacitated", "concluded"})
		keys.emplace(reason, "an event card's heading");
	ASSERT_TRUE(keys.count("evt_road_ambush"));
	ASSERT_TRUE(keys.count("loot"));
	ASSERT_TRUE(keys.count("mail_story_relay_objective"));
	ASSERT_TRUE(keys.count("hint_hq_mail_1"));

	CLocaleManager& locale = app.GetLocaleManager();
	ASSERT_GT(locale.GetLanguageCount(), 1u);
	for (UI32 i = 0; i < locale.GetLanguageCount(); ++i) {
		const String id = locale.GetLanguageID(i);
		ASSERT_TRUE(locale.SetLanguage(id, false)) << id.GetText();
		for (const auto& [key, where] : keys)
			EXPECT_TRUE(locale.HasString(String(key.c_str())))
				<< "\"" << key << "\" (" << where << ") has no text in lang/" << id.GetText() << ".hxx";
	}
}

} // namespace
} // namespace vorn
