/*
 * MetaData.h: CMetaData, the engine's reflection record: an ordered list of
 * named, typed parameters (SMetaParam, each holding an SMetaValue) that
 * database nodes, scene-graph objects and game definitions derive from, with
 * typed access by name, conversions between the value types, merging and
 * synchronising of lists, and the list's binary form on object streams.
 * A value may be bound to a variable outside the list (an owner's field, or
 * the storage of the parameter's variant): reads and writes then go through
 * that variable, converted to its type. The variable must outlive the
 * parameter; owners bind their own members from their constructors.
 * Names compare ignoring ASCII case; long lists find names through a hash
 * index that every change of the list keeps in step. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/NameIndex.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Rect.h"
#include "engine/core/object/Serializable.h"
#include "engine/core/text/String.h"
#include "engine/core/reflection/Variant.h"
#include "engine/core/math/Vector.h"

#include <new>

namespace vorn {

// Type words: bits 0-7 component count, 8-15 element type, 16-23 kind,
// bit 24 bound. Conversions look at the low 16 bits only, so a colour and a
// rectangle both count there as four reals (0x604).
constexpr UI32 META_TYPE_NONE = 0;
constexpr UI32 META_TYPE_INT = 0x101;
constexpr UI32 META_TYPE_UINT = 0x201;
constexpr UI32 META_TYPE_INT64 = 0x301;
constexpr UI32 META_TYPE_UINT64 = 0x401;
constexpr UI32 META_TYPE_BOOL = 0x501;
constexpr UI32 META_TYPE_REAL = 0x601;
constexpr UI32 META_TYPE_VECTOR2 = 0x602;
constexpr UI32 META_TYPE_VECTOR3 = 0x603;
constexpr UI32 META_TYPE_COLOR = 0x10604;
constexpr UI32 META_TYPE_RECT = 0x20604;
constexpr UI32 META_TYPE_MATRIX33 = 0x609;
constexpr UI32 META_TYPE_STRING = 0x701;
constexpr UI32 META_TYPE_STRINGW = 0x801;
constexpr UI32 META_BOUND = 0x01000000;

// A parameter list on a stream holds at most this many parameters.
constexpr UI32 META_MAX_STREAM_PARAMS = 2048;

// Four reals, the result of SMetaValue::ToVector4.
struct SMetaVector4 {
	Real x, y, z, w;
};

// The type code of each value type a parameter holds.
template <typename T> struct TMetaTypeCode;
template <> struct TMetaTypeCode<I32> { static constexpr UI32 CODE = META_TYPE_INT; };
template <> struct TMetaTypeCode<UI32> { static constexpr UI32 CODE = META_TYPE_UINT; };
template <> struct TMetaTypeCode<I64> { static constexpr UI32 CODE = META_TYPE_INT64; };
template <> struct TMetaTypeCode<UI64> { static constexpr UI32 CODE = META_TYPE_UINT64; };
template <> struct TMetaTypeCode<bool> { static constexpr UI32 CODE = META_TYPE_BOOL; };
template <> struct TMetaTypeCode<Real> { static constexpr UI32 CODE = META_TYPE_REAL; };
template <> struct TMetaTypeCode<Vec2f> { static constexpr UI32 CODE = META_TYPE_VECTOR2; };
template <> struct TMetaTypeCode<Vec3f> { static constexpr UI32 CODE = META_TYPE_VECTOR3; };
template <> struct TMetaTypeCode<Color4> { static constexpr UI32 CODE = META_TYPE_COLOR; };
template <> struct TMetaTypeCode<Rect> { static constexpr UI32 CODE = META_TYPE_RECT; };
template <> struct TMetaTypeCode<Matrix33f> { static constexpr UI32 CODE = META_TYPE_MATRIX33; };
template <> struct TMetaTypeCode<String> { static constexpr UI32 CODE = META_TYPE_STRING; };
template <> struct TMetaTypeCode<StringW> { static constexpr UI32 CODE = META_TYPE_STRINGW; };

// A tagged value: the value itself, or (bound) a pointer to a variable of its
// type that belongs to someone else. The type of a bound value never changes;
// destroying it leaves the variable alone.
struct SMetaValue {
	SMetaValue() : m_uiType(META_TYPE_NONE), m_pBound(nullptr) {}
	// An unbound copy of the other's current value, also of a bound one.
	SMetaValue(const SMetaValue& other);
	SMetaValue& operator=(const SMetaValue&) = delete;
	~SMetaValue() { Clear(); }

	// The type code without the bound bit; 0 when there is no value.
	UI32 GetType() const { return m_uiType & ~META_BOUND; }
	UI32 GetTypeWord() const { return m_uiType; }
	bool HasValue() const { return m_uiType != META_TYPE_NONE; }
	bool IsBound() const { return (m_uiType & META_BOUND) != 0; }
	// The cell that holds the value (the bound variable when bound), or null.
	void* GetCell() { return IsBound() ? m_pBound : (HasValue() ? static_cast<void*>(m_aValue) : nullptr); }
	const void* GetCell() const { return const_cast<SMetaValue*>(this)->GetCell(); }
	// The value as T when the type is T's, else null.
	template <typename T> T* Get() {
		return GetType() == TMetaTypeCode<T>::CODE ? static_cast<T*>(GetCell()) : nullptr;
	}
	template <typename T> const T* Get() const { return const_cast<SMetaValue*>(this)->Get<T>(); }

	// Empties the value (type 0); an unbound string releases its text, a bound
	// value forgets its variable, which keeps its last value.
	void Clear();
	// Binds to a variable of the type code (one of the thirteen), which must
	// outlive the binding; the old own value is released.
	void Bind(UI32 uiType, void* pVariable);
	// A bound value becomes unbound, holding a copy of its variable's value.
	void Unbind();

	// Store a value of that type. Unbound: the type becomes the value's.
	// Bound to the same type: the variable is written. Bound to another type:
	// the value is converted to the variable's type.
	void Set(I32 value) { SetTyped(value); }
	void Set(UI32 value) { SetTyped(value); }
	void Set(I64 value) { SetTyped(value); }
	void Set(UI64 value) { SetTyped(value); }
	void Set(bool value) { SetTyped(value); }
	void Set(Real value) { SetTyped(value); }
	void Set(const Vec2f& value) { SetTyped(value); }
	void Set(const Vec3f& value) { SetTyped(value); }
	void Set(const Color4& value) { SetTyped(value); }
	void Set(const Rect& value) { SetTyped(value); }
	void Set(const Matrix33f& value) { SetTyped(value); }
	void Set(const String& value) { SetTyped(value); }
	void Set(const StringW& value) { SetTyped(value); }
	// No silent pick of an overload through a conversion (a text to bool).
	template <typename T> void Set(const T&) = delete;

	// Takes the source's value with the source's type (converted into a bound
	// variable's type); a source without value empties this one.
	void Assign(const SMetaValue& source);
	// Reads the source converted to this value's own type; nothing without type.
	void Convert(const SMetaValue& source);
	// Merge rule: mode 0 always; 1 when the new value is greater, 2 when
	// lesser (integers, bool and real only; read in this value's type); this
	// value without value is always replaced; other modes never.
	bool IsReplacedBy(const SMetaValue& newValue, I32 mode) const;

	// Conversions to each engine type; values that do not convert give 0,
	// false, zero vectors or (matrix) the identity.
	I32 ToInt() const;
	UI32 ToUInt() const;
	I64 ToInt64() const;
	UI64 ToUInt64() const;
	Real ToReal() const;
	bool ToBool() const;
	Vec2f ToVector2() const;
	Vec3f ToVector3() const;
	SMetaVector4 ToVector4() const;
	Color4 ToColor() const;
	Rect ToRect() const;
	Matrix33f ToMatrix33() const;
	String ToString() const;
	StringW ToStringW() const;

	// A new variant (count 0) holding a copy of the value, of the class that
	// carries this type on streams; null without value.
	CVariant* CreateVariant() const;
	// A new variant (count 0) that shares the value from now on: an unbound
	// value moves into the variant's storage and is bound to it; a bound value
	// gives a variant on the same variable. Null without value.
	CVariant* BindToVariant();
	// Reads one variant chunk through the reader's factory and stores its
	// value; false (value unchanged) for anything that is not a parameter value.
	bool ReadVariant(CStreamReader& reader);
	// Stores a variant's value as the parameter type its kind becomes.
	bool SetFromVariant(const CVariant* pVariant);

	// Room for the largest value, a StringW (a 3x3 matrix is smaller).
	static constexpr size_t VALUE_SIZE = sizeof(StringW) > sizeof(Matrix33f) ? sizeof(StringW) : sizeof(Matrix33f);

	UI32 m_uiType;
	union {
		alignas(8) byte m_aValue[VALUE_SIZE];
		void* m_pBound;
	};

private:
	template <typename T> void SetTyped(const T& value);
	// Destroys an own value (the string kinds release their text).
	void ReleaseOwn();
	void ReadReals(Real* pOut, UI32 count) const;
	const char* Text() const;
	const char16_t* TextW() const;
};

// A parameter: name, value and the variant object handed out for it.
struct SMetaParam {
	SMetaParam() {}
	explicit SMetaParam(const String& name) : m_Name(name) {}
	// Shares the name and the variant; the value is copied unbound.
	SMetaParam(const SMetaParam& other) : m_Name(other.m_Name), m_Value(other.m_Value), m_pVariant(other.m_pVariant) {}
	SMetaParam& operator=(const SMetaParam&) = delete;
	// Members go in reverse: the variant first, then the value, then the name.
	~SMetaParam() {}

	String m_Name;
	SMetaValue m_Value;
	TSmartPtr<CVariant> m_pVariant;
};

class CMetaData : public CSerializable {
	VORN_DECLARE_SERIALIZABLE(CMetaData) // "META", never registered

public:
	CMetaData() {}
	CMetaData(const CMetaData&) = delete;
	CMetaData& operator=(const CMetaData&) = delete;
	~CMetaData() override {}

	// Read and Write are the inherited empty ones: a class whose parameters
	// travel on its stream calls ReadParameters and WriteParameters itself.

	// Called on every change of the list; derived classes count or rebuild.
	virtual void OnChanged();
	virtual const String& GetName() const;
	// The string parameter "type", or the empty string.
	virtual const String& GetTypeName() const;
	virtual CMetaData* GetParent() const;
	virtual UI32 GetChildCount() const;
	virtual CMetaData* GetChild(UI32 index) const;
	virtual CMetaData* FindChild(const char* name) const;
	// Whether WriteParameters writes this parameter.
	virtual bool ShouldWriteParameter(const SMetaParam& param, const SMetaValue& value) const;

	// ---- the list ----------------------------------------------------------

	UI32 GetParamCount() const { return m_aParams.GetCount(); }
	// The empty string for an index past the count.
	const String& GetParamName(UI32 index) const;
	SMetaValue* GetParamValue(UI32 index);
	const SMetaValue* GetParamValue(UI32 index) const;
	const SMetaParam* GetParam(UI32 index) const { return index < m_aParams.GetCount() ? &m_aParams[index] : nullptr; }
	TArray<String> GetParamNames() const;

	// The first parameter of that name, or null.
	SMetaValue* Find(const char* name);
	SMetaValue* Find(const String& name);
	const SMetaValue* FindConst(const char* name) const;
	const SMetaValue* FindConst(const String& name) const;
	// The position of the parameter Find(name) finds, or -1.
	I32 FindIndex(const char* name) const;

	// Names the list's layout (the names and positions of its parameters)
	// among every list of the process: the stamp stays while parameters are
	// only appended or their values change, and a removal ends it. A caller
	// that remembers where it found a name (with the count it saw) may trust
	// those positions while the stamp is the same. Never 0.
	UI64 GetLayoutStamp() const { return m_uiLayoutStamp ? m_uiLayoutStamp : NewLayoutStamp(); }
	// The next value of the one counter every layout stamp comes from (a
	// node's children have one too): never 0, never given twice.
	static UI64 IssueLayoutStamp();

	// Sets or appends a copy of the parameter. A name starting with '?' is
	// always appended. mode: 0 replace, 1 only by a greater value, 2 only by a
	// lesser one.
	void SetParam(const SMetaParam& param, bool replace, I32 mode);
	void CopyParams(const CMetaData& other);
	// Each of the other's parameters is set in the mode, except that a name of
	// '~' and more removes the parameter named by the rest. Then OnChanged.
	bool Merge(const CMetaData& other, I32 mode);
	// Keeps own parameters of the other's names and types (and their values),
	// drops the rest, appends the other's missing ones.
	void SyncParams(const CMetaData& other);
	void Remove(const char* name);
	void RemoveParamAt(UI32 index);
	void RemoveParamByValue(const SMetaValue* pValue);
	void ClearParams();
	// The 8-bit string parameter equals text ignoring ASCII case (a missing or
	// other-typed parameter counts as the empty text); false for a null text.
	bool IsStringEqual(const char* name, const char* text) const;

	// The list's binary form inside the owner's chunk: u32 count (at most
	// 2048), then per parameter its name and one variant chunk. Reading needs
	// the reader's factory; parameters that fail are skipped.
	bool ReadParameters(CStreamReader& reader, bool replace);
	bool WriteParameters(CStreamWriter& writer) const;

	// The parameter's live variant, made on first request and kept by the
	// parameter (the caller adds a reference to keep it). Null when missing.
	CVariant* GetVariant(const char* name);

	// ---- typed access --------------------------------------------------------

	// A missing parameter gives the default; a present one is converted.
	I32 GetInt(const char* name, I32 defaultValue) const;
	UI32 GetUInt(const char* name, UI32 defaultValue) const;
	I64 GetInt64(const char* name, I64 defaultValue) const;
	UI64 GetUInt64(const char* name, UI64 defaultValue) const;
	Real GetReal(const char* name, Real defaultValue) const;
	bool GetBool(const char* name, bool defaultValue) const;
	Vec2f GetVector2(const char* name, const Vec2f& defaultValue) const;
	Vec3f GetVector3(const char* name, const Vec3f& defaultValue) const;
	Color4 GetColor(const char* name, const Color4& defaultValue) const;
	// The stored string (the bound variable when bound) of an 8-bit string
	// parameter; the default pointer for any other. No conversion.
	const String* GetString(const char* name, const String* pDefault) const;

	// Setters: set (or append) the parameter, converting into a bound
	// variable's type. With pBind, a new parameter (or an existing unbound
	// one) is bound to *pBind, which receives the value as its initial value;
	// the variable must live as long as the parameter. replace off leaves an
	// existing parameter alone.
	void SetInt(const char* name, I32 value, I32* pBind = nullptr);
	void SetInt(const String& name, I32 value, I32* pBind = nullptr, bool replace = true);
	void BindInt(const char* name, I32 value, I32* pBind) { SetInt(name, value, pBind); }
	void BindInt(const String& name, I32 value, I32* pBind, bool replace = true) { SetInt(name, value, pBind, replace); }
	void SetUInt(const char* name, UI32 value, UI32* pBind = nullptr);
	void SetUInt(const String& name, UI32 value, UI32* pBind = nullptr, bool replace = true);
	void BindUInt(const char* name, UI32 value, UI32* pBind) { SetUInt(name, value, pBind); }
	void BindUInt(const String& name, UI32 value, UI32* pBind, bool replace = true) { SetUInt(name, value, pBind, replace); }
	void SetInt64(const char* name, I64 value, I64* pBind = nullptr);
	void SetInt64(const String& name, I64 value, I64* pBind = nullptr, bool replace = true);
	void SetUInt64(const char* name, UI64 value, UI64* pBind = nullptr);
	void SetUInt64(const String& name, UI64 value, UI64* pBind = nullptr, bool replace = true);
	void SetBool(const char* name, bool value, bool* pBind = nullptr);
	void SetBool(const String& name, bool value, bool* pBind = nullptr, bool replace = true);
	void SetReal(const char* name, Real value, Real* pBind = nullptr);
	void SetReal(const String& name, Real value, Real* pBind = nullptr, bool replace = true);
	void SetVector2(const char* name, const Vec2f& value, Vec2f* pBind = nullptr);
	void SetVector2(const String& name, const Vec2f& value, Vec2f* pBind = nullptr, bool replace = true);
	void SetVector3(const char* name, const Vec3f& value, Vec3f* pBind = nullptr);
	void SetVector3(const String& name, const Vec3f& value, Vec3f* pBind = nullptr, bool replace = true);
	void SetColor(const char* name, const Color4& value, Color4* pBind = nullptr);
	void SetColor(const String& name, const Color4& value, Color4* pBind = nullptr, bool replace = true);
	void SetRect(const char* name, const Rect& value, Rect* pBind = nullptr);
	void SetRect(const String& name, const Rect& value, Rect* pBind = nullptr, bool replace = true);
	void SetMatrix33(const char* name, const Matrix33f& value, Matrix33f* pBind = nullptr);
	void SetMatrix33(const String& name, const Matrix33f& value, Matrix33f* pBind = nullptr, bool replace = true);
	// A null text is the empty text.
	void SetString(const char* name, const char* text, String* pBind = nullptr);
	void SetString(const String& name, const String& text, String* pBind = nullptr, bool replace = true);
	void SetStringW(const char* name, const char16_t* text, StringW* pBind = nullptr);
	void SetStringW(const String& name, const StringW& text, StringW* pBind = nullptr, bool replace = true);

protected:
	// Changed only through the functions above, which keep m_ParamIndex in step.
	TArray<SMetaParam> m_aParams;

private:
	// The index of m_aParams, built by the first lookup in a long list.
	mutable CNameIndex m_ParamIndex;
	// 0 until someone asks for the stamp, and again after every removal.
	mutable UI64 m_uiLayoutStamp = 0;

	SMetaParam* FindParam(const char* name, I32 length);
	const SMetaParam* FindParam(const char* name, I32 length) const;
	// The last parameter was just appended.
	void OnParamAppended();
	UI64 NewLayoutStamp() const;
	// Parameters were removed: positions after them moved.
	void OnParamsRemoved() {
		m_ParamIndex.Invalidate();
		m_uiLayoutStamp = 0;
	}
	// The setters' work: the name is length characters of text, and pName
	// (when given) the same name as a string, shared by an appended parameter.
	template <typename T>
	void SetTypedParam(const char* name, I32 length, const String* pName, const T& value, T* pBind, bool replace);
	template <typename T> void SetTypedParam(const char* name, const T& value, T* pBind);
	template <typename T> void SetTypedParam(const String& name, const T& value, T* pBind, bool replace);
	// Moves the parameter to the end of the list (param is left empty); null
	// when the list could not grow.
	SMetaParam* AppendTaken(SMetaParam& param);
	// SetParam; with bTake an appended parameter is moved into the list
	// rather than copied, and param is left empty. With pNext the position
	// *pNext is tried first and then set past the parameter's position:
	// a list read back from a stream mostly comes in the order it has.
	void PutParam(SMetaParam& param, bool replace, I32 mode, bool bTake, UI32* pNext = nullptr);
	// Appends a parameter read from a stream: its name is length (> 0)
	// characters of text (zeros included), its value is moved in.
	void AppendReadParam(const char* name, I32 length, SMetaValue& value);
	// The parameter PutParam replaces, or null when it appends (pNext as there).
	SMetaParam* FindToPut(const char* name, I32 length, UI32* pNext);
	// PutParam's change of an existing parameter to the value and variant.
	void ReplaceValue(SMetaParam& existing, const SMetaValue& value, CVariant* pVariant, bool replace, I32 mode);
	// The parameter's variant becomes pVariant; a value that lived in the old
	// one keeps its own copy.
	void SetParamVariant(SMetaParam& existing, CVariant* pVariant);
};

} // namespace vorn
