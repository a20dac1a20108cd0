// The console: lines, typed input, files through the fixture device, streams
// with bad input, diagnostics and parent forwarding, blocks, command mode and
// "#" commands, and text sources loaded into the database. Most tests are
// transcripts: lines in, the exact output, the commands called and the result.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/console/KeptScans.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace vorn;
using namespace std::string_literals;

namespace {

// Everything a console raises on its output event.
struct SConsoleOutput {
	explicit SConsoleOutput(CDBConsole& console) { m_Listener.Subscribe(console.m_output, this, &SConsoleOutput::OnText); }
	void OnText(String& text) { m_Text += text.GetText(); }

	std::string m_Text;
	TEventListener<String> m_Listener;
};

// Records every command line dispatched to the commands it registers, as
// "word word ..." with the token types kept aside.
struct SCommands {
	void Register(CDatabase& db, const char* name) { db.RegisterCommand(1, name, "", m_Listener, this, &SCommands::On); }
	void On(Event_UserCommand& e) {
		std::string line;
		std::vector<int> types;
		for (const SToken& t : *e.args) {
			line += (line.empty() ? "" : " ") + std::string(t.text.GetText());
			types.push_back(t.type);
		}
		m_Lines.push_back(line);
		m_Types.push_back(types);
		m_Nodes.push_back(e.node);
		m_Consoles.push_back(e.console);
		if (e.console)
			m_ImportFolders.push_back(e.console->GetImportFolder().GetText());
		if (!m_Result.empty())
			e.database->SetCommandResult(String(m_Result.c_str()));
	}

	std::vector<std::string> m_Lines;
	std::vector<std::vector<int>> m_Types;
	std::vector<DBRef> m_Nodes;
	std::vector<CDBConsole*> m_Consoles;
	std::vector<std::string> m_ImportFolders;
	std::string m_Result;
	TEventListener<Event_UserCommand> m_Listener;
};

class DBConsoleTest : public ::testing::Test {
protected:
	DBConsoleTest() {
		m_Commands.Register(m_Db, "echo");
		m_Commands.Register(m_Db, "mark");
		m_Commands.Register(m_Db, "a");
		m_Commands.Register(m_Db, "b");
	}
	// The lexicons are shared by the whole process.
	void TearDown() override { CDBConsole::FreeLexicons(); }

	CDatabase m_Db;
	SCommands m_Commands;
};

// Text sources and compiled files come from the fixture folder.
class DBConsoleFileTest : public DBConsoleTest {
protected:
	DBConsoleFileTest() : m_Platform(VORN_FIXTURE_DIR, VORN_FIXTURE_DIR) {}

	CPlatform m_Platform;
};

std::string Lines(const std::vector<std::string>& lines) {
	std::string all;
	for (const std::string& l : lines)
		all += l + "|";
	return all;
}

} // namespace

TEST_F(DBConsoleTest, CommandModeTranscript) {
	struct SCase {
		const char* line;
		const char* output;
		const char* commands; // each dispatched line followed by "|"
	};
	const SCase cases[] = {
		{"ECHO hi 5 2.5", "", "echo hi 5 2.5|"},
		{"echo a; echo b", "", "echo a|echo b|"},
		{"echo a\necho b", "", "echo a|echo b|"},
		// The open string is dropped with the line.
		{"echo say \"hello", "", "echo say|"},
		{"echo x !", " error DBCONSOLE: Unable to parse line!\r\n", ""},
		{"echo \xC3\xA9", " error DBCONSOLE: Unable to parse line!\r\n", ""},
		{"nobody here", " warning DBCONSOLE: Invalid command.\r\n", ""},
		// No block opens in command mode: a brace is a command line.
		{"{", " warning DBCONSOLE: Invalid command.\r\n", ""},
		{"# echo hi", " warning DBCONSOLE: Invalid command.\r\n", ""},
		// Text data is the first argument of the word after it.
		{"//@some text//@ echo 1", "", "echo some text 1|"},
		{"//@some text//@", " warning DBCONSOLE: Text data ignored! - No directions specified.\r\n", ""},
		{"", "", ""},
		{";;", "", ""},
		{"echo // comment", "", "echo|"},
		{"echo /* a */ b", "", "echo b|"},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.line);
		CDBConsole console(&m_Db, 1);
		SConsoleOutput out(console);
		m_Commands.m_Lines.clear();
		console.Execute(c.line);
		EXPECT_EQ(out.m_Text, c.output);
		EXPECT_EQ(Lines(m_Commands.m_Lines), c.commands);
	}
}

