// Node declarations and template instances: children by name, by type and
// name, by type at a path, copies of template nodes, the values that follow
// them, and the fallbacks and messages when a node cannot be made. Last, a
// source with every statement kind against its golden tree and transcript.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/io/TextWriter.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/DBExport.h"
#include "engine/db/DBNode.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace vorn;

namespace {

class ConsoleNodesTest : public ::testing::Test {
protected:
	ConsoleNodesTest() : m_console(&m_db, 0) {
		m_listener.Subscribe(m_console.m_output, this, &ConsoleNodesTest::OnText);
		// A template type with two parameters, and a node to copy.
		Run("template soldier = \"SOLD\"\n{\nint hp = 1\nint armor = 2\n}\n"
			"node templates { node gun { int rounds = 6; leaf sight } }\n"
			"node game\n");
		m_output.clear();
	}
	void TearDown() override { CDBConsole::FreeLexicons(); }

	void OnText(String& text) { m_output += text.GetText(); }
	// The lines run as one text; what the console wrote.
	std::string Run(const char* text) {
		m_output.clear();
		m_console.Execute(text);
		return m_output;
	}
	DBRef At(const char* path) const { return m_db.GetRoot().ResolvePath(path); }
	I32 Children(const char* path) const { return At(path).GetChildCount(); }

	CDatabase m_db;
	CDBConsole m_console;
	TEventListener<String> m_listener;
	std::string m_output;
};

// The node type name a node was made with.
std::string Kind(const DBRef& node) {
	const CDBNode* pNode = node.GetNode();
	return pNode && pNode->GetCreator() ? pNode->GetCreator()->GetTypeName() : "";
}

std::string Error(const char* message) { return std::string(" error DBCONSOLE: ") + message + "\r\n"; }

// Collects what a console writes.
struct SCollect {
	explicit SCollect(CDBConsole& console) { m_listener.Subscribe(console.m_output, this, &SCollect::On); }
	void On(String& text) { m_text += text.GetText(); }
	std::string m_text;
	TEventListener<String> m_listener;
};

// Messages separated by "|".
std::vector<std::string> Split(const std::string& text) {
	std::vector<std::string> pieces;
	size_t start = 0;
	for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
		pieces.push_back(text.substr(start, bar - start));
	pieces.push_back(text.substr(start));
	return pieces;
}

} // namespace

TEST_F(ConsoleNodesTest, NameSelectsOrMakesAChildAndATypeNameAlwaysMakesOne) {
	EXPECT_EQ(Run("node game { node a; node a; weapon; weapon }"), "");
	EXPECT_EQ(Children("/game"), 2); // a and weapon, each once
	EXPECT_EQ(Kind(At("/game.weapon")), "node");

	// A node type name appends an unnamed node at every execution.
	Run("game { leaf; leaf }");
	ASSERT_EQ(Children("/game"), 4);
	EXPECT_EQ(Kind(At("/game").GetChild(3)), "leaf");
	EXPECT_TRUE(At("/game").GetChild(3).GetName().IsEmpty());

	// The target is what the statement made or selected.
	Run("game { a }");
	EXPECT_TRUE(m_console.GetTarget() == At("/game"));
	Run("game; a");
	EXPECT_TRUE(m_console.GetTarget() == At("/a"));
}

TEST_F(ConsoleNodesTest, TypeNameAndTemplateInstancesTakeTheirValuesInOrder) {
	EXPECT_EQ(Run("game { soldier alpha(20, 5); soldier beta = 7 8 9; soldier gamma }"), "");
	const DBRef alpha = At("/game.alpha");
	EXPECT_EQ(Kind(alpha), "soldier");
	EXPECT_EQ(alpha.GetI32("hp", 0), 20);
	EXPECT_EQ(alpha.GetI32("armor", 0), 5);
	EXPECT_EQ(At("/game.beta").GetI32("armor", 0), 8); // the extra value is ignored
	EXPECT_EQ(At("/game.gamma").GetI32("hp", 0), 1);  // the template's defaults

	// An existing child is selected whatever its type, and "+=" adds.
	EXPECT_EQ(Run("game { leaf alpha += 1 2 }"), "");
	EXPECT_EQ(alpha.GetI32("hp", 0), 21);
	EXPECT_EQ(alpha.GetI32("armor", 0), 7);

	// NAME = values on an existing node.
	Run("game { alpha = 3 }");
	EXPECT_EQ(alpha.GetI32("hp", 0), 3);
}

TEST_F(ConsoleNodesTest, PathFormsMakeTheNodeUnderThePathsParent) {
	// The template path of a path form starts at the new node's parent.
	EXPECT_EQ(Run("node /game.ui; soldier game.ui.delta = 4; <..templates.gun> /game.rifle = 12"), "");
	EXPECT_EQ(At("/game.ui.delta").GetI32("hp", 0), 4);
	const DBRef rifle = At("/game.rifle");
	EXPECT_EQ(rifle.GetI32("rounds", 0), 12);
	EXPECT_EQ(rifle.GetChildCount(), 1); // deep copy
	EXPECT_EQ(At("/templates.gun").GetI32("rounds", 0), 6);

	// Template name forms, resolved from the current node.
	EXPECT_EQ(Run("game { <..templates.gun> pistol = 2; <..templates.gun> }"), "");
	EXPECT_EQ(At("/game.pistol").GetI32("rounds", 0), 2);
	EXPECT_EQ(At("/game.gun").GetI32("rounds", 0), 6); // keeps the template's name
}

