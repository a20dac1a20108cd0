/*
 * Turns the recent positions of moving points into fading, textured ribbons. Each trail keeps a
 * ring of cross-sections: AddSample writes the newest, Update ages them and works out their
 * colour, size and texture coordinates, and BuildQuads smooths them into quads. The manager pools
 * the trail records behind integer handles. Update, SampleAnchors and Render reach a trail only
 * through the handle list of its material, so a trail whose effect found no material is neither
 * moved on nor drawn. Trails that share a material share one vertex buffer and one render call.
 */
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
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// SwingClamp(x, 0, 1) in the two compares the processor has an instruction
// for (a NaN still gives 0): the per-sample loops stay free of branches.
Real SwingAtLeastZero(Real x) { return x > 0.0f ? x : 0.0f; }
Real SwingAtMostOne(Real x) { return x < 1.0f ? x : 1.0f; }
// The lower clamp has to run first: SwingAtMostOne alone would turn a NaN into 1.
Real SwingUnitClamp(Real x) { return SwingAtMostOne(SwingAtLeastZero(x)); }

// The remainder taken into 0 .. n - 1 for a negative a too: the ring's
// "two before the write" wraps back past 0.
I32 SwingMod(I32 a, I32 n) {
	// The % operator takes the sign of its left side: write slot 1 less 2 in a ring of 20 gives
	// -1, which becomes 19. n must not be zero, so the callers below test the segment count first.
	const I32 r = a % n;
	return r < 0 ? r + n : r;
}

// Zero and negative input give 0, not infinity, so a time of zero in the data turns its product
// off.
Real SwingInverse(Real x) { return x > 0.0f ? 1.0f / x : 0.0f; }

// The cubic Hermite weights of a span's two inner cross-sections.
struct SHermite {
	Real t, p0, m0, p1, m1;
};
constexpr SHermite SwingHermiteAt(Real t) {
	// At t = 1/3 the weights are 20/27 and 7/27 for the two ends and 4/27 and -2/27 for their
	// tangents. The two end weights add up to 1.
	const Real t2 = t * t;
	const Real t3 = t2 * t;
	return {t, 2 * t3 - 3 * t2 + 1, t3 - 2 * t2 + t, -2 * t3 + 3 * t2, t3 - t2};
}
constexpr SHermite kSwingHermite[2] = {SwingHermiteAt(1.0f / 3.0f), SwingHermiteAt(2.0f / 3.0f)};

