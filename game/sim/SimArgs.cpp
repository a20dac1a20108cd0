#include "game/sim/SimArgs.h"

#include "engine/core/math/Saturate.h"
#include "engine/core/text/StringUtil.h"

#include <limits>

namespace vorn {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Past this a value is out of every 32-bit range; further digits cannot
// bring it back, so the value stops growing there.
constexpr UI64 kBeyond32 = 0x100000000ull;

I32 HexDigit(char c) {
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

UI64 ReadDigits(const char* p, UI32 base) {
	UI64 value = 0;
	for (;; ++p) {
		const I32 digit = HexDigit(*p);
		if (digit < 0 || UI32(digit) >= base)
			break;
		if (value <= kBeyond32)
			value = value * base + UI64(digit);
	}
	return value;
}

// The hexadecimal digits when the second character is 'x'; false otherwise.
bool ReadHex(const char* p, UI64& value) {
	if (!(p[0] && (p[1] == 'x' || p[1] == 'X')))
		return false;
	p += 2;
	while (IsBlank(*p))
		++p;
	value = ReadDigits(p, 16);
	return true;
}

const char* SkipBlanks(const String& text) {
	const char* p = text.GetText();
	while (IsBlank(*p))
		++p;
	return p;
}

} // namespace

I32 SimArgToInt(const String& text, bool bAllowHex) {
	const char* p = SkipBlanks(text);
	UI64 value = 0;
	if (bAllowHex && ReadHex(p, value))
		return value > 0xFFFFFFFFull ? I32(0x7FFFFFFF) : I32(UI32(value));
	bool bNegative = false;
	if (*p == '+' || *p == '-')
		bNegative = *p++ == '-';
	value = ReadDigits(p, 10);
	return bNegative ? SatCast<I32>(-I64(value)) : SatCast<I32>(value);
}

UI32 SimArgToUInt(const String& text) {
	const char* p = SkipBlanks(text);
	UI64 value = 0;
	if (!ReadHex(p, value)) {
		if (*p < '0' || *p > '9')
			return 0;
		value = ReadDigits(p, 10);
	}
	return SatCast<UI32>(value);
}

Real SimArgToReal(const String& text) {
	const char* p = SkipBlanks(text);
	const char* word = (*p == '+' || *p == '-') ? p + 1 : p;
	const auto is = [word](const char* name) {
		UI32 i = 0;
		for (; name[i]; ++i)
			if ((word[i] | 0x20) != name[i])
				return false;
		return word[i] == '\0' || IsBlank(word[i]);
	};
	const Real sign = *p == '-' ? -1.0f : 1.0f;
	if (is("nan"))
		return std::numeric_limits<Real>::quiet_NaN();
	if (is("inf") || is("infinity"))
		return sign * std::numeric_limits<Real>::infinity();
	return ParseFloat(text.GetText(), nullptr);
}

} // namespace vorn
