#include "engine/db/console/Token.h"

#include <initializer_list>

namespace vorn {

namespace {

const char* const s_apszTokenNames[TOKEN_TYPE_COUNT] = {
	"",                 // TOKEN_SKIP
	"execute",          // TOKEN_EXECUTE
	"{",                // TOKEN_BLOCK_BEGIN
	"}",                // TOKEN_BLOCK_END
	"user name",        // TOKEN_USER_NAME
	"real constant",    // TOKEN_REAL_CONSTANT
	"int constant",     // TOKEN_INT_CONSTANT
	"string constant",  // TOKEN_STRING_CONSTANT
	"unknown",          // TOKEN_USER_TAG
	"import keyword",   // TOKEN_IMPORT
	"ifdef",            // TOKEN_IFDEF
	"ifndef",           // TOKEN_IFNDEF
	"endif",            // TOKEN_ENDIF
	"set keyword",      // TOKEN_SET
	"CSV_separator",    // TOKEN_CSV_SEPARATOR
	"CSV_data_start",   // TOKEN_CSV_DATA_START
	"CSV_data_end",     // TOKEN_CSV_DATA_END
	"unknown",          // TOKEN_VARIABLE
	"unknown",          // TOKEN_CSV_NODE_TYPE
	"unknown",          // TOKEN_CSV_NODE_NAME
	"=",                // TOKEN_ASSIGN
	"+=",               // TOKEN_ADD_ASSIGN
	"-=",               // TOKEN_SUB_ASSIGN
	"unknown",          // TOKEN_PLUS
	"unknown",          // TOKEN_PIPE
	"string keyword",   // TOKEN_KW_STRING
	"stringw keyword",  // TOKEN_KW_STRINGW
	"int keyword",      // TOKEN_KW_INT
	"uint keyword",     // TOKEN_KW_UINT
	"int64 keyword",    // TOKEN_KW_INT64
	"uint64 keyword",   // TOKEN_KW_UINT64
	"real keyword",     // TOKEN_KW_REAL
	"matrix33 keyword", // TOKEN_KW_MATRIX33
	"vec3 keyword",     // TOKEN_KW_VEC3
	"vec2 keyword",     // TOKEN_KW_VEC2
	"bool keyword",     // TOKEN_KW_BOOL
	"rect keyword",     // TOKEN_KW_RECT
	"rgb keyword",      // TOKEN_KW_RGB
	"argb keyword",     // TOKEN_KW_ARGB
	"byte_rgb keyword", // TOKEN_KW_BYTE_RGB
	"byte_argb keyword", // TOKEN_KW_BYTE_ARGB
	"#",                // TOKEN_HASH
	"unknown",          // TOKEN_TEXT_DATA
	"enum keyword",     // TOKEN_KW_ENUM
	"url constant",     // TOKEN_URL_CONSTANT
};

TTokenSet MakeTokenSet(std::initializer_list<int> types) {
	TTokenSet set;
	for (int t : types)
		set.Set(UI32(t));
	return set;
}

} // namespace

const char* GetTokenTypeName(int type) {
	if (type < 0 || type >= TOKEN_TYPE_COUNT)
		return "unknown";
	return s_apszTokenNames[type];
}

const TTokenSet kTokensValue = MakeTokenSet({TOKEN_USER_NAME, TOKEN_REAL_CONSTANT, TOKEN_INT_CONSTANT, TOKEN_URL_CONSTANT});
const TTokenSet kTokensName = MakeTokenSet({TOKEN_USER_NAME, TOKEN_URL_CONSTANT});
const TTokenSet kTokensString = MakeTokenSet({TOKEN_STRING_CONSTANT, TOKEN_URL_CONSTANT});
const TTokenSet kTokensAssign = MakeTokenSet({TOKEN_ASSIGN, TOKEN_ADD_ASSIGN, TOKEN_SUB_ASSIGN});

} // namespace vorn