TEST_F(ConsoleNodesTest, FailuresReportAndFallBackAsEachFormSays) {
	struct SCase {
		const char* line;
		const char* output; // the error messages, separated by "|"
		const char* made;   // a node that exists afterwards, or ""
	};
	const SCase cases[] = {
		{"nosuchtype a", "Failed to create node (nosuchtype) a.", "/a"},
		// The path form's fallback goes under the current node, named by
		// the whole path text (which a path can never reach).
		{"nosuchtype /game.q", "Failed to create node (nosuchtype) /game.q.", ""},
		{"node /x.y.z", "Failed to find parent node for /x.y.z.", ""},
		{"<templates.gun> /nope.rifle", "Failed to find parent node for /nope.rifle.", ""},
		{"<nosuch.t> /game.q", "Failed to create template (nosuch.t) /game.q.", ""},
		{"<nosuch.t>", "Failed to create template (nosuch.t).", ""},
		{"<nosuch.t> x = 1", "Failed to create template (nosuch.t) x.", ""},
		{"<nosuch.t> 5", "Failed to create template (nosuch.t) 5.|syntax error : 5 found after nosuch.t but was expecting a =.", ""},
		// Only "=" follows a bare name; "+=" reads as TYPE NAME.
		{"alpha += 5", "syntax error : += found after alpha but was expecting a user name.", ""},
		// A number where the name goes: the copy keeps its name, and the
		// values need an operator.
		{"<templates.gun> 5", "syntax error : 5 found after templates.gun but was expecting a =.", "/gun"},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.line);
		CDatabase db;
		CDBConsole console(&db, 0);
		SCollect collected(console);
		std::string& output = collected.m_text;
		console.Execute("node templates { node gun }; node game");
		ASSERT_EQ(output, "");
		console.Execute(c.line);
		std::string expected;
		for (const std::string& message : Split(c.output))
			expected += Error(message.c_str());
		EXPECT_EQ(output, expected);
		if (*c.made) {
			EXPECT_TRUE(db.GetRoot().ResolvePath(c.made).IsValid());
		}
	}
}

TEST_F(ConsoleNodesTest, WhatStaysTheTargetAfterAFailure) {
	// No parent: the target stays, so "{" enters the earlier one.
	Run("game");
	EXPECT_EQ(Run("node /x.y.z\n{ node inside }"), Error("Failed to find parent node for /x.y.z."));
	EXPECT_TRUE(At("/game.inside").IsValid());

	// A template path that copies nothing leaves no target and no node.
	EXPECT_EQ(Run("<nosuch.t> /game.q\n{"), Error("Failed to create template (nosuch.t) /game.q.") + Error("No target node!"));

	// The fallbacks are plain nodes named by the texts and become the target.
	Run("game { nosuchtype /templates.b }");
	const DBRef fallback = At("/game").FindChild("/templates.b");
	ASSERT_TRUE(fallback.IsValid());
	EXPECT_EQ(Kind(fallback), "node");
	Run("<nosuch.t>");
	EXPECT_TRUE(m_console.GetTarget() == m_db.GetRoot().FindChild("nosuch.t"));
}

