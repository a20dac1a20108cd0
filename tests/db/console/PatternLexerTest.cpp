/*
 * Runs small rule sets through the pattern lexer and compares the delivered tokens, written as one
 * string of types and texts, with what is expected. For a table row, Build fills a fresh lexicon
 * and one scanner takes the row's texts in turn, so an open group or half-collected text carries
 * over from one text to the next. The remaining tests look at the compiled rules and at the
 * scanner's own state: line, position, current group and stack. Scan and ScanContinue report
 * tokens through the receiver, while NextToken hands a single token and a status straight back.
 */
#include "engine/db/console/PatternLexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

// Collects tokens as "type:text" words separated by blanks.
struct SCollector : ITokenReceiver {
	std::string tokens;
	void OnToken(const SToken& token, SLexScanner&) override {
		if (!tokens.empty())
			tokens += ' ';
		tokens += std::to_string(token.type) + ":" + token.text.GetText();
	}
};

struct SRuleSpec {
	const char* pattern;
	int type;
	int flags = 0;
	const char* target = nullptr;
	// Null leaves the matched text as it is, while an empty string replaces it with nothing. The
	// quote rules use the latter so that the quotes stay out of the collected text.
	const char* replacement = nullptr;
};

struct SScanCase {
	const char* name;
	std::vector<SRuleSpec> rules; // group "main"
	std::vector<SRuleSpec> str;   // group "str", begun before "main" is filled
	std::vector<const char*> texts;
	// True means the text was consumed to its end, even with a group still open: the first text of
	// the two-text string row gives true although its quote is not closed.
	std::vector<bool> results; // one per text
	const char* tokens;
};

void Build(CLexicon& lex, const SScanCase& c) {
	// A push rule resolves its target group while it is being added, so "str" has to exist before
	// the rules of "main" name it; in the other order the target would stay null.
	lex.BeginGroup("str");
	for (const SRuleSpec& r : c.str)
		lex.AddRule(r.type, r.pattern, r.replacement, r.flags, r.target);
	lex.BeginGroup("main");
	// Blanks separate words in "main" without giving a token. "str" gets no such rule, which is
	// why the blank in "a b" survives in the string token.
	lex.AddRule(0, " ", LEX_SKIP, nullptr);
	for (const SRuleSpec& r : c.rules)
		lex.AddRule(r.type, r.pattern, r.replacement, r.flags, r.target);
}

// The repeated class must match at least once, so an identifier here has two characters or more;
// the texts avoid one-letter words for that reason.
const char* const kIdent = "[a-zA-Z_][a-zA-Z0-9_]+";

// A string group: a quote pushes it, every character is collected, a quote
// pops it and delivers what was collected.
const std::vector<SRuleSpec> kStringMain = {{"\"", 7, LEX_SKIP | LEX_PUSH, "str", ""}, {kIdent, 1}};
const std::vector<SRuleSpec> kStringGroup = {{"\"", 7, LEX_POP, nullptr, ""}, {"?", 7, LEX_APPEND}};

