// The random source: draws that need no number draw none, ranges, wrapping
// counts computed without signed overflow, and the unit grid.
#include "engine/platform/MathDevice.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdlib.h>

using namespace vorn;

namespace {

// The next raw number of the generator after the given seed and skip.
I32 RawAfter(UI32 seed, int skip) {
	srand48(long(seed));
	for (int i = 0; i < skip; ++i)
		lrand48();
	return I32(lrand48());
}

} // namespace

TEST(MathDeviceTest, TheProcessDeviceStartsAtSeedOneAndReseedsRepeatably) {
	CMathDevice* pDevice = GetMathDevice();
	ASSERT_NE(pDevice, nullptr);
	EXPECT_EQ(pDevice, GetMathDevice());
	pDevice->Seed(MATH_START_SEED);
	EXPECT_EQ(pDevice->GetSeed(), 1u);
	const I32 a = pDevice->Random31();
	const I32 b = pDevice->RandomSigned32();
	pDevice->Seed(1);
	EXPECT_EQ(pDevice->Random31(), a);
	EXPECT_EQ(pDevice->RandomSigned32(), b);
	EXPECT_EQ(a, RawAfter(1, 0));

	const I32 expected = RawAfter(0x1248CAFE, 0);
	ios::CMathDeviceIOS fresh;
	EXPECT_EQ(fresh.GetSeed(), ios::CMathDeviceIOS::INITIAL_SEED);
	EXPECT_EQ(fresh.Random31(), expected);
	GetMathDevice()->Seed(1);
}

TEST(MathDeviceTest, HelpersThatNeedNoNumberDrawNone) {
	const I32 expected = RawAfter(7, 0);
	CMathDevice* pDevice = GetMathDevice();
	pDevice->Seed(7);
	EXPECT_EQ(RandInt(0), 0u);
	EXPECT_EQ(RandInt(1), 0u);
	EXPECT_EQ(RandIntRange(5, 5), 5);
	EXPECT_EQ(RandIntBetween(3, 3), 3);
	EXPECT_EQ(RandIntBetween(4, 3), 4);
	EXPECT_EQ(pDevice->RandomIntRange(9, 10), 9);
	EXPECT_EQ(pDevice->RandomIntRange(10, 9), 9);
	// Nothing above advanced the generator.
	EXPECT_EQ(pDevice->Random31(), expected);
}

TEST(MathDeviceTest, RangesFollowTheirDraws) {
	CMathDevice* pDevice = GetMathDevice();
	struct SCase {
		I32 a, b, lo, span; // RandIntRange(a, b) = lo + raw % span
	};
	const SCase cases[] = {
		{5, 6, 5, 2},
		{7, 3, 4, 3}, // RandomIntRange(7, 4): [4, 7)
		{-10, 10, -10, 21},
		{0, 99, 0, 100},
	};
	for (const SCase& c : cases) {
		for (int i = 0; i < 20; ++i) {
			const I32 raw = RawAfter(100 + i, 0);
			pDevice->Seed(100 + i);
			EXPECT_EQ(RandIntRange(c.a, c.b), c.lo + raw % c.span) << c.a << " " << c.b;
		}
	}
	const I32 raw = RawAfter(3, 0);
	pDevice->Seed(3);
	EXPECT_EQ(RandInt(10), UI32(raw) % 10u);
	pDevice->Seed(3);
	EXPECT_EQ(RandIntBetween(-5, 5), -5 + raw % 11);
}

TEST(MathDeviceTest, WrappingCountsKeepTheDrawAndTheValueWithoutOverflow) {
	CMathDevice* pDevice = GetMathDevice();
	// b + 1 below a: the count wraps to 2^32 - (a - b - 1) and the answer is a
	// plus a raw number, taken modulo 2^32 (a plain int sum would overflow).
	for (UI32 seed = 1; seed < 40; ++seed) {
		const I32 raw = RawAfter(seed, 0);
		pDevice->Seed(seed);
		const I32 got = RandIntBetween(INT_MAX - 5, 0);
		const UI32 count = UI32(0) - UI32(INT_MAX - 5) + 1u;
		EXPECT_EQ(got, I32(UI32(INT_MAX - 5) + UI32(raw) % count));
	}
	// The widest range: span 2^32 - 1 as unsigned.
	const I32 raw11 = RawAfter(11, 0);
	pDevice->Seed(11);
	EXPECT_EQ(pDevice->RandomIntRange(INT_MIN, INT_MAX), I32(UI32(INT_MIN) + UI32(raw11)));
	// b + 1 past the top wraps to INT_MIN: RandomIntRange(0, INT_MIN).
	const I32 raw12 = RawAfter(12, 0);
	pDevice->Seed(12);
	EXPECT_EQ(RandIntRange(0, INT_MAX), I32(UI32(INT_MIN) + UI32(raw12) % 0x80000000u));
}

TEST(MathDeviceTest, FloatsLieOnTheUnitGrid) {
	CMathDevice* pDevice = GetMathDevice();
	pDevice->Seed(5);
	for (int i = 0; i < 2000; ++i) {
		const Real u = pDevice->RandomUnit();
		ASSERT_GE(u, 0.0f);
		ASSERT_LT(u, 1.0f);
		const Real scaled = u * 65536.0f;
		ASSERT_EQ(scaled, Real(I32(scaled)));
		const Real s = RandSigned();
		ASSERT_GE(s, -1.0f);
		ASSERT_LT(s, 1.0f);
		const Real f = RandFloat(2.0f, 3.0f);
		ASSERT_GE(f, 2.0f);
		ASSERT_LT(f, 3.0f);
		const Real g = pDevice->RandomFloat(4.0f);
		ASSERT_GE(g, 0.0f);
		ASSERT_LT(g, 4.0f);
	}
	const I32 raw = RawAfter(5, 0);
	pDevice->Seed(5);
	EXPECT_EQ(pDevice->RandomUnit(), Real(UI32(raw) & 0xFFFF) / 65536.0f);
	GetMathDevice()->Seed(1);
}

// Draws made between reading the state and putting it back leave the
// sequence as if they had not been made.
TEST(MathDeviceTest, AStatePutBackUndoesTheDrawsSinceItWasRead) {
	CMathDevice* pDevice = GetMathDevice();
	pDevice->Seed(77);
	pDevice->Random31();
	const CMathDevice::SState state = pDevice->GetState();
	const I32 next = pDevice->Random31();
	pDevice->Random31();
	pDevice->RandomUnit();
	pDevice->SetState(state);
	EXPECT_EQ(pDevice->Random31(), next);
	// Reading the state draws nothing.
	pDevice->SetState(state);
	(void)pDevice->GetState();
	EXPECT_EQ(pDevice->Random31(), next);
	GetMathDevice()->Seed(1);
}
