#include "game/scenario/ScenarioSightList.h"

#include "game/scenario/ScenarioUnit.h"

#include <bit>

namespace vorn {

namespace {

// The set bits of a word by halves, nibbles and bytes: without a popcount
// instruction in the build's target std::popcount is a library call, and
// a pass ends by counting two words of every unit.
UI32 CountBits(UI64 bits) {
	bits -= (bits >> 1) & 0x5555555555555555ull;
	bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
	bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
	return UI32((bits * 0x0101010101010101ull) >> 56);
}

} // namespace

UI32 CScenarioSightTable::FindAnywhere(const CProxyObject* pProxy) const {
	for (UI32 i = 0; i < m_uiCount; ++i)
		if (m_aEntries[i].link.GetProxy() == pProxy)
			return i;
	return NO_SLOT;
}

UI32 CScenarioSightTable::Add(CScenarioUnit* pUnit) {
	if (m_uiCount < m_aEntries.GetCount()) {
		// A link still naming the same live object is the one a new link
		// would be: it shares that object's one weak record.
		SEntry& entry = m_aEntries[m_uiCount];
		if (entry.pUnit != pUnit || entry.link.Get() != pUnit)
			entry = SEntry {TWeakRef<CScenarioUnit>(pUnit), pUnit};
		return m_uiCount++;
	}
	if (!m_aEntries.Add(SEntry {TWeakRef<CScenarioUnit>(pUnit), pUnit}))
		return NO_SLOT;
	m_uiCount = m_aEntries.GetCount();
	return m_uiCount - 1;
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
	// A fight of up to 64 units hands each list one word; the rest is kept
	// out of line so that this case keeps no frame for it.
	if (uiWords == 1 && m_aSlots.IsEmpty() && m_uiUnlisted == 0) {
		const UI32 added = CountBits(pBits[0]);
		if (!m_aSlots.Reserve(added))
			return;
		m_aBits[0] |= pBits[0];
		m_uiUnlisted = added;
		return;
	}
	AddSlotsOfWords(pBits, uiWords);
}

void CScenarioSightList::AddSlotsOfWords(const UI64* pBits, UI32 uiWords) {
	if (uiWords == 0 || (uiWords > m_aBits.GetCount() && !GrowBits(uiWords * 64 - 1)))
		return;
	// An empty list, as every unit's is when a tick's pass hands it its
	// links, holds no bit: they all become its unlisted members, which
	// ListBits then reads from the bits themselves.
	if (m_aSlots.IsEmpty() && m_uiUnlisted == 0) {
		UI32 added = 0;
		for (UI32 w = 0; w < uiWords; ++w)
			added += CountBits(pBits[w]);
		if (!m_aSlots.Reserve(added))
			return;
		for (UI32 w = 0; w < uiWords; ++w)
			m_aBits[w] |= pBits[w];
		m_uiUnlisted = added;
		return;
	}
	if (m_uiUnlisted)
		ListBits();
	if (!m_aUnlisted.SetCount(uiWords))
		return;
	UI32 added = 0;
	for (UI32 w = 0; w < uiWords; ++w) {
		const UI64 fresh = pBits[w] & ~m_aBits[w];
		m_aUnlisted[w] = fresh;
		added += CountBits(fresh);
	}
	// Listing later must not fail where listing now would have.
	if (!m_aSlots.Reserve(m_aSlots.GetCount() + added))
		return;
	for (UI32 w = 0; w < uiWords; ++w)
		m_aBits[w] |= m_aUnlisted[w];
	m_uiUnlisted = added;
}

void CScenarioSightList::ListBits() const {
	UI32 at = m_aSlots.GetCount();
	const UI32 count = m_uiUnlisted;
	m_uiUnlisted = 0;
	// With nothing listed yet every member is unlisted: the bits are the
	// ones to list.
	const CScenarioSightWords& unlisted = at == 0 ? m_aBits : m_aUnlisted;
	// A copy's storage may lack the room reserved: the heap refusing it
	// leaves the members out, as AddSlots would have.
	if (!m_aSlots.SetCount(at + count)) {
		if (at == 0)
			for (UI32 w = 0; w < m_aBits.GetCount(); ++w)
				m_aBits[w] = 0;
		else
			for (UI32 w = 0; w < m_aUnlisted.GetCount(); ++w)
				m_aBits[w] &= ~m_aUnlisted[w];
		return;
	}
	for (UI32 w = 0; w < unlisted.GetCount(); ++w)
		for (UI64 bits = unlisted[w]; bits; bits &= bits - 1)
			m_aSlots[at++] = w * 64 + UI32(std::countr_zero(bits));
}

void CScenarioSightList::Clear() {
	// A word at a time and only where set: a unit's list is a word or two,
	// where a call to fill memory costs more than the words.
	for (UI32 w = 0; w < m_aBits.GetCount(); ++w)
		if (m_aBits[w])
			m_aBits[w] = 0;
	m_aSlots.RemoveAll();
	m_uiUnlisted = 0;
	m_spTable = nullptr;
}

} // namespace vorn
