/*
 * NameIndex.h: CNameIndex, a hash index over an ordered list of named entries
 * that the owner keeps (a node's children, a parameter list): for each name,
 * compared ignoring ASCII case, the position of its first entry. It holds
 * positions only and asks the owner for the name at a position.
 * The owner builds it once the list is long enough to be worth it, keeps it
 * in step through Append, and calls Invalidate on every other change (an
 * insert, a removal, a rename): positions shift there, and rebuilding on the
 * next lookup costs no more than the change did. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"

namespace vorn {

class CNameIndex {
public:
	// Shorter lists are scanned: the index would cost more than it saves.
	// A style node of 16 to 31 keys, read whole by every control made from
	// it (most keys absent, so a scan goes to the end), is worth indexing.
	static constexpr UI32 MIN_ENTRIES = 16;

	CNameIndex() : m_pSlots(nullptr), m_nSlots(0), m_nUsed(0), m_bBuilt(false) {}
	~CNameIndex();
	CNameIndex(const CNameIndex&) = delete;
	CNameIndex& operator=(const CNameIndex&) = delete;

	// Same for equal names ignoring ASCII case.
	static UI32 HashName(const char* text, I32 length);
	static bool NamesEqual(const String& name, const char* text, I32 length);

	bool IsBuilt() const { return m_bBuilt; }
	// Forgets every position; the slots stay allocated for the rebuild.
	void Invalidate() { m_bBuilt = false; }

	// Indexes the first count entries; nameAt(i) gives the name at i. False
	// (index left unbuilt) when the heap refused the table.
	template <class NameAt> bool Build(UI32 count, NameAt nameAt) {
		m_bBuilt = false;
		m_nUsed = 0;
		if (!Reserve(count))
			return false;
		for (UI32 i = 0; i < m_nSlots; ++i)
			m_pSlots[i].uiPosition = 0;
		m_bBuilt = true;
		for (UI32 i = 0; i < count && m_bBuilt; ++i)
			Append(i, nameAt);
		return m_bBuilt;
	}

	// The entry at position, the last of the list, was just appended: it
	// becomes the first of its name unless an earlier entry holds the name.
	// Nothing while unbuilt.
	template <class NameAt> void Append(UI32 position, NameAt nameAt) {
		if (!m_bBuilt)
			return;
		const String& name = nameAt(position);
		const UI32 hash = HashName(name.GetText(), name.GetLength());
		for (UI32 i = hash & (m_nSlots - 1);; i = (i + 1) & (m_nSlots - 1)) {
			SSlot& slot = m_pSlots[i];
			if (slot.uiPosition == 0) {
				if (!Reserve(m_nUsed + 1)) {
					m_bBuilt = false;
					return;
				}
				// Reserve may have rehashed: find the empty slot again.
				Place(hash, position);
				return;
			}
			if (slot.uiHash == hash && NamesEqual(nameAt(slot.uiPosition - 1), name.GetText(), name.GetLength()))
				return;
		}
	}

	// The position of the first entry named text, or -1. Only while built.
	template <class NameAt> I32 Find(const char* text, I32 length, NameAt nameAt) const {
		const UI32 hash = HashName(text, length);
		for (UI32 i = hash & (m_nSlots - 1);; i = (i + 1) & (m_nSlots - 1)) {
			const SSlot& slot = m_pSlots[i];
			if (slot.uiPosition == 0)
				return -1;
			if (slot.uiHash == hash && NamesEqual(nameAt(slot.uiPosition - 1), text, length))
				return I32(slot.uiPosition - 1);
		}
	}

private:
	struct SSlot {
		UI32 uiHash;
		UI32 uiPosition; // position + 1; 0 marks an empty slot
	};

	// Room for count names at most half full; rehashes what is held.
	bool Reserve(UI32 count);
	void Place(UI32 hash, UI32 position);

	SSlot* m_pSlots;
	UI32 m_nSlots; // a power of two once allocated
	UI32 m_nUsed;
	bool m_bBuilt;
};

} // namespace vorn
