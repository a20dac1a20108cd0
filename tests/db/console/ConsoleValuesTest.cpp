// Console values: one parameter's value read by its kind with "=", "+=" and
// "-=" (driven through "set" lines, the statement that hands a single
// parameter to the reader), and positional assignment of a statement's values
// to a node's parameters in their order.
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

namespace {

// Appends each text the console raises, so one string can be compared with everything several
// calls printed. Each test declares it after its console, so it is destroyed first and the
// listener never outlives the event it is subscribed to.
struct SValuesOutput {
	explicit SValuesOutput(CDBConsole& console) { m_Listener.Subscribe(console.m_output, this, &SValuesOutput::OnText); }
	void OnText(String& text) { m_Text += text.GetText(); }

	std::string m_Text;
	TEventListener<String> m_Listener;
};

// Puts the tokens of a line into the console's statement buffer without
// running them; Execute("") empties the buffer again.
struct SValuesLoader : ITokenReceiver {
	explicit SValuesLoader(CDBConsole& console) : m_Console(console) {}
	// Hands each token on to the console just as a scan of a real line would, but holds back the
	// execute token that would end the statement, so the tokens stay in the buffer for a direct
	// call to read.
	void OnToken(const SToken& token, SLexScanner&) override {
		if (token.type != TOKEN_EXECUTE)
			m_Console.OnStatementToken(token);
	}
	void Load(const char* line) {
		SLexScanner scanner;
		scanner.Start(CDBConsole::GetLexicon(0), this);
		EXPECT_TRUE(scanner.Scan(line)) << line;
		scanner.Stop();
	}
	CDBConsole& m_Console;
};

class ConsoleValuesTest : public ::testing::Test {
protected:
	// The lexicons are static to CDBConsole, not owned by one console. They are freed here because
	// the consoles are locals of the test bodies and are already gone by now.
	void TearDown() override { CDBConsole::FreeLexicons(); }

