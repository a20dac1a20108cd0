/*
 * SimCommandsWorld.h: a running simulation over tests/fixtures/sim/
 * commands.hxx for the command, maintenance, save-slot summary and
 * developer menu tests: node kinds registered, the content loaded, a new
 * campaign bound in BASECAMP (four level-1 recruits), the simulation
 * installed for the operatives and stations, "sim" registered as the
 * application registers it, and a fixed clock (2020-01-02 13:45:30)
 * installed as the time device. Run() gives a transcript: the console's
 * text for each line, then "=> " and the line's result.
 */
#pragma once

#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/platform/time/TimeDevice.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"
#include "tests/TestPaths.h"

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace vorn {

class CFixedClock : public CTimeDevice {
public:
	void GetLocalDateTime(SDateTime& out) const override { out = m_When; }
	SDateTime m_When = {2020, 1, 2, 13, 45, 30};
};

class CSimCommandsWorld : public ISimStationHost {
public:
	CSimCommandsWorld()
		: m_Platform(vorn::test::SourcePath("/tests/fixtures"), vorn::test::SourcePath("/tests/fixtures")), m_Console(&m_Db, 1) {
		m_Listener.Subscribe(m_Console.m_output, this, &CSimCommandsWorld::OnText);
		CSimulation::RegisterNodeTypes(m_Db);
		{
			CDBConsole loader(&m_Db, 0);
			loader.ExecuteFileAt("sim/commands.hxx", m_Db.GetRoot(), false);
		}
		GetMathDevice()->Seed(1);
		SetTimeDevice(&m_Clock);
		m_spSim = CSimulation::Create(&m_Console);
		SetOperativeSimulation(m_spSim.Get());
		SetSimStationHost(this);
		m_Db.RegisterCommand(1, "sim", "Modify Simulation", m_Commands, this, &CSimCommandsWorld::OnSim);
		m_Save = m_Db.GetRoot().GetOrCreateChild("save");
		m_spSim->Init(m_Save);
		m_Output.clear();
	}
	~CSimCommandsWorld() override {
		m_Db.RemoveCommandListener(m_Commands);
		SetTimeDevice(nullptr);
		SetSimStationHost(nullptr);
		SetOperativeSimulation(nullptr);
		m_spSim = nullptr;
		CDBConsole::FreeLexicons();
	}

	CSimulation* GetSimulation() override { return m_spSim.Get(); }
	DBRef GetProfile() override { return m_Db.GetRoot().GetOrCreateChild("profile"); }
	void ReportAchievement(const char*) override {}

	// Each line's console text followed by "=> result\n".
	std::string Run(std::initializer_list<const char*> lines) {
		std::string transcript;
		for (const char* line : lines)
			transcript += RunLine(line);
		return transcript;
	}
	std::string RunLine(const char* line) {
		m_Output.clear();
		m_Console.Execute(line);
		return m_Output + "=> " + m_Console.GetResult().GetText() + "\n";
	}

	// A hired operative of the class in the barracks.
	CSimOperative* Hire(const char* id, UI32 level = 1, const char* role = "marine") {
		const DBRef node = DBRef(Sim().GetBarracksStation()).CreateChild("sim_Operative", id);
		node.SetString("role", role);
		node.SetString("station", "barracks");
		node.SetUI32("level", level);
		return static_cast<CSimOperative*>(node.GetNode());
	}

	static std::string Key(const CMetaData* pNode, const char* key) {
		const String empty;
		const String* pValue = pNode ? pNode->GetString(key, &empty) : &empty;
		return pValue->GetText();
	}

	static std::string ReadGolden(const char* name) {
		std::ifstream file(std::string(vorn::test::SourcePath("/tests/golden/sim/")) + name, std::ios::binary);
		std::stringstream text;
		text << file.rdbuf();
		return text.str();
	}

	CSimulation& Sim() { return *m_spSim; }
	const DBRef& Node() const { return m_spSim->GetCampaignNode(); }
	I32 Funds() { return Sim().GetResources().GetFunds(); }

	CPlatform m_Platform;
	CDatabase m_Db;
	CDBConsole m_Console;
	CFixedClock m_Clock;
	TSmartPtr<CSimulation> m_spSim;
	DBRef m_Save;
	std::string m_Output;

private:
	void OnText(String& text) { m_Output += text.GetText(); }
	void OnSim(Event_UserCommand& e) { RunSimConsoleCommand(*m_spSim, e, e.console ? e.console : &m_Console); }

	TEventListener<String> m_Listener;
	TEventListener<Event_UserCommand> m_Commands;
};

} // namespace vorn
