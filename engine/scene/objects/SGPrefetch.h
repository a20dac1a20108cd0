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

// Children ahead at which the transform passes ask for a moved leaf's
// matrices: by then the read furthest ahead has brought in the leaf's first
// line, which says whether it moved.
constexpr UI32 PREFETCH_MOVED_AHEAD = PREFETCH_AHEAD / 4;

// A plain leaf's hot bytes (CSGSpatial::GetHotBegin): the flag word, the
// animator slot, the marks and the world sphere, which a leaf placed at a
// line's start keeps in one line. Every pass reads them, and a pass over a
// clean leaf nothing else.
inline void PrefetchLeaf(const CSGObject* pObject) {
	const CSGSpatial* pLeaf = static_cast<const CSGSpatial*>(pObject);
	if (!pLeaf)
		return;
	const char* pBegin = pLeaf->GetHotBegin();
	PrefetchLine(pBegin);
	const char* pLast = pLeaf->GetHotEnd() - 1;
	// Asking for the same line again only takes a slot of the few misses a
	// core keeps in flight.
	if (std::uintptr_t(pBegin) / 64 != std::uintptr_t(pLast) / 64)
		PrefetchLine(pLast);
}

// The matrices of a plain leaf whose transform the pass will compose: the
// two lines after its hot bytes, where a leaf placed at a line's start
// keeps its world matrix and its local transform.
inline void PrefetchMovedLeaf(const CSGObject* pObject) {
	const CSGSpatial* pLeaf = static_cast<const CSGSpatial*>(pObject);
	if (!pLeaf || !pLeaf->m_bDirty)
		return;
	PrefetchLine(pLeaf->GetHotBegin() + 64);
	PrefetchLine(pLeaf->GetHotBegin() + 128);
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
		PrefetchLeaf(children[index].Get());
		// A node of other children too merges its sphere from each leaf's
		// local transform.
		if (pass == EPrefetch::TRANSFORM) {
			const char* pLocal = p + LeafPartOffset<CSpatial>() + offsetof(CSpatial, m_Local);
			PrefetchLine(pLocal);
			PrefetchLine(pLocal + sizeof(STransform) - 1);
		}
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
