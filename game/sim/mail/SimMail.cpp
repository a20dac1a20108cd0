// Mail cards and received mail: the card's keys, the record's reading of its
// card and of the player's tags, and the life of a mail from arrival to
// success or failure.
#include "game/sim/mail/SimMail.h"

#include "engine/core/math/Saturate.h"
#include "game/sim/SimLookup.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"

#include <cstring>

namespace vorn {

VORN_DEFINE_SIMNODE(CSimMail, CSimCard, "sMai", "sim_Mail");
VORN_DEFINE_SIMNODE(CSimMailRef, CDBNode, "sMar", "sim_MailRef");

// ---- the card -----------------------------------------------------------------

CSimMail::CSimMail() : m_iTimeout(0), m_uiSeverity(1), m_bOptional(false) {
	// The third argument is the key's default. Thread, sender, subject and body fall back to
	// "invalid", while the lists fall back to empty, so a card that leaves them out demands and
	// pays nothing.
	SimBindKey(*this, "thread", "invalid", &m_strThread);
	SimBindKey(*this, "from", "invalid", &m_strFrom);
	SimBindKey(*this, "subject", "invalid", &m_strSubject);
	SimBindKey(*this, "objective", "", &m_strObjective);
	SimBindKey(*this, "body", "invalid", &m_strBody);
	SimBindKey(*this, "prio", "", &m_strPrio);
	SimBindKey(*this, "claim_requirements", "", &m_strClaimRequirements);
	SimBindKey(*this, "fail_requirements", "", &m_strFailRequirements);
	SimBindKey(*this, "claim_rewards", "", &m_strClaimRewards);
	SimBindKey(*this, "draw_requirements", "", &m_strDrawRequirements);
	SimBindKey(*this, "draw_rewards", "", &m_strDrawRewards);
	SimBindKey(*this, "read_rewards", "", &m_strReadRewards);
	SimBindKey(*this, "fail_rewards", "", &m_strFailRewards);
	SimBindKey(*this, "missions", "", &m_strMissions);
	// 0 means the mail never times out: CheckFailure only looks at timeouts above 0.
	SimBindKey(*this, "timeout", 0, &m_iTimeout);
	SimBindKey(*this, "severity", 1u, &m_uiSeverity);
	SimBindKey(*this, "optional", false, &m_bOptional);
}

const CSimMail& CSimMail::GetEmpty() {
	// Held by one count for the whole run, so references taken on it never
	// drop it to 0.
	static const TSmartPtr<CSimMail> s_spEmpty = [] {
		TSmartPtr<CSimMail> sp(new CSimMail());
		// The constructor leaves "invalid" in these texts and 1 in the severity; they are cleared
		// so that a record without a card shows blanks. The other fields already start empty, 0 or
		// false.
		sp->m_strThread.Clear();
		sp->m_strFrom.Clear();
		sp->m_strSubject.Clear();
		sp->m_strBody.Clear();
		sp->m_uiSeverity = 0;
		return sp;
	}();
	return *s_spEmpty;
}

// ---- the record: reading ------------------------------------------------------------

CSimMailRef::CSimMailRef() : m_iRoundCounter(0), m_pSim(nullptr) {
	// Only the counter is bound to a key. The simulation pointer is not, so a new record reads as
	// the empty mail until SetSimulation is called.
	SimBindKey(*this, "round_counter", 0, &m_iRoundCounter);
}

// Looks the card up by the record's name on each call and keeps no pointer to it. A record whose
// card is not among the definitions gets the empty mail, which has no timeout and no fail
// requirements and so never fails by itself.
const CSimMail& CSimMailRef::GetMail() const {
	if (!m_pSim)
		return CSimMail::GetEmpty();
	const CSimMail* pMail = FindSimChild<CSimMail>(m_pSim->GetMailDefs(), GetName());
	return pMail ? *pMail : CSimMail::GetEmpty();
}

String CSimMailRef::GetSuccessTag() const {
	String tag(GetName());
	tag.Append("_success");
	return tag;
}

String CSimMailRef::GetFailureTag() const {
	String tag(GetName());
	tag.Append("_failure");
	return tag;
}

I32 CSimMailRef::GetRoundsLeft() const {
	// Subtracted in 64 bits, so that a negative counter cannot overflow. With timeout 3, a counter
	// of 1 leaves 2 rounds and a counter of 5 leaves 0.
	const I64 left = I64(GetTimeout()) - m_iRoundCounter;
	return left < 0 ? 0 : SatCast<I32>(left);
}

bool CSimMailRef::IsRead() const {
	if (!m_pSim)
		return false;
	// The id as one tag name, compared exactly: an id that ends in digits
	// is stored as a shorter name with a count and so never reads as read.
	const TArray<STag> tags = ParseTagList(m_pSim->GetPlayerTags());
	// Arrive leaves the id tag at 1 and Read raises it to 2, so only a count above 1 means read.
	for (UI32 i = 0; i < tags.GetCount(); ++i)
		if (tags[i].name == GetName())
			return tags[i].Count() > 1;
	return false;
}

bool CSimMailRef::IsFailed() const { return m_pSim && HasTag(m_pSim->GetPlayerTags(), GetFailureTag()); }

bool CSimMailRef::IsSucceeded() const { return m_pSim && HasTag(m_pSim->GetPlayerTags(), GetSuccessTag()); }

// The word is an ordinary tag item as well, so CheckRequirements refuses the claim as long as the
// player does not hold that tag.
bool CSimMailRef::IsImpossible() const { return HasTag(GetMail().GetClaimRequirementsText(), String("impossible")); }

String CSimMailRef::GetClaimRequirementsText() const {
	String list(GetMail().GetClaimRequirementsText());
	AddMissionRequirements(list);
	return list;
}

bool CSimMailRef::CanClaim() const {
	if (IsSucceeded())
		return false;
	return CheckRequirements(GetClaimRequirementsText());
}

// The priority text is searched for a substring, and "ENDGAME" wins when both words occur. Without
// either, a mail with something to claim, to pay or to fail is a task. Missions on the card count
// here too, because GetClaimRequirements includes them.
UI32 CSimMailRef::GetKind() const {
	const CSimMail& mail = GetMail();
	const char* pszPrio = mail.GetPrio().GetText();
	if (pszPrio && strstr(pszPrio, "ENDGAME"))
		return 3;
	if (pszPrio && strstr(pszPrio, "HIGH"))
		return 2;
	if (GetClaimRequirements().GetCount() != 0 || GetClaimRewards().GetCount() != 0 ||
		!mail.GetFailRequirementsText().IsEmpty())
		return 0;
	return 1;
}

MailClaimList CSimMailRef::GetClaimRequirements() const {
	const DBConstRef row = m_pSim ? m_pSim->GetDemandBalance(GetSeverity()) : DBConstRef();
	return ParseClaims(GetClaimRequirementsText(), row);
}

MailClaimList CSimMailRef::GetClaimRewards() const {
	const DBConstRef row = m_pSim ? m_pSim->GetRewardBalance(GetSeverity()) : DBConstRef();
	return ParseClaims(GetMail().GetClaimRewardsText(), row);
}

MailClaimList CSimMailRef::GetDrawRequirements() const {
	const DBConstRef row = m_pSim ? m_pSim->GetDemandBalance(GetSeverity()) : DBConstRef();
	return ParseClaims(GetMail().GetDrawRequirementsText(), row);
}

// The counterpart of AddMissionRequirements: the missions a mail asks for are unlocked when it is
// read. Missions "a,b" add the items "unlock a" and "unlock b" here, and "mission a" and "mission
// b" to the claim requirements.
String CSimMailRef::GetReadRewards() const {
	String rewards(GetMail().GetReadRewardsText());
	const TArray<String> missions = SplitCommaList(GetMail().GetMissions());
	for (UI32 i = 0; i < missions.GetCount(); ++i) {
		String item("unlock ");
		item.Append(missions[i]);
		MergeCommaList(rewards, item);
	}
	return rewards;
}

void CSimMailRef::AddMissionRequirements(String& list) const {
	const TArray<String> missions = SplitCommaList(GetMail().GetMissions());
	for (UI32 i = 0; i < missions.GetCount(); ++i) {
		String item("mission ");
		item.Append(missions[i]);
		MergeCommaList(list, item);
	}
}

// ---- the record: life of a mail ---------------------------------------------------------
// Each step holds a count on the record: rewards run commands that may take
// the mail out of the mailbox while the step runs.

void CSimMailRef::Arrive() {
	if (!m_pSim)
		return;
	const DBRef self(this);
	m_pSim->ModifyPlayerTags(GetName());
	PayRewards(GetMail().GetDrawRewardsText());
}

void CSimMailRef::Read() {
	if (!m_pSim || IsRead())
		return;
	const DBRef self(this);
	// Marked before paying, so the commands run by the rewards already find the new count in the
	// tags.
	m_pSim->ModifyPlayerTags(GetName());
	PayRewards(GetReadRewards());
	// A plain message has no requirements and no claim rewards, so claiming it only sets the tags
	// that close it.
	if (GetKind() == 1)
		Claim();
}

bool CSimMailRef::Claim() {
	if (!m_pSim || !CanClaim())
		return false;
	const DBRef self(this);
	// The same demand row scales this list and the one CanClaim has just checked, so the amounts
	// taken are the amounts tested.
	const MailClaimList requirements = GetClaimRequirements();
	CSimModResources stock = m_pSim->GetResources();
	for (UI32 i = 0; i < requirements.GetCount(); ++i) {
		// Costs are added as negative amounts: a demand of 500 cash becomes AddFunds(-500). The
		// subtraction saturates because the lowest I32 has no positive counterpart.
		const I32 cost = SatSub(I32(0), requirements[i].amount);
		switch (requirements[i].kind) {
		case MAILCLAIM_CASH:
			stock.AddFunds(cost);
			break;
		case MAILCLAIM_BIO:
			stock.AddBiologicalSamples(cost);
			break;
		case MAILCLAIM_DATA:
			stock.AddResearchDocuments(cost);
			break;
		case MAILCLAIM_TECH:
			stock.AddExperimentalTechnology(cost);
			break;
		// Tags, missions and the like are conditions only; a claim does not use them up.
		default:
			break;
		}
	}
	PayRewards(GetMail().GetClaimRewardsText());
	m_pSim->ModifyPlayerTags(GetName());
	m_pSim->ModifyPlayerTags(GetSuccessTag());
	return true;
}

bool CSimMailRef::Dismiss() {
	if (!m_pSim || !IsOptional())
		return false;
	// A closed mail has had its outcome: dismissing it again must neither
	// pay its fail rewards once more nor turn a success into a failure.
	if (IsClosed())
		return true;
	const DBRef self(this);
	Fail(true);
	return true;
}

void CSimMailRef::AdvanceRound() {
	if (!m_pSim || IsClosed())
		return;
	const DBRef self(this);
	// Saturates, so a very old mail stays at the highest count instead of wrapping to a negative
	// age.
	m_iRoundCounter = SatAdd(m_iRoundCounter, I32(1));
	OnChanged();
	CheckFailure();
}

void CSimMailRef::Recheck() {
	if (!m_pSim || IsClosed())
		return;
	const DBRef self(this);
	CheckFailure();
}

void CSimMailRef::CheckFailure() {
	const CSimMail& mail = GetMail();
	// An empty list counts as fulfilled in CheckRequirements, so without the test for empty text
	// each mail lacking fail requirements would fail at its first check.
	const bool bMet = !mail.GetFailRequirementsText().IsEmpty() && CheckRequirements(mail.GetFailRequirementsText());
	const I32 timeout = mail.GetTimeout();
	const bool bTimedOut = timeout > 0 && m_iRoundCounter >= timeout;
	// Fail rewards go with met fail requirements, not with the timeout alone. A mail with timeout
	// 3 fails when its counter reaches 3, but is paid only if the requirements hold at that moment
	// too.
	if (bMet || bTimedOut)
		Fail(bMet);
}

// Callers have checked that a simulation is bound and the mail is open, and they hold a count on
// the record. Nothing here tests that again.
void CSimMailRef::Fail(bool bPayRewards) {
	m_pSim->ModifyPlayerTags(GetName());
	m_pSim->ModifyPlayerTags(GetFailureTag());
	if (bPayRewards)
		PayRewards(GetMail().GetFailRewardsText());
}

} // namespace vorn
