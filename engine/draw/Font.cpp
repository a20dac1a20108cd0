#include "engine/draw/Font.h"

#include "engine/core/object/Memory.h"
#include "engine/draw/DBDrawPlate.h"
#include "engine/draw/Genbox.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace vorn {

namespace {

// The capital a letter folds to for upper-case fonts and kerning pairs.
UI16 FoldToCapital(UI16 c) {
	if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE))
		return UI16(c - 32);
	if (c >= 0x430 && c <= 0x44F)
		return UI16(c - 0x20);
	if (c >= 0x450 && c <= 0x45F)
		return UI16(c - 0x50);
	return c;
}

} // namespace

CFontBase::CFontBase(UI32 uiGlyphCount, I32 iPixelSize, CGenboxCollection* pAtlas, DBRef extensionNode)
	: m_ExtensionNode(extensionNode), m_fLineHeight(Real(iPixelSize)), m_fLineAdvance(Real(iPixelSize)) {
	// Own records are addressed below EXTENDED_BASE; a larger count could not
	// be drawn, so it is treated as records that could not be had.
	if (uiGlyphCount > 0 && uiGlyphCount <= UI32(EXTENDED_BASE)) {
		m_pGlyphs = static_cast<SFontGlyph*>(MemAlloc(size_t(uiGlyphCount) * sizeof(SFontGlyph)));
		if (m_pGlyphs) {
			for (UI32 i = 0; i < uiGlyphCount; ++i)
				new (m_pGlyphs + i) SFontGlyph();
			m_nGlyphs = m_nGlyphCapacity = uiGlyphCount;
		}
	}
	ReadExtendedCharacters(pAtlas);
}

CFontBase::~CFontBase() { MemFree(m_pGlyphs); }

void CFontBase::ReadExtendedCharacters(CGenboxCollection* pAtlas) {
	if (!m_ExtensionNode)
		return;
	const I32 nChildren = m_ExtensionNode.GetChildCount();
	for (I32 i = 0; i < nChildren; ++i) {
		DBRef child = m_ExtensionNode.GetChild(i);
		if (!IsKindOf(child.Get(), &CDBFontExtendedCharacter::s_ClassDesc))
			continue;
		const I32 index = EXTENDED_BASE + I32(m_aExtendedGlyphs.GetCount());
		if (!m_aExtendedGlyphs.Add(SFontGlyph()))
			return;
		const UI16 code = UI16(child.GetUI32("id", 0) & 0xFFFF);
		// The first definition of a code wins; a later one keeps a fresh record.
		if (m_ExtendedCharacters.Find(code, -1) != -1)
			continue;
		m_ExtendedCharacters.Insert(code, index);
		SFontGlyph& glyph = m_aExtendedGlyphs[m_aExtendedGlyphs.GetCount() - 1];
		static const String s_Empty;
		TSmartPtr<SGenbox> box = pAtlas ? pAtlas->Find(child.GetString("box", s_Empty).GetText()) : nullptr;
		glyph.m_pBox = box.Get();
		glyph.m_uiFlags = child.GetBool("always_white", false) ? SFontGlyph::FLAG_IMAGE | SFontGlyph::FLAG_ALWAYS_WHITE
															   : SFontGlyph::FLAG_IMAGE;
		glyph.m_fWidth = box ? Real(box->GetWidth()) : 10.0f;
		glyph.m_fHeight = box ? Real(box->GetHeight()) : 10.0f;
		const Vec2f offset = child.GetVec2("offset", Vec2f(0, 0));
		glyph.m_fOffsetX = offset.x;
		glyph.m_fOffsetY = offset.y;
		glyph.m_fAdvance = glyph.m_fWidth + child.GetReal("advance_x", 0);
		glyph.m_pOwner = this;
	}
}

I32 CFontBase::GetKerning(UI32) const { return 0; }

I32 CFontBase::GetGlyphIndex(UI16 uiCode) const { return m_ExtendedCharacters.Find(uiCode, -1); }

void CFontBase::SetGlyph(UI32 uiIndex, SGenbox* pBox, I32 iWidth, I32 iHeight, I32 iOffsetX, I32 iOffsetY,
						 I32 iAdvance, UI16 uiFlags) {
	if (uiIndex >= m_nGlyphs)
		return;
	SFontGlyph& glyph = m_pGlyphs[uiIndex];
	glyph.m_pBox = pBox;
	glyph.m_fAdvance = Real(iAdvance);
	glyph.m_fWidth = Real(iWidth);
	glyph.m_fHeight = Real(iHeight);
	glyph.m_fOffsetX = Real(iOffsetX);
	glyph.m_fOffsetY = Real(iOffsetY);
	glyph.m_uiFlags = uiFlags;
	glyph.m_pOwner = this;
}

