/*
 * Collects quads in a locked vertex buffer and draws them with one indexed call. Lock resets the
 * count, AddQuad hands out vertices, and Flush unlocks and submits; the count outlasts Unlock.
 */
#include "game/world/objects/LightQuadBatch.h"

#include "engine/render/Render.h"
#include "engine/render/RenderTypes.h"
#include "game/world/render/QuadMesh.h"

namespace vorn {

// 16384 quads make 65536 vertices, as many as a 16-bit index can tell apart.
CLightQuadBatch::CLightQuadBatch(UI32 uiQuads) : m_uiCapacity(uiQuads < 16384 ? uiQuads : 16384) {
	m_VertexBuffer.Create(VERTEX_FORMAT, m_uiCapacity * 4, PRIM_BUFFER, 6);
	FillQuadIndices(m_IndexBuffer, m_uiCapacity);
}

CLightQuadBatch::~CLightQuadBatch() {
	Unlock();
	m_VertexBuffer.Release();
	m_IndexBuffer.Release();
}

void CLightQuadBatch::Lock() {
	if (m_pLocked || !m_uiCapacity)
		return;
	m_pLocked = static_cast<SVertex*>(m_VertexBuffer.Lock(0, m_uiCapacity * 4));
	m_uiQuads = 0;
}

CLightQuadBatch::SVertex* CLightQuadBatch::AddQuad() {
	if (!m_pLocked || m_uiQuads >= m_uiCapacity)
		return nullptr;
	// The third quad starts at vertex 8; the caller fills all four.
	return m_pLocked + 4 * m_uiQuads++;
}

void CLightQuadBatch::Unlock() {
	if (!m_pLocked)
		return;
	m_VertexBuffer.Unlock(m_uiQuads * 4);
	m_pLocked = nullptr;
}

void CLightQuadBatch::Flush(const SSGRenderContext& context, CShader* pShader, UI32 uiPass) {
	Unlock();
	// Kept as a member because the shader is given its address below.
	m_Context = context;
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
