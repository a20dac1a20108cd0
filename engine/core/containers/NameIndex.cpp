/*
 * Hashes and compares names with ASCII case folded, and keeps positions in an open-addressed table
 * probed linearly. Reserve runs before Place and leaves the table at most half full, so a probe
 * meets an empty slot and ends. Place does not look for duplicates; Append has done so by then.
 */
#include "engine/core/containers/NameIndex.h"

#include "engine/core/object/Memory.h"

#include <cstring>

namespace vorn {

namespace {

inline UI8 Fold(char c) { return (c >= 'A' && c <= 'Z') ? UI8(c - 'A' + 'a') : UI8(c); }

} // namespace

CNameIndex::~CNameIndex() { MemFree(m_pSlots); }

UI32 CNameIndex::HashName(const char* text, I32 length) {
	// FNV-1a over the folded bytes.
	UI32 hash = 2166136261u;
	for (I32 i = 0; i < length; ++i) {
		hash ^= Fold(text[i]);
		hash *= 16777619u;
	}
	return hash;
}

bool CNameIndex::NamesEqual(const String& name, const char* text, I32 length) {
	if (name.GetLength() != length)
		return false;
	const char* p = name.GetText();
	if (!p || !text)
		return length == 0;
	// Names are nearly always spelt alike: the plain compare settles those.
	if (std::memcmp(p, text, size_t(length)) == 0)
		return true;
	for (I32 i = 0; i < length; ++i)
		if (Fold(p[i]) != Fold(text[i]))
			return false;
	return true;
}

bool CNameIndex::Reserve(UI32 count) {
	// Up to this limit count * 2 stays below 2^31, so wanted cannot wrap to 0 and loop for ever.
	// 17 names ask for 34 slots and get 64.
	if (count > 0x3FFFFFFFu)
		return false;
	UI32 wanted = 16;
	while (wanted < count * 2)
		wanted *= 2;
	if (wanted <= m_nSlots)
		return true;
	SSlot* pOld = m_pSlots;
	const UI32 nOld = m_nSlots;
	SSlot* pNew = static_cast<SSlot*>(MemAlloc(size_t(wanted) * sizeof(SSlot)));
	if (!pNew)
		return false;
	for (UI32 i = 0; i < wanted; ++i)
		pNew[i].uiPosition = 0;
	// Place writes through the members and counts each entry again, so the new table and a zero
	// count must stand before the rehash.
	m_pSlots = pNew;
	m_nSlots = wanted;
	m_nUsed = 0;
	if (m_bBuilt)
		for (UI32 i = 0; i < nOld; ++i)
			if (pOld[i].uiPosition != 0)
				Place(pOld[i].uiHash, pOld[i].uiPosition - 1);
	MemFree(pOld);
	return true;
}

void CNameIndex::Place(UI32 hash, UI32 position) {
	UI32 i = hash & (m_nSlots - 1);
	while (m_pSlots[i].uiPosition != 0)
		i = (i + 1) & (m_nSlots - 1);
	m_pSlots[i].uiHash = hash;
	m_pSlots[i].uiPosition = position + 1;
	++m_nUsed;
}

} // namespace vorn
