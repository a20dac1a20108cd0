/*
 * Turns an emitter node into a working particle source. Setup copies the node's values, packs its
 * colour and flags and resolves its atlas frames. Update then settles visibility, the EMITTING
 * flag and the matrix for the frame, while Emit and EmitAt take an entry from the manager's pool
 * and give it its start values. Ranges and life time are read through Template(), so another
 * emitter may supply them, whereas the matrix, parent and live count stay this emitter's own.
 */
#include "engine/world/particles/ParticleEmitter.h"

#include "engine/core/math/RandomSeed.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/Genbox.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGObject.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/world/particles/DBParticleEmitter.h"
#include "engine/world/particles/ParticleManager.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(CParticleEmitter, CRefObject);

namespace {

constexpr Real TINY = 1e-4f;

// Identity stands in when there is no object or it has no spatial.
Matrix43 WorldMatrixOf(const CSGObject* pObject) {
	const CSpatial* pSpatial = pObject ? pObject->GetSpatial() : nullptr;
	return pSpatial ? pSpatial->GetWorldMatrix() : Matrix43::Identity();
}

// The shared generator as a fraction in [0, 1).
Real Draw() { return Real(SRandomSeed::Shared().Draw()) / 32768.0f; }

Real Lerp(Real a, Real b, Real r) { return a + (b - a) * r; }

// Separate statements fix the order of the draws as x, y, z; C++ leaves the order of constructor
// arguments open, and the same random state would then give different particles.
Vec3f DrawBox(const Vec3f& lo, const Vec3f& hi) {
	const Real x = Lerp(lo.x, hi.x, Draw());
	const Real y = Lerp(lo.y, hi.y, Draw());
	const Real z = Lerp(lo.z, hi.z, Draw());
	return Vec3f(x, y, z);
}

// The negated test also sends NaN to 0. Fractions are cut, not rounded: 0.5 gives 127.
UI32 PackChannel(Real v) {
	if (!(v > 0.0f))
		return 0;
	return v >= 1.0f ? 255u : UI32(255.0f * v);
}

} // namespace

CParticleEmitter::CParticleEmitter() {}

CParticleEmitter::~CParticleEmitter() {}

