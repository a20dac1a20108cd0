/*
 * Particle.h: SParticle, one entry of the particle manager's fixed pool. It
 * carries everything a particle needs to move and be drawn after its birth,
 * copied from its emitter's template, so the emitter may die first: the
 * particle's weak link then reads null. The manager moves entries by value
 * (the last live one fills a dead one's slot). Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"

namespace vorn {

class CParticleEmitter;
class CParticleMaterial;

struct SParticle {
	// Left u, top v, right u, bottom v of the frame chosen at birth.
	Real m_afUV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
	CParticleMaterial* m_pFrameMaterial = nullptr;
	// World space, or the emitter's space for local particles.
	Vec3f m_vPosition;
	// The tail of a trail particle.
	Vec3f m_vAnchor;
	Vec3f m_vVelocity;
	Real m_fLife = 0.0f;
	// Degrees in [0, 360).
	Real m_fAngle = 0.0f;
	// Degrees per 1/30 s.
	Real m_fSpin = 0.0f;
	UI32 m_uiFlags = 0;
	// Counts the particle among its live ones.
	CParticleMaterial* m_pMaterial = nullptr;
	TWeakRef<CParticleEmitter> m_Emitter;
	// Half extents that scale in and out, and those added unscaled.
	Real m_fWidth = 0.0f, m_fHeight = 0.0f;
	Real m_fBaseWidth = 0.0f, m_fBaseHeight = 0.0f;
	Real m_fLifeTime = 0.0f;
	Real m_fScaleUpTime = 0.0f, m_fScaleDownTime = 0.0f;
	// ARGB, the emitter's alpha factor already in the alpha byte.
	UI32 m_uiColor = 0;
	Real m_fFadeInTime = 0.0f, m_fFadeOutTime = 0.0f;
	Real m_fDrag = 1.0f;
	Real m_fGravity = 0.0f;
	Real m_fBounciness = 1.0f;
	// The ground height, and how deep the bounce ray reaches below.
	Real m_fBounceOffset = 0.0f;
	Real m_fTrailLength = 0.0f, m_fTrailElasticity = 0.0f;
	Real m_fWindFactor = 0.0f;
};

} // namespace vorn
