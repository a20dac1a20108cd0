// The sample meshes of makemodels: a wooden crate (a box of 24 vertices
// with normals, colours and texture coordinates in two ranges that both
// show the plank texture: the ends darkened by their material's colour, the
// other faces shaded by their vertex colours), a sky dome (a
// vertex-coloured half sphere seen from inside) and a ground (a linear cull
// mesh of 2 x 2 cells, one cull range each, two materials), both passed
// through the mesh builder (welding, batching, vertex-cache order) before
// they are written, and the plank texture the crate names.
#include "tools/models/MeshModels.h"

#include "tools/models/Noise.h"

#include "engine/render/Render.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/cull/SGCuller.h"
#include "engine/scene/mesh/MeshBuilder.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/scene/mesh/VertexCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace vorn {

namespace {

using SCrateVertex = SModelVertex;
constexpr UI32 CRATE_FORMAT = 0x1 | 0x20 | 0x100 | 0x2000;

// Flat colour words: alpha, blue, green, red from the highest byte.
// The crate's ends, a shade darker than its lit faces.
constexpr UI32 CRATE_ENDS = 0xFFBEBEBEu;
constexpr UI32 GRASS = 0xFF3C8C46u;
constexpr UI32 DIRT = 0xFF2C4E6Eu;

CRenderMaterial& Flat(CRenderMaterialArray& array, UI32 i, UI32 colour) {
	CRenderMaterial& m = array.GetMaterial(i);
	m.m_usFlags = RMF_COLOR;
	m.m_uiColor = colour;
	m.m_iColorMode = 0;
	return m;
}

template <class V> void Fill(SVertexBuffer& vb, UI32 format, const std::vector<V>& vertices) {
	vb.Create(format, UI32(vertices.size()), 5, 1);
	std::memcpy(vb.Lock(0, vb.m_uiCount), vertices.data(), vertices.size() * sizeof(V));
	vb.Unlock(0);
}

void Fill(SIndexBuffer& ib, const std::vector<UI16>& indices) {
	ib.Create(SIndexBuffer::INDEX_16, UI32(indices.size()), 5, 1);
	std::memcpy(ib.Lock(0, ib.m_uiCount), indices.data(), indices.size() * 2);
	ib.Unlock();
}

SMeshRange TriangleRange(UI32 material, UI32 first, UI32 count, UI32 highest) {
	SMeshRange r;
	r.m_uiMaterial = material;
	r.m_uiFirstIndex = first;
	r.m_uiIndexCount = count;
	r.m_uiHighestVertex = highest;
	return r;
}

// The six faces of a box of the given half size about its centre: +x, -x,
// +y, -y, +z, -z, each lit a little differently through its vertex colour,
// so the box reads as a box without lights.
void AppendBox(const Vec3f& half, const Vec3f& centre, std::vector<SCrateVertex>& vertices, std::vector<UI16>& indices) {
	static const float s_aFaces[6][4][3] = {
		{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
		{{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}},
		{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
		{{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},
		{{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}},
		{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
	};
	static const float s_aNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
	static const UI32 s_aShade[6] = {0xFFC8C8C8u, 0xFF969696u, 0xFFFFFFFFu, 0xFF646464u, 0xFFAFAFAFu, 0xFFE1E1E1u};
	static const float s_aUV[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
	const float h[3] = {half.x, half.y, half.z}, o[3] = {centre.x, centre.y, centre.z};
	for (UI32 f = 0; f < 6; ++f) {
		const UI16 base = UI16(vertices.size());
		for (UI32 c = 0; c < 4; ++c) {
			SCrateVertex v {};
			for (UI32 a = 0; a < 3; ++a)
				v.p[a] = s_aFaces[f][c][a] * h[a] + o[a];
			std::memcpy(v.n, s_aNormals[f], sizeof(v.n));
			v.colour = s_aShade[f];
			std::memcpy(v.uv, s_aUV[c], sizeof(v.uv));
			vertices.push_back(v);
		}
		for (UI16 i : {0, 1, 2, 0, 2, 3})
			indices.push_back(UI16(base + i));
	}
}

} // namespace

TSmartPtr<CPolyMesh> BuildBox(const Vec3f& half, const Vec3f& centre, UI32 colour) {
	std::vector<SCrateVertex> vertices;
	std::vector<UI16> indices;
	AppendBox(half, centre, vertices, indices);
	TSmartPtr<CPolyMesh> spSource = MakeRef<CPolyMesh>();
	spSource->AllocateBuffers(1, 1);
	Fill(*spSource->GetVertexBuffer(0), CRATE_FORMAT, vertices);
	Fill(*spSource->GetIndexBuffer(0), indices);
	spSource->m_aRanges.Add(TriangleRange(0, 0, 36, 23));
	TSmartPtr<CRenderMaterialArray> spMaterials = MakeRef<CRenderMaterialArray>();
	spMaterials->Allocate(1);
	CRenderMaterial& m = Flat(*spMaterials, 0, colour);
	m.m_iColorMode = 2;
	m.m_uiShaderId = MATTE_SHADER_ID;
	spSource->SetMaterials(spMaterials);
	CMeshBuilder builder;
	builder.AddMesh(spSource, Matrix43::Identity(), Matrix43::Identity(), nullptr);
	return builder.Build();
}

TSmartPtr<CPolyMesh> BuildCrate() {
	std::vector<SCrateVertex> vertices;
	std::vector<UI16> indices;
	AppendBox(Vec3f(1, 1, 1), Vec3f(0, 0, 0), vertices, indices);
	TSmartPtr<CPolyMesh> spSource = MakeRef<CPolyMesh>();
	spSource->AllocateBuffers(1, 1);
	Fill(*spSource->GetVertexBuffer(0), CRATE_FORMAT, vertices);
	Fill(*spSource->GetIndexBuffer(0), indices);
	// Planks on every face: the two ends in one darker colour, the others
	// shaded by their vertex colours.
	spSource->m_aRanges.Add(TriangleRange(0, 0, 12, 7));
	spSource->m_aRanges.Add(TriangleRange(1, 12, 24, 23));
	TSmartPtr<CRenderMaterialArray> spMaterials = MakeRef<CRenderMaterialArray>();
	spMaterials->Allocate(2);
	CRenderMaterial& ends = Flat(*spMaterials, 0, CRATE_ENDS);
	ends.m_iColorMode = 2;
	ends.m_aspTextures[0] = MakeRef<CTexture>(String(CRATE_TEXTURE_PATH), UI32(TEXTURE_LINEAR));
	CRenderMaterial& faces = Flat(*spMaterials, 1, 0xFFFFFFFFu);
	faces.m_aspTextures[0] = MakeRef<CTexture>(String(CRATE_TEXTURE_PATH), UI32(TEXTURE_LINEAR));
	ends.m_uiShaderId = faces.m_uiShaderId = MATTE_SHADER_ID;
	spSource->SetMaterials(spMaterials);

	CMeshBuilder builder;
	builder.AddMesh(spSource, Matrix43::Identity(), Matrix43::Identity(), nullptr);
	return builder.Build();
}

TSmartPtr<CPolyMesh> BuildDome() {
	// Rings from the horizon up to the zenith, coloured from a pale horizon
	// to a deep sky; the triangles face inwards, the normals too, so the
	// camera inside sees the sky.
	constexpr UI32 SEGMENTS = DOME_SEGMENTS, RINGS = DOME_RINGS;
	constexpr float RADIUS = DOME_RADIUS;
	static const unsigned char s_aHorizon[3] = {0xD8, 0xC8, 0xB0}, s_aZenith[3] = {0xB8, 0x70, 0x30};
	std::vector<SCrateVertex> vertices;
	std::vector<UI16> indices;
	for (UI32 ring = 0; ring <= RINGS; ++ring) {
		const float t = float(ring) / float(RINGS);
		const float elevation = t * 1.5707964f;
		UI32 colour = 0xFF000000u;
		for (UI32 c = 0; c < 3; ++c)
			colour |= UI32(float(s_aHorizon[c]) + (float(s_aZenith[c]) - float(s_aHorizon[c])) * t + 0.5f) << (16 - 8 * c);
		for (UI32 segment = 0; segment <= SEGMENTS; ++segment) {
			const float heading = float(segment) / float(SEGMENTS) * 6.2831855f;
			const float d[3] = {std::cos(heading) * std::cos(elevation), std::sin(elevation),
				std::sin(heading) * std::cos(elevation)};
			SCrateVertex v {};
			for (UI32 a = 0; a < 3; ++a) {
				v.p[a] = d[a] * RADIUS;
				v.n[a] = -d[a];
			}
			v.colour = colour;
			v.uv[0] = float(segment) / float(SEGMENTS);
			v.uv[1] = t;
			vertices.push_back(v);
		}
	}
	for (UI32 ring = 0; ring < RINGS; ++ring)
		for (UI32 segment = 0; segment < SEGMENTS; ++segment) {
			const UI16 a = UI16(ring * (SEGMENTS + 1) + segment), b = UI16(a + 1);
			const UI16 c = UI16(a + SEGMENTS + 1), d = UI16(c + 1);
			for (UI16 i : {a, b, c, b, d, c})
				indices.push_back(i);
		}
	// The game's lit solids that fade with the world ("aMFI"): the sky
	// takes the time of day's light and fog as the yard does.
	TSmartPtr<CPolyMesh> spDome = BuildVertexColourMesh(vertices, indices);
	if (spDome && spDome->GetMaterials())
		spDome->GetMaterials()->GetMaterial(0).m_uiShaderId = DOME_SHADER_ID;
	return spDome;
}

TSmartPtr<CPolyMesh> BuildVertexColourMesh(const std::vector<SModelVertex>& vertices, const std::vector<UI16>& indices) {
	if (vertices.empty() || indices.empty() || vertices.size() > 0x10000)
		return nullptr;
	TSmartPtr<CPolyMesh> spSource = MakeRef<CPolyMesh>();
	spSource->AllocateBuffers(1, 1);
	Fill(*spSource->GetVertexBuffer(0), CRATE_FORMAT, vertices);
	Fill(*spSource->GetIndexBuffer(0), indices);
	spSource->m_aRanges.Add(TriangleRange(0, 0, UI32(indices.size()), UI32(vertices.size() - 1)));
	TSmartPtr<CRenderMaterialArray> spMaterials = MakeRef<CRenderMaterialArray>();
	spMaterials->Allocate(1);
	// Colour mode 0: the vertex colours.
	Flat(*spMaterials, 0, 0xFFFFFFFFu).m_uiShaderId = MATTE_SHADER_ID;
	spSource->SetMaterials(spMaterials);
	CMeshBuilder builder;
	builder.AddMesh(spSource, Matrix43::Identity(), Matrix43::Identity(), nullptr);
	return builder.Build();
}

void UseMatteTexture(CPolyMesh& mesh, const char* pszTexturePath, UI32 uiTextureFlags) {
	CRenderMaterialArray* pMaterials = mesh.GetMaterials();
	for (UI32 i = 0; pMaterials && i < pMaterials->GetCount(); ++i) {
		CRenderMaterial& m = pMaterials->GetMaterial(i);
		m.m_uiShaderId = MATTE_SHADER_ID;
		if (pszTexturePath)
			m.m_aspTextures[0] = MakeRef<CTexture>(String(pszTexturePath), uiTextureFlags);
	}
}

TSmartPtr<CLinearCullMesh> BuildGround() {
	// 2 x 2 cells of one quad each on the x-z plane, centred on the origin.
	struct SGroundVertex {
		float p[3];
		float n[3];
	};
	std::vector<SGroundVertex> vertices;
	std::vector<UI16> indices;
	for (UI32 cell = 0; cell < 4; ++cell) {
		const float x = float(cell % 2) * 4.0f - 4.0f, z = float(cell / 2) * 4.0f - 4.0f;
		const UI16 base = UI16(vertices.size());
		static const float s_aCorners[4][2] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
		for (const auto& c : s_aCorners)
			vertices.push_back({{x + c[0], 0, z + c[1]}, {0, 1, 0}});
		for (UI16 i : {0, 1, 2, 0, 2, 3})
			indices.push_back(UI16(base + i));
	}
	TSmartPtr<CPolyMesh> spSource = MakeRef<CPolyMesh>();
	spSource->AllocateBuffers(1, 1);
	Fill(*spSource->GetVertexBuffer(0), 0x21, vertices);
	Fill(*spSource->GetIndexBuffer(0), indices);
	for (UI32 cell = 0; cell < 4; ++cell)
		spSource->m_aRanges.Add(TriangleRange(cell == 0 || cell == 3 ? 0 : 1, cell * 6, 6, 15));
	TSmartPtr<CRenderMaterialArray> spMaterials = MakeRef<CRenderMaterialArray>();
	spMaterials->Allocate(2);
	Flat(*spMaterials, 0, GRASS).m_uiShaderId = GROUND_SHADER_ID;
	Flat(*spMaterials, 1, DIRT).m_uiShaderId = GROUND_SHADER_ID;
	spSource->SetMaterials(spMaterials);

	// Cells keep their ranges: the builder orders none of them, each cell's
	// range is put in cache order on its own afterwards.
	SMeshBuildSettings settings;
	settings.m_bOptimizeVertexCache = false;
	CMeshBuilder builder;
	builder.AddMesh(spSource, Matrix43::Identity(), Matrix43::Identity(), &settings);
	TSmartPtr<CPolyMesh> spBuilt = builder.Build();
	if (!spBuilt || spBuilt->GetVertexBufferCount() != 1 || spBuilt->GetIndexBufferCount() != 1)
		return nullptr;

	TSmartPtr<CLinearCullMesh> spGround = MakeRef<CLinearCullMesh>();
	spGround->m_Box = spBuilt->m_Box;
	spGround->m_Sphere = spBuilt->m_Sphere;
	spGround->SetMaterials(spBuilt->GetMaterials());
	spGround->AllocateBuffers(1, 1);
	SVertexBuffer& from = *spBuilt->GetVertexBuffer(0);
	SVertexBuffer& to = *spGround->GetVertexBuffer(0);
	to.Create(from.m_uiFormat, from.m_uiCount, from.m_usPrimitiveType, from.m_usUsage);
	std::memcpy(to.Lock(0, to.m_uiCount), from.MapRead(0, from.m_uiCount), size_t(from.m_uiCount) * from.m_uiVertexSize);
	from.Unmap();
	to.Unlock(0);
	SIndexBuffer& indexFrom = *spBuilt->GetIndexBuffer(0);
	std::vector<UI32> built(indexFrom.m_uiCount);
	const UI16* pIndices = static_cast<const UI16*>(indexFrom.MapRead(0, indexFrom.m_uiCount));
	for (UI32 i = 0; i < indexFrom.m_uiCount; ++i)
		built[i] = pIndices[i];
	indexFrom.Unmap();

	// Each batch holds its material's cells in cell order, six indices each.
	TArray<SCullCell> cells;
	TArray<SCullRange> ranges;
	for (UI32 cell = 0; cell < 4; ++cell)
		cells.Add(SCullCell {1, cell});
	ranges.SetCount(4);
	for (const SMeshRange& batch : spBuilt->m_aRanges) {
		UI32 k = 0;
		for (UI32 cell = 0; cell < 4; ++cell) {
			if ((cell == 0 || cell == 3 ? 0u : 1u) != batch.m_uiMaterial)
				continue;
			SCullRange& r = ranges[cell];
			r.m_uiMaterial = batch.m_uiMaterial;
			r.m_uiFirstIndex = batch.m_uiFirstIndex + 6 * k++;
			r.m_uiIndexCount = 6;
			r.m_uiLowestVertex = batch.m_uiLowestVertex;
			r.m_uiHighestVertex = batch.m_uiHighestVertex;
			UI32 ordered[6];
			OptimizeVertexCache(&built[r.m_uiFirstIndex], 6, r.m_uiHighestVertex + 1 - r.m_uiLowestVertex,
				r.m_uiLowestVertex, ordered, 16);
			std::memcpy(&built[r.m_uiFirstIndex], ordered, sizeof(ordered));
		}
	}
	std::vector<UI16> narrow(built.begin(), built.end());
	SIndexBuffer& indexTo = *spGround->GetIndexBuffer(0);
	indexTo.Create(SIndexBuffer::INDEX_16, UI32(narrow.size()), 5, 1);
	std::memcpy(indexTo.Lock(0, indexTo.m_uiCount), narrow.data(), narrow.size() * 2);
	indexTo.Unlock();
	if (!spGround->SetCells(cells, ranges))
		return nullptr;
	return spGround;
}

bool WriteTarga(const char* path, int width, int height, const std::function<void(int, int, unsigned char*)>& pixel) {
	// Uncompressed 32-bit TGA, rows from the bottom, 8 bits of alpha.
	std::vector<unsigned char> file(18 + size_t(width) * size_t(height) * 4, 0);
	file[2] = 2;
	file[12] = (unsigned char)(width & 0xFF);
	file[13] = (unsigned char)(width >> 8);
	file[14] = (unsigned char)(height & 0xFF);
	file[15] = (unsigned char)(height >> 8);
	file[16] = 32;
	file[17] = 8;
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
			pixel(x, y, &file[18 + (size_t(y) * size_t(width) + size_t(x)) * 4]);
	FILE* f = std::fopen(path, "wb");
	if (!f)
		return false;
	const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
	return std::fclose(f) == 0 && ok;
}

bool WriteCrateTexture(const char* path) {
	constexpr int SIZE = 64, FRAME = 7, BRACE = 4;
	constexpr int INNER = SIZE - 2 * FRAME;
	// Dark, as the camp's colours are: its frame's bloom roughly doubles them.
	static const float s_aPlank[3] = {104, 77, 48}, s_aFrame[3] = {76, 54, 32}, s_aSeam[3] = {42, 29, 18};
	return WriteTarga(path, SIZE, SIZE, [&](int x, int y, unsigned char* p) {
		const int edge = std::min(std::min(x, y), std::min(SIZE - 1 - x, SIZE - 1 - y));
		const bool frame = edge < FRAME;
		// The brace runs corner to corner inside the frame.
		const int across = x - y;
		const bool brace = !frame && across > -BRACE && across < BRACE;
		const float* base = frame || brace ? s_aFrame : s_aPlank;
		// The grain runs along each board: across the top and bottom frame
		// boards and the planks, up the side boards, along the brace.
		const bool upright = frame && std::min(x, SIZE - 1 - x) < std::min(y, SIZE - 1 - y);
		float along = float(x), over = float(y);
		UI32 board = 0;
		if (upright) {
			along = float(y);
			over = float(x);
			board = x < SIZE / 2 ? 1 : 2;
		} else if (brace) {
			along = float(x + y) * 0.5f;
			over = float(across);
			board = 3;
		} else if (frame) {
			board = y < SIZE / 2 ? 4 : 5;
		} else {
			board = 6 + UI32((y - FRAME) * 3 / INNER);
		}
		const float grain = ValueNoise(along * 0.09f, over * 0.9f, 7u + board) * 0.7f +
			ValueNoise(along * 0.35f, over * 2.1f, 31u + board) * 0.3f;
		float shade = 0.84f + 0.26f * grain + (NoiseLattice(I32(board), 0, 3u) - 0.5f) * 0.14f;
		// Seams between the planks, and dark edges where boards meet.
		const bool seam = !frame && !brace && y > FRAME && ((y - FRAME) * 3) % INNER < 3;
		if (edge == 0 || edge == FRAME - 1 || (brace && (across == -BRACE + 1 || across == BRACE - 1)))
			shade *= 0.72f;
		// Nail heads at the frame's corners and the brace's ends.
		const int nx = x < SIZE / 2 ? x : SIZE - 1 - x, ny = y < SIZE / 2 ? y : SIZE - 1 - y;
		const bool nail = (nx >= 2 && nx <= 3 && ny >= 2 && ny <= 3) ||
			(brace && (std::abs(x - FRAME - 2) <= 1 || std::abs(x - (SIZE - FRAME - 3)) <= 1) && std::abs(across) <= 1);
		for (int c = 0; c < 3; ++c) {
			float v = seam ? s_aSeam[c] : base[c] * shade;
			if (nail)
				v = 36.0f + float(c) * 3.0f;
			p[c] = (unsigned char)std::min(255.0f, std::max(0.0f, v + 0.5f));
		}
		p[3] = 255;
	});
}

namespace {

std::string UnshadedIn(const CPolyMesh* pMesh, const char* pszOwner) {
	const CRenderMaterialArray* pMaterials = pMesh ? pMesh->GetMaterials() : nullptr;
	for (UI32 i = 0; pMaterials && i < pMaterials->GetCount(); ++i)
		if (pMaterials->GetMaterial(i).m_uiShaderId == 0)
			return std::string(pszOwner && *pszOwner ? pszOwner : "(unnamed)") + ": material " + std::to_string(i);
	return std::string();
}

} // namespace

std::string FindUnshadedMaterial(const CRefObject* pObject) {
	if (const CPolyMesh* pMesh = dynamic_cast<const CPolyMesh*>(pObject))
		return UnshadedIn(pMesh, "mesh");
	const CSGObject* pNode = dynamic_cast<const CSGObject*>(pObject);
	if (!pNode)
		return std::string();
	if (const CSGPolyShape* pShape = dynamic_cast<const CSGPolyShape*>(pNode)) {
		const std::string found = UnshadedIn(pShape->GetMesh(), pShape->GetName().GetText());
		if (!found.empty())
			return found;
	}
	if (const CSGCuller* pCuller = dynamic_cast<const CSGCuller*>(pNode))
		for (const CLinearCullMesh* pMesh : pCuller->GetLinearCullMeshes()) {
			const std::string found = UnshadedIn(pMesh, pCuller->GetName().GetText());
			if (!found.empty())
				return found;
		}
	for (UI32 i = 0; i < pNode->GetChildCount(); ++i) {
		const std::string found = FindUnshadedMaterial(dynamic_cast<const CSGObject*>(pNode->GetChild(i)));
		if (!found.empty())
			return found;
	}
	return std::string();
}

} // namespace vorn
