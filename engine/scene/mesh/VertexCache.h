/*
 * VertexCache.h: triangle ordering for the post-transform vertex cache, the
 * greedy linear-speed walk after Forsyth: it always emits the triangle whose
 * vertices score highest, a vertex scoring by its place in a simulated
 * least-recently-used cache and by how few triangles still wait for it. The
 * set of triangles and their winding stay; only their order changes.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

constexpr UI32 VERTEX_CACHE_MAX = 64;

// Writes the reordered triangle list of count indices to pOut. Every index
// minus the base vertex must lie below the vertex count and count must be a
// multiple of 3 (the builder guarantees both; debug builds assert them).
// The cache size is at most VERTEX_CACHE_MAX. False only when the working
// memory cannot be had; pOut then holds the input order.
bool OptimizeVertexCache(const UI32* pIndices, UI32 uiCount, UI32 uiVertexCount, UI32 uiBaseVertex, UI32* pOut,
	UI32 uiCacheSize);

// The score of a vertex at cache position p (of a cache of size s) in the
// table, for the tests: 0.97 for the last triangle's three, 1 up to three
// quarters of the cache, then falling to the end.
float VertexCacheScore(UI32 s, UI32 p);

} // namespace vorn
