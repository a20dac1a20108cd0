#include "game/world/GameWorldMap.h"

namespace vorn {

using namespace worldmap;

VORN_DEFINE_CLASS(CGameWorldMap, CGameWorld);

CGameWorldMap::CGameWorldMap() {
	// The map's land is seen from far above: its light map keeps one fixed
	// scale rather than following the camera's distance.
	m_fLightMapScale = 0.006f;
}

CGameWorldMap::~CGameWorldMap() {}

Vec3f CGameWorldMap::MapToWorld(const Vec2f& map, float height) {
	return Vec3f((MAP_ORIGIN - map.x) * WORLD_UNITS_PER_MAP_UNIT, height, (MAP_ORIGIN - map.y) * WORLD_UNITS_PER_MAP_UNIT);
}

Vec2f CGameWorldMap::WorldToMap(const Vec3f& world) {
	return Vec2f(MAP_ORIGIN - world.x * MAP_UNITS_PER_WORLD_UNIT, MAP_ORIGIN - world.z * MAP_UNITS_PER_WORLD_UNIT);
}

DBRef CGameWorldMap::GetPlaylist() { return ResolveAbsolute("/music.pl_homebase"); }

Vec2f CGameWorldMap::GetLocatorMapPosition(const char* name) const {
	if (!name || !m_Level.IsValid())
		return Vec2f();
	DBRef locator = m_Level.FindChild("locators").FindChild(name);
	if (!locator.IsValid() || !locator.HasParameter("pos"))
		return Vec2f();
	return WorldToMap(locator.GetVec3("pos", Vec3f()));
}

} // namespace vorn
