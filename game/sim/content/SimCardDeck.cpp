#include "game/sim/content/SimCardDeck.h"

#include "engine/core/math/Saturate.h"
#include "engine/platform/MathDevice.h"
#include "game/sim/content/SimContentHost.h"
#include "game/sim/SimLookup.h"

namespace vorn {

CSimCardDeck::CSimCardDeck(const DBConstRef& deck, const DBRef& discards)
	: m_Deck(deck), m_Discards(discards), m_pValidator(nullptr), m_uiRemainingTotal(0), m_uiValidWeight(0) {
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
	return pDiscards ? pDiscards->GetUInt(pCard->GetId().GetText(), 0) : 0;
}

Real CSimCardDeck::GetThreshold() const {
	const CMetaData* pDeck = m_Deck.Get();
	return pDeck ? pDeck->GetReal("shuffle_threshold", DEFAULT_SHUFFLE_THRESHOLD) : DEFAULT_SHUFFLE_THRESHOLD;
}

void CSimCardDeck::Rebuild() {
	m_aCandidates.RemoveAll();
	m_uiRemainingTotal = 0;
	m_uiValidWeight = 0;
	const I32 count = m_Deck.GetChildCount();
	for (I32 i = 0; i < count; ++i) {
		const CSimCard* pCard = GetCard(i);
		if (!pCard)
			continue;
		const UI32 weight = GetFullWeight(pCard);
		if (m_pValidator && !m_pValidator->IsValid(pCard))
			continue;
		m_uiValidWeight = SatAdd(m_uiValidWeight, weight);
		const UI32 drawn = GetDrawn(pCard);
		const UI32 remaining = weight > drawn ? weight - drawn : 0;
		// Cards without copies left stay candidates: they count for HasCard
		// and the shares, and a reshuffle restores them.
		m_aCandidates.Add({i, remaining});
		m_uiRemainingTotal = SatAdd(m_uiRemainingTotal, remaining);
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

ISimCard* CSimCardDeck::Take(const SCandidate& candidate) {
	CSimCard* pCard = GetCard(candidate.iChild);
	if (!pCard)
		return nullptr;
	if (CMetaData* pDiscards = m_Discards.Get())
		pDiscards->SetUInt(pCard->GetId().GetText(), SatAdd(GetDrawn(pCard), 1u));
	return pCard;
}

ISimCard* CSimCardDeck::Draw(ICardValidator* pValidator) {
	Evaluate(pValidator);
	const UI32 r = GetMathDevice()->RandomInt(m_uiRemainingTotal);
	UI32 running = 0;
	for (const SCandidate& candidate : m_aCandidates) {
		running = SatAdd(running, candidate.uiRemaining);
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
