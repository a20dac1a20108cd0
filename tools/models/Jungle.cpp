#include "tools/models/Jungle.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "game/world/tilemap/TileMap.h"
#include "engine/render/TextureManager.h"
#include "tools/models/MeshModels.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace vorn {

namespace {

// The painted ground (tools/terrain/paint_terrain.py) covers the clearing's
// cells and a ring of jungle floor this many cells deep round its walls,
// u along world x from kJungleLow - kJungleRing, v along world z.
constexpr I32 kJungleLow = -24, kJungleHigh = 23, kJungleRing = 8;
constexpr float kJungleGroundSpan = float(kJungleHigh - kJungleLow + 1 + 2 * kJungleRing);
// Walls are slabs this thick, standing on the cell's edge.
constexpr float kJungleWallHalf = 0.12f;
// One repeat of the stone texture covers this much wall each way; its last
// rows (the moss) lie at the foot.
constexpr float kJungleStoneRepeat = 2.0f;

struct SJungleMesh {
	std::vector<SModelVertex> vertices;
	std::vector<UI16> indices;

	// A quad wound so that its face looks along the normal, each corner with
	// its texture coordinates.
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
	// A box of stone from lo to hi: its sides wear courses of blocks laid
	// along their length from the foot up, its top the upper course.
	void StoneBox(const Vec3f& lo, const Vec3f& hi) {
		const float k = 1.0f / kJungleStoneRepeat;
		auto side = [&](const Vec3f& a, const Vec3f& b, const Vec3f& normal, float along0, float along1) {
			const float uv[4][2] = {{along0 * k, 1.0f}, {along0 * k, 1.0f - (hi.y - lo.y) * k},
				{along1 * k, 1.0f - (hi.y - lo.y) * k}, {along1 * k, 1.0f}};
			Quad({Vec3f(a.x, lo.y, a.z), Vec3f(a.x, hi.y, a.z), Vec3f(b.x, hi.y, b.z), Vec3f(b.x, lo.y, b.z)}, uv, normal,
				GreyColour(normal.x != 0 ? 0.82f : 0.92f));
		};
		side(Vec3f(hi.x, 0, lo.z), Vec3f(hi.x, 0, hi.z), Vec3f(1, 0, 0), lo.z, hi.z);
		side(Vec3f(lo.x, 0, lo.z), Vec3f(lo.x, 0, hi.z), Vec3f(-1, 0, 0), lo.z, hi.z);
		side(Vec3f(lo.x, 0, hi.z), Vec3f(hi.x, 0, hi.z), Vec3f(0, 0, 1), lo.x, hi.x);
		side(Vec3f(lo.x, 0, lo.z), Vec3f(hi.x, 0, lo.z), Vec3f(0, 0, -1), lo.x, hi.x);
		const float top[4][2] = {{lo.x * k, 0.02f}, {lo.x * k, 0.02f + (hi.z - lo.z) * k}, {hi.x * k, 0.02f + (hi.z - lo.z) * k},
			{hi.x * k, 0.02f}};
		Quad({Vec3f(lo.x, hi.y, lo.z), Vec3f(lo.x, hi.y, hi.z), Vec3f(hi.x, hi.y, hi.z), Vec3f(hi.x, hi.y, lo.z)}, top,
			Vec3f(0, 1, 0), GreyColour(1.0f));
	}
};

void GroundUV(float x, float z, float* uv) {
	uv[0] = (x - float(kJungleLow - kJungleRing)) / kJungleGroundSpan;
	uv[1] = (z - float(kJungleLow - kJungleRing)) / kJungleGroundSpan;
}

} // namespace

