/*
 * Connects the campaign simulation to the world map's screen: commands and picks go in, and
 * UpdateState polls the simulation's state to drive transitions, panels, sounds, the camera and
 * the departing helicopter. Squad orders leave as console lines, and the destination is then read
 * back from the squad's path and passed to the 3D map and the destination stack. A deployment runs
 * in steps: a transition carries the deploy lines, StartDrop begins a countdown, and UpdateState
 * ends it by placing the camera, releasing the helicopter and lifting the cover.
 */
#include "game/ui/worldmap/UIGameplayWorldMap.h"

#include <cmath>

#include "engine/db/Database.h"
#include "engine/db/console/CommandLine.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/console/Token.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "engine/platform/input/GameTouch.h"
#include "game/sim/SimScenario.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/basecamp/UIStationView.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/tutorial/UIDragTutorial.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/view/UITransitions.h"
#include "game/ui/view/UIWindowPoint.h"
#include "game/ui/worldmap/UIMapDestinationStack.h"
#include "game/ui/worldmap/UIMapEvent.h"
#include "game/ui/worldmap/UIWorldMapSquad.h"
#include "game/ui/worldmap/UIWorldMapView.h"
#include "game/world/GameWorldMap.h"

namespace vorn {

VORN_DEFINE_CLASS(CUIGameplayWorldMap, CUIGameplay);

namespace {

struct SWorldMapCommandName {
	I32 id;
	const char* name;
};

constexpr SWorldMapCommandName kWorldMapCommands[] = {
	{WORLDMAP_CMD_RETURN_TO_BASECAMP, "ui_return_to_basecamp"},
	{WORLDMAP_CMD_DEPLOY, "ui_worldmap_deploy"},
	{WORLDMAP_CMD_DROP_OPS, "ui_worldmap_drop_ops"},
	{WORLDMAP_CMD_CENTER_DESTINATION, "ui_center_current_destination"},
	{WORLDMAP_CMD_SQUAD_PAUSE, "ui_squad_pause"},
	{WORLDMAP_CMD_SQUAD_PLAY, "ui_squad_play"},
	{WORLDMAP_CMD_SQUAD_STOP, "ui_squad_stop"},
	{WORLDMAP_CMD_SQUAD_DEPLOY, "ui_squad_deploy"},
	{WORLDMAP_CMD_WHERE, "ui_worldmap_where"},
};

const char* const kTerrains[] = {"jungle", "mountain", "swamp"};

CDatabase* WorldMapDatabase() {
	CEngineGameApp* pApp = EngineApp();
	return pApp ? pApp->GetMainDatabase() : nullptr;
}

CSimulation* WorldMapSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

void RunWorldMapLine(const char* line) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line);
}

IUITransition* BlackFade(float speed) { return &GetTransitionFade()->Set(Color4(1.0f, 0.0f, 0.0f, 0.0f), speed); }

Vec3f Ground(const Vec2f& map) { return CGameWorldMap::MapToWorld(map, 0.0f); }

// Gives the share of a remaining gap to close in dt when the fraction keep of it should survive
// each 60th of a second, so easing does not depend on the frame rate. With keep 0.95, a 1/60 s
// step closes 0.05 and a 1/30 s step 0.0975, the same as two short steps.
float Ease(float keep, Real dt) { return 1.0f - std::pow(keep, 60.0f * dt); }

bool IsDropPointEvent(const CSimEvent* pEvent) { return pEvent && pEvent->GetCategory() == String("drop_point"); }

} // namespace

void SMapDestination::Set(const String& name, const Vec2f& position) {
	m_sName = name;
	m_vPosition = Vec2f(UIRound(position.x), UIRound(position.y));
	m_bValid = true;
}

TSmartPtr<CUIGameplayWorldMap> CreateWorldMapUI(CGameWorldMap* pWorld) { return MakeRef<CUIGameplayWorldMap>(pWorld); }

