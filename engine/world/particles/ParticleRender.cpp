// Drawing the particles: the visible ones become quads in the shared vertex
// buffer, grouped by material and back to front within each, and each
// material draws its range in one indexed call.
#include "engine/core/math/FastMath.h"
#include "engine/render/Render.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/SGCamera.h"
#include "engine/world/particles/ParticleManager.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

constexpr Real RENDER_TINY = 1e-4f;
// A particle this far outside a side plane is surely off screen, whatever
// its size.
constexpr Real SIDE_MARGIN = 5.0f;

Vec3f Normalised(const Vec3f& v) {
	const Real length = v.Length();
	return length > 0.0f ? v * (1.0f / length) : v;
}

} // namespace

void CParticleManager::UpdateEmitterBases(const Matrix43& camera) {
	const Vec3f right = camera.Row(0), up = camera.Row(1), forward = camera.Row(2), eye = camera.Row(3);
	for (CParticleEmitter* e = m_Emitters.GetFirst(); e; e = e->GetNext()) {
		if ((e->m_uiFlags & (CParticleEmitter::PARENT_HIDDEN | CParticleEmitter::CULLED)) && e->m_uiLive == 0)
			continue;
		const CParticleEmitter& t = e->Template();
		if (t.m_uiFlags & CParticleEmitter::SPARK) {
			const Vec3f d = (e->GetEmissionPoint() - eye) * 0.01f;
			Vec3f v = e->m_vParentVelocity * e->m_fParentVelScale;
			const Real length = v.Length();
			v = length > RENDER_TINY ? v * (0.2f / length + 0.1f) : up;
			e->m_vBasisRight = v;
			const Vec3f side = d.Cross(v);
			e->m_vBasisUp = side.Length() > RENDER_TINY ? Normalised(side) : right;
		} else if (t.m_uiFlags & CParticleEmitter::ROTATION_FROM_VELOCITY) {
			Vec3f m = (t.m_vMinVelocity + t.m_vMaxVelocity) * 0.5f;
			if (!(t.m_uiFlags & CParticleEmitter::WORLD))
				m = e->GetMatrix().TransformVector(m);
			m += e->m_vParentVelocity * e->m_fParentVelScale;
			e->m_vBasisUp = m.Length() > RENDER_TINY ? Normalised(m) : up;
			const Vec3f side = e->m_vBasisUp.Cross(forward);
			e->m_vBasisRight = side.Length() > RENDER_TINY ? Normalised(side) : side;
		} else if (t.m_uiFlags & CParticleEmitter::ALIGN_UP) {
			e->m_vBasisRight = e->GetMatrix().Row(2);
			e->m_vBasisUp = e->GetMatrix().Row(0);
		} else {
			e->m_vBasisRight = right;
			e->m_vBasisUp = up;
		}
	}
}

void CParticleManager::BuildVertices() {
	CSGCamera* pCamera = m_Camera.Get();
	if (!pCamera)
		return;
	UI32 running = 0;
	for (TSmartPtr<CParticleMaterial>& spMaterial : m_aMaterials) {
		spMaterial->m_uiWritten = 0;
		if (const UI32 n = spMaterial->m_uiLive) {
			spMaterial->m_uiIndexStart = running * 6;
			spMaterial->m_uiVertexCursor = running * 4;
			running += n;
		}
	}
	// The view matrix brings the camera's world transform and frustum up
	// to date.
	pCamera->BuildViewMatrix();
	const Matrix43 camera = pCamera->GetWorldMatrix();
	UpdateEmitterBases(camera);
	const Vec3f eye = camera.Row(3), forward = camera.Row(2);
	const Real nearDepth = pCamera->GetNear(), farDepth = pCamera->GetFar();
	const SFrustum& frustum = pCamera->GetFrustum();

	m_aVisible.RemoveAll();
	for (UI32 i = 0; i < m_uiLive; ++i) {
		SParticle& p = m_aParticles[i];
		if (!p.m_pMaterial)
			continue;
		const CParticleEmitter* e = p.m_Emitter.Get();
		const bool bWorld = (p.m_uiFlags & CParticleEmitter::WORLD) != 0;
		if (!e) {
			if (!bWorld)
				continue;
		} else if ((e->m_uiFlags & (CParticleEmitter::PARENT_HIDDEN | CParticleEmitter::CULLED)) && e->m_uiLive == 0) {
			continue;
		}
		Vec3f position = p.m_vPosition;
		if (!bWorld)
			position = (p.m_uiFlags & 0x20) ? position + e->GetMatrix().Row(3) : e->GetMatrix().TransformPoint(position);
		const Real depth = (position - eye).Dot(forward);
		// Written so that a depth that is no number is culled too.
		if (!(depth >= nearDepth && depth <= farDepth))
			continue;
		bool bOutside = false;
		for (UI32 k = 2; k < 6 && !bOutside; ++k)
			bOutside = frustum.m_aPlanes[k].Distance(position) < -SIDE_MARGIN;
		if (bOutside)
			continue;
		m_aVisible.Add(SVisible{&p, position, depth});
	}
	std::sort(m_aVisible.begin(), m_aVisible.end(),
		[](const SVisible& a, const SVisible& b) { return a.m_fDepth > b.m_fDepth; });

	if (m_aVisible.GetCount() == 0 || m_VertexBuffer.m_uiCount == 0)
		return;
	SVertex* pVertices = static_cast<SVertex*>(m_VertexBuffer.Lock(0, 4 * m_uiLive));
	if (!pVertices)
		return;
	for (const SVisible& entry : m_aVisible)
		WriteQuad(entry, camera, pVertices);
	m_VertexBuffer.Unlock(4 * m_uiLive);
}

