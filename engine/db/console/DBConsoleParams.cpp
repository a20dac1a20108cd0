// Parameter statements of CDBConsole: typed declarations on the current node
// ("int hp = 10", "matrix33 m = 90 0 0", "byte_rgb tint = 255 128 0"),
// anonymous strings, "set" on an existing parameter anywhere in the tree, and
// "+" lines that write raw bytes into a node's data stream.

#include "engine/db/console/DBConsole.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/core/reflection/MetaConvert.h"
#include "engine/core/text/StringUtil.h"
#include "engine/db/DBNode.h"

#include <cmath>

namespace vorn {

namespace {

// The language's own constants, kept as single-precision floats: degrees
// become radians with 6.283 / 360 and turns are 6.283 long, not 2 pi, and
// stored rotations depend on exactly these values.
constexpr Real kDegreesToRadians = 0.017452778f;
constexpr Real kTurn = 6.283f;
// One byte step of a colour channel.
constexpr Real kByteScale = 0.003921569f;
// Beyond this the turn-by-turn reduction would take thousands of steps, and
// from about 1e8 on it never ends (a turn is below the float spacing there):
// such angles are brought near one turn with fmod first.
constexpr Real kFarAngle = 4096.0f * kTurn;

TTokenSet MakeSet(int type) {
	TTokenSet set;
	set.Set(UI32(type));
	return set;
}

const TTokenSet& UserNameTokens() {
	static const TTokenSet s_set = MakeSet(TOKEN_USER_NAME);
	return s_set;
}

const TTokenSet& AssignTokens() {
	static const TTokenSet s_set = MakeSet(TOKEN_ASSIGN);
	return s_set;
}

const TTokenSet& IntConstantTokens() {
	static const TTokenSet s_set = MakeSet(TOKEN_INT_CONSTANT);
	return s_set;
}

Real ReduceAngle(Real r) {
	if (!std::isfinite(r))
		return r;
	if (std::fabs(r) > kFarAngle)
		r = std::fmod(r, kTurn);
	if (r > 0.0f) {
		while (r > kTurn)
			r -= kTurn;
	} else {
		while (r < 0.0f)
			r += kTurn;
	}
	return r;
}

// Rz(c) x Rx(a) x Ry(b) for column vectors, stored row by row.
Matrix33f MatrixFromAngles(Real degreesA, Real degreesB, Real degreesC) {
	const Real a = ReduceAngle(degreesA * kDegreesToRadians);
	const Real b = ReduceAngle(degreesB * kDegreesToRadians);
	const Real c = ReduceAngle(degreesC * kDegreesToRadians);
	const Real sA = std::sin(a), cA = std::cos(a);
	const Real sB = std::sin(b), cB = std::cos(b);
	const Real sC = std::sin(c), cC = std::cos(c);
	Matrix33f m;
	m.m_aValue[0] = cB * cC - sA * sB * sC;
	m.m_aValue[1] = -cA * sC;
	m.m_aValue[2] = sB * cC + sA * cB * sC;
	m.m_aValue[3] = cB * sC + sA * sB * cC;
	m.m_aValue[4] = cA * cC;
	m.m_aValue[5] = sB * sC - sA * cB * cC;
	m.m_aValue[6] = -cA * sB;
	m.m_aValue[7] = sA;
	m.m_aValue[8] = cA * cB;
	return m;
}

} // namespace

// ---- typed declarations ------------------------------------------------------------

void CDBConsole::ExecuteTypedDeclaration() {
	const int keyword = m_tokens[0].type;
	if (!ExpectToken(1, UserNameTokens()))
		return;
	const UI32 count = m_tokens.GetCount();
	// Held here: messages may reach code that moves m_current.
	const DBRef node = m_current;
	DBUrl path(m_tokens[1].text);

	// How many values follow "=" and which token types they may be.
	UI32 values = 1;
	const TTokenSet* pSet = &kTokensValue;
	switch (keyword) {
	case TOKEN_KW_STRING:
	case TOKEN_KW_STRINGW: pSet = &kTokensString; break;
	case TOKEN_KW_MATRIX33: values = count < 7 ? 3 : 9; break;
	case TOKEN_KW_VEC3:
	case TOKEN_KW_RGB:
	case TOKEN_KW_BYTE_RGB: values = 3; break;
	case TOKEN_KW_VEC2: values = 2; break;
	case TOKEN_KW_BOOL: pSet = &IntConstantTokens(); break;
	case TOKEN_KW_RECT:
	case TOKEN_KW_ARGB:
	case TOKEN_KW_BYTE_ARGB: values = 4; break;
	default: break;
	}

	if (count < 3) {
		switch (keyword) {
		case TOKEN_KW_STRING: node.SetString(path, ""); break;
		case TOKEN_KW_STRINGW: node.SetStringW(path, u""); break;
		case TOKEN_KW_INT: node.SetI32(path, 0); break;
		case TOKEN_KW_UINT: node.SetUI32(path, 0); break;
		case TOKEN_KW_INT64: node.SetI64(path, 0); break;
		case TOKEN_KW_UINT64: node.SetUI64(path, 0); break;
		case TOKEN_KW_REAL: node.SetReal(path, 0.0f); break;
		case TOKEN_KW_MATRIX33: node.SetMatrix33(path, Matrix33f::Identity()); break;
		case TOKEN_KW_VEC3: node.SetVec3(path, Vec3f(0.0f, 0.0f, 0.0f)); break;
		case TOKEN_KW_VEC2: node.SetVec2(path, Vec2f(0.0f, 0.0f)); break;
		case TOKEN_KW_BOOL: node.SetBool(path, false); break;
		case TOKEN_KW_RECT: node.SetRect(path, Rect()); break;
		default: node.SetColor4(path, Color4()); break; // the four colour words
		}
		return;
	}

	// Every token is checked before anything is written.
	if (!ExpectToken(2, AssignTokens()))
		return;
	for (UI32 i = 0; i < values; ++i) {
		if (!ExpectToken(3 + i, *pSet))
			return;
	}
	// Copies: an enumeration lookup below may report, and a report may reach
	// code that touches the statement buffer.
	SToken aToken[9];
	for (UI32 i = 0; i < values; ++i)
		aToken[i] = m_tokens[3 + i];
	Real aReal[9];
	for (UI32 i = 0; i < values; ++i)
		aReal[i] = ParseFloat(aToken[i].text.GetText(), nullptr);
	auto byteChannel = [&](UI32 i) { return Real(UI32(aToken[i].text.ToInt()) & 0xFFu) * kByteScale; };

	switch (keyword) {
	case TOKEN_KW_STRING: node.SetString(path, aToken[0].text); break;
	case TOKEN_KW_STRINGW:
		// Byte by byte, no UTF-8 decoding: how these texts were always read.
		node.SetStringW(path, StringW(aToken[0].text.GetText(), aToken[0].text.GetLength()));
		break;
	case TOKEN_KW_INT: node.SetI32(path, ParseEnumI32(aToken[0])); break;
	case TOKEN_KW_UINT: node.SetUI32(path, ParseEnumUI32(aToken[0])); break;
	case TOKEN_KW_INT64: node.SetI64(path, ParseEnumI64(aToken[0])); break;
	case TOKEN_KW_UINT64: node.SetUI64(path, ParseEnumUI64(aToken[0])); break;
	case TOKEN_KW_REAL: node.SetReal(path, aReal[0]); break;
	case TOKEN_KW_MATRIX33:
		if (values == 3) {
			node.SetMatrix33(path, MatrixFromAngles(aReal[0], aReal[1], aReal[2]));
		} else {
			Matrix33f m;
			for (UI32 i = 0; i < 9; ++i)
				m.m_aValue[i] = aReal[i];
			node.SetMatrix33(path, m);
		}
		break;
	case TOKEN_KW_VEC3: node.SetVec3(path, Vec3f(aReal[0], aReal[1], aReal[2])); break;
	case TOKEN_KW_VEC2: node.SetVec2(path, Vec2f(aReal[0], aReal[1])); break;
	case TOKEN_KW_BOOL: node.SetBool(path, aToken[0].text.ToInt() != 0); break;
	case TOKEN_KW_RECT: node.SetRect(path, Rect(aReal[0], aReal[1], aReal[2], aReal[3])); break;
	case TOKEN_KW_RGB: node.SetColor4(path, Color4(1.0f, aReal[0], aReal[1], aReal[2])); break;
	case TOKEN_KW_ARGB: node.SetColor4(path, Color4(aReal[0], aReal[1], aReal[2], aReal[3])); break;
	case TOKEN_KW_BYTE_RGB:
		node.SetColor4(path, Color4(255.0f * kByteScale, byteChannel(0), byteChannel(1), byteChannel(2)));
		break;
	case TOKEN_KW_BYTE_ARGB:
		node.SetColor4(path, Color4(byteChannel(0), byteChannel(1), byteChannel(2), byteChannel(3)));
		break;
	default: break;
	}
	// One user tag may follow the values; it and anything else there is ignored.
}

// ---- anonymous strings ---------------------------------------------------------------

void CDBConsole::ExecuteAnonymousString() {
	if (m_tokens.GetCount() > 1) {
		String message;
		message.Format("Failed to create anonymous string %s - too many paramters.", m_tokens[0].text.GetText());
		ReportError(m_tokens[0].line, message.GetText());
		return;
	}
	// "?" never names an existing parameter, so every string is appended.
	DBUrl path("?");
	m_current.SetString(path, m_tokens[0].text);
}

// ---- set ---------------------------------------------------------------------------------

void CDBConsole::ExecuteSet() {
	if (!m_current.IsValid()) {
		ReportError(m_tokens[0].line, "set : Current node is invalid.");
		return;
	}
	if (!ExpectToken(1, kTokensName) || !ExpectToken(2, kTokensAssign))
		return;
	if (m_tokens.GetCount() >= 4 && m_tokens[3].type == TOKEN_USER_TAG)
		return;
	const SToken pathToken = m_tokens[1];
	const int op = m_tokens[2].type;
	DBUrl path(pathToken.text);
	path.SetParameterMode(true);
	const DBRef node = m_current.Resolve(path);
	if (!node.IsValid()) {
		String message;
		message.Format("set : Target node is invalid '%s'.", pathToken.text.GetText());
		ReportError(pathToken.line, message.GetText());
		return;
	}
	CMetaData* pNode = node.Get();
	SMetaValue* pValue = pNode->Find(path.GetParameterName());
	if (!pValue) {
		// set changes parameters; it never adds one.
		String message;
		message.Format("set : No parameter with name '%s'.", pathToken.text.GetText());
		ReportError(pathToken.line, message.GetText());
		return;
	}
	UI32 index = 3;
	ParseValue(pValue, index, op);
	pNode->OnChanged();
}

// ---- raw data bytes ------------------------------------------------------------------------

void CDBConsole::ExecuteRawBytes() {
	const int line = m_tokens[0].line;
	if (!m_current.IsValid()) {
		ReportError(line, "+ : Current node is invalid.");
		return;
	}
	const DBRef node = m_current;
	CDBNode* pNode = node.GetNode();
	CMemoryStream* pStream = pNode ? pNode->GetRawData() : nullptr;
	if (!pStream) {
		String message;
		message.Format("set : node has no custom input stream '%s'.", node.GetName().GetText());
		ReportError(line, message.GetText());
		return;
	}
	const UI32 count = m_tokens.GetCount();
	if (count < 2)
		return;
	UI32 first = 1;
	if (m_tokens[1].text.Equals(String("clear"), true)) {
		pStream->Reset(256, true, 256);
		pStream->Seek(0, 0);
		first = 2;
	}
	// One byte per token, so the stream grows no faster than the text. A blob
	// arrives a line at a time: room for the line and at least the room so
	// far again keeps a long blob's copies linear in its size.
	const UI64 needed = UI64(pStream->Tell()) + (count - first);
	const UI64 doubled = UI64(pStream->GetCapacity()) * 2;
	const UI64 room = needed > doubled ? needed : doubled;
	if (needed > pStream->GetCapacity() && room <= 0xFFFFFFFFull)
		pStream->Reserve(UI32(room));
	for (UI32 i = first; i < count; ++i) {
		const byte value = byte(TextToUInt(m_tokens[i].text) & 0xFFu);
		if (pStream->Write(&value, 1) != 1) {
			ReportError(line, "+ : Failed to write.");
			return;
		}
	}
}

} // namespace vorn
