#include "engine/db/DBRef.h"

#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {

// A node class that gives no CreateNew of its own: it cannot be copied.
class CTestUncopyableNode : public CDBNode {
	VORN_DECLARE_CLASS()
};
VORN_DEFINE_CLASS(CTestUncopyableNode, CDBNode);

namespace {

// The tree most tests walk: SG { game { sim { basecamp } ui } }.
class DBRefTest : public ::testing::Test {
protected:
	void SetUp() override {
		m_spDatabase = new CDatabase();
		m_Root = m_spDatabase->GetRoot();
		ASSERT_TRUE(m_Root.Rename("SG"));
		m_Game = m_Root.GetOrCreateChild("game");
		m_Sim = m_Game.GetOrCreateChild("sim");
		m_Basecamp = m_Sim.GetOrCreateChild("basecamp");
		m_Ui = m_Game.GetOrCreateChild("ui");
	}

	static std::string Url(const DBRef& ref) {
		DBUrl url;
		if (!ref.GetUrl(url))
			return "(none)";
		return url.ToString().GetText();
	}

	static std::string Names(const DBRef& ref) {
		std::string out;
		for (I32 i = 0; i < ref.GetChildCount(); ++i)
			out += std::string(i ? "," : "") + ref.GetChild(i).GetName().GetText();
		return out;
	}

	TSmartPtr<CDatabase> m_spDatabase;
	DBRef m_Root, m_Game, m_Sim, m_Basecamp, m_Ui;
};

TEST_F(DBRefTest, ResolvesPathsFromANode) {
	struct {
		const char* path;
		const DBRef* from;
		const DBRef* expected; // null: no node
	} const cases[] = {
		{"/", &m_Basecamp, &m_Root},
		{".", &m_Sim, &m_Sim},
		{"..", &m_Sim, &m_Game},
		{"..", &m_Root, nullptr},
		{"", &m_Sim, nullptr},
		{"/game.sim.basecamp", &m_Ui, &m_Basecamp},
		{"/GAME.Sim", &m_Root, &m_Sim},
		{"sim.basecamp", &m_Game, &m_Basecamp},
		{"..ui", &m_Sim, &m_Ui},
		{"sim..ui", &m_Game, &m_Ui},
		{"/game.nothing", &m_Root, nullptr},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.path);
		const DBRef found = c.from->ResolvePath(c.path);
		EXPECT_EQ(found.Get(), c.expected ? c.expected->Get() : nullptr);
	}
	EXPECT_TRUE(DBRef().ResolvePath("/").IsNull());

	// A node literally named ".." is no parent step and no path reaches it.
	DBRef dots = m_Sim.GetOrCreateChild("x");
	dots.GetNode()->SetName("..");
	EXPECT_TRUE(m_Sim.ResolvePath("x").IsNull());
	EXPECT_EQ(m_Sim.ResolvePath("....").Get(), m_Root.Get());

	// A copy belongs to no database: absolute paths fail, relative ones work.
	const DBRef copy = m_Game.Clone();
	ASSERT_TRUE(copy.IsValid());
	EXPECT_EQ(copy.GetDatabase(), m_spDatabase.Get()); // the copied link
	copy.GetNode()->SetDatabase(nullptr);
	EXPECT_TRUE(copy.ResolvePath("/game").IsNull());
	EXPECT_STREQ(copy.ResolvePath("sim.basecamp").GetName().GetText(), "basecamp");
}

TEST_F(DBRefTest, BuildsAbsolutePaths) {
	EXPECT_EQ(Url(m_Sim), "/game.sim");
	EXPECT_EQ(Url(m_Root), "/");
	EXPECT_EQ(std::string(DBUrl(m_Basecamp).ToString().GetText()), "/game.sim.basecamp");

	// Taken out of the tree: the path starts at the top of what was taken.
	DBRef sim = m_Sim;
	DBRef removed = sim.RemoveFromParent();
	EXPECT_EQ(Url(m_Basecamp), "/sim.basecamp");
	m_Game.AddChild(removed, false);

	DBRef unnamed = m_Sim.GetOrCreateChild("node");
	EXPECT_EQ(Url(unnamed), "(none)");

	// Until the application names the root, no node has a path.
	m_Root.GetNode()->SetName(nullptr);
	EXPECT_EQ(Url(m_Sim), "(none)");
	EXPECT_EQ(Url(m_Root), "(none)");
	DBUrl out("/stale.path");
	EXPECT_FALSE(m_Sim.GetUrl(out));
	EXPECT_TRUE(out.IsAbsolute());
	EXPECT_EQ(out.GetComponentCount(), 0u);
}