TEST_F(DBConsoleTest, CommandTokensAndResult) {
	CDBConsole console(&m_Db, 1);
	m_Commands.m_Result = "ok";
	console.Execute("ECHO hi 5 2.5");
	ASSERT_EQ(m_Commands.m_Types.size(), 1u);
	EXPECT_EQ(m_Commands.m_Types[0], (std::vector<int>{TOKEN_USER_NAME, TOKEN_USER_NAME, TOKEN_INT_CONSTANT, TOKEN_REAL_CONSTANT}));
	EXPECT_EQ(m_Commands.m_Consoles[0], &console);
	EXPECT_TRUE(m_Commands.m_Nodes[0] == m_Db.GetRoot());
	EXPECT_STREQ(console.GetResult().GetText(), "ok");

	// The next dispatch clears the result; a line that dispatches nothing
	// takes what the last command of the database left.
	m_Commands.m_Result.clear();
	console.Execute("echo");
	EXPECT_STREQ(console.GetResult().GetText(), "");
	m_Db.SetCommandResult(String("left"));
	console.Execute("nobody");
	EXPECT_STREQ(console.GetResult().GetText(), "left");
}

TEST_F(DBConsoleTest, CommandArgKinds) {
	TArray<SToken> tokens;
	const int types[] = {TOKEN_USER_NAME, TOKEN_INT_CONSTANT, TOKEN_REAL_CONSTANT, TOKEN_USER_NAME};
	for (int type : types) {
		SToken t;
		t.type = type;
		tokens.Add(t);
	}
	Event_UserCommand e;
	e.args = &tokens;
	EXPECT_EQ(GetCommandArgKind(e, 0), 1);
	EXPECT_EQ(GetCommandArgKind(e, 1), 2);
	EXPECT_EQ(GetCommandArgKind(e, 2), 0);
	EXPECT_EQ(GetCommandArgKind(e, 3), 0);
	EXPECT_EQ(GetCommandArgKind(e, -1), 0);
}

TEST_F(DBConsoleTest, TypedInputSpansCalls) {
	CDBConsole console(&m_Db, 1);
	SConsoleOutput out(console);
	console.OnInput("echo \"a");
	console.OnInput("b\"\n");
	EXPECT_EQ(Lines(m_Commands.m_Lines), "echo ab|");

	// A statement without its end waits for the next input.
	console.OnInput("echo x");
	EXPECT_EQ(m_Commands.m_Lines.size(), 1u);
	console.OnInput("\n");
	EXPECT_EQ(Lines(m_Commands.m_Lines), "echo ab|echo x|");

	// A failure drops the waiting statement and starts the next input afresh,
	// at line 1 again.
	console.OnInput("echo y\necho z");
	console.OnInput(" !");
	console.OnInput("echo w\n");
	EXPECT_EQ(Lines(m_Commands.m_Lines), "echo ab|echo x|echo y|echo w|");
	EXPECT_EQ(out.m_Text, " error DBCONSOLE: Unable to parse line!\r\n");

	// Strings raised on a handler are typed input too.
	TEventHandler<String> source;
	console.AttachInput(source);
	String line("echo v\n");
	source.Raise(line);
	EXPECT_EQ(m_Commands.m_Lines.back(), "echo v");

	// Typed text holding a NUL is refused whole, with what waited before it.
	out.m_Text.clear();
	console.OnInput("echo u");
	String withNul;
	withNul.Assign(" more\0echo t\n", 13);
	console.OnInput(withNul);
	console.OnInput("echo s\n");
	EXPECT_EQ(Lines(m_Commands.m_Lines), "echo ab|echo x|echo y|echo w|echo v|echo s|");
	EXPECT_EQ(out.m_Text, std::string(" error DBCONSOLE: ") + CDBConsole::MSG_NUL_IN_LINE + "\r\n");
}

TEST_F(DBConsoleTest, HashCommandLeavesTheResult) {
	CDBConsole console(&m_Db, 0);
	SConsoleOutput out(console);
	console.SetResult(String("before"));
	m_Commands.m_Result = "from echo";
	console.OnInput("# echo hello\n");
	EXPECT_EQ(Lines(m_Commands.m_Lines), "echo hello|");
	EXPECT_STREQ(console.GetResult().GetText(), "before");
	EXPECT_EQ(out.m_Text, "");
	// A lone "#" dispatches nothing and says nothing.
	console.Execute("#");
	EXPECT_EQ(m_Commands.m_Lines.size(), 1u);
	EXPECT_EQ(out.m_Text, "");
}

