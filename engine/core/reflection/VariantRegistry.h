/*
 * VariantRegistry.h: registration of the variant creators with an object
 * factory, and the variant side of the metadata's conversions: the variant
 * class that carries each metadata value type, and the value a variant read
 * from a parameter chunk becomes.
 * The database's factory registers the database set (RegisterVariantCreators);
 * the scene-graph and world factories the full set, which adds the
 * fixed-point and float-suffixed kinds (RegisterAllVariantCreators).
 * Registration runs once per factory on the main thread; creators are statics.
 */
#pragma once

#include "engine/core/reflection/Variant.h"
#include "engine/core/reflection/VariantMath.h"

#include <type_traits>

namespace vorn {

class CObjectFactory;

// The 24 creators of the database set: every scalar kind but fixed point and
// "_R32", the plain vector, matrix, colour and rectangle kinds, the arrays.
void RegisterVariantCreators(CObjectFactory& factory);
// The database set, then the 10 fixed-point and float-suffixed kinds.
void RegisterAllVariantCreators(CObjectFactory& factory);

// A hook of the database folder import with no effect: returns 0.
I32 ExchangeImportMode(I32 mode);

// The cell a variant works on when it holds the value type T (both kinds of a
// pair answer), or null.
template <typename T> T* GetVariantCell(const CVariant* pVariant) {
	if (!pVariant || !IsKindOf(pVariant, &TVariant<T>::s_ClassDesc))
		return nullptr;
	return static_cast<const TVariant<T>*>(pVariant)->m_pValue;
}

// A new variant (count 0) of the class that carries a metadata value of the
// type code (0x101 int ... 0x801 16-bit string; the bound bit is ignored):
// CVariantI32, CVariantUI32, CVariantI64, CVariantUI64, CVariantBool,
// CVariantReal, CVariantVec2, CVariantVec3, CVariantColor4, CVariantRect,
// CVariantMatrix33, CVariantString, CVariantStringW. pValue, when not null,
// points to a value of that type: with bBind the variant works on that
// variable (which must outlive it), otherwise it starts with a copy. *ppCell,
// when asked for, receives the cell the variant works on. Null for any other
// code.
CVariant* NewVariantForTypeCode(UI32 uiTypeCode, void* pValue, bool bBind, void** ppCell = nullptr);

// Whether a variant holding a value of type T becomes a parameter value.
template <typename T> constexpr bool IS_PARAM_PAYLOAD =
	std::is_same_v<T, Real32> || std::is_same_v<T, Fixed> || std::is_same_v<T, Vec2f> || std::is_same_v<T, Vec2x> ||
	std::is_same_v<T, Vec3f> || std::is_same_v<T, Vec3x> || std::is_same_v<T, Rect> || std::is_same_v<T, Color4> ||
	std::is_same_v<T, Matrix33f> || std::is_same_v<T, I8> || std::is_same_v<T, I16> || std::is_same_v<T, I32> ||
	std::is_same_v<T, I64> || std::is_same_v<T, UI8> || std::is_same_v<T, UI16> || std::is_same_v<T, UI32> ||
	std::is_same_v<T, UI64> || std::is_same_v<T, bool> || std::is_same_v<T, String> || std::is_same_v<T, StringW>;

// Calls visit with a variant payload of type T (one of IS_PARAM_PAYLOAD) as
// the metadata value type it is stored as. One table for the variant objects
// and for the parameter reader that takes payloads straight from the stream.
template <typename T, class Visitor> void VisitParamPayload(const T& v, Visitor&& visit) {
	static_assert(IS_PARAM_PAYLOAD<T>, "no parameter holds this kind");
	if constexpr (std::is_same_v<T, Real32>)
		visit(Real(v));
	else if constexpr (std::is_same_v<T, Fixed>)
		visit(Real(v.ToFloat()));
	else if constexpr (std::is_same_v<T, Vec2x>)
		visit(Vec2f(v.x.ToFloat(), v.y.ToFloat()));
	else if constexpr (std::is_same_v<T, Vec3x>)
		visit(Vec3f(v.x.ToFloat(), v.y.ToFloat(), v.z.ToFloat()));
	else if constexpr (std::is_same_v<T, I8> || std::is_same_v<T, I16> || std::is_same_v<T, I32>)
		visit(I32(v));
	else if constexpr (std::is_same_v<T, UI8> || std::is_same_v<T, UI16> || std::is_same_v<T, UI32>)
		visit(UI32(v));
	else
		visit(v);
}

// Calls visit once with the value that a variant read from a parameter chunk
// becomes, as the metadata value type it is stored as: I32 (8- to 32-bit
// signed, sign-extended), UI32 (8- to 32-bit unsigned), I64, UI64, bool,
// Real (float; fixed point x 2^-16), Vec2f, Vec3f (float or fixed-point
// vectors), Rect, Color4, Matrix33f, const String&, const StringW&. False,
// without calling visit, for a null variant and for the kinds no parameter
// holds (4x3 matrices, fixed-point 3x3 matrices, arrays, a plain CVariant).
template <class Visitor> bool VisitVariantParamValue(const CVariant* pVariant, Visitor&& visit) {
	if (!pVariant)
		return false;
	if (const Real32* p = GetVariantCell<Real32>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const Fixed* p = GetVariantCell<Fixed>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const Vec2f* p = GetVariantCell<Vec2f>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const Vec2x* p = GetVariantCell<Vec2x>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const Vec3f* p = GetVariantCell<Vec3f>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const Vec3x* p = GetVariantCell<Vec3x>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const Rect* p = GetVariantCell<Rect>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const Color4* p = GetVariantCell<Color4>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const Matrix33f* p = GetVariantCell<Matrix33f>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const I8* p = GetVariantCell<I8>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const I16* p = GetVariantCell<I16>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const I32* p = GetVariantCell<I32>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const I64* p = GetVariantCell<I64>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const UI8* p = GetVariantCell<UI8>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const UI16* p = GetVariantCell<UI16>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const UI32* p = GetVariantCell<UI32>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const UI64* p = GetVariantCell<UI64>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const bool* p = GetVariantCell<bool>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const String* p = GetVariantCell<String>(pVariant))
		VisitParamPayload(*p, visit);
	else if (const StringW* p = GetVariantCell<StringW>(pVariant))
		VisitParamPayload(*p, visit);
	else
		return false;
	return true;
}

} // namespace vorn
