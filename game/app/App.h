/*
 * App.h: CApp, the game application: it owns the database, the command-mode
 * console on it, and the campaign simulation, registers the node types of
 * the program and the application's console commands, and binds campaigns.
 * The program makes one and keeps it for its whole run; while it lives it
 * is the engine application (EngineApp) and the simulation's host. Its
 * states, saves, profile and frame arrive with the application's later
 * parts. Main thread only.
 */
#pragma once

#include "engine/core/Event.h"
#include "engine/db/CommandRegistry.h"
#include "engine/db/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "game/sim/SimAppHost.h"
#include "game/sim/Simulation.h"

namespace vorn {

class CApp : public CEngineGameApp, public ISimAppHost {
public:
	// Console command ids of the application.
	static constexpr I32 CMD_SIM = 41;

	CApp();
	~CApp() override;

	// ---- CEngineGameApp, ISimAppHost -------------------------------------
	CDatabase* GetDatabase(const char* path) override;
	CDatabase* GetDatabase() override { return m_spDatabase; }
	// The child "scenario" of the campaign node, made when missing; null
	// while no campaign node exists.
	DBRef GetScenarioNode() override;

	CDBConsole& GetConsole() { return *m_pConsole; }
	CSimulation* GetSimulation() const { return m_spSimulation; }
	// The save's campaign node (null until a campaign is started).
	const DBRef& GetCampaign() const { return m_Campaign; }

	// Starts an empty campaign with the settings of that name in the
	// database root's scratch campaign "campaign_tmp" (saves arrive with the
	// save manager) and binds the simulation to it.
	bool StartScratchCampaign(const char* settingsName);

	// The listener of the application's console commands.
	void OnUserCommand(Event_UserCommand& e);

private:
	void RegisterCommands();

	TSmartPtr<CDatabase> m_spDatabase;
	CDBConsole* m_pConsole;
	TSmartPtr<CSimulation> m_spSimulation;
	DBRef m_Campaign;
	TEventListener<Event_UserCommand> m_UserCommandListener;
};

// The application; null before it is made and after it is destroyed.
CApp* App();

} // namespace vorn
