// The level texts the game and the tests read: the base camp's stage and
// the level fixtures load without a report, and the stage's environment
// holds its look as the node classes that the world reads.
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/Platform.h"
#include "game/world/EnvironmentNodes.h"
#include "game/world/level/GameLocator.h"
#include "tests/TestPaths.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

TSmartPtr<CDatabase> MakeLevelDatabase() {
	TSmartPtr<CDatabase> spDb = test::MakeWorldDatabase();
	spDb->GetRoot().Rename("SG");
	RegisterGameWorldNodeTypes(*spDb);
	RegisterGameLocatorKinds(*spDb);
	return spDb;
}

const String s_strNone;

template <class T> T* As(const DBRef& node) {
	return node.GetNode() && IsKindOf(node.GetNode(), &T::s_ClassDesc) ? static_cast<T*>(node.GetNode()) : nullptr;
}

} // namespace

TEST(LevelContent, TheLevelFixturesReadWithoutAReport) {
	CPlatform platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world"));
	for (const char* name : {"bare", "signals", "locators", "border_one", "border_two", "wind", "patrol"}) {
		SCOPED_TRACE(name);
		TSmartPtr<CDatabase> spDb = MakeLevelDatabase();
		I32 reports = -1;
		const std::string path = std::string("levels/") + name + ".hxx";
		ASSERT_EQ(spDb->LoadTextInto(path.c_str(), spDb->GetRoot(), &reports), 1);
		EXPECT_EQ(reports, 0);
		EXPECT_TRUE(spDb->GetRoot().FindChild("level").IsValid());
	}
	CDBConsole::FreeLexicons();
}

TEST(LevelContent, TheBaseCampStageHoldsItsLookAsEnvironmentNodes) {
	CPlatform platform(test::SourcePath("/data/bar/missions"), test::SourcePath("/data/bar/missions"));
	TSmartPtr<CDatabase> spDb = MakeLevelDatabase();
	I32 reports = -1;
	ASSERT_EQ(spDb->LoadTextInto("data/exported/Basecamp/basecamp.hxx", spDb->GetRoot(), &reports), 1);
	EXPECT_EQ(reports, 0);
	const DBRef environment = spDb->GetRoot().ResolvePath("/game.mission.environment");
	ASSERT_TRUE(environment.IsValid());

	// Two entries of the ground floor, each an outdoors and an indoors time of day.
	const DBRef floor = environment.ResolvePath("timeofday.ground_floor");
	ASSERT_EQ(floor.GetChildCount(), 2);
	for (I32 i = 0; i < 2; ++i) {
		const CDBTimeOfDay* pOutdoors = As<CDBTimeOfDay>(floor.GetChild(i).FindChild("outdoors"));
		const CDBTimeOfDay* pIndoors = As<CDBTimeOfDay>(floor.GetChild(i).FindChild("indoors"));
		ASSERT_TRUE(pOutdoors && pIndoors) << i;
		EXPECT_GT(pOutdoors->GetValues().m_fDuration, 0.0f);
		EXPECT_EQ(pOutdoors->GetValues().m_fDuration, pIndoors->GetValues().m_fDuration);
	}
	// The dusk entry names the storm, whose flashes are time-of-day records.
	const DBRef lightning = floor.GetChild(1).FollowLink("lightning", DBRef());
	ASSERT_TRUE(lightning.IsValid());
	EXPECT_EQ(lightning.GetReal("sound_delay", 0), 2.0f);
	EXPECT_EQ(lightning.GetVec2("time", Vec2f(0, 0)), Vec2f(5, 15));
	EXPECT_TRUE(lightning.FollowLink("sound", DBRef()).IsValid());
	ASSERT_EQ(lightning.GetChildCount(), 2);
	for (I32 i = 0; i < 2; ++i)
		EXPECT_NE(As<CDBTimeOfDay>(lightning.GetChild(i)), nullptr) << i;

	EXPECT_NE(As<CDBFoliage>(environment.FindChild("foliage")), nullptr);
	EXPECT_NE(As<CDBVerticalGradient>(environment.FindChild("verticalgradient")), nullptr);
	const CDBSplatParams* pSplat = As<CDBSplatParams>(environment.FindChild("splatmapparams"));
	ASSERT_NE(pSplat, nullptr);
	EXPECT_EQ(pSplat->GetWuv(), 0.25f);
	EXPECT_TRUE(environment.FindChild("backdrop").IsValid());
	EXPECT_STREQ(environment.GetString("default_audio_preset", s_strNone).GetText(), "outdoor");
	EXPECT_TRUE(spDb->GetRoot().ResolvePath("/edit.brush").IsValid());

	// The start point's definition marks a place only.
	const DBRef start = spDb->GetRoot().ResolvePath("/game.mission.locators.startpoint");
	ASSERT_TRUE(start.IsValid());
	EXPECT_STREQ(AsGameLocator(start)->GetDef().GetString("type", s_strNone).GetText(), "StartPoint");
	CDBConsole::FreeLexicons();
}
