// Console diagnostics and enumerations: the token check and its three syntax
// errors, the integer readers with enumeration lookup, the 64-bit path
// accessors, and enum declarations and members run as source text, with the
// constants read back from the enum root.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

// Drives a console by three routes: tokens loaded into its statement buffer for the token check,
// hand-made tokens passed to the integer readers, and source text run from a memory stream under a
// file name. Values are read back from the database, mostly from its enum root, and diagnostics
// from the text a listener collects. That text accumulates, so a test must clear it or use a new
// collector before it compares a later message alone. The fixture keeps one database for a whole
// test, so constants from one run are still there in the next.
struct SOutput {
	explicit SOutput(CDBConsole& console) { m_Listener.Subscribe(console.m_output, this, &SOutput::OnText); }
	void OnText(String& text) { m_Text += text.GetText(); }

	std::string m_Text;
	TEventListener<String> m_Listener;
};

// Puts the tokens of a line into the console's statement buffer without
// running them; Execute("") empties the buffer again.
struct SLoader : ITokenReceiver {
	explicit SLoader(CDBConsole& console) : m_Console(console) {}
	void OnToken(const SToken& token, SLexScanner&) override {
		// The execute token would run the statement. Holding it back leaves the other tokens in
		// the buffer, where ExpectToken can index them.
		if (token.type != TOKEN_EXECUTE)
			m_Console.OnStatementToken(token);
	}
	void Load(const char* line) {
		SLexScanner scanner;
		// Start names this object as the receiver, so the tokens that Scan finds come back through
		// OnToken.
		scanner.Start(CDBConsole::GetLexicon(0), this);
		EXPECT_TRUE(scanner.Scan(line)) << line;
		scanner.Stop();
	}
	CDBConsole& m_Console;
};

// Skips the scanner, so a reader can be given a type and text pair directly, such as a user name
// spelled "%s%n".
SToken MakeToken(int type, const char* text, int line = 1) {
	SToken token;
	token.type = type;
	token.text = text;
	token.line = line;
	return token;
}

class ConsoleEnumsTest : public ::testing::Test {
protected:
	ConsoleEnumsTest() : m_Console(&m_Db, 0), m_Out(m_Console) {}
	void TearDown() override { CDBConsole::FreeLexicons(); }

	void Run(const char* text) {
		// The length leaves out the terminating zero. The name passed to RunStream is what puts
		// "e.hxx(7) : " in front of a message; lines given to Execute have no such prefix.
		CConstBufferStream stream(text, UI32(std::char_traits<char>::length(text)));
		m_Console.RunStream(&stream, false, "e.hxx", 0);
	}
	UI32 TypeOf(const DBRef& node, const char* name) const {
		// The node must be valid, since Get() is dereferenced at once. A missing parameter gives 0
		// instead of a null dereference.
		const SMetaValue* pValue = node.Get()->FindConst(name);
		return pValue ? pValue->GetType() : 0;
	}

	// Members are built in this order: the console takes the database's address and the collector
	// subscribes to the console.
	CDatabase m_Db;
	CDBConsole m_Console;
	SOutput m_Out;
};

