/*
 * PerfCounter.h: SPerfCounter, the per-frame statistic that the render device,
 * the 2D batcher and the world keep for their counts (draw calls, primitives,
 * objects rendered). The owner counts during a frame and commits at its end.
 * The optional history is owned by the caller and must outlive the counter's use of it.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

// The last PERF_HISTORY_SIZE committed values, oldest overwritten first.
struct SPerfHistory {
	enum { PERF_HISTORY_SIZE = 20 };

	UI32 m_auiValues[PERF_HISTORY_SIZE] = {};
	UI32 m_uiRingIndex = 0;
	UI32 m_uiCount = 0;
};

struct SPerfCounter {
	// The count of the current frame.
	UI32 m_uiValue = 0;
	// The smallest non-zero value committed so far; 0 while there was none.
	UI32 m_uiMinimum = 0;
	UI32 m_uiMaximum = 0;
	SPerfHistory* m_pHistory = nullptr;

	void Increment() { ++m_uiValue; }
	void Add(UI32 n) { m_uiValue += n; }
	// Ends a sampling period and starts the next one at newValue.
	void Commit(UI32 newValue);
};

} // namespace vorn
