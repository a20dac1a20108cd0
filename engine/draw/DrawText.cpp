// The batcher's single-line text: the printf-style entries and their shared
// buffers, measurement, the drop shadow pass, one line of glyphs with its
// alignment, masking, colour toggles and image glyphs, lines shrunk to fit
// and lines cut with an ellipsis.
// Formats are the caller's literals; a text from data goes in as an
// argument ("%s", "%S"), never as the format.

#include "engine/draw/DrawBase.h"

#include "engine/core/text/StringUtil.h"
#include "engine/draw/Font.h"
#include "engine/draw/Genbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace vorn {

namespace {

// Both buffers are shared by the whole batcher: each formatting call overwrites the one for its
// character type. A pointer from GetWideBuffer or GetNarrowBuffer therefore holds its text just
// until the next entry or formatted measurement of that type.
char s_aNarrowText[CDrawBase::TEXT_BUFFER_SIZE];
char16_t s_aWideText[CDrawBase::TEXT_BUFFER_SIZE];

I32 Length(const char* p) { return I32(std::char_traits<char>::length(p)); }
I32 Length(const char16_t* p) { return I32(std::char_traits<char16_t>::length(p)); }
// The step through UI8 stops sign extension where char is signed: byte 0xE9 becomes code 0x00E9,
// not 0xFFE9.
UI16 Code(char c) { return UI16(UI8(c)); }
UI16 Code(char16_t c) { return UI16(c); }

// vsnprintf cuts an overlong text at the buffer's end and returns the length it wanted, so a large
// n is no failure. A null format or a negative result leaves an empty string, which callers can
// measure and draw like any other.
[[gnu::format(printf, 1, 0)]] const char* FormatNarrow(const char* pszFormat, va_list args) {
	const int n = pszFormat ? std::vsnprintf(s_aNarrowText, sizeof(s_aNarrowText), pszFormat, args) : -1;
	if (n < 0)
		s_aNarrowText[0] = 0;
	return s_aNarrowText;
}

const char16_t* FormatWide(const char16_t* pszFormat, va_list args) {
	if (pszFormat)
		WVSPrintf(s_aWideText, I32(CDrawBase::TEXT_BUFFER_SIZE), pszFormat, args);
	else
		s_aWideText[0] = 0;
	return s_aWideText;
}

} // namespace

// While this is null no line is listed. Otherwise DrawLineT adds a record for each line it places
// outside the shadow pass, stamped with s_pTextOwner.
TArray<SDrawnText>* CDrawBase::s_pTextLog = nullptr;
const void* CDrawBase::s_pTextOwner = nullptr;

char* CDrawBase::GetNarrowBuffer() { return s_aNarrowText; }
char16_t* CDrawBase::GetWideBuffer() { return s_aWideText; }

// ---- measurement ----------------------------------------------------------------

float CDrawBase::GetTextWidth(const char16_t* pszText, bool bNewlineAsSpace) {
	// The result is unscaled, and it depends on m_uiTextFlags as the last entry left them: with
	// TEXT_MASKED set the font measures the masked form, and bNewlineAsSpace is not consulted.
	if (!m_pFont || !pszText)
		return 0.0f;
	if (m_uiTextFlags & TEXT_MASKED)
		return m_pFont->GetMaskedTextWidth(pszText, (m_uiTextFlags & TEXT_KEEP_LAST) != 0);
	return m_pFont->GetTextWidth(pszText, bNewlineAsSpace);
}

Vec2f CDrawBase::GetTextSize(const char16_t* pszText) {
	if (!m_pFont)
		return Vec2f(0.0f, 0.0f);
	// The height is rounded to a whole number (17.5 gives 18) while the width keeps its fraction.
	// A null text still has a line height, with width 0.
	return Vec2f(GetTextWidth(pszText, false), std::trunc(m_pFont->GetLineHeight() + 0.5f));
}

