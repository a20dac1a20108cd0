/*
 * DBParticleEmitter.h: CDBParticleEmitter, the database node of type
 * "emitter" that describes one particle source: rates and times, sizes,
 * motion, the ranges new particles are drawn from, colour, drawing flags,
 * the material and up to four atlas frames. Its 56 keys are bound to the
 * node's record in their fixed order, so a text database's values land
 * there as they are read (a value of the wrong type is converted, or left
 * at its default). RegisterWorldNodeKinds hands the kind to the database's
 * kind table; the engine application passes it to SetDBKindRegistrations.
 * Emitters copy what they need at set-up (CParticleEmitter::Setup). Nodes are
 * reference counted and live in the database tree. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBNode.h"

namespace vorn {

// The bound values of an emitter node, in the order of its keys.
struct SParticleEmitterDef {
	Real m_fEmitRate = 0.0f;
	Real m_fDuration = 0.0f;
	Real m_fLifeTime = 0.0f;
	Real m_fScaleUpTime = 0.0f;
	Real m_fScaleDownTime = 0.0f;
	Real m_fFadeInTime = 0.0f;
	Real m_fFadeOutTime = 0.0f;
	// Read for the content's sake; nothing in the particle code uses them.
	Real m_fSpinWarmupStartScale = 1.0f;
	Real m_fSpinWarmupSpeedThreshold = 0.0f;
	Real m_fWidth = 0.0f;
	Real m_fHeight = 0.0f;
	Real m_fBaseWidth = 0.0f;
	Real m_fBaseHeight = 0.0f;
	Real m_fGravity = 0.0f;
	Real m_fDrag = 1.0f;
	Real m_fRadius = 0.0f;
	Real m_fBounciness = 1.0f;
	Real m_fBounceOffset = 0.0f;
	Real m_fWindScale = 0.0f;
	Real m_fTrailLength = 0.0f;
	Real m_fTrailElasticity = 0.99f;
	Real m_fParentVelScale = 0.0f;
	Vec3f m_vLocalOffset;
	bool m_bSpherical = false;
	Vec3f m_vMinYawPitchRadius, m_vMaxYawPitchRadius;
	Vec3f m_vMinYawPitchSpeed, m_vMaxYawPitchSpeed;
	Vec3f m_vMinPosition, m_vMaxPosition;
	Vec3f m_vMinVelocity, m_vMaxVelocity;
	Real m_fMinAngle = 0.0f, m_fMaxAngle = 0.0f;
	Real m_fMinSpin = 0.0f, m_fMaxSpin = 0.0f;
	I32 m_iColorIndex = -1;
	Color4 m_colColor;
	bool m_bActiveWhenVisible = false;
	bool m_bDisableWhenCulled = false;
	bool m_bLocal = false;
	bool m_bSizeFromObject = false;
	bool m_bRotationFromVelocity = false;
	bool m_bSpark = false;
	bool m_bSpark2 = false;
	bool m_bSpark3 = false;
	bool m_bFlat = false;
	bool m_bBounce = false;
	bool m_bNormalUp = false;
	bool m_bAlignUp = false;
	bool m_bAlignUpWorld = false;
	String m_strMaterial;
	String m_astrBox[4];
};

class CDBParticleEmitter : public CDBNode {
	VORN_DECLARE_DBNODE(CDBParticleEmitter)
public:
	static constexpr UI32 KEY_COUNT = 56;

	CDBParticleEmitter();

	const SParticleEmitterDef& GetDef() const { return m_Def; }

private:
	SParticleEmitterDef m_Def;
};

// Hands this library's rows of the database's kind table to the table.
void RegisterWorldNodeKinds(CDBKindTable& table);

} // namespace vorn
