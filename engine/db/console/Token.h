/*
 * Token.h: one token of the console language (SToken), the token types with
 * their fixed numbers and display names (ETokenType), and the token sets that
 * statements check their tokens against.
 * The pattern lexer delivers tokens, the console collects them into statements
 * and command handlers receive them. Type numbers are part of the language:
 * they index the display names printed in syntax errors and are the bit
 * numbers of token sets, so never renumber them.
 */
#pragma once

#include "engine/core/containers/BitArray.h"
#include "engine/core/text/String.h"

namespace vorn {

enum ETokenType {
	TOKEN_SKIP = 0,
	TOKEN_EXECUTE = 1,
	TOKEN_BLOCK_BEGIN = 2,
	TOKEN_BLOCK_END = 3,
	TOKEN_USER_NAME = 4,
	TOKEN_REAL_CONSTANT = 5,
	TOKEN_INT_CONSTANT = 6,
	TOKEN_STRING_CONSTANT = 7,
	TOKEN_USER_TAG = 8,
	TOKEN_IMPORT = 9,
	TOKEN_IFDEF = 10,
	TOKEN_IFNDEF = 11,
	TOKEN_ENDIF = 12,
	TOKEN_SET = 13,
	TOKEN_CSV_SEPARATOR = 14,
	TOKEN_CSV_DATA_START = 15,
	TOKEN_CSV_DATA_END = 16,
	TOKEN_VARIABLE = 17,
	TOKEN_CSV_NODE_TYPE = 18,
	TOKEN_CSV_NODE_NAME = 19,
	TOKEN_ASSIGN = 20,
	TOKEN_ADD_ASSIGN = 21,
	TOKEN_SUB_ASSIGN = 22,
	TOKEN_PLUS = 23,
	TOKEN_PIPE = 24,
	TOKEN_KW_STRING = 25,
	TOKEN_KW_STRINGW = 26,
	TOKEN_KW_INT = 27,
	TOKEN_KW_UINT = 28,
	TOKEN_KW_INT64 = 29,
	TOKEN_KW_UINT64 = 30,
	TOKEN_KW_REAL = 31,
	TOKEN_KW_MATRIX33 = 32,
	TOKEN_KW_VEC3 = 33,
	TOKEN_KW_VEC2 = 34,
	TOKEN_KW_BOOL = 35,
	TOKEN_KW_RECT = 36,
	TOKEN_KW_RGB = 37,
	TOKEN_KW_ARGB = 38,
	TOKEN_KW_BYTE_RGB = 39,
	TOKEN_KW_BYTE_ARGB = 40,
	TOKEN_HASH = 41,
	TOKEN_TEXT_DATA = 42,
	TOKEN_KW_ENUM = 43,
	TOKEN_URL_CONSTANT = 44,
	TOKEN_TYPE_COUNT = 45
};

struct SToken {
	String text;
	int type = TOKEN_SKIP;
	// The scanner's line counter when the token was delivered.
	int line = 0;
};

// The name a syntax error shows for a token type: "unknown" for every value
// outside 1 to 44 and for the types that have no name of their own; the
// empty text for TOKEN_SKIP, which is never delivered.
const char* GetTokenTypeName(int type);

// 256-bit sets of token types: bit n stands for type n.
typedef TBitArray<256> TTokenSet;

extern const TTokenSet kTokensValue;  // user name, real, int, url
extern const TTokenSet kTokensName;   // user name, url
extern const TTokenSet kTokensString; // string, url
extern const TTokenSet kTokensAssign; // =, +=, -=

} // namespace vorn
