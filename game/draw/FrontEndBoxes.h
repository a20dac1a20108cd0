/*
 * FrontEndBoxes.h: the effects' atlas handles, one counted handle per named
 * box of the particle plates (82 of them, one array in the list's order),
 * bound once those plates are loaded. The interface's boxes (the loading
 * screens' logo and light blobs among them) are the UI atlas handles of
 * UIAtlasHandles.h. Main thread only.
 */
#pragma once

#include "engine/draw/Genbox.h"

#include <span>

namespace vorn {

constexpr UI32 FX_ATLAS_HANDLE_COUNT = 82;

// The names, in the handles' order.
std::span<const char* const> GetFXAtlasNames();
// The handle of entry i (null past the count or while unbound).
SGenbox* GetFXAtlasHandle(UI32 uiIndex);

// Sets every handle to the collection's box of that name, null when it
// lacks it (or without a collection); binding again replaces them all.
// The handles keep their counts for the rest of the run. Always true.
bool BindFXAtlasBoxes(CGenboxCollection* pBoxes);

} // namespace vorn
