#include "game/sim/SimNode.h"

#include "engine/db/Database.h"
#include "game/sim/SimCard.h"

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
}

} // namespace vorn