TEST_F(DBConsoleTest, BlocksAndDroppedStatements) {
	CDBConsole console(&m_Db, 0);
	SConsoleOutput out(console);
	console.Execute("}");
	EXPECT_EQ(out.m_Text, " error DBCONSOLE: Node has no parent - Scope mismatch!\r\n");
	out.m_Text.clear();

	// "{" enters the target (the root at first); "}" makes the node left the target.
	const DBRef child = m_Db.GetRoot().GetOrCreateChild("child");
	console.SetTarget(child);
	console.Execute("{ { }");
	EXPECT_EQ(console.GetScopeDepth(), 1u);
	EXPECT_TRUE(console.GetCurrent() == child);
	EXPECT_TRUE(console.GetTarget() == child);
	console.Execute("}");
	EXPECT_EQ(console.GetScopeDepth(), 0u);
	EXPECT_TRUE(console.GetCurrent() == m_Db.GetRoot());
	EXPECT_TRUE(console.GetTarget() == child);

	// Without a target no block opens, so the "}" meets the scope mismatch.
	console.SetTarget(DBRef());
	console.Execute("{}");
	EXPECT_EQ(out.m_Text,
		" error DBCONSOLE: No target node!\r\n"
		" error DBCONSOLE: Node has no parent - Scope mismatch!\r\n");
	out.m_Text.clear();

	// Statements that start with a number, a user tag, "=" or a pipe are dropped.
	console.Execute("5 x; 2.5; $(tag) x; = 3; | x; += 1");
	EXPECT_EQ(out.m_Text, "");
	EXPECT_TRUE(m_Commands.m_Lines.empty());
}

TEST_F(DBConsoleTest, DeepAndExcessBlocks) {
	// A million "{" stop at the limit with one error; the refused block's
	// braces still pair up, so only the two extra "}" are reported.
	CDBConsole console(&m_Db, 0);
	SConsoleOutput out(console);
	console.Execute(std::string(1000000, '{').c_str());
	EXPECT_EQ(console.GetScopeDepth(), CDBConsole::MAX_BLOCK_DEPTH);
	EXPECT_EQ(out.m_Text, " error DBCONSOLE: Blocks nested too deep - block skipped!\r\n");
	out.m_Text.clear();
	console.Execute((std::string(1000000, '}') + "}}").c_str());
	EXPECT_EQ(console.GetScopeDepth(), 0u);
	EXPECT_EQ(out.m_Text,
		" error DBCONSOLE: Node has no parent - Scope mismatch!\r\n"
		" error DBCONSOLE: Node has no parent - Scope mismatch!\r\n");

	// Through a file: nodes nested to the limit are made, the statements of
	// the refused block are dropped, and the text after it runs in the node
	// that holds the refused block.
	out.m_Text.clear();
	std::string bytes;
	for (UI32 i = 0; i < CDBConsole::MAX_BLOCK_DEPTH; ++i)
		bytes += "node n {\n";
	bytes += "node deep { int lost = 1 { node lost } }\nint after = 2\n";
	for (UI32 i = 0; i < CDBConsole::MAX_BLOCK_DEPTH; ++i)
		bytes += "}\n";
	bytes += "}\n";
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	console.RunStream(&stream, false, "t.hxx", 0);
	EXPECT_EQ(console.GetScopeDepth(), 0u);
	const std::string deepest = "t.hxx(" + std::to_string(CDBConsole::MAX_BLOCK_DEPTH + 1) + ")";
	EXPECT_EQ(out.m_Text, deepest + " : error DBCONSOLE: Blocks nested too deep - block skipped!\r\n" + "t.hxx(" +
							  std::to_string(2 * CDBConsole::MAX_BLOCK_DEPTH + 3) +
							  ") : error DBCONSOLE: Node has no parent - Scope mismatch!\r\n");
	DBRef node = m_Db.GetRoot();
	for (UI32 i = 0; i < CDBConsole::MAX_BLOCK_DEPTH; ++i)
		node = node.FindChild("n");
	ASSERT_TRUE(node.IsValid());
	EXPECT_EQ(node.GetI32("after", 0), 2);
	EXPECT_TRUE(node.FindChild("deep").IsValid());
	EXPECT_EQ(node.GetI32("lost", 0), 0);
	EXPECT_FALSE(node.FindChild("deep").FindChild("lost").IsValid());
}

