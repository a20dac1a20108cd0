#include "game/app/App.h"

#include "engine/audio/AudioOutputs.h"
#include "engine/core/io/FileDevice.h"
#include "engine/platform/net/OnlineDevices.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/platform/UploadDevice.h"
#include "engine/db/DBExport.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ResourceManager.h"
#include "engine/world/WorldMessage.h"
#include "engine/world/sound/SoundActor.h"
#include "game/app/EngineKinds.h"
#include "game/app/GraphicsQuality.h"
#include "game/draw/DBGenbox.h"
#include "game/draw/FontSetup.h"
#include "game/draw/FrontEndBoxes.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/app/Profile.h"
#include "game/app/RegisterTypes.h"
#include "game/app/states/AppStateCredits.h"
#include "game/app/states/AppStateCutscene.h"
#include "game/app/states/AppStateInit.h"
#include "game/app/states/AppStateLoad.h"
#include "game/app/states/AppStateGame.h"
#include "game/app/states/AppStateTitle.h"
#include "game/sim/SimDisplayText.h"
#include "game/sim/SimLookup.h"
#include "game/sim/SimScenario.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/round/SimResources.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/style/UIStyles.h"
#include "game/world/render/AppRenderMaterial.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/collision/AppTriangle.h"
#include "game/world/scene/GameFog.h"
#include "game/world/character/CharacterMessages.h"
#include "game/world/objects/GameObject.h"
#include "game/world/scene/GameCuller.h"
#include "game/ui/view/UICurves.h"
#include "game/world/level/GameInstance.h"

#include <chrono>
#include <thread>

