/*
 * MetaConvert.h: the number parsers behind the metadata conversions: integers
 * of 32 and 64 bits from 8-bit and 16-bit texts, the 16-bit twin of
 * ParseFloat, and 3x3 matrices from texts. Console values and database text
 * sources reach parameter values through these.
 * Nothing fails: text that is not a number gives what its leading characters
 * give (often 0); arithmetic wraps at the target width.
 */
#pragma once

#include "engine/core/math/Matrix.h"
#include "engine/core/text/String.h"

namespace vorn {

// Blanks skipped; when the character after the first non-blank one is 'x' or
// 'X' the blanks after it are skipped and hexadecimal digits read (whatever
// the first character was: "1x10" is 16); otherwise an optional sign and
// decimal digits. The signed forms read like TString::ToInt in 64 bits.
I64 TextToInt64(const String& text);
I64 TextToInt64(const StringW& text);
// The same without a sign: a first non-blank character that is not a digit
// (and not followed by 'x') gives 0, so "-5" is 0 and "7z" is 7.
UI32 TextToUInt(const String& text);
UI32 TextToUInt(const StringW& text);
UI64 TextToUInt64(const String& text);
UI64 TextToUInt64(const StringW& text);

// ParseFloat over 16-bit units: blanks, sign, digits, '.' and fraction, a
// trailing '%' divides by 100. *end (may be null) points past the unit that
// stopped the number, or is null when that unit was the terminator.
Real ParseFloatW(const char16_t* text, const char16_t** end);

// Nine reals in memory order; before each number after the first, blanks and
// one ',' are skipped. Missing numbers are 0; an empty or null text gives the
// zero matrix.
Matrix33f ParseMatrix33(const char* text);
Matrix33f ParseMatrix33W(const char16_t* text);

} // namespace vorn
