/*
 * BufferData_METAL.h: the Metal storage of vertex and index buffers. Callers
 * write a system copy between a lock and an unlock; the last of nested
 * unlocks uploads: static data into one Metal buffer, dynamic vertex data
 * into a fresh block of a three-copy ring, so a frame still in flight keeps
 * reading its own copy. Vertex data also records, per engine attribute
 * stream, the Metal vertex format and offset, and the mask of the streams
 * present, from which the draw builds its vertex layout. The Metal device's
 * buffer operations live here too. Main thread.
 */
#pragma once

#include "engine/platform/mtl/MTLResources.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/metal/MetalRenderInjector.h"

namespace vorn {

struct SIndexBuffer;
struct SVertexBuffer;

class CBufferData_METAL : public CRenderBufferData {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 STREAMS = 13;

	enum EUsage : UI32 {
		RELEASE_COPY = 1,
		DYNAMIC = 2,
		PARTIAL = 4,
		UPLOADED = 8,
	};

	struct SStream {
		UI16 usFormat = 0; // Metal vertex format, 0 when absent
		I16 sOffset = -1;
	};

	CBufferData_METAL(UI32 uiSize, UI32 uiUsage, bool bIndex);
	~CBufferData_METAL() override;

	// The system copy at the byte range; null without the copy or for a
	// range outside the buffer.
	void* Lock(UI64 uiStart, UI64 uiLength);
	// Ends one lock; the last uploads the byte range (an empty range: the
	// locked range), clamped to what was locked.
	void Unlock(UI64 uiStart, UI64 uiLength);
	// The data as the GPU sees it, or null when it holds less than asked.
	const void* MapRead(UI64 uiStart, UI64 uiLength) const;

	mtl::MTLBuffer* GetGPUBuffer() const { return m_spGPUBuffer.Get(); }
	UI32 GetDataOffset() const { return m_uiDataOffset; }
	UI32 GetUsage() const { return m_uiUsage; }
	UI32 GetLockCount() const { return m_uiLockCount; }
	bool IsIndexData() const { return m_bIndex; }
	const SStream& GetStream(UI32 i) const { return m_aStreams[i < STREAMS ? i : 0]; }
	UI32 GetStreamMask() const { return m_uiStreamMask; }
	const CMetalRenderInjector::SRing& GetRing() const { return m_Ring; }

	// The Metal device's buffer operations.
	static void CreateVertex(SVertexBuffer* pBuffer);
	static void CreateIndex(SIndexBuffer* pBuffer);
	static void* LockVertex(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount);
	static void UnlockVertex(SVertexBuffer* pBuffer, UI32 uiWritten);
	static const void* MapVertexRead(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount);
	static void* LockIndex(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount);
	static void UnlockIndex(SIndexBuffer* pBuffer);
	static const void* MapIndexRead(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount);
	// The buffer data when it is Metal data, else null.
	static CBufferData_METAL* Of(IRenderBufferData* pData);
	// The stream formats of a vertex format (the table of the Metal device).
	static UI16 StreamFormat(UI32 uiFormat, UI32 uiStream);

private:
	void Upload(UI64 uiStart, UI64 uiLength);

	SStream m_aStreams[STREAMS];
	CMetalRenderInjector::SRing m_Ring;
	TSmartPtr<mtl::MTLBuffer> m_spGPUBuffer;
	UI32 m_uiDataOffset = 0;
	UI32 m_uiLockCount = 0;
	UI64 m_uiLockStart = 0;
	UI64 m_uiLockLength = 0;
	UI32 m_uiUsage = 0;
	UI32 m_uiSize = 0;
	bool m_bIndex = false;
	UI32 m_uiStreamMask = 0;
};

} // namespace vorn