CUIGameplayWorldMap::CUIGameplayWorldMap(CGameWorldMap* pWorld) : CUIGameplay(pWorld) {
	// The callbacks are bound to this object's address, which is why the destructor has to remove
	// the listener again.
	if (CDatabase* pDb = WorldMapDatabase())
		for (const SWorldMapCommandName& command : kWorldMapCommands)
			pDb->RegisterCommand(command.id, command.name, "", m_WorldMapListener, this,
				&CUIGameplayWorldMap::OnWorldMapCommand);
	m_eMode = MODE_ON_MAP;
	for (const char* terrain : kTerrains) {
		STerrainLoop loop;
		loop.m_sBiome = String(terrain);
		m_aTerrainLoops.Add(loop);
	}

	CSimulation* pSim = WorldMapSimulation();
	CSimEvent* pStartDrop = nullptr;
	Vec2f start(0.0f, 0.0f);
	if (pSim && pSim->GetState() == SIMSTATE_BASECAMP) {
		m_eMode = MODE_CHOOSE_DROP;
		// The last drop point is the one preselected. The count is tested first because it is
		// unsigned, and subtracting one from zero would wrap around.
		if (const UI32 count = pSim->GetDropPointCount(); count > 0)
			pStartDrop = pSim->GetDropPoint(count - 1);
		if (pStartDrop)
			start = pStartDrop->GetLocation();
	} else if (pSim) {
		start = pSim->GetSquad()->GetLocation();
	}
	if (TSmartPtr<CWorldMapCamera> spCamera = GetMapCamera())
		spCamera->SetFocus(Ground(start));

	ShowTopBar();
	// The main view has to exist before the destination is refreshed, since the refresh also fills
	// that view's stack. The preselected drop point comes after both, so that it replaces whatever
	// the squad's path supplied.
	ShowMainView(true);
	RefreshDestinationFromSquad();
	if (pStartDrop) {
		m_Destination.Set(pStartDrop->GetId(), pStartDrop->GetLocation());
		if (CGameWorldMap* pMap = GetWorldMap())
			pMap->SelectDestination(m_Destination.m_sName);
		if (UIWorldMapView* pView = GetMainView())
			pView->ShowDestination(m_Destination.m_vPosition, pStartDrop);
	}

	const DBRef style = GetUIStyle("world_map");
	m_sndDeploy.ReadFromStyle(style, "snd_map_deploy", nullptr);
	m_sndTapPoi.ReadFromStyle(style, "snd_map_tap_poi", nullptr);
	m_sndTapDropPoint.ReadFromStyle(style, "snd_map_tap_drop_point", nullptr);
	m_sndTapTerrain.ReadFromStyle(style, "snd_map_tap_terrain", nullptr);
	m_sndPlay.ReadFromStyle(style, "snd_play", nullptr);
	m_sndPause.ReadFromStyle(style, "snd_pause", nullptr);
	m_sndStop.ReadFromStyle(style, "snd_stop", nullptr);
	m_sndDragCancel.ReadFromStyle(style, "snd_drag_cancel", nullptr);
	m_sndTravelLoop.ReadFromStyle(style, "snd_map_travel_loop", nullptr);
	m_sndHelicopterIdle.ReadFromStyle(style, "snd_helicopter_idle", nullptr);
	m_sndHelicopterDrop.ReadFromStyle(style, "snd_helicopter_drop", nullptr);
	// The style child is looked up by the biome's own name. A loop that is not valid afterwards
	// makes UpdateTravelSounds use the common travel loop for that biome.
	for (UI32 i = 0; i < m_aTerrainLoops.GetCount(); ++i)
		m_aTerrainLoops[i].m_sndLoop.ReadFromStyle(
			style.FindChild(m_aTerrainLoops[i].m_sBiome.GetText()), "snd_map_travel_loop", nullptr);
	m_bHeliActive = false;
	m_bDragging = false;
}

CUIGameplayWorldMap::~CUIGameplayWorldMap() {
	// The director's clearing lines first, while the map's commands still
	// reach this interface.
	m_Director.Shutdown();
	m_pDragTouch = nullptr;
	// This comes after the director's shutdown, whose last lines may still need these commands,
	// and before the object they are bound to is gone.
	if (CDatabase* pDb = WorldMapDatabase())
		pDb->RemoveCommandListener(m_WorldMapListener);
}

CGameWorldMap* CUIGameplayWorldMap::GetWorldMap() const {
	CGameWorld* pWorld = GetWorld();
	return pWorld && IsKindOf(pWorld, &CGameWorldMap::s_ClassDesc) ? static_cast<CGameWorldMap*>(pWorld) : nullptr;
}

TSmartPtr<CWorldMapCamera> CUIGameplayWorldMap::GetMapCamera() const {
	CGameWorldMap* pMap = GetWorldMap();
	return pMap ? pMap->GetCamera() : TSmartPtr<CWorldMapCamera>();
}

