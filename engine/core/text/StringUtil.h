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
#include <limits>
#include <type_traits>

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

// ---- 16-bit texts shown to the player ------------------------------------

// 'a' to 'z' raised in place; every other unit kept. Copies that shared the
// text keep theirs.
void ToUpperAsciiW(StringW& text);
// Every occurrence of the token, scanned from the left, replaced; the scan
// goes on after each inserted replacement, so a replacement holding the
// token is not replaced again. An empty token replaces nothing. Stops
// before a replacement that would pass the length limit and keeps the rest
// as it was (a text that cannot hold even that stays unchanged, answer 0).
// The number of replacements.
I32 ReplaceAllW(StringW& text, const StringW& token, const StringW& replacement);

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

// An integer text as the engine reads it, before it is fitted to a width:
// blanks skipped; when the character after the first non-blank one is 'x' or
// 'X' (and hexadecimal is allowed) the rest is hexadecimal, whatever that first
// character was ("1x10" reads 16), after further blanks; otherwise an optional
// sign (when allowed) and decimal digits. Reading stops at the first other
// character. The digits are kept modulo 2^64 with a flag for a run that went
// past, so one scan serves both the wrapping and the saturating fit.
struct SIntegerText {
	UI64 m_uiMagnitude = 0;
	bool m_bOverflow = false;
	bool m_bNegative = false;
	bool m_bHex = false;

	// The value in unsigned arithmetic of U's width: long digit runs wrap.
	template <typename U> U Wrapped() const {
		static_assert(std::is_unsigned_v<U>);
		return m_bNegative ? U(U(0) - U(m_uiMagnitude)) : U(m_uiMagnitude);
	}

	// The value clamped into T's range (signed or unsigned): numbers typed by a
	// person or read from data never wrap back into range.
	template <typename T> T Saturated() const {
		static_assert(std::is_integral_v<T>);
		constexpr UI64 kLargest = UI64(std::numeric_limits<T>::max());
		if (!m_bNegative)
			return m_bOverflow || m_uiMagnitude > kLargest ? std::numeric_limits<T>::max() : T(m_uiMagnitude);
		if constexpr (std::is_unsigned_v<T>)
			return 0;
		else
			return m_bOverflow || m_uiMagnitude > kLargest ? std::numeric_limits<T>::min() : T(-I64(m_uiMagnitude));
	}
};

template <typename C> SIntegerText ScanIntegerText(const C* p, bool allowSign, bool allowHex = true) {
	const auto isBlank = [](UI32 c) { return c == ' ' || c == '\t'; };
	const auto digitOf = [](UI32 c) -> UI32 {
		if (c >= '0' && c <= '9')
			return c - '0';
		if (c >= 'a' && c <= 'f')
			return c - 'a' + 10;
		if (c >= 'A' && c <= 'F')
			return c - 'A' + 10;
		return 16;
	};
	SIntegerText scan;
	if (!p)
		return scan;
	while (isBlank(UI32(p[0])))
		++p;
	UI32 base = 10;
	if (allowHex && p[0] && (p[1] == C('x') || p[1] == C('X'))) {
		scan.m_bHex = true;
		base = 16;
		p += 2;
		while (isBlank(UI32(p[0])))
			++p;
	} else if (allowSign && (p[0] == C('+') || p[0] == C('-'))) {
		scan.m_bNegative = p[0] == C('-');
		++p;
	}
	for (UI32 digit = digitOf(UI32(p[0])); digit < base; digit = digitOf(UI32((++p)[0]))) {
		UI64 next;
		if (__builtin_mul_overflow(scan.m_uiMagnitude, UI64(base), &next))
			scan.m_bOverflow = true;
		if (__builtin_add_overflow(next, UI64(digit), &scan.m_uiMagnitude))
			scan.m_bOverflow = true;
	}
	return scan;
}

// The engine's integer parse, shared by every width and character type (see
// SIntegerText); arithmetic is unsigned of the target width, so long digit
// runs wrap.
template <typename U, typename C> U ParseIntegerText(const C* p, bool allowSign) {
	return ScanIntegerText(p, allowSign).template Wrapped<U>();
}

// The same parse clamped into T's range instead of wrapping.
template <typename T, typename C> T ParseIntegerTextSaturated(const C* p, bool allowSign) {
	return ScanIntegerText(p, allowSign).template Saturated<T>();
}

} // namespace vorn
