/*
 * Reads command arguments as numbers, leaving digits to the engine's text helpers and adding only
 * the bit-pattern rule for hexadecimal and the named values for reals.
 */
#include "game/sim/SimArgs.h"

#include "engine/core/text/StringUtil.h"

#include <limits>

namespace vorn {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const String& text) {
	const char* p = text.GetText();
	while (IsBlank(*p))
		++p;
	return p;
}

} // namespace

I32 SimArgToInt(const String& text, bool bAllowHex) {
	const SIntegerText scan = ScanIntegerText(text.GetText(), true, bAllowHex);
	// Up to 32 bits the pattern is kept, so 0x80000000 becomes the lowest I32; 0x100000000 gives
	// the highest.
	if (scan.m_bHex)
		return scan.m_bOverflow || scan.m_uiMagnitude > 0xFFFFFFFFull ? I32(0x7FFFFFFF) : I32(UI32(scan.m_uiMagnitude));
	return scan.Saturated<I32>();
}

UI32 SimArgToUInt(const String& text) { return ParseIntegerTextSaturated<UI32>(text.GetText(), false); }

Real SimArgToReal(const String& text) {
	const char* p = SkipBlanks(text);
	const char* word = (*p == '+' || *p == '-') ? p + 1 : p;
	const auto is = [word](const char* name) {
		UI32 i = 0;
		for (; name[i]; ++i)
			if ((word[i] | 0x20) != name[i])
				return false;
		// The whole word must match: "infinite" goes on to ParseFloat.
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
