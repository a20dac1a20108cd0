/*
 * Camp.h: the sample scenes of makemodels that stand meshes in cullers.
 * "camp.qdc": a grid culler over 40 x 40 units (10 x 10 cells of 4, the
 * focus following the camera) holding a ground linear cull mesh of the same
 * 100 cells under the yard's texture (Yard.h), 120 polygon shapes sharing
 * the crate mesh, a blob-shadow projector under the crate at the middle and
 * one light. "rooms.qdc": a portal culler of two rooms joined by one
 * portal, ten crates in each.
 * "blob.tga": the projector's radial fall-off.
 */
#pragma once

#include "engine/scene/mesh/PolyMesh.h"
#include "engine/scene/cull/SGGrid2Culler.h"
#include "engine/scene/cull/SGPortalCuller.h"

namespace vorn {

constexpr const char* BLOB_TEXTURE = "blob.tga";
constexpr const char* BLOB_TEXTURE_PATH = "models/samples/blob.tga";

TSmartPtr<CSGGrid2Culler> BuildCamp(CPolyMesh* pCrate);
// A ground of one quad per cell over cells x cells of the given size,
// centred on the origin, cell gx + gz x cells, in one material that lays
// the texture once over the whole ground (u along x, v along z, clamped
// and filtered).
// bLayered: the game's ground ("aGRO"), the texture its base and the two
// ground layers laid over it by the vertex colours' red and green.
TSmartPtr<CLinearCullMesh> BuildCellGround(UI32 uiCells, float fCellSize, const char* pszTexture, bool bLayered = false);
// The same ground as one plain mesh of one range, drawn whole.
TSmartPtr<CPolyMesh> BuildPlainGround(UI32 uiCells, float fCellSize, const char* pszTexture, bool bLayered);
TSmartPtr<CSGPortalCuller> BuildRooms(CPolyMesh* pCrate);
// 64 x 64, black, its alpha falling off from the middle to nothing 4 pixels
// before the rim (a clamped edge adds nothing).
bool WriteBlob(const char* path);

} // namespace vorn
