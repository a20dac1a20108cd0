/*
 * Turns the state of the campaign into UI command lines, with m_Pending as the decision being
 * built and m_Applied as the one last sent. Update empties the pending lists, lets one set of
 * rules fill them and ends in ApplyHints, which withdraws the old station and button hints, copies
 * the decision and sends it whole. A rule must therefore state everything it wants again each
 * frame, since whatever it leaves out is withdrawn. A message from ShowHintMessage is the
 * exception: its m_uExternal flag carries it from frame to frame.
 */
#include "game/ui/tutorial/UITutorialDirector.h"

#include "engine/db/console/CommandLine.h"
#include "engine/platform/EngineGameApp.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/SimLookup.h"
#include "game/sim/Simulation.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/text/UINotification.h"
#include "game/ui/tutorial/UIHintsInternal.h"

namespace vorn {

namespace {

// Order counts: ("a", "b") and ("b", "a") differ. The scripted tutorial adds its names in a fixed
// order, so an unchanged decision still compares equal.
bool SameList(const TArray<String>& a, const TArray<String>& b) {
	if (a.GetCount() != b.GetCount())
		return false;
	for (UI32 i = 0; i < a.GetCount(); ++i)
		if (!a[i].Equals(b[i]))
			return false;
	return true;
}

bool SamePairs(const TArray<SUIHintPair>& a, const TArray<SUIHintPair>& b) {
	if (a.GetCount() != b.GetCount())
		return false;
	for (UI32 i = 0; i < a.GetCount(); ++i)
		if (!a[i].m_Station.Equals(b[i].m_Station) || !a[i].m_Value.Equals(b[i].m_Value))
			return false;
	return true;
}

// Every piece goes in quoted: names and keys come from scripts and from the
// saved campaign, and a quote or ";" in one must not start another command.
void Run(const SCommandLine& line) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line.GetText());
}

void RunList(const char* command, const TArray<String>& names) {
	// An empty list gives the bare command, which is how "no restriction" or "no mark" reaches the
	// screens.
	SCommandLine line(command);
	for (UI32 i = 0; i < names.GetCount(); ++i)
		line.AddQuoted(names[i].GetText());
	Run(line);
}

void AddPair(TArray<SUIHintPair>& list, const char* station, const char* value) {
	SUIHintPair* pPair = list.Add(SUIHintPair());
	// The strings are written into the element that Add returns; on a null result the pair is left
	// out.
	if (pPair) {
		pPair->m_Station = station;
		pPair->m_Value = value;
	}
}

void AddName(TArray<String>& list, const char* name) { list.Add(String(name)); }

UI32 CountAble(const CSimStation* pStation) {
	// A null station counts as 0, which puts DecideTutorial in its branch for too few recruits.
	UI32 count = 0;
	const UI32 n = pStation ? pStation->GetHeldOperativeCount() : 0;
	for (UI32 i = 0; i < n; ++i) {
		const CSimOperative* pOperative = pStation->GetOperative(i);
		if (pOperative && pOperative->GetStatus() == OPSTATUS_ACTIVE)
			++count;
	}
	return count;
}

UI32 CountFilledSlots(const CSimStation* pStation) {
	UI32 count = 0;
	// Counts occupied slots whatever the operative's status, and gaps do no harm: capacity 4 with
	// operatives in slots 0 and 2 gives 2. A null station or a capacity of zero or less gives 0.
	const I32 capacity = pStation ? pStation->GetCapacity() : 0;
	for (I32 i = 0; i < capacity; ++i)
		if (pStation->GetOperative(UI32(i)))
			++count;
	return count;
}

} // namespace

// ---- the decision -------------------------------------------------------------------

bool SUIHintState::operator==(const SUIHintState& other) const {
	// The two flags take part as well, so the same text shown first from outside and then by the
	// director is a new decision and is sent again.
	return SameList(m_aAvailable, other.m_aAvailable) && SameList(m_aAttention, other.m_aAttention) &&
		m_Portrait.Equals(other.m_Portrait) && m_Message.Equals(other.m_Message) &&
		m_DismissKey.Equals(other.m_DismissKey) && m_uHint == other.m_uHint && m_uExternal == other.m_uExternal &&
		SamePairs(m_aStationHints, other.m_aStationHints) && SamePairs(m_aButtonHints, other.m_aButtonHints);
}

void SUIHintState::ClearMessage() {
	m_Portrait.Clear();
	m_Message.Clear();
	m_DismissKey.Clear();
	m_uHint = 0;
	m_uExternal = 0;
}

// ---- the frame ----------------------------------------------------------------------

