/*
 * AppStateTitle.h: CAppStateTitle, the TITLE state: the hub of the front
 * end, entered through the title cutscene's load. It shows the title level
 * with the title interface (game/ui/frontend/UIGameplayTitle.h) and holds
 * no campaign: entering drops the save's campaign node and unbinds the
 * simulation, so a save point on the title writes the profile only. A lost
 * application focus does not freeze the title world. Main thread only.
 */
#pragma once

#include "game/app/states/AppStateGame.h"

namespace vorn {

class CAppStateTitle : public CAppStateGame {
public:
	explicit CAppStateTitle(CApp* pApp) : CAppStateGame("TITLE", pApp) {}
	~CAppStateTitle() override;
	VORN_DECLARE_CLASS()

	void OnEnter(CAppState* pPrevious) override;
	void OnLeave(CAppState* pNext) override;
	// The title keeps running in the background.
	void OnFocus(Event_Focus& e) override { (void)e; }
	TSmartPtr<CUIBase> CreateUI(CGameWorld* pWorld) override;
};

} // namespace vorn
