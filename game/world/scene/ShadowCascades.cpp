/*
 * Renders the scene from a light camera once per depth slice of the viewer's frustum and stores
 * the results in the environment. RenderShadowCascades drives the work: ShadowCascadeSplit picks
 * the depth and blend, ComputeShadowCascades turns them into slices bounded by spheres, and the
 * loop fits the light camera to each sphere. The slices last for one call, while the target, light
 * camera, spheres and matrices stay in the environment. The layer mask and the override shader are
 * shared state, changed for the pass and put back at its end.
 */
#include "game/world/scene/ShadowCascades.h"

#include "engine/core/containers/Array.h"
#include "engine/render/Render.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/shader/ShaderFactory.h"
#include "engine/scene/SGCamera.h"
#include "engine/world/World.h"
#include "game/world/env/WorldEnv.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

constexpr UI32 kShadowMaxCascades = 4;
constexpr I32 kShadowMaxSize = 1024;
constexpr int kShadowDepthShader = 13;
constexpr UI32 kShadowPassMask = 2;
// Start value for an inverted box, so the first point grown into it sets both its minimum and its
// maximum.
constexpr Real kShadowEmptyBox = 3.4028235e38f;

Vec3f ShadowNormalised(const Vec3f& v) {
	const Real len = v.Length();
	// A zero vector comes back unchanged instead of dividing by zero; CircumSphere relies on this
	// for points in a line.
	return len > 0.0f ? v * (1.0f / len) : v;
}

void ShadowGrow(Vec3f& vMin, Vec3f& vMax, const Vec3f& p) {
	vMin = Vec3f(std::min(vMin.x, p.x), std::min(vMin.y, p.y), std::min(vMin.z, p.z));
	vMax = Vec3f(std::max(vMax.x, p.x), std::max(vMax.y, p.y), std::max(vMax.z, p.z));
}

// Keeps the sphere's centre on whole texels along the light's axes, so the
// shadow edges do not crawl as the camera moves. A step that is not above
// 0 (a sphere of no size) leaves the centre: the remainder would be NaN.
Vec3f ShadowSnap(const Vec3f& centre, const Vec3f& a, const Vec3f& b, Real step) {
	if (!(step > 0.0f) || !std::isfinite(step))
		return centre;
	return centre - a * std::fmod(centre.Dot(a), step) - b * std::fmod(centre.Dot(b), step);
}

} // namespace

bool CircumSphere(Vec3f& centre, Real& radius, const Vec3f& a, const Vec3f& b, const Vec3f& c) {
	const Vec3f u = b - a, v = c - a;
	const Vec3f n = ShadowNormalised(u.Cross(v));
	// The in-plane perpendiculars of u and v: the bisectors' directions.
	const Vec3f pu = n.Cross(u), pv = n.Cross(v);
	// With n of length 1 these are the squared lengths of u and v; for points in a line n is zero
	// and so are both.
	if (pu.LengthSq() <= 0.0001f || pv.LengthSq() <= 0.0001f)
		return false;
	// m_u + s pu = m_v + t pv, solved in the plane spanned by u and v:
	// (m_u + s pu - a) . v = |v|^2 / 2.
	const Vec3f mu = a + u * 0.5f;
	const Real denom = pu.Dot(v);
	if (std::fabs(denom) <= 1e-12f)
		return false;
	// For a = (0,0,0), b = (2,0,0), c = (0,2,0): pu = (0,2,0), denom = 4 and s = 0.5, so the
	// centre is (1,1,0).
	const Real s = (v.LengthSq() * 0.5f - (mu - a).Dot(v)) / denom;
	centre = mu + pu * s;
	radius = (c - centre).Length();
	return std::isfinite(radius) && std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z);
}

