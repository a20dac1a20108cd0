/*
 * GameWorldMap.h: CGameWorldMap, the world-map world. The campaign places
 * squads, routes, points of interest and drop points in map units, a 2D
 * point; this world converts them to its ground plane (48 map units make one
 * world unit, map (300, 300) is the world origin, map x grows towards world
 * -x and map y towards world -z) and answers where its named locators lie.
 * The conversions use no world state. The simulation keeps only a weak link
 * to the world (ISimulation::OnWorldMapCreated). Its music is the playlist
 * "/music.pl_homebase" while the campaign is in its base camp, else the
 * level's.
 *
 * It owns the world-map camera (made by Init) and places the render camera
 * from its focus and zoom before it draws. The destination the screens
 * chose is looked up through the campaign's IWorldMapSource (the map lies
 * below the campaign) and held as a weak link: the campaign may remove the
 * place while it is selected. The helicopter is only placed and shown or
 * hidden; its model comes from the data when the data has one. Main
 * thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/platform/MathDevice.h"
#include "game/world/GameWorld.h"
#include "game/world/render/QuadMesh.h"
#include "game/world/worldmap/MapGridOverlay.h"
#include "game/world/worldmap/WorldMapCamera.h"
#include "game/world/worldmap/WorldMapSource.h"

namespace vorn {

class CDraw3D;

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

	// "/music.pl_homebase" while the campaign's state is the base camp (1);
	// otherwise, and without a source, the level's playlist.
	DBRef GetPlaylist() override;
	// The base world's, then a new camera, grid and route light; the
	// destination and the pending point are cleared.
	bool Init(const DBRef& level) override;
	// Places the render camera from the map camera's focus and zoom, then
	// draws.
	void Render(CSGCamera* pCamera, bool bDrawNow) override;
	// The world's effects, then the map's overlays: the ground grid and the
	// zone borders.
	void DrawEffects(CSGCamera* pCamera, SSGRenderContext& context) override;
	// The locators of the definition again, then the campaign's markers.
	void RespawnLocatorsOfDef(const DBRef& def) override;
	// The level's "map_label" locators (collected on the first draw that
	// finds none) as texts on the ground in D, each twice: a dark shadow
	// on the ground and a light copy 2 units above. A zone label shows the
	// zone's title and its severity as skulls, which shake and glow red in
	// the upper copy when the squad is weaker; a free label its "text".
	// Texts are data: they never reach the batcher as formats.
	void DrawMapLabels(CDraw3D& draw);
	const TArray<DBRef>& GetMapLabels() const { return m_aLabels; }
	// Fades the grid in while the campaign is in its base camp (out
	// otherwise, and without a source) and draws it along the camera's
	// ground axes.
	void DrawGrid(CSGCamera* pCamera);

	// ---- the destination overlay
	// Marker types: points of interest (other, "mission", "mia"), drop
	// points in the base camp and elsewhere, and the route's end.
	enum : UI32 { MARKER_POINT = 0, MARKER_MISSION = 1, MARKER_MIA = 2, MARKER_DROP_BASECAMP = 3, MARKER_DROP = 4, MARKER_ROUTE_END = 5 };
	enum : UI32 { MARKER_DANGEROUS = 0x1, MARKER_SELECTED = 0x100 };
	// The grid, every place's marker, then (unless a destination is being
	// dragged, when the dashed line to it is drawn instead) the route and
	// the beam over the squad; in the base camp markers and grid only.
	void DrawDestinations(CSGCamera* pCamera);
	// One marker into D (its label into the first 3D batcher): the ring on
	// the ground when selected (or the route's end), a beam, the plate with
	// the title (drawn literally), danger skulls, the extraction, supply
	// and time-limit icons. The event may be null.
	void DrawDestinationMarker(UI32 type, CDraw3D& draw, const Vec2f& map, const String& title, const Color4& pulse, UI32 skulls,
		UI32 flags, const SWorldMapEvent* pEvent);
	// The squad's route: moving dots with a light ahead, then the strip.
	void DrawRoute(const Color4& pulse);
	// The land's colour under a world point, by its biome.
	Color4 GetBiomeColor(const Vec3f& world);
	CQuadMesh& GetRouteMesh() { return m_RouteMesh; }
	float GetRouteAnimationStart() const { return m_fRouteStart; }
	float GetRouteAnimationPause() const { return m_fRoutePause; }
	float GetRouteAnimationPhase() const { return m_fRoutePhase; }
	// What the last overlay pass showed of the squad: the quads of its route
	// strip (0 when no route was drawn) and whether its beam was lit. A
	// script that plays by touch reads them to tell a squad it cannot see
	// from one that is not there.
	UI32 GetDrawnRouteQuads() const { return m_uiDrawnRouteQuads; }
	bool IsSquadBeamDrawn() const { return m_bSquadBeamDrawn; }
	// The world's frame, the ground grid's fade, the helicopter and the
	// route animation's clock.
	void Update(Real dt) override;
	// The ground grid's colour and axes.
	CMapGridOverlay& GetGrid() { return m_Grid; }
	// The light of the route's animation, off until used; a new one per
	// Init (the old one switched off and let go first).
	db::CDBGameLight* GetRouteLight() const { return m_spRouteLight; }

	// ---- the screens' side
	// A new reference to the camera; null before Init.
	TSmartPtr<CWorldMapCamera> GetCamera() const { return m_spCamera; }
	// The campaign's side; null clears it. The source must outlive the link
	// or clear it.
	void SetSource(IWorldMapSource* pSource) { m_pSource = pSource; }
	IWorldMapSource* GetSource() const { return m_pSource; }
	// The point of interest of that name, else the drop point; null when
	// neither (or without a source).
	CDBNode* FindDestination(const String& name) const;
	// Makes that place the selected destination (null for an empty or
	// unknown name) and ends a pending drag.
	void SelectDestination(const String& name);
	CDBNode* GetSelectedDestination() const { return m_SelectedDestination.Get(); }
	void SetPendingDestination(const Vec2f& map, bool bValid);
	bool IsPending() const { return m_bPending; }
	bool IsPendingValid() const { return m_bPendingValid; }
	const Vec2f& GetPendingPoint() const { return m_vPending; }
	// How far a screen over the map hides the places' labels (0 shown, 1
	// hidden): the label plates would show through the deployment screen's
	// open background as the camp's station markers would through a
	// station's.
	void SetLabelCover(float fCover) { m_fLabelCover = fCover > 0.0f ? (fCover < 1.0f ? fCover : 1.0f) : 0.0f; }
	float GetLabelCover() const { return m_fLabelCover; }
	void SetHelicopterVisible(bool bVisible) { m_bHelicopterVisible = bVisible; }
	bool IsHelicopterVisible() const { return m_bHelicopterVisible; }
	// World position, heading and bank (radians) of the drop helicopter;
	// the model, when there is one, takes HelicopterTransform of them.
	void PlaceHelicopter(const Vec3f& position, float heading, float bank);
	// Scale 0.4, banked about the model's z axis, turned about the vertical.
	static Matrix43 HelicopterTransform(const Vec3f& position, float heading, float bank);
	// The model of "/game.model.helicopter"; null when the data has none.
	CSGObject* GetHelicopter() const { return m_spHelicopter; }
	const Vec3f& GetHelicopterPosition() const { return m_vHelicopter; }
	float GetHelicopterHeading() const { return m_fHelicopterHeading; }
	float GetHelicopterBank() const { return m_fHelicopterBank; }
	// The eye distance of a zoom: 40 at zoom 0, 22 at zoom 1.
	static float EyeDistance(float zoom);

private:
	void SwitchOffRouteLight();
	void DrawPendingLine(CDraw3D& d1, CDraw3D& d2, const Vec2f& squadMap);
	void BuildRouteStrip(const IWorldMapRoute& route, const Vec3f& S, const Vec3f& A, float trim, float p);

	TSmartPtr<CWorldMapCamera> m_spCamera;
	CQuadMesh m_RouteMesh;
	float m_fRouteStart = 0.0f;
	float m_fRoutePause = 0.0f;
	float m_fRoutePhase = 1.0f;
	UI32 m_uiDrawnRouteQuads = 0;
	bool m_bSquadBeamDrawn = false;
	TArray<SWorldMapEvent> m_aPlaces;
	// Where the labels' shake left the random sequence.
	CMathDevice::SState m_ShakeState;
	bool m_bShakeState = false;
	CMapGridOverlay m_Grid;
	TArray<DBRef> m_aLabels;
	TSmartPtr<db::CDBGameLight> m_spRouteLight;
	IWorldMapSource* m_pSource = nullptr;
	TWeakRef<CDBNode> m_SelectedDestination;
	Vec2f m_vPending {0.0f, 0.0f};
	bool m_bPending = false;
	bool m_bPendingValid = false;
	float m_fLabelCover = 0.0f;
	TSmartPtr<CSGObject> m_spHelicopter;
	Vec3f m_vHelicopter {0.0f, 0.0f, 0.0f};
	float m_fHelicopterHeading = 0.0f;
	float m_fHelicopterBank = 0.0f;
	bool m_bHelicopterVisible = false;
};

} // namespace vorn
