/*
 * SGPrefetch.h: the passes' reads ahead. A group's passes reach each child
 * through a pointer to wherever it was allocated, and once a scene outgrows
 * the caches a pass that waits for each child's memory in turn costs a full
 * miss a child, worse when neighbours in a group lie far apart in the heap.
 * So a pass asks for the lines it will read of the child a few places ahead
 * while it works on the current one: the object's head (virtual table,
 * flags, layer mask) and, at the places a spatial leaf keeps them, the marks,
 * the animator and the transform the pass reads. Other children get the
 * same lines asked for, which costs them nothing but the bandwidth. Hints
 * only: nothing here changes what a pass computes.
 */
#pragma once

#include "engine/scene/objects/SGSpatial.h"

#include <cstddef>

namespace vorn::SG {

// Children ahead of the current one: enough to cover a miss with the work
// on the children in between.
constexpr UI32 PREFETCH_AHEAD = 8;

enum class EPrefetch { UPDATE, TRANSFORM, CULL };

inline void PrefetchLine(const char* p) {
	// GCC drops __builtin_prefetch of an address it has just loaded from the
	// child array, so the instruction is written out where we can.
#if defined(__x86_64__) || defined(__i386__)
	__asm__ volatile("prefetcht0 %0" : : "m"(*p));
#elif defined(__aarch64__)
	__asm__ volatile("prfm pldl1keep, %0" : : "Q"(*p));
#else
	__builtin_prefetch(p);
#endif
}

// Where a spatial leaf keeps its parts, from its start.
template <typename TPart> std::ptrdiff_t LeafPartOffset() {
	// Any aligned address will do: the cast only adds the part's offset.
	const CSGSpatial* pLeaf = reinterpret_cast<const CSGSpatial*>(std::ptrdiff_t(alignof(CSGSpatial)) * 64);
	return reinterpret_cast<const char*>(static_cast<const TPart*>(pLeaf)) - reinterpret_cast<const char*>(pLeaf);
}

// The child at the index when it is below both the pass's end and the count
// (a child's pass may have taken children out).
inline void PrefetchChild(const TArray<TSmartPtr<CSGObject>>& children, UI32 index, UI32 end, EPrefetch pass) {
	if (index >= end || index >= children.GetCount())
		return;
	const char* p = reinterpret_cast<const char*>(children[index].Get());
	if (!p)
		return;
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

} // namespace vorn::SG