TEST_F(ConsoleEnumsTest, ExpectToken) {
	TTokenSet empty;
	TTokenSet intOnly;
	intOnly.Set(TOKEN_INT_CONSTANT);
	TTokenSet unnamed;
	unnamed.Set(TOKEN_PIPE);
	unnamed.Set(200);
	struct SCase {
		const char* line;
		UI32 index;
		const TTokenSet* set;
		bool quiet;
		bool result;
		const char* output;
	};
	// For "int a", index 1 finds the wrong token and names its predecessor too, while index 2 lies
	// past the end and gives the "statement ended" text. Index 0 has no predecessor, so "after" is
	// left out. An empty set or an empty buffer fails without a message.
	const SCase cases[] = {
		{"int a", 1, &kTokensName, false, true, ""},
		{"int a", 1, &kTokensAssign, false, false, " error DBCONSOLE: syntax error : a found after int but was expecting a =.\r\n"},
		{"int a", 2, &kTokensAssign, false, false, " error DBCONSOLE: syntax error : statement ended while expecting a =.\r\n"},
		{"\"hi\"", 0, &kTokensName, false, false, " error DBCONSOLE: syntax error : hi found but was expecting a user name .\r\n"},
		{"\"hi\"", 0, &kTokensName, true, false, ""},
		{"\"hi\"", 5, &kTokensName, true, false, ""},
		{"x = set", 2, &kTokensValue, false, false,
			" error DBCONSOLE: syntax error : set found after = but was expecting a user name.\r\n"},
		{"x = 2.5", 2, &intOnly, false, false, " error DBCONSOLE: syntax error : 2.5 found after = but was expecting a int constant.\r\n"},
		{"x", 0, &empty, false, false, ""},
		// The lowest type names the expectation, "unknown" when it has no name.
		{"x", 0, &unnamed, false, false, " error DBCONSOLE: syntax error : x found but was expecting a unknown .\r\n"},
		{"", 0, &kTokensName, false, false, ""},
	};
	for (const SCase& c : cases) {
		// A collector for each case starts empty; m_Out hears the same messages but is not
		// compared here.
		SOutput out(m_Console);
		SLoader loader(m_Console);
		loader.Load(c.line);
		EXPECT_EQ(m_Console.ExpectToken(c.index, *c.set, c.quiet), c.result) << c.line << " " << c.index;
		// ExpectToken leaves the tokens in place. Without this the next case's indices would count
		// from the tokens of this one.
		m_Console.Execute("");
		EXPECT_EQ(out.m_Text, c.output) << c.line << " " << c.index;
	}

	// The statement-ended message carries the line of the last token.
	SOutput out(m_Console);
	const std::string text = "int\na\n";
	CConstBufferStream stream(text.data(), UI32(text.size()));
	m_Console.RunStream(&stream, false, "f.hxx", 0);
	EXPECT_EQ(out.m_Text, "f.hxx(1) : error DBCONSOLE: syntax error : statement ended while expecting a user name.\r\n");
}

TEST_F(ConsoleEnumsTest, IntegerReaders) {
	const DBRef enumRoot = m_Db.GetEnumRoot();
	// RED lies directly in the enum root and BIG one level down, so BIG is found as "EFlag.BIG"
	// but not as plain "BIG". TEXT is a string, to show that a constant found is converted to a
	// number.
	enumRoot.SetI32("RED", 3);
	enumRoot.SetString("TEXT", "12");
	enumRoot.GetOrCreateChild("EFlag").SetUI64("BIG", 0xFFFFFFFFFFFFFFFFull);

	EXPECT_EQ(m_Console.ParseEnumI32(MakeToken(TOKEN_INT_CONSTANT, "-12")), -12);
	EXPECT_EQ(m_Console.ParseEnumI32(MakeToken(TOKEN_INT_CONSTANT, "0x10")), 16);
	EXPECT_EQ(m_Console.ParseEnumI32(MakeToken(TOKEN_REAL_CONSTANT, "2.5")), 2);
	// A string constant is not looked up: the text RED gives 0 here and no message, although the
	// constant RED is 3.
	EXPECT_EQ(m_Console.ParseEnumI32(MakeToken(TOKEN_STRING_CONSTANT, "RED")), 0);
	EXPECT_EQ(m_Console.ParseEnumI32(MakeToken(TOKEN_USER_NAME, "RED")), 3);
	EXPECT_EQ(m_Console.ParseEnumI32(MakeToken(TOKEN_USER_NAME, "red")), 3);
	EXPECT_EQ(m_Console.ParseEnumI32(MakeToken(TOKEN_USER_NAME, "TEXT")), 12);
	EXPECT_EQ(m_Console.ParseEnumUI32(MakeToken(TOKEN_INT_CONSTANT, "4294967295")), 4294967295u);
	EXPECT_EQ(m_Console.ParseEnumUI32(MakeToken(TOKEN_URL_CONSTANT, "RED")), 3u);
	// This and the unsigned maximum below are ends of the 64-bit ranges; neither would survive a
	// pass through 32 bits.
	EXPECT_EQ(m_Console.ParseEnumI64(MakeToken(TOKEN_INT_CONSTANT, "-9223372036854775808")), INT64_MIN);
	EXPECT_EQ(m_Console.ParseEnumI64(MakeToken(TOKEN_USER_NAME, "RED")), 3);
	EXPECT_EQ(m_Console.ParseEnumUI64(MakeToken(TOKEN_INT_CONSTANT, "18446744073709551615")), 0xFFFFFFFFFFFFFFFFull);
	EXPECT_EQ(m_Console.ParseEnumUI64(MakeToken(TOKEN_URL_CONSTANT, "EFlag.BIG")), 0xFFFFFFFFFFFFFFFFull);
	EXPECT_EQ(m_Out.m_Text, "");

	EXPECT_EQ(m_Console.ParseEnumI32(MakeToken(TOKEN_USER_NAME, "BLUE", 7)), 0);
	EXPECT_EQ(m_Console.ParseEnumUI32(MakeToken(TOKEN_URL_CONSTANT, "EFlag.NONE")), 0u);
	// The name must come out letter for letter, so it has to reach the printer as an argument and
	// not as part of the format.
	EXPECT_EQ(m_Console.ParseEnumI64(MakeToken(TOKEN_USER_NAME, "%s%n")), 0);
	EXPECT_EQ(m_Console.ParseEnumUI64(MakeToken(TOKEN_USER_NAME, "BIG")), 0u);
	EXPECT_EQ(m_Out.m_Text,
		" error DBCONSOLE: Bad enum value (BLUE)!\r\n"
		" error DBCONSOLE: Bad enum value (EFlag.NONE)!\r\n"
		" error DBCONSOLE: Bad enum value (%s%n)!\r\n"
		" error DBCONSOLE: Bad enum value (BIG)!\r\n");
	// Constants live under the enum root, never the data root.
	EXPECT_FALSE(m_Db.GetRoot().HasParameter("RED"));
}

