// CSV tables: a data section made into a table node with one node per row
// and a parameter per cell, table types and template copies, node columns,
// quoted cells, commas outside sections, refused table names, and the raw
// string cell that reads past the end of its line.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/DBNode.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

class CsvTest : public ::testing::Test {
protected:
	CsvTest() : m_platform(vorn::test::SourcePath("/tests/fixtures/db"), vorn::test::SourcePath("/tests/fixtures/db")), m_console(&m_db, 0) {
		m_listener.Subscribe(m_console.m_output, this, &CsvTest::OnText);
		m_console.Execute("template item_def = \"ITEM\" { string label; int cost }\n"
						  "node templates { node base { int weight = 3; leaf part } node gun { int rounds = 6 } }\n"
						  "node game { node keep }");
		EXPECT_EQ(m_output, "");
	}
	void TearDown() override { CDBConsole::FreeLexicons(); }

	void OnText(String& text) { m_output += text.GetText(); }
	// The text as a CSV file; what the console wrote.
	std::string Csv(const std::string& text) {
		m_output.clear();
		CConstBufferStream stream(text.data(), UI32(text.size()));
		m_console.RunStream(&stream, false, "t.csv", 1);
		return m_output;
	}
	DBRef At(const char* path) const { return m_db.GetRoot().ResolvePath(path); }

	CPlatform m_platform;
	CDatabase m_db;
	CDBConsole m_console;
	TEventListener<String> m_listener;
	std::string m_output;
};

const String kNone("(none)");

std::string Kind(const DBRef& node) {
	const CDBNode* pNode = node.GetNode();
	return pNode && pNode->GetCreator() ? pNode->GetCreator()->GetTypeName() : "";
}

} // namespace

TEST_F(CsvTest, ADataSectionMakesOneNodePerRowAndRunsAgainFromScratch) {
	for (int run = 0; run < 2; ++run) {
		SCOPED_TRACE(run);
		m_output.clear();
		m_console.ExecuteFile("items.csv", false);
		EXPECT_EQ(m_output, "");
		EXPECT_FALSE(m_console.IsCsvSectionOpen());

		const DBRef rifle = At("/game.items.rifle");
		EXPECT_EQ(Kind(rifle), "item_def");
		EXPECT_EQ(rifle.GetString("label", kNone), String("Rifle and more"));
		EXPECT_EQ(rifle.GetI32("cost", 0), 100);
		// A quoted raw cell: commas kept, doubled quotes single.
		EXPECT_EQ(At("/game.items.knife").GetString("label", kNone), String("Sharp, \"small\""));
		EXPECT_EQ(At("/game.items.knife").GetI32("cost", 0), 5);
		EXPECT_EQ(At("/game.items").GetChildCount(), 2);

		// One table, made anew; the rest of the parent stays.
		EXPECT_EQ(At("/game").GetChildCount(), 2);
		EXPECT_TRUE(At("/game.keep").IsValid());
		// After "#end" commas end statements.
		EXPECT_TRUE(At("/after_table").IsValid());
		EXPECT_TRUE(At("/second").IsValid());
	}
}

TEST_F(CsvTest, QuotedCellsOfValueColumnsDeliverEveryToken) {
	EXPECT_EQ(Csv("#data,,game.t\n,vec2,int\n,pos,n\n\nrow,\"1, 2\",\"7\"\n#end\n"), "");
	const Vec2f pos = At("/game.t.row").GetVec2("pos", Vec2f(0, 0));
	EXPECT_EQ(pos.x, 1.0f);
	EXPECT_EQ(pos.y, 2.0f);
	EXPECT_EQ(At("/game.t.row").GetI32("n", 0), 7);
}

