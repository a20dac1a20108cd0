/*
 * SGPrefetch.h: the passes' reads ahead. A group's passes reach each child
 * through a pointer to wherever it was allocated, and once a scene outgrows
 * the caches a pass that waits for each child's memory in turn costs a full
 * miss a child, worse when neighbours in a group lie far apart in the heap.
 * So a pass asks for the lines it will read of the child a few places ahead
 * while it works on the current one: the object's head (virtual table,
 * flags, layer mask) and, at the places a spatial leaf keeps them, the marks,
 * the animator and the transform the pass reads. Other children get the
 * same lines asked for, which costs them nothing but the bandwidth; a child
 * the group knows for a plain leaf gets only the lines its passes read.
 * Hints only: nothing here changes what a pass computes.
 */
#pragma once

#include "engine/core/Prefetch.h"
#include "engine/scene/objects/SGSpatial.h"

#include <cstddef>
#include <cstdint>

namespace vorn::SG {

// Children ahead of the current one: enough to cover a miss to memory with
// the work on the children in between, which for a plain leaf is a few
// nanoseconds a pass.
constexpr UI32 PREFETCH_AHEAD = 32;

enum class EPrefetch { UPDATE, TRANSFORM, CULL };

// A plain leaf's hot bytes (CSGSpatial::GetHotBegin): the flag word, the
// animator slot and the marks at their start, then the local transform and
// the world sphere at their end. The update pass reads only the first line.
inline void PrefetchLeaf(const CSGObject* pObject, EPrefetch pass) {
	const CSGSpatial* pLeaf = static_cast<const CSGSpatial*>(pObject);
	if (!pLeaf)
		return;
	const char* pBegin = pLeaf->GetHotBegin();
	PrefetchLine(pBegin);
	if (pass == EPrefetch::UPDATE)
		return;
	const char* pLast = pLeaf->GetHotEnd() - 1;
	// A leaf placed at a line's start has no line in between; asking for one
	// again only takes a slot of the few misses a core keeps in flight.
	const std::uintptr_t middle = std::uintptr_t(pBegin + 64) / 64;
	if (pass == EPrefetch::TRANSFORM && middle != std::uintptr_t(pLast) / 64)
		PrefetchLine(pBegin + 64);
	PrefetchLine(pLast);
}

// Where a spatial leaf keeps its parts, from its start.
template <typename TPart> std::ptrdiff_t LeafPartOffset() {
	// Any aligned address will do: the cast only adds the part's offset.
	const CSGSpatial* pLeaf = reinterpret_cast<const CSGSpatial*>(std::ptrdiff_t(alignof(CSGSpatial)) * 64);
	return reinterpret_cast<const char*>(static_cast<const TPart*>(pLeaf)) - reinterpret_cast<const char*>(pLeaf);
}

// The child at the index when it is below both the pass's end and the count
// (a child's pass may have taken children out); bLeaf says the group knows it
// for a plain leaf.
inline void PrefetchChild(
	const TArray<TSmartPtr<CSGObject>>& children, UI32 index, UI32 end, EPrefetch pass, bool bLeaf) {
	if (index >= end || index >= children.GetCount())
		return;
	const char* p = reinterpret_cast<const char*>(children[index].Get());
	if (!p)
		return;
	if (bLeaf) {
		PrefetchLeaf(children[index].Get(), pass);
		return;
	}
	const char* pSpatial = p + LeafPartOffset<CSpatial>();
	// The virtual table, then the object's flags and layer mask.
	PrefetchLine(p);
	PrefetchLine(p + sizeof(CMetaData));
	PrefetchLine(p + sizeof(CSGObject) - 1);
	// Dirty mark and billboard mode, read by every pass.
	PrefetchLine(pSpatial + offsetof(CSpatial, m_bDirty));
	switch (pass) {
	case EPrefetch::UPDATE:
		PrefetchLine(p + LeafPartOffset<CDynamic>());
		break;
	case EPrefetch::TRANSFORM:
		// The local sphere and matrix, which the node's sphere reads right
		// after the children's transforms.
		PrefetchLine(pSpatial + offsetof(CSpatial, m_Local));
		PrefetchLine(pSpatial + offsetof(CSpatial, m_Local) + sizeof(STransform) - 1);
		break;
	case EPrefetch::CULL:
		PrefetchLine(pSpatial + offsetof(CSpatial, m_World));
		PrefetchLine(pSpatial + offsetof(CSpatial, m_World) + sizeof(SSphere) - 1);
		break;
	}
}

// The first children of a pass's range, which no read ahead inside its loop
// reaches.
template <typename FIsLeaf>
inline void PrefetchFirst(
	const TArray<TSmartPtr<CSGObject>>& children, UI32 first, UI32 end, EPrefetch pass, FIsLeaf isLeaf) {
	for (UI32 i = first; i < end && i < first + PREFETCH_AHEAD; ++i)
		PrefetchChild(children, i, end, pass, isLeaf(i));
}

} // namespace vorn::SG
