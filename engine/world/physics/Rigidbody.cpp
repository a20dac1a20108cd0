#include "engine/world/physics/Rigidbody.h"

namespace vorn {

VORN_DEFINE_CLASS(CRigidbody, IObject);

} // namespace vorn
