/*
 * SimSquadWorld.h: a running simulation over tests/fixtures/sim/
 * operatives2.hxx for the effect-kind, squad and round tests: every node
 * kind registered (simulation, operatives, effect kinds, squad, mission
 * abilities), the content loaded through the console, a campaign in
 * BASECAMP, the simulation installed for the operatives, the stations and
 * the content records (explore mode switchable), a profile node, the random
 * source seeded with 1. Everything the simulation prints is in m_Output.
 */
#pragma once

#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/sim/content/SimContentHost.h"
#include "game/sim/operatives/SimEffectKinds.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"
#include "tests/TestPaths.h"

#include <string>

namespace vorn {

class CSimSquadWorld : public ISimStationHost, public ISimContentHost {
public:
	CSimSquadWorld()
		: m_Platform(vorn::test::SourcePath("/tests/fixtures"), vorn::test::SourcePath("/tests/fixtures")), m_Console(&m_Db, 0) {
		m_Listener.Subscribe(m_Console.m_output, this, &CSimSquadWorld::OnText);
		CSimulation::RegisterNodeTypes(m_Db);
		RegisterSimOperativeKinds(m_Db);
		CSimOperativeEffect::RegisterCreators(m_Db);
		RegisterSimEffectKinds(m_Db);
		RegisterSimSquadKinds(m_Db);
		RegisterScenarioNodeKinds(m_Db);
		m_Console.ExecuteFileAt("sim/operatives2.hxx", m_Db.GetRoot(), false);
		m_LoadOutput = m_Output;
		m_spSim = CSimulation::Create(&m_Console);
		m_spSim->Init(m_Db.GetRoot().GetOrCreateChild("save"));
		SetOperativeSimulation(m_spSim.Get());
		SetSimStationHost(this);
		SetSimContentHost(this);
		m_Profile = m_Db.GetRoot().GetOrCreateChild("profile");
		GetMathDevice()->Seed(1);
		m_Output.clear();
	}
	~CSimSquadWorld() override {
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
	bool IsExplore() override { return m_bExplore; }

	// A new operative in the barracks with its station set there, health and
	// morale at their maxima.
	CSimOperative* AddOperative(const char* id, UI32 level, const char* traits = "", const char* role = "marine") {
		const DBRef barracks(m_spSim->GetBarracksStation());
		const DBRef node = barracks.CreateChild("sim_Operative", id);
		node.SetString("role", role);
		node.SetString("station", "barracks");
		node.SetUI32("level", level);
		node.SetString("traits", traits);
		CSimOperative* pOp = static_cast<CSimOperative*>(node.GetNode());
		pOp->ResetHealthAndMorale();
		return pOp;
	}
	// Puts the operative into slot index of the squad, its line-up and its
	// "station" (what a deployment does).
	void PlaceInSquad(CSimOperative* pOp, UI32 index) {
		const DBRef squad(m_spSim->GetSquad());
		squad.SetString(CSimSlotContainer::GetSlotKey(index).GetText(), pOp->GetId());
		squad.SetString(CSimSquad::GetOrgSlotKey(index).GetText(), pOp->GetId());
		DBRef(pOp).SetString("station", "squad");
	}
	CSimSquad* Squad() { return m_spSim->GetSquad(); }
	CSimStation* Deployment() { return m_spSim->GetDeploymentStation(); }
	CSimOperativeEffect* Effect(const char* name) { return m_spSim->FindOperativeEffect(name); }
	DBRef Resolve(const char* path) const { return m_Db.GetRoot().ResolvePath(path); }
	void SetState(ESimState state) { m_spSim->GetCampaignNode().SetI32("state", state); }

	std::string m_Output;
	std::string m_LoadOutput;
	bool m_bExplore = false;
	CPlatform m_Platform;
	CDatabase m_Db;
	CDBConsole m_Console;
	TSmartPtr<CSimulation> m_spSim;
	DBRef m_Profile;

private:
	void OnText(String& text) { m_Output += text.GetText(); }
	TEventListener<String> m_Listener;
};

} // namespace vorn