void CFontBase::SetGlyphRows(const SFontGlyphRow* pRows, UI32 nRows, const char* pszPrefix,
							 CGenboxCollection* pAtlas) {
	if (m_nGlyphs < nRows)
		return;
	// The prefix and five decimal digits: entry names never need the heap.
	char name[64];
	const size_t prefixLength = std::strlen(pszPrefix);
	if (prefixLength + 6 > sizeof(name))
		return;
	std::memcpy(name, pszPrefix, prefixLength);
	for (UI32 i = 0; i < nRows; ++i) {
		const SFontGlyphRow& row = pRows[i];
		char digits[5];
		UI32 n = 0;
		for (UI32 code = row.uiCode; n == 0 || code > 0; code /= 10)
			digits[n++] = char('0' + code % 10);
		for (UI32 k = 0; k < n; ++k)
			name[prefixLength + k] = digits[n - 1 - k];
		name[prefixLength + n] = 0;
		TSmartPtr<SGenbox> box = pAtlas ? pAtlas->Find(name) : nullptr;
		SetGlyph(i, box.Get(), row.iWidth, row.iHeight, row.iOffsetX, row.iOffsetY, row.iAdvance, 0);
	}
}

bool CFontBase::AppendGlyph(const SFontGlyph& glyph) {
	if (m_nGlyphs >= UI32(EXTENDED_BASE))
		return false;
	if (m_nGlyphs == m_nGlyphCapacity) {
		const UI32 capacity = m_nGlyphCapacity + 64;
		void* p = MemRealloc(m_pGlyphs, size_t(capacity) * sizeof(SFontGlyph));
		if (!p)
			return false;
		m_pGlyphs = static_cast<SFontGlyph*>(p);
		m_nGlyphCapacity = capacity;
	}
	new (m_pGlyphs + m_nGlyphs) SFontGlyph(glyph);
	++m_nGlyphs;
	return true;
}

void CFontBase::MakeUppercase() {
	auto fold = [this](UI16 c) {
		const I32 u = GetGlyphIndex(FoldToCapital(c));
		if (u < 0 || u >= I32(m_nGlyphs))
			return;
		const I32 l = GetGlyphIndex(c);
		if (l < 1 || l >= I32(m_nGlyphs)) {
			// The record is copied before the append may move the table.
			const SFontGlyph capital = m_pGlyphs[u];
			if (m_ExtendedCharacters.Find(c, -1) == -1 && AppendGlyph(capital))
				m_ExtendedCharacters.Insert(c, I32(m_nGlyphs - 1));
		} else if (l != u) {
			m_pGlyphs[l] = m_pGlyphs[u];
		}
	};
	for (UI16 c = 'a'; c <= 'z'; ++c)
		fold(c);
	for (UI16 c = 0xE0; c <= 0xFF; ++c)
		fold(c);
	for (UI16 c = 0x400; c <= 0x4FF; ++c)
		fold(c);
	m_bUppercase = true;
}

bool CFontBase::IsValidGlyphIndex(I32 iIndex) const {
	if (iIndex >= 0 && iIndex < EXTENDED_BASE)
		return UI32(iIndex) < m_nGlyphs;
	return iIndex >= EXTENDED_BASE && UI32(iIndex - EXTENDED_BASE) < m_aExtendedGlyphs.GetCount();
}

const SFontGlyph& CFontBase::GetGlyphRecord(I32 iIndex) const {
	if (iIndex >= EXTENDED_BASE && UI32(iIndex - EXTENDED_BASE) < m_aExtendedGlyphs.GetCount())
		return m_aExtendedGlyphs[UI32(iIndex - EXTENDED_BASE)];
	if (iIndex >= 0 && UI32(iIndex) < m_nGlyphs)
		return m_pGlyphs[iIndex];
	static const SFontGlyph s_Fresh;
	return m_nGlyphs ? m_pGlyphs[0] : s_Fresh;
}

const SFontGlyph& CFontBase::ResolveGlyph(UI16 uiCode) const {
	const I32 i = GetGlyphIndex(uiCode);
	if (i < 0) {
		if (const CFontBase* pFallback = m_Fallback.Get()) {
			const I32 j = pFallback->GetGlyphIndex(uiCode);
			if (j >= 0)
				return pFallback->GetGlyphRecord(j);
		}
	}
	return GetGlyphRecord(i < 0 ? 0 : i);
}

template <typename C> Real CFontBase::PairKerning(const C* pszText, I32 p, I32 n) const {
	if (!pszText || p < 0 || p >= n - 1 || m_bFixedWidth)
		return 0;
	// Single-byte text is read as unsigned codes 0..255.
	UI16 a = UI16(std::make_unsigned_t<C>(pszText[p]));
	UI16 b = UI16(std::make_unsigned_t<C>(pszText[p + 1]));
	if (m_bUppercase) {
		a = FoldToCapital(a);
		b = FoldToCapital(b);
	}
	return Real(GetKerning(UI32(a) << 16 | b)) * m_fKerningScale;
}

