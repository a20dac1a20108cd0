/*
 * LightQuadBatch.h: CLightQuadBatch, the lens flares' quad batch: quads in
 * clip space that carry the screen point and depth of their light, so the
 * flare program can fade a flare that the scene hides. Locked, filled while
 * there is room, unlocked and submitted once a frame with a copy of the
 * world's render context. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderCall.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/VertexBuffer.h"

namespace vorn {

class CLightQuadBatch {
public:
	// Clip position, the flare's screen point and depth where the format has
	// its normal, colour and one texture coordinate: 36 bytes.
	static constexpr UI32 VERTEX_FORMAT = 0x2121;
	struct SVertex {
		Vec3f m_vPosition;
		Real m_afScreen[2];
		Real m_fDepth;
		UI32 m_uiColor;
		Real m_fU, m_fV;
	};
	static_assert(sizeof(SVertex) == 36, "a flare vertex is 36 bytes");

	explicit CLightQuadBatch(UI32 uiQuads);
	~CLightQuadBatch();
	CLightQuadBatch(const CLightQuadBatch&) = delete;
	CLightQuadBatch& operator=(const CLightQuadBatch&) = delete;

	// Locks the whole capacity unless locked, with no quad written.
	void Lock();
	// The next quad's four vertices; null when full or not locked.
	SVertex* AddQuad();
	void Unlock();
	// Unlocks, then submits the written quads through the shader in the pass
	// with the context's copy; nothing when none was written.
	void Flush(const SSGRenderContext& context, CShader* pShader, UI32 uiPass);

	SSGRenderContext& GetContext() { return m_Context; }
	SRenderCall& GetCall() { return m_Call; }
	UI32 GetQuadCount() const { return m_uiQuads; }
	UI32 GetCapacity() const { return m_uiCapacity; }
	bool IsLocked() const { return m_pLocked != nullptr; }

private:
	SSGRenderContext m_Context;
	SRenderCall m_Call;
	SVertexBuffer m_VertexBuffer;
	SIndexBuffer m_IndexBuffer;
	SVertex* m_pLocked = nullptr;
	UI32 m_uiQuads = 0;
	UI32 m_uiCapacity;
};

} // namespace vorn