I32 CDrawBase::GetTextWidthF(const char16_t* pszFormat, ...) {
	va_list args;
	va_start(args, pszFormat);
	const char16_t* pszText = FormatWide(pszFormat, args);
	va_end(args);
	return I32(GetTextWidth(pszText, false));
}

// The width is cut to a whole number before scaling and again after it: 10.9 at a draw scale of
// 1.5 becomes 10, then 15.
I32 CDrawBase::GetTextWidthFlagsF(UI32 uiFlags, const char16_t* pszFormat, ...) {
	va_list args;
	va_start(args, pszFormat);
	const char16_t* pszText = FormatWide(pszFormat, args);
	va_end(args);
	// GetTextWidth takes its masking from m_uiTextFlags, so the caller's flags stand in for the
	// measurement and the old ones come back.
	const UI32 uiSaved = m_uiTextFlags;
	m_uiTextFlags = uiFlags;
	I32 w = I32(GetTextWidth(pszText, false));
	m_uiTextFlags = uiSaved;
	if (uiFlags & DRAW_SCALE)
		w = I32(float(w) * m_fDrawScale);
	return w;
}

// Scaling follows the argument here, not m_uiTextFlags, and the result is rounded to nearest.
I32 CDrawBase::GetFontHeight(UI32 uiFlags) const {
	if (!m_pFont)
		return 0;
	const float h = m_pFont->GetLineHeight() * ((uiFlags & DRAW_SCALE) ? m_fDrawScale : 1.0f);
	return I32(h + 0.5f);
}

// ---- the shadow pass ----------------------------------------------------------------

bool CDrawBase::BeginShadow(Vec2f* pOffset) {
	// On false nothing has been saved and pOffset is untouched, so EndShadow must be called just
	// after a true result. There is one set of saved values, so shadow passes cannot nest.
	if (!(m_uiTextFlags & TEXT_SHADOW) || !m_pFont)
		return false;
	m_auiShadowSavedColors[0] = m_auiColors[0];
	m_auiShadowSavedColors[1] = m_auiColors[1];
	m_uiSavedTextFlags = m_uiTextFlags;
	const UI32 c = m_auiColors[0];
	// Half plus a quarter keeps three quarters of the alpha in the top byte, and the mask turns
	// the rest black: 0xFFFFFFFF becomes 0xBF000000, and an alpha of 0x80 becomes 0x60.
	m_auiColors[0] = ((c >> 1) + (c >> 2)) & 0xFF000000;
	m_uiTextFlags &= ~UI32(DRAW_SHADE_V);
	const float s = (m_uiTextFlags & DRAW_SCALE) ? m_fDrawScale : 1.0f;
	*pOffset = Vec2f(m_pFont->GetShadowOffsetX() * s, m_pFont->GetShadowOffsetY() * s);
	// DrawLineT reads this to keep the shadow out of the text log; left set, it would hide the
	// real line as well.
	m_bShadowPass = true;
	return true;
}

void CDrawBase::EndShadow() {
	// Both colours come back: braces in the text exchange colour 0 (the
	// shadow's) with colour 1 during the pass.
	m_auiColors[0] = m_auiShadowSavedColors[0];
	m_auiColors[1] = m_auiShadowSavedColors[1];
	m_uiTextFlags = m_uiSavedTextFlags;
	m_bShadowPass = false;
}

// ---- entries ----------------------------------------------------------------------------
// Each entry takes its own arguments and hands them to one of these: the
// batcher and font are checked before anything is formatted.

float CDrawBase::TextEntryV(UI32 uiFlags, float x, float y, const char16_t* pszFormat, va_list args) {
	if (!CanDraw() || !m_pFont)
		return 0.0f;
	// The flags are stored in the batcher and stay there after the call, where the drawing bodies
	// and later GetTextWidth calls read them.
	m_uiTextFlags = uiFlags;
	return DrawTextV(x, y, pszFormat, args);
}

float CDrawBase::NarrowTextEntryV(UI32 uiFlags, float x, float y, const char* pszFormat, va_list args) {
	if (!CanDraw() || !m_pFont)
		return 0.0f;
	m_uiTextFlags = uiFlags;
	return DrawTextNarrowV(x, y, pszFormat, args);
}

