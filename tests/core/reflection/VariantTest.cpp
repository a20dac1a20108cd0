/*
 * Checks the scalar and string variants, the creators registered for them, and the step from a
 * variant to a parameter value. Single values are tested from tables for comparison, number and
 * text conversion, and payload bytes; VariantPayload and ReadVariantPayload carry a value to bytes
 * and back. The registry tests go one level up: Chunk wraps a payload in id and size, a factory
 * turns it into an object, and ParamValue names the type and value that a visitor gets from it.
 * Some cases start with the magic and version words, which make the reader take the stream as
 * legacy.
 */
#include "engine/core/io/MemoryStream.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/reflection/Variant.h"
#include "engine/core/reflection/VariantArray.h"
#include "engine/core/reflection/VariantMath.h"
#include "engine/core/reflection/VariantRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

using namespace vorn;

namespace {

std::vector<byte> VariantPayload(const CVariant& v) {
	CMemoryStream out;
	CStreamWriter writer;
	writer.SetStream(&out);
	EXPECT_TRUE(v.Write(writer));
	return std::vector<byte>(out.GetData(), out.GetData() + out.GetSize());
}

// Reads a payload into v from a stream without header.
bool ReadVariantPayload(CVariant& v, const std::vector<byte>& bytes) {
	CConstBufferStream in(bytes.data(), UI32(bytes.size()));
	CStreamReader reader;
	reader.Begin(&in, true);
	return v.Read(reader);
}

std::string VariantText(const String& s) { return std::string(s.GetText(), size_t(s.GetLength())); }

std::u16string VariantTextW(const StringW& s) { return std::u16string(s.GetText(), size_t(s.GetLength())); }

// What a variant read from a parameter chunk becomes, as "type value".
std::string ParamValue(const CVariant* pVariant) {
	// The text stays "none" when the visitor is not called, which is the outcome for a null
	// variant and for kinds that are no parameter, such as MT43 or INTA.
	std::string out = "none";
	VisitVariantParamValue(pVariant, [&](const auto& v) {
		using V = std::decay_t<decltype(v)>;
		// The branch is picked at compile time from the exact value type, so an I32 and a UI32
		// cannot be mixed up by a conversion. The assertion at the end depends on V, so it breaks
		// the build as soon as VisitVariantParamValue passes a type without a branch.
		if constexpr (std::is_same_v<V, I32>)
			out = "int " + std::to_string(v);
		else if constexpr (std::is_same_v<V, UI32>)
			out = "uint " + std::to_string(v);
		else if constexpr (std::is_same_v<V, I64>)
			out = "int64 " + std::to_string(v);
		else if constexpr (std::is_same_v<V, UI64>)
			out = "uint64 " + std::to_string(v);
		else if constexpr (std::is_same_v<V, bool>)
			out = std::string("bool ") + (v ? "true" : "false");
		else if constexpr (std::is_same_v<V, Real>)
			out = "real " + VariantText(ValueToString(v));
		else if constexpr (std::is_same_v<V, Vec2f>)
			out = "vec2 " + VariantText(ValueToString(v));
		else if constexpr (std::is_same_v<V, Vec3f>)
			out = "vec3 " + VariantText(ValueToString(v));
		else if constexpr (std::is_same_v<V, Rect>)
			out = "rect " + VariantText(ValueToString(v));
		else if constexpr (std::is_same_v<V, Color4>)
			out = "argb " + VariantText(ValueToString(v));
		else if constexpr (std::is_same_v<V, Matrix33f>)
			out = "matrix33 " + VariantText(ValueToString(v));
		else if constexpr (std::is_same_v<V, String>)
			out = "string " + VariantText(v);
		else if constexpr (std::is_same_v<V, StringW>)
			out = "stringw " + VariantText(String(v.GetText(), v.GetLength()));
		else
			static_assert(!sizeof(V), "a value type the metadata does not hold");
	});
	return out;
}

constexpr UI32 VARIANT_MAGIC = 0xDA7ABA5E;
constexpr UI32 VARIANT_VERSION = 0x10000;

void PutVariantU32(std::vector<byte>& v, UI32 w) {
	for (int i = 0; i < 4; ++i)
		v.push_back(byte(w >> (8 * i)));
}

// Packs the first character into the lowest byte, so "SI32" gives 0x32334953. The cast to byte
// keeps a character above 0x7F from spreading its sign into the higher bytes. The id must have
// four characters.
UI32 IdOf(const char* id) {
	return UI32(byte(id[0])) | UI32(byte(id[1])) << 8 | UI32(byte(id[2])) << 16 | UI32(byte(id[3])) << 24;
}

// The size word counts just the body and not the eight bytes before it: "_UI8" with {200} is nine
// bytes, with a size of 1.
std::vector<byte> Chunk(const char* id, std::vector<byte> body) {
	std::vector<byte> c(id, id + 4);
	PutVariantU32(c, UI32(body.size()));
	c.insert(c.end(), body.begin(), body.end());
	return c;
}

} // namespace

