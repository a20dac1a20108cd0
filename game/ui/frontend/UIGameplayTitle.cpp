/*
 * Turns the title's console commands into one pending request, m_iRequest, and carries it out from
 * the frame update. The change log and the achievements are the exceptions: they open straight
 * from OnTitleCommand. Each UpdateState places the camera, the top bar and the logo before it
 * looks at the request. Continue may keep its request over several frames, then ends in the fade
 * home, the explore question or the title menu.
 */
#include "game/ui/frontend/UIGameplayTitle.h"

#include "engine/db/console/CommandLine.h"
#include "engine/db/console/Token.h"
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SGCamera.h"
#include "game/sim/Simulation.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/frontend/UIChangelogView.h"
#include "game/ui/frontend/UISaveSlotView.h"
#include "game/ui/frontend/UITitleLogo.h"
#include "game/ui/frontend/UITitleView.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/view/UITransitions.h"
#include "game/world/GameWorld.h"

namespace vorn {

VORN_DEFINE_CLASS(CUIGameplayTitle, CUIGameplay);

// The index is the id each name is registered with, so the order has to match ETitleCommand.
const char* const CUIGameplayTitle::s_apszCommands[kCommandCount] = {
	"load_campaign", "setup_campaign", "show_title", "show_save_slots", "show_changelog", "show_achievement"};

namespace {

CDatabase* TitleDatabase() {
	CEngineGameApp* pApp = EngineApp();
	return pApp ? pApp->GetMainDatabase() : nullptr;
}

void RunTitleLine(const String& line) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line.GetText());
}

constexpr I32 kTitleMaxDifficulty = 32;

} // namespace

// One character outside the set rejects the whole text instead of being stripped: "hard_2" comes
// back unchanged, "hard 2" becomes "easy" because of the space.
String SanitiseDifficulty(const String& text) {
	if (text.IsEmpty() || text.GetLength() > kTitleMaxDifficulty)
		return String("easy");
	for (I32 i = 0; i < text.GetLength(); ++i) {
		const char c = text[i];
		const bool bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
		if (!bPlain)
			return String("easy");
	}
	return text;
}

CUIGameplayTitle::CUIGameplayTitle(CGameWorld* pWorld) : CUIGameplay(pWorld) {
	if (CDatabase* pDb = TitleDatabase())
		for (I32 i = 0; i < kCommandCount; ++i)
			pDb->RegisterCommand(i, s_apszCommands[i], i == TITLE_CMD_SHOW_ACHIEVEMENT ? "show_achievement" : "",
				m_TitleListener, this, &CUIGameplayTitle::OnTitleCommand);
}

CUIGameplayTitle::~CUIGameplayTitle() {
	if (CDatabase* pDb = TitleDatabase())
		pDb->RemoveCommandListener(m_TitleListener);
}

void CUIGameplayTitle::OnTitleCommand(Event_UserCommand& e) {
	// The command's own token counts too, so an argument is present only from a count of 2.
	const UI32 count = e.args ? e.args->GetCount() : 0;
	// Token 1, unchanged: ids arrive quoted and are never read as lines.
	const String argument = count > 1 ? (*e.args)[1].text : String();
	IUIAppHost* pHost = GetUIAppHost();
	switch (e.id) {
	case TITLE_CMD_LOAD_CAMPAIGN:
		// A load is refused while any request is pending, so a second one cannot replace the
		// campaign a waiting continue is about to bind. The other requests simply overwrite the
		// pending one.
		if (count < 2 || argument.IsEmpty() || m_iRequest != TITLE_REQ_NONE || !pHost)
			return;
		if (pHost->LoadCampaign(argument.GetText())) {
			// Recorded only after the load succeeded; a failed load leaves the profile alone and
			// offers the save slots.
			pHost->GetProfile().SetString("current_campaign", argument);
			m_iRequest = TITLE_REQ_CONTINUE;
		} else {
			m_iRequest = TITLE_REQ_SHOW_SAVE_SLOTS;
		}
		break;
	case TITLE_CMD_SETUP_CAMPAIGN:
		if (CDatabase* pDb = TitleDatabase())
			pDb->GetRoot().GetOrCreateChild("ui_temp").SetString("campaign_mode", SanitiseDifficulty(argument));
		m_iRequest = TITLE_REQ_NEW_CAMPAIGN;
		break;
	case TITLE_CMD_SHOW_TITLE:
		m_iRequest = TITLE_REQ_SHOW_TITLE;
		break;
	case TITLE_CMD_SHOW_SAVE_SLOTS:
		m_iRequest = TITLE_REQ_SHOW_SAVE_SLOTS;
		m_SaveSlotArgument = argument;
		break;
	case TITLE_CMD_SHOW_CHANGELOG:
		ShowChildView<UIChangelogView>(&GetRoot(), String("changelog_view"), true, String());
		break;
	case TITLE_CMD_SHOW_ACHIEVEMENT:
		if (pHost)
			pHost->ShowAchievementsUI();
		break;
	default:
		break;
	}
}

// ---- the frame ----------------------------------------------------------------------

