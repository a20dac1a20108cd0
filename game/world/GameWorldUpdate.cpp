// CGameWorld: the frame's step. The level script, the engine world, the
// level's lights and effects, the indoor timers, lightning and thunder, the
// time-of-day sequence, wind and shading values, particles and swing trails
// advance in a fixed order; contacts with a hit go on to the ragdolls that
// own the colliding bodies.
#include "game/world/GameWorld.h"

#include "engine/platform/MathDevice.h"
#include "engine/scene/anim/AnimRagdoll.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/particles/ParticleManager.h"
#include "engine/world/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// The pulse's angular speed: about one and a half beats a second.
constexpr Real kWorldPulseRate = 9.4f;
// An indoor pulse runs from 1 to 0 in two seconds.
constexpr Real kWorldIndoorPulseRate = 0.5f;
// Below this half size the backdrop does not scroll.
constexpr Real kWorldBackdropMinHalfSize = 0.0001f;
// The flicker draw of a showing strike: [0, this).
constexpr Real kWorldFlickerRange = 0.5f;

template <class T> T* NodeOfKind(const DBRef& node) {
	CMetaData* pNode = node.Get();
	return IsKindOf(pNode, &T::s_ClassDesc) ? static_cast<T*>(pNode) : nullptr;
}

// The owner of one side of a contact: the rigid body's builder when the side
// has a rigid body, else the collision body's user object; only ragdolls
// have a contact operation to hand the record to.
IAnimRagdoll* ContactOwner(const CRigidbody* pRigidbody, const CCollisionBody* pBody) {
	IObject* pOwner = nullptr;
	if (pRigidbody)
		pOwner = static_cast<IObject*>(pRigidbody->m_pOwner);
	else if (pBody)
		pOwner = pBody->m_pUserData;
	return IsKindOf(pOwner, &IAnimRagdoll::s_ClassDesc) ? static_cast<IAnimRagdoll*>(pOwner) : nullptr;
}

} // namespace

void CGameWorld::Update(Real dt) {
	if (IsPaused())
		return;
	if (m_spBackdrop)
		m_spBackdrop->Update(dt);
	m_fPulseTime += dt;
	m_fPulse = 0.5f + 0.5f * std::sin(kWorldPulseRate * m_fPulseTime);
	UpdateBackdropScroll(dt);

	// A missing cell reads as the default one, which is outdoors.
	const STileCell& cell = m_TileMap.FindCell(tilemap::MakeCellKey(m_vViewFocus.x, m_vViewFocus.z));
	m_spEnv->m_fOutdoor = (cell.m_uiFlags & tilemap::FLAG_INDOOR) ? 0.0f : 1.0f;

	const TSmartPtr<CFlowMachine> spFlow = m_spFlowMachine;
	spFlow->Update(dt);
	// A command of the script released this world: nothing of it is left.
	if (spFlow->IsDetached())
		return;
	// Emptied before the objects tick, so what they queue now is drawn in
	// this frame's render.
	m_aCustomDraw.RemoveAll();
	CWorld::Update(dt);
	m_spLights->Update(dt);
	m_spEffects->Update(dt);

	m_fLeaveIndoorPulse = std::max(0.0f, m_fLeaveIndoorPulse - kWorldIndoorPulseRate * dt);
	m_fEnterIndoorPulse = std::max(0.0f, m_fEnterIndoorPulse - kWorldIndoorPulseRate * dt);
	m_fIndoorFade = m_iIndoor == 1 ? std::min(1.0f, m_fIndoorFade + dt) : std::max(0.0f, m_fIndoorFade - dt);
	if (dt > 0.0f)
		UpdateLightning(dt);
	m_fIndoorBlend = std::min(1.0f, m_fIndoorBlend + dt);
	StepTimeOfDay(dt);
	UpdateWindAndShading(dt);

	if (CParticleManager* pParticles = GetEventParticles()) {
		pParticles->BeginFrame();
		pParticles->Update(0, dt);
	}
	if (m_spSwingTrails)
		m_spSwingTrails->Update(dt);
}

void CGameWorld::UpdateBackdropScroll(Real dt) {
	if (!m_bBackdropScrollZ || !(m_fBackdropScrollHalfSize > kWorldBackdropMinHalfSize))
		return;
	// One wrap at most per frame: a step longer than the half size lands
	// outside and is caught up over the next frames.
	m_fBackdropScroll += m_fBackdropScrollSpeed * dt;
	if (m_fBackdropScroll < 0.0f)
		m_fBackdropScroll += m_fBackdropScrollHalfSize;
	if (m_fBackdropScroll > m_fBackdropScrollHalfSize)
		m_fBackdropScroll -= m_fBackdropScrollHalfSize;
}

