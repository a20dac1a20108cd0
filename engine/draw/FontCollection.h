/*
 * FontCollection.h: CFontCollection, the named and indexed fonts the batcher
 * selects by index and styles name; adding a font finishes it (metrics,
 * index, name). CAppFonts is the application's collection.
 * The fonts array holds the only counted reference to each font; the name
 * map points at them uncounted. Names ignore ASCII case; the first font of a
 * name keeps it. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "engine/draw/Font.h"

namespace vorn {

class CGenboxCollection;

class CFontCollection : public CRefObject {
public:
	CFontCollection() = default;
	~CFontCollection() override = default;
	CFontCollection(const CFontCollection&) = delete;
	CFontCollection& operator=(const CFontCollection&) = delete;

	// The node of a definition's extended characters: root.<name>.ios, else
	// root.all_fonts.ios; null when neither exists.
	virtual DBRef GetExtensionNode(const DBRef& root, const String& name) const;

	// Finishes the font and appends it; its index, or -1 for a null font.
	I32 Add(const String& name, CFontBase* pFont, I32 iSpacing, bool bDefault);
	CFontBase* Find(const String& name) const;
	// The index of the font of that name; 0 (the first font) when unknown.
	I32 GetIndex(const String& name) const;
	// Every font cloned at fFactor over the collection, in index order.
	TSmartPtr<CFontCollection> CloneScaled(CGenboxCollection* pAtlas, Real fFactor) const;

	UI32 GetCount() const { return m_aFonts.GetCount(); }
	CFontBase* GetFont(UI32 uiIndex) const { return uiIndex < m_aFonts.GetCount() ? m_aFonts[uiIndex].Get() : nullptr; }
	I32 GetDefaultIndex() const { return m_iDefault; }

private:
	TArray<TSmartPtr<CFontBase>, 0, 8> m_aFonts;
	TMap<String, CFontBase*, TStdHashString<6, true>, TStdAllocator<256, 64>, TValueCompareIgnoreCase<String>> m_Names;
	I32 m_iDefault = 0;
};

// The application's fonts, filled once by the game's font set-up.
class CAppFonts : public CFontCollection {};

} // namespace vorn
