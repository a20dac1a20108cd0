/*
 * GameWorld.h: CGameWorld, the game's 3D world of one level: the base camp,
 * the world map, the missions and the front-end scenes each make one. It
 * extends the engine world with the level's data: the tile map, the six
 * instance containers (lights, locators, paths, triggers, effects, decors),
 * the flow script, the cameras, the render environment, time of day,
 * lightning, wind, backdrop, fog of war, signals, highlights and the team
 * relation table. The base-camp, world-map and mission worlds derive from it.
 * A game state makes the world, takes a reference and calls Init with the
 * level node; a false Init drops the world. Main thread only.
 *
 * Sources: GameWorld.cpp (construction, factions, surfaces, signals),
 * GameWorldLevel.cpp (level loading and locators), GameWorldEnvironment.cpp
 * (time of day, lightning, playlist), GameWorldInit.cpp (Init and the two
 * console commands), GameWorldView.cpp (cameras, view focus, highlights),
 * GameWorldRender.cpp (the frame's passes and composite),
 * GameWorldLightMap.cpp (light map and fog-of-war target),
 * GameWorldSignals.cpp (signal conditions, fog of war, instance search).
 */
#pragma once

#include "engine/audio/AudioZones.h"
#include "engine/core/object/Event.h"
#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"
#include "engine/draw/DrawBase.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/world/World.h"
#include "engine/world/sound/SoundEmitter.h"
#include "game/flow/FlowMachine.h"
#include "game/flow/FlowWorld.h"
#include "game/world/render/CustomDrawEventHandler.h"
#include "game/world/env/EnvironmentNodes.h"
#include "game/world/scene/Decor.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/scene/GameFog.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameTriggers.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/level/GameLocator.h"
#include "game/world/level/GamePaths.h"
#include "game/world/render/SwingTrails.h"
#include "game/world/tilemap/TileMap.h"
#include "game/world/camera/UICameras.h"
#include "game/world/render/WaterSurface.h"
#include "game/world/env/WorldEnv.h"

namespace vorn {

class CGameCharacter;
struct Event_UserCommand;

// The floor byte of a world-map cell is its biome id: 20 jungle, 30
// mountain, 40 swamp, 50 corrupted; ids outside 20..59 read as inaccessible.
inline constexpr UI32 BIOME_ID_FIRST = 20;
inline constexpr UI32 BIOME_ID_LAST = 59;
inline constexpr UI32 BIOME_ID_INACCESSIBLE = 60;

// Team ids 0..10; relations 0 allied, 1 neutral, 2 hostile.
inline constexpr I32 WORLD_TEAM_COUNT = 11;
inline constexpr I32 WORLD_TEAM_OTHER = 10;
inline constexpr I32 TEAM_ALLIED = 0;
inline constexpr I32 TEAM_NEUTRAL = 1;
inline constexpr I32 TEAM_HOSTILE = 2;
// Signals 0..255, as doors, effect channels and the console address them.
inline constexpr I32 WORLD_SIGNAL_COUNT = 256;
// The render layers the level's own scene nodes draw in: a node of no layer
// takes them when the level loads; a baked scene's merged cells carry them
// from the bake.
inline constexpr UI32 GAME_WORLD_SCENE_LAYERS = 7;

// The level's rectangle on the ground plane.
struct SLevelBounds {
	Real m_fMinX, m_fMinZ, m_fMaxX, m_fMaxZ;
};
inline constexpr SLevelBounds kNoLevelBounds = {-10000.0f, -10000.0f, 10000.0f, 10000.0f};

// "Player" 0, "Mutant" 1, any other name (also an empty one) 10; capitals
// are not significant.
I32 ParseWorldFaction(const String& name);
// The tile map's surface type as the name the step effects use; "dirt" for
// 0 and every type without a name.
const char* GetSurfaceName(UI32 type);

class CGameWorld : public CWorld, public ICustomDrawEventHandler, public IAudioZoneWorld, public IFlowWorld {
	VORN_DECLARE_CLASS()
public:
	// The mix zones' slot count and blend value.
	static constexpr UI32 AUDIO_ZONE_COUNT = 16;
	static constexpr Real AUDIO_ZONE_CELL = 4.0f;
	// The console commands' ids.
	static constexpr I32 COMMAND_DETAIL_LEVEL = 0;
	static constexpr I32 COMMAND_3D_RESOLUTION = 1;
	static constexpr I32 COMMAND_DRAW_LIST = 2;

