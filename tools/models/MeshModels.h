// The sample meshes of makemodels and the texture the crate names.
#pragma once

#include "engine/scene/mesh/PolyMesh.h"

#include <functional>
#include <vector>

namespace vorn {

constexpr const char* CHECKER_TEXTURE = "checker.tga";
// The name the crate's material gives it: a path in the bundle, found
// without the texture manager's search paths.
constexpr const char* CHECKER_TEXTURE_PATH = "models/samples/checker.tga";

// Null when the builder made nothing.
TSmartPtr<CPolyMesh> BuildCrate();
// A box of one flat colour, shaded per face through its vertex colours.
TSmartPtr<CPolyMesh> BuildBox(const Vec3f& half, const Vec3f& centre, UI32 colour);
// The backdrop's sky: a half sphere about the origin, DOME_RINGS rings of
// DOME_SEGMENTS quads from the horizon to the zenith.
constexpr UI32 DOME_SEGMENTS = 16;
constexpr UI32 DOME_RINGS = 6;
constexpr float DOME_RADIUS = 150.0f;
TSmartPtr<CPolyMesh> BuildDome();
// A vertex of the vertex-coloured meshes: position, normal, colour word
// (alpha, blue, green, red from the highest byte), texture coordinates.
struct SModelVertex {
	float p[3];
	float n[3];
	UI32 colour;
	float uv[2];
};
// One range of triangles in one material that shows the vertex colours,
// through the mesh builder; null when it made nothing or the vertices do
// not fit 16-bit indices.
TSmartPtr<CPolyMesh> BuildVertexColourMesh(const std::vector<SModelVertex>& vertices, const std::vector<UI16>& indices);
TSmartPtr<CLinearCullMesh> BuildGround();
// An uncompressed 32-bit TGA, rows from the bottom; pixel fills each
// pixel's blue, green, red and alpha bytes (all 0 before).
bool WriteTarga(const char* path, int width, int height, const std::function<void(int, int, unsigned char*)>& pixel);
// 64 x 64, 8-pixel squares.
bool WriteChecker(const char* path);

} // namespace vorn
