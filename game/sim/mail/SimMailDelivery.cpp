// Mail delivery and the mail commands: which card of the mail deck arrives
// when (one mail per thread at a time, in definition order, filtered by the
// card's draw requirements), the mailbox queries of the mail client and the
// commands "read", "claim", "dismiss", "fulfill" and "doit".
#include "game/sim/content/SimCardDeck.h"
#include "game/sim/content/SimFaction.h"
#include "game/sim/SimLookup.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"

namespace vorn {

namespace {

const char kMailbox[] = "mailbox";
// One delivery brings at most this many mails.
const UI32 kMaxMailsPerDelivery = 10;

// Filters the mail deck: a card not yet in the mailbox, the next open one
// of its thread, whose draw requirements hold.
class CMailValidator : public ICardValidator {
public:
	CMailValidator(CSimulation& sim, bool bNewRound) : m_Sim(sim), m_bNewRound(bNewRound) {}

	bool IsValid(const CSimCard* pCard) override {
		if (!pCard || !IsKindOf(pCard, &CSimMail::s_ClassDesc))
			return false;
		const CSimMail& mail = *static_cast<const CSimMail*>(pCard);
		if (m_Sim.FindMail(mail.GetId().GetText()))
			return false;
		return IsNextOfThread(mail) && DrawRequirementsHold(mail);
	}

private:
	// The first card of the thread, in definition order, that is not both
	// filed and closed must be this one.
	bool IsNextOfThread(const CSimMail& mail) {
		const DBConstRef defs = m_Sim.GetMailDefs();
		for (I32 i = 0; i < defs.GetChildCount(); ++i) {
			const CSimMail* pOther = static_cast<const CSimMail*>(GetSimChildAt(defs.Get(), i, &CSimMail::s_ClassDesc));
			if (!pOther || !(pOther->GetThread() == mail.GetThread()))
				continue;
			const CSimMailRef* pFiled = m_Sim.FindMail(pOther->GetId().GetText());
			if (pFiled && pFiled->IsClosed())
				continue;
			return pOther->GetId() == mail.GetId();
		}
		return false;
	}

	bool DrawRequirementsHold(const CSimMail& mail) {
		bool bHasPhase = false;
		bool bPhaseMet = false;
		const TArray<String> items = SplitCommaList(mail.GetDrawRequirementsText());
		for (UI32 i = 0; i < items.GetCount(); ++i) {
			const TArray<String> words = items[i].Split(" ");
			if (words.GetCount() == 0)
				continue;
			const String& first = words[0];
			if (first == String("progress")) {
				if (words.GetCount() < 3)
					continue;
				const CSimFactionRef* pFaction = m_Sim.FindFaction(words[1].GetText());
				// Compared unsigned: a negative number can never be reached.
				if (pFaction && UI32(words[2].ToInt()) > pFaction->GetProgress())
					return false;
			} else if (first == String("phase")) {
				bHasPhase = true;
				if (words.GetCount() >= 2 && m_Sim.GetStoryPhase() == words[1])
					bPhaseMet = true;
			} else if (first == String("new_round")) {
				if (!m_bNewRound)
					return false;
			} else if (first == String("story_only")) {
				if (m_Sim.IsExploreMode())
					return false;
			} else if (!HasTag(m_Sim.GetPlayerTags(), first)) {
				return false;
			}
		}
		return !bHasPhase || bPhaseMet;
	}

