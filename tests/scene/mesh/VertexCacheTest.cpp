// The vertex-cache ordering: the score table, the small lists whose order
// the walk decides, shuffled grids that must come out whole and miss a
// simulated cache less often than they went in, and meshes of many separate
// parts beside a connected one, which must come out whole with every part
// finished before the next starts.
#include "engine/scene/mesh/VertexCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <random>
#include <set>
#include <vector>

using namespace vorn;

namespace {

std::vector<UI32> Ordered(const std::vector<UI32>& in, UI32 base = 0) {
	std::vector<UI32> out(in.size(), 0xDEADu);
	UI32 highest = 0;
	for (UI32 i : in)
		highest = std::max(highest, i);
	EXPECT_TRUE(OptimizeVertexCache(in.data(), UI32(in.size()), highest + 1 - base, base, out.data(), 16));
	return out;
}

// Misses of a FIFO cache of 16 entries, as graphics processors keep it.
UI32 Misses(const std::vector<UI32>& indices) {
	std::deque<UI32> cache;
	UI32 misses = 0;
	for (UI32 i : indices) {
		if (std::find(cache.begin(), cache.end(), i) != cache.end())
			continue;
		++misses;
		cache.push_back(i);
		if (cache.size() > 16)
			cache.pop_front();
	}
	return misses;
}

// Each triangle rotated so its smallest index leads: the winding stays.
std::multiset<std::array<UI32, 3>> Triangles(const std::vector<UI32>& indices) {
	std::multiset<std::array<UI32, 3>> set;
	for (size_t i = 0; i < indices.size(); i += 3) {
		std::array<UI32, 3> t = {indices[i], indices[i + 1], indices[i + 2]};
		std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
		set.insert(t);
	}
	return set;
}

} // namespace

TEST(VertexCacheTest, TheScoreRowOfSixteenEntries) {
	const float row[16] = {0.97f, 0.97f, 0.97f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.756479f,
		0.548123f, 0.374446f};
	for (UI32 p = 0; p < 16; ++p)
		EXPECT_NEAR(VertexCacheScore(16, p), row[p], 1e-6) << p;
	EXPECT_EQ(VertexCacheScore(16, 16), 0.0f);
}

TEST(VertexCacheTest, SmallListsComeOutInTheOrderTheWalkChooses) {
	EXPECT_EQ(Ordered({4, 2, 7}), (std::vector<UI32> {4, 2, 7}));
	// No shared vertex: both score the same and the first is taken first.
	EXPECT_EQ(Ordered({0, 1, 2, 3, 4, 5}), (std::vector<UI32> {0, 1, 2, 3, 4, 5}));
	const std::vector<UI32> list = {0, 1, 2, 3, 4, 5, 1, 2, 3, 3, 4, 6};
	const std::vector<UI32> expected = {0, 1, 2, 1, 2, 3, 3, 4, 5, 3, 4, 6};
	EXPECT_EQ(Ordered(list), expected);
	std::vector<UI32> based = list, basedExpected = expected;
	for (UI32& i : based)
		i += 1000;
	for (UI32& i : basedExpected)
		i += 1000;
	EXPECT_EQ(Ordered(based, 1000), basedExpected);
	EXPECT_TRUE(Ordered({}).empty());
	// A triangle naming a vertex twice is emitted like any other.
	EXPECT_EQ(Triangles(Ordered({0, 0, 1, 1, 2, 3, 0, 1, 2})), Triangles({0, 0, 1, 1, 2, 3, 0, 1, 2}));
}

TEST(VertexCacheTest, ShuffledGridsComeOutWholeAndMissTheCacheLessOften) {
	std::mt19937 random(7);
	for (UI32 size : {8u, 40u, 100u}) {
		std::vector<std::array<UI32, 3>> triangles;
		for (UI32 y = 0; y < size; ++y)
			for (UI32 x = 0; x < size; ++x) {
				const UI32 a = y * (size + 1) + x, b = a + 1, c = a + size + 2, d = a + size + 1;
				triangles.push_back({a, b, c});
				triangles.push_back({a, c, d});
			}
		std::shuffle(triangles.begin(), triangles.end(), random);
		std::vector<UI32> in;
		for (const auto& t : triangles)
			in.insert(in.end(), t.begin(), t.end());
		const std::vector<UI32> out = Ordered(in);
		EXPECT_EQ(Triangles(out), Triangles(in)) << size;
		EXPECT_LT(Misses(out), Misses(in)) << size;
		// Close to one miss per triangle pair on a regular grid.
		EXPECT_LT(double(Misses(out)) / double(triangles.size()), 0.8) << size;
	}
}

// Separate boxes end the walk at every box: it must go on with the next
// triangle left, keep each one's winding, and load each corner once. A
// shuffled torus of the same kind of size is the connected case.
TEST(VertexCacheTest, SeparatePartsAndAConnectedMeshComeOutWhole) {
	static const UI32 box[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7,
		3, 3, 7, 4, 3, 4, 0};
	const UI32 base = 100;
	std::vector<UI32> boxes;
	for (UI32 b = 0; b < 300; ++b)
		for (UI32 i : box)
			boxes.push_back(base + b * 8 + i);
	std::vector<UI32> torus;
	const UI32 around = 40, across = 12;
	for (UI32 i = 0; i < around; ++i)
		for (UI32 j = 0; j < across; ++j) {
			const UI32 a = i * across + j, b = i * across + (j + 1) % across;
			const UI32 c = ((i + 1) % around) * across + (j + 1) % across, d = ((i + 1) % around) * across + j;
			for (UI32 k : {a, b, c, a, c, d})
				torus.push_back(k);
		}
	std::mt19937 random(3);
	std::vector<std::array<UI32, 3>> shuffled;
	for (size_t i = 0; i < torus.size(); i += 3)
		shuffled.push_back({torus[i], torus[i + 1], torus[i + 2]});
	std::shuffle(shuffled.begin(), shuffled.end(), random);
	torus.clear();
	for (const auto& t : shuffled)
		torus.insert(torus.end(), t.begin(), t.end());

	struct SCase {
		const char* name;
		const std::vector<UI32>& in;
		UI32 base;
	};
	for (const SCase& c : {SCase {"boxes", boxes, base}, SCase {"torus", torus, 0}}) {
		const std::vector<UI32> out = Ordered(c.in, c.base);
		EXPECT_EQ(Triangles(out), Triangles(c.in)) << c.name;
		EXPECT_LE(Misses(out), Misses(c.in)) << c.name;
	}
	EXPECT_LT(Misses(Ordered(torus)), Misses(torus));
	// Eight corners a box: no box is left half done for another.
	EXPECT_EQ(Misses(Ordered(boxes, base)), 300u * 8u);
}