// An early return leaves the slices as they were; a default slice has radius 0, which ends the
// loop in RenderShadowCascades.
void ComputeShadowCascades(CSGCamera* pCamera, SShadowCascade* pSlices, UI32 count, Real farDistance, Real blend) {
	if (!pCamera || !pSlices)
		return;
	const UI32 n = std::min(count, kShadowMaxCascades);
	if (n == 0)
		return;
	TArray<Vec3f> corners;
	pCamera->GetFrustumCorners(corners, farDistance);
	if (corners.GetCount() < 8)
		return;
	Vec3f edges[4];
	for (int k = 0; k < 4; ++k)
		edges[k] = ShadowNormalised(corners[k + 4] - corners[k]);
	// Kept above 0 because it divides the far distance and is the base of the logarithmic split.
	const Real nearDistance = std::max(pCamera->GetNear(), 0.001f);
	Real splits[kShadowMaxCascades + 1];
	splits[0] = nearDistance;
	for (UI32 i = 1; i <= n; ++i) {
		const Real f = Real(i) / Real(n);
		const Real even = nearDistance + (farDistance - nearDistance) * f;
		const Real logarithmic = nearDistance * std::pow(farDistance / nearDistance, f);
		// For near 1, far 100, two slices and blend 0.5, the middle split is 50.5 even and 10
		// logarithmic, giving 30.25.
		splits[i] = even + (logarithmic - even) * blend;
	}
	for (UI32 j = 0; j < n; ++j) {
		SShadowCascade& slice = pSlices[j];
		slice.m_fNear = splits[j];
		slice.m_fFar = splits[j + 1];
		slice.m_vMin = Vec3f(kShadowEmptyBox, kShadowEmptyBox, kShadowEmptyBox);
		slice.m_vMax = Vec3f(-kShadowEmptyBox, -kShadowEmptyBox, -kShadowEmptyBox);
		for (int k = 0; k < 4; ++k) {
			ShadowGrow(slice.m_vMin, slice.m_vMax, corners[k] + edges[k] * slice.m_fNear);
			ShadowGrow(slice.m_vMin, slice.m_vMax, corners[k] + edges[k] * slice.m_fFar);
		}
		const Vec3f a = corners[0] + edges[0] * slice.m_fNear;
		const Vec3f b = corners[0] + edges[0] * slice.m_fFar;
		const Vec3f c = corners[2] + edges[2] * slice.m_fFar;
		// When the three points give no usable sphere, the one around the slice's box replaces
		// whatever was written to the centre and radius.
		if (!CircumSphere(slice.m_vCentre, slice.m_fRadius, a, b, c)) {
			slice.m_vCentre = (slice.m_vMin + slice.m_vMax) * 0.5f;
			slice.m_fRadius = ((slice.m_vMax - slice.m_vMin) * 0.5f).Length();
		}
	}
}

SShadowSplit ShadowCascadeSplit(Real cameraNear, Real cameraFar, Real shadowDistance) {
	SShadowSplit split;
	const Real d = std::min(cameraFar, shadowDistance);
	split.m_fDepth = std::max(d - cameraNear, 0.0f);
	const Real g = std::min(d, 200.0f);
	// The blend is 0.5 up to a distance of 200 and nears 0.75 beyond it: near 1 and distance 600
	// give t = 399 / 400.
	const Real t = std::max(split.m_fDepth - g, 0.0f) / std::max(d - g, 1.0f);
	split.m_fBlend = 0.5f + 0.25f * std::clamp(t, 0.0f, 1.0f);
	return split;
}

// The up vector must not be parallel to the light, or the cross product that gives the map's axes
// would vanish.
Vec3f ShadowLightUp(const Vec3f& light) { return std::fabs(light.y) > 0.8f ? Vec3f(1.0f, 0.0f, 0.0f) : Vec3f(0.0f, 1.0f, 0.0f); }

