// Index buffers: their storage lives with the installed render device, and
// their stream form inside mesh streams.

#include "engine/render/IndexBuffer.h"

#include "engine/core/io/Stream.h"
#include "engine/render/Render.h"

namespace vorn {

// Release reaches the storage only through an installed device; DropData then lets the reference
// go when there is none.
SIndexBuffer::~SIndexBuffer() {
	Release();
	DropData();
}

UI32 SIndexBuffer::ElementSize(UI32 uiIndexType) {
	if (uiIndexType == 1 || uiIndexType == 2)
		return 1;
	if (uiIndexType == 3 || uiIndexType == 4)
		return 2;
	if (uiIndexType >= 5 && uiIndexType <= 8)
		return 4;
	// Zero makes the byte count zero as well, so Read and Write treat a record of such a type as a
	// header without data.
	return 0;
}

void SIndexBuffer::Create(UI32 uiIndexType, UI32 uiCount, UI32 uiPrimitiveType, UI32 uiUsage) {
	CRender* pRender = CRender::Get();
	if (pRender)
		pRender->ReleaseIndexBuffer(this);
	// The fields are set before the device is called, because it sizes the storage from the count
	// and element size it finds here.
	m_uiIndexType = uiIndexType;
	m_uiCount = uiCount;
	m_usPrimitiveType = UI16(uiPrimitiveType);
	m_usUsage = UI16(uiUsage);
	m_uiElementSize = ElementSize(uiIndexType);
	if (pRender)
		pRender->CreateIndexBuffer(this);
}

void SIndexBuffer::Release() {
	if (CRender* pRender = CRender::Get())
		pRender->ReleaseIndexBuffer(this);
	m_uiIndexType = 0;
	m_usUsage = 0;
	m_usPrimitiveType = 0;
	m_uiCount = 0;
	m_uiElementSize = 0;
}

void SIndexBuffer::DropData() { m_spData.Release(); }

void* SIndexBuffer::Lock(UI32 uiFirst, UI32 uiCount) {
	CRender* pRender = CRender::Get();
	return pRender ? pRender->LockIndexBuffer(this, uiFirst, uiCount) : nullptr;
}

void SIndexBuffer::Unlock() {
	if (CRender* pRender = CRender::Get())
		pRender->UnlockIndexBuffer(this, 0);
}

const void* SIndexBuffer::MapRead(UI32 uiFirst, UI32 uiCount) {
	CRender* pRender = CRender::Get();
	return pRender ? pRender->MapIndexBufferRead(this, uiFirst, uiCount) : nullptr;
}

void SIndexBuffer::Unmap() {
	if (CRender* pRender = CRender::Get())
		pRender->UnmapIndexBuffer(this);
}

int SIndexBuffer::Read(ISeekableStream* pStream, UI32 uiAddUsage, UI32 uiMaskUsage) {
	if (!pStream)
		return 0;
	UI32 type = 0, count = 0;
	UI16 primitive = 0, usage = 0;
	if (!pStream->ReadAll(&type, 4) || !pStream->ReadAll(&count, 4) || !pStream->ReadAll(&primitive, 2) ||
		!pStream->ReadAll(&usage, 2))
		return 0;
	// Computed in 64 bits: 0x40000000 four-byte indices are 0x100000000 bytes, which 32 bits would
	// wrap to 0 and so pass the check below.
	const UI64 bytes = UI64(count) * ElementSize(type);
	const UI32 position = pStream->Tell();
	const UI32 size = pStream->GetSize();
	// The position is compared first so that the subtraction cannot wrap. Once this holds, the
	// byte count also fits the 32-bit casts further down.
	const bool bHeld = position <= size && bytes <= UI64(size - position);
	if (!bHeld)
		return 0;
	if (count >= MAX_STREAM_INDICES) {
		// Refused, but the record's data is passed over so that what
		// follows is read where it starts.
		pStream->Seek(I32(position + UI32(bytes)), SEEK_ORIGIN_START);
		return 0;
	}
	// The mask is applied last, so a bit present in both arguments ends up cleared: usage 1, add
	// 2, mask 1 gives 2.
	Create(type, count, primitive, UI16((usage | uiAddUsage) & ~uiMaskUsage));
	if (bytes == 0) {
		Unlock();
		return 1;
	}
	void* pData = Lock(0, count);
	if (!pData) {
		pStream->Seek(I32(position + UI32(bytes)), SEEK_ORIGIN_START);
		Release();
		return 0;
	}
	const bool bRead = pStream->ReadAll(pData, UI32(bytes));
	// Unlocked before the result is looked at, so a short read also ends its lock before Release.
	Unlock();
	if (!bRead) {
		Release();
		return 0;
	}
	return 1;
}

int SIndexBuffer::Write(ISeekableStream* pStream) {
	if (!pStream)
		return 0;
	if (!pStream->WriteAll(&m_uiIndexType, 4) || !pStream->WriteAll(&m_uiCount, 4) ||
		!pStream->WriteAll(&m_usPrimitiveType, 2) || !pStream->WriteAll(&m_usUsage, 2))
		return 0;
	const UI64 bytes = UI64(m_uiCount) * m_uiElementSize;
	if (bytes == 0)
		return 1;
	const void* pData = MapRead(0, m_uiCount);
	if (!pData)
		return 0;
	// The result is kept rather than returned at once, so that Unmap follows every successful
	// MapRead, even when the write fails.
	const bool bOk = bytes <= 0xFFFFFFFFu && pStream->WriteAll(pData, UI32(bytes));
	Unmap();
	return bOk ? 1 : 0;
}

} // namespace vorn
