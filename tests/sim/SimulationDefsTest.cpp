// Settings and definition lookups: balance rows by severity, typed lookups,
// lazy references kept per simulation and found again in a new database,
// and the gameplay log's file name.
#include "SimulationWorld.h"

#include "game/sim/host/GameplayLogger.h"
#include "game/sim/host/SimAppHost.h"
#include "game/sim/SimDisplayText.h"
#include "game/sim/content/SimItem.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Checks how the simulation finds its definitions: balance rows by severity, lookups that test a
// node's class, display texts with their fallbacks, and campaign children made on demand. Tests
// that need a simulation build their own world, and most compare the answer with a literal value
// or with a node reached by its full path. The later tests swap the database or run several
// worlds, to show that a kept reference follows the right database.
class SimulationDefsTest : public ::testing::Test {
protected:
	// Runs after the test body's locals are destroyed, so the worlds are gone before the lexicons,
	// which are freed through a static call, disappear.
	void TearDown() override { CDBConsole::FreeLexicons(); }
};

TEST_F(SimulationDefsTest, RewardRowsBySeverity) {
	CSimulationWorld world;
	world.NewCampaign();
	// Severities 0 and 1 share the first row; 5 and above the fifth.
	const struct {
		UI32 severity;
		I32 cash;
	} rows[] = {{0, 50}, {1, 50}, {2, 75}, {4, 125}, {5, 150}, {6, 150}, {100, 150}, {0xFFFFFFFFu, 150}};
	// The fallback of -1 keeps a missing row apart from a real amount. The largest UI32 must give
	// 150: read as a signed number it would be -1 and could fall to the first row's 50.
	for (const auto& row : rows)
		EXPECT_EQ(world.Sim().GetRewardBalance(row.severity).GetI32("cash", -1), row.cash) << row.severity;
	EXPECT_TRUE(world.Sim().GetDemandBalance(1).IsNull()); // no "demands" table

	// GetBalanceValue does not clamp the severity. 0 and 6 lie outside the five rows and give 0,
	// where GetRewardBalance answers with the rows holding 50 and 150.
	EXPECT_EQ(world.Sim().GetBalanceValue(String("rewards"), 0, String("cash")), 0);
	EXPECT_EQ(world.Sim().GetBalanceValue(String("rewards"), 1, String("cash")), 50);
	EXPECT_EQ(world.Sim().GetBalanceValue(String("rewards"), 6, String("cash")), 0);
}

TEST_F(SimulationDefsTest, SettingsNameTheRewardTable) {
	CSimulationWorld world;
	world.NewCampaign("hard"); // "rewards_hard": three rows
	EXPECT_EQ(world.Sim().GetRewardBalance(3).GetI32("cash", -1), 30);
	// The upper clamp is the fifth row, not the table's last one: with three rows, severities 4
	// and 100 find nothing instead of falling back to the third row's 30.
	EXPECT_TRUE(world.Sim().GetRewardBalance(4).IsNull());
	EXPECT_TRUE(world.Sim().GetRewardBalance(100).IsNull());
}

TEST_F(SimulationDefsTest, TypedLookupsCheckTheClass) {
	CSimulationWorld world;
	// The count includes the plain "flare" node, so a loop up to GetItemCount must expect null:
	// index 1 exists but is no item, while index 2 is past the end.
	EXPECT_EQ(world.Sim().GetItemCount(), 2u);
	ASSERT_NE(world.Sim().FindItem("MEDKIT"), nullptr);
	EXPECT_EQ(world.Sim().GetItem(0), world.Sim().FindItem("medkit"));
	EXPECT_EQ(world.Sim().FindItem("flare"), nullptr); // a plain node
	EXPECT_EQ(world.Sim().GetItem(1), nullptr);
	EXPECT_EQ(world.Sim().GetItem(2), nullptr);
	EXPECT_EQ(world.Sim().FindItem("nosuch"), nullptr);
	EXPECT_EQ(world.Sim().FindClassProps("soldier"), nullptr);
	EXPECT_EQ(world.Sim().FindOperativeEffect("x"), nullptr);
}

TEST_F(SimulationDefsTest, DisplayTextsOfADefinitionNode) {
	CSimulationWorld world;
	const DBRef terms = world.m_spDb->GetRoot().GetOrCreateChild("game").GetOrCreateChild("sim")
		.GetOrCreateChild("world_map").GetOrCreateChild("title_description");
	const DBRef full = terms.GetOrCreateChild("full");
	// Each value is its own key plus "!", so a getter that reads the wrong key is caught.
	for (const char* key : {"title", "text", "ui_hints", "icon", "usage", "action_title", "action_text"})
		full.SetString(key, (std::string(key) + "!").c_str());
	const DBRef plain = terms.GetOrCreateChild("plain");
	plain.SetString("title", "T");
	plain.SetString("text", "X");
	plain.SetI32("icon", 5); // of another type: the fallback
	// Unlike "plain", which lacks the action keys and so falls back to title and text, this node
	// has them with empty values.
	const DBRef emptied = terms.GetOrCreateChild("emptied");
	emptied.SetString("title", "T");
	emptied.SetString("action_title", "");
	emptied.SetString("text", "X");
	emptied.SetString("action_text", "");

	// The id is matched ignoring case.
	const DBRef found = MakeTitleDescriptionRef("FULL");
	ASSERT_TRUE(found.IsValid());
	EXPECT_STREQ(GetNodeTitle(found).GetText(), "title!");
	EXPECT_STREQ(GetNodeText(found).GetText(), "text!");
	EXPECT_STREQ(GetNodeUIHints(found).GetText(), "ui_hints!");
	EXPECT_STREQ(GetNodeIcon(found).GetText(), "icon!");
	EXPECT_STREQ(GetNodeUsage(found).GetText(), "usage!");
	EXPECT_STREQ(GetNodeActionTitle(found).GetText(), "action_title!");
	EXPECT_STREQ(GetNodeActionText(found).GetText(), "action_text!");

	EXPECT_STREQ(GetNodeActionTitle(plain).GetText(), "T");
	EXPECT_STREQ(GetNodeActionText(plain).GetText(), "X");
	EXPECT_STREQ(GetNodeIcon(plain).GetText(), "");
	// A present, empty action text stays empty.
	EXPECT_STREQ(GetNodeActionTitle(emptied).GetText(), "");
	EXPECT_STREQ(GetNodeActionText(emptied).GetText(), "");
	// A null reference reads as empty text, also through the action title's fallback.
	EXPECT_STREQ(GetNodeTitle(DBConstRef()).GetText(), "");
	EXPECT_STREQ(GetNodeActionTitle(DBConstRef()).GetText(), "");
	EXPECT_FALSE(MakeTitleDescriptionRef("nosuch").IsValid());
	// Taken as a path, ".." could climb to the parent node; as an id it must find nothing.
	EXPECT_FALSE(MakeTitleDescriptionRef("..").IsValid());
}