I32 CParticleEmitter::Setup(const DBRef& definition, CParticleManager* pManager, CSGObject* pParent) {
	m_pManager = pManager;
	m_Parent = pParent;
	if (pParent)
		m_mMatrix = WorldMatrixOf(pParent);
	CDBNode* pNode = definition.IsNull() ? nullptr : definition.GetNode();
	// The kind check is what makes the static_cast below valid. The manager and parent are already
	// set when this returns 0.
	if (!pNode || !IsKindOf(pNode, &CDBParticleEmitter::s_ClassDesc))
		return 0;
	// The counted reference keeps the node alive for the plain pointer beside it.
	m_spDefinition = pNode;
	m_pDefinition = static_cast<CDBParticleEmitter*>(pNode);
	const SParticleEmitterDef& d = m_pDefinition->GetDef();
	m_fEmitRate = d.m_fEmitRate;
	m_fDuration = d.m_fDuration;
	m_fLifeTime = d.m_fLifeTime;
	m_fScaleUpTime = d.m_fScaleUpTime;
	m_fScaleDownTime = d.m_fScaleDownTime;
	m_fFadeInTime = d.m_fFadeInTime;
	m_fFadeOutTime = d.m_fFadeOutTime;
	m_fWidth = d.m_fWidth;
	m_fHeight = d.m_fHeight;
	m_fBaseWidth = d.m_fBaseWidth;
	m_fBaseHeight = d.m_fBaseHeight;
	m_fGravity = d.m_fGravity;
	m_fDrag = d.m_fDrag;
	m_fBounciness = d.m_fBounciness;
	m_fBounceOffset = d.m_fBounceOffset;
	m_fWindScale = d.m_fWindScale;
	m_fTrailLength = d.m_fTrailLength;
	m_fTrailElasticity = d.m_fTrailElasticity;
	m_fParentVelScale = d.m_fParentVelScale;
	m_vLocalOffset = d.m_vLocalOffset;
	m_bSpherical = d.m_bSpherical;
	if (m_bSpherical) {
		m_vMinYawPitchRadius = d.m_vMinYawPitchRadius;
		m_vMaxYawPitchRadius = d.m_vMaxYawPitchRadius;
		m_vMinYawPitchSpeed = d.m_vMinYawPitchSpeed;
		m_vMaxYawPitchSpeed = d.m_vMaxYawPitchSpeed;
	} else {
		m_vMinPosition = d.m_vMinPosition;
		m_vMaxPosition = d.m_vMaxPosition;
		m_vMinVelocity = d.m_vMinVelocity;
		m_vMaxVelocity = d.m_vMaxVelocity;
	}
	m_fMinAngle = d.m_fMinAngle;
	m_fMaxAngle = d.m_fMaxAngle;
	m_fMinSpin = d.m_fMinSpin;
	m_fMaxSpin = d.m_fMaxSpin;
	m_fRadius = d.m_fRadius;
	m_fWindMultiplier = 1.0f;

	Color4 c = d.m_colColor;
	if (d.m_iColorIndex >= 0 && pManager) {
		// Past the table's end the entry is black: such particles keep only
		// their alpha.
		const TArray<Color4>& table = pManager->GetColorTable();
		const Color4 entry =
			UI32(d.m_iColorIndex) < table.GetCount() ? table[UI32(d.m_iColorIndex)] : Color4(1.0f, 0.0f, 0.0f, 0.0f);
		c.r *= entry.r;
		c.g *= entry.g;
		c.b *= entry.b;
	}
	// Alpha takes the top byte, then red, green and blue: white at alpha 0.5 packs to 0x7FFFFFFF.
	m_uiColor = (PackChannel(c.a) << 24) | (PackChannel(c.r) << 16) | (PackChannel(c.g) << 8) | PackChannel(c.b);

	const struct {
		bool bOn;
		UI32 uiBit;
	} flags[] = {
		{d.m_bActiveWhenVisible, ACTIVE_WHEN_VISIBLE},
		{d.m_bDisableWhenCulled, DISABLE_WHEN_CULLED},
		{!d.m_bLocal, WORLD},
		{d.m_bSizeFromObject, SIZE_FROM_OBJECT},
		{d.m_bRotationFromVelocity, ROTATION_FROM_VELOCITY},
		{d.m_bSpark, SPARK},
		{d.m_bSpark2, SPARK2},
		{d.m_bSpark3, TRAIL},
		{d.m_bFlat, FLAT},
		{d.m_bBounce, BOUNCE},
		{d.m_bNormalUp, NORMAL_UP},
		{d.m_bAlignUp, ALIGN_UP},
		{d.m_bAlignUpWorld, ALIGN_UP_WORLD},
	};
	// Touches only the bits listed above, so FOLLOW_PARENT, NEVER_CULLED and other bits set by the
	// owner survive a Setup.
	for (const auto& f : flags)
		m_uiFlags = f.bOn ? (m_uiFlags | f.uiBit) : (m_uiFlags & ~f.uiBit);

	m_uiFrameCount = 0;
	CGenboxCollection* pAtlas = GetDefaultGenboxCollection();
	for (UI32 i = 0; i < MAX_FRAMES; ++i) {
		const String& name = d.m_astrBox[i];
		// An empty name lists no further frame.
		if (name.IsEmpty())
			break;
		const TSmartPtr<SGenbox> spBox = pAtlas ? pAtlas->Find(name.GetText()) : TSmartPtr<SGenbox>();
		// A named box that cannot be found, or a missing atlas, fails the whole set-up; frames
		// resolved before it stay counted.
		if (!spBox)
			return 0;
		CParticleMaterial* pMaterial = nullptr;
		const CRefObject* pBoxTexture = spBox->m_pPlate ? spBox->m_pPlate->GetTexture() : nullptr;
		// The first match ends the search. Without a manager no material is found and the frame
		// count stays 0.
		for (UI32 m = 0; pManager && m < pManager->GetMaterialCount() && !pMaterial; ++m) {
			CParticleMaterial* pCandidate = pManager->GetMaterial(m);
			if (!d.m_strMaterial.IsEmpty()) {
				if (pCandidate->GetNode().GetName().Equals(d.m_strMaterial, true))
					pMaterial = pCandidate;
			} else if (pBoxTexture && static_cast<const CRefObject*>(pCandidate->GetTexture()) == pBoxTexture) {
				pMaterial = pCandidate;
			}
		}
		// A box without a material is passed over, so the frames stay packed and may be fewer than
		// the names.
		if (!pMaterial)
			continue;
		SFrame& frame = m_aFrames[m_uiFrameCount++];
		// The box holds a corner and a size, the frame two corners: u 0.25 with width 0.5 becomes
		// 0.25 and 0.75.
		frame.m_afUV[0] = spBox->m_fU;
		frame.m_afUV[1] = spBox->m_fV;
		frame.m_afUV[2] = spBox->m_fU + spBox->m_fUWidth;
		frame.m_afUV[3] = spBox->m_fV + spBox->m_fVHeight;
		frame.m_pMaterial = pMaterial;
	}
	return 1;
}

