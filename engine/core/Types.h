/*
 * Types.h: the engine's fixed-width integer and real names, class-id codes and
 * the main-thread record. Every engine header includes this first.
 * Reference counts and string blocks are main-thread only: debug builds
 * assert it through VORN_ASSERT_MAIN_THREAD. Containers are not asserted: a
 * container guarded by a lock (the thread-safe event queue) is legitimately
 * filled from other threads.
 */
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorn {

typedef std::int8_t I8;
typedef std::uint8_t UI8;
typedef std::int16_t I16;
typedef std::uint16_t UI16;
typedef std::int32_t I32;
typedef std::uint32_t UI32;
typedef std::int64_t I64;
typedef std::uint64_t UI64;
typedef float Real;
typedef float Real32;
typedef unsigned char byte;
typedef unsigned int uint;

// Class ids are four characters stored in file order: "DBNO" is the word
// 0x4F4E4244 when read little-endian.
constexpr UI32 FourCC(const char (&s)[5]) {
	return UI32(UI8(s[0])) | (UI32(UI8(s[1])) << 8) | (UI32(UI8(s[2])) << 16) | (UI32(UI8(s[3])) << 24);
}

// Records the calling thread as the engine's main thread; only the first call counts.
void RecordMainThread();
// True on the recorded main thread, and before any thread was recorded.
bool IsMainThread();

} // namespace vorn

#ifdef NDEBUG
#define VORN_ASSERT_MAIN_THREAD() ((void)0)
#else
#include <cassert>
#define VORN_ASSERT_MAIN_THREAD() assert(::vorn::IsMainThread())
#endif
