// Console parameter statements: typed declarations of every type word with
// their defaults, values and syntax errors, rotations and byte colours to the
// bit, anonymous strings, "set" and its errors, and "+" lines into a blob's
// data stream. Transcripts: lines in, exact output and the tree out.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/DBNode.h"
#include "engine/db/Database.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace vorn;

namespace {

// Gathers console output by appending every text event to m_Text, so a test can compare the whole
// transcript exactly. The subscription holds this object's address, so an instance has to stay
// where it was built while the console writes.
struct SParamsOutput {
	explicit SParamsOutput(CDBConsole& console) { m_Listener.Subscribe(console.m_output, this, &SParamsOutput::OnText); }
	void OnText(String& text) { m_Text += text.GetText(); }

	// Declared before the listener, so the string exists before the subscription is made and is
	// destroyed after the listener.
	std::string m_Text;
	TEventListener<String> m_Listener;
};

// Member order matters here: the console is built on the address of m_Db, and m_Out subscribes to
// the console's output, so each member needs the one before it. Destruction runs the other way
// round.
class ConsoleParamsTest : public ::testing::Test {
protected:
	ConsoleParamsTest() : m_Console(&m_Db, 0), m_Out(m_Console) {}
	// Runs while the members still exist. The call is static, so it concerns state held outside
	// m_Console.
	void TearDown() override { CDBConsole::FreeLexicons(); }

	const SMetaValue* Param(const char* name) const { return m_Db.GetRoot().Get()->FindConst(name); }
	// Runs one declaration and reads back the root's "m". Declaring again replaces, so one test
	// can call this repeatedly. A line that set nothing would leave the previous "m" to be read,
	// which is why the callers also check at their end that the console reported no error.
	Matrix33f Matrix(const char* line) {
		m_Console.Execute(line);
		const SMetaValue* pValue = Param("m");
		// EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot be
		// used in a function that returns a matrix. The fallback below covers the null case.
		EXPECT_TRUE(pValue && pValue->GetType() == META_TYPE_MATRIX33) << line;
		return pValue ? pValue->ToMatrix33() : Matrix33f();
	}
	// Works like Matrix(), but for a colour parameter named "c".
	Color4 Colour(const char* line) {
		m_Console.Execute(line);
		const SMetaValue* pValue = Param("c");
		EXPECT_TRUE(pValue && pValue->GetType() == META_TYPE_COLOR) << line;
		return pValue ? pValue->ToColor() : Color4();
	}