void CParticleEmitter::Update(CSGCamera* pCamera, IParticleVisibility* pVisibility, Real dt) {
	CSGObject* pParent = m_Parent.Get();
	if (m_uiFlags & NEVER_CULLED) {
		m_uiFlags &= ~(PARENT_HIDDEN | CULLED);
	} else {
		// The parent's bit of the same value is copied straight across, so PARENT_HIDDEN must keep
		// matching the scene object's flag.
		if (pParent)
			m_uiFlags = (m_uiFlags & ~PARENT_HIDDEN) | (pParent->GetFlags() & PARENT_HIDDEN);
		bool bVisible = true;
		if (pCamera) {
			// The matrix is refreshed further down, so the sphere sits where the emitter was left
			// before this update. With no camera the emitter counts as visible.
			const SSphere sphere(GetEmissionPoint(), m_fRadius);
			bVisible = pCamera->IsSphereVisible(sphere) &&
					   (!pVisibility || pVisibility->IsVisible(sphere.m_vCentre, sphere.m_fRadius));
		}
		m_uiFlags = bVisible ? (m_uiFlags & ~CULLED) : (m_uiFlags | CULLED);
	}
	// True only when ACTIVE_WHEN_VISIBLE is set and both PARENT_HIDDEN and CULLED are clear. It
	// switches emission on but never off.
	if ((m_uiFlags & (ACTIVE_WHEN_VISIBLE | PARENT_HIDDEN | CULLED)) == ACTIVE_WHEN_VISIBLE)
		m_uiFlags |= EMITTING;
	if (m_fDurationTimer > 0.0f) {
		m_uiFlags |= EMITTING;
		m_fDurationTimer -= dt;
		// Clearing ACTIVE_WHEN_VISIBLE too keeps the test above from restarting the emitter next
		// frame. A timer of 0.05 with steps of 0.03 ends on the second update.
		if (m_fDurationTimer <= 0.0f)
			m_uiFlags &= ~(EMITTING | ACTIVE_WHEN_VISIBLE);
	}
	// Comes after the timer so that culling wins over a forced duration, whose time still runs
	// down.
	if ((m_uiFlags & DISABLE_WHEN_CULLED) && (m_uiFlags & CULLED))
		m_uiFlags &= ~EMITTING;
	if (pParent && (m_uiFlags & FOLLOW_PARENT))
		m_mMatrix = WorldMatrixOf(pParent);
	if ((m_uiFlags & EMITTING) && (Template().m_uiFlags & WORLD))
		m_mMatrix.SetRow(3, m_mMatrix.Row(3) + m_mMatrix.TransformVector(m_vLocalOffset));
}

Matrix43 CParticleEmitter::Basis() const {
	CSGObject* pParent = m_Parent.Get();
	Matrix43 basis = pParent ? WorldMatrixOf(pParent) : m_mMatrix;
	// Row 1 becomes the supplied direction and row 2 is rebuilt from rows 0 and 1; row 0 stays the
	// parent's.
	if ((m_uiFlags & PARENT_FRAME) && pParent) {
		basis.SetRow(1, m_vParentDirection);
		basis.SetRow(2, basis.Row(0).Cross(basis.Row(1)));
	}
	return basis;
}

