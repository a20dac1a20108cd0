#include "engine/core/reflection/MetaData.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/reflection/Variant.h"
#include "engine/core/reflection/VariantRegistry.h"

#include <cstring>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CMetaData, CSerializable, FourCC("META"), 0, 0, nullptr);

namespace {

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Equal length, then byte by byte with 'A' to 'Z' folded.
bool NameEquals(const String& name, const char* text, I32 length) {
	if (name.GetLength() != length)
		return false;
	const char* p = name.GetText();
	if (!p || !text)
		return p == text;
	for (I32 i = 0; i < length; ++i)
		if (Lower(p[i]) != Lower(text[i]))
			return false;
	return true;
}

I32 TextLength(const char* text) {
	if (!text)
		return 0;
	const size_t n = std::strlen(text);
	return n > size_t(String::MAX_LENGTH) ? String::MAX_LENGTH + 1 : I32(n);
}

// Whether the value is bound to the variant's own storage (not to a
// variable the variant merely works on as well).
bool IsBoundToVariantStorage(const SMetaValue& value, CVariant* pVariant) {
	if (!pVariant || !value.IsBound())
		return false;
	bool inside = false;
	auto check = [&](auto* pKind) {
		using T = std::remove_pointer_t<decltype(pKind)>;
		if (GetVariantCell<T>(pVariant)) {
			const TVariant<T>* pTyped = static_cast<const TVariant<T>*>(pVariant);
			inside = value.GetCell() == &pTyped->m_Value;
		}
	};
	switch (value.GetType()) {
	case META_TYPE_INT: check(static_cast<I32*>(nullptr)); break;
	case META_TYPE_UINT: check(static_cast<UI32*>(nullptr)); break;
	case META_TYPE_INT64: check(static_cast<I64*>(nullptr)); break;
	case META_TYPE_UINT64: check(static_cast<UI64*>(nullptr)); break;
	case META_TYPE_BOOL: check(static_cast<bool*>(nullptr)); break;
	case META_TYPE_REAL: check(static_cast<Real32*>(nullptr)); break;
	case META_TYPE_VECTOR2: check(static_cast<Vec2f*>(nullptr)); break;
	case META_TYPE_VECTOR3: check(static_cast<Vec3f*>(nullptr)); break;
	case META_TYPE_COLOR: check(static_cast<Color4*>(nullptr)); break;
	case META_TYPE_RECT: check(static_cast<Rect*>(nullptr)); break;
	case META_TYPE_MATRIX33: check(static_cast<Matrix33f*>(nullptr)); break;
	case META_TYPE_STRING: check(static_cast<String*>(nullptr)); break;
	case META_TYPE_STRINGW: check(static_cast<StringW*>(nullptr)); break;
	default: break;
	}
	return inside;
}

// The parameter array's own growth step.
constexpr UI32 PARAM_GROWTH = 8;
// The smallest parameter on a stream: a 2-byte name count and an 8-byte
// chunk header. A count beyond what the bytes left could hold is not
// believed when sizing the list.
constexpr UI32 MIN_STREAM_PARAM = 10;

// Makes room for capacity parameters; false (list unchanged) when the heap
// refused.
bool GrowParams(TArray<SMetaParam>& params, UI32 capacity) {
	if (capacity <= params.GetCapacity())
		return true;
	void* p = MemRealloc(params.m_pData, size_t(capacity) * sizeof(SMetaParam));
	if (!p)
		return false;
	params.m_pData = static_cast<byte*>(p);
	params.m_nAllocated = capacity;
	return true;
}

} // namespace

// ---- virtual operations ---------------------------------------------------------

void CMetaData::OnChanged() {}
const String& CMetaData::GetName() const { return EmptyString(); }

const String& CMetaData::GetTypeName() const {
	const SMetaValue* pValue = FindConst("type");
	const String* pText = pValue ? pValue->Get<String>() : nullptr;
	return pText ? *pText : EmptyString();
}

