/*
 * Thin wrappers over the C heap and byte functions; a copy larger than its destination is cut
 * short, not refused.
 */
#include "engine/core/object/Memory.h"

#include <cstdlib>
#include <cstring>

namespace vorn {

void* MemAlloc(size_t size) { return std::malloc(size); }

void* MemRealloc(void* p, size_t size) { return std::realloc(p, size); }

void MemFree(void* p) { std::free(p); }

size_t MemCopy(void* dest, size_t destSize, const void* src, size_t count) {
	const size_t n = count < destSize ? count : destSize;
	// An empty range may come with null pointers, which memcpy does not accept even for zero
	// bytes.
	if (n)
		std::memcpy(dest, src, n);
	return n;
}

size_t MemMove(void* dest, size_t destSize, const void* src, size_t count) {
	const size_t n = count < destSize ? count : destSize;
	if (n)
		std::memmove(dest, src, n);
	return n;
}

void MemSet(void* dest, int value, size_t count) {
	if (count)
		std::memset(dest, value, count);
}

} // namespace vorn
