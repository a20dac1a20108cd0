/*
 * Builds the tables the font tests compare against and an atlas to go with them. FontSpecs joins
 * the codes CjkCodes reads from disk with ranges written out here, and MakeFontAtlas walks the
 * result to name its boxes. Both tables are made on first use and then shared by reference. If the
 * list cannot be read, cjk keeps its glyph count of 3957 but has no codes, and the atlas has no
 * boxes for it.
 */
#include "tests/TestPaths.h"
#include "tests/draw/FontFixtures.h"

#include <cctype>
#include <fstream>

namespace vorn::test {

namespace {

// Both ends are included: {32, 126} gives 95 codes and {161, 253} gives 93, together the 188 of
// the Latin fonts. Ranges must be passed in ascending order, as nothing is sorted.
std::vector<uint16_t> Ranges(std::initializer_list<std::pair<int, int>> ranges) {
	std::vector<uint16_t> codes;
	for (auto& r : ranges)
		for (int c = r.first; c <= r.second; ++c)
			codes.push_back(uint16_t(c));
	return codes;
}

} // namespace

const std::vector<uint16_t>& CjkCodes() {
	static const std::vector<uint16_t> s_Codes = [] {
		std::vector<uint16_t> codes;
		std::ifstream in(std::string(VORN_SOURCE_DIR) + "/data/fonts/cjk_codes.txt");
		std::string line;
		// Lines not starting with "U+" are passed over; "U+4E00" becomes 0x4E00. Parsing stops at
		// the first character that is not a hex digit, so text may follow the code.
		while (std::getline(in, line))
			if (line.size() > 2 && line.compare(0, 2, "U+") == 0)
				codes.push_back(uint16_t(std::stoul(line.substr(2), nullptr, 16)));
		return codes;
	}();
	return s_Codes;
}

const std::vector<SFontSpec>& FontSpecs() {
	static const std::vector<SFontSpec> s_Specs = [] {
		const std::vector<uint16_t> latin = Ranges({{32, 126}, {161, 253}});
		return std::vector<SFontSpec>{
			{"cjk", "CJK_33_", 3957, 33, CjkCodes()},
			{"editorfont_16", "EDITORFONT_16_15_", 191, 13, Ranges({{32, 126}, {160, 255}})},
			{"large", "LARGE_48_", 188, 48, latin},
			{"mail_body", "MAIL_BODY_28_", 179, 28,
			 Ranges({{32, 63}, {65, 126}, {160, 168}, {170, 173}, {176, 177}, {180, 184}, {186, 187}, {191, 253}})},
			{"medium", "MEDIUM_33_", 188, 33, latin},
			{"medium_bold", "MEDIUM_BOLD_33_", 188, 33, latin},
			{"small", "SMALL_22_", 188, 22, latin},
			{"small_bold", "SMALL_BOLD_22_", 188, 22, latin},
			{"tiny", "TINY_17_", 188, 17, latin},
			{"tiny_bold", "TINY_BOLD_17_", 188, 17, latin},
		};
	}();
	return s_Specs;
}

// An unknown name gives the first entry, cjk, without failing.
const SFontSpec& FontSpec(const char* pszName) {
	for (const SFontSpec& spec : FontSpecs())
		if (std::string(spec.pszName) == pszName)
			return spec;
	return FontSpecs().front();
}

TSmartPtr<CGenboxCollection> MakeFontAtlas(bool lowerCaseNames) {
	TSmartPtr<CGenboxCollection> atlas(new CGenboxCollection());
	UI32 index = 0;
	for (const SFontSpec& spec : FontSpecs())
		for (uint16_t code : spec.codes) {
			std::string name = spec.pszPrefix + std::to_string(code);
			if (lowerCaseNames)
				for (char& c : name)
					c = char(std::tolower(UI8(c)));
			TSmartPtr<SGenbox> box(new SGenbox());
			box->m_Name = String(name.c_str());
			// Sizes run from 1 to 7 by 1 to 5, never zero, and the pairs repeat after 35 boxes:
			// index 8 gives 2 by 4.
			box->m_uiWidth = UI16(1 + index % 7);
			box->m_uiHeight = UI16(1 + index % 5);
			atlas->Add(name.c_str(), box);
			++index;
		}
	return atlas;
}

} // namespace vorn::test