CSimEvent* CUIGameplayWorldMap::FindDestinationEvent(const String& name) const {
	CGameWorldMap* pMap = GetWorldMap();
	CDBNode* pNode = pMap ? pMap->FindDestination(name) : nullptr;
	// A node that is not a campaign event gives null, and callers then treat the destination as a
	// place without an event.
	return IsKindOf(pNode, &CSimEvent::s_ClassDesc) ? static_cast<CSimEvent*>(pNode) : nullptr;
}

// ---- views -----------------------------------------------------------------------------------

UIWorldMapView* CUIGameplayWorldMap::GetMainView() const {
	IUIItem* pChild = m_spRoot->FindChild(String("main_view"));
	return pChild && IsKindOf(pChild, &UIWorldMapView::s_ClassDesc) ? static_cast<UIWorldMapView*>(pChild) : nullptr;
}

UIWorldMapView* CUIGameplayWorldMap::ShowMainView(bool bShow) {
	return ShowChildView<UIWorldMapView>(m_spRoot, String("main_view"), bShow, String());
}

UIMapEvent* CUIGameplayWorldMap::ShowMapEvent(bool bShow) {
	return ShowChildView<UIMapEvent>(m_spRoot, String("map_event"), bShow, String());
}

UIWorldMapSquad* CUIGameplayWorldMap::ShowSquadPanel(bool bShow) {
	return ShowChildView<UIWorldMapSquad>(m_spRoot, String("squad"), bShow, String());
}

UIDragTutorial* CUIGameplayWorldMap::ShowTapTutorial(bool bShow) {
	return ShowChildView<UIDragTutorial>(m_spRoot, String("tap_tutorial"), bShow, String());
}

void CUIGameplayWorldMap::CollapseStack() {
	if (UIWorldMapView* pView = GetMainView())
		if (UIMapDestinationStack* pStack = pView->GetDestinationStack())
			pStack->SetExpanded(false);
}

void CUIGameplayWorldMap::ShowDestinationInStack(const SMapDestination& destination) {
	if (UIWorldMapView* pView = GetMainView())
		pView->ShowDestination(destination.m_vPosition, FindDestinationEvent(destination.m_sName));
}

void CUIGameplayWorldMap::RefreshDestinationFromSquad() {
	CSimulation* pSim = WorldMapSimulation();
	const ISimSquadPath* pPath = pSim ? pSim->GetSquad()->GetPath() : nullptr;
	if (!pPath)
		return;
	// A route to a site takes the site's name and location. A route to open ground takes its
	// position from the path's end, and a squad without waypoints leaves no valid destination,
	// which collapses the stack below.
	if (const CSimEvent* pSite = pPath->GetDestinationSite()) {
		m_Destination.Set(pSite->GetId(), pSite->GetLocation());
	} else if (pPath->GetWaypointCount() > 0) {
		// Set takes the name by reference and writes the same field, so the name is copied out
		// first. Only the position changes here.
		const String name = m_Destination.m_sName;
		m_Destination.Set(name, pPath->GetDestination());
	} else {
		m_Destination = SMapDestination();
	}
	if (CGameWorldMap* pMap = GetWorldMap())
		pMap->SelectDestination(m_Destination.m_sName);
	if (GetMainView()) {
		if (m_Destination.m_bValid)
			ShowDestinationInStack(m_Destination);
		else
			CollapseStack();
	}
}

// ---- input -----------------------------------------------------------------------------------

I32 CUIGameplayWorldMap::OnEvent(Event_KeyInput& e) {
	if (TSmartPtr<CWorldMapCamera> spCamera = GetMapCamera(); spCamera && spCamera->OnKey(e))
		return 1;
	return CUIGameplay::OnEvent(e);
}

I32 CUIGameplayWorldMap::OnEvent(Event_MouseWheel& e) {
	if (TSmartPtr<CWorldMapCamera> spCamera = GetMapCamera(); spCamera && spCamera->OnWheel(e))
		return 1;
	return CUIBase::OnEvent(e);
}

I32 CUIGameplayWorldMap::RefreshCamera(CGameTouchInput& input) {
	input.m_bMayPinch = true;
	return CUIGameplay::RefreshCamera(input);
}

// ---- commands ----------------------------------------------------------------------------------