float CDrawBase::FitEntryV(UI32 uiFlags, float x, float y, float fMaxWidth, const char16_t* pszFormat, va_list args) {
	if (!CanDraw() || !m_pFont)
		return 0.0f;
	// Shrinking works through m_fDrawScale, which DrawLineT ignores without DRAW_SCALE, so the
	// flag is forced on. A caller who did not pass it starts from scale 1, and the batcher keeps
	// that scale afterwards; one who did has its own scale as the upper limit.
	m_uiTextFlags = uiFlags | DRAW_SCALE;
	if (!(uiFlags & DRAW_SCALE))
		m_fDrawScale = 1.0f;
	return DrawTextFitV(x, y, fMaxWidth, pszFormat, args);
}

// The expansion has to sit in the variadic function itself, because va_start needs that function's
// last named parameter. The result is held so that va_end runs before the return, and auto keeps
// the type of the call, such as the I32 of DrawTextIntXY.
#define VORN_TEXT_ENTRY(call, last)    \
	va_list args;                       \
	va_start(args, last);               \
	const auto result = call;           \
	va_end(args);                       \
	return result

float CDrawBase::DrawTextNarrowPos(float x, float y, const char* pszFormat, ...) {
	VORN_TEXT_ENTRY(NarrowTextEntryV(0, x, y, pszFormat, args), pszFormat);
}

float CDrawBase::DrawTextNarrowPosFlags(float x, float y, UI32 uiFlags, const char* pszFormat, ...) {
	VORN_TEXT_ENTRY(NarrowTextEntryV(uiFlags, x, y, pszFormat, args), pszFormat);
}

float CDrawBase::DrawTextXY(float x, float y, const char16_t* pszFormat, ...) {
	VORN_TEXT_ENTRY(TextEntryV(0, x, y, pszFormat, args), pszFormat);
}

float CDrawBase::DrawTextXYFlags(float x, float y, UI32 uiFlags, const char16_t* pszFormat, ...) {
	VORN_TEXT_ENTRY(TextEntryV(uiFlags, x, y, pszFormat, args), pszFormat);
}

I32 CDrawBase::DrawTextIntXY(I32 x, I32 y, UI32 uiFlags, const char16_t* pszFormat, ...) {
	VORN_TEXT_ENTRY(I32(TextEntryV(uiFlags, float(x), float(y), pszFormat, args)), pszFormat);
}

float CDrawBase::DrawTextPos(const Vec2f& pos, const char16_t* pszFormat, ...) {
	VORN_TEXT_ENTRY(TextEntryV(0, pos.x, pos.y, pszFormat, args), pszFormat);
}

float CDrawBase::DrawTextPosFlags(const Vec2f& pos, UI32 uiFlags, const char16_t* pszFormat, ...) {
	VORN_TEXT_ENTRY(TextEntryV(uiFlags, pos.x, pos.y, pszFormat, args), pszFormat);
}

float CDrawBase::DrawTextFitXY(float x, float y, float fMaxWidth, const char16_t* pszFormat, ...) {
	VORN_TEXT_ENTRY(FitEntryV(0, x, y, fMaxWidth, pszFormat, args), pszFormat);
}

float CDrawBase::DrawTextFitPos(const Vec2f& pos, float fMaxWidth, const char16_t* pszFormat, ...) {
	VORN_TEXT_ENTRY(FitEntryV(0, pos.x, pos.y, fMaxWidth, pszFormat, args), pszFormat);
}

float CDrawBase::DrawTextFitPosFlags(const Vec2f& pos, UI32 uiFlags, float fMaxWidth, const char16_t* pszFormat, ...) {
	VORN_TEXT_ENTRY(FitEntryV(uiFlags, pos.x, pos.y, fMaxWidth, pszFormat, args), pszFormat);
}

