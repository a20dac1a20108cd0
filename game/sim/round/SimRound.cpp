// The base-camp round ("sim round") and the two waiting lists through which
// other code defers work to the next round or the next world-map entry.
#include "engine/core/math/Saturate.h"
#include "engine/db/console/DBConsole.h"
#include "game/sim/host/SimAppHost.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/content/SimFaction.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/sim/SimSettings.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"

#include <cstring>

namespace vorn {

namespace {

const char kWaitForRound[] = "wait_for_round";
const char kWaitForWorldMap[] = "wait_for_wm";

// Writes every station and slot command the round runs into the output of
// the round being played, fetched anew for each write.
class CRoundCommandSink : public ISimRoundCommandSink {
public:
	explicit CRoundCommandSink(CSimulation& sim) : m_Sim(sim) {}
	void AddCommandEvent(const String& station, const String& command, I32 argument, const String& operative) override {
		if (CSimRoundOutput* pOutput = m_Sim.ModRoundOutput(m_Sim.RoundProgress()))
			pOutput->AddCommandEvent(station, command, argument, operative);
	}

private:
	CSimulation& m_Sim;
};

DBRef AppendAction(const DBRef& campaign, const char* list, const char* action) {
	const DBRef entry = campaign.GetOrCreateChild(list).GetOrCreateChild("node");
	entry.SetName(action ? action : "", false);
	return entry;
}

// Ends a point of interest whose rounds ran out: the event's own expiry
// kills the operatives still missing there and takes it out of the list.
// The reference keeps the node alive while its own member runs; should the
// expiry leave it in place, it is taken out here so that the round's walk
// always moves on.
void ExpirePointOfInterest(const DBRef& event) {
	const DBRef hold = event;
	if (IsKindOf(hold.GetNode(), &CSimEvent::s_ClassDesc))
		static_cast<CSimEvent*>(hold.GetNode())->Expire();
	if (hold.GetParent().IsValid())
		DBRef(hold).RemoveFromParent();
}

} // namespace

DBRef CSimulation::QueueForRound(const char* action) { return AppendAction(m_Campaign, kWaitForRound, action); }

DBRef CSimulation::QueueForWorldMap(const char* action) { return AppendAction(m_Campaign, kWaitForWorldMap, action); }

void CSimulation::IncRoundProgress() { m_Campaign.SetUI32("round_progress", RoundProgress() + 1); }

void CSimulation::RecordAutoFaction(CSimRoundOutput* pOutput, const String& faction, I32 amount) {
	if (!pOutput)
		return;
	const DBRef entry = DBRef(pOutput).GetOrCreateChild("auto_faction").GetOrCreateChild(faction.GetText());
	entry.SetI32("amount", amount);
}

I32 CSimulation::Command_Round(const TArray<String>&) {
	if (!m_pConsole)
		return ReportError("round: invalid console");
	// A station or slot command "round" from data would otherwise start the
	// round again from inside itself, without end.
	if (m_bRoundRunning)
		return ReportError("round: already running");
	m_bRoundRunning = true;

	SetState(SIMSTATE_BASECAMP);
	CDBConsole console(m_pConsole);

	// Stations and their occupied slots issue their commands.
	CRoundCommandSink sink(*this);
	RunStationRoundStep(m_Campaign.FindChild("stations"), console, &sink);

	// Backwards: an operative's step may take it out of the barracks.
	for (I32 i = I32(GetBarracksStation() ? GetBarracksStation()->GetHeldOperativeCount() : 0) - 1; i >= 0; --i) {
		CSimStation* pBarracks = GetBarracksStation();
		if (!pBarracks)
			break;
		if (CSimOperative* pOperative = pBarracks->GetOperative(UI32(i)))
			pOperative->RoundUpdate();
	}

	// Points of interest count down; one whose time ran out leaves the list,
	// and its index is visited again for the event that moved up.
	const DBRef places = m_Campaign.FindChild("points_of_interest");
	for (I32 i = 0; i < places.GetChildCount();) {
		const DBRef event = places.GetChild(i);
		if (!IsKindOf(event.Get(), &CSimEvent::s_ClassDesc)) {
			++i;
			continue;
		}
		const I32 rounds = event.GetI32("round_duration", 0);
		if (rounds > 0) {
			event.SetI32("round_duration", rounds - 1);
			if (rounds - 1 == 0) {
				ExpirePointOfInterest(event);
				continue;
			}
		}
		++i;
	}

	// Waiting actions: the missing-in-action ones wait on for the world map,
	// anything else is unknown here and dropped.
	const DBRef waiting = m_Campaign.FindChild(kWaitForRound);
	for (I32 i = waiting.GetChildCount() - 1; i >= 0; --i) {
		DBRef entry = waiting.GetChild(i);
		const String name = entry.GetName();
		if (strstr(name.GetText(), "create_mia")) {
			DBRef moved = entry.RemoveFromParent();
			m_Campaign.GetOrCreateChild(kWaitForWorldMap).AddChild(moved, false);
		} else {
			ReportWarning("Command_Round: unhandled event: %s", name.GetText());
			entry.RemoveFromParent();
		}
	}

	// Factions pay their funding and make their automatic progress.
	for (UI32 i = 0; i < GetFactionCount(); ++i) {
		CSimFactionRef* pFaction = GetFactionRefAt(i);
		if (!pFaction)
			continue;
		const UI32 funding = pFaction->GetFunding();
		if (funding != 0) {
			if (CSimRoundOutput* pOutput = ModRoundOutput(RoundProgress()))
				pOutput->AddCashIncrease(funding);
			GetResources().AddFunds(SatCast<I32>(funding));
		}
		String key;
		key.Format("%s_auto_prog", pFaction->GetName().GetText());
		const I32 automatic = DBConstRef(&GetSettings()).GetI32(key.GetText(), 0);
		if (automatic != 0) {
			pFaction->AddProgress(automatic);
			RecordAutoFaction(ModRoundOutput(RoundProgress()), pFaction->GetName(), automatic);
		}
	}

	// Mails age by the round with the mail commands; new mail is delivered.
	DeliverMail(true);

	Print("round: round complete");
	IncRoundProgress();
	ResetCommandProgress();
	if (ISimAppHost* pHost = GetSimAppHost())
		pHost->SaveGame();
	m_bRoundRunning = false;
	return 1;
}

} // namespace vorn
