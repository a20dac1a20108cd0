#include "game/world/GameWorld.h"

#include "engine/platform/Platform.h"
#include "game/world/collision/GameWorldCollision.h"

namespace vorn {

VORN_DEFINE_CLASS(CGameWorld, CWorld);

CGameWorld::CGameWorld()
	: m_spLocators(MakeRef<CDBGameLocatorContainer>(this)), m_spPaths(MakeRef<CGamePaths>(this)), m_spEffects(MakeRef<CGameEffects>()),
	  m_spLights(MakeRef<CGameLights>()), m_spFlow(MakeRef<CFlowMachine>()),
	  m_spCamera(MakeRef<CSGCamera>()), m_spFreeCamera(MakeRef<CUICameraFree>()), m_spUICamera(MakeRef<CUICameraSG>()) {
	// A world always has a camera to draw through, with or without a level.
	const CPlatform* pPlatform = Platform();
	m_spCamera->SetPerspective(pPlatform ? pPlatform->GetScreenAspect() : 1.0f, 60.0f, 1.0f, 200.0f);
	m_spCamera->LookAtPoint(Vec3f(-10, 75, -10), Vec3f(0, 0, 0));
}

CGameWorld::~CGameWorld() {}

bool CGameWorld::Init(const DBRef& level) {
	if (!level.IsValid())
		return false;
	m_Level = level;
	const DBRef environment = level.FindChild("environment");
	if (!CWorld::Init(environment.IsValid() ? environment : level))
		return false;
	m_TileMap.Load(level);
	static const String s_strNone;
	const CDBAudioPreset* pPreset = CDBAudioPreset::Find(level.GetString("default_audio_preset", s_strNone));
	m_AudioZones.Init(this, AUDIO_ZONE_COUNT, pPreset ? pPreset->GetId() : 0, AUDIO_ZONE_CELL);
	InitLevelObjects();
	return true;
}

bool CGameWorld::BuildScene() {
	if (CWorld::BuildScene())
		return m_spSceneRoot != nullptr;
	m_spSceneRoot = MakeRef<CSGGroup>("root");
	m_pObjectGroup = m_spSceneRoot;
	return true;
}

TSmartPtr<CCollision> CGameWorld::CreateCollision() { return MakeRef<CGameWorldCollision>(this); }

UI32 CGameWorld::GetAudioPresetId(Real x, Real z) const {
	// Looking a cell up caches its chunk, which is no change to the map.
	return const_cast<CTileMap&>(m_TileMap).GetAudioPresetId(x, z);
}

UI32 CGameWorld::GetBiomeId(CellKey key) {
	const UI32 id = m_TileMap.FindCell(key).m_uiFloorSurface;
	return id >= BIOME_ID_FIRST && id <= BIOME_ID_LAST ? id : BIOME_ID_INACCESSIBLE;
}

} // namespace vorn
