/*
 * KeptDecodes.h: the pixels that PNG files decoded to, kept by the files'
 * bytes for the rest of the process, so that a file read again is copied
 * rather than inflated again. Off unless a program turns it on: a program
 * that starts the game many times in one process (the interface tests)
 * pays for decoding its textures once, not at every start. Each read still
 * gets an image of its own, the same one decoding would give. Thread-safe.
 */
#pragma once

#include "engine/core/Types.h"

#include <memory>
#include <vector>

namespace vorn::kept_decodes {

// A decoded image: RGBA_8888 rows, top first, with no padding.
struct SPixels {
	UI32 m_uiWidth = 0;
	UI32 m_uiHeight = 0;
	std::vector<byte> m_aRGBA;
};

void Enable(bool bEnable);
bool IsEnabled();
// The pixels kept for these file bytes; null when none are.
std::shared_ptr<const SPixels> Find(const void* pBytes, UI32 size);
// Keeps the pixels for the file bytes, unless the kept files and pixels
// would pass the cap.
void Keep(const void* pBytes, UI32 size, SPixels&& pixels);
// Forgets every kept decode.
void Clear();

// The most bytes (files and their pixels) kept at once.
inline constexpr UI32 kMaxKeptBytes = 256u << 20;

} // namespace vorn::kept_decodes
