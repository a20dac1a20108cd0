/*
 * Builds and edits the glyph records of a bitmap font and creates fonts by registered name. The
 * constructor makes empty records and reads the database's extended characters into an array of
 * their own; SetGlyphRows then fills the records from a table through SetGlyph. Both kinds share
 * one index range, own records below EXTENDED_BASE and extended ones from it upwards. The
 * extended-character map can also lead to own records, because MakeUppercase enters the letters it
 * appends there.
 */
#include "engine/draw/Font.h"

#include "engine/core/object/Memory.h"
#include "engine/draw/DBDrawPlate.h"
#include "engine/draw/Genbox.h"

#include <cstring>

namespace vorn {

namespace {

// The capital a letter folds to for upper-case fonts and kerning pairs.
UI16 FoldToCapital(UI16 c) {
	if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE))
		return UI16(c - 32);
	if (c >= 0x430 && c <= 0x44F)
		return UI16(c - 0x20);
	// These capitals lie 0x50 lower, not 0x20: 0x451 folds to 0x401.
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
		// The count is read before the append, so the first extended record gets EXTENDED_BASE
		// itself.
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
		// The pen's step follows the drawn width: a box 24 wide with an advance_x of -2 steps 22,
		// and without a box the default width of 10 is used.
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
	// Six covers the five digits of the largest code, 65535, and the terminating zero, so a prefix
	// may have up to 58 characters.
	if (prefixLength + 6 > sizeof(name))
		return;
	std::memcpy(name, pszPrefix, prefixLength);
	for (UI32 i = 0; i < nRows; ++i) {
		const SFontGlyphRow& row = pRows[i];
		char digits[5];
		UI32 n = 0;
		// Digits come out lowest first and are turned round below: code 65 yields '5', '6' and
		// then "65". The n == 0 test gives code 0 its one digit.
		for (UI32 code = row.uiCode; n == 0 || code > 0; code /= 10)
			digits[n++] = char('0' + code % 10);
		for (UI32 k = 0; k < n; ++k)
			name[prefixLength + k] = digits[n - 1 - k];
		name[prefixLength + n] = 0;
		TSmartPtr<SGenbox> box = pAtlas ? pAtlas->Find(name) : nullptr;
		// A row whose box is not found still gets its metrics; only its image is null.
		SetGlyph(i, box.Get(), row.iWidth, row.iHeight, row.iOffsetX, row.iOffsetY, row.iAdvance, 0);
	}
}

bool CFontBase::AppendGlyph(const SFontGlyph& glyph) {
	// The highest own index is EXTENDED_BASE - 1; one more would be taken for an extended glyph.
	if (m_nGlyphs >= UI32(EXTENDED_BASE))
		return false;
	if (m_nGlyphs == m_nGlyphCapacity) {
		const UI32 capacity = m_nGlyphCapacity + 64;
		// The result goes into a local first, so a refusal leaves the table pointer and both
		// counts unchanged. The argument must not refer into the table, which may move here.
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

// Records are copied as they stand, so call this after they are filled: a later change to a
// capital does not reach its lower-case letter.
void CFontBase::MakeUppercase() {
	auto fold = [this](UI16 c) {
		const I32 u = GetGlyphIndex(FoldToCapital(c));
		if (u < 0 || u >= I32(m_nGlyphs))
			return;
		const I32 l = GetGlyphIndex(c);
		// Index 0 counts as having no glyph. A letter that the extended table already maps, such
		// as one with an image glyph, keeps its entry.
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

bool CFontDefTable::Add(const char* pszRegistryName, FontDefCreateFn pfnCreate) {
	if (m_nDefs >= MAX_DEFS || !pszRegistryName || !pfnCreate)
		return false;
	// Only the pointer to the name is stored, so the string must outlive the table. A repeated
	// name takes a slot, but Create stops at the first match.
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
