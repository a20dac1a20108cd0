#include "game/world/collision/AppTriangle.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/object/Memory.h"

#include <new>

namespace vorn::AppCollision {

VORN_DEFINE_CLASS(CAppTriangle, CTriangle);
VORN_DEFINE_SERIALIZABLE(CAppTriangleArray, CTriangleArray, FourCC("_sta"), 0, 0, "CAppTriangleArray");

CAppTriangleArray::~CAppTriangleArray() { CAppTriangleArray::FreeTriangles(); }

bool CAppTriangleArray::Resize(UI32 n) {
	if (n == m_uiCount && m_uiElementSize == ELEMENT_SIZE && m_uiStride == sizeof(CAppTriangle) && m_pBlock)
		return true;
	FreeTriangles();
	if (n == 0)
		return true;
	byte* pBlock = static_cast<byte*>(MemAlloc(size_t(n) * sizeof(CAppTriangle)));
	if (!pBlock)
		return false;
	for (UI32 i = 0; i < n; ++i)
		new (pBlock + size_t(i) * sizeof(CAppTriangle)) CAppTriangle();
	Adopt(pBlock, n, sizeof(CAppTriangle));
	return true;
}

void CAppTriangleArray::FreeTriangles() {
	if (m_pBlock) {
		for (UI32 i = 0; i < m_uiCount; ++i)
			Get(i).~CTriangle();
		MemFree(m_pBlock);
	}
	m_pBlock = nullptr;
	m_uiCount = 0;
	m_uiElementSize = 0;
	m_uiStride = sizeof(CAppTriangle);
}

bool CAppTriangleArray::ReadTriangleExtra(CStreamReader& reader, CTriangle& triangle) {
	return reader.Read(&static_cast<CAppTriangle&>(triangle).m_uiAppValue, 4);
}

bool CAppTriangleArray::WriteTriangleExtra(CStreamWriter& writer, const CTriangle& triangle) const {
	return writer.Write(&static_cast<const CAppTriangle&>(triangle).m_uiAppValue, 4);
}

} // namespace vorn::AppCollision
