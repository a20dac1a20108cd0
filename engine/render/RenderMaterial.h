/*
 * RenderMaterial.h: the surface descriptions of the scene graph's meshes.
 * CRenderMaterialArray ("RMAR" chunks of scene-graph streams) holds the
 * CRenderMaterial records of one mesh: shader id, up to eight textures, a
 * colour, render-state flags, blend type, shader parameters and the bone
 * palette of a skinned part. SetupCall turns one material into the fields of
 * a render call. Texture chunks are read through the stream's factory, so
 * the scene's resource manager (with the device's texture creator) turns
 * them into device textures. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/render/TextureManager.h"

namespace vorn {

struct SRenderCall;
struct SSGRenderContext;

struct SRenderMaterialBones {
	UI32 m_uiFirst = 0x7FFFFFFFu;
	UI32 m_uiLast = 0;
	TArray<UI32> m_aIndices;
};

// Material flag bits.
enum ERenderMaterialFlag : UI16 {
	RMF_COLOR = 0x2,
	RMF_EXTRA_TEXTURES = 0x10,
	RMF_ALPHA_TEST = 0x20,
	RMF_BLEND = 0x40,
	RMF_LIT = 0x100,
	RMF_LATE = 0x800,
	RMF_NO_CULLING = 0x1000,
	RMF_NO_DEPTH_TEST = 0x2000,
	RMF_NO_DEPTH_WRITE = 0x4000,
};

class CRenderMaterial : public CMetaData {
	VORN_DECLARE_SERIALIZABLE(CRenderMaterial)
public:
	CRenderMaterial() {}
	~CRenderMaterial() override {}

	// 0 for null or itself; otherwise copies parameters, textures, fields and
	// bones and answers 1.
	virtual int CopyFrom(const CRenderMaterial* pOther);

	TSmartPtr<CTexture> m_aspTextures[8];
	UI16 m_usFlags = 0;
	// Index (0..9) of the render context's instance texture for input code 1.
	UI16 m_usContextTexture = 0;
	// Bytes red, green, blue, alpha from the lowest.
	UI32 m_uiColor = 0;
	UI32 m_auiIds[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
	UI32 m_uiValue = 0;
	float m_afShaderParams[3] = {0.0f, 1.0f, 0.0f};
	UI32 m_uiShaderId = 0;
	UI32 m_uiBlendType = 0;
	I32 m_iColorMode = 0;
	float m_afFloats[5] = {};
	SRenderMaterialBones m_Bones;
	// Bit 1 or bit 0 choose a program variant of the game's shaders.
	UI32 m_uiFlags2 = 0;
	UI32 m_uiRenderPriority = 0;
};

class CRenderMaterialArray : public CSerializable {
	VORN_DECLARE_SERIALIZABLE(CRenderMaterialArray)
public:
	// The record size streams carry for a CRenderMaterial.
	static constexpr UI32 RECORD_SIZE = 200;
	static constexpr UI32 MAX_COUNT = 512;
	static constexpr UI32 MIN_STREAM_ELEMENT = 52;
	static constexpr UI32 MAX_STREAM_ELEMENT = 2048;
	static constexpr UI32 MAX_BONE_INDICES = 256;

	CRenderMaterialArray() {}
	~CRenderMaterialArray() override;
	CRenderMaterialArray(const CRenderMaterialArray&) = delete;
	CRenderMaterialArray& operator=(const CRenderMaterialArray&) = delete;

	// False on a short read, a count outside 1..512, an element size outside
	// 52..2048 or a failing material; what was read stays.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	// Clear, then n default materials.
	virtual void Allocate(UI32 uiCount);
	virtual void Clear();
	virtual bool ReadMaterial(CStreamReader& reader, CRenderMaterial& material);
	virtual bool WriteMaterial(CStreamWriter& writer, const CRenderMaterial& material) const;
	virtual void UpdateMaterial(CRenderMaterial&, float) {}
	// 1 when the call was set up; 0 when the material's shader refused it.
	virtual int SetupCall(SRenderCall& call, CRenderMaterial& material, const SSGRenderContext* pContext);
	virtual void Update(float fTimeStep);
	virtual const CRenderMaterial& GetMaterial(UI32 uiIndex) const;
	virtual CRenderMaterial& GetMaterial(UI32 uiIndex);

	UI32 GetCount() const { return m_uiCount; }
	// The record size the stream carries (0 while empty).
	UI32 GetElementSize() const { return m_uiElementSize; }

protected:
	UI32 m_uiElementSize = 0;
	UI32 m_uiCount = 0;
	// The elements, constructed in place in one array allocation; the
	// stride is the element class's own size.
	CRenderMaterial* m_pElements = nullptr;
	UI32 m_uiStride = sizeof(CRenderMaterial);
};

} // namespace vorn
