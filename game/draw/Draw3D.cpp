// The game's 3D plane batcher: planes, the projection of every corner onto
// the current plane, the camera's pass and its render call, dashed lines.

#include "game/draw/Draw3D.h"

#include "engine/render/Render.h"
#include "engine/render/shader/ShaderFactory.h"
#include "engine/scene/SGCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(CDraw3D, CDraw2D);

namespace {

// Everything the 2D culling tests lies inside this while 3D drawing is open.
constexpr float kOpenView = 20000.0f;

// Depth comparisons of the device's table.
constexpr UI32 kDepthLess = 1;
constexpr UI32 kDepthGreater = 4;

} // namespace

CDraw3D::CDraw3D(UI32 uiQuads) : CDraw2D(uiQuads, true), m_uiCallFlags(RCF_BLEND | RCF_NO_DEPTH_TEST | RCF_NO_DEPTH_WRITE | RCF_NO_CULLING) {
	m_Call.m_pVertexBuffer = &m_VertexBuffer;
	m_Call.m_pIndexBuffer = &m_IndexBuffer;
	m_Call.m_uiBlendType = 1;
	m_Call.m_iColorMode = 0;
	m_Call.m_uiFlags = m_uiCallFlags;
	for (UI32 i = 0; i < PLANE_COUNT; ++i) {
		m_aPlaneU[i] = Vec3f(1.0f, 0.0f, 0.0f);
		m_aPlaneV[i] = Vec3f(0.0f, 1.0f, 0.0f);
	}
}

CDraw3D::~CDraw3D() {
	m_Call = SRenderCall();
	m_spCamera.Release();
}

// ---- planes -----------------------------------------------------------------------

void CDraw3D::SetPlane(UI32 uiIndex) {
	if (uiIndex < PLANE_COUNT)
		m_uiPlane = uiIndex;
}

void CDraw3D::SetPresetPlane(UI32 uiIndex, const Vec3f& u, const Vec3f& v, const Vec2f& size) {
	if (uiIndex >= PLANE_COUNT)
		return;
	m_aPlaneU[uiIndex] = u * -size.x;
	m_aPlaneV[uiIndex] = v * -size.y;
}

void CDraw3D::SetCustomPlane(const Vec3f& u, const Vec3f& v, const Vec2f& size) {
	m_aPlaneU[CUSTOM_PLANE] = u * -size.x;
	m_aPlaneV[CUSTOM_PLANE] = v * -size.y;
	m_uiPlane = CUSTOM_PLANE;
}

void CDraw3D::SetScaledPlane(UI32 uiIndex, const Vec2f& size) {
	if (uiIndex >= PLANE_COUNT)
		return;
	SetCustomPlane(m_aPlaneU[uiIndex], m_aPlaneV[uiIndex], size);
}

void CDraw3D::SetPlaneScale(UI32 uiIndex, float s) {
	if (uiIndex >= PLANE_COUNT)
		return;
	if (std::fabs(s - 1.0f) < 0.0001f) {
		m_uiPlane = uiIndex;
		return;
	}
	m_aPlaneU[CUSTOM_PLANE] = m_aPlaneU[uiIndex] * s;
	m_aPlaneV[CUSTOM_PLANE] = m_aPlaneV[uiIndex] * s;
	m_uiPlane = CUSTOM_PLANE;
}

void CDraw3D::SetDepthMode(bool bDepthTest, bool bDepthWrite, bool bGreater) {
	m_uiCallFlags = bDepthTest ? m_uiCallFlags & ~UI32(RCF_NO_DEPTH_TEST) : m_uiCallFlags | RCF_NO_DEPTH_TEST;
	m_uiCallFlags = bDepthWrite ? m_uiCallFlags & ~UI32(RCF_NO_DEPTH_WRITE) : m_uiCallFlags | RCF_NO_DEPTH_WRITE;
	m_Call.m_uiFlags = m_uiCallFlags;
	m_bGreaterDepth = bGreater;
}

// ---- the 3D pass ----------------------------------------------------------------------

