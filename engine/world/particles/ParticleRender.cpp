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
#include <cstring>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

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

#if defined(__SSE2__)
// A plain quad straight into its four vertices: the corners P + u - r,
// P + u + r, P - u - r and P - u + r and, unless flat, their normals
// Normalised(corner - P + add), every corner a lane of one SSE operation.
// Each lane rounds exactly as the scalar form (a sign times one is exact,
// and adding a negated value is taking it away); most of a quad's cost was
// its four roots and divisions, here one of each.
void WriteBillboard(CParticleManager::SVertex* v, const Vec3f& P, const Vec3f& r, const Vec3f& u, bool bFlat,
	const Vec3f& add, const Vec3f& flatNormal, UI32 color, const Real uv[4]) {
	const __m128 uSign = _mm_setr_ps(1.0f, 1.0f, -1.0f, -1.0f);
	const __m128 rSign = _mm_setr_ps(-1.0f, 1.0f, -1.0f, 1.0f);
	const auto corners = [&](Real p, Real uc, Real rc) {
		return _mm_add_ps(_mm_add_ps(_mm_set1_ps(p), _mm_mul_ps(uSign, _mm_set1_ps(uc))), _mm_mul_ps(rSign, _mm_set1_ps(rc)));
	};
	const __m128 x = corners(P.x, u.x, r.x), y = corners(P.y, u.y, r.y), z = corners(P.z, u.z, r.z);
	__m128 p0 = x, p1 = y, p2 = z, p3 = _mm_setzero_ps();
	_MM_TRANSPOSE4_PS(p0, p1, p2, p3);
	__m128 n0, n1, n2, n3;
	if (bFlat) {
		n0 = n1 = n2 = n3 = _mm_setr_ps(flatNormal.x, flatNormal.y, flatNormal.z, 0.0f);
	} else {
		const __m128 dx = _mm_add_ps(_mm_sub_ps(x, _mm_set1_ps(P.x)), _mm_set1_ps(add.x));
		const __m128 dy = _mm_add_ps(_mm_sub_ps(y, _mm_set1_ps(P.y)), _mm_set1_ps(add.y));
		const __m128 dz = _mm_add_ps(_mm_sub_ps(z, _mm_set1_ps(P.z)), _mm_set1_ps(add.z));
		const __m128 zero = _mm_setzero_ps();
		const __m128 lengthSq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
		// No root for a length that is not above zero (or no number): it counts as 0.
		const __m128 length = _mm_and_ps(_mm_sqrt_ps(lengthSq), _mm_cmpgt_ps(lengthSq, zero));
		const __m128 scaled = _mm_cmpgt_ps(length, zero);
		const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), length);
		const auto pick = [&](__m128 d) {
			return _mm_or_ps(_mm_and_ps(scaled, _mm_mul_ps(d, inverse)), _mm_andnot_ps(scaled, d));
		};
		n0 = pick(dx);
		n1 = pick(dy);
		n2 = pick(dz);
		n3 = zero;
		_MM_TRANSPOSE4_PS(n0, n1, n2, n3);
	}
	const __m128 positions[4] = {p0, p1, p2, p3};
	const __m128 normals[4] = {n0, n1, n2, n3};
	const Real us[4] = {uv[0], uv[2], uv[0], uv[2]};
	const Real vs[4] = {uv[1], uv[1], uv[3], uv[3]};
	for (UI32 k = 0; k < 4; ++k) {
		// Sixteen bytes each: the position's store runs into the normal and
		// the normal's into the colour, both written right after.
		_mm_storeu_ps(&v[k].m_vPosition.x, positions[k]);
		_mm_storeu_ps(&v[k].m_vNormal.x, normals[k]);
		v[k].m_uiColor = color;
		v[k].m_fU = us[k];
		v[k].m_fV = vs[k];
	}
}
#endif

// Orders depths as unsigned numbers do, the deepest first: the sign bit
// flipped for positive depths, every bit for negative ones, then the whole
// turned round.
UI32 BackToFrontKey(Real fDepth) {
	UI32 bits;
	std::memcpy(&bits, &fDepth, sizeof(bits));
	bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
	return ~bits;
}

