/*
 * Hands the creators of the simulation's node classes to a database. RegisterSimNodeKinds lists
 * the classes, and the RegisterCreator that VORN_DECLARE_SIMNODE gives them leads back to
 * RegisterSimCreator.
 */
#include "game/sim/SimNode.h"

#include "engine/db/Database.h"
#include "game/sim/content/SimCard.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/worldmap/SimEventOption.h"
#include "game/sim/content/SimFaction.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/content/SimSpeech.h"

namespace vorn {

void RegisterSimCreator(CDatabase& db, CObjectCreator* pCreator) {
	if (!pCreator)
		return;
	db.RegisterCreator(pCreator);
	// Both entries come from the one creator, so the type name listed here is the one the creator
	// carries.
	RegisterDBNodeTypeName(pCreator->GetTypeName());
}

void RegisterSimNodeKinds(CDatabase& db) {
	// Content records.
	CSimCard::RegisterCreator(db);
	CSimItem::RegisterCreator(db);
	CSimFaction::RegisterCreator(db);
	CSimFactionRef::RegisterCreator(db);
	CSimSpeech::RegisterCreator(db);
	CSimMapZone::RegisterCreator(db);
	CSimMapBiome::RegisterCreator(db);
	CSimEventData::RegisterCreator(db);
	// The options of world-map events (the events themselves register with
	// the simulation's campaign records).
	CSimEventOption::RegisterCreator(db);
}

} // namespace vorn