	CGameWorld();
	// Detaches every object still in the world before any member goes.
	~CGameWorld() override;

	// ---- the engine world's operations ----
	// Registers "set_3dres", "set_detaillevel" and "drawlist", sets the engine world up
	// from the level's "environment", attaches the tile map, applies the
	// graphics detail level, reads the level and loads its backdrop. False
	// when the engine world cannot be set up (no "environment"); the
	// commands stay registered then.
	bool Init(const DBRef& level) override;
	// The engine world's scene; without a loadable one an empty game culler
	// is both scene root and level scene. False only when a build left no
	// scene root.
	bool BuildScene() override;
	// The game world's collision: static triangles and the tile map's faces.
	TSmartPtr<CCollision> CreateCollision() override;
	// Despawns every locator, empties the custom-draw list and removes every
	// object, whatever the class.
	void RemoveObjectsOfClass(const SClassDesc* pClass) override;

	// ---- the frame's step (GameWorldUpdate.cpp) ----
	// Script, engine world, lights and effects, indoor timers, lightning and
	// thunder, time of day, wind, gradient, splat scale, particles and swing
	// trails, in that order; nothing at all while paused. A step of 0 holds
	// the lightning still but runs everything else.
	void Update(Real dt) override;
	// Hands a contact with a hit to the ragdolls owning either side; side B
	// hears it mirrored (normal, displacement and velocity negated).
	void OnHit(const SContactInfo& info) override;
	bool IsIndoors() const { return m_iIndoor == 1; }
	// 0..1: towards 1 at one per second while indoors, towards 0 outdoors.
	Real GetIndoorFade() const { return m_fIndoorFade; }
	// 0.5 + 0.5 sin(9.4 t) over the unpaused time; the world map blinks by it.
	Real GetPulse() const { return m_fPulse; }

	// ---- operations the derived worlds replace ----
	virtual void PrepareLocators() {}
	// Level checks exist only in the mission world.
	virtual bool FixAllErrors() { return false; }
	virtual bool FixErrors(const DBRef& error) {
		(void)error;
		return false;
	}
	virtual void CheckLevel() {}
	virtual DBRef GetErrorsNode() { return DBRef(); }
	// The current time-of-day entry's playlist, else the node the
	// environment's "playlist" leads to; null without either.
	virtual DBRef GetPlaylist();
	// The game world makes no local actor.
	virtual void SpawnLocalActor(db::CDBGameLocator* pStart) { (void)pStart; }
	// The player's own actor, which doors never turn away; null while there
	// is none.
	CWorldObject* GetLocalActor() const { return m_LocalActor.Get(); }
	void SetLocalActor(CWorldObject* pActor) { m_LocalActor = pActor; }
	virtual bool IsPaused() const { return m_bHold != 0 || m_iHoldCount > 0; }
	// An object of the locator's definition at its place, kept as its world
	// object through a weak link. Nothing when it is spawned already, has no
	// definition, lies outside the tile grid, is marked "noauto" while
	// bAutomatic is set, or its definition's "type" is "startpoint",
	// "checkpoint" or "nullpoint" (capitals ignored).
	virtual void SpawnLocator(db::CDBGameLocator* pLocator, bool bAutomatic);
	virtual void DespawnLocator(db::CDBGameLocator* pLocator);
	// Restarts the level's running state on the same node: objects,
	// signals, factions, script, locators and time of day. Containers, tile
	// map, wind, backdrop and bounds keep their values.
	virtual void LoadLevel();
	// Respawns the locators whose definition is the node or lies below it.
	virtual void RespawnLocatorsOfDef(const DBRef& def);
	// Refreshes an edited instance: a character is moved to its locator when
	// bFull is set, any other locator respawned, then the instance rebuilt.
	virtual void OnInstanceChanged(IDBGameInstance* pInstance, bool bFull);

