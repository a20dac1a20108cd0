// The sample walker of makemodels: a CSGAnimation "walker" of seven bones
// with the clips "idle", "walk" and "wave", sampled at 30 frames a second
// from analytic curves.
#pragma once

#include "engine/scene/SGAnimation.h"

namespace vorn {

TSmartPtr<CSGAnimation> BuildWalker();

} // namespace vorn
