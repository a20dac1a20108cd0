/*
 * Defines the class descriptor of CSGCandidateList, with IObject as its base.
 */
#include "engine/scene/SGPassObjects.h"

namespace vorn {

VORN_DEFINE_CLASS(CSGCandidateList, IObject);

} // namespace vorn
