/*
 * Builds an icon as a list of image layers, from one image or from a style node and its children,
 * and draws them in list order at one position. AddLayer appends to the list and grows the size,
 * so ReadFromStyle empties both before the first call.
 */
#include "game/ui/style/UIIcon.h"

#include <algorithm>

#include "engine/draw/DrawBase.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"

namespace vorn {

void SUIIcon::SetImage(const SUIImage& image) {
	m_aLayers.RemoveAll();
	m_fScale = 1.0f;
	m_Size = Vec2f(0, 0);
	if (!image.IsValid())
		return;
	SLayer layer;
	layer.m_Image = image;
	m_aLayers.Add(layer);
	m_Size = image.GetSize();
}

bool SUIIcon::ReadFromStyle(const DBRef& style, const char* childName) {
	const DBRef node = style.FindChild(childName ? childName : "");
	// Must return before the clearing below, or a missing child would wipe the icon.
	if (node.IsNull())
		return false;
	m_aLayers.RemoveAll();
	m_Size = Vec2f(0, 0);
	m_fScale = GetStyleReal(node, "scale", 1.0f);
	AddLayer(node);
	for (I32 i = 0; i < node.GetChildCount(); ++i)
		AddLayer(node.GetChild(i));
	return true;
}

void SUIIcon::AddLayer(const DBRef& node) {
	SGenbox* pBox = GetStyleBox(node, "box_icon");
	if (!pBox)
		return;
	SLayer layer;
	layer.m_Image = SUIImage(pBox);
	layer.m_Color = GetStyleColor(node, "col_icon", Color4());
	layer.m_fSaturation = GetStyleReal(node, "saturation", 1.0f);
	const Vec2f size = layer.m_Image.GetSize();
	// Width and height grow separately, without the icon's scale: layers of 32 x 16 and 20 x 24
	// give 32 x 24.
	m_Size = Vec2f(std::max(m_Size.x, size.x), std::max(m_Size.y, size.y));
	m_aLayers.Add(layer);
}

void SUIIcon::Draw(CDrawBase* pDraw, const Vec2f& pos, UI32 uiAlign, const Color4& tint, float fFactor,
	float fScale) const {
	if (!pDraw)
		return;
	const float fSaturation = pDraw->m_fSaturation;
	// Alignment, draw scale and colour 0 are not put back afterwards.
	pDraw->m_uiAlign = uiAlign;
	pDraw->m_fDrawScale = m_fScale * fScale;
	for (const SLayer& layer : m_aLayers) {
		const Color4& c = layer.m_Color;
		SetDrawColor(Color4(tint.a * c.a, tint.r * c.r, tint.g * c.g, tint.b * c.b), pDraw, fFactor);
		// Multiplies the saturation saved on entry, not the previous layer's, so the layers do not
		// compound: 0.5 on entry and 0.5 in the layer give 0.25.
		pDraw->m_fSaturation = fSaturation * layer.m_fSaturation;
		layer.m_Image.Draw(pDraw, pos, DRAW_SCALE, 0);
	}
	pDraw->m_fSaturation = fSaturation;
}

SUIImage SUIIcon::GetLayerImage(UI32 uiIndex) const {
	return uiIndex < m_aLayers.GetCount() ? m_aLayers[uiIndex].m_Image : SUIImage();
}

} // namespace vorn
