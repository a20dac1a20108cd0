/*
 * Fills an object factory with variant creators, in a smaller or a full set, and builds the
 * variant that carries a metadata value of a given type code. The full set is made by registering
 * the smaller one and adding to it. Type codes are resolved by a switch that picks a concrete
 * class and value type, and one template then does the construction for all of them.
 */
#include "engine/core/reflection/VariantRegistry.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/core/reflection/VariantArray.h"

namespace vorn {

void RegisterVariantCreators(CObjectFactory& factory) {
	// The list is local, but the factory is given the pointers to the static creators, not the
	// list itself.
	CObjectCreator* const creators[] = {
		&CVariantUI64::s_Creator,   &CVariantI64::s_Creator,     &CVariantUI32::s_Creator,      &CVariantI32::s_Creator,
		&CVariantUI16::s_Creator,   &CVariantI16::s_Creator,     &CVariantUI8::s_Creator,       &CVariantI8::s_Creator,
		&CVariantBool::s_Creator,   &CVariantReal::s_Creator,    &CVariantVec3::s_Creator,      &CVariantVec2::s_Creator,
		&CVariantMatrix43::s_Creator, &CVariantMatrix33::s_Creator, &CVariantColor4::s_Creator, &CVariantRect::s_Creator,
		&CVariantString::s_Creator, &CVariantStringW::s_Creator, &CVArrayI32::s_Creator,        &CVArrayUI32::s_Creator,
		&CVArrayReal::s_Creator,    &CVArrayVec3::s_Creator,     &CVArrayString::s_Creator,     &CVArrayStringW::s_Creator,
	};
	for (CObjectCreator* pCreator : creators)
		factory.Register(pCreator);
}

void RegisterAllVariantCreators(CObjectFactory& factory) {
	// The smaller set is included here, so a factory needs one of the two functions; calling both
	// would register these creators twice.
	RegisterVariantCreators(factory);
	CObjectCreator* const creators[] = {
		&CVariantFixed::s_Creator,     &CVariantVec3x::s_Creator,     &CVariantVec2x::s_Creator,
		&CVariantMatrix43x::s_Creator, &CVariantMatrix33x::s_Creator, &CVariantR32::s_Creator,
		&CVariantVec3f::s_Creator,     &CVariantVec2f::s_Creator,     &CVariantMatrix43f::s_Creator,
		&CVariantMatrix33f::s_Creator,
	};
	for (CObjectCreator* pCreator : creators)
		factory.Register(pCreator);
}

I32 ExchangeImportMode(I32) { return 0; }

namespace {

// The cast from void* is unchecked, so T must be the exact type behind pValue. A null pValue gives
// a default value, whatever bBind says.
template <class Kind, typename T> CVariant* NewKind(void* pValue, bool bBind, void** ppCell) {
	Kind* pVariant;
	if (!pValue)
		pVariant = new Kind();
	else if (bBind)
		pVariant = new Kind(*static_cast<T*>(pValue), static_cast<T*>(pValue));
	else
		pVariant = new Kind(*static_cast<const T*>(pValue));
	// For a bound variant this is the caller's variable, otherwise the variant's own storage, so
	// the pointer is good only as long as that storage lives.
	if (ppCell)
		*ppCell = pVariant->m_pValue;
	return pVariant;
}

} // namespace

CVariant* NewVariantForTypeCode(UI32 uiTypeCode, void* pValue, bool bBind, void** ppCell) {
	// The bound bit (24) says how the metadata holds the value, not its type.
	switch (uiTypeCode & ~0x01000000u) {
	case 0x101: return NewKind<CVariantI32, I32>(pValue, bBind, ppCell);
	case 0x201: return NewKind<CVariantUI32, UI32>(pValue, bBind, ppCell);
	case 0x301: return NewKind<CVariantI64, I64>(pValue, bBind, ppCell);
	case 0x401: return NewKind<CVariantUI64, UI64>(pValue, bBind, ppCell);
	case 0x501: return NewKind<CVariantBool, bool>(pValue, bBind, ppCell);
	case 0x601: return NewKind<CVariantReal, Real32>(pValue, bBind, ppCell);
	case 0x602: return NewKind<CVariantVec2, Vec2f>(pValue, bBind, ppCell);
	case 0x603: return NewKind<CVariantVec3, Vec3f>(pValue, bBind, ppCell);
	// Colour and rectangle share the low word 0x0604 and differ only in bits 16 and 17, so a wider
	// mask would merge them.
	case 0x10604: return NewKind<CVariantColor4, Color4>(pValue, bBind, ppCell);
	case 0x20604: return NewKind<CVariantRect, Rect>(pValue, bBind, ppCell);
	case 0x609: return NewKind<CVariantMatrix33, Matrix33f>(pValue, bBind, ppCell);
	case 0x701: return NewKind<CVariantString, String>(pValue, bBind, ppCell);
	case 0x801: return NewKind<CVariantStringW, StringW>(pValue, bBind, ppCell);
	// No variant is made here and *ppCell is left unwritten, so callers must check the result
	// before using the cell.
	default: return nullptr;
	}
}

} // namespace vorn
