/*
 * PathFinderGrid.h: what the grid searches over the tile map share: the
 * node table from cell key to node, the open list as a heap with stored
 * indices, and the approximate lengths they measure steps with. The A* and
 * the cost flood each instantiate both for their own node class, which
 * must carry m_pParent, m_fPriority and m_uiHeapIndex.
 * The table holds one count on every node it enters and releases them on
 * Clear; the open list holds none. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Memory.h"
#include "engine/core/math/FastMath.h"
#include "engine/core/math/Vector.h"
#include "game/world/tilemap/TileMap.h"

namespace vorn {

namespace pathfinder {

inline constexpr UI32 END_OF_CHAIN = 0x7FFFFFFF;
inline constexpr UI16 NOT_IN_HEAP = 0xFFFF;
// A squared length at or below this has no direction.
inline constexpr float ZERO_LENGTH_SQ = 0.0001f;
// A node already in a cell is kept unless the new way is cheaper by more.
inline constexpr float REPLACE_MARGIN = 1.43f;
// Steps shorter than this cost nothing.
inline constexpr float MIN_STEP = 0.01f;

inline CellKey KeyOf(const Vec3f& p) { return tilemap::MakeCellKey(p.x, p.z); }

// Unit direction and length from a to b; false when they coincide.
inline bool Direction(const Vec3f& a, const Vec3f& b, Vec3f& dir, float& length) {
	const Vec3f d = b - a;
	const float sq = d.LengthSq();
	if (!(sq > ZERO_LENGTH_SQ)) {
		dir = Vec3f();
		length = 0.0f;
		return false;
	}
	const float inv = FastInvSqrt(sq);
	dir = d * inv;
	length = sq * inv;
	return true;
}

inline float ApproxLength(const Vec3f& d) {
	const float sq = d.LengthSq();
	return sq > ZERO_LENGTH_SQ ? sq * FastInvSqrt(sq) : 0.0f;
}

} // namespace pathfinder

// Cell key to node: 256 buckets chained through entry indices, the most
// recent entry of a key first. Entries start at 256 and grow by 64; every
// insertion is counted (the searches' node limit).
template <class TNode> class TGridNodeTable {
public:
	struct SEntry {
		CellKey m_Key;
		TNode* m_pNode; // one count held
		UI32 m_uiNext;
	};

	TGridNodeTable() : m_pEntries(nullptr), m_uiUsed(0), m_uiCapacity(256), m_uiInsertions(0) {
		ResetBuckets();
		m_pEntries = static_cast<SEntry*>(MemAlloc(sizeof(SEntry) * m_uiCapacity));
	}
	~TGridNodeTable() {
		Clear();
		MemFree(m_pEntries);
	}
	TGridNodeTable(const TGridNodeTable&) = delete;
	TGridNodeTable& operator=(const TGridNodeTable&) = delete;

	TNode* Lookup(CellKey key) const {
		for (UI32 i = m_auiBuckets[BucketOf(key)]; i != pathfinder::END_OF_CHAIN; i = m_pEntries[i].m_uiNext)
			if (m_pEntries[i].m_Key == key)
				return m_pEntries[i].m_pNode;
		return nullptr;
	}

	void Insert(CellKey key, TNode* pNode) {
		if (m_uiUsed >= m_uiCapacity) {
			const UI32 capacity = m_uiCapacity + 64;
			m_pEntries = static_cast<SEntry*>(MemRealloc(m_pEntries, sizeof(SEntry) * capacity));
			m_uiCapacity = capacity;
		}
		SEntry& e = m_pEntries[m_uiUsed];
		e.m_Key = key;
		e.m_pNode = pNode;
		pNode->AddRef();
		UI32& head = m_auiBuckets[BucketOf(key)];
		e.m_uiNext = head;
		head = m_uiUsed++;
		++m_uiInsertions;
	}

	// Releases every node. Nodes that a caller still holds keep their path;
	// the parent links that would point at released nodes are cut first.
	void Clear() {
		for (UI32 i = 0; i < m_uiUsed; ++i)
			if (m_pEntries[i].m_pNode)
				m_pEntries[i].m_pNode->m_pParent = nullptr;
		for (UI32 i = 0; i < m_uiUsed; ++i) {
			TNode* pNode = m_pEntries[i].m_pNode;
			m_pEntries[i].m_pNode = nullptr;
			if (pNode)
				pNode->Release();
		}
		m_uiUsed = 0;
		m_uiInsertions = 0;
		ResetBuckets();
	}

	// Entries in the order they were made.
	UI32 GetUsed() const { return m_uiUsed; }
	TNode* GetNodeAt(UI32 index) const { return index < m_uiUsed ? m_pEntries[index].m_pNode : nullptr; }
	UI32 GetInsertions() const { return m_uiInsertions; }

	static UI32 BucketOf(UI32 k) { return (k ^ (k >> 6) ^ (k >> 12) ^ (k >> 18) ^ (k >> 24)) & 0xFF; }

private:
	void ResetBuckets() {
		for (UI32& head : m_auiBuckets)
			head = pathfinder::END_OF_CHAIN;
	}

	UI32 m_auiBuckets[256];
	SEntry* m_pEntries;
	UI32 m_uiUsed;
	UI32 m_uiCapacity;
	UI32 m_uiInsertions;
};

// A binary min-heap on the priority: the root is entry 0, the children of
// entry i are 2i and 2i + 1 (so the root's only child is entry 1), and ties
// never move a node. Each node records its index (NOT_IN_HEAP outside).
template <class TNode> class TGridOpenList {
public:
	bool IsEmpty() const { return m_aNodes.IsEmpty(); }
	UI32 GetCount() const { return m_aNodes.GetCount(); }

	void Push(TNode* pNode) {
		pNode->m_uiHeapIndex = UI16(m_aNodes.GetCount());
		m_aNodes.Add(pNode);
		Update(pNode->m_uiHeapIndex);
	}

	TNode* Pop() {
		TNode* pTop = m_aNodes[0];
		const UI32 last = m_aNodes.GetCount() - 1;
		if (last > 0) {
			m_aNodes[0] = m_aNodes[last];
			m_aNodes[0]->m_uiHeapIndex = 0;
		}
		m_aNodes.RemoveAt(last);
		if (last > 0)
			Update(0);
		pTop->m_uiHeapIndex = pathfinder::NOT_IN_HEAP;
		return pTop;
	}

	// Moves the node at that index up, then down, after its priority changed.
	void Update(UI32 i) {
		while (i > 0 && m_aNodes[i / 2]->m_fPriority > m_aNodes[i]->m_fPriority) {
			Swap(i, i / 2);
			i /= 2;
		}
		const UI32 n = m_aNodes.GetCount();
		for (;;) {
			UI32 c = i == 0 ? 1 : 2 * i;
			if (c >= n)
				break;
			if (i != 0 && c + 1 < n && m_aNodes[c]->m_fPriority > m_aNodes[c + 1]->m_fPriority)
				++c;
			if (!(m_aNodes[i]->m_fPriority > m_aNodes[c]->m_fPriority))
				break;
			Swap(i, c);
			i = c;
		}
	}

	// Pushes a node that is out of the list, moves one that is in it.
	void PushOrUpdate(TNode* pNode) {
		if (pNode->m_uiHeapIndex == pathfinder::NOT_IN_HEAP)
			Push(pNode);
		else
			Update(pNode->m_uiHeapIndex);
	}

	void Clear() {
		for (TNode* pNode : m_aNodes)
			pNode->m_uiHeapIndex = pathfinder::NOT_IN_HEAP;
		m_aNodes.RemoveAll();
	}

private:
	void Swap(UI32 a, UI32 b) {
		TNode* p = m_aNodes[a];
		m_aNodes[a] = m_aNodes[b];
		m_aNodes[b] = p;
		m_aNodes[a]->m_uiHeapIndex = UI16(a);
		m_aNodes[b]->m_uiHeapIndex = UI16(b);
	}

	TArray<TNode*> m_aNodes;
};

} // namespace vorn