TEST_F(DBConsoleTest, DiagnosticsNeverUseTextAsAFormat) {
	CDBConsole console(&m_Db, 1);
	SConsoleOutput out(console);
	console.ReportWarning(7, "100%s %n%d");
	EXPECT_EQ(out.m_Text, " warning DBCONSOLE: 100%s %n%d\r\n");
	console.ExecuteF("echo \"%s\"", "%s%n");
	EXPECT_EQ(m_Commands.m_Lines.back(), "echo %s%n");

	// ExecuteF keeps 1023 characters.
	console.ExecuteF("echo %s", std::string(2000, 'q').c_str());
	EXPECT_EQ(m_Commands.m_Lines.back(), "echo " + std::string(1018, 'q'));

	// Messages are cut at 4094 characters; a diagnostic keeps its line end.
	out.m_Text.clear();
	console.Printf("%s", std::string(5000, 'm').c_str());
	EXPECT_EQ(out.m_Text, std::string(4094, 'm'));
	// A cut reply keeps its line end, so the next one starts a line of its own.
	for (const char* end : {"\r\n", "\n"}) {
		out.m_Text.clear();
		console.Printf("%s%s", std::string(100000, 'm').c_str(), end);
		console.Printf("next\r\n");
		EXPECT_EQ(out.m_Text, std::string(4094 - std::strlen(end), 'm') + end + "next\r\n");
	}
	out.m_Text.clear();
	console.ReportError(1, std::string(5000, 'm').c_str());
	EXPECT_EQ(out.m_Text.size(), 4094u);
	EXPECT_EQ(out.m_Text.substr(out.m_Text.size() - 2), "\r\n");
}

struct SBadStream {
	const char* name;
	std::string bytes;
	const char* output;
	const char* commands;
};

const SBadStream kBadStreams[] = {
	{"plain", "mark one\nmark two", "", "mark one|mark two|"},
	{"byte order mark", "\xEF\xBB\xBFmark one\r\nmark two\r\n", "", "mark one|mark two|"},
	{"high byte", "mark one\nmark \xC3\xA9 x\nmark two\n", "t.hxx(2) : error DBCONSOLE: Unable to parse line!\r\n",
		"mark one|mark|"},
	{"nul", "mark one\nmark x\0y\nmark two\n"s, "t.hxx(2) : error DBCONSOLE: Unable to parse line!\r\n",
		"mark one|mark x|"},
	{"open comment", "mark one\nmark /* open\nmark two\n",
		"t.hxx(2) : warning DBCONSOLE: Unterminated comment! - The rest of the file was ignored.\r\n", "mark one|"},
	{"open string", "mark one\nmark \"open\nmark two\n",
		"t.hxx(2) : warning DBCONSOLE: Unterminated string! - The rest of the file was ignored.\r\n", "mark one|"},
	{"open text data", "//@ text\nmark two\n",
		"t.hxx(1) : warning DBCONSOLE: Unterminated text data block! - The rest of the file was ignored.\r\n", ""},
	{"closed comment", "mark /* a\nb */ one\nmark two\n", "", "mark one|mark two|"},
	{"long line", "mark " + std::string(40000, 'a') + "\nmark two\n",
		"t.hxx(1) : warning DBCONSOLE: Line too long! - Text after 32765 characters ignored.\r\n",
		nullptr},
};

TEST_F(DBConsoleTest, StreamsWithBadInput) {
	for (const SBadStream& c : kBadStreams) {
		if (!c.commands)
			continue;
		SCOPED_TRACE(c.name);
		CDBConsole console(&m_Db, 1);
		SConsoleOutput out(console);
		m_Commands.m_Lines.clear();
		CConstBufferStream stream(c.bytes.data(), UI32(c.bytes.size()));
		console.RunStream(&stream, false, "t.hxx", 0);
		EXPECT_EQ(out.m_Text, c.output);
		EXPECT_EQ(Lines(m_Commands.m_Lines), c.commands);
		EXPECT_TRUE(console.GetTokens().IsEmpty());
		EXPECT_TRUE(console.GetFileName().IsEmpty());
	}
}