CMetaData* CMetaData::GetParent() const { return nullptr; }
UI32 CMetaData::GetChildCount() const { return 0; }
CMetaData* CMetaData::GetChild(UI32) const { return nullptr; }
CMetaData* CMetaData::FindChild(const char*) const { return nullptr; }
bool CMetaData::ShouldWriteParameter(const SMetaParam&, const SMetaValue&) const { return true; }

// ---- the list --------------------------------------------------------------------

const String& CMetaData::GetParamName(UI32 index) const {
	return index < m_aParams.GetCount() ? m_aParams[index].m_Name : EmptyString();
}

SMetaValue* CMetaData::GetParamValue(UI32 index) {
	return index < m_aParams.GetCount() ? &m_aParams[index].m_Value : nullptr;
}

const SMetaValue* CMetaData::GetParamValue(UI32 index) const {
	return index < m_aParams.GetCount() ? &m_aParams[index].m_Value : nullptr;
}

TArray<String> CMetaData::GetParamNames() const {
	TArray<String> names;
	for (const SMetaParam& param : m_aParams)
		names.Add(param.m_Name);
	return names;
}

SMetaParam* CMetaData::FindParam(const char* name, I32 length) {
	const UI32 count = m_aParams.GetCount();
	if (count >= CNameIndex::MIN_ENTRIES && !m_ParamIndex.IsBuilt())
		m_ParamIndex.Build(count, [this](UI32 i) -> const String& { return m_aParams[i].m_Name; });
	if (!m_ParamIndex.IsBuilt()) {
		for (SMetaParam& param : m_aParams)
			if (NameEquals(param.m_Name, name, length))
				return &param;
		return nullptr;
	}
	if (!name)
		return nullptr;
	const I32 at = m_ParamIndex.Find(name, length, [this](UI32 i) -> const String& { return m_aParams[i].m_Name; });
	return at < 0 ? nullptr : &m_aParams[UI32(at)];
}

void CMetaData::OnParamAppended() {
	m_ParamIndex.Append(m_aParams.GetCount() - 1, [this](UI32 i) -> const String& { return m_aParams[i].m_Name; });
}

const SMetaParam* CMetaData::FindParam(const char* name, I32 length) const {
	return const_cast<CMetaData*>(this)->FindParam(name, length);
}

SMetaValue* CMetaData::Find(const char* name) {
	SMetaParam* p = name ? FindParam(name, TextLength(name)) : nullptr;
	return p ? &p->m_Value : nullptr;
}

SMetaValue* CMetaData::Find(const String& name) {
	SMetaParam* p = FindParam(name.GetText(), name.GetLength());
	return p ? &p->m_Value : nullptr;
}

const SMetaValue* CMetaData::FindConst(const char* name) const { return const_cast<CMetaData*>(this)->Find(name); }
const SMetaValue* CMetaData::FindConst(const String& name) const { return const_cast<CMetaData*>(this)->Find(name); }

void CMetaData::SetParam(const SMetaParam& param, bool replace, I32 mode) {
	// Without bTake the parameter is only read.
	PutParam(const_cast<SMetaParam&>(param), replace, mode, false);
}

