// Vertex buffers from untrusted mesh bytes: the stream form is read on the
// plain device. A read that succeeds holds exactly count x vertex size bytes
// of a format the layout knows, and writes back what a second read accepts;
// the storage never exceeds what the stated count and format need.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/Render.h"
#include "engine/render/VertexBuffer.h"

#include <cstdint>
#include <cstdlib>

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x1000000)
		return 0;
	CRender device;
	CRender::Install(&device);
	{
		CConstBufferStream stream(data, UI32(size));
		SVertexBuffer buffer;
		if (buffer.Read(&stream, 0, 0)) {
			if (buffer.m_uiCount > SVertexBuffer::MAX_STREAM_VERTICES)
				std::abort();
			const CRenderBufferData* pData = static_cast<const CRenderBufferData*>(buffer.m_spData.Get());
			if (!pData || pData->GetSize() != size_t(buffer.m_uiCount) * buffer.m_uiVertexSize || 12 + pData->GetSize() > size)
				std::abort();
			CMemoryStream out;
			if (!buffer.Write(&out))
				std::abort();
			CConstBufferStream again(out.GetData(), out.GetSize());
			SVertexBuffer copy;
			if (!copy.Read(&again, 0, 0) || copy.m_uiVertexSize != buffer.m_uiVertexSize)
				std::abort();
		}
	}
	CRender::Install(nullptr);
	return 0;
}
