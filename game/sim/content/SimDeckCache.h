/*
 * SimDeckCache.h: CSimDeckCache, what weighted draws remember of a deck node
 * from one draw to the next (a CSimCardDeck lives for one draw or a short
 * series): its cards in deck order with their child positions, and for each
 * distinct card id where that id's drawn count sits in a discards list.
 * Only where things are is kept, never a value: a draw reads every weight
 * from its card and every count from the discards list, so a write through a
 * bound member, a value pointer, the console or a loaded save shows at once.
 * The cards hold while the deck node's child layout stamp is the one they
 * were found under (no child added, inserted, removed or renamed since); the
 * positions hold while the discards list's layout stamp is the one they were
 * found in (nothing removed since), and a count appended since is looked for
 * among the new parameters only. Both stamps come from one process-wide
 * counter: a node made later at the same address never matches an entry.
 * A few entries are kept, the least recently used giving way; an entry in
 * use (walked by a draw, or whose places a deck object took as its
 * candidates) is never rebuilt under it. Main thread only.
 */
#pragma once

#include "engine/core/containers/NameIndex.h"
#include "engine/db/DBNode.h"
#include "game/sim/content/SimCard.h"

namespace vorn {

// Where a drawable card is: its child position in the deck node and the
// position of its drawn count in a discards list (negative: none there, or
// not known).
struct SSimCardPlace {
	I32 iChild;
	I32 iCountAt;
};

class CSimDeckCache {
public:
	// A place's iCountAt: the position of the card's count in the discards
	// list last synced, COUNT_NONE when it has none (or no id: it never has
	// one), COUNT_LOOKUP for an empty id, whose count is looked up on every
	// draw.
	static constexpr I32 COUNT_NONE = -1;
	static constexpr I32 COUNT_LOOKUP = -2;

	// What a draw reads of each card, packed apart from its place: pCount is
	// the count's value at the place's iCountAt in the list last synced, or
	// a stand-in: NoCount, or for COUNT_LOOKUP LookUpCount. It is an address
	// in the list's storage as the sync found it, good only while IsCurrent
	// says so for that list.
	struct SCard {
		const CSimCard* pCard;
		const SMetaValue* pCount;
	};

	// An unsigned 0: the count of a card that has none.
	static const SMetaValue& NoCount();
	// No value at all: a walk that reads counts as unsigned values stops at
	// a card whose count it must look up.
	static const SMetaValue& LookUpCount();

	CSimDeckCache() = default;
	CSimDeckCache(const CSimDeckCache&) = delete;
	CSimDeckCache& operator=(const CSimDeckCache&) = delete;

	// The entry of the deck's children as they are now, built when there is
	// none, marked in use until Release; null when every entry is in use or
	// the heap refused. An entry in use keeps its cards and places where
	// they are (a sync moves only count positions).
	static CSimDeckCache* Acquire(const CDBNode* pDeck);
	void Release() { --m_nUsers; }

	// Finds the positions of the counts in pDiscards, from scratch when it is
	// another list or its layout changed, else among what was appended since,
	// and their addresses again when the list's storage moved. Nothing for a
	// null list.
	void SyncDiscards(const CMetaData* pDiscards);
	// The cards are the deck's children and, unless pDiscards is null, the
	// positions and addresses are those of pDiscards as it is now.
	bool IsCurrent(const CDBNode* pDeck, const CMetaData* pDiscards) const;

	const TArray<SCard>& GetCards() const { return m_aCards; }
	// The cards' places, in the same order.
	const TArray<SSimCardPlace>& GetPlaces() const { return m_aPlaces; }
	// The layout stamp and parameter count of the list the count positions
	// were last synced to.
	UI64 GetSyncedStamp() const { return m_uiDiscards; }
	UI32 GetSyncedCount() const { return m_uiSeen; }

private:
	bool Build(const CDBNode* pDeck);
	const String& KeyName(UI32 i) const { return m_aKeyNames[i]; }
	// The key's count was found at (or is gone from) a position: every card
	// of the key learns it.
	void SetKeyAt(UI32 key, I32 at);
	// Where the value at a position lies in the list's storage.
	const SMetaValue* CountCell(I32 at) const {
		return at >= 0 ? &m_pParams[at].m_Value : at == COUNT_LOOKUP ? &LookUpCount() : &NoCount();
	}

	// The deck's child layout stamp; 0 for an entry that holds nothing.
	UI64 m_uiDeck = 0;
	// The discards list's layout stamp and parameter count at the last sync.
	UI64 m_uiDiscards = 0;
	UI32 m_uiSeen = 0;
	// The list's storage then: its first parameter (null while empty).
	const SMetaParam* m_pParams = nullptr;
	// Keys whose count was not found at the last sync.
	UI32 m_nMissing = 0;
	UI64 m_uiLastUse = 0;
	I32 m_nUsers = 0;
	// Walked on every draw; what only a sync needs is kept apart, and the
	// places only the picked card needs.
	TArray<SCard> m_aCards;
	TArray<SSimCardPlace> m_aPlaces;
	// Distinct ids (ASCII case ignored, as counts are found), their count
	// positions, their first card and the index that finds a name among
	// them; for each card the next card of its key (-1 at the end).
	TArray<String> m_aKeyNames;
	TArray<I32> m_aKeyAt;
	TArray<I32> m_aKeyFirstCard;
	TArray<I32> m_aNextCardOfKey;
	CNameIndex m_KeyIndex;
};

} // namespace vorn
