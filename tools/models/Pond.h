/*
 * Pond.h: the base camp's pond, the water over the tile map's pond cells
 * (x = 16..20, z = 14..18), in the game's still-water material ("aWSL")
 * whose texture scrolls with the application's clock; "pond.tga" its
 * ripples.
 */
#pragma once

#include "engine/scene/mesh/PolyMesh.h"

namespace vorn {

constexpr const char* POND_TEXTURE = "pond.tga";
constexpr const char* POND_TEXTURE_PATH = "models/samples/pond.tga";

// Null when the builder made nothing.
TSmartPtr<CPolyMesh> BuildPond();
// 64 x 64, tiling: pale ripples on a deep blue-green, mostly opaque.
bool WritePondTexture(const char* path);

} // namespace vorn