// Sorts n keys by their upper half, keeping the order of equal ones, in
// byte passes between the keys and the scratch (as long as the keys); a
// pass whose byte is the same in every key is skipped. Returns whichever
// of the two holds the sorted keys.
const UI64* RadixSortUpperHalf(UI64* pKeys, UI64* pScratch, UI32 n) {
	if (n < 2)
		return pKeys;
	UI32 counts[4][256] = {};
	for (UI32 i = 0; i < n; ++i) {
		const UI32 k = UI32(pKeys[i] >> 32);
		++counts[0][k & 0xFF];
		++counts[1][(k >> 8) & 0xFF];
		++counts[2][(k >> 16) & 0xFF];
		++counts[3][k >> 24];
	}
	UI64* pFrom = pKeys;
	UI64* pTo = pScratch;
	for (UI32 pass = 0; pass < 4; ++pass) {
		UI32* pCount = counts[pass];
		const UI32 shift = 32 + 8 * pass;
		if (pCount[UI32(pFrom[0] >> shift) & 0xFF] == n)
			continue;
		UI32 sum = 0;
		for (UI32 b = 0; b < 256; ++b) {
			const UI32 here = pCount[b];
			pCount[b] = sum;
			sum += here;
		}
		for (UI32 i = 0; i < n; ++i) {
			const UI64 key = pFrom[i];
			pTo[pCount[UI32(key >> shift) & 0xFF]++] = key;
		}
		std::swap(pFrom, pTo);
	}
	return pFrom;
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
	m_bQuadsBuilt = true;
	// The view matrix brings the camera's world transform and frustum up
	// to date.
	pCamera->BuildViewMatrix();
	const Matrix43 camera = pCamera->GetWorldMatrix();
	UpdateEmitterBases(camera);
	const Vec3f eye = camera.Row(3), forward = camera.Row(2);
	const Real nearDepth = pCamera->GetNear(), farDepth = pCamera->GetFar();
	const SFrustum& frustum = pCamera->GetFrustum();

	m_aFound.RemoveAll();
	m_aSortKeys.RemoveAll();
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
		// A key names its entry by place: both are kept, or neither.
		const UI32 place = m_aFound.GetCount();
		if (m_aFound.Emplace(&p, position, depth) && !m_aSortKeys.Emplace((UI64(BackToFrontKey(depth)) << 32) | place))
			m_aFound.RemoveAt(place);
	}
	// Back to front, equal depths in pool order: the keys sort in a few
	// linear passes, and each entry is placed once.
	const UI32 found = m_aFound.GetCount();
	if (m_aSortScratch.GetCount() < found && m_aSortScratch.Reserve(found))
		while (m_aSortScratch.GetCount() < found)
			m_aSortScratch.Emplace(UI64(0));
	// Keys are unique (their places differ), so without room for the
	// scratch a plain sort gives the same order.
	const UI64* pSorted = m_aSortKeys.GetData();
	if (m_aSortScratch.GetCount() >= found)
		pSorted = RadixSortUpperHalf(m_aSortKeys.GetData(), m_aSortScratch.GetData(), found);
	else
		std::sort(m_aSortKeys.begin(), m_aSortKeys.end());
	m_aVisible.RemoveAll();
	m_aVisible.Reserve(found);
	for (UI32 i = 0; i < found; ++i)
		m_aVisible.Emplace(m_aFound[UI32(pSorted[i])]);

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
#if defined(__SSE2__)
		// Taking F away rounds as adding -F does.
		WriteBillboard(pVertices + pMaterial->m_uiVertexCursor, P, R, U, (p.m_uiFlags & CParticleEmitter::FLAT) != 0,
			(p.m_uiFlags & CParticleEmitter::NORMAL_UP) ? Vec3f(0.0f, 1.0f, 0.0f) : -F, -F, color, p.m_afUV);
		pMaterial->m_uiVertexCursor += 4;
		++pMaterial->m_uiWritten;
		return;
#else
		square(R, U);
		if (!(p.m_uiFlags & CParticleEmitter::FLAT)) {
			for (UI32 k = 0; k < 4; ++k)
				normal[k] = (p.m_uiFlags & CParticleEmitter::NORMAL_UP)
								? Normalised(corner[k] - P + Vec3f(0.0f, 1.0f, 0.0f))
								: Normalised(corner[k] - P - F);
			bOwnNormals = true;
		}
#endif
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
