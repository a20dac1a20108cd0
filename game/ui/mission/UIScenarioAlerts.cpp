// What the mission tells the player as it runs: objectives that changed,
// operatives critically hurt or down, and the squad moving out, which asks
// first while an objective is still open.
#include "game/ui/mission/UIGameplayScenario.h"

#include "engine/db/console/CommandLine.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioObjective.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/TagList.h"
#include "game/ui/gameplay/UIAppHost.h"

namespace vorn {

namespace {

// Gives null while there is no host or no draw object; the alerts are then still added, with a
// null icon.
const SGenbox* AlertIcon(const char* name) {
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	return pDraw ? pDraw->FindGenbox(name).Get() : nullptr;
}

// Healthy again above this share, an operative may be warned once more.
constexpr float kAlertRecovered = 0.7f;
constexpr float kAlertSeconds = 5.0f;

} // namespace

// Each call handles at most the first name in the run's list of recent objectives. While a
// notification is shown it returns early and leaves the list untouched, so the other changes wait
// for later calls.
void CUIGameplayScenario::UpdateObjectiveEvents() {
	CScenarioRunState* pRun = GetRunState();
	if (!pRun || IsNotificationShown())
		return;
	const TArray<String> names = SplitCommaList(pRun->GetRecentObjectives());
	if (names.IsEmpty())
		return;
	const String name = names[0];
	const SEntityLink link = MakeObjectiveLink(*pRun, name);
	// The picture of the notification: whoever completed it while standing,
	// else the first operative standing, else the deployment picture.
	String portrait;
	CScenarioOperative* pCompleter = pRun->GetObjectiveOperative();
	if (pCompleter && !pCompleter->IsDead()) {
		portrait = pCompleter->GetPortrait();
	} else {
		// The portrait is taken before the test for death, so the loop stops at the first
		// operative standing, but with nobody standing it keeps the picture of the last operative
		// looked at. The deployment picture is used only if the portrait is still empty after
		// that.
		for (const TWeakRef<CScenarioUnit>& member : pRun->GetSquadUnits()) {
			CScenarioUnit* pUnit = member.Get();
			if (!pUnit || !IsKindOf(pUnit, &CScenarioOperative::s_ClassDesc))
				continue;
			portrait = static_cast<CScenarioOperative*>(pUnit)->GetPortrait();
			if (!pUnit->IsDead())
				break;
		}
	}
	if (portrait.IsEmpty())
		portrait = String("tut_deploy");
	if (link.IsLive()) {
		const DBRef objective(link.GetObjective());
		const String none;
		const String& desc = objective.GetString("desc", none);
		const bool bFailed = link.IsFailed();
		if (bFailed)
			m_Messages.Add(MISSION_MSG_BAD, String("scn_msg_failed"), desc, AlertIcon("ICON_NOTIFICATION_WARNING"),
				kAlertSeconds);
		else
			m_Messages.Add(MISSION_MSG_GOOD, String("scn_msg_success"), desc, AlertIcon("ICON_MAIL_COMPLETED"),
				kAlertSeconds);
		const String& notice = objective.GetString(bFailed ? "failed_msg" : "success_msg", none);
		if (!notice.IsEmpty())
			ShowHintMessage(portrait, notice, String(), 0);
	}
	// The name is removed even when its link was not live and nothing was shown; otherwise it
	// would stay first in the list and hold up the names behind it.
	pRun->RemoveRecentObjectives(name);
}

// Two lists of unit names remember who was already reported, m_aLowHealthShown for down and
// m_aLowHealth for critical, so that a state lasting many calls is told once. Names are the key,
// so units sharing a name would share their warnings.
void CUIGameplayScenario::UpdateHealthAlerts() {
	CScenarioRunState* pRun = GetRunState();
	if (!pRun)
		return;
	for (const TWeakRef<CScenarioUnit>& member : pRun->GetSquadUnits()) {
		CScenarioUnit* pUnit = member.Get();
		if (!pUnit)
			continue;
		const float f = pUnit->Stats().HealthFraction();
		const String& name = pUnit->GetName();
		if (f <= 0.0f && m_aLowHealthShown.Find(name) == TArray<String>::NOT_FOUND) {
			m_Messages.Add(MISSION_MSG_BAD, String("scn_msg_warning"), String("scn_msg_op_down"),
				AlertIcon("ICON_NOTIFICATION_WARNING"), kAlertSeconds);
			m_aLowHealthShown.Add(name);
		} else if (m_aLowHealth.Find(name) == TArray<String>::NOT_FOUND && f < m_fLowHealth) {
			m_Messages.Add(MISSION_MSG_BAD, String("scn_msg_warning"), String("scn_msg_health_critical"),
				AlertIcon("ICON_NOTIFICATION_WARNING"), kAlertSeconds);
			IScenarioHost* pHost = GetScenarioHost();
			const DBRef profile = pHost ? pHost->GetProfileNode() : DBRef();
			// Pausing is the default: it is skipped only when a profile exists and switches it
			// off. The message above appears either way.
			if (profile.IsNull() || profile.GetBool("pause_on_low_health", true)) {
				pRun->Pause(SCN_PAUSE_PLAYER);
				// Not while the player is busy with the menu, a drag or the
				// rally marker.
				m_UX.FocusCameraIfIdle(pUnit->GetPosition());
			}
			m_aLowHealth.Add(name);
		} else if (f > kAlertRecovered) {
			const UI32 critical = m_aLowHealth.Find(name);
			if (critical != TArray<String>::NOT_FOUND)
				m_aLowHealth.RemoveAt(critical);
			const UI32 down = m_aLowHealthShown.Find(name);
			if (down != TArray<String>::NOT_FOUND)
				m_aLowHealthShown.RemoveAt(down);
		}
	}
}

void CUIGameplayScenario::FinishByEvacuation() {
	CGameWorldScenario* pMission = GetMission();
	if (!pMission)
		return;
	if (CScenarioRunState* pRun = pMission->GetRunState()) {
		// The run is finished before its rating is read. A lowest objective rating of 0 makes the
		// outcome a retreat, 1 or more a victory; without a run state it counts as a victory.
		pRun->FinishMission();
		pMission->SetOutcome(pRun->GetLowestObjectiveRating() < 1 ? SCN_OUTCOME_RETREAT : SCN_OUTCOME_VICTORY);
	} else {
		pMission->SetOutcome(SCN_OUTCOME_VICTORY);
	}
	// The phase changes last, so the outcome is already set when the mission is over.
	pMission->SetState(SCN_PHASE_OVER);
}

// With no objective pending the squad leaves at once. Otherwise this only opens a question and
// returns, and the mission goes on until the evacuation command is run.
void CUIGameplayScenario::RequestRetreat() {
	CScenarioRunState* pRun = GetRunState();
	if (!pRun)
		return;
	if (!pRun->HasPendingObjective()) {
		PlayActionSample();
		FinishByEvacuation();
		return;
	}
	SCommandLine line("popup_yes_no");
	line.AddQuoted("scn_confirm_retreat_title");
	line.AddQuotedW(SLocString(String("scn_confirm_retreat_msg")).GetText());
	// The command is built as a line of its own and quoted whole, so it reaches the popup as a
	// single argument.
	line.AddQuoted(SCommandLine("ui_action_evac_nowarn").GetText());
	line.AddQuoted("");
	line.AddQuoted("scn_confirm_retreat_yes");
	line.AddQuoted("scn_confirm_retreat_no");
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line.GetText());
}

} // namespace vorn
