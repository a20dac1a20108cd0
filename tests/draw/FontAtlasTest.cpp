// The font atlas of the content build: its plate files, read here with a
// reader of their own, hold one box per glyph of the ten fonts, each exactly
// the size of its glyph's row, on PNG pages of the plates' size.
#include "engine/draw/Font.h"
#include "engine/draw/fonts/cjk.h"
#include "engine/draw/fonts/editorfont_16.h"
#include "engine/draw/fonts/large.h"
#include "engine/draw/fonts/mail_body.h"
#include "engine/draw/fonts/medium.h"
#include "engine/draw/fonts/medium_bold.h"
#include "engine/draw/fonts/small.h"
#include "engine/draw/fonts/small_bold.h"
#include "engine/draw/fonts/tiny.h"
#include "engine/draw/fonts/tiny_bold.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace vorn {
namespace {

// The generated atlas is reached by stepping up from the fixture directory, so it has to be built
// before this test can pass.
const std::string s_AtlasDir = std::string(VORN_FIXTURE_DIR) + "/../generated/frontend/fonts/";

// One glyph's box as stored; 0x10000 stands for the full page width or height, and the name is
// kept without its terminator.
struct SPlateBox {
	UI32 x, y, w, h; // 16.16 fractions of the page
	UI32 flags;
	std::string name;
};

// Holds the header fields the test checks; the filter, alpha and mipmap words are read past and
// dropped.
struct SPlate {
	UI32 magic = 0, version = 0, width = 0, height = 0, marker = 0;
	std::vector<SPlateBox> boxes;
};

// A cursor over a file's bytes. A read that would pass the end returns false and leaves both the
// position and the output as they were, so callers can chain reads and stop at the first failure.
class CReader {
public:
	explicit CReader(std::vector<char> bytes) : m_Bytes(std::move(bytes)) {}
	bool U32(UI32& v) { return Take(&v, 4); }
	bool U16(UI16& v) { return Take(&v, 2); }
	bool Text(std::string& s, UI32 n) {
		if (m_uiPos + n > m_Bytes.size())
			return false;
		s.assign(m_Bytes.data() + m_uiPos, n);
		m_uiPos += n;
		return true;
	}
	bool AtEnd() const { return m_uiPos == m_Bytes.size(); }

private:
	bool Take(void* p, UI32 n) {
		if (m_uiPos + n > m_Bytes.size())
			return false;
		std::memcpy(p, m_Bytes.data() + m_uiPos, n); // the files are little-endian, as is this host
		m_uiPos += n;
		return true;
	}
	std::vector<char> m_Bytes;
	size_t m_uiPos = 0;
};

// A file that cannot be opened gives an empty vector, the same as an empty file. Binary mode keeps
// bytes that look like line ends unchanged.
std::vector<char> ReadFile(const std::string& path) {
	std::ifstream in(path, std::ios::binary);
	return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the layout strictly in file order: eleven 32-bit header words, then per box 26 bytes and
// its name. False means a missing, short, malformed or overlong file, and the plate may then be
// partly filled.
bool ReadPlate(const std::string& path, SPlate& plate) {
	std::vector<char> bytes = ReadFile(path);
	if (bytes.empty())
		return false;
	CReader r(std::move(bytes));
	UI32 skip = 0, filter = 0, alpha = 0, mipmaps = 0, count = 0;
	// The || chain runs left to right, so the order of these calls is the order of the words in
	// the file.
	if (!r.U32(plate.magic) || !r.U32(plate.version) || !r.U32(plate.width) || !r.U32(plate.height) || !r.U32(skip) ||
		!r.U32(filter) || !r.U32(alpha) || !r.U32(plate.marker) || !r.U32(mipmaps) || !r.U32(count) || !r.U32(skip))
		return false;
	for (UI32 i = 0; i < count; ++i) {
		SPlateBox box;
		UI16 a = 0, b = 0, n = 0;
		std::string name;
		// The stored length counts the terminator: "LARGE_48_65" has n = 12 and keeps 11
		// characters. Zero is refused before back() is called, which needs a non-empty string.
		if (!r.U32(box.x) || !r.U32(box.y) || !r.U32(box.w) || !r.U32(box.h) || !r.U16(a) || !r.U16(b) ||
			!r.U32(box.flags) || !r.U16(n) || n == 0 || !r.Text(name, n) || name.back() != '\0')
			return false;
		box.name = name.substr(0, n - 1);
		plate.boxes.push_back(box);
	}
	// Bytes left after the last box fail the plate, which catches a wrong count or box layout.
	return r.AtEnd();
}

// Rounds to the nearest pixel, since fractions are seldom exact: 7 pixels of a 1000 wide page may
// be stored as 458, and 458 * 1000 / 65536 is 6.99, which plain truncation would make 6. The
// 64-bit product keeps a fraction beyond the page from wrapping to a small value that would pass
// the edge checks.
UI32 Pixels(UI32 fraction, UI32 size) { return UI32((UI64(fraction) * size + 0x8000) >> 16); }

struct SFontRows {
	const char* pszPrefix;
	const SFontGlyphRow* pRows;
	UI32 nRows;
};

// The font classes are unrelated names with like-named static members; this turns them into one
// type that a single loop can walk.
template <class F> SFontRows RowsOf() { return {F::ENTRY_PREFIX, F::s_aRows, F::GLYPH_COUNT}; }

TEST(FontAtlas, PlatesHoldOneBoxOfItsRowsSizeForEveryGlyph) {
	std::map<std::string, std::pair<UI32, UI32>> expected; // entry name -> row size
	for (const SFontRows& f : {RowsOf<font_def::Ccjk>(), RowsOf<font_def::Ceditorfont_16>(), RowsOf<font_def::Clarge>(),
							   RowsOf<font_def::Cmail_body>(), RowsOf<font_def::Cmedium>(),
							   RowsOf<font_def::Cmedium_bold>(), RowsOf<font_def::Csmall>(),
							   RowsOf<font_def::Csmall_bold>(), RowsOf<font_def::Ctiny>(),
							   RowsOf<font_def::Ctiny_bold>()})
		for (UI32 i = 0; i < f.nRows; ++i)
			expected[f.pszPrefix + std::to_string(f.pRows[i].uiCode)] = {UI32(f.pRows[i].iWidth),
																		   UI32(f.pRows[i].iHeight)};
	// Names are the keys, so the full count also shows that no two glyphs share an entry name:
	// 3957 + 191 + 179 + 7 * 188 = 5643.
	ASSERT_EQ(expected.size(), 5643u);

	std::map<std::string, std::pair<UI32, UI32>> found;
	int pages = 0;
	// Pages are numbered from 0 and the first missing plate ends the walk. A gap in the numbering
	// would therefore show as missing glyphs in the last comparison.
	for (;; ++pages) {
		const std::string base = s_AtlasDir + "fonts_" + std::to_string(pages);
		SPlate plate;
		if (!std::ifstream(base + ".plate"))
			break;
		ASSERT_TRUE(ReadPlate(base + ".plate", plate)) << base;
		EXPECT_EQ(plate.magic, 0x42504C54u);
		// The number's bytes lie lowest first in memory: 54 4C 50 42, which reads "TLPB".
		EXPECT_EQ(std::string(reinterpret_cast<const char*>(&plate.magic), 4), "TLPB");
		EXPECT_EQ(plate.version, 4u);
		EXPECT_NE(plate.marker, 0u);
		EXPECT_LE(plate.boxes.size(), 16384u);
		// The page's PNG has the plate's size (IHDR width and height, big-endian).
		const std::vector<char> png = ReadFile(base + ".png");
		// Width and height end at byte 24, after the 8-byte signature and the chunk's length and
		// type, so the reads below stay inside the buffer.
		ASSERT_GE(png.size(), 24u);
		// The bytes go through UI8 first because char may be signed, and a byte of 0x80 or more
		// would then fill the upper bits with ones.
		auto be32 = [&](size_t at) {
			return UI32(UI8(png[at])) << 24 | UI32(UI8(png[at + 1])) << 16 | UI32(UI8(png[at + 2])) << 8 |
				   UI32(UI8(png[at + 3]));
		};
		EXPECT_EQ(std::string(png.data() + 1, 3), "PNG");
		EXPECT_EQ(be32(16), plate.width);
		EXPECT_EQ(be32(20), plate.height);
		for (const SPlateBox& box : plate.boxes) {
			// emplace refuses a name already found, on this page or an earlier one, so a glyph
			// drawn twice fails here.
			EXPECT_TRUE(found.emplace(box.name, std::pair{Pixels(box.w, plate.width), Pixels(box.h, plate.height)})
							.second)
				<< box.name;
			// The fractions are added before rounding, so the edge is rounded once and not as two
			// separate errors.
			EXPECT_LE(Pixels(box.x + box.w, plate.width), plate.width);
			EXPECT_LE(Pixels(box.y + box.h, plate.height), plate.height);
		}
	}
	ASSERT_GT(pages, 0) << "no atlas in " << s_AtlasDir << " (the content target draws it)";
	EXPECT_EQ(found, expected);
}

} // namespace
} // namespace vorn
