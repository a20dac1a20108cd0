#include "engine/core/reflection/MetaData.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/reflection/Variant.h"
#include "engine/core/reflection/VariantRegistry.h"

#include <atomic>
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

I32 NameLength(const char* text) {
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

// Owners bind the same literal names in every object they make. A long name
// (one a string keeps in a heap block) is kept here by its text's address
// and shared by the parameters that take it, rather than a block for each.
// The text is compared on every use: an address that holds another text by
// now gets that text.
const String& SharedLongName(const char* name, I32 length) {
	static constexpr UI32 SLOTS = 64;
	static const char* s_apTexts[SLOTS];
	static String s_aNames[SLOTS];
	const UI32 slot = UI32((UI64(reinterpret_cast<uintptr_t>(name)) * 0x9E3779B97F4A7C15ull) >> 58);
	String& held = s_aNames[slot];
	if (s_apTexts[slot] != name || held.GetLength() != length || std::memcmp(held.GetText(), name, size_t(length)) != 0) {
		held.Assign(name, length);
		s_apTexts[slot] = name;
	}
	return held;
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
	SMetaParam* p = name ? FindParam(name, NameLength(name)) : nullptr;
	return p ? &p->m_Value : nullptr;
}

SMetaValue* CMetaData::Find(const String& name) {
	SMetaParam* p = FindParam(name.GetText(), name.GetLength());
	return p ? &p->m_Value : nullptr;
}

const SMetaValue* CMetaData::FindConst(const char* name) const { return const_cast<CMetaData*>(this)->Find(name); }
const SMetaValue* CMetaData::FindConst(const String& name) const { return const_cast<CMetaData*>(this)->Find(name); }

I32 CMetaData::FindIndex(const char* name) const {
	const SMetaParam* p = name ? FindParam(name, NameLength(name)) : nullptr;
	return p ? I32(p - m_aParams.GetData()) : -1;
}

UI64 CMetaData::IssueLayoutStamp() {
	// One counter, so that a list made later at the same address never shows
	// an old list's stamp.
	static std::atomic<UI64> s_uiNext{1};
	return s_uiNext.fetch_add(1, std::memory_order_relaxed);
}

UI64 CMetaData::NewLayoutStamp() const {
	m_uiLayoutStamp = IssueLayoutStamp();
	return m_uiLayoutStamp;
}

void CMetaData::SetParam(const SMetaParam& param, bool replace, I32 mode) {
	// Without bTake the parameter is only read.
	PutParam(const_cast<SMetaParam&>(param), replace, mode, false);
}

SMetaParam* CMetaData::FindToPut(const char* name, I32 length, UI32* pNext) {
	if (name[0] == '?')
		return nullptr;
	// A name not starting with '?' is held once, so a parameter of the name
	// at the tried position is the one FindParam would find.
	SMetaParam* pExisting = nullptr;
	if (pNext && *pNext < m_aParams.GetCount() && NameEquals(m_aParams[*pNext].m_Name, name, length))
		pExisting = &m_aParams[*pNext];
	else
		pExisting = FindParam(name, length);
	if (pExisting && pNext)
		*pNext = UI32(pExisting - m_aParams.GetData()) + 1;
	return pExisting;
}

void CMetaData::ReplaceValue(SMetaParam& existing, const SMetaValue& value, CVariant* pVariant, bool replace, I32 mode) {
	if (!replace || !existing.m_Value.IsReplacedBy(value, mode))
		return;
	OnChanged();
	existing.m_Value.Assign(value);
	SetParamVariant(existing, pVariant);
}

void CMetaData::SetParamVariant(SMetaParam& existing, CVariant* pVariant) {
	if (existing.m_pVariant.Get() == pVariant)
		return;
	// Releasing the old variant may free the storage the value works on: the
	// value takes its own copy first.
	if (IsBoundToVariantStorage(existing.m_Value, existing.m_pVariant))
		existing.m_Value.Unbind();
	existing.m_pVariant = pVariant;
}

void CMetaData::PutParam(SMetaParam& param, bool replace, I32 mode, bool bTake, UI32* pNext) {
	if (param.m_Name.IsEmpty())
		return;
	if (SMetaParam* pExisting = FindToPut(param.m_Name.GetText(), param.m_Name.GetLength(), pNext)) {
		ReplaceValue(*pExisting, param.m_Value, param.m_pVariant, replace, mode);
		return;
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
	if (AppendTaken(param))
		OnChanged();
}

SMetaParam* CMetaData::AppendTaken(SMetaParam& param) {
	if (m_aParams.GetCount() == m_aParams.GetCapacity() &&
		!GrowParams(m_aParams, m_aParams.GetCapacity() + PARAM_GROWTH))
		return nullptr;
	// Parameters move by their bytes (as the array moves them); the source
	// starts over empty so that its destructor releases nothing.
	SMetaParam* pAdded = m_aParams.GetData() + m_aParams.GetCount();
	std::memcpy(static_cast<void*>(pAdded), static_cast<const void*>(&param), sizeof(SMetaParam));
	++m_aParams.m_nEntries;
	new (&param) SMetaParam();
	OnParamAppended();
	return pAdded;
}

void CMetaData::AppendReadParam(const char* name, I32 length, SMetaValue& value) {
	SMetaParam added;
	added.m_Name.Assign(name, length);
	// A name the heap refused drops the parameter, as one that could not be read.
	if (added.m_Name.GetLength() != length)
		return;
	// The value moves by its bytes, as the parameters do.
	std::memcpy(static_cast<void*>(&added.m_Value), static_cast<const void*>(&value), sizeof(SMetaValue));
	new (&value) SMetaValue();
	if (AppendTaken(added))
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
			OnParamsRemoved();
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
	const I32 length = NameLength(name);
	for (UI32 i = 0; i < m_aParams.GetCount(); ++i) {
		if (NameEquals(m_aParams[i].m_Name, name, length)) {
			m_aParams.RemoveAt(i);
			OnParamsRemoved();
			return;
		}
	}
}

void CMetaData::RemoveParamAt(UI32 index) {
	m_aParams.RemoveAt(index);
	OnParamsRemoved();
}

void CMetaData::RemoveParamByValue(const SMetaValue* pValue) {
	for (UI32 i = 0; i < m_aParams.GetCount(); ++i) {
		if (&m_aParams[i].m_Value == pValue) {
			m_aParams.RemoveAt(i);
			OnParamsRemoved();
			return;
		}
	}
}

void CMetaData::ClearParams() {
	m_aParams.RemoveAll();
	OnParamsRemoved();
}

bool CMetaData::IsStringEqual(const char* name, const char* text) const {
	if (!text)
		return false;
	const SMetaValue* pValue = FindConst(name);
	const String* pText = pValue ? pValue->Get<String>() : nullptr;
	return NameEquals(pText ? *pText : EmptyString(), text, NameLength(text));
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
	// left could hold them. A node's own defaults mostly come back among
	// them, so the list is sized for the larger of the two, not their sum.
	const UI32 affordable = reader.BytesLeft() / MIN_STREAM_PARAM;
	const UI32 announced = count < affordable ? count : affordable;
	GrowParams(m_aParams, announced > m_aParams.GetCount() ? announced : m_aParams.GetCount());
	UI32 next = 0;
	String spill;
	for (UI32 i = 0; i < count; ++i) {
		// Each parameter is put as PutParam would put it, without the
		// strings that only carry it there: most names on a stream are the
		// defaults the owner bound already, and their values go straight in.
		const char* name = nullptr;
		I32 length = 0;
		reader.ReadStringView(name, length, spill);
		SMetaParam* pExisting = length > 0 ? FindToPut(name, length, &next) : nullptr;
		if (pExisting && replace) {
			// Mode 0 replaces any value, and a failed read leaves it as it
			// was. A chunk of an unknown class was skipped whole by the
			// factory, so the next parameter reads normally after a failed one.
			if (pExisting->m_Value.ReadVariant(reader)) {
				OnChanged();
				SetParamVariant(*pExisting, nullptr);
			}
			continue;
		}
		SMetaValue value;
		if (!value.ReadVariant(reader) || pExisting || length == 0)
			continue;
		next = m_aParams.GetCount() + 1;
		AppendReadParam(name, length, value);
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
		// A variant shared with the list this one was copied from holds that
		// list's value, not an unbound value of this one's own.
		const bool bVariantHoldsValue = param.m_pVariant && (param.m_Value.IsBound() || !param.m_Value.HasValue());
		TSmartPtr<CVariant> pVariant(bVariantHoldsValue ? param.m_pVariant.Get() : param.m_Value.CreateVariant());
		pFactory->WriteObject(pVariant, writer);
	}
	return true;
}

CVariant* CMetaData::GetVariant(const char* name) {
	SMetaParam* p = name ? FindParam(name, NameLength(name)) : nullptr;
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

template <typename T>
void CMetaData::SetTypedParam(const char* name, I32 length, const String* pName, const T& value, T* pBind, bool replace) {
	if (length == 0)
		return;
	// The value may sit in this list, which may move as it grows.
	const T copy(value);
	if (name[0] != '?') {
		SMetaParam* pExisting = FindParam(name, length);
		if (pExisting) {
			if (!replace)
				return;
			// A value that is bound already keeps its variable.
			if (pBind && !pExisting->m_Value.IsBound())
				pExisting->m_Value.Bind(TMetaTypeCode<T>::CODE, pBind);
			pExisting->m_Value.Set(copy);
			// A copied parameter shares its source's variant but not its
			// value: once the value changes, that variant holds another
			// value, and writing the list would save the source's.
			if (pExisting->m_pVariant && !pExisting->m_Value.IsBound())
				pExisting->m_pVariant = nullptr;
			OnChanged();
			return;
		}
	}
	// The name may sit in this list too: it is taken before the list grows.
	SMetaParam added;
	if (pName)
		added.m_Name = *pName;
	else if (length >= String::INLINE_CAPACITY)
		added.m_Name = SharedLongName(name, length);
	else
		added.m_Name.Assign(name, length);
	// A name the heap refused is no name: nothing is set.
	if (added.m_Name.GetLength() != length)
		return;
	SMetaParam* pAdded = AppendTaken(added);
	if (!pAdded)
		return;
	if (pBind)
		pAdded->m_Value.Bind(TMetaTypeCode<T>::CODE, pBind);
	pAdded->m_Value.Set(copy);
	OnChanged();
}

template <typename T> void CMetaData::SetTypedParam(const char* name, const T& value, T* pBind) {
	// No string is made for the name unless it is appended; a name too long
	// for a string is cut as a string cuts it.
	const size_t length = name ? std::strlen(name) : 0;
	if (length > size_t(String::MAX_LENGTH)) {
		const String cut(name);
		SetTypedParam<T>(cut, value, pBind, true);
		return;
	}
	SetTypedParam<T>(name, I32(length), nullptr, value, pBind, true);
}

template <typename T> void CMetaData::SetTypedParam(const String& name, const T& value, T* pBind, bool replace) {
	SetTypedParam<T>(name.GetText(), name.GetLength(), &name, value, pBind, replace);
}

#define VORN_META_SETTER(Name, T)                                                                          \
	void CMetaData::Name(const char* name, const T& value, T* pBind) {                                     \
		SetTypedParam<T>(name, value, pBind);                                                              \
	}                                                                                                      \
	void CMetaData::Name(const String& name, const T& value, T* pBind, bool replace) {                     \
		SetTypedParam<T>(name, value, pBind, replace);                                                     \
	}

#define VORN_META_SCALAR_SETTER(Name, T)                                                                   \
	void CMetaData::Name(const char* name, T value, T* pBind) {                                            \
		SetTypedParam<T>(name, value, pBind);                                                              \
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
	SetTypedParam<String>(name, String(text ? text : ""), pBind);
}

void CMetaData::SetString(const String& name, const String& text, String* pBind, bool replace) {
	SetTypedParam<String>(name, text, pBind, replace);
}

void CMetaData::SetStringW(const char* name, const char16_t* text, StringW* pBind) {
	SetTypedParam<StringW>(name, text ? StringW(text) : StringW(), pBind);
}

void CMetaData::SetStringW(const String& name, const StringW& text, StringW* pBind, bool replace) {
	SetTypedParam<StringW>(name, text, pBind, replace);
}

} // namespace vorn