	// ---- the level (GameWorldLevel.cpp) ----
	// Loads the level node into the world once, as Init's last step.
	void ReadLevel(const DBRef& level);
	// The bounds of the level's "bordernull" locators; plus and minus 10000
	// without two of them.
	void UpdateLevelBounds();
	bool IsWindDeadly() const { return m_bWindDeadly != 0; }
	// The cell's top (floor plus block height) is at or below the wind's
	// threshold height; never for a threshold at -1000 or below.
	bool IsInWind(CellKey key);
	// Every team hostile to every other and allied to itself, then the
	// level's "script.faction" rows and columns.
	void ReadFactionRelations();

	// ---- signals and teams (GameWorld.cpp) ----
	// A signal rising from at most 0 above 0 starts "OnSignal_%03d_On" of
	// the flow script, the reverse "OnSignal_%03d_Off"; an index outside
	// 0..255 changes nothing.
	void SetSignal(I32 index, Real value);
	// 0 for an index outside 0..255.
	Real GetSignal(I32 index) const;
	// Every signal 0, signal 0 = 1.
	void ClearSignals();
	// Team ids outside 0..10 are ignored (read as allied).
	void SetTeamRelation(I32 source, I32 target, I32 value);
	I32 GetFactionRelation(I32 source, I32 target) const;

	// ---- environment (GameWorldEnvironment.cpp) ----
	// Forgets the root and selects the same floor again under the new one,
	// restarting the time-of-day position even for the same root.
	void ApplyEnvironment(const DBRef& root, bool bImmediate);
	// Selects root and floor; the same root keeps its time-of-day position.
	void SelectEnvironment(const DBRef& root, I32 floor, bool bImmediate);
	// The value record of entry index (entry 0 for one out of range), its
	// indoor half for state 1 and outdoor half otherwise; the default record
	// for an empty list or an entry that is no time of day.
	const STimeOfDayValues& GetTimeOfDayValues(I32 index, I32 indoor) const;
	void SetLightning(const DBRef& lightning, bool bRestart);

	// ---- the look of the frame (GameWorldEnvEval.cpp) ----
	// Turns the time-of-day state into m_Env and the render environment's
	// shader values, once per rendered frame before anything is drawn;
	// bForceDefault gives the neutral light the backdrop is drawn in.
	void EvaluateEnvironment(bool bForceDefault);
	// out = a + (b - a) t for every number from duration to colour s; the
	// environment map's name is a's below t 0.5, else b's. The audio preset,
	// playlist and reload flag of out stay as they are.
	static void LerpTimeOfDay(STimeOfDayValues& out, const STimeOfDayValues& a, const STimeOfDayValues& b, Real t);
	// The floor of a height: bands of 1024 units along z, floor 0 covering
	// floor(z) -510..513.
	static I32 FloorOfZ(Real z);
	// The mission screens' step of the mix zones: the listener's position
	// and the frame's time step.
	void UpdateAudioMix(const Vec3f& listener, Real dt);

