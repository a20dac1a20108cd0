#include "game/app/App.h"

#include "engine/core/io/FileDevice.h"
#include "engine/db/DBExport.h"
#include "engine/platform/Platform.h"
#include "game/app/EngineKinds.h"
#include "game/sim/SimLookup.h"
#include "game/sim/SimScenario.h"

namespace vorn {

namespace {
CApp* s_pApp = nullptr;

// Argument index of a command line (the command word is 0); the empty text
// when the line has no such word.
const String& CommandArg(const Event_UserCommand& e, UI32 index) {
	if (!e.args || index >= e.args->GetCount())
		return EmptyString();
	return (*e.args)[index].text;
}

bool ContainsChar(const String& text, char c) {
	for (I32 i = 0; i < text.GetLength(); ++i)
		if (text[i] == c)
			return true;
	return false;
}
} // namespace

const char* const CApp::s_apszArchives[6] = {
	"data.bar", "missions.bar", "cutscenes.bar", "shaders.bar", "frontend.bar", "objects.bar"};

CApp* App() { return s_pApp; }

namespace {
// The database knows the engine's node kinds only once they are handed over.
CDatabase* MakeDatabase() {
	InstallEngineNodeKinds();
	return new CDatabase();
}
} // namespace

CApp::CApp() : m_spDatabase(MakeDatabase()), m_pConsole(nullptr) {
	s_pApp = this;
	// Absolute paths of nodes (a place's "event_data") need a named root.
	m_spDatabase->GetRoot().Rename("SG");
	m_pConsole = new CDBConsole(m_spDatabase, 1);
	m_spSimulation = CSimulation::Create(m_pConsole);
	CSimulation::RegisterNodeTypes(*m_spDatabase);
	SetSimAppHost(this);
	SetSimStationHost(this);
	RegisterCommands();
}

CApp::~CApp() {
	m_spDatabase->RemoveCommandListener(m_UserCommandListener);
	if (GetSimAppHost() == this)
		SetSimAppHost(nullptr);
	if (GetSimStationHost() == this)
		SetSimStationHost(nullptr);
	m_Campaign = nullptr;
	LeaveWorldMap();
	m_spSimulation.Release();
	delete m_pConsole;
	m_pConsole = nullptr;
	m_spDatabase.Release();
	if (s_pApp == this)
		s_pApp = nullptr;
}

CDatabase* CApp::GetDatabase(const char*) { return m_spDatabase; }

DBRef CApp::GetScenarioNode() { return m_Campaign.GetOrCreateChild("scenario"); }

I32 CApp::SaveGame() {
	++m_uiSaveRequests;
	if (CPlatform* pPlatform = Platform()) {
		Event_PreSave e;
		pPlatform->m_evPreSave.Raise(e);
	}
	if (!m_spSimulation || !m_spSimulation->HasCampaign() || !m_Campaign.IsValid())
		return 0;
	m_Campaign.SetUI64("campaign_progress", m_spSimulation->GetCampaignProgress());
	m_Campaign.SetString("meta_info", m_spSimulation->GetMetaInfo());
	return 1;
}

// ---- stage navigation -------------------------------------------------------------

namespace {
String TrimSpaces(const String& name) {
	I32 first = 0, last = name.GetLength();
	while (first < last && name[first] == ' ')
		++first;
	while (last > first && name[last - 1] == ' ')
		--last;
	String trimmed;
	trimmed.Assign(name.GetText() + first, last - first);
	return trimmed;
}
} // namespace

// Stage and cutscene names become file paths under the content folders: a
// name that is no plain identifier is refused before anything changes.
bool CApp::IsStageNameAllowed(const char* what, const String& name) {
	if (name.IsEmpty() || IsPlainStageName(name))
		return true;
	if (m_pConsole)
		m_pConsole->Printf("%s: refused stage name '%s'\r\n", what, name.GetText());
	return false;
}

void CApp::GoToStage(const String& name) {
	const String stage = TrimSpaces(name);
	if (!IsStageNameAllowed("GoToStage", stage))
		return;
	const DBRef current = m_spDatabase->GetRoot().GetOrCreateChild("game").GetOrCreateChild("current");
	current.SetString("stage_path", "data/exported/");
	current.SetBool("is_titlescreen", false);
	current.SetBool("is_cutscene", false);
	current.SetString("go_after_cutscene", "");
	current.SetString("tmp_home_cutscene", "");
	current.SetString("world", stage);
}

void CApp::PlayCutscene(const String& name, bool bTitleScreen) {
	const String cutscene = TrimSpaces(name);
	if (!IsStageNameAllowed("PlayCutscene", cutscene))
		return;
	const DBRef current = m_spDatabase->GetRoot().GetOrCreateChild("game").GetOrCreateChild("current");
	current.SetString("stage_path", "data/cutscenes/");
	current.SetBool("is_cutscene", true);
	current.SetBool("is_titlescreen", bTitleScreen);
	current.SetString("world", cutscene);
}

void CApp::ResumeCampaign() {
	CSimulation* pSim = m_spSimulation;
	if (!pSim || !pSim->HasCampaign() || !m_Campaign.IsValid())
		return;
	switch (pSim->GetState()) {
	case SIMSTATE_INTRO:
		PlayCutscene(String("Cutscene_Intro"), false);
		break;
	case SIMSTATE_WORLD_MAP:
	case SIMSTATE_WORLD_MAP_EVENT:
		GoToStage(String("Worldmap"));
		break;
	case SIMSTATE_SCENARIO: {
		const CSimScenario* pMission = pSim->GetScenario();
		if (!pMission) {
			pSim->Command_ScenarioVictory(TArray<String>());
			break;
		}
		GoToStage(pMission->GetLevel().IsEmpty() ? pMission->GetName() : pMission->GetLevel());
		break;
	}
	case SIMSTATE_OUTRO: {
		const String outro("Cutscene_Outro");
		PlayCutscene(pSim->GetStoryPhaseDef().GetString("cutscene", outro), false);
		break;
	}
	default:
		GoToStage(String("Basecamp"));
		break;
	}
}

DBRef CApp::GetProfile() { return m_spDatabase->GetRoot().GetOrCreateChild("profile"); }

void CApp::ReportAchievement(const char* name) {
	if (name && name[0])
		m_aAchievements.Add(String(name));
}

I32 CApp::MountArchives(CFileDevice* pDevice) {
	if (!pDevice)
		return 1;
	for (const char* pszName : s_apszArchives) {
		if (pDevice->Exists(pszName, 0) && !pDevice->Mount(pszName, 0))
			m_pConsole->Printf("MountArchives: '%s' is not a valid archive\r\n", pszName);
	}
	return 1;
}

bool CApp::OnInit() {
	m_bCompiledDatabase = m_spDatabase->Import("db") != 0;
	if (!m_bCompiledDatabase) {
		CPlatform* pPlatform = Platform();
		CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
		m_bDamagedDatabase = pDevice && pDevice->Exists(kCompiledDatabase, 0);
	}
	m_spDatabase->Import("data/db/ios");
	return true;
}

void CApp::RegisterCommands() {
	// The order of registration is the order "help" lists them in.
	m_spDatabase->RegisterCommand(
		CMD_HELP, "help", "List all available commands.", m_UserCommandListener, this, &CApp::OnUserCommand);
	m_spDatabase->RegisterCommand(CMD_LIST, "dir", "List database nodes. (Syntax: dir [<db-url> [r]])",
		m_UserCommandListener, this, &CApp::OnUserCommand);
	m_spDatabase->RegisterCommand(CMD_LIST, "ls", "List database nodes. (Syntax: ls [<db-url> [r]])",
		m_UserCommandListener, this, &CApp::OnUserCommand);
	m_spDatabase->RegisterCommand(CMD_SIM, "sim", "Modify Simulation", m_UserCommandListener, this, &CApp::OnUserCommand);
}

void CApp::Command_Help(CDBConsole& reply) {
	const CCommandRegistry& commands = m_spDatabase->GetCommands();
	for (UI32 slot = 0; slot < commands.GetUsedCount(); ++slot) {
		if (const SCommandRecord* pRecord = commands.GetRecord(slot))
			reply.Printf(" %s - %s\r\n", pRecord->name.GetText(), pRecord->help.GetText());
	}
}

void CApp::Command_List(const Event_UserCommand& e, CDBConsole& reply) {
	// No path names the console's current node itself. The console reads
	// "/x" and ".x" with a one-letter name as the url "/" or "." followed by
	// the name: put them back together. "/ r" arrives the same way, so the
	// flag "r" after a lone "/" or "." is a flag unless it names a node.
	String path = CommandArg(e, 1);
	UI32 flagsAt = 2;
	if ((path == String("/") || path == String(".")) && e.args && e.args->GetCount() > 2 &&
		(*e.args)[2].type == TOKEN_USER_NAME) {
		String joined = path;
		joined.Append((*e.args)[2].text);
		if (!((*e.args)[2].text == String("r")) || e.node.ResolvePath(joined).IsValid()) {
			path = joined;
			flagsAt = 3;
		}
	}
	const DBRef node = path.IsEmpty() ? e.node : e.node.ResolvePath(path);
	if (!node.IsValid()) {
		reply.Printf("Invalid path '%s'\r\n", path.GetText());
		return;
	}
	SNodeDumpOptions options;
	options.bRecursive = ContainsChar(CommandArg(e, flagsAt), 'r');
	DumpNode(node, &reply, options);
	reply.Printf("%s", "\r\n");
}

void CApp::OnUserCommand(Event_UserCommand& e) {
	CDBConsole* pReply = e.console ? e.console : m_pConsole;
	switch (e.id) {
	case CMD_HELP:
		Command_Help(*pReply);
		break;
	case CMD_LIST:
		Command_List(e, *pReply);
		break;
	case CMD_SIM:
		RunSimConsoleCommand(*m_spSimulation, e, pReply);
		break;
	default:
		break;
	}
}

bool CApp::StartScratchCampaign(const char* settingsName) {
	DBRef root = m_spDatabase->GetRoot();
	root.RemoveChild("campaign_tmp");
	m_Campaign = root.GetOrCreateChild("campaign_tmp");
	m_Campaign.SetString("settings_name", settingsName ? settingsName : "");
	if (!m_spSimulation->Init(m_Campaign))
		return false;
	EnterWorldMap();
	return true;
}

// ---- the world map ------------------------------------------------------------------

namespace {
// The world map's stage: "data/exported/" holds the stages of the campaign.
const char* const kWorldMapStage = "Worldmap";
const char* const kWorldMapStagePath = "data/exported/Worldmap";
} // namespace

bool CApp::EnterWorldMap() {
	LeaveWorldMap();
	// The stage file makes the level node anew; an earlier one must not
	// lend it nodes the stage does not set.
	DBRef game = m_spDatabase->GetRoot().FindChild("game");
	if (game.IsValid())
		game.RemoveChild("mission");
	if (!m_spDatabase->Import(kWorldMapStagePath))
		return false;
	const DBRef level = m_spDatabase->GetRoot().FindChild("game").FindChild("mission");
	if (!level.IsValid())
		return false;
	level.SetString("mission_name", kWorldMapStage);
	TSmartPtr<CGameWorldMap> spWorldMap = MakeRef<CGameWorldMap>();
	if (!spWorldMap->Init(level))
		return false;
	m_spWorldMap = spWorldMap;
	m_spSimulation->OnWorldMapCreated(m_spWorldMap);
	return true;
}

void CApp::LeaveWorldMap() { m_spWorldMap.Release(); }

} // namespace vorn
