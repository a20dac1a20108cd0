/*
 * StringUtil.h: stateless text operations on engine strings: the engine's
 * 16-bit printf (WVSPrintf), checked formatting of formats that come from data,
 * '*' wildcard matching of names and paths, number parsing, base64, UTF-8 and
 * 16-bit conversions, lookup keys and four-part version numbers.
 * Nothing here reports errors: output that does not fit is cut at the stated
 * limits and malformed input is read as far as it goes.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/core/Types.h"

#include <cstdarg>
#include <initializer_list>

namespace vorn {

// ---- 16-bit formatting -------------------------------------------------

// The engine's printf for 16-bit texts. Conversions: %% %c %C %d %D %u %U %f %F,
// %s (16-bit text, nothing for null), %S (8-bit text, bytes widened unsigned),
// and a width/precision of digits and '.' before d, u or f. Every other
// character after '%' (flags, length letters, %x) emits nothing and takes no
// argument. Writes at most capacity - 1 units and a terminator; returns the
// units written. The format must be a literal; see FormatDataW for data.
I32 WVSPrintf(char16_t* dest, I32 capacity, const char16_t* format, va_list args);

// ---- formats that come from data (translated texts) --------------------
//
// A format read from data may not be handed to printf as it stands: a
// conversion that does not match its argument reads memory the caller never
// passed (%s on an int) or writes through it (%n). These functions accept such
// a format only when every conversion it makes matches the argument at its
// position, and otherwise use the text as it stands, without formatting.
//
// Argument kinds, one letter per argument in order:
//   'd' int, 'u' unsigned int, 'c' character (int), 'f' double,
//   's' 8-bit text (const char*), 'S' 16-bit text (const char16_t*).
// A format may use fewer arguments than it is given, never more.

// 8-bit C printf formats: conversions d i u o x X c (integer kinds), f F e E g
// G (f), s (s) with flags "-+ #0", digit widths and precisions and no length
// letters; %% is always allowed. Refused: %n, %p, '*', positional '$', length
// letters, anything else, and a format ending inside a conversion.
bool IsFormatSafe(const char* format, const char* kinds);
// WVSPrintf formats: %c %C %d %D %u %U (integer kinds), %f %F (f), %s (S),
// %S (s); the conversions that take no argument are always allowed.
bool IsFormatSafeW(const char16_t* format, const char* kinds);

// vsnprintf / WVSPrintf of a data format whose arguments are described by
// kinds; an unsafe format is copied as plain text (cut to fit). Returns the
// characters written, without the terminator.
I32 VSPrintfData(char* dest, I32 size, const char* format, const char* kinds, va_list args);
I32 WVSPrintfData(char16_t* dest, I32 capacity, const char16_t* format, const char* kinds, va_list args);

// One typed argument for FormatData; its kind follows from its C++ type.
struct SFormatArg {
	SFormatArg(int value) : m_cKind('d') { m_iValue = value; }
	SFormatArg(unsigned value) : m_cKind('u') { m_uiValue = value; }
	SFormatArg(double value) : m_cKind('f') { m_fValue = value; }
	SFormatArg(const char* value) : m_cKind('s') { m_szValue = value; }
	SFormatArg(const char16_t* value) : m_cKind('S') { m_wszValue = value; }

	char m_cKind;
	union {
		I32 m_iValue;
		UI32 m_uiValue;
		double m_fValue;
		const char* m_szValue;
		const char16_t* m_wszValue;
	};
};

// A data format with typed arguments, into a string (String: 1023 characters
// at most, StringW: 1023 units). An unsafe format gives its own text.
String FormatData(const char* format, std::initializer_list<SFormatArg> args);
StringW FormatDataW(const char16_t* format, std::initializer_list<SFormatArg> args);

// ---- wildcards -----------------------------------------------------------

// '*' matches any run of characters, the empty one included; there is no other
// wildcard. ignoreCase folds ASCII letters only.
bool WildcardMatch(const String& text, const String& pattern, bool ignoreCase);
// Both sides with '\' read as '/', ignoring case: how archives and file
// devices list their entries.
bool PathWildcardMatch(String path, String pattern);

// ---- numbers -------------------------------------------------------------

// Sign, digits, optional '.' fraction, no exponent; a '%' right after the
// number divides by 100. *end (may be null) points behind the character that
// ended the number, or is null when the number ended at the terminator.
Real ParseFloat(const char* text, const char** end);

// ---- base64 and encodings ------------------------------------------------

// RFC 4648 alphabet with '=' padding, no line breaks.
String Base64Encode(const void* bytes, I32 length);

I32 UTF8SizeOf(const char16_t* units, I32 count);
I32 UTF8Size(const char16_t* text);
// Writes at most size - 1 bytes and always a terminator when size > 0, even for
// an empty text. A sequence that does not fit may be cut. Returns the bytes
// written before the terminator.
I32 UTF8Encode(char* dest, I32 size, const char16_t* units, I32 count);
// As UTF8Encode; a negative length reads up to the zero unit.
I32 WideToUTF8(char* dest, I32 size, const char16_t* text, I32 length);
// Decodes one byte at a time (see the notes in the source); a 4-byte sequence
// gives the low 16 bits of its code point. Writes at most capacity - 1 units
// and a terminator; returns the units written. A negative length reads up to
// the terminator.
I32 UTF8ToWide(char16_t* dest, I32 capacity, const char* utf8, I32 length);
// Characters of a UTF-8 text: ASCII and lead bytes 0xC0 to 0xF7.
I32 UTF8CharCount(const char* utf8);
// Narrows each unit to its low 8 bits; no terminator.
I32 WideToChar(char* dest, I32 count, const char16_t* units);
// Widens each byte as a signed 8-bit value; no terminator.
I32 CharToWide(char16_t* dest, I32 count, const char* bytes);

// ---- keys and versions ---------------------------------------------------

// A copy with 'A' to 'Z' lowered; every other byte kept.
String MakeLowerCaseKey(const String& text);

// A version a.b.c.d of four 16-bit parts, most significant first.
struct SVersion {
	SVersion() : m_aPart{0, 0, 0, 0} {}
	SVersion(UI16 a, UI16 b, UI16 c, UI16 d) : m_aPart{a, b, c, d} {}
	// Dotted parts read like TString::ToInt (so "0x10" is hexadecimal), each
	// cut to 16 bits; missing parts are 0, parts after the fourth ignored.
	explicit SVersion(const String& text);

	String ToString() const;
	// part1 << 48 | part2 << 32 | part3 << 16 | part4: orders versions.
	UI64 GetKey() const;

	UI16 m_aPart[4];
};

// The engine's integer parse, shared by every width and character type: blanks
// skipped; when the character after the first non-blank one is 'x' or 'X' the
// rest is hexadecimal, whatever that first character was ("1x10" reads 16);
// otherwise an optional sign (when allowed) and decimal digits. Arithmetic is
// unsigned of the target width, so long digit runs wrap.
template <typename U, typename C> U ParseIntegerText(const C* p, bool allowSign) {
	const auto isBlank = [](UI32 c) { return c == ' ' || c == '\t'; };
	const auto isDigit = [](UI32 c) { return c >= '0' && c <= '9'; };
	if (!p)
		return 0;
	while (isBlank(UI32(p[0])))
		++p;
	if (p[0] && (p[1] == C('x') || p[1] == C('X'))) {
		p += 2;
		while (isBlank(UI32(p[0])))
			++p;
		U value = 0;
		for (;; ++p) {
			const UI32 c = UI32(p[0]);
			UI32 digit;
			if (isDigit(c))
				digit = c - '0';
			else if (c >= 'a' && c <= 'f')
				digit = c - 'a' + 10;
			else if (c >= 'A' && c <= 'F')
				digit = c - 'A' + 10;
			else
				break;
			value = U(value * 16u + digit);
		}
		return value;
	}
	bool negative = false;
	if (allowSign && (p[0] == C('+') || p[0] == C('-'))) {
		negative = p[0] == C('-');
		++p;
	}
	U value = 0;
	for (; isDigit(UI32(p[0])); ++p)
		value = U(value * 10u + U(UI32(p[0]) - '0'));
	return negative ? U(U(0) - value) : value;
}

} // namespace vorn
