/*
 * Checks the array variants: their texts, how they copy and compare, and which bytes they write to
 * and accept from a stream. Payload turns a variant into bytes, while ReadPayload and
 * CreateFromPayload go the other way, through an existing variant or through a creator.
 * PutArrayU32, Record and Cat lay out expected or malformed bytes by hand, so the tests pin the
 * format itself and not just that writer and reader agree.
 */
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/reflection/VariantArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

// A failed write is reported but does not stop the test, so the caller may get a partial payload.
// The bytes are copied out because the stream ends with this function.
std::vector<byte> Payload(const CVariant& v) {
	CMemoryStream out;
	CStreamWriter writer;
	writer.SetStream(&out);
	EXPECT_TRUE(v.Write(writer));
	return std::vector<byte>(out.GetData(), out.GetData() + out.GetSize());
}

bool ReadPayload(CVariant& v, const std::vector<byte>& bytes) {
	CConstBufferStream in(bytes.data(), UI32(bytes.size()));
	CStreamReader reader;
	reader.Begin(&in, true);
	return v.Read(reader);
}

CSerializable* CreateFromPayload(const CObjectCreator& creator, const std::vector<byte>& bytes) {
	CConstBufferStream in(bytes.data(), UI32(bytes.size()));
	CStreamReader reader;
	reader.Begin(&in, true);
	return creator.CreateFromStream(reader);
}

std::string ArrayText(const String& s) { return std::string(s.GetText(), size_t(s.GetLength())); }

std::u16string TextW(const StringW& s) { return std::u16string(s.GetText(), size_t(s.GetLength())); }

void PutArrayU32(std::vector<byte>& v, UI32 w) {
	for (int i = 0; i < 4; ++i)
		v.push_back(byte(w >> (8 * i)));
}

// A string record: capacity, length word, 16 inline bytes.
std::vector<byte> Record(I32 capacity, UI32 lengthWord, const char* text) {
	std::vector<byte> r;
	PutArrayU32(r, UI32(capacity));
	PutArrayU32(r, lengthWord);
	// Shorter texts are padded with zeros and anything past 16 characters is dropped, so a text of
	// 16 or more leaves a record without a terminator. A null text gives 16 zeros and must be
	// tested before strlen.
	for (int i = 0; i < 16; ++i)
		r.push_back(text && i < int(strlen(text)) ? byte(text[i]) : 0);
	return r;
}

std::vector<byte> Cat(std::initializer_list<std::vector<byte>> parts) {
	std::vector<byte> out;
	for (const auto& p : parts)
		out.insert(out.end(), p.begin(), p.end());
	return out;
}

} // namespace

TEST(VariantArray, Texts) {
	CVArrayI32 ints;
	EXPECT_EQ(ArrayText(ints.ToString()), "[]");
	for (I32 v : {1, 2, 3})
		ints.GetValue().Add(v);
	EXPECT_EQ(ArrayText(ints.ToString()), "[ 1, 2, 3]");
	EXPECT_EQ(TextW(ints.ToStringW()), u"[ 1, 2, 3]");

	CVArrayUI32 uints;
	uints.GetValue().Add(4294967295u);
	EXPECT_EQ(ArrayText(uints.ToString()), "[ 4294967295]");
	CVArrayReal reals;
	reals.GetValue().Add(0.5f);
	EXPECT_EQ(ArrayText(reals.ToString()), "[ 0.500000]");
	CVArrayVec3 vecs;
	vecs.GetValue().Add(Vec3(1, 2, 3));
	EXPECT_EQ(ArrayText(vecs.ToString()), "[ 1.000000 2.000000 3.000000]");

	CVArrayString strings;
	strings.GetValue().Add(String("a"));
	strings.GetValue().Add(String("b\xE9"));
	EXPECT_EQ(ArrayText(strings.ToString()), "[ a, b\xE9]");
	// Narrow bytes widen with their sign, so 0xE9 becomes 0xFFE9; the way back, below, keeps just
	// the low byte, so 0x20AC becomes 0xAC.
	EXPECT_EQ(TextW(strings.ToStringW()), (std::u16string{u'[', u' ', u'a', u',', u' ', u'b', char16_t(0xFFE9), u']'}));

	CVArrayStringW wide;
	wide.GetValue().Add(StringW(u"\u20AC1"));
	EXPECT_EQ(ArrayText(wide.ToString()), "[ \xAC" "1]");
	EXPECT_EQ(TextW(wide.ToStringW()), u"[ \u20AC1]");
	EXPECT_FALSE(strings.IsString() || wide.IsStringW() || ints.IsBool());
	EXPECT_EQ(ints.ToInt(), 0);
}

