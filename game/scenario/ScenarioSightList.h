/*
 * ScenarioSightList.h: what a unit has sighted and whom it takes sightings
 * from. CScenarioSightTable names units once each, by a weak link at a
 * slot: the run state keeps one for every tick's units. A
 * CScenarioSightList holds slots of one table in the order they came, with
 * a bit a slot for membership, so emptying it each tick lets go of nothing
 * but its hold on the table. Slots added as a row of bits are listed only
 * once someone walks the list: a tick's fight mostly asks membership.
 * Slots are only ever added to a table while anyone holds it, so a slot
 * names the same unit for as long as a list does; a unit deleted or
 * destroyed since reads as null. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"

namespace vorn {

class CScenarioUnit;

class CScenarioSightTable : public CRefObject {
public:
	static constexpr UI32 NO_SLOT = 0xFFFFFFFFu;

	UI32 GetCount() const { return m_uiCount; }
	// Null once the unit is deleted or destroyed.
	CScenarioUnit* GetUnit(UI32 uiSlot) const {
		const SEntry& entry = m_aEntries[uiSlot];
		return entry.link.GetProxy()->m_pObject ? entry.pUnit : nullptr;
	}
	// The slot of the unit whose weak record this is, asked first at the
	// hint; NO_SLOT when the table has none.
	UI32 Find(const CProxyObject* pProxy, UI32 uiHint) const {
		if (uiHint < m_aEntries.GetCount() && m_aEntries[uiHint].link.GetProxy() == pProxy)
			return uiHint;
		return FindAnywhere(pProxy);
	}
	// A new slot for a unit the table does not name yet.
	UI32 Add(CScenarioUnit* pUnit);
	// Only while nobody else holds the table.
	void Clear() {
		m_aEntries.RemoveAll();
		m_uiCount = 0;
	}
	// Empty, as Clear leaves it, for a tick that names its units again:
	// until EndRefill, a unit added at the slot it had keeps its entry's
	// weak link, which most of a fight's units do from tick to tick. Only
	// while nobody else holds the table.
	void BeginRefill() { m_uiCount = 0; }
	// Lets go of the entries no unit took again.
	void EndRefill() { m_aEntries.SetCount(m_uiCount); }

private:
	UI32 FindAnywhere(const CProxyObject* pProxy) const;

	struct SEntry {
		TWeakRef<CScenarioUnit> link;
		// Read only while the link's record still holds it.
		CScenarioUnit* pUnit;
	};
	// Entries past the count only between BeginRefill and EndRefill.
	TArray<SEntry> m_aEntries;
	UI32 m_uiCount = 0;
};

// Words of 64 slot bits, the first kept in place: a fight of up to 64
// units reads and writes each list's bits where the list itself lies, and
// a tick's lists are many. There is always at least the first word.
class CScenarioSightWords {
public:
	UI32 GetCount() const { return m_aMore.GetCount() + 1; }
	UI64& operator[](UI32 w) { return w == 0 ? m_uiFirst : m_aMore[w - 1]; }
	UI64 operator[](UI32 w) const { return w == 0 ? m_uiFirst : m_aMore[w - 1]; }
	// False (count unchanged) when the heap refused; at least one word.
	bool SetCount(UI32 uiWords) { return m_aMore.SetCount(uiWords > 1 ? uiWords - 1 : 0); }

private:
	UI64 m_uiFirst = 0;
	TArray<UI64> m_aMore;
};

class CScenarioSightList {
public:
	UI32 GetCount() const { return m_aSlots.GetCount() + m_uiUnlisted; }
	bool IsEmpty() const { return GetCount() == 0; }
	// The unit at that place of the list; null once it is gone.
	CScenarioUnit* Get(UI32 i) const {
		if (m_uiUnlisted)
			ListBits();
		return m_spTable->GetUnit(m_aSlots[i]);
	}
	CScenarioSightTable* GetTable() const { return m_spTable; }
	bool HasSlot(UI32 uiSlot) const {
		const UI32 word = uiSlot >> 6;
		return word < m_aBits.GetCount() && ((m_aBits[word] >> (uiSlot & 63)) & 1u) != 0;
	}
	// Only for an empty list: the table its slots will be of.
	void SetTable(CScenarioSightTable* pTable) { m_spTable = pTable; }
	// At the end, unless the list has it already.
	void AddSlot(UI32 uiSlot) {
		if (m_uiUnlisted)
			ListBits();
		const UI32 word = uiSlot >> 6;
		if (word >= m_aBits.GetCount() && !GrowBits(uiSlot))
			return;
		const UI64 bit = UI64(1) << (uiSlot & 63);
		if (!(m_aBits[word] & bit) && m_aSlots.Emplace(uiSlot))
			m_aBits[word] |= bit;
	}
	// Every slot whose bit is set (uiWords words of 64 slots each), in slot
	// order, that the list lacks.
	void AddSlots(const UI64* pBits, UI32 uiWords);
	// Empty and without a table; the storage stays for the next tick.
	void Clear();

private:
	// Room for the slot's bit; false for NO_SLOT or when the heap refused.
	bool GrowBits(UI32 uiSlot);
	// Appends the unlisted slots in slot order, as AddSlots promised.
	void ListBits() const;
	[[gnu::noinline]] void AddSlotsOfWords(const UI64* pBits, UI32 uiWords);

	TSmartPtr<CScenarioSightTable> m_spTable;
	// Listed slots; then, as members not yet listed, the bits of the last
	// AddSlots (m_uiUnlisted of them), which are all the bits while no slot
	// is listed.
	mutable TArray<UI32> m_aSlots;
	mutable CScenarioSightWords m_aBits;
	mutable CScenarioSightWords m_aUnlisted;
	mutable UI32 m_uiUnlisted = 0;
};

} // namespace vorn