	// ---- the frame (GameWorldRender.cpp) ----
	// One frame of the world through the camera (the current one for null):
	// its projection factors go to the render environment, the value and
	// the handler (the world itself for null) hold for the call, the view
	// focus follows the camera, then Render draws; handler and value are
	// cleared afterwards. The handler hears, in order, each custom-draw
	// object, the end of those, the end of the world's pass and the end of
	// the world.
	void RenderFromCamera(CSGCamera* pCamera, ICustomDrawEventHandler* pHandler, UI8 value);
	// The frame: shadow, scene, fog-of-war and light-map targets, then the
	// composite onto the main target and the presenter. Nothing without a
	// scene. The first frame only makes the main target. bDrawNow is the
	// engine world's (its begin step first).
	void Render(CSGCamera* pCamera, bool bDrawNow) override;
	// The engine world's begin step, then the swing trails' frame.
	void BeginRender(CSGCamera* pCamera, bool bDrawNow) override;
	// The level's effects; the mission and world-map worlds add theirs.
	virtual void DrawEffects(CSGCamera* pCamera, SSGRenderContext& context);
	// The scene target the outline effect reads: the world drawn in the
	// scene mask and both late masks.
	void RenderScenePass(CSGCamera* pCamera);
	// The floors below the camera's, each shown 3.01 units lower per floor;
	// only for levels with floor slices.
	void RenderFloorSlices(CSGCamera* pCamera);
	void RenderFloorSlice(I32 k, CSGCamera* pCamera, Real yOffset);
	// The main target: RenderPasses, the post object, the lights' sprites,
	// bloom, then the presenter onto the screen.
	void RenderComposite(CSGCamera* pCamera, const Vec3f& focus, I32 width, I32 height);
	// The world, its backdrop, custom-draw objects, queued and late passes
	// with their stencil marks, effects, swing trails, particles and fog.
	void RenderPasses(CSGCamera* pCamera);
	// Only with a backdrop: lit by the default environment, following the
	// camera (or the focus in steps of its half size when it scrolls).
	void RenderBackdrop(CSGCamera* pCamera, const Vec3f& focus);
	// The bloom source: a fast blur of the target at half its size.
	void BlurSceneTarget(IRenderTarget* pTarget);
	// The backdrop's place for the frame, upright: the camera's position
	// plus its offset, or, while it scrolls along z, the focus's z in steps
	// of its half size, offset by the scroll.
	void PlaceBackdrop(CSGCamera* pCamera, const Vec3f& focus);
	// The engine world's scene for the camera, after its begin step (the
	// objects' preparation) when bBegin is set; queued calls wait.
	void RenderEngineWorld(CSGCamera* pCamera, bool bBegin);
	UI8 GetExtraRenderFlag() const { return m_iExtraRenderFlag; }
	ICustomDrawEventHandler* GetCustomDrawHandler() const { return m_pCustomDrawHandler; }

	// ---- light map and fog-of-war target (GameWorldLightMap.cpp) ----
	// Adds this frame's reveal circles (all explored ones after a load) to
	// the fog-of-war target, which keeps its contents while it exists.
	void RenderFogOfWar(CSGCamera* pCamera);
	// The top-down light map around the focus: lights, backdrop and world
	// seen from above in colour, the current visibility in alpha; it goes
	// back into the render environment with its texture matrix.
	void RenderLights(CSGCamera* pCamera, const Vec3f& focus);
	// The light map's alpha: this frame's circles, the explored ground and
	// the dark outside the level bounds.
	void RenderCurrentFogOfWar(IRenderTarget* pLightMap, CSGCamera* pCamera, const Vec3f& focus);

	// ---- set-up and commands (GameWorldInit.cpp) ----
	void OnUserCommand(Event_UserCommand& e);
	// Applies detail level 0, 1 or 2 (anything else is 2) to the render
	// environment and the particle manager; the level in force changes
	// nothing.
	void SetDetailLevel(I32 level);
	static void CollectAnimation(CSGObject* pNode, void* pAnimations);

