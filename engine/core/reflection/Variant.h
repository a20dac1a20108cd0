/*
 * Variant.h: CVariant, a reference-counted serializable value of one engine
 * value type, its template TVariant<T> and the scalar kinds (8- to 64-bit
 * integers, float, 16.16 fixed point, bool, String, StringW). Metadata
 * parameters hand out their values as variants and parameter lists travel on
 * object streams as variant chunks; the vector, matrix, colour and rectangle
 * kinds are in VariantMath.h, the arrays in VariantArray.h.
 * A TVariant reads and writes its value through m_pValue, which designates its
 * own m_Value or a cell outside it (a bound variant, which must not outlive
 * the cell). Because m_pValue may point into the object, variants are never
 * copied or stored by value: they live on the heap, held by TSmartPtr.
 */
#pragma once

#include "engine/core/math/Fixed.h"
#include "engine/core/object/Serializable.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/text/String.h"
#include "engine/core/text/ValueText.h"

#include <type_traits>

namespace vorn {

class CVariant : public CSerializable {
	VORN_DECLARE_SERIALIZABLE(CVariant)

public:
	CVariant() {}
	CVariant(const CVariant&) = delete;
	CVariant& operator=(const CVariant&) = delete;
	~CVariant() override {}

	// A plain variant holds no value: it reads and writes nothing.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;

