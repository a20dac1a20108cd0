/*
 * Ages, moves and bounces a fixed pool of particles and runs the emitters that fill it. Live
 * particles are kept packed at the front of the pool: AllocParticle writes at the cursor, and
 * Update closes each gap a dead one leaves. Particles point at materials without a count, so a
 * particle given up goes through Forget, which keeps the live counts right and drops quads already
 * built. BeginFrame must come before Update in each frame, or emitters still marked as done do not
 * emit. UpdateEmitters measures how much of the pool the emitters ask for, and the next call slows
 * them by it.
 */
#include "engine/world/particles/ParticleManager.h"

#include "engine/core/math/FastMath.h"
#include "engine/core/math/RandomSeed.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "engine/scene/SGCamera.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/Triangle.h"

#include <cmath>
#include <cstdio>

namespace vorn {

namespace {

// Below this a rate, a length or a time counts as none.
constexpr Real MANAGER_TINY = 1e-4f;
// A bouncing particle without a collision system meets the ground this far
// above its offset, and rests a little higher.
constexpr Real GROUND_CONTACT = 0.07f;
// Resting above the contact height matters: a settled particle is no longer below GROUND_CONTACT,
// so Bounce returns early for it instead of settling it again on each step.
constexpr Real GROUND_REST = 0.075f;

// Corrects by one turn at most: 370 gives 10 and -10 gives 350, but 800 gives 440. SinIndex masks
// whatever is left over.
Real WrapDegrees(Real a) {
	if (a < 0.0f)
		return a + 360.0f;
	if (a >= 360.0f)
		return a - 360.0f;
	return a;
}

// The negated test sends a value that is no number to 0 as well. The result is cut, not rounded:
// 0.5 gives 127.
UI32 PackAlphaChannel(Real v) {
	if (!(v > 0.0f))
		return 0;
	return v >= 1.0f ? 255u : UI32(255.0f * v);
}

} // namespace

CParticleManager::CParticleManager() : m_aParticles(new SParticle[MAX_PARTICLES]) {}

CParticleManager::~CParticleManager() {
	Clear();
	delete[] m_aParticles;
}

// The factor is 512 / 360, so 90 degrees lands on entry 128. The mask wraps negative angles too:
// -90 gives -128, which becomes entry 384.
UI32 CParticleManager::SinIndex(Real fDegrees) {
	Real scaled = fDegrees * 1.4222223f;
	// Wild angles from data keep to the table instead of overflowing the
	// conversion; ordinary ones map exactly as before.
	if (!(std::fabs(scaled) < 1.0e9f))
		scaled = std::isfinite(scaled) ? std::fmod(scaled, Real(SIN_TABLE_SIZE)) : 0.0f;
	return UI32(I32(scaled)) & (SIN_TABLE_SIZE - 1);
}

void CParticleManager::Init() {
	m_uiLive = 0;
	m_uiCursor = 0;
	m_fDemand = 0.0f;
	m_fEmittedRate = 0.0f;
	// Four corners and two triangles a particle, the indices written once.
	m_VertexBuffer.Create(VERTEX_FORMAT, MAX_PARTICLES * 4, 0, 6);
	m_IndexBuffer.Create(SIndexBuffer::INDEX_16, MAX_PARTICLES * 6, PRIM_TRIANGLES, 0);
	if (UI16* pIndices = static_cast<UI16*>(m_IndexBuffer.Lock(0, MAX_PARTICLES * 6))) {
		for (UI32 i = 0; i < MAX_PARTICLES; ++i) {
			// Sixteen bits are enough: the last particle's highest corner is 4 * 1499 + 3 = 5999.
			const UI16 first = UI16(4 * i);
			const UI16 quad[6] = {first, UI16(first + 1), UI16(first + 2), UI16(first + 2), UI16(first + 1),
								  UI16(first + 3)};
			for (UI32 k = 0; k < 6; ++k)
				pIndices[6 * i + k] = quad[k];
		}
		m_IndexBuffer.Unlock();
	}
	// The table steps through the engine's turn of 6.283, not 2 pi.
	for (UI32 k = 0; k < SIN_TABLE_SIZE; ++k)
		m_aSin[k] = Real(std::sin(Real(k) * 0.012271484f));
	// These pointers hold no count, so they are cleared before the old materials are released
	// below.
	for (UI32 i = 0; i < MAX_PARTICLES; ++i) {
		m_aParticles[i].m_pMaterial = m_aParticles[i].m_pFrameMaterial = nullptr;
		m_aParticles[i].m_Emitter.Reset();
	}
	m_aVisible.RemoveAll();
	m_aFound.RemoveAll();
	m_aSortKeys.RemoveAll();
	m_aMaterials.RemoveAll();
	m_bQuadsBuilt = false;
	for (UI32 n = 0;; ++n) {
		char path[48];
		std::snprintf(path, sizeof(path), "particles.materials.mat%u", n);
		const DBRef node = CEngineGameApp::GetDBRef(path);
		if (!node.IsValid())
			break;
		TSmartPtr<CParticleMaterial> spMaterial(new CParticleMaterial(node));
		// The calls keep plain pointers to the manager's own buffers, so they are valid only as
		// long as the manager is.
		spMaterial->GetCall().m_pVertexBuffer = &m_VertexBuffer;
		spMaterial->GetCall().m_pIndexBuffer = &m_IndexBuffer;
		m_aMaterials.Add(spMaterial);
	}
	m_bInitialised = true;
}

void CParticleManager::Clear() {
	while (CParticleEmitter* pEmitter = m_Emitters.GetFirst())
		pEmitter->Unlink();
	for (UI32 i = 0; i < m_uiLive; ++i) {
		m_aParticles[i].m_Emitter.Reset();
		m_aParticles[i].m_pMaterial = m_aParticles[i].m_pFrameMaterial = nullptr;
	}
	m_uiLive = 0;
	m_uiCursor = 0;
	for (TSmartPtr<CParticleMaterial>& spMaterial : m_aMaterials) {
		spMaterial->m_uiLive = 0;
		spMaterial->m_uiVertexCursor = 0;
	}
	m_aMaterials.RemoveAll();
	m_bQuadsBuilt = false;
	m_aVisible.RemoveAll();
	m_aFound.RemoveAll();
	m_aSortKeys.RemoveAll();
	m_VertexBuffer.Release();
	m_IndexBuffer.Release();
	m_bInitialised = false;
}

// Gives up the counts only; the caller must still refill the slot or shrink m_uiLive. The tests
// against zero keep the unsigned counts from wrapping round.
void CParticleManager::Forget(SParticle& particle) {
	if (CParticleEmitter* pEmitter = particle.m_Emitter.Get())
		if (pEmitter->m_uiLive > 0)
			--pEmitter->m_uiLive;
	if (particle.m_pMaterial && particle.m_pMaterial->m_uiLive > 0)
		--particle.m_pMaterial->m_uiLive;
	particle.m_Emitter.Reset();
	particle.m_pMaterial = nullptr;
	DropQuads();
}

// The flag makes repeated calls cheap: of many deaths after one build, only the first walks the
// materials. DrawMaterials skips a material whose m_uiWritten is 0.
void CParticleManager::DropQuads() {
	if (!m_bQuadsBuilt)
		return;
	for (TSmartPtr<CParticleMaterial>& spMaterial : m_aMaterials) {
		spMaterial->m_uiWritten = 0;
		spMaterial->m_uiVertexCursor = 0;
		spMaterial->m_uiIndexStart = 0;
	}
	m_aVisible.RemoveAll();
	m_bQuadsBuilt = false;
}

void CParticleManager::SetMaxParticles(UI32 n) {
	// Both 0 and 1 give 1, so the limit is never 0; UpdateEmitters divides by it.
	const UI32 limit = n < 2 ? 1 : (n > MAX_PARTICLES ? MAX_PARTICLES : n);
	for (UI32 i = limit; i < m_uiLive; ++i)
		Forget(m_aParticles[i]);
	m_nMaxParticles = limit;
	if (m_uiLive > limit)
		m_uiLive = limit;
	if (m_uiCursor > limit)
		m_uiCursor = limit;
	if (m_uiCursor >= limit)
		m_uiCursor = 0;
}

void CParticleManager::BeginFrame() {
	for (CParticleEmitter* pEmitter = m_Emitters.GetFirst(); pEmitter; pEmitter = pEmitter->GetNext())
		pEmitter->m_uiFlags &= ~CParticleEmitter::DONE_THIS_FRAME;
}

void CParticleManager::SetCollision(CCollision* pCollision) { m_Collision = pCollision; }

void CParticleManager::SetCamera(CSGCamera* pCamera) { m_Camera = pCamera; }

CSGCamera* CParticleManager::GetCamera() const { return m_Camera.Get(); }

TSmartPtr<CParticleEmitter> CParticleManager::AddEmitter(const DBRef& definition, CSGObject* pParent) {
	if (!definition.IsValid())
		return TSmartPtr<CParticleEmitter>();
	TSmartPtr<CParticleEmitter> spEmitter(new CParticleEmitter());
	m_Emitters.Append(spEmitter);
	spEmitter->Setup(definition, this, pParent);
	return spEmitter;
}

TSmartPtr<CParticleEmitter> CParticleManager::CreateEmitter(const DBRef& definition, CSGObject* pParent) {
	TSmartPtr<CParticleEmitter> spEmitter = AddEmitter(definition, pParent);
	if (spEmitter)
		spEmitter->Restart();
	return spEmitter;
}

SParticle* CParticleManager::AllocParticle(CParticleEmitter* pEmitter) {
	if (!pEmitter)
		return nullptr;
	if (m_uiCursor >= m_nMaxParticles)
		m_uiCursor = 0;
	SParticle& p = m_aParticles[m_uiCursor];
	// In a full pool the slot at the cursor holds the oldest particle.
	if (m_uiCursor < m_uiLive)
		Forget(p);
	const CParticleEmitter& t = pEmitter->Template();
	p.m_Emitter = pEmitter;
	p.m_fWidth = t.m_fWidth;
	p.m_fHeight = t.m_fHeight;
	p.m_fBaseWidth = t.m_fBaseWidth;
	p.m_fBaseHeight = t.m_fBaseHeight;
	p.m_fLifeTime = t.m_fLifeTime;
	p.m_fScaleUpTime = t.m_fScaleUpTime;
	p.m_fScaleDownTime = t.m_fScaleDownTime;
	p.m_fFadeInTime = t.m_fFadeInTime;
	p.m_fFadeOutTime = t.m_fFadeOutTime;
	p.m_fDrag = t.m_fDrag;
	p.m_fGravity = t.m_fGravity;
	p.m_fBounciness = t.m_fBounciness;
	p.m_fBounceOffset = t.m_fBounceOffset;
	p.m_fTrailLength = t.m_fTrailLength;
	p.m_fTrailElasticity = t.m_fTrailElasticity;
	p.m_fWindFactor = t.m_fWindScale * t.m_fWindMultiplier;
	// The emitter's factor scales the template's alpha: a full 0xFF with a factor of 0.5 is stored
	// as 127.
	const Real alpha = Real(t.m_uiColor >> 24) / 255.0f * pEmitter->m_fAlphaFactor;
	p.m_uiColor = (t.m_uiColor & 0x00FFFFFFu) | (PackAlphaChannel(alpha) << 24);
	p.m_pMaterial = p.m_pFrameMaterial = nullptr;
	// Without frames the particle keeps the whole texture's coordinates and no material, and
	// BuildVertices passes over it.
	p.m_afUV[0] = p.m_afUV[1] = 0.0f;
	p.m_afUV[2] = p.m_afUV[3] = 1.0f;
	if (const UI32 frames = t.GetFrameCount()) {
		const CParticleEmitter::SFrame& frame = t.GetFrame(SRandomSeed::Shared().Draw() % frames);
		for (UI32 k = 0; k < 4; ++k)
			p.m_afUV[k] = frame.m_afUV[k];
		p.m_pMaterial = p.m_pFrameMaterial = frame.m_pMaterial;
		// BuildVertices reserves each material's vertex range from this count, so it must rise
		// once per particle and fall once in Forget.
		if (p.m_pMaterial)
			++p.m_pMaterial->m_uiLive;
	}
	// A WORLD particle starts at the emission point with a share of the parent's velocity. Others
	// stay in the emitter's space and are placed by its matrix when drawn, so they follow it.
	if (t.m_uiFlags & CParticleEmitter::WORLD) {
		p.m_vPosition = pEmitter->GetEmissionPoint();
		p.m_vVelocity = pEmitter->m_vParentVelocity * pEmitter->m_fParentVelScale;
	} else {
		p.m_vPosition = pEmitter->m_vLocalOffset;
		p.m_vVelocity = Vec3f();
	}
	// With the anchor on the particle, a trail starts with no length.
	p.m_vAnchor = p.m_vPosition;
	p.m_fLife = p.m_fLifeTime;
	p.m_fAngle = 0.0f;
	p.m_fSpin = 0.0f;
	p.m_uiFlags = pEmitter->m_uiFlags | t.m_uiFlags;
	if (++m_uiCursor >= m_nMaxParticles)
		m_uiCursor = 0;
	if (m_uiLive < m_nMaxParticles)
		++m_uiLive;
	return &p;
}

// ---- update ------------------------------------------------------------------------------

void CParticleManager::Update(UI32 uiFlags, Real dt) {
	if (!m_Camera.Get())
		return;
	if (!(uiFlags & UPDATE_SKIP_PARTICLES)) {
		UI32 i = 0;
		while (i < m_uiLive) {
			SParticle& p = m_aParticles[i];
			p.m_fLife -= dt;
			if (p.m_fLife <= 0.0f) {
				// The last live particle fills the slot and is stepped next.
				Forget(p);
				const UI32 last = m_uiLive - 1;
				if (i != last) {
					// The counts move along with the particle, so the old slot is cleared by hand
					// and not by Forget. With 5 live and slot 1 dead, slot 4 moves to slot 1 and
					// both m_uiLive and the cursor become 4. The moved particle has not been aged
					// in this pass yet, so it is stepped once.
					p = m_aParticles[last];
					m_aParticles[last].m_Emitter.Reset();
					m_aParticles[last].m_pMaterial = nullptr;
				}
				m_uiLive = last;
				m_uiCursor = m_uiLive;
				continue;
			}
			StepParticle(p, dt);
			++i;
		}
	}
	// Emitters run after the particles, so a new particle is not aged in the update that emits it.
	UpdateEmitters(dt);
}

void CParticleManager::StepParticle(SParticle& p, Real dt) {
	const Vec3f old = p.m_vPosition;
	p.m_vPosition += p.m_vVelocity * dt;
	// Drag applies once per call whatever dt is, while gravity scales with dt. Wind shifts the
	// position directly and never builds up in the velocity.
	p.m_vVelocity.x *= p.m_fDrag;
	p.m_vVelocity.z *= p.m_fDrag;
	p.m_vVelocity.y = p.m_vVelocity.y * p.m_fDrag + p.m_fGravity * dt;
	p.m_vPosition += m_vWind * (p.m_fWindFactor * dt);
	p.m_fAngle = WrapDegrees(p.m_fAngle + p.m_fSpin * dt * 30.0f);
	if (p.m_uiFlags & CParticleEmitter::TRAIL) {
		const Vec3f d = p.m_vPosition - p.m_vAnchor;
		const Real d2 = d.LengthSq();
		if (d2 > MANAGER_TINY) {
			const Real inv = FastInvSqrt(d2);
			const Real length = d2 * inv;
			const Real elasticity = std::min(std::max(p.m_fTrailElasticity, 0.0f), 1.0f);
			// The anchor closes part of the distance beyond the trail length. With elasticity 0.5,
			// length 3, trail length 1 and dt 1/60 it moves 0.5 * 2 = 1 towards the particle;
			// elasticity 1 leaves it where it is.
			const Real step =
				(1.0f - elasticity) * std::max(length - std::max(p.m_fTrailLength, 0.05f), 0.0f) * 60.0f * dt;
			p.m_vAnchor += d * (inv * step);
		}
	}
	if (p.m_uiFlags & CParticleEmitter::BOUNCE)
		Bounce(p, old);
}

void CParticleManager::Bounce(SParticle& p, const Vec3f& old) {
	CMathDevice* pMath = GetMathDevice();
	// Without a math device the middle of the range is used, which is 0 for the symmetric ranges
	// here.
	auto random = [pMath](Real a, Real b) { return pMath ? pMath->RandomFloatRange(a, b) : 0.5f * (a + b); };
	const Real offset = p.m_fBounceOffset;
	if (CCollision* pCollision = m_Collision.Get()) {
		SColRay ray;
		// The ray is lowered by the offset so that the surface is met below the particle's centre;
		// the offset is added back to the hit point.
		ray.m_vStart = Vec3f(old.x, old.y + MANAGER_TINY - offset, old.z);
		ray.m_vEnd = (p.m_vPosition - (p.m_vPosition - old) * MANAGER_TINY) - Vec3f(0.0f, offset, 0.0f);
		ray.m_bTestRoad = 1;
		ray.m_bTestWalls = 1;
		if (!pCollision->RayCast(ray))
			return;
		const Vec3f hit = ray.m_vStart + (ray.m_vEnd - ray.m_vStart) * ray.m_fFraction;
		p.m_vPosition = hit + Vec3f(0.0f, offset, 0.0f);
		// On such a triangle the particle is put at the hit point but keeps its velocity and spin.
		if (ray.m_pTriangle && (ray.m_pTriangle->m_uiClassFlags & CTriangle::CLASS_PARTICLE_STOP))
			return;
		const Vec3f normal = ray.m_pTriangle ? ray.m_pTriangle->m_vNormal : pCollision->m_Hit.m_vNormal;
		p.m_vPosition += normal * MANAGER_TINY;
		const Vec3f v = p.m_vVelocity * p.m_fBounciness;
		// On nearly level ground, a speed below 1 after damping means rest. Gravity goes to 0 so
		// the particle does not sink again; its sideways velocity stays.
		if (normal.y > 0.9f && v.LengthSq() < 1.0f) {
			p.m_vVelocity.y = 0.0f;
			p.m_fSpin = 0.0f;
			p.m_fGravity = 0.0f;
			return;
		}
		Vec3f n = normal;
		n.x += random(-0.05f, 0.05f);
		n.y += random(-0.05f, 0.05f);
		n.z += random(-0.05f, 0.05f);
		// Mirrors the damped velocity about the jittered normal. Falling at 10 with bounciness 0.5
		// onto level ground, jitter aside, v.y is -5 and the result is -5 + 10 = 5 upwards.
		p.m_vVelocity = v - n * (2.0f * v.Dot(n));
		p.m_fSpin *= p.m_fBounciness;
		return;
	}
	if (p.m_vPosition.y - offset >= GROUND_CONTACT)
		return;
	const Real b = p.m_fBounciness;
	p.m_vVelocity.x *= b;
	p.m_vVelocity.z *= b;
	p.m_fSpin *= b;
	// The absolute value sends the particle upwards even if it was already rising. The sideways
	// kick below is at most a tenth of this speed.
	p.m_vVelocity.y = std::fabs(b * p.m_vVelocity.y);
	const Real spread = std::fabs(p.m_vVelocity.y);
	p.m_vVelocity.x += random(-spread, spread) * 0.1f;
	p.m_vVelocity.z += random(-spread, spread) * 0.1f;
	// Compares squares, so a particle slower than 2 settles.
	if (p.m_vVelocity.LengthSq() < 4.0f) {
		p.m_vPosition.y = offset + GROUND_REST;
		p.m_vVelocity.y = 0.0f;
		p.m_fSpin = 0.0f;
		p.m_fGravity = 0.0f;
	}
}

void CParticleManager::UpdateEmitters(Real dt) {
	CSGCamera* pCamera = m_Camera.Get();
	pCamera->BuildViewMatrix();
	const Vec3f eye = pCamera->GetWorldMatrix().Row(3);
	const Real limit = Real(m_nMaxParticles);
	Real load = 1.0f;
	// Uses the totals of the previous call. With a limit of 1500, a demand of 3000 and an emitted
	// rate of 1500, load is 2 * 1 = 2.
	if (m_fDemand > limit)
		load = std::max((m_fDemand / limit) * (m_fEmittedRate / limit), 1.0f);
	if (!(load >= 1.0f) || !std::isfinite(load))
		load = 1.0f; // unbounded demand from data must not stall every emitter
	m_fDemand = 0.0f;
	m_fEmittedRate = 0.0f;
	for (CParticleEmitter* pEmitter = m_Emitters.GetFirst(); pEmitter; pEmitter = pEmitter->GetNext()) {
		// The mark keeps a second Update in the same frame from emitting again.
		if (pEmitter->m_uiFlags & CParticleEmitter::DONE_THIS_FRAME)
			continue;
		pEmitter->m_uiFlags &= ~CParticleEmitter::EMITTING;
		pEmitter->Update(pCamera, m_pVisibility, dt);
		if (!(pEmitter->m_uiFlags & CParticleEmitter::EMITTING))
			continue;
		const CParticleEmitter& t = pEmitter->Template();
		const Real f = pEmitter->m_fEmitRate * m_fRateScale * pEmitter->m_fSpawnScale;
		// The negated test also refuses a rate that is no number, and it keeps 1 / f below finite.
		if (t.GetFrameCount() == 0 || !(f > MANAGER_TINY))
			continue;
		pEmitter->m_uiFlags |= CParticleEmitter::DONE_THIS_FRAME;
		// Distance decides how much of the load an emitter feels. With f = 10 and load = 2 the
		// interval is 0.1 at the camera, 0.15 at distance 50, and nears 0.2 far away.
		Real d = (pEmitter->GetEmissionPoint() - eye).Length();
		if (d * d < MANAGER_TINY)
			d = 0.0f;
		// Overloaded, far emitters slow down first: next to the camera the
		// interval stays 1/f and it grows towards L/f with distance.
		const Real interval = (1.0f / f) * load * (1.0f - (1.0f - 1.0f / load) / (d * 0.02f + 1.0f));
		pEmitter->m_fEmissionTimer -= dt;
		// However small the interval, one update never emits more than the
		// pool holds: a timer too large for the interval to raise would
		// otherwise never come back above zero.
		UI32 emitted = 0;
		// Catches up on time passed: a timer at -0.23 with an interval of 0.1 emits three times
		// and ends at 0.07.
		while (pEmitter->m_fEmissionTimer <= 0.0f) {
			pEmitter->m_fEmissionTimer += interval;
			pEmitter->Emit();
			if (++emitted >= m_nMaxParticles) {
				pEmitter->m_fEmissionTimer = interval;
				break;
			}
		}
		// Rate times lifetime is the number of particles an emitter keeps alive: 10 a second
		// living 3 seconds need 30 slots. The demand uses the rate asked for, the second total the
		// rate after slowing.
		m_fDemand += f * t.m_fLifeTime;
		m_fEmittedRate += (1.0f / interval) * t.m_fLifeTime;
	}
}

} // namespace vorn
