/*
 * Checks how a parameter value of one type reads as another. Most tests put a value into a
 * CMetaData list under a short name, or make a lone SMetaValue with RealValue or TextValue, then
 * read it through a getter or conversion of another type and compare the result with an expected
 * one. The later tests cover what may change the type a value holds: Assign, Convert, binding to a
 * variable, and exchange with variants. Each test builds its own values, so they share no state
 * and may run in any order.
 */
#include "engine/core/reflection/MetaConvert.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/core/reflection/VariantMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace vorn;

namespace {

SMetaValue RealValue(Real r) {
	SMetaValue v;
	v.Set(r);
	return v;
}

SMetaValue TextValue(const char* text) {
	SMetaValue v;
	v.Set(String(text));
	return v;
}

// Every 'value' of a "%f" text, separated by blanks.
std::vector<double> Numbers(const String& text) {
	std::vector<double> out;
	const char* p = text.GetText();
	char* end = nullptr;
	// strtod skips leading blanks itself and leaves end at p when no number follows, so the loop
	// stops at the terminator or at the first text that is no number.
	for (double d = std::strtod(p, &end); end != p; d = std::strtod(p, &end)) {
		out.push_back(d);
		p = end;
	}
	return out;
}

} // namespace

TEST(MetaConvert, RealsTruncateTowardZeroAndSaturate) {
	const Real nan = std::numeric_limits<Real>::quiet_NaN();
	const Real inf = std::numeric_limits<Real>::infinity();
	// Each row gives r and its expected readings. Negative reals clamp to 0 in the unsigned types,
	// so -2.9 is -2 as signed but 0 as unsigned.
	struct Case {
		Real r;
		I32 i;
		UI32 u;
		I64 i64;
		UI64 u64;
	} cases[] = {
		{2.9f, 2, 2, 2, 2},
		{-2.9f, -2, 0, -2, 0},
		// F21: NaN is 0, out-of-range values and infinities saturate.
		{nan, 0, 0, 0, 0},
		{1e30f, 2147483647, 4294967295u, std::numeric_limits<I64>::max(), std::numeric_limits<UI64>::max()},
		{-1e30f, std::numeric_limits<I32>::min(), 0, std::numeric_limits<I64>::min(), 0},
		{inf, 2147483647, 4294967295u, std::numeric_limits<I64>::max(), std::numeric_limits<UI64>::max()},
		{-inf, std::numeric_limits<I32>::min(), 0, std::numeric_limits<I64>::min(), 0},
	};
	for (const Case& c : cases) {
		CMetaData m;
		m.SetReal("r", c.r);
		// No row expects 99, so a getter that fell back to its default would fail.
		EXPECT_EQ(m.GetInt("r", 99), c.i) << c.r;
		EXPECT_EQ(m.GetUInt("r", 99), c.u) << c.r;
		EXPECT_EQ(m.GetInt64("r", 99), c.i64) << c.r;
		EXPECT_EQ(m.GetUInt64("r", 99), c.u64) << c.r;
	}
	// A bound integer set from NaN or a huge real takes the same values.
	I32 field = 5;
	CMetaData m;
	// A bound parameter stays an integer: each SetReal below converts the real first and then
	// writes the result to field.
	m.BindInt("f", 5, &field);
	m.SetReal("f", nan);
	EXPECT_EQ(field, 0);
	m.SetReal("f", -1e30f);
	EXPECT_EQ(field, std::numeric_limits<I32>::min());
}