TEST_F(ConsoleEnumsTest, SixtyFourBitPathAccessors) {
	const DBRef game = m_Db.GetRoot().GetOrCreateChild("game");
	const DBUrl path("game.cash");
	SetI64Param(m_Db.GetRoot(), path, -5);
	EXPECT_EQ(GetI64Param(m_Db.GetRoot(), path, 0), -5);
	// This value is too large for a signed 64-bit integer. Writing it also changes the stored type
	// of the existing parameter, as the check below shows.
	SetUI64Param(m_Db.GetRoot(), path, 0x8000000000000000ull);
	EXPECT_EQ(GetUI64Param(m_Db.GetRoot(), path, 0), 0x8000000000000000ull);
	EXPECT_EQ(game.Get()->FindConst("cash")->GetType(), META_TYPE_UINT64);
	// The caller's path is left as it was: not switched to parameter mode.
	EXPECT_FALSE(path.IsParameterMode());
	// The default comes back in both cases: the node exists without the parameter, or the node
	// itself is missing.
	EXPECT_EQ(GetI64Param(m_Db.GetRoot(), DBUrl("game.none"), 9), 9);
	EXPECT_EQ(GetUI64Param(m_Db.GetRoot(), DBUrl("nowhere.cash"), 9), 9u);
	// A write through a missing node creates nothing, so "game" remains the only child.
	SetI64Param(m_Db.GetRoot(), DBUrl("nowhere.cash"), 1);
	EXPECT_EQ(m_Db.GetRoot().GetChildCount(), 1);
}

