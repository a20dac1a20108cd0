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
#include "engine/draw/Genbox.h"
#include "engine/draw/GenboxResolver.h"
#include "engine/draw/locale/Globalization.h"
#include "engine/draw/locale/LocaleManager.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/audio/AudioManager.h"
#include "engine/platform/Platform.h"
#include "engine/draw/FontCollection.h"
#include "engine/scene/ResourceManager.h"
#include "game/draw/Draw2D.h"
#include "game/draw/Draw3D.h"
#include "engine/platform/net/OnlineDevices.h"
#include "game/app/Achievement.h"
#include "game/scenario/ScenarioHost.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/app/save/AppSave.h"
#include "game/app/states/AppState.h"
#include "game/app/Telemetry.h"
#include "game/flow/FlowAppHost.h"
#include "game/sim/host/SimAppHost.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/world/render/AppShaderFactory.h"
#include "game/world/render/GameSplatManager.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/GameWorldMap.h"

namespace vorn {

class CApp : public CEngineGameApp, public ISimAppHost, public ISimStationHost, public IUIAppHost, public IGameWorldAppHost,
	public IScenarioHost, public IFlowAppHost {
public:
	// A headless wait for a state gives up after this many frames.
	static constexpr I32 MAX_HEADLESS_FRAMES = 10000;

	// The packed archives, in mount order; a later one is searched after the
	// earlier ones.
	static const char* const s_apszArchives[6];
	// The user setting that holds the development upload address.
	static const char* const kUploadAddressSetting;

	CApp();
	~CApp() override;

	// ---- start-up settings -------------------------------------------------
	// The platform's defaults with the game's seed, frame rate, render API,
	// orientations and sizes for the device.
	struct SStartupSettings {
		SPlatformSettings m_Platform;
		I32 m_iRenderWidth = 0;
		I32 m_iRenderHeight = 0;
	};
	static SStartupSettings GetStartupSettings(const SDeviceModel& device);
	// What the platform asks for at start-up: GetStartupSettings of the
	// running device; the render size is kept for the render target.
	SPlatformSettings GetPlatformSettings(I32 platformType, const CDeviceInfo& device) override;
	I32 GetRenderWidth() const { return m_iRenderWidth; }
	I32 GetRenderHeight() const { return m_iRenderHeight; }
	// The screen size is the device's pixels; the render size twice its
	// points, brought within 1920 x 1080, then up to at least 1024 x 750.
	static void FitRenderSize(SStartupSettings& settings, const SDeviceModel& device);

	// ---- CEngineGameApp, ISimAppHost -------------------------------------
	CDatabase* GetDatabase(const char* path) override;
	CDatabase* GetDatabase() override { return m_spDatabase; }
	// The child "scenario" of the save's campaign node, made when missing.
	DBRef GetScenarioNode() override;
	// The save point: nothing while "INIT" is current or the platform is
	// headless; otherwise the profile, and outside "TITLE" the campaign when
	// the save holds one and the simulation is bound to it (its progress and
	// summary stored first). Non-zero when the campaign files were written.
	I32 SaveGame() override;
	// How often a save was asked for, written or not.
	UI32 GetSaveRequestCount() const { return m_uiSaveRequests; }
	CAppSave* GetAppSave() const { return m_spAppSave; }
	CTelemetryBase& GetTelemetry() { return *m_pTelemetry; }

	// ---- stage navigation ------------------------------------------------------
	// Continues the saved campaign by the simulation's state: the intro
	// cutscene, the world map, the current mission's level (a campaign in
	// SCENARIO without a mission card leaves it as won instead), the story
	// phase's outro cutscene (default "Cutscene_Outro") or the base camp.
	// The title without a campaign name.
	void ResumeCampaign() override;
	void SetCampaignEnded(bool bEnded) override { m_bCampaignEnded = bEnded; }
	bool IsCampaignEnded() const override { return m_bCampaignEnded; }
	// A person's session on a headless platform (the program's console
	// mode): the save points write, and the start-up's hand-over leaves the
	// run to the console instead of ending it.
	void SetConsoleSession(bool bConsole) { m_bConsoleSession = bConsole; }
	// A console session never shows a frame: what only drawing needs is skipped.
	bool IsConsoleSession() const { return m_bConsoleSession; }
	// Requests a stage of "data/exported/" in "/game.current" and switches
	// to LOAD; the name loses its surrounding spaces. Nothing while LOAD is
	// current.
	void GoToStage(const String& name) override;
	// The engine's answer: whether the platform has no presentation.
	bool IsHeadless() const override;
	// The save's campaign has a name, so the resume does not fall back to
	// the title.
	bool HasSavedCampaign() const override;
	// Requests a cutscene stage of "data/cutscenes/", also while a stage
	// loads (the record is rewritten, nothing switches).
	void PlayCutscene(const String& name, bool bTitleScreen) override;
	// Leaves the campaign for the title screen's cutscene.
	void ExitToTitle() override;
	// LOAD becomes pending (current at once without a state) and telemetry
	// hears of the stage.
	void StartStageLoad();
	// LOAD's import of the requested stage into "/game.mission"; false when
	// the stage file did not import.
	bool LoadStage(const String& name, bool bLoadResources);
	// Imports "stage_path" + the name; a failed import resumes the campaign.
	bool ImportStage(const String& name);
	// "/game.current", made when missing.
	DBRef GetCurrentGameNode() const;
	bool IsStageNameAllowed(const char* what, const String& name);
	// What loads the resources of database nodes: the engine application's
	// resource manager (null before it is made).
	virtual IDBObjectLoader* GetResourceLoader() const { return GetResourceManager(); }

	// ---- ISimStationHost ------------------------------------------------------
	CSimulation* GetSimulation() override { return m_spSimulation; }
	String GetConsoleResult() const override;
	// The player profile: the save manager's "profile".
	DBRef GetProfile() override;
	// ---- IScenarioHost (the scenario node is ISimAppHost's) ----
	DBRef GetProfileNode() override { return GetProfile(); }
	IAchievement* GetAchievement() override { return m_pAchievements; }
	// The barracks' operative of the name.
	IScenarioCampaignOperative* FindCampaignOperative(const String& name) override;
	DBRef MakeTitleDescriptionRef(const String& name) override;
	// The campaign's balance row for the severity, and resources read
	// through it.
	DBConstRef GetRewardBalance(UI32 severity) override;
	void ReadResources(const DBConstRef& node, const DBConstRef& row, I32 out[4]) override;
	// The profile's "settings"; null when it has none.
	DBRef GetProfileSettings() override;
	// ---- IGameWorldAppHost: the graphics quality module ----
	I32 GetGfxDetailLevel() override;
	void SetGfxDetailLevel(I32 level) override;
	Real Get3DRenderScale() override;
	bool IsGfxEffectSwitchEnabled() override;
	void CompositeToScaledTarget(IRenderTarget* pSource, CShader* pShader, const SSGRenderContext* pInputs) override;
	// Volumes, language and graphics quality from the profile's settings;
	// false before the save manager exists.
	bool ApplyProfileSettings() override;
	CLocaleManager& GetLocaleManager() { return m_spImpl->m_Locale; }
	virtual const char* GetDefaultLanguage() const { return "en"; }
	// Awarded through the achievement tracker.
	void ReportAchievement(const char* name) override;
	IAchievement& GetAchievements() { return *m_pAchievements; }
	// Mounts the archives that the device holds, in order, and answers 1: a
	// build without some of them still starts (what they would hold is
	// reported missing where it is used). One that is there but does not
	// mount is reported on the console.
	I32 MountArchives(CFileDevice* pDevice, CPlatform* pPlatform, SPlatformSettings& settings) override;
	// Loads the database ("db.qdc", then the text sources of "data/db/ios",
	// which override it), makes the default genbox collection, reads the
	// languages and lexicon constants, creates the eight states, joins the
	// frame events and enters "INIT".
	bool OnInit() override;
	// Run once by the start-up state after the profile has loaded: the
	// language, the input events and the platform's start-up scripts (none
	// on the device); outside a console session it then calls
	// OnStartupScriptsRun.
	void InitGame();
	// One start-up script, a file of the bundle.
	virtual void RunStartupScript(CDBConsole& console, const String& name);
	// The start-up scripts have run: a headless run ends here.
	virtual void OnStartupScriptsRun();
	CGenboxCollection* GetGenboxes() const { return m_spGenboxes; }
	// The start-up state's bindings once the plates are loaded: the UI atlas
	// handles through the first 2D batcher, the effects' atlas boxes (false:
	// the content is not there) and the fonts of "/game.fonts".
	virtual bool BindFrontEndBoxes();
	virtual bool BindEffectBoxes();
	virtual void LoadFonts();

	// Whether the start-up found the compiled database.
	bool HasCompiledDatabase() const { return m_bCompiledDatabase; }
	// Whether the compiled database is there but was refused as damaged.
	bool HasDamagedDatabase() const { return m_bDamagedDatabase; }
	static constexpr const char* kCompiledDatabase = "db.qdc";

	CDBConsole& GetConsole() override { return *m_pConsole; }
	ILog* GetConsoleLog() override { return m_pConsole; }
	// The world's camera curves and saved camera place.
	DBRef GetCampaignUI() override;
	Real EaseInOut1(Real s) override;
	Color4 GetUIColor(const char* pszName) override;
	SGenbox* GetTimeLimitIcon(I32 rounds) override;
	bool DrawUIImage(CDrawBase& draw, const String& name, const Vec2f& at, float fScale) override;
	CSimulation* GetSimulation() const { return m_spSimulation; }
	// The save's campaign node (null while the save holds none).
	DBRef GetCampaign() const override;

	// Starts a new campaign with the settings of that name through the save
	// manager, under the name "console" (in place of the files of an earlier
	// one), and binds the simulation to it; a bound campaign then gets the
	// world map (EnterWorldMap).
	bool StartCampaign(const char* settingsName);
	// Continues the saved campaign of that name: the save manager loads it,
	// its cloud check settles (a cloud copy may take the local campaign's
	// place), and only then is the simulation bound to the save's campaign,
	// so that what the player does is what the next save writes.
	bool ResumeSavedCampaign(const char* name);
	static constexpr const char* kConsoleCampaign = "console";

	// ---- states and the frame ------------------------------------------------
	TStateMachine<CAppState>& GetStateMachine() { return m_spImpl->m_Machine; }
	CAppState* GetCurrentState() const { return m_spImpl->m_Machine.GetCurrent(); }
	double GetClock() const override { return m_dClock; }
	void SetClock(double clock) override { m_dClock = clock; }
	void OnUpdate(Event_Update& e);
	void OnRender(Event_Render& e);
	void OnTouch(Event_Touch& e);
	virtual void OnKeyInput(Event_KeyInput& e);
	void OnMouseMove(Event_MouseMove& e);
	void OnMouseButton(Event_MouseButton& e);
	void OnMouseWheel(Event_MouseWheel& e);
	void OnGameKey(Event_GameKey& e);
	void OnPlatformMenuCommand(Event_PlatformMenuCommand& e) { (void)e; }
	void OnExitEvent(Event_Exit& e);
	void OnShouldSave(Event_ShouldSave& e);
	void OnFocus(Event_Focus& e);
	void OnInputFocus(Event_InputFocus& e);
	// The current state's answer; false without one.
	bool OnBackKey() override;
	virtual void OnRenderOverlay() {}
	// "editui exit" while that command exists, else the platform's exit
	// with code 0 (the program ends; nothing on a device).
	void RequestExit() override;
	void ExecuteCommand(const char* line) override;
	virtual bool IsURLBlocked() const { return false; }
	// The platform opens the address; refused (0) while addresses are blocked.
	I32 OpenURL(const String& address);
	// The save manager's profile load and cloud gate.
	I32 LoadProfile() { return m_spAppSave && m_spAppSave->LoadProfile() ? 1 : 0; }
	bool IsCloudBusy() const override { return m_spAppSave && m_spAppSave->IsCloudBusy(); }
	// From round 10 on, until the prompt was shown (profile or campaign).
	bool ShouldAskForRating() override;
	// Headless only: steps frames of 1/30 s until the state has been current
	// after n + 1 frames, or until MAX_HEADLESS_FRAMES frames ran (then a
	// console error names the state). Answers 1.
	I32 RunFramesUntilState(const char* name, I32 n);
	bool IsCommandRegistered(const char* name) const;
	// The device the player is using: 2 for touch, 3 for a game controller.
	I32 GetInputDevice() const { return m_spImpl->m_InputTracker.GetCurrent(); }
	SInputDeviceTracker& GetInputDeviceTracker() override { return m_spImpl->m_InputTracker; }
	CAppFonts* GetFonts() const { return m_spFonts; }
	// ---- IUIAppHost ---------------------------------------------------------
	// The front end's view of the save manager (AppSave.h).
	bool LoadCampaign(const char* id) override { return m_spAppSave && m_spAppSave->LoadCampaign(id); }
	bool HasCampaign() const override { return m_spAppSave && m_spAppSave->HasCampaign(); }
	bool NewCampaign(const String& id, const String& difficulty) override {
		return m_spAppSave && m_spAppSave->NewCampaign(id.GetText() ? id.GetText() : "", difficulty);
	}
	void RefreshLists() override {
		if (m_spAppSave)
			m_spAppSave->RefreshLists();
	}
	DBRef GetLocalList() const override { return m_spAppSave ? m_spAppSave->GetLocalList() : DBRef(); }
	DBRef GetCloudList() const override { return m_spAppSave ? m_spAppSave->GetCloudList() : DBRef(); }
	void GetSaveSlots(TArray<SSaveSlotInfo>& out) override;
	bool ResolveCampaignName(const String& id, DBRef& first, DBRef& second) const override {
		return m_spAppSave && m_spAppSave->ResolveCampaignName(id, first, second);
	}
	StringW GetCampaignTitle(const String& id) const override;
	I32 ShowAchievementsUI() override { return m_pAchievements ? m_pAchievements->ShowUI() : 0; }
	CDrawBase* GetUIDraw() override { return GetDraw2D(0); }
	CFontCollection* GetUIFonts() override { return m_spFonts; }
	CGenboxCollection* GetUIGenboxes() override { return m_spGenboxes; }
	// The graphics settings' panel (GraphicsQuality.h).
	void DrawBlurPanel(CDrawBase& batch, const Rect& rect, I32 iStrength, const Color4& tint, const Color4& flat) override;
	void DrawBackdropPanel(CDrawBase& batch, const Rect& rect, I32 iStrength, const Color4& tint, const Color4& flat) override;
	bool SkipSceneUnderBackdrop(const CDrawBase& batch, const Rect& rect, I32 iStrength) override;
	// The game's shader factory, active from the start-up to the teardown.
	CAppShaderFactory* GetShaderFactory() const { return m_pShaderFactory; }
	CGameSplatManager* GetSplatManager() const { return m_spSplats; }
	// The application's 2D batchers (2048 quads, y flip on): 0 draws the
	// screens, 1 is the second the game's layers use.
	CDraw2D* GetDraw2D(UI32 uiIndex = 0) const override { return uiIndex < 2 ? m_aspDraw2D[uiIndex].Get() : nullptr; }
	// A further 2D batcher for the world's layers: that many quads (at least
	// one), mode 1 flips y as the application's own do; over the
	// application's fonts and boxes, on the window's view, with the shader
	// parameters "/game" "draw2d_shaderparam" (made empty when missing).
	TSmartPtr<CDraw2D> CreateDraw2D(I32 iMode, I32 iQuads) override;
	// The application's 3D plane batchers (4096 quads); the third tests
	// depth without writing it.
	CDraw3D* GetDraw3D(UI32 uiIndex) const override { return uiIndex < 3 ? m_aspDraw3D[uiIndex].Get() : nullptr; }
	I32 GetFrameRate() const { return m_iFrameRate; }
	I32 GetGraphicsAPI() const { return m_iGraphicsAPI; }
	void OnLeaderboardUserLogin(Event_LeaderboardUserLogin& e) { (void)e; }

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
	// A command id that no command of the application has.
	virtual void OnUnknownCommand(Event_UserCommand& e) { (void)e; }
	// Fetches or builds development content for "rdc" and "rs"; a failure
	// is a message holding the console's watch word. This program has none.
	virtual void FetchContent(const char* line, CDBConsole& console) {
		(void)line;
		(void)console;
	}

private:
	// The private part: the state machine, the languages and the input
	// device in use.
	struct SImpl : public CRefObject {
		TStateMachine<CAppState> m_Machine;
		CLocaleManager m_Locale;
		SInputDeviceTracker m_InputTracker;
	};

	void RegisterCommands();
	// One headless frame: an update of 1/30 s, then a render.
	void RunHeadlessFrame();
	// Headless only: steps frames while a stage is loading, at most
	// MAX_HEADLESS_FRAMES (then a console error says so).
	void RunFramesWhileLoading();
	void Command_Help(CDBConsole& reply);
	void Command_List(const Event_UserCommand& e, const DBRef& from, CDBConsole& reply);
	// The commands that act on the game, and the development commands;
	// false for an id that is neither's.
	bool RunGameCommand(Event_UserCommand& e, CDBConsole& reply);
	bool RunDevCommand(Event_UserCommand& e, CDBConsole& reply);
	void Command_GoOrExport(Event_UserCommand& e, CDBConsole& reply, bool bExport);
	void Command_RateGame(const String& answer);
	void Command_Leaderboards(Event_UserCommand& e);
	// The boards of "/platform.leaderboards" ("id", "score_type").
	void RegisterLeaderboards(CLeaderboards& leaderboards);
	void Command_Cd(Event_UserCommand& e, CDBConsole& reply);
	void Command_Who(Event_UserCommand& e, CDBConsole& reply);
	void Command_Resources(Event_UserCommand& e, CDBConsole& reply);
	void Command_Bind(Event_UserCommand& e, CDBConsole& reply);
	void Command_Rebuild(Event_UserCommand& e, CDBConsole& reply, bool bShaders);
	// Delivers the cloud's results here, as frames would, until the save
	// manager's busy gate opens or a few seconds passed; false when it is
	// still closed.
	bool WaitForCloud();
	void CreateStates();
	void InitLanguages();
	void ConfigureUploads();
	void ChooseStartLanguage();
	// The texture manager's search paths, from "texture_paths".
	void InitTexturePaths();
	void PreparePopups();

	TSmartPtr<SImpl> m_spImpl;
	TSmartPtr<CDatabase> m_spDatabase;
	CDBConsole* m_pConsole;
	CTelemetryBase* m_pTelemetry = nullptr;
	CAchievement* m_pAchievements = nullptr;
	TSmartPtr<CAppSave> m_spAppSave;
	TSmartPtr<CSimulation> m_spSimulation;
	TEventListener<Event_Update> m_UpdateListener;
	TEventListener<Event_Render> m_RenderListener;
	TEventListener<Event_Exit> m_ExitListener;
	TEventListener<Event_Touch> m_TouchListener;
	TEventListener<Event_KeyInput> m_KeyInputListener;
	TEventListener<Event_MouseMove> m_MouseMoveListener;
	TEventListener<Event_MouseButton> m_MouseButtonListener;
	TEventListener<Event_Focus> m_FocusListener;
	TEventListener<Event_UserCommand> m_UserCommandListener;
	TEventListener<Event_GameKey> m_GameKeyListener;
	TEventListener<Event_MouseWheel> m_MouseWheelListener;
	TEventListener<Event_InputFocus> m_InputFocusListener;
	TEventListener<Event_ShouldSave> m_ShouldSaveListener;
	TEventListener<Event_PlatformMenuCommand> m_PlatformMenuCommandListener;
	TEventListener<Event_LeaderboardUserLogin> m_LeaderboardLoginListener;
	double m_dClock = 0.0;
	I32 m_iRenderWidth = 0;
	I32 m_iRenderHeight = 0;
	I32 m_iFrameRate = 0;
	I32 m_iGraphicsAPI = 0;
	bool m_bDamagedDatabase = false;
	UI32 m_uiSaveRequests = 0;
	bool m_bCompiledDatabase = false;
	TSmartPtr<CGameWorldMap> m_spWorldMap;
	bool m_bCampaignEnded = false;
	bool m_bConsoleSession = false;
	TSmartPtr<CGlobalization> m_spGlobalization;
	TSmartPtr<CGenboxCollection> m_spGenboxes;
	// The database's box nodes resolve in m_spGenboxes while the application lives.
	CGenboxResolver m_BoxResolver;
	TSmartPtr<CAppFonts> m_spFonts;
	TSmartPtr<CDraw2D> m_aspDraw2D[2];
	CAppShaderFactory* m_pShaderFactory = nullptr;
	TSmartPtr<CGameSplatManager> m_spSplats;
	TSmartPtr<CDraw3D> m_aspDraw3D[3];
};

// The application; null before it is made and after it is destroyed.
CApp* App();

} // namespace vorn