	// A new variant of the same concrete class on its own storage, holding the
	// only reference. Strings start empty, rectangles at zero; a plain
	// CVariant answers null.
	virtual TSmartPtr<CVariant> CreateNew() const;
	// Copies the other's value when it has this kind's value type; a null or
	// mismatched other is ignored.
	virtual void CopyFrom(const CVariant* pOther);
	// As CopyFrom; false (value unchanged) when the value types differ.
	virtual bool Assign(const CVariant& other);
	virtual bool IsEqual(const CVariant& other) const;
	virtual bool IsLess(const CVariant& other) const;
	// Whether Compare can answer less or greater for this kind.
	virtual bool IsOrdered() const;
	// Mode 0 asks nothing (true); 1: this value is less than the other's;
	// 2: greater. Equal values and other modes answer false. For a value
	// that is unordered against the other (NaN), mode 2 answers true.
	virtual bool Compare(const CVariant& other, I32 mode) const;
	virtual String ToString() const;
	virtual StringW ToStringW() const;
	virtual bool IsString() const;
	virtual bool IsStringW() const;
	virtual bool IsBool() const;
	// Numbers as float and as a 32-bit integer; other kinds give 0.
	virtual Real32 ToReal() const;
	virtual I32 ToInt() const;
};

// What a value type does inside a variant: comparison, text, numbers and its
// stream payload. Every value type that a TVariant holds specialises it.
template <typename T> struct SVariantOps;

template <typename T> class TVariant : public CVariant {
public:
	// Descriptor named after the value type ("TVariant<I32>"); every kind test
	// of the family is made against it, so kinds sharing T accept each other.
	static const SClassDesc s_ClassDesc;
	const SClassDesc* GetClassDesc() const override { return &s_ClassDesc; }

	// With a cell, the variant works on the cell (storing value into it unless
	// value is that cell); without one, on its own m_Value.
	explicit TVariant(const T& value = T(), T* pCell = nullptr) : m_Value(), m_pValue(pCell ? pCell : &m_Value) {
		if (&value != m_pValue)
			*m_pValue = value;
	}

	const T& GetValue() const { return *m_pValue; }
	void SetValue(const T& value) { *m_pValue = value; }
	T* GetCell() const { return m_pValue; }
	bool IsBound() const { return m_pValue != &m_Value; }

	// True when the other variant holds this value type.
	static bool HoldsValueType(const CVariant& other) { return IsKindOf(&other, &s_ClassDesc); }

	bool Read(CStreamReader& reader) override { return SVariantOps<T>::Read(reader, *m_pValue); }
	bool Write(CStreamWriter& writer) const override { return SVariantOps<T>::Write(writer, *m_pValue); }
	void CopyFrom(const CVariant* pOther) override {
		if (pOther && HoldsValueType(*pOther))
			*m_pValue = *static_cast<const TVariant&>(*pOther).m_pValue;
	}
	bool Assign(const CVariant& other) override {
		if (!HoldsValueType(other))
			return false;
		*m_pValue = *static_cast<const TVariant&>(other).m_pValue;
		return true;
	}
	bool IsEqual(const CVariant& other) const override {
		return HoldsValueType(other) && SVariantOps<T>::Equal(*m_pValue, *static_cast<const TVariant&>(other).m_pValue);
	}
	bool IsLess(const CVariant& other) const override {
		return HoldsValueType(other) && SVariantOps<T>::Less(*m_pValue, *static_cast<const TVariant&>(other).m_pValue);
	}
	bool IsOrdered() const override { return SVariantOps<T>::ORDERED; }
	bool Compare(const CVariant& other, I32 mode) const override {
		if (mode == 0)
			return true;
		if (IsEqual(other) || !IsOrdered() || !HoldsValueType(other))
			return false;
		if (mode == 1)
			return IsLess(other);
		if (mode == 2)
			return !IsLess(other);
		return false;
	}
	String ToString() const override { return SVariantOps<T>::ToString(*m_pValue); }
	StringW ToStringW() const override { return SVariantOps<T>::ToStringW(*m_pValue); }
	Real32 ToReal() const override { return SVariantOps<T>::ToReal(*m_pValue); }
	I32 ToInt() const override { return SVariantOps<T>::ToInt(*m_pValue); }

	T m_Value;
	T* m_pValue;
};

// The body of a concrete kind: its descriptor and creator (defined with
// VORN_DEFINE_SERIALIZABLE), its constructors and CreateNew.
#define VORN_VARIANT_KIND(Class, T)                                                                  \
	VORN_DECLARE_SERIALIZABLE(Class)                                                             \
	Class() : ::vorn::TVariant<T>() {}                                                           \
	explicit Class(const T& value, T* pCell = nullptr) : ::vorn::TVariant<T>(value, pCell) {}     \
	::vorn::TSmartPtr<::vorn::CVariant> CreateNew() const override { return new Class(); }

// ---- the scalar value types --------------------------------------------

// Integers: raw little-endian bytes, "%d"/"%u" (64-bit: "%lld"/"%llu"),
// ToInt keeps the low 32 bits.
// The kinds up to 32 bits format "%d" and "%u" themselves.
String FormatVariantSigned(I32 value);
String FormatVariantUnsigned(UI32 value);

template <typename T> struct SVariantIntOps {
	static constexpr bool ORDERED = true;
	static bool Equal(T a, T b) { return a == b; }
	static bool Less(T a, T b) { return a < b; }
	static Real32 ToReal(T v) { return Real32(v); }
	static I32 ToInt(T v) { return I32(UI32(UI64(v))); }
	static String ToString(T v) {
		if constexpr (sizeof(T) == 8)
			return ValueToString(v);
		else if constexpr (std::is_signed_v<T>)
			return FormatVariantSigned(v);
		else
			return FormatVariantUnsigned(v);
	}
	static StringW ToStringW(T v) {
		const String s = ToString(v);
		return StringW(s.GetText(), s.GetLength());
	}
	// As the integer lies in memory: the stream's little-endian order.
	static bool Read(CStreamReader& reader, T& v) { return reader.Read(&v, sizeof(T)); }
	static bool Write(CStreamWriter& writer, const T& v) { return writer.Write(&v, sizeof(T)); }
};
template <> struct SVariantOps<I8> : SVariantIntOps<I8> {};
template <> struct SVariantOps<UI8> : SVariantIntOps<UI8> {};
template <> struct SVariantOps<I16> : SVariantIntOps<I16> {};
template <> struct SVariantOps<UI16> : SVariantIntOps<UI16> {};
template <> struct SVariantOps<I32> : SVariantIntOps<I32> {};
template <> struct SVariantOps<UI32> : SVariantIntOps<UI32> {};
template <> struct SVariantOps<I64> : SVariantIntOps<I64> {};
template <> struct SVariantOps<UI64> : SVariantIntOps<UI64> {};

template <> struct SVariantOps<Real32> {
	static constexpr bool ORDERED = true;
	// Float equality and order: 0 equals -0, NaN equals and orders nothing.
	static bool Equal(Real32 a, Real32 b) { return a == b; }
	static bool Less(Real32 a, Real32 b) { return a < b; }
	static Real32 ToReal(Real32 v) { return v; }
	// Truncated toward zero; NaN gives 0 and out-of-range values saturate.
	static I32 ToInt(Real32 v);
	static String ToString(Real32 v);
	static StringW ToStringW(Real32 v);
	// The stream's real: IEEE, or 16.16 fixed point in a legacy stream.
	static bool Read(CStreamReader& reader, Real32& v);
	static bool Write(CStreamWriter& writer, const Real32& v);
};

// 16.16 fixed point: the raw word is the payload (never converted, also in a
// legacy stream), the order and the scalar text ("%d" of the word: 1.5 is
// "98304").
template <> struct SVariantOps<Fixed> {
	static constexpr bool ORDERED = true;
	static bool Equal(Fixed a, Fixed b);
	static bool Less(Fixed a, Fixed b);
	static Real32 ToReal(Fixed v);
	// The magnitude shifted right by 16, then the sign put back.
	static I32 ToInt(Fixed v);
	static String ToString(Fixed v);
	static StringW ToStringW(Fixed v);
	static bool Read(CStreamReader& reader, Fixed& v);
	static bool Write(CStreamWriter& writer, const Fixed& v);
};

template <> struct SVariantOps<bool> {
	static constexpr bool ORDERED = true;
	static bool Equal(bool a, bool b) { return a == b; }
	// Looks only at the other value: Compare asks only once the two differ,
	// where this is the order false < true.
	static bool Less(bool, bool other) { return other; }
	static Real32 ToReal(bool v) { return v ? 1.0f : 0.0f; }
	static I32 ToInt(bool v) { return v ? 1 : 0; }
	static String ToString(bool v);
	static StringW ToStringW(bool v);
	// One byte; any non-zero byte reads as true.
	static bool Read(CStreamReader& reader, bool& v);
	static bool Write(CStreamWriter& writer, const bool& v);
};

template <> struct SVariantOps<String> {
	static constexpr bool ORDERED = true;
	static bool Equal(const String& a, const String& b) { return a.Equals(b, false); }
	// strcmp over signed 8-bit characters, the terminator taking part: a
	// prefix sorts first unless the longer text goes on with a byte >= 0x80.
	static bool Less(const String& a, const String& b);
	static Real32 ToReal(const String&) { return 0.0f; }
	static I32 ToInt(const String&) { return 0; }
	static String ToString(const String& v) { return v; }
	// Each byte widened as a signed 8-bit value.
	static StringW ToStringW(const String& v) { return StringW(v.GetText(), v.GetLength()); }
	static bool Read(CStreamReader& reader, String& v);
	static bool Write(CStreamWriter& writer, const String& v);
};

template <> struct SVariantOps<StringW> {
	static constexpr bool ORDERED = true;
	static bool Equal(const StringW& a, const StringW& b) { return a.Equals(b, false); }
	// Unsigned 16-bit units: a prefix always sorts first.
	static bool Less(const StringW& a, const StringW& b);
	static Real32 ToReal(const StringW&) { return 0.0f; }
	static I32 ToInt(const StringW&) { return 0; }
	// Each unit narrowed to its low 8 bits.
	static String ToString(const StringW& v) { return String(v.GetText(), v.GetLength()); }
	static StringW ToStringW(const StringW& v) { return v; }
	static bool Read(CStreamReader& reader, StringW& v);
	static bool Write(CStreamWriter& writer, const StringW& v);
};

template <> const SClassDesc TVariant<I8>::s_ClassDesc;
template <> const SClassDesc TVariant<UI8>::s_ClassDesc;
template <> const SClassDesc TVariant<I16>::s_ClassDesc;
template <> const SClassDesc TVariant<UI16>::s_ClassDesc;
template <> const SClassDesc TVariant<I32>::s_ClassDesc;
template <> const SClassDesc TVariant<UI32>::s_ClassDesc;
template <> const SClassDesc TVariant<I64>::s_ClassDesc;
template <> const SClassDesc TVariant<UI64>::s_ClassDesc;
template <> const SClassDesc TVariant<Real32>::s_ClassDesc;
template <> const SClassDesc TVariant<Fixed>::s_ClassDesc;
template <> const SClassDesc TVariant<bool>::s_ClassDesc;
template <> const SClassDesc TVariant<String>::s_ClassDesc;
template <> const SClassDesc TVariant<StringW>::s_ClassDesc;

// ---- the scalar kinds (class id, type name) -------------------------------

class CVariantI8 : public TVariant<I8> { VORN_VARIANT_KIND(CVariantI8, I8) };           // "_SI8" "byte"
class CVariantUI8 : public TVariant<UI8> { VORN_VARIANT_KIND(CVariantUI8, UI8) };       // "_UI8" "ubyte"
class CVariantI16 : public TVariant<I16> { VORN_VARIANT_KIND(CVariantI16, I16) };       // "SI16" "short"
class CVariantUI16 : public TVariant<UI16> { VORN_VARIANT_KIND(CVariantUI16, UI16) };   // "UI16" "ushort"
class CVariantI32 : public TVariant<I32> { VORN_VARIANT_KIND(CVariantI32, I32) };       // "SI32" "int"
class CVariantUI32 : public TVariant<UI32> { VORN_VARIANT_KIND(CVariantUI32, UI32) };   // "UI32" "uint"
class CVariantI64 : public TVariant<I64> { VORN_VARIANT_KIND(CVariantI64, I64) };       // "SI64" "int64"
class CVariantUI64 : public TVariant<UI64> { VORN_VARIANT_KIND(CVariantUI64, UI64) };   // "UI64" "uint64"
class CVariantReal : public TVariant<Real32> { VORN_VARIANT_KIND(CVariantReal, Real32) }; // "REAL" "real"
class CVariantR32 : public TVariant<Real32> { VORN_VARIANT_KIND(CVariantR32, Real32) };   // "_R32" "float"
class CVariantFixed : public TVariant<Fixed> { VORN_VARIANT_KIND(CVariantFixed, Fixed) }; // "FIXD" "fixed"

class CVariantBool : public TVariant<bool> { // "bool" "bool"
	VORN_VARIANT_KIND(CVariantBool, bool)
	bool IsBool() const override { return true; }
};

class CVariantString : public TVariant<String> { // "STRI" "string"
	VORN_VARIANT_KIND(CVariantString, String)
	bool IsString() const override { return true; }
};

class CVariantStringW : public TVariant<StringW> { // "STRW" "stringw"
	VORN_VARIANT_KIND(CVariantStringW, StringW)
	bool IsStringW() const override { return true; }
};

} // namespace vorn