TEST_F(ConsoleEnumsTest, PlainEnumerationCountsOn) {
	// A member without a value takes the previous one plus 1, and the counter is kept as
	// "__prev__" beside the constants. RED is 0 and GREEN 1; BLUE sets the counter to 8, so CYAN
	// is 9.
	Run("enum EColor\n"
		"{\n"
		"\tRED\n"
		"\tGREEN\n"
		"\tBLUE = 8\n"
		"\tCYAN\n"
		"}\n");
	EXPECT_EQ(m_Out.m_Text, "");
	const DBRef enumRoot = m_Db.GetEnumRoot();
	EXPECT_EQ(enumRoot.GetI32("RED", -1), 0);
	EXPECT_EQ(enumRoot.GetI32("GREEN", -1), 1);
	EXPECT_EQ(enumRoot.GetI32("BLUE", -1), 8);
	EXPECT_EQ(enumRoot.GetI32("CYAN", -1), 9);
	EXPECT_EQ(enumRoot.GetI32("__prev__", -1), 9);
	EXPECT_EQ(TypeOf(enumRoot, "CYAN"), META_TYPE_INT);
	EXPECT_EQ(TypeOf(enumRoot, "__prev__"), META_TYPE_INT);
	EXPECT_FALSE(enumRoot.HasParameter("__type__"));
	// A plain enumeration makes no node for its name: its constants go straight into the enum
	// root.
	EXPECT_EQ(enumRoot.GetChildCount(), 0);
	EXPECT_EQ(m_Db.GetRoot().GetParameterCount(), 0u);
	EXPECT_TRUE(m_Console.GetCurrent() == m_Db.GetRoot());

	// A second one starts again at 0 and keeps the first one's constants; a
	// trailing separator is accepted; values may name constants.
	Run("enum EOther\n"
		"{\n"
		"\tFIRST\n"
		"\tMASK = 1 |\n"
		"\tMIX = GREEN | BLUE | 0x10\n"
		"\tRED = 0\n"
		"\tRED = 1\n"
		"}\n");
	EXPECT_EQ(m_Out.m_Text,
		"e.hxx(7) : error DBCONSOLE: Bad enum definition - 'RED' is already defined with a different value!\r\n");
	EXPECT_EQ(enumRoot.GetI32("FIRST", -1), 0);
	EXPECT_EQ(enumRoot.GetI32("MASK", -1), 1);
	// GREEN is 1 and BLUE is 8 from the first enumeration, so 1 | 8 | 0x10 is 0x19.
	EXPECT_EQ(enumRoot.GetI32("MIX", -1), 0x19);
	EXPECT_EQ(enumRoot.GetI32("RED", -1), 0);
	// RED = 0 repeats the value RED already has, so it passes silently and sets the counter to 0.
	// RED = 1 is refused and changes neither the constant nor the counter.
	EXPECT_EQ(enumRoot.GetI32("__prev__", -1), 0);
	EXPECT_EQ(enumRoot.GetI32("CYAN", -1), 9);
}

TEST_F(ConsoleEnumsTest, EnumerationClassWithType) {
	// Members of a class are written with its name even inside it: AB is EFlag.A | EFlag.B, 1 | 2
	// = 3, and NEXT counts on to 4. BLUE belongs to EPaint, so the plain name in EOther is not
	// found.
	Run("enum class EFlag uint\n"
		"{\n"
		"\tA = 1\n"
		"\tB = 2\n"
		"\tAB = EFlag.A | EFlag.B\n"
		"\tNEXT\n"
		"}\n"
		"int f = EFlag.AB\n"
		"enum class EPaint\n"
		"{\n"
		"\tBLUE = 8\n"
		"}\n"
		"enum class EOther { X = BLUE }\n"
		"enum E64 int64 { BIG = 0x100000000 }\n");
	EXPECT_EQ(m_Out.m_Text, "e.hxx(13) : error DBCONSOLE: Bad enum value (BLUE)!\r\n");
	const DBRef enumRoot = m_Db.GetEnumRoot();
	const DBRef flag = enumRoot.FindChild("EFlag");
	ASSERT_TRUE(flag.IsValid());
	EXPECT_EQ(flag.GetI32("__type__", 0), TOKEN_KW_UINT);
	EXPECT_EQ(flag.GetUI32("A", 0), 1u);
	EXPECT_EQ(flag.GetUI32("B", 0), 2u);
	EXPECT_EQ(flag.GetUI32("AB", 0), 3u);
	EXPECT_EQ(flag.GetUI32("NEXT", 0), 4u);
	EXPECT_EQ(TypeOf(flag, "AB"), META_TYPE_UINT);
	EXPECT_EQ(TypeOf(flag, "__prev__"), META_TYPE_UINT);
	EXPECT_FALSE(enumRoot.HasParameter("A"));
	// An int declaration outside an enumeration resolves constants by the same path form.
	EXPECT_EQ(m_Db.GetRoot().GetI32("f", -1), 3);

	const DBRef other = enumRoot.FindChild("EOther");
	ASSERT_TRUE(other.IsValid());
	// The bad value was reported, yet X is still written, with 0. The check for presence tells
	// that apart from a missing member.
	EXPECT_TRUE(other.HasParameter("X"));
	EXPECT_EQ(other.GetI32("X", -1), 0);

	// A plain enumeration has no node of its own, so its type is stored on the enum root. BIG is 2
	// to the power 32, just beyond what 32 bits can hold.
	EXPECT_EQ(enumRoot.GetI32("__type__", 0), TOKEN_KW_INT64);
	EXPECT_EQ(TypeOf(enumRoot, "BIG"), META_TYPE_INT64);
	EXPECT_EQ(enumRoot.GetI64("BIG", 0), 0x100000000ll);
	EXPECT_EQ(m_Db.GetRoot().GetChildCount(), 0);

	// Declaring a class again selects it and forgets its type and counter.
	Run("enum class EFlag\n{\nC\n}\n");
	// C is therefore an int counted from 0, while AB from the first declaration keeps its value 3.
	EXPECT_FALSE(flag.HasParameter("__type__"));
	EXPECT_EQ(TypeOf(flag, "C"), META_TYPE_INT);
	EXPECT_EQ(flag.GetI32("C", -1), 0);
	EXPECT_EQ(flag.GetUI32("AB", 0), 3u);
}

