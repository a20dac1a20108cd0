/*
 * Prints vectors, matrices, colours and rectangles as blank-separated "%f" components, in 8-bit
 * and 16-bit text. Each 8-bit overload either formats into a local buffer itself or goes through a
 * template shared by the float and fixed-point forms of its shape. The 16-bit overloads format
 * nothing of their own: they call the 8-bit one and widen its result, so the two forms cannot
 * drift apart. Nothing is kept between calls.
 */
#include "engine/core/math/MathText.h"

#include "engine/core/text/Runtime.h"

namespace vorn {

namespace {

// "%f" of the largest float takes 47 characters, so four components need
// 4 * 48 and twelve need 12 * 48: sized so that text export never loses digits.
constexpr size_t TEXT_BUFFER = 4 * 48 + 1;
// The longest matrix text is 12 * 47 characters, 11 blanks and the terminator, 576 in all, which
// fits in these 577.
constexpr size_t MATRIX_BUFFER = 12 * 48 + 1;

// Components print as doubles; fixed point goes through single precision first.
double Component(float v) { return double(v); }
// Passing a Fixed straight to a variadic "%f" would not work, so this overload converts it; the
// component type selects it at compile time. A float has 24 significant bits, so magnitudes above
// 256 can lose their lowest fraction bits here.
double Component(Fixed v) { return double(v.ToFloat()); }

// The 16-bit form is the 8-bit text widened unit by unit (the texts are ASCII).
StringW Widen(const String& text) { return StringW(text.GetText(), text.GetLength()); }

template <typename V> String Vec2Text(const V& v) {
	char buf[TEXT_BUFFER];
	SPrintf(buf, sizeof(buf), "%f %f", Component(v.x), Component(v.y));
	return String(buf);
}

template <typename V> String Vec3Text(const V& v) {
	char buf[TEXT_BUFFER];
	SPrintf(buf, sizeof(buf), "%f %f %f", Component(v.x), Component(v.y), Component(v.z));
	return String(buf);
}

template <typename M> String Matrix33Text(const M& m) {
	const auto* c = m.m_aValue;
	char buf[MATRIX_BUFFER];
	SPrintf(buf, sizeof(buf), "%f %f %f %f %f %f %f %f %f", Component(c[0]), Component(c[1]), Component(c[2]),
			Component(c[3]), Component(c[4]), Component(c[5]), Component(c[6]), Component(c[7]), Component(c[8]));
	return String(buf);
}

// The translation row leads, as database sources write it.
template <typename M> String Matrix43Text(const M& m) {
	// Storage keeps the axes in values 0 to 8 and the translation in 9 to 11, so the arguments
	// below start at 9 and then go back to 0. An identity moved by (5, 6, 7) prints 5 6 7 first,
	// then 1 0 0, 0 1 0 and 0 0 1.
	const auto* c = m.m_aValue;
	char buf[MATRIX_BUFFER];
	SPrintf(buf, sizeof(buf), "%f %f %f %f %f %f %f %f %f %f %f %f", Component(c[9]), Component(c[10]),
			Component(c[11]), Component(c[0]), Component(c[1]), Component(c[2]), Component(c[3]), Component(c[4]),
			Component(c[5]), Component(c[6]), Component(c[7]), Component(c[8]));
	return String(buf);
}

} // namespace

String ValueToString(const Vec2x& value) { return Vec2Text(value); }
String ValueToString(const Vec2f& value) { return Vec2Text(value); }
String ValueToString(const Vec3x& value) { return Vec3Text(value); }
String ValueToString(const Vec3f& value) { return Vec3Text(value); }
String ValueToString(const Matrix33x& value) { return Matrix33Text(value); }
String ValueToString(const Matrix33f& value) { return Matrix33Text(value); }
String ValueToString(const Matrix43x& value) { return Matrix43Text(value); }
String ValueToString(const Matrix43f& value) { return Matrix43Text(value); }

String ValueToString(const Color4& value) {
	char buf[TEXT_BUFFER];
	// Alpha leads: the order is a, r, g, b, and a reader of this text must take it the same way.
	SPrintf(buf, sizeof(buf), "%f %f %f %f", double(value.a), double(value.r), double(value.g), double(value.b));
	return String(buf);
}

String ValueToString(const Rect& value) {
	char buf[TEXT_BUFFER];
	SPrintf(buf, sizeof(buf), "%f %f %f %f", double(value.x), double(value.y), double(value.w), double(value.h));
	return String(buf);
}

StringW ValueToStringW(const Vec2x& value) { return Widen(ValueToString(value)); }
StringW ValueToStringW(const Vec2f& value) { return Widen(ValueToString(value)); }
StringW ValueToStringW(const Vec3x& value) { return Widen(ValueToString(value)); }
StringW ValueToStringW(const Vec3f& value) { return Widen(ValueToString(value)); }
StringW ValueToStringW(const Matrix33x& value) { return Widen(ValueToString(value)); }
StringW ValueToStringW(const Matrix33f& value) { return Widen(ValueToString(value)); }
StringW ValueToStringW(const Matrix43x& value) { return Widen(ValueToString(value)); }
StringW ValueToStringW(const Matrix43f& value) { return Widen(ValueToString(value)); }
StringW ValueToStringW(const Color4& value) { return Widen(ValueToString(value)); }
StringW ValueToStringW(const Rect& value) { return Widen(ValueToString(value)); }

} // namespace vorn
