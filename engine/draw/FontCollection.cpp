/*
 * Keeps fonts in an array that owns them and finds them by index or name. Add sets the spacing,
 * measures the metrics and stamps index and name before storing the font. CloneScaled sends each
 * copy through the same Add, so a scaled collection is finished in the same way.
 */
#include "engine/draw/FontCollection.h"

namespace vorn {

I32 CFontCollection::Add(const String& name, CFontBase* pFont, I32 iSpacing, bool bDefault) {
	if (!pFont)
		return -1;
	pFont->SetSpacing(Real(iSpacing));
	pFont->MeasureMetrics();
	const I32 index = I32(m_aFonts.GetCount());
	pFont->SetIndex(index);
	pFont->SetName(name);
	if (!m_aFonts.Add(TSmartPtr<CFontBase>(pFont)))
		return -1;
	if (bDefault)
		m_iDefault = index;
	// A second font of the same name is reached by index only.
	if (!m_Names.Find(name, nullptr))
		m_Names.Insert(name, pFont);
	return I32(m_aFonts.GetCount()) - 1;
}

CFontBase* CFontCollection::Find(const String& name) const { return m_Names.Find(name, nullptr); }

I32 CFontCollection::GetIndex(const String& name) const {
	const CFontBase* pFont = Find(name);
	for (UI32 i = 0; pFont && i < m_aFonts.GetCount(); ++i)
		if (m_aFonts[i].Get() == pFont)
			return I32(i);
	// An unknown name and the first font both give 0; Find tells them apart.
	return 0;
}

TSmartPtr<CFontCollection> CFontCollection::CloneScaled(CGenboxCollection* pAtlas, Real fFactor) const {
	TSmartPtr<CFontCollection> spCopy(new CFontCollection());
	for (UI32 i = 0; i < m_aFonts.GetCount(); ++i) {
		TSmartPtr<CFontBase> spFont = m_aFonts[i]->CloneScaled(pAtlas, fFactor);
		// The default follows the font by its source index. A font that yields no clone is left
		// out, and later ones move down.
		if (spFont)
			spCopy->Add(spFont->GetName(), spFont.Get(), I32(spFont->GetSpacing()), I32(i) == m_iDefault);
	}
	return spCopy;
}

DBRef CFontCollection::GetExtensionNode(const DBRef& root, const String& name) const {
	DBRef node = root.FindChild(name);
	// The fallback depends on the named node alone, not on whether that node has an "ios" child.
	if (!node.IsValid())
		node = root.FindChild("all_fonts");
	return node.IsValid() ? node.FindChild("ios") : DBRef();
}

} // namespace vorn
