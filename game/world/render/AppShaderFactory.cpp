#include "game/world/render/AppShaderFactory.h"

#include <cstdio>

namespace vorn {

namespace {

// Red, green, blue, alpha: the order the shaders upload the table in.
struct SOutlineColor {
	Real r, g, b, a;
};
SOutlineColor s_aOutlineColors[OUTLINE_COLOR_COUNT];

} // namespace

CAppShaderFactory::CAppShaderFactory() { ResetOutlineColors(); }

void ResetOutlineColors() {
	static const SOutlineColor s_aDefaults[OUTLINE_COLOR_COUNT] = {
		{0, 0, 0, 0}, {0, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 0, 1},
		{1, 0, 1, 1}, {1, 0.5f, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 0.5f, 0.5f, 1}, {0.5f, 1, 0.5f, 1},
		{0.5f, 0.5f, 1, 1}, {1, 1, 0.5f, 1}, {0.5f, 1, 1, 1}, {1, 0.5f, 1, 1}, {1, 1, 0.75f, 1},
		{0.75f, 0.75f, 0.75f, 1}, {0.5f, 0, 0, 1}, {0, 0.5f, 0, 1}, {0, 0, 0.5f, 1}, {0.5f, 0.5f, 0, 1},
		{0.5f, 0, 0.5f, 1}, {0.5f, 0.25f, 0.5f, 1}, {0, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 1}, {1, 0, 0, 1},
		{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
	for (UI32 i = 0; i < OUTLINE_COLOR_COUNT; ++i)
		if (i != 25)
			s_aOutlineColors[i] = s_aDefaults[i];
}

void LoadOutlineColors(const DBRef& node) {
	if (!node.IsValid())
		return;
	for (UI32 i = 0; i < OUTLINE_COLOR_COUNT; ++i) {
		char key[24];
		std::snprintf(key, sizeof(key), "RGB_STENCIL%02u", i);
		const Color4 c = node.GetColor4(key, Color4(1.0f, 1.0f, 1.0f, 1.0f));
		s_aOutlineColors[i] = {c.r, c.g, c.b, c.a};
	}
}

void SetOutlineColor(UI32 uiIndex, const Color4& color) {
	if (uiIndex >= 1 && uiIndex < OUTLINE_COLOR_COUNT)
		s_aOutlineColors[uiIndex] = {color.r, color.g, color.b, color.a};
}

Color4 GetOutlineColor(UI32 uiIndex) {
	if (uiIndex >= OUTLINE_COLOR_COUNT)
		return Color4(0.0f, 0.0f, 0.0f, 0.0f);
	const SOutlineColor& c = s_aOutlineColors[uiIndex];
	return Color4(c.a, c.r, c.g, c.b);
}

} // namespace vorn
