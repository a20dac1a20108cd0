/*
 * Finds a picture by a linear search over names and returns a copy, marking the entry as asked
 * for; a miss loads it and stores even an empty result.
 */
#include "game/ui/controls/UIPictureCache.h"

namespace vorn {

SUIImage CUIPictureCache::Get(const String& name) {
	if (name.IsEmpty())
		return SUIImage();
	for (UI32 i = 0; i < m_aEntries.GetCount(); ++i) {
		SEntry& entry = m_aEntries[i];
		if (entry.m_Name.Equals(name)) {
			entry.m_bAsked = true;
			return entry.m_Image;
		}
	}
	SEntry entry;
	entry.m_Name = name;
	entry.m_Image.SetFromName(name, SUIImage());
	m_aEntries.Add(entry);
	return entry.m_Image;
}

void CUIPictureCache::Sweep() {
	// Backwards, so that a removal does not move an entry still to be visited.
	for (UI32 i = m_aEntries.GetCount(); i-- > 0;) {
		if (!m_aEntries[i].m_bAsked)
			m_aEntries.RemoveAt(i);
		else
			m_aEntries[i].m_bAsked = false;
	}
}

} // namespace vorn