void CMetaData::PutParam(SMetaParam& param, bool replace, I32 mode, bool bTake, UI32* pNext) {
	if (param.m_Name.IsEmpty())
		return;
	if (param.m_Name[0] != '?') {
		// A name not starting with '?' is held once, so a parameter of the name
		// at the tried position is the one FindParam would find.
		const char* name = param.m_Name.GetText();
		const I32 length = param.m_Name.GetLength();
		SMetaParam* pExisting = nullptr;
		if (pNext && *pNext < m_aParams.GetCount() && NameEquals(m_aParams[*pNext].m_Name, name, length))
			pExisting = &m_aParams[*pNext];
		else
			pExisting = FindParam(name, length);
		if (pExisting && pNext)
			*pNext = UI32(pExisting - m_aParams.GetData()) + 1;
		if (pExisting) {
			if (!replace || !pExisting->m_Value.IsReplacedBy(param.m_Value, mode))
				return;
			OnChanged();
			pExisting->m_Value.Assign(param.m_Value);
			if (pExisting->m_pVariant.Get() != param.m_pVariant.Get()) {
				// Releasing the old variant may free the storage the value
				// works on: the value takes its own copy first.
				if (IsBoundToVariantStorage(pExisting->m_Value, pExisting->m_pVariant))
					pExisting->m_Value.Unbind();
				pExisting->m_pVariant = param.m_pVariant;
			}
			return;
		}
	}
	if (pNext)
		*pNext = m_aParams.GetCount() + 1;
	if (!bTake) {
		if (m_aParams.Add(param)) {
			OnParamAppended();
			OnChanged();
		}
		return;
	}
	if (m_aParams.GetCount() == m_aParams.GetCapacity() &&
		!GrowParams(m_aParams, m_aParams.GetCapacity() + PARAM_GROWTH))
		return;
	// Parameters move by their bytes (as the array moves them); the source
	// starts over empty so that its destructor releases nothing.
	std::memcpy(static_cast<void*>(m_aParams.GetData() + m_aParams.GetCount()), static_cast<const void*>(&param),
		sizeof(SMetaParam));
	++m_aParams.m_nEntries;
	new (&param) SMetaParam();
	OnParamAppended();
	OnChanged();
}

void CMetaData::CopyParams(const CMetaData& other) {
	const UI32 count = other.GetParamCount();
	for (UI32 i = 0; i < count && i < other.GetParamCount(); ++i)
		SetParam(other.m_aParams[i], true, 0);
}

bool CMetaData::Merge(const CMetaData& other, I32 mode) {
	// The count is taken once: merging a list into itself must not chase the
	// '?' parameters it appends.
	const UI32 count = other.GetParamCount();
	for (UI32 i = 0; i < count && i < other.GetParamCount(); ++i) {
		const SMetaParam& param = other.m_aParams[i];
		if (param.m_Name.GetLength() > 1 && param.m_Name[0] == '~') {
			const String rest(param.m_Name.GetText() + 1);
			Remove(rest.GetText());
		} else {
			SetParam(param, true, mode);
		}
	}
	OnChanged();
	return true;
}

void CMetaData::SyncParams(const CMetaData& other) {
	OnChanged();
	for (UI32 i = 0; i < m_aParams.GetCount();) {
		const SMetaParam& own = m_aParams[i];
		const SMetaValue* pTheirs = other.FindConst(own.m_Name);
		if (pTheirs && own.m_Value.GetType() != META_TYPE_NONE && own.m_Value.GetType() == pTheirs->GetType()) {
			++i;
		} else {
			m_aParams.RemoveAt(i);
			m_ParamIndex.Invalidate();
		}
	}
	const UI32 count = other.GetParamCount();
	for (UI32 i = 0; i < count && i < other.GetParamCount(); ++i) {
		const SMetaParam& theirs = other.m_aParams[i];
		if (theirs.m_Name.IsEmpty())
			continue;
		if (theirs.m_Name[0] == '?' || !FindParam(theirs.m_Name.GetText(), theirs.m_Name.GetLength())) {
			if (m_aParams.Add(theirs))
				OnParamAppended();
			OnChanged();
		}
	}
}

void CMetaData::Remove(const char* name) {
	if (!name)
		return;
	const I32 length = TextLength(name);
	for (UI32 i = 0; i < m_aParams.GetCount(); ++i) {
		if (NameEquals(m_aParams[i].m_Name, name, length)) {
			m_aParams.RemoveAt(i);
			m_ParamIndex.Invalidate();
			return;
		}
	}
}

void CMetaData::RemoveParamAt(UI32 index) {
	m_aParams.RemoveAt(index);
	m_ParamIndex.Invalidate();
}

void CMetaData::RemoveParamByValue(const SMetaValue* pValue) {
	for (UI32 i = 0; i < m_aParams.GetCount(); ++i) {
		if (&m_aParams[i].m_Value == pValue) {
			m_aParams.RemoveAt(i);
			m_ParamIndex.Invalidate();
			return;
		}
	}
}

void CMetaData::ClearParams() {
	m_aParams.RemoveAll();
	m_ParamIndex.Invalidate();
}

