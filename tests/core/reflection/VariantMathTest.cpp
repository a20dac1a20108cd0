/*
 * Checks the vector, matrix, colour and rectangle variants: which kinds accept one another's
 * values, how they compare, what text they give and how many bytes they put on a stream.
 * MathPayload writes a variant to bytes, which are read back into an object from CreateNew, so a
 * round trip stays within one kind. Counting gives each matrix component its own index, which
 * makes a wrong component order show in a text.
 */
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/reflection/VariantMath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

std::vector<byte> MathPayload(const CVariant& v) {
	CMemoryStream out;
	CStreamWriter writer;
	writer.SetStream(&out);
	EXPECT_TRUE(v.Write(writer));
	return std::vector<byte>(out.GetData(), out.GetData() + out.GetSize());
}

std::string MathText(const String& s) { return std::string(s.GetText(), size_t(s.GetLength())); }

// Brings a wide text down to a narrow one, so one expected literal serves both ToString and
// ToStringW; the texts here are plain ASCII, so nothing is lost.
std::string Narrow(const StringW& s) { return MathText(String(s.GetText(), s.GetLength())); }

// M needs an array member m_aValue; its size sets the count, so a Matrix43f gets 0 to 11.
template <typename M> M Counting() {
	M m;
	for (int i = 0; i < int(sizeof(m.m_aValue) / sizeof(m.m_aValue[0])); ++i)
		m.m_aValue[i] = float(i);
	return m;
}

} // namespace

TEST(VariantMath, FloatTwinsShareAValueTypeFixedKindsDoNot) {
	CVariantVec3 plain(Vec3f(0, 0, 0));
	EXPECT_TRUE(plain.Assign(CVariantVec3f(Vec3f(1, 2, 3))));
	EXPECT_EQ(plain.GetValue(), Vec3f(1, 2, 3));
	// Fixed vectors are another value type: Assign must return false and leave 1, 2, 3 in place.
	CVariantVec3x fixed(Vec3x(Fixed::FromRaw(1), Fixed::FromRaw(2), Fixed::FromRaw(3)));
	EXPECT_FALSE(plain.Assign(fixed));
	EXPECT_EQ(plain.GetValue(), Vec3f(1, 2, 3));
	EXPECT_FALSE(plain.IsEqual(fixed));
	EXPECT_STREQ(plain.GetClassDesc()->pParent->pszName, "TVariant<Vec3f>");
	EXPECT_EQ(plain.GetClassDesc()->pParent, CVariantVec3f().GetClassDesc()->pParent);
	EXPECT_TRUE(CVariantMatrix43f(Counting<Matrix43f>()).IsEqual(CVariantMatrix43(Counting<Matrix43f>())));
}

TEST(VariantMath, NeitherOrderedNorNumbers) {
	CVariantColor4 a(Color4(1, 0.5f, 0.25f, 0)), b(Color4(1, 0.5f, 0.25f, 0)), c(Color4(0, 0, 0, 0));
	EXPECT_TRUE(a.IsEqual(b));
	EXPECT_TRUE(a.Compare(b, 0));
	EXPECT_FALSE(a.Compare(b, 1));
	EXPECT_FALSE(a.Compare(b, 2));
	// a and c differ in the first three components, yet neither is less or greater, since the kind
	// has no order.
	EXPECT_FALSE(a.Compare(c, 1));
	EXPECT_FALSE(a.Compare(c, 2));
	EXPECT_FALSE(a.IsOrdered());
	EXPECT_FALSE(a.IsLess(c));
	EXPECT_EQ(a.ToReal(), 0.0f);
	EXPECT_EQ(a.ToInt(), 0);
	EXPECT_FALSE(a.IsString() || a.IsStringW() || a.IsBool());
	// -0 equals 0 component-wise; fixed components compare by word.
	EXPECT_TRUE(CVariantVec2(Vec2f(0.0f, 1)).IsEqual(CVariantVec2f(Vec2f(-0.0f, 1))));
	// The two words are 1/65536 apart, the smallest step a 16.16 value has, and still count as
	// different.
	EXPECT_FALSE(CVariantVec2x(Vec2x(Fixed::FromRaw(1), Fixed())).IsEqual(CVariantVec2x(Vec2x(Fixed::FromRaw(2), Fixed()))));
}