TEST_F(CsvTest, TableTypesNodeColumnsAndUnknownRowTypes) {
	// A node type for the table and a type for the rows that the database
	// does not know: the rows become plain named nodes.
	EXPECT_EQ(Csv("#data,leaf,game.t\nnosuch,int\n,n\n\na,1\n#end\n"), "");
	EXPECT_EQ(Kind(At("/game.t")), "leaf");
	EXPECT_EQ(Kind(At("/game.t.a")), "node");
	EXPECT_EQ(At("/game.t.a").GetI32("n", 0), 1);

	// A template copy for the table; node columns merge a node or add a
	// named copy of it.
	EXPECT_EQ(Csv("#data,</templates.gun>,game.u\n,/templates,/templates\n,,look\n\nr,base,gun\n#end\n"), "");
	EXPECT_EQ(At("/game.u").GetI32("rounds", 0), 6);
	const DBRef r = At("/game.u.r");
	EXPECT_EQ(r.GetI32("weight", 0), 3);
	EXPECT_TRUE(r.FindChild("part").IsValid());
	EXPECT_EQ(r.FindChild("look").GetI32("rounds", 0), 6);
	EXPECT_TRUE(At("/templates.gun").IsValid());

	// Variable columns read raw text into a statement named by the column.
	EXPECT_EQ(Csv("#data,,game.v\n,string,$node,int\n,s,child,n\n\nr,a b,x y,1\n#end\n"), "");
	EXPECT_EQ(At("/game.v.r").GetString("s", kNone), String("a b"));
	EXPECT_TRUE(At("/game.v.r.child").IsValid());
}

TEST_F(CsvTest, ATableWithoutParentOrWithABadNameIgnoresItsRows) {
	struct SCase {
		const char* header;
		const char* output;
	};
	const SCase cases[] = {
		{"#data,,nope.t", ""},
		// ".." would name the parent itself and take it down with its subtree.
		{"#data,,game..", " error DBCONSOLE: Table ignored! - Bad table name 'game..'.\r\n"},
		{"#data,,/game..", " error DBCONSOLE: Table ignored! - Bad table name '/game..'.\r\n"},
		{"#data,,..", " error DBCONSOLE: Table ignored! - Bad table name '..'.\r\n"},
		{"#data,,.", " error DBCONSOLE: Table ignored! - Bad table name '.'.\r\n"},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.header);
		const std::string output = Csv(std::string(c.header) + "\n,int\n,n\n\nrow,1\n#end\n");
		EXPECT_EQ(output, *c.output ? std::string("t.csv(1) :") + c.output : std::string());
		EXPECT_TRUE(At("/game.keep").IsValid());
		EXPECT_TRUE(At("/templates.base").IsValid());
		EXPECT_FALSE(At("/game.row").IsValid());
		EXPECT_FALSE(m_console.IsCsvSectionOpen());
	}
}

TEST_F(CsvTest, ARowNamedParentIsIgnoredAndLeavesTheParentAlone) {
	const std::string output = Csv("#data,,game.t\n,int\n,n\n\n..,7\nok,8\n#end\n");
	EXPECT_EQ(output, "t.csv(5) : error DBCONSOLE: Row ignored! - Bad row name '..'.\r\n");
	EXPECT_FALSE(At("/game.n").IsValid());
	EXPECT_TRUE(At("/game.keep").IsValid());
	EXPECT_EQ(At("/game.t.ok").GetI32("n", -1), 8);
}

TEST_F(CsvTest, ARawLastCellReadsTheEndLineAsACell) {
	// The raw-text group does not end at a line end, so "#end" becomes the
	// first cell of the next row and the section stays open; the file ends
	// inside the group.
	EXPECT_EQ(Csv("#data,,game.t\n,int,string\n,n,s\n\nrow,1,text\n#end\nnode outside\n"),
		"t.csv(5) : warning DBCONSOLE: Unterminated string! - The rest of the file was ignored.\r\n");
	EXPECT_EQ(At("/game.t.row").GetString("s", kNone), String("text"));
	EXPECT_TRUE(At("/game.t").FindChild("#end").IsValid());
	EXPECT_FALSE(At("/outside").IsValid());
	EXPECT_TRUE(m_console.IsCsvSectionOpen());
	// The next CSV file starts without it.
	m_console.ExecuteFile("items.csv", false);
	EXPECT_FALSE(m_console.IsCsvSectionOpen());
	EXPECT_TRUE(At("/game.items.rifle").IsValid());
}
