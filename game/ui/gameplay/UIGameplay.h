/*
 * UIGameplay.h: CUIGameplay, the gameplay interface every in-game state
 * uses through its own subclass, with its touch tracker CUITouch and the
 * subclasses of the states (they live with their screens:
 * game/ui/basecamp/UIGameplayBaseCamp.h, game/ui/worldmap/UIGameplayWorldMap.h,
 * game/ui/frontend/UIGameplayCutscene.h, game/ui/mission/UIGameplayScenario.h).
 *
 * The host owns the root of the state's views, the gesture tracker, the HUD
 * text, the tutorial director, the full-screen colour, the vignette and the
 * stage transition. Each frame it updates, in this order, the gestures, the
 * world and the camera (unless paused), the stage transition, the audio
 * listener and the ambience, the state's own logic, the notification, the
 * views, the overlays and the HUD text; each render draws the world, the
 * views, their deferred draws, the transition, the vignette, the colour and
 * the HUD text in one 2D batch. A new interface starts black and uncovers
 * in a third of a second; a stage change covers the screen, runs its line
 * and asks the application for the stage once. Pausing holds the world and
 * the camera and gives the application back its running time on resuming.
 *
 * Input (UIGameplayInput.cpp): touches become gestures whose steps the root
 * offers to its views; controller keys go to the views' focus navigation,
 * and a back that no view takes opens the top bar. Every route first tells
 * the input-device tracker which device is in use.
 *
 * Commands (UIGameplayCommands.cpp): the 26 UI commands of scripts, screens
 * and the developer, registered while the interface lives; a command the
 * host does not handle goes to the open station screen.
 * Main thread only.
 */
#pragma once

#include <type_traits>

#include "engine/core/object/Event.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/platform/net/OnlineDevices.h"
#include "game/ui/gameplay/UIBase.h"
#include "game/ui/view/UIContext.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/text/UIOverlays.h"
#include "game/ui/tutorial/UITutorialDirector.h"
#include "game/ui/view/UIViewController.h"
#include "game/world/render/CustomDrawEventHandler.h"

namespace vorn {

class CGameWorldBaseCamp;
class CSGCamera;
class CUIGameplay;
class IUIStationView;
class IUIText;
class IUITransition;
class UINotification;
class UITopBar;
struct Event_UserCommand;
struct SInputDeviceTracker;
struct SToken;

// The gesture tracker of a gameplay interface: new touches refresh the
// camera, gesture steps go to the interface's views.
class CUITouch : public CGameTouchManager {
	VORN_DECLARE_CLASS()
public:
	CUITouch(ITouchCamera* pCamera, CGameWorld* pWorld, CUIBase* pOwner);

protected:
	void OnInputBegin(CGameTouchInput& input) override;
	void OnInputReport(CGameTouchInput& input) override;

private:
	CGameWorld* m_pWorld;
	CUIBase* m_pOwner;
};

// The UI command ids (ids 1 and 8 are not registered; they reach the open
// station screen all the same).
enum EUICommand : I32 {
	UI_CMD_RELOAD = 0,
	UI_CMD_SCREEN = 2,
	UI_CMD_HUD_TEXT = 3,
	UI_CMD_VIGNETTE = 4,
	UI_CMD_PAUSE = 5,
	UI_CMD_RESUME = 6,
	UI_CMD_EXIT_CAMPAIGN = 7,
	UI_CMD_CUTSCENE_END = 9,
	UI_CMD_TEST = 10,
	UI_CMD_IS_STATE_ON = 11,
	UI_CMD_IS_STATE_OFF = 12,
	UI_CMD_IS_CHANNEL_EQUAL = 13,
	UI_CMD_POPUP_OK = 14,
	UI_CMD_POPUP_YES_NO = 15,
	UI_CMD_POPUP_UPGRADE_STATION = 16,
	UI_CMD_POPUP_UPGRADE_SLOT = 17,
	UI_CMD_POPUP_COMPLETE_TASK = 18,
	UI_CMD_SHOW_STATION = 19,
	UI_CMD_SHOW_OP_SHEET = 20,
	UI_CMD_SET_HINT_MESSAGE = 21,
	UI_CMD_SET_STATION_HINT = 22,
	UI_CMD_SET_BUTTON_HINT = 23,
	UI_CMD_REFRESH_ALL = 24,
	UI_CMD_REFRESH_STATION = 25,
	UI_CMD_REFRESH_MAIL = 26,
	UI_CMD_REFRESH_MAIL_STATS = 27,
	UI_CMD_TREE = 28,
};

class CUIGameplay : public CUIBase, public ICustomDrawEventHandler {
	VORN_DECLARE_CLASS()
public:
	// The world must not be null.
	explicit CUIGameplay(CGameWorld* pWorld);
	~CUIGameplay() override;

