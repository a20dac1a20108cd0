/*
 * Runtime.h: the engine's wrappers of the C library's string, formatting and
 * sorting calls (the memory ones are in Memory.h). They take the destination
 * and its size first, and every copy into a sized destination stays inside it
 * and leaves it terminated.
 * The printf wrappers take literal formats only: a format read from data goes
 * through VSPrintfData (StringUtil.h), which checks it against its arguments.
 */
#pragma once

#include "engine/core/Types.h"

#include <cstdarg>

namespace vorn {

void QSort(void* items, size_t count, size_t elementSize, int (*compare)(const void*, const void*));

// Bounded copies: at most destSize - 1 characters, then the terminator. A
// destination of size 0 is left alone.
void StrCopy(char* dest, size_t destSize, const char* src);
// At most count characters of src, never more than destSize - 1; terminated.
void StrNCopy(char* dest, size_t destSize, const char* src, size_t count);
// Appends while the result fits in destSize - 1 characters; terminated.
void StrCat(char* dest, size_t destSize, const char* src);
// At most size - 1 characters; returns the length of the result.
I32 StrCopyN(char* dest, I32 size, const char* src);

int StrCmp(const char* a, const char* b);
// Ignores ASCII case (the process keeps the "C" locale).
int StrICmp(const char* a, const char* b);
const char* StrStr(const char* text, const char* find);
const char* StrChr(const char* text, int c);
size_t StrLen(const char* text);
size_t TextLength(const char* text);
// atoi: optional blanks, sign and decimal digits; 0 for a null text.
I32 StrToInt(const char* text);

int SPrintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int VSPrintf(char* buffer, size_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

// 16-bit units whatever width the platform's wchar_t has.
I32 WStrLen(const char16_t* text);
I32 TextLengthW(const char16_t* text);
// destBytes is the destination's size in bytes, as for SWPrintf: at most
// destBytes / 2 - 1 units, then the zero unit.
void WStrCopy(char16_t* dest, size_t destBytes, const char16_t* src);
// The engine's 16-bit formatter (WVSPrintf's conversions) into size / 2 units,
// always terminated; returns the units written.
I32 SWPrintf(char16_t* buffer, size_t sizeInBytes, const char16_t* format, ...);

} // namespace vorn