float CDrawBase::DrawTextFitNarrowPos(const Vec2f& pos, float fMaxWidth, const char* pszFormat, ...) {
	// The checks and flags of FitEntryV are repeated here because that helper takes wide formats;
	// the scale starts at 1.
	if (!CanDraw() || !m_pFont)
		return 0.0f;
	m_uiTextFlags = DRAW_SCALE;
	m_fDrawScale = 1.0f;
	VORN_TEXT_ENTRY(DrawTextFitNarrowV(pos.x, pos.y, fMaxWidth, pszFormat, args), pszFormat);
}

float CDrawBase::DrawTextEllipsisFlags(char16_t cEllipsis, UI32 uiFlags, float x, float y, float fMaxWidth,
									   const char16_t* pszFormat, ...) {
	// This entry sets the flags and formats first; DrawTextEllipsisV checks the batcher and font
	// afterwards, so the flags and wide buffer change even when nothing can be drawn.
	m_uiTextFlags = uiFlags;
	VORN_TEXT_ENTRY(DrawTextEllipsisV(cEllipsis, x, y, fMaxWidth, pszFormat, args), pszFormat);
}

#undef VORN_TEXT_ENTRY

// ---- bodies ----------------------------------------------------------------------------------

float CDrawBase::DrawTextNarrowV(float x, float y, const char* pszFormat, va_list args) {
	// The arguments are formatted once and the same buffer is drawn twice, because a va_list
	// cannot be read again after use. The shadow goes first so that the text lies over it, and the
	// second pass supplies the returned width.
	const char* pszText = FormatNarrow(pszFormat, args);
	const I32 n = Length(pszText);
	Vec2f offset;
	if (BeginShadow(&offset)) {
		DrawTextLineNarrow(pszText, n, x + offset.x, y + offset.y);
		EndShadow();
	}
	return DrawTextLineNarrow(pszText, n, x, y);
}

float CDrawBase::DrawTextV(float x, float y, const char16_t* pszFormat, va_list args) {
	const char16_t* pszText = FormatWide(pszFormat, args);
	const I32 n = Length(pszText);
	Vec2f offset;
	if (BeginShadow(&offset)) {
		DrawTextLine(pszText, n, x + offset.x, y + offset.y);
		EndShadow();
	}
	return DrawTextLine(pszText, n, x, y);
}

namespace {

// One pass of a line shrunk to fit: the draw scale becomes m / w for the
// line when it is wider than m, and comes back afterwards.
template <typename C, typename D> float DrawFitPass(CDrawBase& draw, const C* pszText, float x, float y, float m, D&& line) {
	CFontBase* pFont = draw.GetFont();
	if (!pszText[0] || !draw.CanDraw() || !pFont)
		return 0.0f;
	const float w = pFont->GetTextWidth(pszText, false);
	const float fSaved = draw.m_fDrawScale;
	if (m > 0.0f && m < w * draw.m_fDrawScale)
		draw.m_fDrawScale = m / w;
	const float result = line(pszText, Length(pszText), x, y);
	draw.m_fDrawScale = fSaved;
	return result;
}

} // namespace

float CDrawBase::DrawTextFitNarrowV(float x, float y, float fMaxWidth, const char* pszFormat, va_list args) {
	const char* pszText = FormatNarrow(pszFormat, args);
	auto line = [this](const char* p, I32 n, float lx, float ly) { return DrawTextLineNarrow(p, n, lx, ly); };
	Vec2f offset;
	// The offset is worked out before DrawFitPass shrinks the line, so it follows the caller's
	// scale and not the shrunken one.
	if (BeginShadow(&offset)) {
		DrawFitPass(*this, pszText, x + offset.x, y + offset.y, fMaxWidth, line);
		EndShadow();
	}
	return DrawFitPass(*this, pszText, x, y, fMaxWidth, line);
}

