/*
 * Feeds texts to the two shared lexicons, 0 for the general language and 1 for CSV, and checks the
 * types, texts and lines of the tokens that come out. The collector copies each token into
 * standard strings, so results can be compared after the scan. GetLexicon builds a lexicon when it
 * is first asked for and then returns the same pointer until FreeLexicons is called, so a test
 * that frees them must fetch them anew. Tests that feed a text in pieces keep one scanner and call
 * ScanContinue, which lets strings and line counts run on across the pieces.
 */
#include "engine/db/console/ConsoleLexicons.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace vorn;

namespace {

struct STok {
	int type;
	std::string text;
	bool operator==(const STok& o) const { return type == o.type && text == o.text; }
};

// GoogleTest finds this through argument-dependent lookup when it prints a failed comparison, so
// it has to stay in the namespace of STok; without it the tokens would show as raw bytes.
std::ostream& operator<<(std::ostream& os, const STok& t) { return os << t.type << ":\"" << t.text << "\""; }

struct SScanCollector : ITokenReceiver {
	std::vector<STok> tokens;
	std::vector<int> lines;
	void OnToken(const SToken& token, SLexScanner&) override {
		tokens.push_back({token.type, std::string(token.text.GetText(), size_t(token.text.GetLength()))});
		lines.push_back(token.line);
	}
};

// The shared lexicons outlive single tests; the suite frees them at its end.
class TokenScan : public ::testing::Test {
protected:
	// Runs once, after the last test of the suite. Freeing earlier does no harm to later tests,
	// because the next GetLexicon call builds again.
	static void TearDownTestSuite() { FreeLexicons(); }

	// Uses a new scanner for each call, so no group or line count is left over from an earlier
	// text. The result is true for an unclosed string as well; it is false when a character has no
	// rule.
	static bool ScanWith(int lexicon, const std::string& text, SScanCollector& out) {
		SLexScanner scanner;
		scanner.Start(GetLexicon(lexicon), &out);
		return scanner.Scan(text.c_str());
	}
};

TEST_F(TokenScan, GoldenTokenList) {
	// The raw literal passes quotes and backslashes to the lexer unchanged. Its last word holds an
	// escaped quote and the escape "\-", which arrives as a soft hyphen, the UTF-8 bytes C2 AD.
	const char* const text = R"TXT(a.b /a.b .ab ..a.b . .. .a /a 1.5 1.5f 50% -2.5% 15 -3 0x1F += -= -5 -x +x x-y #import # true trueish set settings int64 "q\"x\-")TXT";
	// A sign joins the name or number after it, so "x-y" gives "x" and "-y" with no token for the
	// minus. ".ab" is one url constant, but ".a" falls apart into "." and "a". The word true
	// arrives as the int constant "1".
	const std::vector<STok> expected = {
		{TOKEN_URL_CONSTANT, "a.b"},
		{TOKEN_URL_CONSTANT, "/a.b"},
		{TOKEN_URL_CONSTANT, ".ab"},
		{TOKEN_URL_CONSTANT, "..a.b"},
		{TOKEN_URL_CONSTANT, "."},
		{TOKEN_URL_CONSTANT, ".."},
		{TOKEN_URL_CONSTANT, "."},
		{TOKEN_USER_NAME, "a"},
		{TOKEN_URL_CONSTANT, "/"},
		{TOKEN_USER_NAME, "a"},
		{TOKEN_REAL_CONSTANT, "1.5"},
		{TOKEN_REAL_CONSTANT, "1.5f"},
		{TOKEN_REAL_CONSTANT, "50%"},
		{TOKEN_REAL_CONSTANT, "-2.5%"},
		{TOKEN_INT_CONSTANT, "15"},
		{TOKEN_INT_CONSTANT, "-3"},
		{TOKEN_INT_CONSTANT, "0x1F"},
		{TOKEN_ADD_ASSIGN, "+="},
		{TOKEN_SUB_ASSIGN, "-="},
		{TOKEN_INT_CONSTANT, "-5"},
		{TOKEN_USER_NAME, "-x"},
		{TOKEN_USER_NAME, "+x"},
		{TOKEN_USER_NAME, "x"},
		{TOKEN_USER_NAME, "-y"},
		{TOKEN_IMPORT, "#import"},
		{TOKEN_HASH, "#"},
		{TOKEN_INT_CONSTANT, "1"},
		{TOKEN_USER_NAME, "trueish"},
		{TOKEN_SET, "set"},
		{TOKEN_USER_NAME, "settings"},
		{TOKEN_KW_INT64, "int64"},
		{TOKEN_STRING_CONSTANT, "q\"x\xC2\xAD"},
	};
	SScanCollector out;
	EXPECT_TRUE(ScanWith(0, text, out));
	EXPECT_EQ(out.tokens, expected);
}

struct SLexCase {
	int lexicon;
	const char* text;
	bool result;
	// Rows with bare numbers pin the values of the token types, so renumbering the types breaks
	// them even if each name is still used consistently.
	std::vector<STok> tokens;
};

