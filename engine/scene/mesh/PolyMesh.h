/*
 * PolyMesh.h: the static triangle meshes of the scene graph. CPolyMesh holds
 * vertex and index buffers in device storage, a material array, draw ranges
 * (which indices are drawn with which material) and named attachment points;
 * it reads and writes "MESH" records and draws its ranges through the
 * installed render device. CLinearCullMesh ("LICM") groups its triangles
 * into cells: a culler starts a pass, adds the visible cells and lets it
 * draw, and the mesh merges the added ranges per material into as few calls
 * as it can. CWaterMesh ("WATM") is a linear cull mesh that water surfaces
 * are known by. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderMaterial.h"
// The buffers' device data is a counted object the mesh's inline copies
// and moves release.
#include "engine/render/RenderTypes.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/objects/SGTypes.h"

namespace vorn {

class CSGCamera;
struct SRenderCall;
struct SSGRenderContext;

// Primitive type of a triangle list; 0 in a draw means the buffer's own.
constexpr UI32 MESH_PRIM_TRIANGLES = 5;
constexpr UI32 MESH_PRIM_TRIANGLE_STRIP = 6;

struct SMeshRange {
	UI32 m_uiPrimitive = MESH_PRIM_TRIANGLES;
	UI32 m_uiMaterial = 0;
	UI32 m_uiIndexCount = 0;
	UI32 m_uiFirstIndex = 0;
	UI32 m_uiIndexBuffer = 0;
	UI32 m_uiVertexBuffer = 0;
	UI32 m_uiLowestVertex = 0;
	UI32 m_uiHighestVertex = 0;
};

struct SMeshAttachment {
	UI32 m_uiId = 0;
	String m_strName;
	Matrix43 m_mTransform = Matrix43::Identity();
};

class CPolyMesh : public CSerializable {
	VORN_DECLARE_SERIALIZABLE(CPolyMesh)
public:
	static constexpr UI32 MAX_BUFFERS = 1000;
	static constexpr UI32 MAX_RANGES = 50000;
	// Records of this version or older are refused.
	static constexpr UI32 VERSION_REFUSED = 0x10028;
	// Above this version the range fields are 32-bit, else 16-bit.
	static constexpr UI32 VERSION_SHORT_FIELDS = 0x10042;
	// Above this version the record carries attachment points.
	static constexpr UI32 VERSION_NO_ATTACHMENTS = 0x10044;
	// Material flag bits the mesh reads.
	static constexpr UI16 MATERIAL_DEPTH_KEY = 0x20;
	static constexpr UI16 MATERIAL_CALL_FLAG = 0x8000;
	// Call flags the mesh sets.
	static constexpr UI32 CALL_MATERIAL_FLAG = 0x40000000u;
	static constexpr UI32 CALL_CULLED = 0x80000000u;
	static constexpr UI32 CALL_COLOR_OVERRIDE = 0x2;

	CPolyMesh() {}
	~CPolyMesh() override;
	CPolyMesh(const CPolyMesh&) = delete;
	CPolyMesh& operator=(const CPolyMesh&) = delete;

	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	// Releases the materials, buffers and ranges.
	virtual void Clear();
	// Once between two draws: a mesh shared by several shapes advances its
	// materials once.
	virtual void UpdateMaterials(float fTimeStep);
	virtual void Render(const CSGCamera* pCamera, const Matrix43& world, const SSGRenderContext* pContext);
	virtual void OnOwnerTransform(const Matrix43& world) { (void)world; }

	// Empty descriptors without storage; the ranges stay.
	bool AllocateBuffers(UI32 uiVertexBuffers, UI32 uiIndexBuffers);

	UI32 GetVertexBufferCount() const { return m_uiVertexBufferCount; }
	UI32 GetIndexBufferCount() const { return m_uiIndexBufferCount; }
	SVertexBuffer* GetVertexBuffer(UI32 i) { return i < m_uiVertexBufferCount ? &m_pVertexBuffers[i] : nullptr; }
	SIndexBuffer* GetIndexBuffer(UI32 i) { return i < m_uiIndexBufferCount ? &m_pIndexBuffers[i] : nullptr; }
	CRenderMaterialArray* GetMaterials() const { return m_spMaterials; }
	void SetMaterials(CRenderMaterialArray* pMaterials) { m_spMaterials = pMaterials; }
	UI32 GetMaterialCount() const { return m_spMaterials ? m_spMaterials->GetCount() : 0; }
	bool MaterialsUpdated() const { return m_bMaterialsUpdated; }

	SBox m_Box;
	SSphere m_Sphere;
	TArray<SMeshAttachment> m_aAttachments;
	TArray<SMeshRange> m_aRanges;

protected:
	// The call every range starts from: the camera's and the given world
	// matrix and the context's opacity, environment and culler.
	void PrepareCall(SRenderCall& call, const CSGCamera* pCamera, const Matrix43& world,
		const SSGRenderContext* pContext) const;
	// Points the call at the buffers; false when [first, first + count) does
	// not lie inside the index buffer (or, without one, the vertex buffer).
	bool SetBuffers(SRenderCall& call, UI32 uiVertexBuffer, UI32 uiIndexBuffer, UI32 uiFirst, UI32 uiCount);
	// The merge key of the depth-only pass.
	UI64 DepthKey(const SMeshRange& range) const;
	void ReleaseBuffers();

	SVertexBuffer* m_pVertexBuffers = nullptr;
	SIndexBuffer* m_pIndexBuffers = nullptr;
	UI32 m_uiIndexBufferCount = 0;
	UI32 m_uiVertexBufferCount = 0;
	TSmartPtr<CRenderMaterialArray> m_spMaterials;
	bool m_bMaterialsUpdated = false;
};

// A cell owns the cull ranges [first, first + count).
struct SCullCell {
	UI32 m_uiRangeCount = 0;
	UI32 m_uiFirstRange = 0;
};

struct SCullRange {
	// Kept and written back, never drawn by.
	UI32 m_uiKind = 0;
	UI32 m_uiMaterial = 0;
	UI32 m_uiIndexCount = 0;
	UI32 m_uiFirstIndex = 0;
	UI32 m_uiIndexBuffer = 0;
	UI32 m_uiVertexBuffer = 0;
	UI32 m_uiLowestVertex = 0;
	UI32 m_uiHighestVertex = 0;
	// The merged interval while linked into a chain of the current pass.
	UI32 m_uiCurFirst = 0;
	UI32 m_uiCurCount = 0;
	I32 m_iCurLowest = 0;
	I32 m_iCurHighest = 0;
	SCullRange* m_pNext = nullptr;
};

class CLinearCullMesh : public CPolyMesh {
	VORN_DECLARE_SERIALIZABLE(CLinearCullMesh)
public:
	static constexpr UI32 MAX_CELLS = 64000;
	static constexpr UI32 MAX_CULL_RANGES = 64000;

	CLinearCullMesh() {}
	~CLinearCullMesh() override;

	// Refuses cells outside the cull ranges, a cull range owned by more than
	// one cell and cull ranges outside their index buffer.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	void Clear() override;
	// Every cell with a range, then DrawCulled.
	void Render(const CSGCamera* pCamera, const Matrix43& world, const SSGRenderContext* pContext) override;

	UI32 GetLayer() const { return m_uiLayer; }
	void SetLayer(UI32 uiLayer) { m_uiLayer = uiLayer; }
	UI32 GetCellCount() const { return m_aCells.GetCount(); }
	UI32 GetCullRangeCount() const { return m_aCullRanges.GetCount(); }
	// Makes the cells and cull ranges from outside (the model tool, tests);
	// false when a cell or range does not fit, as Read refuses it.
	bool SetCells(const TArray<SCullCell>& cells, const TArray<SCullRange>& ranges);
	const SCullCell& GetCell(UI32 i) const { return m_aCells[i]; }
	const SCullRange& GetCullRange(UI32 i) const { return m_aCullRanges[i]; }

	// Starts a pass: every chain empty.
	void BeginCull();
	// Links the cell's ranges into the chains; a cell index at or beyond the
	// count adds nothing. A cell is added at most once per pass.
	void AddCell(UI32 uiCell);
	void DrawCulled(const CSGCamera* pCamera, const Matrix43& world, const SSGRenderContext* pContext);

	// The chain of a material in the current pass (tests and tools).
	const SCullRange* GetChain(UI32 uiMaterial) const {
		return uiMaterial < m_uiChainCount ? m_aChains[uiMaterial] : nullptr;
	}

private:
	void Insert(SCullRange& range);
	bool Validate() const;

	UI32 m_uiLayer = 0;
	TArray<SCullCell> m_aCells;
	TArray<SCullRange> m_aCullRanges;
	UI32 m_uiChainCount = 0;
	TArray<SCullRange*> m_aChains;
	// Per chain the node last linked or grown: ranges come in ascending order,
	// so the walk starts there instead of at the head.
	TArray<SCullRange*> m_aHints;
};

class CWaterMesh : public CLinearCullMesh {
	VORN_DECLARE_SERIALIZABLE(CWaterMesh)
};

} // namespace vorn
