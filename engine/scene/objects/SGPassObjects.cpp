/*
 * Supplies the class description of CSGCandidateList, with IObject named as its base.
 */
#include "engine/scene/objects/SGPassObjects.h"

namespace vorn {

VORN_DEFINE_CLASS(CSGCandidateList, IObject);

} // namespace vorn