	CSimulation& m_Sim;
	bool m_bNewRound;
};

} // namespace

// ---- the mailbox ------------------------------------------------------------------

UI32 CSimulation::GetMailCount() { return UI32(m_Campaign.FindChild(kMailbox).GetChildCount()); }

UI32 CSimulation::GetUnreadMailCount() {
	if (GetMailCount() == 0)
		return 0;
	UI32 unread = 0;
	for (UI32 i = 0; i < GetMailCount(); ++i) {
		const CSimMailRef* pMail = GetMail(i);
		if (pMail && !pMail->IsRead())
			++unread;
	}
	return unread;
}

CSimMailRef* CSimulation::GetMail(UI32 index) {
	if (index > 0x7FFFFFFFu)
		return nullptr;
	const DBRef mailbox = m_Campaign.FindChild(kMailbox);
	CSimMailRef* pMail = static_cast<CSimMailRef*>(GetSimChildAt(mailbox.Get(), I32(index), &CSimMailRef::s_ClassDesc));
	if (pMail)
		pMail->SetSimulation(this);
	return pMail;
}

CSimMailRef* CSimulation::FindMail(const char* id) {
	CSimMailRef* pMail = FindSimChild<CSimMailRef>(m_Campaign.FindChild(kMailbox), id);
	if (pMail)
		pMail->SetSimulation(this);
	return pMail;
}

// ---- delivery -------------------------------------------------------------------------

void CSimulation::DeliverMail(bool bNewRound) {
	if (!HasCampaign())
		return;
	if (bNewRound) {
		for (UI32 i = 0; i < GetMailCount(); ++i)
			if (CSimMailRef* pMail = GetMail(i))
				pMail->AdvanceRound();
	}

	// The mail deck never refills: every copy of a card arrives at most once
	// in a campaign.
	const DBRef defs = Definition(DEF_MAILS);
	if (defs.IsValid())
		defs.SetReal("shuffle_threshold", -1.0f);
	CSimCardDeck deck(GetMailDefs(), DBRef());
	CMailValidator validator(*this, bNewRound);
	for (UI32 n = 0; n < kMaxMailsPerDelivery; ++n) {
		ISimCard* pCard = deck.Draw(&validator);
		if (!pCard || !IsKindOf(CSimCard::FromCard(pCard), &CSimMail::s_ClassDesc))
			break;
		const String id = pCard->GetId();
		if (!IsValidSimId(id))
			continue;
		const DBRef record = m_Campaign.GetOrCreateChild(kMailbox).CreateChild("sim_MailRef", id.GetText());
		if (!IsKindOf(record.GetNode(), &CSimMailRef::s_ClassDesc))
			continue;
		CSimMailRef* pMail = static_cast<CSimMailRef*>(record.GetNode());
		pMail->SetSimulation(this);
		pMail->Arrive();
		if (CSimRoundOutput* pOutput = ModRoundOutput(RoundProgress()))
			pOutput->AddNewMail();
	}

	for (UI32 i = 0; i < GetMailCount(); ++i)
		if (CSimMailRef* pMail = GetMail(i))
			pMail->Recheck();
}

// ---- commands ----------------------------------------------------------------------------

I32 CSimulation::Command_Read(const TArray<String>& args) {
	CSimMailRef* pMail = FindMail(args[0].GetText());
	if (!pMail)
		return ReportError("Command_Read: invalid mail id: %s", args[0].GetText());
	pMail->Read();
	return 1;
}

I32 CSimulation::Command_Claim(const TArray<String>& args) {
	CSimMailRef* pMail = FindMail(args[0].GetText());
	if (!pMail)
		return ReportError("Command_Claim: invalid mail id: %s", args[0].GetText());
	if (!pMail->Claim())
		return ReportError("Command_Claim: failed to claim mail id: %s", args[0].GetText());
	DeliverMail(false);
	return 1;
}

I32 CSimulation::Command_Dismiss(const TArray<String>& args) {
	CSimMailRef* pMail = FindMail(args[0].GetText());
	if (!pMail)
		return ReportError("Command_Dismiss: invalid mail id: %s", args[0].GetText());
	if (!pMail->Dismiss())
		return ReportError("Command_Dismiss: failed to dismiss mail id: %s", args[0].GetText());
	DeliverMail(false);
	return 1;
}

I32 CSimulation::Command_Fulfill(const TArray<String>& args) {
	CSimMailRef* pMail = FindMail(args[0].GetText());
	if (!pMail)
		return ReportError("Command_Fulfill: Invalid mail id");
	pMail->Fulfill();
	return 1;
}

I32 CSimulation::Command_Doit(const TArray<String>&) {
	DeliverMail(false);
	return 1;
}

} // namespace vorn
