// Token checks and enumerations of CDBConsole: the syntax check that every
// statement runs on its tokens, the integer readers that take enumeration
// constants by name, the 64-bit path accessors, and the enum statements that
// define those constants under the database's enum root.

#include "engine/db/console/DBConsole.h"

#include "engine/core/reflection/MetaConvert.h"
#include "engine/db/Database.h"

namespace vorn {

namespace {

const char* const kBadEnumDefinition = "Bad enum definition!";
// Both parameters sit on the enumeration's own node: the type word of its declaration, and the
// value of the last member stored, from which a bare name counts on.
const char* const kTypeParam = "__type__";
const char* const kPrevParam = "__prev__";

// The constants' kind follows the type word of the declaration.
enum EEnumKind { ENUM_I32, ENUM_UI32, ENUM_I64, ENUM_UI64 };

// A missing type word is read as 0 and lands in the default, so an enum declared without a type
// holds I32 constants.
EEnumKind EnumKindOf(I32 typeWord) {
	switch (typeWord) {
	case TOKEN_KW_UINT: return ENUM_UI32;
	case TOKEN_KW_INT64: return ENUM_I64;
	case TOKEN_KW_UINT64: return ENUM_UI64;
	default: return ENUM_I32;
	}
}

bool IsConstantName(const SToken& token) {
	return token.type == TOKEN_USER_NAME || token.type == TOKEN_URL_CONSTANT;
}

// The enumeration value as the bits of its kind, so values of every kind
// compare and combine the same way.
UI64 ReadEnumParam(const DBRef& node, const char* name, EEnumKind kind, I64 defaultValue) {
	DBUrl path(name);
	switch (kind) {
	case ENUM_UI32: return node.GetUI32(path, UI32(defaultValue));
	case ENUM_I64: return UI64(node.GetI64(path, defaultValue));
	case ENUM_UI64: return node.GetUI64(path, UI64(defaultValue));
	// The cast through UI32 keeps the upper half clear: -1 becomes 0xFFFFFFFF, not sixty-four set
	// bits, and so compares equal to a member value masked to 32 bits.
	default: return UI32(node.GetI32(path, I32(defaultValue)));
	}
}

// The inverse of ReadEnumParam: the bits are narrowed to the kind's width, so 0xFFFFFFFF is stored
// as -1 for ENUM_I32 and as 4294967295 for ENUM_UI32.
void WriteEnumParam(const DBRef& node, const char* name, EEnumKind kind, UI64 value) {
	DBUrl path(name);
	switch (kind) {
	case ENUM_UI32: node.SetUI32(path, UI32(value)); break;
	case ENUM_I64: node.SetI64(path, I64(value)); break;
	case ENUM_UI64: node.SetUI64(path, value); break;
	default: node.SetI32(path, I32(UI32(value))); break;
	}
}

} // namespace

// ---- the expectation check ----------------------------------------------------

bool CDBConsole::ExpectToken(UI32 index, const TTokenSet& set, bool quiet) {
	const UI32 count = m_tokens.GetCount();
	// The last message below takes its line from the token at count - 1, which needs at least one
	// token.
	if (count == 0)
		return false;
	// Messages name one expected type even when the set allows several: the one with the smallest
	// number.
	int lowest = -1;
	for (int type = 0; type < 256; ++type) {
		if (set.IsSet(UI32(type))) {
			lowest = type;
			break;
		}
	}
	if (lowest < 0)
		return false;
	if (index < count) {
		const SToken& token = m_tokens[index];
		// The sign is tested first, since a negative type cast to UI32 would turn into a huge set
		// index.
		if (token.type >= 0 && set.IsSet(UI32(token.type)))
			return true;
		if (quiet)
			return false;
		String message;
		if (index == 0)
			message.Format("syntax error : %s found but was expecting a %s .", token.text.GetText(),
				GetTokenTypeName(lowest));
		else
			message.Format("syntax error : %s found after %s but was expecting a %s.", token.text.GetText(),
				m_tokens[index - 1].text.GetText(), GetTokenTypeName(lowest));
		ReportError(token.line, message.GetText());
		return false;
	}
	if (!quiet) {
		String message;
		message.Format("syntax error : statement ended while expecting a %s.", GetTokenTypeName(lowest));
		// There is no token at index to point to, so the error carries the line of the last token
		// present.
		ReportError(m_tokens[count - 1].line, message.GetText());
	}
	return false;
}

// ---- integer readers ------------------------------------------------------------

I32 CDBConsole::ParseEnumI32(const SToken& token) {
	// Anything but a name or url is converted straight from its text, without touching the
	// database.
	if (!IsConstantName(token))
		return token.text.ToInt();
	CDatabase* pDatabase = GetStatementDatabase();
	const DBRef enumRoot = pDatabase ? pDatabase->GetEnumRoot() : DBRef();
	DBUrl path(token.text);
	// Presence is tested apart from the value, so a constant defined as 0 is told from an unknown
	// name, which also yields 0 but reports an error.
	if (enumRoot.HasParameter(path))
		return enumRoot.GetI32(path, 0);
	String message;
	message.Format("Bad enum value (%s)!", token.text.GetText());
	ReportError(token.line, message.GetText());
	return 0;
}

UI32 CDBConsole::ParseEnumUI32(const SToken& token) {
	if (!IsConstantName(token))
		return TextToUInt(token.text);
	CDatabase* pDatabase = GetStatementDatabase();
	const DBRef enumRoot = pDatabase ? pDatabase->GetEnumRoot() : DBRef();
	DBUrl path(token.text);
	if (enumRoot.HasParameter(path))
		return enumRoot.GetUI32(path, 0);
	String message;
	message.Format("Bad enum value (%s)!", token.text.GetText());
	ReportError(token.line, message.GetText());
	return 0;
}

I64 CDBConsole::ParseEnumI64(const SToken& token) {
	if (!IsConstantName(token))
		return TextToInt64(token.text);
	CDatabase* pDatabase = GetStatementDatabase();
	const DBRef enumRoot = pDatabase ? pDatabase->GetEnumRoot() : DBRef();
	DBUrl path(token.text);
	// The lookup matches ParseEnumI32, but the value is read at 64 bits so that large constants
	// keep their upper half.
	if (enumRoot.HasParameter(path))
		return GetI64Param(enumRoot, path, 0);
	String message;
	message.Format("Bad enum value (%s)!", token.text.GetText());
	ReportError(token.line, message.GetText());
	return 0;
}

UI64 CDBConsole::ParseEnumUI64(const SToken& token) {
	if (!IsConstantName(token))
		return TextToUInt64(token.text);
	CDatabase* pDatabase = GetStatementDatabase();
	const DBRef enumRoot = pDatabase ? pDatabase->GetEnumRoot() : DBRef();
	DBUrl path(token.text);
	if (enumRoot.HasParameter(path))
		return GetUI64Param(enumRoot, path, 0);
	String message;
	message.Format("Bad enum value (%s)!", token.text.GetText());
	ReportError(token.line, message.GetText());
	return 0;
}

// ---- 64-bit path accessors ------------------------------------------------------

I64 GetI64Param(const DBRef& ref, const DBUrl& path, I64 defaultValue) {
	DBUrl copy(path);
	return ref.GetI64(copy, defaultValue);
}

UI64 GetUI64Param(const DBRef& ref, const DBUrl& path, UI64 defaultValue) {
	DBUrl copy(path);
	return ref.GetUI64(copy, defaultValue);
}

void SetI64Param(const DBRef& ref, const DBUrl& path, I64 value) {
	DBUrl copy(path);
	ref.SetI64(copy, value);
}

void SetUI64Param(const DBRef& ref, const DBUrl& path, UI64 value) {
	DBUrl copy(path);
	ref.SetUI64(copy, value);
}

// ---- enum statements ------------------------------------------------------------

bool CDBConsole::IsInEnumeration() const {
	CDatabase* pDatabase = GetStatementDatabase();
	if (!pDatabase || !m_current.IsValid())
		return false;
	const DBRef enumRoot = pDatabase->GetEnumRoot();
	// Plain enums put their members on the root itself and enum classes on a child of it. One
	// level deeper, ExecuteStatement takes a user name as a node declaration again.
	return m_current == enumRoot || m_current.GetParent() == enumRoot;
}

void CDBConsole::ExecuteEnumDeclaration() {
	const int line = m_tokens[0].line;
	const UI32 count = m_tokens.GetCount();
	const bool isClass = count >= 2 && m_tokens[1].type == TOKEN_USER_NAME && m_tokens[1].text == String("class");
	const UI32 first = isClass ? 2 : 1;
	// Counts what follows "enum" or "enum class": an optional name, then an optional type word.
	// For the tokens enum, class, Color, uint, first is 2 and words is 2, so the type is token 3.
	const UI32 words = count - first;
	if (words > 2) {
		ReportError(line, kBadEnumDefinition);
		return;
	}
	CDatabase* pDatabase = GetStatementDatabase();
	if (!pDatabase)
		return;
	const DBRef enumRoot = pDatabase->GetEnumRoot();
	// A plain enum stays on the root and its name goes unused, so the constants of all plain enums
	// share one set of names.
	DBRef node = enumRoot;
	if (isClass) {
		if (words == 0) {
			ReportError(line, "Bad enum class definition - missing name!");
			// The error does not stop the declaration: the block that follows still needs a target
			// node to open on.
			node = enumRoot.GetOrCreateChild("node");
		} else {
			node = enumRoot.GetOrCreateChild(m_tokens[first].text.GetText());
		}
	}
	// A node can be declared again, and the root is reused by each plain enum. Without this reset
	// the new declaration would inherit the old type and go on counting from the old last value.
	// Constants defined earlier stay.
	node.RemoveParameter(kTypeParam);
	node.RemoveParameter(kPrevParam);
	if (words == 2)
		node.SetI32(kTypeParam, I32(m_tokens[first + 1].type));
	// The next "{" makes the target the current node, and that is what turns the names inside the
	// block into members.
	m_target = node;
}

void CDBConsole::ExecuteEnumMember() {
	const int line = m_tokens[0].line;
	// Name and line are copied out because the statement buffer may change while the values are
	// read.
	const String name = m_tokens[0].text;
	const UI32 count = m_tokens.GetCount();
	// The whole shape is checked before any value is read, so a malformed
	// member reports one message and writes nothing.
	if (count == 2 || (count >= 3 && m_tokens[1].type != TOKEN_ASSIGN)) {
		ReportError(line, kBadEnumDefinition);
		return;
	}
	// Values stand at even indexes from 2 and pipes at the odd ones between: in "C = 1 | 4" the
	// pipe is token 3 and the second value token 4.
	for (UI32 i = 3; i < count; i += 2) {
		if (m_tokens[i].type != TOKEN_PIPE) {
			ReportError(line, kBadEnumDefinition);
			return;
		}
	}

	// The node is held here: a message may run code that moves m_current.
	const DBRef node = m_current;
	const EEnumKind kind = EnumKindOf(node.GetI32(kTypeParam, 0));
	UI64 value = 0;
	if (count == 1) {
		// With no previous member the default -1 makes the first one 0: for the 32-bit kinds
		// 0xFFFFFFFF + 1 is 0x100000000, which the mask below cuts to 0, and for the 64-bit kinds
		// the sum wraps to 0.
		value = ReadEnumParam(node, kPrevParam, kind, -1) + 1;
	} else {
		// The live count is tested on each round as well, in case a report has shortened the
		// buffer. Values are joined by OR, so "1 | 4" gives 5; an unknown name reports its error
		// and adds 0.
		for (UI32 i = 2; i < count && i < m_tokens.GetCount(); i += 2) {
			// Copied: reading a value may report, and a report may reach code
			// that touches the statement buffer.
			const SToken token = m_tokens[i];
			switch (kind) {
			case ENUM_UI32: value |= ParseEnumUI32(token); break;
			case ENUM_I64: value |= UI64(ParseEnumI64(token)); break;
			case ENUM_UI64: value |= ParseEnumUI64(token); break;
			default: value |= UI32(ParseEnumI32(token)); break;
			}
		}
	}
	// Each kind keeps only its own width.
	if (kind == ENUM_I32 || kind == ENUM_UI32)
		value &= 0xFFFFFFFFu;

	// Defining a constant again with the same value is accepted, so the same enum may run twice. A
	// different value leaves both the constant and the previous value untouched, so the next bare
	// name continues from the last accepted member.
	if (node.HasParameter(name.GetText()) && ReadEnumParam(node, name.GetText(), kind, 0) != value) {
		String message;
		message.Format("Bad enum definition - '%s' is already defined with a different value!", name.GetText());
		ReportError(line, message.GetText());
		return;
	}
	WriteEnumParam(node, name.GetText(), kind, value);
	// Explicit values move the counter too: after "A = 5" a bare "B" becomes 6.
	WriteEnumParam(node, kPrevParam, kind, value);
}

} // namespace vorn