// ---- kinds, copying and comparison -------------------------------------------

TEST(Variant, FloatPairInteroperatesIntegerKindsDoNot) {
	// CVariantR32 and CVariantReal share the value type Real32, so each takes and compares the
	// other's values.
	TSmartPtr<CVariant> r32(new CVariantR32(2.5f));
	TSmartPtr<CVariant> real(new CVariantReal(0.0f));
	EXPECT_TRUE(real->Assign(*r32));
	EXPECT_EQ(real->ToReal(), 2.5f);
	EXPECT_TRUE(real->IsEqual(*r32));
	EXPECT_TRUE(r32->IsEqual(*real));
	r32->CopyFrom(TSmartPtr<CVariant>(new CVariantReal(4.0f)));
	EXPECT_EQ(r32->ToReal(), 4.0f);
	// real still holds 2.5 and r32 now 4.0, so real is less (mode 1) and r32 is greater (mode 2).
	EXPECT_TRUE(real->Compare(*r32, 1));
	EXPECT_TRUE(r32->Compare(*real, 2));

	TSmartPtr<CVariant> i32(new CVariantI32(7));
	TSmartPtr<CVariant> ui32(new CVariantUI32(7));
	TSmartPtr<CVariant> i64(new CVariantI64(9));
	EXPECT_FALSE(i32->Assign(*ui32));
	EXPECT_FALSE(i32->Assign(*i64));
	EXPECT_FALSE(i32->IsEqual(*ui32));
	EXPECT_FALSE(i32->IsLess(*i64));
	i32->CopyFrom(i64);
	i32->CopyFrom(nullptr);
	EXPECT_EQ(i32->ToInt(), 7);
	// Mode 0 is true even between kinds that cannot be compared; the ordered modes answer false
	// for them.
	EXPECT_TRUE(i32->Compare(*ui32, 0));
	EXPECT_FALSE(i32->Compare(*ui32, 1));
	EXPECT_FALSE(i32->Compare(*ui32, 2));
}

TEST(Variant, DescriptorsNameTheValueTypeAndTheClass) {
	CVariantR32 r32;
	const SClassDesc* d = r32.GetClassDesc();
	ASSERT_STREQ(d->pszName, "CVariantR32");
	ASSERT_STREQ(d->pParent->pszName, "TVariant<Real32>");
	ASSERT_STREQ(d->pParent->pParent->pszName, "CVariant");
	ASSERT_STREQ(d->pParent->pParent->pParent->pszName, "CSerializable");
	// Both float kinds point at one parent descriptor, not at two of the same name.
	EXPECT_EQ(CVariantReal().GetClassDesc()->pParent, d->pParent);
	EXPECT_STREQ(CVariantString().GetClassDesc()->pParent->pszName, "TVariant<vorn::String>");
	EXPECT_STREQ(CVariantFixed().GetClassDesc()->pParent->pszName, "TVariant<Fixed>");
	EXPECT_TRUE(IsKindOf(&r32, &CVariant::s_ClassDesc));
	EXPECT_FALSE(IsKindOf(&r32, &TVariant<I32>::s_ClassDesc));
}

