#include "tools/models/Jungle.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "game/world/tilemap/TileMap.h"
#include "tools/models/MeshModels.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace vorn {

namespace {

constexpr unsigned char kJungleGrass[3] = {70, 120, 52};
constexpr unsigned char kJungleMud[3] = {104, 82, 56};
constexpr unsigned char kJungleDeepGrass[3] = {40, 92, 40};
constexpr unsigned char kJungleStone[3] = {126, 122, 112};
// The evacuation pad, in the pale teal of the HUD's move-out marks.
constexpr unsigned char kJungleEvac[3] = {96, 168, 168};
constexpr UI32 kCellEvac = 0x40;
constexpr UI32 kGroundMud = 8;
constexpr UI32 kGroundDeepGrass = 9;
// Walls are slabs this thick, standing on the cell's edge.
constexpr float kJungleWallHalf = 0.12f;

UI32 JungleColour(const unsigned char rgb[3], float shade) {
	UI32 word = 0xFF000000u;
	for (UI32 c = 0; c < 3; ++c) {
		const float v = std::fmin(255.0f, float(rgb[c]) * shade + 0.5f);
		word |= UI32(v) << (8 * c);
	}
	return word;
}

struct SJungleMesh {
	std::vector<SModelVertex> vertices;
	std::vector<UI16> indices;

	// A quad wound so that its face looks along the normal.
	void Quad(const Vec3f (&given)[4], const Vec3f& normal, UI32 colour) {
		const bool bFlip = (given[1] - given[0]).Cross(given[2] - given[0]).Dot(normal) < 0;
		const UI16 base = UI16(vertices.size());
		static const float s_aUV[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
		for (UI32 c = 0; c < 4; ++c) {
			const Vec3f& p = given[bFlip ? 3 - c : c];
			SModelVertex v {};
			v.p[0] = p.x;
			v.p[1] = p.y;
			v.p[2] = p.z;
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
	// A box from lo to hi, its top and four sides.
	void Box(const Vec3f& lo, const Vec3f& hi, UI32 top, UI32 side) {
		Quad({Vec3f(lo.x, hi.y, lo.z), Vec3f(lo.x, hi.y, hi.z), Vec3f(hi.x, hi.y, hi.z), Vec3f(hi.x, hi.y, lo.z)},
			Vec3f(0, 1, 0), top);
		Quad({Vec3f(hi.x, lo.y, lo.z), Vec3f(hi.x, hi.y, lo.z), Vec3f(hi.x, hi.y, hi.z), Vec3f(hi.x, lo.y, hi.z)},
			Vec3f(1, 0, 0), side);
		Quad({Vec3f(lo.x, lo.y, lo.z), Vec3f(lo.x, hi.y, lo.z), Vec3f(lo.x, hi.y, hi.z), Vec3f(lo.x, lo.y, hi.z)},
			Vec3f(-1, 0, 0), side);
		Quad({Vec3f(lo.x, lo.y, hi.z), Vec3f(lo.x, hi.y, hi.z), Vec3f(hi.x, hi.y, hi.z), Vec3f(hi.x, lo.y, hi.z)},
			Vec3f(0, 0, 1), side);
		Quad({Vec3f(lo.x, lo.y, lo.z), Vec3f(lo.x, hi.y, lo.z), Vec3f(hi.x, hi.y, lo.z), Vec3f(hi.x, lo.y, lo.z)},
			Vec3f(0, 0, -1), side);
	}
};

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
	SJungleMesh mesh;
	for (I32 z = extent.z; z < extent.z + extent.depth; ++z)
		for (I32 x = extent.x; x < extent.x + extent.width; ++x) {
			const STileCell& cell = map.FindCell(tilemap::MakeCellKey(float(x), float(z)));
			const float fx = float(x), fz = float(z);
			const float floor = float(cell.m_iFloorHeight) / 256.0f;
			const float block = float(cell.m_iBlockHeight) / 256.0f;
			// Alternate cells a shade apart, so the grid reads from above.
			const float shade = ((x + z) & 1) ? 0.94f : 1.0f;
			const unsigned char* rgb = (cell.m_uiFlags & kCellEvac) != 0 ? kJungleEvac
				: cell.m_uiFloorSurface == kGroundMud                        ? kJungleMud
				: cell.m_uiFloorSurface == kGroundDeepGrass                  ? kJungleDeepGrass
																			 : kJungleGrass;
			if (block > 0.0f)
				mesh.Box(Vec3f(fx, floor, fz), Vec3f(fx + 1, floor + block, fz + 1), JungleColour(kJungleStone, 1.0f),
					JungleColour(kJungleStone, 0.75f));
			else
				mesh.Quad({Vec3f(fx, floor, fz), Vec3f(fx, floor, fz + 1), Vec3f(fx + 1, floor, fz + 1),
							  Vec3f(fx + 1, floor, fz)},
					Vec3f(0, 1, 0), JungleColour(rgb, shade));
			// The +z wall along the cell's far edge, the +x wall along its right.
			const float wallZ = float(cell.m_aiEdgeHeight[0]) / 256.0f;
			const float wallX = float(cell.m_aiEdgeHeight[1]) / 256.0f;
			if (wallZ > 0.0f)
				mesh.Box(Vec3f(fx, floor, fz + 1 - kJungleWallHalf), Vec3f(fx + 1, floor + wallZ, fz + 1 + kJungleWallHalf),
					JungleColour(kJungleStone, 0.9f), JungleColour(kJungleStone, 0.7f));
			if (wallX > 0.0f)
				mesh.Box(Vec3f(fx + 1 - kJungleWallHalf, floor, fz), Vec3f(fx + 1 + kJungleWallHalf, floor + wallX, fz + 1),
					JungleColour(kJungleStone, 0.9f), JungleColour(kJungleStone, 0.7f));
		}
	TSmartPtr<CPolyMesh> spMesh = BuildVertexColourMesh(mesh.vertices, mesh.indices);
	if (!spMesh) {
		error = "the clearing's mesh could not be built";
		return nullptr;
	}
	TSmartPtr<CSGNode> spRoot = MakeRef<CSGNode>("jungle_a");
	CSGPolyShape* pGround = new CSGPolyShape("clearing");
	pGround->SetMesh(spMesh);
	spRoot->AddChild(pGround);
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
	mesh.Box(Vec3f(-0.3f, 0, -0.3f), Vec3f(0.3f, 1.6f, 0.3f), JungleColour(kJungleStone, 1.1f),
		JungleColour(kJungleStone, 0.8f));
	TSmartPtr<CPolyMesh> spMesh = BuildVertexColourMesh(mesh.vertices, mesh.indices);
	if (!spMesh)
		return nullptr;
	TSmartPtr<CSGPolyShape> spShape = MakeRef<CSGPolyShape>("beacon");
	spShape->SetMesh(spMesh);
	return spShape;
}

} // namespace vorn
