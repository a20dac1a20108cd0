/*
 * Puts one process-wide store of scanned tokens behind free functions; the switch is only recorded
 * here, and Find and Keep do not consult it, so callers must ask IsEnabled themselves.
 */
#include "engine/db/console/KeptScans.h"

#include "engine/core/containers/KeptByBytes.h"

#include <atomic>
#include <utility>

namespace vorn::kept_scans {

namespace {

std::atomic<bool> s_bEnabled {false};

TKeptByBytes<TTokens>& Kept() {
	// Never deleted, so it stays usable during static destruction at exit.
	static TKeptByBytes<TTokens>* s_pKept = new TKeptByBytes<TTokens>(kMaxKeptBytes);
	return *s_pKept;
}

} // namespace

void Enable(bool bEnable) { s_bEnabled.store(bEnable, std::memory_order_relaxed); }

bool IsEnabled() { return s_bEnabled.load(std::memory_order_relaxed); }

std::shared_ptr<const TTokens> Find(const void* pBytes, UI32 size) { return Kept().Find(pBytes, size); }

void Keep(const void* pBytes, UI32 size, TTokens&& tokens) { Kept().Keep(pBytes, size, std::move(tokens), size); }

void Clear() { Kept().Clear(); }

} // namespace vorn::kept_scans
