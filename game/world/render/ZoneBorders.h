/*
 * ZoneBorders.h: CZoneBorders, the border mesh of a tile map's zones. It
 * lives inside the tile map, which hands itself over after every load; the
 * mesh then drops its 16 cached lists and is rebuilt from the cells when it
 * is next drawn (the drawing comes with the world's presentation).
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"

namespace vorn {

class CTileMap;

class CZoneBorders {
public:
	static constexpr UI32 LIST_COUNT = 16;

	// Frees the lists, keeps the map and marks the mesh for rebuilding.
	void SetTileMap(CTileMap* pMap);
	CTileMap* GetTileMap() const { return m_pMap; }
	bool IsDirty() const { return m_bDirty; }
	const TArray<Vec3f>& GetList(UI32 index) const { return m_aLists[index < LIST_COUNT ? index : 0]; }

private:
	CTileMap* m_pMap = nullptr;
	TArray<Vec3f> m_aLists[LIST_COUNT];
	bool m_bDirty = false;
};

} // namespace vorn
