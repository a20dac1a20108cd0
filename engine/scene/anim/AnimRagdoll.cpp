// The ragdoll interface's class descriptor.
#include "engine/scene/anim/AnimRagdoll.h"

namespace vorn {

VORN_DEFINE_CLASS(IAnimRagdoll, CAnimationInstance);

} // namespace vorn
