#include "game/world/character/CharacterMessages.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(Notify_Death, CWorldMsg, 0x6E445448, 0, 0, nullptr);
VORN_DEFINE_SERIALIZABLE(Notify_Damage, CWorldMsg, 0x6E444D47, 0, 0, nullptr);

} // namespace vorn
