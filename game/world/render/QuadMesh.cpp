/*
 * Builds the quads of a dynamic mesh in a locked vertex buffer and submits them as one call. The
 * count that AddQuad raises while the buffer is locked is what Unlock hands over and Draw submits,
 * so quads go in only between Lock and Unlock.
 */
#include "game/world/render/QuadMesh.h"

#include "engine/render/Render.h"
#include "engine/render/RenderTypes.h"

namespace vorn {

namespace {

// 16-bit indices reach 65536 vertices: 16384 quads.
constexpr UI32 kQuadMeshMaxQuads = 16384;

} // namespace

void FillQuadIndices(SIndexBuffer& indices, UI32 uiQuads) {
	indices.Create(SIndexBuffer::INDEX_16, uiQuads * 6, PRIM_TRIANGLES, 0);
	UI16* pIndices = uiQuads ? static_cast<UI16*>(indices.Lock(0, uiQuads * 6)) : nullptr;
	if (!pIndices)
		return;
	for (UI32 i = 0; i < uiQuads; ++i) {
		// Quad 2 starts at vertex 8 and gives 8, 9, 10, 8, 10, 11. The last quad allowed, 16383,
		// ends at vertex 65535, the top of UI16.
		const UI16 first = UI16(4 * i);
		const UI16 quad[6] = {first, UI16(first + 1), UI16(first + 2), first, UI16(first + 2), UI16(first + 3)};
		for (UI32 k = 0; k < 6; ++k)
			pIndices[6 * i + k] = quad[k];
	}
	indices.Unlock();
}

void CQuadMesh::Create(UI32 uiQuads) {
	Release();
	m_Context = SSGRenderContext();
	m_Call = SRenderCall();
	// A larger request is cut without notice; GetCapacity tells what was granted.
	m_uiCapacity = uiQuads < kQuadMeshMaxQuads ? uiQuads : kQuadMeshMaxQuads;
	m_VertexBuffer.Create(VERTEX_FORMAT, m_uiCapacity * 4, PRIM_TRIANGLES, 6);
	FillQuadIndices(m_IndexBuffer, m_uiCapacity);
}

void CQuadMesh::Release() {
	if (m_pLocked)
		Unlock();
	m_VertexBuffer.Release();
	m_IndexBuffer.Release();
	m_Call = SRenderCall();
	m_uiQuads = 0;
	m_uiCapacity = 0;
}

CQuadMesh::SVertex* CQuadMesh::Lock() {
	if (!m_pLocked && m_uiCapacity) {
		m_pLocked = static_cast<SVertex*>(m_VertexBuffer.Lock(0, m_uiCapacity * 4));
		// Reset only when a lock is taken, so a repeated Lock keeps the quads added so far.
		m_uiQuads = 0;
	}
	return m_pLocked;
}

CQuadMesh::SVertex* CQuadMesh::AddQuad() {
	if (!m_pLocked || m_uiQuads >= m_uiCapacity)
		return nullptr;
	return m_pLocked + 4 * m_uiQuads++;
}

void CQuadMesh::Unlock() {
	if (!m_pLocked)
		return;
	m_VertexBuffer.Unlock(m_uiQuads * 4);
	m_pLocked = nullptr;
}

void CQuadMesh::Draw(CShader* pShader, UI32 uiPass) {
	if (m_uiQuads == 0)
		return;
	m_Call.m_pVertexBuffer = &m_VertexBuffer;
	m_Call.m_pIndexBuffer = &m_IndexBuffer;
	// The shader folds the context's colour into the call: a copy keeps the
	// mesh's own call from compounding frame after frame.
	SRenderCall call = m_Call;
	call.m_ContextLink = m_Context.m_pEnvironment;
	call.SetShader(pShader, &m_Context);
	if (CRender* pRender = CRender::Get())
		pRender->SubmitCall(call, 0, m_uiQuads * 6, PRIM_TRIANGLES, uiPass);
}

} // namespace vorn
