// Choosing a game world's time of day: the floor's list under a root and its
// fall-back, the floor switches, keeping or restarting the position, the
// values of an entry, the lightning countdown and the playlist.
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "game/world/env/EnvironmentNodes.h"
#include "game/world/GameWorld.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

// Each test starts with a new world, initialised on a level that has an environment node, and a
// separate "tod" root which it fills with floor lists. Applying or selecting that root makes the
// world pick one list for its floor, and the getters then show the list, its switches and the
// values of its entries. The node types are registered before Entry creates "time_of_day"
// children, and the level must be in place before Init.
struct GameWorldEnvironment : ::testing::Test {
	GameWorldEnvironment() {
		spDb = test::MakeWorldDatabase();
		RegisterGameWorldNodeTypes(*spDb);
		level = spDb->GetRoot().GetOrCreateChild("level");
		level.GetOrCreateChild("environment");
		spWorld = MakeRef<CGameWorld>();
		EXPECT_TRUE(spWorld->Init(level));
		root = spDb->GetRoot().GetOrCreateChild("tod");
	}
	// A time-of-day entry whose "r" tells it apart.
	DBRef Entry(const DBRef& list, const char* name, Real r) {
		// The tests read "r" back as m_fDistance, so one number shows which entry was chosen.
		DBRef entry = list.CreateChild("time_of_day", name);
		entry.SetReal("r", r);
		return entry;
	}

	TSmartPtr<CDatabase> spDb;
	DBRef level;
	DBRef root;
	TSmartPtr<CGameWorld> spWorld;
};

TEST_F(GameWorldEnvironment, EachFloorNamesItsListAndAMissingOneFallsBackToTheGroundFloor) {
	root.GetOrCreateChild("floor1");
	spWorld->ApplyEnvironment(root, true);
	// Floor 0 wants "ground_floor", which is missing too.
	EXPECT_EQ(spWorld->GetTimeOfDayRoot(), root);
	EXPECT_TRUE(spWorld->GetTimeOfDay().IsNull());
	// The addresses are compared, not the contents: with no list, any index and either half must
	// give the one shared default record.
	EXPECT_EQ(&spWorld->GetTimeOfDayValues(0, 0), &STimeOfDayValues::GetDefault());
	EXPECT_EQ(&spWorld->GetTimeOfDayValues(3, 1), &STimeOfDayValues::GetDefault());

	const DBRef ground = root.GetOrCreateChild("ground_floor");
	const struct {
		I32 floor;
		// Lists exist for -1, 3 and 1. Floors -2 and 7 have none and use "ground_floor", yet
		// GetFloor must still report the number asked for.
		const char* list;
	} cases[] = {{-1, "basement1"}, {3, "floor3"}, {1, "floor1"}, {-2, "ground_floor"}, {7, "ground_floor"}};
	root.GetOrCreateChild("basement1");
	root.GetOrCreateChild("floor3");
	for (const auto& c : cases) {
		spWorld->SelectEnvironment(root, c.floor, true);
		EXPECT_EQ(spWorld->GetFloor(), c.floor);
		EXPECT_EQ(spWorld->GetTimeOfDay().GetName(), String(c.list)) << c.floor;
	}
}

TEST_F(GameWorldEnvironment, TheFloorSwitchesDefaultToTheRootsAndThenToTheirOwn) {
	const DBRef ground = root.GetOrCreateChild("ground_floor");
	spWorld->ApplyEnvironment(root, true);
	// Neither node has a key yet, so these are the built-in values.
	EXPECT_TRUE(spWorld->IsTimeOfDayLooping());
	EXPECT_FALSE(spWorld->IsFocusCameraPos());
	EXPECT_EQ(spWorld->GetShadowMin(), -30.0f);
	EXPECT_EQ(spWorld->GetShadowMax(), 60.0f);
	root.SetBool("loop", false);
	root.SetReal("shadow_min", -5.0f);
	// "shadow_min" is now on both nodes and the floor's -7 must win over the root's -5, while
	// "loop" is on the root alone and must still reach the floor.
	ground.SetReal("shadow_min", -7.0f);
	ground.SetBool("focus_camera_pos", true);
	spWorld->ApplyEnvironment(root, true);
	EXPECT_FALSE(spWorld->IsTimeOfDayLooping());
	EXPECT_TRUE(spWorld->IsFocusCameraPos());
	EXPECT_EQ(spWorld->GetShadowMin(), -7.0f);
}

