/*
 * Prefetch.h: a read-ahead hint for the walks over objects that each live
 * in an allocation of their own (scene children, list entries), where a
 * walk that waits for each object's memory in turn costs a miss an object.
 */
#pragma once

#include <cstdint>

namespace vorn {

// Asks for the cache line holding p. A hint only: nothing is read.
inline void PrefetchLine(const void* p) {
	// GCC drops __builtin_prefetch of an address it has just loaded from an
	// array of pointers, so the instruction is written out where we can.
#if defined(__x86_64__) || defined(__i386__)
	__asm__ volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#elif defined(__aarch64__)
	__asm__ volatile("prfm pldl1keep, %0" : : "Q"(*static_cast<const char*>(p)));
#else
	__builtin_prefetch(p);
#endif
}

// The same for an address that need not lie inside any object, such as a
// field's place in an object that may be of another class.
inline void PrefetchAddress(std::uintptr_t address) { PrefetchLine(reinterpret_cast<const void*>(address)); }

} // namespace vorn
