#include "game/sim/host/SimArgs.h"

#include "engine/core/text/StringUtil.h"

#include <charconv>
#include <cmath>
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
	if (scan.m_bHex)
		return scan.m_bOverflow || scan.m_uiMagnitude > 0xFFFFFFFFull ? I32(0x7FFFFFFF) : I32(UI32(scan.m_uiMagnitude));
	return scan.Saturated<I32>();
}

bool SimArgIsInt(const String& text, bool bAllowHex) {
	const char* p = SkipBlanks(text);
	const char* end = text.GetText() + text.GetLength();
	while (end > p && IsBlank(end[-1]))
		--end;
	if (p < end && (*p == '+' || *p == '-'))
		++p;
	const bool bHex = bAllowHex && end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
	if (bHex)
		p += 2;
	if (p == end)
		return false;
	for (; p < end; ++p) {
		const char c = *p;
		const bool bDigit = (c >= '0' && c <= '9') || (bHex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
		if (!bDigit)
			return false;
	}
	return true;
}

UI32 SimArgToUInt(const String& text) { return ParseIntegerTextSaturated<UI32>(text.GetText(), false); }

Real SimArgToReal(const String& text) {
	const char* p = SkipBlanks(text);
	const char* end = text.GetText() + text.GetLength();
	while (end > p && IsBlank(end[-1]))
		--end;
	const bool negative = *p == '-';
	if (*p == '+' || *p == '-')
		++p;
	// The whole word is the number: "1e38" is not 1 and "12abc" not 12. A
	// second sign is no number either (from_chars takes one '-' itself).
	double value = 0;
	const std::from_chars_result read =
		p < end && *p != '+' && *p != '-' ? std::from_chars(p, end, value, std::chars_format::general)
										  : std::from_chars_result{p, std::errc::invalid_argument};
	if (read.ptr != end || read.ec == std::errc::invalid_argument)
		return std::numeric_limits<Real>::quiet_NaN();
	const Real infinity = negative ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::infinity();
	// Beyond a double's range (either way) or a float's reads as infinity
	// with its sign rather than as an undefined conversion.
	if (read.ec == std::errc::result_out_of_range || std::fabs(value) > double(std::numeric_limits<Real>::max()))
		return infinity;
	return Real(negative ? -value : value);
}

} // namespace vorn
