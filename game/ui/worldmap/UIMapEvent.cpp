#include "game/ui/worldmap/UIMapEvent.h"

namespace vorn {

VORN_DEFINE_CLASS(UIMapEvent, IUIView);

UIMapEvent::~UIMapEvent() {}

} // namespace vorn
