/*
 * AppRenderMaterial.h: the game's render materials, CAppRenderMaterial and
 * CAppRenderMaterialArray ("GaRM" chunks of scene-graph streams): the
 * engine's materials with a texture-coordinate scroll (an offset, its timer,
 * the speed and the step interval; interval 0.0001 or less scrolls
 * continuously) after each material's engine fields. The application
 * registers the array with its resource manager's factory, so meshes saved
 * with the game's materials load them whole. Each update moves the scroll
 * of materials whose flag 0x80 is set, and setting a call up hands the
 * offset to the programs ("u_vUV0Offset"). Main thread only.
 */
#pragma once

#include "engine/render/RenderMaterial.h"

namespace vorn {

// Material flag: the texture coordinates scroll.
constexpr UI16 APP_MATERIAL_SCROLL = 0x80;
// Material flag: drawn without culling and depth test.
constexpr UI16 APP_MATERIAL_THROUGH = 0x4;
// Call flag: the call carries a texture-coordinate offset.
constexpr UI32 APP_CALL_SCROLLED = 0x2;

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
	// Frees the elements (the engine's release of the array).
	void Clear() override;
	// The engine's fields, then the speed and (from VERSION_INTERVAL) the
	// interval.
	bool ReadMaterial(CStreamReader& reader, CRenderMaterial& material) override;
	bool WriteMaterial(CStreamWriter& writer, const CRenderMaterial& material) const override;

	// Stepped (interval above 0.0001): one step of speed once the timer has
	// gathered an interval, whatever the excess; continuous: speed times the
	// application's clock. Components past +-2 are folded back by 2. Nothing
	// without the scroll flag or for dt not above 0.
	void UpdateMaterial(CRenderMaterial& material, float dt) override;
	// The engine's set-up, then the offset into the call (flag 0x2), or
	// (0, 0) and the flag cleared for a material that does not scroll.
	int SetupCall(SRenderCall& call, CRenderMaterial& material, const SSGRenderContext* pContext) override;

	// Null past the count.
	CAppRenderMaterial* GetAppMaterial(UI32 uiIndex) {
		return uiIndex < m_uiCount ? static_cast<CAppRenderMaterial*>(&GetMaterial(uiIndex)) : nullptr;
	}
};

} // namespace vorn
