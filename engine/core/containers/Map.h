/*
 * Map.h: TMap, the chained hash map with a fixed bucket array, its entry
 * record TLink and its policies (TStdHash, TStdHashString, TStdAllocator).
 * Used by the object factory, the command registry and other name tables.
 * Entries live in one link array moved by bytes (relocatable keys and values
 * only); duplicate keys are allowed and found newest first. Not locked.
 */
#pragma once

#include "engine/core/containers/Array.h"

#include <functional>
#include <new>
#include <type_traits>

namespace vorn {

// djb2 over a text; each character is added as a signed 8-bit value whatever
// the platform's char signedness, so tables hash alike everywhere.
template <typename C> UI32 HashDjb2(const C* text, I64 length, bool ignoreCase = false) {
	UI32 h = 5381;
	for (I64 i = 0; i < length; ++i) {
		UI32 c = UI32(text[i]);
		if (ignoreCase && c >= 'A' && c <= 'Z')
			c += 'a' - 'A';
		h = h * 33u + UI32(I32(I8(UI8(c))));
	}
	return h;
}

inline UI32 HashFold(UI32 k) { return k ^ (k >> 6) ^ (k >> 12) ^ (k >> 18) ^ (k >> 24); }

namespace hash_detail {

template <typename K> UI32 TextHash(const K& key, bool ignoreCase, bool& empty) {
	const I64 n = I64(key.GetLength());
	const auto* p = key.GetText();
	empty = n <= 0 || !p;
	return empty ? 0 : HashDjb2(p, n, ignoreCase);
}

template <typename K> UI32 NumberKey(const K& key) {
	if constexpr (std::is_pointer_v<K>)
		return UI32(reinterpret_cast<uintptr_t>(key));
	else
		return UI32(key);
}

} // namespace hash_detail

// 2^BITS buckets; numbers and pointers fold their low 32 bits, texts fold
// their djb2 hash, and the empty text goes to bucket 0.
template <UI32 BITS = 8, bool IGNORE_CASE = false> struct TStdHash {
	static_assert(BITS >= 1 && BITS <= 16);
	static constexpr UI32 BUCKETS = 1u << BITS;

	template <typename K> static UI32 Bucket(const K& key) {
		if constexpr (CTextKey<K>) {
			bool empty;
			const UI32 h = hash_detail::TextHash(key, IGNORE_CASE, empty);
			return empty ? 0 : HashFold(h) & (BUCKETS - 1);
		} else {
			return HashFold(hash_detail::NumberKey(key)) & (BUCKETS - 1);
		}
	}
};

// Text keys only: 64 buckets (6 bits) or 128 (7 bits), mixing two slices of
// the folded hash. With IGNORE_CASE the hash lowers A-Z first, for tables
// that compare their names without ASCII case.
template <UI32 BITS = 6, bool IGNORE_CASE = false> struct TStdHashString {
	static_assert(BITS == 6 || BITS == 7, "the string hash has 64 or 128 buckets");
	static constexpr UI32 BUCKETS = 1u << BITS;

	template <typename K> static UI32 Bucket(const K& key) {
		static_assert(CTextKey<K>, "TStdHashString hashes texts");
		bool empty;
		const UI32 h = HashFold(hash_detail::TextHash(key, IGNORE_CASE, empty));
		if (empty)
			return 0;
		if constexpr (BITS == 6)
			return (h & 0x3F) ^ ((h >> 2) & 0x0F);
		else
			return (h & 0x7F) ^ ((h >> 1) & 0x3F);
	}
};

// The link array starts at INITIAL links, grows to INITIAL when smaller, and
// otherwise by STEP links.
template <UI32 INITIAL = 256, UI32 STEP = 64> struct TStdAllocator {
	static constexpr UI32 INITIAL_LINKS = INITIAL;
	static UI32 Grow(UI32 allocated) { return allocated < INITIAL ? INITIAL : allocated + STEP; }
};

// Equality of text keys ignoring ASCII case ('A' to 'Z' only), for tables of
// names that hash with TStdHash<8, true>.
template <typename T> struct TValueCompareIgnoreCase {
	static bool Equals(const T& a, const T& b) {
		const I64 n = I64(a.GetLength());
		if (n != I64(b.GetLength()))
			return false;
		const auto* pa = a.GetText();
		const auto* pb = b.GetText();
		if (pa == pb)
			return true;
		if (!pa || !pb)
			return false;
		for (I64 i = 0; i < n; ++i) {
			UI32 ca = UI32(pa[i]), cb = UI32(pb[i]);
			if (ca >= 'A' && ca <= 'Z')
				ca += 'a' - 'A';
			if (cb >= 'A' && cb <= 'Z')
				cb += 'a' - 'A';
			if (ca != cb)
				return false;
		}
		return true;
	}
};

template <typename K, typename V> struct TLink {
	static constexpr UI32 END = 0x7FFFFFFFu;
	static constexpr UI32 FREE_BIT = 0x80000000u;

	K m_Key;
	V m_Value;
	// Live link: the next link of the bucket (END closes the chain).
	// Free link: FREE_BIT plus the next free link.
	UI32 m_uiNext;

	bool IsFree() const { return (m_uiNext & FREE_BIT) != 0; }
};

template <typename K, typename V, typename THash = TStdHash<8>, typename TAlloc = TStdAllocator<256, 64>,
		  typename TKeyCompare = TValueCompare<K>, typename TValCompare = TValueCompare<V>>
class TMap {
	static_assert(TIsRelocatable<K>::value && TIsRelocatable<V>::value, "TMap moves its entries by bytes");

public:
	typedef TLink<K, V> Link;
	static constexpr UI32 NONE = 0x7FFFFFFFu;
	static constexpr UI32 BUCKETS = THash::BUCKETS;