// Some input leaves no trace in the result. In lexicon 0 the comma and the colon are dropped, so
// "f(1, 2.5):" gives only the name, the bracket and two numbers; in lexicon 1 the comma is a token
// of type 14, except between quotes, where "a,b" gives just the two names. An unclosed string
// delivers nothing, yet its scan returns true.
const SLexCase kLexCases[] = {
	// Characters with no rule end the scan; the tokens before stay delivered.
	{0, "a = 1 !", false, {{TOKEN_USER_NAME, "a"}, {TOKEN_ASSIGN, "="}, {TOKEN_INT_CONSTANT, "1"}}},
	{0, "x & ' [ * @else", false, {{TOKEN_USER_NAME, "x"}}},
	{0, "$x", false, {}},
	{0, "caf\xC3\xA9", false, {{TOKEN_USER_NAME, "caf"}}},
	// Statement ends, blocks and punctuation.
	{0, "a;b\r\nc\rd\n", true, {{4, "a"}, {1, ";"}, {4, "b"}, {1, "\r\n"}, {4, "c"}, {1, "\r"}, {4, "d"}, {1, "\n"}}},
	{0, "{x}", true, {{TOKEN_BLOCK_BEGIN, "{"}, {TOKEN_USER_NAME, "x"}, {TOKEN_BLOCK_END, "}"}}},
	{0, "f(1, 2.5): | +\t0X1f", true, {{4, "f"}, {20, "("}, {6, "1"}, {5, "2.5"}, {24, "|"}, {23, "+"}, {6, "0X1f"}}},
	// Words: directives, type words, keywords and truth words beside names.
	{0, "@ifdef @ifndef @endif enum enums String stringw I64 UI64 byte bytes byte_argb vec2 rectangle",
	 true,
	 {{10, "@ifdef"}, {11, "@ifndef"}, {12, "@endif"}, {43, "enum"}, {4, "enums"}, {25, "String"}, {26, "stringw"},
	  {29, "I64"}, {30, "UI64"}, {27, "byte"}, {4, "bytes"}, {40, "byte_argb"}, {34, "vec2"}, {36, "rectangle"}}},
	{0, "FALSKT Sant false TRUE", true, {{6, "0"}, {6, "1"}, {6, "0"}, {6, "1"}}},
	// Delimited texts: comments, urls, user tags, text data, string escapes.
	{0, "a // x \"y\n/* 1\n2 */b", true, {{4, "a"}, {TOKEN_EXECUTE, ""}, {4, "b"}}},
	{0, "<game.ui> $(my tag) //@one\n\"two\"//@", true, {{44, "game.ui"}, {8, "my tag"}, {42, "one\n\"two\""}}},
	// An escaped backslash arrives as one; a backslash before anything but r,
	// n, t, "-", a quote or a backslash stays.
	{0, R"("\r\n\t\\x\q" "a\\" "")", true, {{7, "\r\n\t\\x\\q"}, {7, "a\\"}, {7, ""}}},
	{0, "say \"hello", true, {{4, "say"}}},
	// CSV: variables, separators, data sections and quoted cells.
	{1, "#data $name, $n,\"a,b\" #end", true,
	 {{15, "#data"}, {17, "$name"}, {14, ","}, {17, "$n"}, {14, ","}, {4, "a"}, {4, "b"}, {16, "#end"}}},
	{1, "#node_type #node_name #import", true, {{18, "#node_type"}, {19, "#node_name"}, {9, "#import"}}},
};

TEST_F(TokenScan, LexiconTable) {
	for (const SLexCase& c : kLexCases) {
		SCOPED_TRACE(c.text);
		SScanCollector out;
		EXPECT_EQ(ScanWith(c.lexicon, c.text, out), c.result);
		EXPECT_EQ(out.tokens, c.tokens);
	}
}

TEST_F(TokenScan, LinesAndOpenGroups) {
	// A token carries the line it ends on; a line end's token the next line.
	SScanCollector out;
	SLexScanner scanner;
	ASSERT_TRUE(scanner.ScanContinue("a\n/* x\n*/ b \"s\n", GetLexicon(0), &out));
	// The first piece ends inside the string, so the string group is still current and "s" with
	// its line end waits there for the second piece.
	EXPECT_EQ(scanner.current, GetLexicon(0)->FindGroup("group_string"));
	ASSERT_TRUE(scanner.ScanContinue("t\";c", GetLexicon(0), &out));
	const std::vector<STok> expected = {{4, "a"}, {1, "\n"}, {4, "b"}, {7, "s\nt"}, {1, ";"}, {4, "c"}};
	EXPECT_EQ(out.tokens, expected);
	EXPECT_EQ(out.lines, (std::vector<int>{1, 2, 3, 4, 4, 4}));
	EXPECT_TRUE(scanner.stack.IsEmpty());

	// CSV reads a cell as raw text when the reader pushes the cell group.
	SScanCollector csv;
	SLexScanner cells;
	cells.Start(GetLexicon(1), &csv);
	// The push lasts for one cell: the comma ends the raw text, still arrives as a separator, and
	// "x" is read by the main rules again as a name.
	ASSERT_TRUE(cells.PushGroup("csv_cell_as_string"));
	EXPECT_TRUE(cells.Scan("a b.c!,x"));
	const std::vector<STok> cellTokens = {{7, "a b.c!"}, {14, ","}, {4, "x"}};
	EXPECT_EQ(csv.tokens, cellTokens);
}