TEST(VariantArray, CopyEqualityAndCompare) {
	CVArrayI32 a, b;
	CVArrayUI32 u;
	for (I32 v : {1, 2})
		a.GetValue().Add(v);
	u.GetValue().Add(1u);
	// Another array type is ignored by CopyFrom: a keeps its two elements although u has one.
	// Assign reports the same mismatch by returning false.
	a.CopyFrom(&u);
	EXPECT_EQ(a.GetValue().GetCount(), 2u);
	EXPECT_FALSE(a.IsEqual(u));
	EXPECT_FALSE(a.Assign(u));
	EXPECT_FALSE(a.IsEqual(b));
	b.CopyFrom(&a);
	EXPECT_TRUE(a.IsEqual(b));
	EXPECT_EQ(b.GetValue().GetCapacity(), 2u);
	EXPECT_TRUE(a.Compare(b, 0));
	EXPECT_FALSE(a.Compare(b, 1));
	EXPECT_FALSE(a.Compare(b, 2));
	EXPECT_FALSE(a.IsOrdered());
	b.GetValue()[1] = 5;
	EXPECT_FALSE(a.IsEqual(b));
	EXPECT_STREQ(a.GetClassDesc()->pszName, "CVArrayI32");
	EXPECT_STREQ(a.GetClassDesc()->pParent->pszName, "TVariantArray<I32>");
	EXPECT_EQ(a.GetClassDesc()->pParent->pParent, &CVariant::s_ClassDesc);
	TSmartPtr<CVariant> fresh = a.CreateNew();
	EXPECT_EQ(fresh->GetClassDesc(), a.GetClassDesc());
	EXPECT_EQ(static_cast<CVArrayI32*>(fresh.Get())->GetValue().GetCount(), 0u);
}

TEST(VariantArray, ReadAppendsReservesAndStopsAtTheLimit) {
	std::vector<byte> three;
	PutArrayU32(three, 3);
	for (UI32 v : {7u, 8u, 9u})
		PutArrayU32(three, v);

	CVArrayI32 a;
	// The two elements already present must survive, since Read appends to the array and does not
	// replace it.
	a.GetValue().Add(1);
	a.GetValue().Add(2);
	ASSERT_TRUE(ReadPayload(a, three));
	EXPECT_EQ(ArrayText(a.ToString()), "[ 1, 2, 7, 8, 9]");
	EXPECT_EQ(Payload(a).size(), 4u + 5 * 4);

	// Room for the whole count is made in one step.
	CVArrayI32 fresh;
	ASSERT_TRUE(ReadPayload(fresh, three));
	EXPECT_EQ(fresh.GetValue().GetCapacity(), 3u);

	// A short element keeps what came before it.
	CVArrayI32 cut;
	// Two bytes off the end cut the third element in half, so 7 and 8 stay although Read returns
	// false.
	EXPECT_FALSE(ReadPayload(cut, std::vector<byte>(three.begin(), three.end() - 2)));
	EXPECT_EQ(ArrayText(cut.ToString()), "[ 7, 8]");

	std::vector<byte> tooMany;
	// One above the limit of 100000. No elements follow the count, so the read would fail anyway;
	// the capacity of 0 is what shows that the count was refused before room was made.
	PutArrayU32(tooMany, 100001);
	CVArrayI32 refused;
	EXPECT_FALSE(ReadPayload(refused, tooMany));
	EXPECT_EQ(refused.GetValue().GetCapacity(), 0u);
	EXPECT_EQ(CreateFromPayload(CVArrayI32::s_Creator, tooMany), nullptr);

	std::vector<byte> limit;
	PutArrayU32(limit, 100000);
	limit.resize(4 + 100000 * 4, 0);
	TSmartPtr<CSerializable> made(CreateFromPayload(CVArrayI32::s_Creator, limit));
	ASSERT_TRUE(made);
	EXPECT_EQ(static_cast<CVArrayI32*>(made.Get())->GetValue().GetCount(), 100000u);
	// One byte short in the last element: the creator returns null, where Read on an existing
	// array would keep the elements before the cut.
	EXPECT_EQ(CreateFromPayload(CVArrayI32::s_Creator, std::vector<byte>(limit.begin(), limit.end() - 1)), nullptr);
}

