/*
 * KeptScans.h: the tokens that clean scans of text sources delivered, kept
 * by the sources' bytes for the rest of the process, so that a source run
 * again hands the same tokens to its console without being scanned again.
 * Off unless a program turns it on: a program that starts the game many
 * times in one process (the interface tests) pays for reading its sources
 * once, not at every start. The tokens are the same whatever runs them, so
 * every run still builds its own nodes. Thread-safe.
 */
#pragma once

#include "engine/db/console/Token.h"

#include <memory>
#include <vector>

namespace vorn::kept_scans {

using TTokens = std::vector<SToken>;

void Enable(bool bEnable);
bool IsEnabled();
// The tokens kept for these bytes; null when none are.
std::shared_ptr<const TTokens> Find(const void* pBytes, UI32 size);
// Keeps the tokens for the bytes, unless the kept sources' bytes would pass
// the cap (what a program's sources fill many times over).
void Keep(const void* pBytes, UI32 size, TTokens&& tokens);
// Forgets every kept scan.
void Clear();

// The most bytes of sources kept at once.
inline constexpr UI32 kMaxKeptBytes = 32u << 20;

} // namespace vorn::kept_scans
