/*
 * TextureProjector.h: ITextureProjector, what the render device reads of a
 * texture-matrix source held by a render call: the texture transform, whether
 * it is already relative to the drawn object, the drop-shadow flag and the
 * projected texture. The scene graph's projector implements it; the device
 * below the scene knows only this.
 */
#pragma once

#include "engine/core/math/Matrix.h"
#include "engine/core/object/Object.h"

namespace vorn {

class CTexture;

class ITextureProjector : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	// Object space to texture space.
	Matrix43 m_mTextureTransform = Matrix43::Identity();
	// Non-zero: the transform is already relative to the drawn object.
	UI32 m_uiRelativeToObject = 0;
	// Set for a projector that casts a drop shadow, clear for a light map.
	bool m_bDropShadow = false;
	// Not counted: the projector's owner keeps the texture alive.
	CTexture* m_pTexture = nullptr;
};

} // namespace vorn