TEST_F(DBRefTest, DetachedMeansNoParentOrNoDatabase) {
	EXPECT_TRUE(m_Root.IsDetached());
	EXPECT_FALSE(m_Basecamp.IsDetached());
	EXPECT_TRUE(DBRef().IsDetached());
	DBRef sim = m_Sim;
	DBRef removed = sim.RemoveFromParent();
	EXPECT_TRUE(removed.IsDetached());
	EXPECT_EQ(removed.GetDatabase(), m_spDatabase.Get()); // the link stays
}

TEST_F(DBRefTest, AddChildRefusesCyclesAndMovesOrMerges) {
	// Onto itself or a descendant: refused, nothing changes.
	EXPECT_FALSE(m_Sim.AddChild(m_Game, false));
	EXPECT_FALSE(m_Basecamp.AddChild(m_Game, true));
	EXPECT_FALSE(m_Game.AddChild(m_Game, false));
	EXPECT_EQ(Names(m_Game), "sim,ui");
	EXPECT_EQ(m_Game.GetParent().Get(), m_Root.Get());

	// A node with another parent moves.
	EXPECT_TRUE(m_Ui.AddChild(m_Basecamp, false));
	EXPECT_EQ(Names(m_Sim), "");
	EXPECT_EQ(m_Basecamp.GetParent().Get(), m_Ui.Get());

	// With merge, a namesake takes the node's content; the node stays put.
	DBRef other = m_Root.GetOrCreateChild("other");
	DBRef incoming = other.GetOrCreateChild("Basecamp");
	incoming.SetI32("hp", 7);
	incoming.GetOrCreateChild("tent");
	EXPECT_TRUE(m_Ui.AddChild(incoming, true));
	EXPECT_EQ(incoming.GetParent().Get(), other.Get());
	EXPECT_EQ(m_Basecamp.GetI32("hp", 0), 7);
	EXPECT_EQ(Names(m_Basecamp), "tent");
	EXPECT_EQ(Names(m_Ui), "basecamp");
}

TEST_F(DBRefTest, CreatesChildrenByTypeAndName) {
	// A type name appends a new unnamed node every time.
	const DBRef a = m_Ui.GetOrCreateChild("node");
	const DBRef b = m_Ui.GetOrCreateChild("NODE");
	EXPECT_NE(a.Get(), b.Get());
	EXPECT_TRUE(a.GetName().IsEmpty());
	// Any other name: got or created as a plain node.
	const DBRef menu = m_Ui.GetOrCreateChild("menu");
	EXPECT_EQ(m_Ui.GetOrCreateChild("Menu").Get(), menu.Get());
	EXPECT_EQ(m_Ui.GetChildCount(), 3);
	EXPECT_EQ(menu.GetDatabase(), m_spDatabase.Get());

	// CreateChild returns an existing child whatever its type.
	const DBRef leaf = m_Ui.CreateChild("leaf", "panel");
	ASSERT_TRUE(leaf.IsValid());
	EXPECT_TRUE(IsKindOf(leaf.Get(), &CDBLeafNode::s_ClassDesc));
	EXPECT_EQ(m_Ui.CreateChild("node_greater", "panel").Get(), leaf.Get());
	EXPECT_TRUE(m_Ui.CreateChild("no_such_type", "x").IsNull());
	EXPECT_TRUE(m_Ui.CreateChild("int", "x").IsNull()); // a value kind is no node
	EXPECT_EQ(m_Ui.CreateChild("node", "..").Get(), m_Game.Get());
	EXPECT_TRUE(m_Root.CreateChild("node", "..").IsNull());

	// Copies of a template node, one per name; an existing name is returned.
	m_Basecamp.SetI32("beds", 4);
	const DBRef copy = m_Ui.CreateFromTemplate("/game.sim.basecamp", "camp2");
	ASSERT_TRUE(copy.IsValid());
	EXPECT_EQ(copy.GetParent().Get(), m_Ui.Get());
	EXPECT_EQ(copy.GetI32("beds", 0), 4);
	EXPECT_EQ(m_Ui.CreateFromTemplate("/game.sim.basecamp", "CAMP2").Get(), copy.Get());
	const DBRef sameName = m_Ui.CreateFromTemplate("..sim.basecamp", nullptr);
	EXPECT_STREQ(sameName.GetName().GetText(), "basecamp");
	EXPECT_TRUE(m_Ui.CreateFromTemplate("/game.none", "x").IsNull());
}

