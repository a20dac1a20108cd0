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
#include <map>
#include <set>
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

// A font's rows in code order: the pinned rows as they stand, every other
// row as the face draws it, handed to shape. at: code to row index.
std::vector<SRow> ShapeRows(const SFont& font, const std::map<int, SRow>& pinned, std::map<int, size_t>& at,
							const std::function<void(SRow&)>& shape, std::string& error);

// Moves one column (advance, width) of the rows that may change, one pixel
// at a time and spread evenly, until the counted rows (all when none is
// given) sum to target, each kept within lo..hi.
bool FitColumnSum(std::vector<SRow>& rows, int SRow::*column, int target, int lo, int hi,
				  const std::function<bool(const SRow&)>& mayChange,
				  const std::function<bool(const SRow&)>& counted = nullptr);

// How a bold table differs from its regular one (BoldRows.cpp). Character
// lists are Latin-1 bytes; "units" are a letter with its accented forms or a
// sign alone.
struct SBoldRules {
	std::string name;
	std::string advanceUp, advanceDown; // one pixel more, one less
	std::string twoWider, narrower;		// boxes two pixels wider, one narrower
	bool twoWiderLeft = true;			// the two-wider boxes start one pixel left
	std::string raised;					// one row higher and one taller
	std::string longer;					// one row taller downwards
	std::map<int, int> moved;			// x offsets moved, box width kept
	std::set<int> wider, left, notLeft; // units whose box must (not) be wider / start left
	std::set<int> sameWidth;			// rows whose box width stays
	std::set<int> neverLeft;			// rows that never start further left
	int minOffsetX = -3, maxOffsetX = 0;
	bool preferOnPen = false;			// widen boxes that start on the pen first
	int widerRows = 0;					// boxes exactly one pixel wider
	int changedOtherwiseOnly = 0;		// rows that differ, but not in width
	std::map<int, int> toOffsetX;		// x offsets the bold rows have whatever else changes
	// A count over the bold rows that the choice of wider boxes must meet too.
	std::function<int(const std::vector<SRow>&)> widerMeasure;
	int widerTarget = 0;
	// What the choice of boxes that start further left must bring to leftTarget
	// (none: no box starts further left but the two-wider ones).
	std::function<int(const std::vector<SRow>&)> leftMeasure;
	int leftTarget = 0;
};

std::vector<SRow> BoldRows(const std::vector<SRow>& regular, const SBoldRules& rules, std::string& error);

// The rows of the authored Latin fonts.
std::vector<SRow> MediumRows(const SFont& font, std::string& error);
std::vector<SRow> MediumBoldRows(const std::vector<SRow>& regular, std::string& error);
std::vector<SRow> SmallRows(const SFont& font, std::string& error);
std::vector<SRow> SmallBoldRows(const std::vector<SRow>& regular, std::string& error);
std::vector<SRow> LargeRows(const SFont& font, std::string& error);
std::vector<SRow> MailBodyRows(const SFont& font, std::string& error);
std::vector<SRow> TinyRows(const SFont& font, std::string& error);
std::vector<SRow> TinyBoldRows(const std::vector<SRow>& regular, std::string& error);

// Whether a Latin-1 byte string holds the code.
inline bool In(const std::string& set, int code) {
	return code >= 0 && code < 256 && set.find(char(code)) != std::string::npos;
}

// Top and bottom of a row; height follows.
inline void Span(SRow& r, int top, int bottom) {
	r.offsetY = top;
	r.height = bottom - top;
}

} // namespace fontgen
