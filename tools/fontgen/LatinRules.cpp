/*
 * Derives glyph rows from what FreeType draws and from how Latin-1 letters are built. ShapeRows
 * goes through a font's codes, taking pinned rows as given and asking NaturalRow for the rest;
 * FitColumnSum can afterwards bring a column to an exact total. Failures of ShapeRows travel in
 * the error string, which must therefore start empty.
 */
#include "tools/fontgen/LatinRules.h"
#include "tools/fontgen/Glyphs.h"

namespace fontgen {

namespace {

// The letter each code from 192 to 255 is built on ('.' for none) and its
// mark: H high (grave, acute, circumflex, ring), L low (tilde, diaeresis),
// C cedilla, S stroke.
const char s_aszBases[] = "AAAAAA.CEEEEIIII.NOOOOO.OUUUUY..aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";
const char s_aszMarks[] = "HHHLLH.CHHHLHHHL.LHHHLL.SHHHLH..HHHLLH.CHHHLHHHL.LHHHLL.SHHHLH.L";

} // namespace

SAccent AccentOf(int code) {
	SAccent accent;
	// Both tables are indexed by code - 192 and must stay aligned: 231 reads entry 39, 'c' with
	// mark 'C', a cedilla.
	if (code < 192 || code > 255 || s_aszBases[code - 192] == '.')
		return accent;
	accent.base = s_aszBases[code - 192];
	switch (s_aszMarks[code - 192]) {
	case 'L': accent.kind = EAccent::Low; break;
	case 'C': accent.kind = EAccent::Cedilla; break;
	case 'S': accent.kind = EAccent::Stroke; break;
	default: accent.kind = EAccent::High; break;
	}
	return accent;
}

SRow NaturalRow(const SFont& font, uint16_t code, std::string& error) {
	const SFace& face = FaceOf(font, code);
	SGlyphImage image;
	if (!RenderGlyph(face, DrawnCode(code), image)) {
		error = font.registryName + ": no glyph for code " + std::to_string(code) + " in " + face.path;
		return SRow{code, 0, 0, 0, 0, 0};
	}
	// A blank such as the space has no bitmap, so it gets a fixed 3 by 3 box and keeps its
	// advance.
	if (image.width == 0 || image.rows == 0)
		return SRow{code, 3, 3, -1, -1, image.advance};
	// Turns FreeType's upward distance into a row counted downwards: baseline 30 and top 22 give
	// 8.
	return SRow{code, image.width, image.rows, image.left, face.baseline - image.top, image.advance};
}

std::vector<SRow> ShapeRows(const SFont& font, const std::map<int, SRow>& pinned, std::map<int, size_t>& at,
							const std::function<void(SRow&)>& shape, std::string& error) {
	std::vector<SRow> rows;
	for (uint16_t code : font.codes) {
		at[code] = rows.size();
		auto pin = pinned.find(code);
		if (pin != pinned.end()) {
			rows.push_back(pin->second);
			continue;
		}
		rows.push_back(NaturalRow(font, code, error));
		if (!error.empty())
			return {};
		shape(rows.back());
	}
	return rows;
}

bool FitColumnSum(std::vector<SRow>& rows, int SRow::*column, int target, int lo, int hi,
				  const std::function<bool(const SRow&)>& mayChange,
				  const std::function<bool(const SRow&)>& counted) {
	int sum = 0;
	for (const SRow& r : rows)
		if (!counted || counted(r))
			sum += r.*column;
	// Round robin over the changeable rows, so the table's shape stays.
	while (sum != target) {
		const int step = sum < target ? 1 : -1;
		bool moved = false;
		for (SRow& r : rows) {
			if (sum == target)
				break;
			if (!mayChange(r) || (counted && !counted(r)) || r.*column + step < lo || r.*column + step > hi)
				continue;
			r.*column += step;
			sum += step;
			moved = true;
		}
		// A whole round without a change means no eligible row can still move; the steps already
		// made stay in rows.
		if (!moved)
			return false;
	}
	return true;
}

} // namespace fontgen
