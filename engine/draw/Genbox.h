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

class CDrawPlate;

// One named box of an atlas page: its pixel size and where it sits on the
// page's texture.
struct SGenbox : public CRefObject {
	String m_Name;
	UI16 m_uiWidth = 0;  // pixels, as stored
	UI16 m_uiHeight = 0; // pixels, as stored
	Real m_fU = 0, m_fV = 0, m_fUWidth = 0, m_fVHeight = 0;
	Real m_fDrawWidth = 0, m_fDrawHeight = 0; // before the batcher's scaling
	UI32 m_uiFlags = 0;
	CDrawPlate* m_pPlate = nullptr; // not counted: the plate outlives its boxes' use

	SGenbox() = default;
	// A fresh count: the loader registers copies of a local record.
	SGenbox(const SGenbox& other)
		: CRefObject(), m_Name(other.m_Name), m_uiWidth(other.m_uiWidth), m_uiHeight(other.m_uiHeight),
		  m_fU(other.m_fU), m_fV(other.m_fV), m_fUWidth(other.m_fUWidth), m_fVHeight(other.m_fVHeight),
		  m_fDrawWidth(other.m_fDrawWidth), m_fDrawHeight(other.m_fDrawHeight), m_uiFlags(other.m_uiFlags),
		  m_pPlate(other.m_pPlate) {}
	SGenbox& operator=(const SGenbox&) = delete;

	// Boxes stored turned a quarter (flag 0x4000 or 0x8000) report their
	// drawn size with width and height exchanged.
	UI32 GetWidth() const { return (m_uiFlags & 0xC000) ? m_uiHeight : m_uiWidth; }
	UI32 GetHeight() const { return (m_uiFlags & 0xC000) ? m_uiWidth : m_uiHeight; }
};

class CGenboxCollection : public CRefObject {
public:
	static constexpr UI32 BUCKETS = 64;

	// Plate keeping on: the batcher walks the kept plates for a flatbox.
	CGenboxCollection() : CGenboxCollection(true) {}
	explicit CGenboxCollection(bool bKeepPlates);
	~CGenboxCollection() override;

	// Registers the box under the name and takes a count on it; false, with
	// nothing stored, when a box of that name (ignoring ASCII case) is there.
	bool Add(const char* pszName, SGenbox* pBox);
	// The box of that name, ignoring ASCII case, or null. Allocates nothing.
	TSmartPtr<SGenbox> Find(const char* pszName) const;
	UI32 GetCount() const { return m_aEntries.GetCount(); }

	// Keeps a count on the plate while plate keeping is on; else nothing.
	void AddPlate(CDrawPlate* pPlate);
	UI32 GetPlateCount() const { return m_aPlates.GetCount(); }
	CDrawPlate* GetPlate(UI32 uiIndex) const { return m_aPlates[uiIndex].Get(); }
	bool KeepsPlates() const { return m_bKeepPlates; }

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
	TArray<TSmartPtr<CDrawPlate>, 0, 8> m_aPlates;
	bool m_bKeepPlates;
};

// The application's collection, which plates load into when given none and
// references resolve in when given none. Held weakly: the application owns it.
void SetDefaultGenboxCollection(CGenboxCollection* pCollection);
CGenboxCollection* GetDefaultGenboxCollection();

// A box named once and found on first use. The found box is counted: it
// outlives its collection, and a reference that goes (a definition freed with
// its database) gives its box back, so an application made twice in one
// process leaves none of the first one's boxes behind.
struct SGenboxRef {
	SGenboxRef() = default;
	explicit SGenboxRef(const String& name) : m_Name(name) {}
	SGenboxRef(const SGenboxRef& other) = default;
	SGenboxRef& operator=(const SGenboxRef& other) = default;
	// A new name: the kept box is forgotten.
	SGenboxRef& operator=(const String& name) {
		m_Name = name;
		m_spBox = nullptr;
		return *this;
	}

	// The kept box, else the box of the name in the collection (the default
	// one when null), kept when found.
	SGenbox* Resolve(CGenboxCollection* pCollection);
	const String& GetName() const { return m_Name; }

	String m_Name;
	TSmartPtr<SGenbox> m_spBox;
};

} // namespace vorn
