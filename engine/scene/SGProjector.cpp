/*
 * Defines the class descriptor of CSGProjector, with ITextureProjector as its base.
 */
#include "engine/scene/SGProjector.h"

namespace vorn {

VORN_DEFINE_CLASS(CSGProjector, ITextureProjector);

} // namespace vorn
