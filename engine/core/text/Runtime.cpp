/*
 * Puts size and null checks around C library string, print and sort calls, and adds counterparts
 * for 16-bit text. The bounded copies share one pattern: they stop at the source's zero or one
 * place short of the destination's end, then write the terminator. A null source counts as empty
 * text there, while the plain 8-bit wrappers for comparing, searching and measuring need real
 * terminated strings.
 */
#include "engine/core/text/Runtime.h"

#include "engine/core/text/StringUtil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace vorn {

// Equal elements may change their order, as qsort is not stable.
void QSort(void* items, size_t count, size_t elementSize, int (*compare)(const void*, const void*)) {
	if (items && count > 1 && elementSize > 0)
		std::qsort(items, count, elementSize, compare);
}

void StrCopy(char* dest, size_t destSize, const char* src) {
	StrNCopy(dest, destSize, src, src ? std::strlen(src) : 0);
}

void StrNCopy(char* dest, size_t destSize, const char* src, size_t count) {
	if (!dest || destSize == 0)
		return;
	size_t n = 0;
	// Both limits are tested before src[n] is read, so a source without a terminator will do if it
	// holds count characters.
	if (src)
		for (; n < count && n < destSize - 1 && src[n]; ++n)
			dest[n] = src[n];
	dest[n] = 0;
}

void StrCat(char* dest, size_t destSize, const char* src) {
	if (!dest || destSize == 0)
		return;
	const size_t used = strnlen(dest, destSize);
	// A destination without a terminator inside its size is cut to fit.
	if (used == destSize) {
		dest[destSize - 1] = 0;
		return;
	}
	// With destSize 8 and "abcde" in place, used is 5 and 3 places are left: two characters and
	// the terminator.
	StrNCopy(dest + used, destSize - used, src, src ? std::strlen(src) : 0);
}

I32 StrCopyN(char* dest, I32 size, const char* src) {
	if (!dest || size <= 0)
		return 0;
	I32 n = 0;
	if (src)
		for (; n < size - 1 && src[n]; ++n)
			dest[n] = src[n];
	dest[n] = 0;
	return n;
}

int StrCmp(const char* a, const char* b) { return std::strcmp(a, b); }

int StrICmp(const char* a, const char* b) { return strcasecmp(a, b); }

const char* StrStr(const char* text, const char* find) { return std::strstr(text, find); }

const char* StrChr(const char* text, int c) { return std::strchr(text, c); }

size_t StrLen(const char* text) { return std::strlen(text); }

size_t TextLength(const char* text) { return std::strlen(text); }

I32 StrToInt(const char* text) {
	// atoi itself is undefined past the int range; strtol's value cut to 32
	// bits is what atoi gives on this platform.
	return text ? I32(std::strtol(text, nullptr, 10)) : 0;
}

int SPrintf(char* buffer, size_t size, const char* format, ...) {
	va_list args;
	va_start(args, format);
	// The result is the length the full text would have had, so a value of size or more means the
	// text was cut; a negative one is an error.
	const int r = std::vsnprintf(buffer, size, format, args);
	va_end(args);
	return r;
}

int VSPrintf(char* buffer, size_t size, const char* format, va_list args) {
	// The call uses args up; a caller that needs them twice must va_copy them first.
	return std::vsnprintf(buffer, size, format, args);
}

I32 WStrLen(const char16_t* text) {
	if (!text)
		return 0;
	I32 n = 0;
	while (text[n])
		++n;
	return n;
}

I32 TextLengthW(const char16_t* text) { return WStrLen(text); }

void WStrCopy(char16_t* dest, size_t destBytes, const char16_t* src) {
	// Rounds down: 7 bytes make 3 units, two characters and the zero.
	const size_t units = destBytes / sizeof(char16_t);
	if (!dest || units == 0)
		return;
	size_t n = 0;
	if (src)
		for (; n < units - 1 && src[n]; ++n)
			dest[n] = src[n];
	dest[n] = 0;
}

I32 SWPrintf(char16_t* buffer, size_t sizeInBytes, const char16_t* format, ...) {
	const size_t units = sizeInBytes / sizeof(char16_t);
	va_list args;
	va_start(args, format);
	// The size is passed on as an I32, so a larger unit count is clamped instead of turning
	// negative.
	const I32 n = WVSPrintf(buffer, units > 0x7FFFFFFF ? 0x7FFFFFFF : I32(units), format, args);
	va_end(args);
	return n;
}

} // namespace vorn
