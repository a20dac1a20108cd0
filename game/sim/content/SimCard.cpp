/*
 * Registers the card's node type and binds six content keys to the members its getters return,
 * each with a default, such as one copy.
 */
#include "game/sim/content/SimCard.h"

namespace vorn {

VORN_DEFINE_SIMNODE(CSimCard, CDBNode, "sCrd", "sim_Card");

CSimCard::CSimCard() : m_uiCardCount(1) {
	SimBindKey(*this, "card_count", 1u, &m_uiCardCount);
	SimBindKey(*this, "title", "invalid", &m_strTitle);
	SimBindKey(*this, "description", "invalid", &m_strDescription);
	SimBindKey(*this, "background", "", &m_strBackground);
	SimBindKey(*this, "image", "", &m_strImage);
	SimBindKey(*this, "icon", "", &m_strIcon);
}

} // namespace vorn
