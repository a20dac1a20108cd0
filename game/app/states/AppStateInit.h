/*
 * AppStateInit.h: CAppStateInit, the application's first state. It takes the
 * freshly loaded database to a playable front end: it loads the profile,
 * waits for the cloud device and the save manager's cloud copies, applies
 * the player's settings, and loads the resources the database marks for the
 * start a bounded number per frame, so that its loading screen stays live.
 * Once the plates are loaded the front end's atlas boxes and fonts are bound,
 * once the particle plates are the effects'; at its end it hands over to the
 * saved campaign (or the title) and runs the game initialisation. One step
 * runs per rendered frame; a headless run never waits for a render.
 */
#pragma once

#include "engine/core/math/Rect.h"
#include "engine/db/DBRef.h"
#include "game/app/states/AppState.h"
#include "game/draw/LoadingScreen.h"

namespace vorn {

class CAppStateInit : public CAppState {
public:
	// Entries loaded per frame, and in the load step.
	static constexpr UI32 BUDGET = 25;
	static constexpr UI32 LOAD_BUDGET = 50;
	static constexpr UI32 ALL_DONE = 0xFFFFFFFFu;

	enum EStep : UI32 { STEP_BUILD, STEP_WAIT_CLOUD, STEP_SETTLE, STEP_LOAD, STEP_HAND_OVER, STEP_DONE };

	explicit CAppStateInit(CApp* pApp);
	~CAppStateInit() override;
	VORN_DECLARE_CLASS()

	void OnEnter(CAppState* pPrevious) override;
	void OnEvent(Event_Update& e) override;
	void OnEvent(Event_Render& e) override;

	UI32 GetStep() const { return m_nStep; }
	UI32 GetNextItem() const { return m_nNextItem; }
	UI32 GetItemCount() const { return m_aItems.GetCount(); }
	// Loaded share of the start-up list, 0..1 (0 for an empty list).
	Real GetProgress() const;
	bool HasFrontEnd() const { return m_nPlatesEnd == ALL_DONE; }
	bool HasParticles() const { return m_nParticlePlatesEnd == ALL_DONE; }

private:
	UI32 RunStep();
	void BuildList();
	void RunFrontEndStep();
	void RunParticleStep();

	bool m_bWaitForRender = false;
	UI32 m_nStep = STEP_BUILD;
	UI32 m_nPlatesEnd = 0;
	UI32 m_nParticlePlatesEnd = 0;
	UI32 m_nNextItem = 0;
	// The list's entries before this one are the plates and particle plates
	// (m_nPlatesEnd and m_nParticlePlatesEnd change once they are bound).
	UI32 m_nPlateItems = 0;
	TArray<DBRef> m_aItems;
};

} // namespace vorn
