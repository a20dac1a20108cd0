#include "engine/db/console/ConsoleLexicons.h"

namespace vorn {

namespace {

CLexicon* s_apLexicons[2] = {nullptr, nullptr};

struct SWordRule {
	const char* pszWord;
	int type;
};

// Type words: a fixed-length rule after the identifier rules, so a word wins
// only where it is the whole identifier ("int" but not "integer").
const SWordRule s_aTypeWords[] = {
	{"string", TOKEN_KW_STRING},
	{"String", TOKEN_KW_STRING},
	{"stringw", TOKEN_KW_STRINGW},
	{"StringW", TOKEN_KW_STRINGW},
	{"int", TOKEN_KW_INT},
	{"uint", TOKEN_KW_UINT},
	{"I32", TOKEN_KW_INT},
	{"UI32", TOKEN_KW_UINT},
	{"short", TOKEN_KW_INT},
	{"ushort", TOKEN_KW_UINT},
	{"byte", TOKEN_KW_INT},
	{"ubyte", TOKEN_KW_UINT},
	{"int64", TOKEN_KW_INT64},
	{"uint64", TOKEN_KW_UINT64},
	{"I64", TOKEN_KW_INT64},
	{"UI64", TOKEN_KW_UINT64},
	{"real", TOKEN_KW_REAL},
	{"Real", TOKEN_KW_REAL},
	{"float", TOKEN_KW_REAL},
	{"bool", TOKEN_KW_BOOL},
	{"matrix33", TOKEN_KW_MATRIX33},
	{"vector3", TOKEN_KW_VEC3},
	{"vector2", TOKEN_KW_VEC2},
	{"vec3", TOKEN_KW_VEC3},
	{"vec2", TOKEN_KW_VEC2},
	{"rectangle", TOKEN_KW_RECT},
	{"rect", TOKEN_KW_RECT},
	{"rgb", TOKEN_KW_RGB},
	{"argb", TOKEN_KW_ARGB},
	{"byte_rgb", TOKEN_KW_BYTE_RGB},
	{"byte_argb", TOKEN_KW_BYTE_ARGB},
};

// Truth words in pairs: the first of each pair reads as 1, the second as 0.
const char* const s_apszTruthWords[] = {
	"true", "false", "True", "False", "TRUE", "FALSE", "sant", "falskt", "Sant", "Falskt", "SANT", "FALSKT",
};

// Patterns below are the raw text the pattern compiler reads: R"(\\r)" is a
// backslash then "r" (an escaped backslash), "\r" the CR character itself.

void AddTextDataGroup(CLexicon& lex) {
	lex.BeginGroup("group_text_data");
	lex.AddRule(TOKEN_TEXT_DATA, "//@", "", LEX_POP, nullptr);
	lex.AddRule(TOKEN_TEXT_DATA, "?", LEX_APPEND, nullptr);
}

// The escapes a quoted string turns back; the CSV cell group shares 1 to 4
// and the lone backslash.
void AddStringEscapes(CLexicon& lex, bool withQuoteEscape) {
	lex.AddRule(TOKEN_STRING_CONSTANT, R"(\\r)", "\r", LEX_APPEND, nullptr);
	lex.AddRule(TOKEN_STRING_CONSTANT, R"(\\n)", "\n", LEX_APPEND, nullptr);
	lex.AddRule(TOKEN_STRING_CONSTANT, R"(\\t)", "\t", LEX_APPEND, nullptr);
	lex.AddRule(TOKEN_STRING_CONSTANT, R"(\\-)", "\xC2\xAD", LEX_APPEND, nullptr); // soft hyphen in UTF-8
	// An escaped backslash reads as one, so that command lines and dumps whose
	// texts hold backslashes (or end in one) read back as they were written.
	lex.AddRule(TOKEN_STRING_CONSTANT, R"(\\\\)", "\\", LEX_APPEND, nullptr);
	if (withQuoteEscape)
		lex.AddRule(TOKEN_STRING_CONSTANT, R"(\\")", "\"", LEX_APPEND, nullptr);
	lex.AddRule(TOKEN_STRING_CONSTANT, R"(\\)", "\\", LEX_APPEND, nullptr);
}

void AddStringGroup(CLexicon& lex, int index) {
	lex.BeginGroup("group_string");
	AddStringEscapes(lex, true);
	// CSV doubles the quote inside a cell, so only two quotes end a string there.
	lex.AddRule(TOKEN_STRING_CONSTANT, index == 0 ? "\"" : "\"\"", "", LEX_POP, nullptr);
	lex.AddRule(TOKEN_STRING_CONSTANT, "?", LEX_APPEND, nullptr);
}

void AddDelimitedGroups(CLexicon& lex) {
	lex.BeginGroup("group_templurl");
	lex.AddRule(TOKEN_URL_CONSTANT, ">", "", LEX_POP, nullptr);
	lex.AddRule(TOKEN_URL_CONSTANT, "?", LEX_APPEND, nullptr);

	lex.BeginGroup("group_usertag");
	lex.AddRule(TOKEN_USER_TAG, ")", "", LEX_POP, nullptr);
	lex.AddRule(TOKEN_USER_TAG, "?", LEX_APPEND, nullptr);

	// A "//" comment ends the statement with its line.
	lex.BeginGroup("group_cppcomment");
	lex.AddRule(TOKEN_EXECUTE, "\n", "", LEX_POP, nullptr);
	lex.AddRule(TOKEN_SKIP, "?", LEX_SKIP, nullptr);

	lex.BeginGroup("group_ccomment");
	lex.AddRule(TOKEN_SKIP, R"(\*/)", "", LEX_SKIP | LEX_POP, nullptr);
	lex.AddRule(TOKEN_SKIP, "?", LEX_SKIP, nullptr);
}

void AddCsvGroups(CLexicon& lex) {
	lex.BeginGroup("csv_cell_quote_as_string");
	AddStringEscapes(lex, false);
	lex.AddRule(TOKEN_STRING_CONSTANT, "\"\"", "\"", LEX_APPEND, nullptr);
	lex.AddRule(TOKEN_STRING_CONSTANT, "\"", "", LEX_POP, nullptr);
	lex.AddRule(TOKEN_STRING_CONSTANT, "?", LEX_APPEND, nullptr);

	lex.BeginGroup("csv_cell_as_string");
	lex.AddRule(TOKEN_STRING_CONSTANT, "\"", "", LEX_SKIP | LEX_PUSH, "csv_cell_quote_as_string");
	lex.AddRule(TOKEN_CSV_SEPARATOR, ",", LEX_POP, nullptr);
	lex.AddRule(TOKEN_STRING_CONSTANT, "![\r\n,\"]+", 0, nullptr);
	lex.AddRule(TOKEN_EXECUTE, "\r\n", 0, nullptr);
	lex.AddRule(TOKEN_EXECUTE, "\r", 0, nullptr);
	lex.AddRule(TOKEN_EXECUTE, "\n", 0, nullptr);

	lex.BeginGroup("csv_cell");
	AddLanguageRules(1);
	lex.AddRule(TOKEN_STRING_CONSTANT, "\"\"", "", LEX_SKIP | LEX_PUSH, "group_string");
	lex.AddRule(TOKEN_STRING_CONSTANT, "\"", "", LEX_SKIP | LEX_POP, nullptr);
	lex.AddRule(TOKEN_SKIP, ",", LEX_SKIP, nullptr);
}

void BuildLexicon(CLexicon& lex, int index) {
	AddTextDataGroup(lex);
	AddStringGroup(lex, index);
	AddDelimitedGroups(lex);
	if (index == 1)
		AddCsvGroups(lex);
	lex.BeginGroup("main");
	if (index == 0) {
		AddLanguageRules(0);
		return;
	}
	lex.AddRule(TOKEN_CSV_DATA_START, "#data", 0, nullptr);
	lex.AddRule(TOKEN_CSV_DATA_END, "#end", 0, nullptr);
	lex.AddRule(TOKEN_CSV_NODE_TYPE, "#node_type", 0, nullptr);
	lex.AddRule(TOKEN_CSV_NODE_NAME, "#node_name", 0, nullptr);
	AddLanguageRules(1);
	lex.AddRule(TOKEN_STRING_CONSTANT, "\"", "", LEX_SKIP | LEX_PUSH, "csv_cell");
	lex.AddRule(TOKEN_CSV_SEPARATOR, ",", 0, nullptr);
}

} // namespace