	// ---- the state's door
	void Update(Real dt) override;
	void OnEvent(Event_Render& e) override;
	I32 OnEvent(Event_KeyInput& e) override;
	I32 OnEvent(Event_Touch& e) override;
	void OnEvent(Event_GameKey& e) override;
	void OnEvent(Event_Focus& e) override;
	using CUIBase::OnEvent;
	I32 DispatchInput(CGameTouchInput& input) override;
	I32 RefreshCamera(CGameTouchInput& input) override;
	void CancelInput() override;
	void ReapplyStyles() override;
	I32 IsFreeCameraCurrent() override;
	// "camera_set" is the camera choice; every other name counts as handled.
	I32 HandleCommand(const char* name, const TArray<String>& args) override;
	bool OnBackKey() override;

	// ---- the subclass's side
	// The state's own work of the frame.
	virtual void UpdateState(Real dt) = 0;
	// 1: the subclass handles the player's request to leave itself.
	virtual I32 OnExitRequested() { return 0; }
	void OnWorldDrawn() override {}
	// Clears the world's highlights, which its objects set again each frame.
	void OnCustomObjectsDrawn() override;
	void OnWorldPassDrawn() override {}
	void OnCustomDrawObject(CWorldObject* pObject) override { (void)pObject; }
	virtual void DrawViews(SUIRenderContext& ctx, const Rect& screen);
	// What the state draws over the world before the views (markers that
	// follow the world), in the interface's 2D batch.
	virtual void DrawWorldHud(CSGCamera* pCamera) { (void)pCamera; }
	// The first word names a camera node ("instance.node" or "node"); 1
	// when the interface's camera now follows it.
	virtual I32 SetCamera(const TArray<String>& args);
	// Holds or releases the world's sound buses.
	virtual void SetFreezeGame(I32 freeze);
	// The camera's orientation rows, then the view-focus point 10 units up.
	virtual void GetListenerMatrix(float aMatrix[12]);

	// ---- what screens and tests ask
	// The camera the interface draws and touches with.
	CSGCamera* GetCamera();
	// A stage change behind the transition (null: no cover); an empty stage
	// only runs the line once the screen is covered.
	void TransitionTo(const String& stage, IUITransition* pTransition, const String& command);
	UITopBar* ShowTopBar();
	UITopBar* GetTopBar() const;
	I32 GetPauseState() const { return m_iPauseState; }
	bool IsPaused() const { return m_iPauseState == 1; }
	void Pause();
	void Resume();
	CUITouch* GetTouchManager() const { return m_spTouches; }
	UIViewController& GetRoot() const { return *m_spRoot; }
	UINotification* GetNotification() const;
	bool IsNotificationShown() const;
	// An outside message for the director (hint: 1 when it counts as dismissed
	// once replaced).
	void ShowHintMessage(const String& portrait, const String& textKey, const String& dismissKey, UI8 hint);
	CUITutorialDirector& GetTutorialDirector() { return m_Director; }
	IUIStationView* GetStationView() const;
	SInputDeviceTracker* GetInputTracker() const { return m_pInputTracker; }
	float GetCover() const { return m_fCover; }
	IUITransition* GetTransition() const { return m_pTransition; }
	const String& GetCurrentStage() const { return m_CurrentStage; }
	const String& GetTargetStage() const { return m_TargetStage; }
	const SUIColorFade& GetScreenOverlay() const { return m_Overlay; }
	const SUIVignette& GetVignette() const { return m_Vignette; }
	IUIText* GetHUDText() const { return m_spHUDText; }

