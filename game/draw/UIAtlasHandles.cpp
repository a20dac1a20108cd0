#include "game/draw/UIAtlasHandles.h"

#include "engine/draw/DrawBase.h"

namespace vorn {

#define VORN_UI_ATLAS_NAME(name) SGenbox* name = nullptr;
#include "game/draw/UIAtlasNames.inl"
#undef VORN_UI_ATLAS_NAME

bool BindUIAtlasHandles(CDrawBase* pDraw) {
	// The collection keeps every box alive; the handles only point at them.
#define VORN_UI_ATLAS_NAME(name) name = pDraw ? pDraw->FindGenbox(#name).Get() : nullptr;
#include "game/draw/UIAtlasNames.inl"
#undef VORN_UI_ATLAS_NAME
	return true;
}

} // namespace vorn
