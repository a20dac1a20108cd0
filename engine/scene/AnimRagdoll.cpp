// The ragdoll interface's class descriptor.
#include "engine/scene/AnimRagdoll.h"

namespace vorn {

VORN_DEFINE_CLASS(IAnimRagdoll, CAnimationInstance);

} // namespace vorn
