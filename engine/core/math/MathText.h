/*
 * MathText.h: the text forms of the vector, matrix, colour and rectangle
 * values, as String (ValueToString) and StringW (ValueToStringW). Variants
 * and metadata print these values only through here. Components are "%f"
 * separated by single blanks; fixed-point components print as word / 65536;
 * a 4x3 matrix prints its translation row first. Texts are cut at 127
 * characters (255 for matrices).
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Rect.h"
#include "engine/core/text/String.h"
#include "engine/core/math/Vector.h"

namespace vorn {

String ValueToString(const Vec2x& value);
String ValueToString(const Vec2f& value);
String ValueToString(const Vec3x& value);
String ValueToString(const Vec3f& value);
String ValueToString(const Matrix33x& value);
String ValueToString(const Matrix33f& value);
String ValueToString(const Matrix43x& value);
String ValueToString(const Matrix43f& value);
String ValueToString(const Color4& value);
String ValueToString(const Rect& value);

StringW ValueToStringW(const Vec2x& value);
StringW ValueToStringW(const Vec2f& value);
StringW ValueToStringW(const Vec3x& value);
StringW ValueToStringW(const Vec3f& value);
StringW ValueToStringW(const Matrix33x& value);
StringW ValueToStringW(const Matrix33f& value);
StringW ValueToStringW(const Matrix43x& value);
StringW ValueToStringW(const Matrix43f& value);
StringW ValueToStringW(const Color4& value);
StringW ValueToStringW(const Rect& value);

} // namespace vorn
