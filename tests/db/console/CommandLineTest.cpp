// Command lines built piece by piece: the text each piece adds, and what a
// command receives when the line runs through a command-mode console.
#include "engine/db/console/CommandLine.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

// Checks that what SCommandLine writes is what a console reads back. The first tests compare the
// built text byte for byte, escapes and trailing blank included. The later ones register a
// recording listener for "sim", execute the built line and compare the tokens that arrive. Text
// copies by length instead of stopping at a terminator, so a comparison covers the whole string.
std::string Text(const String& s) { return std::string(s.GetText(), size_t(s.GetLength())); }

struct SPieceCase {
	const char* what;
	SCommandLine line;
	const char* expected;
};

} // namespace

TEST(CommandLineTest, EachPieceAppendsItsTextAndOneBlank) {
	const SPieceCase cases[] = {
		{"empty line", SCommandLine(), ""},
		{"command word", SCommandLine("sim"), "sim "},
		{"quoted name", SCommandLine("sim").AddWord("recruit").AddQuoted("A \"B\"\\C\tD"),
			"sim recruit \"A \\\"B\\\"\\\\C\\tD\" "},
		{"every escape", SCommandLine().AddQuoted("\t\n\r\"\\x"), "\"\\t\\n\\r\\\"\\\\x\" "},
		{"string is quoted", SCommandLine().AddString("a b"), "\"a b\" "},
		{"empty quoted", SCommandLine().AddQuoted(""), "\"\" "},
		{"negative int", SCommandLine().AddInt(-5), "-5 "},
		{"positive int has no sign", SCommandLine().AddInt(12), "12 "},
		{"largest uint", SCommandLine().AddUInt(4294967295u), "4294967295 "},
		{"zero uint", SCommandLine().AddUInt(0), "0 "},
		{"raw then word", SCommandLine("go").AddRaw("ab").AddWord("cd"), "go abcd "},
		{"set command discards", SCommandLine("a").AddWord("b").AddInt(1).SetCommand("c").AddWord("d"), "c d "},
		{"wide text as utf-8", SCommandLine().AddQuotedW(u"\u00e9\"\u20ac\t"), "\"\xc3\xa9\\\"\xe2\x82\xac\\t\" "},
	};
	for (const SPieceCase& c : cases)
		EXPECT_EQ(Text(c.line), c.expected) << c.what;
}

// The word alone has MAX_LENGTH characters and "x " already stands before it, so the total would
// be at least two too long. The front is kept and the tail is lost.
TEST(CommandLineTest, PiecesBeyondTheStringLimitAreCut) {
	SCommandLine line("x");
	const std::string big(String::MAX_LENGTH, 'a');
	line.AddWord(big.c_str()).AddUInt(7);
	EXPECT_EQ(line.GetLength(), String::MAX_LENGTH);
	EXPECT_EQ(Text(line).substr(0, 3), "x a");
}

// ---- through a command-mode console ------------------------------------------

namespace {

class CRecordingCommand {
public:
	explicit CRecordingCommand(CDatabase& db) {
		db.RegisterCommand(1, "sim", "", m_Listener, this, &CRecordingCommand::OnCommand);
	}
	void OnCommand(Event_UserCommand& e) {
		// Each dispatch replaces the words of the one before, so a test sees the latest line
		// alone, with the command word at index 0.
		m_words.clear();
		for (const SToken& t : *e.args)
			m_words.push_back(Text(t.text));
	}

	std::vector<std::string> m_words;
	TEventListener<Event_UserCommand> m_Listener;
};

class CommandLineConsoleTest : public ::testing::Test {
protected:
	void TearDown() override { CDBConsole::FreeLexicons(); }

	CDatabase m_db;
};

} // namespace

TEST_F(CommandLineConsoleTest, AQuotedArgumentArrivesWithTheTextItHad) {
	CRecordingCommand command(m_db);
	CDBConsole console(&m_db, 1);
	// The empty text matters too: its pair of quotes must still arrive as a third token.
	const char* const texts[] = {"A \"B\" C", "tab\there", "cr\rlf\nend", "\"", ""};
	for (const char* text : texts) {
		console.Execute(SCommandLine("sim").AddWord("recruit").AddQuoted(text).GetText());
		ASSERT_EQ(command.m_words.size(), 3u) << text;
		EXPECT_EQ(command.m_words[1], "recruit");
		EXPECT_EQ(command.m_words[2], text);
	}
}

TEST_F(CommandLineConsoleTest, ABackslashArrivesUnchanged) {
	CRecordingCommand command(m_db);
	CDBConsole console(&m_db, 1);
	// The text holds one backslash before C. The line carries it doubled, so the console must fold
	// the pair into one and not take \C for an escape.
	const char* text = "A \"B\"\\C\tD";
	console.Execute(SCommandLine("sim").AddWord("recruit").AddQuoted(text).GetText());
	ASSERT_EQ(command.m_words.size(), 3u);
	EXPECT_EQ(command.m_words[2], text);
}

TEST_F(CommandLineConsoleTest, NumbersArriveAsTheirDigits) {
	CRecordingCommand command(m_db);
	CDBConsole console(&m_db, 1);
	// 4294967295 does not fit a signed 32-bit integer; comparing the words as text would show a
	// wrap to -1.
	console.Execute(SCommandLine("sim").AddInt(-5).AddUInt(4294967295u).AddUInt(0).GetText());
	EXPECT_EQ(command.m_words, (std::vector<std::string>{"sim", "-5", "4294967295", "0"}));
}
