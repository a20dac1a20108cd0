/*
 * QuadMesh.h: CQuadMesh, a dynamic mesh of textured, coloured quads drawn
 * with one render call: glowing beams, route strips. Writers lock it, add
 * quads while there is room, unlock and draw; the index buffer (two
 * triangles a quad) is written once when the mesh is made. Main thread only;
 * without a render device nothing locks and nothing is drawn.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderCall.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/VertexBuffer.h"

namespace vorn {

class CShader;

class CQuadMesh {
public:
	// Position, colour and one texture coordinate: 24 bytes.
	static constexpr UI32 VERTEX_FORMAT = 0x2101;
	struct SVertex {
		Vec3f m_vPosition;
		UI32 m_uiColor;
		Real m_fU, m_fV;
	};
	static_assert(sizeof(SVertex) == 24, "a quad mesh vertex is 24 bytes");

	CQuadMesh() {}
	explicit CQuadMesh(UI32 uiQuads) { Create(uiQuads); }
	~CQuadMesh() { Release(); }
	CQuadMesh(const CQuadMesh&) = delete;
	CQuadMesh& operator=(const CQuadMesh&) = delete;

	// A fresh render context and call, buffers for n quads, none written.
	void Create(UI32 uiQuads);
	void Release();
	// Locks the whole capacity unless locked already, with no quad written;
	// null without a device.
	SVertex* Lock();
	// The next quad's four vertices; null when full or not locked.
	SVertex* AddQuad();
	UI32 GetFreeQuads() const { return m_pLocked ? m_uiCapacity - m_uiQuads : 0; }
	// Hands the written quads to the device.
	void Unlock();
	// The written quads as one triangle list, through the shader with the
	// mesh's render context; nothing when none was written.
	void Draw(CShader* pShader, UI32 uiPass);

	SSGRenderContext& GetContext() { return m_Context; }
	SRenderCall& GetCall() { return m_Call; }
	UI32 GetQuadCount() const { return m_uiQuads; }
	UI32 GetCapacity() const { return m_uiCapacity; }
	bool IsLocked() const { return m_pLocked != nullptr; }

private:
	SSGRenderContext m_Context;
	SRenderCall m_Call;
	SVertex* m_pLocked = nullptr;
	UI32 m_uiQuads = 0;
	UI32 m_uiCapacity = 0;
	SVertexBuffer m_VertexBuffer;
	SIndexBuffer m_IndexBuffer;
};

// The quads of 4 x quad number + (0, 1, 2, 0, 2, 3), written into a 16-bit
// index buffer for n quads.
void FillQuadIndices(SIndexBuffer& indices, UI32 uiQuads);

} // namespace vorn
