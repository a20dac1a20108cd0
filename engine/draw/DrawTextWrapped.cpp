// The batcher's word-wrapped text: the height a text needs in a column and
// the block drawn line by line. Lines break after a space, a hyphen or an
// ideographic comma (not before '?' or '!') and after a soft hyphen, which
// shows only at the end of a line; a word with no break is cut between
// characters.

#include "engine/draw/DrawBase.h"

#include "engine/core/text/StringUtil.h"
#include "engine/draw/Font.h"

#include <cmath>
#include <string>

namespace vorn {

namespace {

// The caller passes the terminating null as next for the last character. A soft hyphen breaks
// before anything, but "a-?" stays whole at its hyphen.
bool IsBreak(char16_t c, char16_t next) {
	if (c == 0xAD)
		return true;
	return (c == ' ' || c == '-' || c == 0x3001) && next != '?' && next != '!';
}

bool IsBrace(UI32 uiFlags, char16_t c) { return (uiFlags & TEXT_BRACES) && (c == '{' || c == '}'); }

} // namespace

float CDrawBase::GetTextHeight(const char16_t* pszText, float fMaxWidth) {
	return m_pFont ? MeasureWrappedHeight(0, pszText, fMaxWidth) : 0.0f;
}

float CDrawBase::GetTextHeightFlags(UI32 uiFlags, const char16_t* pszText, float fMaxWidth) {
	return m_pFont ? MeasureWrappedHeight(uiFlags, pszText, fMaxWidth) : 0.0f;
}

float CDrawBase::DrawTextWrappedXY(float x, float y, float fWidth, const char16_t* pszFormat, ...) {
	// The comparison is negated so that a NaN width is turned away as well.
	if (!(fWidth > 0.0001f) || !CanDraw() || !m_pFont)
		return 0.0f;
	// The line drawing reads its flags from this member, so it is set first and clears what an
	// earlier call left.
	m_uiTextFlags = 0;
	va_list args;
	va_start(args, pszFormat);
	const float h = DrawTextWrappedV(pszFormat, args, x, y, fWidth);
	va_end(args);
	return h;
}

float CDrawBase::DrawTextWrappedFlagsXY(float x, float y, float fWidth, UI32 uiFlags, const char16_t* pszFormat, ...) {
	if (!(fWidth >= 1.0f) || !CanDraw() || !m_pFont)
		return 0.0f;
	m_uiTextFlags = uiFlags;
	va_list args;
	va_start(args, pszFormat);
	const float h = DrawTextWrappedV(pszFormat, args, x, y, fWidth);
	va_end(args);
	return h;
}

float CDrawBase::DrawTextWrappedV(const char16_t* pszFormat, va_list args, float x, float y, float fWidth) {
	if (!(fWidth > 0.0001f))
		return 0.0f;
	char16_t* pszText = GetWideBuffer();
	// A null format becomes an empty text: nothing is drawn, yet the height of one line is
	// returned.
	if (pszFormat)
		WVSPrintf(pszText, I32(TEXT_BUFFER_SIZE), pszFormat, args);
	else
		pszText[0] = 0;
	Vec2f offset;
	// The shadow is drawn first so that the text lies over it.
	if (BeginShadow(&offset)) {
		DrawWrappedLines(pszText, x + offset.x, y + offset.y, fWidth);
		EndShadow();
	}
	return DrawWrappedLines(pszText, x, y, fWidth);
}

float CDrawBase::MeasureWrappedHeight(UI32 uiFlags, const char16_t* pszText, float m) {
	CFontBase* pFont = m_pFont;
	if (!pFont)
		return 0.0f;
	// The scale applies to advances and line metrics but not to the column width m, so enlarged
	// text breaks sooner.
	const float s = (uiFlags & DRAW_SCALE) ? m_fDrawScale : 1.0f;
	const float sp = pFont->GetSpacing();
	const I32 n = pszText ? I32(std::char_traits<char16_t>::length(pszText)) : 0;
	I32 lines = 1, lineStart = 0, lastBreak = 0;
	float width = 0.0f, breakWidth = 0.0f;
	for (I32 i = 0; i < n; ++i) {
		const char16_t c = pszText[i], next = pszText[i + 1];
		const SFontGlyph& g = pFont->ResolveGlyph(UI16(c));
		if (c == 10) {
			// The next line starts here, as the drawing starts it.
			++lines;
			width = breakWidth = 0.0f;
			lineStart = lastBreak = i + 1;
			continue;
		}
		if (IsBrace(uiFlags, c))
			continue;
		if (IsBreak(c, next)) {
			lastBreak = i + 1;
			breakWidth = width;
		}
		if (g.m_pBox)
			width += s * (sp + g.m_fAdvance + pFont->GetPairKerning(pszText, i, n));
		if (width > m) {
			if (lineStart != lastBreak)
				++lines;
			const float r = width - breakWidth;
			if (r <= m) {
				width = r;
				lineStart = lastBreak;
				lastBreak = i + 1;
				breakWidth = r;
			} else {
				// When the character in hand is itself the break, the test above has already
				// counted its line.
				if (lastBreak != i + 1)
					++lines;
				width = breakWidth = 0.0f;
				lineStart = lastBreak = i + 1;
			}
		}
	}
	// The last line adds its full height and the others their advance: with a line height of 20,
	// an advance of 24 and three lines, 20 + 2 * 24 = 68, times the scale.
	return s * (pFont->GetLineHeight() + pFont->GetLineAdvance() * float(lines - 1));
}

float CDrawBase::DrawWrappedLines(const char16_t* pszText, float x, float y, float m) {
	CFontBase* pFont = m_pFont;
	if (!CanDraw() || !pFont || !pszText)
		return 0.0f;
	const float H = MeasureWrappedHeight(m_uiTextFlags, pszText, m);
	if (m_uiAlign & ALIGN_BOTTOM)
		y -= H;
	else if (m_uiAlign & ALIGN_VCENTER)
		y -= H * 0.5f;
	const float s = (m_uiTextFlags & DRAW_SCALE) ? m_fDrawScale : 1.0f;
	const float adv = s * pFont->GetLineAdvance(), sp = s * pFont->GetSpacing();
	const I32 n = I32(std::char_traits<char16_t>::length(pszText));
	// The current line runs from lineStart; breakAt equals it until a break is found. consumed is
	// the part of width that goes away with a drawn line.
	I32 lineStart = 0, breakAt = 0;
	float width = 0.0f, breakWidth = 0.0f, consumed = 0.0f;
	for (I32 i = 0; i < n; ++i) {
		const char16_t c = pszText[i], next = pszText[i + 1];
		const SFontGlyph& g = pFont->ResolveGlyph(UI16(c));
		if (c == 10) {
			DrawWrappedSegment(pszText, lineStart, i, x, y, width);
			y += adv;
			lineStart = breakAt = i + 1;
			width = breakWidth = consumed = 0.0f;
			continue;
		}
		if (IsBrace(m_uiTextFlags, c))
			continue;
		const bool bBreak = IsBreak(c, next);
		if (bBreak) {
			// The width used for alignment ends before the break character and drops the spacing
			// after the last glyph, so a trailing space does not shift right-aligned or centred
			// text.
			breakWidth = width - sp;
			breakAt = i + 1;
		}
		if (g.m_pBox) {
			const float w2 = width + s * (pFont->GetSpacing() + g.m_fAdvance + pFont->GetPairKerning(pszText, i, n));
			// The line has no break and this glyph would overflow, so it is cut before the glyph.
			// With advances of 30 in a column of 100, the fourth glyph gives 120: three are drawn,
			// consumed is 90 and the next line starts with width 30.
			if (lineStart == breakAt && w2 > m) {
				breakAt = i;
				breakWidth = width - sp;
				consumed = width;
			}
			if (bBreak)
				consumed = w2;
			width = w2;
		}
		if (width > m) {
			// A first glyph wider than the column leaves an empty segment; y then stays, so no
			// blank line appears above it.
			if (DrawWrappedSegment(pszText, lineStart, breakAt, x, y, breakWidth))
				y += adv;
			width -= consumed;
			lineStart = breakAt;
		}
	}
	DrawWrappedSegment(pszText, lineStart, n, x, y, width - sp);
	return H;
}

bool CDrawBase::DrawWrappedSegment(const char16_t* pszText, I32 a, I32 b, float x, float y, float lw) {
	CFontBase* pFont = m_pFont;
	if (a >= b || !pFont)
		return false;
	if (m_uiAlign & ALIGN_RIGHT)
		x -= lw;
	else if (m_uiAlign & ALIGN_HCENTER)
		x -= lw * 0.5f;
	// Snapping follows the alignment, which can leave half pixels. The caller's y keeps its
	// fraction, so the rounding does not add up from line to line.
	if (m_bPixelSnap) {
		x = std::trunc(x);
		y = std::trunc(y);
	}
	const UI32 f = m_uiTextFlags;
	const float s = (f & DRAW_SCALE) ? m_fDrawScale : 1.0f;
	const I32 n = I32(std::char_traits<char16_t>::length(pszText));
	// The shadow pass draws the same lines, so logging there too would enter them twice.
	if (s_pTextLog && !m_bShadowPass)
		LogTextLine(pszText + a, b - a, Rect(x, y, lw, pFont->GetLineHeight() * s));
	for (I32 i = a; i < b; ++i) {
		const char16_t c = pszText[i];
		const SFontGlyph& g = pFont->ResolveGlyph(UI16(c));
		// Either brace swaps the two colours; open and close are not told apart. The swap is kept
		// in the member, so a highlight that spans a line break goes on in the next segment.
		if (IsBrace(f, c)) {
			std::swap(m_auiColors[0], m_auiColors[1]);
			continue;
		}
		if (c == 0xAD && i != b - 1)
			continue;
		if (!g.m_pBox)
			continue;
		const float k = i < n - 1 ? pFont->GetPairKerning(pszText, i, n) : 0.0f;
		DrawGlyph(Vec2f(x + s * g.m_fOffsetX, y + s * g.m_fOffsetY), g, f, DRAW_ALIGN | DRAW_CULL);
		x += s * (g.m_fAdvance + k + pFont->GetSpacing());
	}
	return true;
}

} // namespace vorn