TEST(VariantMath, Texts) {
	// Fixed components print as reals and not as words: 98304 / 65536 = 1.5 and -65536 / 65536 =
	// -1.
	const struct {
		const char* what;
		TSmartPtr<CVariant> v;
		const char* text;
	} cases[] = {
		{"vec2x", new CVariantVec2x(Vec2x(Fixed::FromRaw(98304), Fixed::FromRaw(-65536))), "1.500000 -1.000000"},
		{"vec3", new CVariantVec3(Vec3f(1, 2, 3)), "1.000000 2.000000 3.000000"},
		{"matrix33f", new CVariantMatrix33f(Counting<Matrix33f>()),
		 "0.000000 1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 7.000000 8.000000"},
		// Translation row first.
		{"matrix43", new CVariantMatrix43(Counting<Matrix43f>()),
		 "9.000000 10.000000 11.000000 0.000000 1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 7.000000 "
		 "8.000000"},
		{"color a r g b", new CVariantColor4(Color4(0.5f, 1, 0, 0.25f)), "0.500000 1.000000 0.000000 0.250000"},
		{"rect", new CVariantRect(Rect(1, 2, 30, 40)), "1.000000 2.000000 30.000000 40.000000"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(MathText(c.v->ToString()), c.text);
		EXPECT_EQ(Narrow(c.v->ToStringW()), c.text);
	}
}

TEST(VariantMath, PayloadsRoundTripAndLegacyFloatsConvert) {
	// Each kind writes its components in storage order and reads them back.
	const struct {
		const char* what;
		TSmartPtr<CVariant> v;
		// Four bytes a component: 2 give 8, a 3x3 matrix 36 and a 4x3 matrix 48.
		size_t size;
	} cases[] = {
		{"vec2", new CVariantVec2(Vec2f(1, 2)), 8},
		{"vec2x", new CVariantVec2x(Vec2x(Fixed::FromRaw(1), Fixed::FromRaw(-1))), 8},
		{"vec3f", new CVariantVec3f(Vec3f(1, 2, 3)), 12},
		{"matrix33x", new CVariantMatrix33x(Matrix33x::Identity()), 36},
		{"matrix43f", new CVariantMatrix43f(Counting<Matrix43f>()), 48},
		{"color", new CVariantColor4(Color4(0.5f, 1, 0, 0.25f)), 16},
		{"rect", new CVariantRect(Rect(1, 2, 3, 4)), 16},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		const std::vector<byte> bytes = MathPayload(*c.v);
		ASSERT_EQ(bytes.size(), c.size);
		TSmartPtr<CVariant> back = c.v->CreateNew();
		CConstBufferStream in(bytes.data(), UI32(bytes.size()));
		CStreamReader reader;
		reader.Begin(&in, true);
		ASSERT_TRUE(back->Read(reader));
		EXPECT_TRUE(back->IsEqual(*c.v));
		CConstBufferStream shortIn(bytes.data(), UI32(bytes.size() - 1));
		// The same reader is begun again on a stream one byte short, so the last component cannot
		// be read in full.
		reader.Begin(&shortIn, true);
		EXPECT_FALSE(back->Read(reader));
	}

	// Colour is a, r, g, b in that order on the stream.
	const std::vector<byte> color = MathPayload(CVariantColor4(Color4(1, 0, 0, 0)));
	// Just a is non-zero, so 1.0 (0x3F800000) in the first four bytes shows that a goes first.
	EXPECT_EQ(std::vector<byte>(color.begin(), color.begin() + 4), (std::vector<byte>{0x00, 0x00, 0x80, 0x3F}));
	// A new rectangle is zero.
	EXPECT_EQ(MathPayload(*CVariantRect().CreateNew()), std::vector<byte>(16, 0));

	// Legacy: both float twins convert every 16.16 word; fixed kinds keep the words.
	std::vector<byte> legacy = {0x5E, 0xBA, 0x7A, 0xDA, 0x00, 0x00, 0x01, 0x00};
	// Twelve words for each matrix and two for the vector, each 0x00018000, which is 1.5 in 16.16.
	for (int i = 0; i < 12 + 12 + 2; ++i)
		legacy.insert(legacy.end(), {0x00, 0x80, 0x01, 0x00});
	CConstBufferStream in(legacy.data(), UI32(legacy.size()));
	CStreamReader reader;
	reader.Begin(&in, false);
	ASSERT_TRUE(reader.IsLegacy());
	CVariantMatrix43f m43f;
	CVariantMatrix43 m43;
	CVariantVec2x v2x;
	ASSERT_TRUE(m43f.Read(reader));
	ASSERT_TRUE(m43.Read(reader));
	ASSERT_TRUE(v2x.Read(reader));
	for (int i = 0; i < 12; ++i) {
		EXPECT_EQ(m43f.GetValue().m_aValue[i], 1.5f);
		EXPECT_EQ(m43.GetValue().m_aValue[i], 1.5f);
	}
	// 0x18000 is the word as it stood on the stream, with no conversion to a float on the way.
	EXPECT_EQ(v2x.GetValue().x.m_iRaw, 0x18000);
}