float CDrawBase::DrawTextFitV(float x, float y, float fMaxWidth, const char16_t* pszFormat, va_list args) {
	const char16_t* pszText = FormatWide(pszFormat, args);
	auto line = [this](const char16_t* p, I32 n, float lx, float ly) { return DrawTextLine(p, n, lx, ly); };
	Vec2f offset;
	if (BeginShadow(&offset)) {
		DrawFitPass(*this, pszText, x + offset.x, y + offset.y, fMaxWidth, line);
		EndShadow();
	}
	return DrawFitPass(*this, pszText, x, y, fMaxWidth, line);
}

float CDrawBase::DrawTextEllipsisV(char16_t cEllipsis, float x, float y, float fMaxWidth, const char16_t* pszFormat,
								   va_list args) {
	// The result is used through s_aWideText because DrawTextLineEllipsis writes its cut into the
	// text, and FormatWide returns a const pointer. After a shadow pass the second call starts
	// from whatever the first left in the buffer.
	FormatWide(pszFormat, args);
	if (!CanDraw() || !m_pFont)
		return 0.0f;
	Vec2f offset;
	if (BeginShadow(&offset)) {
		DrawTextLineEllipsis(cEllipsis, s_aWideText, x + offset.x, y + offset.y, fMaxWidth);
		EndShadow();
	}
	return DrawTextLineEllipsis(cEllipsis, s_aWideText, x, y, fMaxWidth);
}

// ---- one line -------------------------------------------------------------------------------

float CDrawBase::DrawTextLine(const char16_t* pszText, I32 iLength, float x, float y) {
	return DrawLineT(pszText, iLength, x, y);
}

float CDrawBase::DrawTextLineNarrow(const char* pszText, I32 iLength, float x, float y) {
	return DrawLineT(pszText, iLength, x, y);
}

// The image is centred in a cell made of its width plus the spacing, and the cell's width is
// returned as the advance: a box 20 wide with spacing 2 is centred at fPen + 11 and returns 22.
float CDrawBase::DrawImageGlyph(const SFontGlyph& glyph, float fPen, float fMiddle, float fSpacing) {
	const bool bWhite = (glyph.m_uiFlags & SFontGlyph::FLAG_ALWAYS_WHITE) != 0;
	if (bWhite)
		PushWhiteColors();
	const float bw = GetGenboxSize(glyph.m_pBox).x;
	// Alignment and draw scale belong to the line being drawn and to the texts after it, so both
	// are put back once the image is out.
	const UI32 uiAlign = m_uiAlign;
	const float fScale = m_fDrawScale;
	m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	DrawGenboxScaled(Vec2f(fPen + (fSpacing + bw) * 0.5f, fMiddle), glyph.m_pBox, m_uiTextFlags, DRAW_CULL,
					 glyph.m_fImageScale);
	m_uiAlign = uiAlign;
	m_fDrawScale = fScale;
	if (bWhite)
		PopColors();
	return fSpacing + bw;
}

