/*
 * SwingTrails.h: the ribbons that follow a weapon through a swing. A trail
 * samples two to four named nodes of a character's model (its anchors)
 * every frame into a short ring of segments and draws the ribbon between
 * consecutive segments as a Catmull-Rom strip that fades with age, with
 * speed and once the trail is switched off. Looks (CSwingEffect) and
 * materials (CSwingDef, one draw call a frame each) are read once from the
 * database's "swingtrails.swingeffects" and "swingtrails.swingmaterials".
 * The world owns one CSwingTrailManager: Update, then SampleAnchors, then
 * Render each frame; characters create, switch and remove trails by
 * handle. Trail records and rings are allocated up front, never per frame.
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"
#include "engine/db/DBRef.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderCall.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/VertexBuffer.h"

#include <memory>

namespace vorn {

class CSGCamera;
class CSGObject;
class CSwingEffect;
struct SSGRenderContext;

// Position, colour (bytes red, green, blue, alpha in memory), texture
// coordinate.
struct SSwingVertex {
	Vec3f m_vPosition;
	UI32 m_uiColor;
	Real m_fU, m_fV;
};
static_assert(sizeof(SSwingVertex) == 24, "a trail vertex is 24 bytes");

// Where BuildQuads writes: four vertices a quad.
struct SSwingBatch {
	SSwingVertex* m_pVertices = nullptr;
	UI32 m_uiQuads = 0;
	UI32 m_uiCapacity = 0;
};

// One trail material and its draw batch.
class CSwingDef : public CRefObject {
public:
	static constexpr UI32 QUAD_CAPACITY = 6400;
	static constexpr UI32 VERTEX_FORMAT = 0x1101;

	explicit CSwingDef(const DBRef& node);
	~CSwingDef() override;
	CSwingDef(const CSwingDef&) = delete;
	CSwingDef& operator=(const CSwingDef&) = delete;

	// Every listed trail into the batch, then one call; nothing without
	// trails or quads.
	void Render(class CSwingTrailManager& manager, CSGCamera* pCamera, const SSGRenderContext& context);

	const String& GetName() const { return m_strName; }
	UI32 GetShaderId() const { return m_uiShaderId; }
	I32 GetBlendMode() const { return m_iBlendMode; }
	UI32 GetCallFlags() const { return m_Call.m_uiFlags; }
	TArray<I32>& GetHandles() { return m_aHandles; }
	UI32 GetQuadCount() const { return m_Batch.m_uiQuads; }

private:
	String m_strName;
	UI32 m_uiShaderId = 0;
	I32 m_iBlendMode = 1;
	TWeakRef<CRefObject> m_Texture;
	SSGRenderContext m_Context;
	SRenderCall m_Call;
	SSwingBatch m_Batch;
	SVertexBuffer m_VertexBuffer;
	SIndexBuffer m_IndexBuffer;
	TArray<I32> m_aHandles;
};

// One trail look.
class CSwingEffect : public CRefObject {
public:
	// A trail never has more than four anchors, and a ring of more than
	// this many segments is data gone wrong.
	static constexpr I32 MAX_POINTS = 4;
	static constexpr I32 MAX_HISTORY = 1024;

	CSwingEffect(const DBRef& node, const TArray<TSmartPtr<CSwingDef>>& materials);

	String m_strName;
	I32 m_iPointsPerSegment = 2;
	I32 m_iHistory = 20;
	Real m_fMinDistance2 = 0.01f;
	Real m_fLifetime = 1.0f;
	Real m_fInvLifetime = 1.0f;
	Real m_fFadeOutTime = 0.5f;
	Real m_fInvFadeOutTime = 2.0f;
	Real m_fLowSpeed2 = 0.0f;
	Real m_fInvLowSpeed2 = 0.0f;
	Real m_fSpeedRange2 = 0.0f;
	Real m_fInvSpeedRange2 = 999.0f;
	I32 m_iScaleCenter = 0;
	Real m_fScaleStart = 1.0f;
	Real m_fScaleEnd = 1.0f;
	Color4 m_cColor;
	TWeakRef<CSwingDef> m_Material;
	TArray<String> m_aAnchorNames;
	// Origin u, v and extent u, v of the atlas box.
	Real m_afTexRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct SSwingSample {
	Vec3f m_vCenter;
	Vec3f m_vOffset;
	Vec3f m_vPosition;
	Color4 m_cColor = Color4(0, 0, 0, 0);
	Real m_afUV[2] = {0.0f, 0.0f};
	Color4 m_cOutput = Color4(0, 0, 0, 0);
	Real m_fLife = 0.0f;
	Real m_fAge = 0.0f;
	Real m_fAlpha = 1.0f;
};

// One live trail.
struct SSwingTrail {
	using PFN_Colour = void (*)(SSwingSample& sample, Real scale);

	TWeakRef<CSwingEffect> m_Effect;
	I32 m_iHandle = -1;
	I32 m_iPointsPerSegment = 2;
	std::unique_ptr<SSwingSample[]> m_aRing;
	I32 m_iHead = 0;
	I32 m_iWrite = 0;
	I32 m_iFilled = 0;
	I32 m_iPoints = 0;
	I32 m_iHistory = 0;
	TSmartPtr<CSGObject> m_aspAnchors[CSwingEffect::MAX_POINTS];
	I32 m_iAnchors = 0;
	PFN_Colour m_pfnColour = &ApplyFade;
	bool m_bActive = false;
	Real m_fFade = 0.0f;
	SSwingTrail* m_pNextFree = nullptr;

	// Output colour: the colour with its alpha times the sample's alpha.
	static void ApplyFade(SSwingSample& sample, Real scale);
	// All four components times the sample's alpha, for additive blending.
	static void ApplyFadeAdditive(SSwingSample& sample, Real scale);

	void Reset();
	void Attach(I32 handle, CSwingEffect* pEffect, CSGObject* pModel);
	void Release();
	void Update(Real dt);
	void SampleAnchors();
	void AddSample(const Vec3f* pPoints, I32 count, const Color4& colour);
	// The ribbon's quads into the batch; nothing when they do not all fit.
	void BuildQuads(SSwingBatch& batch) const;

	// The ring slot of the segment i places after the oldest.
	I32 Segment(I32 i) const;
	SSwingSample& At(I32 segment, I32 point) { return m_aRing[segment * m_iPoints + point]; }
	const SSwingSample& At(I32 segment, I32 point) const { return m_aRing[segment * m_iPoints + point]; }
	I32 GetSegmentCount() const { return m_iFilled < m_iHistory ? m_iFilled : m_iHistory; }

private:
	// Update's loop over the n oldest-first segments; null Colour calls the
	// trail's own rule.
	template <PFN_Colour Colour> void UpdateSamples(const CSwingEffect& effect, I32 n, Real f, Real dt);
};

class CSwingTrailManager : public CRefObject {
public:
	CSwingTrailManager() = default;
	~CSwingTrailManager() override;
	CSwingTrailManager(const CSwingTrailManager&) = delete;
	CSwingTrailManager& operator=(const CSwingTrailManager&) = delete;

	// Lets every trail go, makes room for capacity trails and reads the
	// materials and looks below the definitions node ("swingtrails"); ones
	// already read stay, and the first of a name wins.
	void Init(I32 capacity, const DBRef& definitions = DBRef());
	// -1 when every handle is taken or no look has the name.
	I32 CreateTrail(const String& effect, CSGObject* pModel);
	// Handles out of the table or of empty entries are ignored.
	void RemoveTrail(I32 handle);
	// Switching on restarts the ribbon; off lets it fade. The same value
	// again changes nothing.
	void SetTrailActive(I32 handle, bool bActive);
	void Update(Real dt);
	// Samples the active trails' anchors once between two updates.
	void SampleAnchors();
	// The world's render start: samples the anchors.
	void BeginFrame() { SampleAnchors(); }
	void Render(CSGCamera* pCamera, const SSGRenderContext& context);

	const SSwingTrail* FindTrail(I32 handle) const;
	SSwingTrail* FindTrail(I32 handle);
	UI32 GetTrailCount() const { return m_uiInUse; }
	UI32 GetCapacity() const { return m_uiCapacity; }
	CSwingEffect* FindEffect(const String& name) const;
	CSwingDef* FindMaterial(const String& name) const;
	const TArray<TSmartPtr<CSwingDef>>& GetMaterials() const { return m_aMaterials; }

private:
	void Clear();

	UI32 m_uiCapacity = 0;
	std::unique_ptr<SSwingTrail[]> m_aRecords;
	SSwingTrail* m_pFree = nullptr;
	UI32 m_uiInUse = 0;
	std::unique_ptr<SSwingTrail*[]> m_apTable;
	TArray<TSmartPtr<CSwingDef>> m_aMaterials;
	TArray<TSmartPtr<CSwingEffect>> m_aEffects;
	bool m_bSampled = false;
};

} // namespace vorn
