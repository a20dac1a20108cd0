/*
 * Entry runs the base state first, then clears the campaign-ended flag, closes the save's campaign
 * and shuts the simulation down; the save and the simulation may each be absent, and that step is
 * then skipped.
 */
#include "game/app/states/AppStateTitle.h"

#include "game/app/App.h"
#include "game/ui/frontend/UIGameplayTitle.h"

namespace vorn {

VORN_DEFINE_CLASS(CAppStateTitle, CAppStateGame);

CAppStateTitle::~CAppStateTitle() {}

void CAppStateTitle::OnEnter(CAppState* pPrevious) {
	CAppStateGame::OnEnter(pPrevious);
	CApp* pApp = GetApp();
	pApp->SetCampaignEnded(false);
	if (CAppSave* pSave = pApp->GetAppSave())
		pSave->CloseCampaign();
	if (CSimulation* pSim = pApp->GetSimulation())
		pSim->Shutdown();
}

void CAppStateTitle::OnLeave(CAppState* pNext) { CAppStateGame::OnLeave(pNext); }

TSmartPtr<CUIBase> CAppStateTitle::CreateUI(CGameWorld* pWorld) { return MakeRef<CUIGameplayTitle>(pWorld); }

} // namespace vorn
