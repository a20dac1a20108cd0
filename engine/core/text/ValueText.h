/*
 * ValueText.h: the text form of each engine value type, as String
 * (ValueToString) and as StringW (ValueToStringW). Variants, metadata output,
 * database dumps and the console all print values through these, so these
 * texts are what users see and what tests compare. The 16-bit form is always
 * the 8-bit text in 16-bit units. The math types' forms live with those types.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

// The four bytes of a class id, most significant first; a zero byte stays in
// the text.
String FourCCToString(UI32 code);

String ValueToString(I64 value);
String ValueToString(UI64 value);
String ValueToString(bool value);
String ValueToString(Real value);
// Integer tuples of 2, 3 and 4 signed 32-bit values, blank-separated.
String ValueToString(const I32 (&values)[2]);
String ValueToString(const I32 (&values)[3]);
String ValueToString(const I32 (&values)[4]);

StringW ValueToStringW(I64 value);
StringW ValueToStringW(UI64 value);
StringW ValueToStringW(bool value);
StringW ValueToStringW(Real value);
StringW ValueToStringW(const I32 (&values)[2]);
StringW ValueToStringW(const I32 (&values)[3]);
StringW ValueToStringW(const I32 (&values)[4]);

} // namespace vorn
