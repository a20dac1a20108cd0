/*
 * SimCard.h: the card, base record of everything the campaign draws from a
 * deck (mail, events, missions, recruits, names, portraits, speech lines,
 * operative effects), and ICardValidator, the filter a deck draw passes.
 * A card is a node of the content; its children of a deck node are drawn by
 * CSimCardDeck (SimCardDeck.h). Cards are owned by their deck node; pointers
 * handed out hold no count. Main thread only.
 */
#pragma once

#include "game/sim/SimNode.h"

namespace vorn {

class CSimCard;

class ISimCard {
public:
	// The card's node name.
	virtual const String& GetId() const = 0;
	// Localisation keys.
	virtual const String& GetTitle() const = 0;
	virtual const String& GetDescription() const = 0;
	// Names of atlas boxes.
	virtual const String& GetBackground() const = 0;
	virtual const String& GetImage() const = 0;
	virtual const String& GetIcon() const = 0;

protected:
	~ISimCard() {}
};

// "sCrd" "sim_Card".
class CSimCard : public ISimCard, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimCard)

public:
	CSimCard();

	const String& GetId() const override { return GetName(); }
	const String& GetTitle() const override { return m_strTitle; }
	const String& GetDescription() const override { return m_strDescription; }
	const String& GetBackground() const override { return m_strBackground; }
	const String& GetImage() const override { return m_strImage; }
	const String& GetIcon() const override { return m_strIcon; }

	// "card_count": copies of the card in a deck.
	UI32 GetCardCount() const { return m_uiCardCount; }

	// Every card handed out as ISimCard is a CSimCard.
	static CSimCard* FromCard(ISimCard* pCard) { return static_cast<CSimCard*>(pCard); }
	static const CSimCard* FromCard(const ISimCard* pCard) { return static_cast<const CSimCard*>(pCard); }

protected:
	UI32 m_uiCardCount;
	String m_strTitle;
	String m_strDescription;
	String m_strImage;
	String m_strBackground;
	String m_strIcon;
};

// Decides at the moment of a draw which cards may come up and how many extra
// copies a card has. Not owned by the deck.
class ICardValidator {
public:
	virtual bool IsValid(const CSimCard* pCard) = 0;
	// Extra copies of the card for this draw.
	virtual UI32 GetExtraWeight(const CSimCard* pCard) {
		(void)pCard;
		return 0;
	}
	virtual ~ICardValidator() {}
};

} // namespace vorn
