/*
 * MeshBuilder.h: CMeshBuilder merges the triangle ranges of meshes, each
 * placed by its own transform, into one new mesh: it transforms positions,
 * normals and tangents, keeps only triangles that touch a clip box when
 * asked, snaps texture coordinates to the cells of palette textures,
 * generates tangent frames, shares equal materials, welds equal vertices,
 * batches triangles by material and vertex layout within 16-bit index
 * limits, orders each batch for the vertex cache and writes the new mesh's
 * device buffers. Main thread only; one caller at a time.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"
#include "engine/scene/mesh/PolyMesh.h"

namespace vorn {

struct SMeshUVSnap {
	float m_fCellSizeU = 1.0f;
	float m_fCellSizeV = 1.0f;
	float m_fCellsU = 1.0f;
	float m_fCellsV = 1.0f;
	bool m_bEnabled = false;
	// Snap only when the texture's name holds the channel's name (ASCII case
	// ignored; an empty name never matches).
	bool m_bMatchName = false;
	String m_strName = String("palette");
};

struct SMeshBuildSettings {
	// Channel i acts on texture coordinate set i and texture slot i.
	SMeshUVSnap m_aSnap[4];
	// In clip space (after the clip transform).
	Vec3f m_vClipMin {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
	Vec3f m_vClipMax {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
	bool m_bGenerateTangents = false;
	bool m_bOptimizeVertexCache = true;
	bool m_bClip = false;
};

// The builder's full-precision vertex.
struct sFATVertex {
	Vec3f m_vPosition;
	Vec3f m_vNormal;
	UI32 m_uiBoneWeights = 0;
	UI32 m_uiBoneIndices = 0;
	UI32 m_uiColor = 0;
	float m_afUV[4][2] = {};
	Vec3f m_vTangent;

	const Vec3f& GetPosition() const { return m_vPosition; }
	// Positions within the squared position tolerance, every texture
	// coordinate set closer than the squared attribute tolerance, normals and
	// tangents equal once packed to 10:10:10, the words equal.
	bool IsEqual(const sFATVertex& other, float fPositionTolerance2, float fAttributeTolerance2) const;
};

// A unit vector component packed to 10 bits as the packed streams hold it.
UI32 PackUnit10(float c);
UI32 PackUnit101010(const Vec3f& v);

// The layout a builder buffer came from and the one it writes.
struct MBBufferBase {
	UI32 m_uiSourceFormat = 0;
	UI32 m_uiSourceVertexSize = 0;
	UI32 m_auiSourceTypes[VS_COUNT] = {};
	UI32 m_auiSourceOffsets[VS_COUNT] = {};
	UI32 m_uiOutputFormat = 0;
	UI32 m_uiOutputVertexSize = 0;
	// 0 absent, 64 packed normal, 0x1000000 packed tangent, else the
	// component type.
	UI32 m_auiOutputKinds[VS_COUNT] = {};
	UI32 m_auiOutputOffsets[VS_COUNT] = {};
	virtual ~MBBufferBase() {}
};

// The vertices of one output vertex buffer with their weld cells: a vertex
// is compared only with the vertices of its 0.1-unit position cell.
template <class V> class TVBuffer : public MBBufferBase {
public:
	TVBuffer();
	~TVBuffer() override;
	TVBuffer(const TVBuffer&) = delete;
	TVBuffer& operator=(const TVBuffer&) = delete;

	// The index of an equal vertex of the same cell, else of the vertex
	// appended. 0xFFFFFFFF when memory runs out.
	UI32 AddUniqueVertex(const V& vertex, float fPositionTolerance2, float fAttributeTolerance2);
	UI32 GetCount() const { return m_aVertices.GetCount(); }
	const V& operator[](UI32 i) const { return m_aVertices[i]; }

private:
	struct SCell {
		I32 key[3];
		UI32 first;
		UI32 last;
		UI32 next;
	};
	UI32 Bucket(const I32* key) const;
	bool Grow();

	TArray<V, 0, 128> m_aVertices;
	// Per vertex the next vertex of its cell.
	TArray<UI32, 0, 128> m_aNextInCell;
	TArray<SCell, 0, 64> m_aCells;
	TArray<UI32> m_aBuckets;
};

class CMeshBuilder : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	CMeshBuilder();
	~CMeshBuilder() override;
	CMeshBuilder(const CMeshBuilder&) = delete;
	CMeshBuilder& operator=(const CMeshBuilder&) = delete;

	void Reset();
	// A word the builder carries for its caller and never reads.
	void AddFlags(UI32 uiBits) { m_uiFlags |= uiBits; }
	UI32 GetFlags() const { return m_uiFlags; }
	// Queues a mesh with materials and ranges; a null mesh, or any mesh after
	// one with attachment points, is not added.
	void AddMesh(CPolyMesh* pMesh, const Matrix43& transform, const Matrix43& clipTransform,
		const SMeshBuildSettings* pSettings);
	// One new mesh from every queued source, or null.
	TSmartPtr<CPolyMesh> Build();
	// The mesh (added first) alone, with fresh tangent frames; null when none
	// of its buffers has a tangent stream.
	TSmartPtr<CPolyMesh> RebuildTangents(CPolyMesh* pMesh);

	static bool MaterialsEqual(const CRenderMaterial& a, const CRenderMaterial& b);

	// What the last build made, for the tests.
	UI32 GetMaterialCount() const { return m_aMaterials.GetCount(); }
	UI32 GetBatchCount() const { return m_aBatches.GetCount(); }

private:
	struct SSource {
		Matrix43 m_mTransform;
		Matrix43 m_mClip;
		SMeshBuildSettings m_Settings;
		TSmartPtr<CPolyMesh> m_spMesh;
	};
	struct SJob;

	UI32 AddMaterial(const CRenderMaterial& material);
	SMeshRange* FindOrCreateBatch(UI32 uiMaterial, const SVertexBuffer& source, UI32 uiVertices, UI32 uiIndices);
	bool ProcessJob(const SJob& job, bool bRebuild, Vec3f& vMin, Vec3f& vMax, bool& bFailed);
	TSmartPtr<CPolyMesh> BuildJobs(TArray<SJob>& jobs, bool bRebuild);
	TSmartPtr<CPolyMesh> CreatePolyMesh(const Vec3f& vMin, const Vec3f& vMax);

	bool m_bKeepAttachments = false;
	bool m_bOptimizeVertexCache = true;
	TArray<SMeshRange> m_aBatches;
	TArray<TSmartPtr<CRenderMaterial>> m_aMaterials;
	TArray<TVBuffer<sFATVertex>*> m_aVertexBuffers;
	TArray<TArray<UI32, 1024, 1024>*> m_aIndexBuffers;
	UI32 m_uiFlags = 0;
	TArray<SSource*> m_aSources;
	const SMeshBuildSettings m_DefaultSettings;
};

} // namespace vorn
