/*
 * UIAtlasHandles.h: one global handle per named box of the UI atlas
 * (UIAtlasNames.inl), so that drawing code reads a pointer rather than
 * looking a name up every frame. The handles are bound once the front-end
 * plates are loaded; a box the atlas lacks leaves its handle null, which the
 * batcher draws as nothing. The atlas owns the boxes: a handle holds no
 * reference. Main thread only.
 */
#pragma once

#include "engine/draw/Genbox.h"

#include <span>

namespace vorn {

class CDrawBase;

#define VORN_UI_ATLAS_NAME(name) extern SGenbox* name;
#include "game/draw/UIAtlasNames.inl"
#undef VORN_UI_ATLAS_NAME

// One entry of the list: the box's name and its handle.
struct SUIAtlasHandle {
	const char* pszName;
	SGenbox** ppHandle;
};
// Every handle with its name, in the list's order (792 of them).
std::span<const SUIAtlasHandle> GetUIAtlasHandles();

// Sets every handle to the batcher's box of that name (null when missing);
// binding again replaces them all. Always true.
bool BindUIAtlasHandles(CDrawBase* pDraw);

} // namespace vorn
