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

// Counting is all these add; GCC takes the malloc/free pair in one unit for a
// mismatch with new/delete, which it is not.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
	++g_nAllocations;
	if (void* p = std::malloc(size ? size : 1))
		return p;
	throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
