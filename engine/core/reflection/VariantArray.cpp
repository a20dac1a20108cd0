/*
 * Converts string elements of variant arrays to and from a fixed-size stream record, and defines
 * the class descriptors and registrations of the six array kinds. TVariantArray's Read and Write
 * call SVariantArrayOps once per element; for both string types those calls land in one shared
 * record template, which is also handed the stream method for long text. A text that fits lies
 * wholly inside its record, while a longer one follows a marker record, so the reader picks its
 * path from the first word.
 */
#include "engine/core/reflection/VariantArray.h"

#include "engine/core/math/MathText.h"

#include <cstring>

namespace vorn {

String SVariantArrayOps<Vec3>::ToString(const Vec3& v) { return ValueToString(v); }

namespace {

// Both string records: two 32-bit words, then 16 inline characters.
template <typename S> struct SStringRecord {
	typedef typename S::Char Char;
	static constexpr I32 INLINE = S::INLINE_CAPACITY;
	// With 16 inline characters this gives 24 bytes for 8-bit text and 40 bytes for 16-bit text.
	static constexpr UI32 SIZE = 8 + INLINE * sizeof(Char);
	static constexpr UI32 SLIM_FIT = 0x80000000u;

	static bool Write(CStreamWriter& writer, const S& s, bool (CStreamWriter::*writeLong)(const S&)) {
		byte record[SIZE] = {};
		const I32 length = s.GetLength();
		// The terminator takes one inline place, so 15 characters still fit and 16 already go the
		// long way.
		if (length >= INLINE) {
			const I32 marker = VARIANT_ARRAY_LONG_TEXT;
			std::memcpy(record, &marker, 4);
			// The marker record must come first, since Read looks at it to learn that a counted
			// string follows; if it cannot be written, the string is not attempted.
			return writer.Write(record, SIZE) && (writer.*writeLong)(s);
		}
		// A short text is written as it would lie inline, whatever storage it
		// has now; the bytes behind its terminator are zero.
		const I32 capacity = INLINE;
		// An inline length is at most 15 and cannot touch bit 31: a slim-fit text of 3 characters
		// gives 0x80000003.
		const UI32 word = UI32(length) | (s.IsSlimFit() ? SLIM_FIT : 0);
		std::memcpy(record, &capacity, 4);
		std::memcpy(record + 4, &word, 4);
		if (length > 0)
			std::memcpy(record + 8, s.GetText(), size_t(length) * sizeof(Char));
		return writer.Write(record, SIZE);
	}

	static bool Read(CStreamReader& reader, S& s, bool (CStreamReader::*readLong)(S&)) {
		byte record[SIZE];
		if (!reader.Read(record, SIZE))
			return false;
		I32 capacity;
		UI32 word;
		std::memcpy(&capacity, record, 4);
		std::memcpy(&word, record + 4, 4);
		if (capacity == VARIANT_ARRAY_LONG_TEXT) {
			// Write leaves everything behind the marker zero, so any other byte there means the
			// record is not one of ours.
			for (UI32 i = 4; i < SIZE; ++i)
				if (record[i] != 0)
					return false;
			return (reader.*readLong)(s);
		}
		Char text[INLINE];
		std::memcpy(text, record + 8, sizeof(text));
		const UI32 length = word & ~SLIM_FIT;
		// The length must be checked before it is used as an index below: a word of 0x80000010
		// gives length 16, one past the end of text.
		if (capacity < 0 || capacity > INLINE || length >= UI32(INLINE))
			return false;
		// The stated capacity must leave room for the terminator: capacity 4 takes length 3 but
		// not 4, and capacity 0 passes only with length 0. Even an empty text needs a zero first
		// character.
		if ((I32(length) >= capacity && length != 0) || text[length] != 0)
			return false;
		// The target is first touched here, so a refused inline record leaves it as it was.
		s.Assign(text, I32(length));
		s.SetSlimFit((word & SLIM_FIT) != 0);
		return true;
	}
};

} // namespace

bool SVariantArrayOps<String>::Read(CStreamReader& reader, String& v) {
	return SStringRecord<String>::Read(reader, v, &CStreamReader::ReadString);
}
bool SVariantArrayOps<String>::Write(CStreamWriter& writer, const String& v) {
	return SStringRecord<String>::Write(writer, v, &CStreamWriter::WriteString);
}
bool SVariantArrayOps<StringW>::Read(CStreamReader& reader, StringW& v) {
	return SStringRecord<StringW>::Read(reader, v, &CStreamReader::ReadStringW);
}
bool SVariantArrayOps<StringW>::Write(CStreamWriter& writer, const StringW& v) {
	return SStringRecord<StringW>::Write(writer, v, &CStreamWriter::WriteStringW);
}

// The base pointer links each array descriptor to CVariant's. HoldsValueType tests against this
// descriptor, so Assign and IsEqual depend on it.
#define VORN_DEFINE_VARIANT_ARRAY_TEMPLATE(T, Name) \
	template <> const SClassDesc TVariantArray<T>::s_ClassDesc = {Name, &CVariant::s_ClassDesc}

VORN_DEFINE_VARIANT_ARRAY_TEMPLATE(I32, "TVariantArray<I32>");
VORN_DEFINE_VARIANT_ARRAY_TEMPLATE(UI32, "TVariantArray<UI32>");
VORN_DEFINE_VARIANT_ARRAY_TEMPLATE(Real, "TVariantArray<Real>");
VORN_DEFINE_VARIANT_ARRAY_TEMPLATE(Vec3, "TVariantArray<Vec3>");
VORN_DEFINE_VARIANT_ARRAY_TEMPLATE(String, "TVariantArray<String>");
VORN_DEFINE_VARIANT_ARRAY_TEMPLATE(StringW, "TVariantArray<StringW>");

typedef TVariantArray<I32> TVariantArrayI32;
typedef TVariantArray<UI32> TVariantArrayUI32;
typedef TVariantArray<Real> TVariantArrayReal;
typedef TVariantArray<Vec3> TVariantArrayVec3;
typedef TVariantArray<String> TVariantArrayString;
typedef TVariantArray<StringW> TVariantArrayStringW;

// Each line ties a concrete class to its array base, class id and type name; the id and name must
// stay distinct from those of the other kinds.
VORN_DEFINE_SERIALIZABLE(CVArrayI32, TVariantArrayI32, FourCC("INTA"), 0, 0, "int_array");
VORN_DEFINE_SERIALIZABLE(CVArrayUI32, TVariantArrayUI32, FourCC("UINA"), 0, 0, "uint_array");
VORN_DEFINE_SERIALIZABLE(CVArrayReal, TVariantArrayReal, FourCC("REAA"), 0, 0, "real_array");
VORN_DEFINE_SERIALIZABLE(CVArrayVec3, TVariantArrayVec3, FourCC("VC3A"), 0, 0, "vec3_array");
VORN_DEFINE_SERIALIZABLE(CVArrayString, TVariantArrayString, FourCC("STRA"), 0, 0, "string_array");
VORN_DEFINE_SERIALIZABLE(CVArrayStringW, TVariantArrayStringW, FourCC("STWA"), 0, 0, "stringw_array");

} // namespace vorn