namespace {

std::string Golden(const char* name) {
	std::ifstream in(std::filesystem::path(VORN_SOURCE_DIR) / "tests/golden" / name, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

// The data tree and the enumerations, as the node dump writes them.
std::string DumpTrees(const CDatabase& db) {
	CMemoryStream stream;
	CStreamWriter writer;
	writer.SetStream(&stream);
	CTextWriter text(&writer, false);
	SNodeDumpOptions options;
	options.bRecursive = true;
	options.bBlobData = true;
	DumpNode(db.GetRoot(), &text, options);
	DumpNode(db.GetEnumRoot(), &text, options);
	return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

} // namespace

TEST(ConsoleSourceGolden, EveryStatementKindGivesTheGoldenTreeAndTranscript) {
	CPlatform platform(vorn::test::SourcePath("/tests/fixtures/db"), vorn::test::SourcePath("/tests/fixtures/db"));
	const char* const kSource = "data/db/statements.hxx";

	CDatabase loaded;
	EXPECT_EQ(loaded.LoadTextInto(kSource, loaded.GetRoot()), 1);
	const std::string tree = DumpTrees(loaded);
	EXPECT_EQ(tree, Golden("statements_tree.hxx"));

	// The loader keeps what the source reports to itself: the same run
	// through a console of our own, set up as the loader sets up its own.
	CDatabase db;
	CDBConsole console(&db, 0);
	std::string transcript;
	struct SSink {
		std::string* p;
		void On(String& t) { *p += t.GetText(); }
	} sink{&transcript};
	TEventListener<String> listener;
	listener.Subscribe(console.m_output, &sink, &SSink::On);
	console.SetImportFolder("data/db/");
	console.ExecuteFileAt(kSource, db.GetRoot(), false);
	EXPECT_EQ(transcript, Golden("statements_diagnostics.txt"));
	EXPECT_EQ(DumpTrees(db), tree);
	CDBConsole::FreeLexicons();
}

namespace {

// The nodes of the tree, the root included.
size_t CountNodes(const DBRef& root) {
	size_t count = 0;
	std::vector<DBRef> open{root};
	while (!open.empty()) {
		const DBRef node = open.back();
		open.pop_back();
		++count;
		for (I32 i = 0; i < node.GetChildCount(); ++i)
			open.push_back(node.GetChild(i));
	}
	return count;
}

// A source of tests/fixtures/db/hostile run into a fresh database; the
// console's output.
std::string RunHostile(CDatabase& db, const char* name) {
	std::ifstream in(std::string(VORN_SOURCE_DIR) + "/tests/fixtures/db/hostile/" + name, std::ios::binary);
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_FALSE(text.empty()) << name;
	CDBConsole console(&db, 0);
	SCollect collected(console);
	CConstBufferStream stream(text.data(), UI32(text.size()));
	console.RunStream(&stream, false, name, 0);
	return collected.m_text;
}

} // namespace

TEST(ConsoleHostileTemplates, ACopyIntoItsOwnSubtreeIsRefused) {
	CDatabase db;
	const std::string output = RunHostile(db, "template_self_copy.hxx");
	const char* const refused[] = {"(9) : error DBCONSOLE: Failed to create template (..) inner.",
		"(12) : error DBCONSOLE: Failed to create template (/) copy.",
		"(13) : error DBCONSOLE: Failed to create template (/) copy2.",
		"(14) : error DBCONSOLE: Failed to create template (/a) /a.c.",
		"(15) : error DBCONSOLE: Failed to create template (/a) /a.b.d.",
		"(16) : error DBCONSOLE: Failed to create template (/) copy3.",
		"(17) : error DBCONSOLE: Failed to create template (/) copy4."};
	std::string expected;
	for (const char* line : refused)
		expected += std::string("template_self_copy.hxx") + line + "\r\n";
	EXPECT_EQ(output, expected);
	EXPECT_FALSE(db.GetRoot().ResolvePath("a.c").IsValid());
	EXPECT_FALSE(db.GetRoot().ResolvePath("a.b.d").IsValid());
	EXPECT_LT(CountNodes(db.GetRoot()), 20u);
}

TEST(ConsoleHostileTemplates, CopiesStopAtTheNodeBoundSoDoublingCannotRunAway) {
	// Level k holds 2^(k+2) - 1 nodes: level 12 is the last within the
	// bound, so level 13 is made and both copies of it are refused, each
	// with its error line. Level 14 then holds only the plain fallback node
	// (named by the path text, so the second statement finds the first's),
	// and the levels above copy that.
	CDatabase db;
	const std::string output = RunHostile(db, "template_doubling.hxx");
	const std::string prefix = "template_doubling.hxx(17) : error DBCONSOLE: Failed to create template (/l13) ";
	EXPECT_EQ(output, prefix + "a.\r\n" + prefix + "b.\r\n");
	EXPECT_EQ(CountNodes(db.GetRoot().FindChild("l13")), 32767u);
	EXPECT_EQ(CountNodes(db.GetRoot().FindChild("l14")), 2u);
	EXPECT_LT(CountNodes(db.GetRoot()), 5 * size_t(DBRef::MAX_TEMPLATE_NODES));
}

TEST(ConsoleHostileTemplates, ATemplateNeverHoldsAnInstanceOfItself) {
	// The instance would hold its template and the template, through its
	// subtree, the instance: neither would ever be freed.
	CDatabase db;
	CDBConsole console(&db, 0);
	SCollect collected(console);
	console.Execute("template soldier = \"SOLD\" { int hp = 1 }");
	console.Execute("node camp { soldier ok }");
	// "template soldier" selects the template again, and "{" enters it.
	console.Execute("template soldier { soldier x; node deeper { soldier y } }");
	console.Execute("template soldier { </camp.ok> z }");
	EXPECT_EQ(collected.m_text, Error("Failed to create node (soldier) x.") + Error("Failed to create node (soldier) y.") +
									Error("Failed to create template (/camp.ok) z."));
	EXPECT_EQ(Kind(db.GetRoot().ResolvePath("camp.ok")), "soldier");
	EXPECT_EQ(Kind(db.GetRoot().ResolvePath("soldier.x")), "node"); // the plain fallback
	EXPECT_EQ(Kind(db.GetRoot().ResolvePath("soldier.deeper.y")), "node");
}
