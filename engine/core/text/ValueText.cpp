/*
 * Turns plain values into text. The numeric forms print into a stack buffer and return a String
 * made from it, and each 16-bit form calls the 8-bit function of the same argument type and widens
 * the result. A changed format therefore shows in both forms. Nothing is kept between calls.
 */
#include "engine/core/text/ValueText.h"

#include "engine/core/text/Runtime.h"

namespace vorn {

namespace {

// The longest integer text is four times -2147483648 with three blanks: 4 * 11 + 3 = 47 characters
// plus the terminator.
constexpr size_t TEXT_BUFFER = 128;

String FromBuffer(const char* buffer) { return String(buffer); }

// The 16-bit forms are the 8-bit texts with each byte widened; the texts are
// ASCII, so the widening cannot differ from any other.
StringW Widen(const String& text) { return StringW(text.GetText(), text.GetLength()); }

} // namespace

String FourCCToString(UI32 code) {
	// Shifting makes the order independent of the machine: 0x41424344 gives "ABCD".
	const char bytes[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
	String s;
	// The array has no terminator, so the length must be passed.
	s.Assign(bytes, 4);
	return s;
}

String ValueToString(I64 value) {
	char buf[TEXT_BUFFER];
	SPrintf(buf, sizeof(buf), "%lld", static_cast<long long>(value));
	return FromBuffer(buf);
}

String ValueToString(UI64 value) {
	char buf[TEXT_BUFFER];
	SPrintf(buf, sizeof(buf), "%llu", static_cast<unsigned long long>(value));
	return FromBuffer(buf);
}

String ValueToString(bool value) { return String(value ? "true" : "false"); }

String ValueToString(Real value) {
	char buf[TEXT_BUFFER];
	// Six decimals are written: 0.5 becomes "0.500000", and 0.0000001 becomes "0.000000".
	SPrintf(buf, sizeof(buf), "%f", double(value));
	return FromBuffer(buf);
}

String ValueToString(const I32 (&values)[2]) {
	char buf[TEXT_BUFFER];
	SPrintf(buf, sizeof(buf), "%d %d", values[0], values[1]);
	return FromBuffer(buf);
}

String ValueToString(const I32 (&values)[3]) {
	char buf[TEXT_BUFFER];
	SPrintf(buf, sizeof(buf), "%d %d %d", values[0], values[1], values[2]);
	return FromBuffer(buf);
}

String ValueToString(const I32 (&values)[4]) {
	char buf[TEXT_BUFFER];
	SPrintf(buf, sizeof(buf), "%d %d %d %d", values[0], values[1], values[2], values[3]);
	return FromBuffer(buf);
}

StringW ValueToStringW(I64 value) { return Widen(ValueToString(value)); }
StringW ValueToStringW(UI64 value) { return Widen(ValueToString(value)); }
StringW ValueToStringW(bool value) { return Widen(ValueToString(value)); }
StringW ValueToStringW(Real value) { return Widen(ValueToString(value)); }
StringW ValueToStringW(const I32 (&values)[2]) { return Widen(ValueToString(values)); }
StringW ValueToStringW(const I32 (&values)[3]) { return Widen(ValueToString(values)); }
StringW ValueToStringW(const I32 (&values)[4]) { return Widen(ValueToString(values)); }

} // namespace vorn
