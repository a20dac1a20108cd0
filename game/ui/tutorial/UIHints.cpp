// The tutorial director's contextual hints: outside the scripted tutorial
// the world map explains the deployment and warns of a swamp or a
// traumatised operative on the way (pausing a moving squad as the warning
// is raised), and the base camp shows at most one hint a day, chosen by
// rules over the campaign and kept under the day's keys in the "ui" node,
// so that the day's hint stays the same across saving and loading and ends
// for the day once the situation changes or the player dismisses it.
#include "engine/db/console/CommandLine.h"
#include "engine/platform/EngineGameApp.h"
#include "game/scenario/NodeParams.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/SimLookup.h"
#include "game/sim/Simulation.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/tutorial/UIHintsInternal.h"
#include "game/ui/tutorial/UITutorialDirector.h"

#include <cstdio>
#include <cstring>

namespace vorn {

namespace hints {

// The whole name must match one of the four; another phase that merely contains "tutorial" answers
// false here, though DecideBaseCampHint treats it as part of the tutorial.
bool IsTutorialStep(const String& phase) {
	for (const char* step : {"tutorial_a", "tutorial_b", "tutorial_c", "tutorial_e"})
		if (phase.Equals(String(step)))
			return true;
	return false;
}

CSimSquad* FindSquad(CSimulation& sim) { return FindSimChild<CSimSquad>(sim.GetCampaignNode(), "squad"); }

} // namespace hints

namespace {

// Null unless there is a host, a simulation and a loaded campaign. The counts below then come out
// as 0, so no hint rule can hold.
CSimulation* AppSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	return pSim && pSim->HasCampaign() ? pSim : nullptr;
}

// Calls visit with every operative of the station, in order.
template <class TVisit> void ForEachOperative(const CSimStation* pStation, TVisit visit) {
	// A null station counts as one without operatives, which lets callers pass a failed lookup
	// straight in. Empty places are skipped.
	const UI32 count = pStation ? pStation->GetHeldOperativeCount() : 0;
	for (UI32 i = 0; i < count; ++i)
		if (const CSimOperative* pOperative = pStation->GetOperative(i))
			visit(*pOperative);
}

// Asks the operative's own station, since the two counts that use it want more than membership of
// the barracks' list.
bool InBarracks(const CSimOperative& operative) { return operative.GetStation().Equals(String("barracks"), true); }

bool HasFreeSlot(const CSimStation* pStation) {
	const I32 capacity = pStation ? pStation->GetCapacity() : 0;
	for (I32 i = 0; i < capacity; ++i)
		if (!pStation->GetOperative(UI32(i)))
			return true;
	return false;
}

// Round 12 with "_notify_msg" gives "day12_notify_msg". As the round is part of the key, a new day
// finds its keys unset and starts without a hint or a cancellation.
String DayKey(UI32 round, const char* suffix) {
	String key("day");
	char digits[16];
	std::snprintf(digits, sizeof(digits), "%u", round);
	key.Append(digits);
	key.Append(suffix);
	return key;
}

// Writes the day counter and answers whether its hint is due: the counter
// keeps the last round without the chance, or the first round with it.
bool UpdateDayCounter(const DBRef& ui, const char* key, UI32 count, UI32 round) {
	// With a count of 0 in round 5 the counter holds 5; if the chance appears in round 6 the
	// difference is 1, and the hint is due from round 7. Without a stored counter, a chance first
	// seen in round 6 stores 6 and is due from round 8.
	if (count == 0 || !ui.HasParameter(key)) {
		ui.SetI32(key, I32(round));
		if (count == 0)
			return false;
	}
	// Signed 64-bit arithmetic lets a stored round later than the current one give a negative
	// difference, not a huge unsigned one.
	return I64(round) - I64(ui.GetI32(key, 0)) > 1;
}

void RunSquadPause() {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(SCommandLine("ui_squad_pause").GetText());
}

} // namespace

// ---- the world map -------------------------------------------------------------------------

