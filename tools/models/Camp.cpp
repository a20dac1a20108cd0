// The camp and rooms samples: polygon shapes in a grid culler and in a
// portal culler, a ground of one linear cull mesh whose cells are the
// grid's, a blob-shadow projector and its texture.
#include "tools/models/Camp.h"
#include "tools/models/MeshModels.h"
#include "tools/models/Noise.h"
#include "tools/models/Yard.h"

#include "engine/render/Render.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/scene/cull/SGProjector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vorn {

namespace {

// Builds two scene trees around a crate mesh supplied by the caller, and the tiled ground in two
// forms. Both grounds take their quads, buffers and material from the same helpers and differ in
// how the index list is divided: one range per cell, or one range for the whole. In BuildCamp the
// grid and the ground number their cells alike, column plus row times CELLS, so these constants
// serve both. Each scene builder adds its children first and updates from the root last, and
// returns null when the crate is null or its cells are refused.
constexpr UI32 CELLS = 10;
constexpr float CELL_SIZE = 4.0f;
constexpr float HALF = CELLS * CELL_SIZE * 0.5f;
constexpr UI32 CRATES = 120;
// The crate mesh spans -1..1: 1.2 units wide here, standing on the ground.
constexpr float CRATE_SCALE = 0.6f;

// The rows are the images of the local axes and the last row is the position. The scale is folded
// into c and s, so only the middle row needs it separately. At a yaw of 90 the local x axis ends
// up along -z.
Matrix43 Place(float x, float y, float z, float yawDegrees = 0.0f, float scale = 1.0f) {
	const float a = yawDegrees * 3.1415f / 180.0f, c = std::cos(a) * scale, s = std::sin(a) * scale;
	Matrix43 m = Matrix43::Identity();
	m.SetRow(0, Vec3f(c, 0, -s));
	m.SetRow(1, Vec3f(0, scale, 0));
	m.SetRow(2, Vec3f(s, 0, c));
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

// The new shape comes back as a bare pointer, so each caller hands it straight to AddChild.
CSGPolyShape* Shape(const char* name, CPolyMesh* pMesh, const Matrix43& m) {
	CSGPolyShape* p = new CSGPolyShape(name);
	p->SetMesh(pMesh);
	p->SetTransform(m);
	return p;
}

} // namespace

namespace {

// The ground's quads, cell gx + gz x cells after one another: four vertices
// and six indices each.
void CellGroundQuads(UI32 uiCells, float fCellSize, bool bLayered, std::vector<SModelVertex>& vertices,
	std::vector<UI16>& indices) {
	const float half = float(uiCells) * fCellSize * 0.5f;
	for (UI32 cell = 0; cell < uiCells * uiCells; ++cell) {
		const float x = float(cell % uiCells) * fCellSize - half, z = float(cell / uiCells) * fCellSize - half;
		// Indices are 16 bits wide, which limits uiCells to 128: 128 x 128 cells of four vertices
		// end exactly at index 65535.
		const UI16 base = UI16(vertices.size());
		static const float s_aCorners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
		for (const auto& c : s_aCorners) {
			const float px = x + c[0] * fCellSize, pz = z + c[1] * fCellSize;
			// The layers' weights, red moss and green gravel, in smooth patches.
			UI32 colour = 0xFFFFFFFFu;
			// Neighbouring cells have their own vertices but sample the noise at the same corner
			// positions, so the weights meet without a seam. The offsets keep low noise bare: moss
			// starts above 0.55 and gravel above 0.65. Noise of 0.8 gives moss 0.8 x 2 - 1.1 =
			// 0.5, stored as 127.
			if (bLayered) {
				const UI32 moss = UI32(std::clamp(ValueNoise(px * 0.15f, pz * 0.15f, 3u) * 2.0f - 1.1f, 0.0f, 1.0f) * 255.0f);
				const UI32 gravel = UI32(std::clamp(ValueNoise(px * 0.2f, pz * 0.2f, 5u) * 2.0f - 1.3f, 0.0f, 1.0f) * 255.0f);
				colour = 0xFF000000u | (gravel << 8) | moss;
			}
			vertices.push_back({{px, 0, pz}, {0, 1, 0}, colour, {(px + half) / (2 * half), (pz + half) / (2 * half)}});
		}
		// With the corner order above, both triangles wind so that the cross product of their
		// edges points up, in agreement with the normal (0, 1, 0).
		for (UI16 i : {0, 1, 2, 0, 2, 3})
			indices.push_back(UI16(base + i));
	}
}

// Position, normal, colour and texture coordinates, as SModelVertex.
void FillGroundBuffers(CPolyMesh& mesh, const SModelVertex* pVertices, UI32 uiVertices, const UI16* pIndices,
	UI32 uiIndices) {
	mesh.AllocateBuffers(1, 1);
	SVertexBuffer& vb = *mesh.GetVertexBuffer(0);
	vb.Create(0x2121u, uiVertices, 5, 1);
	// The vertices are copied byte for byte, so SModelVertex and the format word given to Create
	// must change together.
	std::memcpy(vb.Lock(0, vb.m_uiCount), pVertices, uiVertices * sizeof(SModelVertex));
	vb.Unlock(0);
	SIndexBuffer& ib = *mesh.GetIndexBuffer(0);
	ib.Create(SIndexBuffer::INDEX_16, uiIndices, 5, 1);
	std::memcpy(ib.Lock(0, ib.m_uiCount), pIndices, uiIndices * 2);
	ib.Unlock();
}

TSmartPtr<CRenderMaterialArray> CellGroundMaterials(const char* pszTexture, bool bLayered) {
	TSmartPtr<CRenderMaterialArray> spMaterials = MakeRef<CRenderMaterialArray>();
	spMaterials->Allocate(1);
	// Colour mode 0: the texture times the (white) vertex colours.
	CRenderMaterial& m = spMaterials->GetMaterial(0);
	m.m_usFlags = RMF_COLOR;
	m.m_uiColor = 0xFFFFFFFFu;
	m.m_iColorMode = 0;
	m.m_uiShaderId = MATTE_SHADER_ID;
	// The ground's coordinates run from 0 to 1 once, so clamping keeps filtering at one edge from
	// blending in the opposite edge.
	m.m_aspTextures[0] =
		MakeRef<CTexture>(String(pszTexture), UI32(TEXTURE_LINEAR | TEXTURE_CLAMP_U | TEXTURE_CLAMP_V));
	if (bLayered) {
		m.m_uiShaderId = GROUND_SHADER_ID;
		m.m_usFlags |= RMF_EXTRA_TEXTURES;
		// The layers take texture slots 1 and 2, behind the base in slot 0, and carry no clamp
		// flags.
		for (UI32 i = 0; i < 2; ++i)
			m.m_aspTextures[1 + i] = MakeRef<CTexture>(String(GROUND_LAYER_TEXTURE_PATHS[i]), UI32(TEXTURE_LINEAR));
		// Roughness, its spread, metal and its spread of each layer.
		m.SetColor("pbr_layer0", Color4(0.9f, 1.0f, 0.0f, 0.0f));
		m.SetColor("pbr_layer1", Color4(0.6f, 1.0f, 0.0f, 0.0f));
	}
	return spMaterials;
}

} // namespace

TSmartPtr<CLinearCullMesh> BuildCellGround(UI32 uiCells, float fCellSize, const char* pszTexture, bool bLayered) {
	const float half = float(uiCells) * fCellSize * 0.5f;
	std::vector<SModelVertex> vertices;
	std::vector<UI16> indices;
	CellGroundQuads(uiCells, fCellSize, bLayered, vertices, indices);
	TArray<SCullCell> cells;
	TArray<SCullRange> ranges;
	// The ranges must follow the order in which CellGroundQuads wrote the quads. With 10 cells a
	// side, cell 37 is column 7 of row 3, its indices start at 222 and its vertices are 148 to
	// 151.
	for (UI32 cell = 0; cell < uiCells * uiCells; ++cell) {
		SCullRange r;
		r.m_uiMaterial = 0;
		r.m_uiFirstIndex = 6 * cell;
		r.m_uiIndexCount = 6;
		r.m_uiLowestVertex = 4 * cell;
		r.m_uiHighestVertex = 4 * cell + 3u;
		cells.Add(SCullCell {1, cell});
		ranges.Add(r);
	}
	TSmartPtr<CLinearCullMesh> sp = MakeRef<CLinearCullMesh>();
	FillGroundBuffers(*sp, vertices.data(), UI32(vertices.size()), indices.data(), UI32(indices.size()));
	sp->SetMaterials(CellGroundMaterials(pszTexture, bLayered));
	sp->m_Box.m_vExtent = Vec3f(half, 0, half);
	// The factor is just above the square root of two, so rounding cannot leave the corners
	// outside: a half of 20 gives 28.286 against a diagonal of 28.284.
	sp->m_Sphere.m_fRadius = half * 1.4143f;
	if (!sp->SetCells(cells, ranges))
		return nullptr;
	return sp;
}

TSmartPtr<CPolyMesh> BuildPlainGround(UI32 uiCells, float fCellSize, const char* pszTexture, bool bLayered) {
	std::vector<SModelVertex> vertices;
	std::vector<UI16> indices;
	CellGroundQuads(uiCells, fCellSize, bLayered, vertices, indices);
	TSmartPtr<CPolyMesh> sp = MakeRef<CPolyMesh>();
	FillGroundBuffers(*sp, vertices.data(), UI32(vertices.size()), indices.data(), UI32(indices.size()));
	sp->SetMaterials(CellGroundMaterials(pszTexture, bLayered));
	SMeshRange r;
	r.m_uiMaterial = 0;
	r.m_uiFirstIndex = 0;
	r.m_uiIndexCount = UI32(indices.size());
	// Needs at least one cell, since the count less one would wrap round for an empty ground.
	r.m_uiHighestVertex = UI32(vertices.size()) - 1u;
	sp->m_aRanges.Add(r);
	const float half = float(uiCells) * fCellSize * 0.5f;
	sp->m_Box.m_vExtent = Vec3f(half, 0, half);
	sp->m_Sphere.m_fRadius = half * 1.4143f;
	return sp;
}

TSmartPtr<CSGGrid2Culler> BuildCamp(CPolyMesh* pCrate) {
	TSmartPtr<CLinearCullMesh> spGround = BuildCellGround(CELLS, CELL_SIZE, YARD_TEXTURE_PATH);
	if (!pCrate || !spGround)
		return nullptr;
	TSmartPtr<CSGGrid2Culler> spCamp = MakeRef<CSGGrid2Culler>();
	spCamp->SetName("camp");
	spCamp->SetGrid(Vec3f(-HALF, 0, -HALF), Vec3f(HALF, 4, HALF), Vec3f(-HALF, 0, -HALF), CELLS, CELLS,
		1.0f / CELL_SIZE, 1.0f / CELL_SIZE, CELLS * CELLS);
	// Each cell's box, tested against the frustum before its entries.
	for (UI32 cell = 0; cell < CELLS * CELLS; ++cell) {
		CSGGrid2Culler::SGridCell& c = spCamp->GetCell(cell);
		// The same numbering as the ground's cells: cell 37 covers x 8 to 12 and z -8 to -4.
		const float x = float(cell % CELLS) * CELL_SIZE - HALF, z = float(cell / CELLS) * CELL_SIZE - HALF;
		c.m_vBoxMin = Vec3f(x, 0, z);
		c.m_vBoxMax = Vec3f(x + CELL_SIZE, 4, z + CELL_SIZE);
		c.m_uiFlags = CSGGrid2Culler::CELL_TEST_BOX;
	}
	spCamp->SetFollowCamera(true);
	spCamp->AddChild(Shape("ground", spGround, Matrix43::Identity()));
	// The first crate stands in the middle over the blob; the others are
	// strewn by a fixed sequence, turned a little each.
	UI32 seed = 12345;
	// Unsigned overflow is part of the sequence. The result takes 16 bits from the middle of the
	// seed and runs from 0 to 1 inclusive. Each strewn crate draws x, z and yaw in that order, so
	// one more draw anywhere moves all the crates after it.
	auto next = [&seed]() {
		seed = seed * 1103515245u + 12345u;
		return float((seed >> 8) & 0xFFFF) / 65535.0f;
	};
	for (UI32 i = 0; i < CRATES; ++i) {
		char name[16];
		std::snprintf(name, sizeof(name), "crate%03u", unsigned(i));
		// Centres stay within 18 of the middle, so even a crate turned by 45 degrees, reaching
		// 0.85 from its centre, remains inside the grid's 20.
		const float x = i == 0 ? 0.0f : next() * 36.0f - 18.0f;
		const float z = i == 0 ? 0.0f : next() * 36.0f - 18.0f;
		const float yaw = i == 0 ? 0.0f : next() * 90.0f;
		spCamp->AddChild(Shape(name, pCrate, Place(x, CRATE_SCALE, z, yaw, CRATE_SCALE)));
	}
	CSGProjector* pBlob = new CSGProjector("blob");
	pBlob->m_Box.m_vExtent = Vec3f(1.6f, 1.0f, 1.6f);
	pBlob->m_Local.m_Sphere.m_fRadius = 2.0f;
	pBlob->SetWorldDecal(true);
	pBlob->SetTexture(MakeRef<CTexture>(String(BLOB_TEXTURE_PATH), TEXTURE_CLAMP_U | TEXTURE_CLAMP_V | TEXTURE_LINEAR));
	// With a half height of 1, the box raised by 1 spans y 0 to 2, its lower face on the ground.
	pBlob->SetTransform(Place(0, 1.0f, 0));
	spCamp->AddChild(pBlob);
	CSGLight* pSun = new CSGLight();
	pSun->SetName("sun");
	pSun->m_uiId = 1;
	pSun->m_Local.m_Sphere.m_fRadius = 1.0f;
	pSun->SetTransform(Place(8, 20, -6));
	spCamp->AddChild(pSun);
	spCamp->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spCamp;
}

TSmartPtr<CSGPortalCuller> BuildRooms(CPolyMesh* pCrate) {
	if (!pCrate)
		return nullptr;
	// Room 0 (z -10..0) and room 1 (z 0..10), 10 wide and 4 high, joined by
	// portal cell 2: an opening x -1..1, y 1..3 in the wall z = 0.
	auto boxPlanes = [](TArray<SFrustum::SPlane>& planes, const Vec3f& lo, const Vec3f& hi) {
		// The normals point into the room, so a point inside gives normal . point + distance >= 0
		// for all six. The plane at x = -5 has distance 5, and a point at x = 3 gives 8.
		const struct {
			Vec3f n;
			float d;
		} s_aPlanes[6] = {{Vec3f(1, 0, 0), -lo.x}, {Vec3f(-1, 0, 0), hi.x}, {Vec3f(0, 1, 0), -lo.y},
			{Vec3f(0, -1, 0), hi.y}, {Vec3f(0, 0, 1), -lo.z}, {Vec3f(0, 0, -1), hi.z}};
		for (const auto& p : s_aPlanes) {
			SFrustum::SPlane plane;
			plane.m_vNormal = p.n;
			plane.m_fDistance = p.d;
			planes.Add(plane);
		}
	};
	TArray<CSGPortalCuller::SPortalCell> cells;
	TArray<UI16> links;
	TArray<SFrustum::SPlane> planes;
	TArray<CSGPortalCuller::SPortal> portals;
	// Links and planes are shared flat arrays that each cell addresses by first index and count.
	// The rooms must be added first, as cells 0 and 1, because their links already name the door
	// as cell 2. The links end up as 2, 2, 0, 1, and room 1's planes start at 6.
	for (UI32 room = 0; room < 2; ++room) {
		CSGPortalCuller::SPortalCell cell;
		cell.m_uiFirstLink = UI16(links.GetCount());
		cell.m_uiLinkCount = 1;
		cell.m_uiFirstPlane = UI16(planes.GetCount());
		cell.m_uiPlaneCount = 6;
		links.Add(2);
		const float z0 = room == 0 ? -10.0f : 0.0f;
		boxPlanes(planes, Vec3f(-5, 0, z0), Vec3f(5, 4, z0 + 10.0f));
		cells.Add(cell);
	}
	CSGPortalCuller::SPortalCell door;
	door.m_uiFlags = CSGPortalCuller::CELL_PORTAL;
	door.m_uiFirstLink = UI16(links.GetCount());
	door.m_uiLinkCount = 2;
	door.m_uiFirstPlane = 0;
	links.Add(0);
	links.Add(1);
	cells.Add(door);
	CSGPortalCuller::SPortal opening;
	// The corners go round the opening's rim in order, never across it.
	opening.m_aCorners[0] = Vec3f(-1, 1, 0);
	opening.m_aCorners[1] = Vec3f(1, 1, 0);
	opening.m_aCorners[2] = Vec3f(1, 3, 0);
	opening.m_aCorners[3] = Vec3f(-1, 3, 0);
	portals.Add(opening);

	TSmartPtr<CSGPortalCuller> spRooms = MakeRef<CSGPortalCuller>();
	spRooms->SetName("rooms");
	if (!spRooms->SetCells(cells, links, planes, portals))
		return nullptr;
	// Half-size crates, five across and two deep in each room.
	for (UI32 room = 0; room < 2; ++room)
		for (UI32 i = 0; i < 10; ++i) {
			char name[16];
			std::snprintf(name, sizeof(name), "%s%u", room == 0 ? "a" : "b", unsigned(i));
			// Crate 7 stands at x = 2 x 1.75 - 3.5 = 0 and 7 units from the dividing wall. The
			// nearer row is 3 away, so no crate reaches into the other room.
			const float x = float(i % 5) * 1.75f - 3.5f;
			const float z = (i < 5 ? 3.0f : 7.0f) * (room == 0 ? -1.0f : 1.0f);
			spRooms->AddChild(Shape(name, pCrate, Place(x, 0.5f, z, float(i) * 9.0f, 0.5f)));
		}
	spRooms->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spRooms;
}

bool WriteBlob(const char* path) {
	return WriteTarga(path, 64, 64, [](int x, int y, unsigned char* p) {
		// Measured from pixel centres, with 28 of the 32 pixels to the rim as the radius. The four
		// middle pixels therefore get 249, not 255, and column 3 is already beyond the radius, at
		// 28.5 / 28.
		const float dx = (float(x) + 0.5f - 32.0f) / 28.0f, dy = (float(y) + 0.5f - 32.0f) / 28.0f;
		const float r = std::sqrt(dx * dx + dy * dy);
		p[3] = (unsigned char)(r < 1.0f ? (1.0f - r) * 255.0f + 0.5f : 0.0f);
	});
}

} // namespace vorn