// Four floats worked side by side: a position (its fourth lane whatever
// follows it in its record, never used) or a colour. With SSE2 one
// instruction a step, else the same operations one lane at a time; either
// way each lane gets the same IEEE results.
#if defined(__SSE2__)
using SwingLanes = __m128;
SwingLanes SwingLoad(const Real* p) { return _mm_loadu_ps(p); }
SwingLanes SwingAdd(SwingLanes a, SwingLanes b) { return _mm_add_ps(a, b); }
SwingLanes SwingSub(SwingLanes a, SwingLanes b) { return _mm_sub_ps(a, b); }
SwingLanes SwingScale(SwingLanes a, Real k) { return _mm_mul_ps(a, _mm_set1_ps(k)); }
// Writes exactly twelve bytes, x and y together and then z, so the member after the vector is left
// alone.
void SwingStore3(Vec3f& v, SwingLanes p) {
	_mm_storel_pi(reinterpret_cast<__m64*>(&v.x), p);
	_mm_store_ss(&v.z, _mm_movehl_ps(p, p));
}
void SwingStore4(Color4& c, SwingLanes p) { _mm_storeu_ps(&c.a, p); }
// Writes the three position lanes and the colour after them.
void SwingStorePosition(SSwingVertex& v, SwingLanes p, UI32 colour) {
	// This store is four floats wide and runs past z, so the colour has to be written second.
	_mm_storeu_ps(&v.m_vPosition.x, p);
	v.m_uiColor = colour;
}
// Colour lanes alpha, red, green, blue packed to the bytes red, green, blue,
// alpha: clamped to 0 .. 1 with a NaN taken as 0 (max answers its second
// operand for a NaN), then truncated to a byte.
UI32 SwingPackLanes(SwingLanes argb) {
	const __m128 unit = _mm_min_ps(_mm_max_ps(argb, _mm_setzero_ps()), _mm_set1_ps(1.0f));
	const __m128i bytes = _mm_cvttps_epi32(_mm_mul_ps(unit, _mm_set1_ps(255.0f)));
	// Moves alpha from the first lane to the last. Alpha 0.5 with full red becomes 127 and 255,
	// packed as 0x7F0000FF.
	const __m128i rgba = _mm_shuffle_epi32(bytes, _MM_SHUFFLE(0, 3, 2, 1));
	// The lanes are already within 0 to 255, so the saturation of the two packing steps changes
	// nothing.
	const __m128i words = _mm_packs_epi32(rgba, rgba);
	return UI32(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#else
UI32 SwingPack(const Color4& c) {
	auto byte = [](Real x) { return UI32(SwingUnitClamp(x) * 255.0f); };
	return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

struct SwingLanes {
	Real v[4];
};
SwingLanes SwingLoad(const Real* p) { return {{p[0], p[1], p[2], p[3]}}; }
SwingLanes SwingAdd(SwingLanes a, SwingLanes b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}}; }
SwingLanes SwingSub(SwingLanes a, SwingLanes b) { return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}}; }
SwingLanes SwingScale(SwingLanes a, Real k) { return {{a.v[0] * k, a.v[1] * k, a.v[2] * k, a.v[3] * k}}; }
void SwingStore3(Vec3f& v, SwingLanes p) { v = Vec3f(p.v[0], p.v[1], p.v[2]); }
void SwingStore4(Color4& c, SwingLanes p) { c = Color4(p.v[0], p.v[1], p.v[2], p.v[3]); }
void SwingStorePosition(SSwingVertex& v, SwingLanes p, UI32 colour) {
	v.m_vPosition = Vec3f(p.v[0], p.v[1], p.v[2]);
	v.m_uiColor = colour;
}
UI32 SwingPackLanes(SwingLanes argb) { return SwingPack(Color4(argb.v[0], argb.v[1], argb.v[2], argb.v[3])); }
#endif
// Reads one float beyond z, so the vector must have at least four more readable bytes after it, as
// the sample's vectors do.
SwingLanes SwingLoad(const Vec3f& v) { return SwingLoad(&v.x); }
SwingLanes SwingLoad(const Color4& c) { return SwingLoad(&c.a); }

// Data that asks for more is clamped; said once a run.
void SwingWarnOnce(bool& bSaid, const char* what, const String& name, I32 value, I32 limit) {
	// Each setting has its own flag, so only the first effect that goes over a limit is named.
	if (bSaid)
		return;
	bSaid = true;
	DebugPrint("swing trails: %s %d of \"%s\" is more than %d; %d is used\n", what, value, name.GetText(), limit, limit);
}

// Follows the node's "plate_ref" to a draw plate and takes that plate's texture. A missing path,
// an unresolved node or a resource of another kind gives null, and the kind checks are what make
// the cast below valid.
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
	// The shader id is the four characters of the name copied as raw bytes; a name of any other
	// length falls back to "ALPa".
	if (shader.GetLength() == 4)
		std::memcpy(&m_uiShaderId, shader.GetText(), 4);
	else
		m_uiShaderId = FourCC("ALPa");
	m_Texture = SwingPlateTexture(node);
	m_iBlendMode = CShaderFactory::ParseBlendMode(node.GetString("blendmode", s_strBlendAdd).GetText());
	UI32 flags = RCF_NO_CULLING;
	// Without settings in the data a ribbon is tested against depth but does not write it, so it
	// does not hide what is drawn behind it later.
	if (!node.GetBool("bdepthwrite", false))
		flags |= RCF_NO_DEPTH_WRITE;
	if (!node.GetBool("bdepthtest", true))
		flags |= RCF_NO_DEPTH_TEST;
	// Opaque and replace overwrite the target, so they go without the blend flag.
	if (m_iBlendMode != kSwingBlendOpaque && m_iBlendMode != kSwingBlendReplace)
		flags |= RCF_BLEND;
	m_Call.m_uiFlags = flags;
	m_Call.m_uiBlendType = UI32(m_iBlendMode);
	// The ribbon carries its colours in its vertices.
	m_Call.m_iColorMode = 0;
	m_Batch.m_uiCapacity = QUAD_CAPACITY;
	m_VertexBuffer.Create(VERTEX_FORMAT, QUAD_CAPACITY * 4, PRIM_BUFFER, 6);
	// FillQuadIndices does not clamp, and its 16-bit indices limit QUAD_CAPACITY to 16384.
	FillQuadIndices(m_IndexBuffer, QUAD_CAPACITY);
}