void CUIGameplayWorldMap::OnWorldMapCommand(Event_UserCommand& e) {
	// Word 0 is the command itself, so the argument is the word after it, or empty when the
	// command was given alone.
	const String argument = e.args && e.args->GetCount() > 1 ? (*e.args)[1].text : String();
	CSimulation* pSim = WorldMapSimulation();
	CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	const ISimSquadPath* pPath = pSquad ? pSquad->GetPath() : nullptr;
	switch (e.id) {
	case WORLDMAP_CMD_RETURN_TO_BASECAMP:
		TransitionTo(String("Basecamp"), BlackFade(3.0f), argument);
		break;
	case WORLDMAP_CMD_DEPLOY: {
		// The name is one quoted argument: a ";" or a quote in it starts no
		// further command.
		SCommandLine line("sim");
		line.AddWord("deploy");
		line.AddQuoted(argument.GetText());
		// The line's closing blank goes: the drop follows the name at once.
		String text;
		text.Append(line.GetText(), line.GetLength() - 1);
		text.Append(";ui_worldmap_drop_ops");
		// For a drop point named alpha the text is sim deploy "alpha";ui_worldmap_drop_ops. The
		// order matters, because StartDrop checks whether the deployment before it has moved the
		// campaign onto the map.
		TransitionTo(String(), BlackFade(1.5f), text);
		break;
	}
	case WORLDMAP_CMD_DROP_OPS:
		StartDrop();
		break;
	case WORLDMAP_CMD_CENTER_DESTINATION:
		// While the squad moves, UpdateState aims the camera at it again on each update, so
		// centring on the destination could not last. During the drop the request is ignored as
		// well.
		if ((m_eMode == MODE_ON_MAP || m_eMode == MODE_CHOOSE_DROP) && !m_bSquadMoving)
			if (TSmartPtr<CWorldMapCamera> spCamera = GetMapCamera())
				spCamera->MoveTo(Ground(m_Destination.m_vPosition));
		break;
	case WORLDMAP_CMD_SQUAD_PAUSE:
		RunWorldMapLine("sim move_pause");
		m_sndPause.Play(1.0f);
		if (GetMainView())
			ShowDestinationInStack(m_Destination);
		break;
	case WORLDMAP_CMD_SQUAD_PLAY:
		// Without waypoints there is nothing to resume, so neither the order nor its sound goes
		// out.
		if (pPath && pPath->GetWaypointCount() > 0) {
			RunWorldMapLine("sim move_start");
			m_sndPlay.Play(1.0f);
			CollapseStack();
		}
		break;
	case WORLDMAP_CMD_SQUAD_STOP:
		if (pPath) {
			// The stop order needs a route, but the squad event is requested either way. The
			// refresh follows both lines so that it reads the path as they leave it.
			if (pPath->GetWaypointCount() > 0)
				RunWorldMapLine("sim move_stop");
			RunWorldMapLine("sim event squad");
			m_sndStop.Play(1.0f);
			RefreshDestinationFromSquad();
		}
		break;
	case WORLDMAP_CMD_WHERE:
		PrintWhere(e.console);
		break;
	case WORLDMAP_CMD_SQUAD_DEPLOY:
		if (m_Destination.m_bValid) {
			const CSimEvent* pEvent = FindDestinationEvent(m_Destination.m_sName);
			// The check also rejects a null event, which is what allows the plain use of pEvent
			// below. Destinations other than drop points open no station.
			if (IsDropPointEvent(pEvent)) {
				SCommandLine line("ui_show_station");
				line.AddWord("deployment");
				line.AddQuoted(pEvent->GetId().GetText());
				RunWorldMapLine(line.GetText());
			}
		}
		break;
	default:
		break;
	}
}