void CGameWorld::UpdateLightning(Real dt) {
	CMathDevice* pMath = GetMathDevice();
	if (m_fLightningFlash > 0.0f) {
		m_fLightningFlash -= dt;
		if (m_fLightningFlash > 0.0f) {
			// Flickers most around the middle of the flash.
			const Real r = pMath->RandomFloatRange(0.0f, kWorldFlickerRange);
			if (r > std::fabs(m_fLightningFlash - 0.5f))
				m_fLightningIntensity = std::max(0.0f, m_fLightningIntensity - m_fLightningFlash);
			else
				m_fLightningIntensity = std::min(1.0f, m_fLightningIntensity + m_fLightningFlash);
		} else {
			m_iLightningPreset = pMath->RandomIntRange(0, m_Lightning.GetChildCount());
			m_fLightningFlash = 0.0f;
			m_fLightningCountdown = pMath->RandomFloatRange(m_vLightningInterval.x, m_vLightningInterval.y);
			m_fLightningIntensity = 0.0f;
		}
	} else if (m_fLightningCountdown > 0.0f) {
		m_fLightningIntensity = 0.0f;
		m_fLightningCountdown -= dt;
		if (m_fLightningCountdown <= 0.0f) {
			m_fLightningFlash = 1.0f;
			m_afThunderTimers.Add(m_fThunderDelay);
		}
	}
	for (UI32 i = 0; i < m_afThunderTimers.GetCount();) {
		m_afThunderTimers[i] -= dt;
		if (m_afThunderTimers[i] <= 0.0f) {
			m_ThunderSound.PlayOnce(-1.0f, 0.0f, 1.0f);
			m_afThunderTimers.RemoveAt(i);
		} else {
			++i;
		}
	}
}

void CGameWorld::StepTimeOfDay(Real dt) {
	const I32 count = m_TimeOfDay.GetChildCount();
	// An empty list has no entry to move through, also not from the blend-in
	// position -1.
	if (count <= 0 || m_iTimeOfDay >= count)
		return;
	m_fTimeOfDayTime += dt;
	// Back at the entry it began on, the step ends: a looping list whose
	// durations are all 0 costs one pass per frame. From the blend-in
	// position the first entry reached stands for it.
	I32 stop = m_iTimeOfDay;
	for (;;) {
		const Real duration = GetTimeOfDayValues(m_iTimeOfDay, 0).m_fDuration;
		if (m_fTimeOfDayTime <= duration)
			return;
		m_fTimeOfDayTime -= duration;
		++m_iTimeOfDay;
		if (m_iTimeOfDay >= count) {
			if (!m_bTimeOfDayLoop) {
				m_iTimeOfDay = count - 1;
				return;
			}
			m_iTimeOfDay = 0;
		}
		if (stop < 0)
			stop = m_iTimeOfDay;
		else if (m_iTimeOfDay == stop)
			return;
	}
}

void CGameWorld::UpdateWindAndShading(Real dt) {
	if (CDBFoliage* pFoliage = NodeOfKind<CDBFoliage>(m_Foliage)) {
		pFoliage->UpdateWind(dt);
		const Vec3f wind = pFoliage->GetWindDirection() * pFoliage->GetWindStrength();
		m_spEnv->m_vWind = wind;
		if (CParticleManager* pParticles = GetEventParticles())
			pParticles->m_vWind = wind;
	}
	if (const CDBVerticalGradient* pGradient = NodeOfKind<CDBVerticalGradient>(m_VerticalGradient)) {
		m_spEnv->m_fGradientStartY = pGradient->GetStartY();
		m_spEnv->m_fGradientEndY = pGradient->GetEndY();
		m_spEnv->m_colGradientStart = pGradient->GetStartColor();
		m_spEnv->m_colGradientEnd = pGradient->GetEndColor();
	}
	if (const CDBSplatParams* pSplat = NodeOfKind<CDBSplatParams>(m_SplatParams))
		m_spEnv->m_fSplatScale = pSplat->GetWuv();
}

void CGameWorld::OnHit(const SContactInfo& info) {
	if (!info.m_pHit)
		return;
	IAnimRagdoll* pOwnerA = ContactOwner(info.m_pRigidbodyA, info.m_pBodyA);
	IAnimRagdoll* pOwnerB = ContactOwner(info.m_pRigidbodyB, info.m_pBodyB);
	if (pOwnerA)
		pOwnerA->OnContact(info);
	if (!pOwnerB)
		return;
	SColHit mirroredHit = *info.m_pHit;
	mirroredHit.m_vNormal = -mirroredHit.m_vNormal;
	SContactInfo mirrored = info;
	mirrored.m_pHit = &mirroredHit;
	mirrored.m_vDisplacement = -info.m_vDisplacement;
	mirrored.m_vVelocity = -info.m_vVelocity;
	pOwnerB->OnContact(mirrored);
}

} // namespace vorn
