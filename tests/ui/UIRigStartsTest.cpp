// Every rig starts the game on its own database: the sources' scans are
// shared by the cases of one process, but what a case writes into the nodes
// they built is gone for the next case. The two cases run in this order in
// one process, as the whole program's run and its batches run them.
#include "engine/db/Database.h"
#include "game/app/App.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr const char* kStyleName = "/game.ui.styles.title_difficulty_easy";
constexpr const char* kPlayer = "/platform.gamesvc.players.G_1001";
const String kNone;

DBRef Root(CUIRig& rig) { return rig.App().GetDatabase()->GetRoot(); }

TEST(UIRigStarts, ACaseWritesIntoTheNodesTheSourcesBuilt) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const DBRef style = Root(rig).ResolvePath(kStyleName);
	ASSERT_EQ(std::string(style.GetString("col_name", kNone).GetText()), "white");
	style.SetString("col_name", "written");
	style.CreateChild("node", "written_child");
	DBRef player = Root(rig).ResolvePath(kPlayer);
	ASSERT_TRUE(player.IsValid());
	player.Delete(true);
	EXPECT_FALSE(Root(rig).ResolvePath(kPlayer).IsValid());
}

TEST(UIRigStarts, TheNextCaseReadsTheSourcesAsTheyAre) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	const DBRef style = Root(rig).ResolvePath(kStyleName);
	EXPECT_EQ(std::string(style.GetString("col_name", kNone).GetText()), "white");
	EXPECT_FALSE(style.FindChild("written_child").IsValid());
	EXPECT_EQ(std::string(Root(rig).ResolvePath(kPlayer).GetString("alias", kNone).GetText()), "Vasquez");
}

} // namespace