void CUIGameplayWorldMap::PrintWhere(CDBConsole* pConsole) {
	// A test that plays by touch reads where to tap from this; it changes
	// nothing, so the walk's steps stay the pointer's.
	CGameWorldMap* pMap = GetWorldMap();
	IWorldMapSource* pSource = pMap ? pMap->GetSource() : nullptr;
	CSGCamera* pCamera = GetCamera();
	// A source can only have come from a map, so passing this test also proves pMap valid for the
	// final line.
	if (!pConsole || !pSource)
		return;
	const auto print = [&](const char* kind, const String& name, const Vec2f& map) {
		// A point that cannot be projected, or projects to a value that is not finite, is still
		// printed but marked "off". A visible squad reads like "squad still at 12.0 30.0 screen
		// 640 360".
		Vec2f screen(-1.0f, -1.0f);
		const bool bShown = pCamera && CWorldMapCamera::ProjectToScreen(pCamera, Ground(map), screen) &&
			std::isfinite(screen.x) && std::isfinite(screen.y);
		UIViewToWindow(screen.x, screen.y);
		pConsole->Printf("%s %s at %.1f %.1f screen %s%.0f %.0f\r\n", kind, name.IsEmpty() ? "-" : name.GetText(), map.x,
			map.y, bShown ? "" : "off ", screen.x, screen.y);
	};
	const SWorldMapSquad squad = pSource->GetSquad();
	if (squad.m_bPresent)
		print("squad", String(m_bSquadMoving ? "moving" : "still"), squad.m_vMap);
	TArray<SWorldMapEvent> places;
	pSource->GetPointsOfInterest(places);
	for (const SWorldMapEvent& place : places)
		print("place", place.m_Node.Get() ? place.m_Node.Get()->GetName() : String(), place.m_vMap);
	pSource->GetDropPoints(places);
	for (const SWorldMapEvent& place : places)
		print("drop_point", place.m_Node.Get() ? place.m_Node.Get()->GetName() : String(), place.m_vMap);
	// A route to free ground has no place of its own: its end is where a
	// finger taps to march on.
	if (const IWorldMapRoute* pRoute = pSource->GetRoute(); pRoute && pRoute->GetWaypointCount() > 0)
		print("route_end", String(), pRoute->GetDestination());
	pConsole->Printf("drawn route %u quads, squad beam %s\r\n", pMap->GetDrawnRouteQuads(), pMap->IsSquadBeamDrawn() ? "on" : "off");
}

void CUIGameplayWorldMap::StartDrop() {
	// "sim deploy" may have refused (an unknown drop point, the wrong
	// state): the squad is still at the base, so there is nothing to drop.
	// The cover lifts and the player keeps choosing.
	CSimulation* pSim = WorldMapSimulation();
	if (!pSim || pSim->GetState() != SIMSTATE_WORLD_MAP) {
		TransitionTo(String("Worldmap"), BlackFade(1.5f), String());
		return;
	}
	// UpdateState now counts the timer down and is what leaves this mode. Until then the squad
	// panel stays hidden and picks on the map are not taken.
	m_eMode = MODE_DROP;
	m_fDropTimer = DROP_SECONDS;
	m_sndHelicopterDrop.Play(1.0f);
}

// ---- the frame ---------------------------------------------------------------------------------

