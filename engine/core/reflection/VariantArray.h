/*
 * VariantArray.h: the variant kinds that hold an array of values (32-bit
 * signed and unsigned integers, floats, float 3-vectors, String, StringW),
 * with their chunk form (a u32 count, then the elements), their bracketed text
 * and the variant operations of Variant.h. Arrays are not ordered.
 * Reading refuses more than 100000 elements. String elements of 15 characters
 * or fewer travel as their in-memory string record; longer ones as a marker
 * record followed by the stream's counted string. The array lives in the
 * variant (m_pValue designates m_Value); hold variants by TSmartPtr only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/reflection/Variant.h"
#include "engine/core/math/Vector.h"

namespace vorn {

// What an element type does inside a variant array: its stream form, text
// and equality. Specialised for each element type of the six kinds.
template <typename T> struct SVariantArrayOps;

template <typename T> class TVariantArray : public CVariant {
public:
	typedef TArray<T> Array;

	// Reading refuses counts above this: the count comes from data.
	static constexpr UI32 MAX_READ_COUNT = 100000;

	// Descriptor "TVariantArray<I32>" and so on; kind tests are made against it.
	static const SClassDesc s_ClassDesc;
	const SClassDesc* GetClassDesc() const override { return &s_ClassDesc; }

	TVariantArray() : m_Value(), m_pValue(&m_Value) {}

	static bool HoldsValueType(const CVariant& other) { return IsKindOf(&other, &s_ClassDesc); }

	const Array& GetValue() const { return *m_pValue; }
	Array& GetValue() { return *m_pValue; }

	// Appends the elements after those already held. False for a count above
	// the limit or at the first short element; the elements read so far stay.
	bool Read(CStreamReader& reader) override {
		UI32 count = 0;
		if (!reader.Read(&count, 4) || count > MAX_READ_COUNT)
			return false;
		Array& a = *m_pValue;
		// A stored array is read with one reallocation.
		if (a.m_nAllocated < count) {
			void* p = MemRealloc(a.m_pData, size_t(count) * sizeof(T));
			if (!p)
				return false;
			a.m_pData = static_cast<byte*>(p);
			a.m_nAllocated = count;
		}
		for (UI32 i = 0; i < count; ++i) {
			T* pElement = a.Add(T());
			if (!pElement)
				return false;
			if (!SVariantArrayOps<T>::Read(reader, *pElement)) {
				a.RemoveAt(a.GetCount() - 1);
				return false;
			}
		}
		return true;
	}

	bool Write(CStreamWriter& writer) const override {
		const Array& a = *m_pValue;
		const UI32 count = a.GetCount();
		if (!writer.Write(&count, 4))
			return false;
		for (UI32 i = 0; i < count; ++i)
			if (!SVariantArrayOps<T>::Write(writer, a[i]))
				return false;
		return true;
	}

	void CopyFrom(const CVariant* pOther) override {
		if (pOther && HoldsValueType(*pOther))
			*m_pValue = *static_cast<const TVariantArray&>(*pOther).m_pValue;
	}
	bool Assign(const CVariant& other) override {
		if (!HoldsValueType(other))
			return false;
		*m_pValue = *static_cast<const TVariantArray&>(other).m_pValue;
		return true;
	}
	bool IsEqual(const CVariant& other) const override {
		if (!HoldsValueType(other))
			return false;
		const Array& a = *m_pValue;
		const Array& b = *static_cast<const TVariantArray&>(other).m_pValue;
		if (a.GetCount() != b.GetCount())
			return false;
		for (UI32 i = 0; i < a.GetCount(); ++i)
			if (!SVariantArrayOps<T>::Equal(a[i], b[i]))
				return false;
		return true;
	}
	// "[ 1, 2, 3]"; an empty array is "[]".
	String ToString() const override {
		String s("[");
		const Array& a = *m_pValue;
		for (UI32 i = 0; i < a.GetCount(); ++i) {
			s.Append(i == 0 ? " " : ", ");
			s.Append(SVariantArrayOps<T>::ToString(a[i]));
		}
		s.Append("]");
		return s;
	}
	StringW ToStringW() const override {
		if constexpr (std::is_same_v<T, StringW>) {
			// The units themselves, not the narrowed text.
			StringW s(u"[");
			const Array& a = *m_pValue;
			for (UI32 i = 0; i < a.GetCount(); ++i) {
				s.Append(i == 0 ? u" " : u", ");
				s.Append(a[i]);
			}
			s.Append(u"]");
			return s;
		} else {
			const String s = ToString();
			return StringW(s.GetText(), s.GetLength());
		}
	}

	Array m_Value;
	Array* m_pValue;
};

template <> struct SVariantArrayOps<I32> {
	static bool Read(CStreamReader& reader, I32& v) { return reader.Read(&v, 4); }
	static bool Write(CStreamWriter& writer, const I32& v) { return writer.Write(&v, 4); }
	static bool Equal(I32 a, I32 b) { return a == b; }
	static String ToString(I32 v) { return FormatVariantSigned(v); }
};

template <> struct SVariantArrayOps<UI32> {
	static bool Read(CStreamReader& reader, UI32& v) { return reader.Read(&v, 4); }
	static bool Write(CStreamWriter& writer, const UI32& v) { return writer.Write(&v, 4); }
	static bool Equal(UI32 a, UI32 b) { return a == b; }
	static String ToString(UI32 v) { return FormatVariantUnsigned(v); }
};

template <> struct SVariantArrayOps<Real> {
	static bool Read(CStreamReader& reader, Real& v) { return reader.ReadReal(v); }
	static bool Write(CStreamWriter& writer, const Real& v) { return writer.WriteReal(v); }
	static bool Equal(Real a, Real b) { return a == b; }
	static String ToString(Real v) { return ValueToString(v); }
};

template <> struct SVariantArrayOps<Vec3> {
	static bool Read(CStreamReader& reader, Vec3& v) { return reader.ReadVector3(v); }
	static bool Write(CStreamWriter& writer, const Vec3& v) { return writer.WriteVector3(v); }
	static bool Equal(const Vec3& a, const Vec3& b) { return a == b; }
	static String ToString(const Vec3& v);
};

// The string record: capacity word, length word (slim-fit flag in bit 31),
// 16 inline characters. Only inline records (capacity 0 to 16, length up to
// 15, terminated) and the long-text marker are accepted from a stream: a
// record's block pointer would be an address from another process.
template <> struct SVariantArrayOps<String> {
	static bool Read(CStreamReader& reader, String& v);
	static bool Write(CStreamWriter& writer, const String& v);
	static bool Equal(const String& a, const String& b) { return a.Equals(b, false); }
	static String ToString(const String& v) { return v; }
};

template <> struct SVariantArrayOps<StringW> {
	static bool Read(CStreamReader& reader, StringW& v);
	static bool Write(CStreamWriter& writer, const StringW& v);
	static bool Equal(const StringW& a, const StringW& b) { return a.Equals(b, false); }
	// Each unit narrowed to its low 8 bits.
	static String ToString(const StringW& v) { return String(v.GetText(), v.GetLength()); }
};

// Capacity word of the record that stands for a text too long to be inline;
// the counted string follows the record. No real record holds a negative capacity.
constexpr I32 VARIANT_ARRAY_LONG_TEXT = -1;

template <> const SClassDesc TVariantArray<I32>::s_ClassDesc;
template <> const SClassDesc TVariantArray<UI32>::s_ClassDesc;
template <> const SClassDesc TVariantArray<Real>::s_ClassDesc;
template <> const SClassDesc TVariantArray<Vec3>::s_ClassDesc;
template <> const SClassDesc TVariantArray<String>::s_ClassDesc;
template <> const SClassDesc TVariantArray<StringW>::s_ClassDesc;

#define VORN_VARIANT_ARRAY_KIND(Class) \
	VORN_DECLARE_SERIALIZABLE(Class)  \
	::vorn::TSmartPtr<::vorn::CVariant> CreateNew() const override { return new Class(); }

class CVArrayI32 : public TVariantArray<I32> { VORN_VARIANT_ARRAY_KIND(CVArrayI32) };             // "INTA" "int_array"
class CVArrayUI32 : public TVariantArray<UI32> { VORN_VARIANT_ARRAY_KIND(CVArrayUI32) };          // "UINA" "uint_array"
class CVArrayReal : public TVariantArray<Real> { VORN_VARIANT_ARRAY_KIND(CVArrayReal) };          // "REAA" "real_array"
class CVArrayVec3 : public TVariantArray<Vec3> { VORN_VARIANT_ARRAY_KIND(CVArrayVec3) };          // "VC3A" "vec3_array"
class CVArrayString : public TVariantArray<String> { VORN_VARIANT_ARRAY_KIND(CVArrayString) };    // "STRA" "string_array"
class CVArrayStringW : public TVariantArray<StringW> { VORN_VARIANT_ARRAY_KIND(CVArrayStringW) }; // "STWA" "stringw_array"

} // namespace vorn
