#include "game/world/GameWorld.h"

namespace vorn {

VORN_DEFINE_CLASS(CGameWorld, CWorld);

CGameWorld::CGameWorld()
	: m_spLocators(MakeRef<CDBGameLocatorContainer>()), m_spEffects(MakeRef<CGameEffects>()),
	  m_spLights(MakeRef<CGameLights>()), m_spFlow(MakeRef<CFlowMachine>()), m_spSceneRoot(MakeRef<CSGObject>("root")) {}

CGameWorld::~CGameWorld() {}

bool CGameWorld::Init(const DBRef& level) {
	if (!level.IsValid())
		return false;
	m_Level = level;
	m_TileMap.Load(level);
	InitLevelObjects();
	return true;
}

UI32 CGameWorld::GetBiomeId(CellKey key) {
	const UI32 id = m_TileMap.FindCell(key).m_uiFloorSurface;
	return id >= BIOME_ID_FIRST && id <= BIOME_ID_LAST ? id : BIOME_ID_INACCESSIBLE;
}

} // namespace vorn
