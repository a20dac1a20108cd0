/*
 * Runs the mission's screen: it registers as the world's callback, passes touches on, follows the
 * mission's phase and draws the HUD. UpdateState moves a prepared mission to running, keeps the
 * HUD going meanwhile and asks for the debriefing once it is over; DispatchInput and DrawViews go
 * by the same phase. Area warnings and floating texts come in through the callback methods and are
 * kept in lists. While the free camera is current, this screen takes no touches and draws no
 * views.
 */
#include "game/ui/mission/UIGameplayScenario.h"

#include <cmath>

#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/mission/UIDebriefing.h"
#include "game/ui/mission/UIScenarioKinds.h"
#include "game/ui/mission/UIScenarioView.h"
#include "game/ui/text/UINotification.h"

namespace vorn {

VORN_DEFINE_CLASS(CUIGameplayScenario, CUIGameplay);

namespace {

// The constructor copies these into m_aTexts in this order, so an entry is known by its index
// alone. The size of 9 stands here and in that loop, and both must change together.
const char* const kScnTextKeys[9] = {"ui_game_tac_pause", "status_incapacitated", "action_using_ability", "action_enter",
	"Sniper nest", "ui_game_req_sniper_train", "scn_move_out", "scn_halt", "ui_game_squad_lost"};

// A colour that is not in the database comes back as opaque white.
Color4 ReadScnColor(const DBRef& colors, const char* name) {
	return colors.GetColor4(name, Color4(1.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace

TSmartPtr<CUIGameplayScenario> CreateScenarioUI(CGameWorldScenario* pWorld) {
	return MakeRef<CUIGameplayScenario>(pWorld);
}

CUIGameplayScenario::CUIGameplayScenario(CGameWorldScenario* pWorld) : CUIGameplay(pWorld) {
	for (UI32 i = 0; i < 9; ++i)
		m_aTexts[i] = SLocString(String(kScnTextKeys[i]));
	m_ActionSample = CEngineGameApp::GetDBRef("/samples.MENU_action");
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	if (pDraw)
		m_spFeetRing = pDraw->FindGenbox("feet_ring");
	const DBRef colors = CEngineGameApp::GetDBRef("/game.ui.colors");
	m_HealthFill = ReadScnColor(colors, "health_bar_fill");
	m_HealthBack = ReadScnColor(colors, "health_bar_bg");
	m_MoraleFill = ReadScnColor(colors, "morale_bar_fill");
	m_MoraleBack = ReadScnColor(colors, "morale_bar_bg");
	RegisterScenarioCommands();
	if (pWorld)
		pWorld->SetUICallback(this);
	if (CScenarioRunState* pRun = GetRunState()) {
		const DBRef records = pRun->GetEntityNode();
		for (I32 i = 0; i < records.GetChildCount(); ++i) {
			CDBNode* pNode = records.GetChild(i).GetNode();
			// The run's records can hold entities of other classes, so the kind is checked before
			// the cast.
			if (!pNode || !IsKindOf(pNode, &CScenarioUnit::s_ClassDesc))
				continue;
			CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(pNode);
			// Units already below the threshold when the screen is made are noted at once. The
			// list keeps names, so it holds on to no unit.
			if (pUnit->Stats().HealthFraction() < m_fLowHealth)
				m_aLowHealth.Add(pUnit->GetName());
		}
	}
	// The message area is 500 wide and ends at the right edge: a screen 1920 wide puts it at 1420,
	// with five rows of 100. Without a draw object the edge is taken as 0 and the area lies left
	// of the screen.
	const float screenRight = pDraw ? pDraw->GetScreenRect().x + pDraw->GetScreenRect().w : 0.0f;
	m_Messages.SetArea(screenRight - 500.0f, 100.0f, 500.0f, 500.0f, 100.0f);
	for (Vec2f& anchor : m_aAnchors)
		anchor = Vec2f(-9000.0f, -9000.0f);
	m_bStopPressed = false;
	m_fPauseFade = 0.0f;
}

CUIGameplayScenario::~CUIGameplayScenario() {
	m_Director.Shutdown();
	CGameWorldScenario* pMission = GetMission();
	// The world may have been given another callback since. Clearing it without this test would
	// cut off that one.
	if (pMission && pMission->GetUICallback() == this)
		pMission->SetUICallback(nullptr);
	CEngineGameApp* pApp = EngineApp();
	// The listener has to leave the database before this object is gone, or a later command could
	// reach a destroyed screen.
	if (CDatabase* pDb = pApp ? pApp->GetMainDatabase() : nullptr)
		pDb->RemoveCommandListener(m_ScenarioListener);
}

CGameWorldScenario* CUIGameplayScenario::GetMission() const {
	// The screen holds its world, so a new one never comes at the address
	// of the one it replaces while that is held.
	CGameWorld* pWorld = GetWorld();
	// The kind is checked once for each world and the answer kept, since this is asked many times
	// a frame. A world that is no scenario is remembered as null.
	if (pWorld != m_pMissionWorld) {
		m_pMissionWorld = pWorld;
		m_pMission = pWorld && IsKindOf(pWorld, &CGameWorldScenario::s_ClassDesc)
			? static_cast<CGameWorldScenario*>(pWorld)
			: nullptr;
	}
	return m_pMission;
}

CScenarioRunState* CUIGameplayScenario::GetRunState() const {
	CGameWorldScenario* pMission = GetMission();
	return pMission ? pMission->GetRunState() : nullptr;
}

// ---- input --------------------------------------------------------------------------------

I32 CUIGameplayScenario::OnEvent(Event_MouseWheel& e) {
	if (e.m_iDelta == 0)
		return CUIGameplay::OnEvent(e);
	CScenarioRunState* pRun = GetRunState();
	// A positive delta sets the zoom target to 0 and a negative one to 0.5. The event counts as
	// handled even when there is no camera.
	if (CScenarioCamera* pCamera = pRun ? pRun->GetCamera() : nullptr)
		pCamera->SetZoomTarget(false, e.m_iDelta > 0 ? 0.0f : 0.5f);
	return 1;
}

I32 CUIGameplayScenario::RefreshCamera(CGameTouchInput& input) {
	// Set before the base handles the input, so that pinching is already allowed there.
	input.m_bMayPinch = true;
	return CUIGameplay::RefreshCamera(input);
}

void CUIGameplayScenario::OnEvent(Event_Focus& e) {
	if (!e.m_bLost)
		return;
	// Only the loss of focus acts. Getting it back does not resume the mission.
	if (CScenarioRunState* pRun = GetRunState())
		pRun->Pause(SCN_PAUSE_PLAYER);
}

I32 CUIGameplayScenario::DispatchInput(CGameTouchInput& input) {
	if (IsFreeCameraCurrent())
		return 0;
	// A notification comes before the tutorial and the mission. A tap activates it on release,
	// wherever it lands, and the press before that is swallowed so that it does not reach the
	// mission beneath. Other gestures go to the base.
	if (UINotification* pNotify = IsNotificationShown() ? GetNotification() : nullptr) {
		if (input.m_iState != GESTURE_TAP)
			return CUIGameplay::DispatchInput(input);
		if (!input.m_bDown)
			pNotify->OnActivate(2);
		return 1;
	}
	if (m_bTutorialMessageShown && OnTutorialTouch(input))
		return 1;
	CGameWorldScenario* pMission = GetMission();
	if (!pMission)
		return 0;
	// While the mission runs, touches go to OnMissionTouch alone; what it refuses is reported as
	// unhandled and not offered to the base.
	if (pMission->GetState() == SCN_PHASE_RUNNING)
		return OnMissionTouch(input) ? 1 : 0;
	return CUIGameplay::DispatchInput(input);
}

// ---- the frame ----------------------------------------------------------------------------

void CUIGameplayScenario::CloseSquadPanel() {
	IUIItem* pSquad = m_spRoot->FindChild(String("squad"));
	if (!pSquad)
		return;
	// A view is closed in the regular way, while any other kind of item is only made transparent
	// and stays in the tree.
	if (IsKindOf(pSquad, &IUIView::s_ClassDesc))
		static_cast<IUIView*>(pSquad)->BeginClose(false);
	else
		pSquad->SetAlpha(0.0f);
}

void CUIGameplayScenario::UpdateState(Real dt) {
	ShowMissionView(m_spRoot, String("main_view"), true);
	if (CGameWorldScenario* pMission = GetMission()) {
		bool bDebriefing = false;
		UI32 state = pMission->GetState();
		// The local copy is changed together with the mission's state, so a mission prepared
		// before this frame goes straight on into the running branch and has its HUD updated at
		// once.
		if (state == SCN_PHASE_PREPARED) {
			CloseSquadPanel();
			ShowTopBar();
			pMission->SetState(SCN_PHASE_RUNNING);
			state = SCN_PHASE_RUNNING;
		}
		if (state == SCN_PHASE_RUNNING) {
			CloseSquadPanel();
			if (UITopBar* pBar = ShowTopBar()) {
				pBar->SetMode(2);
				pBar->SetLinkedWorld(pMission);
			}
			UpdateHUD(dt);
		} else if (state == SCN_PHASE_OVER) {
			CloseSquadPanel();
			ShowTopBar();
			bDebriefing = true;
		}
		// Called in every phase, with false outside SCN_PHASE_OVER. The world is handed over each
		// time a view comes back, as the view keeps only a weak reference to it.
		if (UIScenarioDebriefingView* pView = ShowDebriefingView(m_spRoot, String("debriefing"), bDebriefing))
			pView->SetWorld(pMission);
	}
	// A warning whose time is exactly spent is still shown this frame.
	for (UI32 i = m_aAreaWarnings.GetCount(); i-- > 0;) {
		// The walk goes backwards so that a removal does not shift entries still to be visited.
		// With an unsigned index the test before the decrement also ends the loop properly at 0
		// and on an empty list.
		m_aAreaWarnings[i].m_fRemaining -= dt;
		if (m_aAreaWarnings[i].m_fRemaining < 0.0f)
			m_aAreaWarnings.RemoveAt(i);
	}
	m_Director.Update(UI_CONTEXT_MISSION, dt);
}

void CUIGameplayScenario::DrawViews(SUIRenderContext& ctx, const Rect& screen) {
	if (IsFreeCameraCurrent())
		return;
	if (CGameWorldScenario* pMission = GetMission()) {
		if (pMission->GetState() == SCN_PHASE_RUNNING)
			DrawHUD(ctx.m_pDraw);
		// The order makes the layers: the HUD first, then a black sheet of about half opacity,
		// then the base's views. The notification thus darkens the HUD but not the views.
		if (IsNotificationShown() && ctx.m_pDraw) {
			ctx.m_pDraw->m_uiAlign = 0;
			ctx.m_pDraw->m_auiColors[0] = PackColor(0, 0, 0, 127);
			ctx.m_pDraw->FillRect(0, 0, screen.x, screen.y, screen.w, screen.h);
		}
	}
	CUIGameplay::DrawViews(ctx, screen);
}

// ---- the mission's callback ---------------------------------------------------------------

void CUIGameplayScenario::ShowAreaWarning(const SScenarioAreaRecord& area, I32 faction, Real seconds) {
	// A second warning for the same area is added beside the first, and each runs out on its own.
	SScenarioAreaWarning warning;
	warning.m_fRemaining = seconds;
	warning.m_Area = area;
	warning.m_iFaction = faction;
	m_aAreaWarnings.Add(warning);
}

void CUIGameplayScenario::Print3D(const SPrint3DText& text) {
	const float values[] = {text.m_vPosition.x, text.m_vPosition.y, text.m_vPosition.z, text.m_vVelocity.x,
		text.m_vVelocity.y, text.m_vVelocity.z, text.m_Color.a, text.m_Color.r, text.m_Color.g, text.m_Color.b,
		text.m_fDrag, text.m_fRemaining, text.m_fLeftIconScale, text.m_fRightIconScale};
	// One infinite or NaN value drops the whole text. Ordered comparisons with NaN are false, so a
	// remaining time of NaN could not be seen to run out.
	for (float value : values)
		if (!std::isfinite(value))
			return;
	m_aFloatingTexts.Add(text);
}

// ---- world objects --------------------------------------------------------------------------

void CUIGameplayScenario::OnCustomObjectsDrawn() {
	CUIGameplay::OnCustomObjectsDrawn();
	m_uiLightKey = 0;
	DrawAreaWarnings();
	m_UX.DrawRally();
	CScenarioRunState* pRun = GetRunState();
	if (!pRun)
		return;
	CDBNode* pRecords = pRun->GetEntityNode().GetNode();
	// Without a record node the count is 0 and the loop is skipped. Area warnings and the rally
	// are drawn above, so they do not depend on a run.
	const UI32 count = pRecords ? pRecords->GetChildCount() : 0;
	for (UI32 i = 0; i < count; ++i) {
		// Few of the level's entities are the squad's: the class is asked
		// of the record before its world object is fetched, and the walk
		// ends at the unit's class, where the other units' chains meet.
		CDBNode* pNode = pRecords->GetChild(i);
		if (FirstKindOf(pNode, {&CScenarioOperative::s_ClassDesc}, &CScenarioUnit::s_ClassDesc))
			if (CWorldObject* pObject = static_cast<CScenarioEntity*>(pNode)->GetWorldObject())
				DrawOperativeOverlay(pObject);
	}
}


} // namespace vorn
