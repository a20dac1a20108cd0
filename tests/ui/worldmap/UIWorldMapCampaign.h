/*
 * UIWorldMapCampaign.h: what the world map's interface tests share. A new
 * campaign of the rig's simulation with the campaign of
 * tests/fixtures/ui/ui_worldmap.hxx laid over it (the new campaign's own
 * points of interest and drop points gone first), the fixture map level
 * with the fixture tiles of tests/tools/make_fixtures.py (quadrants by the
 * signs of world x and z: jungle, mountain, swamp, corrupted) registered
 * with the simulation, and a delegate that writes down the control events
 * it hears.
 */
#pragma once

#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/controls/UICtrl.h"
#include "game/world/GameWorldMap.h"
#include "tests/TestPaths.h"
#include "tests/ui/UITestSupport.h"
#include "tests/ui/rig/UIRig.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn::test {

inline void ResolvePlaces(const DBRef& places) {
	for (I32 i = 0; i < places.GetChildCount(); ++i)
		if (IsKindOf(places.GetChild(i).GetNode(), &CSimEvent::s_ClassDesc))
			static_cast<CSimEvent*>(places.GetChild(i).GetNode())->ResolveDataFromUrl();
}

// The simulation in BASECAMP with the fixture's places; null on failure.
inline CSimulation* StartWorldMapCampaign(CUIRig& rig) {
	CSimulation* pSim = rig.App().GetSimulation();
	CDatabase* pDb = rig.App().GetDatabase();
	if (!pSim || !RunFixture(pDb, "ui_worldmap.hxx"))
		return nullptr;
	const DBRef root = pDb->GetRoot();
	const DBRef holder = root.GetOrCreateChild("ui_worldmap_campaign");
	if (!pSim->Init(holder))
		return nullptr;
	const DBRef campaign = pSim->GetCampaignNode();
	campaign.GetOrCreateChild("points_of_interest").RemoveChildren(nullptr);
	campaign.GetOrCreateChild("drop_points").RemoveChildren(nullptr);
	const DBRef patch = root.ResolvePath("/ui_worldmap.campaign.simulation");
	if (!patch.IsValid() || !holder.AddChild(patch.Clone(), true))
		return nullptr;
	ResolvePlaces(campaign.FindChild("points_of_interest"));
	ResolvePlaces(campaign.FindChild("drop_points"));
	// The map's own stage: a transition to it lifts the cover in place.
	CEngineGameApp::GetDBRef("/game.current").SetString("world", String("Worldmap"));
	return pSim;
}

// The fixture map, registered with the simulation while it lives.
inline TSmartPtr<CGameWorldMap> MakeWorldMapLevel(CUIRig& rig) {
	const DBRef level = rig.App().GetDatabase()->GetRoot().ResolvePath("/ui_worldmap.level");
	if (!level.IsValid())
		return TSmartPtr<CGameWorldMap>();
	if (!level.FindChild("tiles").IsValid()) {
		DBRef tiles = level.CreateChild("node", "tiles");
		tiles.SetUI32("version", 2);
		std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/tiles/worldmap_64.tiles", std::ios::binary);
		const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
		if (bytes.empty())
			return TSmartPtr<CGameWorldMap>();
		const DBRef data = tiles.CreateChild("blob", "data");
		data.GetNode()->GetRawData()->Write(bytes.data(), UI32(bytes.size()));
	}
	TSmartPtr<CGameWorldMap> spMap = MakeRef<CGameWorldMap>();
	if (!spMap->Init(level))
		return TSmartPtr<CGameWorldMap>();
	rig.App().GetSimulation()->OnWorldMapCreated(spMap);
	return spMap;
}

// Three operatives like the campaign's first one ("op_0", "op_1", "op_2")
// assigned to the deployment station and dropped at a drop point by the
// campaign's own command; false when a step fails.
inline bool DeploySquadOfThree(CUIRig& rig, CSimulation* pSim, const char* dropPoint) {
	CSimStation* pBarracks = pSim->GetBarracksStation();
	CSimOperative* pFirst = pBarracks ? pBarracks->FindOperative("op_0") : nullptr;
	CSimStation* pDeployment = pSim->FindStation("deployment");
	if (!pFirst || !pDeployment)
		return false;
	const DBRef barracks(pBarracks);
	for (const char* id : {"op_1", "op_2"}) {
		const DBRef copy = barracks.CreateChild("sim_Operative", id);
		copy.GetNode()->CopyFrom(pFirst);
		copy.GetNode()->SetName(id);
	}
	for (UI32 i = 0; i < pDeployment->GetSlotCount(); ++i)
		pDeployment->Recall(i, false);
	UI32 slot = 0;
	for (const char* id : {"op_0", "op_1", "op_2"})
		DBRef(pBarracks->FindOperative(id)).SetUI32("status", OPSTATUS_ACTIVE);
	for (const char* id : {"op_0", "op_1", "op_2"})
		if (!pDeployment->Assign(pBarracks->FindOperative(id), slot++))
			return false;
	rig.Console((std::string("sim deploy ") + dropPoint).c_str());
	return pSim->GetState() == SIMSTATE_WORLD_MAP && pSim->GetSquad() && pSim->GetSquad()->GetSlotCount() >= 3;
}

// The rig with the software mixer, so that loaded samples play.
inline SUIRigOptions MixerRigOptions() {
	SUIRigOptions options;
	options.m_bMixer = true;
	return options;
}

// Loads the samples whose names begin with the prefix, as the stage that
// plays them would (the rig loads none of a stage's samples).
inline void LoadSamples(CUIRig& rig, const char* prefix) {
	const DBRef samples = CEngineGameApp::GetDBRef("/samples");
	for (I32 i = 0; i < samples.GetChildCount(); ++i)
		if (std::string(samples.GetChild(i).GetName().GetText()).rfind(prefix, 0) == 0)
			samples.GetChild(i).LoadResources(rig.App().GetResourceLoader(), 0);
}

// The event cases of tests/fixtures/ui/ui_events.hxx laid into the
// content's event effects and travel events; false when a step fails.
inline bool LoadEventCases(CUIRig& rig) {
	CDatabase* pDb = rig.App().GetDatabase();
	if (!RunFixture(pDb, "ui_events.hxx"))
		return false;
	const DBRef root = pDb->GetRoot();
	const char* const pairs[][2] = {{"/ui_events.event_effects", "/game.sim.world_map.event_effects"},
		{"/ui_events.travel_events", "/game.sim.world_map.events.travel_events"}};
	for (const auto& pair : pairs) {
		const DBRef from = root.ResolvePath(pair[0]);
		const DBRef to = CEngineGameApp::GetDBRef(pair[1]);
		if (!from.IsValid() || !to.IsValid())
			return false;
		for (I32 i = 0; i < from.GetChildCount(); ++i)
			if (!to.AddChild(from.GetChild(i).Clone(), true))
				return false;
	}
	return true;
}

// The map point at the centre of world cell (x, z).
inline Vec2f MapCell(int x, int z) { return CGameWorldMap::WorldToMap(Vec3f(float(x) + 0.5f, 0.0f, float(z) + 0.5f)); }

// Writes down each control event (sender's name and code).
class CEventSpy : public IUICtrlDelegate {
public:
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override {
		(void)pSender;
		m_Codes.push_back(code);
		return 1;
	}
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return false;
	}
	std::vector<I32> m_Codes;
};

} // namespace vorn::test
