// The splat configuration: the ground's entry under the empty code after
// one or two set-ups, a configuration without its lists, a taken code, and
// the automatic rule's defaults and values.
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "game/world/render/GameSplatManager.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

// Runs the splat manager against a small database tree held in memory. The fixture builds a game
// node with a tile material and a splat configuration, and a test adds the children it needs
// before handing the configuration to Setup. Entries are then added and read back by their 16-bit
// code, with code 0 belonging to the ground. The last test uses no manager and reads a rule node
// straight from the database.
class CSplatTestApp : public CEngineGameApp {
public:
	CDatabase* GetDatabase(const char*) override { return &m_Database; }
	CDatabase m_Database;
};

class GameSplatManagerTest : public ::testing::Test {
protected:
	GameSplatManagerTest() {
		// The node kinds go in before the tree is built, because the rule test creates an
		// "auto_splat" child and casts it to its class.
		RegisterSplatNodeKinds(m_App.m_Database);
		DBRef game = m_App.m_Database.GetRoot().CreateChild("node", "game");
		m_Material = game.CreateChild("node", "tile").CreateChild("node", "material");
		m_Config = game.CreateChild("node", "splat");
	}

	CSplatTestApp m_App;
	DBRef m_Material;
	DBRef m_Config;
};

} // namespace

TEST_F(GameSplatManagerTest, EachSetUpLeavesTheGroundsEntryAloneUnderTheEmptyCode) {
	m_Config.CreateChild("node", "list");
	DBRef rules = m_Config.CreateChild("node", "auto");
	CGameSplatManager manager;
	// The second round reuses the same manager, so entries left over from the first would push the
	// count past 1.
	for (int round = 0; round < 2; ++round) {
		ASSERT_TRUE(manager.Setup(m_Config));
		EXPECT_EQ(manager.GetSplatCount(), 1u) << round;
		const SSplatEntry* pGround = manager.FindSplat(0);
		ASSERT_TRUE(pGround) << round;
		EXPECT_EQ(pGround->m_Material, m_Material);
		EXPECT_EQ(pGround->m_afData[0], 0.0f);
		EXPECT_EQ(manager.GetConfig(), m_Config);
		EXPECT_EQ(manager.GetAuto(), rules);
		EXPECT_TRUE(manager.GetList().IsValid());
	}
	manager.Clear();
	// Clear takes the ground's entry away too, so the count is 0 here and not the 1 that Setup
	// leaves.
	EXPECT_EQ(manager.GetSplatCount(), 0u);
	EXPECT_FALSE(manager.GetConfig().IsValid());
}

TEST_F(GameSplatManagerTest, WithoutItsListsTheConfigurationStillGivesTheGroundsEntry) {
	CGameSplatManager manager;
	ASSERT_TRUE(manager.Setup(m_Config));
	EXPECT_FALSE(manager.GetList().IsValid());
	EXPECT_FALSE(manager.GetAuto().IsValid());
	ASSERT_TRUE(manager.FindSplat(0));
	// No configuration at all: the entry is still there.
	ASSERT_TRUE(manager.Setup(DBRef()));
	EXPECT_EQ(manager.GetSplatCount(), 1u);
}

TEST_F(GameSplatManagerTest, ATakenCodeKeepsItsFirstEntry) {
	CGameSplatManager manager;
	manager.Setup(m_Config);
	SSplatEntry sand;
	// The configuration node stands in as a material only because it differs from m_Material,
	// which shows later whose entry was kept.
	sand.m_Material = m_Config;
	const UI16 code = SplatCode('s', 'a');
	EXPECT_TRUE(manager.AddSplat(code, sand));
	SSplatEntry other;
	other.m_Material = m_Material;
	EXPECT_FALSE(manager.AddSplat(code, other));
	// Setup has already put the ground under code 0, so this add is refused as well.
	EXPECT_FALSE(manager.AddSplat(0, other));
	ASSERT_TRUE(manager.FindSplat(code));
	EXPECT_EQ(manager.FindSplat(code)->m_Material, m_Config);
	// The test never fills in m_usCode, so a match means the stored entry carries the code it was
	// added under.
	EXPECT_EQ(manager.FindSplat(code)->m_usCode, code);
	// The ground and the sand make 2; neither refused add counts.
	EXPECT_EQ(manager.GetSplatCount(), 2u);
	// Codes whose characters are negative as signed bytes hash like any other.
	EXPECT_TRUE(manager.AddSplat(SplatCode(char(0xE9), 'x'), sand));
	EXPECT_TRUE(manager.FindSplat(SplatCode(char(0xE9), 'x')));
}

TEST_F(GameSplatManagerTest, AnAutomaticRuleHasItsDefaultsAndTakesItsValues) {
	DBRef rule = m_Config.CreateChild("auto_splat", "grass");
	ASSERT_TRUE(rule.IsValid());
	// The static_cast below checks nothing itself, so the kind has to be confirmed first.
	ASSERT_TRUE(IsKindOf(rule.Get(), &CDBAutoSplat::s_ClassDesc));
	const CDBAutoSplat* pRule = static_cast<const CDBAutoSplat*>(rule.Get());
	EXPECT_STREQ(pRule->GetSplat().GetText(), "unknown");
	EXPECT_EQ(pRule->GetWalkDistance(), 9999.0f);
	EXPECT_EQ(pRule->GetVisibleDistance(), 9999.0f);
	EXPECT_EQ(pRule->GetId(), 0u);
	// Values are written by name through the reference and read through the pointer taken earlier,
	// so they must reach that same object.
	rule.SetReal("max_height", 2.5f);
	rule.SetString("splat", "gr");
	EXPECT_EQ(pRule->GetMaxHeight(), 2.5f);
	EXPECT_STREQ(pRule->GetSplat().GetText(), "gr");
}