CUITutorialDirector::SFrameEvents CUITutorialDirector::TrackWorldMap(CSimulation& sim) {
	// The events hold for this one call, while the member flags last across frames.
	// DecideWorldMapHint needs both: the flags keep a warning up, the events pause the squad just
	// once.
	SFrameEvents events;
	const ESimState state = sim.GetState();
	CSimSquad* pSquad = hints::FindSquad(sim);
	if (state == SIMSTATE_WORLD_MAP) {
		const CSimMapBiome* pBiome = pSquad ? sim.GetBiomeAt(pSquad->GetLocation()) : nullptr;
		// Acts only when the biome changes. After an event screen has cleared the swamp flag, a
		// squad still in the same swamp is therefore not warned again until it has left and come
		// back.
		if (pBiome && !pBiome->GetId().Equals(m_LastBiome)) {
			if (pBiome->GetId().Equals(String("swamp"))) {
				// A swamp seen first, right as the trip begins, is not entered.
				if (!m_LastBiome.IsEmpty()) {
					m_uInSwamp = 1;
					events.bEnteredSwamp = true;
				}
			} else {
				m_uInSwamp = 0;
			}
			m_LastBiome = pBiome->GetId();
		}
	} else if (state == SIMSTATE_WORLD_MAP_EVENT) {
		m_uInSwamp = 0;
	} else if (state == SIMSTATE_BASECAMP) {
		m_uInSwamp = 0;
		// Forgetting the biome makes the next trip start afresh, so a swamp at its very start
		// again counts as already known.
		m_LastBiome.Clear();
	}

	if (state == SIMSTATE_WORLD_MAP) {
		const UI32 slots = pSquad ? pSquad->GetSlotCount() : 0;
		for (UI32 i = 0; i < slots; ++i) {
			const CSimOperative* pOperative = pSquad->GetOperative(i);
			// Only trauma gained on this trip matters: an operative deployed at 20 raises nothing
			// at 20 but does at 21.
			if (!pOperative || pOperative->GetStatus() != OPSTATUS_ACTIVE ||
				pOperative->GetTrauma() <= pOperative->GetDeployTrauma())
				continue;
			// Raised once per trip. The seen flag outlives the active one, so an event screen can
			// end the warning without the same trauma bringing it back.
			if (!m_uTraumaSeen) {
				m_uTraumaActive = 1;
				m_uTraumaSeen = 1;
				events.bNewTrauma = true;
			}
			break;
		}
	} else {
		// An event screen ends the warning but does not let it rise again on
		// the same trip.
		m_uTraumaActive = 0;
		if (state != SIMSTATE_WORLD_MAP_EVENT)
			m_uTraumaSeen = 0;
	}
	return events;
}

void CUITutorialDirector::DecideWorldMapHint(CSimulation& sim, const DBRef& ui, const SFrameEvents& events) {
	const ESimState state = sim.GetState();
	if (state == SIMSTATE_BASECAMP) {
		// With points of interest on the map their hint comes first; once that is dismissed the
		// default one takes its place until it is dismissed too.
		if (CountPointsOfInterest() > 0 && !ReadFlag(ui, String("hint_deploy_poi_dismiss")))
			SetHint("TUT_DEPLOY", "hint_deploy_poi", "hint_deploy_poi_dismiss");
		else if (!ReadFlag(ui, String("hint_deploy_default_dismiss")))
			SetHint("TUT_DEPLOY", "hint_deploy_default", "hint_deploy_default_dismiss");
		return;
	}
	if (state != SIMSTATE_WORLD_MAP)
		return;
	const CSimSquad* pSquad = hints::FindSquad(sim);
	const bool bMoving = pSquad && pSquad->IsMoving();
	// The swamp goes before trauma, and the trauma hint gets its turn when the swamp is left or
	// its hint dismissed.
	if (m_uInSwamp && !ReadFlag(ui, String("hint_map_swamp_dismiss"))) {
		// Tied to the event and not to the flag, so a player who sets the squad moving again under
		// the same warning is not stopped on the next frame.
		if (events.bEnteredSwamp && bMoving)
			RunSquadPause();
		SetHint("TUT_DEPLOY", "hint_map_swamp", "hint_map_swamp_dismiss");
	} else if (m_uTraumaActive && !ReadFlag(ui, String("hint_map_trauma_dismiss"))) {
		if (events.bNewTrauma && bMoving)
			RunSquadPause();
		SetHint("TUT_DEPLOY", "hint_map_trauma", "hint_map_trauma_dismiss");
	}
}

// ---- the base camp's hint of the day ---------------------------------------------------------

