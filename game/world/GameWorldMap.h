/*
 * GameWorldMap.h: CGameWorldMap, the world-map world. The campaign places
 * squads, routes, points of interest and drop points in map units, a 2D
 * point; this world converts them to its ground plane (48 map units make one
 * world unit, map (300, 300) is the world origin, map x grows towards world
 * -x and map y towards world -z) and answers where its named locators lie.
 * The conversions use no world state. The simulation keeps only a weak link
 * to the world (ISimulation::OnWorldMapCreated). Its music is the playlist
 * "/music.pl_homebase", whatever the level names. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "game/world/GameWorld.h"

namespace vorn {

namespace worldmap {

// Map (300, 300) is the world origin.
inline constexpr float MAP_ORIGIN = 300.0f;
inline constexpr float MAP_UNITS_PER_WORLD_UNIT = 48.0f;
// 1/48 as the float the conversions multiply by.
inline constexpr float WORLD_UNITS_PER_MAP_UNIT = 0.020833334f;

} // namespace worldmap

class CGameWorldMap : public CGameWorld {
	VORN_DECLARE_CLASS()
public:
	CGameWorldMap();
	~CGameWorldMap() override;

	// World (x, height, z) of a map point.
	static Vec3f MapToWorld(const Vec2f& map, float height);
	static Vec2f WorldToMap(const Vec3f& world);
	// Map position of the level locator of that name (a child of the level's
	// "locators" with a "pos"); (0, 0) when there is none.
	Vec2f GetLocatorMapPosition(const char* name) const;

	// The map plays its own playlist, whatever the level names.
	DBRef GetPlaylist() override;
};

} // namespace vorn