	TMap() : m_nEntries(0), m_uiFree(NONE), m_nUsed(0), m_nAllocated(0), m_pLinks(nullptr) {
		for (UI32& b : m_aBuckets)
			b = NONE;
		m_pLinks = static_cast<Link*>(MemAlloc(size_t(TAlloc::INITIAL_LINKS) * sizeof(Link)));
		if (m_pLinks)
			m_nAllocated = TAlloc::INITIAL_LINKS;
	}

	TMap(const TMap&) = delete;
	TMap& operator=(const TMap&) = delete;

	~TMap() {
		for (UI32 i = 0; i < m_nUsed; ++i)
			if (!m_pLinks[i].IsFree())
				DestroyLink(m_pLinks[i]);
		MemFree(m_pLinks);
	}

	// Adds an entry (duplicate keys allowed). False when the link array could
	// not grow; the map is then unchanged.
	bool Insert(const K& key, const V& value) {
		// Growing moves the links: a key or value taken from this map's own
		// entries is copied out first.
		if (Holds(&key) || Holds(&value)) {
			K keyCopy(key);
			V valueCopy(value);
			return InsertUnaliased(keyCopy, valueCopy);
		}
		return InsertUnaliased(key, value);
	}

	// The value of the newest entry with this key, or def.
	V Find(const K& key, const V& def = V()) const {
		for (UI32 i = m_aBuckets[THash::Bucket(key)]; i != NONE; i = m_pLinks[i].m_uiNext)
			if (TKeyCompare::Equals(m_pLinks[i].m_Key, key))
				return m_pLinks[i].m_Value;
		return def;
	}

	bool Contains(const K& key) const {
		for (UI32 i = m_aBuckets[THash::Bucket(key)]; i != NONE; i = m_pLinks[i].m_uiNext)
			if (TKeyCompare::Equals(m_pLinks[i].m_Key, key))
				return true;
		return false;
	}