// This is the shared body for narrow and wide text. It measures the whole line, places it, then
// walks a pen through the glyphs; the return value is the distance the pen moved from the placed
// x, or 0 when nothing can be drawn.
template <typename C> float CDrawBase::DrawLineT(const C* pszText, I32 iLength, float x, float y) {
	CFontBase* pFont = m_pFont;
	if (iLength <= 0 || !pszText || !CanDraw() || !pFont)
		return 0.0f;
	const UI32 f = m_uiTextFlags;
	const float s = (f & DRAW_SCALE) ? m_fDrawScale : 1.0f;
	const CFontBase* pFallback = pFont->GetFallback();
	float w = pFont->GetTextWidth(pszText, false);
	// A line made up of fallback glyphs alone takes the fallback font's height, so that vertical
	// alignment fits what is shown.
	float h = (pFallback && pFont->IsFallbackOnly(pszText)) ? pFallback->GetLineHeight() : pFont->GetLineHeight();
	w *= s;
	h *= s;
	PlaceAligned(x, y, w, h);
	// These shifts come on top of the box placement and are scaled like the glyphs. Baseline is
	// tested first and wins if both bits are set.
	if (m_uiAlign & ALIGN_BASELINE)
		y -= pFont->GetBaseline() * s;
	else if (m_uiAlign & ALIGN_CAPLINE)
		y -= pFont->GetCapLine() * s;
	// Snapping comes after all alignment, so the text log, the pivot and the glyphs share the same
	// whole position. It cuts towards zero: 10.7 gives 10 and -0.5 gives 0.
	if (m_bPixelSnap) {
		x = std::trunc(x);
		y = std::trunc(y);
	}
	// A shadow is the same line again, not a text of its own.
	if (s_pTextLog && !m_bShadowPass)
		LogTextLine(pszText, iLength, Rect(x, y, w, h));
	// The pivot is made absolute here; with DRAW_ROTATE the glyphs are laid out upright and each
	// position is then turned about this one point, so the line turns as a whole.
	Vec2f pivot;
	GetAlignOffset(&pivot, w, h);
	pivot.x += x;
	pivot.y += y;
	const float cs = std::cos(m_fDrawAngle), sn = std::sin(m_fDrawAngle);
	float pen = x;
	const float top = y, middle = y + h * 0.5f;
	const bool bMasked = (f & TEXT_MASKED) != 0;
	// With TEXT_KEEP_LAST the last character stays readable: "abcd" has its masked end at 3 and
	// shows as "***d".
	const I32 iMaskedEnd = (f & TEXT_KEEP_LAST) ? iLength - 1 : iLength;
	for (I32 i = 0; i < iLength; ++i) {
		const UI16 c = Code(pszText[i]);
		const SFontGlyph* pGlyph = &pFont->ResolveGlyph(c);
		// Masking replaces the glyph but not c, so the tests below still see the text's own
		// character: a newline shows as a space and braces still switch colours in a masked line.
		if (bMasked && i < iMaskedEnd)
			pGlyph = &pFont->ResolveGlyph('*');
		if (c == 10)
			pGlyph = &pFont->ResolveGlyph(' ');
		// 0xAD is the soft hyphen; it is skipped without drawing or moving the pen.
		if (c == 0xAD)
			continue;
		// Braces take no room, and the exchange is not undone at the end of the line: a text needs
		// them in pairs to leave the batcher's colours as it found them.
		if ((f & TEXT_BRACES) && (c == '{' || c == '}')) {
			std::swap(m_auiColors[0], m_auiColors[1]);
			continue;
		}
		const SFontGlyph& g = *pGlyph;
		if (i == 0)
			pen -= g.m_fOffsetX;
		const CFontBase* pOwner = g.m_pOwner;
		// A glyph that came from another font brings that font's spacing with it.
		const float spacing = (pOwner && pOwner != pFont) ? pOwner->GetSpacing() : pFont->GetSpacing();
		if (!g.m_pBox)
			continue;
		if (g.m_uiFlags & SFontGlyph::FLAG_IMAGE) {
			pen += DrawImageGlyph(g, pen, middle, spacing);
			continue;
		}
		const float k = (pOwner && i < iLength - 1) ? pOwner->GetPairKerning(pszText, i, iLength) : 0.0f;
		Vec2f p(pen + s * g.m_fOffsetX, top + s * g.m_fOffsetY);
		// This turns just the glyph's position; DrawGlyph turns the quad itself by the same
		// m_fDrawAngle. At a quarter turn (cs 0, sn 1) an offset of (10, 0) from the pivot becomes
		// (0, 10).
		if (f & DRAW_ROTATE) {
			const float dx = p.x - pivot.x, dy = p.y - pivot.y;
			p = Vec2f(pivot.x + cs * dx - sn * dy, pivot.y + sn * dx + cs * dy);
		}
		// The line is already aligned, so both bits are withheld; aligning each glyph again would
		// shift it by its own size.
		DrawGlyph(p, g, f, DRAW_ALIGN | DRAW_CULL);
		pen += (g.m_fAdvance + k + spacing) * s;
	}
	return pen - x;
}