bool CMetaData::IsStringEqual(const char* name, const char* text) const {
	if (!text)
		return false;
	const SMetaValue* pValue = FindConst(name);
	const String* pText = pValue ? pValue->Get<String>() : nullptr;
	return NameEquals(pText ? *pText : EmptyString(), text, TextLength(text));
}

// ---- stream form --------------------------------------------------------------------

bool CMetaData::ReadParameters(CStreamReader& reader, bool replace) {
	if (!reader.GetContext())
		return false;
	byte bytes[4];
	if (!reader.Read(bytes, 4))
		return false;
	const UI32 count = UI32(bytes[0]) | UI32(bytes[1]) << 8 | UI32(bytes[2]) << 16 | UI32(bytes[3]) << 24;
	if (count > META_MAX_STREAM_PARAMS)
		return false;
	OnChanged();
	// Room for the announced parameters in one step, as far as the bytes
	// left could hold them.
	const UI32 affordable = reader.BytesLeft() / MIN_STREAM_PARAM;
	GrowParams(m_aParams, m_aParams.GetCount() + (count < affordable ? count : affordable));
	UI32 next = 0;
	for (UI32 i = 0; i < count; ++i) {
		SMetaParam param;
		reader.ReadString(param.m_Name);
		// A chunk of an unknown class was skipped whole by the factory, so
		// the next parameter reads normally after a failed one.
		if (param.m_Value.ReadVariant(reader))
			PutParam(param, replace, 0, true, &next);
	}
	return true;
}

bool CMetaData::WriteParameters(CStreamWriter& writer) const {
	CObjectFactory* pFactory = writer.GetContext();
	if (!pFactory)
		return false;
	TArray<UI32> written;
	for (UI32 i = 0; i < m_aParams.GetCount(); ++i)
		if (ShouldWriteParameter(m_aParams[i], m_aParams[i].m_Value))
			written.Add(i);
	const UI32 count = written.GetCount();
	const byte bytes[4] = {byte(count), byte(count >> 8), byte(count >> 16), byte(count >> 24)};
	if (!writer.Write(bytes, 4))
		return false;
	for (UI32 index : written) {
		const SMetaParam& param = m_aParams[index];
		writer.WriteString(param.m_Name);
		// The parameter's own variant, or a new one that the hold destroys.
		TSmartPtr<CVariant> pVariant(param.m_pVariant ? param.m_pVariant.Get() : param.m_Value.CreateVariant());
		pFactory->WriteObject(pVariant, writer);
	}
	return true;
}

CVariant* CMetaData::GetVariant(const char* name) {
	SMetaParam* p = name ? FindParam(name, TextLength(name)) : nullptr;
	if (!p)
		return nullptr;
	if (!p->m_pVariant)
		p->m_pVariant = p->m_Value.BindToVariant();
	return p->m_pVariant;
}

// ---- typed access ----------------------------------------------------------------------

I32 CMetaData::GetInt(const char* name, I32 defaultValue) const {
	const SMetaValue* p = FindConst(name);
	return p ? p->ToInt() : defaultValue;
}

UI32 CMetaData::GetUInt(const char* name, UI32 defaultValue) const {
	const SMetaValue* p = FindConst(name);
	return p ? p->ToUInt() : defaultValue;
}

I64 CMetaData::GetInt64(const char* name, I64 defaultValue) const {
	const SMetaValue* p = FindConst(name);
	return p ? p->ToInt64() : defaultValue;
}

UI64 CMetaData::GetUInt64(const char* name, UI64 defaultValue) const {
	const SMetaValue* p = FindConst(name);
	return p ? p->ToUInt64() : defaultValue;
}

Real CMetaData::GetReal(const char* name, Real defaultValue) const {
	const SMetaValue* p = FindConst(name);
	return p ? p->ToReal() : defaultValue;
}

bool CMetaData::GetBool(const char* name, bool defaultValue) const {
	const SMetaValue* p = FindConst(name);
	return p ? p->ToBool() : defaultValue;
}

Vec2f CMetaData::GetVector2(const char* name, const Vec2f& defaultValue) const {
	const SMetaValue* p = FindConst(name);
	return p ? p->ToVector2() : defaultValue;
}