void CUIGameplayWorldMap::UpdateState(Real dt) {
	CSimulation* pSim = WorldMapSimulation();
	// Without a simulation the state falls back to one that none of the branches below test for.
	const ESimState S = pSim ? pSim->GetState() : SIMSTATE_INTRO;
	CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	TSmartPtr<CWorldMapCamera> spCamera = GetMapCamera();

	if (S == SIMSTATE_SCENARIO && pSim) {
		if (const CSimScenario* pScenario = pSim->GetScenario()) {
			const String& level = pScenario->GetLevel();
			// Comparing with the stage already targeted keeps the transition from being started
			// again on each update. The level is remembered so that the block further down can
			// turn back if the mission ends early.
			if (!level.IsEmpty() && !GetTargetStage().Equals(level, false)) {
				TransitionTo(level, BlackFade(3.0f), String());
				m_sMissionStage = level;
			}
		} else {
			// A scenario state that holds no scenario is reported as won, with an empty list.
			pSim->Command_ScenarioVictory(TArray<String>());
		}
	} else if (S == SIMSTATE_EVACUATED && m_eMode == MODE_ON_MAP && !GetTargetStage().Equals(String("Basecamp"), false)) {
		TransitionTo(String("Basecamp"), BlackFade(3.0f), String());
	}
	// A mission resolved before the screen was covered (a console line, a
	// script) is over: loading its level now would start a finished
	// mission. The map stays and the cover lifts.
	if (S != SIMSTATE_SCENARIO && !m_sMissionStage.IsEmpty()) {
		// The way back is taken only while the mission is still the target and its stage has not
		// been asked for. The remembered level is cleared in either case, so this is decided once
		// per mission.
		if (!m_bStageAsked && GetTargetStage().Equals(m_sMissionStage, false))
			TransitionTo(String("Worldmap"), BlackFade(3.0f), String());
		m_sMissionStage.Clear();
	}

	if (m_eMode == MODE_DROP) {
		m_fDropTimer -= dt;
		if (m_fDropTimer <= 0.0f) {
			// The camera jumps to the squad and the destination is reread before the cover lifts,
			// so the map is already in place when it shows. Mode 3 set here applies to the rest of
			// this same update, including the squad panel.
			const Vec2f squadAt = pSquad ? pSquad->GetLocation() : Vec2f(0.0f, 0.0f);
			if (spCamera)
				spCamera->SetFocus(Ground(squadAt));
			RefreshDestinationFromSquad();
			const Vec3f W = Ground(squadAt);
			m_vHeliPos = Vec3f(W.x, 1.0f, W.z);
			m_vHeliVel = Vec3f(0.0f, 0.0f, 0.0f);
			// The helicopter starts at height 1 over the squad and is first drawn 100 units along
			// x and up to height 6. UpdateHelicopter then moves this target as it flies.
			m_vHeliTarget = Vec3f(W.x + 100.0f, 6.0f, W.z);
			m_bHeliActive = true;
			TransitionTo(String("Worldmap"), BlackFade(1.5f), String());
			m_eMode = MODE_ON_MAP;
		}
	}

	// State changes and the drop timer above still run during a pause, while the views, the camera
	// and the helicopter below stand still. A squad on the march is halted through the console,
	// with its travel loops silenced first.
	if (GetPauseState() == 1) {
		if (S == SIMSTATE_WORLD_MAP && pSquad && pSquad->IsMoving()) {
			UpdateTravelSounds(false);
			RunWorldMapLine("sim move_pause");
		}
		return;
	}

	ShowMapEvent(S == SIMSTATE_WORLD_MAP_EVENT);
	if (S == SIMSTATE_WORLD_MAP_EVENT)
		CollapseStack();
	ShowSquadPanel(m_eMode == MODE_ON_MAP);
	// The bar's mode is left alone while a station view is open.
	if (UITopBar* pTopBar = ShowTopBar(); pTopBar && !GetStationView())
		pTopBar->SetMode(m_eMode == MODE_CHOOSE_DROP ? 1 : 2);
	UpdateHelicopterIdle(dt);
	m_Director.Update(UI_CONTEXT_WORLD_MAP, dt);

	// The list is rebuilt on each update from the story phase and holds at most one name. It has
	// to be filled before UpdateTapTutorial, which looks for exactly one entry, and before the
	// view is told whether it is controlled.
	m_aControlled.RemoveAll();
	if (pSim) {
		const String controlled = pSim->GetStoryPhaseDef().GetString("map_controlled_destination", EmptyString());
		if (!controlled.IsEmpty())
			m_aControlled.Add(controlled);
	}
	UpdateTapTutorial();

	if ((S == SIMSTATE_WORLD_MAP || S == SIMSTATE_WORLD_MAP_EVENT) && GetStationView())
		GetStationView()->BeginClose(true);

	const bool bMoving = pSquad && pSquad->IsMoving();
	// The camera lock is switched only when movement starts or ends, not on each update.
	if (bMoving != m_bSquadMoving) {
		m_bSquadMoving = bMoving;
		if (spCamera)
			spCamera->SetLocked(bMoving);
	}
	UpdateTravelSounds(m_bSquadMoving);

	UIWorldMapView* pView = GetMainView();
	if (!m_bSquadMoving && S == SIMSTATE_WORLD_MAP && m_Destination.m_bValid && pSquad && pView) {
		const ISimSquadPath* pPath = pSquad->GetPath();
		// The stack is opened again for a squad that halted with route left, away from any place
		// and more than one unit from its goal. The stored goal is rounded by up to half a unit
		// per axis, a squared distance of at most 0.5, so a squad standing on the exact end stays
		// below the limit of 1.
		const Vec2f d = pSquad->GetLocation() - m_Destination.m_vPosition;
		const UIMapDestinationStack* pStack = pView->GetDestinationStack();
		if (pPath && pPath->GetWaypointCount() > 0 && !pSquad->IsAtDropPoint() && !pSquad->IsAtPointOfInterest() &&
			d.LengthSq() > 1.0f && (!pStack || !pStack->IsExpanded()))
			ShowDestinationInStack(m_Destination);
	}

	if (S == SIMSTATE_WORLD_MAP) {
		UpdateDragTarget(GetTouchRadius(), dt);
	} else if (m_bDragging && spCamera) {
		// A card dealt over the map takes the finger's moves and its
		// release: a push left on would slide the map away from the squad
		// for as long as the card is read.
		spCamera->StopPush();
	}

	if (spCamera) {
		spCamera->Update(GetCamera(), dt);
		if (m_bSquadMoving && pSquad)
			spCamera->MoveTo(Ground(pSquad->GetLocation()));
	}

	// The deployment screen draws no background of its own: the map behind
	// it stays, but its card, buttons and place labels step back as the
	// screen wipes in, as the camp's markers do behind a station's screen.
	const IUIStationView* pStationView = GetStationView();
	const float cover = pStationView ? pStationView->GetAlpha() : 0.0f;
	if (CGameWorldMap* pMap = GetWorldMap())
		pMap->SetLabelCover(cover);
	if (pView) {
		pView->SetCover(cover);
		pView->SetMode(m_eMode);
		pView->SetControlled(!m_aControlled.IsEmpty());
		// Picks from the view are taken only while the squad stands still and no touch is dragging
		// it, so they cannot compete with a march or a drag.
		if (!m_bSquadMoving && !m_pDragTouch.Get() && (m_eMode == MODE_ON_MAP || m_eMode == MODE_CHOOSE_DROP)) {
			CSimEvent* pPicked = pView->TakePicked();
			// Picking the current destination again changes nothing.
			if (pPicked && pPicked != FindDestinationEvent(m_Destination.m_sName)) {
				SMapDestination picked;
				picked.Set(pPicked->GetId(), pPicked->GetLocation());
				// Before the deployment a pick only changes the selection. On the map it needs a
				// route, so it goes through PlanMove instead of being written to m_Destination
				// here.
				if (m_eMode == MODE_CHOOSE_DROP) {
					m_Destination = picked;
					if (CGameWorldMap* pMap = GetWorldMap())
						pMap->SelectDestination(m_Destination.m_sName);
				} else {
					PlanMove(picked, false);
				}
				if (spCamera)
					spCamera->MoveTo(Ground(pPicked->GetLocation()));
			}
		}
	}

	UpdateHelicopter(dt);
}