	// ---- accessors ----
	DBRef GetLevel() const { return m_Level; }
	CTileMap& GetTileMap() { return m_TileMap; }
	const CTileMap& GetTileMap() const { return m_TileMap; }
	CDBGameLocatorContainer& GetLocators() { return *m_spLocators; }
	CGamePaths& GetPaths() { return *m_spPaths; }
	CGameEffects& GetEffects() { return *m_spEffects; }
	CGameLights& GetLights() { return *m_spLights; }
	CGameTriggers& GetTriggers() { return *m_spTriggers; }
	CGameDecorContainer& GetDecors() { return *m_spDecors; }
	const TArray<CRefObject*>& GetContainers() const { return m_apContainers; }
	CFlowMachine& GetFlowMachine() { return *m_spFlowMachine; }
	const TArray<TWeakRef<CSGAnimation>>& GetAnimations() const { return m_aAnimations; }
	CASWorldEnv* GetEnv() const { return m_spEnv; }
	// The live fog volumes and their two passes.
	CGameFogRederer& GetFogRenderer() { return m_FogRenderer; }
	CASInstanceEnv* GetInstanceEnv() const { return m_spInstanceEnv; }
	const STimeOfDayValues& GetEnvValues() const { return m_Env; }
	CSwingTrailManager* GetSwingTrails() const { return m_spSwingTrails; }
	CSGObject* GetBackdrop() const { return m_spBackdrop; }
	const SLevelBounds& GetLevelBounds() const { return m_rcLevelBounds; }
	const DBRef& GetTimeOfDayRoot() const { return m_TimeOfDayRoot; }
	const DBRef& GetTimeOfDay() const { return m_TimeOfDay; }
	I32 GetFloor() const { return m_iFloor; }
	// The time-of-day position: the entry index (-1 while blending in).
	I32 GetTimeOfDayIndex() const { return m_iTimeOfDay; }
	bool IsTimeOfDayLooping() const { return m_bTimeOfDayLoop != 0; }
	bool IsFocusCameraPos() const { return m_bFocusCameraPos != 0; }
	Real GetShadowMin() const { return m_fShadowMin; }
	Real GetShadowMax() const { return m_fShadowMax; }
	const DBRef& GetLightning() const { return m_Lightning; }
	// Seconds to the next strike; 0 without lightning.
	Real GetLightningCountdown() const { return m_fLightningCountdown; }
	I32 GetLightningPreset() const { return m_iLightningPreset; }
	Real GetThunderDelay() const { return m_fThunderDelay; }
	const DBRef& GetFoliage() const { return m_Foliage; }
	const DBRef& GetVerticalGradient() const { return m_VerticalGradient; }
	const DBRef& GetSplatParams() const { return m_SplatParams; }
	const DBRef& GetEditSettings() const { return m_EditSettings; }
	CAudioZones& GetAudioZones() { return m_AudioZones; }
	UI32 GetAudioPresetIndex() const { return m_iAudioPresetIndex; }
	UI32 GetAudioPresetId(Real x, Real z) const override;
	// The floor byte of the cell (the default cell's when its chunk is
	// missing) when it lies in 20..59, else 60.
	UI32 GetBiomeId(CellKey key);