void CUIGameplayTitle::UpdateState(Real dt) {
	UpdateCamera(dt);
	if (UITopBar* pTopBar = ShowTopBar()) {
		pTopBar->SetMode(4);
		GetRoot().BringChildToFront(pTopBar);
	}
	// Runs after ShowTopBar, because the logo's position is read from the bar's bottom edge.
	UpdateLogo();
	switch (m_iRequest) {
	case TITLE_REQ_SHOW_TITLE:
		ShowChildView<UITitleView>(&GetRoot(), String("title_view"), true, String());
		m_iRequest = TITLE_REQ_NONE;
		break;
	case TITLE_REQ_SHOW_SAVE_SLOTS: {
		// The argument is taken and the request cleared before the view is built, so a request
		// made during the build is not wiped afterwards.
		const String argument = m_SaveSlotArgument;
		m_SaveSlotArgument.Clear();
		m_iRequest = TITLE_REQ_NONE;
		ShowChildView<UISaveSlotView>(&GetRoot(), String("save_slot_view"), true, argument);
		break;
	}
	case TITLE_REQ_NEW_CAMPAIGN:
		m_iRequest = TITLE_REQ_NONE;
		if (IUIAppHost* pHost = GetUIAppHost())
			pHost->PlayCutscene(String("Cutscene_Intro"), false);
		break;
	case TITLE_REQ_ASK_EXPLORE:
		m_iRequest = TITLE_REQ_NONE;
		AskExplore();
		break;
	// Not cleared here: Continue sets the next request itself, or leaves this one to try again
	// next frame.
	case TITLE_REQ_CONTINUE:
		Continue();
		break;
	default:
		break;
	}
}

// Copies the world matrix of "Ortho" into the current camera each frame; if either is missing, the
// camera is left as it was.
void CUIGameplayTitle::UpdateCamera(Real dt) {
	CGameWorld* pWorld = GetWorld();
	CSGObject* pOrtho = SG::Find(pWorld->GetSceneRoot(), "Ortho");
	CSGCamera* pCamera = pWorld->GetCurrentCamera();
	if (!pOrtho || !pCamera)
		return;
	const CSpatial* pSpatial = pOrtho->GetSpatial();
	pCamera->SetTransform(pSpatial ? pSpatial->GetWorldMatrix() : Matrix43::Identity());
	CPlatform* pPlatform = Platform();
	const float aspect = pPlatform ? pPlatform->GetScreenAspect() : 1.0f;
	pCamera->SetPerspective(aspect, 35.0f, 0.1f, 50.0f);
	pCamera->SetVerticalFieldOfView(0.0f);
	pCamera->Update(dt);
	pCamera->Apply();
}

void CUIGameplayTitle::UpdateLogo() {
	UITitleLogo* pLogo = ShowChildView<UITitleLogo>(&GetRoot(), String("logo"), true, String());
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	if (!pLogo || !pDraw)
		return;
	Rect frame = pDraw->GetScreenRect();
	frame.x = 0.0f;
	frame.y = 0.0f;
	// Moves the rectangle down without shortening it: a bar bottom of 100 gives y 64 with the
	// screen's full height.
	if (UITopBar* pTopBar = GetTopBar())
		frame.y = 0.64f * pTopBar->GetBottom();
	pLogo->SetRect(frame);
}

void CUIGameplayTitle::Continue() {
	IUIAppHost* pHost = GetUIAppHost();
	if (!pHost) {
		m_iRequest = TITLE_REQ_SHOW_TITLE;
		return;
	}
	// The load may have started a read of the cloud copy.
	if (pHost->IsCloudBusy())
		return;
	CSimulation* pSim = pHost->GetSimulation();
	if (!pHost->HasCampaign() || !pSim || !pSim->Init(pHost->GetCampaign())) {
		m_iRequest = TITLE_REQ_SHOW_TITLE;
		return;
	}
	if (pSim->GetState() == SIMSTATE_OUTRO) {
		m_iRequest = TITLE_REQ_ASK_EXPLORE;
		return;
	}
	TransitionTo(String(), &GetTransitionFade()->Set(Color4(1.0f, 0.0f, 0.0f, 0.0f), 3.0f), String("go_home"));
	// Cleared so that the transition is started once and not again every frame.
	m_iRequest = TITLE_REQ_NONE;
}

// After title and message come the two commands, then their labels in the same order. Only the
// message is looked up here; the other texts go as keys.
void CUIGameplayTitle::AskExplore() {
	SCommandLine line("popup_yes_no");
	line.AddQuoted("ui_explore_mode");
	line.AddQuotedW(SLocString("ui_explore_mode_msg").GetText());
	line.AddQuoted("sim explore;go_home");
	line.AddQuoted("go_home");
	line.AddQuoted("ui_explore_mode");
	line.AddQuoted("ui_watch_outro");
	RunTitleLine(line);
}

// An open popup swallows the request, so repeated exits do not stack questions.
I32 CUIGameplayTitle::OnExitRequested() {
	if (GetRoot().CountChildViews(UI_VIEW_POPUP) > 0)
		return 1;
	SCommandLine line("popup_yes_no");
	line.AddQuoted("ui_exit_game_title");
	line.AddQuotedW(SLocString("ui_exit_game_msg").GetText());
	line.AddQuoted("quit_nice");
	line.AddQuoted("");
	line.AddQuoted("ui_yes");
	line.AddQuoted("ui_no");
	RunTitleLine(line);
	return 1;
}

} // namespace vorn
