#include "tools/models/Worldmap.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "game/world/tilemap/TileMap.h"
#include "tools/models/MeshModels.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace vorn {

namespace {

// Zone colours (red, green, blue) by the cell's zone index: the outskirts'
// green, the ashlands' grey-brown, the crater's scorched red.
constexpr unsigned char kWorldmapZoneColours[][3] = {{84, 140, 64}, {150, 132, 104}, {128, 64, 50}};
constexpr unsigned char kWorldmapWater[3] = {58, 110, 160};
constexpr unsigned char kWorldmapRock[3] = {112, 108, 102};
// A block at least this high is rock; lower ones keep their zone's colour.
constexpr float kWorldmapRockHeight = 1.4f;

UI32 WorldmapColour(const unsigned char rgb[3], float shade) {
	UI32 word = 0xFF000000u;
	for (UI32 c = 0; c < 3; ++c) {
		const float v = std::fmin(255.0f, float(rgb[c]) * shade + 0.5f);
		word |= UI32(v) << (8 * c);
	}
	return word;
}

float CellTop(const STileCell& cell) {
	return (float(cell.m_iFloorHeight) + float(cell.m_iBlockHeight)) * (1.0f / 256.0f);
}

// A quad wound as the top quads are ((b - a) x (c - a) along the normal),
// whichever order its corners come in.
void WorldmapQuad(std::vector<SModelVertex>& vertices, std::vector<UI16>& indices, const Vec3f (&given)[4],
	const Vec3f& normal, UI32 colour) {
	const Vec3f turn = (given[1] - given[0]).Cross(given[2] - given[0]);
	const bool bFlip = turn.Dot(normal) < 0;
	Vec3f corners[4];
	for (UI32 c = 0; c < 4; ++c)
		corners[c] = given[bFlip ? 3 - c : c];
	const UI16 base = UI16(vertices.size());
	static const float s_aUV[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
	for (UI32 c = 0; c < 4; ++c) {
		SModelVertex v {};
		v.p[0] = corners[c].x;
		v.p[1] = corners[c].y;
		v.p[2] = corners[c].z;
		v.n[0] = normal.x;
		v.n[1] = normal.y;
		v.n[2] = normal.z;
		v.colour = colour;
		v.uv[0] = s_aUV[c][0];
		v.uv[1] = s_aUV[c][1];
		vertices.push_back(v);
	}
	for (UI16 i : {0, 1, 2, 0, 2, 3})
		indices.push_back(UI16(base + i));
}

} // namespace

TSmartPtr<CSGNode> BuildWorldmapScene(const std::string& tilesPath, std::string& error) {
	std::ifstream in(tilesPath, std::ios::binary);
	const std::vector<byte> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (!in.good() && !in.eof()) {
		error = "cannot read " + tilesPath;
		return nullptr;
	}
	CTileMap map;
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	if (bytes.empty() || !map.ReadBlobStream(&stream, &CTileMap::SetCellData) || map.GetChunkCount() == 0) {
		error = tilesPath + " holds no tile map";
		return nullptr;
	}
	map.ComputeBounds();
	const STileExtent extent = map.GetExtent();
	std::vector<SModelVertex> vertices;
	std::vector<UI16> indices;
	for (I32 z = extent.z; z < extent.z + extent.depth; ++z)
		for (I32 x = extent.x; x < extent.x + extent.width; ++x) {
			const CellKey key = tilemap::MakeCellKey(float(x), float(z));
			const STileCell& cell = map.FindCell(key);
			const float top = CellTop(cell);
			const float fx = float(x), fz = float(z);
			const unsigned char* rgb = cell.m_iFloorHeight < 0 ? kWorldmapWater
				: float(cell.m_iBlockHeight) / 256.0f >= kWorldmapRockHeight
				? kWorldmapRock
				: kWorldmapZoneColours[std::min<UI32>(cell.GetZone(), 2)];
			// Alternate cells a shade apart, so the grid reads from above.
			const float shade = ((x + z) & 1) ? 0.94f : 1.0f;
			const Vec3f corners[4] = {Vec3f(fx, top, fz), Vec3f(fx, top, fz + 1), Vec3f(fx + 1, top, fz + 1),
				Vec3f(fx + 1, top, fz)};
			WorldmapQuad(vertices, indices, corners, Vec3f(0, 1, 0), WorldmapColour(rgb, shade));
			// Upright faces down to each lower neighbour (off the map: to 0).
			static const I32 s_aSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
			for (const auto& side : s_aSides) {
				const STileCell& next = map.FindCell(tilemap::KeyOffset(key, side[0], side[1]));
				const float low = CellTop(next);
				if (!(top > low))
					continue;
				// The edge's two ends along the side.
				const Vec3f p0 = side[0] != 0 ? Vec3f(side[0] > 0 ? fx + 1 : fx, 0, fz) : Vec3f(fx, 0, side[1] > 0 ? fz + 1 : fz);
				const Vec3f p1 = side[0] != 0 ? p0 + Vec3f(0, 0, 1) : p0 + Vec3f(1, 0, 0);
				const Vec3f face[4] = {Vec3f(p0.x, low, p0.z), Vec3f(p0.x, top, p0.z), Vec3f(p1.x, top, p1.z),
					Vec3f(p1.x, low, p1.z)};
				const float sideShade = side[0] != 0 ? 0.7f : 0.8f;
				WorldmapQuad(vertices, indices, face, Vec3f(float(side[0]), 0, float(side[1])),
					WorldmapColour(rgb, sideShade));
			}
		}
	TSmartPtr<CPolyMesh> spMesh = BuildVertexColourMesh(vertices, indices);
	if (!spMesh) {
		error = "the terrain's mesh could not be built";
		return nullptr;
	}
	TSmartPtr<CSGNode> spRoot = MakeRef<CSGNode>("worldmap");
	CSGPolyShape* pTerrain = new CSGPolyShape("terrain");
	pTerrain->SetMesh(spMesh);
	spRoot->AddChild(pTerrain);
	spRoot->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spRoot;
}

} // namespace vorn