	CDatabase m_Db;
	CDBConsole m_Console;
	SParamsOutput m_Out;
};

TEST_F(ConsoleParamsTest, EveryTypeWordWithDefaultAndValues) {
	struct SCase {
		const char* line;
		UI32 type;
		const char* text;
	};
	// Several words share one stored kind: short and byte become INT, ushort and ubyte become
	// UINT. Values are converted on the way: 2.9 in a byte gives 2, -25% gives -0.25, and a word
	// that is no number gives 0 in a real. Colours print alpha first, so "rgb x = 1 0.5 0" reads
	// back as 1 1 0.5 0.
	const SCase cases[] = {
		{"string x", META_TYPE_STRING, ""},
		{"String x = \"a b\"", META_TYPE_STRING, "a b"},
		{"string x = <game.items>", META_TYPE_STRING, "game.items"},
		{"stringw x", META_TYPE_STRINGW, ""},
		{"StringW x = \"wide\"", META_TYPE_STRINGW, "wide"},
		{"int x", META_TYPE_INT, "0"},
		{"I32 x = -12", META_TYPE_INT, "-12"},
		{"short x = 0x10", META_TYPE_INT, "16"},
		{"byte x = 2.9", META_TYPE_INT, "2"},
		{"uint x", META_TYPE_UINT, "0"},
		{"UI32 x = 4294967295", META_TYPE_UINT, "4294967295"},
		{"ushort x = 7", META_TYPE_UINT, "7"},
		{"ubyte x = 0xFF", META_TYPE_UINT, "255"},
		{"int64 x", META_TYPE_INT64, "0"},
		{"I64 x = -9223372036854775808", META_TYPE_INT64, "-9223372036854775808"},
		{"uint64 x", META_TYPE_UINT64, "0"},
		{"UI64 x = 18446744073709551615", META_TYPE_UINT64, "18446744073709551615"},
		{"real x", META_TYPE_REAL, "0.000000"},
		{"Real x = 1.5f", META_TYPE_REAL, "1.500000"},
		{"float x = -25%", META_TYPE_REAL, "-0.250000"},
		{"real x = word", META_TYPE_REAL, "0.000000"},
		{"vector3 x", META_TYPE_VECTOR3, "0.000000 0.000000 0.000000"},
		{"vec3 x = 1 2 3", META_TYPE_VECTOR3, "1.000000 2.000000 3.000000"},
		{"vector2 x", META_TYPE_VECTOR2, "0.000000 0.000000"},
		{"vec2 x(1, 2)", META_TYPE_VECTOR2, "1.000000 2.000000"},
		{"bool x", META_TYPE_BOOL, "false"},
		{"bool x = true", META_TYPE_BOOL, "true"},
		{"bool x = 0x10", META_TYPE_BOOL, "true"},
		{"rectangle x", META_TYPE_RECT, "0.000000 0.000000 0.000000 0.000000"},
		{"rect x = 1 2 3 4", META_TYPE_RECT, "1.000000 2.000000 3.000000 4.000000"},
		{"rgb x", META_TYPE_COLOR, "1.000000 1.000000 1.000000 1.000000"},
		{"rgb x = 1 0.5 0", META_TYPE_COLOR, "1.000000 1.000000 0.500000 0.000000"},
		{"argb x", META_TYPE_COLOR, "1.000000 1.000000 1.000000 1.000000"},
		{"argb x = 0.5 1 0 0.25", META_TYPE_COLOR, "0.500000 1.000000 0.000000 0.250000"},
		{"byte_rgb x", META_TYPE_COLOR, "1.000000 1.000000 1.000000 1.000000"},
		{"byte_argb x", META_TYPE_COLOR, "1.000000 1.000000 1.000000 1.000000"},
		{"byte_argb x = 0 255 0 0", META_TYPE_COLOR, "0.000000 1.000000 0.000000 0.000000"},
		{"matrix33 x", META_TYPE_MATRIX33, "1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000"},
		{"matrix33 x = 1 2 3 4 5 6 7 8 9", META_TYPE_MATRIX33,
			"1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 7.000000 8.000000 9.000000"},
		// One user tag after the values, and anything else there, is ignored.
		{"int x = 5 $(tag)", META_TYPE_INT, "5"},
		{"int x = 5 6 \"more\"", META_TYPE_INT, "5"},
		{"vec2 x = 1 2 3", META_TYPE_VECTOR2, "1.000000 2.000000"},
	};
	for (const SCase& c : cases) {
		// A fresh database for each line, so that parameter 0 and the count of 1 can only come
		// from that line.
		CDatabase db;
		CDBConsole console(&db, 0);
		SParamsOutput out(console);
		console.Execute(c.line);
		EXPECT_EQ(out.m_Text, "") << c.line;
		const DBRef root = db.GetRoot();
		// ASSERT, since the checks below read parameter 0 and need it to exist. A failure here
		// also ends the remaining cases.
		ASSERT_EQ(root.GetParameterCount(), 1u) << c.line;
		EXPECT_STREQ(root.Get()->GetParamName(0).GetText(), "x");
		EXPECT_EQ(root.Get()->GetParamValue(0)->GetType(), c.type) << c.line;
		EXPECT_STREQ(root.GetParameterText(0, String()).GetText(), c.text) << c.line;
	}
}

TEST_F(ConsoleParamsTest, DeclarationErrorsSetNothing) {
	struct SCase {
		const char* line;
		const char* output;
	};
	// A message names the offending token and the one before it, both without quotes: the string
	// "5" is reported as 5. When the tokens run out, it says that the statement ended instead.
	const SCase cases[] = {
		{"int", " error DBCONSOLE: syntax error : statement ended while expecting a user name.\r\n"},
		{"int a.b = 1", " error DBCONSOLE: syntax error : a.b found after int but was expecting a user name.\r\n"},
		{"real 5", " error DBCONSOLE: syntax error : 5 found after real but was expecting a user name.\r\n"},
		{"int x += 1", " error DBCONSOLE: syntax error : += found after x but was expecting a =.\r\n"},
		{"int x 5", " error DBCONSOLE: syntax error : 5 found after x but was expecting a =.\r\n"},
		{"int x = \"5\"", " error DBCONSOLE: syntax error : 5 found after = but was expecting a user name.\r\n"},
		{"bool on = 1.0", " error DBCONSOLE: syntax error : 1.0 found after = but was expecting a int constant.\r\n"},
		{"string s = 5", " error DBCONSOLE: syntax error : 5 found after = but was expecting a string constant.\r\n"},
		{"vec3 v = 1 2", " error DBCONSOLE: syntax error : statement ended while expecting a user name.\r\n"},
		{"rgb c = 1 \"x\" 0", " error DBCONSOLE: syntax error : x found after 1 but was expecting a user name.\r\n"},
		// Seven tokens make the nine-number form, which runs out at token 7.
		{"matrix33 m = 1 2 3 4", " error DBCONSOLE: syntax error : statement ended while expecting a user name.\r\n"},
	};
	for (const SCase& c : cases) {
		CDatabase db;
		CDBConsole console(&db, 0);
		SParamsOutput out(console);
		console.Execute(c.line);
		EXPECT_EQ(out.m_Text, c.output) << c.line;
		// A failed declaration leaves no partly filled parameter behind: "vec3 v = 1 2" has two
		// usable numbers, yet nothing is stored.
		EXPECT_EQ(db.GetRoot().GetParameterCount(), 0u) << c.line;
	}

	// In a file the line is the one of the offending token.
	m_Console.Execute("int x");
	const std::string text = "int a = 1\n\nint b = 1 2\nbool c = 2.5\n";
	CConstBufferStream stream(text.data(), UI32(text.size()));
	// The name given here becomes the message's prefix, together with the line number. Text run
	// through Execute has neither, so its messages begin with a space.
	m_Console.RunStream(&stream, false, "p.hxx", 0);
	EXPECT_EQ(m_Out.m_Text, "p.hxx(4) : error DBCONSOLE: syntax error : 2.5 found after = but was expecting a int constant.\r\n");
}

// A second declaration overwrites the parameter instead of adding one, and without a value it goes
// back to the type's default: count drops from 7 to 0. The fallback of -1 tells a missing
// parameter from a stored 0.
TEST_F(ConsoleParamsTest, DeclaringAgainReplaces) {
	m_Console.Execute("int count = 7");
	m_Console.Execute("int count = 7");
	EXPECT_EQ(m_Db.GetRoot().GetParameterCount(), 1u);
	EXPECT_EQ(m_Db.GetRoot().GetI32("count", -1), 7);
	m_Console.Execute("int count");
	EXPECT_EQ(m_Db.GetRoot().GetParameterCount(), 1u);
	EXPECT_EQ(m_Db.GetRoot().GetI32("count", -1), 0);
	// Names compare without case; the kind follows the newest declaration.
	m_Console.Execute("real COUNT = 2.5");
	EXPECT_EQ(m_Db.GetRoot().GetParameterCount(), 1u);
	EXPECT_EQ(m_Db.GetRoot().GetReal("count", 0.0f), 2.5f);
	EXPECT_EQ(m_Out.m_Text, "");
}

TEST_F(ConsoleParamsTest, MatrixFromAnglesToTheBit) {
	// The language's constants, not pi / 180 and 2 pi.
	const float kDeg = 0.017452778f;
	// An angle above this value has it subtracted, and a negative angle has it added. The checks
	// below use the same float steps, because they compare results exactly.
	const float kTurn = 6.283f;

	// 90 degrees becomes 1.57075, about 0.0000463 short of a true right angle, so the cosine is
	// small but not zero. Exact constants in the converter would change these bits.
	const float a90 = 90.0f * kDeg;
	EXPECT_NEAR(a90, 1.57075f, 1e-6f);
	EXPECT_NEAR(std::cos(a90), 0.0000463f, 1e-6f);
	const Matrix33f m90 = Matrix("matrix33 m = 90 0 0");
	// The first angle turns about x, so only elements 4, 5, 7 and 8 depend on it: cosine, minus
	// sine, sine, cosine.
	const float e90[9] = {1.0f, 0.0f, 0.0f, 0.0f, std::cos(a90), -std::sin(a90), 0.0f, std::sin(a90), std::cos(a90)};
	for (int i = 0; i < 9; ++i)
		EXPECT_EQ(m90.m_aValue[i], e90[i]) << i;

	// 360 degrees is exactly one turn, which is not above the turn and stays.
	EXPECT_EQ(360.0f * kDeg, kTurn);
	// Had 360 been reduced, the angle would be 0 and the sine exactly 0. The expected -0.000185
	// shows that it was left alone.
	const Matrix33f m360 = Matrix("matrix33 m = 360 0 0");
	EXPECT_EQ(m360.m_aValue[7], std::sin(kTurn));
	EXPECT_NEAR(m360.m_aValue[7], -0.000185f, 1e-6f);
	EXPECT_EQ(m360.m_aValue[8], std::cos(kTurn));

	// 720 is reduced once; -90 is raised once.
	const float a720 = 720.0f * kDeg - kTurn;
	EXPECT_NEAR(a720, 6.283f, 1e-5f);
	const Matrix33f m720 = Matrix("matrix33 m = 720 0 0");
	EXPECT_EQ(m720.m_aValue[7], std::sin(a720));
	EXPECT_EQ(m720.m_aValue[4], std::cos(a720));
	// -90 degrees is -1.57075, and adding 6.283 gives 4.71225.
	const float aMinus90 = -90.0f * kDeg + kTurn;
	EXPECT_NEAR(aMinus90, 4.71225f, 1e-5f);
	const Matrix33f mMinus90 = Matrix("matrix33 m = -90 0 0");
	EXPECT_EQ(mMinus90.m_aValue[7], std::sin(aMinus90));
	EXPECT_EQ(mMinus90.m_aValue[8], std::cos(aMinus90));

	// Element order: Rz(C) x Rx(A) x Ry(B), rows stored one after another.
	const Matrix33f m = Matrix("matrix33 m = 30 45 60");
	// The reference product is worked out in double, so it is compared within a tolerance and not
	// to the bit. All three angles already lie within one turn.
	const double A = 30.0 * kDeg, B = 45.0 * kDeg, C = 60.0 * kDeg;
	const double rz[3][3] = {{cos(C), -sin(C), 0}, {sin(C), cos(C), 0}, {0, 0, 1}};
	const double rx[3][3] = {{1, 0, 0}, {0, cos(A), -sin(A)}, {0, sin(A), cos(A)}};
	const double ry[3][3] = {{cos(B), 0, sin(B)}, {0, 1, 0}, {-sin(B), 0, cos(B)}};
	// Both start at zero because the loops add into them. The z and x rotations are multiplied
	// first, and the y rotation is applied on the right.
	double zx[3][3] = {}, zxy[3][3] = {};
	for (int r = 0; r < 3; ++r)
		for (int c = 0; c < 3; ++c)
			for (int k = 0; k < 3; ++k)
				zx[r][c] += rz[r][k] * rx[k][c];
	for (int r = 0; r < 3; ++r)
		for (int c = 0; c < 3; ++c)
			for (int k = 0; k < 3; ++k)
				zxy[r][c] += zx[r][k] * ry[k][c];
	// The index splits into row and column: element 5 is row 1, column 2.
	for (int i = 0; i < 9; ++i)
		EXPECT_NEAR(m.m_aValue[i], zxy[i / 3][i % 3], 1e-5) << i;

	// Angles far outside a turn end, and odd ones store what they give.
	const Matrix33f far = Matrix("matrix33 m = 999999999999999999999999999999.0 0 0");
	EXPECT_TRUE(std::isfinite(far.m_aValue[4]));
	EXPECT_LE(std::fabs(far.m_aValue[4]), 1.0f);
	// Sixty nines exceed the largest float, so the elements are not checked, only that a matrix is
	// stored and nothing is reported.
	const std::string huge = std::string(60, '9') + ".0";
	Matrix(("matrix33 m = " + huge + " -" + huge + " 0").c_str());
	EXPECT_EQ(m_Out.m_Text, "");
}

TEST_F(ConsoleParamsTest, ByteColours) {
	// This is 1/255 rounded to a float. Multiplied by 255 it has to come out as exactly 1, which
	// the red channel below relies on.
	const float kByte = 0.003921569f;
	const Color4 c = Colour("byte_rgb c = 255 128 0");
	EXPECT_EQ(c.a, 1.0f);
	EXPECT_EQ(c.r, 1.0f);
	EXPECT_EQ(c.g, 128.0f * kByte);
	EXPECT_EQ(c.b, 0.0f);
	// Only the low byte counts: 256 is 0, -1 is 255.
	EXPECT_EQ(Colour("byte_rgb c = 256 0 0"), Color4(1.0f, 0.0f, 0.0f, 0.0f));
	// 0x180 is 384, whose low byte is 0x80, or 128. -1 has a low byte of 255 and so gives a full
	// 1.0.
	EXPECT_EQ(Colour("byte_rgb c = -1 0x180 1"), Color4(1.0f, 1.0f, 128.0f * kByte, kByte));
	EXPECT_EQ(Colour("byte_argb c = 0 1 2 3"), Color4(0.0f, kByte, 2.0f * kByte, 3.0f * kByte));
	EXPECT_EQ(m_Out.m_Text, "");
}

// Unnamed strings are all stored under "?" and append in order, unlike named declarations, which
// replace. A statement with two strings stores neither, so the count stays at 2.
TEST_F(ConsoleParamsTest, AnonymousStrings) {
	m_Console.Execute("\"first\"");
	m_Console.Execute("\"second\"; \"a\" \"b\"");
	EXPECT_EQ(m_Out.m_Text, " error DBCONSOLE: Failed to create anonymous string a - too many paramters.\r\n");
	const DBRef root = m_Db.GetRoot();
	ASSERT_EQ(root.GetParameterCount(), 2u);
	EXPECT_STREQ(root.Get()->GetParamName(0).GetText(), "?");
	EXPECT_STREQ(root.Get()->GetParamName(1).GetText(), "?");
	EXPECT_STREQ(root.GetParameterText(0, String()).GetText(), "first");
	EXPECT_STREQ(root.GetParameterText(1, String()).GetText(), "second");
}

TEST_F(ConsoleParamsTest, SetAndItsErrors) {
	// Both parameters are made beforehand because "set" only changes existing ones.
	const DBRef game = m_Db.GetRoot().GetOrCreateChild("game");
	game.SetReal("speed", 1.0f);
	game.SetMatrix33("m", Matrix33f::Identity());

	struct SCase {
		const char* line;
		const char* output;
	};
	// The cases share one node and run in order, so each starts from the speed the last one left.
	const SCase cases[] = {
		{"set game.speed = 2", ""},
		{"set /game.speed += 0.5", ""},
		{"set <game.SPEED> -= 1", ""},
		// A user tag right after the operator ends the statement quietly.
		{"set game.speed = $(tag)", ""},
		{"set /game.nothing = 2", " error DBCONSOLE: set : No parameter with name '/game.nothing'.\r\n"},
		{"set /nowhere.x = 2", " error DBCONSOLE: set : Target node is invalid '/nowhere.x'.\r\n"},
		{"set speed = 2", " error DBCONSOLE: set : No parameter with name 'speed'.\r\n"},
		{"set game.speed", " error DBCONSOLE: syntax error : statement ended while expecting a =.\r\n"},
		{"set 5 = 2", " error DBCONSOLE: syntax error : 5 found after set but was expecting a user name.\r\n"},
		{"set game.speed 2", " error DBCONSOLE: syntax error : 2 found after game.speed but was expecting a =.\r\n"},
		// A kind the value reader does not take: nothing changes, nothing is said.
		{"set game.m = 1 2 3 4 5 6 7 8 9", ""},
	};
	for (const SCase& c : cases) {
		// A second collector for this case only. m_Out listens to the same console and gathers
		// these errors as well, hence the clear further down.
		SParamsOutput out(m_Console);
		m_Console.Execute(c.line);
		EXPECT_EQ(out.m_Text, c.output) << c.line;
	}
	// Speed starts at 1, then goes to 2, 2.5 and 1.5. The remaining lines must leave it there.
	EXPECT_EQ(game.GetReal("speed", 0.0f), 1.5f);
	EXPECT_EQ(game.GetParameterCount(), 2u);
	EXPECT_EQ(m_Db.GetRoot().GetParameterCount(), 0u);
	EXPECT_EQ(game.Get()->FindConst("m")->ToMatrix33(), Matrix33f::Identity());

	// Relative paths start at the current node.
	m_Console.SetTarget(game);
	// The brace enters the target and makes game the current node, so the bare name "speed" that
	// failed from the root is now found.
	m_Console.Execute("{");
	m_Console.Execute("set speed = 4");
	EXPECT_EQ(game.GetReal("speed", 0.0f), 4.0f);

	m_Out.m_Text.clear();
	// Without a current node "set" reports an error, while the declaration and the anonymous
	// string are dropped silently, so just one message is expected.
	m_Console.SetCurrent(DBRef());
	m_Console.Execute("set speed = 4");
	m_Console.Execute("int x = 1; \"text\"");
	EXPECT_EQ(m_Out.m_Text, " error DBCONSOLE: set : Current node is invalid.\r\n");
}

TEST_F(ConsoleParamsTest, RawBytesIntoABlob) {
	const DBRef blob = m_Db.GetRoot().CreateChild("blob", "data");
	ASSERT_TRUE(blob.IsValid());
	CMemoryStream* pStream = blob.GetNode()->GetRawData();
	ASSERT_NE(pStream, nullptr);
	// Asks the stream for its data and size on every call, since the buffer can move when it
	// grows.
	auto bytes = [&] { return std::string(reinterpret_cast<const char*>(pStream->GetData()), pStream->GetSize()); };

	m_Console.SetTarget(blob);
	m_Console.Execute("{");
	// "clear" empties the stream, then 0x41 and 66 are written as the bytes for A and B. The next
	// line has no "clear" and so appends.
	m_Console.Execute("+ clear 0x41 66");
	EXPECT_EQ(bytes(), "AB");
	m_Console.Execute("+ 1 2");
	EXPECT_EQ(bytes(), std::string("AB\x01\x02", 4));
	// "clear" counts only first; any token gives the low byte of its number.
	m_Console.Execute("+ CLEAR 0x1FF name \"7\" clear 256");
	// The bytes come from 0x1FF cut to 0xFF, a word that is no number, the quoted 7, a later
	// "clear" read as a plain word, and 256 cut to 0. The explicit length is needed because the
	// literal contains zero bytes.
	EXPECT_EQ(bytes(), std::string("\xFF\x00\x07\x00\x00", 5));
	m_Console.Execute("+");
	EXPECT_EQ(pStream->GetSize(), 5u);
	EXPECT_EQ(m_Out.m_Text, "");

	// A long blob, a line at a time, grows its buffer a handful of times, not
	// once every few lines.
	std::string line = "+";
	// Builds "+ 0 1 ... 63", which adds 64 bytes each time it runs.
	for (int i = 0; i < 64; ++i)
		line += " " + std::to_string(i);
	UI32 growths = 0;
	for (int i = 0; i < 2000; ++i) {
		const UI32 before = pStream->GetCapacity();
		m_Console.Execute(line.c_str());
		growths += pStream->GetCapacity() != before;
	}
	EXPECT_EQ(pStream->GetSize(), 5u + 2000u * 64u);
	// The very last byte, at index 128004, must be the 63 that ends the line.
	EXPECT_EQ(pStream->GetData()[5 + 1999 * 64 + 63], 63);
	// Doubling from 5 bytes passes the final 128005 in 15 steps, while growing by a fixed 1024
	// bytes would take about 125.
	EXPECT_LE(growths, 16u);
	EXPECT_EQ(m_Out.m_Text, "");
	m_Console.Execute("}");

	// The closing brace made the root current again. It gets a name because the error for a node
	// without a data stream quotes it.
	m_Db.GetRoot().SetName("SG", false);
	m_Console.Execute("+ 1");
	m_Console.SetCurrent(DBRef());
	m_Console.Execute("+ 1");
	EXPECT_EQ(m_Out.m_Text,
		" error DBCONSOLE: set : node has no custom input stream 'SG'.\r\n"
		" error DBCONSOLE: + : Current node is invalid.\r\n");
}

} // namespace
