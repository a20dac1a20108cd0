#include "engine/draw/Genbox.h"

#include "engine/core/containers/Map.h"
#include "engine/draw/DrawPlate.h"

namespace vorn {

namespace {

constexpr UI32 END = 0x7FFFFFFFu;

UI32 LowerAscii(UI32 c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

bool SameNameIgnoringCase(const char* a, const char* b) {
	for (;; ++a, ++b) {
		if (LowerAscii(UI8(*a)) != LowerAscii(UI8(*b)))
			return false;
		if (!*a)
			return true;
	}
}

} // namespace

namespace {

TWeakRef<CGenboxCollection> s_DefaultCollection;

} // namespace

void SetDefaultGenboxCollection(CGenboxCollection* pCollection) { s_DefaultCollection = pCollection; }

CGenboxCollection* GetDefaultGenboxCollection() { return s_DefaultCollection.Get(); }

CGenboxCollection::CGenboxCollection(bool bKeepPlates) : m_bKeepPlates(bKeepPlates) {
	for (UI32& b : m_auiBuckets)
		b = END;
}

// Plates first, in load order, then the boxes.
CGenboxCollection::~CGenboxCollection() {
	m_aPlates.RemoveAll();
	for (SEntry& e : m_aEntries)
		e.m_pBox->Release();
}

void CGenboxCollection::AddPlate(CDrawPlate* pPlate) {
	if (m_bKeepPlates && pPlate)
		m_aPlates.Add(TSmartPtr<CDrawPlate>(pPlate));
}

UI32 CGenboxCollection::Hash(const char* pszName) {
	UI32 h = 5381;
	for (const char* p = pszName; *p; ++p)
		h = h * 33u + UI32(I32(I8(UI8(LowerAscii(UI8(*p))))));
	return h;
}

// The hash folded, then two slices of the fold mixed into one of 64 buckets:
// names that differ only in case share a bucket.
UI32 CGenboxCollection::Bucket(UI32 uiHash) {
	const UI32 x = HashFold(uiHash);
	return (x & 0x3F) ^ ((x >> 2) & 0x0F);
}

const CGenboxCollection::SEntry* CGenboxCollection::Lookup(const char* pszName) const {
	if (!pszName)
		return nullptr;
	const UI32 hash = Hash(pszName);
	for (UI32 i = m_auiBuckets[Bucket(hash)]; i != END; i = m_aEntries[i].m_uiNext) {
		const SEntry& entry = m_aEntries[i];
		if (entry.m_uiHash == hash && SameNameIgnoringCase(entry.m_Name.GetText(), pszName))
			return &entry;
	}
	return nullptr;
}

bool CGenboxCollection::Add(const char* pszName, SGenbox* pBox) {
	if (!pszName || !pBox || Lookup(pszName))
		return false;
	const UI32 hash = Hash(pszName);
	const UI32 bucket = Bucket(hash);
	// The font plates bring thousands of boxes: doubling the room keeps the
	// copies of the entries linear in their count (the array's own step
	// remains the fallback when the heap refuses).
	if (m_aEntries.GetCount() == m_aEntries.GetCapacity())
		m_aEntries.Reserve(m_aEntries.GetCapacity() * 2);
	if (!m_aEntries.Add(SEntry{String(pszName), hash, pBox, m_auiBuckets[bucket]}))
		return false;
	pBox->AddRef();
	m_auiBuckets[bucket] = m_aEntries.GetCount() - 1;
	return true;
}

TSmartPtr<SGenbox> CGenboxCollection::Find(const char* pszName) const {
	const SEntry* pEntry = Lookup(pszName);
	return TSmartPtr<SGenbox>(pEntry ? pEntry->m_pBox : nullptr);
}

SGenbox* SGenboxRef::Resolve(CGenboxCollection* pCollection) {
	if (m_spBox)
		return m_spBox.Get();
	if (!pCollection)
		pCollection = GetDefaultGenboxCollection();
	if (!pCollection)
		return nullptr;
	m_spBox = pCollection->Find(m_Name.GetText());
	return m_spBox.Get();
}

} // namespace vorn
