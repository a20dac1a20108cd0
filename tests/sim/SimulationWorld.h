/*
 * SimulationWorld.h: the simulation's test harness: a fresh database with
 * the simulation's node kinds and tests/fixtures/sim/campaign/campaign.hxx loaded, a
 * command-mode console on it with "sim" registered as the application
 * registers it, and a simulation made on that console. Run() gives a
 * transcript: what the console printed, then "=> " and the line's result.
 * The random source is seeded for every world. Main thread only.
 */
#pragma once

#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/DBExport.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/sim/Simulation.h"
#include "tests/TestPaths.h"

#include <fstream>
#include <sstream>
#include <string>

namespace vorn {

class CSimulationWorld {
public:
	explicit CSimulationWorld(bool bLoadContent = true)
		: m_Platform(vorn::test::SourcePath("/tests/fixtures/sim/campaign"), vorn::test::SourcePath("/tests/fixtures/sim/campaign")),
		  m_spDb(new CDatabase()) {
		GetMathDevice()->Seed(1);
		CSimulation::RegisterNodeTypes(*m_spDb);
		if (bLoadContent)
			m_spDb->LoadText("campaign.hxx");
		m_pConsole = new CDBConsole(m_spDb, 1);
		m_Output.Subscribe(m_pConsole->m_output, this, &CSimulationWorld::OnText);
		m_spSim = CSimulation::Create(m_pConsole);
		m_spDb->RegisterCommand(41, "sim", "Modify Simulation", m_Commands, this, &CSimulationWorld::OnCommand);
	}
	~CSimulationWorld() {
		m_spDb->RemoveCommandListener(m_Commands);
		m_spSim.Release();
		delete m_pConsole;
	}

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

	// A campaign node under the root with the settings name, bound by Init.
	DBRef NewCampaign(const char* settingsName = nullptr, bool* pResult = nullptr) {
		DBRef campaign = m_spDb->GetRoot().GetOrCreateChild("campaign");
		if (settingsName)
			campaign.SetString("settings_name", settingsName);
		m_Text.clear();
		const bool result = m_spSim->Init(campaign);
		if (pResult)
			*pResult = result;
		return campaign;
	}

	// The database's whole tree in the text export form.
	std::string Export() const {
		SNodeDumpOptions options;
		options.bRecursive = true;
		SLog log;
		DumpNode(m_spDb->GetRoot(), &log, options);
		return log.text;
	}

	static std::string ReadGolden(const char* name) {
		std::ifstream file(std::string(vorn::test::SourcePath("/tests/golden/sim/")) + name, std::ios::binary);
		std::stringstream text;
		text << file.rdbuf();
		return text.str();
	}

	CSimulation& Sim() { return *m_spSim; }
	const DBRef& Node() const { return m_spSim->GetCampaignNode(); }

	CPlatform m_Platform;
	TSmartPtr<CDatabase> m_spDb;
	CDBConsole* m_pConsole;
	TSmartPtr<CSimulation> m_spSim;
	std::string m_Text;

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

	TEventListener<String> m_Output;
	TEventListener<Event_UserCommand> m_Commands;
};

} // namespace vorn
