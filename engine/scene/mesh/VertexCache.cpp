// The vertex-cache ordering: score tables, per-vertex lists of the triangles
// still waiting, triangle scores kept up to date as vertices move through a
// simulated cache, and the greedy walk over them.

#include "engine/scene/mesh/VertexCache.h"

#include "engine/core/containers/Array.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace vorn {

namespace {

constexpr UI32 NO_TRIANGLE = 0xFFFFFFFFu;

// The shape of the scores, after Forsyth's linear-speed scheme but tuned for
// a first-in-first-out cache of 16 entries rather than his least-recently-
// used one of 32. His terms as published (0.75 for the last triangle's
// three, a decay of power 1.5 over the whole cache, a valence boost of
// 2 / sqrt(waiting)) left about 14 % more misses than the best greedy orders
// on grids and spheres: a boost that large pulls the walk to finish single
// vertices and keeps its front two quads wide. Here a vertex anywhere in the
// first three quarters of the cache is worth the same, the score falls only
// over the last quarter (reaching 0 a quarter of the cache past its end, so
// the last entries still count), and only vertices with three triangles or
// fewer left get a boost, small beside the cache's: the front grows to four
// quads. Tuned on shuffled grids, grids with random diagonals, spheres and
// capped cylinders against a FIFO of 16.
constexpr double LAST_TRIANGLE_SCORE = 0.97;
constexpr double CACHE_DECAY_POWER = 2.09;
constexpr double VALENCE_BOOST_SCALE = 0.591;
constexpr double VALENCE_BOOST_POWER = 0.566;
constexpr UI32 VALENCE_BOOSTED = 3;

struct SScoreTables {
	// Three entries past the largest cache: a triangle's vertices enter
	// before the oldest ones leave, and those that leave score nothing.
	float cache[VERTEX_CACHE_MAX + 1][VERTEX_CACHE_MAX + 3];
	// Indexed by the waiting count, capped at VALENCE_BOOSTED + 1 (no boost).
	float valence[VALENCE_BOOSTED + 2];

	SScoreTables() {
		for (UI32 s = 0; s <= VERTEX_CACHE_MAX; ++s) {
			const UI32 flat = s * 3 / 4, zero = s + s / 4;
			for (UI32 p = 0; p < VERTEX_CACHE_MAX + 3; ++p)
				cache[s][p] = p >= s ? 0.0f
					: p < 3          ? float(LAST_TRIANGLE_SCORE)
					: p < flat       ? 1.0f
									 : float(std::pow(1.0 - double(p - flat) / double(zero - flat), CACHE_DECAY_POWER));
		}
		valence[0] = 0.0f;
		for (UI32 n = 1; n <= VALENCE_BOOSTED; ++n)
			valence[n] = float(VALENCE_BOOST_SCALE * std::pow(double(n), -VALENCE_BOOST_POWER));
		valence[VALENCE_BOOSTED + 1] = 0.0f;
	}
	float Valence(UI32 waiting) const { return valence[waiting <= VALENCE_BOOSTED ? waiting : VALENCE_BOOSTED + 1]; }
};

// Built on first use, so no other static's initialisation can come first.
const SScoreTables& Tables() {
	static const SScoreTables s_Tables;
	return s_Tables;
}

struct SVertex {
	float score;
	// Where the vertex's list of waiting triangles starts, and its length.
	UI32 listStart;
	UI32 waiting;
};

} // namespace

float VertexCacheScore(UI32 s, UI32 p) {
	return s <= VERTEX_CACHE_MAX && p < VERTEX_CACHE_MAX ? Tables().cache[s][p] : 0.0f;
}