	void OnUserCommand(Event_UserCommand& e);

protected:
	void RefreshMailStats();
	void RefreshCameraLink();
	// Whether a page's backdrop hides the whole scene this frame and the
	// host keeps last frame's blur of it: the scene is then not drawn.
	bool IsSceneUnderKeptBackdrop(const CDrawBase* pDraw) const;
	void UpdateTransition(Real dt);
	void UpdateAmbience(Real dt);
	void UpdateNotification();
	void FillInputContext(SUIInputContext& ctx, CGameTouchInput* pTouch);
	void RegisterCommands();
	void AddPopup(IUIItem* pPopup);
	void ShowStation(const TArray<SToken>& args);
	void OnUserLogin(Event_LeaderboardUserLogin& e) { (void)e; }
	void OnUserLogout(Event_LeaderboardUserLogout& e) { (void)e; }

	double m_dSavedClock = 0.0;
	SInputDeviceTracker* m_pInputTracker = nullptr;
	TEventListener<Event_LeaderboardUserLogin> m_LoginListener;
	TEventListener<Event_LeaderboardUserLogout> m_LogoutListener;
	TEventListener<Event_UserCommand> m_CommandListener;
	I32 m_iPauseState = 0;
	IUITransition* m_pTransition = nullptr;
	float m_fCover = 1.0f;
	String m_CurrentStage;
	String m_TargetStage;
	String m_PendingCommand;
	TWeakRef<CSGCamera> m_Camera;
	TWeakRef<UITopBar> m_TopBar;
	TWeakRef<IUIStationView> m_StationView;
	TSmartPtr<CUITouch> m_spTouches;
	TSmartPtr<UIViewController> m_spRoot;
	CUITutorialDirector m_Director;
	SUIImage m_Portrait;
	String m_HintTextKey;
	String m_HintDismissKey;
	bool m_bHintFlag = false;
	SUIColorFade m_Overlay;
	SUIVignette m_Vignette;
	TSmartPtr<IUIText> m_spHUDText;
	// The last frame's text lines, kept once "ui_tree" was first asked
	// of any interface (the program's later ones keep them too).
	TArray<SDrawnText> m_aTextLog;
	// The frames logged so far: a reader that waits for a screen to settle
	// tells a still screen from a program that drew nothing in between.
	UI32 m_uiTextLogFrames = 0;
	static bool s_bTextLog;
	// Set once the stage switch was asked for: the application ignores a
	// request while it loads, and the host does not repeat it.
	bool m_bStageAsked = false;
};

// Opens (show) or closes the parent's child of that name when it is a T;
// makes and adds a T when it is missing and show is asked. The child, or
// null.
template <class T, class TMake>
T* ShowChildView(IUIItem* pParent, const String& name, bool bShow, const String& placement, TMake make);
template <class T>
T* ShowChildView(IUIItem* pParent, const String& name, bool bShow, const String& placement) {
	return ShowChildView<T>(pParent, name, bShow, placement, [] { return new T(); });
}

template <class T, class TMake>
T* ShowChildView(IUIItem* pParent, const String& name, bool bShow, const String& placement, TMake make) {
	if (!pParent)
		return nullptr;
	IUIItem* pChild = pParent->FindChild(name);
	T* pView = pChild && IsKindOf(pChild, &T::s_ClassDesc) ? static_cast<T*>(pChild) : nullptr;
	if (bShow) {
		if (!pView) {
			TSmartPtr<T> spNew(make());
			pView = static_cast<T*>(pParent->AddChild(spNew, name, pParent->GetFrame(), placement));
		}
		if (!pView)
			return nullptr;
		if constexpr (std::is_base_of_v<IUIView, T>)
			pView->Open();
		else
			pView->SetAlpha(1.0f);
		return pView;
	}
	if (pView) {
		if constexpr (std::is_base_of_v<IUIView, T>)
			pView->BeginClose(false);
		else
			pView->SetAlpha(0.0f);
	}
	return pView;
}

} // namespace vorn
