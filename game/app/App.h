/*
 * App.h: CApp, the game application: it owns the database, the command-mode
 * console on it, and the campaign simulation, registers the node types of
 * the program and the application's console commands, and binds campaigns.
 * The program makes one and keeps it for its whole run; while it lives it
 * is the engine application (EngineApp) and the simulation's host. Make the
 * platform first: Init (CEngineGameApp) mounts the game's archives on the
 * platform's bundle device and loads the database from them. Its states,
 * saves, profile and frame arrive with the application's later parts. Main
 * thread only.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "game/sim/SimAppHost.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/Simulation.h"
#include "game/world/GameWorldMap.h"

namespace vorn {

class CApp : public CEngineGameApp, public ISimAppHost, public ISimStationHost {
public:
	// Console command ids of the application ("dir" and "ls" share theirs).
	static constexpr I32 CMD_LIST = 6;
	static constexpr I32 CMD_HELP = 19;
	static constexpr I32 CMD_SIM = 41;

	// The packed archives, in mount order; a later one is searched after the
	// earlier ones.
	static const char* const s_apszArchives[6];

	CApp();
	~CApp() override;

	// ---- CEngineGameApp, ISimAppHost -------------------------------------
	CDatabase* GetDatabase(const char* path) override;
	CDatabase* GetDatabase() override { return m_spDatabase; }
	// The child "scenario" of the campaign node, made when missing; null
	// while no campaign node exists.
	DBRef GetScenarioNode() override;
	// Raises the platform's pre-save event; while a campaign is bound,
	// stores its progress stamp as "campaign_progress" and its save-slot
	// summary as "meta_info" in the save's campaign node. Writing the save
	// files is the save manager's, which the application does not have yet.
	// 1 when a campaign was stored.
	I32 SaveGame() override;
	// How often a save was asked for.
	UI32 GetSaveRequestCount() const { return m_uiSaveRequests; }

	// ---- stage navigation ------------------------------------------------------
	// Continues the bound campaign by the simulation's state: the intro
	// cutscene, the world map, the current mission's level (a campaign in
	// SCENARIO without a mission card leaves it as won instead), the story
	// phase's outro cutscene (default "Cutscene_Outro") or the base camp.
	// Nothing without a bound campaign.
	void ResumeCampaign() override;
	void SetCampaignEnded(bool bEnded) override { m_bCampaignEnded = bEnded; }
	bool IsCampaignEnded() const { return m_bCampaignEnded; }
	// Requests a stage of "data/exported/" (a cutscene of "data/cutscenes/")
	// in "/game.current"; the name loses its surrounding spaces. Loading the
	// stage is the application states' work, which arrives with them.
	void GoToStage(const String& name) override;
	// The engine's answer: whether the platform has no presentation.
	bool IsHeadless() const override { return CEngineGameApp::IsHeadless(); }
	void PlayCutscene(const String& name, bool bTitleScreen);
	bool IsStageNameAllowed(const char* what, const String& name);

	// ---- ISimStationHost ------------------------------------------------------
	CSimulation* GetSimulation() override { return m_spSimulation; }
	// The player profile: the database root's "profile", made when missing.
	DBRef GetProfile() override;
	// Kept in order until the achievement tracker takes them.
	void ReportAchievement(const char* name) override;
	const TArray<String>& GetReportedAchievements() const { return m_aAchievements; }
	// Mounts the archives that the device holds, in order, and answers 1: a
	// build without some of them still starts (what they would hold is
	// reported missing where it is used). One that is there but does not
	// mount is reported on the console.
	I32 MountArchives(CFileDevice* pDevice) override;
	// Loads the database: the compiled "db.qdc", then the text sources of
	// "data/db/ios", which override it.
	bool OnInit() override;

	// Whether the start-up found the compiled database.
	bool HasCompiledDatabase() const { return m_bCompiledDatabase; }
	// Whether the compiled database is there but was refused as damaged.
	bool HasDamagedDatabase() const { return m_bDamagedDatabase; }
	static constexpr const char* kCompiledDatabase = "db.qdc";

	CDBConsole& GetConsole() { return *m_pConsole; }
	CSimulation* GetSimulation() const { return m_spSimulation; }
	// The save's campaign node (null until a campaign is started).
	const DBRef& GetCampaign() const { return m_Campaign; }

	// Starts an empty campaign with the settings of that name in the
	// database root's scratch campaign "campaign_tmp" (saves arrive with the
	// save manager) and binds the simulation to it; a bound campaign then
	// gets the world map (EnterWorldMap).
	bool StartScratchCampaign(const char* settingsName);

	// ---- the world map ---------------------------------------------------------
	// Until the application's states arrive, the world map lives from the
	// start of a campaign to the end of the program.
	// Loads the world-map stage into "/game.mission", makes the world-map
	// world on it and hands it to the simulation (OnWorldMapCreated); a
	// world map made before is released first. False when the stage is
	// missing.
	bool EnterWorldMap();
	void LeaveWorldMap();
	CGameWorldMap* GetWorldMap() const { return m_spWorldMap; }

	// The listener of the application's console commands.
	void OnUserCommand(Event_UserCommand& e);

private:
	void RegisterCommands();
	void Command_Help(CDBConsole& reply);
	void Command_List(const Event_UserCommand& e, CDBConsole& reply);

	TSmartPtr<CDatabase> m_spDatabase;
	CDBConsole* m_pConsole;
	TSmartPtr<CSimulation> m_spSimulation;
	DBRef m_Campaign;
	TEventListener<Event_UserCommand> m_UserCommandListener;
	bool m_bCompiledDatabase = false;
	bool m_bDamagedDatabase = false;
	UI32 m_uiSaveRequests = 0;
	TSmartPtr<CGameWorldMap> m_spWorldMap;
	bool m_bCampaignEnded = false;
	TArray<String> m_aAchievements;
};

// The application; null before it is made and after it is destroyed.
CApp* App();

} // namespace vorn
