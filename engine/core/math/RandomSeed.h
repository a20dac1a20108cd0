/*
 * RandomSeed.h: SRandomSeed, the engine's one shared pseudo-random state. The
 * particle system draws from it; the network manager reseeds it when it opens
 * and draws its login-name suffixes from it. A linear congruence, so a given
 * seed replays the same numbers on every platform (tests seed it). Main
 * thread only.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

struct SRandomSeed {
	UI32 m_uiSeed = 0;
	UI32 m_uiState = 0;

	// Both words take the value.
	void Seed(UI32 uiValue) {
		m_uiSeed = uiValue;
		m_uiState = uiValue;
	}
	// One step: a value of 0 to 0x7FFF.
	UI32 Next() {
		m_uiState = m_uiState * 214013u + 2531011u;
		return (m_uiState >> 16) & 0x7FFFu;
	}

	// The process-wide state.
	static SRandomSeed& Get();
};

} // namespace vorn
