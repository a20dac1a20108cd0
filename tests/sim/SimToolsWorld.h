/*
 * SimToolsWorld.h: a running simulation over tests/fixtures/sim/tools.hxx
 * for the developer tools' tests: every node kind registered, the fixture
 * loaded, a new campaign bound under the root's "save", "sim" registered as
 * the application registers it, and a platform whose documents folder is a
 * fresh temporary one (the statistics files land there). Run() gives a
 * transcript: the console's text for each line, then "=> " and the result.
 */
#pragma once

#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/Simulation.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"

#include <initializer_list>
#include <string>

namespace vorn {

class CSimToolsWorld {
public:
	explicit CSimToolsWorld(bool bCampaign = true)
		: m_Platform(vorn::test::SourcePath("/tests/fixtures"), m_Roots.Documents().c_str()), m_Console(&m_Db, 1) {
		m_Listener.Subscribe(m_Console.m_output, this, &CSimToolsWorld::OnText);
		CSimulation::RegisterNodeTypes(m_Db);
		m_Db.LoadText("sim/tools.hxx");
		GetMathDevice()->Seed(1);
		m_spSim = CSimulation::Create(&m_Console);
		SetOperativeSimulation(m_spSim.Get());
		m_Db.RegisterCommand(41, "sim", "Modify Simulation", m_Commands, this, &CSimToolsWorld::OnSim);
		if (bCampaign)
			m_spSim->Init(m_Db.GetRoot().GetOrCreateChild("save"));
		GetMathDevice()->Seed(1);
		m_Output.clear();
	}
	~CSimToolsWorld() {
		m_Db.RemoveCommandListener(m_Commands);
		SetOperativeSimulation(nullptr);
		m_spSim = nullptr;
		CDBConsole::FreeLexicons();
	}

	std::string Run(std::initializer_list<const char*> lines) {
		std::string transcript;
		for (const char* line : lines) {
			m_Output.clear();
			m_Console.Execute(line);
			transcript += m_Output + "=> " + m_Console.GetResult().GetText() + "\n";
		}
		return transcript;
	}

	CSimulation& Sim() { return *m_spSim; }
	DBRef Resolve(const char* path) const { return m_Db.GetRoot().ResolvePath(path); }
	std::string Documents() const { return m_Roots.Documents(); }

	CTempRoots m_Roots;
	CPlatform m_Platform;
	CDatabase m_Db;
	CDBConsole m_Console;
	TSmartPtr<CSimulation> m_spSim;
	std::string m_Output;

private:
	void OnText(String& text) { m_Output += text.GetText(); }
	void OnSim(Event_UserCommand& e) { RunSimConsoleCommand(*m_spSim, e, e.console ? e.console : &m_Console); }

	TEventListener<String> m_Listener;
	TEventListener<Event_UserCommand> m_Commands;
};

} // namespace vorn