	// ---- cameras, view focus and highlights (GameWorldView.cpp) ----
	// Made with the world and kept for its life. The current camera starts
	// at the screen's aspect ratio, 60 degrees, depth 1 to 200, looking
	// from (-10, 75, -10) at the origin.
	CSGCamera* GetCurrentCamera() const { return m_spCamera; }
	CUICameraFree* GetFreeCamera() const { return m_spFreeCamera; }
	CUICameraSG* GetUICamera() const { return m_spUICamera; }
	// The point the camera looks at, kept for the frame: where its view ray
	// meets the ground plane y = 0; the origin when the ray runs away from
	// the ground (or along it); the camera's own position when it lies on
	// the ground and looks almost level. The audio listener hangs above it.
	void UpdateViewFocus() { UpdateViewFocus(m_spCamera); }
	// With "focus_camera_pos" the focus is half the environment's distance
	// ahead of the camera instead. Clears the camera's view-changed mark.
	virtual void UpdateViewFocus(CSGCamera* pCamera);
	const Vec3f& GetViewFocus() const { return m_vViewFocus; }
	// The primary highlight and a list of further ones, all weak links; the
	// gameplay interface clears both once the custom-draw objects are drawn.
	void SetHighlight(CWorldObject* pObject) { m_pHighlight = pObject; }
	CWorldObject* GetHighlight() const { return m_pHighlight.Get(); }
	// Nothing when the object is listed already.
	void AddHighlight(CWorldObject* pObject);
	void ClearHighlights() { m_aHighlights.RemoveAll(); }
	UI32 GetHighlightCount() const { return m_aHighlights.GetCount(); }
	// Null for an index past the list or an object that died.
	CWorldObject* GetHighlightAt(UI32 index) const;
	// The primary highlight or a listed one (a dead link reads as null).
	bool IsHighlighted(const CWorldObject* pObject) const;
	// Shakes the view by the strength at the source; a world without a
	// shaking camera ignores it.
	virtual void AddRumble(const Vec3f& source, Real strength) {
		(void)source;
		(void)strength;
	}
	// A scene node counts when it or a group above it is highlighted.
	bool IsHighlighted(const CSGObject* pNode) const;
	// Degrees added to the heading of the world's light, so the light keeps
	// its side of the scene when the view turns round it.
	void SetViewAngle(Real degrees) { m_fSunHeadingOffset = degrees; }
	Real GetViewAngle() const { return m_fSunHeadingOffset; }

	// ---- conditions, fog of war, instance search (GameWorldSignals.cpp) ----
	// The flow condition "<scope> signal <number> <state>": exactly four
	// words, the second "signal" in any case. The number is decimal with an
	// optional sign, or hexadecimal when its second character is x; the
	// state "off" (any case) asks for a value at most 0, any other word for
	// one above 0.
	bool TestSignalCondition(const TArray<String>& tokens) const override;
	Real GetHighlightIntensity() const { return m_fHighlightIntensity; }
	void SetHighlightIntensity(Real intensity) { m_fHighlightIntensity = intensity; }
	// A locator counts as highlighted through the object standing on it.
	bool IsHighlighted(const db::CDBGameLocator* pLocator) const;
	// The gameplay interface fills it during a frame; every update empties it.
	TArray<TSmartPtr<CRefObject>>& GetCustomDrawList() { return m_aCustomDraw; }
	// A new size drops the fog target, which the next fog render makes again.
	void SetupFogOfWar(I32 originX, I32 originZ, I32 sizeX, I32 sizeZ);
	void SetFogOfWar(bool bOn) { m_bFogOfWar = bOn ? 1 : 0; }
	bool IsFogOfWarOn() const { return m_bFogOfWar != 0; }
	bool IsFogOfWarReady() const { return m_bFogOfWarReady != 0; }
	bool IsFogRedrawAll() const { return m_bFogRedrawAll != 0; }
	void ClearFogRedrawAll() { m_bFogRedrawAll = 0; }
	// Circles as (x, z, radius).
	const TArray<Vec3f>& GetRevealNow() const { return m_aRevealNow; }
	const TArray<Vec3f>& GetRevealExplored() const { return m_aRevealExplored; }
	void ClearRevealNow() { m_aRevealNow.RemoveAll(); }
	// Only while fog of war is on and set up; y is not used. The circle is
	// revealed this frame, and explored unless its centre lies within a
	// quarter of the two radii of an explored circle.
	void AddRevealCircle(Real x, Real y, Real z, Real radius);
	// Against this frame's circles only; true while fog is off or not set up.
	bool IsRevealed(Real x, Real y, Real z, Real radius) const;
	// The explored circles as the save node's "fowblob" child.
	virtual void WriteFogOfWar(const DBRef& save);
	// Replaces the explored circles by the save's, merged again through
	// AddRevealCircle, and asks the fog render to redraw them all. False
	// when the blob is missing, foreign or cut short; the circles read
	// before a cut are kept.
	virtual bool ReadFogOfWar(const DBRef& save);
	// Every level instance whose name matches the pattern ('*' wildcards, any case),
	// container by container in construction order.
	TArray<IDBGameInstance*> FindInstances(const String& pattern) const;
	// False only while a character stands on the named locator.
	bool IsLocatorFree(const String& name) const override;
	bool TestFlowOwner(CRefObject* pObject) override {
		(void)pObject;
		return false;
	}
	// ---- what flow scripts ask of the world (GameWorldSignals.cpp) ----
	CFlowMachine* GetWorldFlowMachine() override { return m_spFlowMachine; }
	// The live object the named level locator spawned.
	CRefObject* FindFlowObject(const String& name) override;
	// Characters and game objects answer; any other object reads 0.
	I32 GetObjectFlowValue(CRefObject* pObject, const TArray<String>& pieces) override;
	void SetObjectFlowValue(CRefObject* pObject, const TArray<String>& pieces, I32 value) override;
	bool GetFlowCharacterName(CRefObject* pObject, String& name) override;
	virtual void OnItemAdded(CWorldObject* pItem) { (void)pItem; }
	virtual void OnItemRemoved(CWorldObject* pItem) { (void)pItem; }
	virtual void OnCharacterSpawned(CGameCharacter* pCharacter) { (void)pCharacter; }
	virtual void OnCharacterRemoved(CGameCharacter* pCharacter) { (void)pCharacter; }

protected:
	// The level's time-of-day root: its "preset" link when that leads to a
	// node, else the environment's "timeofday".
	DBRef FindTimeOfDayRoot(const DBRef& environment) const;
	// Time of day, gradient, foliage and splat parameters of the level.
	void ReadEnvironmentNodes(const DBRef& environment);
	// The level's "signals" entries of index above 0.
	void ReadSignals();
	void SpawnAllLocators();
	void StartScript();
	// A node by absolute path in the application's database (the level's
	// database when no application runs).
	DBRef ResolveAbsolute(const char* path) const;
	// The update's steps of its own (GameWorldUpdate.cpp).
	void UpdateBackdropScroll(Real dt);
	void UpdateLightning(Real dt);
	void StepTimeOfDay(Real dt);
	void UpdateWindAndShading(Real dt);

