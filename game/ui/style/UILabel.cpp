/*
 * Turns label text into its shown form and passes it to the batcher. Each draw and measure
 * function runs UILabelText first; the drawing ones then give the result to a fixed format as its
 * argument. Without a batcher they return 0.
 */
#include "game/ui/style/UILabel.h"

#include "engine/draw/DrawBase.h"

namespace vorn {

StringW UILabelText(const StringW& text) {
	const char16_t* p = text.GetText();
	if (!p)
		return StringW();
	// Most labels hold no "%%": they are handed on as they are, without a
	// copy of their characters.
	I32 first = 0;
	while (first + 1 < text.GetLength() && !(p[first] == u'%' && p[first + 1] == u'%'))
		++first;
	// The search stopped at the last character, which has no partner, so there is no pair. Empty
	// and one-character texts end here too.
	if (first + 1 >= text.GetLength())
		return text;
	StringW out;
	// The part before the first pair needs no change and is copied in one go.
	out.Append(p, first);
	for (I32 i = first; i < text.GetLength(); ++i) {
		out.Append(&p[i], 1);
		// Skips the second sign of a pair. Pairs are taken from the left and a lone sign stays:
		// both "%%%" and "%%%%" become "%%".
		if (p[i] == u'%' && i + 1 < text.GetLength() && p[i + 1] == u'%')
			++i;
	}
	return out;
}

float DrawUILabel(CDrawBase* pDraw, float x, float y, UI32 uiFlags, const StringW& text) {
	if (!pDraw)
		return 0.0f;
	const StringW shown = UILabelText(text);
	return pDraw->DrawTextXYFlags(x, y, uiFlags, u"%s", shown.GetText());
}

float DrawUILabelFit(CDrawBase* pDraw, float x, float y, UI32 uiFlags, float fMaxWidth, const StringW& text) {
	if (!pDraw)
		return 0.0f;
	const StringW shown = UILabelText(text);
	return pDraw->DrawTextFitPosFlags(Vec2f(x, y), uiFlags, fMaxWidth, u"%s", shown.GetText());
}

float MeasureUILabel(CDrawBase* pDraw, const StringW& text) {
	if (!pDraw)
		return 0.0f;
	const StringW shown = UILabelText(text);
	return pDraw->GetTextWidth(shown.GetText(), false);
}

float DrawUILabelWrapped(CDrawBase* pDraw, float x, float y, float fWidth, UI32 uiFlags, const StringW& text) {
	if (!pDraw)
		return 0.0f;
	const StringW shown = UILabelText(text);
	if (uiFlags == 0)
		return pDraw->DrawTextWrappedXY(x, y, fWidth, u"%s", shown.GetText());
	return pDraw->DrawTextWrappedFlagsXY(x, y, fWidth, uiFlags, u"%s", shown.GetText());
}

float MeasureUILabelHeight(CDrawBase* pDraw, const StringW& text, float fWidth, UI32 uiFlags) {
	if (!pDraw)
		return 0.0f;
	const StringW shown = UILabelText(text);
	return pDraw->GetTextHeightFlags(uiFlags, shown.GetText(), fWidth);
}

} // namespace vorn