CLexicon* GetLexicon(int index) {
	if (index != 0 && index != 1)
		return nullptr;
	if (s_apLexicons[index])
		return s_apLexicons[index];
	// Stored before it is filled: AddLanguageRules finds it by its index.
	CLexicon* pLexicon = new CLexicon();
	s_apLexicons[index] = pLexicon;
	BuildLexicon(*pLexicon, index);
	return pLexicon;
}

void FreeLexicons() {
	for (CLexicon*& pLexicon : s_apLexicons) {
		delete pLexicon;
		pLexicon = nullptr;
	}
}

void AddLanguageRules(int variant) {
	if (variant != 0 && variant != 1)
		return;
	CLexicon* pLexicon = s_apLexicons[variant];
	if (!pLexicon)
		return;
	CLexicon& lex = *pLexicon;
	const bool csv = variant == 1;

	lex.AddRule(TOKEN_SKIP, "\t", LEX_SKIP, nullptr);
	lex.AddRule(TOKEN_SKIP, " ", LEX_SKIP, nullptr);
	lex.AddRule(TOKEN_TEXT_DATA, "//@", "", LEX_SKIP | LEX_PUSH, "group_text_data");
	lex.AddRule(TOKEN_SKIP, "//", "", LEX_SKIP | LEX_PUSH, "group_cppcomment");
	lex.AddRule(TOKEN_SKIP, R"(/\*)", "", LEX_SKIP | LEX_PUSH, "group_ccomment");
	lex.AddRule(TOKEN_EXECUTE, "\r\n", 0, nullptr);
	lex.AddRule(TOKEN_EXECUTE, "\r", 0, nullptr);
	lex.AddRule(TOKEN_EXECUTE, "\n", 0, nullptr);
	lex.AddRule(TOKEN_EXECUTE, ";", 0, nullptr);
	lex.AddRule(TOKEN_BLOCK_BEGIN, "{", 0, nullptr);
	lex.AddRule(TOKEN_BLOCK_END, "}", 0, nullptr);
	lex.AddRule(TOKEN_IMPORT, "#import", 0, nullptr);
	lex.AddRule(TOKEN_IFDEF, "@ifdef", 0, nullptr);
	lex.AddRule(TOKEN_IFNDEF, "@ifndef", 0, nullptr);
	lex.AddRule(TOKEN_ENDIF, "@endif", 0, nullptr);

	// Paths: after a leading dot at least two more characters, so ".a" is
	// the path "." followed by the name "a".
	lex.AddRule(TOKEN_URL_CONSTANT, "/[a-zA-Z_][a-zA-Z0-9_.]+", 0, nullptr);
	lex.AddRule(TOKEN_URL_CONSTANT, "[a-zA-Z_]+.[a-zA-Z0-9_.]+", 0, nullptr);
	lex.AddRule(TOKEN_URL_CONSTANT, "..[a-zA-Z_][a-zA-Z0-9_.]+", 0, nullptr);
	lex.AddRule(TOKEN_URL_CONSTANT, ".[a-zA-Z_][a-zA-Z0-9_.]+", 0, nullptr);
	lex.AddRule(TOKEN_URL_CONSTANT, "..", 0, nullptr);
	lex.AddRule(TOKEN_URL_CONSTANT, ".", 0, nullptr);
	lex.AddRule(TOKEN_URL_CONSTANT, "/", 0, nullptr);

	lex.AddRule(TOKEN_USER_NAME, "[a-zA-Z_][a-zA-Z0-9_]+", 0, nullptr);
	lex.AddRule(TOKEN_USER_NAME, "[a-zA-Z_]", 0, nullptr);
	if (csv) {
		lex.AddRule(TOKEN_VARIABLE, "$[a-zA-Z_][a-zA-Z0-9_]+", 0, nullptr);
		lex.AddRule(TOKEN_VARIABLE, "$[a-zA-Z_]", 0, nullptr);
	}

	// Keywords come after the identifier rules: as fixed-length rules they win
	// a tie with an identifier of the same length and lose to a longer one.
	lex.AddRule(TOKEN_KW_ENUM, "enum", 0, nullptr);
	for (const SWordRule& word : s_aTypeWords)
		lex.AddRule(word.type, word.pszWord, 0, nullptr);
	lex.AddRule(TOKEN_SET, "set", 0, nullptr);

	lex.AddRule(TOKEN_ASSIGN, "(", 0, nullptr);
	lex.AddRule(TOKEN_SKIP, ")", LEX_SKIP, nullptr);
	if (!csv)
		lex.AddRule(TOKEN_SKIP, ",", LEX_SKIP, nullptr);
	lex.AddRule(TOKEN_SKIP, ":", LEX_SKIP, nullptr);
	lex.AddRule(TOKEN_ASSIGN, "=", 0, nullptr);
	lex.AddRule(TOKEN_ADD_ASSIGN, "+=", 0, nullptr);
	lex.AddRule(TOKEN_SUB_ASSIGN, "-=", 0, nullptr);
	for (UI32 i = 0; i < sizeof(s_apszTruthWords) / sizeof(s_apszTruthWords[0]); ++i)
		lex.AddRule(TOKEN_INT_CONSTANT, s_apszTruthWords[i], (i & 1) ? "0" : "1", 0, nullptr);

	// A number in exponent form is one token ("1e309", "-6.6e+2"): split, its
	// exponent would run on as a word of its own.
	for (const char* pszSign : {"", "-"})
		for (const char* pszMantissa : {"[0-9]+", "[0-9]+.[0-9]+"})
			for (const char* pszExponent : {"[eE][0-9]+", "[eE]-[0-9]+", "[eE][+][0-9]+"}) {
				String pattern(pszSign);
				pattern.Append(pszMantissa);
				pattern.Append(pszExponent);
				lex.AddRule(TOKEN_REAL_CONSTANT, pattern.GetText(), 0, nullptr);
			}
	lex.AddRule(TOKEN_REAL_CONSTANT, "[0-9]+.[0-9]+%", 0, nullptr);
	lex.AddRule(TOKEN_REAL_CONSTANT, "-[0-9]+.[0-9]+%", 0, nullptr);
	lex.AddRule(TOKEN_REAL_CONSTANT, "[0-9]+.[0-9]+f", 0, nullptr);
	lex.AddRule(TOKEN_REAL_CONSTANT, "-[0-9]+.[0-9]+f", 0, nullptr);
	lex.AddRule(TOKEN_REAL_CONSTANT, "[0-9]+.[0-9]+", 0, nullptr);
	lex.AddRule(TOKEN_REAL_CONSTANT, "-[0-9]+.[0-9]+", 0, nullptr);
	lex.AddRule(TOKEN_REAL_CONSTANT, "[0-9]+%", 0, nullptr);
	lex.AddRule(TOKEN_REAL_CONSTANT, "-[0-9]+%", 0, nullptr);
	lex.AddRule(TOKEN_INT_CONSTANT, "0x[0-9a-fA-F]+", 0, nullptr);
	lex.AddRule(TOKEN_INT_CONSTANT, "0X[0-9a-fA-F]+", 0, nullptr);
	lex.AddRule(TOKEN_INT_CONSTANT, "[0-9]+", 0, nullptr);
	lex.AddRule(TOKEN_INT_CONSTANT, "-[0-9]+", 0, nullptr);

	if (!csv)
		lex.AddRule(TOKEN_STRING_CONSTANT, "\"", "", LEX_SKIP | LEX_PUSH, "group_string");
	lex.AddRule(TOKEN_URL_CONSTANT, "<", "", LEX_SKIP | LEX_PUSH, "group_templurl");
	lex.AddRule(TOKEN_USER_TAG, "$(", "", LEX_SKIP | LEX_PUSH, "group_usertag");
	lex.AddRule(TOKEN_HASH, "#", 0, nullptr);
	lex.AddRule(TOKEN_USER_NAME, "+[a-zA-Z_][a-zA-Z0-9_]+", 0, nullptr);
	lex.AddRule(TOKEN_USER_NAME, "+[a-zA-Z_]", 0, nullptr);
	lex.AddRule(TOKEN_USER_NAME, "-[a-zA-Z_][a-zA-Z0-9_]+", 0, nullptr);
	lex.AddRule(TOKEN_USER_NAME, "-[a-zA-Z_]", 0, nullptr);
	lex.AddRule(TOKEN_PLUS, "+", 0, nullptr);
	lex.AddRule(TOKEN_PIPE, "|", 0, nullptr);
}

} // namespace vorn
