/*
 * Memory.h: the engine's memory wrappers. Containers and string blocks
 * allocate only through these. Copies take the destination and its size
 * first and never write past that size.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

void* MemAlloc(size_t size);
// A null pointer allocates.
void* MemRealloc(void* p, size_t size);
void MemFree(void* p);
// Copies min(count, destSize) bytes; returns the number copied.
size_t MemCopy(void* dest, size_t destSize, const void* src, size_t count);
// As MemCopy, for overlapping ranges.
size_t MemMove(void* dest, size_t destSize, const void* src, size_t count);
void MemSet(void* dest, int value, size_t count);

} // namespace vorn
