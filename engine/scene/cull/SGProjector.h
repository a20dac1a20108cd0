/*
 * SGProjector.h: CSGProjector, a spatial node that throws a texture down
 * onto the static world under it, as a blob shadow or a ground marker. Its
 * box's x and z extents give the projected rectangle, its transform the
 * place and orientation. Every transform pass recomputes the texture matrix
 * that maps positions around it onto the texture; in world-decal mode the
 * cull gathers up to 64 static triangles through the pass's static-collision
 * query, copies them lifted a little into its own vertex buffer with an
 * intensity that fades with the depth below it, and submits one call.
 * The render device reads a projector only as an ITextureProjector: the
 * projector owns one such record and refreshes it after every transform
 * pass, so render calls can hold the record weakly and read the identity
 * once the projector is gone. Main thread only.
 */
#pragma once

#include "engine/render/RenderCall.h"
#include "engine/render/TextureProjector.h"
#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

class CTexture;
struct SVertexBuffer;

class CSGProjector : public CSGSpatial {
	VORN_DECLARE_SERIALIZABLE(CSGProjector)
public:
	static constexpr UI32 MAX_TRIANGLES = 64;
	static constexpr UI32 SHADER_ID = 9;
	static constexpr UI32 BLEND_DECAL = 6;
	static constexpr UI32 CALL_FLAGS = 0xA0;
	static constexpr UI32 PASS = 4;
	// The classes of static triangles a decal lies on.
	static constexpr UI32 COLLISION_MASK = 0x21;
	// A stream's mode value for a world decal.
	static constexpr UI32 MODE_WORLD_DECAL = 1;
	// From this content version the record carries its fade distances.
	static constexpr UI32 VERSION_FADE = 0x10015;

	CSGProjector();
	explicit CSGProjector(const char* name);
	~CSGProjector() override;
	CSGProjector(const CSGProjector&) = delete;
	CSGProjector& operator=(const CSGProjector&) = delete;

	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	TSmartPtr<CSGObject> CreateNew() const override;
	void CopyFrom(const CSGObject& other, bool bDeep) override;
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	// The projector brings itself up to date in the transform pass only.
	void UpdateDirtyTransforms() override {}
	UI32 UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) override;

	// (Re)builds the decal from the context's static-collision query.
	void Build(bool bForce, const SSGRenderContext* pContext);

	// What render contexts take as their texture-matrix source.
	ITextureProjector* GetTextureRecord() const { return m_spRecord; }
	CTexture* GetTexture() const { return m_spTexture; }
	void SetTexture(CTexture* pTexture);
	// Mode 1 of a stream: a world decal, centred and planar.
	void SetWorldDecal(bool bOn);
	bool IsWorldDecal() const { return m_bWorldDecal; }
	const Matrix43& GetTextureMatrix() const { return m_mTexture; }
	const Matrix43& GetPlacement() const { return m_mPlacement; }
	UI32 GetTriangleCount() const { return m_uiTriangleCount; }
	SVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
	// How often Build wrote positions and colours, or colours alone (tests).
	UI32 GetPositionWrites() const { return m_uiPositionWrites; }
	UI32 GetColourWrites() const { return m_uiColourWrites; }

	float m_fFadeStart = 10.0f;
	float m_fFadeRange = 5.0f;
	float m_fFade = 1.0f;
	I32 m_iCentred = 0;
	I32 m_iPlanar = 0;
	UI32 m_uiShaderId = SHADER_ID;
	// Further texture inputs of the call, set by their owners.
	TSmartPtr<CTexture> m_aspExtraTextures[3];

	// One vertex of the decal's buffer.
	struct SVertex {
		Vec3f m_vPosition;
		UI32 m_uiColour;
	};

private:
	void RefreshRecord();

	SRenderCall m_Call;
	TSmartPtr<CTexture> m_spTexture;
	bool m_bWorldDecal = false;
	Matrix43 m_mTexture = Matrix43::Identity();
	Matrix43 m_mPlacement = Matrix43::Identity();
	UI32 m_uiTriangleCount = 0;
	SVertexBuffer* m_pVertexBuffer = nullptr;
	// What was written last: colours alone are recomputed from these.
	SVertex m_aVertices[MAX_TRIANGLES * 3] = {};
	bool m_bRebuildNeeded = true;
	Vec3f m_vLastPosition;
	float m_fLastRadius = 0.0f;
	float m_fLastFade = 0.0f;
	UI32 m_uiLastHash = 0;
	bool m_bMatrixDirty = true;
	Vec3f m_avPlanarBasis[3] = {Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec3f(0, 0, 1)};
	TSmartPtr<ITextureProjector> m_spRecord;
	UI32 m_uiPositionWrites = 0;
	UI32 m_uiColourWrites = 0;
};

} // namespace vorn
