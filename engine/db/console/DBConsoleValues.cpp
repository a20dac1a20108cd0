// Console values: reading one parameter's value from the statement buffer by
// its value kind, with "=", "+=" and "-=", and positional assignment of the
// values after an operator to the target node's parameters in their order.

#include "engine/db/console/DBConsole.h"

#include "engine/core/reflection/MetaConvert.h"
#include "engine/core/text/StringUtil.h"

namespace vorn {

namespace {

const TTokenSet& IntValueTokens() {
	static const TTokenSet s_set = [] {
		TTokenSet set;
		set.Set(TOKEN_INT_CONSTANT);
		return set;
	}();
	return s_set;
}

} // namespace

// Returns true with index moved past the tokens it used. On false, neither index nor the parameter
// has been changed here, so a caller can stop without undoing anything.
bool CDBConsole::ParseValue(SMetaValue* pParam, UI32& index, int op) {
	if (!pParam)
		return false;
	const bool add = op == TOKEN_ADD_ASSIGN;
	const bool sub = op == TOKEN_SUB_ASSIGN;
	const UI32 type = pParam->GetType();
	// The low 16 bits pick the case. Rectangles and colours share them, so the four-component case
	// compares the full type to tell the two apart.
	switch (type & 0xFFFF) {
	case META_TYPE_INT: {
		if (!ExpectToken(index, kTokensValue))
			return false;
		// Copied because the enumeration lookup may report, and a report may reach code that
		// touches m_tokens.
		const SToken token = m_tokens[index];
		const I32 value = ParseEnumI32(token);
		// Sums wrap at the width of the kind.
		if (add)
			pParam->Set(I32(UI32(pParam->ToInt()) + UI32(value)));
		else if (sub)
			pParam->Set(I32(UI32(pParam->ToInt()) - UI32(value)));
		else
			pParam->Set(value);
		index += 1;
		return true;
	}
	case META_TYPE_UINT: {
		if (!ExpectToken(index, kTokensValue))
			return false;
		const SToken token = m_tokens[index];
		const UI32 value = ParseEnumUI32(token);
		// Unsigned arithmetic wraps: a stored 3 with "-= 5" becomes 4294967294.
		pParam->Set(add ? pParam->ToUInt() + value : sub ? pParam->ToUInt() - value : value);
		index += 1;
		return true;
	}
	case META_TYPE_INT64: {
		if (!ExpectToken(index, kTokensValue))
			return false;
		const SToken token = m_tokens[index];
		const I64 value = ParseEnumI64(token);
		// Computed unsigned because a signed overflow would be undefined behaviour, while this one
		// wraps.
		if (add)
			pParam->Set(I64(UI64(pParam->ToInt64()) + UI64(value)));
		else if (sub)
			pParam->Set(I64(UI64(pParam->ToInt64()) - UI64(value)));
		else
			pParam->Set(value);
		index += 1;
		return true;
	}
	case META_TYPE_UINT64: {
		if (!ExpectToken(index, kTokensValue))
			return false;
		const SToken token = m_tokens[index];
		const UI64 value = ParseEnumUI64(token);
		pParam->Set(add ? pParam->ToUInt64() + value : sub ? pParam->ToUInt64() - value : value);
		index += 1;
		return true;
	}
	case META_TYPE_BOOL: {
		// The check comes first: a wrong token reports even with "+=" or "-=".
		if (!ExpectToken(index, IntValueTokens()))
			return false;
		if (add || sub)
			return false;
		pParam->Set(m_tokens[index].text.ToInt() != 0);
		index += 1;
		return true;
	}
	case META_TYPE_REAL: {
		if (!ExpectToken(index, kTokensValue))
			return false;
		// Read straight as a number, with no enumeration lookup as in the integer kinds.
		const Real value = ParseFloat(m_tokens[index].text.GetText(), nullptr);
		pParam->Set(add ? pParam->ToReal() + value : sub ? pParam->ToReal() - value : value);
		index += 1;
		return true;
	}
	case META_TYPE_VECTOR2:
	case META_TYPE_VECTOR3:
	case META_TYPE_COLOR & 0xFFFF: {
		// The low byte of the type is the component count: 2, 3 or 4, which aValue has room for.
		const UI32 n = type & 0xFF;
		// All n tokens are checked before one is used. If the third of a three-part vector is
		// refused, the first two are not stored either.
		for (UI32 i = 0; i < n; ++i) {
			if (!ExpectToken(index + i, kTokensValue))
				return false;
		}
		Real aValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
		for (UI32 i = 0; i < n; ++i)
			aValue[i] = ParseFloat(m_tokens[index + i].text.GetText(), nullptr);
		// Works per component, the stored value on the left: (5, 5, 5) with "-= 1 2 3" gives (4,
		// 3, 2).
		if (add || sub) {
			const SMetaVector4 stored = pParam->ToVector4();
			const Real aStored[4] = {stored.x, stored.y, stored.z, stored.w};
			for (UI32 i = 0; i < n; ++i)
				aValue[i] = add ? aStored[i] + aValue[i] : aStored[i] - aValue[i];
		}
		if (n == 2)
			pParam->Set(Vec2f(aValue[0], aValue[1]));
		else if (n == 3)
			pParam->Set(Vec3f(aValue[0], aValue[1], aValue[2]));
		else if (type == META_TYPE_RECT)
			pParam->Set(Rect(aValue[0], aValue[1], aValue[2], aValue[3]));
		else
			pParam->Set(Color4(aValue[0], aValue[1], aValue[2], aValue[3]));
		index += n;
		return true;
	}
	case META_TYPE_STRING: {
		if (!ExpectToken(index, kTokensString))
			return false;
		if (sub)
			return false;
		if (add) {
			String text = pParam->ToString();
			text.Append(m_tokens[index].text);
			pParam->Set(text);
		} else {
			pParam->Set(m_tokens[index].text);
		}
		index += 1;
		return true;
	}
	default:
		// 3x3 matrices, 16-bit strings and empty values take no values here.
		return false;
	}
}

// index is the operator's token, and the one operator applies to every value after it. In "soldier
// alpha = 20 5" it is 2: if the node's first two parameters are integers, 20 goes to the first and
// 5 to the second. A vector parameter would take several tokens before the next parameter gets its
// turn.
void CDBConsole::AssignPositional(UI32 index) {
	if (!m_target.IsValid() || index >= m_tokens.GetCount())
		return;
	if (!ExpectToken(index, kTokensAssign))
		return;
	const int op = m_tokens[index].type;
	// Held here: a message from a value may reach code that moves m_target.
	const DBRef target = m_target;
	CMetaData* pNode = target.Get();
	UI32 position = index + 1;
	// Ends at whichever runs out first: parameters without a value keep what they hold, and
	// surplus values are ignored without a report. A refused value ends the loop too, since its
	// tokens were not consumed and the next parameter would read them.
	for (UI32 i = 0; i < pNode->GetParamCount() && position < m_tokens.GetCount(); ++i) {
		if (!ParseValue(pNode->GetParamValue(i), position, op))
			break;
	}
	// Called once for the whole statement, also after a break, because earlier parameters may
	// already have been written.
	pNode->OnChanged();
}

} // namespace vorn
