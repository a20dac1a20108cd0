// What the squad says on the world map: lines drawn from the squad speech
// deck and queued in the squad's "speech" node (saved), shown one at a time
// in the speaker's "speech" for the line's timeout; idle chatter every 35
// seconds while nothing is queued; and the "speech" command.
#include "game/sim/squad/SimSquad.h"

#include "game/sim/content/SimCardDeck.h"
#include "game/sim/SimLookup.h"
#include "game/sim/content/SimSpeech.h"
#include "game/sim/stations/SimStationInternal.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"
#include "game/sim/host/SimArgs.h"

namespace vorn {

namespace {

// Seconds between idle lines, and the wait after anything was queued.
constexpr Real32 IDLE_SPEECH_INTERVAL = 35.0f;

bool HasQueuedLines(const DBRef& queue) { return queue.IsValid() && queue.GetChildCount() > 0; }

} // namespace

bool CSimSquad::Speak(const String& speaker, const String& tags, bool bInterrupt, bool bOnlyWhenIdle) {
	const DBRef self(this);
	if (bOnlyWhenIdle && HasQueuedLines(self.FindChild("speech")))
		return false;
	CSimulation* pSim = SimStn::Simulation();
	if (!pSim)
		return false;
	const bool bAnyMember = speaker.IsEmpty() || speaker == String("squad") || speaker == String("random");
	const CSimOperative* pSpeaker = bAnyMember ? PickRandomActive() : FindOrgOperative(speaker);
	if (!pSpeaker)
		return false;

	// One "alive" per active member, so that a line can ask for a squad size.
	String list = tags;
	const UI32 count = GetSlotCount();
	for (UI32 i = 0; i < count; ++i) {
		const CSimOperative* pMember = GetOperative(i);
		if (pMember && pMember->GetStatus() == OPSTATUS_ACTIVE)
			AddTags(list, String("alive"));
	}
	CSimCardDeck deck(pSim->GetSquadSpeechDefs(), DBRef());
	CSpeechValidator validator(list);
	const ISimCard* pCard = deck.Draw(&validator);
	// Every card of a deck is a CSimCard; the line must be a speech card.
	const CSimCard* pDrawn = static_cast<const CSimCard*>(pCard);
	if (!pDrawn || !IsKindOf(pDrawn, &CSimSpeech::s_ClassDesc))
		return false;
	const CSimSpeech* pLine = static_cast<const CSimSpeech*>(pDrawn);

	const DBRef queue = self.GetOrCreateChild("speech");
	if (pLine->IsInstant() || bInterrupt) {
		queue.RemoveChildren(nullptr);
		m_fSpeechTimer = 0.0f;
	}
	// A registered type name: a new unnamed plain node each time.
	const DBRef entry = queue.GetOrCreateChild("node");
	entry.SetString("id", pLine->GetId());
	entry.SetString("op", pSpeaker->GetId());
	return true;
}

void CSimSquad::UpdateSpeech(bool bAllowIdle, Real32 fDt) {
	const DBRef self(this);
	if (!bAllowIdle || HasQueuedLines(self.FindChild("speech"))) {
		m_fIdleCountdown = IDLE_SPEECH_INTERVAL;
	} else {
		m_fIdleCountdown -= fDt;
		if (m_fIdleCountdown <= 0.0f) {
			Speak(String("random"), String("idle"), false, true);
			m_fIdleCountdown = IDLE_SPEECH_INTERVAL;
		}
	}

	if (m_fSpeechTimer > 0.0f)
		m_fSpeechTimer -= fDt;
	if (m_fSpeechTimer > 0.0f)
		return;
	const UI32 count = GetSlotCount();
	for (UI32 i = 0; i < count; ++i)
		if (CSimOperative* pMember = GetOperative(i))
			DBRef(pMember).SetString("speech", "");
	const DBRef queue = self.FindChild("speech");
	if (!HasQueuedLines(queue))
		return;
	DBRef entry = queue.GetChild(0);
	const String none;
	const String id = entry.GetString("id", none);
	const String op = entry.GetString("op", none);
	entry.RemoveFromParent();
	CSimulation* pSim = SimStn::Simulation();
	const CSimSpeech* pLine = pSim ? FindSimChild<CSimSpeech>(pSim->GetSquadSpeechDefs(), id) : nullptr;
	if (!pLine)
		return;
	// A speaker lost or down since the line was queued says nothing; the next
	// line waits for the next frame.
	CSimOperative* pSpeaker = FindOrgOperative(op);
	if (!pSpeaker || pSpeaker->GetStatus() != OPSTATUS_ACTIVE)
		return;
	DBRef(pSpeaker).SetString("speech", pLine->GetDescription());
	m_fSpeechTimer = Real32(pLine->GetTimeout());
}

I32 CSimulation::Command_Speech(const TArray<String>& args) {
	const bool bInterrupt = args.GetCount() > 2 && SimArgToInt(args[2]) != 0;
	const bool bOnlyWhenIdle = args.GetCount() > 3 && SimArgToInt(args[3]) != 0;
	CSimSquad* pSquad = GetSquad();
	if (pSquad && pSquad->Speak(args[0], args[1], bInterrupt, bOnlyWhenIdle))
		return 1;
	return ReportError("speech: %s failed to say %s", args[0].GetText(), args[1].GetText());
}

} // namespace vorn