// The caller must have checked s_pTextLog, which is used without a test at the end.
template <typename C> void CDrawBase::LogTextLine(const C* pszText, I32 iLength, const Rect& rect) {
	SDrawnText line;
	Rect placed = rect;
	// A vertex callback moves the quads after they are laid out (a wheel's
	// bend, a card's turn), and a plane batcher shows them through a camera:
	// the box goes where its corners go.
	float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
	for (int i = 0; i < 4; ++i) {
		SDrawVertex corner {};
		// Around the box: top left, top right, bottom right, bottom left.
		corner.x = (i == 1 || i == 2) ? rect.x + rect.w : rect.x;
		corner.y = i >= 2 ? rect.y + rect.h : rect.y;
		if (m_pfnVertexCallback)
			m_pfnVertexCallback(&corner, m_pVertexCallbackUser);
		const Rect point = MapToView(Rect(corner.x, corner.y, 0.0f, 0.0f));
		line.m_aCorners[i] = Vec2f(point.x, point.y);
		// The extremes are taken before MapToView because the finished box goes through it below;
		// the first corner seeds them.
		x0 = i == 0 ? corner.x : std::min(x0, corner.x);
		x1 = i == 0 ? corner.x : std::max(x1, corner.x);
		y0 = i == 0 ? corner.y : std::min(y0, corner.y);
		y1 = i == 0 ? corner.y : std::max(y1, corner.y);
	}
	if (m_pfnVertexCallback)
		placed = Rect(x0, y0, x1 - x0, y1 - y0);
	// Upright when its top and bottom edges stay level and its sides plumb.
	const Vec2f* c = line.m_aCorners;
	// The half-unit tolerance absorbs rounding: edge ends 0.3 apart still count as level, 0.6
	// apart mark the line as turned.
	line.m_bTurned = std::fabs(c[0].y - c[1].y) > 0.5f || std::fabs(c[3].y - c[2].y) > 0.5f ||
		std::fabs(c[0].x - c[3].x) > 0.5f || std::fabs(c[1].x - c[2].x) > 0.5f;
	line.m_Rect = MapToView(placed);
	// Without a clip rectangle the whole screen stands in for it; a real one is mapped so that it
	// shares the view space of the line's box.
	if (!GetClipRect(&line.m_Clip))
		line.m_Clip = m_ScreenRect;
	else
		line.m_Clip = MapToView(line.m_Clip);
	line.m_pOwner = s_pTextOwner;
	line.m_fAlpha = float(m_auiColors[0] >> 24) / 255.0f;
	// The listing is UTF-8 of the glyph codes drawn (a narrow text's bytes
	// are codes of their own, as Code reads them).
	const I32 count = std::max<I32>(iLength, 0);
	std::u16string units(size_t(count), u'\0');
	for (I32 i = 0; i < count; ++i)
		units[size_t(i)] = char16_t(Code(pszText[i]));
	std::string utf8(size_t(UTF8SizeOf(units.data(), count) + 1), '\0');
	line.m_Text.Append(utf8.data(), UTF8Encode(utf8.data(), I32(utf8.size()), units.data(), count));
	s_pTextLog->Add(line);
}

// The template's body lives in this source file, so the wide version is instantiated explicitly
// for use from other sources; DrawLineT brings in the narrow one here.
template void CDrawBase::LogTextLine<char16_t>(const char16_t*, I32, const Rect&);

