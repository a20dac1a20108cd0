/*
 * UIGameplayScenario.h: CUIGameplayScenario, the interface of the SCENARIO
 * state, made by CreateScenarioUI over the state's mission world.
 *
 * Every frame it keeps "main_view" (UIScenarioView) open and follows the
 * mission's phase on the campaign's scenario node: a prepared mission
 * ("state" 0) starts running, a running one (1) gets the HUD and the top
 * bar in its mission mode, an ended one (2) shows the debriefing, whose
 * continue button hands the outcome to the campaign ("sim
 * scenario_victory", "sim scenario_retreat" or "sim scenario_defeat").
 * It is the mission world's screen callback while it lives, keeping the
 * area warnings (aged every frame) and the floating world texts the
 * mission posts, and it draws the mission's markers in the world: enemy
 * status bars, capture rings, pickups and usable objects.
 *
 * Its 21 commands (UIScenarioCommands.cpp) are registered while it lives:
 * the briefing and debriefing steps, forced mission ends, zoom, camera
 * yaw, the player's pause (bit 1 of the run state's pause bits, also set
 * when the application loses focus), developer helpers, notifications,
 * message cards and floating texts. Each does nothing over a world that
 * is no mission. The HUD (UIScenarioHUD.cpp) runs while the mission does.
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "engine/draw/locale/LocString.h"
#include "engine/db/DBRef.h"
#include "game/scenario/ScenarioUICallback.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/controls/UIPictureCache.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/mission/MissionMessageQueue.h"
#include "game/ui/mission/UIScenarioRadialMenu.h"
#include "game/ui/mission/UXScenario.h"

namespace vorn {

class CDBConsole;

class CDrawBase;
class CDraw3D;
class CGameWorldScenario;
class CScenarioCamera;
class CScenarioEntity;
class CScenarioOperative;
class CScenarioNPC;
class CScenarioUnit;
class CScenarioRunState;
class IUIDebriefingHost;
class UIScenarioDebriefingView;
class UIScenarioView;
struct SGenbox;

// The ids of the mission screen's commands.
enum EScenarioCommand : I32 {
	SCN_CMD_CLOSE_DEBRIEFING = 0,
	SCN_CMD_CLOSE_BRIEFING = 1,
	SCN_CMD_FORCE_RETREAT = 2,
	SCN_CMD_FORCE_VICTORY = 3,
	SCN_CMD_FORCE_DEFEAT = 4,
	SCN_CMD_EVAC_NOWARN = 5,
	SCN_CMD_ZOOM_OUT = 6,
	SCN_CMD_ZOOM_IN = 7,
	SCN_CMD_NEXT_YAW = 8,
	SCN_CMD_PREV_YAW = 9,
	SCN_CMD_ZERO_YAW = 10,
	SCN_CMD_PAUSE = 11,
	SCN_CMD_UNPAUSE = 12,
	SCN_CMD_PAUSE_TOGGLE = 13,
	SCN_CMD_RESET_ABILITIES = 14,
	SCN_CMD_KILL_ALL_ENEMIES = 15,
	SCN_CMD_FULL_HEAL_ALL = 16,
	SCN_CMD_TUTORIAL_MODE = 17,
	SCN_CMD_PRINT3D = 18,
	SCN_CMD_NOTIFY = 19,
	SCN_CMD_MESSAGE = 20,
	SCN_CMD_WHERE = 21,
};

// The mission's pause bits (run state).
enum EScenarioPauseBit : UI32 {
	SCN_PAUSE_PLAYER = 1,
	SCN_PAUSE_SCREEN = 2,
	SCN_PAUSE_APP = 4,
};

// The mission's phases ("state" of the campaign's scenario node) and its
// outcomes ("outcome").
enum EScenarioPhase : UI32 { SCN_PHASE_PREPARED = 0, SCN_PHASE_RUNNING = 1, SCN_PHASE_OVER = 2 };
enum EScenarioOutcome : UI32 { SCN_OUTCOME_VICTORY = 1, SCN_OUTCOME_RETREAT = 2, SCN_OUTCOME_DEFEAT = 3 };

struct SScenarioAreaWarning {
	Real m_fRemaining = 0.0f;
	SScenarioAreaRecord m_Area;
	I32 m_iFaction = 0;
};

struct SHUDButton : SHUDHitArea {
	String m_Command;
	String m_Argument;
};

struct SHUDButtonList {
	SHUDButton* Add();
	TArray<SHUDButton> m_aButtons;
	I32 m_iStart = -1;
	I32 m_iOver = -1;
};

class CUIGameplayScenario : public CUIGameplay, public IScenarioUICallback, public IRadialMenuHost, public IScenarioTouchHost {
	VORN_DECLARE_CLASS()
public:
	// Half a turn of 3.1415 per quarter step, and the resting yaw.
	static constexpr Real YAW_STEP = 1.57075f;
	static constexpr Real YAW_TURN = 6.283f;
	static constexpr Real YAW_ZERO = 0.785375f;
	static constexpr Real LOW_HEALTH = 0.25f;
	static constexpr UI32 ANCHOR_COUNT = 16;
	enum EHudBox : UI32 {
		HUD_BOX_PAUSE,
		HUD_BOX_PAUSED,
		HUD_BOX_HALT,
		HUD_BOX_MOVE_OUT,
		HUD_BOX_ARROW,
		HUD_BOX_READY,
		HUD_BOX_UNKNOWN,
		HUD_BOX_BLOB_ADD,
		HUD_BOX_MAIL_CIRCLE,
		HUD_BOX_MAIL_IMPORTANT,
		HUD_BOX_MAIL_DONE,
		HUD_BOX_DEATHS_DOOR,
		HUD_BOX_COUNT
	};

	explicit CUIGameplayScenario(CGameWorldScenario* pWorld);
	~CUIGameplayScenario() override;

	// ---- the state's door
	// Positive: zoom in, negative: zoom out (both taken); 0 is not taken.
	I32 OnEvent(Event_MouseWheel& e) override;
	I32 DispatchInput(CGameTouchInput& input) override;
	// The touch may pair into a pinch.
	I32 RefreshCamera(CGameTouchInput& input) override;
	// Losing focus sets the player's pause, which only the player lifts.
	void OnEvent(Event_Focus& e) override;
	using CUIGameplay::OnEvent;
	void UpdateState(Real dt) override;
	void OnCustomObjectsDrawn() override;
	void OnWorldPassDrawn() override {}
	void OnCustomDrawObject(CWorldObject* pObject) override;
	void DrawViews(SUIRenderContext& ctx, const Rect& screen) override;
	// The mission pauses through its run state instead.
	void SetFreezeGame(I32 freeze) override { (void)freeze; }

	// ---- the mission's callback
	void ShowAreaWarning(const SScenarioAreaRecord& area, I32 faction, Real seconds) override;
	// A record with a number that is not finite is left out.
	void Print3D(const SPrint3DText& text) override;

	void OnUserCommand(Event_UserCommand& e);
	void NextYaw();
	void PrevYaw();
	// Into (0, one turn]: a yaw above one turn loses whole turns, one of 0
	// or below gains them; one that is not finite rests at YAW_ZERO.
	static Real WrapYaw(Real yaw);

	// ---- the HUD (UIScenarioHUD.cpp)
	void UpdateHUD(Real dt);
	void DrawHUD(CDrawBase* pDraw);
	bool OnMissionTouch(CGameTouchInput& input);
	// The first button the touch started on takes it; a tap ending inside
	// runs its command.
	bool OnHUDButton(CGameTouchInput& input);
	void PauseMission();
	void ResumeMission();
	void StopOperatives();
	void SelectOperativeByName(const String& name);
	// 0.5 + 0.5 |sin p| of the HUD's pulse phase.
	float PulseAlpha() const;

	// ---- the radial menu's host, until the touch layer holds the menu
	CGameWorldScenario* GetScenarioWorld() const override { return GetMission(); }
	float GetPulseScale() const override;
	float GetSweep() const override;
	// The camera's focus belongs to the touch layer.
	void FocusCameraOnArea(const Vec3f& point, float value) override { m_UX.FocusCameraOnArea(point, value); }
	void FocusCamera(CScenarioEntity* pEntity) override;
	void PlayMenuSample(const DBRef& sample, float volume) override;
	UIScenarioRadialMenu& GetRadialMenu() { return m_RadialMenu; }
	// The class card's icon of the campaign operative of that name; empty
	// without one.
	static SUIImage OperativeClassIcon(const String& name);
	// The named child of the parent, made when missing, opened or closed.
	UIScenarioView* ShowMissionView(IUIItem* pParent, const String& name, bool bShow);
	UIScenarioDebriefingView* ShowDebriefingView(IUIItem* pParent, const String& name, bool bShow);

	// ---- the tutorial (UIScenarioTutorial.cpp)
	// One step of the first mission's lessons, or the one-time hints
	// outside it; its progress lives in the campaign's "scn_tut".
	void UpdateTutorial(Real dt);
	// Binds "scn_tut" and looks for a capture worth scanning, once.
	void LoadTutorialState();
	// True when the tutorial takes the touch (only asked while it shows a
	// message).
	bool OnTutorialTouch(CGameTouchInput& input);
	bool CanDismissTutorialMessage() const;
	void DrawTutorialBubble(CDrawBase* pDraw, const Rect& safe);

	// ---- alerts and the retreat (UIScenarioAlerts.cpp)
	// At most one changed objective per frame becomes a message.
	void UpdateObjectiveEvents();
	void UpdateHealthAlerts();
	// Ends the mission at once with nothing open, else asks first.
	void RequestRetreat();

	// ---- marks in the world (UIScenarioOverlays.cpp)
	void DrawAreaWarnings();
	void DrawOperativeOverlay(CWorldObject* pCharacter);
	void DrawUnitMarkers(CWorldObject* pCharacter);
	// The same for the unit the world object stands for, once the caller
	// has found it.
	void DrawUnitMarkers(CScenarioNPC& unit);
	// Whether an operative of the squad is ordered to attack the unit.
	bool IsSquadTarget(const CDraw3D& draw, CScenarioRunState& run, const CScenarioUnit& unit);
	// What an operative's label says it is doing; progress below 0 shows
	// no bar.
	struct SOperativeLabel {
		StringW line1;
		StringW line2;
		float progress = -1.0f;
		// Its standing order uses an ability, whose target is marked.
		bool bAbilityOrder = false;
	};
	SOperativeLabel OperativeLabel(CScenarioOperative& op);

	// ---- the touch interaction's host
	CGameWorldScenario* GetTouchWorld() const override { return GetMission(); }
	CSGCamera* GetTouchCamera() override { return GetCamera(); }
	// Opens the radial menu on it.
	void OnEntitySelected(CScenarioEntity* pEntity) override;
	UXScenario& GetUX() { return m_UX; }

	// ---- what tests ask
	CGameWorldScenario* GetMission() const;
	CScenarioRunState* GetRunState() const;
	const TArray<SPrint3DText>& GetFloatingTexts() const { return m_aFloatingTexts; }
	const TArray<SScenarioAreaWarning>& GetAreaWarnings() const { return m_aAreaWarnings; }
	const SMissionMessageQueue& GetMessages() const { return m_Messages; }
	const TArray<String>& GetLowHealthNames() const { return m_aLowHealth; }
	const Color4& GetHealthFill() const { return m_HealthFill; }
	float GetSquadLostTimer() const { return m_fSquadLost; }
	float GetPauseFade() const { return m_fPauseFade; }
	bool IsStopPressed() const { return m_bStopPressed; }
	bool IsLastPaused() const { return m_bLastPaused; }
	const Vec2f& GetAnchor(UI32 slot) const { return m_aAnchors[slot < ANCHOR_COUNT ? slot : 0]; }
	const SHUDButtonList& GetButtons() const { return m_Buttons; }
	bool IsTutorialMessageShown() const { return m_bTutorialMessageShown; }
	const SLocString& GetTutorialText() const { return m_TutorialText; }
	I32 GetTutorialPointer() const { return m_iTutorialPointer; }
	I32 GetHighlightSlot() const { return m_iHighlightSlot; }
	I32 GetHighlightMode() const { return m_iHighlightMode; }
	bool IsHaltActive() const { return m_bHaltActive; }
	bool IsTutorialHint() const { return m_bTutorialHint; }
	const Rect& GetBubbleRect() const { return m_BubbleRect; }
	const DBRef& GetTutorialNode() const { return m_TutorialNode; }
	const TArray<String>& GetDownNames() const { return m_aLowHealthShown; }
	const CUIPictureCache& GetPortraits() const { return m_Portraits; }
	void SetTutorialTimer(float t) { m_fTutorialTimer = t; }

private:
	void RegisterScenarioCommands();
	void CloseSquadPanel();
	void ForceEnd(UI32 outcome);
	void SetYaw(Real yaw);
	void DrawStatusBar(const Vec3f& position, float fill, const Color4& color);
	void DrawRing(const Vec3f& position, const Color4& color, float pulse, float lightSize, bool bCentreLight);
	void PlayActionSample();
	// The touch layer's view of the menu follows whether it is open.
	void SyncOperativePanel();
	SGenbox* HudBox(CDrawBase* pDraw, UI32 box);
	void DrawFloatingTexts(CDrawBase* pDraw);
	void DrawPortraits(CDrawBase* pDraw, const Rect& safe);
	void DrawObjectives(CDrawBase* pDraw, const Rect& safe);
	// The steps of the tutorial's message (UIScenarioTutorial.cpp).
	void ShowTutorialMessage(I32 id, const char* key, I32 pointer);
	void HideTutorialMessage();
	void UpdateTutorialHints(I32 scientist, I32 ranger, CScenarioUnit* pRanger);
	void UpdateHaltSequence(CScenarioRunState* pRun);
	void DrawTutorialHand(CDrawBase* pDraw, const Rect& safe);
	// Mission ended by the squad leaving: open objectives fail, the
	// results are written, the outcome follows the lowest result.
	void FinishByEvacuation();
	// "ui_scenario_where": each living unit's place on the screen, for tests
	// that play by touch.
	void PrintWhere(CDBConsole* pConsole);
	void PrintWhereGround(CDBConsole* pConsole, float x, float z);
	// The overlay's parts (UIScenarioOverlays.cpp).
	void DrawEffectWarning(const Vec3f& at, float radius, bool bBlob, bool bRing);
	void DrawDangerRing(const Vec3f& at, float radius);
	void DrawOperativeLabel(CScenarioOperative& op, const Vec3f& at, const StringW& line1, const StringW& line2,
		float progress);
	void DrawAbilityTarget(CScenarioOperative& op);
	void DrawOperativeBars(CScenarioOperative& op, const Vec3f& at);
	SGenbox* OverlayBox(UI32 box);

	bool m_bLastPaused = false;
	TArray<SPrint3DText> m_aFloatingTexts;
	TArray<SScenarioAreaWarning> m_aAreaWarnings;
	TEventListener<Event_UserCommand> m_ScenarioListener;
	float m_fSquadLost = 0.0f;
	Color4 m_HealthFill;
	Color4 m_HealthBack;
	Color4 m_MoraleFill;
	Color4 m_MoraleBack;
	SHUDButtonList m_Buttons;
	SMissionMessageQueue m_Messages;
	TArray<String> m_aLowHealth;
	TArray<String> m_aLowHealthShown;
	float m_fLowHealth = LOW_HEALTH;
	SLocString m_aTexts[9];
	float m_fPauseFade = 0.0f;
	TSmartPtr<SGenbox> m_spFeetRing;
	DBRef m_ActionSample;
	bool m_bStopPressed = false;
	Vec2f m_aAnchors[ANCHOR_COUNT];
	bool m_bTutorialMessageShown = false;
	TSmartPtr<SGenbox> m_aspHudBoxes[HUD_BOX_COUNT];
	TSmartPtr<SGenbox> m_spFactionRing;
	// The portraits' names, by squad slot.
	TArray<SLocString> m_aPortraitNames;
	// The squad's portraits in the HUD and where each one goes, loaded once
	// for the mission.
	CUIPictureCache m_Portraits;
	// Advances 3.14 per second, wrapping at one turn; its sine is kept with
	// it, since every marked unit's draw asks for the pulse.
	float m_fPulsePhase = 0.0f;
	float m_fPulseSine = 0.0f;
	// Advances 0.1 per second, wrapping at 1.
	float m_fBlinkClock = 0.0f;
	UIScenarioRadialMenu m_RadialMenu {this};
	// The keys of the lights the rings stand in the world; each frame's
	// lights replace the last frame's in turn.
	static constexpr UI32 LIGHT_KEYS = 64;
	char m_aLightKeys[LIGHT_KEYS] = {};
	UI32 m_uiLightKey = 0;

	// The tutorial.
	float m_fTutorialTimer = 0.0f;
	float m_fMessageAge = 0.0f;
	I32 m_iTutorialPointer = 0;
	I32 m_iHaltStep = 0;
	bool m_bHaltActive = false;
	bool m_bMoveOutShown = false;
	bool m_bTutorialHint = false;
	I32 m_iTutorialMessage = 0;
	SLocString m_TutorialText;
	bool m_bTutorialLoaded = false;
	bool m_bScanHintRelevant = false;
	DBRef m_TutorialNode;
	Rect m_BubbleRect;
	I32 m_iHighlightSlot = 0;
	I32 m_iHighlightMode = 0;
	SLocString m_DismissText;

	// The world marks' atlas boxes, looked up until found.
	TSmartPtr<SGenbox> m_aspOverlayBoxes[6];
	// The tag rings' phases and strengths are the same for every tagged
	// unit of a frame: kept with the sweep they were worked out for.
	float m_fTagSweep = -1.0f;
	float m_afTagPhase[3] = {};
	float m_afTagAlpha[3] = {};
	// The units the squad's operatives are ordered to attack, asked of the
	// squad once a 3D pass instead of for every marked unit: nothing in a
	// pass gives orders. Known for the pass of that batcher.
	TArray<const CScenarioEntity*> m_aSquadTargets;
	const CDraw3D* m_pSquadTargetsDraw = nullptr;
	UI32 m_uiSquadTargetsPass = 0;
	// The held world and what it is as a mission, asked for by every
	// entity's marks each frame; a world's class never changes.
	mutable const CGameWorld* m_pMissionWorld = nullptr;
	mutable CGameWorldScenario* m_pMission = nullptr;
	// Gestures the screen's own widgets leave go here while the mission runs.
	UXScenario m_UX{this};
};

// The SCENARIO state's interface over its world.
TSmartPtr<CUIGameplayScenario> CreateScenarioUI(CGameWorldScenario* pWorld);

} // namespace vorn
