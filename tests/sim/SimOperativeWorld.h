/*
 * SimOperativeWorld.h: a running simulation over tests/fixtures/sim/
 * operatives.hxx for the operative tests: the node kinds registered, the
 * content loaded through the console, a campaign initialised in BASECAMP,
 * the simulation installed for the operatives, the random source seeded
 * with 1 and atlas boxes named "icon_..." known. Everything the simulation
 * prints is collected in m_Output.
 */
#pragma once

#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"
#include "tests/TestPaths.h"

#include <string>

namespace vorn {

class CSimOperativeWorld {
public:
	CSimOperativeWorld()
		: m_Platform(vorn::test::SourcePath("/tests/fixtures"), vorn::test::SourcePath("/tests/fixtures")), m_Console(&m_Db, 0) {
		m_Listener.Subscribe(m_Console.m_output, this, &CSimOperativeWorld::OnText);
		CSimulation::RegisterNodeTypes(m_Db);
		RegisterSimOperativeKinds(m_Db);
		CSimOperativeEffect::RegisterCreators(m_Db);
		m_Console.ExecuteFileAt("sim/operatives.hxx", m_Db.GetRoot(), false);
		m_LoadOutput = m_Output;
		m_spSim = CSimulation::Create(&m_Console);
		m_spSim->Init(m_Db.GetRoot().GetOrCreateChild("save"));
		SetOperativeSimulation(m_spSim.Get());
		SetSimGenboxResolver([](const String& name) { return name.StartsWith("icon_"); });
		GetMathDevice()->Seed(1);
		m_Output.clear();
	}
	~CSimOperativeWorld() {
		SetSimGenboxResolver(nullptr);
		SetOperativeSimulation(nullptr);
		m_spSim = nullptr;
		CDBConsole::FreeLexicons();
	}

	// A new operative in the barracks with its station set there.
	CSimOperative* AddOperative(const char* id, const char* role, UI32 level) {
		const DBRef barracks(m_spSim->GetBarracksStation());
		const DBRef node = barracks.CreateChild("sim_Operative", id);
		node.SetString("role", role);
		node.SetString("station", "barracks");
		node.SetUI32("level", level);
		CSimOperative* pOp = static_cast<CSimOperative*>(node.GetNode());
		pOp->ResetHealthAndMorale();
		return pOp;
	}
	DBRef Resolve(const char* path) const { return m_Db.GetRoot().ResolvePath(path); }
	void SetFunds(I32 funds) { m_spSim->GetResources().SetFunds(funds); }
	I32 GetFunds() { return m_spSim->GetResources().GetFunds(); }
	void SetArmoryLevel(UI32 level) { DBRef(m_spSim->GetArmoryStation()).SetUI32("efficiency_level", level); }

	std::string m_Output;
	std::string m_LoadOutput;
	CPlatform m_Platform;
	CDatabase m_Db;
	CDBConsole m_Console;
	TSmartPtr<CSimulation> m_spSim;

private:
	void OnText(String& text) { m_Output += text.GetText(); }
	TEventListener<String> m_Listener;
};

} // namespace vorn
