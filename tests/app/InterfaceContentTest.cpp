// What the gameplay interfaces find in the sample content at start-up: the
// base camp's stations as definitions with the hint keys the tutorial
// writes, the styles they open screens with, the menu's focus sound, and
// the popup and day texts in every language.
#include "engine/core/io/FileDevice.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/ui/basecamp/BaseCampStation.h"
#include "tests/app/VornRun.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(InterfaceContent, StationsStylesSoundsAndTextsAreThereFromTheStart) {
	CTempRoots roots;
	CPlatform platform((test::BuildFolder() + "content").c_str(), roots.Documents().c_str());
	CApp app;
	app.Init();
	const DBRef root = app.GetDatabase()->GetRoot();

	const DBRef stations = root.ResolvePath("/game.ui.basecamp_stations");
	ASSERT_TRUE(stations.IsValid());
	EXPECT_EQ(stations.GetChildCount(), 7);
	const String unset("unset");
	for (const char* name : {"recruitment", "barracks", "armory", "hospital", "treatment", "headquarter", "deployment"}) {
		const DBRef station = stations.FindChild(name);
		ASSERT_TRUE(station.IsValid()) << name;
		EXPECT_EQ(station.GetString("tutorial_hint", unset), String("")) << name;
		EXPECT_EQ(station.GetString("button_hint", unset), String("")) << name;
		EXPECT_TRUE(station.HasParameter("tutorial_hint_sticky")) << name;
		EXPECT_FALSE(station.GetBool("tutorial_hint_sticky", true)) << name;
	}
	// Every station is a definition; three of them own objects of the camp's
	// level by upgrade kind, with one name pattern per level (the armory its
	// one shed at every level).
	const struct {
		const char* name;
		I32 kind;
		I32 levels;
		const char* icon;
	} defs[] = {
		{"headquarter", BASECAMP_LEVEL_EFFICIENCY, 3, "ICON_STRUCTURE_COMMAND"},
		{"barracks", BASECAMP_LEVEL_CAPACITY, 3, "ICON_STRUCTURE_BARRACKS"},
		{"recruitment", BASECAMP_LEVEL_NONE, 0, "ICON_STRUCTURE_RECRUIT"},
		{"armory", BASECAMP_LEVEL_EFFICIENCY, 3, "ICON_STRUCTURE_ARMORY"},
	};
	for (const auto& d : defs) {
		const DBRef station = stations.FindChild(d.name);
		CDBNode* pNode = station.GetNode();
		ASSERT_TRUE(pNode && IsKindOf(pNode, &DBBaseCampStationDef::s_ClassDesc)) << d.name;
		auto* pDef = static_cast<DBBaseCampStationDef*>(pNode);
		EXPECT_EQ(pDef->GetLevelKind(), d.kind) << d.name;
		EXPECT_EQ(station.GetChildCount(), d.levels) << d.name;
		if (d.icon) {
			EXPECT_FALSE(pDef->GetDisplayName().IsEmpty()) << d.name;
			EXPECT_EQ(station.GetString("icon_s", unset), String(d.icon)) << d.name;
		}
	}
	EXPECT_TRUE(stations.FindChild("barracks").GetBool("hud_show_occupancy", false));
	EXPECT_EQ(stations.FindChild("headquarter").FindChild("level_2").GetString("objects", unset), String("hq_*2*"));
	for (const char* style : {"/game.ui.styles.operative_sheet", "/game.ui.styles.dialog", "/game.ui.styles.station_view"})
		EXPECT_TRUE(root.ResolvePath(style).IsValid()) << style;

	const DBRef samples = root.ResolvePath("/samples");
	EXPECT_TRUE(samples.GetBool("load_at_init", false));
	const DBRef next = samples.FindChild("MENU_next");
	ASSERT_TRUE(next.IsValid());
	const String& url = next.GetString("url", unset);
	ASSERT_TRUE(url.StartsWith("file:")) << url.GetText();
	EXPECT_TRUE(platform.GetFileDevice()->Exists(url.GetText() + 5, 0)) << url.GetText(); // in data.bar

	CLocaleManager& locale = app.GetLocaleManager();
	ASSERT_GT(locale.GetLanguageCount(), 0u);
	for (UI32 i = 0; i < locale.GetLanguageCount(); ++i) {
		const String id = locale.GetLanguageID(i);
		ASSERT_TRUE(locale.SetLanguage(id, false)) << id.GetText();
		for (const char* key : {"ui_yes", "ui_no", "gen_day"}) {
			SLocString text(key);
			EXPECT_TRUE(text.HasSource()) << id.GetText() << " " << key;
		}
	}
	ASSERT_TRUE(locale.SetLanguage(String("de"), false));
	SLocString day("gen_day");
	EXPECT_TRUE(day.GetString() == StringW(u"Tag %d"));
}

} // namespace
} // namespace vorn
