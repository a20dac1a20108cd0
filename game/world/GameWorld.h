/*
 * GameWorld.h: CGameWorld, the game's world of one level. For now it holds
 * what the campaign and path finding read of a level: the level node, its
 * tile map and the biome lookup; what the gameplay interfaces draw and look
 * through: the current, free and interface cameras, the view focus, the
 * highlighted objects and the frame's draw with its custom-draw calls. The
 * base-camp, world-map and mission worlds derive from it.
 * A game state makes the world, takes a reference and calls Init with the
 * level node; the world keeps its tile map by value. Main thread only.
 */
#pragma once

#include "engine/audio/AudioZones.h"
#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"
#include "engine/scene/SGAnimation.h"
#include "engine/world/World.h"
#include "game/flow/FlowMachine.h"
#include "game/world/CustomDrawEventHandler.h"
#include "game/world/GameEffects.h"
#include "game/world/level/GameLocator.h"
#include "game/world/level/GamePaths.h"
#include "game/world/GameObject.h"
#include "game/world/tilemap/TileMap.h"
#include "game/world/UICameras.h"

namespace vorn {

// The floor byte of a world-map cell is its biome id: 20 jungle, 30
// mountain, 40 swamp, 50 corrupted; ids outside 20..59 read as inaccessible.
inline constexpr UI32 BIOME_ID_FIRST = 20;
inline constexpr UI32 BIOME_ID_LAST = 59;
inline constexpr UI32 BIOME_ID_INACCESSIBLE = 60;

// "Player" 0, "Mutant" 1, any other name 10.
I32 ParseWorldFaction(const String& name);

// The world is its own custom-draw handler: a draw without one from the
// caller calls the handler's empty defaults.
class CGameWorld : public CWorld, public IAudioZoneWorld, public ICustomDrawEventHandler {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 AUDIO_ZONE_COUNT = 16;
	static constexpr Real AUDIO_ZONE_CELL = 4.0f;

	CGameWorld();
	~CGameWorld() override;

	// Keeps the level node, sets up the engine world from the level's
	// "environment" (the level itself when it has none), loads its tile map
	// and sets up the mix zones with the level's "default_audio_preset";
	// false without a level.
	bool Init(const DBRef& level) override;
	// The engine world's scene; a level without one gets an empty group as
	// both scene root and object group.
	bool BuildScene() override;
	// The game world's collision: static triangles and the tile map's faces.
	TSmartPtr<CCollision> CreateCollision() override;

	UI32 GetAudioPresetId(Real x, Real z) const override;
	CAudioZones& GetAudioZones() { return m_AudioZones; }

	const DBRef& GetLevel() const { return m_Level; }
	CTileMap& GetTileMap() { return m_TileMap; }
	const CTileMap& GetTileMap() const { return m_TileMap; }

	// The floor byte of the cell (the default cell's when its chunk is
	// missing) when it lies in 20..59, else 60.
	UI32 GetBiomeId(CellKey key);

	// ---- the level's objects, scripts and scene (GameWorldLevel.cpp) ----
	// The level's "locators", "paths", "lights" and flow script ("flow") are taken,
	// the script started, and the animation nodes below the scene root
	// collected.
	void InitLevelObjects();
	CDBGameLocatorContainer& GetLocators() { return *m_spLocators; }
	CGamePaths& GetPaths() { return *m_spPaths; }
	CGameEffects& GetEffects() { return *m_spEffects; }
	CGameLights& GetLights() { return *m_spLights; }
	CFlowMachine& GetFlowMachine() { return *m_spFlow; }
	const TArray<CSGAnimation*>& GetAnimations() const { return m_aAnimations; }
	// An object of the locator's definition at its place, kept as its world
	// object; nothing when it is spawned, or marked "noauto" while
	// bSkipNoAuto is set. A rotation that is not finite places the object
	// unturned; a position that is not finite spawns nothing.
	void SpawnLocator(db::CDBGameLocator* pLocator, bool bSkipNoAuto);
	void DespawnLocator(db::CDBGameLocator* pLocator);
	// Signal channels 0..255; a channel rising from at most 0 above 0 starts
	// "OnSignal_%03d_On" of the flow script, the reverse "OnSignal_%03d_Off".
	void SetSignal(I32 channel, I32 value);
	I32 GetSignal(I32 channel) const;
	// Faction ids 0..10; other ids are ignored.
	void SetFactionRelation(I32 source, I32 target, I32 value);
	I32 GetFactionRelation(I32 source, I32 target) const;
	// The level's time-of-day and lightning settings, kept until the world's
	// presentation shows them.
	void SetTimeOfDay(const DBRef& node, bool bFlag) {
		m_TimeOfDay = node;
		(void)bFlag;
	}
	const DBRef& GetTimeOfDay() const { return m_TimeOfDay; }
	void SetLightning(const DBRef& node, bool bFlag) {
		m_Lightning = node;
		(void)bFlag;
	}
	const DBRef& GetLightning() const { return m_Lightning; }
	// Level checks exist only in the mission world; other worlds have no
	// errors to list or mend.
	virtual void CheckLevel() {}
	virtual void FixErrors(const DBRef& error) { (void)error; }
	virtual void FixAllErrors() {}
	// The music playlist: the path the world keeps when it has one, else
	// the level environment's "playlist", followed from the root; null when
	// there is none.
	DBRef GetPlaylist() const;

