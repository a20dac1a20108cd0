/*
 * Defines the class records of the four entity notifications and hands their creators to the
 * database's message factory, so that it can make them by class id.
 */
#include "game/world/character/CharacterMessages.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/db/Database.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(Notify_GameObjectState, CWorldMsg, 0x6E474F53, 0, 0, nullptr);
VORN_DEFINE_SERIALIZABLE(Notify_Damage, CWorldMsg, 0x6E444D47, 0, 0, nullptr);
VORN_DEFINE_SERIALIZABLE(Notify_Death, CWorldMsg, 0x6E445448, 0, 0, nullptr);
VORN_DEFINE_SERIALIZABLE(Notify_Revive, CWorldMsg, 0x6E524556, 0, 0, nullptr);

void RegisterEntityNotifications(CDatabase* pDatabase) {
	CObjectFactory* pFactory = pDatabase ? pDatabase->GetFactory("worldmsg") : nullptr;
	// A null database or one without this factory registers nothing, and the caller is not told.
	if (!pFactory)
		return;
	pFactory->Register(&Notify_GameObjectState::s_Creator);
	pFactory->Register(&Notify_Damage::s_Creator);
	pFactory->Register(&Notify_Death::s_Creator);
	pFactory->Register(&Notify_Revive::s_Creator);
}

} // namespace vorn