CSwingDef::~CSwingDef() {
	if (m_Batch.m_pVertices)
		m_VertexBuffer.Unlock(0);
	m_VertexBuffer.Release();
	m_IndexBuffer.Release();
}

// Gathers the quads of every listed trail into the one buffer, then submits them together. The
// buffer has to be unlocked before the submit, and a trail that no longer fits is left out whole
// by BuildQuads.
void CSwingDef::Render(CSwingTrailManager& manager, CSGCamera* pCamera, const SSGRenderContext& context) {
	if (m_aHandles.GetCount() == 0)
		return;
	if (!m_Batch.m_pVertices) {
		m_Batch.m_uiQuads = 0;
		// A failed lock leaves the pointer null, so this frame draws nothing and the next one
		// tries again.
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
	// Anchor samples are taken in world space, so there is no object transform left to apply.
	m_Call.m_mObject = Matrix43::Identity();
	// The context is copied into the material so that the pointers taken from it below refer to a
	// member, not to the caller's object.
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
	// A strip needs two edges, so fewer than two points are raised to 2.
	m_iPointsPerSegment = points < 2 ? 2 : points;
	I32 history = node.GetI32("history", 20);
	if (history > MAX_HISTORY) {
		SwingWarnOnce(s_bHistorySaid, "history", m_strName, history, MAX_HISTORY);
		history = MAX_HISTORY;
	}
	// AddSample measures from the cross-section two before the write slot while the newest one
	// still moves, so the ring holds at least three.
	m_iHistory = history < 3 ? 3 : history;
	// Kept squared so that AddSample can compare without a square root: 0.1 is stored as 0.01. The
	// floor of 0.01 stops a zero in the data from committing a cross-section for the slightest
	// movement.
	const Real minDistance = std::fmax(node.GetReal("mindistance", 0.1f), 0.01f);
	m_fMinDistance2 = minDistance * minDistance;
	m_fLifetime = node.GetReal("lifetime", 1.0f);
	// A lifetime of 0 gives an inverse of 0, so age never lowers the alpha.
	m_fInvLifetime = SwingInverse(m_fLifetime);
	m_fFadeOutTime = node.GetReal("fadeouttime", 0.5f);
	// A fade-out time of 0 makes the fade factor 0, and Update then empties the ring.
	m_fInvFadeOutTime = SwingInverse(m_fFadeOutTime);
	const Real low = node.GetReal("fade_velocity_min", 0.0f);
	// The speed fade works on squared speed. With a minimum of 2 and a maximum of 5 it starts at 4
	// and spans 9, so alpha is full from a squared speed of 13.
	m_fLowSpeed2 = low * low;
	m_fInvLowSpeed2 = m_fLowSpeed2 != 0.0f ? 1.0f / m_fLowSpeed2 : 0.0f;
	const Real range = std::fmax(node.GetReal("fade_velocity_max", 0.0f) - low, 0.0f);
	m_fSpeedRange2 = range * range;
	// With no range the large factor makes a step of the ramp: just over 0.001 above the low end
	// is already full.
	m_fInvSpeedRange2 = m_fSpeedRange2 != 0.0f ? 1.0f / m_fSpeedRange2 : 999.0f;
	m_iScaleCenter = node.GetI32("scalecenter", 0);
	m_fScaleStart = node.GetReal("scale_start", 1.0f);
	m_fScaleEnd = node.GetReal("scale_end", 1.0f);
	m_cColor = node.GetColor4("color", Color4(1, 1, 1, 1));
	const String& material = node.GetString("material", s_strWeapon);
	// The first material of that name is taken. If none matches, m_Material keeps no material and
	// Attach stops early for trails of this effect.
	for (UI32 i = 0; i < materials.GetCount(); ++i)
		if (materials[i]->GetName() == material) {
			m_Material = materials[i].Get();
			break;
		}
	// Splits the list at commas and drops empty names, so "tip,,base" gives two. Blanks are not
	// trimmed: a space after a comma becomes part of the next name.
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
	// Without a box the texture rectangle keeps its initial values.
	if (spBox) {
		m_afTexRect[0] = spBox->m_fU;
		m_afTexRect[1] = spBox->m_fV;
		m_afTexRect[2] = spBox->m_fUWidth;
		m_afTexRect[3] = spBox->m_fVHeight;
	}
}

// ---- one trail ---------------------------------------------------------------------------

void SSwingTrail::ApplyFade(SSwingSample& s, Real scale) {
	// The cross-section shrinks or grows about its centre, so a scale of 0 draws all its points
	// together.
	s.m_vPosition = s.m_vCenter + s.m_vOffset * scale;
	s.m_cOutput = s.m_cColor;
	s.m_cOutput.a = s.m_cColor.a * s.m_fAlpha;
}

void SSwingTrail::ApplyFadeAdditive(SSwingSample& s, Real scale) {
	s.m_vPosition = s.m_vCenter + s.m_vOffset * scale;
	// Additive blending adds the colour itself, so red, green and blue are faded along with alpha.
	const Real k = s.m_fAlpha;
	s.m_cOutput = Color4(s.m_cColor.a * k, s.m_cColor.r * k, s.m_cColor.g * k, s.m_cColor.b * k);
}

void SSwingTrail::Reset() {
	// Must come before the handle is cleared, because Release looks the handle up in the
	// material's list.
	Release();
	m_iHandle = -1;
	m_iPointsPerSegment = 2;
	m_bActive = false;
	m_fFade = 0.0f;
	m_pfnColour = &ApplyFade;
}

// Slot of the i-th oldest cross-section. With head 5 in a full ring of 20, number 17 is slot 2.
// The filled count serves as the modulus because the head stays at 0 until the ring is full.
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
	// The list holds a handle once; a second entry would age and draw the trail twice a frame.
	if (handle != -1 && handles.Find(handle) == TArray<I32>::NOT_FOUND)
		handles.Add(handle);
	m_iPointsPerSegment = pEffect->m_iPointsPerSegment;
	for (I32 i = 0; i < m_iAnchors; ++i)
		m_aspAnchors[i].Release();
	m_iAnchors = 0;
	const UI32 names = pEffect->m_aAnchorNames.GetCount();
	if (names > 0) {
		// Names that are not found, or whose node has no spatial, are skipped and the later
		// anchors move up. Three names with one missing give a ribbon of two points.
		for (UI32 i = 0; i < names && i < UI32(CSwingEffect::MAX_POINTS); ++i) {
			CSGObject* pNode = pModel ? SG::Find(pModel, pEffect->m_aAnchorNames[i].GetText()) : nullptr;
			if (pNode && pNode->GetSpatial())
				m_aspAnchors[m_iAnchors++] = pNode;
		}
		// The anchors found override "numpointspersegment". If none was found this is 0, and
		// Update and AddSample do nothing for the trail.
		m_iPointsPerSegment = m_iAnchors;
	}
	m_iHead = m_iWrite = m_iFilled = 0;
	m_iPoints = m_iPointsPerSegment < 0 ? 0 : m_iPointsPerSegment;
	m_iHistory = pEffect->m_iHistory < 3 ? 3 : pEffect->m_iHistory;
	// One sample for each point of each cross-section, so both sizes must be final by now.
	m_aRing.reset(new SSwingSample[size_t(m_iHistory) * size_t(m_iPoints)]);
}

