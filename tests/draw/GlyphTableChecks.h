/*
 * GlyphTableChecks.h: what the Latin glyph-table tests share: a table's row
 * by code, the summary row the layouts are written against (computed from
 * the rows alone), telling rows, the regular-against-bold counts, and fonts
 * made through the factory over the test atlas for measuring text.
 */
#pragma once

#include "engine/draw/Font.h"

#include <string>
#include <vector>

namespace vorn::test {

struct SGlyphTable {
	const SFontGlyphRow* pRows;
	UI32 nRows;

	const SFontGlyphRow& Row(UI16 code) const; // row 0 for a code without one
	int Bottom(UI16 code) const { return Row(code).iOffsetY + Row(code).iHeight; }
};

// Whether the Latin-1 byte string holds the code.
bool IsIn(const char* pszSet, int code);

// The codes (as Latin-1 bytes) of the rows that pass, in row order.
template <typename F> std::string RowsWhere(const SGlyphTable& table, F pred) {
	std::string out;
	for (UI32 i = 0; i < table.nRows; ++i)
		if (pred(table.pRows[i]))
			out += char(table.pRows[i].uiCode);
	return out;
}

// size, glyphs, space advance, digit advance lo..hi, cap top and baseline
// ('H'), x-height top ('x'), descender bottom ('p'), tallest, widest advance.
std::vector<int> SummaryRow(const SGlyphTable& table, int size);

// {index, code, width, height, x offset, y offset, advance, flags}
typedef std::vector<std::vector<int>> TellingRows;
// The rows that differ from the telling ones, as text (empty: all match).
std::string TellingMismatches(const SGlyphTable& table, const TellingRows& telling);

// Lowest and highest of one column over every row (0 width, 1 height,
// 2 x offset, 3 y offset, 4 advance).
std::pair<int, int> ColumnRange(const SGlyphTable& table, int column);

// Regular against bold, row by row (same codes in both).
struct SBoldCounts {
	int equalRows = 0, equalY = 0, equalHeight = 0, equalAdvance = 0;
	std::string advanceUp, advanceDown;					// the characters, in code order
	int widthEqual = 0, widthUp1 = 0;
	std::string widthUp2, widthDown1;
	int widerStartingLeft = 0, wider = 0;
	int regularAdvanceSum = 0, boldAdvanceSum = 0, regularWidthSum = 0, boldWidthSum = 0;
};
SBoldCounts CompareBold(const SGlyphTable& regular, const SGlyphTable& bold);

// Latin-1 text as the 16-bit text the measure takes.
std::u16string Latin1(const char* pszText);

// The quads' left and right edges of one line drawn from x, as the text code
// places them (the first glyph's x offset cancelled, spacing 0), and where
// the pen stands after it.
std::vector<std::pair<Real, Real>> PlaceLine(const CFontBase& font, const std::u16string& text, Real x, Real& penEnd);

// A font from the factory over the test atlas, its collection metrics taken.
TSmartPtr<CFontBase> MakeMeasuredFont(const char* pszName);

} // namespace vorn::test
