/*
 * Gives the engine's triangle array elements that are one word larger, by overriding its hooks for
 * building, freeing, reading and writing them.
 */
#include "game/world/collision/AppTriangle.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"

#include <new>

namespace vorn::AppCollision {

VORN_DEFINE_CLASS(CAppTriangle, CTriangle);
VORN_DEFINE_SERIALIZABLE(CAppTriangleArray, CTriangleArray, FourCC("_sta"), 0, 0, "CAppTriangleArray");

// Runs while this class still exists: from the base destructor, a virtual call would no longer
// reach this override.
CAppTriangleArray::~CAppTriangleArray() { CAppTriangleArray::FreeTriangles(); }

bool CAppTriangleArray::Resize(UI32 n) {
	return ResizeBlock(n, sizeof(CAppTriangle), [](byte* pElement) { new (pElement) CAppTriangle(); });
}

void CAppTriangleArray::FreeTriangles() {
	CTriangleArray::FreeTriangles();
	// An emptied array still reads and walks as the game's triangles.
	m_uiStride = sizeof(CAppTriangle);
}

bool CAppTriangleArray::ReadTriangleExtra(CStreamReader& reader, CTriangle& triangle) {
	// Must mirror WriteTriangleExtra byte for byte, or every later field in the stream is read
	// from the wrong place.
	return reader.Read(&static_cast<CAppTriangle&>(triangle).m_uiAppValue, 4);
}

bool CAppTriangleArray::WriteTriangleExtra(CStreamWriter& writer, const CTriangle& triangle) const {
	return writer.Write(&static_cast<const CAppTriangle&>(triangle).m_uiAppValue, 4);
}

} // namespace vorn::AppCollision
