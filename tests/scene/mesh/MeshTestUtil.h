/*
 * MeshTestUtil.h: what the mesh tests share: meshes made in code with float
 * positions and colours in one vertex and one 16-bit index buffer and a
 * material array of flat colours, and a hook on the render device that keeps
 * every submitted call with its range and primitive type.
 */
#pragma once

#include "engine/render/Render.h"
#include "engine/render/RenderCall.h"
#include "engine/scene/mesh/PolyMesh.h"

#include <cstring>
#include <vector>

namespace vorn::test {

// Keeps every call submitted to the device and takes it, so nothing draws.
class CCallLog : public IRenderCallHook {
public:
	struct SEntry {
		SRenderCall call;
		UI32 first;
		UI32 count;
		UI32 primitive;
		UI32 pass;
	};
	const SClassDesc* GetClassDesc() const override { return &IRenderCallHook::s_ClassDesc; }
	UI32 OnRenderCall(const SRenderCall& call, UI32 uiFirst, UI32 uiCount, UI32 uiPrimitive, UI32 uiPass) override {
		m_aCalls.push_back({call, uiFirst, uiCount, uiPrimitive, uiPass});
		return 0;
	}
	std::vector<SEntry> m_aCalls;
};

struct SMeshVertex {
	float x, y, z;
	UI32 colour;
};

// Format of SMeshVertex: float position and a colour.
constexpr UI32 MESH_TEST_FORMAT = 0x101;

inline void FillVertices(SVertexBuffer& buffer, const std::vector<SMeshVertex>& vertices, UI32 format = MESH_TEST_FORMAT) {
	buffer.Create(format, UI32(vertices.size()), 5, 0);
	if (void* p = buffer.Lock(0, UI32(vertices.size()))) {
		std::memcpy(p, vertices.data(), vertices.size() * sizeof(SMeshVertex));
		buffer.Unlock(0);
	}
}

inline void FillIndices(SIndexBuffer& buffer, const std::vector<UI16>& indices) {
	buffer.Create(SIndexBuffer::INDEX_16, UI32(indices.size()), 5, 0);
	if (void* p = buffer.Lock(0, UI32(indices.size()))) {
		std::memcpy(p, indices.data(), indices.size() * 2);
		buffer.Unlock();
	}
}

// n flat-colour materials: colour word c of material i is colours[i].
inline TSmartPtr<CRenderMaterialArray> FlatMaterials(const std::vector<UI32>& colours) {
	TSmartPtr<CRenderMaterialArray> sp = MakeRef<CRenderMaterialArray>();
	sp->Allocate(UI32(colours.size()));
	for (UI32 i = 0; i < colours.size(); ++i) {
		sp->GetMaterial(i).m_usFlags = RMF_COLOR;
		sp->GetMaterial(i).m_uiColor = colours[i];
	}
	return sp;
}

// A mesh over one vertex and one index buffer, drawing the given ranges.
template <class T = CPolyMesh>
TSmartPtr<T> MakeMesh(const std::vector<SMeshVertex>& vertices, const std::vector<UI16>& indices,
	const std::vector<SMeshRange>& ranges, TSmartPtr<CRenderMaterialArray> spMaterials) {
	TSmartPtr<T> sp = MakeRef<T>();
	sp->AllocateBuffers(1, 1);
	FillVertices(*sp->GetVertexBuffer(0), vertices);
	FillIndices(*sp->GetIndexBuffer(0), indices);
	for (const SMeshRange& r : ranges)
		sp->m_aRanges.Add(r);
	sp->SetMaterials(spMaterials);
	return sp;
}

inline SMeshRange Range(UI32 material, UI32 first, UI32 count, UI32 lowest = 0, UI32 highest = 0) {
	SMeshRange r;
	r.m_uiMaterial = material;
	r.m_uiFirstIndex = first;
	r.m_uiIndexCount = count;
	r.m_uiLowestVertex = lowest;
	r.m_uiHighestVertex = highest;
	return r;
}

// A grid of w x h unit quads in x-y, two triangles each, cell by cell.
inline void GridQuads(UI32 w, UI32 h, std::vector<SMeshVertex>& vertices, std::vector<UI16>& indices) {
	for (UI32 y = 0; y <= h; ++y)
		for (UI32 x = 0; x <= w; ++x)
			vertices.push_back({float(x), float(y), 0.0f, 0xFFFFFFFFu});
	for (UI32 y = 0; y < h; ++y)
		for (UI32 x = 0; x < w; ++x) {
			const UI16 a = UI16(y * (w + 1) + x), b = UI16(a + 1), c = UI16(a + w + 2), d = UI16(a + w + 1);
			for (UI16 i : {a, b, c, a, c, d})
				indices.push_back(i);
		}
}

} // namespace vorn::test