TEST(VariantArray, RealsAndVectorsUseTheStreamReals) {
	CVArrayVec3 v;
	v.GetValue().Add(Vec3(1.5f, -2, 0));
	const std::vector<byte> bytes = Payload(v);
	// Count 1, then x, y and z as little-endian floats: 1.5 is 0x3FC00000 and -2 is 0xC0000000.
	EXPECT_EQ(bytes, Cat({{1, 0, 0, 0}, {0, 0, 0xC0, 0x3F}, {0, 0, 0, 0xC0}, {0, 0, 0, 0}}));
	CVArrayVec3 back;
	ASSERT_TRUE(ReadPayload(back, bytes));
	EXPECT_TRUE(back.IsEqual(v));

	// Legacy stream: 16.16 words.
	std::vector<byte> legacy;
	PutArrayU32(legacy, 0xDA7ABA5E);
	PutArrayU32(legacy, 0x10000);
	PutArrayU32(legacy, 1);
	// 98304 / 65536 = 1.5. The count before it is a plain integer and is not scaled.
	PutArrayU32(legacy, 0x00018000);
	CConstBufferStream in(legacy.data(), UI32(legacy.size()));
	CStreamReader reader;
	reader.Begin(&in, false);
	CVArrayReal reals;
	ASSERT_TRUE(reals.Read(reader));
	EXPECT_EQ(reals.GetValue()[0], 1.5f);
}

