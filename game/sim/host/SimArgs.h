/*
 * SimArgs.h: numbers typed after a "sim" command word. They read like the
 * engine's String::ToInt and TextToUInt (blanks, a sign, decimal digits up
 * to the first other character, hexadecimal after a second character 'x'),
 * except that a number beyond the target's range saturates instead of
 * wrapping: "sim funds 4294967295" must never become a deduction. A real
 * is read whole: a map coordinate that is no number is refused, not 0.
 */
#pragma once

#include "engine/core/text/String.h"

namespace vorn {

// Signed; a 32-bit hexadecimal keeps its bit pattern ("0xFFFFFFFF" is -1),
// anything longer saturates. With bAllowHex false only decimal is read.
I32 SimArgToInt(const String& text, bool bAllowHex = true);
// Unsigned; 0 unless a digit (or a hexadecimal prefix) leads.
UI32 SimArgToUInt(const String& text);
// A real when the whole word is one: a sign, digits with a fraction and an
// exponent ("-6.6e2"), or "nan", "inf" and "infinity" in any case. A word
// that is no number, or a number with more after it, reads NaN and a number
// beyond a float's range reads infinity, so that a command refuses them
// instead of acting on 0 or on the number's first digits ("1e38" as 1).
Real SimArgToReal(const String& text);
// Whether the whole word is an integer as SimArgToInt reads one: a number
// in exponent form ("1e309") or with more after it is none.
bool SimArgIsInt(const String& text, bool bAllowHex = true);

} // namespace vorn
