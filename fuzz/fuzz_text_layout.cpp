// Arbitrary 16-bit texts (translations are outside data) measured and drawn
// by a 2D batcher on the plain device in the "medium" font, with flags,
// alignment, scale and column widths taken from the input. The batcher
// holds 16 quads, so long texts flush in the middle of a pass; nothing may
// be written outside its locked buffer.
// Input: 4 bytes of text flags, 1 of alignment, 1 of column width (0..255
// pixels, 0 also tries widths below 1), 1 of draw scale (eighths), then the
// text as little-endian 16-bit units.
#include "engine/draw/FontCollection.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/fonts/medium.h"
#include "engine/render/Render.h"
#include "game/draw/Draw2D.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace vorn;

namespace {

struct SFixture {
	CRender m_Render;
	TSmartPtr<CGenboxCollection> m_spBoxes;
	TSmartPtr<CFontCollection> m_spFonts;
	TSmartPtr<CDraw2D> m_spDraw;

	SFixture() : m_spBoxes(new CGenboxCollection()), m_spFonts(new CFontCollection()) {
		CRender::Install(&m_Render);
		// One box per glyph of the font, sized by its row.
		for (UI32 i = 0; i < font_def::Cmedium::GLYPH_COUNT; ++i) {
			const SFontGlyphRow& row = font_def::Cmedium::s_aRows[i];
			TSmartPtr<SGenbox> spBox(new SGenbox());
			spBox->m_uiWidth = UI16(row.iWidth > 0 ? row.iWidth : 0);
			spBox->m_uiHeight = UI16(row.iHeight > 0 ? row.iHeight : 0);
			spBox->m_fDrawWidth = spBox->m_uiWidth;
			spBox->m_fDrawHeight = spBox->m_uiHeight;
			m_spBoxes->Add((std::string(font_def::Cmedium::ENTRY_PREFIX) + std::to_string(row.uiCode)).c_str(), spBox);
		}
		m_spFonts->Add(String("medium"), font_def::Cmedium::Create(m_spBoxes, DBRef()), 0, true);
		m_spDraw = new CDraw2D(16, true);
		m_spDraw->Init(m_spFonts, m_spBoxes, false);
		m_spDraw->SetFont(0);
	}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static SFixture s_Fixture;
	if (size < 7 || size > 0x10000)
		return 0;
	const UI32 flags = UI32(data[0]) | UI32(data[1]) << 8 | UI32(data[2]) << 16 | UI32(data[3]) << 24;
	const UI32 align = data[4];
	const float width = data[5] ? float(data[5]) : 0.5f;
	const float scale = float(data[6]) / 8.0f;
	std::u16string text;
	for (size_t i = 7; i + 1 < size; i += 2) {
		const char16_t c = char16_t(data[i] | data[i + 1] << 8);
		if (c)
			text.push_back(c);
	}
	CDraw2D& d = *s_Fixture.m_spDraw;
	d.m_uiTextFlags = flags;
	d.GetTextWidth(text.c_str(), (flags & 1) != 0);
	d.GetTextHeightFlags(flags, text.c_str(), width);
	d.DrawBeginUntracked();
	d.m_uiAlign = align;
	d.m_fDrawScale = scale;
	d.m_fDrawAngle = float(data[6]) * 0.1f;
	d.DrawTextXYFlags(10, 20, flags, u"%s", text.c_str());
	d.DrawTextWrappedFlagsXY(0, 0, width, flags, u"%s", text.c_str());
	d.DrawTextWrappedXY(0, 0, data[5] ? width : 0.0001f, u"%s", text.c_str());
	d.DrawTextEllipsisFlags(u'.', flags, 0, 0, width, u"%s", text.c_str());
	d.DrawTextFitPosFlags(Vec2f(5, 5), flags, width, u"%s", text.c_str());
	d.DrawEndUntracked(0);
	if (d.GetQuadsWritten() != 0 || d.GetNestingDepth() != 0)
		__builtin_trap();
	return 0;
}