void CUITutorialDirector::DecideBaseCampHint(CSimulation& sim, const String& phase, const DBRef& ui) {
	// Any phase with "tutorial" anywhere in its name keeps the daily hints away.
	if (std::strstr(phase.GetText(), "tutorial"))
		return;
	const UI32 round = sim.RoundProgress();
	const String canceledKey = DayKey(round, "_notify_canceled");
	// Once cancelled, the day stays without a hint until the round moves on and the key changes.
	if (ui.GetBool(canceledKey.GetText(), false))
		return;
	const String charKey = DayKey(round, "_notify_char");
	const String msgKey = DayKey(round, "_notify_msg");
	const String stationKey = DayKey(round, "_notify_station");
	const String dismissKey = DayKey(round, "_notify_dismiss");
	const String none;
	String portrait = ui.GetString(charKey.GetText(), none);
	String message = ui.GetString(msgKey.GetText(), none);
	String station = ui.GetString(stationKey.GetText(), none);
	String dismiss = ui.GetString(dismissKey.GetText(), none);

	if (!portrait.IsEmpty() && !message.IsEmpty()) {
		// These must start empty, because SelectBaseCampHint leaves them alone when no rule holds;
		// the empty result then differs from the stored hint and ends it.
		String nowPortrait, nowMessage, nowStation, nowDismiss;
		SelectBaseCampHint(nowPortrait, nowMessage, nowStation, nowDismiss);
		// The rules are run again to see whether the stored hint is still the one they choose. If
		// round 3 stored the unread mail hint and the mail has been read, or a stronger rule has
		// come to hold, the comparison fails and "day3_notify_canceled" is set.
		const bool bSame = nowPortrait.Equals(portrait) && nowMessage.Equals(message) && nowStation.Equals(station) &&
			nowDismiss.Equals(dismiss);
		if (bSame && !ReadFlag(ui, dismiss)) {
			m_Pending.m_Portrait = portrait;
			m_Pending.m_Message = message;
			m_Pending.m_DismissKey = dismiss;
			m_Pending.m_uHint = 0;
			m_Pending.m_uExternal = 0;
			if (!station.IsEmpty())
				m_Pending.m_aAttention.Add(station);
		} else {
			ui.SetBool(canceledKey.GetText(), true);
		}
		return;
	}
	// Shown from the next frame, through the stored keys.
	SelectBaseCampHint(portrait, message, station, dismiss);
	// If no rule holds nothing is stored, so the choice is tried again on later calls and a hint
	// can still turn up during the same day.
	if (!portrait.IsEmpty() && !message.IsEmpty()) {
		ui.SetString(charKey.GetText(), portrait);
		ui.SetString(msgKey.GetText(), message);
		ui.SetString(stationKey.GetText(), station);
		ui.SetString(dismissKey.GetText(), dismiss);
	}
}

// Besides choosing, this writes the two day counters into the "ui" node, so a call is not a mere
// query. The results are written only when a rule holds, and callers must pass them in empty.
void CUITutorialDirector::SelectBaseCampHint(String& portrait, String& textKey, String& station, String& dismissKey) {
	CSimulation* pSim = AppSimulation();
	if (pSim) {
		const DBRef ui = pSim->GetUINode();
		const UI32 round = pSim->RoundProgress();
		// Both counters are brought up to date before any rule is looked at, whichever rule wins,
		// since each must note the rounds in which its chance was absent.
		const bool bArmoryDue = UpdateDayCounter(ui, "hint_armory_dayc", CountGearUpgrades(), round);
		const bool bRecruitDue = UpdateDayCounter(ui, "hint_recruit_dayc", CountUnseenRecruits(), round);
		struct SRule {
			bool bHolds;
			const char* portrait;
			const char* textKey;
			const char* station;
		};
		// Ordered from weakest to strongest: unread mail gives way to a due armory upgrade, and
		// that to new recruits. All conditions are worked out while the array is built, including
		// those of rules that lose.
		const SRule rules[] = {
			{round == 1, "TUT_COMMANDER", "hint_hq_deploy", "deployment"},
			{GetPriorityUnreadMailCount() != 0, "TUT_COMMANDER", "hint_hq_mail_1", "headquarter"},
			{GetPriorityClaimableMailCount() != 0, "TUT_COMMANDER", "hint_hq_mail_2", "headquarter"},
			{CountHospitalCandidates() > 0 && HasFreeSlot(pSim->FindStation("hospital")), "TUT_HOSPITAL",
			 "hint_hospital_trauma", "hospital"},
			{CountTreatmentCandidates() > 0 && CountFreeEvolveSlots() > 0, "TUT_TREATMENT", "hint_spa_exp", "treatment"},
			{bArmoryDue, "TUT_ARMORY", "hint_armory_upg", "armory"},
			{bRecruitDue, "TUT_RECRUIT", "hint_recruit_new", "recruitment"},
		};
		// The last rule that holds wins.
		for (const SRule& rule : rules) {
			// A rule whose text key is set as a flag is passed over, which leaves the choice of a
			// weaker rule standing. With recruits dismissed and the armory due, the armory hint is
			// shown.
			if (!rule.bHolds || ReadFlag(ui, String(rule.textKey)))
				continue;
			portrait = rule.portrait;
			textKey = rule.textKey;
			station = rule.station;
		}
	}
	// The text key doubles as the dismiss flag, the same one the loop tests. It carries no day, so
	// a dismissed hint does not return with the next round.
	dismissKey = textKey;
}

