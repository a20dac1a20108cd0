/*
 * VariantMath.h: the variant kinds whose value is a vector, a matrix, a colour
 * or a rectangle (see Variant.h for the interface). Metadata parameters travel
 * as the plain kinds (Vec2, Vec3, Matrix33, Color4, Rect); the float-suffixed
 * twins and the 16.16 fixed-point kinds appear only in scene-graph resources.
 * A plain kind and its float-suffixed twin share one value type and accept
 * each other's values; a fixed-point kind accepts only its own. None of these
 * kinds is ordered.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/MathText.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Rect.h"
#include "engine/core/reflection/Variant.h"
#include "engine/core/math/Vector.h"

namespace vorn {

// Component equality (floats exactly, fixed point by word); texts through
// ValueToString, where a fixed-point component prints as its float.
template <typename T> struct SVariantMathOps {
	static constexpr bool ORDERED = false;
	static bool Equal(const T& a, const T& b) { return a == b; }
	static bool Less(const T&, const T&) { return false; }
	static Real32 ToReal(const T&) { return 0.0f; }
	static I32 ToInt(const T&) { return 0; }
	static String ToString(const T& v) { return ValueToString(v); }
	static StringW ToStringW(const T& v) { return ValueToStringW(v); }
};

// Float components are the stream's reals (16.16 in a legacy stream); fixed
// components are raw words in every stream.
template <> struct SVariantOps<Vec2f> : SVariantMathOps<Vec2f> {
	static bool Read(CStreamReader& reader, Vec2f& v) { return reader.ReadVector2(v); }
	static bool Write(CStreamWriter& writer, const Vec2f& v) { return writer.WriteVector2(v); }
};
template <> struct SVariantOps<Vec2x> : SVariantMathOps<Vec2x> {
	static bool Read(CStreamReader& reader, Vec2x& v) { return reader.ReadVector2x(v); }
	static bool Write(CStreamWriter& writer, const Vec2x& v) { return writer.WriteVector2x(v); }
};
template <> struct SVariantOps<Vec3f> : SVariantMathOps<Vec3f> {
	static bool Read(CStreamReader& reader, Vec3f& v) { return reader.ReadVector3(v); }
	static bool Write(CStreamWriter& writer, const Vec3f& v) { return writer.WriteVector3(v); }
};
template <> struct SVariantOps<Vec3x> : SVariantMathOps<Vec3x> {
	static bool Read(CStreamReader& reader, Vec3x& v) { return reader.ReadVector3x(v); }
	static bool Write(CStreamWriter& writer, const Vec3x& v) { return writer.WriteVector3x(v); }
};
template <> struct SVariantOps<Matrix33f> : SVariantMathOps<Matrix33f> {
	static bool Read(CStreamReader& reader, Matrix33f& v) { return reader.ReadMatrix33(v); }
	static bool Write(CStreamWriter& writer, const Matrix33f& v) { return writer.WriteMatrix33(v); }
};
template <> struct SVariantOps<Matrix33x> : SVariantMathOps<Matrix33x> {
	static bool Read(CStreamReader& reader, Matrix33x& v) { return reader.ReadMatrix33x(v); }
	static bool Write(CStreamWriter& writer, const Matrix33x& v) { return writer.WriteMatrix33x(v); }
};
template <> struct SVariantOps<Matrix43f> : SVariantMathOps<Matrix43f> {
	static bool Read(CStreamReader& reader, Matrix43f& v) { return reader.ReadMatrix43(v); }
	static bool Write(CStreamWriter& writer, const Matrix43f& v) { return writer.WriteMatrix43(v); }
};
template <> struct SVariantOps<Matrix43x> : SVariantMathOps<Matrix43x> {
	static bool Read(CStreamReader& reader, Matrix43x& v) { return reader.ReadMatrix43x(v); }
	static bool Write(CStreamWriter& writer, const Matrix43x& v) { return writer.WriteMatrix43x(v); }
};
template <> struct SVariantOps<Color4> : SVariantMathOps<Color4> {
	static bool Read(CStreamReader& reader, Color4& v) { return reader.ReadVector4(v); }
	static bool Write(CStreamWriter& writer, const Color4& v) { return writer.WriteVector4(v); }
};
template <> struct SVariantOps<Rect> : SVariantMathOps<Rect> {
	static bool Read(CStreamReader& reader, Rect& v) { return reader.ReadVector4(v); }
	static bool Write(CStreamWriter& writer, const Rect& v) { return writer.WriteVector4(v); }
};

template <> const SClassDesc TVariant<Vec2f>::s_ClassDesc;
template <> const SClassDesc TVariant<Vec2x>::s_ClassDesc;
template <> const SClassDesc TVariant<Vec3f>::s_ClassDesc;
template <> const SClassDesc TVariant<Vec3x>::s_ClassDesc;
template <> const SClassDesc TVariant<Matrix33f>::s_ClassDesc;
template <> const SClassDesc TVariant<Matrix33x>::s_ClassDesc;
template <> const SClassDesc TVariant<Matrix43f>::s_ClassDesc;
template <> const SClassDesc TVariant<Matrix43x>::s_ClassDesc;
template <> const SClassDesc TVariant<Color4>::s_ClassDesc;
template <> const SClassDesc TVariant<Rect>::s_ClassDesc;

// ---- the kinds (class id, type name) --------------------------------------

class CVariantVec2 : public TVariant<Vec2f> { VORN_VARIANT_KIND(CVariantVec2, Vec2f) };                // "VEC2" "vec2"
class CVariantVec2f : public TVariant<Vec2f> { VORN_VARIANT_KIND(CVariantVec2f, Vec2f) };              // "VE2F" "vec2f"
class CVariantVec2x : public TVariant<Vec2x> { VORN_VARIANT_KIND(CVariantVec2x, Vec2x) };              // "VE2X" "vec2x"
class CVariantVec3 : public TVariant<Vec3f> { VORN_VARIANT_KIND(CVariantVec3, Vec3f) };                // "VEC3" "vec3"
class CVariantVec3f : public TVariant<Vec3f> { VORN_VARIANT_KIND(CVariantVec3f, Vec3f) };              // "VE3F" "vec3f"
class CVariantVec3x : public TVariant<Vec3x> { VORN_VARIANT_KIND(CVariantVec3x, Vec3x) };              // "VE3X" "vec3x"
class CVariantMatrix33 : public TVariant<Matrix33f> { VORN_VARIANT_KIND(CVariantMatrix33, Matrix33f) };   // "MT33" "matrix33"
class CVariantMatrix33f : public TVariant<Matrix33f> { VORN_VARIANT_KIND(CVariantMatrix33f, Matrix33f) }; // "M33F" "matrix33f"
class CVariantMatrix33x : public TVariant<Matrix33x> { VORN_VARIANT_KIND(CVariantMatrix33x, Matrix33x) }; // "M33X" "matrix33x"
class CVariantMatrix43 : public TVariant<Matrix43f> { VORN_VARIANT_KIND(CVariantMatrix43, Matrix43f) };   // "MT43" "matrix43"
class CVariantMatrix43f : public TVariant<Matrix43f> { VORN_VARIANT_KIND(CVariantMatrix43f, Matrix43f) }; // "M43F" "matrix43f"
class CVariantMatrix43x : public TVariant<Matrix43x> { VORN_VARIANT_KIND(CVariantMatrix43x, Matrix43x) }; // "M43X" "matrix43x"
class CVariantColor4 : public TVariant<Color4> { VORN_VARIANT_KIND(CVariantColor4, Color4) };          // "COL4" "argb"
// A new rectangle is 0, 0, 0, 0.
class CVariantRect : public TVariant<Rect> { VORN_VARIANT_KIND(CVariantRect, Rect) };                  // "RECT" "rect"

} // namespace vorn