TEST(Variant, CompareModes) {
	const Real32 nan = std::numeric_limits<Real32>::quiet_NaN();
	struct Case {
		const char* what;
		TSmartPtr<CVariant> a, b;
		// equal is the result of IsEqual; mode0 to mode3 are the results of Compare for those mode
		// numbers. Mode 0 is true and mode 3 false in each row, whatever the values.
		bool equal, mode0, mode1, mode2, mode3;
	};
	// Mode 1 is less and mode 2 greater, and greater is answered when values of one kind are
	// neither equal nor less; with different kinds both are false. 0x80000000 must be above 1,
	// which fails if unsigned words are compared as signed, while the fixed words -1 and 1 must be
	// compared as signed.
	const Case cases[] = {
		{"1 < 2", new CVariantI32(1), new CVariantI32(2), false, true, true, false, false},
		{"2 > 1", new CVariantI32(2), new CVariantI32(1), false, true, false, true, false},
		{"equal", new CVariantI32(3), new CVariantI32(3), true, true, false, false, false},
		{"0 and -0", new CVariantReal(0.0f), new CVariantReal(-0.0f), true, true, false, false, false},
		// NaN is unequal to itself, and "not less" answers greater.
		{"NaN, NaN", new CVariantReal(nan), new CVariantReal(nan), false, true, false, true, false},
		{"NaN, 1", new CVariantR32(nan), new CVariantReal(1.0f), false, true, false, true, false},
		{"other kind", new CVariantI32(1), new CVariantReal(2.0f), false, true, false, false, false},
		{"plain CVariant other", new CVariantI32(1), new CVariant(), false, true, false, false, false},
		{"u32 above 2^31", new CVariantUI32(0x80000000u), new CVariantUI32(1), false, true, false, true, false},
		{"fixed by word", new CVariantFixed(Fixed::FromRaw(-1)), new CVariantFixed(Fixed::FromRaw(1)), false, true, true, false, false},
		{"bool both true", new CVariantBool(true), new CVariantBool(true), true, true, false, false, false},
		{"bool false, true", new CVariantBool(false), new CVariantBool(true), false, true, true, false, false},
		{"bool true, false", new CVariantBool(true), new CVariantBool(false), false, true, false, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(c.a->IsEqual(*c.b), c.equal);
		EXPECT_EQ(c.a->Compare(*c.b, 0), c.mode0);
		EXPECT_EQ(c.a->Compare(*c.b, 1), c.mode1);
		EXPECT_EQ(c.a->Compare(*c.b, 2), c.mode2);
		EXPECT_EQ(c.a->Compare(*c.b, 3), c.mode3);
		EXPECT_EQ(c.a->Compare(*c.b, -1), false);
	}
	// Kept as designed: a bool is "less" whenever the other is true.
	EXPECT_TRUE(CVariantBool(true).IsLess(CVariantBool(true)));
}

TEST(Variant, StringOrderFollowsSignedBytesWideUnitsUnsigned) {
	struct Case {
		const char* a;
		const char* b;
		bool less;
	};
	// 0xE9 as a signed byte is -23, which is below the terminator's 0, so "ab" followed by 0xE9
	// comes before its own prefix "ab". Without such a byte the shorter text comes first, as with
	// "ab" and "abc".
	const Case cases[] = {
		{"abc", "abd", true}, {"abd", "abc", false}, {"ab", "abc", true}, {"abc", "ab", false},
		{"ab\xE9", "ab", true}, {"ab", "ab\xE9", false}, {"", "a", true}, {"abc", "abc", false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.a) + " < " + c.b);
		CVariantString a{String(c.a)}, b{String(c.b)};
		EXPECT_EQ(a.IsLess(b), c.less);
		EXPECT_EQ(a.Compare(b, 1), c.less);
	}
	// As a 16-bit unit, 0x00E9 is above the terminator's 0, so here the prefix comes first, the
	// reverse of the narrow order.
	CVariantStringW ab{StringW(u"ab")}, abE9{StringW(u"ab\u00E9")};
	EXPECT_TRUE(ab.IsLess(abE9));
	EXPECT_FALSE(abE9.IsLess(ab));
	EXPECT_TRUE(ab.Compare(abE9, 1));

	// The same text block, shared by a copy.
	const String shared("a text long enough for a heap block");
	CVariantString c1(shared), c2(shared);
	EXPECT_TRUE(c1.IsEqual(c2));
	EXPECT_FALSE(c1.IsLess(c2));
	EXPECT_FALSE(CVariantString(String("ABC")).IsEqual(CVariantString(String("abc"))));
}