Real CFontBase::GetPairKerning(const char* pszText, I32 p, I32 n) const { return PairKerning(pszText, p, n); }
Real CFontBase::GetPairKerning(const char16_t* pszText, I32 p, I32 n) const { return PairKerning(pszText, p, n); }

template <typename C> Real CFontBase::TextWidth(const C* pszText, bool bNewlineAsSpace) const {
	if (!pszText)
		return 0;
	I32 n = 0;
	while (pszText[n])
		++n;
	Real widest = 0, line = 0;
	for (I32 i = 0; i < n; ++i) {
		UI16 code = UI16(std::make_unsigned_t<C>(pszText[i]));
		if (code == 0xAD)
			continue; // a soft hyphen shows only where a line breaks
		if (code == 10) {
			if (!bNewlineAsSpace) {
				widest = line > widest ? line : widest;
				line = 0;
				continue;
			}
			code = 32;
		}
		const SFontGlyph& glyph = ResolveGlyph(code);
		if (i == n - 1) {
			line += glyph.m_fWidth;
			break;
		}
		const CFontBase* pOwner = glyph.m_pOwner ? glyph.m_pOwner : this;
		line += glyph.m_fAdvance + pOwner->PairKerning(pszText, i, n) + pOwner->m_fSpacing;
	}
	return line > widest ? line : widest;
}

Real CFontBase::GetTextWidth(const char* pszText, bool bNewlineAsSpace) const {
	return TextWidth(pszText, bNewlineAsSpace);
}
Real CFontBase::GetTextWidth(const char16_t* pszText, bool bNewlineAsSpace) const {
	return TextWidth(pszText, bNewlineAsSpace);
}

Real CFontBase::GetMaskedTextWidth(const char16_t* pszText, bool bKeepLast) const {
	if (!pszText || !pszText[0])
		return 0;
	I32 n = 0;
	while (pszText[n])
		++n;
	const Real star = ResolveGlyph('*').m_fAdvance;
	return star * Real(n - 1) + (bKeepLast ? ResolveGlyph(pszText[n - 1]).m_fWidth : star);
}

template <typename C> bool CFontBase::FallbackOnly(const C* pszText) const {
	const CFontBase* pFallback = m_Fallback.Get();
	if (!pFallback)
		return false;
	for (const C* p = pszText; p && *p; ++p) {
		const UI16 code = UI16(std::make_unsigned_t<C>(*p));
		if (code == 32)
			continue;
		if (GetGlyphIndex(code) >= 0 || pFallback->GetGlyphIndex(code) < 0 || pFallback == this)
			return false;
	}
	return true;
}

bool CFontBase::IsFallbackOnly(const char* pszText) const { return FallbackOnly(pszText); }
bool CFontBase::IsFallbackOnly(const char16_t* pszText) const { return FallbackOnly(pszText); }

void CFontBase::MeasureMetrics() {
	for (UI16 c = '0'; c <= '9'; ++c) {
		const Real w = ResolveGlyph(c).m_fWidth;
		m_fWidestDigit = w > m_fWidestDigit ? w : m_fWidestDigit;
	}
	const SFontGlyph& e = ResolveGlyph('E');
	m_fBaseline = e.m_fOffsetY + e.m_fHeight;
	m_fCapLine = e.m_fOffsetY;
}

namespace {

void ScaleGlyph(SFontGlyph& glyph, Real s) {
	glyph.m_fWidth *= s;
	glyph.m_fHeight *= s;
	glyph.m_fOffsetX *= s;
	glyph.m_fOffsetY *= s;
	glyph.m_fAdvance *= s;
}

Real FiniteOrOne(Real f) { return std::isfinite(f) ? f : 1.0f; }

} // namespace

void CFontBase::Scale(Real fFactor) {
	const Real s = FiniteOrOne(fFactor);
	for (UI32 i = 0; i < m_nGlyphs; ++i) {
		SFontGlyph& glyph = m_pGlyphs[i];
		if (glyph.m_uiFlags & SFontGlyph::FLAG_IMAGE)
			glyph.m_fImageScale *= s;
		else if (glyph.m_pBox)
			ScaleGlyph(glyph, s);
	}
	m_fLineHeight *= s;
	m_fSpacing *= s;
	m_fWidestDigit *= s;
	m_fLineAdvance *= s;
	m_fShadowOffsetX *= s;
	m_fShadowOffsetY *= s;
	m_fKerningScale *= s;
}

