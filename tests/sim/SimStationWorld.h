/*
 * SimStationWorld.h: a running simulation over tests/fixtures/sim/
 * stations.hxx for the station tests: node kinds registered (with two test
 * effect cards, a station ban and a cost factor), the content loaded through
 * the console, a new campaign in BASECAMP, the simulation installed for the
 * operatives and the stations, and a station host with a profile node and a
 * list of reported achievements. Everything the simulation prints
 * is collected in m_Output. "sim" is either the simulation's command, as the
 * application registers it, or a test command that records every line it is
 * given as its words joined by blanks.
 */
#pragma once

#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/Token.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"
#include "tests/TestPaths.h"

#include <functional>
#include <string>
#include <vector>

namespace vorn {

// An effect card that forbids the station named by its "banned".
class CTestStationBanEffect : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CTestStationBanEffect)
public:
	CTestStationBanEffect() { SimBindKey(*this, "banned", "", &m_strBanned); }
	bool AllowsStation(const CSimOperative*, const ISimStation* pStation) const override {
		return !(pStation && pStation->GetName() == m_strBanned);
	}

private:
	String m_strBanned;
};

// An effect card that scales the fees of the station named by its "subject"
// and counts the slot rounds of its operative in "slot_rounds".
class CTestCostFactorEffect : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CTestCostFactorEffect)
public:
	CTestCostFactorEffect() {
		SimBindKey(*this, "subject", "", &m_strSubject);
		SimBindKey(*this, "scale", Real(1), &m_fScale);
	}
	void ModifyCost(const CSimOperative*, const ISimStation* pSubject, I32* pCost) const override {
		if (pSubject && pCost && pSubject->GetName() == m_strSubject)
			*pCost = I32(Real(*pCost) * m_fScale);
	}
	void OnSlotRound(CSimOperative* pOperative) const override {
		pOperative->SetInt("slot_rounds", pOperative->GetInt("slot_rounds", 0) + 1);
	}

private:
	String m_strSubject;
	Real m_fScale;
};

class CSimStationWorld : public ISimStationHost {
public:
	CSimStationWorld()
		: m_Platform(vorn::test::SourcePath("/tests/fixtures"), vorn::test::SourcePath("/tests/fixtures")), m_Console(&m_Db, 1) {
		m_Listener.Subscribe(m_Console.m_output, this, &CSimStationWorld::OnText);
		CSimulation::RegisterNodeTypes(m_Db);
		RegisterSimOperativeKinds(m_Db);
		CSimOperativeEffect::RegisterCreators(m_Db);
		CTestStationBanEffect::RegisterCreator(m_Db);
		CTestCostFactorEffect::RegisterCreator(m_Db);
		{
			CDBConsole loader(&m_Db, 0);
			TEventListener<String> listener;
			listener.Subscribe(loader.m_output, this, &CSimStationWorld::OnText);
			loader.ExecuteFileAt("sim/stations.hxx", m_Db.GetRoot(), false);
		}
		m_LoadOutput = m_Output;
		m_spSim = CSimulation::Create(&m_Console);
		m_spSim->Init(m_Db.GetRoot().GetOrCreateChild("save"));
		SetOperativeSimulation(m_spSim.Get());
		SetSimStationHost(this);
		GetMathDevice()->Seed(1);
		m_Profile = m_Db.GetRoot().GetOrCreateChild("profile");
		m_Output.clear();
	}
	~CSimStationWorld() override {
		if (m_bSimCommand)
			m_Db.RemoveCommandListener(m_CommandListener);
		SetSimStationHost(nullptr);
		SetOperativeSimulation(nullptr);
		m_spSim = nullptr;
		CDBConsole::FreeLexicons();
	}

	// ---- ISimStationHost ---------------------------------------------------------
	CSimulation* GetSimulation() override { return m_spSim.Get(); }
	DBRef GetProfile() override { return m_Profile; }
	void ReportAchievement(const char* name) override { m_Achievements.push_back(name); }

	// A new operative in the barracks with its station set there.
	CSimOperative* AddOperative(const char* id, UI32 level, const char* traits = "") {
		const DBRef barracks(m_spSim->GetBarracksStation());
		const DBRef node = barracks.CreateChild("sim_Operative", id);
		node.SetString("role", "marine");
		node.SetString("station", "barracks");
		node.SetUI32("level", level);
		node.SetString("traits", traits);
		return static_cast<CSimOperative*>(node.GetNode());
	}
	CSimStation* Station(const char* name) { return m_spSim->FindStation(name); }
	void SetFunds(I32 funds) { m_spSim->GetResources().SetFunds(funds); }
	I32 GetFunds() { return m_spSim->GetResources().GetFunds(); }
	// A plain string key of a node ("station", "slot0").
	static std::string Key(const CMetaData* pNode, const char* key) {
		const String empty;
		return pNode->GetString(key, &empty)->GetText();
	}

	// Registers the test "sim" command; each line also runs pfnOnLine.
	void RecordSimLines(std::function<void(const std::vector<std::string>&)> onLine = nullptr) {
		m_OnLine = onLine;
		m_Db.RegisterCommand(1, "sim", "", m_CommandListener, this, &CSimStationWorld::OnSim);
		m_bSimCommand = true;
	}

	// Registers "sim" as the application does: the simulation's commands.
	void RegisterSimCommand() {
		m_Db.RegisterCommand(1, "sim", "", m_CommandListener, this, &CSimStationWorld::OnSimulation);
		m_bSimCommand = true;
	}
	// Runs one console line; answers what it printed.
	std::string Run(const char* line) {
		m_Output.clear();
		m_Console.Execute(line);
		return m_Output;
	}

	std::string m_Output;
	std::string m_LoadOutput;
	std::vector<std::string> m_Lines;
	std::vector<std::string> m_Achievements;
	CPlatform m_Platform;
	CDatabase m_Db;
	CDBConsole m_Console;
	TSmartPtr<CSimulation> m_spSim;
	DBRef m_Profile;

private:
	void OnText(String& text) { m_Output += text.GetText(); }
	void OnSimulation(Event_UserCommand& e) { RunSimConsoleCommand(*m_spSim, e, e.console); }
	void OnSim(Event_UserCommand& e) {
		std::vector<std::string> words;
		std::string line;
		for (UI32 i = 0; e.args && i < e.args->GetCount(); ++i) {
			words.push_back((*e.args)[i].text.GetText());
			line += (i ? " " : "") + words.back();
		}
		m_Lines.push_back(line);
		if (m_OnLine)
			m_OnLine(words);
	}

	TEventListener<String> m_Listener;
	TEventListener<Event_UserCommand> m_CommandListener;
	std::function<void(const std::vector<std::string>&)> m_OnLine;
	bool m_bSimCommand = false;
};

} // namespace vorn
