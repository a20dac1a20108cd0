#include "engine/core/math/RectLanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace vorn;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// A NaN's payload is the hardware's to choose: two NaNs count as the same.
bool SameBits(float a, float b) { return (std::isnan(a) && std::isnan(b)) || Bits(a) == Bits(b); }

} // namespace

// An item's content rectangle is its frame inset in lanes: every component
// must come out as the scalar sums did, signed zeros, roundings and
// non-finite values included, or a moved item's content would drift.
TEST(RectLanes, TheInsetIsTheScalarSumsToTheBit) {
	const struct {
		Rect frame;
		float l, r, t, b;
	} cases[] = {
		{Rect(10.0f, 20.0f, 300.0f, 40.0f), 24.0f, 24.0f, 8.0f, 8.0f},
		{Rect(-0.0f, -0.0f, 0.0f, -0.0f), 0.0f, -0.0f, 0.0f, -0.0f},
		{Rect(0.0f, -0.0f, -0.0f, 0.0f), -0.0f, 0.0f, -0.0f, 0.0f},
		{Rect(0.1f, 0.2f, 0.3f, 0.7f), 0.1f, 0.2f, 0.3f, 0.4f},
		{Rect(1.0e30f, -1.0e-30f, 3.0e38f, 1.0e-38f), 3.0e38f, -3.0e38f, 1.0e-45f, 7.0f},
		{Rect(262144.1f, 33554432.0f, 1.0f, 3.0f), 0.03f, 0.01f, 1.5f, 1.5f},
		{Rect(kInf, 1.0f, kInf, 2.0f), 1.0f, kInf, -kInf, 2.0f},
		{Rect(kNaN, 5.0f, 6.0f, kNaN), 1.0f, kNaN, 2.0f, 3.0f},
	};
	for (const auto& c : cases) {
		const Rect got = StoreLanes(InsetLanes(LoadLanes(c.frame), RectLanes {c.l, c.r, c.t, c.b}));
		const Rect& f = c.frame;
		const Rect want(f.x + c.l, f.y + c.t, f.w - c.l - c.r, f.h - c.t - c.b);
		EXPECT_TRUE(SameBits(got.x, want.x)) << got.x << " " << want.x;
		EXPECT_TRUE(SameBits(got.y, want.y)) << got.y << " " << want.y;
		EXPECT_TRUE(SameBits(got.w, want.w)) << got.w << " " << want.w;
		EXPECT_TRUE(SameBits(got.h, want.h)) << got.h << " " << want.h;
	}
}

// The move's early out and its resize test answer as operator== and the
// size comparison: signed zeros equal, a NaN equals nothing.
TEST(RectLanes, ComparisonsAnswerAsTheScalarOnes) {
	const struct {
		Rect a, b;
	} cases[] = {
		{Rect(1, 2, 3, 4), Rect(1, 2, 3, 4)},
		{Rect(0.0f, -0.0f, 0.0f, -0.0f), Rect(-0.0f, 0.0f, -0.0f, 0.0f)},
		{Rect(1, 2, 3, 4), Rect(1, 2.5f, 3, 4)},
		{Rect(1, 2, 3, 4), Rect(1, 2, 3, 4.5f)},
		{Rect(1, 2, 3, 4), Rect(9, 9, 3, 4)},
		{Rect(kNaN, 2, 3, 4), Rect(kNaN, 2, 3, 4)},
		{Rect(1, 2, kNaN, 4), Rect(1, 2, kNaN, 4)},
	};
	for (const auto& c : cases) {
		const RectLanes a = LoadLanes(c.a), b = LoadLanes(c.b);
		EXPECT_EQ(AllLanesEqual(a, b), c.a == c.b);
		EXPECT_EQ(SizeLanesEqual(a, b), c.a.w == c.b.w && c.a.h == c.b.h);
	}
}

// A list entry counts as arrived by the sums of its squared moves: the lane
// sums must answer as the scalar ones, at the bound, for either pair alone,
// with sums that round onto the bound and with non-finite values.
TEST(RectLanes, PairSumsAnswerAsTheScalarOnes) {
	const float bound = 0.01f;
	const RectLanes cases[] = {
		{0.0f, 0.0f, 0.0f, 0.0f},
		{0.005f, 0.005f, 0.0f, 0.0f},
		{bound, 0.0f, 0.0f, 0.0f},
		{0.0f, 0.0f, 0.0f, 0.0100001f},
		{0.0f, 0.0f, 0.006f, 0.006f},
		{0.0099999f, 1.0e-9f, 0.0f, 0.0f},
		{1.0e-9f, 0.0099999f, 0.0f, 0.0f},
		{kInf, 0.0f, 0.0f, 0.0f},
		{kInf, -kInf, 0.0f, 0.0f},
		{kNaN, 0.0f, 0.0f, 0.0f},
		{kNaN, 0.0f, 0.0f, 1.0f},
		{-1.0f, 0.5f, -0.0f, 0.0f},
	};
	for (const RectLanes& v : cases)
		EXPECT_EQ(PairSumsAbove(v, bound), (v[0] + v[1] > bound) || (v[2] + v[3] > bound))
			<< v[0] << " " << v[1] << " " << v[2] << " " << v[3];
}
