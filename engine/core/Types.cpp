/*
 * Remembers the first recording thread's id and compares later callers with it.
 */
#include "engine/core/Types.h"

#include <atomic>
#include <thread>

namespace vorn {

namespace {
std::atomic<bool> s_bMainRecorded{false};
std::thread::id s_mainThread;
} // namespace

void RecordMainThread() {
	bool expected = false;
	static std::atomic<bool> s_bClaimed{false};
	if (s_bClaimed.compare_exchange_strong(expected, true)) {
		s_mainThread = std::this_thread::get_id();
		// Released only after the id is written, so an acquire load that sees true also sees the
		// whole id.
		s_bMainRecorded.store(true, std::memory_order_release);
	}
}

bool IsMainThread() {
	if (!s_bMainRecorded.load(std::memory_order_acquire))
		return true;
	return std::this_thread::get_id() == s_mainThread;
}

} // namespace vorn
