/*
 * SimRoundWorld.h: a running campaign over tests/fixtures/sim/round.hxx for
 * the round, recruitment and faction tests: node kinds registered, the
 * content loaded, "sim" registered on a command-mode console as the
 * application registers it, and this world installed as every host the
 * simulation's records ask (stations, content, operatives, application),
 * counting the saves asked for. Run() gives a transcript: each line's
 * console text, then "=> " and the line's result. The random source is
 * seeded with 1 before the campaign starts. Main thread only.
 */
#pragma once

#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/sim/host/SimAppHost.h"
#include "game/sim/content/SimContentHost.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/sim/SimSettings.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"
#include "tests/TestPaths.h"

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace vorn {

class CSimRoundWorld : public ISimStationHost, public ISimContentHost, public ISimAppHost {
public:
	CSimRoundWorld()
		: m_Platform(vorn::test::SourcePath("/tests/fixtures"), vorn::test::SourcePath("/tests/fixtures")), m_Console(&m_Db, 1) {
		m_Output.Subscribe(m_Console.m_output, this, &CSimRoundWorld::OnText);
		CSimulation::RegisterNodeTypes(m_Db);
		RegisterSimOperativeKinds(m_Db);
		CSimOperativeEffect::RegisterCreators(m_Db);
		{
			CDBConsole loader(&m_Db, 0);
			loader.ExecuteFileAt("sim/round.hxx", m_Db.GetRoot(), false);
		}
		m_spSim = CSimulation::Create(&m_Console);
		m_Db.RegisterCommand(41, "sim", "Modify Simulation", m_Commands, this, &CSimRoundWorld::OnCommand);
		SetOperativeSimulation(m_spSim.Get());
		SetSimStationHost(this);
		SetSimContentHost(this);
		SetSimAppHost(this);
		m_Profile = m_Db.GetRoot().GetOrCreateChild("profile");
		GetMathDevice()->Seed(1);
		m_spSim->Init(m_Db.GetRoot().GetOrCreateChild("save"));
		m_Text.clear();
	}
	~CSimRoundWorld() override {
		m_Db.RemoveCommandListener(m_Commands);
		SetSimAppHost(nullptr);
		SetSimContentHost(nullptr);
		SetSimStationHost(nullptr);
		SetOperativeSimulation(nullptr);
		m_spSim = nullptr;
		CDBConsole::FreeLexicons();
	}

	// ---- hosts ---------------------------------------------------------------------
	CSimulation* GetSimulation() override { return m_spSim.Get(); }
	DBRef GetProfile() override { return m_Profile; }
	void ReportAchievement(const char*) override {}
	DBRef GetDeckDiscards() override { return m_spSim->GetDeckDiscards(); }
	UI32 GetDeploySeverity() override { return 1; }
	DBConstRef GetSettings() override { return DBConstRef(&m_spSim->GetSettings()); }
	DBConstRef GetFactionDefs() override { return m_spSim->GetFactionDefs(); }
	bool IsExplore() override { return m_spSim->IsExploreMode(); }
	CDatabase* GetDatabase() override { return &m_Db; }
	DBRef GetScenarioNode() override { return DBRef(); }
	I32 SaveGame() override {
		++m_iSaves;
		return 0;
	}

	// Each line's console text followed by "=> result\n".
	std::string Run(std::initializer_list<const char*> lines) {
		std::string transcript;
		for (const char* line : lines) {
			m_Text.clear();
			m_Console.Execute(line);
			transcript += m_Text + "=> " + m_Console.GetResult().GetText() + "\n";
		}
		return transcript;
	}
	std::string Run(const char* line) { return Run({line}); }

	static std::string ReadGolden(const char* name) {
		std::ifstream file(std::string(vorn::test::SourcePath("/tests/golden/sim/")) + name, std::ios::binary);
		std::stringstream text;
		text << file.rdbuf();
		return text.str();
	}

	CSimulation& Sim() { return *m_spSim; }
	const DBRef& Node() const { return m_spSim->GetCampaignNode(); }
	DBRef Recruitment() { return DBRef(m_spSim->GetRecruitmentStation()); }
	DBRef Barracks() { return DBRef(m_spSim->GetBarracksStation()); }
	I32 Funds() { return m_spSim->GetResources().GetFunds(); }
	CSimRoundOutput* Output(UI32 round) { return m_spSim->ModRoundOutput(round); }

	// A new operative of the class and level in the barracks, fit.
	CSimOperative* AddOperative(const char* id, const char* role = "marine", UI32 level = 1) {
		const DBRef node = Barracks().CreateChild("sim_Operative", id);
		node.SetString("role", role);
		node.SetString("station", "barracks");
		node.SetUI32("level", level);
		CSimOperative* pOp = static_cast<CSimOperative*>(node.GetNode());
		pOp->ResetHealthAndMorale();
		return pOp;
	}

	CPlatform m_Platform;
	CDatabase m_Db;
	CDBConsole m_Console;
	TSmartPtr<CSimulation> m_spSim;
	DBRef m_Profile;
	std::string m_Text;
	I32 m_iSaves = 0;

private:
	void OnText(String& text) { m_Text += text.GetText(); }
	void OnCommand(Event_UserCommand& e) { RunSimConsoleCommand(*m_spSim, e, e.console ? e.console : &m_Console); }

	TEventListener<String> m_Output;
	TEventListener<Event_UserCommand> m_Commands;
};

} // namespace vorn
