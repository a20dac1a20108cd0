/*
 * VertexBuffer.h: SVertexBuffer, one vertex buffer: its format bits, count,
 * primitive type and usage, the layout of its 13 attribute streams derived
 * from the format, and a counted reference to the storage the installed
 * render device gives it. It also reads and writes itself inside a mesh
 * stream. The owner frees it; every operation goes to CRender::Get.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/Types.h"

namespace vorn {

class IRenderBufferData;
class ISeekableStream;

// Component types of attribute streams (the OpenGL ES codes).
enum EVertexComponent : UI16 {
	VC_NONE = 0,
	VC_UNSIGNED_BYTE = 5121,
	VC_FLOAT = 5126,
	VC_FIXED = 5132,
	VC_INT_2_10_10_10_REV = 36255,
};

// Streams: 0 position, 1 normal, 2 colour, 3-6 texture coordinates 0-3,
// 7-9 never present, 10 tangent, 11 bone indices, 12 bone weights.
enum EVertexStream : UI32 {
	VS_POSITION = 0,
	VS_NORMAL = 1,
	VS_COLOR = 2,
	VS_UV0 = 3,
	VS_TANGENT = 10,
	VS_BONE_INDICES = 11,
	VS_BONE_WEIGHTS = 12,
	VS_COUNT = 13,
};

struct SVertexAttribute {
	UI16 m_usType = 0;
	UI8 m_ucOffset = 0;
	// Component count in bits 0-6, normalised in bit 7.
	UI8 m_ucCount = 0;
};

struct SVertexBuffer {
	// The largest vertex count a stream may hold.
	static constexpr UI32 MAX_STREAM_VERTICES = 300000;

	TSmartPtr<IRenderBufferData> m_spData;
	UI32 m_uiFormat = 0;
	UI16 m_usPrimitiveType = 0;
	UI16 m_usUsage = 0;
	UI32 m_uiCount = 0;
	UI32 m_uiVertexSize = 0;
	SVertexAttribute m_aAttributes[VS_COUNT];

	SVertexBuffer() {}
	~SVertexBuffer();
	SVertexBuffer(const SVertexBuffer&) = delete;
	SVertexBuffer& operator=(const SVertexBuffer&) = delete;

	void Release();
	void Create(UI32 uiFormat, UI32 uiCount, UI16 usPrimitiveType, UI16 usUsage);
	void* Lock(UI32 uiFirst, UI32 uiCount);
	void Unlock(UI32 uiWritten);
	const void* MapRead(UI32 uiFirst, UI32 uiCount);
	void Unmap();

	UI32 GetAttributeOffset(UI32 i) const { return i < VS_COUNT ? m_aAttributes[i].m_ucOffset : 0; }
	UI32 GetAttributeType(UI32 i) const { return i < VS_COUNT ? m_aAttributes[i].m_usType : 0; }
	UI32 GetAttributeCount(UI32 i) const { return i < VS_COUNT ? m_aAttributes[i].m_ucCount & 0x7F : 0; }
	bool IsAttributeNormalized(UI32 i) const { return i < VS_COUNT && (m_aAttributes[i].m_ucCount & 0x80) != 0; }

	// 1 on success, 0 on failure (a short stream, a count above the limit,
	// data the stream cannot hold, no storage).
	int Read(ISeekableStream* pStream, UI32 uiAddUsage, UI32 uiMaskUsage);
	int Write(ISeekableStream* pStream);

	// The vertex size and stream layout of a format, as Create computes them.
	static UI32 ComputeLayout(UI32 uiFormat, SVertexAttribute* pAttributes);
};

} // namespace vorn
