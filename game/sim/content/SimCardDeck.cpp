#include "game/sim/SimRandom.h"
#include "game/sim/content/SimCardDeck.h"

#include <cstring>

#include "engine/core/math/Saturate.h"
#include "engine/platform/MathDevice.h"
#include "game/sim/content/SimContentHost.h"
#include "game/sim/content/SimDeckCache.h"
#include "game/sim/SimLookup.h"

namespace vorn {

namespace {

// A count read as GetUInt reads it.
inline UI32 ReadCount(const SMetaValue& value) {
	const UI32* pCount = value.Get<UI32>();
	return pCount ? *pCount : value.ToUInt();
}

// The count at a position of the discards list (-1: none).
UI32 CountAt(const CMetaData* pDiscards, I32 at) { return at < 0 ? 0 : ReadCount(pDiscards->GetParam(UI32(at))->m_Value); }

UI32 SaturateSum(UI64 sum) { return sum < UI64(UI32(~0u)) ? UI32(sum) : UI32(~0u); }

// Copies left of a card, without a branch: whether a card is used up is as
// good as random from one card to the next, and a mispredicted branch per
// card cost more than the rest of the walk.
inline UI32 CopiesLeft(UI32 weight, UI32 drawn) {
	const I64 left = I64(weight) - I64(drawn);
	return UI32(left & ~(left >> 63));
}

// The walk of a draw without a validator over cards whose counts are plain
// unsigned values, as nearly all are: the cache holds where each count lies
// (or the stand-in for none), everything stays in registers and the only
// branch is one the processor guesses right. A draw costs what it moves
// through the caches, so only the card and count addresses are read and
// only the copies left written. False, the sums and copies partly written,
// at the first count that needs a conversion or a look-up.
bool AddPlainCounts(const TArray<CSimDeckCache::SCard>& cards, UI32* pRemaining, UI64& validWeight,
					UI64& remainingTotal) {
	UI64 weights = 0;
	UI64 remainings = 0;
	for (const CSimDeckCache::SCard& card : cards) {
		const UI32 weight = card.pCard->GetCardCount();
		// An own unsigned value; a bound one takes the walk with calls.
		if (card.pCount->GetTypeWord() != META_TYPE_UINT)
			return false;
		UI32 drawn;
		std::memcpy(&drawn, card.pCount->m_aValue, sizeof(drawn));
		const UI32 remaining = CopiesLeft(weight, drawn);
		*pRemaining++ = remaining;
		weights += weight;
		remainings += remaining;
	}
	validWeight = weights;
	remainingTotal = remainings;
	return true;
}

} // namespace

CSimCardDeck::CSimCardDeck(const DBConstRef& deck, const DBRef& discards)
	: m_Deck(deck), m_Discards(discards), m_pValidator(nullptr), m_pPlaces(nullptr), m_pHeld(nullptr),
	  m_uiRemainingTotal(0), m_uiValidWeight(0), m_uiCountsStamp(0), m_uiCountsSeen(0) {
	if (m_Discards.IsNull() && m_Deck.IsValid()) {
		const DBRef all = SimDeckDiscards();
		const String& name = m_Deck.GetName();
		// CreateChild finds the existing child first; an id that could walk
		// the tree gets no counters.
		if (all.IsValid() && IsValidSimId(name))
			m_Discards = all.CreateChild("node", name.GetText());
	}
}

CSimCardDeck::~CSimCardDeck() { ReleaseHeld(); }

void CSimCardDeck::ReleaseHeld() {
	if (m_pHeld)
		m_pHeld->Release();
	m_pHeld = nullptr;
}

CSimCard* CSimCardDeck::GetCard(I32 iChild) const {
	return static_cast<CSimCard*>(GetSimChildAt(m_Deck.Get(), iChild, &CSimCard::s_ClassDesc));
}

UI32 CSimCardDeck::GetFullWeight(const CSimCard* pCard) const {
	const UI32 extra = m_pValidator ? m_pValidator->GetExtraWeight(pCard) : 0;
	return SatAdd(pCard->GetCardCount(), extra);
}

UI32 CSimCardDeck::GetDrawn(const CSimCard* pCard) const {
	const CMetaData* pDiscards = m_Discards.Get();
	const char* id = pCard->GetId().GetText();
	if (!pDiscards || !id)
		return 0;
	return CountAt(pDiscards, pDiscards->FindIndex(id));
}

Real CSimCardDeck::GetThreshold() const {
	const CMetaData* pDeck = m_Deck.Get();
	return pDeck ? pDeck->GetReal("shuffle_threshold", DEFAULT_SHUFFLE_THRESHOLD) : DEFAULT_SHUFFLE_THRESHOLD;
}

inline void CSimCardDeck::AddCandidate(I32 iChild, UI32 weight, UI32 drawn) {
	m_uiValidWeight = SatAdd(m_uiValidWeight, weight);
	const UI32 remaining = CopiesLeft(weight, drawn);
	// Cards without copies left stay candidates: they count for HasCard
	// and the shares, and a reshuffle restores them.
	// A candidate is a place and its copies left: both or neither.
	if (m_aOwnPlaces.Add({iChild, COUNT_UNKNOWN}) && !m_aRemaining.Add(remaining))
		m_aOwnPlaces.RemoveAt(m_aOwnPlaces.GetCount() - 1);
	m_uiRemainingTotal = SatAdd(m_uiRemainingTotal, remaining);
}

UI32 CSimCardDeck::AddCachedCandidates(CSimDeckCache& cache, const CDBNode* pDeck) {
	const CMetaData* pDiscards = m_Discards.Get();
	cache.SyncDiscards(pDiscards);
	const TArray<CSimDeckCache::SCard>& cards = cache.GetCards();
	const TArray<SSimCardPlace>& places = cache.GetPlaces();
	// A card whose count the cache looks up on every draw gives its
	// candidate no position either.
	static_assert(CSimDeckCache::COUNT_LOOKUP == COUNT_UNKNOWN);
	if (!m_pValidator) {
		// Nothing runs between here and the end that could change the deck
		// or the discards. Every card is a candidate: the copies left are
		// written in place, and the candidates are the entry's places while
		// the deck holds the entry.
		if (!m_aRemaining.SetCount(cards.GetCount()))
			return 0;
		// Sums of unsigned values saturate once at the end as they would at
		// every step.
		UI64 validWeight = 0;
		UI64 remainingTotal = 0;
		// The addresses the cache holds are those of pDiscards (just synced).
		if (pDiscards && AddPlainCounts(cards, m_aRemaining.GetData(), validWeight, remainingTotal)) {
			m_pPlaces = places.GetData();
		} else {
			// A count to convert or to look up: the same walk with calls,
			// on places of the deck's own.
			validWeight = remainingTotal = 0;
			if (!m_aOwnPlaces.SetCount(cards.GetCount())) {
				m_aRemaining.RemoveAll();
				return 0;
			}
			for (UI32 i = 0; i < cards.GetCount(); ++i) {
				const SSimCardPlace& place = places[i];
				const UI32 weight = cards[i].pCard->GetCardCount();
				UI32 drawn = 0;
				if (place.iCountAt == CSimDeckCache::COUNT_LOOKUP)
					drawn = GetDrawn(cards[i].pCard);
				else if (pDiscards)
					drawn = CountAt(pDiscards, place.iCountAt);
				const UI32 remaining = CopiesLeft(weight, drawn);
				m_aOwnPlaces[i] = place;
				m_aRemaining[i] = remaining;
				validWeight += weight;
				remainingTotal += remaining;
			}
		}
		m_uiValidWeight = SaturateSum(validWeight);
		m_uiRemainingTotal = SaturateSum(remainingTotal);
		if (pDiscards) {
			m_uiCountsStamp = pDiscards->GetLayoutStamp();
			m_uiCountsSeen = pDiscards->GetParamCount();
		}
		return pDeck->GetNumChildren();
	}
	for (UI32 i = 0; i < cards.GetCount(); ++i) {
		const CSimCard* pCard = cards[i].pCard;
		const SSimCardPlace place = places[i];
		const UI32 weight = GetFullWeight(pCard);
		const bool valid = m_pValidator->IsValid(pCard);
		// The validator may have changed the deck or the discards: from here
		// on the live walk takes over, as if it had walked from the start.
		const bool current = cache.IsCurrent(pDeck, pDiscards);
		if (valid) {
			UI32 drawn = 0;
			if (!current || place.iCountAt == CSimDeckCache::COUNT_LOOKUP)
				drawn = GetDrawn(pCard);
			else if (pDiscards)
				drawn = CountAt(pDiscards, place.iCountAt);
			AddCandidate(place.iChild, weight, drawn);
		}
		if (!current)
			return UI32(place.iChild) + 1;
	}
	return pDeck->GetNumChildren();
}

void CSimCardDeck::Rebuild() {
	ReleaseHeld();
	m_pPlaces = nullptr;
	m_aOwnPlaces.RemoveAll();
	m_aRemaining.RemoveAll();
	m_uiRemainingTotal = 0;
	m_uiValidWeight = 0;
	// The deck is checked once here rather than once per card (GetCard).
	const CMetaData* pDeckData = m_Deck.Get();
	if (!pDeckData || !IsKindOf(pDeckData, &CDBNode::s_ClassDesc))
		return;
	const CDBNode* pDeck = static_cast<const CDBNode*>(pDeckData);
	const UI32 count = pDeck->GetNumChildren();
	// Every draw walks every card: where the cards and their counts are is
	// remembered from the last draw on this deck while both lists keep their
	// layout. Without an entry the children are walked as they are.
	UI32 next = 0;
	if (CSimDeckCache* pCache = CSimDeckCache::Acquire(pDeck)) {
		next = AddCachedCandidates(*pCache, pDeck);
		// Candidates on the entry's places keep it in use until the next
		// rebuild or the deck's end: its places stay where they are.
		if (m_pPlaces)
			m_pHeld = pCache;
		else
			pCache->Release();
	}
	if (m_pPlaces)
		return;
	m_aOwnPlaces.Reserve(count);
	m_aRemaining.Reserve(count);
	for (UI32 i = next; i < count; ++i) {
		const CDBNode* pChild = pDeck->CDBNode::GetChild(i);
		if (!pChild || !IsKindOf(pChild, &CSimCard::s_ClassDesc))
			continue;
		const CSimCard* pCard = static_cast<const CSimCard*>(pChild);
		const UI32 weight = GetFullWeight(pCard);
		if (m_pValidator && !m_pValidator->IsValid(pCard))
			continue;
		AddCandidate(I32(i), weight, GetDrawn(pCard));
	}
	m_pPlaces = m_aOwnPlaces.GetData();
}

void CSimCardDeck::Reshuffle() {
	CMetaData* pDiscards = m_Discards.Get();
	if (pDiscards) {
		const CMetaData* pDeck = m_Deck.Get();
		if (pDeck && pDeck->GetBool("shuffle_valid_only", false)) {
			for (UI32 k = 0; k < m_aRemaining.GetCount(); ++k)
				if (const CSimCard* pCard = GetCard(m_pPlaces[k].iChild))
					pDiscards->Remove(pCard->GetId().GetText());
		} else {
			pDiscards->ClearParams();
		}
		pDiscards->OnChanged();
	}
	Rebuild();
}

void CSimCardDeck::Evaluate(ICardValidator* pValidator) {
	m_pValidator = pValidator;
	Rebuild();
	if (m_uiValidWeight == 0)
		return;
	const Real threshold = GetThreshold();
	if (threshold >= 0.0f && Real(m_uiRemainingTotal) / Real(m_uiValidWeight) <= threshold)
		Reshuffle();
}

SMetaValue* CSimCardDeck::FindKnownCount(UI32 candidate, CMetaData* pDiscards, bool& bMissing) const {
	bMissing = false;
	const I32 at = m_pPlaces[candidate].iCountAt;
	// A position is only trusted in the layout it was found in; with the
	// count of parameters unchanged as well, a count missing then is still
	// missing. Places of a held entry are trusted only while its positions
	// are still those of that layout (another deck object may have synced it
	// to another list since).
	if (at == COUNT_UNKNOWN || pDiscards->GetLayoutStamp() != m_uiCountsStamp ||
		pDiscards->GetParamCount() != m_uiCountsSeen)
		return nullptr;
	if (m_pHeld && (m_pHeld->GetSyncedStamp() != m_uiCountsStamp || m_pHeld->GetSyncedCount() != m_uiCountsSeen))
		return nullptr;
	bMissing = at < 0;
	return bMissing ? nullptr : pDiscards->GetParamValue(UI32(at));
}

ISimCard* CSimCardDeck::Take(UI32 candidate) {
	CSimCard* pCard = GetCard(m_pPlaces[candidate].iChild);
	if (!pCard)
		return nullptr;
	CMetaData* pDiscards = m_Discards.Get();
	if (!pDiscards)
		return pCard;
	const char* id = pCard->GetId().GetText();
	bool bMissing = false;
	SMetaValue* pCount = FindKnownCount(candidate, pDiscards, bMissing);
	// What SetUInt does to the parameter it finds, without finding it again.
	// A name starting with '?' is always appended, so it takes SetUInt.
	if (pCount && id && id[0] != '?') {
		pCount->Set(SatAdd(ReadCount(*pCount), 1u));
		pDiscards->OnChanged();
		return pCard;
	}
	const UI32 drawn = pCount ? ReadCount(*pCount) : bMissing ? 0 : GetDrawn(pCard);
	pDiscards->SetUInt(id, SatAdd(drawn, 1u));
	return pCard;
}

ISimCard* CSimCardDeck::Draw(ICardValidator* pValidator) {
	Evaluate(pValidator);
	const UI32 r = CampaignRandom()->RandomInt(m_uiRemainingTotal);
	// r is below 2^32 - 1, so a 64-bit sum passes it where the saturating
	// one does.
	UI64 running = 0;
	for (UI32 k = 0; k < m_aRemaining.GetCount(); ++k) {
		running += m_aRemaining[k];
		if (running > r)
			return Take(k);
	}
	return nullptr;
}

ISimCard* CSimCardDeck::DrawFirst(ICardValidator* pValidator) {
	Evaluate(pValidator);
	for (UI32 k = 0; k < m_aRemaining.GetCount(); ++k)
		if (m_aRemaining[k] != 0)
			return Take(k);
	return nullptr;
}

I32 CSimCardDeck::FindCandidate(const ISimCard* pCard) const {
	if (!pCard)
		return NO_CANDIDATE;
	const String& id = pCard->GetId();
	for (UI32 k = 0; k < m_aRemaining.GetCount(); ++k) {
		const CSimCard* pOwn = GetCard(m_pPlaces[k].iChild);
		if (pOwn && pOwn->GetId() == id)
			return I32(k);
	}
	return NO_CANDIDATE;
}

bool CSimCardDeck::HasCard(const ISimCard* pCard) const { return FindCandidate(pCard) != NO_CANDIDATE; }

Real CSimCardDeck::GetCardShare(const ISimCard* pCard) const {
	const I32 candidate = FindCandidate(pCard);
	if (candidate == NO_CANDIDATE || m_uiRemainingTotal == 0)
		return 0.0f;
	const UI32 weight = GetFullWeight(GetCard(m_pPlaces[candidate].iChild));
	return Real(weight) / Real(m_uiRemainingTotal);
}

Real CSimCardDeck::GetCardCycleShare(const ISimCard* pCard) const {
	const I32 candidate = FindCandidate(pCard);
	if (candidate == NO_CANDIDATE)
		return 0.0f;
	const UI32 weight = GetFullWeight(GetCard(m_pPlaces[candidate].iChild));
	const I64 n = I64(SatFromReal<I32>(GetThreshold() * Real(m_uiValidWeight))) + 1;
	if (I64(weight) >= n)
		return 1.0f;
	return Real(weight) / Real(n);
}

} // namespace vorn
