/*
 * Array.h: TArray, the growable array behind almost every list in the engine,
 * and the equality policy TValueCompare that arrays and maps share.
 * Elements are moved by copying their bytes (reallocation, shifts), never by
 * copy constructors: only relocatable types may be stored by value. Arrays
 * grow by a fixed step and never shrink; they are not locked, so an array
 * shared between threads needs its owner's lock.
 */
#pragma once

#include "engine/core/object/Memory.h"
#include "engine/core/Types.h"

#include <concepts>
#include <functional>
#include <new>
#include <type_traits>

namespace vorn {

// Whether T survives being moved to another address by a byte copy. Strings,
// smart pointers, plain records and the math types do. A type whose address is
// registered elsewhere (a listener, an intrusive list node, a value that points
// into itself) does not, and opts out by specialising this to false_type, which
// makes storing it in a container a compile error.
template <typename T> struct TIsRelocatable : std::true_type {};

// A key or value that is a text: it gives its characters and their count.
// String and StringW are such types; containers only need these two accessors.
template <typename T>
concept CTextKey = requires(const T& t) {
	{ t.GetText() };
	{ t.GetLength() } -> std::convertible_to<I64>;
};

// Equality of keys and values: numbers and pointers with ==, texts by length
// and then by pointer identity or identical characters (case-sensitive).
template <typename T> struct TValueCompare {
	static bool Equals(const T& a, const T& b) {
		if constexpr (CTextKey<T>) {
			const I64 n = I64(a.GetLength());
			if (n != I64(b.GetLength()))
				return false;
			const auto* pa = a.GetText();
			const auto* pb = b.GetText();
			if (pa == pb)
				return true;
			if (!pa || !pb)
				return false;
			for (I64 i = 0; i < n; ++i)
				if (pa[i] != pb[i])
					return false;
			return true;
		} else {
			return a == b;
		}
	}
};

// T: element type; INITIAL: elements allocated at construction (0: none until
// the first insertion); STEP: elements added each time the storage is full.
template <typename T, UI32 INITIAL = 0, UI32 STEP = 8> class TArray {
	static_assert(STEP > 0, "an array must grow by at least one element");
	static_assert(TIsRelocatable<T>::value, "TArray moves its elements by bytes; this type must not be moved so");

public:
	static constexpr UI32 NOT_FOUND = 0xFFFFFFFFu;

	TArray() : m_nEntries(0), m_nAllocated(0), m_pEntries(nullptr) {
		if (INITIAL > 0) {
			m_pEntries = static_cast<T*>(MemAlloc(size_t(INITIAL) * sizeof(T)));
			if (m_pEntries)
				m_nAllocated = INITIAL;
		}
	}

	TArray(const TArray& other) : m_nEntries(0), m_nAllocated(0), m_pEntries(nullptr) { *this = other; }

	~TArray() {
		DestroyRange(0, m_nEntries);
		MemFree(m_pData);
	}

	// Room for exactly the source's count; on a failed allocation the array is
	// left as it was.
	TArray& operator=(const TArray& other) {
		if (&other == this)
			return *this;
		T* pNew = nullptr;
		if (other.m_nEntries > 0) {
			pNew = static_cast<T*>(MemAlloc(size_t(other.m_nEntries) * sizeof(T)));
			if (!pNew)
				return *this;
			for (UI32 i = 0; i < other.m_nEntries; ++i)
				new (pNew + i) T(other.m_pEntries[i]);
		}
		DestroyRange(0, m_nEntries);
		MemFree(m_pData);
		m_pEntries = pNew;
		m_nEntries = other.m_nEntries;
		m_nAllocated = other.m_nEntries;
		return *this;
	}

	// Inserts a copy of value before index (clipped to the count). Returns the
	// new element, or null when the storage could not grow (array unchanged).
	T* Insert(UI32 index, const T& value) {
		// The value may be one of our own elements: growing frees the old
		// storage and shifting moves it, so take the copy first.
		if (Holds(&value)) {
			T copy(value);
			return InsertUnaliased(index, copy);
		}
		return InsertUnaliased(index, value);
	}

	T* Add(const T& value) { return Insert(m_nEntries, value); }
	// Appends an element made in place from the arguments: nothing to alias,
	// and the value need not pass through memory first.
	template <typename... Args> T* Emplace(Args&&... args) {
		if (m_nAllocated == m_nEntries && !Grow())
			return nullptr;
		T* pSlot = new (m_pEntries + m_nEntries) T{static_cast<Args&&>(args)...};
		++m_nEntries;
		return pSlot;
	}

	// Room for capacity elements in one step, for a caller that knows how
	// many will come. Never shrinks; false (array unchanged) when the heap
	// refused.
	bool Reserve(UI32 capacity) {
		if (capacity <= m_nAllocated)
			return true;
		size_t bytes;
		if (__builtin_mul_overflow(size_t(capacity), sizeof(T), &bytes))
			return false;
		void* p = MemRealloc(m_pData, bytes);
		if (!p)
			return false;
		m_pData = static_cast<byte*>(p);
		m_nAllocated = capacity;
		return true;
	}

	// Makes the count exactly count: new elements are default-initialised (a
	// plain record holds nothing until written), the ones past it destroyed.
	// For a caller that fills the elements in place. False (array unchanged)
	// when the storage could not grow.
	bool SetCount(UI32 count) {
		if (count <= m_nEntries) {
			RemoveAt(count, m_nEntries - count);
			return true;
		}
		if (!Reserve(count))
			return false;
		for (UI32 i = m_nEntries; i < count; ++i)
			new (m_pEntries + i) T;
		m_nEntries = count;
		return true;
	}

	// Removes count elements from index on (clipped to the end); out-of-range
	// requests do nothing. The storage keeps its size.
	void RemoveAt(UI32 index, UI32 count = 1) {
		if (count == 0 || index >= m_nEntries)
			return;
		if (count > m_nEntries - index)
			count = m_nEntries - index;
		DestroyRange(index, count);
		const UI32 tail = m_nEntries - index - count;
		if (tail > 0)
			MemMove(m_pEntries + index, size_t(m_nAllocated - index) * sizeof(T), m_pEntries + index + count, size_t(tail) * sizeof(T));
		m_nEntries -= count;
	}

	// Destroys every element; the storage is kept.
	void RemoveAll() { RemoveAt(0, m_nEntries); }

	// Index of the first element equal to value, or NOT_FOUND.
	UI32 Find(const T& value) const {
		for (UI32 i = 0; i < m_nEntries; ++i)
			if (TValueCompare<T>::Equals(m_pEntries[i], value))
				return i;
		return NOT_FOUND;
	}

	UI32 GetCount() const { return m_nEntries; }
	UI32 GetCapacity() const { return m_nAllocated; }
	bool IsEmpty() const { return m_nEntries == 0; }

	T& operator[](UI32 i) { return m_pEntries[i]; }
	const T& operator[](UI32 i) const { return m_pEntries[i]; }
	T* GetData() { return m_pEntries; }
	const T* GetData() const { return m_pEntries; }

	T* begin() { return m_pEntries; }
	T* end() { return m_pEntries + m_nEntries; }
	const T* begin() const { return m_pEntries; }
	const T* end() const { return m_pEntries + m_nEntries; }

	UI32 m_nEntries;
	UI32 m_nAllocated;
	union {
		T* m_pEntries;
		byte* m_pData;
	};

private:
	bool Holds(const T* p) const {
		std::less<const T*> less;
		return m_pEntries && !less(p, m_pEntries) && less(p, m_pEntries + m_nEntries);
	}

	// One step more room; false (array unchanged) at the limit or when the
	// heap refused.
	bool Grow() {
		if (m_nAllocated >= 0xFFFFFFF8u || m_nAllocated > 0xFFFFFFFFu - STEP)
			return false;
		return Reserve(m_nAllocated + STEP);
	}

	T* InsertUnaliased(UI32 index, const T& value) {
		if (m_nAllocated < m_nEntries + 1 && !Grow())
			return nullptr;
		if (index > m_nEntries)
			index = m_nEntries;
		if (index < m_nEntries)
			MemMove(m_pEntries + index + 1, size_t(m_nAllocated - index - 1) * sizeof(T), m_pEntries + index, size_t(m_nEntries - index) * sizeof(T));
		T* pSlot = new (m_pEntries + index) T(value);
		++m_nEntries;
		return pSlot;
	}

	void DestroyRange(UI32 index, UI32 count) {
		if constexpr (!std::is_trivially_destructible_v<T>)
			for (UI32 i = 0; i < count; ++i)
				m_pEntries[index + i].~T();
	}
};

} // namespace vorn