TSmartPtr<CSGNode> BuildJungleScene(const std::string& tilesPath, std::string& error) {
	std::ifstream in(tilesPath, std::ios::binary);
	const std::vector<byte> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	CTileMap map;
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	if (bytes.empty() || !map.ReadBlobStream(&stream, &CTileMap::SetCellData) || map.GetChunkCount() == 0) {
		error = tilesPath + " holds no tile map";
		return nullptr;
	}
	map.ComputeBounds();
	const STileExtent extent = map.GetExtent();
	SJungleMesh ground, stone;
	// The ground over the painted span: the tile map's cells at their floor,
	// the jungle floor round them flat at 0.
	for (I32 z = kJungleLow - kJungleRing; z <= kJungleHigh + kJungleRing; ++z)
		for (I32 x = kJungleLow - kJungleRing; x <= kJungleHigh + kJungleRing; ++x) {
			const bool bInside = x >= extent.x && x < extent.x + extent.width && z >= extent.z && z < extent.z + extent.depth;
			const float floor = bInside ? float(map.FindCell(tilemap::MakeCellKey(float(x), float(z))).m_iFloorHeight) / 256.0f : 0.0f;
			const float fx = float(x), fz = float(z);
			float uvs[4][2];
			GroundUV(fx, fz, uvs[0]);
			GroundUV(fx, fz + 1, uvs[1]);
			GroundUV(fx + 1, fz + 1, uvs[2]);
			GroundUV(fx + 1, fz, uvs[3]);
			ground.Quad({Vec3f(fx, floor, fz), Vec3f(fx, floor, fz + 1), Vec3f(fx + 1, floor, fz + 1), Vec3f(fx + 1, floor, fz)},
				uvs, Vec3f(0, 1, 0), GreyColour(1.0f));
		}
	for (I32 z = extent.z; z < extent.z + extent.depth; ++z)
		for (I32 x = extent.x; x < extent.x + extent.width; ++x) {
			const STileCell& cell = map.FindCell(tilemap::MakeCellKey(float(x), float(z)));
			const float fx = float(x), fz = float(z);
			const float floor = float(cell.m_iFloorHeight) / 256.0f;
			const float block = float(cell.m_iBlockHeight) / 256.0f;
			if (block > 0.0f)
				stone.StoneBox(Vec3f(fx, floor, fz), Vec3f(fx + 1, floor + block, fz + 1));
			// The +z wall along the cell's far edge, the +x wall along its right.
			const float wallZ = float(cell.m_aiEdgeHeight[0]) / 256.0f;
			const float wallX = float(cell.m_aiEdgeHeight[1]) / 256.0f;
			if (wallZ > 0.0f)
				stone.StoneBox(Vec3f(fx, floor, fz + 1 - kJungleWallHalf), Vec3f(fx + 1, floor + wallZ, fz + 1 + kJungleWallHalf));
			if (wallX > 0.0f)
				stone.StoneBox(Vec3f(fx + 1 - kJungleWallHalf, floor, fz), Vec3f(fx + 1 + kJungleWallHalf, floor + wallX, fz + 1));
		}
	TSmartPtr<CPolyMesh> spGround = BuildVertexColourMesh(ground.vertices, ground.indices);
	TSmartPtr<CPolyMesh> spStone = BuildVertexColourMesh(stone.vertices, stone.indices);
	if (!spGround || !spStone) {
		error = "the clearing's mesh could not be built";
		return nullptr;
	}
	UseMatteTexture(*spGround, JUNGLE_GROUND_TEXTURE_PATH,
		UI32(TEXTURE_LINEAR | TEXTURE_MIPMAPS | TEXTURE_CLAMP_U | TEXTURE_CLAMP_V));
	UseMatteTexture(*spStone, JUNGLE_STONE_TEXTURE_PATH, UI32(TEXTURE_LINEAR | TEXTURE_MIPMAPS));
	TSmartPtr<CSGNode> spRoot = MakeRef<CSGNode>("jungle_a");
	CSGPolyShape* pGround = new CSGPolyShape("clearing");
	pGround->SetMesh(spGround);
	spRoot->AddChild(pGround);
	CSGPolyShape* pWalls = new CSGPolyShape("walls");
	pWalls->SetMesh(spStone);
	spRoot->AddChild(pWalls);
	// "camera_set view": over the south-west corner towards the centre.
	CSGNode* pCameras = new CSGNode("cameras");
	CSGCamera* pView = new CSGCamera();
	pView->SetName("view");
	pView->SetPerspective(4.0f / 3.0f, 50.0f, 1.0f, 200.0f);
	pView->LookAtPoint(Vec3f(-20, 28, -20), Vec3f(0, 0, 2));
	pCameras->AddChild(pView);
	spRoot->AddChild(pCameras);
	spRoot->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spRoot;
}

TSmartPtr<CSGPolyShape> BuildBeacon() {
	SJungleMesh mesh;
	mesh.StoneBox(Vec3f(-0.3f, 0, -0.3f), Vec3f(0.3f, 1.6f, 0.3f));
	TSmartPtr<CPolyMesh> spMesh = BuildVertexColourMesh(mesh.vertices, mesh.indices);
	if (!spMesh)
		return nullptr;
	UseMatteTexture(*spMesh, JUNGLE_STONE_TEXTURE_PATH, UI32(TEXTURE_LINEAR | TEXTURE_MIPMAPS));
	TSmartPtr<CSGPolyShape> spShape = MakeRef<CSGPolyShape>("beacon");
	spShape->SetMesh(spMesh);
	return spShape;
}

} // namespace vorn
