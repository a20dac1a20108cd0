// The claim lists of a mail: parsing with the balance rows, checking
// requirements, counting progress, paying rewards and the development
// fulfilment. Rewards call the simulation's commands by word with their
// arguments as separate words, so no text from a card is ever read as a
// command line; names must be plain ids and numbers are formatted here.
#include "engine/core/math/Saturate.h"
#include "game/sim/host/SimAppHost.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/content/SimFaction.h"
#include "game/sim/SimLookup.h"
#include "game/sim/mail/SimMail.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"

namespace vorn {

namespace {

// The campaign's child node that holds one child per completed mission, named by the mission's id.
const char kCompletedMissions[] = "completed_missions";

TArray<String> SplitWords(const String& item) { return item.Split(" "); }

String NumberText(I32 value) {
	String text;
	text.Format("%d", value);
	return text;
}

// A child named id directly under parent; ids that could walk the tree are refused.
bool HasChildNamed(const DBRef& parent, const String& id) {
	return parent.IsValid() && IsValidSimId(id) && parent.FindChild(id).IsValid();
}

// Runs one of the simulation's commands with its words.
void RunCommand(CSimulation& sim, const char* word, std::initializer_list<String> words) {
	TArray<String> args;
	for (const String& w : words)
		args.Add(w);
	sim.ExecuteCommand(String(word), args);
}

} // namespace

// The percentage is looked up under the item's own keyword. At 50 percent "3" gives 1.5 and so 1,
// while "1" gives 0.5, which truncates to 0 and is lifted to 1.
I32 CSimMailRef::ScaleAmount(const String& number, const char* keyword, const DBConstRef& balance) {
	const I32 x = number.ToInt();
	// A null row or a row without the keyword reads as 0 percent, which makes any amount 1, or -1
	// if it was negative.
	const I32 percent = balance.IsValid() ? balance.GetI32(keyword, 0) : 0;
	const Real32 product = Real32(x) * Real32(percent) * 0.01f;
	const I32 amount = SatFromReal<I32>(product);
	if (amount != 0)
		return amount;
	return x < 0 ? -1 : 1;
}

// Splits the text at commas and each item at spaces, then picks the kind by the number of words
// and the first word. It only builds a list and changes nothing, so the same parser serves
// requirements and rewards; the caller chooses the balance row.
MailClaimList CSimMailRef::ParseClaims(const String& text, const DBConstRef& balance) const {
	MailClaimList claims;
	const TArray<String> items = SplitCommaList(text);
	for (UI32 i = 0; i < items.GetCount(); ++i) {
		const TArray<String> words = SplitWords(items[i]);
		if (words.GetCount() == 0)
			continue;
		SMailClaim claim;
		const String& first = words[0];
		if (words.GetCount() == 1) {
			if (first == String("timeout")) {
				claim.kind = MAILCLAIM_TIMEOUT;
				// The item carries no number of its own. As a requirement it holds once the
				// record's counter has reached the card's timeout.
				claim.amount = GetMail().GetTimeout();
			} else if (first == String("story_only")) {
				claim.kind = MAILCLAIM_STORY_ONLY;
			} else {
				// Any other lone word is a tag, even a resource keyword without its number: "cash"
				// alone asks for a tag of that name.
				claim.kind = MAILCLAIM_TAG;
				claim.name = first;
			}
			claims.Add(claim);
			continue;
		}
		static const struct {
			const char* pszWord;
			EMailClaim kind;
		} kResources[] = {
			{"bio", MAILCLAIM_BIO},
			{"data", MAILCLAIM_DATA},
			{"tech", MAILCLAIM_TECH},
			{"cash", MAILCLAIM_CASH},
		};
		const String& second = words[1];
		bool bResource = false;
		for (const auto& resource : kResources) {
			if (first == String(resource.pszWord)) {
				claim.kind = resource.kind;
				// The keyword that names the resource in the list is also its column in the
				// balance row.
				claim.amount = ScaleAmount(second, resource.pszWord, balance);
				bResource = true;
			}
		}
		// A resource found in the table must pass through this chain unchanged. The empty branch
		// below sees to that; without it "cash 100" would end in the last branch as progress for a
		// faction called "cash".
		if (first == String("mission")) {
			claim.kind = MAILCLAIM_MISSION;
			claim.name = second;
		} else if (bResource) {
		} else if (first == String("funding")) {
			claim.kind = MAILCLAIM_FUNDING;
			// The faction is fixed, so the second word is the amount and not a name, unlike in
			// most branches around it.
			claim.name = "brakmoor";
			claim.amount = ScaleAmount(second, "funding", balance);
		} else if (first == String("advance")) {
			claim.kind = MAILCLAIM_ADVANCE;
			claim.name = second;
		} else if (first == String("endgame")) {
			claim.kind = MAILCLAIM_ENDGAME;
			// Builds the story phase that PayRewards sets: "endgame victory" becomes
			// "endgame_victory".
			claim.name = "endgame_";
			claim.name.Append(second);
		} else if (first == String("upgrade") && words.GetCount() >= 3) {
			claim.kind = MAILCLAIM_UPGRADE;
			claim.name = second;
			claim.amount = words[2].ToInt();
		} else if (first == String("unlock")) {
			claim.kind = MAILCLAIM_UNLOCK;
			claim.name = second;
		} else if (first == String("lock")) {
			claim.kind = MAILCLAIM_LOCK;
			claim.name = second;
		} else {
			// Whatever is left with two or more words is a faction and its progress, including an
			// "upgrade" item that lacks its third word. The number is taken as written, without
			// the balance row.
			claim.kind = MAILCLAIM_FACTION_PROGRESS;
			claim.name = first;
			claim.amount = second.ToInt();
		}
		claims.Add(claim);
	}
	return claims;
}

bool CSimMailRef::CheckRequirements(const String& text) const {
	// With no simulation there is nothing to test against, so only a list without entries holds.
	if (!m_pSim)
		return SplitCommaList(text).GetCount() == 0;
	const MailClaimList claims = ParseClaims(text, m_pSim->GetDemandBalance(GetSeverity()));
	// The cast selects the const GetResources, which hands out a read-only view; the check must
	// not touch the stock.
	const TSimResources<DBConstRef> stock = static_cast<const CSimulation*>(m_pSim)->GetResources();
	const String tags = m_pSim->GetPlayerTags();
	// May be null while the campaign has no such node; HasChildNamed then answers false for each
	// mission.
	const DBRef completed = m_pSim->GetCampaignNode().FindChild(kCompletedMissions);
	for (UI32 i = 0; i < claims.GetCount(); ++i) {
		const SMailClaim& claim = claims[i];
		bool bHolds = true;
		switch (claim.kind) {
		case MAILCLAIM_CASH:
			bHolds = stock.GetFunds() >= claim.amount;
			break;
		case MAILCLAIM_BIO:
			bHolds = stock.GetBiologicalSamples() >= claim.amount;
			break;
		case MAILCLAIM_DATA:
			bHolds = stock.GetResearchDocuments() >= claim.amount;
			break;
		case MAILCLAIM_TECH:
			bHolds = stock.GetExperimentalTechnology() >= claim.amount;
			break;
		case MAILCLAIM_MISSION:
			bHolds = HasChildNamed(completed, claim.name);
			break;
		case MAILCLAIM_TAG:
			bHolds = HasTag(tags, claim.name);
			break;
		case MAILCLAIM_TIMEOUT:
			bHolds = m_iRoundCounter >= claim.amount;
			break;
		case MAILCLAIM_STORY_ONLY:
			bHolds = !m_pSim->IsExploreMode();
			break;
		default:
			break;
		}
		if (!bHolds)
			return false;
	}
	return true;
}

// Counts from the raw text rather than through ParseClaims, since tags need their counts. If
// "intel3" and "mission a" are required, and the player holds "intel2" and has completed a, needed
// is 4 and met is 3.
bool CSimMailRef::GetClaimProgress(UI32& met, UI32& needed) const {
	met = 0;
	needed = 0;
	if (!m_pSim)
		return false;
	const TArray<STag> held = ParseTagList(m_pSim->GetPlayerTags());
	const DBRef completed = m_pSim->GetCampaignNode().FindChild(kCompletedMissions);
	// Two-word items that are no faction progress. They are left out of both sums and must not
	// reach the faction lookup below.
	static const char* const kUncounted[] = {
		"bio", "data", "tech", "cash", "funding", "advance", "endgame", "unlock", "lock"};
	// Sums of counts from data saturate rather than wrap.
	auto add = [](UI32& total, I64 amount) { total = SatCast<UI32>(I64(total) + amount); };
	const TArray<String> items = SplitCommaList(GetClaimRequirementsText());
	for (UI32 i = 0; i < items.GetCount(); ++i) {
		const TArray<String> words = SplitWords(items[i]);
		if (words.GetCount() == 0)
			continue;
		const String& first = words[0];
		if (words.GetCount() == 1) {
			// Waiting is not counted as progress.
			if (first == String("timeout"))
				continue;
			const STag tag(first);
			add(needed, tag.Count());
			for (UI32 j = 0; j < held.GetCount(); ++j) {
				if (held[j].IsNamed(tag.Name())) {
					// Capped at what the item asks for, so a surplus of one tag cannot make up for
					// another that is missing.
					add(met, held[j].Count() < tag.Count() ? held[j].Count() : tag.Count());
					break;
				}
			}
			continue;
		}
		if (first == String("mission")) {
			add(needed, 1);
			if (HasChildNamed(completed, words[1]))
				add(met, 1);
			continue;
		}
		// Needs the same three words as in ParseClaims, so both agree on what is an upgrade.
		bool bUncounted = first == String("upgrade") && words.GetCount() >= 3;
		for (const char* pszWord : kUncounted)
			bUncounted = bUncounted || first == String(pszWord);
		if (bUncounted)
			continue;
		// An item naming no known faction adds to neither sum, so it cannot hold the progress
		// below complete.
		const CSimFactionRef* pFaction = m_pSim->FindFaction(first.GetText());
		if (!pFaction)
			continue;
		const I32 n = words[1].ToInt();
		const I64 progress = pFaction->GetProgress();
		add(needed, n);
		add(met, n < progress ? n : progress);
	}
	return needed != 0;
}

void CSimMailRef::PayRewards(const String& text) {
	if (!m_pSim)
		return;
	const DBRef self(this);
	CSimulation& sim = *m_pSim;
	// The whole list is parsed before the first command runs, so a reward that changes the
	// campaign does not alter the amounts of those after it.
	const MailClaimList claims = ParseClaims(text, sim.GetRewardBalance(GetSeverity()));
	for (UI32 i = 0; i < claims.GetCount(); ++i) {
		const SMailClaim& claim = claims[i];
		switch (claim.kind) {
		case MAILCLAIM_CASH:
			RunCommand(sim, "funds", {NumberText(claim.amount)});
			break;
		// Paid into the stock the way the resource commands add them.
		case MAILCLAIM_BIO:
			RunCommand(sim, "bio", {NumberText(claim.amount)});
			break;
		case MAILCLAIM_DATA:
			RunCommand(sim, "doc", {NumberText(claim.amount)});
			break;
		case MAILCLAIM_TECH:
			RunCommand(sim, "tech", {NumberText(claim.amount)});
			break;
		case MAILCLAIM_FUNDING:
			// This name was set by ParseClaims and not read from the card, so it skips the id
			// check made for the names below.
			RunCommand(sim, "funding", {claim.name, NumberText(claim.amount)});
			break;
		case MAILCLAIM_UPGRADE:
		case MAILCLAIM_UNLOCK:
		case MAILCLAIM_LOCK: {
			// The name comes from the card's text. A bad one is reported and skipped; the break
			// leaves only the switch, so the remaining rewards are still paid.
			if (!IsValidSimId(claim.name)) {
				sim.ReportWarning("CSimMailRef::PayRewards: invalid id: %s", claim.name.GetText());
				break;
			}
			if (claim.kind == MAILCLAIM_UPGRADE)
				RunCommand(sim, "upgrade_efficiency", {claim.name, NumberText(claim.amount)});
			else
				RunCommand(sim, claim.kind == MAILCLAIM_UNLOCK ? "unlock" : "lock", {claim.name});
			break;
		}
		case MAILCLAIM_FACTION_PROGRESS:
			// Progress for a faction that cannot be found is dropped without a warning.
			if (CSimFactionRef* pFaction = sim.GetFactionRef(claim.name.GetText()))
				pFaction->AddProgress(claim.amount);
			break;
		case MAILCLAIM_TAG:
			sim.ModifyPlayerTags(claim.name);
			// This one tag has an effect beyond being held: a tourist is generated right away.
			if (claim.name == String("tourists_enabled2"))
				sim.GenerateTourist();
			break;
		case MAILCLAIM_ADVANCE:
			sim.SetStoryPhase(claim.name);
			break;
		case MAILCLAIM_ENDGAME:
			// The story is frozen in exploration: no second ending.
			if (!sim.IsExploreMode()) {
				// The order matters: the campaign is marked as ended and the phase set first,
				// because ResumeCampaign picks the stage from the campaign's state. Without a host
				// only the phase changes.
				ISimAppHost* pHost = GetSimAppHost();
				if (pHost)
					pHost->SetCampaignEnded(true);
				sim.SetStoryPhase(claim.name);
				if (pHost)
					pHost->ResumeCampaign();
			}
			break;
		default:
			// Missions, timeouts and story marks pay nothing.
			break;
		}
	}
}

// Brings about what the claim requirements ask for, entry by entry, but does not claim the mail.
// Entries that already hold are left alone.
void CSimMailRef::Fulfill() {
	if (!m_pSim)
		return;
	const DBRef self(this);
	CSimulation& sim = *m_pSim;
	const MailClaimList claims = GetClaimRequirements();
	for (UI32 i = 0; i < claims.GetCount(); ++i) {
		const SMailClaim& claim = claims[i];
		// Fetched anew for each entry, so that a shortfall is measured after whatever the earlier
		// entries, such as a won mission, did to the stock.
		CSimModResources stock = sim.GetResources();
		switch (claim.kind) {
		case MAILCLAIM_CASH:
			// Only the shortfall is added: with 200 in stock and 500 needed, 300 are paid in. A
			// stock that is large enough is never lowered.
			if (stock.GetFunds() < claim.amount)
				stock.AddFunds(SatSub(claim.amount, stock.GetFunds()));
			break;
		case MAILCLAIM_BIO:
			if (stock.GetBiologicalSamples() < claim.amount)
				stock.AddBiologicalSamples(SatSub(claim.amount, stock.GetBiologicalSamples()));
			break;
		case MAILCLAIM_DATA:
			if (stock.GetResearchDocuments() < claim.amount)
				stock.AddResearchDocuments(SatSub(claim.amount, stock.GetResearchDocuments()));
			break;
		case MAILCLAIM_TECH:
			if (stock.GetExperimentalTechnology() < claim.amount)
				stock.AddExperimentalTechnology(SatSub(claim.amount, stock.GetExperimentalTechnology()));
			break;
		case MAILCLAIM_MISSION: {
			const DBRef campaign = sim.GetCampaignNode();
			// A mission already completed must not be won a second time, which would pay its
			// rewards again.
			if (!IsValidSimId(claim.name) || HasChildNamed(campaign.FindChild(kCompletedMissions), claim.name))
				break;
			if (!sim.GetProgressMissionDefs().FindChild(claim.name.GetText()).IsValid())
				break;
			// Won as a mission screen would report it, so that its unlock and
			// lock tags, rewards and counters take effect: the point of
			// interest is found, or placed from its definition, first.
			if (!sim.UnlockMission(claim.name.GetText()))
				break;
			CSimEvent* pEvent = sim.FindPointOfInterest(claim.name.GetText());
			if (!pEvent)
				break;
			// The win takes the point out of the campaign: this count keeps
			// it alive until the win is done.
			const DBRef hold(pEvent);
			pEvent->OnVictory();
			break;
		}
		case MAILCLAIM_TAG:
			if (!HasTag(sim.GetPlayerTags(), claim.name))
				sim.ModifyPlayerTags(claim.name);
			break;
		case MAILCLAIM_TIMEOUT:
			// The age is only ever raised, to exactly the timeout that CheckRequirements compares
			// with.
			if (m_iRoundCounter < claim.amount) {
				m_iRoundCounter = claim.amount;
				OnChanged();
			}
			break;
		default:
			break;
		}
	}
	// Runs once after the whole list, so the delivery sees all the changes made above.
	sim.DeliverMail(false);
}

} // namespace vorn