	CDatabase m_Db;
};

TEST_F(ConsoleValuesTest, SetReadsEachKindWithItsOperator) {
	struct SCase {
		const char* declaration; // run on the root, declares x
		const char* set;
		// An empty string here means that x must keep the text it had before the "set" line, as in
		// the matrix33 row.
		const char* value;       // the text form of x afterwards
		const char* output;
	};
	// Each row gives x a kind and a start value, then runs one "set". For example, 4 with "-= 0.5"
	// gives 3.500000, and an int of 2147483647 with "+= 1" wraps to -2147483648. A vector is
	// stored whole or not at all: "1 "a" 3" leaves 1 2 3 as it was.
	const SCase cases[] = {
		{"real x = 4", "set x = 50%", "0.500000", ""},
		{"real x = 4", "set x += 1", "5.000000", ""},
		{"real x = 4", "set x -= 0.5", "3.500000", ""},
		{"real x = 4", "set x = name", "0.000000", ""},
		{"vec2 x = 3 4", "set x = 1 2", "1.000000 2.000000", ""},
		{"vec2 x = 3 4", "set x = 1", "3.000000 4.000000",
			" error DBCONSOLE: syntax error : statement ended while expecting a user name.\r\n"},
		{"vec2 x = 3 4", "set x += 1 1", "4.000000 5.000000", ""},
		{"vec3 x = 1 2 3", "set x -= 1 1 1", "0.000000 1.000000 2.000000", ""},
		{"vec3 x = 1 2 3", "set x = 1 \"a\" 3", "1.000000 2.000000 3.000000",
			" error DBCONSOLE: syntax error : a found after 1 but was expecting a user name.\r\n"},
		{"argb x = 1 0.5 0.25 0", "set x += 0 0.5 0.25 1", "1.000000 1.000000 0.500000 1.000000", ""},
		{"rect x = 1 2 3 4", "set x = 5 6 7 8", "5.000000 6.000000 7.000000 8.000000", ""},
		{"string x = \"hello\"", "set x += \" world\"", "hello world", ""},
		{"string x = \"hello\"", "set x -= \"h\"", "hello", ""},
		{"string x = \"hello\"", "set x = <a.b>", "a.b", ""},
		{"string x = \"hello\"", "set x = 5", "hello",
			" error DBCONSOLE: syntax error : 5 found after = but was expecting a string constant.\r\n"},
		{"bool x", "set x = true", "true", ""},
		{"bool x = 1", "set x = false", "false", ""},
		{"bool x", "set x = 2.5", "false",
			" error DBCONSOLE: syntax error : 2.5 found after = but was expecting a int constant.\r\n"},
		// The check comes first, then "+=" and "-=" are refused without a word.
		{"bool x", "set x += 1", "false", ""},
		{"bool x", "set x -= name", "false",
			" error DBCONSOLE: syntax error : name found after -= but was expecting a int constant.\r\n"},
		{"int x = 5", "set x = 0x10", "16", ""},
		{"int x = 5", "set x -= 7", "-2", ""},
		{"int x = 2147483647", "set x += 1", "-2147483648", ""},
		{"int x = 5", "set x = NOPE", "0", " error DBCONSOLE: Bad enum value (NOPE)!\r\n"},
		{"uint x", "set x -= 1", "4294967295", ""},
		{"int64 x = 9223372036854775807", "set x += 1", "-9223372036854775808", ""},
		{"uint64 x = 1", "set x = 18446744073709551615", "18446744073709551615", ""},
		{"uint64 x", "set x -= 1", "18446744073709551615", ""},
		// Kinds that take no values here: nothing changes and nothing is said.
		{"matrix33 x = 1 2 3 4 5 6 7 8 9", "set x = 1", "", ""},
		{"stringw x = \"w\"", "set x = \"v\"", "w", ""},
	};
	for (const SCase& c : cases) {
		// A new database for each row makes x the root's first parameter, so index 0 below finds
		// it.
		CDatabase db;
		CDBConsole console(&db, 0);
		console.Execute(c.declaration);
		// Taken before the "set" line, as the reference for rows that expect no change.
		String before = db.GetRoot().GetParameterText(0, String("missing"));
		// Subscribed only after the declaration has run, so the expected output covers the "set"
		// line alone.
		SValuesOutput out(console);
		console.Execute(c.set);
		const String text = db.GetRoot().GetParameterText(0, String("missing"));
		if (*c.value)
			EXPECT_STREQ(text.GetText(), c.value) << c.declaration << " / " << c.set;
		else
			EXPECT_STREQ(text.GetText(), before.GetText()) << c.declaration << " / " << c.set;
		EXPECT_EQ(out.m_Text, c.output) << c.declaration << " / " << c.set;
		// A "set" changes x in place. The count also catches a declaration that made nothing,
		// where both texts would be "missing" and agree.
		EXPECT_EQ(db.GetRoot().GetParameterCount(), 1u) << c.set;
	}
}

TEST_F(ConsoleValuesTest, KindStaysAndColoursKeepTheirComponentOrder) {
	CDBConsole console(&m_Db, 0);
	// The colour is declared with three numbers but set with four below, and r gets no values, so
	// "+= 1 2 3 4" ending at exactly 1 2 3 4 shows that it started from zeros.
	console.Execute("rgb c = 1 0.5 0; rect r; real f = 1");
	console.Execute("set c = 0.5 0.25 0.125 0; set r += 1 2 3 4; set f = 7");
	const DBRef root = m_Db.GetRoot();
	const CMetaData* pRoot = root.Get();
	ASSERT_NE(pRoot->FindConst("c"), nullptr);
	EXPECT_EQ(pRoot->FindConst("c")->GetType(), META_TYPE_COLOR);
	// The four values differ from one another, so components stored in the wrong order would fail
	// here.
	EXPECT_EQ(root.GetColor4("c", Color4()), Color4(0.5f, 0.25f, 0.125f, 0.0f));
	EXPECT_EQ(pRoot->FindConst("r")->GetType(), META_TYPE_RECT);
	EXPECT_EQ(*pRoot->FindConst("r")->Get<Rect>(), Rect(1.0f, 2.0f, 3.0f, 4.0f));
	// An integer token for a real parameter leaves it a real.
	EXPECT_EQ(pRoot->FindConst("f")->GetType(), META_TYPE_REAL);
	EXPECT_EQ(root.GetReal("f", 0.0f), 7.0f);
}

TEST_F(ConsoleValuesTest, EnumerationConstantsAsIntegerValues) {
	CDBConsole console(&m_Db, 0);
	SValuesOutput out(console);
	// The enumeration is opened, filled and closed by separate Execute calls, so the console has
	// to keep the open block between them.
	console.Execute("enum EColor");
	console.Execute("{");
	console.Execute("RED = 3");
	console.Execute("}");
	console.Execute("int i = 1; uint64 u = 1");
	// RED stands for 3 wherever an integer is read: i becomes 3, then 2 after "-= 1", and u goes
	// from 1 to 4. An unknown name would print an error, so the empty output at the end also shows
	// that RED was found.
	console.Execute("set i = RED");
	EXPECT_EQ(m_Db.GetRoot().GetI32("i", 0), 3);
	console.Execute("set i -= 1");
	EXPECT_EQ(m_Db.GetRoot().GetI32("i", 0), 2);
	console.Execute("set u += RED");
	EXPECT_EQ(m_Db.GetRoot().GetUI64("u", 0), 4u);
	EXPECT_EQ(out.m_Text, "");
}

TEST_F(ConsoleValuesTest, ParseValueDirectly) {
	CDBConsole console(&m_Db, 0);
	SValuesOutput out(console);
	SValuesLoader loader(console);

	// A null parameter, and an index past the buffer.
	loader.Load("= 5");
	// Token 0 is the "=", so the values start at index 1, and with "= 5" index 2 is already past
	// the end.
	UI32 index = 1;
	EXPECT_FALSE(console.ParseValue(nullptr, index, TOKEN_ASSIGN));
	SMetaValue value;
	value.Set(I32(1));
	index = 2;
	EXPECT_FALSE(console.ParseValue(&value, index, TOKEN_ASSIGN));
	EXPECT_EQ(index, 2u);
	// Only one message for two failed calls: the null parameter is refused silently, the short
	// buffer is reported.
	EXPECT_EQ(out.m_Text, " error DBCONSOLE: syntax error : statement ended while expecting a user name.\r\n");
	out.m_Text.clear();
	// The index moves past what was read.
	index = 1;
	// The operator comes from the argument and not from the buffer: the loaded token is "=", yet 1
	// + 5 gives 6.
	EXPECT_TRUE(console.ParseValue(&value, index, TOKEN_ADD_ASSIGN));
	EXPECT_EQ(index, 2u);
	EXPECT_EQ(*value.Get<I32>(), 6);
	console.Execute("");

	loader.Load("= 1 2 3 4 5 6 7 8");
	SMetaValue vector;
	vector.Set(Vec3f(0.0f, 0.0f, 0.0f));
	index = 1;
	EXPECT_TRUE(console.ParseValue(&vector, index, TOKEN_ASSIGN));
	// Three components were read from indexes 1 to 3. The next call goes on at 4 and subtracts 4 5
	// 6 from 1 2 3, leaving -3 in each component and the index at 7.
	EXPECT_EQ(index, 4u);
	EXPECT_TRUE(console.ParseValue(&vector, index, TOKEN_SUB_ASSIGN));
	EXPECT_EQ(index, 7u);
	EXPECT_EQ(*vector.Get<Vec3f>(), Vec3f(1.0f - 4.0f, 2.0f - 5.0f, 3.0f - 6.0f));
	// Two tokens left for three components: nothing stored, index kept.
	EXPECT_FALSE(console.ParseValue(&vector, index, TOKEN_ASSIGN));
	EXPECT_EQ(index, 7u);
	EXPECT_EQ(*vector.Get<Vec3f>(), Vec3f(-3.0f, -3.0f, -3.0f));
	EXPECT_EQ(out.m_Text, " error DBCONSOLE: syntax error : statement ended while expecting a user name.\r\n");
	console.Execute("");
}

TEST_F(ConsoleValuesTest, PositionalAssignment) {
	struct SCase {
		const char* values;
		I32 a;
		Real b;
		const char* c;
		const char* output;
	};
	// Every row starts from a = 10, b = 20 and c = "old". With "+= 1 2.5 " more" 99 99" they
	// become 11, 22.5 and "old more", and the two values left over are ignored without a message.
	// An opening "(" assigns just as "=" does.
	const SCase cases[] = {
		{"= 1 2.5 \"x\"", 1, 2.5f, "x", ""},
		{"( 1 2.5", 1, 2.5f, "old", ""},
		{"+= 1 2.5 \" more\" 99 99", 11, 22.5f, "old more", ""},
		{"-= 1", 9, 20.0f, "old", ""},
		// A value that cannot be read ends the assignment; what came before stays.
		{"= 1 \"s\" \"x\"", 1, 20.0f, "old",
			" error DBCONSOLE: syntax error : s found after 1 but was expecting a user name.\r\n"},
		{"= RED 0.5", 3, 0.5f, "old", ""},
		{"= 5", 5, 20.0f, "old", ""},
		{"x 1 2", 10, 20.0f, "old", " error DBCONSOLE: syntax error : x found but was expecting a = .\r\n"},
	};
	// Placed directly under the enumeration root, so the "= RED 0.5" row can read the name as 3.
	m_Db.GetEnumRoot().SetI32("RED", 3);
	for (const SCase& c : cases) {
		const DBRef node = m_Db.GetRoot().CreateChild("node", "n");
		// The order of these three calls fixes which value goes to which parameter.
		node.SetI32("a", 10);
		node.SetReal("b", 20.0f);
		node.SetString("c", "old");
		CDBConsole console(&m_Db, 0);
		SValuesOutput out(console);
		SValuesLoader loader(console);
		console.SetTarget(node);
		loader.Load(c.values);
		// Index 0 is the operator token; the values are read from the one after it.
		console.AssignPositional(0);
		console.Execute("");
		EXPECT_EQ(node.GetI32("a", 0), c.a) << c.values;
		EXPECT_EQ(node.GetReal("b", 0.0f), c.b) << c.values;
		EXPECT_STREQ(node.GetString("c", EmptyString()).GetText(), c.c) << c.values;
		EXPECT_EQ(out.m_Text, c.output) << c.values;
		EXPECT_EQ(node.GetParameterCount(), 3u);
		// Removes the node so that the next row works on a fresh "n" with the start values.
		DBRef(node).Delete(true);
	}

	// Nothing happens without a target or with the index past the buffer.
	CDBConsole console(&m_Db, 0);
	SValuesOutput out(console);
	SValuesLoader loader(console);
	loader.Load("= 1");
	console.SetTarget(DBRef());
	console.AssignPositional(0);
	// With a valid target again, the index alone is what stops the second call: "= 1" fills
	// indexes 0 and 1, so 2 is past the end.
	console.SetTarget(m_Db.GetRoot());
	console.AssignPositional(2);
	console.Execute("");
	EXPECT_EQ(out.m_Text, "");
}

} // namespace
