/*
 * Helpers that reduce glyph tables to numbers and text, and that build fonts for measuring. The
 * table functions work on the raw rows alone, while PlaceLine and MakeMeasuredFont go through real
 * fonts. They assert nothing themselves: results go back to the tests, which compare them with
 * authored values.
 */
#include "tests/draw/GlyphTableChecks.h"

#include "game/draw/FontSetup.h"
#include "tests/draw/FontFixtures.h"

#include <algorithm>

namespace vorn::test {

namespace {

// Valid for columns 0 to 4 only; the index isn't checked.
int Column(const SFontGlyphRow& r, int column) {
	const int values[5] = {r.iWidth, r.iHeight, r.iOffsetX, r.iOffsetY, r.iAdvance};
	return values[column];
}

} // namespace

// The cast matters where char is signed: 0xC0 would otherwise read as -64 and never equal the
// code. Code 0 is never found, since it ends the string.
bool IsIn(const char* pszSet, int code) {
	for (const char* p = pszSet; *p; ++p)
		if (UI8(*p) == code)
			return true;
	return false;
}

// Needs at least one row, because row 0 answers for a missing code. When a code occurs twice, the
// first row wins.
const SFontGlyphRow& SGlyphTable::Row(UI16 code) const {
	for (UI32 i = 0; i < nRows; ++i)
		if (pRows[i].uiCode == code)
			return pRows[i];
	return pRows[0];
}

std::vector<int> SummaryRow(const SGlyphTable& table, int size) {
	const std::pair<int, int> tallest = ColumnRange(table, 1), advance = ColumnRange(table, 4);
	int digitLo = 1000, digitHi = -1000;
	for (UI16 c = '0'; c <= '9'; ++c)
		digitLo = std::min(digitLo, int(table.Row(c).iAdvance)), digitHi = std::max(digitHi, int(table.Row(c).iAdvance));
	return {size,
			int(table.nRows),
			table.Row(' ').iAdvance,
			digitLo,
			digitHi,
			table.Row('H').iOffsetY,
			table.Bottom('H'),
			table.Row('x').iOffsetY,
			table.Bottom('p'),
			tallest.second,
			advance.second};
}

// Each telling row needs eight numbers, the first a valid row index. The last is compared with a
// fixed 0, so a telling row with other flags always counts as a mismatch.
std::string TellingMismatches(const SGlyphTable& table, const TellingRows& telling) {
	std::string out;
	for (const std::vector<int>& t : telling) {
		const SFontGlyphRow& r = table.pRows[t[0]];
		const std::vector<int> actual = {t[0], r.uiCode, r.iWidth, r.iHeight, r.iOffsetX, r.iOffsetY, r.iAdvance, 0};
		if (actual != t) {
			out += "row " + std::to_string(t[0]) + ":";
			for (int v : actual)
				out += " " + std::to_string(v);
			out += "\n";
		}
	}
	return out;
}

// An empty table gives back the starting values, 1000 and -1000.
std::pair<int, int> ColumnRange(const SGlyphTable& table, int column) {
	std::pair<int, int> range(1000, -1000);
	for (UI32 i = 0; i < table.nRows; ++i) {
		range.first = std::min(range.first, Column(table.pRows[i], column));
		range.second = std::max(range.second, Column(table.pRows[i], column));
	}
	return range;
}

SBoldCounts CompareBold(const SGlyphTable& regular, const SGlyphTable& bold) {
	SBoldCounts c;
	// Rows are paired by index, not by code, and rows past the end of the shorter table are left
	// out.
	for (UI32 i = 0; i < regular.nRows && i < bold.nRows; ++i) {
		const SFontGlyphRow& r = regular.pRows[i];
		const SFontGlyphRow& b = bold.pRows[i];
		const char ch = char(r.uiCode);
		c.equalRows += r.iWidth == b.iWidth && r.iHeight == b.iHeight && r.iOffsetX == b.iOffsetX &&
					   r.iOffsetY == b.iOffsetY && r.iAdvance == b.iAdvance;
		c.equalY += r.iOffsetY == b.iOffsetY;
		c.equalHeight += r.iHeight == b.iHeight;
		c.equalAdvance += r.iAdvance == b.iAdvance;
		if (b.iAdvance == r.iAdvance + 1)
			c.advanceUp += ch;
		if (b.iAdvance == r.iAdvance - 1)
			c.advanceDown += ch;
		const int dw = b.iWidth - r.iWidth;
		c.widthEqual += dw == 0;
		c.widthUp1 += dw == 1;
		if (dw == 2)
			c.widthUp2 += ch;
		if (dw == -1)
			c.widthDown1 += ch;
		c.wider += dw > 0;
		// Counts boxes that grew to the left: width 10 to 11 with x offset 1 to 0 adds one here,
		// to wider and to widthUp1.
		c.widerStartingLeft += dw > 0 && b.iOffsetX == r.iOffsetX - 1;
		c.regularAdvanceSum += r.iAdvance;
		c.boldAdvanceSum += b.iAdvance;
		c.regularWidthSum += r.iWidth;
		c.boldWidthSum += b.iWidth;
	}
	return c;
}

std::u16string Latin1(const char* pszText) {
	std::u16string text;
	for (const char* p = pszText; *p; ++p)
		text += char16_t(UI8(*p));
	return text;
}

std::vector<std::pair<Real, Real>> PlaceLine(const CFontBase& font, const std::u16string& text, Real x, Real& penEnd) {
	std::vector<std::pair<Real, Real>> quads;
	// With x = 10 and a first offset of 1 the pen starts at 9, which puts the first quad's left
	// edge exactly on 10. Empty text has no first glyph, so the pen stays at x.
	Real pen = text.empty() ? x : x - font.ResolveGlyph(text[0]).m_fOffsetX;
	for (size_t i = 0; i < text.size(); ++i) {
		const SFontGlyph& g = font.ResolveGlyph(text[i]);
		quads.push_back({pen + g.m_fOffsetX, pen + g.m_fOffsetX + g.m_fWidth});
		pen += g.m_fAdvance + font.GetPairKerning(text.c_str(), I32(i), I32(text.size())) + font.GetSpacing();
	}
	penEnd = pen;
	return quads;
}

TSmartPtr<CFontBase> MakeMeasuredFont(const char* pszName) {
	// Made on the first call and shared by all later fonts. A name the factory can't make comes
	// back as null, which callers have to check.
	static TSmartPtr<CGenboxCollection> s_Atlas = MakeFontAtlas();
	TSmartPtr<CFontBase> font = CreateFontDef(pszName, s_Atlas, nullptr);
	if (font)
		font->MeasureMetrics();
	return font;
}

} // namespace vorn::test
