#include "game/ui/worldmap/UIWorldMapSquad.h"

namespace vorn {

VORN_DEFINE_CLASS(UIWorldMapSquad, IUIView);

UIWorldMapSquad::~UIWorldMapSquad() {}

} // namespace vorn
