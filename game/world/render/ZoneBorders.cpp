#include "game/world/render/ZoneBorders.h"

namespace vorn {

void CZoneBorders::SetTileMap(CTileMap* pMap) {
	for (TArray<Vec3f>& list : m_aLists)
		list = TArray<Vec3f>();
	m_pMap = pMap;
	m_bDirty = true;
}

} // namespace vorn
