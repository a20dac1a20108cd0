// Conditional blocks and imports: "@ifdef"/"@ifndef" by a parameter's value
// with nested and mismatched blocks, and "#import" from the import folder,
// which returns to the importing source's nodes and shares its blocks.
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

class ConsoleCondTest : public ::testing::Test {
protected:
	ConsoleCondTest() : m_console(&m_db, 0) {
		m_listener.Subscribe(m_console.m_output, this, &ConsoleCondTest::OnText);
	}
	void TearDown() override { CDBConsole::FreeLexicons(); }

	void OnText(String& text) { m_output += text.GetText(); }
	std::string Run(const char* text) {
		m_output.clear();
		m_console.Execute(text);
		return m_output;
	}
	DBRef At(const char* path) const { return m_db.GetRoot().ResolvePath(path); }

	CDatabase m_db;
	CDBConsole m_console;
	TEventListener<String> m_listener;
	std::string m_output;
};

// Imports read the text sources of tests/fixtures/db.
class ConsoleImportTest : public ConsoleCondTest {
protected:
	ConsoleImportTest() : m_platform(vorn::test::SourcePath("/tests/fixtures/db"), vorn::test::SourcePath("/tests/fixtures/db")) {}

	CPlatform m_platform;
};

} // namespace

TEST_F(ConsoleCondTest, ABlockRunsByTheParametersValue) {
	struct SCase {
		const char* value; // declares bDebug on the current node, or nothing
		bool ifdefRuns;
	};
	const SCase cases[] = {
		{"bool bDebug = true", true},
		{"int bDebug = 2", true},
		{"bool bDebug = false", false},
		{"", false},
		{"string bDebug = \"0\"", false},
		{"string bDebug = \"1\"", true},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.value);
		CDatabase db;
		CDBConsole console(&db, 0);
		console.Execute(c.value);
		console.Execute("@ifdef bDebug\nnode on\n@endif\n@ifndef bDebug\nnode off\n@endif");
		EXPECT_EQ(db.GetRoot().FindChild("on").IsValid(), c.ifdefRuns);
		EXPECT_EQ(db.GetRoot().FindChild("off").IsValid(), !c.ifdefRuns);
		EXPECT_EQ(console.GetSkipDepth(), 0);
		EXPECT_EQ(console.GetIfDepth(), 0);
	}
	// A path from the current node; no database behind it reads false.
	EXPECT_EQ(Run("node cfg { bool on = 1 }\n@ifdef /cfg.on\nnode yes\n@endif"), "");
	EXPECT_TRUE(At("/yes").IsValid());
}

TEST_F(ConsoleCondTest, NestedBlocksCountTheirDepths) {
	const char* const lines[] = {"@ifdef missing", "@ifdef x", "node skipped { int a = 1 }", "}", "@endif", "@endif"};
	const int skip[] = {1, 2, 2, 2, 1, 0};
	for (size_t i = 0; i < sizeof(lines) / sizeof(lines[0]); ++i) {
		SCOPED_TRACE(lines[i]);
		EXPECT_EQ(Run(lines[i]), "");
		EXPECT_EQ(m_console.GetSkipDepth(), skip[i]);
		// Skipped braces open and close no blocks.
		EXPECT_EQ(m_console.GetScopeDepth(), 0u);
	}
	EXPECT_FALSE(At("/skipped").IsValid());

	// A taken block inside a taken block, then a skipped one inside it.
	Run("bool t = 1\n@ifdef t\n@ifndef missing\n@ifdef missing");
	EXPECT_EQ(m_console.GetIfDepth(), 2);
	EXPECT_EQ(m_console.GetSkipDepth(), 1);
	Run("@endif\n@endif\n@endif");
	EXPECT_EQ(m_console.GetIfDepth(), 0);
	EXPECT_EQ(m_console.GetSkipDepth(), 0);
}

TEST_F(ConsoleCondTest, ADirectiveWithoutANameOpensNoBlock) {
	// Nothing opened, so its "@endif" has nothing to close.
	EXPECT_EQ(Run("@ifdef 5"), "");
	EXPECT_EQ(m_console.GetIfDepth() + m_console.GetSkipDepth(), 0);
	EXPECT_EQ(Run("@ifndef"), "");
	EXPECT_EQ(Run("@endif"), " error DBCONSOLE: Mismatched @endif\r\n");

	// Inside a skipped block it does not count either: its "@endif" closes
	// the outer block early and what follows runs.
	EXPECT_EQ(Run("@ifdef missing\n@ifdef \"x\"\nnode hidden\n@endif\nnode shown\n@endif"),
		" error DBCONSOLE: Mismatched @endif\r\n");
	EXPECT_FALSE(At("/hidden").IsValid());
	EXPECT_TRUE(At("/shown").IsValid());
}

TEST_F(ConsoleImportTest, ImportRunsTheFileFromTheFolderAndReturns) {
	m_console.SetImportFolder("data/db/");
	EXPECT_EQ(Run("node game\ngame { node a }\n#import \"weapons.hxx\"\n{ node inside }"), "");
	// The imported file starts at the root...
	EXPECT_EQ(At("/weapons").GetI32("count", 0), 3);
	EXPECT_TRUE(At("/last").IsValid());
	// ...and "{" enters what the importing source made last.
	EXPECT_TRUE(At("/game.inside").IsValid());
	ASSERT_EQ(m_console.GetImportedFiles().GetCount(), 1u);
	EXPECT_EQ(m_console.GetImportedFiles()[0], String("data/db/weapons.hxx"));

	// Inside a block: the importing source goes on in that block.
	Run("game {\n#import weapons.hxx\nnode after\n}");
	EXPECT_TRUE(At("/game.after").IsValid());
	EXPECT_EQ(m_console.GetScopeDepth(), 0u);
	// Tracked: the second import ran nothing (no second /weapons child).
	EXPECT_EQ(m_db.GetRoot().GetChildCount(), 3);

	// The folder goes after the "|" of an archive name.
	Run("#import \"archive|db/a.hxx\"");
	ASSERT_EQ(m_console.GetImportedFiles().GetCount(), 2u);
	EXPECT_EQ(m_console.GetImportedFiles()[1], String("archive|data/db/db/a.hxx"));
}

TEST_F(ConsoleImportTest, ImportsShareConditionalBlocks) {
	m_console.SetImportFolder("data/db/");
	// The imported file leaves a false block open; the importer closes it.
	EXPECT_EQ(Run("#import open_block.hxx\nnode hidden\n@endif\nnode shown"), "");
	EXPECT_FALSE(At("/hidden").IsValid());
	EXPECT_TRUE(At("/shown").IsValid());
}

TEST_F(ConsoleImportTest, ImportNeedsTrackingAndAName) {
	EXPECT_EQ(Run("#import weapons.hxx"), " warning DBCONSOLE: Import ignored! - Import tracking is not enabled.\r\n");
	EXPECT_FALSE(At("/weapons").IsValid());
	m_console.SetImportFolder("data/db/");
	EXPECT_EQ(Run("#import 5"), " error DBCONSOLE: syntax error : 5 found after #import but was expecting a string constant.\r\n");
	EXPECT_EQ(Run("#import"), " error DBCONSOLE: syntax error : statement ended while expecting a string constant.\r\n");
	EXPECT_TRUE(m_console.GetImportedFiles().IsEmpty());
	// A file that does not open is skipped silently.
	EXPECT_EQ(Run("#import nothing.hxx"), "");
}