void CParticleEmitter::Emit() {
	if (!m_pManager)
		return;
	const CParticleEmitter& t = Template();
	SParticle* p = m_pManager->AllocParticle(this);
	if (!p)
		return;
	const Matrix43 basis = Basis();
	// PARENT_FRAME is taken from this emitter but WORLD from the template. With neither, the drawn
	// values stay in the emitter's space.
	const bool bRotate = (m_uiFlags & PARENT_FRAME) || (t.m_uiFlags & WORLD);
	Vec3f offset, velocity;
	if (t.m_bSpherical) {
		const Real yaw = Lerp(t.m_vMinYawPitchRadius.x, t.m_vMaxYawPitchRadius.x, Draw());
		const Real pitch = Lerp(t.m_vMinYawPitchRadius.y, t.m_vMaxYawPitchRadius.y, Draw());
		Real radius = 0.0f;
		const Real maxRadius = t.m_vMaxYawPitchRadius.z;
		// Guards the division by the maximum. The square root pushes draws outward: with minimum 0
		// and maximum 4, a draw of 0.25 gives a radius of 2.
		if (maxRadius > TINY) {
			const Real k = t.m_vMinYawPitchRadius.z / maxRadius;
			const Real q = std::fabs(k + Draw() * (1.0f - k));
			radius = q < TINY ? 0.0f : maxRadius * std::sqrt(q);
		}
		const Real cp = m_pManager->GetCos(pitch);
		offset = Vec3f(m_pManager->GetCos(yaw) * cp, m_pManager->GetSin(pitch), m_pManager->GetSin(yaw) * cp) * radius;
		const Real pitchV = Lerp(t.m_vMinYawPitchSpeed.y, t.m_vMaxYawPitchSpeed.y, Draw());
		Real speed = 0.0f;
		const Real maxSpeed = t.m_vMaxYawPitchSpeed.z;
		if (maxSpeed > TINY) {
			const Real k = t.m_vMinYawPitchSpeed.z / maxSpeed;
			speed = maxSpeed * std::sqrt(k + Draw() * (1.0f - k));
		}
		// The offset supplies the heading and pitchV the lift; at radius 0 only the vertical part
		// is left.
		velocity = (offset * m_pManager->GetCos(pitchV) + Vec3f(0.0f, m_pManager->GetSin(pitchV), 0.0f)) * speed;
	} else {
		offset = DrawBox(t.m_vMinPosition, t.m_vMaxPosition);
		velocity = DrawBox(t.m_vMinVelocity, t.m_vMaxVelocity);
	}
	if (bRotate) {
		offset = basis.TransformVector(offset);
		velocity = basis.TransformVector(velocity);
	}
	// Added to the start values the entry already has, not assigned as in EmitAt.
	p->m_vPosition += offset;
	p->m_vVelocity += velocity;
	p->m_fAngle = Lerp(t.m_fMinAngle, t.m_fMaxAngle, Draw());
	p->m_fSpin = Lerp(t.m_fMinSpin, t.m_fMaxSpin, Draw());
	++m_uiLive;
}

SParticle* CParticleEmitter::EmitAt(const Vec3f& position, const Vec3f& velocity, Real time) {
	const CParticleEmitter& t = Template();
	// Refuses a particle with no life left: a life time of 2 with time -2 returns null, with -1.5
	// it passes. The negated comparison refuses NaN as well.
	if (!m_pManager || !(t.m_fLifeTime > -time))
		return nullptr;
	SParticle* p = m_pManager->AllocParticle(this);
	if (!p)
		return nullptr;
	// Position and velocity are taken as given, without Basis; the anchor starts at the same
	// point, so a trail begins with no length.
	p->m_vPosition = position;
	p->m_vAnchor = position;
	p->m_vVelocity = velocity;
	p->m_fLife += time;
	p->m_fAngle = Lerp(t.m_fMinAngle, t.m_fMaxAngle, Draw());
	p->m_fSpin = Lerp(t.m_fMinSpin, t.m_fMaxSpin, Draw());
	++m_uiLive;
	return p;
}

} // namespace vorn
