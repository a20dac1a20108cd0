// The vertex-cache ordering: score tables, per-vertex waiting lists and the
// greedy walk over a simulated cache.

#include "engine/scene/mesh/VertexCache.h"

#include "engine/core/containers/Array.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace vorn {

namespace {

constexpr UI16 NOT_CACHED = 0xFFFF;
constexpr UI32 VALENCE_TABLE = 64;

struct SScoreTables {
	float cache[VERTEX_CACHE_MAX + 1][VERTEX_CACHE_MAX];
	float valence[VALENCE_TABLE];

	SScoreTables() {
		for (UI32 s = 0; s <= VERTEX_CACHE_MAX; ++s)
			for (UI32 p = 0; p < VERTEX_CACHE_MAX; ++p)
				cache[s][p] = p >= s ? 0.0f
					: p < 3          ? 0.75f
									 : float(std::pow(1.0 - double(p - 3) / double(s - 3), 1.5));
		valence[0] = std::numeric_limits<float>::infinity();
		for (UI32 n = 1; n < VALENCE_TABLE; ++n)
			valence[n] = float(2.0 / std::sqrt(double(n)));
	}
};

// Built on first use, so no other static's initialisation can come first.
const SScoreTables& Tables() {
	static const SScoreTables s_Tables;
	return s_Tables;
}

struct SVertex {
	float score;
	UI32 listStart;
	UI32 waiting;
	UI16 cachePos;
	UI16 newCachePos;
};

float Score(const SScoreTables& t, UI32 waiting, UI32 position, UI32 cacheSize) {
	if (waiting == 0)
		return -1.0f;
	const float cache = position < cacheSize ? t.cache[cacheSize][position] : 0.0f;
	return cache + (waiting < VALENCE_TABLE ? t.valence[waiting] : float(2.0 / std::sqrt(double(waiting))));
}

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
	const UI32 triangles = uiCount / 3;
	if (triangles == 0)
		return true;
	TArray<SVertex> vertices;
	TArray<UI32> lists;
	TArray<byte> done;
	if (!vertices.SetCount(uiVertexCount) || !lists.SetCount(triangles * 3) || !done.SetCount(triangles)) {
		std::memcpy(pOut, pIndices, size_t(uiCount) * 4);
		return false;
	}
	for (SVertex& v : vertices)
		v = SVertex {0.0f, 0, 0, NOT_CACHED, NOT_CACHED};
	for (byte& d : done)
		d = 0;
	const auto local = [&](UI32 i) { return pIndices[i] - uiBaseVertex; };
	for (UI32 i = 0; i < triangles * 3; ++i) {
		assert(local(i) < uiVertexCount);
		++vertices[local(i)].waiting;
	}
	UI32 start = 0;
	for (SVertex& v : vertices) {
		v.listStart = start;
		start += v.waiting;
		v.score = Score(t, v.waiting, NOT_CACHED, uiCacheSize);
		v.waiting = 0;
	}
	for (UI32 i = 0; i < triangles * 3; ++i) {
		SVertex& v = vertices[local(i)];
		lists[v.listStart + v.waiting++] = i - i % 3;
	}
	const auto triangleScore = [&](UI32 first) {
		return vertices[local(first)].score + vertices[local(first + 1)].score + vertices[local(first + 2)].score;
	};

	UI32 cache[VERTEX_CACHE_MAX + 3];
	UI32 newCache[VERTEX_CACHE_MAX + 3];
	UI32 cacheCount = 0;
	const float stopScore = 3.0f * t.valence[1];
	float bestScore = -1.0f;
	UI32 best = 0;
	for (UI32 out = 0; out < triangles; ++out) {
		if (bestScore < 0.0f) {
			for (UI32 tri = 0; tri < triangles; ++tri) {
				if (done[tri])
					continue;
				const float score = triangleScore(tri * 3);
				if (score > bestScore) {
					bestScore = score;
					best = tri * 3;
					if (bestScore >= stopScore)
						break;
				}
			}
		}
		done[best / 3] = 1;
		std::memcpy(pOut + size_t(out) * 3, pIndices + best, 12);

		UI32 newCount = 0;
		for (UI32 k = 0; k < 3; ++k) {
			const UI32 index = local(best + k);
			SVertex& v = vertices[index];
			if (v.newCachePos == NOT_CACHED) {
				v.newCachePos = UI16(newCount);
				newCache[newCount++] = index;
			}
			if (v.waiting == 1) {
				v.waiting = 0;
				continue;
			}
			// A triangle naming the vertex twice was taken off its list already.
			UI32* pList = lists.GetData() + v.listStart;
			for (UI32 w = 0; w < v.waiting; ++w) {
				if (pList[w] == best) {
					pList[w] = pList[v.waiting - 1];
					--v.waiting;
					break;
				}
			}
			v.score = Score(t, v.waiting, v.newCachePos, uiCacheSize);
		}
		for (UI32 c = 0; c < cacheCount; ++c) {
			SVertex& v = vertices[cache[c]];
			if (v.newCachePos != NOT_CACHED)
				continue;
			v.newCachePos = UI16(newCount);
			newCache[newCount++] = cache[c];
			v.score = Score(t, v.waiting, v.newCachePos, uiCacheSize);
		}
		bestScore = -1.0f;
		for (UI32 c = 0; c < newCount; ++c) {
			SVertex& v = vertices[newCache[c]];
			v.cachePos = v.newCachePos;
			v.newCachePos = NOT_CACHED;
			const UI32* pList = lists.GetData() + v.listStart;
			for (UI32 w = 0; w < v.waiting; ++w) {
				const float score = triangleScore(pList[w]);
				if (score > bestScore) {
					bestScore = score;
					best = pList[w];
				}
			}
		}
		cacheCount = newCount < uiCacheSize ? newCount : uiCacheSize;
		std::memcpy(cache, newCache, size_t(cacheCount) * 4);
	}
	return true;
}

} // namespace vorn