void CDraw3D::Begin3D(CSGCamera* pCamera) {
	if (!pCamera)
		return;
	if (pCamera != m_spCamera.Get())
		m_spCamera = pCamera;
	if (m_bOpen)
		return;
	m_bOpen = true;
	// Numbered across batchers: a batcher made where another was freed
	// does not take up its numbers.
	static UI32 s_uiPasses = 0;
	m_uiPass = ++s_uiPasses;
	m_bFlushWhenFull = true;
	DrawBegin("Draw3D", "Begin3D", __LINE__);
	const I32 half = I32(kOpenView / 2), full = I32(kOpenView);
	m_Viewport = RectI(-half, -half, full, full);
	m_ScreenRect = Rect(-kOpenView / 2, -kOpenView / 2, kOpenView, kOpenView);
	SetPixelSnap(false);
}

void CDraw3D::End3D() {
	if (!m_bOpen)
		return;
	m_bOpen = false;
	if (m_spCamera)
		m_spCamera->Apply();
	m_bFlushWhenFull = true;
	// Bit 0 keeps the camera's matrices on the device for the batches.
	DrawEnd("Draw3D", "End3D", __LINE__, UsesOwnMatrices() ? 0 : 1);
	m_spCamera.Release();
	SetWindowView(false);
	SetPixelSnap(true);
}

TSmartPtr<CSGCamera> CDraw3D::GetCamera() const { return m_spCamera; }

bool CDraw3D::FlushToDevice(bool bKeepMatrices) {
	if (m_spCamera)
		m_spCamera->Apply();
	SubmitBatches(bKeepMatrices ? 1 : 0);
	return true;
}

// ---- vertices ----------------------------------------------------------------------

void CDraw3D::EmitVertex(const SDrawVertex* pQuad) {
	if (!MakeQuadRoom())
		return;
	for (int i = 0; i < 4; ++i) {
		SDrawVertex c = pQuad[i];
		if (m_pfnVertexCallback)
			m_pfnVertexCallback(&c, m_pVertexCallbackUser);
		WriteVertex(OnPlane(c.x, c.y), c.uiColor, c.u, c.v, c.s, c.t, c.w);
	}
	++m_uiQuadsWritten;
}

bool CDraw3D::WritePlainCorners(const float* xs, const float* ys, const float* us, const float* vs, const UI32* c) {
	// Everything is read before the first store: a store through a float
	// pointer may, as far as the compiler knows, write the plane, the origin
	// or the corners, and each vertex would read them all again. The sums
	// are OnPlane's, in its order, so the bytes are the same.
	const Vec3f o = m_Origin, pu = m_aPlaneU[m_uiPlane], pv = m_aPlaneV[m_uiPlane];
	const float ox = m_Offset.x, oy = m_Offset.y, w = m_fSaturation;
	float x[4], y[4], u[4], v[4];
	UI32 colour[4];
	for (int i = 0; i < 4; ++i) {
		x[i] = xs[i] + ox;
		y[i] = ys[i] + oy;
		u[i] = us[i];
		v[i] = vs[i];
		colour[i] = c[i];
	}
	float* p = reinterpret_cast<float*>(m_pWritePointer + size_t(m_uiVerticesWritten) * VERTEX_SIZE);
	for (int i = 0; i < 4; ++i, p += VERTEX_SIZE / sizeof(float))
		StoreVertex(p, (o.x + pu.x * x[i]) + pv.x * y[i], (o.y + pu.y * x[i]) + pv.y * y[i],
					(o.z + pu.z * x[i]) + pv.z * y[i], colour[i], u[i], v[i], 0.0f, 0.0f, w);
	m_uiVerticesWritten += 4;
	++m_uiQuadsWritten;
	return true;
}

int CDraw3D::PlacementKey(UI32* pOut) const {
	const Vec3f& u = m_aPlaneU[m_uiPlane];
	const Vec3f& v = m_aPlaneV[m_uiPlane];
	const float values[11] = {m_Origin.x, m_Origin.y, m_Origin.z, m_Offset.x, m_Offset.y, u.x, u.y, u.z, v.x, v.y, v.z};
	static_assert(sizeof(values) / sizeof(values[0]) <= PLACEMENT_WORDS);
	std::memcpy(pOut, values, sizeof(values));
	return int(sizeof(values) / sizeof(values[0]));
}

