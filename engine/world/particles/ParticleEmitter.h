/*
 * ParticleEmitter.h: CParticleEmitter, one source of particles in the world.
 * It copies its definition (an "emitter" node, CDBParticleEmitter) at set-up,
 * follows a parent scene object or its own matrix, decides every frame
 * whether it emits (visibility, a forced duration, culling) and gives each
 * new particle its offset, velocity, angle and spin from the shared random
 * state. The particle manager keeps emitters on its list uncounted and
 * calls Update and Emit; the owner holds the counted reference, and an
 * emitter that dies leaves the list at once (its particles notice through
 * their weak links). Main thread only.
 */
#pragma once

#include "engine/core/containers/Link.h"
#include "engine/core/math/Matrix.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CDBParticleEmitter;
class CParticleManager;
class CParticleMaterial;
class CSGCamera;
class CSGObject;
struct SParticle;

// Decides for the manager whether an emitter's sphere can be seen; nothing
// in the engine installs one.
class IParticleVisibility {
public:
	virtual ~IParticleVisibility() {}
	virtual bool IsVisible(const Vec3f& centre, Real radius) = 0;
};

class CParticleEmitter : public TDoubleLink<CParticleEmitter>, public CRefObject {
	VORN_DECLARE_CLASS()
public:
	// Flag bits.
	enum : UI32 {
		PARENT_HIDDEN = 0x1,
		EMITTING = 0x2,
		ACTIVE_WHEN_VISIBLE = 0x4,
		FOLLOW_PARENT = 0x8,
		WORLD = 0x10,
		SPARK = 0x40,
		SPARK2 = 0x80,
		SIZE_FROM_OBJECT = 0x100,
		PARENT_FRAME = 0x200,
		ROTATION_FROM_VELOCITY = 0x400,
		NEVER_CULLED = 0x800,
		ALIGN_UP = 0x1000,
		DISABLE_WHEN_CULLED = 0x2000,
		CULLED = 0x4000,
		TRAIL = 0x8000,
		BOUNCE = 0x10000,
		NORMAL_UP = 0x20000,
		ALIGN_UP_WORLD = 0x40000,
		FLAT = 0x80000,
		DONE_THIS_FRAME = 0x100000,
	};
	static constexpr UI32 MAX_FRAMES = 4;

	struct SFrame {
		Real m_afUV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
		CParticleMaterial* m_pMaterial = nullptr;
	};

	CParticleEmitter();
	~CParticleEmitter() override;

	// Copies the definition; 0 when it is no emitter node or a box name is
	// not in the atlas (what was copied until then stays).
	virtual I32 Setup(const DBRef& definition, CParticleManager* pManager, CSGObject* pParent);
	// One particle at the emitter's rate.
	virtual void Emit();
	virtual void Update(CSGCamera* pCamera, IParticleVisibility* pVisibility, Real dt);
	// One particle at the position and velocity, living longer by time;
	// null when the template's life time is not above -time.
	virtual SParticle* EmitAt(const Vec3f& position, const Vec3f& velocity, Real time);

	// A stopped or finished emitter emits for the template's duration.
	void Restart() {
		if (m_fDurationTimer <= 0.0f)
			m_fDurationTimer = Template().m_fDuration;
	}
	void Stop() { m_fDurationTimer = 0.0f; }
	// Scales the emission rate: 0 spawns nothing while particles already
	// out live on.
	void SetSpawnScale(Real fScale) { m_fSpawnScale = fScale; }
	Real GetSpawnScale() const { return m_fSpawnScale; }
	void SetWindScale(Real fScale) { m_fWindMultiplier = fScale; }

	// The emitter whose template values new particles take (itself when none).
	const CParticleEmitter& Template() const { return m_pTemplate ? *m_pTemplate : *this; }
	void SetTemplate(CParticleEmitter* pTemplate) { m_pTemplate = pTemplate; }
	const Vec3f GetEmissionPoint() const { return m_mMatrix.Row(3); }
	const Matrix43& GetMatrix() const { return m_mMatrix; }
	void SetMatrix(const Matrix43& m) { m_mMatrix = m; }
	// Moves the emitter, its axes staying.
	void SetEmissionPoint(const Vec3f& at) { m_mMatrix.SetRow(3, at); }
	CSGObject* GetParent() const { return m_Parent.Get(); }
	CParticleManager* GetManager() const { return m_pManager; }
	const CDBParticleEmitter* GetDefinition() const { return m_pDefinition; }
	UI32 GetFrameCount() const { return m_uiFrameCount; }
	const SFrame& GetFrame(UI32 i) const { return m_aFrames[i < MAX_FRAMES ? i : 0]; }

	UI32 m_uiFlags = FOLLOW_PARENT;
	Real m_fEmitRate = 0.0f;
	Real m_fDuration = 0.0f;
	Real m_fDurationTimer = 0.0f;
	// Template values.
	Real m_fLifeTime = 0.0f, m_fScaleUpTime = 0.0f, m_fScaleDownTime = 0.0f;
	Real m_fFadeInTime = 0.0f, m_fFadeOutTime = 0.0f;
	Real m_fWidth = 0.0f, m_fHeight = 0.0f, m_fBaseWidth = 0.0f, m_fBaseHeight = 0.0f;
	Real m_fGravity = 0.0f, m_fDrag = 1.0f, m_fBounciness = 1.0f, m_fBounceOffset = 0.0f;
	Real m_fWindScale = 0.0f, m_fWindMultiplier = 1.0f;
	Real m_fTrailLength = 0.0f, m_fTrailElasticity = 0.99f;
	Real m_fEmissionTimer = 0.0f;
	// Set by the owner every frame.
	Real m_fParentVelScale = 0.0f;
	Vec3f m_vParentVelocity;
	// Written by the render pass every frame.
	Vec3f m_vBasisRight, m_vBasisUp;
	bool m_bSpherical = false;
	Vec3f m_vMinYawPitchRadius, m_vMaxYawPitchRadius, m_vMinYawPitchSpeed, m_vMaxYawPitchSpeed;
	Vec3f m_vMinPosition, m_vMaxPosition, m_vMinVelocity, m_vMaxVelocity;
	Real m_fMinAngle = 0.0f, m_fMaxAngle = 0.0f, m_fMinSpin = 0.0f, m_fMaxSpin = 0.0f;
	UI32 m_uiColor = 0;
	Real m_fAlphaFactor = 1.0f;
	Real m_fSpawnScale = 1.0f;
	UI32 m_uiLive = 0;
	Vec3f m_vLocalOffset;
	Real m_fRadius = 0.0f;
	// The direction the parent supplies for PARENT_FRAME offsets.
	Vec3f m_vParentDirection{0.0f, 1.0f, 0.0f};

private:
	// The basis offsets and velocities are turned by.
	Matrix43 Basis() const;

	const CDBParticleEmitter* m_pDefinition = nullptr;
	TSmartPtr<CDBNode> m_spDefinition;
	CParticleManager* m_pManager = nullptr;
	SFrame m_aFrames[MAX_FRAMES];
	UI32 m_uiFrameCount = 0;
	Matrix43 m_mMatrix = Matrix43::Identity();
	// Weak: a parent scene object may go before its emitter.
	TWeakRef<CSGObject> m_Parent;
	CParticleEmitter* m_pTemplate = nullptr;
};

// The flags of a particle drawn from its emitter and template.
inline UI32 ParticleFlags(const CParticleEmitter& e) { return e.m_uiFlags | e.Template().m_uiFlags; }

} // namespace vorn
