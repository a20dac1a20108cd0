#include "tools/models/Worldmap.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "game/world/tilemap/TileMap.h"
#include "engine/render/TextureManager.h"
#include "tools/models/MeshModels.h"
#include "tools/models/Noise.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace vorn {

namespace {

// Rock at least this high (a block's top, in units); lower cells are open
// land whose look the painted ground gives.
constexpr float kWorldmapRockHeight = 1.4f;
// Where rock stands thick, its inner corners rise this much higher at most,
// so the ridge reads as a broken crest rather than a wall.
constexpr float kWorldmapCrestRise = 1.6f;
// Cliff faces: the ground's texture darkened, a shade apart by facing.
constexpr float kWorldmapCliffShade[2] = {0.62f, 0.74f};

float CellTop(const STileCell& cell) {
	return (float(cell.m_iFloorHeight) + float(cell.m_iBlockHeight)) * (1.0f / 256.0f);
}

bool IsRock(const STileCell& cell) { return float(cell.m_iBlockHeight) / 256.0f >= kWorldmapRockHeight; }

struct SWorldmapMesh {
	std::vector<SModelVertex> vertices;
	std::vector<UI16> indices;
	// The painted ground covers the tile map's extent once.
	float x0 = 0, z0 = 0, width = 1, depth = 1;

	void UV(float x, float z, float* uv) const {
		uv[0] = (x - x0) / width;
		uv[1] = (z - z0) / depth;
	}
	// A quad wound so that its face looks along the normal, with the
	// texture coordinates of each corner given.
	void Quad(const Vec3f (&given)[4], const float (&uvs)[4][2], const Vec3f& normal, UI32 colour) {
		const bool bFlip = (given[1] - given[0]).Cross(given[2] - given[0]).Dot(normal) < 0;
		const UI16 base = UI16(vertices.size());
		for (UI32 c = 0; c < 4; ++c) {
			const UI32 k = bFlip ? 3 - c : c;
			SModelVertex v {};
			v.p[0] = given[k].x;
			v.p[1] = given[k].y;
			v.p[2] = given[k].z;
			v.n[0] = normal.x;
			v.n[1] = normal.y;
			v.n[2] = normal.z;
			v.colour = colour;
			v.uv[0] = uvs[k][0];
			v.uv[1] = uvs[k][1];
			vertices.push_back(v);
		}
		for (UI16 i : {0, 1, 2, 0, 2, 3})
			indices.push_back(UI16(base + i));
	}
};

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
	SWorldmapMesh mesh;
	mesh.x0 = float(extent.x);
	mesh.z0 = float(extent.z);
	mesh.width = float(std::max(extent.width, 1));
	mesh.depth = float(std::max(extent.depth, 1));
	auto cellAt = [&map](I32 x, I32 z) -> const STileCell& {
		return map.FindCell(tilemap::MakeCellKey(float(x), float(z)));
	};
	// A rock corner inside thick rock (all four cells round it rock) rises
	// by a smooth noise; every other corner keeps its cell's top, so open
	// land stays where the tile map has it.
	auto cornerHeight = [&](I32 x, I32 z, float top) {
		for (I32 dz = -1; dz <= 0; ++dz)
			for (I32 dx = -1; dx <= 0; ++dx)
				if (!IsRock(cellAt(x + dx, z + dz)))
					return top;
		return top + kWorldmapCrestRise * FractalNoise(float(x) * 0.45f, float(z) * 0.45f, 17u, 2);
	};
	for (I32 z = extent.z; z < extent.z + extent.depth; ++z)
		for (I32 x = extent.x; x < extent.x + extent.width; ++x) {
			const CellKey key = tilemap::MakeCellKey(float(x), float(z));
			const STileCell& cell = map.FindCell(key);
			const float top = CellTop(cell);
			const bool bRock = IsRock(cell);
			const float fx = float(x), fz = float(z);
			const I32 cx[4] = {x, x, x + 1, x + 1}, cz[4] = {z, z + 1, z + 1, z};
			Vec3f corners[4];
			float uvs[4][2];
			for (UI32 c = 0; c < 4; ++c) {
				const float h = bRock ? cornerHeight(cx[c], cz[c], top) : top;
				corners[c] = Vec3f(float(cx[c]), h, float(cz[c]));
				mesh.UV(float(cx[c]), float(cz[c]), uvs[c]);
			}
			Vec3f normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
			if (normal.y < 0)
				normal = normal * -1.0f;
			const float length = std::sqrt(normal.Dot(normal));
			normal = length > 0 ? normal * (1.0f / length) : Vec3f(0, 1, 0);
			mesh.Quad(corners, uvs, normal, GreyColour(1.0f));
			// Cliffs and banks down to each lower neighbour (off the map: to 0),
			// wearing the ground above them drawn down the face.
			static const I32 s_aSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
			for (const auto& side : s_aSides) {
				const STileCell& next = map.FindCell(tilemap::KeyOffset(key, side[0], side[1]));
				const float low = CellTop(next);
				if (!(top > low))
					continue;
				const Vec3f p0 = side[0] != 0 ? Vec3f(side[0] > 0 ? fx + 1 : fx, 0, fz) : Vec3f(fx, 0, side[1] > 0 ? fz + 1 : fz);
				const Vec3f p1 = side[0] != 0 ? p0 + Vec3f(0, 0, 1) : p0 + Vec3f(1, 0, 0);
				const float h0 = bRock ? cornerHeight(I32(p0.x), I32(p0.z), top) : top;
				const float h1 = bRock ? cornerHeight(I32(p1.x), I32(p1.z), top) : top;
				const Vec3f face[4] = {Vec3f(p0.x, low, p0.z), Vec3f(p0.x, h0, p0.z), Vec3f(p1.x, h1, p1.z),
					Vec3f(p1.x, low, p1.z)};
				// The face's foot takes the texture from half a cell inside.
				const float inX = -0.5f * float(side[0]) * std::fmin(1.0f, top - low),
							inZ = -0.5f * float(side[1]) * std::fmin(1.0f, top - low);
				float faceUV[4][2];
				mesh.UV(p0.x + inX, p0.z + inZ, faceUV[0]);
				mesh.UV(p0.x, p0.z, faceUV[1]);
				mesh.UV(p1.x, p1.z, faceUV[2]);
				mesh.UV(p1.x + inX, p1.z + inZ, faceUV[3]);
				mesh.Quad(face, faceUV, Vec3f(float(side[0]), 0, float(side[1])),
					GreyColour(kWorldmapCliffShade[side[0] != 0 ? 0 : 1]));
			}
		}
	TSmartPtr<CPolyMesh> spMesh = BuildVertexColourMesh(mesh.vertices, mesh.indices);
	if (!spMesh) {
		error = "the terrain's mesh could not be built";
		return nullptr;
	}
	UseMatteTexture(*spMesh, WORLDMAP_GROUND_TEXTURE_PATH,
		UI32(TEXTURE_LINEAR | TEXTURE_MIPMAPS | TEXTURE_CLAMP_U | TEXTURE_CLAMP_V));
	TSmartPtr<CSGNode> spRoot = MakeRef<CSGNode>("worldmap");
	CSGPolyShape* pTerrain = new CSGPolyShape("terrain");
	pTerrain->SetMesh(spMesh);
	spRoot->AddChild(pTerrain);
	spRoot->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spRoot;
}

} // namespace vorn
