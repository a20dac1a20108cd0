/*
 * SimEventWorld.h: a running simulation over tests/fixtures/sim/events.hxx
 * for the world-map event tests: every node kind registered, the content
 * loaded through the console, a campaign in WORLD_MAP, the simulation
 * installed for the operatives and the content records, the random source
 * seeded with 1. Events are made as the simulation makes them: a
 * "sim_EventRef" appended to the campaign's "event" list, named after its
 * data, its data resolved. Everything the simulation prints is in m_Output.
 * Options() lists an event's options one per line for golden comparisons.
 */
#pragma once

#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/sim/content/SimContentHost.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/worldmap/SimEventOption.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"
#include "game/world/GameWorldMap.h"
#include "tests/TestPaths.h"

#include <string>

namespace vorn {

class CSimEventWorld : public ISimStationHost, public ISimContentHost {
public:
	CSimEventWorld()
		: m_Platform(vorn::test::SourcePath("/tests/fixtures"), vorn::test::SourcePath("/tests/fixtures")), m_Console(&m_Db, 0) {
		m_Listener.Subscribe(m_Console.m_output, this, &CSimEventWorld::OnText);
		// Paths are formed from a named root, as the application names it.
		m_Db.GetRoot().Rename("SG");
		CSimulation::RegisterNodeTypes(m_Db);
		m_Console.ExecuteFileAt("sim/events.hxx", m_Db.GetRoot(), false);
		m_LoadOutput = m_Output;
		m_spSim = CSimulation::Create(&m_Console);
		m_spSim->Init(m_Db.GetRoot().GetOrCreateChild("save"));
		SetOperativeSimulation(m_spSim.Get());
		SetSimStationHost(this);
		SetSimContentHost(this);
		m_Profile = m_Db.GetRoot().GetOrCreateChild("profile");
		SetState(SIMSTATE_WORLD_MAP);
		GetMathDevice()->Seed(1);
		m_Output.clear();
	}
	~CSimEventWorld() override {
		m_spSim->OnWorldMapCreated(nullptr);
		SetSimContentHost(nullptr);
		SetSimStationHost(nullptr);
		SetOperativeSimulation(nullptr);
		m_spSim = nullptr;
		CDBConsole::FreeLexicons();
	}

	// ---- ISimStationHost ------------------------------------------------------------
	CSimulation* GetSimulation() override { return m_spSim.Get(); }
	DBRef GetProfile() override { return m_Profile; }
	void ReportAchievement(const char*) override {}

	// ---- ISimContentHost ------------------------------------------------------------
	DBRef GetDeckDiscards() override { return m_spSim->GetDeckDiscards(); }
	UI32 GetDeploySeverity() override { return 1; }
	DBConstRef GetSettings() override { return DBConstRef(); }
	DBConstRef GetFactionDefs() override { return m_spSim->GetFactionDefs(); }
	bool IsExplore() override { return false; }

	const DBRef& Campaign() const { return m_spSim->GetCampaignNode(); }
	DBRef Resolve(const char* path) const { return m_Db.GetRoot().ResolvePath(path); }
	void SetState(ESimState state) { Campaign().SetI32("state", state); }
	ESimState GetState() const { return m_spSim->GetState(); }
	CSimSquad* Squad() { return m_spSim->GetSquad(); }

	// A new event for the data at the path, appended to the campaign's event
	// list (so the current event) with the reason, its data resolved.
	CSimEvent* MakeEvent(const char* dataPath, const char* reason = "event_travel") {
		const DBRef data = Resolve(dataPath);
		const DBRef events = Campaign().GetOrCreateChild("event");
		const DBRef node = events.CreateChild("sim_EventRef", data.IsValid() ? data.GetName().GetText() : "unnamed");
		CSimEvent* pEvent = static_cast<CSimEvent*>(node.GetNode());
		pEvent->SetReason(String(reason));
		pEvent->ResolveData(DBConstRef(data));
		return pEvent;
	}
	CSimEvent* MakeTravelEvent(const char* name, const char* reason = "event_travel") {
		return MakeEvent((std::string("/game.sim.world_map.events.travel_events.") + name).c_str(), reason);
	}

