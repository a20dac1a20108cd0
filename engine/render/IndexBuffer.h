/*
 * IndexBuffer.h: SIndexBuffer, the index buffer descriptor of meshes and the
 * batchers: index type, usage, primitive type, count and element size, and a
 * counted reference to the storage the installed render device gives it.
 * It lives with the device, which reads its fields, so that the scene graph
 * above uses it without the device reaching up. It also reads and writes
 * itself inside a mesh stream. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/Types.h"

namespace vorn {

class IRenderBufferData;
class ISeekableStream;

struct SIndexBuffer {
	// Index types: 1-2 bytes, 3-4 16-bit, 5-8 32-bit elements; any other
	// type has no element size. Meshes write 4 and 6.
	static constexpr UI32 INDEX_16 = 4;
	static constexpr UI32 INDEX_32 = 6;
	// A stream record holds fewer indices than this.
	static constexpr UI32 MAX_STREAM_INDICES = 0x80000;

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

	static UI32 ElementSize(UI32 uiIndexType);

	// Frees old device storage, stores the fields and has the device
	// allocate count x element size bytes.
	void Create(UI32 uiIndexType, UI32 uiCount, UI32 uiPrimitiveType, UI32 uiUsage);
	// Frees the device storage and zeroes the fields.
	void Release();
	// Lets the storage reference go.
	void DropData();
	// The device memory of the range, for writing; null without storage or
	// for a range outside the buffer.
	void* Lock(UI32 uiFirst, UI32 uiCount);
	void Unlock();
	const void* MapRead(UI32 uiFirst, UI32 uiCount);
	void Unmap();

	// The stream record: type, count, primitive, usage and the indices.
	// Read answers 1 on success and 0 for a short stream, a count at the
	// limit or one the stream cannot hold, or refused storage; a record
	// refused after its header leaves the stream past its data when the
	// stream holds it, so the next record is read where it starts.
	int Read(ISeekableStream* pStream, UI32 uiAddUsage, UI32 uiMaskUsage);
	// The header always; 0 when the data cannot be mapped.
	int Write(ISeekableStream* pStream);
};

} // namespace vorn