TEST_F(ConsoleEnumsTest, MalformedEnumerations) {
	struct SCase {
		const char* text;
		const char* output;
	};
	// The line in a message is that of the faulty statement: 1 for a bad heading, 3 for a bad
	// member.
	const SCase cases[] = {
		{"enum a b c\n", "e.hxx(1) : error DBCONSOLE: Bad enum definition!\r\n"},
		{"enum class a b c\n", "e.hxx(1) : error DBCONSOLE: Bad enum definition!\r\n"},
		{"enum E\n{\nA B\n}\n", "e.hxx(3) : error DBCONSOLE: Bad enum definition!\r\n"},
		{"enum E\n{\nA + 1\n}\n", "e.hxx(3) : error DBCONSOLE: Bad enum definition!\r\n"},
		{"enum E\n{\nA = 1 2\n}\n", "e.hxx(3) : error DBCONSOLE: Bad enum definition!\r\n"},
		{"enum E\n{\nA = 1 | 2 3\n}\n", "e.hxx(3) : error DBCONSOLE: Bad enum definition!\r\n"},
		{"enum E\n{\nA = 1 | NOPE\n}\n", "e.hxx(3) : error DBCONSOLE: Bad enum value (NOPE)!\r\n"},
	};
	for (const SCase& c : cases) {
		CDatabase db;
		CDBConsole console(&db, 0);
		SOutput out(console);
		CConstBufferStream stream(c.text, UI32(std::char_traits<char>::length(c.text)));
		console.RunStream(&stream, false, "e.hxx", 0);
		EXPECT_EQ(out.m_Text, c.output) << c.text;
		// Only a readable member is written.
		const DBRef enumRoot = db.GetEnumRoot();
		// The NOPE case has the right form and only names an unknown constant, so A exists in
		// spite of the message. In the other cases the form itself is wrong and A is not written.
		EXPECT_EQ(enumRoot.HasParameter("A"), std::string(c.text).find("NOPE") != std::string::npos) << c.text;
	}

	// "enum class" alone still gives a target: a new unnamed node.
	Run("enum class\n{\nX\n}\n");
	EXPECT_EQ(m_Out.m_Text, "e.hxx(1) : error DBCONSOLE: Bad enum class definition - missing name!\r\n");
	const DBRef enumRoot = m_Db.GetEnumRoot();
	ASSERT_EQ(enumRoot.GetChildCount(), 1);
	// The empty name shows that X went into the unnamed node, where counting starts at 0 as in a
	// named class.
	EXPECT_STREQ(enumRoot.GetChild(0).GetName().GetText(), "");
	EXPECT_EQ(enumRoot.GetChild(0).GetI32("X", -1), 0);
}

TEST_F(ConsoleEnumsTest, MembersOnlyDirectlyInAnEnumeration) {
	// Two levels below the enum root a user name is no member.
	const DBRef deep = m_Db.GetEnumRoot().GetOrCreateChild("E").GetOrCreateChild("inner");
	// The next "{" enters the target, which opens a block in "inner" without any enum declaration.
	m_Console.SetTarget(deep);
	m_Console.Execute("{");
	m_Console.Execute("X = 1");
	m_Console.Execute("}");
	EXPECT_FALSE(deep.HasParameter("X"));
	EXPECT_FALSE(deep.GetParent().HasParameter("X"));
	EXPECT_FALSE(m_Db.GetEnumRoot().HasParameter("X"));
	// Inside the class a lookup still starts at the enum root.
	m_Out.m_Text.clear();
	// A is stored in F, so the plain name is not found from the enum root, even on the line after
	// its definition.
	Run("enum class F\n{\nA = 1\nB = A\n}\n");
	EXPECT_EQ(m_Out.m_Text, "e.hxx(4) : error DBCONSOLE: Bad enum value (A)!\r\n");
}

} // namespace
