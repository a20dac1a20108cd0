/*
 * RenderTypes.h: the small records and interfaces around the render device:
 * lights, device limits, frame statistics, projection parameters, buffer
 * storage (IRenderBufferData, CRenderBufferData for the plain device) and
 * the extension query. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/core/PerfCounter.h"
#include "engine/core/Types.h"

namespace vorn {

// Primitive types of calls, buffers and statistics.
enum ERenderPrimitive : UI32 {
	PRIM_BUFFER = 0, // the buffer's own type
	PRIM_POINTS = 1,
	PRIM_LINES = 2,
	PRIM_LINE_STRIP = 3,
	PRIM_LINE_LOOP = 4,
	PRIM_TRIANGLES = 5,
	PRIM_TRIANGLE_STRIP = 6,
	PRIM_TRIANGLE_FAN = 7,
};

struct SRenderLight {
	UI32 m_bPoint = 0; // a point light, else directional
	Color4 m_colAmbient {0, 0, 0, 0};
	Color4 m_colDiffuse {0, 0, 0, 0};
	Color4 m_colSpecular {0, 0, 0, 0};
	// The position of a point light, the direction of a directional one.
	Vec3f m_vVector {0, 0, 0};
	Vec3f m_vAttenuation {0, 0, 0};
};

struct SRenderLimits {
	UI32 m_uiMaxTextureSize = 4096;
	UI32 m_uiMax3DTextureSize = 64;
	UI32 m_uiMaxArrayLayers = 256;
	UI32 m_uiMaxTextureUnits = 8;
	UI32 m_uiMaxElementVertices = 1000000;
	UI32 m_uiMaxElementIndices = 1000000;
	UI32 m_uiMaxVertexAttributes = 16;
	UI32 m_uiMaxFragmentUniformVectors = 256;
	UI32 m_uiMaxVertexUniformVectors = 224;
	UI32 m_uiMaxUniformBlockSize = 16384;
};

// Owned by whoever installs it with CRender::SetStats.
struct SRenderStats {
	SPerfCounter m_Clears;
	SPerfCounter m_TargetBinds;
	SPerfCounter m_TargetsDrawn;
	SPerfCounter m_FullScreenCopies;
	bool m_bTargetPending = false;
	SPerfCounter m_Unused0;
	SPerfCounter m_Unused1;
	SPerfCounter m_DrawCalls;
	SPerfCounter m_Primitives;
};

struct SProjectionParams {
	float m_fScaleX = 1.0f;
	float m_fScaleY = 1.0f;
	float m_fDepthScale = 1.0f;
	float m_fDepthOffset = 0.0f;
	float m_fOffsetX = 0.0f;
	float m_fOffsetY = 0.0f;
};

// A buffer's device storage.
class IRenderBufferData : public CRefObject {
	VORN_DECLARE_CLASS()
};

// The plain device's storage: bytes in memory.
class CRenderBufferData : public IRenderBufferData {
	VORN_DECLARE_CLASS()
public:
	explicit CRenderBufferData(size_t size);
	~CRenderBufferData() override;
	CRenderBufferData(const CRenderBufferData&) = delete;
	CRenderBufferData& operator=(const CRenderBufferData&) = delete;

	byte* GetBytes() const { return m_pBytes; }
	size_t GetSize() const { return m_size; }
	// Back ends that keep the data on the GPU drop the copy once uploaded.
	void FreeBytes();

private:
	byte* m_pBytes;
	size_t m_size;
};

class IRenderExtensions {
public:
	virtual ~IRenderExtensions() {}
	virtual bool HasExtension(UI32 id) const = 0;
};

} // namespace vorn