void CUITutorialDirector::Update(I32 context, Real dt) {
	(void)dt;
	m_Pending.m_aAvailable.RemoveAll();
	m_Pending.m_aAttention.RemoveAll();
	// An outside message that has just arrived is marked in m_Pending only, one already sent in
	// both states; either mark keeps it. The director's own messages are wiped here and have to be
	// set again by this frame's rules.
	if (!m_Applied.m_uExternal && !m_Pending.m_uExternal)
		m_Pending.ClearMessage();
	ClearPendingHints();

	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	if (!pSim || !pSim->HasCampaign())
		return;
	const DBConstRef phaseDef = pSim->GetStoryPhaseDef();
	if (!phaseDef.IsValid())
		return;
	const DBRef ui = pSim->GetUINode();
	// Runs in every context and before the phase is looked at, so the tracking also goes on during
	// the tutorial, where its events are not used.
	const SFrameEvents events = TrackWorldMap(*pSim);

	const String& phase = phaseDef.GetName();
	if (hints::IsTutorialStep(phase)) {
		DecideTutorial(*pSim, phase, context, ui);
	} else if (context == UI_CONTEXT_WORLD_MAP) {
		DecideWorldMapHint(*pSim, ui, events);
	} else if (context == UI_CONTEXT_BASECAMP) {
		DecideBaseCampHint(*pSim, phase, ui);
	}
	// Also reached when no rule ran, as in UI_CONTEXT_MISSION outside the tutorial; the emptied
	// lists then withdraw what the previous context had shown.
	ApplyHints();
}

void CUITutorialDirector::ShowHintMessage(const String& portrait, const String& textKey, const String& dismissKey,
                                          UI8 hint) {
	// Nothing is sent yet: the next Update that reaches ApplyHints does that, unless one of its
	// rules replaces the message first.
	m_Pending.m_Portrait = portrait;
	m_Pending.m_Message = textKey;
	m_Pending.m_DismissKey = dismissKey;
	m_Pending.m_uHint = hint;
	m_Pending.m_uExternal = 1;
}

void CUITutorialDirector::Shutdown() {
	// Replacing the whole state also drops the m_uExternal mark, which would otherwise hold an
	// outside message in place.
	m_Pending = SUIHintState();
	ApplyHints();
}

void CUITutorialDirector::SetTutorialMessage(const char* portrait, const char* textKey) {
	m_Pending.m_Portrait = portrait;
	m_Pending.m_Message = textKey;
	// Clearing m_uExternal below ends the hold of an outside message, so the next Update may wipe
	// this one.
	m_Pending.m_DismissKey = "nodismiss";
	m_Pending.m_uHint = 0;
	m_Pending.m_uExternal = 0;
}

void CUITutorialDirector::SetHint(const char* portrait, const char* textKey, const char* dismissKey) {
	m_Pending.m_Portrait = portrait;
	m_Pending.m_Message = textKey;
	m_Pending.m_DismissKey = dismissKey;
	m_Pending.m_uHint = 1;
	m_Pending.m_uExternal = 0;
}

void CUITutorialDirector::ClearPendingHints() {
	// Kept apart from ClearMessage because these hints are rebuilt even while an outside message
	// stays.
	m_Pending.m_aStationHints.RemoveAll();
	m_Pending.m_aButtonHints.RemoveAll();
}

// ---- the scripted tutorial -------------------------------------------------------------

