#include "tools/fontgen/AtlasWriter.h"
#include "tools/fontgen/Glyphs.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace fontgen {

namespace {

const int PAGE_SIZE = 1024;
const int PADDING = 1; // keeps filtered samples from bleeding into a neighbour
const uint32_t PLATE_MAGIC = 0x42504C54u; // "TLPB" in file order
const uint32_t PLATE_VERSION = 4;
const size_t MAX_PAGE_BOXES = 16384;

struct SBox {
	std::string name;
	int x, y, width, height;
};

struct SPage {
	std::vector<uint8_t> coverage = std::vector<uint8_t>(size_t(PAGE_SIZE) * PAGE_SIZE, 0);
	std::vector<SBox> boxes;
};

// Shelf packing in table order: left to right, a new shelf below the
// tallest box of the last one, a new page when the page is full.
class CPacker {
public:
	std::vector<SPage> pages;

	SPage& Place(int width, int height, int& x, int& y) {
		if (pages.empty() || m_iX + width + PADDING > PAGE_SIZE) {
			m_iX = 0;
			m_iY += m_iShelf;
			m_iShelf = 0;
		}
		if (pages.empty() || m_iY + height + PADDING > PAGE_SIZE || pages.back().boxes.size() >= MAX_PAGE_BOXES) {
			pages.emplace_back();
			m_iX = m_iY = m_iShelf = 0;
		}
		x = m_iX;
		y = m_iY;
		m_iX += width + PADDING;
		m_iShelf = std::max(m_iShelf, height + PADDING);
		return pages.back();
	}

private:
	int m_iX = 0, m_iY = 0, m_iShelf = 0;
};

void Put32(std::string& out, uint32_t v) {
	for (int i = 0; i < 4; ++i)
		out.push_back(char((v >> (8 * i)) & 0xFF));
}

void Put16(std::string& out, uint16_t v) {
	out.push_back(char(v & 0xFF));
	out.push_back(char(v >> 8));
}

// Box corners and sizes as 16.16 fractions of the page.
uint32_t Fraction(int pixels) { return uint32_t((int64_t(pixels) << 16) / PAGE_SIZE); }

std::string PlateFile(const SPage& page) {
	std::string out;
	Put32(out, PLATE_MAGIC);
	Put32(out, PLATE_VERSION);
	Put32(out, PAGE_SIZE);
	Put32(out, PAGE_SIZE);
	Put32(out, 0); // not read
	Put32(out, 1); // filter: linear
	Put32(out, 1); // alpha: kept
	Put32(out, 1); // marker
	Put32(out, 0); // mipmaps
	Put32(out, uint32_t(page.boxes.size()));
	Put32(out, 0); // not read
	for (const SBox& box : page.boxes) {
		Put32(out, Fraction(box.x));
		Put32(out, Fraction(box.y));
		Put32(out, Fraction(box.width));
		Put32(out, Fraction(box.height));
		Put16(out, 0);
		Put16(out, 0);
		Put32(out, 0); // flags
		Put16(out, uint16_t(box.name.size() + 1));
		out.append(box.name);
		out.push_back('\0');
	}
	return out;
}

// White glyphs whose alpha is their coverage: the text colour tints them.
bool WritePng(const SPage& page, const std::string& path, std::string& error) {
	FILE* file = std::fopen(path.c_str(), "wb");
	if (!file) {
		error = "cannot write " + path;
		return false;
	}
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	if (!png || !info || setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		std::fclose(file);
		error = "cannot encode " + path;
		return false;
	}
	png_init_io(png, file);
	png_set_IHDR(png, info, PAGE_SIZE, PAGE_SIZE, 8, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE,
				 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	std::vector<uint8_t> line(size_t(PAGE_SIZE) * 2);
	for (int y = 0; y < PAGE_SIZE; ++y) {
		for (int x = 0; x < PAGE_SIZE; ++x) {
			line[size_t(x) * 2] = 255;
			line[size_t(x) * 2 + 1] = page.coverage[size_t(y) * PAGE_SIZE + size_t(x)];
		}
		png_write_row(png, line.data());
	}
	png_write_end(png, nullptr);
	png_destroy_write_struct(&png, &info);
	const bool ok = std::fclose(file) == 0;
	if (!ok)
		error = "cannot write " + path;
	return ok;
}

// The glyph keeps its place on the line and the box shows what of it falls
// inside the row's quad. A font whose boxes are authored (fit) keeps all
// of its ink instead: ink wider or taller than the box is shrunk to it, and
// the ink is moved inside the box as little as it must be.
void DrawGlyph(const SGlyphImage& image, const SRow& row, int top, bool fit, SPage& page, int x, int y) {
	double scaleX = 1.0, scaleY = 1.0;
	int left = image.left, inkTop = top;
	if (fit && image.width > 0 && image.rows > 0) {
		scaleX = std::min(1.0, double(row.width) / image.width);
		scaleY = std::min(1.0, double(row.height) / image.rows);
		const int drawnW = int(image.width * scaleX + 0.5), drawnH = int(image.rows * scaleY + 0.5);
		left = row.offsetX + std::clamp(image.left - row.offsetX, 0, row.width - drawnW);
		inkTop = row.offsetY + std::clamp(top - row.offsetY, 0, row.height - drawnH);
	}
	for (int by = 0; by < row.height; ++by)
		for (int bx = 0; bx < row.width; ++bx) {
			// The source footprint of this pixel, averaged.
			const double sx0 = (row.offsetX + bx - left) / scaleX, sy0 = (row.offsetY + by - inkTop) / scaleY;
			const double sx1 = sx0 + 1.0 / scaleX, sy1 = sy0 + 1.0 / scaleY;
			int sum = 0, count = 0;
			for (int gy = int(std::floor(sy0)); gy < int(std::ceil(sy1)); ++gy)
				for (int gx = int(std::floor(sx0)); gx < int(std::ceil(sx1)); ++gx) {
					++count;
					if (gx >= 0 && gy >= 0 && gx < image.width && gy < image.rows)
						sum += image.coverage[size_t(gy) * size_t(image.width) + size_t(gx)];
				}
			if (count)
				page.coverage[size_t(y + by) * PAGE_SIZE + size_t(x + bx)] = uint8_t(sum / count);
		}
}

} // namespace

bool WriteAtlas(const std::vector<SFont>& fonts, const std::string& dir, int& pages, std::string& error) {
	CPacker packer;
	for (const SFont& font : fonts) {
		for (const SRow& row : font.rows) {
			const SFace& face = FaceOf(font, row.code);
			SGlyphImage image;
			if (!RenderGlyph(face, DrawnCode(row.code), image)) {
				error = font.registryName + ": cannot draw code " + std::to_string(row.code);
				return false;
			}
			int x = 0, y = 0;
			SPage& page = packer.Place(row.width, row.height, x, y);
			page.boxes.push_back({font.prefix + std::to_string(row.code), x, y, row.width, row.height});
			DrawGlyph(image, row, face.baseline - image.top + row.drawShiftY, font.fitGlyphs || row.fitInk, page, x, y);
		}
	}
	pages = int(packer.pages.size());
	for (size_t p = 0; p < packer.pages.size(); ++p) {
		const std::string base = dir + "/fonts_" + std::to_string(p);
		std::ofstream plate(base + ".plate", std::ios::binary);
		plate << PlateFile(packer.pages[p]);
		plate.close();
		if (!plate) {
			error = "cannot write " + base + ".plate";
			return false;
		}
		if (!WritePng(packer.pages[p], base + ".png", error))
			return false;
	}
	return true;
}

} // namespace fontgen