TEST(MetaConvert, TextsParseAsIntegers) {
	// The signed and unsigned readings differ on signs: "\t+12" is 12 signed but 0 unsigned, for
	// '+' as for '-'. A digit before the 'x' does not stop the hexadecimal reading, so "1x10" is
	// 16, and "7z" ends at the first character that is no digit. b is true where the signed
	// reading is not zero.
	struct Case {
		const char* text;
		I32 i;
		UI32 u;
		bool b;
	} cases[] = {
		{" -42", -42, 0, true},
		{"0x1F", 31, 31, true},
		{"1x10", 16, 16, true},
		{"abc", 0, 0, false},
		{"-5", -5, 0, true},
		{"7z", 7, 7, true},
		{"\t+12", 12, 0, true},
		{"x", 0, 0, false},
		{"", 0, 0, false},
		// Only numbers count.
		{"true", 0, 0, false},
		{"2", 2, 2, true},
		// Arithmetic wraps at 32 bits.
		{"4294967297", 1, 1, true},
	};
	// The same text goes in as an 8-bit and as a wide string, and both must read alike.
	for (const Case& c : cases) {
		CMetaData m;
		m.SetString("s", c.text);
		m.SetStringW("w", StringW(c.text).GetText());
		EXPECT_EQ(m.GetInt("s", 99), c.i) << c.text;
		EXPECT_EQ(m.GetUInt("s", 99), c.u) << c.text;
		// The default is the opposite of the expected answer, so it cannot pass for a converted
		// value.
		EXPECT_EQ(m.GetBool("s", !c.b), c.b) << c.text;
		EXPECT_EQ(m.GetInt("w", 99), c.i) << c.text;
		EXPECT_EQ(m.GetUInt("w", 99), c.u) << c.text;
		EXPECT_EQ(TextToUInt(String(c.text)), c.u) << c.text;
	}
	// These values need more than 32 bits, where the 32-bit readings above would wrap.
	EXPECT_EQ(TextValue("-9000000000").ToInt64(), -9000000000LL);
	EXPECT_EQ(TextValue("0xFFFFFFFFFFFFFFFF").ToUInt64(), ~UI64(0));
	EXPECT_EQ(TextToUInt64(StringW(u" 18446744073709551615")), ~UI64(0));
	EXPECT_EQ(TextToInt64(String("1x10")), 16);
	// A trailing percent sign divides by 100.
	EXPECT_FLOAT_EQ(TextValue("2.5%").ToReal(), 0.025f);
}

TEST(MetaConvert, ScalarsAndVectors) {
	CMetaData m;
	m.SetReal("r", 1.5f);
	m.SetVector2("v2", Vec2f(1, 2));
	m.SetVector3("v3", Vec3f(1, 2, 3));
	m.SetBool("b", true);
	// The value is 2^33 + 7. GetInt keeps the low 32 bits and returns 7, so a wide integer is cut,
	// not saturated as a real is.
	m.SetInt64("big", I64(1) << 33 | 7);
	m.SetMatrix33("m", Matrix33f::Identity());
	const Real def = 0.1234f;
	EXPECT_EQ(m.GetReal("missing", def), def);
	// A scalar fills all components, a shorter vector gets 0 for the one it lacks, and a longer
	// vector loses its last.
	EXPECT_EQ(m.GetVector3("r", Vec3f()), Vec3f(1.5f, 1.5f, 1.5f));
	EXPECT_EQ(m.GetVector3("v2", Vec3f()), Vec3f(1, 2, 0));
	EXPECT_EQ(m.GetVector2("v3", Vec2f()), Vec2f(1, 2));
	// The default serves a missing name, not a type without a vector form: the matrix gives zeros,
	// not nines. The integer and bool readings of "v3" below follow the same rule.
	EXPECT_EQ(m.GetVector3("m", Vec3f(9, 9, 9)), Vec3f(0, 0, 0));
	EXPECT_EQ(m.GetVector2("b", Vec2f()), Vec2f(1, 1));
	EXPECT_EQ(m.GetInt("big", 0), 7);
	EXPECT_EQ(m.GetReal("b", 0), 1.0f);
	EXPECT_EQ(m.GetInt("v3", 5), 0);
	EXPECT_FALSE(m.GetBool("v3", true));
	const SMetaVector4 v4 = m.Find("v3")->ToVector4();
	EXPECT_EQ(v4.w, 0.0f);
	EXPECT_EQ(v4.z, 3.0f);
}

TEST(MetaConvert, Colors) {
	CMetaData m;
	m.SetUInt("u", 255);
	m.SetVector3("v3", Vec3f(0.5f, 0.25f, 1));
	m.SetColor("c", Color4(0.1f, 0.2f, 0.3f, 0.4f));
	m.SetRect("rc", Rect(1, 2, 3, 4));
	// An integer is not unpacked byte by byte: 255 gives 1.0 in all four channels, alpha included.
	const Color4 white = m.GetColor("u", Color4(0, 0, 0, 0));
	EXPECT_FLOAT_EQ(white.a, 1.0f);
	EXPECT_FLOAT_EQ(white.r, 1.0f);
	EXPECT_FLOAT_EQ(white.g, 1.0f);
	EXPECT_FLOAT_EQ(white.b, 1.0f);
	EXPECT_EQ(m.GetColor("v3", Color4()), Color4(0, 0.5f, 0.25f, 1));
	EXPECT_EQ(m.GetColor("c", Color4()), Color4(0.1f, 0.2f, 0.3f, 0.4f));
	// A rectangle is four reals too, taken in order.
	EXPECT_EQ(m.GetColor("rc", Color4()), Color4(1, 2, 3, 4));
	const Color4 def(0.5f, 0.5f, 0.5f, 0.5f);
	EXPECT_EQ(m.GetColor("missing", def), def);
}

