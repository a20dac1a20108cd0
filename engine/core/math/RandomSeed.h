/*
 * RandomSeed.h: SRandomSeed, the engine's one shared pseudo-random state.
 * The particle system draws from it and the network manager reseeds it when
 * it opens a device, so a draw sequence is reproducible from the seed alone.
 * Main thread only: the state is a plain process-wide record.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

struct SRandomSeed {
	UI32 m_uiSeed = 0;
	UI32 m_uiState = 0;

	// Both words take the value.
	void Reseed(UI32 uiValue) {
		m_uiSeed = uiValue;
		m_uiState = uiValue;
	}
	// The classic linear congruential step; 15 bits, 0 to 0x7FFF.
	UI32 Draw() {
		m_uiState = m_uiState * 214013u + 2531011u;
		return (m_uiState >> 16) & 0x7FFFu;
	}

	// The process-wide state.
	static SRandomSeed& Shared();
};

} // namespace vorn
