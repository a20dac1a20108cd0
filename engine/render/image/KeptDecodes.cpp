/*
 * Forwards to one process-wide TKeptByBytes store; Find and Keep do not consult the enabled flag,
 * so callers must.
 */
#include "engine/render/image/KeptDecodes.h"

#include "engine/core/containers/KeptByBytes.h"

#include <atomic>
#include <utility>

namespace vorn::kept_decodes {

namespace {

std::atomic<bool> s_bEnabled {false};

TKeptByBytes<SPixels>& Kept() {
	// Never deleted, so it stays usable while other statics are destroyed at exit.
	static TKeptByBytes<SPixels>* s_pKept = new TKeptByBytes<SPixels>(kMaxKeptBytes);
	return *s_pKept;
}

} // namespace

void Enable(bool bEnable) { s_bEnabled.store(bEnable, std::memory_order_relaxed); }

bool IsEnabled() { return s_bEnabled.load(std::memory_order_relaxed); }

std::shared_ptr<const SPixels> Find(const void* pBytes, UI32 size) { return Kept().Find(pBytes, size); }

void Keep(const void* pBytes, UI32 size, SPixels&& pixels) {
	// Taken before the move below, which gives the pixels away.
	const size_t cost = size_t(size) + pixels.m_aRGBA.size();
	Kept().Keep(pBytes, size, std::move(pixels), cost);
}

void Clear() { Kept().Clear(); }

} // namespace vorn::kept_decodes
