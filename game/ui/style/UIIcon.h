/*
 * UIIcon.h: SUIIcon, an icon of tinted layers read from a style's child
 * node (the node and each of its children give a layer when they name a
 * "box_icon"), drawn layer over layer with the caller's tint, alpha and
 * scale. The atlas owns the layers' boxes. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBRef.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

class CDrawBase;

struct SUIIcon {
	struct SLayer {
		SUIImage m_Image;
		Color4 m_Color;
		float m_fSaturation = 1.0f;
	};

	SUIIcon() = default;
	explicit SUIIcon(const SUIImage& image) { SetImage(image); }
	// From a UI atlas handle's current value.
	explicit SUIIcon(SGenbox* pBox) { SetImage(SUIImage(pBox)); }

	// One white layer of the image at scale 1; none for an empty image.
	void SetImage(const SUIImage& image);
	// The child of that name (ASCII case ignored): its "scale", then a layer
	// from it and from each of its children in order; false, the icon
	// unchanged, when it is missing.
	bool ReadFromStyle(const DBRef& style, const char* childName);
	// Every layer at the position under the alignment flags, coloured by
	// tint x layer colour (alpha counted twice with the factor) and scaled
	// by the icon's scale x fScale; the batcher's saturation is restored.
	void Draw(CDrawBase* pDraw, const Vec2f& pos, UI32 uiAlign, const Color4& tint, float fFactor, float fScale) const;
	// A copy of the layer's image; empty past the last layer.
	SUIImage GetLayerImage(UI32 uiIndex) const;

	TArray<SLayer, 0, 8> m_aLayers;
	float m_fScale = 1.0f;
	Vec2f m_Size {0, 0};

private:
	void AddLayer(const DBRef& node);
};

} // namespace vorn
