/*
 * SimMissionWorld.h: a running simulation over tests/fixtures/sim/
 * missions.hxx for the mission, evacuation and world-map preparation tests:
 * every node kind registered, a command-mode console with "sim" registered
 * as the application registers it (Run gives a transcript), a new campaign
 * in BASECAMP under the root's "save", and this world installed as the
 * application host (hand-over node "save.scenario", saves counted), the
 * station host (profile, reported achievements) and the content host. The
 * fixture writer's 64 x 64 world map can be linked with named locators.
 * Everything the simulation prints is in m_Text. Main thread only.
 */
#pragma once

#include "engine/core/io/MemoryStream.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/DBExport.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/sim/host/SimAppHost.h"
#include "game/sim/content/SimContentHost.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"
#include "game/world/GameWorldMap.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn {

class CSimMissionWorld : public ISimAppHost, public ISimStationHost, public ISimContentHost {
public:
	CSimMissionWorld() : m_Platform(vorn::test::SourcePath("/tests/fixtures"), vorn::test::SourcePath("/tests/fixtures")) {
		GetMathDevice()->Seed(1);
		CSimulation::RegisterNodeTypes(m_Db);
		// As the application names it: events store absolute paths to their data.
		m_Db.GetRoot().SetName("SG", false);
		m_Db.LoadText("sim/missions.hxx");
		m_pConsole = new CDBConsole(&m_Db, 1);
		m_Listener.Subscribe(m_pConsole->m_output, this, &CSimMissionWorld::OnText);
		m_Db.RegisterCommand(41, "sim", "Modify Simulation", m_Commands, this, &CSimMissionWorld::OnCommand);
		SetSimAppHost(this);
		SetSimStationHost(this);
		SetSimContentHost(this);
		m_spSim = CSimulation::Create(m_pConsole);
		SetOperativeSimulation(m_spSim.Get());
		m_Save = m_Db.GetRoot().GetOrCreateChild("save");
		m_Save.SetString("settings_name", "easy");
		m_spSim->Init(m_Save);
		m_Profile = m_Db.GetRoot().GetOrCreateChild("profile");
		GetMathDevice()->Seed(1);
		m_uiSaves = 0;
		m_Text.clear();
	}
	~CSimMissionWorld() override {
		m_spSim->OnWorldMapCreated(nullptr);
		m_spMap = nullptr;
		m_Db.RemoveCommandListener(m_Commands);
		SetSimContentHost(nullptr);
		SetSimStationHost(nullptr);
		SetSimAppHost(nullptr);
		SetOperativeSimulation(nullptr);
		m_spSim = nullptr;
		delete m_pConsole;
		CDBConsole::FreeLexicons();
	}

	// ---- hosts ---------------------------------------------------------------------------
	CDatabase* GetDatabase() override { return &m_Db; }
	DBRef GetScenarioNode() override { return m_Save.GetOrCreateChild("scenario"); }
	I32 SaveGame() override {
		++m_uiSaves;
		return 1;
	}
	CSimulation* GetSimulation() override { return m_spSim.Get(); }
	DBRef GetProfile() override { return m_Profile; }
	void ReportAchievement(const char* name) override { m_Achievements += std::string(name) + ";"; }
	DBRef GetDeckDiscards() override { return m_spSim->GetDeckDiscards(); }
	UI32 GetDeploySeverity() override { return 1; }
	DBConstRef GetSettings() override { return DBConstRef(); }
	DBConstRef GetFactionDefs() override { return m_spSim->GetFactionDefs(); }
	bool IsExplore() override { return false; }

	// ---- campaign ---------------------------------------------------------------------------
	CSimulation& Sim() { return *m_spSim; }
	const DBRef& Node() const { return m_spSim->GetCampaignNode(); }
	CSimSquad* Squad() { return m_spSim->GetSquad(); }
	DBRef HandOver() { return m_Save.FindChild("scenario"); }
	void SetState(ESimState state) { Node().SetI32("state", state); }
	DBRef Resolve(const char* path) const { return m_Db.GetRoot().ResolvePath(path); }

