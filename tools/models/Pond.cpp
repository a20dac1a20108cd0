#include "tools/models/Pond.h"
#include "tools/models/MeshModels.h"

#include "engine/render/Render.h"
#include "engine/scene/mesh/MeshBuilder.h"
#include "game/world/render/AppRenderMaterial.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace vorn {

namespace {

constexpr UI32 POND_SHADER_ID = FourCC("aWSL");
constexpr UI32 POND_FORMAT = 0x1 | 0x20 | 0x100 | 0x2000;
// A hair over the ground, so the water never fights it for depth.
constexpr float POND_LEVEL = 0.04f;
constexpr float POND_MIN_X = 16.0f, POND_MAX_X = 20.0f, POND_MIN_Z = 14.0f, POND_MAX_Z = 18.0f;

} // namespace

TSmartPtr<CPolyMesh> BuildPond() {
	// One quad facing up; the ripples repeat twice across it.
	std::vector<SModelVertex> vertices;
	const float corners[4][2] = {{POND_MIN_X, POND_MIN_Z}, {POND_MIN_X, POND_MAX_Z}, {POND_MAX_X, POND_MAX_Z},
		{POND_MAX_X, POND_MIN_Z}};
	for (const auto& c : corners) {
		SModelVertex v {};
		v.p[0] = c[0];
		v.p[1] = POND_LEVEL;
		v.p[2] = c[1];
		v.n[1] = 1.0f;
		v.colour = 0xFFFFFFFFu;
		v.uv[0] = (c[0] - POND_MIN_X) * 0.5f;
		v.uv[1] = (c[1] - POND_MIN_Z) * 0.5f;
		vertices.push_back(v);
	}
	const UI16 indices[6] = {0, 1, 2, 0, 2, 3};
	TSmartPtr<CPolyMesh> spSource = MakeRef<CPolyMesh>();
	spSource->AllocateBuffers(1, 1);
	SVertexBuffer& vb = *spSource->GetVertexBuffer(0);
	vb.Create(POND_FORMAT, UI32(vertices.size()), 5, 1);
	std::memcpy(vb.Lock(0, vb.m_uiCount), vertices.data(), vertices.size() * sizeof(SModelVertex));
	vb.Unlock(0);
	SIndexBuffer& ib = *spSource->GetIndexBuffer(0);
	ib.Create(SIndexBuffer::INDEX_16, 6, 5, 1);
	std::memcpy(ib.Lock(0, 6), indices, sizeof(indices));
	ib.Unlock();
	SMeshRange r;
	r.m_uiMaterial = 0;
	r.m_uiFirstIndex = 0;
	r.m_uiIndexCount = 6;
	r.m_uiHighestVertex = 3;
	spSource->m_aRanges.Add(r);
	// The game's material: the ripples drift slowly and without steps.
	TSmartPtr<CAppRenderMaterialArray> spMaterials = MakeRef<CAppRenderMaterialArray>();
	spMaterials->Allocate(1);
	CAppRenderMaterial& m = *spMaterials->GetAppMaterial(0);
	m.m_usFlags = UI16(RMF_COLOR | RMF_BLEND | RMF_NO_DEPTH_WRITE | APP_MATERIAL_SCROLL);
	m.m_uiColor = 0xFFFFFFFFu;
	m.m_iColorMode = 0;
	m.m_uiShaderId = POND_SHADER_ID;
	m.m_aspTextures[0] = MakeRef<CTexture>(String(POND_TEXTURE_PATH), UI32(TEXTURE_LINEAR));
	m.m_afSpeed[0] = 0.12f;
	m.m_afSpeed[1] = 0.05f;
	m.m_fInterval = 0.0f;
	spSource->SetMaterials(spMaterials);
	CMeshBuilder builder;
	builder.AddMesh(spSource, Matrix43::Identity(), Matrix43::Identity(), nullptr);
	return builder.Build();
}

bool WritePondTexture(const char* path) {
	constexpr int SIDE = 64;
	constexpr float TAU = 6.2831855f;
	return WriteTarga(path, SIDE, SIDE, [](int x, int y, unsigned char* p) {
		// Whole periods across the side, so the texture tiles.
		const float u = float(x) / SIDE, v = float(y) / SIDE;
		const float ripple = 0.5f + 0.25f * std::sin(TAU * (2.0f * u + v)) + 0.25f * std::sin(TAU * (3.0f * v - u));
		const float crest = ripple > 0.8f ? (ripple - 0.8f) * 5.0f : 0.0f;
		// The crests' sums pass 255 at the ripples' peaks: they saturate
		// there, where a bare conversion would wrap them to black.
		const auto channel = [](float f) { return (unsigned char)std::fmin(f, 255.0f); };
		p[0] = channel(30.0f + 40.0f * ripple + 150.0f * crest);
		p[1] = channel(80.0f + 50.0f * ripple + 130.0f * crest);
		p[2] = channel(100.0f + 60.0f * ripple + 90.0f * crest);
		p[3] = 210;
	});
}

} // namespace vorn