float CDrawBase::DrawGlyph(const Vec2f& pos, const SFontGlyph& glyph, UI32 uiSet, UI32 uiClear) {
	const SGenbox* pBox = glyph.m_pBox;
	if (!CanDraw() || !pBox)
		return 0.0f;
	// The box's own flags are toggled, not merged: a flag present in both the box and uiSet
	// cancels out. uiClear strips bits from the toggling side alone, so a flag the box carries and
	// uiClear names stays on.
	UI32 f = pBox->m_uiFlags ^ ((uiSet | DRAW_ALIGN | DRAW_CULL) & ~uiClear);
	float w = glyph.m_fWidth, h = glyph.m_fHeight;
	if (f & DRAW_SCALE) {
		w *= m_fDrawScale;
		h *= m_fDrawScale;
	}
	float angle = m_fDrawAngle;
	// A quarter turn adds to the draw angle when the glyph is already rotating. Otherwise it
	// replaces the angle, so an m_fDrawAngle left from other drawing has no effect.
	if (f & (DRAW_TURN_270 | DRAW_TURN_90)) {
		const float turn = (f & DRAW_TURN_270) ? -QUARTER_TURN : QUARTER_TURN;
		if (f & DRAW_ROTATE)
			angle += turn;
		else
			angle = turn, f |= DRAW_ROTATE;
	}
	const Rect uv(pBox->m_fU, pBox->m_fV, pBox->m_fUWidth, pBox->m_fVHeight);
	// Rotated glyphs skip both the alignment and the screen test below; pos is used as given.
	if (f & DRAW_ROTATE) {
		SelectBoxPlate(pBox);
		EmitRotatedQuad(Rect(pos.x, pos.y, w, h), uv, Vec2f(0.0f, 0.0f), f, angle);
		return w;
	}
	float x = pos.x, y = pos.y;
	if (f & DRAW_ALIGN) {
		x -= AlignX(m_uiAlign) * w;
		y -= AlignY(m_uiAlign) * h;
	}
	// A vertex callback may move the quad afterwards, so its laid-out place cannot decide whether
	// it is visible. The plate is selected after this test, so a culled glyph leaves the current
	// one alone.
	if ((f & DRAW_CULL) && !m_pfnVertexCallback && !IsOnScreen(x, y, w, h))
		return 0.0f;
	SelectBoxPlate(pBox);
	EmitQuad(Rect(x, y, w, h), uv, f);
	return w;
}

// The text is cut in place, so pszText must point to a buffer of TEXT_BUFFER_SIZE characters; a
// text that fits is drawn unchanged.
float CDrawBase::DrawTextLineEllipsis(char16_t cEllipsis, char16_t* pszText, float x, float y, float fMaxWidth) {
	CFontBase* pFont = m_pFont;
	if (!pFont || !pszText)
		return 0.0f;
	const float s = (m_uiTextFlags & DRAW_SCALE) ? m_fDrawScale : 1.0f;
	const I32 n = Length(pszText);
	if (s * pFont->GetTextWidth(pszText, false) <= fMaxWidth)
		return DrawTextLine(pszText, n, x, y);
	// Room for three ellipsis characters is set aside first. If that leaves zero or less, the
	// first character with a box is already cut.
	const float limit = fMaxWidth - 3.0f * s * pFont->ResolveGlyph(UI16(cEllipsis)).m_fAdvance;
	// The cut falls at the first character that does not fit; characters
	// without a box before it stay in the text (their index counts).
	float pen = x;
	I32 iCut = 0;
	// iCut follows i in the loop header, so a break leaves it on the character that did not fit.
	// With 10 units per character and a limit of 35 the pen reaches 40 at index 3, and three
	// characters stay. Reaching the limit exactly also cuts.
	for (I32 i = 0; i < n; ++i, iCut = i) {
		const UI16 c = UI16(pszText[i]);
		const SFontGlyph& g = pFont->ResolveGlyph(c == 10 ? UI16(' ') : c);
		if (!g.m_pBox)
			continue;
		const float k = i < n - 1 ? pFont->GetPairKerning(pszText, i, n) : 0.0f;
		pen += s * (pFont->GetSpacing() + g.m_fAdvance + k);
		if (pen - x >= limit)
			break;
	}
	I32 end = iCut;
	// The last slot is reserved for the terminator, so a cut near the buffer's end gets fewer than
	// three ellipsis characters rather than writing past it.
	for (int d = 0; d < 3 && end < I32(TEXT_BUFFER_SIZE) - 1; ++d)
		pszText[end++] = cEllipsis;
	pszText[end < I32(TEXT_BUFFER_SIZE) ? end : I32(TEXT_BUFFER_SIZE) - 1] = 0;
	return DrawTextLine(pszText, Length(pszText), x, y);
}

} // namespace vorn
