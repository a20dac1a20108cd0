/*
 * UIWindowPoint.h: a point of the interface's view as the pointer meets it
 * on the screen. The view is laid out in its own units and the platform
 * stretches it over the screen, so a finger (or a test's click) lands at
 * the view point times the platform's scale.
 */
#pragma once

#include "engine/platform/Platform.h"

namespace vorn {

inline void UIViewToWindow(float& x, float& y) {
	if (const CPlatform* pPlatform = CPlatform::Get()) {
		x *= float(pPlatform->GetUIWidth());
		y *= float(pPlatform->GetUIHeight());
	}
}

} // namespace vorn
