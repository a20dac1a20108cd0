/*
 * Defines the descriptors of ten vector, matrix, colour and rectangle value types, and registers
 * the fourteen concrete kinds built on them. Kinds with the same value type share one descriptor
 * and differ in class id and type name, which is how a plain kind and its float-suffixed twin can
 * exchange values.
 */
#include "engine/core/reflection/VariantMath.h"

namespace vorn {

// There is one descriptor per value type, not per kind. GetVariantCell compares against it before
// casting, so a value type's descriptor must not be reused for another type.
#define VORN_DEFINE_VARIANT_TEMPLATE(T, Name) \
	template <> const SClassDesc TVariant<T>::s_ClassDesc = {Name, &CVariant::s_ClassDesc}

VORN_DEFINE_VARIANT_TEMPLATE(Vec2f, "TVariant<Vec2f>");
VORN_DEFINE_VARIANT_TEMPLATE(Vec2x, "TVariant<Vec2x>");
VORN_DEFINE_VARIANT_TEMPLATE(Vec3f, "TVariant<Vec3f>");
VORN_DEFINE_VARIANT_TEMPLATE(Vec3x, "TVariant<Vec3x>");
VORN_DEFINE_VARIANT_TEMPLATE(Matrix33f, "TVariant<Matrix33f>");
VORN_DEFINE_VARIANT_TEMPLATE(Matrix33x, "TVariant<Matrix33x>");
VORN_DEFINE_VARIANT_TEMPLATE(Matrix43f, "TVariant<Matrix43f>");
VORN_DEFINE_VARIANT_TEMPLATE(Matrix43x, "TVariant<Matrix43x>");
VORN_DEFINE_VARIANT_TEMPLATE(Color4, "TVariant<Color4>");
VORN_DEFINE_VARIANT_TEMPLATE(Rect, "TVariant<Rect>");

typedef TVariant<Vec2f> TVariantVec2f;
typedef TVariant<Vec2x> TVariantVec2x;
typedef TVariant<Vec3f> TVariantVec3f;
typedef TVariant<Vec3x> TVariantVec3x;
typedef TVariant<Matrix33f> TVariantMatrix33f;
typedef TVariant<Matrix33x> TVariantMatrix33x;
typedef TVariant<Matrix43f> TVariantMatrix43f;
typedef TVariant<Matrix43x> TVariantMatrix43x;
typedef TVariant<Color4> TVariantColor4;
typedef TVariant<Rect> TVariantRect;

// This kind and the next have the same base, so a test against the Vec2f descriptor accepts both;
// only the id and the name tell them apart.
VORN_DEFINE_SERIALIZABLE(CVariantVec2, TVariantVec2f, FourCC("VEC2"), 0, 0, "vec2");
VORN_DEFINE_SERIALIZABLE(CVariantVec2f, TVariantVec2f, FourCC("VE2F"), 0, 0, "vec2f");
// The fixed-point kind has its own base and descriptor, so it fails the test for Vec2f.
VORN_DEFINE_SERIALIZABLE(CVariantVec2x, TVariantVec2x, FourCC("VE2X"), 0, 0, "vec2x");
VORN_DEFINE_SERIALIZABLE(CVariantVec3, TVariantVec3f, FourCC("VEC3"), 0, 0, "vec3");
VORN_DEFINE_SERIALIZABLE(CVariantVec3f, TVariantVec3f, FourCC("VE3F"), 0, 0, "vec3f");
VORN_DEFINE_SERIALIZABLE(CVariantVec3x, TVariantVec3x, FourCC("VE3X"), 0, 0, "vec3x");
VORN_DEFINE_SERIALIZABLE(CVariantMatrix33, TVariantMatrix33f, FourCC("MT33"), 0, 0, "matrix33");
VORN_DEFINE_SERIALIZABLE(CVariantMatrix33f, TVariantMatrix33f, FourCC("M33F"), 0, 0, "matrix33f");
VORN_DEFINE_SERIALIZABLE(CVariantMatrix33x, TVariantMatrix33x, FourCC("M33X"), 0, 0, "matrix33x");
VORN_DEFINE_SERIALIZABLE(CVariantMatrix43, TVariantMatrix43f, FourCC("MT43"), 0, 0, "matrix43");
VORN_DEFINE_SERIALIZABLE(CVariantMatrix43f, TVariantMatrix43f, FourCC("M43F"), 0, 0, "matrix43f");
VORN_DEFINE_SERIALIZABLE(CVariantMatrix43x, TVariantMatrix43x, FourCC("M43X"), 0, 0, "matrix43x");
// The type name is "argb", unlike the class name. Colour and rectangle both travel as
// four-component vectors, so the payload alone does not show which one was stored.
VORN_DEFINE_SERIALIZABLE(CVariantColor4, TVariantColor4, FourCC("COL4"), 0, 0, "argb");
VORN_DEFINE_SERIALIZABLE(CVariantRect, TVariantRect, FourCC("RECT"), 0, 0, "rect");

} // namespace vorn