namespace vorn {

namespace {
CApp* s_pApp = nullptr;

// A gear row's icon counts where the interface can show it: the content
// keeps the gear pictures beside the atlas, as splash pictures.
bool ResolveAppGenbox(const String& name) { return HasUIPicture(name); }

} // namespace

const char* const CApp::kUploadAddressSetting = "upload_base_address";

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

CApp::CApp()
	: m_spImpl(MakeRef<SImpl>()), m_spDatabase(MakeDatabase()), m_pConsole(nullptr), m_spGlobalization(new CGlobalization()) {
	s_pApp = this;
	CGlobalization::Install(m_spGlobalization);
	m_pConsole = new CDBConsole(m_spDatabase, 1);
	m_pTelemetry = new CTelemetry();
	m_pAchievements = new CAchievement(*this);
	m_spAppSave = MakeRef<CAppSave>(m_spDatabase->GetRoot());
	m_spAppSave->SetLog(m_pConsole);
	m_spSplats = MakeRef<CGameSplatManager>();
	m_spSimulation = CSimulation::Create(m_pConsole);
	// Absolute paths of nodes (a place's "event_data") need a named root.
	m_spDatabase->GetRoot().Rename("SG");
	RegisterAppNodeTypes(*m_spDatabase);
	SetSimAppHost(this);
	SetScenarioHost(this);
	SetSimStationHost(this);
	SetUIAppHost(this);
	SetGameWorldAppHost(this);
	SetFlowAppHost(this);
	// Development builds run from a writable folder and get the dump there;
	// a read-only bundle takes nothing.
	m_spDatabase->WriteTemplates("data/db/templates.inl");
}

CApp::~CApp() {
	m_spDatabase->RemoveCommandListener(m_UserCommandListener);
	if (GetSimAppHost() == this)
		SetSimAppHost(nullptr);
	if (GetScenarioHost() == this)
		SetScenarioHost(nullptr);
	if (GetSimStationHost() == this)
		SetSimStationHost(nullptr);
	if (GetUIAppHost() == this)
		SetUIAppHost(nullptr);
	if (GetGameWorldAppHost() == this)
		SetGameWorldAppHost(nullptr);
	if (GetFlowAppHost() == this)
		SetFlowAppHost(nullptr);
	if (GetDBBoxResolver() == &m_BoxResolver)
		SetDBBoxResolver(nullptr);
	SetSimGenboxResolver(nullptr);
	LeaveWorldMap();
	if (CLocaleManager::Get() == &m_spImpl->m_Locale)
		CLocaleManager::Install(nullptr);
	// The states leave and go while the database they work on still lives.
	m_spImpl.Release();
	// The render device goes after the application: its targets first.
	ReleaseScaledRendering();
	m_spSimulation.Release();
	m_spAppSave.Release();
	delete m_pTelemetry;
	m_pTelemetry = nullptr;
	delete m_pAchievements;
	m_pAchievements = nullptr;
	if (CFileDevice* pDevice = Platform() ? Platform()->GetFileDevice() : nullptr; pDevice && pDevice->GetLog() == m_pConsole)
		pDevice->SetLog(nullptr);
	delete m_pConsole;
	m_pConsole = nullptr;
	if (CGlobalization::Get() == m_spGlobalization)
		CGlobalization::Install(nullptr);
	if (CShaderFactory::Get() == m_pShaderFactory)
		CShaderFactory::ResetActive();
	delete m_pShaderFactory;
	m_pShaderFactory = nullptr;
	m_spSplats.Release();
	m_spDatabase.Release();
	if (s_pApp == this)
		s_pApp = nullptr;
}

CDatabase* CApp::GetDatabase(const char*) { return m_spDatabase; }

DBRef CApp::GetCampaign() const {
	return m_spAppSave && m_spAppSave->HasCampaign() ? m_spAppSave->GetCampaign() : DBRef();
}

void CApp::GetSaveSlots(TArray<SSaveSlotInfo>& out) {
	out.RemoveAll();
	if (m_spAppSave)
		m_spAppSave->GetSaveSlots(out);
}

StringW CApp::GetCampaignTitle(const String& id) const {
	return m_spAppSave ? m_spAppSave->GetCampaignTitle(id) : StringW(u"<INVALID NAME>");
}

DBRef CApp::GetScenarioNode() { return m_spAppSave->GetCampaign().GetOrCreateChild("scenario"); }

IScenarioCampaignOperative* CApp::FindCampaignOperative(const String& name) {
	CSimStation* pBarracks = m_spSimulation && !name.IsEmpty() ? m_spSimulation->GetBarracksStation() : nullptr;
	return pBarracks ? pBarracks->FindOperative(name.GetText()) : nullptr;
}

DBConstRef CApp::GetRewardBalance(UI32 severity) {
	return m_spSimulation ? m_spSimulation->GetRewardBalance(severity) : DBConstRef();
}

void CApp::ReadResources(const DBConstRef& node, const DBConstRef& row, I32 out[4]) {
	const TSimResources<DBConstRef> amounts(node, row);
	out[0] = amounts.GetBiologicalSamples();
	out[1] = amounts.GetResearchDocuments();
	out[2] = amounts.GetExperimentalTechnology();
	out[3] = amounts.GetFunds();
}

DBRef CApp::MakeTitleDescriptionRef(const String& name) { return vorn::MakeTitleDescriptionRef(name.GetText()); }

bool CApp::IsHeadless() const {
	CPlatform* pPlatform = Platform();
	return pPlatform && pPlatform->IsHeadless();
}

bool CApp::HasSavedCampaign() const {
	return m_spAppSave && !m_spAppSave->GetCampaign().GetString("campaign_name", EmptyString()).IsEmpty();
}

I32 CApp::SaveGame() {
	++m_uiSaveRequests;
	if (!m_spAppSave || (IsHeadless() && !m_bConsoleSession))
		return 0;
	TStateMachine<CAppState>& machine = m_spImpl->m_Machine;
	// Nothing is written while the game is still starting.
	if (machine.IsCurrent("INIT"))
		return 0;
	m_spAppSave->SaveProfile();
	if (machine.IsCurrent("TITLE") || !m_spAppSave->HasCampaign() || !m_spSimulation->HasCampaign())
		return 0;
	if (CPlatform* pPlatform = Platform()) {
		Event_PreSave e;
		pPlatform->m_evPreSave.Raise(e);
	}
	const DBRef campaign = m_spAppSave->GetCampaign();
	campaign.SetUI64("campaign_progress", m_spSimulation->GetCampaignProgress());
	campaign.SetString("meta_info", m_spSimulation->GetMetaInfo());
	return m_spAppSave->SaveCampaign() ? 1 : 0;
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

DBRef CApp::GetCurrentGameNode() const {
	return m_spDatabase->GetRoot().GetOrCreateChild("game").GetOrCreateChild("current");
}

void CApp::GoToStage(const String& name) {
	// A stage being loaded is not replaced by another one.
	if (m_spImpl->m_Machine.IsCurrent("LOAD"))
		return;
	const String stage = TrimSpaces(name);
	if (!IsStageNameAllowed("GoToStage", stage))
		return;
	const DBRef current = GetCurrentGameNode();
	current.SetString("stage_path", "data/exported/");
	current.SetBool("is_titlescreen", false);
	current.SetBool("is_cutscene", false);
	current.SetString("go_after_cutscene", "");
	current.SetString("tmp_home_cutscene", "");
	current.SetString("world", stage);
	StartStageLoad();
}

void CApp::PlayCutscene(const String& name, bool bTitleScreen) {
	const String cutscene = TrimSpaces(name);
	if (!IsStageNameAllowed("PlayCutscene", cutscene))
		return;
	const DBRef current = GetCurrentGameNode();
	current.SetString("stage_path", "data/cutscenes/");
	current.SetBool("is_cutscene", true);
	current.SetBool("is_titlescreen", bTitleScreen);
	current.SetString("world", cutscene);
	StartStageLoad();
}

void CApp::ExitToTitle() { PlayCutscene(String("cutscene_title"), true); }

void CApp::DrawBlurPanel(CDrawBase& batch, const Rect& rect, I32 iStrength, const Color4& tint, const Color4& flat) {
	vorn::DrawBlurPanel(batch, rect, iStrength, tint, flat);
}

void CApp::DrawBackdropPanel(CDrawBase& batch, const Rect& rect, I32 iStrength, const Color4& tint, const Color4& flat) {
	vorn::DrawBlurPanel(batch, rect, iStrength, tint, flat, true);
}

bool CApp::SkipSceneUnderBackdrop(const CDrawBase& batch, const Rect& rect, I32 iStrength) {
	return vorn::SkipSceneUnderBackdrop(batch, rect, iStrength);
}

void CApp::StartStageLoad() {
	TStateMachine<CAppState>& machine = m_spImpl->m_Machine;
	if (!machine.IsCurrent("LOAD"))
		machine.SetState("LOAD", 0);
	m_pTelemetry->StageStarted(m_spDatabase->GetRoot());
}

void CApp::ResumeCampaign() {
	if (GetCampaign().GetString("campaign_name", EmptyString()).IsEmpty()) {
		ExitToTitle();
		return;
	}
	CSimulation* pSim = m_spSimulation;
	switch (pSim->GetState()) {
	case SIMSTATE_INTRO:
		PlayCutscene(String("Cutscene_Intro"), false);
		break;
	case SIMSTATE_BASECAMP:
	case SIMSTATE_EVACUATED:
		GoToStage(String("Basecamp"));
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
		break;
	}
}

bool CApp::LoadStage(const String& name, bool bLoadResources) {
	const DBRef game = m_spDatabase->GetRoot().FindChild("game");
	if (game.IsValid())
		game.RemoveChild("mission");
	if (!ImportStage(name))
		return false;
	const DBRef mission = m_spDatabase->GetRoot().FindChild("game").FindChild("mission");
	const bool bEmpty = name.StartsWith("_Empty", true);
	mission.SetString("mission_name", bEmpty ? String("[NO NAME]") : name);
	if (bLoadResources)
		mission.LoadResources(GetResourceLoader(), 0);
	return true;
}

bool CApp::ImportStage(const String& name) {
	const String stage = TrimSpaces(name);
	// Stage names come from scripts and content and become file paths.
	if (!IsStageNameAllowed("ImportStage", stage))
		return false;
	const String fallback("data/missions/");
	String path = GetCurrentGameNode().GetString("stage_path", fallback);
	path.Append(stage);
	// Instances the stage's files change stop counting as generated; the
	// generate switch stays as it is (off in the game).
	SetInstanceSwitches(GetGenerateSwitch(), true);
	const bool bImported = m_spDatabase->Import(path.GetText()) != 0;
	SetInstanceSwitches(GetGenerateSwitch(), false);
	if (!bImported)
		ResumeCampaign();
	return bImported;
}

DBRef CApp::GetProfile() { return DBRef(vorn::GetProfile(*m_spAppSave)); }

DBRef CApp::GetProfileSettings() { return vorn::GetProfile(*m_spAppSave)->GetSettings(); }

I32 CApp::GetGfxDetailLevel() { return vorn::GetGfxDetailLevel(); }

DBRef CApp::GetCampaignUI() {
	return m_spSimulation && m_spSimulation->HasCampaign() ? m_spSimulation->GetUINode() : DBRef();
}

Real CApp::EaseInOut1(Real s) { return GetCurveEaseInOut1()->Evaluate(s); }

Color4 CApp::GetUIColor(const char* pszName) { return vorn::GetUIColor(pszName); }

SGenbox* CApp::GetTimeLimitIcon(I32 rounds) { return vorn::GetTimeLimitIcon(rounds).GetBox(); }

bool CApp::DrawUIImage(CDrawBase& draw, const String& name, const Vec2f& at, float fScale) {
	const SUIImage image(name);
	if (!image.IsValid())
		return false;
	const float fPrevious = draw.m_fDrawScale;
	draw.m_fDrawScale = fScale;
	image.Draw(&draw, at, DRAW_SCALE, 0);
	draw.m_fDrawScale = fPrevious;
	return true;
}

void CApp::SetGfxDetailLevel(I32 level) { vorn::SetGfxDetailLevel(level); }

Real CApp::Get3DRenderScale() { return vorn::Get3DRenderScale(); }

bool CApp::IsGfxEffectSwitchEnabled() { return vorn::IsGfxEffectSwitchEnabled(); }

void CApp::CompositeToScaledTarget(IRenderTarget* pSource, CShader* pShader, const SSGRenderContext* pInputs) {
	vorn::CompositeToScaledTarget(pSource, pShader, pInputs);
}

bool CApp::ApplyProfileSettings() {
	if (!m_spAppSave)
		return false;
	vorn::GetProfile(*m_spAppSave)->ApplySettings(GetAudioManager(), m_spDatabase);
	return true;
}

void CApp::ReportAchievement(const char* name) { m_pAchievements->Award(name); }

I32 CApp::MountArchives(CFileDevice* pDevice, CPlatform*, SPlatformSettings&) {
	if (!pDevice)
		return 1;
	// A damaged archive entry is named where the mount failures are.
	pDevice->SetLog(m_pConsole);
	for (const char* pszName : s_apszArchives) {
		if (pDevice->Exists(pszName, 0) && !pDevice->Mount(pszName, 0))
			m_pConsole->Printf("MountArchives: '%s' is not a valid archive\r\n", pszName);
	}
	return 1;
}

bool CApp::OnInit() {
	CPlatform* pPlatform = Platform();
	m_pTelemetry->Init();
	// The fonts are filled by the start-up state once the plates are loaded.
	m_spFonts = MakeRef<CAppFonts>();
	m_spGenboxes = new CGenboxCollection();
	SetDefaultGenboxCollection(m_spGenboxes);
	m_BoxResolver = CGenboxResolver(m_spGenboxes);
	SetDBBoxResolver(&m_BoxResolver);
	// The operatives' stat sums take a gear row's icon only when it names a
	// picture: without the question every icon of the sums stays empty.
	SetSimGenboxResolver(&ResolveAppGenbox);
	// The two 2D and three 3D batchers over the application's fonts and
	// boxes; what the third 3D one draws is hidden by the scene in front of
	// it but hides nothing drawn after it.
	for (TSmartPtr<CDraw2D>& spDraw : m_aspDraw2D) {
		spDraw = new CDraw2D();
		spDraw->Init(m_spFonts, m_spGenboxes, false);
	}
	for (TSmartPtr<CDraw3D>& spDraw : m_aspDraw3D) {
		spDraw = new CDraw3D(4096);
		spDraw->Init(m_spFonts, m_spGenboxes, false);
	}
	m_aspDraw3D[2]->SetDepthMode(true, false, false);
	if (CCloudDevice* pCloud = pPlatform ? pPlatform->GetCloudDevice() : nullptr)
		pCloud->Init();
	ConfigureUploads();
	m_bCompiledDatabase = m_spDatabase->Import("db") != 0;
	if (!m_bCompiledDatabase) {
		CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
		m_bDamagedDatabase = pDevice && pDevice->Exists(kCompiledDatabase, 0);
	}
	m_spDatabase->Import("data/db/ios");
	m_spDatabase->LinkLibraries(m_spDatabase->GetRoot());
	// All of "/game.ui" (the styles, colours, options and popups the steps
	// below read) comes from the interface's own source.
	ReloadUIStyles();
	m_pShaderFactory = new CAppShaderFactory(m_spDatabase);
	CShaderFactory::SetActive(m_pShaderFactory);
	LoadOutlineColors(m_spDatabase->GetRoot().ResolvePath("/game.outlines"));
	m_aspDraw2D[0]->SetShaderParams(m_spDatabase->GetRoot().ResolvePath("/game.draw2d_shaderparam"));
	InitTexturePaths();
	// The audio manager's companions, and the world's sounds that follow
	// objects.
	InstallWorldSounds();
	// The world's classes, then the game's objects, in the factories every
	// world reads its objects and messages from.
	RegisterWorldClasses(m_spDatabase);
	RegisterGameObjects(m_spDatabase);
	RegisterGameFogObject(m_spDatabase);
	CGameCharacter::Register(m_spDatabase);
	RegisterEntityNotifications(m_spDatabase);
	// Scene streams may hold the game's materials and collision triangles,
	// and a level's scene may have the game's culler as its root.
	if (CResourceManager* pResources = GetResourceManager()) {
		pResources->GetObjectFactory().Register(&CAppRenderMaterialArray::s_Creator);
		pResources->GetObjectFactory().Register(&AppCollision::CAppTriangleArray::s_Creator);
		pResources->GetObjectFactory().Register(&CGameCuller::s_Creator);
	}
	CreateStates();
	RegisterCommands();
	InitLanguages();
	PreparePopups();
	if (pPlatform) {
		m_UpdateListener.Subscribe(pPlatform->m_evUpdate, this, &CApp::OnUpdate);
		m_RenderListener.Subscribe(pPlatform->m_evRender, this, &CApp::OnRender);
		m_ExitListener.Subscribe(pPlatform->m_evExit, this, &CApp::OnExitEvent);
		if (CLeaderboards* pLeaderboards = pPlatform->GetLeaderboards())
			m_LeaderboardLoginListener.Subscribe(pLeaderboards->m_evUserLogin, this, &CApp::OnLeaderboardUserLogin);
	}
	const DBRef game = m_spDatabase->GetRoot().FindChild("game");
	m_spSplats->Setup(game.FindChild("splat"));
	SetupAudioOutputs(game.FindChild("audio").FindChild("outputs"), 12);
	// No state is current yet: INIT is entered at once, before the first frame.
	m_spImpl->m_Machine.SetState("INIT", 0);
	return true;
}

void CApp::InitTexturePaths() {
	CResourceManager* pResources = GetResourceManager();
	if (!pResources)
		return;
	// Each child's "path", in child order.
	const DBRef paths = m_spDatabase->GetRoot().FindChild("texture_paths");
	const String none;
	for (I32 i = 0; i < paths.GetChildCount(); ++i) {
		const String& path = paths.GetChild(i).GetString("path", none);
		if (!path.IsEmpty())
			pResources->GetTextureManager()->AddTexturePath(path.GetText());
	}
}

bool CApp::BindFrontEndBoxes() { return BindUIAtlasHandles(GetDraw2D(0)); }

bool CApp::BindEffectBoxes() { return BindFXAtlasBoxes(m_spGenboxes); }

TSmartPtr<CDraw2D> CApp::CreateDraw2D(I32 iMode, I32 iQuads) {
	TSmartPtr<CDraw2D> spDraw(new CDraw2D(UI32(iQuads > 0 ? iQuads : 1), iMode == 1));
	spDraw->Init(m_spFonts, m_spGenboxes, false);
	spDraw->SetWindowView(false);
	spDraw->SetShaderParams(m_spDatabase->GetRoot().GetOrCreateChild("game").GetOrCreateChild("draw2d_shaderparam"));
	return spDraw;
}

void CApp::LoadFonts() { LoadGameFonts(m_spFonts, m_spDatabase->GetRoot().ResolvePath("/game.fonts"), m_spGenboxes); }

void CApp::PreparePopups() {
	// A service with its own wording of these messages names it by a suffix
	// of the message key.
	CPlatform* pPlatform = Platform();
	CLeaderboards* pLeaderboards = pPlatform ? pPlatform->GetLeaderboards() : nullptr;
	const String suffix = pLeaderboards ? pLeaderboards->GetTextKeySuffix() : String();
	if (suffix.IsEmpty())
		return;
	static const char* const s_apszPopups[] = {"/game.ui.popup_achievement_unavailable",
		"/game.ui.popup_leaderboards_unavailable", "/game.ui.social_signin_fail", "/game.ui.social_signed_out"};
	const DBRef root = m_spDatabase->GetRoot();
	for (const char* pszPopup : s_apszPopups) {
		const DBRef popup = root.ResolvePath(pszPopup);
		if (!popup.IsValid())
			continue;
		String key = popup.GetString("message", EmptyString());
		key.Append(suffix);
		if (m_spImpl->m_Locale.HasString(key))
			popup.SetString("message", key);
	}
}

void CApp::CreateStates() {
	TStateMachine<CAppState>& machine = m_spImpl->m_Machine;
	machine.AddState(new CAppStateInit(this));
	machine.AddState(new CAppStateTitle(this));
	machine.AddState(new CAppStateLoad(this));
	machine.AddState(new CAppStateCutscene(this));
	machine.AddState(new CAppStateCredits(this));
	machine.AddState(new CAppStateBaseCamp(this));
	machine.AddState(new CAppStateWorldMap(this));
	machine.AddState(new CAppStateScenario(this));
}

void CApp::ConfigureUploads() {
	// The development upload endpoint is the player's setting, not a built-in
	// address: without one nothing is uploaded, and the device refuses an
	// address it would not send to.
	CPlatform* pPlatform = Platform();
	CUploadDevice* pUpload = pPlatform ? pPlatform->GetUploadDevice() : nullptr;
	CMemoryStream stream;
	if (!pUpload || !pPlatform->ReadUserSetting(String(kUploadAddressSetting), stream))
		return;
	String address;
	address.Assign(reinterpret_cast<const char*>(stream.GetData()), I32(stream.GetSize()));
	pUpload->Configure(address);
}

void CApp::InitLanguages() {
	CLocaleManager& locale = m_spImpl->m_Locale;
	CLocaleManager::Install(&locale);
	const DBRef root = m_spDatabase->GetRoot();
	const DBRef languages = root.ResolvePath("/platform.language");
	locale.Init(languages, root.ResolvePath("/game.lexicon"));
	locale.SetLanguage(String(GetDefaultLanguage()), false);
	locale.SetFallbackLanguage(String(GetDefaultLanguage()));
	// One entry of the language options per listed language; an entry that
	// exists keeps everything but its "en" texts.
	const DBRef options = root.ResolvePath("/game.ui.options.language");
	if (!options.IsValid())
		return;
	for (UI32 i = 0; i < locale.GetLanguageCount(); ++i) {
		const String& id = locale.GetLanguageID(i);
		DBRef entry = options.FindChild(id);
		if (!entry.IsValid())
			entry = options.CreateFromTemplate("/game.ui.options.language_entry_def", id.GetText());
		if (!entry.IsValid())
			continue;
		const DBRef texts = entry.GetOrCreateChild("en");
		texts.SetString("title", id);
		texts.SetStringW("description", locale.GetLanguageName(i));
		texts.SetString("icon", languages.FindChild(id).GetString("box", EmptyString()));
	}
}

void CApp::ChooseStartLanguage() {
	CLocaleManager& locale = m_spImpl->m_Locale;
	String fallback("en");
	String system;
	if (CPlatform* pPlatform = Platform())
		if (pPlatform->GetSystemLanguage(system) && !system.IsEmpty())
			fallback = system;
	const DBRef settings = GetProfileSettings();
	const String stored = settings.GetString("language", EmptyString());
	if (!stored.IsEmpty()) {
		// A language that cannot be set is not written over the player's choice.
		if (!locale.SetLanguage(stored, false))
			locale.SetLanguage(fallback, false);
		return;
	}
	if (locale.SetLanguage(fallback, false) && settings.IsValid())
		settings.SetString("language", fallback);
}

bool CApp::StartCampaign(const char* settingsName) {
	// The console has one campaign: the earlier one's pair goes first, so
	// that neither of its files outranks the new campaign's first saves.
	m_spAppSave->DeleteCampaign(kConsoleCampaign);
	// The save manager takes no new campaign while the cloud deletes the
	// earlier one's copies.
	WaitForCloud();
	if (!m_spAppSave->NewCampaign(kConsoleCampaign, String(settingsName ? settingsName : "")))
		return false;
	if (!m_spSimulation->Init(m_spAppSave->GetCampaign()))
		return false;
	EnterWorldMap();
	return true;
}

bool CApp::ResumeSavedCampaign(const char* name) {
	if (!m_spAppSave->LoadCampaign(name))
		return false;
	// A cloud copy put in the campaign's place after the simulation was bound
	// would leave the simulation playing a node no save writes again.
	if (!WaitForCloud() && m_spAppSave->GetCloudRead().m_bActive) {
		const bool bLocalLoaded = m_spAppSave->GetCloudRead().m_bLocalLoaded;
		m_spAppSave->ResetCloudRead(); // a late answer is ignored
		if (!bLocalLoaded)
			return false;
	}
	return m_spAppSave->HasCampaign() && m_spSimulation->Init(m_spAppSave->GetCampaign());
}

bool CApp::WaitForCloud() {
	CPlatform* pPlatform = Platform();
	CCloudDevice* pCloud = pPlatform ? pPlatform->GetCloudDevice() : nullptr;
	// A cloud copy queued behind the work in hand goes out as the gate opens.
	for (int wait = 0; pCloud && (m_spAppSave->IsCloudBusy() || m_spAppSave->HasQueuedCloudCopy()) && wait < 5000;
		 ++wait) {
		pCloud->DeliverEvents();
		m_spAppSave->SendQueuedCloudCopy();
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return !m_spAppSave->IsCloudBusy();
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
