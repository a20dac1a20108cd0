/*
 * Connects a cutscene's console commands with the camera and the views shown over it.
 * OnCutsceneCommand records what is wanted in m_bLogoShown and m_iRequest, and UpdateState carries
 * it out later; create_campaign also does part of its work at once and leaves the start of the
 * simulation to UpdateState. The camera follows the scene node picked by SetCamera, and its
 * transform is copied before the views are handled.
 */
#include "game/ui/frontend/UIGameplayCutscene.h"

#include "engine/core/io/Log.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/Token.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/scene/SGCamera.h"
#include "game/sim/Simulation.h"
#include "game/ui/frontend/UICutsceneSkipper.h"
#include "game/ui/frontend/UISetupCampaignView.h"
#include "game/ui/frontend/UITitleLogo.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/world/GameWorld.h"

namespace vorn {

VORN_DEFINE_CLASS(CUIGameplayCutscene, CUIGameplay);

// Paired by index with s_aiCommandIds below: the constructor registers entry i of both together,
// so the two tables must keep the same order.
const char* const CUIGameplayCutscene::s_apszCommands[kCommandCount] = {
	"show_logo", "setup_campaign", "hide_logo_and_campaign", "create_campaign"};
const I32 CUIGameplayCutscene::s_aiCommandIds[kCommandCount] = {
	CUTSCENE_CMD_SHOW_LOGO, CUTSCENE_CMD_SETUP_CAMPAIGN, CUTSCENE_CMD_HIDE_LOGO_AND_CAMPAIGN, CUTSCENE_CMD_CREATE_CAMPAIGN};

namespace {

CDatabase* CutsceneDatabase() {
	CEngineGameApp* pApp = EngineApp();
	return pApp ? pApp->GetMainDatabase() : nullptr;
}

} // namespace

TSmartPtr<CUIGameplayCutscene> CUIGameplayCutscene::Create(IObject* pOwner, CGameWorld* pWorld) {
	return MakeRef<CUIGameplayCutscene>(pOwner, pWorld);
}

CUIGameplayCutscene::CUIGameplayCutscene(IObject* pOwner, CGameWorld* pWorld) : CUIGameplay(pWorld), m_pOwner(pOwner) {
	RefreshCameraLink();
	if (CDatabase* pDb = CutsceneDatabase())
		for (I32 i = 0; i < kCommandCount; ++i)
			pDb->RegisterCommand(s_aiCommandIds[i], s_apszCommands[i], "", m_CutsceneListener, this,
				&CUIGameplayCutscene::OnCutsceneCommand);
	m_LogoImage.SetFromName(String("LOGO_QUARRELHOUNDS"), SUIImage());
}

CUIGameplayCutscene::~CUIGameplayCutscene() {
	if (CDatabase* pDb = CutsceneDatabase())
		pDb->RemoveCommandListener(m_CutsceneListener);
	m_CameraNode.Reset();
}

void CUIGameplayCutscene::OnCutsceneCommand(Event_UserCommand& e) {
	switch (e.id) {
	case CUTSCENE_CMD_SHOW_LOGO:
		m_bLogoShown = true;
		break;
	case CUTSCENE_CMD_HIDE_LOGO_AND_CAMPAIGN:
		m_bLogoShown = false;
		// m_iRequest holds a single request, so a later command replaces one not yet served:
		// setup_campaign followed by this one before the next update never opens the view.
		m_iRequest = CUTSCENE_REQ_CLOSE_SETUP;
		break;
	case CUTSCENE_CMD_SETUP_CAMPAIGN:
		m_iRequest = CUTSCENE_REQ_SHOW_SETUP;
		break;
	case CUTSCENE_CMD_CREATE_CAMPAIGN:
		// Exactly the word, the id and the difficulty; anything else is a
		// line this command never makes.
		if (e.args && e.args->GetCount() == 3)
			CreateCampaign((*e.args)[1].text, (*e.args)[2].text);
		break;
	default:
		break;
	}
}

void CUIGameplayCutscene::CreateCampaign(const String& id, const String& difficulty) {
	IUIAppHost* pHost = GetUIAppHost();
	if (!pHost)
		return;
	// Success creates the campaign here but leaves its simulation to the request set below;
	// failure falls through to a console message and a resume.
	if (pHost->NewCampaign(id, difficulty)) {
		// The save keeps the id reduced to a file name's letters; the
		// profile names the campaign as the save does.
		pHost->GetProfile().SetString("current_campaign", String(pHost->GetCampaign().GetString("campaign_name", id)));
		m_iRequest = CUTSCENE_REQ_CREATED;
		return;
	}
	// Without a word the player lands back where they were and cannot tell
	// a taken name from a busy cloud.
	CEngineGameApp* pApp = EngineApp();
	if (ILog* pLog = pApp ? pApp->GetConsoleLog() : nullptr) {
		if (pHost->IsCloudBusy())
			pLog->Printf("create_campaign: the saves are still being copied to the cloud; no campaign is created\r\n");
		else
			pLog->Printf("create_campaign: a campaign named '%s' exists already; no campaign is created\r\n", id.GetText());
	}
	pHost->ResumeCampaign();
}

// The first argument is a dotted path such as "scene.rig.cam": each name is looked up from the
// node the previous one gave, beginning at the scene root. The result is 1 when the whole path is
// found; otherwise it is 0 and the node chosen before stays in use.
I32 CUIGameplayCutscene::SetCamera(const TArray<String>& args) {
	if (args.IsEmpty())
		return 0;
	const TArray<String> names = args[0].Split(".");
	CSGObject* pNode = GetWorld()->GetSceneRoot();
	if (names.IsEmpty())
		return 0;
	for (UI32 i = 0; i < names.GetCount() && pNode; ++i)
		pNode = SG::Find(pNode, names[i].GetText());
	if (!pNode)
		return 0;
	m_CameraNode = pNode;
	return 1;
}

// ---- the frame ----------------------------------------------------------------------

void CUIGameplayCutscene::UpdateCamera(Real dt) {
	CSGCamera* pCamera = GetWorld()->GetCurrentCamera();
	Matrix43 transform = Matrix43::Identity();
	if (CSGObject* pNode = m_CameraNode.Get())
		if (const CSpatial* pSpatial = pNode->GetSpatial())
			transform = pSpatial->GetWorldMatrix();
	pCamera->SetTransform(transform);
	CPlatform* pPlatform = Platform();
	const float aspect = pPlatform ? float(pPlatform->GetScreenAspect()) : 1.0f;
	// The height is fixed and the width follows the screen: an aspect of 1.5 shows 1.5 times
	// VIEW_HEIGHT across.
	pCamera->SetOrthographic(VIEW_HEIGHT * aspect, VIEW_HEIGHT, 0.1f, 1000.0f);
	pCamera->Update(dt);
	pCamera->Apply();
	SetCameraLink(pCamera);
	m_Camera = pCamera;
}

void CUIGameplayCutscene::UpdateState(Real dt) {
	CSGCamera* pCamera = GetWorld()->GetCurrentCamera();
	// UpdateCamera uses the current camera without a null check and relies on this one. While the
	// two cameras differ nothing below runs, and a pending request waits.
	if (!pCamera || GetCamera() != pCamera)
		return;
	UpdateCamera(dt);
	UIViewController* pRoot = &GetRoot();
	// Read before the requests are served, so the skipper is told to go one update after the setup
	// view is asked for. It has to go, as it lies above the other views and takes every touch,
	// which would leave the setup view unusable.
	const bool bSetupShown = pRoot->FindChild(String("setup_campaign_view")) != nullptr;
	ShowChildView<UICutsceneSkipper>(pRoot, String("skipper"), !bSetupShown, String("skip_to_cutscene_end"));
	ShowChildView<UITitleLogo>(pRoot, String("logo"), m_bLogoShown, String("wipe slow"));
	switch (m_iRequest) {
	case CUTSCENE_REQ_SHOW_SETUP:
		ShowChildView<UISetupCampaignView>(pRoot, String("setup_campaign_view"), true, String());
		m_iRequest = CUTSCENE_REQ_NONE;
		break;
	case CUTSCENE_REQ_CLOSE_SETUP: {
		IUIItem* pView = pRoot->FindChild(String("setup_campaign_view"));
		if (pView && IsKindOf(pView, &UISetupCampaignView::s_ClassDesc))
			static_cast<UISetupCampaignView*>(pView)->BeginClose(false);
		m_iRequest = CUTSCENE_REQ_NONE;
		break;
	}
	// Unlike the other two this request is not cleared, so a busy cloud just postpones the start
	// to a later update.
	case CUTSCENE_REQ_CREATED: {
		IUIAppHost* pHost = GetUIAppHost();
		// Once: the request stays while the state loads the next stage, and
		// a second start would bind the campaign again and ask for the
		// stage twice.
		if (!pHost || pHost->IsCloudBusy() || m_bStarted)
			break;
		m_bStarted = true;
		if (CSimulation* pSim = pHost->GetSimulation())
			pSim->Init(pHost->GetCampaign());
		pHost->ResumeCampaign();
		break;
	}
	default:
		break;
	}
}

} // namespace vorn
