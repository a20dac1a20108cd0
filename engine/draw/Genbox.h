/*
 * Genbox.h: atlas boxes (SGenbox) and the named set of them that an atlas or
 * the application keeps (CGenboxCollection). Fonts, batchers and the user
 * interface find the images they draw here by name.
 * The collection holds one count on every box it registered; Find hands the
 * caller a counted reference of its own. Names ignore ASCII case. Main
 * thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"

namespace vorn {

// One named box of an atlas page: its pixel size and where it sits on the
// page's texture.
struct SGenbox : public CRefObject {
	String m_Name;
	UI16 m_uiWidth = 0;  // pixels, as stored
	UI16 m_uiHeight = 0; // pixels, as stored
	Real m_fU = 0, m_fV = 0, m_fUWidth = 0, m_fVHeight = 0;
	UI32 m_uiFlags = 0;

	// Boxes stored turned a quarter (flag 0x4000 or 0x8000) report their
	// drawn size with width and height exchanged.
	UI32 GetWidth() const { return (m_uiFlags & 0xC000) ? m_uiHeight : m_uiWidth; }
	UI32 GetHeight() const { return (m_uiFlags & 0xC000) ? m_uiWidth : m_uiHeight; }
};

class CGenboxCollection : public CRefObject {
public:
	static constexpr UI32 BUCKETS = 64;

	CGenboxCollection();
	~CGenboxCollection() override;

	// Registers the box under the name and takes a count on it; false, with
	// nothing stored, when a box of that name (ignoring ASCII case) is there.
	bool Add(const char* pszName, SGenbox* pBox);
	// The box of that name, ignoring ASCII case, or null. Allocates nothing.
	TSmartPtr<SGenbox> Find(const char* pszName) const;
	UI32 GetCount() const { return m_aEntries.GetCount(); }

private:
	struct SEntry {
		String m_Name;
		UI32 m_uiHash;   // of the lower-cased name: most mismatches end here
		SGenbox* m_pBox; // counted
		UI32 m_uiNext;
	};

	// djb2 over the name with ASCII capitals lower-cased.
	static UI32 Hash(const char* pszName);
	static UI32 Bucket(UI32 uiHash);
	const SEntry* Lookup(const char* pszName) const;

	UI32 m_auiBuckets[BUCKETS];
	TArray<SEntry, 256, 64> m_aEntries;
};

} // namespace vorn
