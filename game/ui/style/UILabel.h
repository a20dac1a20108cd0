/*
 * UILabel.h: how the interface hands a label, message, title or value text
 * to the batcher: as data, never as a format. Labels come from outside (a
 * translation, a save's name, a console argument), so each one goes to the
 * batcher's wide entries as the argument of "%s". Translations write a
 * percent sign as "%%", so each "%%" becomes "%" first; nothing else in the
 * text is interpreted and no argument is read. Measuring uses the same
 * text, so a measured label is as wide as the drawn one.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

class CDrawBase;

// The text as drawn: each "%%" as "%".
StringW UILabelText(const StringW& text);
// The width drawn.
float DrawUILabel(CDrawBase* pDraw, float x, float y, UI32 uiFlags, const StringW& text);
// Shrunk to the width when wider; the width drawn.
float DrawUILabelFit(CDrawBase* pDraw, float x, float y, UI32 uiFlags, float fMaxWidth, const StringW& text);
float MeasureUILabel(CDrawBase* pDraw, const StringW& text);
// Word-wrapped into a column of the width; text flags 0 or DRAW_SCALE (and
// the batcher's other text flags). The height used.
float DrawUILabelWrapped(CDrawBase* pDraw, float x, float y, float fWidth, UI32 uiFlags, const StringW& text);
// The height the text needs wrapped at the width: unscaled, or with
// DRAW_SCALE in the flags at the batcher's draw scale.
float MeasureUILabelHeight(CDrawBase* pDraw, const StringW& text, float fWidth, UI32 uiFlags = 0);

} // namespace vorn
