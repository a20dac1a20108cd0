/*
 * AllocationCounter.h: counts the program's heap allocations, so a benchmark
 * can show that its measured loop allocates nothing. It replaces the global
 * operator new and delete: include it in the one source of a benchmark
 * program, never in a library.
 */
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

inline std::atomic<size_t> g_nAllocations{0};

// The engine's containers and strings allocate through malloc (MemAlloc),
// not operator new: a benchmark that must show that its loop allocates
// nothing through them either defines VORN_COUNT_MALLOC before including
// this, and then every malloc, calloc and realloc counts (glibc's own entry
// points do the work).
#ifdef VORN_COUNT_MALLOC
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* malloc(size_t size) {
	++g_nAllocations;
	return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
	++g_nAllocations;
	return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
	++g_nAllocations;
	return __libc_realloc(p, size);
}
}
#endif

// Counting is all these add; GCC takes the malloc/free pair in one unit for a
// mismatch with new/delete, which it is not.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
#ifndef VORN_COUNT_MALLOC
	++g_nAllocations;
#endif
	if (void* p = std::malloc(size ? size : 1))
		return p;
	throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
