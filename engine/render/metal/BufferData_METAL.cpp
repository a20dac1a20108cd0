/*
 * Moves vertex and index data from system memory into Metal buffers. The create functions attach a
 * storage object to an engine buffer; the lock wrappers turn element counts into byte ranges of
 * its system copy, nested locks merge into one range, and the last unlock hands that range to
 * Upload. The first upload sends the whole buffer and sets UPLOADED; later ones send the changed
 * range or take a new ring block and move the data offset that MapRead adds. Mapping yields null
 * until a GPU buffer exists.
 */
#include "engine/render/metal/BufferData_METAL.h"

#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"

#include <cstring>

namespace vorn {

using namespace mtl;

VORN_DEFINE_CLASS(CBufferData_METAL, CRenderBufferData);

namespace {

// Stream masks share the program attribute flags: streams 7..9 have none.
UI32 StreamBit(UI32 uiStream) {
	// Streams 0..6 keep their number as the bit and 10..12 follow on at 7..9, so stream 11 gives 1
	// << 8 = 0x100. The zero for other streams adds nothing to the mask.
	if (uiStream <= 6)
		return 1u << uiStream;
	if (uiStream >= 10 && uiStream <= 12)
		return 1u << (uiStream - 3);
	return 0;
}

// An oversized product is not cut to the limit but becomes 0: the buffer is then empty and Lock
// refuses a range of one byte or more.
UI32 ClampSize(UI64 size) { return size > 0x7FFFFFFF ? 0 : UI32(size); }

} // namespace

CBufferData_METAL::CBufferData_METAL(UI32 uiSize, UI32 uiUsage, bool bIndex)
	: CRenderBufferData(uiSize), m_uiUsage(uiUsage), m_uiSize(uiSize), m_bIndex(bIndex) {}

CBufferData_METAL::~CBufferData_METAL() {
	m_spGPUBuffer = nullptr;
	m_Ring.spBuffer = nullptr;
}

// The class check comes before the cast; storage of another class gives null, which the lock and
// map wrappers return and the unlock wrappers ignore.
CBufferData_METAL* CBufferData_METAL::Of(IRenderBufferData* pData) {
	return IsKindOf(pData, &s_ClassDesc) ? static_cast<CBufferData_METAL*>(pData) : nullptr;
}

UI16 CBufferData_METAL::StreamFormat(UI32 f, UI32 uiStream) {
	switch (uiStream) {
	case 0:
		// Stream 0 has no absent case: an unlisted code, zero included, falls back to Int3.
		switch (f & 0xF) {
		case 1: return UI16(MTLVertexFormatFloat3);
		case 2: return UI16(MTLVertexFormatInt2);
		case 3: return UI16(MTLVertexFormatFloat2);
		default: return UI16(MTLVertexFormatInt3);
		}
	case 1:
		switch (f & 0xF0) {
		case 0x40: return UI16(MTLVertexFormatInt1010102Normalized);
		case 0x20: return UI16(MTLVertexFormatFloat3);
		case 0x10: return UI16(MTLVertexFormatInt3);
		default: return 0;
		}
	case 2: return (f & 0x100) ? UI16(MTLVertexFormatUChar4Normalized) : 0;
	case 3:
	case 4:
	case 5:
	case 6: {
		// Two bits per stream from bit 12 up: stream 4 reads bits 14 and 15, so f = 0x8000 gives
		// kind 2, Float2.
		const UI32 kind = (f >> (12 + 2 * (uiStream - 3))) & 3;
		return kind == 2 ? UI16(MTLVertexFormatFloat2) : kind == 1 ? UI16(MTLVertexFormatInt2) : 0;
	}
	case 10:
		return (f & 0x100000) ? UI16(MTLVertexFormatFloat3) : (f & 0x1000000) ? UI16(MTLVertexFormatInt1010102Normalized) : 0;
	case 11: {
		const UI32 kind = (f >> 21) & 3;
		return kind == 1 || kind == 2 ? UI16(MTLVertexFormatUChar4) : 0;
	}
	case 12: return (f & 0x800000) ? UI16(MTLVertexFormatUChar4Normalized) : 0;
	default: return 0;
	}
}

void CBufferData_METAL::CreateVertex(SVertexBuffer* pBuffer) {
	if (!pBuffer)
		return;
	const UI32 size = ClampSize(UI64(pBuffer->m_uiCount) * pBuffer->m_uiVertexSize);
	// The mask drops an incoming UPLOADED bit, which would make Upload skip its whole-buffer first
	// pass.
	TSmartPtr<CBufferData_METAL> spData = new CBufferData_METAL(size, pBuffer->m_usUsage & 7, false);
	CBufferData_METAL* p = spData.Get();
	if (p->m_uiUsage & DYNAMIC)
		if (CMetalRenderInjector* pInjector = CMetalRenderInjector::Get()) {
			// Blocks are rounded up to 16 bytes: a size of 100 takes 112, and the ring of three
			// 336.
			const UI32 block = (size + 15) / 16 * 16;
			pInjector->MakeRing(p->m_Ring, block * 3);
			p->m_spGPUBuffer = p->m_Ring.spBuffer;
		}
	for (UI32 s = 0; s < STREAMS; ++s) {
		const UI16 format = StreamFormat(pBuffer->m_uiFormat, s);
		if (!format)
			continue;
		p->m_aStreams[s].usFormat = format;
		const bool bPresent = pBuffer->GetAttributeType(s) != VC_NONE;
		// A format alone does not make a stream present: type VC_NONE gets offset -1 and stays out
		// of the mask.
		p->m_aStreams[s].sOffset = bPresent ? I16(pBuffer->GetAttributeOffset(s)) : -1;
		if (p->m_aStreams[s].sOffset >= 0)
			p->m_uiStreamMask |= StreamBit(s);
	}
	pBuffer->m_spData = spData;
}

void CBufferData_METAL::CreateIndex(SIndexBuffer* pBuffer) {
	if (!pBuffer)
		return;
	const UI32 size = ClampSize(UI64(pBuffer->m_uiCount) * pBuffer->m_uiElementSize);
	// Only RELEASE_COPY passes the mask, so index data never takes the ring path and its data
	// offset stays 0.
	pBuffer->m_spData = new CBufferData_METAL(size, pBuffer->m_usUsage & RELEASE_COPY, true);
}

void* CBufferData_METAL::Lock(UI64 uiStart, UI64 uiLength) {
	// A range past the copy would be written past it, and copied later
	// past the Metal buffer.
	if (!GetBytes() || uiStart + uiLength > m_uiSize)
		return nullptr;
	if (m_uiLockCount == 0) {
		m_uiLockStart = uiStart;
		m_uiLockLength = uiLength;
	} else {
		// Nested locks grow to the range that spans them: bytes 0..16 and 64..80 become 0..80, gap
		// included.
		const UI64 end = m_uiLockStart + m_uiLockLength > uiStart + uiLength ? m_uiLockStart + m_uiLockLength
																			  : uiStart + uiLength;
		m_uiLockStart = m_uiLockStart < uiStart ? m_uiLockStart : uiStart;
		m_uiLockLength = end - m_uiLockStart;
	}
	++m_uiLockCount;
	return GetBytes() + uiStart;
}

void CBufferData_METAL::Unlock(UI64 uiStart, UI64 uiLength) {
	// Inner unlocks drop their range arguments. A Lock that returned null was not counted, so
	// unlocking after it could end another caller's lock.
	if (m_uiLockCount == 0 || --m_uiLockCount > 0)
		return;
	if (uiLength == 0) {
		uiStart = m_uiLockStart;
		uiLength = m_uiLockLength;
	} else {
		// Only what was locked can have been written.
		if (uiStart < m_uiLockStart)
			uiStart = m_uiLockStart;
		const UI64 end = m_uiLockStart + m_uiLockLength;
		if (uiStart > end)
			uiStart = end;
		// With 100..200 locked, start 150 and length 100 are cut to length 50.
		if (uiStart + uiLength > end)
			uiLength = end - uiStart;
	}
	Upload(uiStart, uiLength);
	m_uiLockStart = m_uiLockLength = 0;
}

void CBufferData_METAL::Upload(UI64 uiStart, UI64 uiLength) {
	const byte* pCopy = GetBytes();
	if (!pCopy)
		return;
	// The first upload ignores the range, since the GPU side holds nothing yet.
	if (!(m_uiUsage & UPLOADED)) {
		if (m_uiUsage & DYNAMIC) {
			if (m_Ring.spBuffer) {
				m_uiDataOffset = CMetalRenderInjector::TakeRingBlock(m_Ring, m_uiSize);
				std::memcpy(CMetalRenderInjector::RingAddress(m_Ring, m_uiDataOffset), pCopy, m_uiSize);
			}
		} else if (m_uiSize > 0) {
			// Options 0 mean shared storage, which lets later uploads and MapRead go through
			// contents().
			if (MTLDevice* pDevice = CMetalRenderInjector::GetDevice())
				m_spGPUBuffer = pDevice->newBufferWithBytes(pCopy, m_uiSize, 0);
		}
		m_uiUsage |= UPLOADED;
		if (m_uiUsage & RELEASE_COPY)
			FreeBytes();
		return;
	}
	if (!(m_uiUsage & DYNAMIC)) {
		if (!m_spGPUBuffer && m_uiSize > 0)
			if (MTLDevice* pDevice = CMetalRenderInjector::GetDevice())
				m_spGPUBuffer = pDevice->newBufferWithLength(m_uiSize, 0);
		if (m_spGPUBuffer && uiLength)
			std::memcpy(static_cast<byte*>(m_spGPUBuffer->contents()) + uiStart, pCopy + uiStart, uiLength);
		return;
	}
	if (!m_Ring.spBuffer)
		return;
	m_uiDataOffset = CMetalRenderInjector::TakeRingBlock(m_Ring, m_uiSize);
	byte* pBlock = CMetalRenderInjector::RingAddress(m_Ring, m_uiDataOffset);
	// PARTIAL leaves the rest of the fresh block as it was, so only the written range may be
	// relied on.
	if (m_uiUsage & PARTIAL)
		std::memcpy(pBlock + uiStart, pCopy + uiStart, uiLength);
	else
		std::memcpy(pBlock, pCopy, m_uiSize);
}

const void* CBufferData_METAL::MapRead(UI64 uiStart, UI64 uiLength) const {
	if (!m_spGPUBuffer)
		return nullptr;
	// The current copy of dynamic data is the ring block at the data offset.
	const UI64 start = m_uiDataOffset + uiStart;
	// The first test keeps a read out of the neighbouring ring block, the second inside the Metal
	// buffer.
	if (uiStart + uiLength > m_uiSize || start + uiLength > m_spGPUBuffer->length())
		return nullptr;
	return static_cast<const byte*>(m_spGPUBuffer->contents()) + start;
}

void* CBufferData_METAL::LockVertex(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	CBufferData_METAL* p = pBuffer ? Of(pBuffer->m_spData.Get()) : nullptr;
	return p ? p->Lock(UI64(uiFirst) * pBuffer->m_uiVertexSize, UI64(uiCount) * pBuffer->m_uiVertexSize) : nullptr;
}

// The count runs from the start of the merged lock: 4 vertices of 32 bytes upload 128 bytes, while
// 0 uploads all that was locked.
void CBufferData_METAL::UnlockVertex(SVertexBuffer* pBuffer, UI32 uiWritten) {
	if (CBufferData_METAL* p = pBuffer ? Of(pBuffer->m_spData.Get()) : nullptr)
		p->Unlock(p->m_uiLockStart, UI64(uiWritten) * pBuffer->m_uiVertexSize);
}

const void* CBufferData_METAL::MapVertexRead(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	const CBufferData_METAL* p = pBuffer ? Of(pBuffer->m_spData.Get()) : nullptr;
	return p ? p->MapRead(UI64(uiFirst) * pBuffer->m_uiVertexSize, UI64(uiCount) * pBuffer->m_uiVertexSize) : nullptr;
}

void* CBufferData_METAL::LockIndex(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	CBufferData_METAL* p = pBuffer ? Of(pBuffer->m_spData.Get()) : nullptr;
	return p ? p->Lock(UI64(uiFirst) * pBuffer->m_uiElementSize, UI64(uiCount) * pBuffer->m_uiElementSize) : nullptr;
}

void CBufferData_METAL::UnlockIndex(SIndexBuffer* pBuffer) {
	if (CBufferData_METAL* p = pBuffer ? Of(pBuffer->m_spData.Get()) : nullptr)
		p->Unlock(0, 0);
}

const void* CBufferData_METAL::MapIndexRead(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	const CBufferData_METAL* p = pBuffer ? Of(pBuffer->m_spData.Get()) : nullptr;
	return p ? p->MapRead(UI64(uiFirst) * pBuffer->m_uiElementSize, UI64(uiCount) * pBuffer->m_uiElementSize) : nullptr;
}

} // namespace vorn
