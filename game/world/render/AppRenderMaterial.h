/*
 * AppRenderMaterial.h: the game's render materials, CAppRenderMaterial and
 * CAppRenderMaterialArray ("GaRM" chunks of scene-graph streams): the
 * engine's materials with a texture-coordinate scroll (an offset, its timer,
 * the speed and the step interval; interval 0.0001 or less scrolls
 * continuously) after each material's engine fields. The application
 * registers the array with its resource manager's factory, so meshes saved
 * with the game's materials load them whole; the scrolling itself arrives
 * with the world's drawing. Main thread only.
 */
#pragma once

#include "engine/render/RenderMaterial.h"

namespace vorn {

class CAppRenderMaterial : public CRenderMaterial {
	VORN_DECLARE_SERIALIZABLE(CAppRenderMaterial)
public:
	// The engine material's copy and, from another game material, the
	// scroll as well; 0 when the engine's copy refuses.
	int CopyFrom(const CRenderMaterial* pOther) override;

	float m_afOffset[2] = {0.0f, 0.0f};
	float m_fTimer = 0.0f;
	float m_afSpeed[2] = {0.0f, 0.0f};
	float m_fInterval = 0.0f;
};

class CAppRenderMaterialArray : public CRenderMaterialArray {
	VORN_DECLARE_SERIALIZABLE(CAppRenderMaterialArray)
public:
	// Streams before this content version carry no interval.
	static constexpr UI32 VERSION_INTERVAL = 0x10039;

	CAppRenderMaterialArray() {}
	~CAppRenderMaterialArray() override;

	void Allocate(UI32 uiCount) override;
	void Clear() override;
	// The engine's fields, then the speed and (from VERSION_INTERVAL) the
	// interval.
	bool ReadMaterial(CStreamReader& reader, CRenderMaterial& material) override;
	bool WriteMaterial(CStreamWriter& writer, const CRenderMaterial& material) const override;

	CAppRenderMaterial& GetAppMaterial(UI32 uiIndex) { return static_cast<CAppRenderMaterial&>(GetMaterial(uiIndex)); }
};

} // namespace vorn