	// A barracks operative at its maxima with the fixture's face and name.
	CSimOperative* AddOperative(const char* id, const char* role = "marine", const char* traits = "") {
		const DBRef node = DBRef(m_spSim->GetBarracksStation()).CreateChild("sim_Operative", id);
		node.SetString("role", role);
		node.SetString("station", "barracks");
		node.SetUI32("level", 1);
		node.SetString("traits", traits);
		const DBRef looks = node.CreateChild("sim_OperativeAppearance", "appearance");
		looks.SetString("appearanceId", "face_f1");
		looks.SetString("nameId", "name_1");
		CSimOperative* pOp = static_cast<CSimOperative*>(node.GetNode());
		pOp->ResetHealthAndMorale();
		return pOp;
	}
	// What a deployment does for one member: its slot, the line-up and its station.
	void PlaceInSquad(CSimOperative* pOp, UI32 index) {
		const DBRef squad(Squad());
		squad.SetString(CSimSlotContainer::GetSlotKey(index).GetText(), pOp->GetId());
		squad.SetString(CSimSquad::GetOrgSlotKey(index).GetText(), pOp->GetId());
		DBRef(pOp).SetString("station", "squad");
	}
	CSimOperative* AddMember(const char* id, UI32 index, const char* role = "marine") {
		CSimOperative* pOp = AddOperative(id, role);
		PlaceInSquad(pOp, index);
		return pOp;
	}
	// A new event on top of the campaign's event list, its data resolved.
	CSimEvent* PushEvent(const char* dataPath, const Vec2f& location) {
		const DBRef data = Resolve(dataPath);
		const DBRef node = Node().GetOrCreateChild("event").CreateChild("sim_EventRef", data.GetName().GetText());
		CSimEvent* pEvent = static_cast<CSimEvent*>(node.GetNode());
		pEvent->ResolveData(data.GetNode());
		pEvent->SetLocation(location);
		return pEvent;
	}

	// ---- world map -----------------------------------------------------------------------------
	// The fixture writer's map (quadrants by the signs of world x and z:
	// jungle/lowlands, mountain/ridge, swamp/marsh, corrupted/blight), linked.
	CGameWorldMap* LinkWorldMap() {
		m_Level = m_Db.GetRoot().CreateChild("node", "level");
		m_Level.CreateChild("node", "environment");
		DBRef tiles = m_Level.CreateChild("node", "tiles");
		tiles.SetUI32("version", 2);
		std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/tiles/worldmap_64.tiles", std::ios::binary);
		const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
		// The writer runs as the make_fixtures test (ctest), or by hand:
		// python3 tests/tools/make_fixtures.py <build>/fixtures.
		if (bytes.empty())
			ADD_FAILURE() << "missing " << VORN_FIXTURE_DIR << "/tiles/worldmap_64.tiles: run tests/tools/make_fixtures.py";
		tiles.CreateChild("blob", "data").GetNode()->GetRawData()->Write(bytes.data(), UI32(bytes.size()));
		m_spMap = MakeRef<CGameWorldMap>();
		m_spMap->Init(m_Level);
		m_spSim->OnWorldMapCreated(m_spMap);
		return m_spMap;
	}
	// A locator at world (x, 0, z); call before the map is linked or after.
	void AddLocator(const char* name, float x, float z) {
		m_Db.GetRoot().GetOrCreateChild("level").GetOrCreateChild("locators").GetOrCreateChild(name).SetVec3(
			"pos", Vec3f(x, 0.0f, z));
	}
	static Vec2f MapOf(float x, float z) { return CGameWorldMap::WorldToMap(Vec3f(x, 0.0f, z)); }

	// ---- console ----------------------------------------------------------------------------------
	// Each line's console text followed by "=> result\n".
	std::string Run(std::initializer_list<const char*> lines) {
		std::string transcript;
		for (const char* line : lines) {
			m_Text.clear();
			m_pConsole->Execute(line);
			transcript += m_Text + "=> " + m_pConsole->GetResult().GetText() + "\n";
		}
		return transcript;
	}
	// The database's whole tree in the text export form.
	std::string Export() {
		SNodeDumpOptions options;
		options.bRecursive = true;
		SLog log;
		DumpNode(m_Db.GetRoot(), &log, options);
		return log.text;
	}

	CPlatform m_Platform;
	CDatabase m_Db;
	CDBConsole* m_pConsole;
	TSmartPtr<CSimulation> m_spSim;
	TSmartPtr<CGameWorldMap> m_spMap;
	DBRef m_Save;
	DBRef m_Profile;
	DBRef m_Level;
	UI32 m_uiSaves = 0;
	std::string m_Text;
	std::string m_Achievements;

private:
	struct SLog : ILog {
		std::string text;
		void Printv(const char* format, va_list args) override {
			char buffer[8192];
			vsnprintf(buffer, sizeof(buffer), format, args);
			text += buffer;
		}
	};
	void OnText(String& text) { m_Text += text.GetText(); }
	void OnCommand(Event_UserCommand& e) { RunSimConsoleCommand(*m_spSim, e, e.console ? e.console : m_pConsole); }
	TEventListener<String> m_Listener;
	TEventListener<Event_UserCommand> m_Commands;
};

} // namespace vorn
