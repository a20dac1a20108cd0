#include "game/sim/SimNode.h"

#include "engine/db/Database.h"
#include "game/sim/SimCard.h"
#include "game/sim/SimEventData.h"
#include "game/sim/SimEventOption.h"
#include "game/sim/SimFaction.h"
#include "game/sim/SimItem.h"
#include "game/sim/SimMapZone.h"
#include "game/sim/SimSpeech.h"

namespace vorn {

void RegisterSimCreator(CDatabase& db, CObjectCreator* pCreator) {
	if (!pCreator)
		return;
	db.RegisterCreator(pCreator);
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
