/*
 * Carries the out-of-line half of the variants: the empty base value, the value operations that
 * are not inline, and the descriptors and creators. A call on a concrete variant goes through
 * TVariant<T> in the header to SVariantOps<T>, whose float, fixed, bool and string bodies are
 * here; integers come here only for their text up to 32 bits. The descriptors form a chain from
 * concrete kind over TVariant<T> to CVariant, and type tests are made against the middle link. The
 * operations work on the values passed in and keep no state between calls.
 */
#include "engine/core/reflection/Variant.h"

#include "engine/core/text/Runtime.h"
#include "engine/core/math/Saturate.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/text/ValueText.h"

namespace vorn {

// ---- CVariant: the empty value -----------------------------------------

VORN_DEFINE_SERIALIZABLE(CVariant, CSerializable, FourCC("VARI"), 0, 0, nullptr);

bool CVariant::Read(CStreamReader&) { return true; }
bool CVariant::Write(CStreamWriter&) const { return true; }
TSmartPtr<CVariant> CVariant::CreateNew() const { return TSmartPtr<CVariant>(); }
void CVariant::CopyFrom(const CVariant*) {}
// Accepts whatever it is given and changes nothing, so true from a plain variant does not mean
// that a value was taken over.
bool CVariant::Assign(const CVariant&) { return true; }
// True even against a variant that holds a value, whereas TVariant::IsEqual answers false for a
// plain one: the result depends on which side is asked.
bool CVariant::IsEqual(const CVariant&) const { return true; }
bool CVariant::IsLess(const CVariant&) const { return false; }
bool CVariant::IsOrdered() const { return false; }
bool CVariant::Compare(const CVariant&, I32 mode) const { return mode == 0; }
String CVariant::ToString() const { return String(); }
StringW CVariant::ToStringW() const { return StringW(); }
bool CVariant::IsString() const { return false; }
bool CVariant::IsStringW() const { return false; }
bool CVariant::IsBool() const { return false; }
Real32 CVariant::ToReal() const { return 0.0f; }
I32 CVariant::ToInt() const { return 0; }

// ---- value operations -----------------------------------------------------

namespace {

// A number text is far below the buffer.
constexpr size_t NUMBER_TEXT = 128;

// Used here for digits and a minus sign only, so widening cannot change a character.
StringW Widen(const String& s) { return StringW(s.GetText(), s.GetLength()); }

} // namespace

// The 8- and 16-bit kinds arrive promoted to I32, so an I8 of -5 prints as "-5". The longest text
// is 11 characters, "-2147483648".
String FormatVariantSigned(I32 value) {
	char buf[NUMBER_TEXT];
	SPrintf(buf, sizeof(buf), "%d", value);
	return String(buf);
}

String FormatVariantUnsigned(UI32 value) {
	char buf[NUMBER_TEXT];
	SPrintf(buf, sizeof(buf), "%u", value);
	return String(buf);
}

I32 SVariantOps<Real32>::ToInt(Real32 v) { return SatFromReal<I32>(v); }
String SVariantOps<Real32>::ToString(Real32 v) { return ValueToString(v); }
StringW SVariantOps<Real32>::ToStringW(Real32 v) { return ValueToStringW(v); }
bool SVariantOps<Real32>::Read(CStreamReader& reader, Real32& v) { return reader.ReadReal(v); }
bool SVariantOps<Real32>::Write(CStreamWriter& writer, const Real32& v) { return writer.WriteReal(v); }

// Both words have the same scale, so comparing them raw is exact and gives numeric order: 1.5 is
// 98304, below 2.0 at 131072.
bool SVariantOps<Fixed>::Equal(Fixed a, Fixed b) { return a.m_iRaw == b.m_iRaw; }
bool SVariantOps<Fixed>::Less(Fixed a, Fixed b) { return a.m_iRaw < b.m_iRaw; }
Real32 SVariantOps<Fixed>::ToReal(Fixed v) { return v.ToFloat(); }
I32 SVariantOps<Fixed>::ToInt(Fixed v) { return v.ToInt(); }
String SVariantOps<Fixed>::ToString(Fixed v) { return FormatVariantSigned(v.m_iRaw); }
StringW SVariantOps<Fixed>::ToStringW(Fixed v) { return Widen(FormatVariantSigned(v.m_iRaw)); }
bool SVariantOps<Fixed>::Read(CStreamReader& reader, Fixed& v) { return reader.ReadFixed(v.m_iRaw); }
bool SVariantOps<Fixed>::Write(CStreamWriter& writer, const Fixed& v) { return writer.WriteFixed(v.m_iRaw); }

String SVariantOps<bool>::ToString(bool v) { return ValueToString(v); }
StringW SVariantOps<bool>::ToStringW(bool v) { return ValueToStringW(v); }

bool SVariantOps<bool>::Read(CStreamReader& reader, bool& v) {
	// Read into a byte of its own: a failed read leaves v as it was, and v gets a proper bool
	// whatever the stream held, 2 becoming true.
	UI8 b = 0;
	if (!reader.Read(&b, 1))
		return false;
	v = b != 0;
	return true;
}

bool SVariantOps<bool>::Write(CStreamWriter& writer, const bool& v) {
	// Fixes the payload at one byte of 0 or 1, independent of how the platform stores a bool.
	const UI8 b = v ? 1 : 0;
	return writer.Write(&b, 1);
}

namespace {

// strcmp's rule over the given character type, with the engine's rules for a
// shared text and a string without text.
template <typename C, typename S> bool TextLess(const S& a, const S& b) {
	const auto* pa = a.GetText();
	const auto* pb = b.GetText();
	// The same pointer covers a shared block and two strings without text; neither is less.
	// Nothing sorts before a missing text, so a null b ends it too.
	if (pa == pb || !pb)
		return false;
	// b has text here, so a string without text sorts before it, even before an empty one.
	if (!pa)
		return true;
	// No length is consulted: the loop relies on both texts being terminated.
	for (I32 i = 0;; ++i) {
		// The cast to C decides the order. As signed char, byte 0xE9 is -23 and lies below the
		// terminator, so "a" followed by 0xE9 sorts before "a"; as UI16, 0x00E9 is 233 and sorts
		// after it.
		const C ca = C(pa[i]);
		const C cb = C(pb[i]);
		if (ca != cb)
			return ca < cb;
		// Equal units that are both zero: the texts ended together and are equal.
		if (ca == 0)
			return false;
	}
}

} // namespace

bool SVariantOps<String>::Less(const String& a, const String& b) { return TextLess<signed char>(a, b); }
bool SVariantOps<String>::Read(CStreamReader& reader, String& v) { return reader.ReadString(v); }
bool SVariantOps<String>::Write(CStreamWriter& writer, const String& v) { return writer.WriteString(v); }

bool SVariantOps<StringW>::Less(const StringW& a, const StringW& b) { return TextLess<UI16>(a, b); }
bool SVariantOps<StringW>::Read(CStreamReader& reader, StringW& v) { return reader.ReadStringW(v); }
bool SVariantOps<StringW>::Write(CStreamWriter& writer, const StringW& v) { return writer.WriteStringW(v); }

// ---- descriptors and creators ----------------------------------------------

#define VORN_DEFINE_VARIANT_TEMPLATE(T, Name) \
	template <> const SClassDesc TVariant<T>::s_ClassDesc = {Name, &CVariant::s_ClassDesc}

// Each value type gets one descriptor, with CVariant's as parent. A new scalar type needs its line
// here, the matching specialisation declared in the header and an SVariantOps of its own.
VORN_DEFINE_VARIANT_TEMPLATE(I8, "TVariant<I8>");
VORN_DEFINE_VARIANT_TEMPLATE(UI8, "TVariant<UI8>");
VORN_DEFINE_VARIANT_TEMPLATE(I16, "TVariant<I16>");
VORN_DEFINE_VARIANT_TEMPLATE(UI16, "TVariant<UI16>");
VORN_DEFINE_VARIANT_TEMPLATE(I32, "TVariant<I32>");
VORN_DEFINE_VARIANT_TEMPLATE(UI32, "TVariant<UI32>");
VORN_DEFINE_VARIANT_TEMPLATE(I64, "TVariant<I64>");
VORN_DEFINE_VARIANT_TEMPLATE(UI64, "TVariant<UI64>");
VORN_DEFINE_VARIANT_TEMPLATE(Real32, "TVariant<Real32>");
VORN_DEFINE_VARIANT_TEMPLATE(Fixed, "TVariant<Fixed>");
VORN_DEFINE_VARIANT_TEMPLATE(bool, "TVariant<bool>");
VORN_DEFINE_VARIANT_TEMPLATE(String, "TVariant<vorn::String>");
VORN_DEFINE_VARIANT_TEMPLATE(StringW, "TVariant<vorn::StringW>");

typedef TVariant<I8> TVariantI8;
typedef TVariant<UI8> TVariantUI8;
typedef TVariant<I16> TVariantI16;
typedef TVariant<UI16> TVariantUI16;
typedef TVariant<I32> TVariantI32;
typedef TVariant<UI32> TVariantUI32;
typedef TVariant<I64> TVariantI64;
typedef TVariant<UI64> TVariantUI64;
typedef TVariant<Real32> TVariantReal32;
typedef TVariant<Fixed> TVariantFixed;
typedef TVariant<bool> TVariantBool;
typedef TVariant<String> TVariantString;
typedef TVariant<StringW> TVariantStringW;

// FindPayloadReader in MetaValue.cpp switches on these same ids. If one changes here alone, its
// case there no longer matches and the value is read through a variant object instead.
VORN_DEFINE_SERIALIZABLE(CVariantI8, TVariantI8, FourCC("_SI8"), 0, 0, "byte");
VORN_DEFINE_SERIALIZABLE(CVariantUI8, TVariantUI8, FourCC("_UI8"), 0, 0, "ubyte");
VORN_DEFINE_SERIALIZABLE(CVariantI16, TVariantI16, FourCC("SI16"), 0, 0, "short");
VORN_DEFINE_SERIALIZABLE(CVariantUI16, TVariantUI16, FourCC("UI16"), 0, 0, "ushort");
VORN_DEFINE_SERIALIZABLE(CVariantI32, TVariantI32, FourCC("SI32"), 0, 0, "int");
VORN_DEFINE_SERIALIZABLE(CVariantUI32, TVariantUI32, FourCC("UI32"), 0, 0, "uint");
VORN_DEFINE_SERIALIZABLE(CVariantI64, TVariantI64, FourCC("SI64"), 0, 0, "int64");
VORN_DEFINE_SERIALIZABLE(CVariantUI64, TVariantUI64, FourCC("UI64"), 0, 0, "uint64");
// REAL and _R32 share TVariant<Real32>, so they assign to and compare with each other and have the
// same payload, but CreateNew keeps the concrete class.
VORN_DEFINE_SERIALIZABLE(CVariantReal, TVariantReal32, FourCC("REAL"), 0, 0, "real");
VORN_DEFINE_SERIALIZABLE(CVariantR32, TVariantReal32, FourCC("_R32"), 0, 0, "float");
// Fixed is a value type apart from Real32: Assign between this kind and a float kind returns false
// and converts nothing.
VORN_DEFINE_SERIALIZABLE(CVariantFixed, TVariantFixed, FourCC("FIXD"), 0, 0, "fixed");
VORN_DEFINE_SERIALIZABLE(CVariantBool, TVariantBool, FourCC("bool"), 0, 0, "bool");
VORN_DEFINE_SERIALIZABLE(CVariantString, TVariantString, FourCC("STRI"), 0, 0, "string");
VORN_DEFINE_SERIALIZABLE(CVariantStringW, TVariantStringW, FourCC("STRW"), 0, 0, "stringw");

} // namespace vorn