void CParticleManager::WriteQuad(const SVisible& entry, const Matrix43& camera, SVertex* pVertices) {
	const SParticle& p = *entry.m_pParticle;
	CParticleMaterial* pMaterial = p.m_pMaterial;
	// A material writes no more quads than its range holds, whatever its
	// counts were made to say.
	if (pMaterial->m_uiWritten >= pMaterial->m_uiLive || pMaterial->m_uiVertexCursor + 4 > 4 * m_uiLive)
		return;
	const Real L = p.m_fLife, T = p.m_fLifeTime;
	Real scale = 1.0f;
	if (p.m_fScaleUpTime > RENDER_TINY && L > T - p.m_fScaleUpTime)
		scale = 1.0f - (L - (T - p.m_fScaleUpTime)) / p.m_fScaleUpTime;
	else if (p.m_fScaleDownTime > RENDER_TINY && L < p.m_fScaleDownTime)
		scale = 1.0f - (p.m_fScaleDownTime - L) / p.m_fScaleDownTime;
	const Real W = p.m_fWidth * scale + p.m_fBaseWidth;
	const Real H = p.m_fHeight * scale + p.m_fBaseHeight;

	UI32 alpha = p.m_uiColor >> 24;
	const Real a = Real(alpha) / 255.0f;
	auto toByte = [](Real x) { return x > 0.0f ? (x >= 1.0f ? 255u : UI32(I32(x * 255.0f))) : 0u; };
	if (p.m_fFadeInTime > RENDER_TINY && L > T - p.m_fFadeInTime)
		alpha = toByte(a * (1.0f - (L - (T - p.m_fFadeInTime)) / p.m_fFadeInTime));
	else if (p.m_fFadeOutTime > RENDER_TINY && L < p.m_fFadeOutTime)
		alpha = toByte(a * (1.0f - (p.m_fFadeOutTime - L) / p.m_fFadeOutTime));
	UI32 red = (p.m_uiColor >> 16) & 0xFF, green = (p.m_uiColor >> 8) & 0xFF, blue = p.m_uiColor & 0xFF;
	if (pMaterial->GetBlendKind() == 4) {
		red = red * alpha / 255;
		green = green * alpha / 255;
		blue = blue * alpha / 255;
	}
	// Particles keep their colour as ARGB, but the device reads a vertex's
	// colour as four bytes red, green, blue, alpha in memory.
	const UI32 color = (alpha << 24) | (blue << 16) | (green << 8) | red;

	const CParticleEmitter* e = p.m_Emitter.Get();
	const Vec3f camRight = camera.Row(0), camUp = camera.Row(1), F = camera.Row(2), eye = camera.Row(3);
	Vec3f R = e ? e->m_vBasisRight : camRight;
	Vec3f U = e ? e->m_vBasisUp : camUp;
	if (p.m_uiFlags & CParticleEmitter::ALIGN_UP_WORLD) {
		R = Vec3f(1.0f, 0.0f, 0.0f);
		U = Vec3f(0.0f, 0.0f, 1.0f);
	}
	R = R * W;
	U = U * H;
	const Vec3f P = entry.m_vPosition;
	Vec3f corner[4], normal[4];
	bool bOwnNormals = false;
	auto square = [&](const Vec3f& r, const Vec3f& u) {
		corner[0] = P + u - r;
		corner[1] = P + u + r;
		corner[2] = P - u - r;
		corner[3] = P - u + r;
	};
	if (p.m_uiFlags & CParticleEmitter::SPARK) {
		if (e)
			R += (e->m_vParentVelocity * e->m_fParentVelScale - p.m_vVelocity) * 0.1f;
		else
			R += p.m_vVelocity * -0.1f;
		corner[0] = P + U - R;
		corner[1] = P + U;
		corner[2] = P - U - R;
		corner[3] = P - U;
	} else if (p.m_uiFlags & CParticleEmitter::SPARK2) {
		// The streak turns with the particle's motion across the screen.
		Real c = p.m_vVelocity.Dot(camRight), s = p.m_vVelocity.Dot(camUp);
		const Real length = std::sqrt(c * c + s * s);
		if (length < RENDER_TINY) {
			c = 1.0f;
			s = 0.0f;
		} else {
			c /= length;
			s /= length;
		}
		corner[0] = P - camRight * (H * s) + camUp * (H * c);
		corner[1] = P + camRight * (W * c - H * s) + camUp * (H * c + W * s);
		corner[2] = P + camRight * (H * s) - camUp * (H * c);
		corner[3] = P + camRight * (W * c + H * s) + camUp * (W * s - H * c);
	} else if (p.m_uiFlags & CParticleEmitter::TRAIL) {
		Vec3f v;
		if (p.m_uiFlags & CParticleEmitter::ALIGN_UP_WORLD) {
			v = Vec3f(0.0f, 1.0f, 0.0f);
		} else {
			v = P - eye;
			v = v.LengthSq() > RENDER_TINY * RENDER_TINY ? Normalised(v) : Vec3f(1.0f, 0.0f, 0.0f);
		}
		const Vec3f anchor = p.m_vAnchor + (P - p.m_vPosition);
		const Vec3f s = P - anchor;
		const Vec3f side = s.Cross(v);
		const Real side2 = side.LengthSq();
		if (side2 <= RENDER_TINY) {
			square(R, U);
		} else {
			const Vec3f D = s * (H * FastInvSqrt(s.LengthSq()));
			const Vec3f S = side * (W * FastInvSqrt(side2));
			corner[0] = P + D - S;
			corner[1] = P + D + S;
			corner[2] = anchor - S - D;
			corner[3] = anchor + S - D;
			if (!(p.m_uiFlags & CParticleEmitter::FLAT)) {
				const Vec3f lift(0.0f, 1.0f, 0.0f);
				normal[0] = Normalised(D - S + lift);
				normal[1] = Normalised(D + S + lift);
				normal[2] = Normalised(-S - D + lift);
				normal[3] = Normalised(S - D + lift);
				bOwnNormals = true;
			}
		}
	} else {
		if (p.m_fAngle != 0.0f) {
			const Real ca = GetCos(p.m_fAngle), sa = GetSin(p.m_fAngle);
			const Vec3f r = R * ca + U * sa;
			U = U * ca - R * sa;
			R = r;
		}
		square(R, U);
		if (!(p.m_uiFlags & CParticleEmitter::FLAT)) {
			for (UI32 k = 0; k < 4; ++k)
				normal[k] = (p.m_uiFlags & CParticleEmitter::NORMAL_UP)
								? Normalised(corner[k] - P + Vec3f(0.0f, 1.0f, 0.0f))
								: Normalised(corner[k] - P - F);
			bOwnNormals = true;
		}
	}
	if (!bOwnNormals)
		for (Vec3f& n : normal)
			n = -F;

	SVertex* v = pVertices + pMaterial->m_uiVertexCursor;
	const Real u[4] = {p.m_afUV[0], p.m_afUV[2], p.m_afUV[0], p.m_afUV[2]};
	const Real w[4] = {p.m_afUV[1], p.m_afUV[1], p.m_afUV[3], p.m_afUV[3]};
	for (UI32 k = 0; k < 4; ++k) {
		v[k].m_vPosition = corner[k];
		v[k].m_vNormal = normal[k];
		v[k].m_uiColor = color;
		v[k].m_fU = u[k];
		v[k].m_fV = w[k];
	}
	pMaterial->m_uiVertexCursor += 4;
	++pMaterial->m_uiWritten;
}

UI32 CParticleManager::DrawMaterials(const SSGRenderContext* pContext) {
	const SSGRenderContext defaultContext;
	const SSGRenderContext* pUsed = pContext ? pContext : &defaultContext;
	CRender* pRender = CRender::Get();
	UI32 drawn = 0;
	for (TSmartPtr<CParticleMaterial>& spMaterial : m_aMaterials) {
		if (spMaterial->m_uiWritten == 0)
			continue;
		// A context mask of 0 draws every layer.
		if (pUsed->m_uiLayerMask && !(spMaterial->GetLayerMask() & pUsed->m_uiLayerMask))
			continue;
		SRenderCall call = spMaterial->GetCall();
		call.SetShader(spMaterial->GetShader(), pUsed);
		if (pRender)
			pRender->SubmitCall(call, spMaterial->m_uiIndexStart, spMaterial->m_uiWritten * 6, PRIM_BUFFER, 1);
		drawn += spMaterial->m_uiWritten;
	}
	return drawn;
}

UI32 CParticleManager::Render(const SSGRenderContext* pContext) {
	BuildVertices();
	return DrawMaterials(pContext);
}

} // namespace vorn
