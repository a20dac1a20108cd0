#include "tools/fontgen/SourceWriter.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace fontgen {

namespace {

const char* const GENERATED_NOTE = " * Written by tools/fontgen from its font table and the faces it draws; do not\n"
								   " * edit: change the generator and run it (data/README.md, \"Fonts\").\n";

bool WriteFile(const std::string& path, const std::string& text, std::string& error) {
	std::ofstream out(path, std::ios::binary);
	out << text;
	out.close();
	if (!out) {
		error = "cannot write " + path;
		return false;
	}
	return true;
}

std::string ClassName(const SFont& font) { return "C" + font.registryName; }

bool IsCjk(const SFont& font) { return font.codes.back() > 0xFF; }

// Latin fonts: one range test and one read of a byte table over the span of
// their codes (0xFF: not a code of the font), inline so that callers who
// know the class pay no call. Fonts with the same codes share one table,
// named after the first of them.
std::string MapName(const std::vector<SFont>& fonts, const SFont& font) {
	for (const SFont& f : fonts)
		if (f.codes == font.codes) {
			std::string name = f.registryName;
			name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
			return "g_aMap" + name;
		}
	return "";
}

std::string LatinMap(const std::vector<SFont>& fonts, const SFont& font) {
	const int first = font.codes.front(), span = font.codes.back() - first + 1;
	std::ostringstream s;
	const std::string map = MapName(fonts, font);
	s << "\tI32 GetGlyphIndex(UI16 uiCode) const override {\n"
	  << "\t\tconst UI32 i = UI32(uiCode) - " << first << "u;\n"
	  << "\t\tif (i < " << span << "u && " << map << "[i] != 0xFF)\n\t\t\treturn " << map << "[i];\n"
	  << "\t\treturn CFontBase::GetGlyphIndex(uiCode);\n\t}\n\n";
	return s.str();
}

std::string LatinMaps(const std::vector<SFont>& fonts) {
	std::ostringstream s;
	s << "/*\n * LatinMaps.h: the character maps of the Latin bitmap fonts, one per set of\n"
	  << " * codes: entry i is the glyph index of code 32 + i, 0xFF for none.\n"
	  << GENERATED_NOTE << " */\n#pragma once\n\n#include \"engine/core/Types.h\"\n\nnamespace vorn::font_def {\n";
	for (const SFont& font : fonts) {
		const std::string name = MapName(fonts, font);
		if (IsCjk(font) || name != MapName({font}, font))
			continue;
		const int first = font.codes.front(), span = font.codes.back() - first + 1;
		std::vector<int> map(size_t(span), 0xFF);
		for (size_t i = 0; i < font.codes.size(); ++i)
			map[size_t(font.codes[i] - first)] = int(i);
		s << "\ninline constexpr UI8 " << name << "[" << span << "] = {\n";
		for (int i = 0; i < span; ++i)
			s << (i % 16 == 0 ? "\t" : " ") << map[size_t(i)] << "," << (i % 16 == 15 || i + 1 == span ? "\n" : "");
		s << "};\n";
	}
	s << "\n} // namespace vorn::font_def\n";
	return s.str();
}

std::string Header(const std::vector<SFont>& fonts, const SFont& font) {
	const bool cjk = IsCjk(font);
	std::ostringstream s;
	const std::string cls = ClassName(font);
	s << "/*\n * " << font.registryName << ".h: the bitmap font \"" << font.registryName << "\": " << font.codes.size()
	  << " glyphs at a line height of " << font.size << ", atlas boxes \"" << font.prefix << "\" + code.\n"
	  << GENERATED_NOTE << " */\n#pragma once\n\n#include \"engine/draw/Font.h\"\n"
	  << (cjk ? "" : "#include \"engine/draw/fonts/LatinMaps.h\"\n") << "\nnamespace vorn::font_def {\n\n"
	  << "class " << cls << " final : public CFontBase {\npublic:\n"
	  << "\tstatic constexpr const char* REGISTRY_NAME = \"" << font.registryName << "\";\n"
	  << "\tstatic constexpr const char* ENTRY_PREFIX = \"" << font.prefix << "\";\n"
	  << "\tstatic constexpr UI32 GLYPH_COUNT = " << font.codes.size() << ";\n"
	  << "\tstatic constexpr I32 SIZE = " << font.size << ";\n"
	  << "\t// One row per glyph, in glyph-index (and code) order.\n"
	  << "\tstatic const SFontGlyphRow s_aRows[GLYPH_COUNT];\n\n"
	  << "\t" << cls << "(CGenboxCollection* pAtlas, DBRef extensionNode);\n\n"
	  << "\tTSmartPtr<CFontBase> Clone(CGenboxCollection* pAtlas, DBRef extensionNode) const override;\n"
	  << "\tI32 GetKerning(UI32 uiPairKey) const override;\n"
	  << (cjk ? "\tI32 GetGlyphIndex(UI16 uiCode) const override;\n\n" : LatinMap(fonts, font))
	  << "\tstatic TSmartPtr<CFontBase> Create(CGenboxCollection* pAtlas, DBRef extensionNode);\n"
	  << "\tstatic void Register(CFontDefTable& table);\n"
	  << "};\n\n} // namespace vorn::font_def\n";
	return s.str();
}

void WriteRows(std::ostringstream& s, const SFont& font) {
	s << "const SFontGlyphRow " << ClassName(font) << "::s_aRows[GLYPH_COUNT] = {\n";
	for (size_t i = 0; i < font.rows.size(); ++i) {
		const SRow& r = font.rows[i];
		s << (i % 4 == 0 ? "\t" : " ") << "{" << r.code << ", " << r.width << ", " << r.height << ", " << r.offsetX
		  << ", " << r.offsetY << ", " << r.advance << "},";
		if (i % 4 == 3 || i + 1 == font.rows.size())
			s << "\n";
	}
	s << "};\n\n";
}

// The CJK font: the codes' low bytes grouped by high byte; a code is found
// by a search among the few low bytes of its own page.
void WriteCjkMap(std::ostringstream& s, const SFont& font) {
	std::vector<int> pageStart(257, 0);
	for (uint16_t c : font.codes)
		++pageStart[size_t((c >> 8) + 1)];
	for (size_t p = 1; p < pageStart.size(); ++p)
		pageStart[p] += pageStart[p - 1];
	s << "namespace {\n\n// Glyphs of the codes whose high byte is p: s_aPageStart[p] up to s_aPageStart[p + 1].\n"
	  << "const UI16 s_aPageStart[257] = {\n";
	for (size_t p = 0; p < pageStart.size(); ++p)
		s << (p % 16 == 0 ? "\t" : " ") << pageStart[p] << "," << (p % 16 == 15 || p == 256 ? "\n" : "");
	s << "};\n\n// The low byte of each glyph's code, in glyph order.\nconst UI8 s_aLowByte[" << font.codes.size()
	  << "] = {\n";
	for (size_t i = 0; i < font.codes.size(); ++i)
		s << (i % 16 == 0 ? "\t" : " ") << (font.codes[i] & 0xFF) << ","
		  << (i % 16 == 15 || i + 1 == font.codes.size() ? "\n" : "");
	s << "};\n\n} // namespace\n\n"
	  << "I32 " << ClassName(font) << "::GetGlyphIndex(UI16 uiCode) const {\n"
	  << "\tconst UI32 page = UI32(uiCode) >> 8;\n"
	  << "\tconst UI8* pFirst = s_aLowByte + s_aPageStart[page];\n"
	  << "\tconst UI8* pLast = s_aLowByte + s_aPageStart[page + 1];\n"
	  << "\tconst UI8 low = UI8(uiCode & 0xFF);\n"
	  << "\tconst UI8* p = std::lower_bound(pFirst, pLast, low);\n"
	  << "\tif (p != pLast && *p == low)\n\t\treturn I32(p - s_aLowByte);\n"
	  << "\treturn CFontBase::GetGlyphIndex(uiCode);\n}\n\n";
}

// One case per pair, the pairs of one offset sharing a return; the compiler
// turns the switch into a search over the keys. Nothing is built at start-up.
void WriteKerning(std::ostringstream& s, const SFont& font) {
	const std::string cls = ClassName(font);
	if (font.kerning.empty()) {
		s << "I32 " << cls << "::GetKerning(UI32) const { return 0; }\n\n";
		return;
	}
	std::map<int, std::vector<uint32_t>> byOffset;
	for (const auto& pair : font.kerning)
		byOffset[pair.second].push_back(pair.first);
	s << "I32 " << cls << "::GetKerning(UI32 uiPairKey) const {\n\tswitch (uiPairKey) {\n";
	for (const auto& group : byOffset) {
		for (size_t i = 0; i < group.second.size(); ++i) {
			char key[32];
			std::snprintf(key, sizeof(key), "case 0x%08X:", group.second[i]);
			s << (i % 6 == 0 ? "\t" : " ") << key << (i % 6 == 5 || i + 1 == group.second.size() ? "\n" : "");
		}
		s << "\t\treturn " << group.first << ";\n";
	}
	s << "\tdefault:\n\t\treturn 0;\n\t}\n}\n\n";
}

std::string Source(const SFont& font) {
	std::ostringstream s;
	const std::string cls = ClassName(font);
	const bool cjk = IsCjk(font);
	s << "// The glyph table and character map of the bitmap font \"" << font.registryName
	  << "\"; written by tools/fontgen, do not edit.\n"
	  << "#include \"engine/draw/fonts/" << font.registryName << ".h\"\n\n"
	  << (cjk ? "#include <algorithm>\n\n" : "") << "namespace vorn::font_def {\n\n";
	WriteRows(s, font);
	s << cls << "::" << cls << "(CGenboxCollection* pAtlas, DBRef extensionNode)\n"
	  << "\t: CFontBase(GLYPH_COUNT, SIZE, pAtlas, extensionNode) {\n"
	  << "\tSetGlyphRows(s_aRows, GLYPH_COUNT, ENTRY_PREFIX, pAtlas);\n}\n\n"
	  << "TSmartPtr<CFontBase> " << cls << "::Clone(CGenboxCollection* pAtlas, DBRef extensionNode) const {\n"
	  << "\treturn Create(pAtlas, extensionNode);\n}\n\n"
	  << "TSmartPtr<CFontBase> " << cls << "::Create(CGenboxCollection* pAtlas, DBRef extensionNode) {\n"
	  << "\treturn TSmartPtr<CFontBase>(new " << cls << "(pAtlas, extensionNode));\n}\n\n"
	  << "void " << cls << "::Register(CFontDefTable& table) { table.Add(REGISTRY_NAME, &Create); }\n\n";
	WriteKerning(s, font);
	if (cjk)
		WriteCjkMap(s, font);
	s << "} // namespace vorn::font_def\n";
	return s.str();
}

std::string Registry(const std::vector<SFont>& fonts, bool header) {
	std::ostringstream s;
	if (header) {
		s << "/*\n * FontDefs.h: the game's generated bitmap fonts, registered by name in the\n"
		  << " * order the font set-up compares them (exact, case-sensitive, first match).\n"
		  << GENERATED_NOTE << " */\n#pragma once\n\nnamespace vorn {\n\nclass CFontDefTable;\n\n"
		  << "namespace font_def {\n\n// Adds the ten fonts to the table, in order.\n"
		  << "void RegisterFontDefs(CFontDefTable& table);\n\n} // namespace font_def\n\n} // namespace vorn\n";
		return s.str();
	}
	s << "// Registers the generated fonts; written by tools/fontgen, do not edit.\n"
	  << "#include \"engine/draw/fonts/FontDefs.h\"\n\n";
	for (const SFont& font : fonts)
		s << "#include \"engine/draw/fonts/" << font.registryName << ".h\"\n";
	s << "\nnamespace vorn::font_def {\n\nvoid RegisterFontDefs(CFontDefTable& table) {\n";
	for (const SFont& font : fonts)
		s << "\t" << ClassName(font) << "::Register(table);\n";
	s << "}\n\n} // namespace vorn::font_def\n";
	return s.str();
}

} // namespace

bool WriteSources(const std::vector<SFont>& fonts, const std::string& fontsDir, const std::string& codesFile,
				  std::string& error) {
	for (const SFont& font : fonts)
		if (!WriteFile(fontsDir + "/" + font.registryName + ".h", Header(fonts, font), error) ||
			!WriteFile(fontsDir + "/" + font.registryName + ".cpp", Source(font), error))
			return false;
	if (!WriteFile(fontsDir + "/LatinMaps.h", LatinMaps(fonts), error) ||
		!WriteFile(fontsDir + "/FontDefs.h", Registry(fonts, true), error) ||
		!WriteFile(fontsDir + "/FontDefs.cpp", Registry(fonts, false), error))
		return false;
	std::ostringstream codes;
	for (const SFont& font : fonts)
		if (font.registryName == "cjk")
			for (uint16_t c : font.codes) {
				char line[16];
				std::snprintf(line, sizeof(line), "U+%04X\n", c);
				codes << line;
			}
	return WriteFile(codesFile, codes.str(), error);
}

} // namespace fontgen