TEST_F(GameWorldEnvironment, SelectingTheSameRootKeepsThePositionWhileApplyingRestartsIt) {
	root.GetOrCreateChild("ground_floor");
	// Not at once: the update blends in from the middle of the day.
	spWorld->ApplyEnvironment(root, false);
	// An index of -1 means the position has not entered the list yet.
	EXPECT_EQ(spWorld->GetTimeOfDayIndex(), -1);
	EXPECT_EQ(spWorld->GetEnvValues().m_fDuration, 0.5f);
	// Root and floor are unchanged, so even the "at once" flag must not move the position.
	spWorld->SelectEnvironment(root, 0, true);
	EXPECT_EQ(spWorld->GetTimeOfDayIndex(), -1);
	spWorld->ApplyEnvironment(root, true);
	EXPECT_EQ(spWorld->GetTimeOfDayIndex(), 0);
}

TEST_F(GameWorldEnvironment, AnEntryIndexOutOfRangeAnswersTheFirstAndPairsAnswerTheirHalf) {
	const DBRef ground = root.GetOrCreateChild("ground_floor");
	Entry(ground, "dawn", 10.0f);
	Entry(ground, "noon", 20.0f);
	const DBRef pair = ground.GetOrCreateChild("dusk");
	Entry(pair, "indoors", 30.0f);
	Entry(pair, "outdoors", 40.0f);
	spWorld->ApplyEnvironment(root, true);
	const struct {
		I32 index, indoor;
		// With three entries, 7 and -1 are out of range and give dawn's 10. Index 2 is the pair:
		// indoor 1 gives 30, while 0 and 2 both give the outdoor 40. A single entry such as noon
		// ignores the indoor value.
		Real r;
	} cases[] = {{0, 0, 10.0f}, {1, 1, 20.0f}, {7, 0, 10.0f}, {-1, 0, 10.0f}, {2, 1, 30.0f}, {2, 0, 40.0f}, {2, 2, 40.0f}};
	for (const auto& c : cases)
		EXPECT_EQ(spWorld->GetTimeOfDayValues(c.index, c.indoor).m_fDistance, c.r) << c.index << "," << c.indoor;
	// A pair without its half answers the default record.
	pair.FindChild("indoors").RemoveFromParent();
	// The outdoor half is still there, but it must not stand in for the missing one.
	EXPECT_EQ(&spWorld->GetTimeOfDayValues(2, 1), &STimeOfDayValues::GetDefault());
}

TEST_F(GameWorldEnvironment, LightningWaitsWithinItsIntervalAndNoNodeStopsIt) {
	const DBRef lightning = spDb->GetRoot().GetOrCreateChild("lightning");
	lightning.GetOrCreateChild("flash_a");
	lightning.GetOrCreateChild("flash_b");
	// A fixed seed makes the random picks below repeatable from run to run.
	GetMathDevice()->Seed(77);
	spWorld->SetLightning(lightning, true);
	const Real countdown = spWorld->GetLightningCountdown();
	EXPECT_GE(countdown, 5.0f);
	EXPECT_LT(countdown, 15.0f);
	EXPECT_GE(spWorld->GetLightningPreset(), 0);
	// The preset is an index into the node's two flashes, so it must be 0 or 1.
	EXPECT_LT(spWorld->GetLightningPreset(), 2);
	EXPECT_EQ(spWorld->GetThunderDelay(), 1.0f);
	// The same node again changes nothing.
	spWorld->SetLightning(lightning, true);
	// A second draw would hardly give exactly the same wait, so equality shows that the countdown
	// was not restarted.
	EXPECT_EQ(spWorld->GetLightningCountdown(), countdown);
	spWorld->SetLightning(DBRef(), true);
	EXPECT_EQ(spWorld->GetLightningCountdown(), 0.0f);
	EXPECT_TRUE(spWorld->GetLightning().IsNull());
}

TEST_F(GameWorldEnvironment, ThePlaylistOfTheCurrentEntryComesBeforeTheEnvironments) {
	spDb->GetRoot().GetOrCreateChild("music").GetOrCreateChild("pl_level");
	spDb->GetRoot().GetOrCreateChild("music").GetOrCreateChild("pl_dawn");
	EXPECT_TRUE(spWorld->GetPlaylist().IsNull());
	// The playlist is stored as a path from the database root, so "/music.pl_level" leads to the
	// node made above.
	level.FindChild("environment").SetString("playlist", "/music.pl_level");
	EXPECT_EQ(spWorld->GetPlaylist().GetName(), String("pl_level"));
	const DBRef ground = root.GetOrCreateChild("ground_floor");
	// The entry is added before the root is applied, so that it is the current one when the
	// playlist is asked for.
	Entry(ground, "dawn", 10.0f).SetString("playlist", "/music.pl_dawn");
	spWorld->ApplyEnvironment(root, true);
	EXPECT_EQ(spWorld->GetPlaylist().GetName(), String("pl_dawn"));
}

} // namespace