Vec3f CMetaData::GetVector3(const char* name, const Vec3f& defaultValue) const {
	const SMetaValue* p = FindConst(name);
	return p ? p->ToVector3() : defaultValue;
}

Color4 CMetaData::GetColor(const char* name, const Color4& defaultValue) const {
	const SMetaValue* p = FindConst(name);
	return p ? p->ToColor() : defaultValue;
}

const String* CMetaData::GetString(const char* name, const String* pDefault) const {
	const SMetaValue* p = FindConst(name);
	const String* pText = p ? p->Get<String>() : nullptr;
	return pText ? pText : pDefault;
}

template <typename T> void CMetaData::SetTypedParam(const String& name, const T& value, T* pBind, bool replace) {
	if (name.IsEmpty())
		return;
	// The value may sit in this list, which may move as it grows.
	const T copy(value);
	if (name[0] != '?') {
		SMetaParam* pExisting = FindParam(name.GetText(), name.GetLength());
		if (pExisting) {
			if (!replace)
				return;
			// A value that is bound already keeps its variable.
			if (pBind && !pExisting->m_Value.IsBound())
				pExisting->m_Value.Bind(TMetaTypeCode<T>::CODE, pBind);
			pExisting->m_Value.Set(copy);
			OnChanged();
			return;
		}
	}
	SMetaParam* pAdded = m_aParams.Add(SMetaParam(name));
	if (!pAdded)
		return;
	OnParamAppended();
	if (pBind)
		pAdded->m_Value.Bind(TMetaTypeCode<T>::CODE, pBind);
	pAdded->m_Value.Set(copy);
	OnChanged();
}

#define VORN_META_SETTER(Name, T)                                                                          \
	void CMetaData::Name(const char* name, const T& value, T* pBind) {                                     \
		SetTypedParam<T>(String(name ? name : ""), value, pBind, true);                                     \
	}                                                                                                      \
	void CMetaData::Name(const String& name, const T& value, T* pBind, bool replace) {                     \
		SetTypedParam<T>(name, value, pBind, replace);                                                     \
	}

#define VORN_META_SCALAR_SETTER(Name, T)                                                                   \
	void CMetaData::Name(const char* name, T value, T* pBind) {                                            \
		SetTypedParam<T>(String(name ? name : ""), value, pBind, true);                                     \
	}                                                                                                      \
	void CMetaData::Name(const String& name, T value, T* pBind, bool replace) {                            \
		SetTypedParam<T>(name, value, pBind, replace);                                                     \
	}

VORN_META_SCALAR_SETTER(SetInt, I32)
VORN_META_SCALAR_SETTER(SetUInt, UI32)
VORN_META_SCALAR_SETTER(SetInt64, I64)
VORN_META_SCALAR_SETTER(SetUInt64, UI64)
VORN_META_SCALAR_SETTER(SetBool, bool)
VORN_META_SCALAR_SETTER(SetReal, Real)
VORN_META_SETTER(SetVector2, Vec2f)
VORN_META_SETTER(SetVector3, Vec3f)
VORN_META_SETTER(SetColor, Color4)
VORN_META_SETTER(SetRect, Rect)
VORN_META_SETTER(SetMatrix33, Matrix33f)

#undef VORN_META_SETTER
#undef VORN_META_SCALAR_SETTER

void CMetaData::SetString(const char* name, const char* text, String* pBind) {
	SetTypedParam<String>(String(name ? name : ""), String(text ? text : ""), pBind, true);
}

void CMetaData::SetString(const String& name, const String& text, String* pBind, bool replace) {
	SetTypedParam<String>(name, text, pBind, replace);
}

void CMetaData::SetStringW(const char* name, const char16_t* text, StringW* pBind) {
	SetTypedParam<StringW>(String(name ? name : ""), text ? StringW(text) : StringW(), pBind, true);
}

void CMetaData::SetStringW(const String& name, const StringW& text, StringW* pBind, bool replace) {
	SetTypedParam<StringW>(name, text, pBind, replace);
}

} // namespace vorn