void CFontBase::MakeSmallCaps(I32 iOffsetY, Real fScale) {
	const Real s = FiniteOrOne(fScale);
	auto shrink = [this, iOffsetY, s](UI16 c, I32 lowest) {
		const I32 l = GetGlyphIndex(c);
		if (l < lowest || l >= I32(m_nGlyphs))
			return;
		const I32 u = GetGlyphIndex(FoldToCapital(c));
		if (u < 0 || u >= I32(m_nGlyphs))
			return;
		const SFontGlyph capital = m_pGlyphs[u];
		SFontGlyph& glyph = m_pGlyphs[l];
		glyph = capital;
		if (glyph.m_pBox)
			ScaleGlyph(glyph, s);
		glyph.m_fOffsetY = (capital.m_fOffsetY + capital.m_fHeight) - glyph.m_fHeight + Real(iOffsetY);
	};
	for (UI16 c = 'a'; c <= 'z'; ++c)
		shrink(c, 0);
	for (UI16 c = 0xE0; c <= 0xFF; ++c)
		shrink(c, 1);
	m_bUppercase = true;
}

void CFontBase::SetFixedWidth(I32 iWidth) {
	if (m_nGlyphs == 0)
		return;
	Real cell = Real(iWidth);
	if (iWidth <= 0) {
		cell = 0;
		for (UI32 i = 0; i < m_nGlyphs; ++i)
			if (!(m_pGlyphs[i].m_uiFlags & SFontGlyph::FLAG_IMAGE) && m_pGlyphs[i].m_fAdvance > cell)
				cell = m_pGlyphs[i].m_fAdvance;
	}
	for (UI32 i = 0; i < m_nGlyphs; ++i) {
		if (m_pGlyphs[i].m_uiFlags & SFontGlyph::FLAG_IMAGE)
			continue;
		m_pGlyphs[i].m_fAdvance = cell;
		m_pGlyphs[i].m_fOffsetX = 0;
	}
	m_fSpacing = 0;
	m_fWidestDigit = cell;
	m_bFixedWidth = true;
}

void CFontBase::OffsetGlyphsY(Real fDy) {
	for (UI32 i = 0; i < m_nGlyphs; ++i)
		m_pGlyphs[i].m_fOffsetY += fDy;
}

TSmartPtr<CFontBase> CFontBase::CloneScaled(CGenboxCollection* pAtlas, Real fFactor) const {
	TSmartPtr<CFontBase> spCopy = Clone(pAtlas, m_ExtensionNode);
	if (!spCopy)
		return spCopy;
	const Real s = FiniteOrOne(fFactor);
	CFontBase& c = *spCopy;
	c.m_fBaseline = m_fBaseline * s;
	c.m_fLineHeight = m_fLineHeight * s;
	SFontGlyph* pTable = m_nGlyphs ? static_cast<SFontGlyph*>(MemAlloc(size_t(m_nGlyphs) * sizeof(SFontGlyph))) : nullptr;
	if (m_nGlyphs && !pTable)
		return TSmartPtr<CFontBase>();
	for (UI32 i = 0; i < m_nGlyphs; ++i) {
		SFontGlyph* pGlyph = new (pTable + i) SFontGlyph(m_pGlyphs[i]);
		if (pGlyph->m_pBox)
			ScaleGlyph(*pGlyph, s);
		pGlyph->m_pOwner = &c;
	}
	MemFree(c.m_pGlyphs);
	c.m_pGlyphs = pTable;
	c.m_nGlyphs = c.m_nGlyphCapacity = m_nGlyphs;
	c.m_fSpacing = m_fSpacing * s;
	c.m_fWidestDigit = m_fWidestDigit * s;
	c.m_fLineAdvance = m_fLineAdvance * s;
	c.m_fShadowOffsetX = m_fShadowOffsetX * s;
	c.m_fShadowOffsetY = m_fShadowOffsetY * s;
	c.m_fKerningScale = m_fKerningScale * s;
	c.m_iIndex = m_iIndex;
	c.m_bUppercase = m_bUppercase;
	c.m_bFixedWidth = m_bFixedWidth;
	c.m_Fallback = m_Fallback;
	c.m_Name = m_Name;
	return spCopy;
}

bool CFontDefTable::Add(const char* pszRegistryName, FontDefCreateFn pfnCreate) {
	if (m_nDefs >= MAX_DEFS || !pszRegistryName || !pfnCreate)
		return false;
	m_aDefs[m_nDefs++] = SDef{pszRegistryName, pfnCreate};
	return true;
}

TSmartPtr<CFontBase> CFontDefTable::Create(const char* pszRegistryName, CGenboxCollection* pAtlas,
										   DBRef extensionNode) const {
	if (!pszRegistryName)
		return nullptr;
	for (UI32 i = 0; i < m_nDefs; ++i)
		if (std::strcmp(m_aDefs[i].pszName, pszRegistryName) == 0)
			return m_aDefs[i].pfnCreate(pAtlas, extensionNode);
	return nullptr;
}

} // namespace vorn
