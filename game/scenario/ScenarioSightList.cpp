#include "game/scenario/ScenarioSightList.h"

#include "game/scenario/ScenarioUnit.h"

#include <bit>

namespace vorn {

UI32 CScenarioSightTable::FindAnywhere(const CProxyObject* pProxy) const {
	for (UI32 i = 0; i < m_aEntries.GetCount(); ++i)
		if (m_aEntries[i].link.GetProxy() == pProxy)
			return i;
	return NO_SLOT;
}

UI32 CScenarioSightTable::Add(CScenarioUnit* pUnit) {
	if (!m_aEntries.Add(SEntry {TWeakRef<CScenarioUnit>(pUnit), pUnit}))
		return NO_SLOT;
	return m_aEntries.GetCount() - 1;
}

bool CScenarioSightList::GrowBits(UI32 uiSlot) {
	if (uiSlot == CScenarioSightTable::NO_SLOT)
		return false;
	const UI32 from = m_aBits.GetCount();
	if (!m_aBits.SetCount((uiSlot >> 6) + 1))
		return false;
	for (UI32 i = from; i < m_aBits.GetCount(); ++i)
		m_aBits[i] = 0;
	return true;
}

void CScenarioSightList::AddSlots(const UI64* pBits, UI32 uiWords) {
	if (uiWords == 0 || (uiWords > m_aBits.GetCount() && !GrowBits(uiWords * 64 - 1)))
		return;
	UI32 at = m_aSlots.GetCount();
	UI32 added = 0;
	for (UI32 w = 0; w < uiWords; ++w)
		added += UI32(std::popcount(pBits[w] & ~m_aBits[w]));
	if (!m_aSlots.SetCount(at + added))
		return;
	for (UI32 w = 0; w < uiWords; ++w) {
		const UI64 fresh = pBits[w] & ~m_aBits[w];
		m_aBits[w] |= fresh;
		for (UI64 bits = fresh; bits; bits &= bits - 1)
			m_aSlots[at++] = w * 64 + UI32(std::countr_zero(bits));
	}
}

void CScenarioSightList::Clear() {
	for (UI64& word : m_aBits)
		word = 0;
	m_aSlots.RemoveAll();
	m_spTable = nullptr;
}

} // namespace vorn