Rect CDraw3D::MapToView(const Rect& rect) {
	if (!m_bOpen || !m_spCamera)
		return rect;
	const Vec3f& u = m_aPlaneU[m_uiPlane];
	const Vec3f& v = m_aPlaneV[m_uiPlane];
	float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
	const float xs[2] = {rect.x, rect.x + rect.w}, ys[2] = {rect.y, rect.y + rect.h};
	for (int i = 0; i < 4; ++i) {
		float out[2];
		const float qx = xs[i & 1] + m_Offset.x, qy = ys[i >> 1] + m_Offset.y;
		m_spCamera->ProjectToScreen(out, m_Origin + u * qx + v * qy);
		x0 = i == 0 ? out[0] : std::min(x0, out[0]);
		x1 = i == 0 ? out[0] : std::max(x1, out[0]);
		y0 = i == 0 ? out[1] : std::min(y0, out[1]);
		y1 = i == 0 ? out[1] : std::max(y1, out[1]);
	}
	return Rect(x0, y0, x1 - x0, y1 - y0);
}

void CDraw3D::AddVertex3DUV2(const Vec3f& pos, UI32 uiColor, float u, float v, float u2, float v2) {
	// Single vertices cannot flush (a quad would be split across buffers):
	// past the end of the locked buffer they are refused.
	if (!m_pWritePointer || m_uiVerticesWritten >= m_uiVertexCount)
		return;
	WriteVertex(pos, uiColor, u, v, u2, v2, m_fSaturation);
}

// ---- submission ---------------------------------------------------------------------

void CDraw3D::SubmitDrawCall(const SDrawBatch& batch) {
	if (batch.m_uiIndexCount == 0)
		return;
	CRender* pDevice = CRender::Get();
	if (!pDevice)
		return;
	m_Call.m_apTextures[0] = batch.m_spTexture.Get();
	for (int i = 0; i < 3; ++i)
		m_Call.m_apTextures[i + 1] = batch.m_aspExtra[i].Get();
	switch (batch.m_ucBlendMode) {
	case BLEND_ADD:
		m_Call.m_uiBlendType = 3;
		m_Call.m_iColorMode = 0;
		break;
	case BLEND_REPLACE:
		// Additive vertex colour.
		m_Call.m_uiBlendType = 3;
		m_Call.m_iColorMode = 1;
		break;
	default:
		m_Call.m_uiBlendType = 1;
		m_Call.m_iColorMode = 0;
		break;
	}
	pDevice->SetDepthFunc(m_bGreaterDepth ? kDepthGreater : kDepthLess);
	// The shader adds its own flags; the call starts from the depth mode's
	// every time so they do not pile up.
	m_Call.m_uiFlags = m_uiCallFlags;
	m_Call.SetShader(CShaderFactory::GetShaderByID(batch.m_aspExtra[0] ? SHADER : SHADER_ONE_LAYER), nullptr);
	// A batch carries no scissor rectangle: 3D batches are never clipped.
	pDevice->DisableScissor();
	pDevice->SubmitCall(m_Call, batch.m_uiFirstIndex, batch.m_uiIndexCount, 5, 1);
	pDevice->SetDepthFunc(kDepthLess);
	// Drawn at once: the call keeps no texture beyond its batch.
	for (CTexture*& pTexture : m_Call.m_apTextures)
		pTexture = nullptr;
}

// ---- dashed lines ------------------------------------------------------------------

float CDraw3D::DrawDashedLine(const Vec3f& from, const Vec3f& to, float fWidth, float fDash, float fGap,
							  float fStartMargin, float fEndMargin) {
	const float dx = to.x - from.x, dz = to.z - from.z;
	const float d = dx * dx + dz * dz;
	if (!(d > 0.0001f))
		return 0.0f;
	const float inv = FastInvSqrt(d);
	const float length = d * inv;
	const float ux = dx * inv, uz = dz * inv;
	const UI32 uiSavedAlign = m_uiAlign;
	m_uiAlign = ALIGN_VCENTER;
	m_Origin = from;
	m_aPlaneU[CUSTOM_PLANE] = Vec3f(ux, 0.0f, uz);
	m_aPlaneV[CUSTOM_PLANE] = Vec3f(-uz, 0.0f, ux);
	m_uiPlane = CUSTOM_PLANE;
	const float step = fDash + fGap;
	float s = fStartMargin;
	for (float remaining = length - fEndMargin - fStartMargin; remaining > 0.0f; remaining -= step, s += step) {
		FillRectAA(Rect(s, 0.0f, std::min(remaining, fDash), fWidth));
		// A pattern that does not advance would never end.
		if (!(step > 0.0f))
			break;
	}
	m_uiAlign = uiSavedAlign;
	return length;
}

} // namespace vorn