TEST_F(SimulationDefsTest, CampaignChildrenAreMadeOnce) {
	CSimulationWorld world;
	EXPECT_TRUE(world.Sim().GetDeckDiscards().IsNull()); // no campaign
	world.NewCampaign();
	const DBRef discards = world.Sim().GetDeckDiscards();
	ASSERT_TRUE(discards.IsValid());
	EXPECT_EQ(world.Sim().GetDeckDiscards(), discards);
	EXPECT_EQ(world.Sim().GetUINode(), world.Sim().GetUINode());
	EXPECT_EQ(world.Node().FindChild("ui"), world.Sim().GetUINode());
	// The read-only stock creates nothing; the writable one makes "resources".
	world.Node().RemoveChild("resources");
	// The const reference selects the const GetResources, which has to answer 0 funds without
	// making the missing node.
	const ISimulation& constSim = world.Sim();
	EXPECT_EQ(constSim.GetResources().GetFunds(), 0);
	EXPECT_TRUE(world.Node().FindChild("resources").IsNull());
	EXPECT_TRUE(world.Sim().GetResources().GetAmountsRef().IsValid());
}

// An application whose database can be replaced.
class CSwapHost : public ISimAppHost {
public:
	CDatabase* GetDatabase() override { return m_pDatabase; }
	DBRef GetScenarioNode() override { return DBRef(); }
	// Not owned: the test keeps both databases alive while the host points at them.
	CDatabase* m_pDatabase = nullptr;
};

TEST_F(SimulationDefsTest, AccessorsFindTheNewNodeInAReplacedDatabase) {
	CSimulationWorld world;
	CSwapHost host;
	host.m_pDatabase = world.m_spDb;
	SetSimAppHost(&host);
	// This first lookup leaves a reference into the old database, which the accessor must drop
	// after the swap.
	const CMetaData* pOld = world.Sim().GetItemDefs().Get();
	ASSERT_NE(pOld, nullptr);

	TSmartPtr<CDatabase> spFresh(new CDatabase());
	// Node kinds are registered before the text is loaded, so that its nodes can be created with
	// their classes.
	CSimulation::RegisterNodeTypes(*spFresh);
	spFresh->LoadText("campaign.hxx");
	host.m_pDatabase = spFresh;
	const DBConstRef items = world.Sim().GetItemDefs();
	EXPECT_EQ(items.Get(), spFresh->GetRoot().ResolvePath("/game.sim.world_map.items").Get());
	// The old database is still alive here, so the two addresses can't match by reuse.
	EXPECT_NE(items.Get(), pOld);
	EXPECT_EQ(world.Sim().GetFactionDefs().Get(), spFresh->GetRoot().ResolvePath("/game.sim.basecamp.factions").Get());
	// The host is a local of this test and must be uninstalled before it goes out of scope.
	SetSimAppHost(nullptr);
}

TEST_F(SimulationDefsTest, TwoSimulationsKeepTheirOwnReferences) {
	// Each made, used and destroyed in turn: a reference left over from the
	// first would be used after it was freed.
	for (int i = 0; i < 2; ++i) {
		CSimulationWorld world;
		world.NewCampaign();
		EXPECT_EQ(world.Sim().GetItemCount(), 2u);
		EXPECT_EQ(world.Sim().GetFactionDefs().GetChildCount(), 2);
	}
	// Now both are alive at once: a reference shared between simulations would hand b the node
	// found for a.
	CSimulationWorld a, b;
	EXPECT_EQ(a.Sim().GetItemDefs().Get(), a.m_spDb->GetRoot().ResolvePath("/game.sim.world_map.items").Get());
	EXPECT_EQ(b.Sim().GetItemDefs().Get(), b.m_spDb->GetRoot().ResolvePath("/game.sim.world_map.items").Get());
}

TEST_F(SimulationDefsTest, GameplayLogPathUsesASlashAndNoColons) {
	// Only the colons of the time become dots; the blank and the dots already in the stamp stay.
	EXPECT_STREQ(CGameplayLogger::BuildPath(String("2024-01-02. 03:04.05")).GetText(), "gameplay_log/2024-01-02. 03.04.05");
	// Built disabled: a line writes nothing.
	CGameplayLogger logger;
	logger.Printf("%s", "x");
	EXPECT_FALSE(logger.IsEnabled());
}

} // namespace
} // namespace vorn