	// Removes the newest entry with this key and value, or every one with all.
	// Returns the number removed.
	UI32 Remove(const K& key, const V& value, bool all = false) {
		UI32 removed = 0;
		UI32* pPrev = &m_aBuckets[THash::Bucket(key)];
		while (*pPrev != NONE) {
			const UI32 i = *pPrev;
			Link& link = m_pLinks[i];
			if (TKeyCompare::Equals(link.m_Key, key) && TValCompare::Equals(link.m_Value, value)) {
				*pPrev = link.m_uiNext;
				DestroyLink(link);
				link.m_uiNext = m_uiFree | Link::FREE_BIT;
				m_uiFree = i;
				--m_nEntries;
				++removed;
				if (!all)
					break;
			} else {
				pPrev = &link.m_uiNext;
			}
		}
		return removed;
	}

	UI32 GetCount() const { return m_nEntries; }

	// Walks the live links in link-array order.
	template <typename L> class TIterator {
	public:
		TIterator(L* pLinks, UI32 index, UI32 used) : m_pLinks(pLinks), m_uiIndex(index), m_nUsed(used) { Skip(); }
		L& operator*() const { return m_pLinks[m_uiIndex]; }
		L* operator->() const { return m_pLinks + m_uiIndex; }
		TIterator& operator++() {
			++m_uiIndex;
			Skip();
			return *this;
		}
		bool operator!=(const TIterator& o) const { return m_uiIndex != o.m_uiIndex; }
		bool operator==(const TIterator& o) const { return m_uiIndex == o.m_uiIndex; }

	private:
		void Skip() {
			while (m_uiIndex < m_nUsed && m_pLinks[m_uiIndex].IsFree())
				++m_uiIndex;
		}
		L* m_pLinks;
		UI32 m_uiIndex;
		UI32 m_nUsed;
	};

	TIterator<Link> begin() { return TIterator<Link>(m_pLinks, 0, m_nUsed); }
	TIterator<Link> end() { return TIterator<Link>(m_pLinks, m_nUsed, m_nUsed); }
	TIterator<const Link> begin() const { return TIterator<const Link>(m_pLinks, 0, m_nUsed); }
	TIterator<const Link> end() const { return TIterator<const Link>(m_pLinks, m_nUsed, m_nUsed); }

	UI32 m_nEntries;
	UI32 m_uiFree;
	UI32 m_aBuckets[BUCKETS];
	UI32 m_nUsed;
	UI32 m_nAllocated;
	Link* m_pLinks;

private:
	bool Holds(const void* p) const {
		std::less<const void*> less;
		return m_pLinks && !less(p, m_pLinks) && less(p, m_pLinks + m_nUsed);
	}

	bool InsertUnaliased(const K& key, const V& value) {
		const bool reuse = m_uiFree != NONE;
		UI32 index = m_uiFree;
		if (!reuse) {
			if (m_nUsed >= m_nAllocated && !Grow())
				return false;
			index = m_nUsed;
		}
		Link* pLink = m_pLinks + index;
		if (reuse)
			m_uiFree = pLink->m_uiNext & ~Link::FREE_BIT;
		else
			++m_nUsed;
		new (&pLink->m_Key) K(key);
		new (&pLink->m_Value) V(value);
		const UI32 bucket = THash::Bucket(pLink->m_Key);
		pLink->m_uiNext = m_aBuckets[bucket];
		m_aBuckets[bucket] = index;
		++m_nEntries;
		return true;
	}

	bool Grow() {
		const UI32 grown = TAlloc::Grow(m_nAllocated);
		if (grown <= m_nAllocated || grown > NONE)
			return false;
		void* p = MemRealloc(m_pLinks, size_t(grown) * sizeof(Link));
		if (!p)
			return false;
		m_pLinks = static_cast<Link*>(p);
		m_nAllocated = grown;
		return true;
	}

	static void DestroyLink(Link& link) {
		link.m_Key.~K();
		link.m_Value.~V();
	}
};

} // namespace vorn
