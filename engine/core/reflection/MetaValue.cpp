// SMetaValue storage, binding, assignment and its variants; the conversions
// are in MetaConvert.cpp.
#include "engine/core/reflection/MetaData.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/reflection/VariantRegistry.h"

#include <type_traits>
#include <utility>

namespace vorn {

static_assert(alignof(StringW) <= 8 && alignof(Matrix33f) <= 8, "the value area is 8-aligned");
static_assert(TIsRelocatable<SMetaValue>::value, "parameters are moved by their bytes");

namespace {

// Calls f with a value of the C++ type of the type code (the bound bit
// ignored); false for a code that is none of the thirteen.
template <typename F> bool WithTypeOf(UI32 type, F&& f) {
	switch (type & ~META_BOUND) {
	case META_TYPE_INT: f(I32()); return true;
	case META_TYPE_UINT: f(UI32()); return true;
	case META_TYPE_INT64: f(I64()); return true;
	case META_TYPE_UINT64: f(UI64()); return true;
	case META_TYPE_BOOL: f(bool()); return true;
	case META_TYPE_REAL: f(Real()); return true;
	case META_TYPE_VECTOR2: f(Vec2f()); return true;
	case META_TYPE_VECTOR3: f(Vec3f()); return true;
	case META_TYPE_COLOR: f(Color4()); return true;
	case META_TYPE_RECT: f(Rect()); return true;
	case META_TYPE_MATRIX33: f(Matrix33f()); return true;
	case META_TYPE_STRING: f(String()); return true;
	case META_TYPE_STRINGW: f(StringW()); return true;
	default: return false;
	}
}

// The source read as T through the conversion for T.
template <typename T> T ConvertTo(const SMetaValue& source) {
	if constexpr (std::is_same_v<T, I32>)
		return source.ToInt();
	else if constexpr (std::is_same_v<T, UI32>)
		return source.ToUInt();
	else if constexpr (std::is_same_v<T, I64>)
		return source.ToInt64();
	else if constexpr (std::is_same_v<T, UI64>)
		return source.ToUInt64();
	else if constexpr (std::is_same_v<T, bool>)
		return source.ToBool();
	else if constexpr (std::is_same_v<T, Real>)
		return source.ToReal();
	else if constexpr (std::is_same_v<T, Vec2f>)
		return source.ToVector2();
	else if constexpr (std::is_same_v<T, Vec3f>)
		return source.ToVector3();
	else if constexpr (std::is_same_v<T, Color4>)
		return source.ToColor();
	else if constexpr (std::is_same_v<T, Rect>)
		return source.ToRect();
	else if constexpr (std::is_same_v<T, Matrix33f>)
		return source.ToMatrix33();
	else if constexpr (std::is_same_v<T, String>)
		return source.ToString();
	else
		return source.ToStringW();
}

} // namespace

SMetaValue::SMetaValue(const SMetaValue& other) : m_uiType(META_TYPE_NONE), m_pBound(nullptr) {
	WithTypeOf(other.GetType(), [&](auto tag) {
		using T = decltype(tag);
		new (m_aValue) T(*static_cast<const T*>(other.GetCell()));
		m_uiType = other.GetType();
	});
}

void SMetaValue::ReleaseOwn() {
	if (IsBound())
		return;
	if (m_uiType == META_TYPE_STRING)
		reinterpret_cast<String*>(m_aValue)->~String();
	else if (m_uiType == META_TYPE_STRINGW)
		reinterpret_cast<StringW*>(m_aValue)->~StringW();
}

void SMetaValue::Clear() {
	ReleaseOwn();
	m_uiType = META_TYPE_NONE;
	m_pBound = nullptr;
}

void SMetaValue::Bind(UI32 uiType, void* pVariable) {
	Clear();
	if (!pVariable || !WithTypeOf(uiType, [](auto) {}))
		return;
	m_uiType = (uiType & ~META_BOUND) | META_BOUND;
	m_pBound = pVariable;
}

void SMetaValue::Unbind() {
	if (!IsBound())
		return;
	void* pVariable = m_pBound;
	const UI32 type = GetType();
	m_uiType = META_TYPE_NONE;
	m_pBound = nullptr;
	WithTypeOf(type, [&](auto tag) {
		using T = decltype(tag);
		new (m_aValue) T(*static_cast<const T*>(pVariable));
		m_uiType = type;
	});
}

template <typename T> void SMetaValue::SetTyped(const T& value) {
	constexpr UI32 code = TMetaTypeCode<T>::CODE;
	if (!IsBound()) {
		// The value may live in this very storage.
		T copy(value);
		ReleaseOwn();
		new (m_aValue) T(copy);
		m_uiType = code;
		return;
	}
	if (GetType() == code) {
		*static_cast<T*>(m_pBound) = value;
		return;
	}
	// The bound type never changes: the variable gets the value converted.
	SMetaValue temporary;
	temporary.SetTyped(value);
	Convert(temporary);
}

template void SMetaValue::SetTyped(const I32&);
template void SMetaValue::SetTyped(const UI32&);
template void SMetaValue::SetTyped(const I64&);
template void SMetaValue::SetTyped(const UI64&);
template void SMetaValue::SetTyped(const bool&);
template void SMetaValue::SetTyped(const Real&);
template void SMetaValue::SetTyped(const Vec2f&);
template void SMetaValue::SetTyped(const Vec3f&);
template void SMetaValue::SetTyped(const Color4&);
template void SMetaValue::SetTyped(const Rect&);
template void SMetaValue::SetTyped(const Matrix33f&);
template void SMetaValue::SetTyped(const String&);
template void SMetaValue::SetTyped(const StringW&);

void SMetaValue::Assign(const SMetaValue& source) {
	if (!source.HasValue()) {
		Clear();
		return;
	}
	WithTypeOf(source.GetType(), [&](auto tag) {
		using T = decltype(tag);
		SetTyped(ConvertTo<T>(source));
	});
}

void SMetaValue::Convert(const SMetaValue& source) {
	WithTypeOf(GetType(), [&](auto tag) {
		using T = decltype(tag);
		SetTyped(ConvertTo<T>(source));
	});
}

bool SMetaValue::IsReplacedBy(const SMetaValue& n, I32 mode) const {
	if (mode == 0)
		return true;
	if (mode != 1 && mode != 2)
		return false;
	if (!HasValue())
		return true;
	const bool greater = mode == 1;
	auto decide = [greater](auto mine, auto incoming) { return greater ? incoming > mine : incoming < mine; };
	switch (GetType()) {
	case META_TYPE_INT: return decide(ToInt(), n.ToInt());
	case META_TYPE_UINT: return decide(ToUInt(), n.ToUInt());
	case META_TYPE_INT64: return decide(ToInt64(), n.ToInt64());
	case META_TYPE_UINT64: return decide(ToUInt64(), n.ToUInt64());
	case META_TYPE_BOOL: return greater ? (n.ToBool() && !ToBool()) : (!n.ToBool() && ToBool());
	case META_TYPE_REAL: return decide(ToReal(), n.ToReal());
	default: return false;
	}
}

CVariant* SMetaValue::CreateVariant() const {
	if (!HasValue())
		return nullptr;
	return NewVariantForTypeCode(GetType(), const_cast<void*>(GetCell()), false);
}

CVariant* SMetaValue::BindToVariant() {
	if (!HasValue())
		return nullptr;
	if (IsBound())
		return NewVariantForTypeCode(GetType(), m_pBound, true);
	void* pCell = nullptr;
	CVariant* pVariant = NewVariantForTypeCode(GetType(), m_aValue, false, &pCell);
	if (!pVariant || !pCell)
		return pVariant;
	// The variant took a copy (a string shares its block): drop ours and
	// work on the variant's storage from now on.
	const UI32 type = GetType();
	ReleaseOwn();
	m_uiType = type | META_BOUND;
	m_pBound = pCell;
	return pVariant;
}

namespace {

// A parameter value of the kind read straight from its chunk's body: the
// payload goes through the kind's own reader (so a short or legacy stream
// reads as the variant would) and is stored as SetFromVariant stores the
// variant's value. A failed read leaves the value unchanged.
template <class Kind> bool ReadPayload(SMetaValue& value, CStreamReader& reader) {
	typedef std::remove_cv_t<std::remove_reference_t<decltype(std::declval<Kind&>().m_Value)>> T;
	// As a new variant starts: value-initialised.
	T payload = T();
	if (!SVariantOps<T>::Read(reader, payload))
		return false;
	VisitParamPayload(payload, [&value](const auto& v) { value.Set(v); });
	return true;
}

typedef bool (*FReadPayload)(SMetaValue& value, CStreamReader& reader);

// The payload reader of a creator that is exactly a parameter kind's own
// (only then is its chunk known to hold that kind), else null: a class id
// registered to any other creator goes through the object as usual.
FReadPayload FindPayloadReader(const CObjectCreator* pCreator) {
	switch (pCreator->GetClassId()) {
#define VORN_PAYLOAD_KIND(Kind, Id) \
	case FourCC(Id): return pCreator == &Kind::s_Creator ? &ReadPayload<Kind> : nullptr;
		VORN_PAYLOAD_KIND(CVariantI32, "SI32")
		VORN_PAYLOAD_KIND(CVariantUI32, "UI32")
		VORN_PAYLOAD_KIND(CVariantI64, "SI64")
		VORN_PAYLOAD_KIND(CVariantUI64, "UI64")
		VORN_PAYLOAD_KIND(CVariantI16, "SI16")
		VORN_PAYLOAD_KIND(CVariantUI16, "UI16")
		VORN_PAYLOAD_KIND(CVariantI8, "_SI8")
		VORN_PAYLOAD_KIND(CVariantUI8, "_UI8")
		VORN_PAYLOAD_KIND(CVariantBool, "bool")
		VORN_PAYLOAD_KIND(CVariantReal, "REAL")
		VORN_PAYLOAD_KIND(CVariantR32, "_R32")
		VORN_PAYLOAD_KIND(CVariantFixed, "FIXD")
		VORN_PAYLOAD_KIND(CVariantVec2, "VEC2")
		VORN_PAYLOAD_KIND(CVariantVec2f, "VE2F")
		VORN_PAYLOAD_KIND(CVariantVec2x, "VE2X")
		VORN_PAYLOAD_KIND(CVariantVec3, "VEC3")
		VORN_PAYLOAD_KIND(CVariantVec3f, "VE3F")
		VORN_PAYLOAD_KIND(CVariantVec3x, "VE3X")
		VORN_PAYLOAD_KIND(CVariantColor4, "COL4")
		VORN_PAYLOAD_KIND(CVariantRect, "RECT")
		VORN_PAYLOAD_KIND(CVariantMatrix33, "MT33")
		VORN_PAYLOAD_KIND(CVariantMatrix33f, "M33F")
		VORN_PAYLOAD_KIND(CVariantString, "STRI")
		VORN_PAYLOAD_KIND(CVariantStringW, "STRW")
#undef VORN_PAYLOAD_KIND
	default: return nullptr;
	}
}

} // namespace

bool SMetaValue::ReadVariant(CStreamReader& reader) {
	CObjectFactory* pFactory = reader.GetContext();
	if (!pFactory)
		return false;
	UI32 version = 0;
	const CObjectCreator* pCreator = pFactory->ReadObjectHeader(reader, version);
	if (!pCreator)
		return false;
	// Loading a database reads hundreds of thousands of these: the common
	// kinds skip the variant object that would only carry the value over.
	if (pFactory->MayReadVariantsDirectly()) {
		if (FReadPayload pRead = FindPayloadReader(pCreator))
			return pRead(*this, reader);
	}
	// Objects come back with count 0: the hold destroys whatever it was.
	TSmartPtr<CSerializable> pObject(pFactory->ReadObjectBody(reader, pCreator, version));
	if (!pObject || !IsKindOf(pObject, &CVariant::s_ClassDesc))
		return false;
	return SetFromVariant(static_cast<const CVariant*>(pObject.Get()));
}

bool SMetaValue::SetFromVariant(const CVariant* pVariant) {
	return VisitVariantParamValue(pVariant, [this](const auto& value) { Set(value); });
}

} // namespace vorn
