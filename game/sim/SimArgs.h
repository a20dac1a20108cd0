/*
 * SimArgs.h: numbers typed after a "sim" command word. They read like the
 * engine's String::ToInt and TextToUInt (blanks, a sign, decimal digits up
 * to the first other character, hexadecimal after a second character 'x'),
 * except that a number beyond the target's range saturates instead of
 * wrapping: "sim funds 4294967295" must never become a deduction.
 */
#pragma once

#include "engine/core/text/String.h"

namespace vorn {

// Signed; a 32-bit hexadecimal keeps its bit pattern ("0xFFFFFFFF" is -1),
// anything longer saturates. With bAllowHex false only decimal is read.
I32 SimArgToInt(const String& text, bool bAllowHex = true);
// Unsigned; 0 unless a digit (or a hexadecimal prefix) leads.
UI32 SimArgToUInt(const String& text);
// A real as ParseFloat reads it (a word that is no number reads 0; a long
// digit string reads infinity), except that "nan", "inf" and "infinity" (any
// case, with a sign) read as the values they name: a command refuses them
// instead of acting on 0.
Real SimArgToReal(const String& text);

} // namespace vorn