// Several rows pin which rule wins. Between fixed patterns the earlier one does, even if shorter:
// "." listed before ".." turns two dots into two tokens. A fixed pattern beats a class pattern
// that matches the same length, wherever it is listed, but loses to a longer match: "int" gives
// type 2, "int2" type 1.
const SScanCase kScanCases[] = {
	{"keyword after identifier", {{kIdent, 1}, {"int", 2}}, {}, {"int integer int2"}, {true}, "2:int 1:integer 1:int2"},
	{"fixed dot taken before two dots", {{".", 1}, {"..", 2}}, {}, {".."}, {true}, "1:. 1:."},
	{"two dots listed first", {{"..", 2}, {".", 1}}, {}, {".. ."}, {true}, "2:.. 1:."},
	{"percentage", {{"[0-9]+.[0-9]+%", 5}}, {}, {"12.5%"}, {true}, "5:12.5%"},
	{"percentage refuses two dots", {{"[0-9]+.[0-9]+%", 5}}, {}, {"12..5%%"}, {false}, ""},
	{"inverted class", {{"![abc]", 3}}, {}, {"xy-b"}, {false}, "3:x 3:y 3:-"},
	{"double inversion is any character", {{"!!?", 3}}, {}, {"a!\x80"}, {true}, "3:a 3:! 3:\x80"},
	{"skip element searches forward", {{"*x", 4}}, {}, {"aax"}, {true}, "4:aax"},
	{"mismatch after skip resumes the search", {{"*ab", 4}}, {}, {"xaab"}, {false}, ""},
	{"escapes and class edges", {{"[-a\\]]+", 1}, {"\\*\\n", 2}, {"[z-a]", 3}, {"[a-c-e]+", 4}}, {}, {"a-] *\n b-ce z"}, {false}, "1:a-] 2:*\n 4:b-ce"},
	{"string spans two texts", kStringMain, kStringGroup, {"say \"a b", "c\" xy"}, {true, true}, "1:say 7:a bc 1:xy"},
	{"pop with empty stack", {{")", 1, LEX_POP}}, {}, {")"}, {false}, ""},
	{"repeat stays with its element", {{"a+b", 1}}, {}, {"aab abb"}, {false}, "1:aab 1:ab"},
	{"rules sharing a leading run", {{"[0-9]+.[0-9]+", 5}, {"[0-9]+", 6}, {"12", 7}}, {}, {"12 12.5 123"}, {true}, "7:12 5:12.5 6:123"},
	{"one-character rule after a longer one", {{"+=", 1}, {"+", 2}, {"[;]+", 4}, {";", 3}}, {}, {"+ += ; ;;"}, {true}, "2:+ 1:+= 3:; 4:;;"},
	{"end of pattern drops the cut element", {{"a\\0b", 1}, {"c[d-", 2}, {"e\\", 3}}, {}, {"a c e b"}, {false}, "1:a 2:c 3:e"},
};

TEST(PatternLexer, ScanTable) {
	for (const SScanCase& c : kScanCases) {
		SCOPED_TRACE(c.name);
		CLexicon lex;
		Build(lex, c);
		SCollector out;
		SLexScanner scanner;
		for (size_t i = 0; i < c.texts.size(); ++i)
			EXPECT_EQ(scanner.ScanContinue(c.texts[i], &lex, &out), c.results[i]) << "text " << i;
		EXPECT_EQ(out.tokens, c.tokens);
		// Checked for failing rows too: a pop on an empty stack ends the scan with false and
		// leaves the stack empty.
		EXPECT_TRUE(scanner.stack.IsEmpty());
	}
}

TEST(PatternLexer, CompiledPatterns) {
	CLexicon lex;
	// No group has been begun, so these rules land in "main".
	lex.AddRule(1, "ab", 0, nullptr);
	lex.AddRule(2, "a+", 0, nullptr);
	lex.AddRule(3, "*a", 0, nullptr);
	lex.AddRule(4, "", 0, nullptr);
	lex.AddRule(5, nullptr, 0, nullptr);
	lex.AddRule(6, "x", "y", LEX_SKIP | LEX_APPEND | LEX_POP | LEX_PUSH, "missing");
	CLexicon::CGroup* pMain = lex.FindGroup("main");
	ASSERT_NE(pMain, nullptr);
	ASSERT_EQ(pMain->m_rules.GetCount(), 5u); // the null pattern adds nothing
	EXPECT_EQ(pMain->m_rules[0].flags, SLexRule::kFixed);
	EXPECT_EQ(pMain->m_rules[0].elements.GetCount(), 2u);
	EXPECT_EQ(pMain->m_rules[1].flags, 0);
	EXPECT_EQ(pMain->m_rules[1].elements[0].flags, SLexElement::kRepeat);
	EXPECT_EQ(pMain->m_rules[2].elements[0].flags, SLexElement::kSkip);
	// An empty pattern still makes a rule, one with no elements, unlike the null pattern.
	EXPECT_EQ(pMain->m_rules[3].elements.GetCount(), 0u);
	const SLexRule& all = pMain->m_rules[4];
	EXPECT_EQ(all.flags, SLexRule::kFixed | SLexRule::kAppend | SLexRule::kSkip | SLexRule::kReplacement | SLexRule::kPush | SLexRule::kPop);
	EXPECT_EQ(all.target, nullptr); // target groups are looked up when the rule is added
	EXPECT_STREQ(all.replacement.GetText(), "y");
	EXPECT_EQ(lex.FindGroup("Main"), nullptr); // group names are case-sensitive
}

