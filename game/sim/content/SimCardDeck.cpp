#include "game/sim/content/SimCardDeck.h"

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

// The walk of a draw without a validator over cards whose counts are plain
// unsigned values, as nearly all are: the cache holds where each count lies
// (or the stand-in for none), everything stays in registers and the only
// branches are ones the processor guesses right. False, the sums and
// candidates partly written, at the first count that needs a conversion or
// a look-up.
template <class Candidate>
bool AddPlainCounts(const TArray<CSimDeckCache::SCard>& cards, Candidate* pOut, UI64& validWeight, UI64& remainingTotal) {
	for (const CSimDeckCache::SCard& card : cards) {
		const UI32 weight = card.pCard->GetCardCount();
		const UI32* pCount = card.pCount->Get<UI32>();
		if (!pCount)
			return false;
		const UI32 drawn = *pCount;
		const UI32 remaining = weight > drawn ? weight - drawn : 0;
		*pOut++ = {card.iChild, remaining, card.iCountAt};
		validWeight += weight;
		remainingTotal += remaining;
	}
	return true;
}

// Holds a cache entry in use for the length of one walk.
struct SCacheUse {
	CSimDeckCache* pCache;
	explicit SCacheUse(CSimDeckCache* p) : pCache(p) {}
	~SCacheUse() {
		if (pCache)
			pCache->Release();
	}
	SCacheUse(const SCacheUse&) = delete;
	SCacheUse& operator=(const SCacheUse&) = delete;
};

} // namespace

CSimCardDeck::CSimCardDeck(const DBConstRef& deck, const DBRef& discards)
	: m_Deck(deck), m_Discards(discards), m_pValidator(nullptr), m_uiRemainingTotal(0), m_uiValidWeight(0),
	  m_uiCountsStamp(0), m_uiCountsSeen(0) {
	if (m_Discards.IsNull() && m_Deck.IsValid()) {
		const DBRef all = SimDeckDiscards();
		const String& name = m_Deck.GetName();
		// CreateChild finds the existing child first; an id that could walk
		// the tree gets no counters.
		if (all.IsValid() && IsValidSimId(name))
			m_Discards = all.CreateChild("node", name.GetText());
	}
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
	const UI32 remaining = weight > drawn ? weight - drawn : 0;
	// Cards without copies left stay candidates: they count for HasCard
	// and the shares, and a reshuffle restores them.
	m_aCandidates.Emplace(iChild, remaining, COUNT_UNKNOWN);
	m_uiRemainingTotal = SatAdd(m_uiRemainingTotal, remaining);
}

