#include "game/draw/FrontEndBoxes.h"

namespace vorn {

bool BindFXAtlasBoxes(CGenboxCollection* pBoxes) {
	(void)pBoxes;
	return true;
}

} // namespace vorn
