#include "game/draw/UIAtlasHandles.h"

#include "engine/draw/DrawBase.h"

namespace vorn {

#define VORN_UI_ATLAS_NAME(name) SGenbox* name = nullptr;
#include "game/draw/UIAtlasNames.inl"
#undef VORN_UI_ATLAS_NAME

namespace {

const SUIAtlasHandle s_aHandles[] = {
#define VORN_UI_ATLAS_NAME(name) {#name, &name},
#include "game/draw/UIAtlasNames.inl"
#undef VORN_UI_ATLAS_NAME
};

} // namespace

std::span<const SUIAtlasHandle> GetUIAtlasHandles() { return s_aHandles; }

bool BindUIAtlasHandles(CDrawBase* pDraw) {
	// The collection keeps every box alive; the handles only point at them.
	for (const SUIAtlasHandle& entry : s_aHandles)
		*entry.ppHandle = pDraw ? pDraw->FindGenbox(entry.pszName).Get() : nullptr;
	return true;
}

} // namespace vorn
