/*
 * BufferData_GLES20.h: the OpenGL ES storage of vertex and index buffers: a
 * GL buffer object plus a CPU copy (the shadow copy) that callers write
 * between a lock and an unlock; the last of nested unlocks uploads what was
 * written. Static buffers drop the copy after their first upload, so they
 * cannot be locked again. The GL devices' buffer operations live here too.
 * Main thread, context current.
 */
#pragma once

#include "engine/render/RenderTypes.h"

namespace vorn {

struct SIndexBuffer;
struct SVertexBuffer;

class CBufferData_GLES20 : public CRenderBufferData {
	VORN_DECLARE_CLASS()
public:
	enum EFlags : UI32 {
		STATIC = 1,
		RESPECIFY = 2,
		RESPECIFY_RANGE = 4,
		UPLOADED = 8,
	};

	CBufferData_GLES20(UI32 uiTarget, UI32 uiSize, UI32 uiFlags);
	~CBufferData_GLES20() override;

	// The shadow copy at the byte range, or null (no copy left).
	void* Lock(UI32 uiStart, UI32 uiLength);
	// Offset 0 means the locked start, length 0 the locked length.
	void Commit(UI32 uiOffset, UI32 uiLength);
	const void* MapRead(UI32 uiStart, UI32 uiLength);
	void Unmap();

	UI32 GetGLName() const { return m_uiName; }
	UI32 GetFlags() const { return m_uiFlags; }
	bool IsUploaded() const { return (m_uiFlags & UPLOADED) != 0; }
	UI32 GetLockCount() const { return m_uiLockCount; }

	// The device's buffer operations.
	static void CreateVertex(SVertexBuffer* pBuffer);
	static void CreateIndex(SIndexBuffer* pBuffer);
	static CBufferData_GLES20* Of(IRenderBufferData* pData);

private:
	UI32 m_uiLockCount = 0;
	UI32 m_uiLockStart = 0;
	UI32 m_uiLockLength = 0;
	UI32 m_uiName = 0;
	UI32 m_uiFlags = 0;
	UI32 m_uiSize = 0;
	UI32 m_uiTarget = 0;
};

} // namespace vorn