bool OptimizeVertexCache(const UI32* pIndices, UI32 uiCount, UI32 uiVertexCount, UI32 uiBaseVertex, UI32* pOut,
	UI32 uiCacheSize) {
	assert(uiCount % 3 == 0);
	const SScoreTables& t = Tables();
	if (uiCacheSize > VERTEX_CACHE_MAX)
		uiCacheSize = VERTEX_CACHE_MAX;
	const float* pCacheRow = t.cache[uiCacheSize];
	const UI32 triangles = uiCount / 3;
	if (triangles == 0)
		return true;
	TArray<SVertex> vertices;
	TArray<UI32> lists;
	TArray<float> triangleScores;
	TArray<byte> done;
	if (!vertices.SetCount(uiVertexCount) || !lists.SetCount(triangles * 3) || !triangleScores.SetCount(triangles) ||
		!done.SetCount(triangles)) {
		std::memcpy(pOut, pIndices, size_t(uiCount) * 4);
		return false;
	}
	SVertex* pVertices = vertices.GetData();
	UI32* pLists = lists.GetData();
	float* pTriangleScores = triangleScores.GetData();
	byte* pDone = done.GetData();
	std::memset(pVertices, 0, size_t(uiVertexCount) * sizeof(SVertex));
	std::memset(pDone, 0, triangles);
	const auto local = [&](UI32 i) { return pIndices[i] - uiBaseVertex; };
	for (UI32 i = 0; i < uiCount; ++i) {
		assert(local(i) < uiVertexCount);
		++pVertices[local(i)].waiting;
	}
	UI32 start = 0;
	for (UI32 v = 0; v < uiVertexCount; ++v) {
		SVertex& vertex = pVertices[v];
		vertex.listStart = start;
		start += vertex.waiting;
		vertex.score = t.Valence(vertex.waiting);
		vertex.waiting = 0;
	}
	for (UI32 i = 0; i < uiCount; ++i) {
		SVertex& v = pVertices[local(i)];
		pLists[v.listStart + v.waiting++] = i / 3;
	}
	// The walk starts from the best triangle of the whole list.
	UI32 best = 0;
	float bestScore = -1.0f;
	for (UI32 tri = 0; tri < triangles; ++tri) {
		const float score = pVertices[local(tri * 3)].score + pVertices[local(tri * 3 + 1)].score +
			pVertices[local(tri * 3 + 2)].score;
		pTriangleScores[tri] = score;
		if (score > bestScore) {
			bestScore = score;
			best = tri;
		}
	}

	// The cache and the one being built from it, swapped after each step.
	UI32 cacheBuffers[2][VERTEX_CACHE_MAX + 3];
	UI32* cache = cacheBuffers[0];
	UI32* newCache = cacheBuffers[1];
	UI32 cacheCount = 0;
	// Triangles before the cursor are all emitted: where the walk runs dry
	// (no waiting triangle touches the cache, as at the end of every separate
	// part) it goes on from the first one left in input order, so finding
	// the next start costs the whole walk one pass over the list.
	UI32 cursor = 0;
	for (UI32 out = 0; out < triangles; ++out) {
		if (best == NO_TRIANGLE) {
			while (pDone[cursor])
				++cursor;
			best = cursor;
		}
		pDone[best] = 1;
		const UI32 first = best * 3;
		const UI32 a = local(first), b = local(first + 1), c = local(first + 2);
		std::memcpy(pOut + size_t(out) * 3, pIndices + first, 12);

		// The triangle's vertices enter the cache first, each once; the
		// cached ones follow in their order.
		UI32 newCount = 0;
		newCache[newCount++] = a;
		if (b != a)
			newCache[newCount++] = b;
		if (c != a && c != b)
			newCache[newCount++] = c;
		for (UI32 k = 0; k < cacheCount; ++k) {
			const UI32 index = cache[k];
			newCache[newCount] = index;
			newCount += index != a && index != b && index != c;
		}
		// A triangle naming a vertex twice is on its list twice: each of its
		// corners takes one entry off.
		for (const UI32 index : {a, b, c}) {
			SVertex& v = pVertices[index];
			UI32* pList = pLists + v.listStart;
			for (UI32 w = 0; w < v.waiting; ++w) {
				if (pList[w] == best) {
					pList[w] = pList[v.waiting - 1];
					--v.waiting;
					break;
				}
			}
		}
		// Each vertex that moved in the cache (or left it) passes its change
		// of score to the triangles still waiting for it; the best of those
		// is the next one.
		best = NO_TRIANGLE;
		bestScore = -1.0f;
		for (UI32 k = 0; k < newCount; ++k) {
			SVertex& v = pVertices[newCache[k]];
			// A finished vertex passes its score to nothing.
			if (v.waiting == 0)
				continue;
			const float score = pCacheRow[k] + t.Valence(v.waiting);
			const float change = score - v.score;
			v.score = score;
			const UI32* pList = pLists + v.listStart;
			// Most of the cache moves within its flat part and keeps its
			// score: its triangles are only looked at.
			if (change == 0.0f) {
				for (UI32 w = 0; w < v.waiting; ++w) {
					const UI32 tri = pList[w];
					const float triScore = pTriangleScores[tri];
					best = triScore > bestScore ? tri : best;
					bestScore = triScore > bestScore ? triScore : bestScore;
				}
				continue;
			}
			for (UI32 w = 0; w < v.waiting; ++w) {
				const UI32 tri = pList[w];
				// The next triangle is one of these: its corners are fetched
				// while the rest are scored rather than after.
				__builtin_prefetch(pIndices + size_t(tri) * 3);
				const float triScore = pTriangleScores[tri] + change;
				pTriangleScores[tri] = triScore;
				best = triScore > bestScore ? tri : best;
				bestScore = triScore > bestScore ? triScore : bestScore;
			}
		}
		cacheCount = newCount < uiCacheSize ? newCount : uiCacheSize;
		UI32* pSwap = cache;
		cache = newCache;
		newCache = pSwap;
	}
	return true;
}

} // namespace vorn
