// Faction commands and the player's tag list.
#include "tests/sim/round/SimRoundWorld.h"

#include "game/sim/content/SimFaction.h"
#include "game/sim/squad/SimSquad.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Checks how tag and faction changes reach the campaign's stored records. Each test builds its own
// CSimRoundWorld, makes changes through console lines or direct Sim calls, then compares stored
// values and, for console lines, the exact transcript. A transcript is the logged lines followed
// by "=> 1" or "=> 0", so a bare result also proves that nothing was logged.
const String kNone;

std::string PlayerTags(CSimRoundWorld& w) { return w.Sim().GetPlayerTags().GetText(); }

// A bare name counts as one, and a signed number is added to the stored count: "scout2" with
// "scout-2" gives 0, which drops the entry. Changes apply from left to right, so "a,-a1,b" stores
// a1, removes it again and leaves b1.
TEST(SimPlayerTags, ChangeListsRewriteTheList) {
	struct SCase {
		const char* before;
		const char* changes;
		const char* after;
	} const cases[] = {
		{"", "scout,scout", "scout2"},
		{"scout2", "scout-2", ""},
		{"", "a,-a1,b", "b1"},
		// A removal names the stored entry with its count.
		{"scout1", "-scout", "scout1"},
		{"scout1,Mail_a2", "-scout1", "Mail_a2"},
		// Removals of entries that are not there only rewrite the list.
		{"ab, cd3 ,ab", "-zzz", "ab2,cd3"},
		{"", " , ,", ""},
	};
	for (const SCase& c : cases) {
		CSimRoundWorld w;
		w.Node().SetString("player_tags", c.before);
		w.Sim().ModifyPlayerTags(String(c.changes));
		EXPECT_EQ(c.after, PlayerTags(w)) << c.before << " + " << c.changes;
	}
}

TEST(SimPlayerTags, TagCommand) {
	CSimRoundWorld w;
	EXPECT_EQ("[SIM] INFO: Command_Tag: player tagged with scout\n=> 1\n", w.Run("sim tag player scout"));
	EXPECT_EQ("scout1", PlayerTags(w));
	EXPECT_EQ("[SIM] INFO: Command_Tag: squad tagged with hungry,hungry\n=> 1\n", w.Run("sim tag squad \"hungry,hungry\""));
	EXPECT_EQ(String("hungry2"), DBRef(w.Sim().GetSquad()).GetString("tags", kNone));
	// Another target, or a target spelled otherwise, changes nothing.
	EXPECT_EQ("=> 1\n", w.Run("sim tag Player x"));
	EXPECT_EQ("=> 1\n", w.Run("sim tag nobody x"));
	EXPECT_EQ("scout1", PlayerTags(w));
}

TEST(SimFactions, FundingAndProgressCommands) {
	CSimRoundWorld w;
	CSimFactionRef* pArmy = w.Sim().FindFaction("army");
	ASSERT_NE(nullptr, pArmy);
	EXPECT_EQ(30u, pArmy->GetFunding());
	// Funding is unsigned, so this must stop at 0 instead of wrapping around.
	EXPECT_EQ("=> 1\n", w.Run("sim funding army -999"));
	EXPECT_EQ(0u, pArmy->GetFunding());
	EXPECT_EQ("=> 1\n", w.Run("sim funding army 12"));
	EXPECT_EQ(12u, pArmy->GetFunding());
	EXPECT_EQ("=> 1\n", w.Run("sim progress army 150"));
	EXPECT_EQ(100u, pArmy->GetProgress());
	EXPECT_EQ("=> 1\n", w.Run("sim progress army -500"));
	EXPECT_EQ(0u, pArmy->GetProgress());
	// The %d must reach the log unchanged, so the name cannot serve as a format string.
	EXPECT_EQ("[SIM] ERROR: Command_Progress: invalid faction: navy%d\n=> 0\n", w.Run("sim progress \"navy%d\" 5"));
	EXPECT_EQ("[SIM] ERROR: Command_Funding: invalid faction: navy\n=> 0\n", w.Run("sim funding navy 5"));
	EXPECT_EQ(2u, w.Sim().GetFactionCount());
}

TEST(SimFactions, ExploreModeKeepsProgress) {
	CSimRoundWorld w;
	DBRef(w.m_Db.GetRoot().ResolvePath("/game.sim.progress.main")).SetBool("is_explore", true);
	w.Node().SetString("story_phase", "main");
	EXPECT_EQ("=> 1\n", w.Run("sim progress army 40"));
	// Leaving the explore phase before reading shows that the 40 was never stored, not merely
	// hidden while exploring.
	w.Node().SetString("story_phase", "");
	EXPECT_EQ(0u, w.Sim().FindFaction("army")->GetProgress());
}

TEST(SimFactions, RecordMadeOnceFromItsDefinition) {
	CSimRoundWorld w;
	// Emptying the list forces the first GetFactionRef to build the record; the second must return
	// that same object.
	w.Node().FindChild("factions").RemoveChildren(nullptr);
	CSimFactionRef* pFirst = w.Sim().GetFactionRef("army");
	ASSERT_NE(nullptr, pFirst);
	EXPECT_EQ(30u, pFirst->GetFunding());
	EXPECT_EQ(0u, pFirst->GetProgress());
	EXPECT_EQ(pFirst, w.Sim().GetFactionRef("army"));
	EXPECT_EQ(1, w.Node().FindChild("factions").GetChildCount());
	EXPECT_EQ(nullptr, w.Sim().GetFactionRef("navy"));
}

} // namespace
} // namespace vorn