void SSwingTrail::Release() {
	// The material is reached through the effect, so the handle is taken off the list before
	// m_Effect is let go at the end.
	if (CSwingEffect* pEffect = m_Effect.Get())
		if (CSwingDef* pMaterial = pEffect->m_Material.Get()) {
			TArray<I32>& handles = pMaterial->GetHandles();
			const UI32 at = handles.Find(m_iHandle);
			if (at != TArray<I32>::NOT_FOUND) {
				// The last handle fills the gap, which is quick but changes the order in which the
				// material's trails are built.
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
	// Stays at 1 while SampleAnchors refills the fade. With a fade-out time of 0.5, a trail
	// switched off 0.1 ago has 0.4 left and f is 0.8.
	const Real f = m_fFade * pEffect->m_fInvFadeOutTime;
	// Written as a negation so that a NaN empties the ring too. A new trail starts with no fade,
	// so samples added before its fade is first set are dropped here.
	if (!(f > 0.0f)) {
		m_iHead = m_iWrite = m_iFilled = 0;
		return;
	}
	const I32 n = GetSegmentCount();
	if (m_iPoints < 1 || n < 1)
		return;
	// The colour rule is the trail's for its whole life: chosen once here
	// rather than called through the pointer for every sample.
	if (m_pfnColour == &ApplyFadeAdditive)
		UpdateSamples<&ApplyFadeAdditive>(*pEffect, n, f, dt);
	else if (m_pfnColour == &ApplyFade)
		UpdateSamples<&ApplyFade>(*pEffect, n, f, dt);
	else
		UpdateSamples<nullptr>(*pEffect, n, f, dt);
}

// The two known rules are written out in the loop; the nullptr instance calls m_pfnColour for each
// sample instead.
template <SSwingTrail::PFN_Colour Colour>
void SSwingTrail::UpdateSamples(const CSwingEffect& effect, I32 n, Real f, Real dt) {
	const Real* rect = effect.m_afTexRect;
	// Three points give steps of 0.5 across the texture; the floor of 1 avoids dividing by zero
	// for a single point.
	const Real vStep = 1.0f / Real(m_iPoints - 1 > 1 ? m_iPoints - 1 : 1);
	// The ring slots walked in order rather than each worked out anew. A
	// sample's speed reads the one before it after that one's age moved on.
	I32 segment = Segment(0);
	// The oldest cross-section is compared with itself, so its speed and alpha come out as 0 and
	// the ribbon's tail runs out to transparent.
	I32 previous = segment;
	for (I32 i = 0; i < n; ++i, previous = segment, segment = segment + 1 == m_iFilled ? 0 : segment + 1) {
		for (I32 j = 0; j < m_iPoints; ++j) {
			SSwingSample& s = At(segment, j);
			const SSwingSample& p = At(previous, j);
			const Vec3f d = s.m_vPosition - p.m_vPosition;
			// The small addition keeps the division finite when both samples have the same age.
			const Real dAge = std::fabs(p.m_fAge - s.m_fAge) + 0.0001f;
			const Real speed2 = d.Dot(d) / (dAge * dAge);
			// The clamps without branches: a NaN still becomes the low end,
			// and a speed past the top (or NaN after the scale) the top.
			const Real over = speed2 - effect.m_fLowSpeed2;
			const Real speed = SwingAtMostOne(SwingAtLeastZero(over) * effect.m_fInvSpeedRange2);
			// 1 for a new sample, 0 at the end of its lifetime: age 0.25 of 1 gives 0.75. It is
			// read before the age moves on, and it also drives the texture's u and the scale
			// below, which goes from the start value to the end value as life runs out.
			const Real life = 1.0f - SwingUnitClamp(s.m_fAge * effect.m_fInvLifetime);
			s.m_fAlpha = life * f * speed;
			s.m_fAge += dt;
			s.m_afUV[0] = rect[0] + rect[2] * life;
			s.m_afUV[1] = rect[1] + rect[3] * Real(j) * vStep;
			const Real scale = effect.m_fScaleEnd + (effect.m_fScaleStart - effect.m_fScaleEnd) * life;
			if constexpr (Colour == &ApplyFadeAdditive) {
				// ApplyFadeAdditive four lanes at a time.
				SwingStore3(s.m_vPosition, SwingAdd(SwingLoad(s.m_vCenter), SwingScale(SwingLoad(s.m_vOffset), scale)));
				SwingStore4(s.m_cOutput, SwingScale(SwingLoad(s.m_cColor), s.m_fAlpha));
			} else if constexpr (Colour == &ApplyFade) {
				SwingStore3(s.m_vPosition, SwingAdd(SwingLoad(s.m_vCenter), SwingScale(SwingLoad(s.m_vOffset), scale)));
				s.m_cOutput = s.m_cColor;
				s.m_cOutput.a = s.m_cColor.a * s.m_fAlpha;
			} else {
				m_pfnColour(s, scale);
			}
		}
	}
}

void SSwingTrail::SampleAnchors() {
	// Trails without named anchors have none here and get their points through AddSample instead.
	if (m_iAnchors < 1 || m_iAnchors != m_iPointsPerSegment)
		return;
	Vec3f points[CSwingEffect::MAX_POINTS];
	// Row 3 of a world matrix is its translation. Attach has already made sure that each anchor
	// has a spatial.
	for (I32 i = 0; i < m_iAnchors; ++i)
		points[i] = m_aspAnchors[i]->GetSpatial()->GetWorldMatrix().Row(3);
	// White leaves the colour to the effect's own tint.
	AddSample(points, m_iAnchors, Color4(1, 1, 1, 1));
}

// The newest cross-section follows the points on every call. A new slot is opened only when the
// points have moved far enough from the one before it; until then the newest slot is rewritten in
// place, so the ribbon stays joined to the moving object without filling the ring.
void SSwingTrail::AddSample(const Vec3f* pPoints, I32 count, const Color4& colour) {
	const CSwingEffect* pEffect = m_Effect.Get();
	if (!pEffect || !pPoints || count < 2 || !m_aRing || m_iPoints < 1)
		return;
	if (count > m_iPoints)
		count = m_iPoints;
	bool bCommit = GetSegmentCount() < 2;
	if (!bCommit) {
		// The write slot less 1 is the cross-section still moving, less 2 the last one that is
		// fixed.
		const I32 last = SwingMod(m_iWrite - 2, m_iFilled);
		bCommit = true;
		// Every point has to pass the distance. With a minimum of 0.1, one point moved by 0.5 and
		// another by 0.05 do not commit.
		for (I32 i = 0; i < count && bCommit; ++i) {
			const Vec3f d = pPoints[i] - At(last, i).m_vPosition;
			bCommit = d.Dot(d) > pEffect->m_fMinDistance2;
		}
	}
	I32 segment;
	if (bCommit) {
		segment = m_iWrite;
		const Color4& tint = pEffect->m_cColor;
		// Colour and age are set only on a commit, so a cross-section that is merely moved keeps
		// ageing.
		for (I32 i = 0; i < count; ++i) {
			SSwingSample& s = At(segment, i);
			s.m_cColor = Color4(colour.a * tint.a, colour.r * tint.r, colour.g * tint.g, colour.b * tint.b);
			s.m_fLife = 1.0f;
			s.m_fAge = 0.0f;
			s.m_fAlpha = 1.0f;
		}
		// Once the ring is full the slot to be written next is also the oldest. With a history of
		// 20 the 20th commit wraps the write slot to 0 and the head is 0; the 21st overwrites slot
		// 0 and moves the head to 1.
		m_iWrite = (m_iWrite + 1) % m_iHistory;
		m_iFilled = m_iFilled + 1 < m_iHistory ? m_iFilled + 1 : m_iHistory;
		if (m_iFilled == m_iHistory)
			m_iHead = m_iWrite;
	} else {
		segment = SwingMod(m_iWrite - 1, m_iFilled);
	}
	const Real* rect = pEffect->m_afTexRect;
	// The index comes from the data, so it is held within the points given.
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
		// Replaces the plain position stored above with the scaled one. A fresh sample has life 1,
		// which makes the scale exactly the start value.
		m_pfnColour(s, pEffect->m_fScaleEnd + (pEffect->m_fScaleStart - pEffect->m_fScaleEnd) * s.m_fLife);
	}
}

// Appends the ribbon to the batch, three quads along each span for each pair of neighbouring
// points. It writes all of the ribbon or nothing.
void SSwingTrail::BuildQuads(SSwingBatch& batch) const {
	const I32 n = GetSegmentCount();
	if (n < 2 || !batch.m_pVertices || m_iPoints < 2 || !m_aRing)
		return;
	// Twenty cross-sections of two points need 19 x 1 x 3 = 57 quads.
	const UI32 needed = UI32(n - 1) * UI32(m_iPoints - 1) * 3u;
	// The first comparison keeps the unsigned subtraction in the second from wrapping.
	if (batch.m_uiQuads > batch.m_uiCapacity || needed > batch.m_uiCapacity - batch.m_uiQuads)
		return;
	SSwingVertex* pOut = batch.m_pVertices + size_t(batch.m_uiQuads) * 4;
	batch.m_uiQuads += needed;
	// The ring slots in order, resolved once: every span reads four of them.
	I32 slots[CSwingEffect::MAX_HISTORY];
	// The fixed array is large enough because the effect's constructor holds the history to
	// MAX_HISTORY.
	for (I32 i = 0, slot = Segment(0); i < n; ++i) {
		slots[i] = slot;
		if (++slot == m_iFilled)
			slot = 0;
	}
	const I32 points = m_iPoints;
	// A span's end tangent is the next span's start tangent: each sample's
	// is worked out once. The ends of a span are its samples themselves, so
	// only the two inner cross-sections lie on the curve.
	SwingLanes tangents[CSwingEffect::MAX_POINTS];
	// Half the step in plus half the step out. Positions 0, 1 and 4 give tangents 0.5, 2 and 1.5:
	// at either end the missing neighbour is the sample itself and adds nothing.
	auto Tangent = [&](I32 k, I32 point) {
		const SwingLanes p = SwingLoad(At(slots[k], point).m_vPosition);
		const SwingLanes before = SwingLoad(At(slots[k > 0 ? k - 1 : 0], point).m_vPosition);
		const SwingLanes after = SwingLoad(At(slots[k + 1 < n ? k + 1 : n - 1], point).m_vPosition);
		return SwingAdd(SwingScale(SwingSub(p, before), 0.5f), SwingScale(SwingSub(after, p), 0.5f));
	};
	for (I32 j = 0; j < points; ++j)
		tangents[j] = Tangent(0, j);
	// The cross-sections of every point at t = 0, 1/3, 2/3 and 1, each span
	// writing all of them (made once: its vertices construct to zero).
	SSwingVertex cut[CSwingEffect::MAX_POINTS][4];
	for (I32 k = 0; k + 1 < n; ++k) {
		for (I32 j = 0; j < points; ++j) {
			const SSwingSample& s0 = At(slots[k], j);
			const SSwingSample& s1 = At(slots[k + 1], j);
			const SwingLanes p0 = SwingLoad(s0.m_vPosition);
			const SwingLanes p1 = SwingLoad(s1.m_vPosition);
			const SwingLanes c0 = SwingLoad(s0.m_cOutput);
			const SwingLanes dc = SwingSub(SwingLoad(s1.m_cOutput), c0);
			// The stored tangent must be read before it is replaced with the one for the end of
			// this span.
			const SwingLanes m0 = tangents[j];
			const SwingLanes m1 = Tangent(k + 1, j);
			tangents[j] = m1;
			// Colour and texture coordinates run straight between the samples; only the position
			// follows the curve.
			const Real du = s1.m_afUV[0] - s0.m_afUV[0];
			const Real dv = s1.m_afUV[1] - s0.m_afUV[1];
			SSwingVertex* pCut = cut[j];
			SwingStorePosition(pCut[0], p0, SwingPackLanes(c0));
			pCut[0].m_fU = s0.m_afUV[0];
			pCut[0].m_fV = s0.m_afUV[1];
			for (I32 c = 1; c < 3; ++c) {
				const SHermite& h = kSwingHermite[c - 1];
				SSwingVertex& v = pCut[c];
				const SwingLanes at = SwingAdd(
					SwingAdd(SwingAdd(SwingScale(p0, h.p0), SwingScale(m0, h.m0)), SwingScale(p1, h.p1)), SwingScale(m1, h.m1));
				SwingStorePosition(v, at, SwingPackLanes(SwingAdd(c0, SwingScale(dc, h.t))));
				v.m_fU = s0.m_afUV[0] + du * h.t;
				v.m_fV = s0.m_afUV[1] + dv * h.t;
			}
			SwingStorePosition(pCut[3], p1, SwingPackLanes(SwingAdd(c0, dc)));
			pCut[3].m_fU = s0.m_afUV[0] + du;
			pCut[3].m_fV = s0.m_afUV[1] + dv;
		}
		// The corners go round the quad, two on one cross-section and two back on the next, as the
		// 0, 1, 2, 0, 2, 3 indices expect.
		for (I32 j = 0; j + 1 < points; ++j)
			for (I32 c = 0; c < 3; ++c) {
				*pOut++ = cut[j][c];
				*pOut++ = cut[j + 1][c];
				*pOut++ = cut[j + 1][c + 1];
				*pOut++ = cut[j][c + 1];
			}
	}
}

// ---- the manager -------------------------------------------------------------------------

CSwingTrailManager::~CSwingTrailManager() { Clear(); }

// Releasing the trails takes their handles off the materials' lists. Materials and effects
// themselves stay loaded, so handles are void after this but definitions are not.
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
		// Runs backwards so that the first record ends up at the head of the free list.
		for (UI32 i = m_uiCapacity; i-- > 0;) {
			m_apTable[i] = nullptr;
			m_aRecords[i].m_pNextFree = m_pFree;
			m_pFree = &m_aRecords[i];
		}
	}
	const DBRef root = definitions.IsValid() ? definitions : CEngineGameApp::GetDBRef("/swingtrails");
	const DBRef materials = root.FindChild("swingmaterials");
	// A name already loaded is kept, so a second Init does not replace its definition.
	for (I32 i = 0; i < materials.GetChildCount(); ++i) {
		const DBRef node = materials.GetChild(i);
		if (!FindMaterial(node.GetName()))
			m_aMaterials.Add(MakeRef<CSwingDef>(node));
	}
	// Effects look their material up while they are constructed, so the materials have to be
	// complete first.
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