// Short strings travel as their record; a long one as a marker record and a
// counted string. Nothing else is accepted, so no block pointer or heap
// capacity is ever taken from a stream.
TEST(VariantArray, StringRecords) {
	const std::string forty(40, 'x');
	const std::string fifteen = "fifteen chars!!";
	ASSERT_EQ(fifteen.size(), 15u);
	CVArrayString a;
	a.GetValue().Add(String("ab"));
	a.GetValue().Add(String(forty.c_str()));
	a.GetValue().Add(String(fifteen.c_str()));
	a.GetValue().Add(String(""));
	const std::vector<byte> bytes = Payload(a);

	// The count is 16-bit and includes the terminator: 40 characters plus 1 gives 41.
	std::vector<byte> longText = {41, 0};
	longText.insert(longText.end(), forty.begin(), forty.end());
	longText.push_back(0);
	const std::vector<byte> expected = Cat({{4, 0, 0, 0}, Record(16, 2, "ab"), Record(-1, 0, nullptr), longText,
											 Record(16, 15, fifteen.c_str()), Record(16, 0, "")});
	EXPECT_EQ(bytes, expected);

	CVArrayString back;
	ASSERT_TRUE(ReadPayload(back, bytes));
	EXPECT_TRUE(back.IsEqual(a));
	EXPECT_EQ(ArrayText(back.GetValue()[1]), forty);
	EXPECT_TRUE(back.GetValue()[0].IsInline());

	// Records as the in-memory form may hold them: accepted.
	const std::vector<std::vector<byte>> accepted = {
		Record(16, 0x80000003u, "abc"), // slim-fit flag
		Record(4, 3, "abc"),            // a text moved back inline keeps a small capacity
		Record(0, 0, ""),
	};
	for (const auto& rec : accepted) {
		CVArrayString s;
		EXPECT_TRUE(ReadPayload(s, Cat({{1, 0, 0, 0}, rec})));
	}
	// back still holds four strings, so the appended one is looked up as the last. Bit 31 of the
	// length word must come through the read as the slim-fit flag.
	EXPECT_TRUE(ReadPayload(back, Cat({{1, 0, 0, 0}, Record(16, 0x80000003u, "abc")})));
	EXPECT_TRUE(back.GetValue()[back.GetValue().GetCount() - 1].IsSlimFit());

	// Everything else: refused.
	const std::vector<byte> unterminated = Record(16, 15, "0123456789abcdefg");
	const std::vector<byte> ab = Record(16, 2, "ab");
	// Some rows append longText so that they are refused for the record itself and not for missing
	// data after it. In the unterminated record, 16 of 17 characters are kept, so byte 15, where a
	// length of 15 needs its zero, holds 'f'.
	const struct {
		const char* what;
		std::vector<byte> rec;
	} refused[] = {
		{"heap capacity", Cat({Record(17, 3, "abc"), longText})},
		{"large capacity", Record(0x7FFFFFFF, 3, "abc")},
		{"negative capacity", Record(-2, 3, "abc")},
		{"length 16", Record(16, 16, "0123456789abcdef")},
		{"length past capacity", Record(3, 3, "abc")},
		{"huge length", Record(16, 0x7FFFFFFF, "abc")},
		{"no terminator", unterminated},
		{"marker with text", Cat({Record(-1, 0, "x"), longText})},
		{"marker with length", Cat({Record(-1, 40, nullptr), longText})},
		{"marker without string", Record(-1, 0, nullptr)},
		{"short record", std::vector<byte>(ab.begin(), ab.begin() + 20)},
	};
	for (const auto& c : refused) {
		SCOPED_TRACE(c.what);
		CVArrayString s;
		EXPECT_FALSE(ReadPayload(s, Cat({{1, 0, 0, 0}, c.rec})));
		// A refused string must not leave an empty element behind.
		EXPECT_EQ(s.GetValue().GetCount(), 0u);
	}
}

TEST(VariantArray, WideStringRecords) {
	CVArrayStringW a;
	a.GetValue().Add(StringW(u"h\u20AC"));
	a.GetValue().Add(StringW(u"a wide text of more than fifteen units"));
	const std::vector<byte> bytes = Payload(a);
	ASSERT_GE(bytes.size(), 4u + 40 + 40);
	// The short record: capacity 16, length 2, then the units.
	EXPECT_EQ(std::vector<byte>(bytes.begin() + 4, bytes.begin() + 16),
			  (std::vector<byte>{16, 0, 0, 0, 2, 0, 0, 0, 'h', 0, 0xAC, 0x20}));
	// The long one: the marker, then the counted 16-bit string.
	EXPECT_EQ(std::vector<byte>(bytes.begin() + 44, bytes.begin() + 48), (std::vector<byte>{0xFF, 0xFF, 0xFF, 0xFF}));
	// A wide record is 8 + 16 * 2 = 40 bytes. The long text has 38 units, 39 with its terminator,
	// behind a 16-bit count.
	EXPECT_EQ(bytes.size(), 4u + 40 + 40 + 2 + 2 * 39);
	CVArrayStringW back;
	ASSERT_TRUE(ReadPayload(back, bytes));
	EXPECT_TRUE(back.IsEqual(a));

	// Capacity 17 is one past the inline size; the record is filled up to its 40 bytes so that it
	// is not refused for being short.
	std::vector<byte> heap = {1, 0, 0, 0, 17, 0, 0, 0, 2, 0, 0, 0};
	heap.resize(4 + 40, 0);
	CVArrayStringW s;
	EXPECT_FALSE(ReadPayload(s, heap));
}
