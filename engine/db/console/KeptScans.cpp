#include "engine/db/console/KeptScans.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vorn::kept_scans {

namespace {

// Looked up by a view of the bytes: a lookup copies no source.
struct SBytesHash {
	using is_transparent = void;
	size_t operator()(std::string_view bytes) const { return std::hash<std::string_view> {}(bytes); }
};

struct SKept {
	std::mutex m_Mutex;
	// Keyed by the whole bytes: a source edited on disk is a new key, never
	// a stale hit.
	std::unordered_map<std::string, std::shared_ptr<const TTokens>, SBytesHash, std::equal_to<>> m_Scans;
	size_t m_uiBytes = 0;
};

std::atomic<bool> s_bEnabled {false};

SKept& Kept() {
	static SKept* s_pKept = new SKept;
	return *s_pKept;
}

} // namespace

void Enable(bool bEnable) { s_bEnabled.store(bEnable, std::memory_order_relaxed); }

bool IsEnabled() { return s_bEnabled.load(std::memory_order_relaxed); }

std::shared_ptr<const TTokens> Find(const void* pBytes, UI32 size) {
	SKept& kept = Kept();
	const std::lock_guard<std::mutex> lock(kept.m_Mutex);
	const auto it = kept.m_Scans.find(std::string_view(static_cast<const char*>(pBytes), size));
	return it == kept.m_Scans.end() ? nullptr : it->second;
}

void Keep(const void* pBytes, UI32 size, TTokens&& tokens) {
	SKept& kept = Kept();
	const std::lock_guard<std::mutex> lock(kept.m_Mutex);
	if (kept.m_uiBytes + size > kMaxKeptBytes)
		return;
	auto spTokens = std::make_shared<const TTokens>(std::move(tokens));
	if (kept.m_Scans.emplace(std::string(static_cast<const char*>(pBytes), size), spTokens).second)
		kept.m_uiBytes += size;
}

void Clear() {
	SKept& kept = Kept();
	const std::lock_guard<std::mutex> lock(kept.m_Mutex);
	kept.m_Scans.clear();
	kept.m_uiBytes = 0;
}

} // namespace vorn::kept_scans
