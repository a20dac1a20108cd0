// CGameLights over the finished scene: the frame's glowing beams as two
// quads each through the emissive program, and the lens flares of the lights
// in clip space with their light's screen point and depth.
#include "game/world/objects/GameLights.h"

#include "engine/core/math/FastMath.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/Platform.h"
#include "engine/render/shader/ShaderFactory.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/GameWorld.h"

#include <cmath>

namespace vorn {

namespace {

// The game's programs, their letters in memory order: aPLA and ALEF.
constexpr int kOverlayBeamShader = 0x414C5061;
constexpr int kOverlayFlareShader = 0x46454C41;
// Additive; blended without depth or alpha writes, both faces; the flares
// also ignore the depth buffer (their program fades them by depth itself).
constexpr UI32 kOverlayAdditive = 2;
constexpr UI32 kOverlayBeamFlags = 0x12A0;
constexpr UI32 kOverlayFlareFlags = 0x12E0;
constexpr Real kOverlayEmissive = 1.5f;
constexpr Real kOverlayEpsilon = 0.0001f;
// The flare's size at a 1080-pixel view.
constexpr Real kOverlayFlareSize = 85.0f;

// Negated so that a NaN, which fails the test, gives 0 too.
Real OverlayClamp01(Real v) { return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Red is the lowest byte and alpha the highest; fractions are cut off, so 0.5 becomes 127 and
// opaque red 0xFF0000FF.
UI32 OverlayPack(const Color4& c) {
	const auto byte = [](Real v) { return UI32(OverlayClamp01(v) * 255.0f); };
	return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

// v normalised, or the fallback when shorter than 0.01.
Vec3f OverlayNormalised(const Vec3f& v, const Vec3f& fallback) {
	const Real sq = v.LengthSq();
	if (!(sq >= 0.0001f) || !std::isfinite(sq))
		return fallback;
	return v * FastInvSqrt(sq);
}

CTexture* OverlayBoxTexture(const SGenbox* pBox) {
	CRefObject* pTexture = pBox && pBox->m_pPlate ? pBox->m_pPlate->GetTexture() : nullptr;
	return pTexture && IsKindOf(pTexture, &CTexture::s_ClassDesc) ? static_cast<CTexture*>(pTexture) : nullptr;
}

void OverlayCallState(SRenderCall& call, UI32 uiFlags) {
	call.m_apTextures[0] = OverlayBoxTexture(LIGHTBLOB_ADD);
	call.m_uiBlendType = kOverlayAdditive;
	call.m_uiFlags = uiFlags;
	call.m_uiRenderPriority = 0;
	// Each corner carries its colour.
	call.m_iColorMode = 0;
}

// Nearly every child of the set is a light: its own class is asked first.
db::CDBGameLight* OverlayLight(CDBNode* pNode) {
	if (!pNode)
		return nullptr;
	return pNode->GetClassDesc() == &db::CDBGameLight::s_ClassDesc || IsKindOf(pNode, &db::CDBGameLight::s_ClassDesc)
		? static_cast<db::CDBGameLight*>(pNode)
		: nullptr;
}

// Color4 takes alpha first, here and in DrawFlare's mixes.
Color4 OverlayScale(const Color4& c, Real k) { return Color4(c.a * k, c.r * k, c.g * k, c.b * k); }

} // namespace

void CGameLights::Render3D(CSGCamera* pCamera, CDrawBase* pDraw) {
	if (m_pWorld) {
		DrawBeams(pCamera);
		DrawFlares(pCamera, pDraw);
	}
	// Emptied even without a world: a beam lasts one call and must be added again for each frame.
	m_aDynamic.RemoveAll();
}

void CGameLights::DrawBeams(CSGCamera* pCamera) {
	if (!m_Beams.Lock())
		return;
	OverlayCallState(m_Beams.GetCall(), kOverlayBeamFlags);
	const SGenbox* pBox = LIGHTBLOB_ADD;
	const Real u = pBox ? pBox->m_fU : 0.0f, v = pBox ? pBox->m_fV : 0.0f;
	const Real w = pBox ? pBox->m_fUWidth : 1.0f, h = pBox ? pBox->m_fVHeight : 1.0f;
	Vec3f eye, axisX(1, 0, 0), axisY(0, 1, 0);
	if (pCamera) {
		const Matrix43& m = pCamera->GetWorldTransform();
		axisX = m.Row(0);
		axisY = m.Row(1);
		eye = m.Row(3);
	}
	const Vec3f up(0, 1, 0);
	// Each beam needs two quads, which this test makes sure of before AddQuad is called twice;
	// beams beyond the room left are not drawn.
	for (UI32 i = 0; i < m_aDynamic.GetCount() && m_Beams.GetFreeQuads() >= 2; ++i) {
		const SDynamicLight& beam = m_aDynamic[i];
		const Vec3f S = beam.m_vStart, E = beam.m_vEnd, span = E - S;
		Vec3f D = OverlayNormalised(span, up);
		const Vec3f V = OverlayNormalised(S - eye, up);
		// Perpendicular to the beam and to the line of sight, so the quads turn towards the eye;
		// looking along the beam leaves no such direction and up is used.
		Vec3f side = OverlayNormalised(V.Cross(D), up);
		// A beam shorter than 0.01 has no direction and is laid along the camera's axes: with both
		// widths 1 it becomes a 2 by 2 square facing the camera.
		if (!(span.LengthSq() >= 0.0001f)) {
			D = axisX;
			side = axisY;
		}
		const Vec3f split = S + span * beam.m_fSplit;
		const Real w0 = beam.m_fStartWidth, w1 = beam.m_fEndWidth;
		const UI32 c0 = OverlayPack(beam.m_colStart), c1 = OverlayPack(beam.m_colEnd);
		CQuadMesh::SVertex* q1 = m_Beams.AddQuad();
		CQuadMesh::SVertex* q2 = m_Beams.AddQuad();
		// From one width behind the start to the split, with the first half of the texture; the
		// second quad goes on to one width past the end. Widths count from the middle line, so the
		// beam is twice as wide.
		q1[0] = {S - D * w0 - side * w0, c0, u, v};
		q1[1] = {split - side * w0, c0, u + w * 0.5f, v};
		q1[2] = {split + side * w0, c0, u + w * 0.5f, v + h};
		q1[3] = {S - D * w0 + side * w0, c0, u, v + h};
		// Sharing the corners at the split leaves no gap, and the colour changes from c0 to c1
		// within the second quad alone.
		q2[0] = q1[1];
		q2[1] = {E + D * w1 - side * w1, c1, u + w, v};
		q2[2] = {E + D * w1 + side * w1, c1, u + w, v + h};
		q2[3] = q1[2];
	}
	m_Beams.Unlock();
	SSGRenderContext& context = m_Beams.GetContext();
	context = m_pWorld->GetRenderContext();
	// The beams glow through the set's own record, linked to the world's.
	CRefObject* pOwn = context.m_pEnvironment;
	CASInstanceEnv* pOwnEnv = dynamic_cast<CASInstanceEnv*>(pOwn);
	m_spShading->m_WorldEnv = pOwnEnv ? pOwnEnv->m_WorldEnv.Get() : nullptr;
	m_spShading->m_vGlow = Vec3f(kOverlayEmissive, kOverlayEmissive, kOverlayEmissive);
	context.m_pEnvironment = m_spShading;
	m_Beams.Draw(CShaderFactory::Get()->GetShader(kOverlayBeamShader), 1);
	context.m_pEnvironment = pOwn;
}

void CGameLights::DrawFlares(CSGCamera* pCamera, CDrawBase* pDraw) {
	m_Flares.Lock();
	OverlayCallState(m_Flares.GetCall(), kOverlayFlareFlags);
	if (pCamera) {
		// A point's view depth: along the camera's view axis, in front < 0.
		const Matrix43& view = pCamera->BuildViewMatrix();
		// A point's view z is its dot product with this axis plus the offset, the only component
		// DrawFlare needs.
		m_vDepthAxis = Vec3f(view.Row(0).z, view.Row(1).z, view.Row(2).z);
		m_fDepthOffset = view.Row(3).z;
		const CASWorldEnv* pEnv = m_pWorld->GetEnv();
		m_fDepthScale = pEnv ? pEnv->m_fDepthScale : 1.0f;
		// The platform's view, read once for every flare of the frame.
		const CPlatform* pPlatform = CPlatform::Get();
		m_vFlareView = pPlatform ? Vec2f(Real(pPlatform->GetViewWidth()), Real(pPlatform->GetViewHeight())) : Vec2f(0, 0);
		// Flares come from the set's child nodes and from two lists of weak references, where
		// lights that are gone are skipped.
		CDBNode* pLights = m_Lights.GetNode();
		for (UI32 i = 0; pLights && i < pLights->GetChildCount(); ++i)
			if (db::CDBGameLight* pLight = OverlayLight(pLights->GetChild(i)))
				DrawFlare(*pLight, *pCamera, pDraw);
		for (TArray<TWeakRef<db::CDBGameLight>>* pList : {&m_aRegistered, &m_aFrame})
			for (UI32 i = 0; i < pList->GetCount(); ++i)
				if (db::CDBGameLight* pLight = (*pList)[i].Get())
					DrawFlare(*pLight, *pCamera, pDraw);
	}
	FlushFlares();
}

void CGameLights::FlushFlares() {
	if (!m_pWorld)
		return;
	m_Flares.Flush(m_pWorld->GetRenderContext(), CShaderFactory::Get()->GetShader(kOverlayFlareShader), 1);
}

void CGameLights::DrawFlare(const db::CDBGameLight& light, CSGCamera& camera, CDrawBase* pDraw) {
	if (!(light.m_fFlare >= kOverlayEpsilon) || !light.IsOn())
		return;
	// A gives the size, S the brightness: a channel's signal dims S alone, so the flare keeps its
	// size while it flickers.
	Real A = light.m_fFlare * light.m_fIntensity;
	Real S = A;
	// Unlike the light map, the default channels leave the flare alone.
	if (light.m_iChannel >= 1 && light.m_iChannel <= 255 && m_pWorld)
		S *= m_pWorld->GetSignal(light.m_iChannel);
	if (!(S >= kOverlayEpsilon))
		return;
	const Vec3f P = light.m_vPosition;
	if (!std::isfinite(P.x) || !std::isfinite(P.y) || !std::isfinite(P.z))
		return;
	if (m_pWorld && !m_pWorld->IsRevealed(P.x, P.y, P.z, 0.1f))
		return;
	const Vec3f eye = camera.GetWorldPosition();
	const Vec3f toLight = P - eye;
	const Real sq = toLight.LengthSq();
	const Real d = sq <= kOverlayEpsilon ? 0.0f : sq * FastInvSqrt(sq);
	if (d > camera.GetFar())
		return;
	const Vec3f& spot = light.GetDirection();
	if (spot.LengthSq() > kOverlayEpsilon) {
		const Vec3f up(0, 1, 0);
		const Vec3f a = OverlayNormalised(Vec3f(spot.x, 0, spot.z), up);
		const Vec3f b = OverlayNormalised(Vec3f(toLight.x, 0, toLight.z), up);
		// The cosine, seen from above, between the light's direction and the way to the eye; 0
		// when it points away or straight up or down. S becomes S cubed times f to the sixth: S =
		// 1 at 60 degrees gives f = 0.5, k = 0.25 and S = 0.0156, while the size halves.
		const Real f = OverlayClamp01(-a.Dot(b));
		const Real k = S * f * f;
		S = k * k * k;
		A *= f;
		if (!(S >= kOverlayEpsilon))
			return;
	}
	float screen[2];
	if (!camera.ProjectToScreen(screen, P))
		return;
	const RectI view = pDraw ? pDraw->GetViewport() : RectI(0, 0, I32(m_vFlareView.x), I32(m_vFlareView.y));
	const Real F = Real(view.h) / 1080.0f;
	const Real r = kOverlayFlareSize * F * A;
	// r is the quad's full side, so a square that still touches the view passes this test.
	if (screen[0] + r < Real(view.x) || screen[0] - r > Real(view.x + view.w) || screen[1] + r < Real(view.y) ||
		screen[1] - r > Real(view.y + view.h))
		return;
	// Distance ahead less half a unit, as view z is negative in front: a light at z = -10 gets 9.5
	// times the scale.
	const Real depth = (-0.5f - (P.Dot(m_vDepthAxis) + m_fDepthOffset)) * m_fDepthScale;
	const Color4 c = OverlayScale(light.m_colColor, 0.7f * S);
	// Each channel moves towards S by a quarter of S, so bright flares turn paler: at S = 1, 0.7
	// becomes 0.775 and 0 becomes 0.25.
	const Real t = 0.25f * S;
	const Color4 C(c.a + (S - c.a) * t, c.r + (S - c.r) * t, c.g + (S - c.g) * t, c.b + (S - c.b) * t);
	const Vec2f centre(screen[0], screen[1]);
	BuildFlareQuad(m_vFlareView, centre, Vec2f(r, r), C, LIGHTBLOB_ADD, depth);
	// Above half brightness a wide, low streak joins in, growing from nothing. At S = 1 and 70
	// units away in a 1080-pixel view, s is 1 and k 0.5: 500 by 25 pixels. Nearer than 50 units it
	// stops shrinking.
	const Real s = 2.0f * (S - 0.5f);
	if (s > 0.0f) {
		const Color4 white(C.a + (1.0f - C.a) * 0.5f, C.r + (1.0f - C.r) * 0.5f, C.g + (1.0f - C.g) * 0.5f,
			C.b + (1.0f - C.b) * 0.5f);
		const Real k = s * ((d > 50.0f ? d : 50.0f) / 70.0f) * s * F * 0.5f;
		BuildFlareQuad(m_vFlareView, centre, Vec2f(1000.0f * k, 50.0f * k), OverlayScale(white, s * s), LIGHTBLOB_ADD, depth);
	}
}

void CGameLights::BuildFlareQuad(const Vec2f& centre, const Vec2f& size, const Color4& color, const SGenbox* pBox, Real depth) {
	CPlatform* pPlatform = CPlatform::Get();
	const Vec2f view = pPlatform ? Vec2f(Real(pPlatform->GetViewWidth()), Real(pPlatform->GetViewHeight())) : Vec2f(0, 0);
	BuildFlareQuad(view, centre, size, color, pBox, depth);
}

void CGameLights::BuildFlareQuad(
	const Vec2f& view, const Vec2f& centre, const Vec2f& size, const Color4& color, const SGenbox* pBox, Real depth) {
	const Real W = view.x, H = view.y;
	// Before the view exists its size is 0: no quad rather than endless ones.
	if (!(W >= 1.0f) || !(H >= 1.0f))
		return;
	CLightQuadBatch::SVertex* q = m_Flares.AddQuad();
	if (!q)
		return;
	// Pixels count down from the top left, clip space up from the middle: in a 1920 by 1080 view
	// (0, 0) becomes (-1, 1) and (960, 540) becomes (0, 0).
	const Vec2f c(2.0f * centre.x / W - 1.0f, 1.0f - 2.0f * centre.y / H);
	// Clip space is 2 wide, so size / W on each side makes the quad size pixels across in all.
	const Vec2f half(size.x / W, size.y / H);
	const Real u = pBox ? pBox->m_fU : 0.0f, v = pBox ? pBox->m_fV : 0.0f;
	const Real w = pBox ? pBox->m_fUWidth : 1.0f, h = pBox ? pBox->m_fVHeight : 1.0f;
	const Vec2f corner[4] = {{c.x - half.x, c.y - half.y}, {c.x + half.x, c.y - half.y}, {c.x + half.x, c.y + half.y},
		{c.x - half.x, c.y + half.y}};
	// The texture lies turned by a quarter: u grows up the quad and v grows from right to left.
	const Real uv[4][2] = {{u, v + h}, {u, v}, {u + w, v}, {u + w, v + h}};
	// All corners carry the same light point, scaled to 0..1 with y upwards, and the same depth,
	// so neither varies across the quad.
	const UI32 packed = OverlayPack(color);
	for (UI32 k = 0; k < 4; ++k)
		q[k] = {Vec3f(corner[k].x, corner[k].y, 0.0f), {c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f}, depth, packed, uv[k][0],
			uv[k][1]};
}

} // namespace vorn
