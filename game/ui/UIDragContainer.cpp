#include "game/ui/UIDragContainer.h"

namespace vorn {

// No drag container keeps an item yet.
bool IUIDragContainer::IsDragging() { return false; }

} // namespace vorn