	// ---- cameras, drawing and highlights (GameWorldView.cpp) ----
	// Made with the world and kept for its life. The current camera starts
	// at the screen's aspect ratio, 60 degrees, depth 1 to 200, looking
	// from (-10, 75, -10) at the origin.
	CSGCamera* GetCurrentCamera() const { return m_spCamera; }
	CUICameraFree* GetFreeCamera() const { return m_spFreeCamera; }
	CUICameraSG* GetUICamera() const { return m_spUICamera; }
	// One frame of the world through the camera (the current one for null):
	// the camera becomes the render device's view, the view focus follows
	// it, then the handler (the world itself for null) hears, in order,
	// each custom-draw object, the end of those, the end of the world's
	// pass and the end of the world.
	void Draw(CSGCamera* pCamera, ICustomDrawEventHandler* pHandler);
	// The point the camera looks at, kept for the frame: where its view ray
	// meets the ground plane y = 0; the origin when the ray runs away from
	// the ground (or along it); the camera's own position when it lies on
	// the ground and looks almost level. The audio listener hangs above it.
	void UpdateViewFocus() { UpdateViewFocus(m_spCamera); }
	void UpdateViewFocus(const CSGCamera* pCamera);
	const Vec3f& GetViewFocus() const { return m_vViewFocus; }
	// The primary highlight and a list of further ones, all weak links; the
	// gameplay interface clears both once the custom-draw objects are drawn.
	void SetHighlight(CGameObject* pObject) { m_Highlight = pObject; }
	CGameObject* GetHighlight() const { return m_Highlight.Get(); }
	// Nothing when the object is listed already.
	void AddHighlight(CGameObject* pObject);
	void ClearHighlights() { m_aHighlights.RemoveAll(); }
	UI32 GetHighlightCount() const { return m_aHighlights.GetCount(); }
	// Null for an index past the list or an object that died.
	CGameObject* GetHighlightAt(UI32 index) const;
	// The primary highlight or a listed one (a dead link reads as null).
	bool IsHighlighted(const CGameObject* pObject) const;

protected:
	DBRef m_Level;
	CTileMap m_TileMap;
	TSmartPtr<CDBGameLocatorContainer> m_spLocators;
	TSmartPtr<CGamePaths> m_spPaths;
	TSmartPtr<CGameEffects> m_spEffects;
	TSmartPtr<CGameLights> m_spLights;
	TSmartPtr<CFlowMachine> m_spFlow;
	TArray<CSGAnimation*> m_aAnimations;
	I32 m_aiSignals[256] = {};
	I32 m_aiFactions[11][11] = {};
	DBRef m_TimeOfDay;
	DBRef m_Lightning;
	// A playlist of the world's own kind (the world map's), over the level's.
	String m_strPlaylist;
	CAudioZones m_AudioZones;
	TSmartPtr<CSGCamera> m_spCamera;
	TSmartPtr<CUICameraFree> m_spFreeCamera;
	TSmartPtr<CUICameraSG> m_spUICamera;
	Vec3f m_vViewFocus = Vec3f(0, 0, 0);
	TWeakRef<CGameObject> m_Highlight;
	TArray<TWeakRef<CGameObject>> m_aHighlights;
};

} // namespace vorn
