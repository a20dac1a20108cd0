#include "game/world/render/SwingTrails.h"

#include "engine/core/io/Log.h"
#include "engine/draw/DBDrawPlate.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/Render.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TextureManager.h"
#include "engine/render/shader/ShaderFactory.h"
#include "engine/scene/objects/SGObject.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/scene/SGCamera.h"
#include "game/world/render/QuadMesh.h"

#include <cmath>
#include <cstring>

namespace vorn {

namespace {

constexpr I32 kSwingBlendOpaque = 0;
constexpr I32 kSwingBlendAdd = 2;
constexpr I32 kSwingBlendReplace = 8;
// Passes 0 and 1 draw at once; 1 keeps the call's own state.
constexpr UI32 kSwingDrawNow = 1;

// std::fmax and std::fmin (a NaN side gives way to the other) in plain
// comparisons: the library calls were most of a trail's vertex cost.
Real SwingMax(Real a, Real b) { return a < b || a != a ? b : a; }
Real SwingMin(Real a, Real b) { return a > b || a != a ? b : a; }
Real SwingClamp(Real x, Real lo, Real hi) { return SwingMin(SwingMax(x, lo), hi); }

// The remainder taken into 0 .. n - 1 for a negative a too: the ring's
// "two before the write" wraps back past 0.
I32 SwingMod(I32 a, I32 n) {
	const I32 r = a % n;
	return r < 0 ? r + n : r;
}

Real SwingInverse(Real x) { return x > 0.0f ? 1.0f / x : 0.0f; }

UI32 SwingPack(const Color4& c) {
	auto byte = [](Real x) { return UI32(SwingClamp(x, 0.0f, 1.0f) * 255.0f); };
	return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

Color4 SwingLerp(const Color4& a, const Color4& b, Real t) {
	return Color4(a.a + (b.a - a.a) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}

// Data that asks for more is clamped; said once a run.
void SwingWarnOnce(bool& bSaid, const char* what, const String& name, I32 value, I32 limit) {
	if (bSaid)
		return;
	bSaid = true;
	DebugPrint("swing trails: %s %d of \"%s\" is more than %d; %d is used\n", what, value, name.GetText(), limit, limit);
}

CRefObject* SwingPlateTexture(const DBRef& node) {
	static const String s_strNoPlate;
	const String& path = node.GetString("plate_ref", s_strNoPlate);
	if (path.IsEmpty())
		return nullptr;
	const DBRef plate = node.ResolvePath(path);
	if (plate.IsNull() || !IsKindOf(plate.GetNode(), &CDBDrawPlate::s_ClassDesc))
		return nullptr;
	CRefObject* pResource = plate.GetResource();
	if (!pResource || !IsKindOf(pResource, &CDrawPlate::s_ClassDesc))
		return nullptr;
	return static_cast<CDrawPlate*>(pResource)->GetTexture();
}

CTexture* SwingTexture(CRefObject* pObject) {
	return pObject && IsKindOf(pObject, &CTexture::s_ClassDesc) ? static_cast<CTexture*>(pObject) : nullptr;
}

} // namespace

// ---- materials ---------------------------------------------------------------------------

CSwingDef::CSwingDef(const DBRef& node) : m_strName(node.GetName()) {
	static const String s_strNone;
	static const String s_strBlendAdd("blend_add");
	const String& shader = node.GetString("shader", s_strNone);
	if (shader.GetLength() == 4)
		std::memcpy(&m_uiShaderId, shader.GetText(), 4);
	else
		m_uiShaderId = FourCC("ALPa");
	m_Texture = SwingPlateTexture(node);
	m_iBlendMode = CShaderFactory::ParseBlendMode(node.GetString("blendmode", s_strBlendAdd).GetText());
	UI32 flags = RCF_NO_CULLING;
	if (!node.GetBool("bdepthwrite", false))
		flags |= RCF_NO_DEPTH_WRITE;
	if (!node.GetBool("bdepthtest", true))
		flags |= RCF_NO_DEPTH_TEST;
	if (m_iBlendMode != kSwingBlendOpaque && m_iBlendMode != kSwingBlendReplace)
		flags |= RCF_BLEND;
	m_Call.m_uiFlags = flags;
	m_Call.m_uiBlendType = UI32(m_iBlendMode);
	// The ribbon carries its colours in its vertices.
	m_Call.m_iColorMode = 0;
	m_Batch.m_uiCapacity = QUAD_CAPACITY;
	m_VertexBuffer.Create(VERTEX_FORMAT, QUAD_CAPACITY * 4, PRIM_BUFFER, 6);
	FillQuadIndices(m_IndexBuffer, QUAD_CAPACITY);
}

CSwingDef::~CSwingDef() {
	if (m_Batch.m_pVertices)
		m_VertexBuffer.Unlock(0);
	m_VertexBuffer.Release();
	m_IndexBuffer.Release();
}

void CSwingDef::Render(CSwingTrailManager& manager, CSGCamera* pCamera, const SSGRenderContext& context) {
	if (m_aHandles.GetCount() == 0)
		return;
	if (!m_Batch.m_pVertices) {
		m_Batch.m_uiQuads = 0;
		m_Batch.m_pVertices = static_cast<SSwingVertex*>(m_VertexBuffer.Lock(0, QUAD_CAPACITY * 4));
		if (!m_Batch.m_pVertices)
			return;
	}
	for (UI32 i = 0; i < m_aHandles.GetCount(); ++i)
		if (const SSwingTrail* pTrail = manager.FindTrail(m_aHandles[i]))
			pTrail->BuildQuads(m_Batch);
	m_VertexBuffer.Unlock(m_Batch.m_uiQuads * 4);
	m_Batch.m_pVertices = nullptr;
	m_Call.m_apTextures[0] = SwingTexture(m_Texture.Get());
	m_Call.m_mView = pCamera ? pCamera->GetWorldMatrix() : Matrix43::Identity();
	m_Call.m_mObject = Matrix43::Identity();
	m_Context = context;
	m_Call.m_ContextLink = m_Context.m_pEnvironment;
	m_Call.m_pVertexBuffer = &m_VertexBuffer;
	m_Call.m_pIndexBuffer = &m_IndexBuffer;
	if (m_Batch.m_uiQuads == 0)
		return;
	// The shader folds the context into the call: a copy keeps the
	// material's own call the same frame after frame.
	SRenderCall call = m_Call;
	call.SetShader(CShaderFactory::GetShaderByID(I32(m_uiShaderId)), &m_Context);
	if (CRender* pRender = CRender::Get())
		pRender->SubmitCall(call, 0, m_Batch.m_uiQuads * 6, PRIM_TRIANGLES, kSwingDrawNow);
}

// ---- looks -------------------------------------------------------------------------------

CSwingEffect::CSwingEffect(const DBRef& node, const TArray<TSmartPtr<CSwingDef>>& materials)
	: m_strName(node.GetName()), m_cColor(1, 1, 1, 1) {
	static const String s_strNone;
	static const String s_strWeapon("swingweapon");
	static const String s_strFlatbox("flatbox");
	static bool s_bPointsSaid = false;
	static bool s_bHistorySaid = false;
	I32 points = node.GetI32("numpointspersegment", 2);
	if (points > MAX_POINTS) {
		SwingWarnOnce(s_bPointsSaid, "numpointspersegment", m_strName, points, MAX_POINTS);
		points = MAX_POINTS;
	}
	m_iPointsPerSegment = points < 2 ? 2 : points;
	I32 history = node.GetI32("history", 20);
	if (history > MAX_HISTORY) {
		SwingWarnOnce(s_bHistorySaid, "history", m_strName, history, MAX_HISTORY);
		history = MAX_HISTORY;
	}
	m_iHistory = history < 3 ? 3 : history;
	const Real minDistance = std::fmax(node.GetReal("mindistance", 0.1f), 0.01f);
	m_fMinDistance2 = minDistance * minDistance;
	m_fLifetime = node.GetReal("lifetime", 1.0f);
	m_fInvLifetime = SwingInverse(m_fLifetime);
	m_fFadeOutTime = node.GetReal("fadeouttime", 0.5f);
	m_fInvFadeOutTime = SwingInverse(m_fFadeOutTime);
	const Real low = node.GetReal("fade_velocity_min", 0.0f);
	m_fLowSpeed2 = low * low;
	m_fInvLowSpeed2 = m_fLowSpeed2 != 0.0f ? 1.0f / m_fLowSpeed2 : 0.0f;
	const Real range = std::fmax(node.GetReal("fade_velocity_max", 0.0f) - low, 0.0f);
	m_fSpeedRange2 = range * range;
	m_fInvSpeedRange2 = m_fSpeedRange2 != 0.0f ? 1.0f / m_fSpeedRange2 : 999.0f;
	m_iScaleCenter = node.GetI32("scalecenter", 0);
	m_fScaleStart = node.GetReal("scale_start", 1.0f);
	m_fScaleEnd = node.GetReal("scale_end", 1.0f);
	m_cColor = node.GetColor4("color", Color4(1, 1, 1, 1));
	const String& material = node.GetString("material", s_strWeapon);
	for (UI32 i = 0; i < materials.GetCount(); ++i)
		if (materials[i]->GetName() == material) {
			m_Material = materials[i].Get();
			break;
		}
	const char* p = node.GetString("anchors", s_strNone).GetText();
	while (*p) {
		const char* start = p;
		while (*p && *p != ',')
			++p;
		if (p > start) {
			String name;
			name.Append(start, I32(p - start));
			m_aAnchorNames.Add(name);
		}
		if (*p == ',')
			++p;
	}
	CGenboxCollection* pBoxes = GetDefaultGenboxCollection();
	const TSmartPtr<SGenbox> spBox =
		pBoxes ? pBoxes->Find(node.GetString("genbox", s_strFlatbox).GetText()) : TSmartPtr<SGenbox>();
	if (spBox) {
		m_afTexRect[0] = spBox->m_fU;
		m_afTexRect[1] = spBox->m_fV;
		m_afTexRect[2] = spBox->m_fUWidth;
		m_afTexRect[3] = spBox->m_fVHeight;
	}
}

// ---- one trail ---------------------------------------------------------------------------

void SSwingTrail::ApplyFade(SSwingSample& s, Real scale) {
	s.m_vPosition = s.m_vCenter + s.m_vOffset * scale;
	s.m_cOutput = s.m_cColor;
	s.m_cOutput.a = s.m_cColor.a * s.m_fAlpha;
}

void SSwingTrail::ApplyFadeAdditive(SSwingSample& s, Real scale) {
	s.m_vPosition = s.m_vCenter + s.m_vOffset * scale;
	const Real k = s.m_fAlpha;
	s.m_cOutput = Color4(s.m_cColor.a * k, s.m_cColor.r * k, s.m_cColor.g * k, s.m_cColor.b * k);
}

void SSwingTrail::Reset() {
	Release();
	m_iHandle = -1;
	m_iPointsPerSegment = 2;
	m_bActive = false;
	m_fFade = 0.0f;
	m_pfnColour = &ApplyFade;
}

I32 SSwingTrail::Segment(I32 i) const { return SwingMod(m_iHead + i, m_iFilled); }

void SSwingTrail::Attach(I32 handle, CSwingEffect* pEffect, CSGObject* pModel) {
	m_Effect = pEffect;
	m_iHandle = handle;
	m_pfnColour = &ApplyFade;
	CSwingDef* pMaterial = pEffect ? pEffect->m_Material.Get() : nullptr;
	if (!pMaterial)
		return;
	if (pMaterial->GetBlendMode() == kSwingBlendAdd)
		m_pfnColour = &ApplyFadeAdditive;
	TArray<I32>& handles = pMaterial->GetHandles();
	if (handle != -1 && handles.Find(handle) == TArray<I32>::NOT_FOUND)
		handles.Add(handle);
	m_iPointsPerSegment = pEffect->m_iPointsPerSegment;
	for (I32 i = 0; i < m_iAnchors; ++i)
		m_aspAnchors[i].Release();
	m_iAnchors = 0;
	const UI32 names = pEffect->m_aAnchorNames.GetCount();
	if (names > 0) {
		for (UI32 i = 0; i < names && i < UI32(CSwingEffect::MAX_POINTS); ++i) {
			CSGObject* pNode = pModel ? SG::Find(pModel, pEffect->m_aAnchorNames[i].GetText()) : nullptr;
			if (pNode && pNode->GetSpatial())
				m_aspAnchors[m_iAnchors++] = pNode;
		}
		m_iPointsPerSegment = m_iAnchors;
	}
	m_iHead = m_iWrite = m_iFilled = 0;
	m_iPoints = m_iPointsPerSegment < 0 ? 0 : m_iPointsPerSegment;
	m_iHistory = pEffect->m_iHistory < 3 ? 3 : pEffect->m_iHistory;
	m_aRing.reset(new SSwingSample[size_t(m_iHistory) * size_t(m_iPoints)]);
}

void SSwingTrail::Release() {
	if (CSwingEffect* pEffect = m_Effect.Get())
		if (CSwingDef* pMaterial = pEffect->m_Material.Get()) {
			TArray<I32>& handles = pMaterial->GetHandles();
			const UI32 at = handles.Find(m_iHandle);
			if (at != TArray<I32>::NOT_FOUND) {
				handles[at] = handles[handles.GetCount() - 1];
				handles.RemoveAt(handles.GetCount() - 1);
			}
		}
	for (I32 i = 0; i < CSwingEffect::MAX_POINTS; ++i)
		m_aspAnchors[i].Release();
	m_iAnchors = 0;
	m_aRing.reset();
	m_iHead = m_iWrite = m_iFilled = 0;
	m_iPoints = 0;
	m_iHistory = 0;
	m_Effect = nullptr;
}

void SSwingTrail::Update(Real dt) {
	const CSwingEffect* pEffect = m_Effect.Get();
	if (!pEffect || !m_aRing)
		return;
	if (!m_bActive) {
		// Switched off, the ribbon keeps its shape and only fades.
		m_fFade = SwingClamp(m_fFade - dt, 0.0f, pEffect->m_fFadeOutTime);
		dt = 0.0f;
	}
	const Real f = m_fFade * pEffect->m_fInvFadeOutTime;
	if (!(f > 0.0f)) {
		m_iHead = m_iWrite = m_iFilled = 0;
		return;
	}
	const I32 n = GetSegmentCount();
	if (m_iPoints < 1 || n < 1)
		return;
	const Real* rect = pEffect->m_afTexRect;
	const Real vStep = 1.0f / Real(m_iPoints - 1 > 1 ? m_iPoints - 1 : 1);
	for (I32 i = 0; i < n; ++i) {
		const I32 segment = Segment(i);
		const I32 previous = Segment(i > 0 ? i - 1 : 0);
		for (I32 j = 0; j < m_iPoints; ++j) {
			SSwingSample& s = At(segment, j);
			const SSwingSample& p = At(previous, j);
			const Vec3f d = s.m_vPosition - p.m_vPosition;
			const Real dAge = std::fabs(p.m_fAge - s.m_fAge) + 0.0001f;
			const Real speed2 = d.Dot(d) / (dAge * dAge);
			const Real speed = SwingMin(SwingMax(speed2 - pEffect->m_fLowSpeed2, 0.0f) * pEffect->m_fInvSpeedRange2, 1.0f);
			const Real life = 1.0f - SwingClamp(s.m_fAge * pEffect->m_fInvLifetime, 0.0f, 1.0f);
			s.m_fAlpha = life * f * speed;
			s.m_fAge += dt;
			s.m_afUV[0] = rect[0] + rect[2] * life;
			s.m_afUV[1] = rect[1] + rect[3] * Real(j) * vStep;
			m_pfnColour(s, pEffect->m_fScaleEnd + (pEffect->m_fScaleStart - pEffect->m_fScaleEnd) * life);
		}
	}
}

void SSwingTrail::SampleAnchors() {
	if (m_iAnchors < 1 || m_iAnchors != m_iPointsPerSegment)
		return;
	Vec3f points[CSwingEffect::MAX_POINTS];
	for (I32 i = 0; i < m_iAnchors; ++i)
		points[i] = m_aspAnchors[i]->GetSpatial()->GetWorldMatrix().Row(3);
	AddSample(points, m_iAnchors, Color4(1, 1, 1, 1));
}

void SSwingTrail::AddSample(const Vec3f* pPoints, I32 count, const Color4& colour) {
	const CSwingEffect* pEffect = m_Effect.Get();
	if (!pEffect || !pPoints || count < 2 || !m_aRing || m_iPoints < 1)
		return;
	if (count > m_iPoints)
		count = m_iPoints;
	bool bCommit = GetSegmentCount() < 2;
	if (!bCommit) {
		const I32 last = SwingMod(m_iWrite - 2, m_iFilled);
		bCommit = true;
		for (I32 i = 0; i < count && bCommit; ++i) {
			const Vec3f d = pPoints[i] - At(last, i).m_vPosition;
			bCommit = d.Dot(d) > pEffect->m_fMinDistance2;
		}
	}
	I32 segment;
	if (bCommit) {
		segment = m_iWrite;
		const Color4& tint = pEffect->m_cColor;
		for (I32 i = 0; i < count; ++i) {
			SSwingSample& s = At(segment, i);
			s.m_cColor = Color4(colour.a * tint.a, colour.r * tint.r, colour.g * tint.g, colour.b * tint.b);
			s.m_fLife = 1.0f;
			s.m_fAge = 0.0f;
			s.m_fAlpha = 1.0f;
		}
		m_iWrite = (m_iWrite + 1) % m_iHistory;
		m_iFilled = m_iFilled + 1 < m_iHistory ? m_iFilled + 1 : m_iHistory;
		if (m_iFilled == m_iHistory)
			m_iHead = m_iWrite;
	} else {
		segment = SwingMod(m_iWrite - 1, m_iFilled);
	}
	const Real* rect = pEffect->m_afTexRect;
	const I32 centreIndex = pEffect->m_iScaleCenter < 0 ? 0 : (pEffect->m_iScaleCenter >= count ? count - 1 : pEffect->m_iScaleCenter);
	const Vec3f centre = pPoints[centreIndex];
	const Real vStep = 1.0f / Real(count - 1 > 1 ? count - 1 : 1);
	for (I32 i = 0; i < count; ++i) {
		SSwingSample& s = At(segment, i);
		s.m_vCenter = centre;
		s.m_vPosition = pPoints[i];
		s.m_vOffset = pPoints[i] - centre;
		s.m_afUV[0] = rect[0] + rect[2] * s.m_fLife;
		s.m_afUV[1] = rect[1] + rect[3] * Real(i) * vStep;
		m_pfnColour(s, pEffect->m_fScaleEnd + (pEffect->m_fScaleStart - pEffect->m_fScaleEnd) * s.m_fLife);
	}
}

void SSwingTrail::BuildQuads(SSwingBatch& batch) const {
	const I32 n = GetSegmentCount();
	if (n < 2 || !batch.m_pVertices || m_iPoints < 2 || !m_aRing)
		return;
	const UI32 needed = UI32(n - 1) * UI32(m_iPoints - 1) * 3u;
	if (batch.m_uiQuads > batch.m_uiCapacity || needed > batch.m_uiCapacity - batch.m_uiQuads)
		return;
	SSwingVertex* pOut = batch.m_pVertices + size_t(batch.m_uiQuads) * 4;
	batch.m_uiQuads += needed;
	static const Real s_afT[4] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
	for (I32 k = 0; k + 1 < n; ++k) {
		const I32 a = Segment(k);
		const I32 b = Segment(k + 1);
		const I32 prev = Segment(k > 0 ? k - 1 : 0);
		const I32 after = Segment(k + 2 < n ? k + 2 : n - 1);
		for (I32 j = 0; j + 1 < m_iPoints; ++j) {
			// The cross-sections of points j and j + 1 at the four t.
			SSwingVertex cut[4][2];
			for (I32 side = 0; side < 2; ++side) {
				const I32 point = j + side;
				const SSwingSample& s0 = At(a, point);
				const SSwingSample& s1 = At(b, point);
				const Vec3f& p0 = s0.m_vPosition;
				const Vec3f& p1 = s1.m_vPosition;
				const Vec3f& pPrev = At(prev, point).m_vPosition;
				const Vec3f& pAfter = At(after, point).m_vPosition;
				const Vec3f m0 = (p0 - pPrev) * 0.5f + (p1 - p0) * 0.5f;
				const Vec3f m1 = (p1 - p0) * 0.5f + (pAfter - p1) * 0.5f;
				for (I32 c = 0; c < 4; ++c) {
					const Real t = s_afT[c];
					const Real t2 = t * t;
					const Real t3 = t2 * t;
					SSwingVertex& v = cut[c][side];
					v.m_vPosition = p0 * (2 * t3 - 3 * t2 + 1) + m0 * (t3 - 2 * t2 + t) + p1 * (-2 * t3 + 3 * t2) +
						m1 * (t3 - t2);
					v.m_fU = s0.m_afUV[0] + (s1.m_afUV[0] - s0.m_afUV[0]) * t;
					v.m_fV = s0.m_afUV[1] + (s1.m_afUV[1] - s0.m_afUV[1]) * t;
					v.m_uiColor = SwingPack(SwingLerp(s0.m_cOutput, s1.m_cOutput, t));
				}
			}
			for (I32 c = 0; c < 3; ++c) {
				*pOut++ = cut[c][0];
				*pOut++ = cut[c][1];
				*pOut++ = cut[c + 1][1];
				*pOut++ = cut[c + 1][0];
			}
		}
	}
}

// ---- the manager -------------------------------------------------------------------------

CSwingTrailManager::~CSwingTrailManager() { Clear(); }

void CSwingTrailManager::Clear() {
	if (m_apTable)
		for (UI32 i = 0; i < m_uiCapacity; ++i)
			if (m_apTable[i])
				m_apTable[i]->Release();
	m_apTable.reset();
	m_aRecords.reset();
	m_pFree = nullptr;
	m_uiInUse = 0;
	m_uiCapacity = 0;
}

void CSwingTrailManager::Init(I32 capacity, const DBRef& definitions) {
	Clear();
	if (capacity > 0) {
		m_uiCapacity = UI32(capacity);
		m_aRecords.reset(new SSwingTrail[m_uiCapacity]);
		m_apTable.reset(new SSwingTrail*[m_uiCapacity]);
		for (UI32 i = m_uiCapacity; i-- > 0;) {
			m_apTable[i] = nullptr;
			m_aRecords[i].m_pNextFree = m_pFree;
			m_pFree = &m_aRecords[i];
		}
	}
	const DBRef root = definitions.IsValid() ? definitions : CEngineGameApp::GetDBRef("/swingtrails");
	const DBRef materials = root.FindChild("swingmaterials");
	for (I32 i = 0; i < materials.GetChildCount(); ++i) {
		const DBRef node = materials.GetChild(i);
		if (!FindMaterial(node.GetName()))
			m_aMaterials.Add(MakeRef<CSwingDef>(node));
	}
	const DBRef effects = root.FindChild("swingeffects");
	for (I32 i = 0; i < effects.GetChildCount(); ++i) {
		const DBRef node = effects.GetChild(i);
		if (!FindEffect(node.GetName()))
			m_aEffects.Add(MakeRef<CSwingEffect>(node, m_aMaterials));
	}
}

CSwingEffect* CSwingTrailManager::FindEffect(const String& name) const {
	for (UI32 i = 0; i < m_aEffects.GetCount(); ++i)
		if (m_aEffects[i]->m_strName == name)
			return m_aEffects[i];
	return nullptr;
}

CSwingDef* CSwingTrailManager::FindMaterial(const String& name) const {
	for (UI32 i = 0; i < m_aMaterials.GetCount(); ++i)
		if (m_aMaterials[i]->GetName() == name)
			return m_aMaterials[i];
	return nullptr;
}

I32 CSwingTrailManager::CreateTrail(const String& effect, CSGObject* pModel) {
	I32 handle = -1;
	for (UI32 i = 0; i < m_uiCapacity && handle < 0; ++i)
		if (!m_apTable[i])
			handle = I32(i);
	CSwingEffect* pEffect = FindEffect(effect);
	if (handle < 0 || !pEffect || !m_pFree)
		return -1;
	SSwingTrail* pTrail = m_pFree;
	m_pFree = pTrail->m_pNextFree;
	pTrail->m_pNextFree = nullptr;
	pTrail->Reset();
	m_apTable[handle] = pTrail;
	++m_uiInUse;
	pTrail->Attach(handle, pEffect, pModel);
	return handle;
}

void CSwingTrailManager::RemoveTrail(I32 handle) {
	SSwingTrail* pTrail = FindTrail(handle);
	if (!pTrail)
		return;
	pTrail->Release();
	pTrail->m_pNextFree = m_pFree;
	m_pFree = pTrail;
	m_apTable[handle] = nullptr;
	--m_uiInUse;
}

SSwingTrail* CSwingTrailManager::FindTrail(I32 handle) {
	return handle >= 0 && UI32(handle) < m_uiCapacity ? m_apTable[handle] : nullptr;
}

const SSwingTrail* CSwingTrailManager::FindTrail(I32 handle) const {
	return handle >= 0 && UI32(handle) < m_uiCapacity ? m_apTable[handle] : nullptr;
}

void CSwingTrailManager::SetTrailActive(I32 handle, bool bActive) {
	SSwingTrail* pTrail = FindTrail(handle);
	if (!pTrail || pTrail->m_bActive == bActive)
		return;
	pTrail->m_bActive = bActive;
	if (bActive)
		pTrail->m_iHead = pTrail->m_iWrite = pTrail->m_iFilled = 0;
}

void CSwingTrailManager::Update(Real dt) {
	m_bSampled = false;
	for (UI32 m = 0; m < m_aMaterials.GetCount(); ++m) {
		const TArray<I32>& handles = m_aMaterials[m]->GetHandles();
		for (UI32 i = 0; i < handles.GetCount(); ++i)
			if (SSwingTrail* pTrail = FindTrail(handles[i]))
				pTrail->Update(dt);
	}
}

void CSwingTrailManager::SampleAnchors() {
	if (m_bSampled)
		return;
	m_bSampled = true;
	for (UI32 m = 0; m < m_aMaterials.GetCount(); ++m) {
		const TArray<I32>& handles = m_aMaterials[m]->GetHandles();
		for (UI32 i = 0; i < handles.GetCount(); ++i) {
			SSwingTrail* pTrail = FindTrail(handles[i]);
			const CSwingEffect* pEffect = pTrail ? pTrail->m_Effect.Get() : nullptr;
			if (!pEffect || !pTrail->m_bActive)
				continue;
			pTrail->m_fFade = pEffect->m_fFadeOutTime;
			pTrail->SampleAnchors();
		}
	}
}

void CSwingTrailManager::Render(CSGCamera* pCamera, const SSGRenderContext& context) {
	for (UI32 m = 0; m < m_aMaterials.GetCount(); ++m)
		m_aMaterials[m]->Render(*this, pCamera, context);
}

} // namespace vorn
