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

#include "engine/core/Variant.h"
#include "engine/core/VariantMath.h"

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
		visit(Real(*p));
	else if (const Fixed* p = GetVariantCell<Fixed>(pVariant))
		visit(Real(p->ToFloat()));
	else if (const Vec2f* p = GetVariantCell<Vec2f>(pVariant))
		visit(*p);
	else if (const Vec2x* p = GetVariantCell<Vec2x>(pVariant))
		visit(Vec2f(p->x.ToFloat(), p->y.ToFloat()));
	else if (const Vec3f* p = GetVariantCell<Vec3f>(pVariant))
		visit(*p);
	else if (const Vec3x* p = GetVariantCell<Vec3x>(pVariant))
		visit(Vec3f(p->x.ToFloat(), p->y.ToFloat(), p->z.ToFloat()));
	else if (const Rect* p = GetVariantCell<Rect>(pVariant))
		visit(*p);
	else if (const Color4* p = GetVariantCell<Color4>(pVariant))
		visit(*p);
	else if (const Matrix33f* p = GetVariantCell<Matrix33f>(pVariant))
		visit(*p);
	else if (const I8* p = GetVariantCell<I8>(pVariant))
		visit(I32(*p));
	else if (const I16* p = GetVariantCell<I16>(pVariant))
		visit(I32(*p));
	else if (const I32* p = GetVariantCell<I32>(pVariant))
		visit(I32(*p));
	else if (const I64* p = GetVariantCell<I64>(pVariant))
		visit(I64(*p));
	else if (const UI8* p = GetVariantCell<UI8>(pVariant))
		visit(UI32(*p));
	else if (const UI16* p = GetVariantCell<UI16>(pVariant))
		visit(UI32(*p));
	else if (const UI32* p = GetVariantCell<UI32>(pVariant))
		visit(UI32(*p));
	else if (const UI64* p = GetVariantCell<UI64>(pVariant))
		visit(UI64(*p));
	else if (const bool* p = GetVariantCell<bool>(pVariant))
		visit(bool(*p));
	else if (const String* p = GetVariantCell<String>(pVariant))
		visit(*p);
	else if (const StringW* p = GetVariantCell<StringW>(pVariant))
		visit(*p);
	else
		return false;
	return true;
}

} // namespace vorn
