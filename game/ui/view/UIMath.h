/*
 * UIMath.h: the interface's rounding, its frame-rate independent follower,
 * its scale on small screens and its angle constants. The interface's
 * tables and oscillators were tuned with 3.1415 for pi, so they keep that
 * value rather than the exact one. SplitRectColumns cuts a row into equal
 * columns for the bars and slot rows of the screens.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Rect.h"

#include <cmath>

namespace vorn {

inline constexpr float UI_PI = 3.1415f;
inline constexpr float UI_TWO_PI = 6.283f;
inline constexpr float UI_HALF_PI = 1.57075f;

// Halves away from zero: 2.5 -> 3, -2.5 -> -3.
inline float UIRound(float f) { return std::trunc(f >= 0.0f ? f + 0.5f : f - 0.5f); }

// One step of a value following a target: fKeep is the share of the
// distance left after 1/60 s, so the motion is the same at any frame rate.
inline float UIStepToward(float fValue, float fTarget, float fKeep, float fDt) {
	return fValue + (fTarget - fValue) * (1.0f - std::pow(fKeep, 60.0f * fDt));
}

// The interface is laid out for a screen of at least 1024 x 750 pixels, the
// smallest view the start-up ever chooses; on a smaller screen it is drawn
// smaller by the side that falls shortest, on any other at its own size.
inline constexpr float UI_LAYOUT_MIN_WIDTH = 1024.0f;
inline constexpr float UI_LAYOUT_MIN_HEIGHT = 750.0f;
inline float UIScreenScale(float fWidth, float fHeight) {
	const float s = std::fmin(fWidth / UI_LAYOUT_MIN_WIDTH, fHeight / UI_LAYOUT_MIN_HEIGHT);
	return s > 0.0f && s < 1.0f ? s : 1.0f;
}

// n columns of the rectangle, g apart, each (w - (n - 1) g) / n wide (not
// rounded) and as high as the rectangle; none for n 0, the rectangle itself
// for n 1.
inline TArray<Rect> SplitRectColumns(const Rect& rect, UI32 n, float g) {
	TArray<Rect> columns;
	if (n == 1)
		columns.Add(rect);
	if (n < 2)
		return columns;
	const float w = (rect.w - float(n - 1) * g) / float(n);
	for (UI32 i = 0; i < n; ++i)
		columns.Add(Rect(rect.x + float(i) * (w + g), rect.y, w, rect.h));
	return columns;
}

// n rows of the rectangle, g apart, each (h - (n - 1) g) / n high (not
// rounded) and as wide as the rectangle; none for n 0, the rectangle itself
// for n 1.
inline TArray<Rect> SplitRectRows(const Rect& rect, UI32 n, float g) {
	TArray<Rect> rows;
	if (n == 1)
		rows.Add(rect);
	if (n < 2)
		return rows;
	const float h = (rect.h - float(n - 1) * g) / float(n);
	for (UI32 i = 0; i < n; ++i)
		rows.Add(Rect(rect.x, rect.y + float(i) * (h + g), rect.w, h));
	return rows;
}

} // namespace vorn
