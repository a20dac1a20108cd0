// The sample meshes of makemodels and the texture the crate names.
#pragma once

#include "engine/scene/mesh/PolyMesh.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vorn {

// The game's shaders of the samples' materials: lit solids and the layered
// ground (an engine without the game's shaders draws them as its default).
// Every material the tool writes names one: the game's factory hands id 0
// to its unlit default, which takes neither the time of day's light nor its
// fog (WriteModel refuses such a mesh).
constexpr UI32 MATTE_SHADER_ID = FourCC("aMAT");
constexpr UI32 GROUND_SHADER_ID = FourCC("aGRO");
constexpr UI32 DOME_SHADER_ID = FourCC("aMFI");
constexpr const char* CRATE_TEXTURE = "crate.tga";
// The name the crate's materials give it: a path in the bundle, found
// without the texture manager's search paths.
constexpr const char* CRATE_TEXTURE_PATH = "models/samples/crate.tga";

// An opaque grey of the shade (0..1) as the vertex colours are packed.
inline UI32 GreyColour(float shade) {
	const UI32 v = UI32(std::fmin(255.0f, 255.0f * shade + 0.5f));
	return 0xFF000000u | (v << 16) | (v << 8) | v;
}

// Null when the builder made nothing.
TSmartPtr<CPolyMesh> BuildCrate();
// A box of one flat colour, shaded per face through its vertex colours, a
// lit solid ("aMAT") unless the caller names another shader.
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
// One range of triangles in one material that shows the vertex colours (a
// lit solid unless the caller names another shader), through the mesh builder; null when it made nothing or the vertices do
// not fit 16-bit indices.
TSmartPtr<CPolyMesh> BuildVertexColourMesh(const std::vector<SModelVertex>& vertices, const std::vector<UI16>& indices);
// Puts every material of a built mesh on the game's lit solids ("aMAT"):
// the texture at the bundle path times the vertex colours, under the sun,
// the world's lights and the time of day. Without a path the vertex colours
// alone (the renderer binds white).
void UseMatteTexture(CPolyMesh& mesh, const char* pszTexturePath, UI32 uiTextureFlags);
TSmartPtr<CLinearCullMesh> BuildGround();
// The first mesh material under the object (a mesh, or a scene tree's
// shapes) that names no shader, as "shape: material n"; empty when every
// material names one.
std::string FindUnshadedMaterial(const CRefObject* pObject);
// An uncompressed 32-bit TGA, rows from the bottom (row 0 is the texture's
// v = 0); pixel fills each pixel's four bytes (all 0 before), which the
// engine's reader takes as red, green, blue and alpha.
bool WriteTarga(const char* path, int width, int height, const std::function<void(int, int, unsigned char*)>& pixel);
// The crate's side, 64 x 64: three boards with dark seams inside a frame
// of darker boards, a diagonal brace and nail heads; the grain runs along
// each board.
bool WriteCrateTexture(const char* path);

} // namespace vorn
