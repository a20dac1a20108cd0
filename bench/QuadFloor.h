// The hardware floor the batchers' benchmarks measure against: quads
// already in one vertex buffer in the batcher's vertex format, drawn by one
// 16-bit indexed draw with the batcher's default shader.
#pragma once

#include "engine/draw/DrawBase.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/Render.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/shader/ShaderFactory.h"

#include <cstring>
#include <vector>

namespace vorn::bench {

// One corner in the batcher's vertex format.
struct SQuadVertex {
	float x, y, z;
	UI32 color;
	float u, v, s, t, w;
};

class CQuadFloor {
public:
	// False when the quads are none or more than one 16-bit draw holds.
	bool Build(const std::vector<SQuadVertex>& corners, const TMatrix44<>& projection) {
		m_uiQuads = UI32(corners.size() / 4);
		if (!m_uiQuads || m_uiQuads * 4 > 65536)
			return false;
		m_Vertices.Create(CDrawBase::VERTEX_FORMAT, m_uiQuads * 4, 5, 6);
		std::memcpy(m_Vertices.Lock(0, m_uiQuads * 4), corners.data(), m_uiQuads * 4 * sizeof(SQuadVertex));
		m_Vertices.Unlock(m_uiQuads * 4);
		m_Indices.Create(SIndexBuffer::INDEX_16, m_uiQuads * 6, 5, 1);
		auto* p = static_cast<UI16*>(m_Indices.Lock(0, m_uiQuads * 6));
		for (UI32 q = 0; q < m_uiQuads; ++q) {
			const UI16 b = UI16(q * 4);
			const UI16 quad[6] = {b, UI16(b + 1), UI16(b + 2), b, UI16(b + 2), UI16(b + 3)};
			std::memcpy(p + q * 6, quad, sizeof(quad));
		}
		m_Indices.Unlock();
		m_Call.m_pVertexBuffer = &m_Vertices;
		m_Call.m_pIndexBuffer = &m_Indices;
		m_Call.m_iColorMode = 0;
		m_Call.m_uiFlags = 0x10E0;
		m_Call.m_uiBlendType = 1;
		m_Call.SetShader(CShaderFactory::GetShaderByID(CDrawBase::DEFAULT_SHADER), nullptr);
		CRender::Get()->SetProjectionMatrix(projection);
		return true;
	}
	void Draw() { CRender::Get()->SubmitCall(m_Call, 0, m_uiQuads * 6, 5, 1); }
	UI32 GetQuads() const { return m_uiQuads; }

private:
	SVertexBuffer m_Vertices;
	SIndexBuffer m_Indices;
	SRenderCall m_Call;
	UI32 m_uiQuads = 0;
};

} // namespace vorn::bench
