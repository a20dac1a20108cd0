#include "game/sim/content/SimDeckCache.h"

#include <cstring>

namespace vorn {

namespace {

// Decks drawn from in one stretch of play: mail, events, recruits with their
// faces and names, speech, traits.
constexpr UI32 ENTRIES = 8;

} // namespace

CSimDeckCache* CSimDeckCache::Acquire(const CDBNode* pDeck) {
	static CSimDeckCache s_aEntries[ENTRIES];
	static UI64 s_uiClock = 0;
	const UI64 stamp = pDeck->GetChildLayoutStamp();
	CSimDeckCache* pVictim = nullptr;
	for (CSimDeckCache& entry : s_aEntries) {
		if (entry.m_uiDeck == stamp) {
			entry.m_uiLastUse = ++s_uiClock;
			++entry.m_nUsers;
			return &entry;
		}
		if (entry.m_nUsers == 0 && (!pVictim || entry.m_uiLastUse < pVictim->m_uiLastUse))
			pVictim = &entry;
	}
	if (!pVictim)
		return nullptr;
	pVictim->m_uiLastUse = ++s_uiClock;
	if (!pVictim->Build(pDeck)) {
		pVictim->m_uiDeck = 0;
		return nullptr;
	}
	++pVictim->m_nUsers;
	return pVictim;
}

const SMetaValue& CSimDeckCache::NoCount() {
	static const SMetaValue s_zero = [] {
		SMetaValue zero;
		zero.Set(UI32(0));
		return zero;
	}();
	return s_zero;
}

const SMetaValue& CSimDeckCache::LookUpCount() {
	static const SMetaValue s_none;
	return s_none;
}

bool CSimDeckCache::Build(const CDBNode* pDeck) {
	m_uiDeck = 0;
	m_uiDiscards = 0;
	m_uiSeen = 0;
	m_pParams = nullptr;
	m_nMissing = 0;
	m_aCards.RemoveAll();
	m_aPlaces.RemoveAll();
	m_aKeyNames.RemoveAll();
	m_aKeyAt.RemoveAll();
	m_aKeyFirstCard.RemoveAll();
	m_aNextCardOfKey.RemoveAll();
	auto nameAt = [this](UI32 i) -> const String& { return KeyName(i); };
	const UI32 count = pDeck->GetNumChildren();
	if (!m_KeyIndex.Build(0, nameAt) || !m_aCards.Reserve(count) || !m_aPlaces.Reserve(count) ||
		!m_aNextCardOfKey.Reserve(count))
		return false;
	// The last card of each key so far, to chain the next one to.
	TArray<I32> lastCardOfKey;
	for (UI32 i = 0; i < count; ++i) {
		const CDBNode* pChild = pDeck->CDBNode::GetChild(i);
		if (!pChild || !IsKindOf(pChild, &CSimCard::s_ClassDesc))
			continue;
		const CSimCard* pCard = static_cast<const CSimCard*>(pChild);
		const I32 card = I32(m_aCards.GetCount());
		// The same id the deck's own lookup takes: the text up to its first zero.
		const char* id = pCard->GetId().GetText();
		const I32 length = id ? I32(std::strlen(id)) : 0;
		const I32 countAt = id && length == 0 ? COUNT_LOOKUP : COUNT_NONE;
		m_aCards.Add({pCard, CountCell(countAt)});
		m_aPlaces.Add({I32(i), countAt});
		m_aNextCardOfKey.Add(-1);
		if (length == 0)
			continue;
		I32 key = m_KeyIndex.Find(id, length, nameAt);
		if (key < 0) {
			key = I32(m_aKeyNames.GetCount());
			if (!m_aKeyNames.Add(String(id)) || !m_aKeyAt.Add(COUNT_NONE) || !m_aKeyFirstCard.Add(card) ||
				!lastCardOfKey.Add(card))
				return false;
			m_KeyIndex.Append(UI32(key), nameAt);
			if (!m_KeyIndex.IsBuilt())
				return false;
		} else {
			m_aNextCardOfKey[UI32(lastCardOfKey[UI32(key)])] = card;
			lastCardOfKey[UI32(key)] = card;
		}
	}
	m_nMissing = m_aKeyAt.GetCount();
	m_uiDeck = pDeck->GetChildLayoutStamp();
	return true;
}

void CSimDeckCache::SetKeyAt(UI32 key, I32 at) {
	m_aKeyAt[key] = at;
	for (I32 card = m_aKeyFirstCard[key]; card >= 0; card = m_aNextCardOfKey[UI32(card)]) {
		m_aPlaces[UI32(card)].iCountAt = at;
		m_aCards[UI32(card)].pCount = CountCell(at);
	}
}

void CSimDeckCache::SyncDiscards(const CMetaData* pDiscards) {
	if (!pDiscards)
		return;
	const UI64 stamp = pDiscards->GetLayoutStamp();
	const UI32 count = pDiscards->GetParamCount();
	// Positions set below take their addresses in the storage as it is now;
	// if it moved (an append grew it, or it is another list's), every card
	// takes its address again at the end.
	const SMetaParam* pParams = pDiscards->GetParam(0);
	const bool bMoved = pParams != m_pParams;
	m_pParams = pParams;
	if (stamp != m_uiDiscards || count < m_uiSeen) {
		// The lookup GetUInt(id) would make, once for each id.
		m_nMissing = 0;
		for (UI32 k = 0; k < m_aKeyNames.GetCount(); ++k) {
			const I32 at = pDiscards->FindIndex(m_aKeyNames[k].GetText());
			if (at != m_aKeyAt[k])
				SetKeyAt(k, at);
			if (at < 0)
				++m_nMissing;
		}
	} else if (m_nMissing > 0) {
		// The layout only grew: the first parameters named like a missing id
		// are the first of that name in the list.
		auto nameAt = [this](UI32 i) -> const String& { return KeyName(i); };
		for (UI32 i = m_uiSeen; i < count && m_nMissing > 0; ++i) {
			const String& name = pDiscards->GetParamName(i);
			const I32 key = m_KeyIndex.Find(name.GetText(), name.GetLength(), nameAt);
			if (key >= 0 && m_aKeyAt[UI32(key)] < 0) {
				SetKeyAt(UI32(key), I32(i));
				--m_nMissing;
			}
		}
	}
	if (bMoved)
		for (UI32 i = 0; i < m_aCards.GetCount(); ++i)
			m_aCards[i].pCount = CountCell(m_aPlaces[i].iCountAt);
	m_uiDiscards = stamp;
	m_uiSeen = count;
}

bool CSimDeckCache::IsCurrent(const CDBNode* pDeck, const CMetaData* pDiscards) const {
	if (m_uiDeck != pDeck->GetChildLayoutStamp())
		return false;
	return !pDiscards || (m_uiDiscards == pDiscards->GetLayoutStamp() && m_uiSeen == pDiscards->GetParamCount());
}

} // namespace vorn