TEST_F(DBRefTest, RemovesAndDeletes) {
	// RemoveFromParent hands the caller's count to the removed node.
	DBRef sim = m_Sim;
	const DBRef removed = sim.RemoveFromParent();
	EXPECT_TRUE(sim.IsNull());
	EXPECT_EQ(removed.Get(), m_Sim.Get());
	EXPECT_TRUE(removed.GetParent().IsNull());
	EXPECT_EQ(removed.GetChildCount(), 1);
	// Without a parent: a reference to the node, and the caller keeps its own.
	DBRef again = removed;
	EXPECT_EQ(again.RemoveFromParent().Get(), removed.Get());
	EXPECT_TRUE(again.IsValid());
	EXPECT_TRUE(DBRef().RemoveFromParent().IsNull());

	EXPECT_EQ(m_Game.RemoveChild("UI").Get(), m_Ui.Get());
	EXPECT_TRUE(m_Game.RemoveChild("ui").IsNull());
	EXPECT_EQ(m_Game.GetChildCount(), 0);

	// Delete on the root keeps everything, the reference included.
	DBRef root = m_Root;
	root.Delete(true);
	EXPECT_TRUE(root.IsValid());
	EXPECT_EQ(m_Root.GetChildCount(), 1);

	// Delete without recursion clears the links of the subtree only.
	DBRef inner = m_Basecamp.GetOrCreateChild("inner");
	m_Game.AddChild(removed, false);
	DBRef camp = m_Basecamp;
	camp.Delete(false);
	EXPECT_TRUE(camp.IsNull());
	EXPECT_EQ(m_Sim.GetChildCount(), 0);
	EXPECT_EQ(m_Basecamp.GetDatabase(), nullptr);
	EXPECT_EQ(inner.GetDatabase(), nullptr);
	EXPECT_EQ(inner.GetParent().Get(), m_Basecamp.Get());
	// With recursion the subtree is taken apart.
	m_Sim.AddChild(m_Basecamp, false);
	camp = m_Basecamp;
	camp.Delete(true);
	EXPECT_TRUE(inner.GetParent().IsNull());
	EXPECT_EQ(m_Basecamp.GetChildCount(), 0);
}

I32 AcceptsOddHp(const DBRef& child) { return child.GetI32("hp", 0) % 2; }
I32 AcceptsAll(const DBRef&) { return 1; }

TEST_F(DBRefTest, RemoveChildrenByPredicate) {
	for (I32 hp = 1; hp <= 5; ++hp)
		m_Ui.GetOrCreateChild("node").SetI32("hp", hp);
	EXPECT_EQ(m_Ui.RemoveChildren(AcceptsOddHp), 3); // neighbours removed in a row
	ASSERT_EQ(m_Ui.GetChildCount(), 2);
	EXPECT_EQ(m_Ui.GetChild(0).GetI32("hp", 0), 2);
	EXPECT_EQ(m_Ui.GetChild(1).GetI32("hp", 0), 4);
	EXPECT_EQ(m_Ui.RemoveChildren(AcceptsAll), 2);
	EXPECT_EQ(m_Game.RemoveChildren(nullptr), 2);
	EXPECT_EQ(DBRef().RemoveChildren(nullptr), 0);
}

TEST_F(DBRefTest, UniqueNamesTakeTheCounterSuffix) {
	DBRef unit = m_Ui.GetOrCreateChild("unit");
	DBRef unit1 = m_Ui.GetOrCreateChild("unit1");
	DBRef other = m_Ui.GetOrCreateChild("other");

	// No clash: the name as given, digits included.
	other.SetName("squad7", true);
	EXPECT_STREQ(other.GetName().GetText(), "squad7");

	// "unit1" is taken: "unit" is tried (taken too), then "unit" + counter.
	const UI32 counter = DBRef::GetUniqueNameCounter();
	other.SetName("unit1", true);
	EXPECT_EQ(std::string(other.GetName().GetText()), "unit" + std::to_string(counter) == "unit1"
	                                                      ? "unit" + std::to_string(counter + 1)
	                                                      : "unit" + std::to_string(counter));
	EXPECT_GT(DBRef::GetUniqueNameCounter(), counter);

	// The base alone when it is free.
	unit.SetName("camp", false);
	other.SetName("unit1", true);
	EXPECT_STREQ(other.GetName().GetText(), "unit");

	// Without the flag, duplicates are allowed.
	other.SetName("unit1", false);
	EXPECT_STREQ(other.GetName().GetText(), "unit1");

	// Rename refuses a name a sibling (or the node itself) has.
	EXPECT_FALSE(unit1.Rename("UNIT1"));
	EXPECT_FALSE(unit1.Rename("camp"));
	EXPECT_TRUE(unit1.Rename("depot"));
	EXPECT_FALSE(DBRef().Rename("x"));
}

