/*
 * Moves vertex and index data from a CPU copy into a GL buffer object. CreateVertex and
 * CreateIndex size the object from a buffer record; Lock then hands out the CPU bytes, and Commit
 * uploads them once its calls balance the locks. The first upload sends the whole buffer, and
 * later ones follow the flags given at construction. A Commit with no lock outstanding does
 * nothing.
 */
#include "engine/render/gles/BufferData_GLES20.h"

#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/gles/GLState.h"

namespace vorn {

VORN_DEFINE_CLASS(CBufferData_GLES20, CRenderBufferData);

// Masking the flags keeps a caller from setting UPLOADED, so the first upload is a whole-buffer
// one.
CBufferData_GLES20::CBufferData_GLES20(UI32 uiTarget, UI32 uiSize, UI32 uiFlags)
	: CRenderBufferData(uiSize), m_uiFlags(uiFlags & (STATIC | RESPECIFY | RESPECIFY_RANGE)), m_uiSize(uiSize),
	  m_uiTarget(uiTarget) {
	GLuint name = 0;
	GLES_GenBuffers(1, &name);
	m_uiName = name;
}

CBufferData_GLES20::~CBufferData_GLES20() {
	if (m_uiName != 0) {
		// A deleted name may come back from glGenBuffers: the cache must not
		// take the next bind of it for a repeat.
		GLES_BindBuffer(m_uiTarget, 0);
		const GLuint name = m_uiName;
		GLES_DeleteBuffers(1, &name);
	}
	m_uiName = 0;
}

CBufferData_GLES20* CBufferData_GLES20::Of(IRenderBufferData* pData) {
	return pData && IsKindOf(pData, &s_ClassDesc) ? static_cast<CBufferData_GLES20*>(pData) : nullptr;
}

void* CBufferData_GLES20::Lock(UI32 uiStart, UI32 uiLength) {
	byte* pBytes = GetBytes();
	// A lock that can give nothing (a static buffer already uploaded) is
	// not counted, so its unlock cannot upload from a missing copy.
	if (!pBytes || UI64(uiStart) + uiLength > GetSize())
		return nullptr;
	if (m_uiLockCount > 0) {
		// Nested locks merge into one range, and the end is worked out before the start moves.
		// Bytes 100-149 followed by 20-59 give start 20 and length 130, gap included.
		const UI32 end = m_uiLockStart + m_uiLockLength > uiStart + uiLength ? m_uiLockStart + m_uiLockLength : uiStart + uiLength;
		m_uiLockStart = m_uiLockStart < uiStart ? m_uiLockStart : uiStart;
		m_uiLockLength = end - m_uiLockStart;
	} else {
		m_uiLockStart = uiStart;
		m_uiLockLength = uiLength;
	}
	++m_uiLockCount;
	return pBytes + uiStart;
}

void CBufferData_GLES20::Commit(UI32 uiOffset, UI32 uiLength) {
	if (m_uiLockCount == 0 || --m_uiLockCount > 0)
		return;
	if (m_uiName == 0) {
		m_uiFlags |= UPLOADED;
		return;
	}
	const GLenum usage = (m_uiFlags & STATIC) ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
	byte* pBytes = GetBytes();
	if (!(m_uiFlags & UPLOADED)) {
		GLES_BindBuffer(m_uiTarget, m_uiName);
		GLES_BufferData(m_uiTarget, m_uiSize, pBytes, usage);
		// If GL did not make the buffer, the name is dropped but the CPU copy stays, and later
		// commits stop at the check for a zero name.
		if (!GLES_IsBuffer(m_uiName)) {
			GLES_BindBuffer(m_uiTarget, 0);
			const GLuint name = m_uiName;
			GLES_DeleteBuffers(1, &name);
			m_uiName = 0;
			return;
		}
		if (m_uiFlags & STATIC)
			FreeBytes();
		m_uiFlags |= UPLOADED;
		return;
	}
	// Without a copy there is nothing to send; GL keeps what it has.
	if (!pBytes)
		return;
	if (uiOffset == 0)
		uiOffset = m_uiLockStart;
	if (uiLength == 0)
		uiLength = m_uiLockLength;
	if (UI64(uiOffset) + uiLength > GetSize())
		return;
	GLES_BindBuffer(m_uiTarget, m_uiName);
	// RESPECIFY replaces the GL store instead of writing into it. With RESPECIFY_RANGE as well,
	// the new store is just uiLength bytes and the range starts at its byte 0.
	if (!(m_uiFlags & RESPECIFY))
		GLES_BufferSubData(m_uiTarget, uiOffset, uiLength, pBytes + uiOffset);
	else if (m_uiFlags & RESPECIFY_RANGE)
		GLES_BufferData(m_uiTarget, uiLength, pBytes + uiOffset, usage);
	else
		GLES_BufferData(m_uiTarget, m_uiSize, pBytes, usage);
}

const void* CBufferData_GLES20::MapRead(UI32 uiStart, UI32 uiLength) {
	if (m_uiName == 0 || UI64(uiStart) + uiLength > m_uiSize)
		return nullptr;
	GLES_BindBuffer(m_uiTarget, m_uiName);
	return GLES_MapBufferRange(m_uiTarget, uiStart, uiLength, GL_MAP_READ_BIT);
}

void CBufferData_GLES20::Unmap() {
	if (m_uiName == 0)
		return;
	GLES_BindBuffer(m_uiTarget, m_uiName);
	GLES_UnmapBuffer(m_uiTarget);
}

void CBufferData_GLES20::CreateVertex(SVertexBuffer* pBuffer) {
	if (!pBuffer)
		return;
	// The product is taken in 64 bits: 300000000 vertices of 32 bytes would wrap in 32 bits, and
	// here give a size of 0 instead.
	const UI64 size = UI64(pBuffer->m_uiCount) * pBuffer->m_uiVertexSize;
	pBuffer->m_spData = new CBufferData_GLES20(GL_ARRAY_BUFFER, size > 0x7FFFFFFF ? 0 : UI32(size), pBuffer->m_usUsage);
}

void CBufferData_GLES20::CreateIndex(SIndexBuffer* pBuffer) {
	if (!pBuffer)
		return;
	const UI64 size = UI64(pBuffer->m_uiCount) * pBuffer->m_uiElementSize;
	pBuffer->m_spData =
		new CBufferData_GLES20(GL_ELEMENT_ARRAY_BUFFER, size > 0x7FFFFFFF ? 0 : UI32(size), pBuffer->m_usUsage & STATIC);
}

} // namespace vorn
