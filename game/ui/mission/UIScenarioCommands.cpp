// The mission screen's commands: registered while the screen lives, each a
// no-op over a world that is no mission.
#include "game/ui/mission/UIGameplayScenario.h"

#include <cmath>

#include "engine/core/text/StringUtil.h"
#include "engine/db/Database.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/console/Token.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/text/UINotification.h"
#include "game/ui/view/UIWindowPoint.h"

namespace vorn {

namespace {

// Ties a console name to the id that OnUserCommand switches on. A new command needs a row in the
// table below and a case in that switch; with a row alone it registers, but running it falls to
// the default case and does nothing.
struct SScenarioCommandName {
	I32 id;
	const char* name;
	const char* help;
};

// In the order they are registered.
constexpr SScenarioCommandName kScenarioCommands[] = {
	{SCN_CMD_CLOSE_BRIEFING, "ui_scenario_close_briefing", ""},
	{SCN_CMD_FORCE_RETREAT, "ui_scenario_force_retreat", ""},
	{SCN_CMD_FORCE_VICTORY, "ui_scenario_force_victory", ""},
	{SCN_CMD_FORCE_DEFEAT, "ui_scenario_force_defeat", ""},
	{SCN_CMD_CLOSE_DEBRIEFING, "ui_scenario_close_debriefing", ""},
	{SCN_CMD_RESET_ABILITIES, "dbg_reset_abilities", ""},
	{SCN_CMD_FULL_HEAL_ALL, "dbg_full_heal_all", ""},
	{SCN_CMD_KILL_ALL_ENEMIES, "dbg_kill_all_enemies", ""},
	{SCN_CMD_TUTORIAL_MODE, "scenario_tutorial_mode", ""},
	{SCN_CMD_EVAC_NOWARN, "ui_action_evac_nowarn", ""},
	{SCN_CMD_ZOOM_IN, "ui_zoom_in", ""},
	{SCN_CMD_ZOOM_OUT, "ui_zoom_out", ""},
	{SCN_CMD_NEXT_YAW, "ui_next_yaw", ""},
	{SCN_CMD_PREV_YAW, "ui_prev_yaw", ""},
	{SCN_CMD_ZERO_YAW, "ui_zero_yaw", ""},
	{SCN_CMD_PAUSE, "ui_pause", ""},
	{SCN_CMD_UNPAUSE, "ui_unpause", ""},
	{SCN_CMD_PAUSE_TOGGLE, "ui_pause_toggle", ""},
	{SCN_CMD_PRINT3D, "ui_print3d", ""},
	{SCN_CMD_NOTIFY, "ui_notify", "ui_notify <genbox> <locID> [dismiss_flag]"},
	{SCN_CMD_MESSAGE, "ui_message",
		"ui_message <good|bad|info> <title_locID> <descr_locID> [genbox=ICON_NOTIFICATION_WARNING] [time=5]"},
	{SCN_CMD_WHERE, "ui_scenario_where", "ui_scenario_where [x z]: each living unit's screen point, health and target, the HUD's buttons and the open radial menu's buttons with their sizes, or the ground point's"},
};

// The tutorial-mode buff.
constexpr I32 kScnTutorialBuff = 0x20013;
// Hit types and the amount that the debug commands put into a self-inflicted hit. The same amount
// serves killing and healing; the type alone tells ApplyHit which is meant.
constexpr I32 kScnHitKill = 4;
constexpr I32 kScnHitFullHeal = 0x300;
constexpr I32 kScnHitAmount = 90000;

// Index 0 holds the command's own name, so the first real argument is index 1. An index past the
// end yields the shared empty string, which lets the handlers read optional arguments without
// checking the count. The result is a reference, so args must outlive it.
const String& ScnArg(const TArray<SToken>& args, UI32 index) { return index < args.GetCount() ? args[index].text : EmptyString(); }

// A missing argument reads as 0. The parsed value may still be infinite or not a number, so
// callers that need a finite one test it themselves.
float ScnArgFloat(const TArray<SToken>& args, UI32 index) {
	const String& text = ScnArg(args, index);
	return text.IsEmpty() ? 0.0f : float(ParseFloat(text.GetText(), nullptr));
}

// A hit from the unit to itself at its own position, facing +y.
SScenarioHit ScnSelfHit(CScenarioUnit* pUnit, I32 type, I32 amount) {
	SScenarioHit hit;
	hit.m_pAttacker = pUnit;
	hit.m_pTarget = pUnit;
	hit.m_vPosition = pUnit->GetPosition();
	hit.m_vDirection = Vec3f(0.0f, 1.0f, 0.0f);
	hit.m_iType = type;
	hit.m_iAmount = amount;
	return hit;
}

// Every live unit record of the run state, in record order. A hit may
// delete records, so they are gathered first.
void ScnGatherUnits(CScenarioRunState* pRun, TArray<TWeakRef<CScenarioUnit>>& out) {
	// Weak references are stored because applying a hit to one unit may delete another: its
	// reference then gives null, and each loop over the list tests for that. Only destroyed
	// records are left out here; a unit that is dead but still has its record stays in the list,
	// so PrintWhere tests IsDead as well.
	const DBRef records = pRun->GetEntityNode();
	for (I32 i = 0; i < records.GetChildCount(); ++i) {
		CDBNode* pNode = records.GetChild(i).GetNode();
		if (pNode && IsKindOf(pNode, &CScenarioUnit::s_ClassDesc) && !static_cast<CScenarioUnit*>(pNode)->IsDestroyed())
			out.Add(TWeakRef<CScenarioUnit>(static_cast<CScenarioUnit*>(pNode)));
	}
}

} // namespace

// Binds every row of the table to the one handler, OnUserCommand, through m_ScenarioListener.
// Without an app or a main database nothing is registered.
void CUIGameplayScenario::RegisterScenarioCommands() {
	CEngineGameApp* pApp = EngineApp();
	CDatabase* pDb = pApp ? pApp->GetMainDatabase() : nullptr;
	if (!pDb)
		return;
	for (const SScenarioCommandName& command : kScenarioCommands)
		pDb->RegisterCommand(command.id, command.name, command.help, m_ScenarioListener, this,
			&CUIGameplayScenario::OnUserCommand);
}

// Ends a running mission at once with the given outcome. In any other phase it does nothing, so a
// second forced end can't replace the outcome of the first.
void CUIGameplayScenario::ForceEnd(UI32 outcome) {
	CGameWorldScenario* pMission = GetMission();
	if (!pMission || pMission->GetState() != SCN_PHASE_RUNNING)
		return;
	// The outcome is set before the phase changes, so whoever sees SCN_PHASE_OVER also finds the
	// outcome that goes with it; closing the debriefing relies on that pair.
	pMission->SetOutcome(outcome);
	pMission->SetState(SCN_PHASE_OVER);
	if (CScenarioRunState* pRun = pMission->GetRunState()) {
		// An existing out state is reused; RefreshOutState is asked for one only when there is
		// none yet. The run's results are then written into it from the in state.
		CScenarioIOState* pOut = pMission->GetOutState() ? pMission->GetOutState() : pMission->RefreshOutState();
		pRun->WriteOutState(pMission->GetInState(), pOut);
	}
}

// All yaw changes of these commands come through here, so that the camera's angle, in radians, and
// the mission's view yaw, in degrees, stay in step. An angle of 1.5708 gives the mission about 90.
void CUIGameplayScenario::SetYaw(Real yaw) {
	CScenarioRunState* pRun = GetRunState();
	CScenarioCamera* pCamera = pRun ? pRun->GetCamera() : nullptr;
	if (!pCamera)
		return;
	yaw = WrapYaw(yaw);
	pCamera->SetAngle(yaw);
	GetMission()->SetViewYaw(yaw * 180.0f / 3.1415f);
}

Real CUIGameplayScenario::WrapYaw(Real yaw) {
	// fmod keeps a huge saved angle from stalling a subtraction loop.
	if (!std::isfinite(yaw))
		return YAW_ZERO;
	// The result lies from 0 up to and including YAW_TURN: exactly one turn is left as it is. A
	// negative angle is reduced first and then lifted by a turn, so -0.5 becomes YAW_TURN - 0.5.
	if (yaw > YAW_TURN)
		yaw = std::fmod(yaw, YAW_TURN);
	else if (yaw < 0.0f)
		yaw = std::fmod(yaw, YAW_TURN) + YAW_TURN;
	return yaw;
}

// Steps from the camera's present angle, not from a stored step count, so it also works from an
// angle that is no multiple of YAW_STEP. The sum may pass a full turn; SetYaw wraps it.
void CUIGameplayScenario::NextYaw() {
	CScenarioRunState* pRun = GetRunState();
	if (CScenarioCamera* pCamera = pRun ? pRun->GetCamera() : nullptr)
		SetYaw(pCamera->GetAngle() + YAW_STEP);
}

void CUIGameplayScenario::PrevYaw() {
	CScenarioRunState* pRun = GetRunState();
	if (CScenarioCamera* pCamera = pRun ? pRun->GetCamera() : nullptr)
		SetYaw(pCamera->GetAngle() - YAW_STEP);
}

// Runs every command in the table. The mission is looked up anew for each event, and without one
// nothing happens. A mission may still lack its run state, so each case that uses pRun tests it
// first.
void CUIGameplayScenario::OnUserCommand(Event_UserCommand& e) {
	static const TArray<SToken> kNoArgs;
	// An event without arguments gets a shared empty list, so the cases below can read args
	// without a null test.
	const TArray<SToken>& args = e.args ? *e.args : kNoArgs;
	CGameWorldScenario* pMission = GetMission();
	CScenarioRunState* pRun = pMission ? pMission->GetRunState() : nullptr;
	if (!pMission)
		return;
	switch (e.id) {
	case SCN_CMD_CLOSE_DEBRIEFING: {
		// Only a finished mission may be closed. Its outcome picks the simulation command to run,
		// and anything other than retreat or defeat takes the victory line.
		if (pMission->GetState() != SCN_PHASE_OVER)
			return;
		const UI32 outcome = pMission->GetOutcome();
		const char* line = outcome == SCN_OUTCOME_RETREAT ? "sim scenario_retreat"
			: outcome == SCN_OUTCOME_DEFEAT               ? "sim scenario_defeat"
														  : "sim scenario_victory";
		// A command typed in a console runs its follow-up through that same console; one raised
		// elsewhere goes through the app.
		if (e.console) {
			CDBConsole console(e.console);
			console.Execute(line);
		} else if (CEngineGameApp* pApp = EngineApp()) {
			pApp->ExecuteCommand(line);
		}
		return;
	}
	case SCN_CMD_CLOSE_BRIEFING:
		// Only the step from prepared to running is allowed, so repeating the command can't
		// restart a mission that is already over.
		if (pMission->GetState() == SCN_PHASE_PREPARED)
			pMission->SetState(SCN_PHASE_RUNNING);
		return;
	case SCN_CMD_FORCE_RETREAT: ForceEnd(SCN_OUTCOME_RETREAT); return;
	case SCN_CMD_FORCE_VICTORY: ForceEnd(SCN_OUTCOME_VICTORY); return;
	case SCN_CMD_FORCE_DEFEAT: ForceEnd(SCN_OUTCOME_DEFEAT); return;
	case SCN_CMD_EVAC_NOWARN: FinishByEvacuation(); return;
	case SCN_CMD_ZOOM_OUT:
		m_UX.ZoomOut();
		return;
	case SCN_CMD_ZOOM_IN:
		m_UX.ZoomIn();
		return;
	case SCN_CMD_NEXT_YAW: NextYaw(); return;
	case SCN_CMD_PREV_YAW: PrevYaw(); return;
	case SCN_CMD_ZERO_YAW: SetYaw(YAW_ZERO); return;
	// Pauses are separate bits. These three commands touch only the player's bit, so unpausing
	// here does not lift a pause held by the app or by an open menu.
	case SCN_CMD_PAUSE:
		if (pRun)
			pRun->Pause(SCN_PAUSE_PLAYER);
		return;
	case SCN_CMD_UNPAUSE:
		if (pRun)
			pRun->Resume(SCN_PAUSE_PLAYER);
		return;
	case SCN_CMD_PAUSE_TOGGLE:
		if (!pRun)
			return;
		if (pRun->IsPaused(SCN_PAUSE_PLAYER))
			pRun->Resume(SCN_PAUSE_PLAYER);
		else
			pRun->Pause(SCN_PAUSE_PLAYER);
		return;
	case SCN_CMD_RESET_ABILITIES: {
		if (!pRun)
			return;
		// With a name, only units of that name are reset; without one, every gathered unit is.
		const String& name = ScnArg(args, 1);
		TArray<TWeakRef<CScenarioUnit>> units;
		ScnGatherUnits(pRun, units);
		for (const TWeakRef<CScenarioUnit>& unit : units) {
			CScenarioUnit* pUnit = unit.Get();
			if (!pUnit || (!name.IsEmpty() && !pUnit->GetName().Equals(name, true)))
				continue;
			for (const SAbilityRef& ability : pUnit->GetAbilityList())
				if (ability.IsLive())
					ability.m_Ability.Get()->InitData(ability.m_Data.Get());
		}
		return;
	}
	case SCN_CMD_KILL_ALL_ENEMIES:
	case SCN_CMD_FULL_HEAL_ALL:
	case SCN_CMD_TUTORIAL_MODE: {
		if (!pRun)
			return;
		// The buff's modifier is -1 by default and -2 to switch off: "scenario_tutorial_mode" and
		// "scenario_tutorial_mode 1" both send -1, "scenario_tutorial_mode 0" sends -2.
		I32 buffValue = -1;
		if (e.id == SCN_CMD_TUTORIAL_MODE && args.GetCount() > 1)
			buffValue = ScnArg(args, 1).ToInt() != 0 ? -1 : -2;
		// The three commands share one walk over the units and differ only in the hit each unit
		// receives. The null test inside the loop matters because an earlier hit may have removed
		// a later unit.
		TArray<TWeakRef<CScenarioUnit>> units;
		ScnGatherUnits(pRun, units);
		for (const TWeakRef<CScenarioUnit>& unit : units) {
			CScenarioUnit* pUnit = unit.Get();
			if (!pUnit)
				continue;
			if (e.id == SCN_CMD_KILL_ALL_ENEMIES) {
				// Friendliness is judged against faction 0, so every unit that is not friendly to
				// it is hit, whatever its own faction.
				if (!CScenarioRunState::IsFriendly(0, pUnit->GetFaction()))
					pRun->ApplyHit(ScnSelfHit(pUnit, kScnHitKill, kScnHitAmount));
			} else if (e.id == SCN_CMD_FULL_HEAL_ALL) {
				pRun->ApplyHit(ScnSelfHit(pUnit, kScnHitFullHeal, kScnHitAmount));
			} else {
				// This hit has no type and no amount; it serves only to carry the status and its
				// modifier to the unit.
				SScenarioHit hit = ScnSelfHit(pUnit, 0, 0);
				hit.m_iStatus = kScnTutorialBuff;
				hit.m_iStatusMod = buffValue;
				pRun->ApplyHit(hit);
			}
		}
		return;
	}
	case SCN_CMD_PRINT3D: {
		// Arguments in order: 1 the text's key, 2 the seconds it stays, 3 the colour, 4 to 6 the
		// position, 7 to 9 the velocity, 10 the drag. Numbers left out read as 0.
		SPrint3DText text;
		text.m_strText = SLocString(ScnArg(args, 1)).GetString();
		text.m_fRemaining = ScnArgFloat(args, 2);
		// The colour is one integer with alpha in the top byte, then red, green and blue. -1
		// becomes 0xFFFFFFFF, which is opaque white.
		const UI32 argb = UI32(ScnArg(args, 3).ToInt());
		text.m_Color = Color4(float((argb >> 24) & 0xFF) / 255.0f, float((argb >> 16) & 0xFF) / 255.0f,
			float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f);
		text.m_vPosition = Vec3f(ScnArgFloat(args, 4), ScnArgFloat(args, 5), ScnArgFloat(args, 6));
		text.m_vVelocity = Vec3f(ScnArgFloat(args, 7), ScnArgFloat(args, 8), ScnArgFloat(args, 9));
		text.m_fDrag = ScnArgFloat(args, 10);
		text.m_fLeftIconScale = 1.0f;
		text.m_fRightIconScale = 1.0f;
		Print3D(text);
		return;
	}
	case SCN_CMD_NOTIFY: {
		const String& flag = ScnArg(args, 3);
		// An empty flag and the word "nodismiss" skip the lookup, so such a notice shows every
		// time. Any other flag hides the notice once it is true in the simulation's "ui" node.
		if (!flag.IsEmpty() && !flag.Equals(String("nodismiss"))) {
			// Only a plain key names a flag of the "ui" node; another
			// reads as not yet seen.
			IUIAppHost* pHost = GetUIAppHost();
			CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
			if (pSim && IsPlainUIKey(flag) && pSim->GetUINode().GetBool(flag.GetText(), false))
				return;
		}
		ShowHintMessage(ScnArg(args, 1), ScnArg(args, 2), flag, 0);
		return;
	}
	case SCN_CMD_MESSAGE: {
		const String& kindText = ScnArg(args, 1);
		// An unknown or missing kind counts as bad.
		const I32 kind = kindText.Equals(String("good"), true) ? MISSION_MSG_GOOD
			: kindText.Equals(String("info"), true)            ? MISSION_MSG_INFO
															   : MISSION_MSG_BAD;
		IUIAppHost* pHost = GetUIAppHost();
		CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
		const String& iconName = ScnArg(args, 4);
		// The smart pointer holds the icon for the length of the Add call, which receives only the
		// raw pointer. Without a draw object the message goes out with no icon.
		TSmartPtr<SGenbox> spIcon;
		if (pDraw)
			spIcon = pDraw->FindGenbox(iconName.IsEmpty() ? "ICON_NOTIFICATION_WARNING" : iconName.GetText());
		const String& seconds = ScnArg(args, 5);
		// An omitted time must be caught here, because ScnArgFloat would turn it into 0 seconds. A
		// time that is not finite also falls back to 5.
		const float fSeconds = seconds.IsEmpty() ? 5.0f : ScnArgFloat(args, 5);
		m_Messages.Add(kind, ScnArg(args, 2), ScnArg(args, 3), spIcon.Get(), std::isfinite(fSeconds) ? fSeconds : 5.0f);
		return;
	}
	case SCN_CMD_WHERE:
		// The ground form needs both x and z, so a count above 2 with the command's own name
		// included. With x alone the full listing is printed.
		if (args.GetCount() > 2)
			PrintWhereGround(e.console, ScnArgFloat(args, 1), ScnArgFloat(args, 2));
		else
			PrintWhere(e.console);
		return;
	default: return;
	}
}

// Projects a point at height 0. A line is printed even when the projection fails, marked "off", so
// a script reading the output gets an answer for every finite point.
void CUIGameplayScenario::PrintWhereGround(CDBConsole* pConsole, float x, float z) {
	CSGCamera* pCamera = GetCamera();
	if (!pConsole || !std::isfinite(x) || !std::isfinite(z))
		return;
	float screen[2] = {-1.0f, -1.0f};
	const bool bShown = pCamera && pCamera->ProjectToScreen(screen, Vec3f(x, 0.0f, z)) && std::isfinite(screen[0]) &&
		std::isfinite(screen[1]);
	UIViewToWindow(screen[0], screen[1]);
	pConsole->Printf("ground at %.1f %.1f screen %s%.0f %.0f\r\n", x, z, bShown ? "" : "off ", screen[0], screen[1]);
}

void CUIGameplayScenario::PrintWhere(CDBConsole* pConsole) {
	// Where a finger would find each unit: a test that plays by touch reads
	// this and changes nothing.
	CScenarioRunState* pRun = GetRunState();
	CSGCamera* pCamera = GetCamera();
	if (!pConsole || !pRun)
		return;
	TArray<TWeakRef<CScenarioUnit>> units;
	ScnGatherUnits(pRun, units);
	for (const TWeakRef<CScenarioUnit>& unit : units) {
		CScenarioUnit* pUnit = unit.Get();
		if (!pUnit || pUnit->IsDead())
			continue;
		const Vec3f p = pUnit->GetPosition();
		float screen[2] = {-1.0f, -1.0f};
		// The finite test comes after the projection, since a call that succeeds might still leave
		// unusable coordinates. The unit is then listed as "off" and not dropped.
		const bool bShown = pCamera && pCamera->ProjectToScreen(screen, p) && std::isfinite(screen[0]) &&
			std::isfinite(screen[1]);
		UIViewToWindow(screen[0], screen[1]);
		const db::CDBGamePersistentEntity* pTarget = pUnit->GetTarget();
		pConsole->Printf("%s faction %u at %.1f %.1f screen %s%.0f %.0f health %u/%u target %s\r\n",
			pUnit->GetName().GetText(), pUnit->GetFaction(), p.x, p.z, bShown ? "" : "off ", screen[0], screen[1],
			pUnit->Stats().HitPoints(), pUnit->Stats().MaxHitPoints(),
			pTarget ? pTarget->GetName().GetText() : "-");
	}
	// The HUD's own buttons of the last frame (a portrait selects its
	// operative), so a test finds them at any size of the screen.
	for (const SHUDButton& button : m_Buttons.m_aButtons) {
		if (button.m_fW <= 0.0f || button.m_fH <= 0.0f)
			continue;
		// The printed point is the button's centre: x 25 with a width of 70 gives 60, before the
		// view-to-window mapping.
		float x = button.m_fX + 0.5f * button.m_fW, y = button.m_fY + 0.5f * button.m_fH;
		UIViewToWindow(x, y);
		pConsole->Printf("hud %s %s screen %.0f %.0f\r\n", button.m_Command.IsEmpty() ? "-" : button.m_Command.GetText(),
			button.m_Argument.IsEmpty() ? "-" : button.m_Argument.GetText(), x, y);
	}
	// The open radial menu's buttons, where a finger would tap them.
	if (!m_RadialMenu.IsOpen())
		return;
	for (const SRadialMenuButton& button : m_RadialMenu.GetButtons()) {
		if (button.m_fW <= 0.0f || button.m_fH <= 0.0f)
			continue;
		const CScenarioAbility* pAbility = button.m_Ability.m_Ability.Get();
		float x = button.m_fX + 0.5f * button.m_fW, y = button.m_fY + 0.5f * button.m_fH;
		float w = button.m_fW, h = button.m_fH;
		UIViewToWindow(x, y);
		UIViewToWindow(w, h);
		pConsole->Printf("button %s %s screen %.0f %.0f size %.0f %.0f\r\n",
			button.m_EntryName.IsEmpty() ? "-" : button.m_EntryName.GetText(), pAbility ? pAbility->GetName().GetText() : "-",
			x, y, w, h);
	}
}

} // namespace vorn