// ---- numbers and texts -------------------------------------------------------

TEST(Variant, NumbersAndTexts) {
	struct Case {
		const char* what;
		TSmartPtr<CVariant> v;
		const char* text;
		Real32 real;
		I32 integer;
	};
	// ToInt keeps the low 32 bits of wider integers: 2^32 + 5 gives 5, and the largest u32 gives
	// -1. ToReal rounds to a float, so 4294967295 becomes 4294967296. Reals and fixed values lose
	// their fraction towards zero, -2.9 to -2 and -1.5 to -1. A fixed value prints its raw word,
	// 98304 for 1.5. A string is not parsed, so "12" counts as 0.
	const Case cases[] = {
		{"i8", new CVariantI8(-3), "-3", -3.0f, -3},
		{"u8", new CVariantUI8(200), "200", 200.0f, 200},
		{"i16", new CVariantI16(-30000), "-30000", -30000.0f, -30000},
		{"u16", new CVariantUI16(65535), "65535", 65535.0f, 65535},
		{"i32", new CVariantI32(-2147483647 - 1), "-2147483648", -2147483648.0f, -2147483647 - 1},
		{"u32 max", new CVariantUI32(4294967295u), "4294967295", 4294967296.0f, -1},
		{"i64", new CVariantI64(-5000000000LL), "-5000000000", -5e9f, I32(UI32(UI64(-5000000000LL)))},
		{"u64 2^32+5", new CVariantUI64((1ULL << 32) + 5), "4294967301", 4294967301.0f, 5},
		{"real", new CVariantReal(1.5f), "1.500000", 1.5f, 1},
		{"real -2.9", new CVariantR32(-2.9f), "-2.900000", -2.9f, -2},
		{"fixed 1.5", new CVariantFixed(Fixed::FromRaw(0x18000)), "98304", 1.5f, 1},
		{"fixed -1.5", new CVariantFixed(Fixed::FromRaw(-0x18000)), "-98304", -1.5f, -1},
		{"fixed min", new CVariantFixed(Fixed::FromRaw(-2147483647 - 1)), "-2147483648", -32768.0f, -32768},
		{"bool", new CVariantBool(true), "true", 1.0f, 1},
		{"bool false", new CVariantBool(false), "false", 0.0f, 0},
		{"string 12", new CVariantString(String("12")), "12", 0.0f, 0},
		{"plain", new CVariant(), "", 0.0f, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(VariantText(c.v->ToString()), c.text);
		EXPECT_EQ(VariantTextW(c.v->ToStringW()), std::u16string(c.text, c.text + strlen(c.text)));
		EXPECT_EQ(c.v->ToReal(), c.real);
		EXPECT_EQ(c.v->ToInt(), c.integer);
	}
}

// Float to integer never leaves the defined range: NaN is 0, the rest saturates.
TEST(Variant, RealToIntIsDefinedForEveryFloat) {
	const Real32 inf = std::numeric_limits<Real32>::infinity();
	// A plain cast of NaN or of a value out of range is undefined in C++, so these rows pin the
	// results: 1e30 gives 2147483647 and -1e30 gives -2147483648.
	const struct {
		Real32 v;
		I32 i;
	} cases[] = {
		{std::numeric_limits<Real32>::quiet_NaN(), 0},
		{inf, 2147483647},
		{-inf, -2147483647 - 1},
		{1e30f, 2147483647},
		{-1e30f, -2147483647 - 1},
		{2.9f, 2},
		{-0.5f, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.v);
		EXPECT_EQ(CVariantReal(c.v).ToInt(), c.i);
	}
}

TEST(Variant, WideAndNarrowStringTexts) {
	CVariantString s{String("a\xE9")};
	EXPECT_EQ(VariantTextW(s.ToStringW()), (std::u16string{u'a', char16_t(0xFFE9)}));
	EXPECT_TRUE(s.IsString());
	EXPECT_FALSE(s.IsStringW());
	CVariantStringW w{StringW(u"x\u20AC")};
	EXPECT_EQ(VariantText(w.ToString()), "x\xAC");
	EXPECT_EQ(VariantTextW(w.ToStringW()), u"x\u20AC");
	EXPECT_TRUE(w.IsStringW());
	EXPECT_TRUE(CVariantBool().IsBool());
	EXPECT_FALSE(CVariantI32().IsBool());
}

// ---- payloads ---------------------------------------------------------------

TEST(Variant, PayloadBytes) {
	struct Case {
		const char* what;
		TSmartPtr<CVariant> v;
		std::vector<byte> bytes;
	};
	// Numbers are little-endian at their own width. A string has a 16-bit count that includes the
	// terminator, so "ab" starts with 3 and the empty string still takes three bytes. The wide
	// count is in units, not bytes: "a" has count 2 and four bytes of text. A plain CVariant
	// writes nothing.
	const Case cases[] = {
		{"i8", new CVariantI8(-3), {0xFD}},
		{"u16", new CVariantUI16(0x1234), {0x34, 0x12}},
		{"i32", new CVariantI32(-2), {0xFE, 0xFF, 0xFF, 0xFF}},
		{"u64", new CVariantUI64(0x0102030405060708ULL), {8, 7, 6, 5, 4, 3, 2, 1}},
		{"real 1.5", new CVariantReal(1.5f), {0x00, 0x00, 0xC0, 0x3F}},
		{"fixed 1.5", new CVariantFixed(Fixed::FromRaw(0x18000)), {0x00, 0x80, 0x01, 0x00}},
		{"bool", new CVariantBool(true), {1}},
		{"string", new CVariantString(String("ab")), {3, 0, 'a', 'b', 0}},
		{"empty string", new CVariantString(), {1, 0, 0}},
		{"stringw", new CVariantStringW(StringW(u"a")), {2, 0, 'a', 0, 0, 0}},
		{"plain", new CVariant(), {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(VariantPayload(*c.v), c.bytes);
		TSmartPtr<CVariant> back = c.v->CreateNew();
		// CreateNew gives no object for a plain CVariant; the check on the name makes sure that no
		// other row skips the round trip.
		if (!back) {
			EXPECT_STREQ(c.what, "plain");
			continue;
		}
		EXPECT_EQ(back->GetClassDesc(), c.v->GetClassDesc());
		EXPECT_EQ(back->GetRefCount(), 1u);
		ASSERT_TRUE(ReadVariantPayload(*back, c.bytes));
		EXPECT_TRUE(back->IsEqual(*c.v));
		// One byte short fails.
		if (!c.bytes.empty()) {
			EXPECT_FALSE(ReadVariantPayload(*back, std::vector<byte>(c.bytes.begin(), c.bytes.end() - 1)));
		}
	}
}

TEST(Variant, BoolReadsAnyNonZeroByteAsTrueAndWritesOne) {
	CVariantBool b;
	ASSERT_TRUE(ReadVariantPayload(b, {7}));
	EXPECT_TRUE(b.GetValue());
	EXPECT_EQ(VariantPayload(b), std::vector<byte>{1});
	// A failed read leaves the value alone.
	EXPECT_FALSE(ReadVariantPayload(b, {}));
	EXPECT_TRUE(b.GetValue());

	const std::vector<byte> two = {2};
	CConstBufferStream in(two.data(), 1);
	CStreamReader reader;
	reader.Begin(&in, true);
	TSmartPtr<CSerializable> made(CVariantBool::s_Creator.CreateFromStream(reader));
	ASSERT_TRUE(made);
	EXPECT_EQ(VariantPayload(static_cast<CVariant&>(*made)), std::vector<byte>{1});
}

TEST(Variant, LegacyStreamConvertsRealsButNotFixedWords) {
	std::vector<byte> bytes;
	PutVariantU32(bytes, VARIANT_MAGIC); // no container signature: a legacy stream
	PutVariantU32(bytes, VARIANT_VERSION);
	// The same word goes in twice, once for each variant: 98304 / 65536 = 1.5 as a real, and
	// 0x18000 unchanged as a fixed word.
	PutVariantU32(bytes, 0x00018000);
	PutVariantU32(bytes, 0x00018000);
	CConstBufferStream in(bytes.data(), UI32(bytes.size()));
	CStreamReader reader;
	reader.Begin(&in, false);
	ASSERT_TRUE(reader.IsLegacy());
	CVariantReal real;
	CVariantFixed fixed;
	ASSERT_TRUE(real.Read(reader));
	ASSERT_TRUE(fixed.Read(reader));
	EXPECT_EQ(real.GetValue(), 1.5f);
	EXPECT_EQ(fixed.GetValue().m_iRaw, 0x18000);
}

TEST(Variant, PlainVariantIsTheEmptyValue) {
	CVariant plain;
	CVariantI32 i(5);
	// With no value of its own, a plain variant calls itself equal to an integer of 5 and reports
	// the assignment as done.
	EXPECT_TRUE(plain.IsEqual(i));
	EXPECT_FALSE(plain.IsLess(i));
	EXPECT_FALSE(plain.IsOrdered());
	EXPECT_TRUE(plain.Assign(i));
	EXPECT_TRUE(plain.Compare(i, 0));
	EXPECT_FALSE(plain.Compare(i, 1));
	EXPECT_FALSE(plain.CreateNew());
	EXPECT_EQ(plain.ToStringW().GetLength(), 0);
	EXPECT_EQ(plain.GetCreator()->GetClassId(), FourCC("VARI"));
	EXPECT_EQ(plain.GetCreator()->GetTypeName(), nullptr);
}

TEST(Variant, BoundVariantWorksOnTheOutsideCell) {
	I32 cell = 3;
	// The constructor writes the given value through to the cell, so 3 becomes 9. From then on
	// variant and cell are one storage, and a direct write to the cell shows in ToInt.
	TSmartPtr<CVariantI32> bound(new CVariantI32(9, &cell));
	EXPECT_EQ(cell, 9);
	EXPECT_TRUE(bound->IsBound());
	EXPECT_TRUE(bound->Assign(CVariantI32(42)));
	EXPECT_EQ(cell, 42);
	cell = -1;
	EXPECT_EQ(bound->ToInt(), -1);
	// Made on a cell with the cell's own value: nothing is stored.
	String text("kept");
	// The value argument is the cell itself here; clearing the cell before storing would lose the
	// text.
	TSmartPtr<CVariantString> onText(new CVariantString(text, &text));
	EXPECT_EQ(VariantText(onText->ToString()), "kept");
	onText.Release();
	EXPECT_EQ(VariantText(text), "kept"); // an outside string outlives its variant
}

// ---- creators and registration ------------------------------------------------

TEST(VariantRegistry, DatabaseSetAndFullSet) {
	CObjectFactory db(VARIANT_MAGIC, VARIANT_VERSION, VARIANT_VERSION), full(VARIANT_MAGIC, VARIANT_VERSION, VARIANT_VERSION);
	RegisterVariantCreators(db);
	RegisterAllVariantCreators(full);
	// The rows marked false are the fixed-point kinds and the second float kinds such as _R32 and
	// VE3F; they are found in the full set and must be missing from the database set.
	const struct {
		const char* id;
		const char* name;
		bool inDatabaseSet;
	} rows[] = {
		{"UI64", "uint64", true},    {"SI64", "int64", true},         {"UI32", "uint", true},
		{"SI32", "int", true},       {"UI16", "ushort", true},        {"SI16", "short", true},
		{"_UI8", "ubyte", true},     {"_SI8", "byte", true},          {"bool", "bool", true},
		{"REAL", "real", true},      {"VEC3", "vec3", true},          {"VEC2", "vec2", true},
		{"MT43", "matrix43", true},  {"MT33", "matrix33", true},      {"COL4", "argb", true},
		{"RECT", "rect", true},      {"STRI", "string", true},        {"STRW", "stringw", true},
		{"INTA", "int_array", true}, {"UINA", "uint_array", true},    {"REAA", "real_array", true},
		{"VC3A", "vec3_array", true}, {"STRA", "string_array", true}, {"STWA", "stringw_array", true},
		{"FIXD", "fixed", false},    {"VE3X", "vec3x", false},        {"VE2X", "vec2x", false},
		{"M43X", "matrix43x", false}, {"M33X", "matrix33x", false},   {"_R32", "float", false},
		{"VE3F", "vec3f", false},    {"VE2F", "vec2f", false},        {"M43F", "matrix43f", false},
		{"M33F", "matrix33f", false},
	};
	for (const auto& row : rows) {
		SCOPED_TRACE(row.id);
		const UI32 id = IdOf(row.id);
		CObjectCreator* pCreator = full.FindCreator(id);
		ASSERT_TRUE(pCreator);
		EXPECT_STREQ(pCreator->GetTypeName(), row.name);
		EXPECT_EQ(full.FindCreatorByName(row.name), pCreator);
		EXPECT_EQ(pCreator->GetLowestVersion(), 0u);
		EXPECT_EQ(pCreator->GetHighestVersion(), 0u);
		// For a row in both sets the pointer must match too, so the factories share one creator
		// instead of each having a copy.
		EXPECT_EQ(db.FindCreator(id), row.inDatabaseSet ? pCreator : nullptr);
		EXPECT_EQ(db.HasType(row.name), row.inDatabaseSet);
		// The creator makes its own class, whose creator it is.
		TSmartPtr<CSerializable> made(pCreator->Create());
		EXPECT_EQ(made->GetCreator(), pCreator);
	}
	EXPECT_EQ(ExchangeImportMode(3), 0);
}

// Parameter chunks read through a factory, and the value each becomes.
TEST(VariantRegistry, ChunksBecomeParameterValues) {
	CObjectFactory db(VARIANT_MAGIC, VARIANT_VERSION, VARIANT_VERSION), full(VARIANT_MAGIC, VARIANT_VERSION, VARIANT_VERSION);
	RegisterVariantCreators(db);
	RegisterAllVariantCreators(full);
	std::vector<byte> m43(48, 0), vec2x, m33x(36, 0);
	PutVariantU32(vec2x, 0x18000);
	PutVariantU32(vec2x, 0xFFFF0000);
	// "unknown" means that the factory returns no object, "none" that it makes one which yields no
	// parameter value. Small integers widen by their sign: _SI8 and SI16 arrive as int, _UI8 and
	// UI16 as uint. FIXD arrives as a real and VE2X as a vec2 of floats, where the words 0x18000
	// and 0xFFFF0000 are 1.5 and -1.
	const struct {
		const char* what;
		std::vector<byte> chunk;
		const char* inFull;
		const char* inDatabase;
	} cases[] = {
		{"FIXD 1.5", Chunk("FIXD", {0x00, 0x80, 0x01, 0x00}), "real 1.500000", "unknown"},
		{"_UI8 200", Chunk("_UI8", {200}), "uint 200", "uint 200"},
		{"_SI8 -3", Chunk("_SI8", {0xFD}), "int -3", "int -3"},
		{"SI16 -2", Chunk("SI16", {0xFE, 0xFF}), "int -2", "int -2"},
		{"UI16", Chunk("UI16", {0xFE, 0xFF}), "uint 65534", "uint 65534"},
		{"SI64", Chunk("SI64", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "int64 -1", "int64 -1"},
		{"bool 2", Chunk("bool", {2}), "bool true", "bool true"},
		{"_R32", Chunk("_R32", {0x00, 0x00, 0xC0, 0x3F}), "real 1.500000", "unknown"},
		{"VE2X", Chunk("VE2X", vec2x), "vec2 1.500000 -1.000000", "unknown"},
		{"STRI", Chunk("STRI", {3, 0, 'h', 'i', 0}), "string hi", "string hi"},
		{"MT43 is no parameter", Chunk("MT43", m43), "none", "none"},
		{"M33X is no parameter", Chunk("M33X", m33x), "none", "unknown"},
		{"INTA is no parameter", Chunk("INTA", {0, 0, 0, 0}), "none", "none"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		for (CObjectFactory* f : {&full, &db}) {
			std::vector<byte> bytes = c.chunk;
			PutVariantU32(bytes, 0x11223344); // what follows must stay unread
			CConstBufferStream in(bytes.data(), UI32(bytes.size()));
			CStreamReader reader;
			reader.SetContext(f);
			reader.Begin(&in, true);
			TSmartPtr<CSerializable> obj(f->ReadObject(reader));
			// The position must be right after the chunk even for an unknown id, whose length can
			// be known just from its size word; otherwise the next read would start in the wrong
			// place.
			EXPECT_EQ(in.Tell(), UI32(c.chunk.size()));
			const char* expected = f == &full ? c.inFull : c.inDatabase;
			if (std::string(expected) == "unknown") {
				EXPECT_FALSE(obj);
				continue;
			}
			ASSERT_TRUE(obj && IsKindOf(obj, &CVariant::s_ClassDesc));
			EXPECT_EQ(ParamValue(static_cast<CVariant*>(obj.Get())), expected);
		}
	}
	EXPECT_EQ(ParamValue(nullptr), "none");
}

TEST(VariantRegistry, LegacyStreamRealReadsAsFixedPoint) {
	CObjectFactory db(VARIANT_MAGIC, VARIANT_VERSION, VARIANT_VERSION);
	RegisterVariantCreators(db);
	std::vector<byte> bytes;
	PutVariantU32(bytes, VARIANT_MAGIC);
	PutVariantU32(bytes, VARIANT_VERSION);
	// The header words come before the chunk, and ReadFromStream must work out from them that the
	// REAL word is 16.16: 98304 / 65536 = 1.5.
	const std::vector<byte> chunk = Chunk("REAL", {0x00, 0x80, 0x01, 0x00});
	bytes.insert(bytes.end(), chunk.begin(), chunk.end());
	CConstBufferStream in(bytes.data(), UI32(bytes.size()));
	TSmartPtr<CSerializable> obj(db.ReadFromStream(&in));
	ASSERT_TRUE(obj);
	EXPECT_EQ(ParamValue(static_cast<CVariant*>(obj.Get())), "real 1.500000");
}

TEST(VariantRegistry, VariantForEachMetadataTypeCode) {
	// The bits above the low 16 matter for some codes: 0x10604 gives COL4 and 0x20604 RECT, while
	// plain 0x604 gives no variant. For 0x601 the extra bit makes no difference, as 0x1000601 is
	// also REAL.
	const struct {
		UI32 code;
		const char* id;
	} rows[] = {
		{0x101, "SI32"}, {0x201, "UI32"}, {0x301, "SI64"},   {0x401, "UI64"},   {0x501, "bool"},
		{0x601, "REAL"}, {0x602, "VEC2"}, {0x603, "VEC3"},   {0x10604, "COL4"}, {0x20604, "RECT"},
		{0x609, "MT33"}, {0x701, "STRI"}, {0x801, "STRW"},   {0x1000601, "REAL"},
	};
	for (const auto& row : rows) {
		SCOPED_TRACE(row.id);
		TSmartPtr<CVariant> v(NewVariantForTypeCode(row.code, nullptr, false));
		ASSERT_TRUE(v);
		EXPECT_EQ(v->GetCreator()->GetClassId(), IdOf(row.id));
	}
	EXPECT_FALSE(NewVariantForTypeCode(0, nullptr, false));
	EXPECT_FALSE(NewVariantForTypeCode(0x604, nullptr, false));

	// Bound: the variant works on the caller's variable.
	Vec3f cell(1, 2, 3);
	void* pCell = nullptr;
	// The last argument receives the address of the storage the variant works on, which is the
	// caller's cell when bound; the cell must then outlive the variant.
	TSmartPtr<CVariant> bound(NewVariantForTypeCode(0x603, &cell, true, &pCell));
	EXPECT_EQ(pCell, &cell);
	EXPECT_TRUE(bound->Assign(CVariantVec3f(Vec3f(4, 5, 6))));
	EXPECT_EQ(cell, Vec3f(4, 5, 6));
	// A copy: the variant's own storage holds the value.
	Real32 real = 2.5f;
	TSmartPtr<CVariant> copy(NewVariantForTypeCode(0x601, &real, false, &pCell));
	EXPECT_NE(pCell, &real);
	EXPECT_EQ(*static_cast<Real32*>(pCell), 2.5f);
	EXPECT_EQ(GetVariantCell<Real32>(copy), pCell);
	// GetVariantCell gives the address for the type the variant holds and null for another, such
	// as I32 here, so callers must check the result.
	EXPECT_EQ(GetVariantCell<I32>(copy), nullptr);
}
