/*
 * AppTriangle.h: the game's collision triangle and triangle array
 * ("_sta" in scene-graph streams): the engine's triangles with one more
 * word each, m_uiAppValue, stored after each triangle of the stream form.
 * The game world's collision keeps its scratch triangles in one; a level's
 * static collision may hold one as its triangles once the application has
 * registered the array's creator with its resource manager.
 */
#pragma once

#include "engine/world/collision/Triangle.h"

namespace vorn::AppCollision {

class CAppTriangle : public CTriangle {
	VORN_DECLARE_CLASS()
public:
	CAppTriangle() {}
	~CAppTriangle() override {}

	UI32 m_uiAppValue = 0;
};

class CAppTriangleArray : public CTriangleArray {
	VORN_DECLARE_SERIALIZABLE(CAppTriangleArray)
public:
	CAppTriangleArray() {}
	~CAppTriangleArray() override;

	// Room for n fresh game triangles; nothing when the array already holds
	// n of them.
	bool Resize(UI32 n) override;
	void FreeTriangles() override;
	// The triangle's app value, after its engine fields.
	bool ReadTriangleExtra(CStreamReader& reader, CTriangle& triangle) override;
	bool WriteTriangleExtra(CStreamWriter& writer, const CTriangle& triangle) const override;

	CAppTriangle& GetApp(UI32 i) { return static_cast<CAppTriangle&>(Get(i)); }
	const CAppTriangle& GetApp(UI32 i) const { return static_cast<const CAppTriangle&>(Get(i)); }
};

} // namespace vorn::AppCollision