TEST_F(TokenScan, SharedLexicons) {
	CLexicon* pText = GetLexicon(0);
	ASSERT_NE(pText, nullptr);
	EXPECT_EQ(GetLexicon(0), pText);
	EXPECT_NE(GetLexicon(1), pText);
	EXPECT_EQ(GetLexicon(2), nullptr);
	EXPECT_EQ(GetLexicon(-1), nullptr);
	for (const char* name : {"main", "group_text_data", "group_string", "group_templurl", "group_usertag", "group_cppcomment", "group_ccomment"})
		EXPECT_NE(pText->FindGroup(name), nullptr) << name;
	EXPECT_EQ(pText->FindGroup("csv_cell"), nullptr);
	EXPECT_NE(GetLexicon(1)->FindGroup("csv_cell_quote_as_string"), nullptr);
	// pText is not used past this call; ScanWith fetches the lexicon again.
	FreeLexicons();
	SScanCollector out;
	EXPECT_TRUE(ScanWith(0, "int", out)); // built again on demand
	ASSERT_EQ(out.tokens.size(), 1u);
	EXPECT_EQ(out.tokens[0].type, TOKEN_KW_INT);
}

TEST_F(TokenScan, DisplayNames) {
	EXPECT_STREQ(GetTokenTypeName(TOKEN_EXECUTE), "execute");
	EXPECT_STREQ(GetTokenTypeName(TOKEN_USER_NAME), "user name");
	EXPECT_STREQ(GetTokenTypeName(TOKEN_CSV_SEPARATOR), "CSV_separator");
	EXPECT_STREQ(GetTokenTypeName(TOKEN_USER_TAG), "unknown");
	EXPECT_STREQ(GetTokenTypeName(TOKEN_KW_BYTE_ARGB), "byte_argb keyword");
	EXPECT_STREQ(GetTokenTypeName(TOKEN_URL_CONSTANT), "url constant");
	// A number without a display name gives a printable text, not null.
	EXPECT_STREQ(GetTokenTypeName(45), "unknown");
	// String constants are kept out of the value set and have one of their own, so code that
	// accepts either has to test both.
	EXPECT_TRUE(kTokensValue.IsSet(TOKEN_URL_CONSTANT));
	EXPECT_FALSE(kTokensValue.IsSet(TOKEN_STRING_CONSTANT));
	EXPECT_TRUE(kTokensString.IsSet(TOKEN_STRING_CONSTANT));
	EXPECT_TRUE(kTokensName.IsSet(TOKEN_USER_NAME));
	EXPECT_TRUE(kTokensAssign.IsSet(TOKEN_SUB_ASSIGN));
	EXPECT_FALSE(kTokensAssign.IsSet(TOKEN_PLUS));
}

TEST_F(TokenScan, BadInputEndsCleanly) {
	// Tokens longer than a string can hold keep what fits.
	const std::string longName(100000, 'a');
	SScanCollector names;
	EXPECT_TRUE(ScanWith(0, longName, names));
	// Exactly one token shows that the name was consumed whole and only its stored text was cut;
	// the rest does not come back as a second name.
	ASSERT_EQ(names.tokens.size(), 1u);
	EXPECT_EQ(names.tokens[0].text.size(), size_t(String::MAX_LENGTH));

	SScanCollector strings;
	EXPECT_TRUE(ScanWith(0, "\"" + std::string(100000, 'x') + "\" z", strings));
	// The second token is the "z", so the scan still found the closing quote after the collected
	// text was full.
	ASSERT_EQ(strings.tokens.size(), 2u);
	EXPECT_EQ(strings.tokens[0].text.size(), size_t(String::MAX_LENGTH));

	// Random texts over the language's special characters, fed in pieces to
	// one scanner per lexicon as typed input would be: the scan always ends.
	const char alphabet[] = "ab1.-+/*\"\\<>$()#@;,{}\r\n \x80\xff!";
	// A fixed seed gives the same pieces in each run, so a failure can be repeated.
	std::mt19937 rng(12345);
	for (int lexicon = 0; lexicon < 2; ++lexicon) {
		SScanCollector sink;
		SLexScanner scanner;
		for (int i = 0; i < 2000; ++i) {
			// Lengths run from 0 to 23, so empty pieces are fed as well.
			std::string piece(rng() % 24, ' ');
			// The literal's closing zero is left out of the draw, since a zero inside a piece
			// would cut it short at c_str().
			for (char& ch : piece)
				ch = alphabet[rng() % (sizeof(alphabet) - 1)];
			// After a failed piece the scanner is stopped, so the next ScanContinue starts over in
			// "main" with no group left open.
			if (!scanner.ScanContinue(piece.c_str(), GetLexicon(lexicon), &sink))
				scanner.Stop();
		}
	}
}

} // namespace
