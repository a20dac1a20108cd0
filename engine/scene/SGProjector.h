/*
 * SGProjector.h: CSGProjector, a scene projector: a texture thrown onto the
 * scene through a texture transform, as a light map or a drop shadow. Render
 * calls hold projectors weakly as texture-matrix sources; the render device
 * reads them as ITextureProjector.
 */
#pragma once

#include "engine/render/TextureProjector.h"

namespace vorn {

class CSGProjector : public ITextureProjector {
	VORN_DECLARE_CLASS()
};

} // namespace vorn