void CUITutorialDirector::DecideTutorial(CSimulation& sim, const String& phase, I32 context, const DBRef& ui) {
	if (phase.Equals(String("tutorial_a"))) {
		if (context == UI_CONTEXT_BASECAMP) {
			// Active operatives in the barracks pace this step: 0 to 2 keep the player at
			// recruitment, exactly 3 move the mark to deployment. With 4 or more neither branch
			// adds anything, and the empty list leaves every station open.
			const UI32 able = CountAble(sim.FindStation("barracks"));
			if (able <= 2) {
				AddName(m_Pending.m_aAvailable, "recruitment");
				AddName(m_Pending.m_aAttention, "recruitment");
				SetTutorialMessage("TUT_COMMANDER", "tut_hq_notify1");
				AddPair(m_Pending.m_aStationHints, "recruitment", "tut_recruit_speech1");
			} else if (able == 3) {
				// Written again on each frame the count is 3, always with the same value; being in
				// the campaign's node, it outlasts this step.
				ui.SetBool("drag_tut_recruitment_completed", true);
				AddName(m_Pending.m_aAvailable, "recruitment");
				AddName(m_Pending.m_aAvailable, "deployment");
				AddName(m_Pending.m_aAttention, "deployment");
				SetTutorialMessage("TUT_COMMANDER", "tut_hq_notify2");
				AddPair(m_Pending.m_aStationHints, "recruitment", "tut_recruit_speech2");
				AddPair(m_Pending.m_aButtonHints, "recruitment", "back");
			}
		} else if (context == UI_CONTEXT_WORLD_MAP) {
			// The map's context covers two stages. While the simulation is still in
			// SIMSTATE_BASECAMP the player fills the deployment station, and its deploy button
			// lights up at exactly 3 filled slots; afterwards the squad's path picks the message.
			if (sim.GetState() == SIMSTATE_BASECAMP) {
				SetTutorialMessage("TUT_DEPLOY", "tut_deploy_notify1");
				AddPair(m_Pending.m_aStationHints, "deployment", "tut_deploy_speech1");
				if (CountFilledSlots(sim.FindStation("deployment")) == 3)
					AddPair(m_Pending.m_aButtonHints, "deployment", "deploy");
			} else {
				// A missing squad or path reads like a path without waypoints and gives
				// "tut_deploy_notify2"; one waypoint is enough for "tut_deploy_notify3".
				const CSimSquad* pSquad = hints::FindSquad(sim);
				const ISimSquadPath* pPath = pSquad ? pSquad->GetPath() : nullptr;
				SetTutorialMessage("TUT_DEPLOY", pPath && pPath->GetWaypointCount() > 0 ? "tut_deploy_notify3"
				                                                                         : "tut_deploy_notify2");
			}
		}
	} else if (phase.Equals(String("tutorial_c"))) {
		// This step and "tutorial_e" do not look at the context, so their messages are the same in
		// all of them.
		SetTutorialMessage("TUT_DEPLOY", "tut_deploy_notify4");
	} else if (phase.Equals(String("tutorial_e"))) {
		// One occupied hospital slot is enough to send the player on to the headquarter, and
		// emptying it again brings the first half back.
		if (CountFilledSlots(sim.FindStation("hospital")) > 0) {
			AddName(m_Pending.m_aAvailable, "headquarter");
			AddName(m_Pending.m_aAttention, "headquarter");
			SetTutorialMessage("TUT_COMMANDER", "tut_hq_notify4");
			AddPair(m_Pending.m_aStationHints, "hospital", "tut_hospital_speech2");
			AddPair(m_Pending.m_aStationHints, "headquarter", "tut_hq_notify5");
			AddPair(m_Pending.m_aButtonHints, "hospital", "back");
		} else {
			AddName(m_Pending.m_aAvailable, "hospital");
			AddName(m_Pending.m_aAttention, "hospital");
			SetTutorialMessage("TUT_COMMANDER", "tut_hq_notify3");
			AddPair(m_Pending.m_aStationHints, "hospital", "tut_hospital_speech1");
		}
	}
	// "tutorial_b" shows nothing.
}

// ---- applying ---------------------------------------------------------------------------

void CUITutorialDirector::ApplyHints() {
	if (m_Pending == m_Applied)
		return;
	// The old hints must go before m_Applied is overwritten, as it holds the only record of their
	// stations. A command with a station and no value withdraws; going from "tut_recruit_speech1"
	// to "tut_recruit_speech2" thus clears "recruitment" first and sets it again below.
	for (UI32 i = 0; i < m_Applied.m_aStationHints.GetCount(); ++i)
		Run(SCommandLine("set_station_hint").AddQuoted(m_Applied.m_aStationHints[i].m_Station.GetText()));
	for (UI32 i = 0; i < m_Applied.m_aButtonHints.GetCount(); ++i)
		Run(SCommandLine("set_button_hint").AddQuoted(m_Applied.m_aButtonHints[i].m_Station.GetText()));
	m_Applied = m_Pending;

	RunList("set_available_stations", m_Applied.m_aAvailable);
	RunList("set_attention_stations", m_Applied.m_aAttention);
	SCommandLine message("set_hint_message");
	message.AddQuoted(m_Applied.m_Portrait.GetText())
		.AddQuoted(m_Applied.m_Message.GetText())
		.AddQuoted(m_Applied.m_DismissKey.GetText())
		.AddWord(m_Applied.m_uHint ? "1" : "0");
	Run(message);
	for (UI32 i = 0; i < m_Applied.m_aStationHints.GetCount(); ++i) {
		const SUIHintPair& hint = m_Applied.m_aStationHints[i];
		Run(SCommandLine("set_station_hint")
				.AddQuoted(hint.m_Station.GetText())
				.AddQuoted(hint.m_Value.GetText())
				.AddWord("sticky"));
	}
	for (UI32 i = 0; i < m_Applied.m_aButtonHints.GetCount(); ++i) {
		const SUIHintPair& hint = m_Applied.m_aButtonHints[i];
		Run(SCommandLine("set_button_hint").AddQuoted(hint.m_Station.GetText()).AddQuoted(hint.m_Value.GetText()));
	}
}

// ---- keys ----------------------------------------------------------------------------------

bool CUITutorialDirector::ReadFlag(const DBRef& ui, const String& key) {
	// The key is tested first, so the node is not asked about a key that is not plain.
	return IsPlainUIKey(key) && ui.GetBool(key.GetText(), false);
}

} // namespace vorn