void CUIGameplayWorldMap::UpdateHelicopterIdle(Real dt) {
	const float k = Ease(0.95f, dt);
	if (m_eMode == MODE_CHOOSE_DROP) {
		// A loop that is not sounding restarts from silence, so it fades in instead of jumping to
		// its old volume. The goal is full volume with a station view open and 0.2 otherwise.
		if (!m_sndHelicopterIdle.GetPlaying())
			m_fHeliIdleVolume = 0.0f;
		m_sndHelicopterIdle.PlayIfIdle(m_fHeliIdleVolume);
		const float target = GetStationView() ? 1.0f : 0.2f;
		m_fHeliIdleVolume += (target - m_fHeliIdleVolume) * k;
		m_sndHelicopterIdle.SetVolume(m_fHeliIdleVolume);
	} else if (m_fHeliIdleVolume > 0.001f) {
		m_fHeliIdleVolume += (0.0f - m_fHeliIdleVolume) * k;
		m_sndHelicopterIdle.SetVolume(m_fHeliIdleVolume);
		// Easing only approaches zero, so a small remainder is cut off and the loop stopped. From
		// 0.2 at 60 updates a second, this takes about 72 updates.
		if (m_fHeliIdleVolume < 0.005f) {
			m_fHeliIdleVolume = 0.0f;
			m_sndHelicopterIdle.Stop();
		}
	}
}

void CUIGameplayWorldMap::UpdateTapTutorial() {
	CSimulation* pSim = WorldMapSimulation();
	bool bTarget = false;
	Vec2f target(0.0f, 0.0f);
	// The hint needs one unambiguous target: the sole drop point while choosing, or the sole
	// controlled place once on the map.
	if (pSim && m_eMode == MODE_CHOOSE_DROP && pSim->GetDropPointCount() == 1) {
		if (const CSimEvent* pDrop = pSim->GetDropPoint(0)) {
			target = pDrop->GetLocation();
			bTarget = true;
		}
	} else if (pSim && m_eMode == MODE_ON_MAP && m_aControlled.GetCount() == 1) {
		const char* name = m_aControlled[0].GetText();
		// The controlled name may belong to either kind of place, so points of interest are
		// searched first and drop points after them.
		const CSimEvent* pPlace = pSim->FindPointOfInterest(name);
		if (!pPlace)
			pPlace = pSim->FindDropPoint(name);
		if (pPlace) {
			target = pPlace->GetLocation();
			bTarget = true;
		}
	}
	TSmartPtr<CWorldMapCamera> spCamera = GetMapCamera();
	Vec2f screen(0.0f, 0.0f);
	const ISimSquadPath* pPath = pSim ? pSim->GetSquad()->GetPath() : nullptr;
	// The projection also fills screen, and it runs only when there is a target and a camera.
	// Since bWanted requires it to succeed, SetPoints never receives an unprojected position. An
	// open station, a camera drag or a route that already leads to a site hides the hint.
	const bool bWanted = bTarget && spCamera && CWorldMapCamera::ProjectToScreen(GetCamera(), Ground(target), screen) &&
		!GetStationView() && !spCamera->IsDragging() && !(pPath && pPath->GetDestinationSite());
	UIDragTutorial* pTutorial = ShowTapTutorial(bWanted);
	if (bWanted && pTutorial)
		pTutorial->SetPoints(1, Vec2f(screen.x + 150.0f, screen.y + 200.0f), screen);
}

