#include "game/sim/content/SimCardDeck.h"

#include "engine/core/math/Saturate.h"
#include "engine/platform/MathDevice.h"
#include "game/sim/content/SimContentHost.h"
#include "game/sim/SimLookup.h"

#include <cstring>

namespace vorn {

namespace {

// Ids are short: a loop the compiler keeps inline beats a call to memcmp.
bool SameBytes(const String& a, const String& b) {
	const I32 length = a.GetLength();
	if (length != b.GetLength())
		return false;
	const char* p = a.GetText();
	const char* q = b.GetText();
	for (I32 i = 0; i < length; ++i)
		if (p[i] != q[i])
			return false;
	return true;
}

} // namespace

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
	const String& name = pCard->GetId();
	const char* id = name.GetText();
	if (!pDiscards || !id)
		return 0;
	// Every draw asks for every card, so each card keeps where it was found.
	// The hint holds while the list has the same layout stamp (parameters only
	// appended since) and the card the same name: a count found stays where it
	// was, and a count missing then can only have been appended since.
	CSimCard::SDrawnHint& hint = pCard->m_DrawnHint;
	const UI64 stamp = pDiscards->GetLayoutStamp();
	const UI32 count = pDiscards->GetParamCount();
	I32 at = hint.iAt;
	if (hint.uiStamp == stamp && hint.uiSeen <= count && SameBytes(hint.strId, name)) {
		for (UI32 i = hint.uiSeen; at < 0 && i < count; ++i)
			if (CNameIndex::NamesEqual(pDiscards->GetParam(i)->m_Name, id, hint.iLength))
				at = I32(i);
	} else {
		// The lookup GetUInt(id) would make.
		at = pDiscards->FindIndex(id);
		hint.strId = name;
		hint.uiStamp = stamp;
		hint.iLength = I32(std::strlen(id));
	}
	hint.uiSeen = count;
	hint.iAt = at;
	if (at < 0)
		return 0;
	const SMetaValue& value = pDiscards->GetParam(UI32(at))->m_Value;
	const UI32* pCount = value.Get<UI32>();
	return pCount ? *pCount : value.ToUInt();
}

Real CSimCardDeck::GetThreshold() const {
	const CMetaData* pDeck = m_Deck.Get();
	return pDeck ? pDeck->GetReal("shuffle_threshold", DEFAULT_SHUFFLE_THRESHOLD) : DEFAULT_SHUFFLE_THRESHOLD;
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
	for (UI32 i = 0; i < count; ++i) {
		const CDBNode* pChild = pDeck->CDBNode::GetChild(i);
		if (!pChild || !IsKindOf(pChild, &CSimCard::s_ClassDesc))
			continue;
		const CSimCard* pCard = static_cast<const CSimCard*>(pChild);
		const UI32 weight = GetFullWeight(pCard);
		if (m_pValidator && !m_pValidator->IsValid(pCard))
			continue;
		m_uiValidWeight = SatAdd(m_uiValidWeight, weight);
		const UI32 drawn = GetDrawn(pCard);
		const UI32 remaining = weight > drawn ? weight - drawn : 0;
		// Cards without copies left stay candidates: they count for HasCard
		// and the shares, and a reshuffle restores them.
		m_aCandidates.Add({I32(i), remaining});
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