	// A marine (or another class) in the barracks, health and morale full.
	CSimOperative* AddOperative(const char* id, const char* traits = "", const char* role = "marine") {
		const DBRef barracks(m_spSim->GetBarracksStation());
		const DBRef node = barracks.CreateChild("sim_Operative", id);
		node.SetString("role", role);
		node.SetString("station", "barracks");
		node.SetUI32("level", 1);
		node.SetString("traits", traits);
		CSimOperative* pOp = static_cast<CSimOperative*>(node.GetNode());
		pOp->ResetHealthAndMorale();
		return pOp;
	}
	// Into squad slot index and its line-up, as a deployment puts it.
	void PlaceInSquad(CSimOperative* pOp, UI32 index) {
		const DBRef squad(Squad());
		squad.SetString(CSimSlotContainer::GetSlotKey(index).GetText(), pOp->GetId());
		squad.SetString(CSimSquad::GetOrgSlotKey(index).GetText(), pOp->GetId());
		DBRef(pOp).SetString("station", "squad");
	}
	// n marines op_1 .. op_n in squad slots 0 .. n-1.
	void MakeSquad(UI32 n, const char* traits = "") {
		for (UI32 i = 0; i < n; ++i) {
			const std::string id = "op_" + std::to_string(i + 1);
			PlaceInSquad(AddOperative(id.c_str(), traits), i);
		}
	}
	// A drop point under "drop_points" at the map position.
	CSimEvent* AddDropPoint(const char* name, const Vec2f& location) {
		const DBRef node = Campaign().GetOrCreateChild("drop_points").CreateChild("sim_EventRef", name);
		CSimEvent* pPoint = static_cast<CSimEvent*>(node.GetNode());
		pPoint->SetLocation(location);
		return pPoint;
	}
	void SetSquadLocation(const Vec2f& location) { DBRef(Squad()).SetVec2("location", location); }
	// An empty world map: no locators, every cell in tile zone 0.
	// A world map set up on a level of this database, whose factories know
	// the game's objects, as the application's are.
	void RegisterWorldMap() {
		RegisterWorldClasses(&m_Db);
		RegisterGameObjects(&m_Db);
		m_spMap = MakeRef<CGameWorldMap>();
		const DBRef level = m_Db.GetRoot().GetOrCreateChild("world_map");
		level.GetOrCreateChild("environment");
		EXPECT_TRUE(m_spMap->Init(level));
		m_spSim->OnWorldMapCreated(m_spMap);
	}

	// One line per option: index, name, category, operative, consumable,
	// effect, item, "off" when disabled, command and speech command.
	static std::string Options(const CSimEvent* pEvent) {
		std::string text;
		for (UI32 i = 0; i < pEvent->GetOptionCount(); ++i) {
			const ISimEventOption* pOption = pEvent->GetOption(i);
			if (!pOption) {
				text += std::to_string(i) + " -\n";
				continue;
			}
			text += std::to_string(i) + " " + pOption->GetId().GetText() + " [" + pOption->GetCategory().GetText() + "|" +
					pOption->GetOperative().GetText() + "|" + pOption->GetConsumable().GetText() + "|" +
					pOption->GetEffect().GetText() + "|" + pOption->GetItem().GetText() + "]" +
					(pOption->IsDisabled() ? " off" : "") + " <" + pOption->GetCommand().GetText() + "> <" +
					pOption->GetSpeechCommand().GetText() + ">\n";
		}
		return text;
	}

	std::string m_Output;
	std::string m_LoadOutput;
	CPlatform m_Platform;
	CDatabase m_Db;
	CDBConsole m_Console;
	TSmartPtr<CSimulation> m_spSim;
	TSmartPtr<CGameWorldMap> m_spMap;
	DBRef m_Profile;

private:
	void OnText(String& text) { m_Output += text.GetText(); }
	TEventListener<String> m_Listener;
};

} // namespace vorn