// ---- counts ------------------------------------------------------------------------------------

UI32 CUITutorialDirector::CountPointsOfInterest() const {
	CSimulation* pSim = AppSimulation();
	if (!pSim)
		return 0;
	// Read without making the list: the director only looks.
	const I32 count = pSim->GetCampaignNode().FindChild("points_of_interest").GetChildCount();
	UI32 found = 0;
	for (I32 i = 0; i < count; ++i) {
		// The node's child count only bounds the loop; an entry counts if it yields an event and
		// that event is of the category "poi".
		const CSimEvent* pEvent = pSim->GetPointOfInterest(UI32(i));
		if (pEvent && pEvent->GetCategory().Equals(String("poi")))
			++found;
	}
	return found;
}

UI32 CUITutorialDirector::CountGearUpgrades() const {
	CSimulation* pSim = AppSimulation();
	UI32 count = 0;
	ForEachOperative(pSim ? pSim->FindStation("barracks") : nullptr, [&](const CSimOperative& operative) {
		if (operative.GetStatus() == OPSTATUS_MIA)
			return;
		// Weapon and armor count separately, so one operative can add 2. The hint rule only cares
		// whether the sum is 0.
		count += operative.CheckWeaponUpgrade(false) == OPCHECK_OK ? 1 : 0;
		count += operative.CheckArmorUpgrade(false) == OPCHECK_OK ? 1 : 0;
	});
	return count;
}

UI32 CUITutorialDirector::CountUnseenRecruits() const {
	CSimulation* pSim = AppSimulation();
	if (!pSim)
		return 0;
	const DBRef seen = pSim->GetUINode().FindChild("seen_ops");
	UI32 count = 0;
	ForEachOperative(pSim->FindStation("recruitment"), [&](const CSimOperative& operative) {
		// The flags under "seen_ops" are keyed by operative id. Without that node nobody has been
		// seen yet, and every recruit counts.
		if (!seen.IsValid() || !ReadFlag(seen, operative.GetId()))
			++count;
	});
	return count;
}

UI32 CUITutorialDirector::GetPriorityUnreadMailCount() const {
	CSimulation* pSim = AppSimulation();
	// The number is read from the "ui" node, not counted here, so it is only as current as the
	// last write to that node.
	return pSim ? GetNodeUI32(pSim->GetUINode(), "mail_count_unread_prio", 0) : 0;
}

UI32 CUITutorialDirector::GetPriorityClaimableMailCount() const {
	CSimulation* pSim = AppSimulation();
	return pSim ? GetNodeUI32(pSim->GetUINode(), "mail_count_claimable_prio", 0) : 0;
}

UI32 CUITutorialDirector::CountHospitalCandidates() const {
	CSimulation* pSim = AppSimulation();
	UI32 count = 0;
	ForEachOperative(pSim ? pSim->FindStation("barracks") : nullptr, [&](const CSimOperative& operative) {
		// Feeds the hospital rule, which also wants a free slot there, so the hint does not send
		// the player to a full station.
		if (InBarracks(operative) && operative.CheckHeal() == OPCHECK_OK)
			++count;
	});
	return count;
}

UI32 CUITutorialDirector::CountTreatmentCandidates() const {
	CSimulation* pSim = AppSimulation();
	UI32 count = 0;
	ForEachOperative(pSim ? pSim->FindStation("barracks") : nullptr, [&](const CSimOperative& operative) {
		if (InBarracks(operative) && operative.CheckEvolve() == OPCHECK_OK)
			++count;
	});
	return count;
}

UI32 CUITutorialDirector::CountFreeEvolveSlots() const {
	CSimulation* pSim = AppSimulation();
	const CSimStation* pStation = pSim ? pSim->FindStation("treatment") : nullptr;
	const I32 capacity = pStation ? pStation->GetCapacity() : 0;
	UI32 count = 0;
	for (I32 i = 0; i < capacity; ++i) {
		String command;
		I32 argument = 0;
		// Only empty slots whose command is "evolve" count, unlike HasFreeSlot, which accepts any
		// empty slot of a station.
		if (pStation->GetSlotCommand(UI32(i), command, argument) && command.Equals(String("evolve")) &&
			!pStation->GetOperative(UI32(i)))
			++count;
	}
	return count;
}

} // namespace vorn
