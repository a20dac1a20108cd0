/*
 * Checks fixed-point numbers, vectors, matrices, flag arrays, the inverse square root estimate and
 * angle wrapping against values worked out by hand. Points are row vectors: the first rows of a
 * matrix are its axes and the row after them is the translation, so the left matrix of a product
 * acts first. The matrix tests compare floats exactly, which holds only while their inputs give
 * results without rounding.
 */
#include "engine/core/containers/BitArray.h"
#include "engine/core/math/Angles.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/FastMath.h"
#include "engine/core/math/Fixed.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorn;

TEST(Fixed, ConvertsLikeTheStreams) {
	// The raw word is the value times 65536, cut towards zero: 0.99999 gives 65535.3 and so 65535.
	// Values too large stop at the largest word.
	const struct {
		float value;
		int raw;
	} fromFloat[] = {{1.5f, 0x18000}, {-1.0f, -65536}, {0.99999f, 65535}, {-0.99999f, -65535}, {1e12f, 0x7FFFFFFF}};
	for (const auto& c : fromFloat)
		EXPECT_EQ(Fixed::FromFloat(c.value).m_iRaw, c.raw) << c.value;
	EXPECT_EQ(Fixed::FromFloat(std::numeric_limits<float>::quiet_NaN()).m_iRaw, 0);

	EXPECT_EQ(Fixed::FromRaw(0x18000).ToFloat(), 1.5f);
	// -98304 is -1.5 and has to become -1; a plain right shift would round down to -2.
	EXPECT_EQ(Fixed::FromRaw(-98304).ToInt(), -1);
	EXPECT_EQ(Fixed::FromRaw(98304).ToInt(), 1);
	EXPECT_EQ(Fixed::FromRaw(-65535).ToInt(), 0);
	EXPECT_EQ(Fixed::FromRaw(std::numeric_limits<int>::min()).ToInt(), -32768);
}

TEST(Fixed, ArithmeticSaturates) {
	const Fixed big = Fixed::FromRaw(0x7FFF0000);
	EXPECT_EQ((big + big).m_iRaw, 0x7FFFFFFF);
	EXPECT_EQ((big * Fixed::FromInt(2)).m_iRaw, 0x7FFFFFFF);
	// The smallest int has no positive counterpart, so its negation stops one short, at the
	// maximum.
	EXPECT_EQ((-Fixed::FromRaw(std::numeric_limits<int>::min())).m_iRaw, 0x7FFFFFFF);
	EXPECT_EQ((Fixed::FromFloat(1.5f) * Fixed::FromFloat(-2.0f)).ToFloat(), -3.0f);
}

TEST(MathTypes, DefaultsAndComponentOrder) {
	const Color4 white;
	EXPECT_EQ(white, Color4(1, 1, 1, 1));
	const Color4 c(0.5f, 0.1f, 0.2f, 0.3f);
	EXPECT_EQ(reinterpret_cast<const float*>(&c)[0], 0.5f); // alpha first
	EXPECT_EQ(Rect(), Rect(0, 0, 0, 0));
	EXPECT_EQ(sizeof(Matrix43x), 48u);
	EXPECT_EQ(sizeof(Vec3f), 12u);
	// Equality goes by float comparison and not by bytes: the two zeros have different bits yet
	// are equal, and a NaN differs even from itself.
	EXPECT_EQ(Vec3f(0.0f, 1, 2), Vec3f(-0.0f, 1, 2));
	EXPECT_NE(Vec2f(std::nanf(""), 0), Vec2f(std::nanf(""), 0));
	EXPECT_EQ(Vec3f(1, 0, 0).Cross(Vec3f(0, 1, 0)), Vec3f(0, 0, 1));
}

TEST(Matrix43, ProductAppliesThisFirstThenOther) {
	Matrix43f a, b;
	// a: a quarter turn about z, scale 2, then translation (1, 2, 3).
	a.SetRow(0, Vec3f(0, 2, 0));
	a.SetRow(1, Vec3f(-2, 0, 0));
	a.SetRow(2, Vec3f(0, 0, 2));
	a.SetRow(3, Vec3f(1, 2, 3));
	// b: a shear and translation (-5, 0, 7).
	b.SetRow(0, Vec3f(1, 0, 0));
	b.SetRow(1, Vec3f(3, 1, 0));
	b.SetRow(2, Vec3f(0, 0, 1));
	b.SetRow(3, Vec3f(-5, 0, 7));
	const Vec3f p(1, 2, 3);
	// 1 * (0, 2, 0) + 2 * (-2, 0, 0) + 3 * (0, 0, 2) + (1, 2, 3) is (-3, 4, 9).
	EXPECT_EQ(a.TransformPoint(p), Vec3f(-3, 4, 9));
	// The order shows in the result: a then b gives (4, 4, 16), b then a would give (-3, 6, 23).
	EXPECT_EQ((a * b).TransformPoint(p), b.TransformPoint(a.TransformPoint(p)));
	EXPECT_EQ(Matrix43f::Identity() * a, a);
	EXPECT_EQ(a * Matrix43f::Identity(), a);

	Matrix43x ax;
	for (int i = 0; i < 12; ++i)
		ax.m_aValue[i] = Fixed::FromFloat(a.m_aValue[i]);
	const Vec3x px(Fixed::FromInt(1), Fixed::FromInt(2), Fixed::FromInt(3));
	const Vec3x q = ax.TransformPoint(px);
	EXPECT_EQ(q.x.ToFloat(), -3.0f);
	EXPECT_EQ(q.y.ToFloat(), 4.0f);
	EXPECT_EQ(q.z.ToFloat(), 9.0f);
}

