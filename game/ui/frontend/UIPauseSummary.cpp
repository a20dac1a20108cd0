#include "game/ui/frontend/UIPauseSummary.h"

namespace vorn {

VORN_DEFINE_CLASS(UIPauseSummary, IUICtrl);

UIPauseSummary::~UIPauseSummary() {}

} // namespace vorn
