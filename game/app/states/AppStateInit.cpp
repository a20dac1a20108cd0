#include "game/app/states/AppStateInit.h"

#include "engine/core/math/Math.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/platform/net/OnlineDevices.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/world/particles/ParticleManager.h"
#include "game/draw/LoadingScreen.h"
#include "game/app/App.h"

namespace vorn {

VORN_DEFINE_CLASS(CAppStateInit, CAppState);

namespace {

// The application's loader without its texture source: a plate read through
// it keeps its boxes (their sizes are the plate file's own), which the fonts
// and the screens' layout read, but decodes and uploads no atlas texture.
class CBoxesOnlyLoader : public IDBObjectLoader {
public:
	explicit CBoxesOnlyLoader(IDBObjectLoader* pLoader) : m_pLoader(pLoader) {}
	TSmartPtr<CRefObject> LoadObject(const char* path) override {
		return m_pLoader ? m_pLoader->LoadObject(path) : TSmartPtr<CRefObject>();
	}
	IDBTextureSource* GetTextureSource() const override { return nullptr; }

private:
	IDBObjectLoader* m_pLoader;
};

} // namespace

CAppStateInit::CAppStateInit(CApp* pApp) : CAppState("INIT", pApp) {}

CAppStateInit::~CAppStateInit() { m_aItems.RemoveAll(); }

void CAppStateInit::OnEnter(CAppState* pPrevious) {
	(void)pPrevious;
	if (CPlatform* pPlatform = Platform())
		pPlatform->SetLoadingContext("INIT");
}

Real CAppStateInit::GetProgress() const {
	if (m_aItems.GetCount() == 0)
		return 0.0f;
	return Clamp01(Real(m_nNextItem) / Real(m_aItems.GetCount()));
}

void CAppStateInit::OnEvent(Event_Update& e) {
	(void)e;
	CApp* pApp = GetApp();
	if (m_bWaitForRender && !pApp->IsHeadless())
		return;
	m_bWaitForRender = true;
	UI32 budget = RunStep();
	// A console session draws nothing it could show: its plates (the fonts'
	// pages and the loading screen's) come without their atlas textures.
	CBoxesOnlyLoader boxesOnly(pApp->GetResourceLoader());
	while (budget > 0 && m_nNextItem < m_aItems.GetCount()) {
		const bool bPlate = m_nNextItem < m_nPlateItems;
		const DBRef& item = m_aItems[m_nNextItem++];
		if (item.HasResource())
			continue;
		item.LoadResources(bPlate && pApp->IsConsoleSession() ? &boxesOnly : pApp->GetResourceLoader(), 0);
		--budget;
	}
	// A group counts as done once all of its entries are processed, an empty
	// group at once, so the front end never starts without its boxes and
	// fonts.
	if (m_nNextItem >= m_nPlatesEnd)
		RunFrontEndStep();
	if (m_nNextItem >= m_nParticlePlatesEnd)
		RunParticleStep();
}

UI32 CAppStateInit::RunStep() {
	CApp* pApp = GetApp();
	switch (m_nStep) {
	case STEP_BUILD:
		BuildList();
		m_nStep = STEP_WAIT_CLOUD;
		return 0;
	case STEP_WAIT_CLOUD: {
		// A platform without a cloud device has nothing to wait for.
		CPlatform* pPlatform = Platform();
		CCloudDevice* pCloud = pPlatform ? pPlatform->GetCloudDevice() : nullptr;
		if (!pCloud || (pCloud->IsReady() && !pCloud->HasPendingOperations()) || pCloud->IsDisabled())
			m_nStep = STEP_SETTLE;
		return BUDGET;
	}
	case STEP_SETTLE:
		if (pApp->IsCloudBusy())
			return BUDGET;
		pApp->ApplyProfileSettings();
		m_nStep = STEP_LOAD;
		return BUDGET;
	case STEP_LOAD:
		if (m_nNextItem < m_aItems.GetCount())
			return LOAD_BUDGET;
		m_nStep = STEP_HAND_OVER;
		return BUDGET;
	case STEP_HAND_OVER:
		RunFrontEndStep();
		RunParticleStep();
		m_nStep = STEP_DONE;
		pApp->ResumeCampaign();
		pApp->InitGame();
		return BUDGET;
	default:
		return BUDGET;
	}
}

void CAppStateInit::BuildList() {
	CApp* pApp = GetApp();
	pApp->LoadProfile();
	m_aItems.RemoveAll();
	m_nNextItem = 0;
	const DBRef root = pApp->GetDatabase()->GetRoot();
	root.CollectByBool("load_plates", true, m_aItems);
	m_nPlatesEnd = m_aItems.GetCount();
	root.CollectByBool("load_particle_plates", true, m_aItems);
	m_nParticlePlatesEnd = m_aItems.GetCount();
	m_nPlateItems = m_nParticlePlatesEnd;
	const DBRef objects = root.FindChild("game").FindChild("object");
	if (pApp->IsHeadless()) {
		if (objects.IsValid())
			m_aItems.Add(objects);
		return;
	}
	TArray<DBRef> atInit;
	root.CollectByBool("load_at_init", true, atInit);
	for (UI32 i = 0; i < atInit.GetCount(); ++i)
		atInit[i].CollectResources(m_aItems);
	objects.CollectResources(m_aItems);
}

void CAppStateInit::RunFrontEndStep() {
	if (m_nPlatesEnd == ALL_DONE)
		return;
	m_nPlatesEnd = ALL_DONE;
	CApp* pApp = GetApp();
	if (!pApp->BindFrontEndBoxes())
		if (CPlatform* pPlatform = Platform())
			pPlatform->ShowMessageEx(0, "Error", "%s", "Failed to read frontend data, is your working directory correct?");
	pApp->LoadFonts();
}

void CAppStateInit::RunParticleStep() {
	if (m_nParticlePlatesEnd == ALL_DONE)
		return;
	m_nParticlePlatesEnd = ALL_DONE;
	CApp* pApp = GetApp();
	if (!pApp->BindEffectBoxes())
		if (CPlatform* pPlatform = Platform())
			pPlatform->ShowMessageEx(0, "Error", "%s", "Failed to read particle data, is your working directory correct?");
	if (CParticleManager* pParticles = pApp->GetParticleManager())
		pParticles->Init();
}

void CAppStateInit::OnEvent(Event_Render& e) {
	(void)e;
	m_bWaitForRender = false;
	CApp* pApp = GetApp();
	CGenboxCollection* pBoxes = pApp->GetGenboxes();
	if (!pBoxes || pBoxes->GetCount() == 0)
		return;
	if (CRender* pRender = CRender::Get()) {
		pRender->SetClearColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
		pRender->SetRenderTarget(nullptr, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
		pRender->Clear(true, true);
	}
	// ---- the loading screen -------------------------------------------------
	// The logo, the bar and the "ui_loading" line, through the application's
	// 2D batcher; a console session, whose frames nobody sees, skips them.
	CDraw2D* pDraw = pApp->IsConsoleSession() ? nullptr : pApp->GetDraw2D();
	if (pDraw)
		DrawLoadingScreen(*pDraw, GetProgress());
	if (CPlatform* pPlatform = Platform())
		pPlatform->EnableDrawing();
}

} // namespace vorn
