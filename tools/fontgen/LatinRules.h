/*
 * LatinRules.h: what the authored Latin tables share: a glyph's natural row
 * from its face, the accented letters of Latin-1 and the letter each is
 * built on, and the step that brings a table's advances to a stated sum.
 * The tables a layout depends on are written against exact numbers; these
 * helpers keep each font's own rules short.
 */
#pragma once

#include "tools/fontgen/FontTable.h"

#include <functional>
#include <string>
#include <vector>

namespace fontgen {

enum class EAccent { High, Low, Cedilla, Stroke };

struct SAccent {
	int base = 0; // 0: not an accented letter
	EAccent kind = EAccent::High;
};

// Grave, acute, circumflex and ring are High; tilde and diaeresis Low;
// Ø and ø are O and o with a stroke.
SAccent AccentOf(int code);

// The row FreeType draws: the glyph's bitmap placed on the line.
SRow NaturalRow(const SFont& font, uint16_t code, std::string& error);

// Moves the advances of the rows that may change, one pixel at a time and
// spread evenly, until all rows sum to target, each kept within lo..hi.
bool FitAdvanceSum(std::vector<SRow>& rows, int target, int lo, int hi,
				   const std::function<bool(const SRow&)>& mayChange);

// The rows of the authored Latin fonts.
std::vector<SRow> MediumRows(const SFont& font, std::string& error);
std::vector<SRow> MediumBoldRows(const std::vector<SRow>& regular, std::string& error);

} // namespace fontgen
