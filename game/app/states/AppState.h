/*
 * AppState.h: CAppState, one of the application's states ("INIT", "TITLE",
 * "LOAD", ...). The application owns one object per state for its whole
 * life and hands the current one every frame's update and render and each
 * input and focus event; the defaults do nothing, so a state answers only
 * what it cares about. The back key is handled unless a state says
 * otherwise.
 */
#pragma once

#include "engine/platform/Platform.h"
#include "game/app/states/StateMachine.h"

namespace vorn {

class CApp;

// The notice a state gets when the application loses the foreground.
struct SFocusLost {
	bool m_bLost;
};

class CAppState : public TState<CAppState> {
public:
	CAppState(const char* name, CApp* pApp) : TState<CAppState>(name), m_pApp(pApp) {}
	~CAppState() override {}
	VORN_DECLARE_CLASS()

	virtual void OnAppStateHook() {}
	virtual void OnEvent(Event_Render& e) { (void)e; }
	virtual void OnEvent(Event_Update& e) { (void)e; }
	virtual void OnKeyInput(Event_KeyInput& e) { (void)e; }
	virtual void OnMouseMove(Event_MouseMove& e) { (void)e; }
	virtual void OnMouseButton(Event_MouseButton& e) { (void)e; }
	virtual void OnTouch(Event_Touch& e) { (void)e; }
	virtual void OnGameKey(Event_GameKey& e) { (void)e; }
	virtual void OnMouseWheel(Event_MouseWheel& e) { (void)e; }
	// The game states pass it on to their gameplay interface.
	virtual void OnInputHook() {}
	virtual void OnFocus(Event_Focus& e) { (void)e; }
	virtual void OnInputFocus(Event_InputFocus& e) { (void)e; }
	virtual void OnFocusLost(const SFocusLost& notice) { (void)notice; }
	// True: the state handled the back key, the application stays.
	virtual bool OnBackKey() { return true; }

	CApp* GetApp() const { return m_pApp; }

private:
	CApp* m_pApp;
};

} // namespace vorn
