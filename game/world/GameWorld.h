/*
 * GameWorld.h: CGameWorld, the game's world of one level. For now it holds
 * what the campaign and path finding read of a level: the level node, its
 * tile map and the biome lookup; the base-camp, world-map and mission worlds
 * derive from it.
 * A game state makes the world, takes a reference and calls Init with the
 * level node; the world keeps its tile map by value. Main thread only.
 */
#pragma once

#include "engine/audio/AudioZones.h"
#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"
#include "engine/world/World.h"
#include "game/world/TileMap.h"

namespace vorn {

// The floor byte of a world-map cell is its biome id: 20 jungle, 30
// mountain, 40 swamp, 50 corrupted; ids outside 20..59 read as inaccessible.
inline constexpr UI32 BIOME_ID_FIRST = 20;
inline constexpr UI32 BIOME_ID_LAST = 59;
inline constexpr UI32 BIOME_ID_INACCESSIBLE = 60;

class CGameWorld : public CWorld, public IAudioZoneWorld {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 AUDIO_ZONE_COUNT = 16;
	static constexpr Real AUDIO_ZONE_CELL = 4.0f;

	CGameWorld();
	~CGameWorld() override;

	// Keeps the level node, loads its tile map and sets up the mix zones
	// with the level's "default_audio_preset"; false without a level.
	virtual bool Init(const DBRef& level);

	UI32 GetAudioPresetId(Real x, Real z) const override;
	CAudioZones& GetAudioZones() { return m_AudioZones; }

	const DBRef& GetLevel() const { return m_Level; }
	CTileMap& GetTileMap() { return m_TileMap; }
	const CTileMap& GetTileMap() const { return m_TileMap; }

	// The floor byte of the cell (the default cell's when its chunk is
	// missing) when it lies in 20..59, else 60.
	UI32 GetBiomeId(CellKey key);

protected:
	// ---- objects (GameObject.cpp) ----
	// Game worlds make game objects (CGameObject).
	TSmartPtr<CWorldObject> NewObject(const DBRef& definition, I32 id) override;

	DBRef m_Level;
	CTileMap m_TileMap;
	CAudioZones m_AudioZones;
};

} // namespace vorn