	TEventListener<Event_UserCommand> m_CommandListener;
	TArray<TWeakRef<CSGAnimation>> m_aAnimations;
	UI8 m_bHold = 0;
	I32 m_iHoldCount = 0;
	UI8 m_bFloorSlices = 0;
	UI8 m_bExtraSceneLayer = 0;
	UI8 m_bDefaultLight = 0;
	UI8 m_bDefaultLightBright = 0;
	DBRef m_Level;
	ICustomDrawEventHandler* m_pCustomDrawHandler = nullptr;
	TSmartPtr<CASWorldEnv> m_spEnv;
	TSmartPtr<CASInstanceEnv> m_spInstanceEnv;
	TSmartPtr<CDrawBase> m_spLightDraw;
	CGameFogRederer m_FogRenderer;
	TSmartPtr<CSwingTrailManager> m_spSwingTrails;
	Real m_fLightMapScale = 0.0f;
	UI8 m_bFogOfWar = 1;
	UI8 m_bFogOfWarReady = 0;
	UI8 m_bFogRedrawAll = 0;
	TArray<Vec3f> m_aRevealNow;
	TArray<Vec3f> m_aRevealExplored;
	TSmartPtr<CDrawBase> m_spFogDraw;
	I32 m_viFogSize[2] = {0, 0};
	I32 m_viFogOrigin[2] = {0, 0};
	SLevelBounds m_rcLevelBounds = kNoLevelBounds;
	CTileMap m_TileMap;
	TSmartPtr<CGameTriggers> m_spTriggers;
	TSmartPtr<CGameLights> m_spLights;
	TSmartPtr<CDBGameLocatorContainer> m_spLocators;
	TSmartPtr<CGamePaths> m_spPaths;
	TSmartPtr<CGameEffects> m_spEffects;
	TSmartPtr<CGameDecorContainer> m_spDecors;
	// Counted: a command its script runs may release the world mid-update.
	TSmartPtr<CFlowMachine> m_spFlowMachine;
	TWeakRef<CWorldObject> m_LocalActor;
	TSmartPtr<CUICameraFree> m_spFreeCamera;
	TSmartPtr<CSGCamera> m_spCamera;
	TSmartPtr<CUICameraSG> m_spUICamera;
	TSmartPtr<CSGCamera> m_spLightCamera;
	TSmartPtr<CSGObject> m_spBackdrop;
	Real m_fWindThresholdY = -9100.0f;
	Vec3f m_vWind = Vec3f(0, 0, 0);
	UI8 m_bWindDeadly = 0;
	Vec3f m_vBackdropOffset = Vec3f(0, 0, 0);
	Real m_fBackdropScroll = 0.0f;
	UI8 m_bBackdropScrollZ = 0;
	Real m_fBackdropScrollSpeed = 0.0f;
	Real m_fBackdropScrollHalfSize = 0.0f;
	Color4 m_vClearColor = Color4(0, 0, 0, 0);
	CAudioZones m_AudioZones;
	UI8 m_iAudioPresetIndex = 0;
	Real m_fTimeOfDayTime = 0.0f;
	Real m_fIndoorBlend = 0.0f;
	I32 m_iTimeOfDay = 0;
	UI8 m_bTimeOfDayLoop = 1;
	UI8 m_bFocusCameraPos = 0;
	Real m_fShadowMin = -30.0f;
	Real m_fShadowMax = 60.0f;
	I32 m_iIndoorPrev = 1;
	I32 m_iIndoor = 0;
	Real m_fLeaveIndoorPulse = 0.0f;
	Real m_fEnterIndoorPulse = 0.0f;
	Real m_fIndoorFade = 0.0f;
	I32 m_iFloor = 0;
	DBRef m_TimeOfDayRoot;
	DBRef m_TimeOfDay;
	DBRef m_Lightning;
	STimeOfDayValues m_Env;
	UI8 m_bEnvMapDirty = 0;
	// The environment map that could not be loaded, asked for again only
	// under another name or once m_bEnvMapDirty is set.
	String m_strEnvMapMissing;
	Real m_fSunHeadingOffset = 0.0f;
	// Set from the lightning node; until then the interval is (5, 15).
	Vec2f m_vLightningInterval = Vec2f(5.0f, 15.0f);
	Real m_fLightningCountdown = 0.0f;
	Real m_fLightningFlash = 0.0f;
	Real m_fLightningIntensity = 0.0f;
	I32 m_iLightningPreset = 0;
	Real m_fLightningNoise = 1.0f;
	Real m_fThunderDelay = 0.0f;
	TArray<Real> m_afThunderTimers;
	SSoundEmitter m_ThunderSound;
	Vec3f m_vViewFocus = Vec3f(0, 0, 0);
	TArray<TSmartPtr<CRefObject>> m_aCustomDraw;
	TArray<CRefObject*> m_apContainers;
	Real m_fHighlightIntensity = 1.0f;
	Real m_fPulse = 0.0f;
	Real m_fPulseTime = 0.0f;
	TArray<TWeakRef<CWorldObject>> m_aHighlights;
	TWeakRef<CWorldObject> m_pHighlight;
	I32 m_aiTeamRelation[WORLD_TEAM_COUNT][WORLD_TEAM_COUNT];
	Real m_afSignals[WORLD_SIGNAL_COUNT];
	DBRef m_SplatParams;
	DBRef m_VerticalGradient;
	DBRef m_Foliage;
	DBRef m_EditSettings;
	UI8 m_iExtraRenderFlag = 0;
};

} // namespace vorn