// Takes the lowest free handle, so one given back by RemoveTrail can soon name another trail and
// callers must forget it. Returns -1, with nothing taken, for an unknown effect or a full table.
// The trail starts switched off.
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

// The ribbon is gone at once; SetTrailActive with false lets it fade out instead.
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

// Null for a free slot and for a handle out of range. Before Init the capacity of 0 keeps the
// missing table from being read.
SSwingTrail* CSwingTrailManager::FindTrail(I32 handle) {
	return handle >= 0 && UI32(handle) < m_uiCapacity ? m_apTable[handle] : nullptr;
}

const SSwingTrail* CSwingTrailManager::FindTrail(I32 handle) const {
	return handle >= 0 && UI32(handle) < m_uiCapacity ? m_apTable[handle] : nullptr;
}

void CSwingTrailManager::SetTrailActive(I32 handle, bool bActive) {
	SSwingTrail* pTrail = FindTrail(handle);
	// Switching on a trail that is already on must not reach the reset below, which would cut its
	// ribbon short.
	if (!pTrail || pTrail->m_bActive == bActive)
		return;
	pTrail->m_bActive = bActive;
	// Starts from an empty ring so that the new ribbon is not joined to what is left of the last
	// one.
	if (bActive)
		pTrail->m_iHead = pTrail->m_iWrite = pTrail->m_iFilled = 0;
}

void CSwingTrailManager::Update(Real dt) {
	// Lets SampleAnchors run once more; further calls before the next Update return at once.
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
			// Refilled at each sampling, so the fade-out starts from its full time when the trail
			// is switched off.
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
