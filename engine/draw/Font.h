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
#include "engine/core/text/String.h"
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

	// Frees the buffer that text layout shares between fonts; the engine
	// application calls it when it goes. Layout keeps none yet.
	static void ReleaseSharedBuffer() {}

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
	// Lower-case Latin letters become capitals scaled by fScale on the
	// capitals' baseline, moved down by iOffsetY.
	void MakeSmallCaps(I32 iOffsetY, Real fScale);
	// Every non-image glyph advances by iWidth (0: the widest advance); no
	// spacing and no kerning from then on.
	void SetFixedWidth(I32 iWidth);
	void OffsetGlyphsY(Real fDy);
	// Glyph sizes and line metrics times fFactor; baseline and cap line stay.
	// A factor that is not finite counts as 1.
	void Scale(Real fFactor);
	// A font of the same class over the collection with this font's glyphs
	// and metrics scaled by fFactor.
	TSmartPtr<CFontBase> CloneScaled(CGenboxCollection* pAtlas, Real fFactor) const;
	// Baseline and cap line from the glyph of 'E', the widest digit.
	void MeasureMetrics();

	void SetName(const String& name) { m_Name = name; }
	const String& GetName() const { return m_Name; }
	void SetIndex(I32 iIndex) { m_iIndex = iIndex; }
	I32 GetIndex() const { return m_iIndex; }
	void SetSpacing(Real fSpacing) { m_fSpacing = fSpacing; }
	void SetLineAdvance(Real fAdvance) { m_fLineAdvance = fAdvance; }
	void SetWidestDigit(Real fWidth) { m_fWidestDigit = fWidth; }
	void SetShadowOffset(Real fX, Real fY) {
		m_fShadowOffsetX = fX;
		m_fShadowOffsetY = fY;
	}
	void SetFallback(CFontBase* pFallback) { m_Fallback = pFallback; }

	// Whether the index addresses a main or extended record.
	bool IsValidGlyphIndex(I32 iIndex) const;
	// The record of an index; indices outside their table give main glyph 0
	// (a font without records answers a fresh record).
	const SFontGlyph& GetGlyphRecord(I32 iIndex) const;
	// The glyph a character shows: this font's, else the live fallback's,
	// else this font's glyph 0.
	const SFontGlyph& ResolveGlyph(UI16 uiCode) const;

	// Kerning between text[p] and text[p + 1], times the kerning scale.
	Real GetPairKerning(const char* pszText, I32 p, I32 n) const;
	Real GetPairKerning(const char16_t* pszText, I32 p, I32 n) const;
	// The widest line in unscaled pixels; with bNewlineAsSpace one line.
	Real GetTextWidth(const char* pszText, bool bNewlineAsSpace) const;
	Real GetTextWidth(const char16_t* pszText, bool bNewlineAsSpace) const;
	// The width of the text drawn as '*' (the last character its own with
	// bKeepLast).
	Real GetMaskedTextWidth(const char16_t* pszText, bool bKeepLast) const;
	// Whether every non-space character is missing here and found in the
	// live fallback.
	bool IsFallbackOnly(const char* pszText) const;
	bool IsFallbackOnly(const char16_t* pszText) const;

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
	Real GetShadowOffsetX() const { return m_fShadowOffsetX; }
	Real GetShadowOffsetY() const { return m_fShadowOffsetY; }
	bool IsUppercase() const { return m_bUppercase; }
	bool IsFixedWidth() const { return m_bFixedWidth; }
	CFontBase* GetFallback() const { return m_Fallback.Get(); }

private:
	void ReadExtendedCharacters(CGenboxCollection* pAtlas);
	bool AppendGlyph(const SFontGlyph& glyph);
	template <typename C> Real PairKerning(const C* pszText, I32 p, I32 n) const;
	template <typename C> Real TextWidth(const C* pszText, bool bNewlineAsSpace) const;
	template <typename C> bool FallbackOnly(const C* pszText) const;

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
	Real m_fShadowOffsetX = 2.0f;
	Real m_fShadowOffsetY = 2.0f;
	Real m_fKerningScale = 1.0f;
	I32 m_iIndex = 0;
	bool m_bUppercase = false;
	bool m_bFixedWidth = false;
	TWeakRef<CFontBase> m_Fallback;
	String m_Name;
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