TEST(Matrix33, ProductAppliesThisFirstThenOther) {
	Matrix33f a, b;
	for (int i = 0; i < 9; ++i) {
		a.m_aValue[i] = float(i + 1);
		b.m_aValue[i] = float((i * 5) % 7 - 3);
	}
	const Vec3f v(2, -1, 4);
	EXPECT_EQ((a * b).Transform(v), b.Transform(a.Transform(v)));
}

TEST(Matrix44, ApplyInverseUndoesScaledAxesAndTranslation) {
	TMatrix44<> m;
	m(0, 0) = 2;  // x axis length 2
	m(1, 1) = 4;  // y axis length 4
	m(2, 2) = 1;
	m(3, 0) = 10;
	m(3, 1) = 20;
	m(3, 2) = 30;
	m(3, 3) = 1;
	const Vec3f p(1, 2, 3);
	const Vec3f world = m.TransformPoint(p);
	// The point went to (12, 28, 33). Less the translation that is (2, 8, 3), and each axis then
	// divides its dot product by its squared length: 4 / 4, 32 / 16, 3 / 1.
	EXPECT_EQ(m.ApplyInverse(world), p);
	EXPECT_EQ(m.ApplyRotInverse(Vec3f(2, 8, 3)), Vec3f(1, 2, 3));
}

TEST(Matrix44, DegenerateAxisGivesZeroMinusFourthValue) {
	TMatrix44<> m = TMatrix44<>::Identity();
	m(0, 0) = 0.001f; // squared length 1e-6: too small
	m(0, 3) = 0.25f;
	m(1, 3) = 0.5f;
	m(3, 0) = 1;
	m(3, 1) = 1;
	m(3, 2) = 1;
	// Less the translation the point is (4, 5, 6). The short x axis gives 0 instead of a huge
	// quotient, then the fourth values 0.25, 0.5 and 0 are taken off.
	EXPECT_EQ(m.ApplyInverse(Vec3f(5, 6, 7)), Vec3f(-0.25f, 4.5f, 6));
	EXPECT_EQ(m.ApplyRotInverse(Vec3f(5, 6, 7)), Vec3f(0, 6, 7));
}

TEST(BitArray, HoldsNFlagsInWords) {
	TBitArray<9> bits;
	EXPECT_EQ(sizeof(bits.m_aBit), 4u);
	EXPECT_EQ(sizeof(TBitArray<33>::m_aBit), 8u);
	bits.Set(0);
	bits.Set(8);
	// Bit 9 would still fit into the 32-bit word, so the refusal has to come from the flag count.
	bits.Set(9); // past the end: ignored
	EXPECT_EQ(bits.m_aBit[0], 0x101u);
	EXPECT_TRUE(bits.IsSet(8));
	EXPECT_FALSE(bits.IsSet(9));
	bits.Clear(0);
	EXPECT_EQ(bits.m_aBit[0], 0x100u);

	CFlag f;
	EXPECT_EQ(f.m_bfFlags, 0u);
	f.SetFlag(1u << 3);
	EXPECT_TRUE(f.HasFlag(1u << 3));
	f.ClearFlag(1u << 3);
	EXPECT_EQ(f.GetFlags(), 0u);
}

TEST(FastMath, InverseSquareRootIsTheBitEstimateWithOneNewtonStep) {
	// The estimate is within 0.2 % of the exact value and the same bits every time.
	for (float x : {0.0001f, 0.25f, 1.0f, 2.0f, 100.0f, 1e6f}) {
		const float y = FastInvSqrt(x);
		EXPECT_NEAR(y * std::sqrt(x), 1.0f, 0.002f) << x;
	}
	EXPECT_EQ(FastInvSqrt(1.0f), 0.99830717f);
	// Exactly half the value for 1: a factor of 4 changes only the exponent, so the relative error
	// is the same.
	EXPECT_EQ(FastInvSqrt(4.0f), 0.49915358f);
}

TEST(Angles, WrapIntoOneTurn) {
	// One turn is 6.283 here, a little less than two pi: 20 - 3 * 6.283 is 1.151.
	const struct {
		float in, out;
	} cases[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {6.283f, 0.0f}, {7.283f, 1.0f}, {-1.0f, 5.283f}, {-6.283f, 0.0f}, {20.0f, 1.151f}};
	for (const auto& c : cases) {
		const float w = WrapAngle(c.in);
		EXPECT_NEAR(w, c.out, 1e-4f) << c.in;
		// The tolerance above would let a value just below zero pass, so the range is checked
		// separately.
		EXPECT_GE(w, 0.0f) << c.in;
		EXPECT_LT(w, kTurnRadians) << c.in;
	}
	EXPECT_TRUE(std::isnan(WrapAngle(std::numeric_limits<float>::quiet_NaN())));
}
