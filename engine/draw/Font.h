/*
 * Font.h: CFontBase, the engine's bitmap font: one glyph record per glyph,
 * whose image is an atlas box, plus the image glyphs (extended characters)
 * that the database adds to a font. Concrete fonts are generated classes
 * (engine/draw/fonts) that fill the records and map character codes to them.
 * Glyph records point at their boxes without counting them: the atlas keeps
 * the boxes alive. Fonts are reference counted and belong to the main thread.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/containers/Map.h"
#include "engine/db/DBRef.h"

namespace vorn {

struct SGenbox;
class CGenboxCollection;
class CFontBase;

// One glyph record, in glyph-index order.
struct SFontGlyph {
	enum : UI32 { FLAG_IMAGE = 1, FLAG_ALWAYS_WHITE = 2 };

	SGenbox* m_pBox = nullptr; // not counted; null: the glyph is never drawn
	Real m_fAdvance = 1.0f;    // the pen's step after the glyph
	Real m_fImageScale = 1.0f;
	UI32 m_uiFlags = 0;
	Real m_fWidth = 0, m_fHeight = 0; // the quad as drawn
	Real m_fOffsetX = 0;              // pen to the quad's left edge
	Real m_fOffsetY = 0;              // line top to the quad's top edge
	CFontBase* m_pOwner = nullptr;
};

// One row of a generated glyph table: the code and its metrics in whole
// pixels at the font's size.
struct SFontGlyphRow {
	UI16 uiCode;
	I8 iWidth, iHeight, iOffsetX, iOffsetY, iAdvance;
};

// The bucket of a character code in the extended-character table: djb2 over
// the code's low byte, then its high byte, each a signed byte, then folded.
struct SFontCodeHash {
	static constexpr UI32 BUCKETS = 256;
	static UI32 Bucket(UI16 code) {
		UI32 h = 5381;
		h = h * 33u + UI32(I32(I8(UI8(code & 0xFF))));
		h = h * 33u + UI32(I32(I8(UI8(code >> 8))));
		return HashFold(h) & 0xFF;
	}
};

class CFontBase : public CRefObject {
public:
	// Index of the first extended glyph; own records lie below it.
	static constexpr I32 EXTENDED_BASE = 0xFFFF;

	// Makes the empty records (all fresh) and reads the node's extended
	// characters. When the records cannot be had, or the count could not be
	// addressed below EXTENDED_BASE, the font has none.
	CFontBase(UI32 uiGlyphCount, I32 iPixelSize, CGenboxCollection* pAtlas, DBRef extensionNode);
	~CFontBase() override;

	CFontBase(const CFontBase&) = delete;
	CFontBase& operator=(const CFontBase&) = delete;

	// A new font of the same class over another atlas and node.
	virtual TSmartPtr<CFontBase> Clone(CGenboxCollection* pAtlas, DBRef extensionNode) const = 0;
	// Kerning in whole pixels for (first code << 16 | second code); none here.
	virtual I32 GetKerning(UI32 uiPairKey) const;
	// The extended-character table's answer, or -1.
	virtual I32 GetGlyphIndex(UI16 uiCode) const;

	// Fills record uiIndex; an index without a record is ignored.
	void SetGlyph(UI32 uiIndex, SGenbox* pBox, I32 iWidth, I32 iHeight, I32 iOffsetX, I32 iOffsetY, I32 iAdvance,
				  UI16 uiFlags);
	// What every generated constructor does: binds row i to the box named
	// prefix + decimal code and fills record i from it. Writes nothing when
	// the font holds fewer records than the rows.
	void SetGlyphRows(const SFontGlyphRow* pRows, UI32 nRows, const char* pszPrefix, CGenboxCollection* pAtlas);

	// Lower-case letters take the glyphs of their capitals; kerning pairs fold
	// to capitals from then on.
	void MakeUppercase();

	UI32 GetGlyphCount() const { return m_nGlyphs; }
	const SFontGlyph& GetGlyph(UI32 uiIndex) const { return m_pGlyphs[uiIndex]; }
	UI32 GetExtendedGlyphCount() const { return m_aExtendedGlyphs.GetCount(); }
	const SFontGlyph& GetExtendedGlyph(UI32 uiIndex) const { return m_aExtendedGlyphs[uiIndex]; }
	const DBRef& GetExtensionNode() const { return m_ExtensionNode; }
	Real GetLineHeight() const { return m_fLineHeight; }
	Real GetLineAdvance() const { return m_fLineAdvance; }
	Real GetSpacing() const { return m_fSpacing; }
	Real GetWidestDigit() const { return m_fWidestDigit; }
	Real GetBaseline() const { return m_fBaseline; }
	Real GetCapLine() const { return m_fCapLine; }
	Real GetKerningScale() const { return m_fKerningScale; }
	bool IsUppercase() const { return m_bUppercase; }
	bool IsFixedWidth() const { return m_bFixedWidth; }
	CFontBase* GetFallback() const { return m_Fallback.Get(); }

private:
	void ReadExtendedCharacters(CGenboxCollection* pAtlas);
	bool AppendGlyph(const SFontGlyph& glyph);

	SFontGlyph* m_pGlyphs = nullptr;
	UI32 m_nGlyphs = 0;
	UI32 m_nGlyphCapacity = 0;
	TArray<SFontGlyph> m_aExtendedGlyphs;
	TMap<UI16, I32, SFontCodeHash> m_ExtendedCharacters;
	DBRef m_ExtensionNode;
	Real m_fBaseline = 0;
	Real m_fCapLine = 0;
	Real m_fLineHeight;
	Real m_fSpacing = 0;
	Real m_fWidestDigit = 0;
	Real m_fLineAdvance;
	Real m_fKerningScale = 1.0f;
	bool m_bUppercase = false;
	bool m_bFixedWidth = false;
	TWeakRef<CFontBase> m_Fallback;
};

// The generated font classes by registry name, in the order the font set-up
// compares them (exact, case-sensitive, first match).
typedef TSmartPtr<CFontBase> (*FontDefCreateFn)(CGenboxCollection* pAtlas, DBRef extensionNode);

class CFontDefTable {
public:
	static constexpr UI32 MAX_DEFS = 32;

	// False when the table is full.
	bool Add(const char* pszRegistryName, FontDefCreateFn pfnCreate);
	// A new font of the first class registered under exactly that name, or null.
	TSmartPtr<CFontBase> Create(const char* pszRegistryName, CGenboxCollection* pAtlas, DBRef extensionNode) const;
	UI32 GetCount() const { return m_nDefs; }
	const char* GetName(UI32 uiIndex) const { return uiIndex < m_nDefs ? m_aDefs[uiIndex].pszName : nullptr; }

private:
	struct SDef {
		const char* pszName;
		FontDefCreateFn pfnCreate;
	};
	SDef m_aDefs[MAX_DEFS] = {};
	UI32 m_nDefs = 0;
};

} // namespace vorn
