/*
 * KeptByBytes.h: what a program made from some bytes (a source's tokens, an
 * image's pixels), kept by the whole bytes for the rest of the process, so
 * that the same bytes read again are not worked through again. Keyed by
 * every byte, never by a name or a date: bytes edited on disk are a new key,
 * never a stale hit. What is kept is shared and read only. Thread-safe.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vorn {

template <class T>
class TKeptByBytes {
public:
	// The most that may be kept at once, by the cost each Keep names.
	explicit TKeptByBytes(size_t uiMaxCost) : m_uiMaxCost(uiMaxCost) {}

	// What is kept for these bytes; null when nothing is.
	std::shared_ptr<const T> Find(const void* pBytes, size_t size) const {
		const std::lock_guard<std::mutex> lock(m_Mutex);
		const auto it = m_Kept.find(std::string_view(static_cast<const char*>(pBytes), size));
		return it == m_Kept.end() ? nullptr : it->second;
	}

	// Keeps the value for the bytes unless its cost would pass the cap;
	// bytes already kept keep their first value.
	void Keep(const void* pBytes, size_t size, T&& value, size_t uiCost) {
		const std::lock_guard<std::mutex> lock(m_Mutex);
		if (m_uiCost + uiCost > m_uiMaxCost)
			return;
		auto spValue = std::make_shared<const T>(std::move(value));
		if (m_Kept.emplace(std::string(static_cast<const char*>(pBytes), size), std::move(spValue)).second)
			m_uiCost += uiCost;
	}

	void Clear() {
		const std::lock_guard<std::mutex> lock(m_Mutex);
		m_Kept.clear();
		m_uiCost = 0;
	}

private:
	// Looked up by a view of the bytes: a lookup copies nothing.
	struct SBytesHash {
		using is_transparent = void;
		size_t operator()(std::string_view bytes) const { return std::hash<std::string_view> {}(bytes); }
	};

	mutable std::mutex m_Mutex;
	std::unordered_map<std::string, std::shared_ptr<const T>, SBytesHash, std::equal_to<>> m_Kept;
	size_t m_uiCost = 0;
	const size_t m_uiMaxCost;
};

} // namespace vorn
