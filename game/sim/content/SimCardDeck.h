/*
 * SimCardDeck.h: CSimCardDeck, a weighted draw from a deck node whose
 * children are cards. A card's weight in a draw is its "card_count" plus the
 * validator's extra copies; the copies drawn since the last reshuffle are
 * counted in a discards node of the campaign (one unsigned parameter per card
 * id), so a deck is worked through across rounds and saves. The deck node's
 * "shuffle_threshold" (Real, 0.2) and "shuffle_valid_only" (bool, false) set
 * when and what the reshuffle forgets.
 * A deck object is made on the stack for one draw or a short series; it holds
 * counts on both nodes and, from one evaluation to the next, the remembered
 * deck entry its candidates point into (SimDeckCache.h); the validator is the
 * caller's. The random draw uses the process-wide math device: main thread
 * only.
 */
#pragma once

#include "engine/db/DBRef.h"
#include "game/sim/content/SimCard.h"
#include "game/sim/content/SimDeckCache.h"

namespace vorn {

class CSimCardDeck {
public:
	static constexpr Real DEFAULT_SHUFFLE_THRESHOLD = 0.2f;

	// A null discards node is replaced by the child named like the deck node
	// of the campaign's "deck_discards" (created when missing).
	CSimCardDeck(const DBConstRef& deck, const DBRef& discards);
	~CSimCardDeck();
	CSimCardDeck(const CSimCardDeck&) = delete;
	CSimCardDeck& operator=(const CSimCardDeck&) = delete;

	// Stores the validator (null accepts every card with no extra copies),
	// rebuilds the candidates and reshuffles when the remaining share of the
	// valid weight is at or below the threshold.
	void Evaluate(ICardValidator* pValidator);
	// Evaluate, then a weighted random pick; the pick is counted in the
	// discards node. Null when nothing has copies left.
	ISimCard* Draw(ICardValidator* pValidator);
	// Evaluate, then the first candidate in deck order with copies left.
	ISimCard* DrawFirst(ICardValidator* pValidator);

	// On the candidates of the last Evaluate; ids compare exactly.
	bool HasCard(const ISimCard* pCard) const;
	// Full weight / remaining total; 0 for a card that is no candidate.
	Real GetCardShare(const ISimCard* pCard) const;
	// Full weight / n, n = trunc(threshold x valid weight) + 1, or 1 when the
	// weight is n or more; 0 for a card that is no candidate.
	Real GetCardCycleShare(const ISimCard* pCard) const;

	const DBRef& GetDiscards() const { return m_Discards; }
	UI32 GetRemainingTotal() const { return m_uiRemainingTotal; }
	UI32 GetValidWeight() const { return m_uiValidWeight; }

private:
	// A candidate k is m_pPlaces[k] with m_aRemaining[k] copies left; the
	// place's iCountAt is where the card's count sits in the discards list
	// (-1: not there) as of m_uiCountsStamp, or COUNT_UNKNOWN. The places
	// are the deck's own, or those of the cache entry it holds in use
	// (m_pHeld), whose count positions are those of the list it was last
	// synced to.
	static constexpr I32 COUNT_UNKNOWN = -2;
	static constexpr I32 NO_CANDIDATE = -1;

	void Rebuild();
	void AddCandidate(I32 iChild, UI32 weight, UI32 drawn);
	// The candidate's count in the discards list as Find(id) finds it now,
	// when the candidate knows where it is; null when it does not (or knows
	// that there is none, bMissing).
	SMetaValue* FindKnownCount(UI32 candidate, CMetaData* pDiscards, bool& bMissing) const;
	// Adds the candidates the cache names; the first child left for the live
	// walk (the child count when none).
	UI32 AddCachedCandidates(CSimDeckCache& cache, const CDBNode* pDeck);
	// Gives back the cache entry whose places the candidates were.
	void ReleaseHeld();
	void Reshuffle();
	CSimCard* GetCard(I32 iChild) const;
	UI32 GetFullWeight(const CSimCard* pCard) const;
	UI32 GetDrawn(const CSimCard* pCard) const;
	// The candidate whose card has the id, or NO_CANDIDATE.
	I32 FindCandidate(const ISimCard* pCard) const;
	Real GetThreshold() const;
	// Counts one more drawn copy of the candidate's card and hands it out.
	ISimCard* Take(UI32 candidate);

	DBConstRef m_Deck;
	DBRef m_Discards;
	ICardValidator* m_pValidator;
	// Rebuilt on every draw: grow in large steps for large decks.
	TArray<SSimCardPlace, 0, 64> m_aOwnPlaces;
	TArray<UI32, 0, 64> m_aRemaining;
	const SSimCardPlace* m_pPlaces;
	CSimDeckCache* m_pHeld;
	UI32 m_uiRemainingTotal;
	UI32 m_uiValidWeight;
	// The discards list's layout stamp and parameter count the candidates'
	// count positions hold for.
	UI64 m_uiCountsStamp;
	UI32 m_uiCountsSeen;
};

} // namespace vorn