// With scans kept, a source runs again exactly as it first ran: the same
// messages (a scan that reported is never kept), the same commands, and
// nodes built anew from the bytes the source holds now.
TEST_F(DBConsoleTest, AKeptScanRunsAgainAsItsFirstRun) {
	kept_scans::Enable(true);
	for (const SBadStream& c : kBadStreams) {
		SCOPED_TRACE(c.name);
		std::string first;
		std::string firstCommands;
		for (int run = 0; run < 3; ++run) {
			CDBConsole console(&m_Db, 1);
			SConsoleOutput out(console);
			m_Commands.m_Lines.clear();
			// A buffer of the caller's and a copy read whole both find the scan.
			CConstBufferStream buffer(c.bytes.data(), UI32(c.bytes.size()));
			CMemoryStream copy;
			copy.Write(c.bytes.data(), UI32(c.bytes.size()));
			copy.Seek(0, SEEK_ORIGIN_START);
			console.RunStream(run == 1 ? static_cast<ISeekableStream*>(&copy) : &buffer, false, "t.hxx", 0);
			if (run == 0) {
				first = out.m_Text;
				firstCommands = Lines(m_Commands.m_Lines);
				EXPECT_EQ(first, c.output);
				if (c.commands) {
					EXPECT_EQ(firstCommands, c.commands);
				}
			} else {
				EXPECT_EQ(out.m_Text, first) << run;
				EXPECT_EQ(Lines(m_Commands.m_Lines), firstCommands) << run;
			}
			EXPECT_TRUE(console.GetTokens().IsEmpty());
		}
	}
	// An echoed run prints its lines, kept or not.
	CDBConsole echo(&m_Db, 1);
	SConsoleOutput echoed(echo);
	const std::string plain = kBadStreams[0].bytes;
	CConstBufferStream again(plain.data(), UI32(plain.size()));
	echo.RunStream(&again, true, "t.hxx", 0);
	EXPECT_EQ(echoed.m_Text, "mark one\nmark two\n");

	// A source edited between runs builds what it says now.
	CDBConsole nodes(&m_Db, 0);
	for (const char* value : {"1", "2", "1"}) {
		const std::string source = std::string("node kept { int value = ") + value + "; node child {} }\n";
		CConstBufferStream stream(source.data(), UI32(source.size()));
		nodes.RunStream(&stream, false, "kept.hxx", 0);
		EXPECT_EQ(m_Db.GetRoot().FindChild("kept").GetI32("value", 0), std::atoi(value));
	}
	EXPECT_EQ(m_Db.GetRoot().FindChild("kept").GetChildCount(), 1);
	kept_scans::Clear();
	kept_scans::Enable(false);
}

TEST_F(DBConsoleTest, LongLineKeepsWhatFits) {
	CDBConsole console(&m_Db, 1);
	SConsoleOutput out(console);
	const std::string bytes = "mark " + std::string(40000, 'a') + "\nmark two\n";
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	console.RunStream(&stream, false, "t.hxx", 0);
	EXPECT_EQ(out.m_Text, "t.hxx(1) : warning DBCONSOLE: Line too long! - Text after 32765 characters ignored.\r\n");
	ASSERT_EQ(m_Commands.m_Lines.size(), 2u);
	EXPECT_EQ(m_Commands.m_Lines[0], "mark " + std::string(32760, 'a'));
	EXPECT_EQ(m_Commands.m_Lines[1], "mark two");
}

TEST_F(DBConsoleTest, EchoAndOtherLexicons) {
	CDBConsole console(&m_Db, 1);
	SConsoleOutput out(console);
	const std::string bytes = "mark one\r\n";
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	console.RunStream(&stream, true, "t.hxx", 0);
	EXPECT_EQ(out.m_Text, "mark one\n");
	EXPECT_EQ(Lines(m_Commands.m_Lines), "mark one|");

	// Lexicons other than 0 and 1 run nothing.
	out.m_Text.clear();
	CConstBufferStream again(bytes.data(), UI32(bytes.size()));
	console.RunStream(&again, true, "t.hxx", 2);
	EXPECT_EQ(out.m_Text, "");
	EXPECT_EQ(m_Commands.m_Lines.size(), 1u);
}

