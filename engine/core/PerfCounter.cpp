#include "engine/core/PerfCounter.h"

namespace vorn {

void SPerfCounter::Commit(UI32 newValue) {
	if (m_pHistory) {
		SPerfHistory& h = *m_pHistory;
		if (h.m_uiCount < SPerfHistory::PERF_HISTORY_SIZE)
			h.m_auiValues[h.m_uiCount++] = m_uiValue;
		else
			h.m_auiValues[h.m_uiRingIndex % SPerfHistory::PERF_HISTORY_SIZE] = m_uiValue;
		h.m_uiRingIndex = (h.m_uiRingIndex + 1) % SPerfHistory::PERF_HISTORY_SIZE;
	}
	// An idle frame (0) says nothing about the smallest real load.
	if (m_uiValue != 0 && (m_uiMinimum == 0 || m_uiMinimum > m_uiValue))
		m_uiMinimum = m_uiValue;
	if (m_uiValue > m_uiMaximum)
		m_uiMaximum = m_uiValue;
	m_uiValue = newValue;
}

} // namespace vorn
