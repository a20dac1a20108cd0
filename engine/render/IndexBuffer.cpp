// Index buffers: their storage lives with the installed render device.

#include "engine/render/IndexBuffer.h"

#include "engine/render/Render.h"

namespace vorn {

SIndexBuffer::~SIndexBuffer() {
	if (CRender* pRender = CRender::Get())
		pRender->ReleaseIndexBuffer(this);
	m_spData.Release();
}

void SIndexBuffer::Create(UI32 uiIndexType, UI32 uiCount, UI32 uiPrimitiveType, UI32 uiUsage) {
	CRender* pRender = CRender::Get();
	if (pRender)
		pRender->ReleaseIndexBuffer(this);
	m_uiIndexType = uiIndexType;
	m_uiCount = uiCount;
	m_usPrimitiveType = UI16(uiPrimitiveType);
	m_usUsage = UI16(uiUsage);
	m_uiElementSize = uiIndexType == INDEX_16 ? 2 : 4;
	if (pRender)
		pRender->CreateIndexBuffer(this);
}

void* SIndexBuffer::Lock(UI32 uiFirst, UI32 uiCount) {
	CRender* pRender = CRender::Get();
	return pRender ? pRender->LockIndexBuffer(this, uiFirst, uiCount) : nullptr;
}

void SIndexBuffer::Unlock() {
	if (CRender* pRender = CRender::Get())
		pRender->UnlockIndexBuffer(this, 0);
}

} // namespace vorn