TEST(PatternLexer, RulesAddedAfterAScanTakePart) {
	CLexicon lex;
	lex.AddRule(1, "[a-z]+", 0, nullptr);
	SCollector out;
	SLexScanner scanner;
	scanner.Start(&lex, &out);
	// "ab" is delivered as type 1, then the blank has no rule and ends the scan.
	EXPECT_FALSE(scanner.Scan("ab 7"));
	lex.AddRule(0, " ", LEX_SKIP, nullptr);
	lex.AddRule(2, "7", 0, nullptr);
	lex.AddRule(3, "ab", 0, nullptr);
	// The scanner was neither stopped nor started again. "ab" now goes to the fixed rule 3, while
	// "abc" is longer and stays with rule 1.
	EXPECT_TRUE(scanner.Scan("ab 7 abc"));
	EXPECT_EQ(out.tokens, "1:ab 3:ab 2:7 1:abc");
}

TEST(PatternLexer, ScannerStates) {
	CLexicon lex;
	lex.BeginGroup("other");
	lex.BeginGroup("main");
	lex.AddRule(1, "[a-z]+", 0, nullptr);
	lex.AddRule(2, "\n", 0, nullptr);
	SCollector out;

	SLexScanner idle;
	EXPECT_FALSE(idle.Scan("abc")); // never started
	SToken token;
	EXPECT_EQ(idle.NextToken(token), SLexScanner::kNoLexicon);
	EXPECT_FALSE(idle.PushGroup("other"));

	SLexScanner scanner;
	scanner.Start(&lex, &out);
	EXPECT_TRUE(scanner.started);
	EXPECT_EQ(scanner.line, 1);
	EXPECT_FALSE(scanner.PushGroup("nowhere"));
	EXPECT_EQ(scanner.current, scanner.main);
	EXPECT_TRUE(scanner.stack.IsEmpty());

	// Lines count the LFs passed; a token carries the count after its match.
	EXPECT_TRUE(scanner.Scan("ab\ncd"));
	EXPECT_EQ(out.tokens, "1:ab 2:\n 1:cd");
	// NextToken reads from position, so a text can be set by hand without Scan. The line count
	// stays at 2 from the scan before.
	scanner.position = "x";
	ASSERT_EQ(scanner.NextToken(token), SLexScanner::kToken);
	EXPECT_EQ(token.line, 2);

	// A pushed group without rules stops the next scan at its first character,
	// and the scan ends in that group.
	EXPECT_TRUE(scanner.PushGroup("other"));
	EXPECT_EQ(scanner.stack.GetCount(), 1u);
	EXPECT_FALSE(scanner.Scan("abc"));
	// With no character to match, even a group without rules reaches the end of the text.
	EXPECT_TRUE(scanner.Scan(""));
	// At the end of the text NextToken tells an unfinished group apart from a plain end.
	scanner.position = "";
	EXPECT_EQ(scanner.NextToken(token), SLexScanner::kOpenGroup);

	// ScanContinue restarts a stopped scanner in "main" at line 1.
	scanner.Stop();
	out.tokens.clear();
	EXPECT_TRUE(scanner.ScanContinue("q", &lex, &out));
	EXPECT_EQ(out.tokens, "1:q");
	EXPECT_EQ(scanner.current, scanner.main);
	EXPECT_EQ(scanner.line, 1);
}

} // namespace