TEST(MetaConvert, Matrices) {
	// Blanks and commas both separate numbers. The six given here fill the first six elements, and
	// the other three are 0.
	const Matrix33f parsed = TextValue("1 0 0, 0 1 0").ToMatrix33();
	const Real expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
	for (int i = 0; i < 9; ++i)
		EXPECT_EQ(parsed.m_aValue[i], expected[i]) << i;
	EXPECT_EQ(TextValue("").ToMatrix33(), Matrix33f());
	EXPECT_EQ(ParseMatrix33(nullptr), Matrix33f());
	// Numbers after the ninth are ignored.
	EXPECT_EQ(ParseMatrix33("1,2,3,4,5,6,7,8,9,10").m_aValue[8], 9.0f);
	EXPECT_EQ(ParseMatrix33W(u"2.5, -1").m_aValue[1], -1.0f);
	// The scalar does not scale the result: 3 gives the plain identity.
	EXPECT_EQ(RealValue(3).ToMatrix33(), Matrix33f::Identity());
	EXPECT_EQ(SMetaValue().ToMatrix33(), Matrix33f::Identity());
}

TEST(MetaConvert, ParseFloatWEndPointer) {
	const char16_t* text = u" -1.25,7";
	const char16_t* end = nullptr;
	EXPECT_EQ(ParseFloatW(text, &end), -1.25f);
	// Index 6 is the comma, so the end pointer lands behind the separator, on the '7', ready for
	// the next call.
	EXPECT_EQ(end, text + 7);
	EXPECT_EQ(ParseFloatW(end, &end), 7.0f);
	// A null end pointer says that no text is left.
	EXPECT_EQ(end, nullptr);
	EXPECT_EQ(ParseFloatW(u"50%", nullptr), 0.5f);
	EXPECT_EQ(ParseFloatW(nullptr, &end), 0.0f);
	EXPECT_EQ(end, nullptr);
}

TEST(MetaConvert, TextForms) {
	CMetaData m;
	m.SetInt("i", -7);
	m.SetUInt("u", 4000000000u);
	m.SetInt64("i64", -(I64(1) << 40));
	m.SetUInt64("u64", ~UI64(0));
	m.SetBool("b", true);
	m.SetReal("r", 1.5f);
	m.SetVector2("v2", Vec2f(1, 2));
	m.SetColor("c", Color4(1, 0.5f, 0.25f, 0));
	m.SetRect("rc", Rect(1, 2, 3, 4));
	m.SetString("s", "abc");
	m.SetStringW("w", u"wide\u0141");
	// Reals are written with six decimals, and the parts of a vector, colour or rectangle are
	// joined by single blanks.
	struct Case {
		const char* name;
		const char* text;
	} cases[] = {
		{"i", "-7"},
		{"u", "4000000000"},
		{"i64", "-1099511627776"},
		{"u64", "18446744073709551615"},
		{"b", "true"},
		{"r", "1.500000"},
		{"v2", "1.000000 2.000000"},
		{"c", "1.000000 0.500000 0.250000 0.000000"},
		{"rc", "1.000000 2.000000 3.000000 4.000000"},
		{"s", "abc"},
		// Each unit narrowed to its low 8 bits.
		{"w", "wide\x41"},
	};
	for (const Case& c : cases) {
		const SMetaValue* v = m.FindConst(c.name);
		EXPECT_STREQ(v->ToString().GetText(), c.text) << c.name;
		// The 8-bit text of "w" has lost the high byte of its last unit, so its wide form is
		// compared separately after the loop.
		if (c.name[0] != 'w') {
			EXPECT_TRUE(v->ToStringW().Equals(StringW(c.text))) << c.name;
		}
	}
	EXPECT_TRUE(m.FindConst("w")->ToStringW().Equals(StringW(u"wide\u0141")));
	EXPECT_TRUE(SMetaValue().ToString().IsEmpty());
	// An 8-bit text widens each byte as unsigned.
	const StringW wide = TextValue("ab\xE9").ToStringW();
	ASSERT_EQ(wide.GetLength(), 3);
	EXPECT_EQ(wide[0], u'a');
	// Widening through a signed char would give 0xFFE9 here.
	EXPECT_EQ(wide[2], char16_t(0xE9));
}