void CUIGameplayWorldMap::UpdateHelicopter(Real dt) {
	if (!m_bHeliActive)
		return;
	Vec3f& P = m_vHeliPos;
	Vec3f& V = m_vHeliVel;
	Vec3f& T = m_vHeliTarget;
	const float k = Ease(0.9996f, dt);
	// The offset to the target feeds the velocity, not the position, so the helicopter gathers
	// speed gradually. At 60 updates a second a gap of 100 units adds about 0.04 to the speed per
	// update.
	V.x += k * (T.x - P.x);
	V.z += k * (T.z - P.z);
	float s = V.Length();
	// Scaling the whole vector caps the speed at 12 without changing the direction.
	if (s > HELICOPTER_MAX_SPEED) {
		V = V * (HELICOPTER_MAX_SPEED / s);
		s = HELICOPTER_MAX_SPEED;
	}
	P.x += V.x * dt;
	P.z += V.z * dt;
	const float y = P.y + V.y * dt;
	// The vertical velocity starts at zero and nothing here adds to it, so the climb comes from
	// this easing towards the target's height.
	P.y = y + Ease(0.992f, dt) * (T.y - y);
	const float heading = std::atan2(V.z, V.x);
	// The tilt grows with speed, from 0 at rest to 0.4 at the cap; at speed 6 it is 0.2.
	const float tilt = 0.4f * s / HELICOPTER_MAX_SPEED;
	const float m = Ease(0.994f, dt);
	// The target itself drifts towards (0, 6, -200), which bends the path from its first heading
	// along x into a curve.
	T.x += m * (0.0f - T.x);
	T.y += m * (6.0f - T.y);
	T.z += m * (-200.0f - T.z);
	// The flight ends within 10 units of that point, compared as a squared distance of 100. The
	// block below still runs in this update and hides the model, and later updates return at the
	// top.
	if (P.x * P.x + (P.y - 6.0f) * (P.y - 6.0f) + (P.z + 200.0f) * (P.z + 200.0f) < 100.0f)
		m_bHeliActive = false;
	if (CGameWorldMap* pMap = GetWorldMap()) {
		pMap->PlaceHelicopter(P, heading, tilt);
		pMap->SetHelicopterVisible(m_bHeliActive);
	}
}

void CUIGameplayWorldMap::UpdateTravelSounds(bool bMoving) {
	CSimulation* pSim = WorldMapSimulation();
	String biome;
	// The biome stays empty unless the squad is marching in the world map state, so a call with
	// false stops every loop below.
	if (pSim && bMoving && pSim->GetState() == SIMSTATE_WORLD_MAP)
		if (const CSimMapBiome* pBiome = pSim->GetBiomeAt(pSim->GetSquad()->GetLocation()))
			biome = pBiome->GetId();
	bool bBiomeLoop = false;
	for (UI32 i = 0; i < m_aTerrainLoops.GetCount(); ++i) {
		STerrainLoop& loop = m_aTerrainLoops[i];
		// At most the loop of the current biome plays. The others are stopped on each call, so
		// crossing a border needs no record of the previous biome.
		if (!biome.IsEmpty() && loop.m_sBiome == biome && loop.m_sndLoop.IsValid()) {
			loop.m_sndLoop.PlayIfIdle(1.0f);
			bBiomeLoop = true;
		} else {
			loop.m_sndLoop.Stop();
		}
	}
	m_sTravelBiome = bBiomeLoop ? biome : String();
	// The common loop stands in for a biome without a valid loop of its own, such as one outside
	// the three in kTerrains. With no biome at all both kinds are silent.
	m_bTravelLoopOn = !bBiomeLoop && !biome.IsEmpty();
	if (m_bTravelLoopOn)
		m_sndTravelLoop.PlayIfIdle(1.0f);
	else
		m_sndTravelLoop.Stop();
}

} // namespace vorn