void RenderShadowCascades(CWorld& world, CASWorldEnv& env, CSGCamera* pCamera, Real shadowDistance) {
	if (!pCamera)
		return;
	const SShadowSplit split = ShadowCascadeSplit(pCamera->GetNear(), pCamera->GetFar(), shadowDistance);
	// A quality class of 0 or less gives no cascades: the target is still cleared, but the spheres
	// and matrices keep their earlier values.
	const UI32 n = env.m_iQualityClass > 0 ? std::min(UI32(env.m_iQualityClass), kShadowMaxCascades) : 0;
	SShadowCascade slices[kShadowMaxCascades];
	ComputeShadowCascades(pCamera, slices, n, split.m_fDepth, split.m_fBlend);

	if (!env.m_spLightCamera)
		env.m_spLightCamera = MakeRef<CSGCamera>();
	CRender* pRender = CRender::Get();
	const I32 size = std::min(env.m_iSizeValue, kShadowMaxSize);
	if (!pRender || size <= 0)
		return;
	IRenderTarget* pTarget = env.m_spShadowTarget;
	if (!pTarget || pTarget->GetWidth() != UI32(size)) {
		SRenderTargetDesc desc;
		desc.m_iType = 3;
		desc.m_uiFlags = 0x18;
		desc.m_iWidth = size;
		desc.m_iHeight = size;
		desc.m_iSampleCount = 1;
		desc.m_iColorAttachments = 1;
		env.m_spShadowTarget = pRender->CreateRenderTarget(desc);
	}
	if (!env.m_spShadowTarget)
		return;

	// Calls queued earlier are drawn before the target and the shader change under them.
	pRender->DrawQueuedCalls(0, RENDER_QUEUED_ALL);
	pRender->SetClearColor(Color4(0.0f, 0.0f, 0.0f, 0.0f));
	pRender->SetRenderTarget(env.m_spShadowTarget.Get(), RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
	CShaderFactory* pFactory = CShaderFactory::Get();
	CShader* pPrevious = pRender->SetOverrideShader(pFactory ? pFactory->GetShader(kShadowDepthShader) : nullptr);

	if (env.m_vLightDirection.LengthSq() < 0.001f)
		env.m_vLightDirection = Vec3f(0.0f, 0.70693004f, 0.70693004f);
	const Vec3f light = env.m_vLightDirection;
	const Vec3f up = ShadowLightUp(light);

	SSGRenderContext& context = world.GetRenderContext();
	const UI32 uiSavedMask = context.m_uiLayerMask;
	context.m_uiLayerMask = kShadowPassMask;
	const I32 half = size / 2;
	const Real flipY = pRender->IsRenderTargetFlippedY() ? 1.0f : -1.0f;
	TMatrix44<float> bias = TMatrix44<float>::Identity();
	bias(1, 1) = flipY;
	CSGCamera* pLight = env.m_spLightCamera;
	UI32 rendered = 0;
	for (UI32 j = 0; j < n; ++j) {
		const Real r = slices[j].m_fRadius;
		// A slice of no size draws nothing; its slots are filled as for a
		// missing cascade.
		if (!(r > 0.0f) || !std::isfinite(r))
			break;
		// Bit 0 of the index picks the column and bit 1 the row: at size 1024, cascade 2 starts at
		// (0, 512).
		pRender->SetViewport((j & 1) ? half : 0, (j & 2) ? half : 0, half, half);
		const Vec3f a = ShadowNormalised(light.Cross(up));
		const Vec3f b = ShadowNormalised(a.Cross(light));
		// The step is one texel in world units: radius 10 over 512 texels gives about 0.039.
		const Vec3f centre = ShadowSnap(slices[j].m_vCentre, a, b, 2.0f * r / Real(half));
		// With a light of length 1 and r = 10, the camera stands 30 away and the sphere spans
		// depths 20 to 40. The range from 1 to 20 takes in casters between the light and the
		// sphere.
		pLight->LookAt(centre + light * (3.0f * r), centre, up);
		pLight->SetOrthographic(2.0f * r, 2.0f * r, 1.0f, 4.0f * r);
		pLight->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
		pLight->Apply();
		pLight->UpdateProjection();
		env.m_aafCascadeSpheres[j][0] = centre.x;
		env.m_aafCascadeSpheres[j][1] = centre.y;
		env.m_aafCascadeSpheres[j][2] = centre.z;
		env.m_aafCascadeSpheres[j][3] = r * r;
		const TMatrix44<float> view = TMatrix44<float>::FromMatrix43(pLight->BuildViewMatrix());
		// The projection is read back from the renderer, so the light camera has to be applied
		// first.
		env.m_amCascade[j] = view * pRender->GetProjectionMatrix() * bias;
		world.RenderScene(pLight, true);
		++rendered;
	}
	// Unused slots repeat the last rendered cascade: after two cascades, slots 2 and 3 equal slot
	// 1.
	if (rendered > 0)
		for (UI32 j = rendered; j < kShadowMaxCascades; ++j) {
			for (int k = 0; k < 4; ++k)
				env.m_aafCascadeSpheres[j][k] = env.m_aafCascadeSpheres[rendered - 1][k];
			env.m_amCascade[j] = env.m_amCascade[rendered - 1];
		}
	// The casters still queued must be drawn while the depth shader is in force, so this comes
	// before it is put back.
	pRender->DrawQueuedCalls(0, RENDER_QUEUED_ALL);
	pRender->DrawLateCalls(0);
	context.m_uiLayerMask = uiSavedMask;
	pRender->SetOverrideShader(pPrevious);
}

} // namespace vorn
