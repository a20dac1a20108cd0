/*
 * UIGameplayWorldMap.h: CUIGameplayWorldMap, the interface of the WORLDMAP
 * state, made by CreateWorldMapUI over the state's world map.
 *
 * The map has three modes: 0 the player chooses a drop point (the squad is
 * still at the base camp), 2 the drop operation (the screen covered, the
 * helicopter drop sound), 3 the squad on the map. It keeps the current
 * destination (a point of interest, a drop point or a bare map position)
 * in step with the squad's route, the 3D map and the destination stack of
 * "main_view" (UIWorldMapView), and each frame follows the campaign's state:
 * a mission or the evacuation leaves the map, an event opens "map_event",
 * the squad on the map shows "squad"; it keeps the top bar's mode, the
 * helicopter's idle loop and the travel loops of the biome the squad walks
 * through, the tap tutorial, and the departing helicopter.
 *
 * Its eight commands ("ui_return_to_basecamp", "ui_worldmap_deploy",
 * "ui_worldmap_drop_ops", "ui_center_current_destination",
 * "ui_squad_pause", "ui_squad_play", "ui_squad_stop", "ui_squad_deploy";
 * ids 0 to 7 of its own listener) are registered while it lives. A drop
 * point's name reaches the console only as one quoted argument. The drop
 * starts only once the campaign has taken the squad onto the map; after a
 * refused deployment the cover lifts and the player keeps choosing. Main
 * thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/style/UISound.h"

namespace vorn {

class CGameTouchInput;
class CGameWorldMap;
class CSimEvent;
class CWorldMapCamera;
class CDBConsole;
class UIDragTutorial;
class UIMapEvent;
class UIWorldMapSquad;
class UIWorldMapView;

// The ids of the world map's own commands.
enum EWorldMapCommand : I32 {
	WORLDMAP_CMD_RETURN_TO_BASECAMP = 0,
	WORLDMAP_CMD_DEPLOY = 1,
	WORLDMAP_CMD_DROP_OPS = 2,
	WORLDMAP_CMD_CENTER_DESTINATION = 3,
	WORLDMAP_CMD_SQUAD_PAUSE = 4,
	WORLDMAP_CMD_SQUAD_PLAY = 5,
	WORLDMAP_CMD_SQUAD_STOP = 6,
	WORLDMAP_CMD_SQUAD_DEPLOY = 7,
	WORLDMAP_CMD_WHERE = 8,
};

// A destination of the map: the campaign's event name (empty for a bare
// map position) and a whole-number map position.
struct SMapDestination {
	String m_sName;
	Vec2f m_vPosition {0.0f, 0.0f};
	bool m_bValid = false;
	// Each coordinate rounded half away from zero.
	void Set(const String& name, const Vec2f& position);
};

// What a touch on the map hit: 0 nothing, 1 a point of interest, 2 a drop
// point, 3 the squad, 4 the end of the squad's route; the squared map
// distance and the place's event (none for the squad and the route end).
struct SMapHit {
	I32 m_iKind = 0;
	float m_fDistanceSq = 0.0f;
	CSimEvent* m_pEvent = nullptr;
};

struct STerrainLoop {
	String m_sBiome;
	SUISound m_sndLoop;
};

class CUIGameplayWorldMap : public CUIGameplay {
	VORN_DECLARE_CLASS()
public:
	enum EMode : I32 { MODE_CHOOSE_DROP = 0, MODE_DROP = 2, MODE_ON_MAP = 3 };
	static constexpr float DROP_SECONDS = 2.0f;
	static constexpr float HELICOPTER_MAX_SPEED = 12.0f;

	explicit CUIGameplayWorldMap(CGameWorldMap* pWorld);
	~CUIGameplayWorldMap() override;

	// The camera takes the key (X, Z zoom) or the wheel first.
	I32 OnEvent(Event_KeyInput& e) override;
	I32 OnEvent(Event_MouseWheel& e) override;
	using CUIGameplay::OnEvent;
	// Marks the touch as one that may pair into a pinch.
	I32 RefreshCamera(CGameTouchInput& input) override;
	// Touch on the map: the views first, then pinches, the squad's drags
	// and taps in mode 3, picking in mode 0, else the camera.
	I32 DispatchInput(CGameTouchInput& input) override;
	// Input taken away (the focus lost) ends a squad drag without planning:
	// the finger never let go where it last was.
	void CancelInput() override;
	void UpdateState(Real dt) override;
	void OnWorldMapCommand(Event_UserCommand& e);
	// Where a finger would find the squad and each place; changes nothing.
	void PrintWhere(CDBConsole* pConsole);

	CGameWorldMap* GetWorldMap() const;
	TSmartPtr<CWorldMapCamera> GetMapCamera() const;
	UIWorldMapView* GetMainView() const;
	UIWorldMapView* ShowMainView(bool bShow);
	UIMapEvent* ShowMapEvent(bool bShow);
	UIWorldMapSquad* ShowSquadPanel(bool bShow);
	UIDragTutorial* ShowTapTutorial(bool bShow);
	void RefreshDestinationFromSquad();
	void UpdateHelicopter(Real dt);
	void UpdateTravelSounds(bool bMoving);

	// The ground under a screen point in map units; (0, 0) without a
	// camera or a hit.
	Vec2f ScreenToMap(const Vec2f& screen);
	// The map distance that 60 pixels span at the top of the screen: how
	// near a touch must be to hit a place.
	float GetTouchRadius();
	void OnPickTap(const Vec2f& point, float r);
	void OnSquadTap(const Vec2f& point, float r);
	SMapHit HitTest(const Vec2f& point, bool bPoi, bool bDropPoints, bool bSquad, bool bRouteEnd,
		const TArray<String>& names, float r) const;
	SMapHit HitTestPoi(const Vec2f& point, const TArray<String>& names, float r) const;
	SMapHit HitTestDropPoint(const Vec2f& point, const TArray<String>& names, float r) const;
	// Asks the campaign for a route ("sim move_plan"); an accepted one makes
	// its end the destination. Planning the current destination again does
	// nothing unless forced.
	bool PlanMove(const SMapDestination& destination, bool bForced);
	bool UpdateDrag();
	void UpdateDragTarget(float r, float dt);
	// Glides the camera so that the point lies in the screen's middle band.
	void KeepInView(const Vec2f& point);
	bool IsDraggingSquad() const { return m_bDragging; }
	I32 GetDragKind() const { return m_eDragKind; }
	CGameTouchInput* GetDragTouch() const { return m_pDragTouch.Get(); }
	const SMapDestination& GetDragTarget() const { return m_DragTarget; }

	I32 GetMode() const { return m_eMode; }
	float GetDropTimer() const { return m_fDropTimer; }
	const SMapDestination& GetDestination() const { return m_Destination; }
	const TArray<String>& GetControlled() const { return m_aControlled; }
	bool IsHelicopterActive() const { return m_bHeliActive; }
	const Vec3f& GetHelicopterPosition() const { return m_vHeliPos; }
	const Vec3f& GetHelicopterVelocity() const { return m_vHeliVel; }
	float GetHelicopterIdleVolume() const { return m_fHeliIdleVolume; }
	const TArray<STerrainLoop>& GetTerrainLoops() const { return m_aTerrainLoops; }
	const SUISound& GetTravelLoop() const { return m_sndTravelLoop; }
	// The biome whose loop the last travel step chose ("" for none).
	const String& GetTravelBiome() const { return m_sTravelBiome; }
	bool IsTravelLoopOn() const { return m_bTravelLoopOn; }

private:
	void StartDrop();
	void StartSquadDrag(CGameTouchInput& input, I32 kind);
	void SelectName(const String& name);
	void ShowCurrentDestination();
	void ShowDestinationInStack(const SMapDestination& destination);
	void CollapseStack();
	void UpdateHelicopterIdle(Real dt);
	void UpdateTapTutorial();
	CSimEvent* FindDestinationEvent(const String& name) const;

	TEventListener<Event_UserCommand> m_WorldMapListener;
	I32 m_eMode = MODE_ON_MAP;
	float m_fDropTimer = 0.0f;
	bool m_bSquadMoving = false;
	SUISound m_sndDeploy;
	SUISound m_sndTapPoi;
	SUISound m_sndTapDropPoint;
	SUISound m_sndTapTerrain;
	SUISound m_sndPlay;
	SUISound m_sndPause;
	SUISound m_sndStop;
	SUISound m_sndDragCancel;
	SUISound m_sndTravelLoop;
	TArray<STerrainLoop> m_aTerrainLoops;
	SUISound m_sndHelicopterIdle;
	SUISound m_sndHelicopterDrop;
	Vec3f m_vHeliPos {0.0f, 0.0f, 0.0f};
	Vec3f m_vHeliVel {0.0f, 0.0f, 0.0f};
	Vec3f m_vHeliTarget {0.0f, 0.0f, 0.0f};
	bool m_bHeliActive = false;
	TWeakRef<CGameTouchInput> m_pDragTouch;
	I32 m_eDragKind = 0;
	float m_fHoldTime = 0.0f;
	bool m_bDragging = false;
	SMapDestination m_Destination;
	SMapDestination m_DragTarget;
	TArray<String> m_aControlled;
	// The idle loop's volume as last set (the sound's own reads 0 once it
	// has ended).
	float m_fHeliIdleVolume = 0.0f;
	String m_sTravelBiome;
	bool m_bTravelLoopOn = false;
	// The mission level this interface is covering the screen for; empty
	// when none.
	String m_sMissionStage;
};

// The WORLDMAP state's interface over its world map.
TSmartPtr<CUIGameplayWorldMap> CreateWorldMapUI(CGameWorldMap* pWorld);

} // namespace vorn
