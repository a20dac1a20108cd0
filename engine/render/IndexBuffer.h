/*
 * IndexBuffer.h: SIndexBuffer, the index buffer descriptor of meshes and the
 * batchers: index type, usage, primitive type, count and element size, and a
 * counted reference to the storage the installed render device gives it.
 * It lives with the device, which reads its fields, so that the scene graph
 * above uses it without the device reaching up. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/Types.h"

namespace vorn {

class IRenderBufferData;

struct SIndexBuffer {
	// Index type 4: 16-bit indices; any other: 32-bit.
	static constexpr UI32 INDEX_16 = 4;

	TSmartPtr<IRenderBufferData> m_spData;
	UI32 m_uiIndexType = 0;
	UI16 m_usUsage = 0;
	UI16 m_usPrimitiveType = 0;
	UI32 m_uiCount = 0;
	UI32 m_uiElementSize = 0;

	SIndexBuffer() {}
	~SIndexBuffer();
	SIndexBuffer(const SIndexBuffer&) = delete;
	SIndexBuffer& operator=(const SIndexBuffer&) = delete;

	// Frees old device storage, stores the fields and has the device
	// allocate count x element size bytes.
	void Create(UI32 uiIndexType, UI32 uiCount, UI32 uiPrimitiveType, UI32 uiUsage);
	// The device memory of the range, for writing; null without storage.
	void* Lock(UI32 uiFirst, UI32 uiCount);
	void Unlock();
};

} // namespace vorn