// F22: the texts made here hold the largest values whole.
TEST(MetaConvert, LargeScalarTextsAreNotCut) {
	// With six decimals this takes 47 characters: a sign, 39 digits, the point and the decimals.
	const Real big = -3.0e38f;
	const String real = RealValue(big).ToString();
	ASSERT_EQ(Numbers(real).size(), 1u);
	EXPECT_FLOAT_EQ(Real(Numbers(real)[0]), big);
	CMetaData m;
	m.SetInt("i", std::numeric_limits<I32>::min());
	m.SetUInt("u", 0xFFFFFFFFu);
	m.SetInt64("i64", std::numeric_limits<I64>::min());
	EXPECT_STREQ(m.FindConst("i")->ToString().GetText(), "-2147483648");
	EXPECT_STREQ(m.FindConst("u")->ToString().GetText(), "4294967295");
	EXPECT_STREQ(m.FindConst("i64")->ToString().GetText(), "-9223372036854775808");
	EXPECT_TRUE(m.FindConst("i")->ToStringW().Equals(StringW("-2147483648")));
}

TEST(MetaConvert, AssignAndConvert) {
	SMetaValue a, b;
	a.Set(I32(3));
	// An unbound target takes over the source's type along with its value.
	b.Assign(a);
	EXPECT_EQ(b.GetType(), META_TYPE_INT);
	b.Set(String("text"));
	EXPECT_EQ(b.GetType(), META_TYPE_STRING);
	// Convert keeps the target's type, so the text is read as an integer and gives 0.
	a.Convert(b);
	EXPECT_EQ(a.GetType(), META_TYPE_INT);
	EXPECT_EQ(a.ToInt(), 0);
	SMetaValue none;
	// An empty value has no type to convert to and stays empty.
	none.Convert(a);
	EXPECT_FALSE(none.HasValue());

	// A bound value takes the source converted; an empty source unbinds it
	// and the variable keeps its last value.
	Real field = 0;
	SMetaValue bound;
	bound.Bind(META_TYPE_REAL, &field);
	bound.Assign(TextValue("2.5"));
	EXPECT_EQ(field, 2.5f);
	EXPECT_EQ(bound.GetType(), META_TYPE_REAL);
	bound.Assign(SMetaValue());
	EXPECT_FALSE(bound.HasValue());
	EXPECT_FALSE(bound.IsBound());
	EXPECT_EQ(field, 2.5f);
}

TEST(MetaConvert, ReplacementRules) {
	const SMetaValue five = RealValue(5), three = RealValue(3);
	// Mode 0 takes the new value, 1 takes it if it is greater and 2 if it is lesser; mode 4
	// refuses it.
	EXPECT_TRUE(five.IsReplacedBy(three, 0));
	EXPECT_FALSE(five.IsReplacedBy(three, 1));
	EXPECT_TRUE(five.IsReplacedBy(three, 2));
	EXPECT_FALSE(five.IsReplacedBy(three, 4));
	// The new value is read in the existing value's type.
	SMetaValue u;
	u.Set(UI32(5));
	EXPECT_TRUE(u.IsReplacedBy(TextValue("7"), 1));
	// 5.9 read as unsigned is 5, which is not greater than 5.
	EXPECT_FALSE(u.IsReplacedBy(RealValue(5.9f), 1));
	EXPECT_TRUE(SMetaValue().IsReplacedBy(three, 2));
	// Texts are not ordered, so "b" does not count as greater than "a".
	EXPECT_FALSE(TextValue("a").IsReplacedBy(TextValue("b"), 1));
}

TEST(MetaConvert, VariantsBecomeParameterValues) {
	SMetaValue v;
	v.Set(I32(4));
	CVariantMatrix43 m43;
	// A variant kind without a parameter type is refused like a null pointer, and the value keeps
	// its 4.
	EXPECT_FALSE(v.SetFromVariant(&m43));
	EXPECT_FALSE(v.SetFromVariant(nullptr));
	EXPECT_EQ(v.ToInt(), 4);
	// The raw words are 16.16 fixed point: 98304 / 65536 = 1.5 and -65536 / 65536 = -1.
	CVariantVec2x fixed(Vec2x(Fixed::FromRaw(98304), Fixed::FromRaw(-65536)));
	ASSERT_TRUE(v.SetFromVariant(&fixed));
	EXPECT_EQ(v.GetType(), META_TYPE_VECTOR2);
	EXPECT_EQ(v.ToVector2(), Vec2f(1.5f, -1.0f));
	// Into a bound value the variant's value is converted.
	UI32 field = 0;
	v.Bind(META_TYPE_UINT, &field);
	CVariantReal real(7.75f);
	ASSERT_TRUE(v.SetFromVariant(&real));
	EXPECT_EQ(field, 7u);
	// A value's own variant holds a copy of the value, of the carrying kind.
	TSmartPtr<CVariant> made(RealValue(2).CreateVariant());
	ASSERT_TRUE(made);
	EXPECT_TRUE(IsKindOf(made, &CVariantReal::s_ClassDesc));
	EXPECT_EQ(made->ToReal(), 2.0f);
	EXPECT_EQ(SMetaValue().CreateVariant(), nullptr);
}