TEST_F(DBRefTest, CloneNeedsCreateNew) {
	m_Sim.SetI32("hp", 3);
	const DBRef copy = m_Sim.Clone();
	ASSERT_TRUE(copy.IsValid());
	EXPECT_NE(copy.Get(), m_Sim.Get());
	EXPECT_TRUE(copy.GetParent().IsNull());
	EXPECT_EQ(copy.GetI32("hp", 0), 3);
	EXPECT_EQ(Names(copy), "basecamp");

	const DBRef uncopyable(new CTestUncopyableNode());
	EXPECT_TRUE(uncopyable.Clone().IsNull());
	EXPECT_TRUE(DBRef().Clone().IsNull());
}

TEST_F(DBRefTest, NavigatesAndCollects) {
	EXPECT_TRUE(m_Game.GetChild(-1).IsNull());
	EXPECT_TRUE(m_Game.GetChild(2).IsNull());
	I32 index = -1;
	EXPECT_TRUE(m_Game.GetChildIndex(m_Ui, index));
	EXPECT_EQ(index, 1);
	EXPECT_FALSE(m_Game.GetChildIndex(m_Basecamp, index));
	EXPECT_EQ(m_Game.FindChild("..").Get(), m_Root.Get());
	EXPECT_TRUE(m_Game.FindChild(static_cast<const char*>(nullptr)).IsNull());
	EXPECT_STREQ(DBRef().GetName().GetText(), "");
	EXPECT_EQ(DBRef().GetChildCount(), 0);

	m_Sim.SetString("tag", "Red");
	m_Basecamp.SetString("tag", "red");
	m_Ui.SetI32("tag", 1);
	m_Basecamp.SetBool("load", true);
	m_Ui.SetBool("load", false);
	TArray<DBRef> found;
	m_Root.CollectByString("tag", "RED", found);
	ASSERT_EQ(found.GetCount(), 2u);
	EXPECT_EQ(found[0].Get(), m_Sim.Get()); // pre-order
	EXPECT_EQ(found[1].Get(), m_Basecamp.Get());
	found.RemoveAll();
	m_Game.CollectByString("tag", "", found); // missing and non-string count as empty
	EXPECT_EQ(found.GetCount(), 2u);
	found.RemoveAll();
	m_Root.CollectByBool("load", false, found); // only nodes that have it
	ASSERT_EQ(found.GetCount(), 1u);
	EXPECT_EQ(found[0].Get(), m_Ui.Get());

	const DBConstRef constGame(m_Game);
	EXPECT_EQ(constGame.FindChild("SIM").Get(), m_Sim.Get());
	EXPECT_EQ(constGame.Resolve(DBUrl("/game.ui")).Get(), m_Ui.Get());
	EXPECT_EQ(constGame.GetChildCount(), 2);
	DBUrl url;
	EXPECT_TRUE(constGame.GetChild(0).GetUrl(url));
	EXPECT_STREQ(url.ToString().GetText(), "/game.sim");
}

class CTestEngineApp : public CEngineGameApp {
public:
	explicit CTestEngineApp(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}
	CDatabase* GetDatabase(const char*) override { return m_pDatabase; }
	CDatabase* m_pDatabase;
};

TEST_F(DBRefTest, EngineAppResolvesFromItsDatabaseRoot) {
	EXPECT_TRUE(CEngineGameApp::GetDBRef("/game").IsNull()); // no application yet
	CTestEngineApp app(m_spDatabase);
	EXPECT_EQ(EngineApp(), &app);
	EXPECT_EQ(CEngineGameApp::GetDBRef("/game.sim").Get(), m_Sim.Get());
	EXPECT_EQ(CEngineGameApp::GetDBRef("game.sim").Get(), m_Sim.Get()); // relative: from the root too
	EXPECT_TRUE(CEngineGameApp::GetDBRef("").IsNull());
	EXPECT_TRUE(CEngineGameApp::GetDBRef(nullptr).IsNull());
}

TEST_F(DBRefTest, TheGameIdIsThePlatformNodesGameUid) {
	CTestEngineApp app(m_spDatabase);
	EXPECT_EQ(app.GetGameUID(), 0u); // no "platform" node
	DBRef platform = m_spDatabase->GetRoot().CreateChild("node", "platform");
	EXPECT_EQ(app.GetGameUID(), 0u); // no "game_uid"
	platform.SetUI32("game_uid", 0x1234);
	EXPECT_EQ(app.GetGameUID(), 0x1234u);
}

} // namespace
} // namespace vorn