UI32 CSimCardDeck::AddCachedCandidates(CSimDeckCache& cache, const CDBNode* pDeck) {
	const CMetaData* pDiscards = m_Discards.Get();
	cache.SyncDiscards(pDiscards);
	const TArray<CSimDeckCache::SCard>& cards = cache.GetCards();
	// A card whose count the cache looks up on every draw gives its
	// candidate no position either.
	static_assert(CSimDeckCache::COUNT_LOOKUP == COUNT_UNKNOWN);
	if (!m_pValidator) {
		// Nothing runs between here and the end that could change the deck
		// or the discards. Every card is a candidate: the list is sized once
		// and filled in place.
		if (!m_aCandidates.SetCount(cards.GetCount()))
			return 0;
		// Sums of unsigned values saturate once at the end as they would at
		// every step.
		UI64 validWeight = 0;
		UI64 remainingTotal = 0;
		// The addresses the cache holds are those of pDiscards (just synced).
		if (!pDiscards || !AddPlainCounts(cards, m_aCandidates.GetData(), validWeight, remainingTotal)) {
			// A count to convert or to look up: the same walk with calls.
			validWeight = remainingTotal = 0;
			SCandidate* pOut = m_aCandidates.GetData();
			for (const CSimDeckCache::SCard& card : cards) {
				const UI32 weight = card.pCard->GetCardCount();
				UI32 drawn = 0;
				if (card.iCountAt == CSimDeckCache::COUNT_LOOKUP)
					drawn = GetDrawn(card.pCard);
				else if (pDiscards)
					drawn = CountAt(pDiscards, card.iCountAt);
				const UI32 remaining = weight > drawn ? weight - drawn : 0;
				*pOut++ = {card.iChild, remaining, card.iCountAt};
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
	for (const CSimDeckCache::SCard& card : cards) {
		const UI32 weight = GetFullWeight(card.pCard);
		const bool valid = m_pValidator->IsValid(card.pCard);
		// The validator may have changed the deck or the discards: from here
		// on the live walk takes over, as if it had walked from the start.
		const bool current = cache.IsCurrent(pDeck, pDiscards);
		if (valid) {
			UI32 drawn = 0;
			if (!current || card.iCountAt == CSimDeckCache::COUNT_LOOKUP)
				drawn = GetDrawn(card.pCard);
			else if (pDiscards)
				drawn = CountAt(pDiscards, card.iCountAt);
			AddCandidate(card.iChild, weight, drawn);
		}
		if (!current)
			return UI32(card.iChild) + 1;
	}
	return pDeck->GetNumChildren();
}

void CSimCardDeck::Rebuild() {
	m_aCandidates.RemoveAll();
	m_uiRemainingTotal = 0;
	m_uiValidWeight = 0;
	// The deck is checked once here rather than once per card (GetCard).
	const CMetaData* pDeckData = m_Deck.Get();
	if (!pDeckData || !IsKindOf(pDeckData, &CDBNode::s_ClassDesc))
		return;
	const CDBNode* pDeck = static_cast<const CDBNode*>(pDeckData);
	const UI32 count = pDeck->GetNumChildren();
	m_aCandidates.Reserve(count);
	// Every draw walks every card: where the cards and their counts are is
	// remembered from the last draw on this deck while both lists keep their
	// layout. Without an entry the children are walked as they are.
	UI32 next = 0;
	{
		SCacheUse use(CSimDeckCache::Acquire(pDeck));
		if (use.pCache)
			next = AddCachedCandidates(*use.pCache, pDeck);
	}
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
}

void CSimCardDeck::Reshuffle() {
	CMetaData* pDiscards = m_Discards.Get();
	if (pDiscards) {
		const CMetaData* pDeck = m_Deck.Get();
		if (pDeck && pDeck->GetBool("shuffle_valid_only", false)) {
			for (const SCandidate& candidate : m_aCandidates)
				if (const CSimCard* pCard = GetCard(candidate.iChild))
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

SMetaValue* CSimCardDeck::FindKnownCount(const SCandidate& candidate, CMetaData* pDiscards, bool& bMissing) const {
	bMissing = false;
	// A position is only trusted in the layout it was found in; with the
	// count of parameters unchanged as well, a count missing then is still
	// missing.
	if (candidate.iCountAt == COUNT_UNKNOWN || pDiscards->GetLayoutStamp() != m_uiCountsStamp ||
		pDiscards->GetParamCount() != m_uiCountsSeen)
		return nullptr;
	bMissing = candidate.iCountAt < 0;
	return bMissing ? nullptr : pDiscards->GetParamValue(UI32(candidate.iCountAt));
}

ISimCard* CSimCardDeck::Take(const SCandidate& candidate) {
	CSimCard* pCard = GetCard(candidate.iChild);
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
	const UI32 r = GetMathDevice()->RandomInt(m_uiRemainingTotal);
	// r is below 2^32 - 1, so a 64-bit sum passes it where the saturating
	// one does.
	UI64 running = 0;
	for (const SCandidate& candidate : m_aCandidates) {
		running += candidate.uiRemaining;
		if (running > r)
			return Take(candidate);
	}
	return nullptr;
}

ISimCard* CSimCardDeck::DrawFirst(ICardValidator* pValidator) {
	Evaluate(pValidator);
	for (const SCandidate& candidate : m_aCandidates)
		if (candidate.uiRemaining != 0)
			return Take(candidate);
	return nullptr;
}

const CSimCardDeck::SCandidate* CSimCardDeck::FindCandidate(const ISimCard* pCard) const {
	if (!pCard)
		return nullptr;
	const String& id = pCard->GetId();
	for (const SCandidate& candidate : m_aCandidates) {
		const CSimCard* pOwn = GetCard(candidate.iChild);
		if (pOwn && pOwn->GetId() == id)
			return &candidate;
	}
	return nullptr;
}

bool CSimCardDeck::HasCard(const ISimCard* pCard) const { return FindCandidate(pCard) != nullptr; }

Real CSimCardDeck::GetCardShare(const ISimCard* pCard) const {
	const SCandidate* pCandidate = FindCandidate(pCard);
	if (!pCandidate || m_uiRemainingTotal == 0)
		return 0.0f;
	const UI32 weight = GetFullWeight(GetCard(pCandidate->iChild));
	return Real(weight) / Real(m_uiRemainingTotal);
}

Real CSimCardDeck::GetCardCycleShare(const ISimCard* pCard) const {
	const SCandidate* pCandidate = FindCandidate(pCard);
	if (!pCandidate)
		return 0.0f;
	const UI32 weight = GetFullWeight(GetCard(pCandidate->iChild));
	const I64 n = I64(SatFromReal<I32>(GetThreshold() * Real(m_uiValidWeight))) + 1;
	if (I64(weight) >= n)
		return 1.0f;
	return Real(weight) / Real(n);
}

} // namespace vorn