TEST_F(DBConsoleFileTest, FileStopsAtTheLineThatFails) {
	CDBConsole parent(&m_Db, 1);
	SConsoleOutput parentOut(parent);
	parent.m_watchText = String(": ERROR");
	CDBConsole child(&parent);
	SConsoleOutput childOut(child);
	EXPECT_TRUE(child.IsCommandMode());

	child.RunFile("db/items.hxx", false);
	EXPECT_EQ(parentOut.m_Text, "db/items.hxx(3) : error DBCONSOLE: Unable to parse line!\r\n");
	EXPECT_EQ(childOut.m_Text, "");
	EXPECT_EQ(parent.m_iWatchHits, 1);
	EXPECT_EQ(child.m_iWatchHits, 0);
	// Line 2 ran, the tokens before "!" ran, line 4 was not read.
	EXPECT_EQ(Lines(m_Commands.m_Lines), "mark one|a = 1|");
	EXPECT_EQ(m_Commands.m_Types[1], (std::vector<int>{TOKEN_USER_NAME, TOKEN_ASSIGN, TOKEN_INT_CONSTANT}));

	// A file that cannot be opened is skipped without a message.
	child.RunFile("db/missing.hxx", false);
	EXPECT_EQ(parentOut.m_Text, "db/items.hxx(3) : error DBCONSOLE: Unable to parse line!\r\n");
}

TEST_F(DBConsoleFileTest, ImportTrackingRunsAFileOnce) {
	CDBConsole console(&m_Db, 1);
	console.RunFile("db/a.hxx", false);
	console.RunFile("db/a.hxx", false);
	EXPECT_EQ(Lines(m_Commands.m_Lines), "mark a|mark a|");

	m_Commands.m_Lines.clear();
	console.SetImportFolder("db/");
	EXPECT_TRUE(console.IsImportTracking());
	console.RunFile("db\\a.hxx", false);
	console.RunFile("DB/A.HXX", false);
	EXPECT_EQ(Lines(m_Commands.m_Lines), "mark a|");
	ASSERT_EQ(console.GetImportedFiles().GetCount(), 1u);
	EXPECT_STREQ(console.GetImportedFiles()[0].GetText(), "db/a.hxx");

	// Setting the folder again forgets what ran.
	console.SetImportFolder("");
	console.RunFile("DB/A.HXX", false);
	EXPECT_EQ(Lines(m_Commands.m_Lines), "mark a|mark A|");
}

TEST_F(DBConsoleFileTest, CompiledFilesLoadIntoANode) {
	CDBConsole console(&m_Db, 0);
	SConsoleOutput out(console);
	m_Db.GetRoot().GetOrCreateChild("game").GetOrCreateChild("ui");
	console.RunFile("game.ui|ui.qdc", false);
	EXPECT_EQ(m_Db.GetRoot().GetI32("/game.ui.panel.w", 0), 5);
	EXPECT_EQ(m_Db.GetRoot().GetI32("/panel.w", 0), 0);

	// A path that resolves to no node loads nothing; pieces after the second
	// are ignored; a lone compiled name loads into the root.
	console.RunFile("nowhere.x|ui.qdc", false);
	EXPECT_EQ(m_Db.GetRoot().GetI32("/panel.w", 0), 0);
	console.RunFile("game|ui.qdc|more.qdc", false);
	EXPECT_EQ(m_Db.GetRoot().GetI32("/game.panel.w", 0), 5);
	console.RunFile("ui.qdc", false);
	EXPECT_EQ(m_Db.GetRoot().GetI32("/panel.w", 0), 5);
	EXPECT_EQ(out.m_Text, "");
}

TEST_F(DBConsoleFileTest, LoadTextRunsSourcesAsText) {
	const DBRef target = m_Db.GetRoot().GetOrCreateChild("target");
	EXPECT_EQ(m_Db.LoadTextInto("db/X.HXX", target), 1);
	ASSERT_EQ(Lines(m_Commands.m_Lines), "mark x|");
	EXPECT_TRUE(m_Commands.m_Nodes[0] == target);
	EXPECT_EQ(m_Commands.m_ImportFolders[0], "db/");

	EXPECT_EQ(m_Db.LoadTextInto("db/missing.hxx", target), 0);
	EXPECT_EQ(m_Db.LoadTextInto("db/X.HXX", DBRef()), 0);
	EXPECT_EQ(m_Db.LoadText("missing.qdc"), 0);
	EXPECT_EQ(m_Db.LoadText("ui.qdc"), 1);
	EXPECT_EQ(m_Db.GetRoot().GetI32("/panel.w", 0), 5);
	EXPECT_EQ(m_Commands.m_Lines.size(), 1u);
}
