/*
 * Turns a typed value cell into the number, vector, colour, matrix or text a caller asks for, and
 * parses numbers out of 8-bit and 16-bit text. The basic conversions switch on the type code, read
 * the cell through the matching pointer type and answer a zero, identity or empty default for
 * types they do not handle. Vector, colour and rectangle results are all built on ToVector4, which
 * uses ToReal for single numbers. The stored value is only read, never changed.
 */
#include "engine/core/reflection/MetaConvert.h"

#include "engine/core/math/MathText.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/core/text/Runtime.h"
#include "engine/core/math/Saturate.h"
#include "engine/core/text/StringUtil.h"
#include "engine/core/text/ValueText.h"

#include <cstring>

namespace vorn {

namespace {

inline bool IsDigit(UI32 c) { return c >= '0' && c <= '9'; }
inline bool IsBlank(UI32 c) { return c == ' ' || c == '\t'; }

// Shared by both text widths, with parse as the number reader. The end pointer it sets drives the
// loop: null, meaning the terminator was reached, stops it before the ninth element.
template <typename C, typename Parse> Matrix33f ParseMatrixText(const C* text, Parse parse) {
	Matrix33f m;
	if (!text || !text[0])
		return m;
	const C* p = text;
	for (int i = 0; i < 9 && p; ++i) {
		if (i > 0) {
			while (IsBlank(UI32(p[0])))
				++p;
			// The parser has already stepped past the unit that stopped it, so in "1,2" the comma
			// is gone by now. This test serves "50%,2" and "1 ,2", where the '%' or the blank was
			// that unit.
			if (p[0] == C(','))
				++p;
		}
		const C* end = nullptr;
		m.m_aValue[i] = parse(p, &end);
		p = end;
	}
	return m;
}

// Each byte read as unsigned becomes one unit (not the sign-extending
// widening of StringW's constructor).
StringW WidenUnsigned(const String& text) {
	// Byte 0xE9 must become 0x00E9; sign extension would make it 0xFFE9. The text passes through a
	// fixed stack block, so 600 bytes are appended as 256, 256 and 88.
	StringW result;
	const char* p = text.GetText();
	I32 left = text.GetLength();
	if (!p || left <= 0)
		return result;
	result.SetCapacity(left + 1, false);
	char16_t chunk[256];
	while (left > 0) {
		const I32 n = left < 256 ? left : 256;
		for (I32 i = 0; i < n; ++i)
			chunk[i] = char16_t(UI8(p[i]));
		// A refused append ends the loop, and the caller gets what was widened up to then.
		if (!result.Append(chunk, n))
			break;
		p += n;
		left -= n;
	}
	return result;
}

// Integer element types (1 to 4), for the colour scale and the scalar test.
inline UI32 ElementType(UI32 type) { return (type >> 8) & 0xFF; }
// The low byte of a type code is the component count and the next byte the element type: 0x603 is
// three components of element type 6.
inline UI32 ComponentCount(UI32 type) { return type & 0xFF; }
inline bool IsScalar(UI32 type) {
	const UI32 element = ElementType(type);
	return ComponentCount(type) == 1 && element >= 1 && element <= 6;
}

} // namespace

// The parser runs on the unsigned type because unsigned overflow wraps, while signed overflow is
// undefined in C++. The cast then reinterprets the bits.
I64 TextToInt64(const String& text) { return I64(ParseIntegerText<UI64>(text.GetText(), true)); }
I64 TextToInt64(const StringW& text) { return I64(ParseIntegerText<UI64>(text.GetText(), true)); }

// U sets the width at which the result wraps. The test of q[0] must stay ahead of q[1]: for an
// empty or all-blank text q[0] is the terminator, and q[1] would lie beyond the string.
template <typename U, typename C> static U ParseUnsignedText(const C* p) {
	if (!p)
		return 0;
	const C* q = p;
	while (IsBlank(UI32(q[0])))
		++q;
	// Hexadecimal whatever the first character; otherwise a digit must lead.
	if (!(q[0] && (q[1] == C('x') || q[1] == C('X'))) && !IsDigit(UI32(q[0])))
		return 0;
	return ParseIntegerText<U>(q, false);
}

UI32 TextToUInt(const String& text) { return ParseUnsignedText<UI32>(text.GetText()); }
UI32 TextToUInt(const StringW& text) { return ParseUnsignedText<UI32>(text.GetText()); }
UI64 TextToUInt64(const String& text) { return ParseUnsignedText<UI64>(text.GetText()); }
UI64 TextToUInt64(const StringW& text) { return ParseUnsignedText<UI64>(text.GetText()); }

// There is no exponent form: "1e3" gives 1 and leaves *end after the 'e'. A text without digits
// gives 0, and ".5" is accepted as 0.5.
Real ParseFloatW(const char16_t* text, const char16_t** end) {
	if (!text) {
		if (end)
			*end = nullptr;
		return 0.0f;
	}
	const char16_t* p = text;
	while (IsBlank(UI32(*p)))
		++p;
	bool negative = false;
	if (*p == u'+' || *p == u'-') {
		negative = *p == u'-';
		++p;
	}
	float value = 0.0f;
	// Digits accumulate in single precision, so long numbers round: 16777217 comes out as
	// 16777216.
	for (; IsDigit(UI32(*p)); ++p)
		value = value * 10.0f + float(*p - u'0');
	if (*p == u'.') {
		++p;
		// Weight of the current fraction digit: "0.25" adds 2 * 0.1, then 5 * 0.01.
		float place = 1.0f;
		for (; IsDigit(UI32(*p)); ++p) {
			place *= 0.1f;
			value += float(*p - u'0') * place;
		}
	}
	// The '%' must follow the number directly. In "50 %" the blank stops the number, and the value
	// stays 50.
	if (*p == u'%')
		value *= 0.01f;
	// Null tells a caller reading a list that nothing is left; stepping past the terminator would
	// send it outside the text.
	if (end)
		*end = *p ? p + 1 : nullptr;
	return negative ? -value : value;
}

Matrix33f ParseMatrix33(const char* text) { return ParseMatrixText(text, ParseFloat); }
Matrix33f ParseMatrix33W(const char16_t* text) { return ParseMatrixText(text, ParseFloatW); }

// ---- SMetaValue conversions ------------------------------------------------

void SMetaValue::ReadReals(Real* pOut, UI32 count) const { std::memcpy(pOut, GetCell(), count * sizeof(Real)); }

// The cast is unchecked, so the type must be known to be a String before this is called. The
// pointer belongs to the stored string and must not outlive it or a change to it.
const char* SMetaValue::Text() const { return static_cast<const String*>(GetCell())->GetText(); }
const char16_t* SMetaValue::TextW() const { return static_cast<const StringW*>(GetCell())->GetText(); }

// Wider integers keep their low 32 bits, so 4294967301 becomes 5, and an unsigned 4294967295
// becomes -1. Reals go through SatFromReal because a plain cast of an out-of-range real is
// undefined in C++.
I32 SMetaValue::ToInt() const {
	const void* p = GetCell();
	switch (GetType() & 0xFFFF) {
	case META_TYPE_INT: return *static_cast<const I32*>(p);
	case META_TYPE_UINT: return I32(*static_cast<const UI32*>(p));
	case META_TYPE_INT64: return I32(UI32(UI64(*static_cast<const I64*>(p))));
	case META_TYPE_UINT64: return I32(UI32(*static_cast<const UI64*>(p)));
	case META_TYPE_BOOL: return *static_cast<const bool*>(p) ? 1 : 0;
	case META_TYPE_REAL: return SatFromReal<I32>(*static_cast<const Real*>(p));
	case META_TYPE_STRING: return I32(UI32(ParseIntegerText<UI32>(Text(), true)));
	case META_TYPE_STRINGW: return I32(UI32(ParseIntegerText<UI32>(TextW(), true)));
	default: return 0;
	}
}

// Negative input depends on its source: a stored integer -5 wraps to 4294967291, while the text
// "-5" gives 0 because the unsigned parser wants a leading digit.
UI32 SMetaValue::ToUInt() const {
	const void* p = GetCell();
	switch (GetType() & 0xFFFF) {
	case META_TYPE_INT: return UI32(*static_cast<const I32*>(p));
	case META_TYPE_UINT: return *static_cast<const UI32*>(p);
	case META_TYPE_INT64: return UI32(UI64(*static_cast<const I64*>(p)));
	case META_TYPE_UINT64: return UI32(*static_cast<const UI64*>(p));
	case META_TYPE_BOOL: return *static_cast<const bool*>(p) ? 1 : 0;
	case META_TYPE_REAL: return SatFromReal<UI32>(*static_cast<const Real*>(p));
	case META_TYPE_STRING: return ParseUnsignedText<UI32>(Text());
	case META_TYPE_STRINGW: return ParseUnsignedText<UI32>(TextW());
	default: return 0;
	}
}

// An unsigned 32-bit value is zero-extended, so 4294967295 stays positive here, unlike in ToInt.
I64 SMetaValue::ToInt64() const {
	const void* p = GetCell();
	switch (GetType() & 0xFFFF) {
	case META_TYPE_INT: return *static_cast<const I32*>(p);
	case META_TYPE_UINT: return *static_cast<const UI32*>(p);
	case META_TYPE_INT64: return *static_cast<const I64*>(p);
	case META_TYPE_UINT64: return I64(*static_cast<const UI64*>(p));
	case META_TYPE_BOOL: return *static_cast<const bool*>(p) ? 1 : 0;
	case META_TYPE_REAL: return SatFromReal<I64>(*static_cast<const Real*>(p));
	case META_TYPE_STRING: return I64(ParseIntegerText<UI64>(Text(), true));
	case META_TYPE_STRINGW: return I64(ParseIntegerText<UI64>(TextW(), true));
	default: return 0;
	}
}

// A signed 32-bit value is sign-extended before it turns unsigned: -1 becomes
// 18446744073709551615, not 4294967295.
UI64 SMetaValue::ToUInt64() const {
	const void* p = GetCell();
	switch (GetType() & 0xFFFF) {
	case META_TYPE_INT: return UI64(I64(*static_cast<const I32*>(p)));
	case META_TYPE_UINT: return *static_cast<const UI32*>(p);
	case META_TYPE_INT64: return UI64(*static_cast<const I64*>(p));
	case META_TYPE_UINT64: return *static_cast<const UI64*>(p);
	case META_TYPE_BOOL: return *static_cast<const bool*>(p) ? 1 : 0;
	case META_TYPE_REAL: return SatFromReal<UI64>(*static_cast<const Real*>(p));
	case META_TYPE_STRING: return ParseUnsignedText<UI64>(Text());
	case META_TYPE_STRINGW: return ParseUnsignedText<UI64>(TextW());
	default: return 0;
	}
}

// Integers above 16777216 may round, since a single-precision real has 24 significant bits. Text
// is read as a real, so a 16-bit "50%" gives 0.5 where ToInt gives 50.
Real SMetaValue::ToReal() const {
	const void* p = GetCell();
	switch (GetType() & 0xFFFF) {
	case META_TYPE_INT: return Real(*static_cast<const I32*>(p));
	case META_TYPE_UINT: return Real(*static_cast<const UI32*>(p));
	case META_TYPE_INT64: return Real(*static_cast<const I64*>(p));
	case META_TYPE_UINT64: return Real(*static_cast<const UI64*>(p));
	case META_TYPE_BOOL: return *static_cast<const bool*>(p) ? 1.0f : 0.0f;
	case META_TYPE_REAL: return *static_cast<const Real*>(p);
	case META_TYPE_STRING: return ParseFloat(Text(), nullptr);
	case META_TYPE_STRINGW: return ParseFloatW(TextW(), nullptr);
	default: return 0.0f;
	}
}

bool SMetaValue::ToBool() const {
	switch (GetType() & 0xFFFF) {
	case META_TYPE_INT:
	case META_TYPE_UINT:
	case META_TYPE_INT64:
	// All 64 bits are tested, so 4294967296 is true; going through ToInt would cut it to 0.
	case META_TYPE_UINT64: return ToUInt64() != 0;
	case META_TYPE_BOOL: return *static_cast<const bool*>(GetCell());
	case META_TYPE_REAL: return *static_cast<const Real*>(GetCell()) != 0.0f;
	// Only numbers count: "true" is false.
	case META_TYPE_STRING:
	case META_TYPE_STRINGW: return ToInt() != 0;
	default: return false;
	}
}

// A single number fills all four components, so 2 gives (2, 2, 2, 2). Vectors keep their order and
// leave the rest 0: (3, 4) gives (3, 4, 0, 0). Any other type gives four zeros.
SMetaVector4 SMetaValue::ToVector4() const {
	const UI32 type = GetType();
	if (IsScalar(type)) {
		const Real s = ToReal();
		return SMetaVector4{s, s, s, s};
	}
	Real r[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	switch (type & 0xFFFF) {
	case 0x602: ReadReals(r, 2); break;
	case 0x603: ReadReals(r, 3); break;
	case 0x604: ReadReals(r, 4); break;
	default: break;
	}
	return SMetaVector4{r[0], r[1], r[2], r[3]};
}

Vec2f SMetaValue::ToVector2() const {
	const SMetaVector4 v = ToVector4();
	return Vec2f(v.x, v.y);
}

Vec3f SMetaValue::ToVector3() const {
	const SMetaVector4 v = ToVector4();
	return Vec3f(v.x, v.y, v.z);
}

// Only integer elements are scaled, by about 1/255: an integer 255 gives roughly 1 in every
// component, while a real 1.0 is taken as it is. Nothing is clamped, so 510 gives about 2.
Color4 SMetaValue::ToColor() const {
	SMetaVector4 v = ToVector4();
	const UI32 type = GetType();
	const UI32 element = ElementType(type);
	if (element >= 1 && element <= 4) {
		// Integer colours are bytes.
		const Real scale = 0.003921569f;
		v = SMetaVector4{v.x * scale, v.y * scale, v.z * scale, v.w * scale};
	}
	// Four-component values keep their order. A single number takes the other return, where the
	// rotation changes nothing because all four components are equal.
	if (ComponentCount(type) == 4)
		return Color4(v.x, v.y, v.z, v.w);
	// The last number leads, so three reals x, y, z give 0, x, y, z.
	return Color4(v.w, v.x, v.y, v.z);
}

Rect SMetaValue::ToRect() const {
	const SMetaVector4 v = ToVector4();
	return Rect(v.x, v.y, v.z, v.w);
}

// The fallbacks differ: an empty text gives the zero matrix, but a value that is neither text nor
// matrix gives the identity.
Matrix33f SMetaValue::ToMatrix33() const {
	switch (GetType()) {
	case META_TYPE_STRING: return ParseMatrix33(Text());
	case META_TYPE_STRINGW: return ParseMatrix33W(TextW());
	case META_TYPE_MATRIX33: return *static_cast<const Matrix33f*>(GetCell());
	default: return Matrix33f::Identity();
	}
}

String SMetaValue::ToString() const {
	const void* p = GetCell();
	// "%d" of the most negative 32-bit value is 11 characters.
	char buf[32];
	// The whole type code is compared here, without the 16-bit mask of the number conversions, so
	// a code with other upper bits falls to the empty string.
	switch (GetType()) {
	case META_TYPE_INT: SPrintf(buf, sizeof(buf), "%d", *static_cast<const I32*>(p)); return String(buf);
	case META_TYPE_UINT: SPrintf(buf, sizeof(buf), "%u", *static_cast<const UI32*>(p)); return String(buf);
	case META_TYPE_INT64: return ValueToString(*static_cast<const I64*>(p));
	case META_TYPE_UINT64: return ValueToString(*static_cast<const UI64*>(p));
	case META_TYPE_BOOL: return ValueToString(*static_cast<const bool*>(p));
	case META_TYPE_REAL: return ValueToString(*static_cast<const Real*>(p));
	case META_TYPE_VECTOR2: return ValueToString(*static_cast<const Vec2f*>(p));
	case META_TYPE_VECTOR3: return ValueToString(*static_cast<const Vec3f*>(p));
	// Colours and rectangles print as their four reals in storage order.
	case META_TYPE_COLOR: return ValueToString(*static_cast<const Color4*>(p));
	case META_TYPE_RECT: return ValueToString(*static_cast<const Rect*>(p));
	case META_TYPE_MATRIX33: return ValueToString(*static_cast<const Matrix33f*>(p));
	case META_TYPE_STRING: return *static_cast<const String*>(p);
	case META_TYPE_STRINGW: {
		const StringW& s = *static_cast<const StringW*>(p);
		return String(s.GetText(), s.GetLength());
	}
	default: return String();
	}
}

// Must handle the same types as ToString, so that a value has both text forms.
StringW SMetaValue::ToStringW() const {
	const void* p = GetCell();
	switch (GetType()) {
	case META_TYPE_INT:
	case META_TYPE_UINT: {
		// The digits and the minus sign are ASCII, so the plain widening constructor cannot
		// sign-extend them. Stored text may hold bytes from 0x80 up and therefore goes through
		// WidenUnsigned below.
		const String s = ToString();
		return StringW(s.GetText(), s.GetLength());
	}
	case META_TYPE_INT64: return ValueToStringW(*static_cast<const I64*>(p));
	case META_TYPE_UINT64: return ValueToStringW(*static_cast<const UI64*>(p));
	case META_TYPE_BOOL: return ValueToStringW(*static_cast<const bool*>(p));
	case META_TYPE_REAL: return ValueToStringW(*static_cast<const Real*>(p));
	case META_TYPE_VECTOR2: return ValueToStringW(*static_cast<const Vec2f*>(p));
	case META_TYPE_VECTOR3: return ValueToStringW(*static_cast<const Vec3f*>(p));
	case META_TYPE_COLOR: return ValueToStringW(*static_cast<const Color4*>(p));
	case META_TYPE_RECT: return ValueToStringW(*static_cast<const Rect*>(p));
	case META_TYPE_MATRIX33: return ValueToStringW(*static_cast<const Matrix33f*>(p));
	case META_TYPE_STRING: return WidenUnsigned(*static_cast<const String*>(p));
	case META_TYPE_STRINGW: return *static_cast<const StringW*>(p);
	default: return StringW();
	}
}

} // namespace vorn
