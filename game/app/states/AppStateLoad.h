/*
 * AppStateLoad.h: CAppStateLoad, the state through which every change of
 * world passes. It shows a loading style of "/game.loading" (which may
 * cycle through a list of styles), imports the stage that "/game.current"
 * names, loads its resources one step per frame, waits for the player where
 * the style asks for it, fades out and switches to the state that the
 * loaded mission names. A headless run switches as soon as it has loaded.
 */
#pragma once

#include "engine/db/DBRef.h"
#include "game/app/states/AppState.h"
#include "game/draw/StageLoadingScreen.h"

namespace vorn {

// A handbook line with its number: "%d" and "%D" take the value, every other
// "%" stays as it is. The text is a translation and never a format.
StringW FormatHandbookLine(const StringW& text, I32 value);

class CAppStateLoad : public CAppState {
public:
	// A style may lead to another at most this many times.
	static constexpr UI32 MAX_STYLE_HOPS = 4;
	static constexpr const char* kFallbackStage = "Scenario_Jungle_A";

	explicit CAppStateLoad(CApp* pApp);
	~CAppStateLoad() override;
	VORN_DECLARE_CLASS()

	void OnEnter(CAppState* pPrevious) override;
	void OnLeave(CAppState* pNext) override;
	void OnEvent(Event_Update& e) override;
	void OnEvent(Event_Render& e) override;
	void OnKeyInput(Event_KeyInput& e) override;
	void OnTouch(Event_Touch& e) override;
	void OnGameKey(Event_GameKey& e) override;

	bool IsLoaded() const { return m_bLoaded; }
	bool IsProceeding() const { return m_bProceed; }
	Real GetFade() const { return m_fFade; }
	Real GetPulse() const { return m_fPulse; }
	UI32 GetLoadStep() const { return m_nLoadStep; }
	const DBRef& GetStyle() const { return m_Style; }
	// No style, or one of type "empty": nothing shown, nothing to confirm.
	bool IsBlank() const;
	bool IsHandbook() const;
	// What the screen shows now: its kind, the page's picture and texts
	// (translated, the lines' numbers in place), the prompt for the device
	// in use or "ui_loading", the pulse and the fade.
	SStageLoadingScreen DescribeScreen() const;

private:
	void ChooseStyle();
	void SwitchToMission();

	bool m_bLoaded = false;
	bool m_bProceed = false;
	Real m_fFade = 0.0f;
	Real m_fTime = 0.0f;
	Real m_fPulse = 0.0f;
	DBRef m_Style;
	UI32 m_nLoadStep = 0;
	// The state named by a mission that the machine does not have is
	// reported once per visit.
	bool m_bReportedUnknownState = false;
};

} // namespace vorn
