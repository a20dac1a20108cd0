// The puppet's per-frame motion: idles, the move yaw, the upper body's
// aim, walk and run blending, the body's turn, then the inputs, the tree,
// the model and the feet. Every smoothing factor here (0.1, 0.25, 0.3,
// 0.095) applies once per frame, not per second: content was tuned to it.
#include "game/world/puppet/FXPuppet.h"

#include "engine/core/math/Angles.h"
#include "engine/platform/MathDevice.h"
#include "engine/scene/anim/AnimRagdoll.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "game/world/puppet/PuppetInputs.h"

#include <cmath>

namespace vorn {

namespace {

using Inputs = CDBFXPuppet_BlendTreeInputs;

constexpr Real kStill = 0.0001f;

Real Clamp(Real v, Real lo, Real hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Toward the target by at most the rate, never past it.
Real Approach(Real value, Real target, Real rate) {
	if (value < target)
		return value + rate < target ? value + rate : target;
	return value - rate > target ? value - rate : target;
}

Real WorldHeight(CSGObject* pNode) {
	const CSpatial* pSpatial = pNode ? pNode->GetSpatial() : nullptr;
	return pSpatial ? pSpatial->GetWorldMatrix().Row(3).y : 0.0f;
}

} // namespace

bool CFXPuppet::IsBusy() const {
	if (!m_spRoot)
		return false;
	const SBlendSignal* pJetpack = m_spRoot->GetSignal(m_aiChannels[SIG_SHOWJETPACK]);
	if (pJetpack && pJetpack->m_fSum > 0.0f)
		return true;
	for (EChannel channel : {CH_INTERACT, CH_AFF_ACTIVATE, CH_AFF_DEACTIVATE, CH_PICKUP, CH_DIE, CH_AFF_SHOCKED,
			 CH_AFF_STUNNED, CH_AFF_DAZED, CH_AFF_KNOCKOUT, CH_GETUP_STOMAC, CH_GETUP_BACK})
		if (m_spRoot->IsAnimPlaying(m_aiChannels[channel]))
			return true;
	return false;
}

bool CFXPuppet::CanTurn() const {
	if (!m_bMobile)
		return false;
	if (!m_spRoot)
		return true;
	const SBlendSignal* pJetpack = m_spRoot->GetSignal(m_aiChannels[SIG_SHOWJETPACK]);
	if (pJetpack && pJetpack->m_fSum > 0.0f)
		return false;
	for (EChannel channel : {CH_AFF_SHOCKED, CH_AFF_STUNNED, CH_AFF_DAZED, CH_AFF_KNOCKOUT, CH_GETUP_BACK,
			 CH_GETUP_STOMAC, CH_AFF_ACTIVATE, CH_AFF_DEACTIVATE})
		if (m_spRoot->IsAnimPlaying(m_aiChannels[channel]))
			return false;
	return true;
}

bool CFXPuppet::ReadsBodyAim() const { return m_Definition.GetBool("body_aim", false); }

void CFXPuppet::StepAimYaw(Real delta) {
	m_fAimYaw -= delta;
	m_fAimYaw = m_bAimYawWrap ? FoldDegrees(m_fAimYaw) : Clamp(m_fAimYaw, -180.0f, 180.0f);
}

void CFXPuppet::Update(Real dt) {
	if (!m_spModel)
		return;
	m_spModel->m_bDirty = true;
	if (dt > 0.0f) {
		UpdateIdle(dt);
		UpdateMoveYaw(dt);
		UpdateAim(dt);
		UpdateMoveBlend(dt);
		UpdateBodyTurn(dt);
	}
	if (m_pInputs) {
		m_pInputs->Input(Inputs::ROTATE_LOWER).m_fValue = Clamp(m_fTurnBlend, -1.0f, 1.0f);
		m_pInputs->Input(Inputs::MOVE).m_fValue = m_fMoveBlend;
		m_pInputs->Input(Inputs::MOVE_SPEED).m_fValue = m_fPlaybackSpeed;
		m_pInputs->Input(Inputs::MOVE_YAW).m_fValue = m_fMoveYaw;
		m_pInputs->Input(Inputs::AIMING).m_fValue = m_fAimBlend;
		m_pInputs->Input(Inputs::AIM_YAW).m_fValue = m_fAimYaw;
		m_pInputs->Input(Inputs::DEATH_TIME).m_fValue = m_fDeathTime;
		m_pInputs->Input(Inputs::SUBMERGED).m_fValue = m_fSubmerged;
		m_pInputs->Input(Inputs::EMERGE_TIME).m_fValue = m_fEmergeTime;
		if (std::fabs(m_fTurnBlend) > kStill) {
			const Real animSpeed = m_fTurnAnimSpeed > 0.001f ? m_fTurnAnimSpeed : 0.001f;
			m_pInputs->Input(Inputs::TURN_SPEED).m_fValue = std::fabs(m_fTurnRate) / (std::fabs(m_fTurnBlend) * animSpeed);
		}
	}
	if (m_pRagdoll && m_fDeathTime > 1.0f)
		m_pRagdoll->SetDynamic(true);
	if (m_spRoot)
		m_spRoot->Update(dt);
	if (m_vMoveDirection.LengthSq() > 0.001f && m_fMoveSpeed > kStill) {
		Matrix43 m = m_spModel->GetTransform();
		m.SetRow(3, m.Row(3) + m_vMoveDirection * (m_fMoveSpeed * dt));
		m_spModel->SetTransform(m);
	}
	if (IsRagdollActive()) {
		const CSpatial* pSpatial = m_pCentreOfMass ? m_pCentreOfMass->GetSpatial() : nullptr;
		if (pSpatial)
			m_vCentre = pSpatial->GetWorldMatrix().Row(3);
	} else {
		m_vCentre = m_spModel->GetTransform().Row(3);
	}
	m_spModel->Update(dt);

	m_uiPrevFootsteps = m_uiFootsteps;
	m_uiFootsteps = 0;
	const Real yl = WorldHeight(m_pLeftFoot);
	const Real yr = WorldHeight(m_pRightFoot);
	if (std::fabs(yr - yl) > 0.05f) {
		const bool bRight = yr < yl;
		const Real y = m_spModel->GetWorldMatrix().Row(3).y;
		if (!((bRight ? yr : yl) > y + 0.2f))
			m_uiFootsteps = bRight ? 2u : 1u;
	}
}

void CFXPuppet::UpdateIdle(Real dt) {
	if (m_bDead)
		m_fDeathTime += dt;
	else
		m_fIdleTimer += dt;
	const bool bIdlePlaying = m_iIdle != -1 && m_spRoot && m_spRoot->IsAnimPlaying(m_iIdle);
	if (m_fAimBlend > kStill || std::fabs(m_fTurnBlend) > kStill || m_fMoveSpeed > kStill || IsBusy() ||
		m_iAction != -1 || bIdlePlaying) {
		m_fIdleTimer = -5.0f;
	} else if (m_fIdleTimer > 1.0f) {
		const UI32 v = GetMathDevice()->RandomInt(0x8000u);
		I32 channel = -2;
		if (v <= 8192)
			channel = m_aiChannels[CH_IDLE_A];
		else if (v <= 16384)
			channel = m_aiChannels[CH_IDLE_B];
		else if (v <= 24576)
			channel = m_aiChannels[CH_IDLE_C];
		if (channel != -2) {
			m_iIdle = channel;
			if (channel != -1 && m_spRoot)
				m_spRoot->PlayAnim(channel, 1.0f, -1.0f, 2.0f, 2.0f);
		}
		m_fIdleTimer = -2.0f - GetMathDevice()->RandomFloat(1.0f) * 5.0f;
	}
	if (m_iAction != -1 && m_spRoot && !m_spRoot->IsAnimPlaying(m_iAction)) {
		m_spRoot->StopAnim(m_iAction, false);
		m_iAction = -1;
	}
}

void CFXPuppet::UpdateMoveYaw(Real dt) {
	(void)dt;
	if (m_fMoveSpeed < kStill) {
		m_fMoveYaw = 0.0f;
		m_fMoveSpeed = 0.0f;
		return;
	}
	const Real a = YawOf(m_vMoveDirection);
	const Real d = FoldDegrees(a - m_fMoveYaw);
	m_fMoveYaw = FoldDegrees(m_fMoveYaw + 0.1f * d);
}

void CFXPuppet::UpdateAim(Real dt) {
	m_fAimBlend += (m_fAimWeight - m_fAimBlend) * 0.3f;
	if (!(m_fAimWeight > 0.0f)) {
		m_fAimYaw *= 0.095f;
		m_fAimError = 0.0f;
		return;
	}
	const Real t = YawOf(m_vAimDirection);
	if (!m_bAimYawWrap) {
		const Real k = 1.0f - 0.9f * Clamp(std::fabs(m_fAimYaw - t) / 180.0f, 0.0f, 1.0f);
		m_fAimYaw = FoldDegrees(m_fAimYaw + (t - m_fAimYaw) * k);
	} else {
		const Real d = FoldDegrees(t - m_fAimYaw);
		Real step = (d >= 0.0f ? 1.0f : -1.0f) * dt * 1620.0f;
		if (std::fabs(step) > std::fabs(d))
			step = d;
		m_fAimYaw = FoldDegrees(m_fAimYaw + step);
	}
	m_fAimError = t - m_fAimYaw;
	const Matrix43& m = m_spModel->GetTransform();
	const Real r = m_fAimYaw * kRadiansPerDegree;
	m_vAimWorld = m.Row(2) * std::cos(r) - m.Row(0) * std::sin(r);
}

void CFXPuppet::UpdateMoveBlend(Real dt) {
	const Real s = m_fMoveSpeed;
	const Real w = m_fWalkAnimSpeed;
	const Real r = m_fRunAnimSpeed;
	Real target;
	Real rate;
	if (s > 0.9f * r) {
		target = 1.0f;
		rate = 5.0f * dt;
	} else if (s > kStill) {
		target = 0.5f;
		rate = dt;
	} else {
		// No walk speed: standing is standing, not 0 / 0.
		target = w > 0.0f ? Clamp(s / w, 0.0f, 1.0f) : 0.0f;
		rate = 3.0f * dt;
	}
	m_fMoveBlend = Approach(m_fMoveBlend, target, rate);
	Real v = 0.0f;
	if (m_fMoveBlend <= 0.0f)
		v = 0.0f;
	else if (m_fMoveBlend <= 0.5f)
		v = 2.0f * m_fMoveBlend * w;
	else
		v = w + (r - w) * Clamp(2.0f * (m_fMoveBlend - 0.5f), 0.0f, 1.0f);
	v *= m_fScale;
	m_fPlaybackSpeed = v > kStill ? s / v : 0.0f;
}

void CFXPuppetTank::UpdateMoveBlend(Real dt) {
	const Real s = m_fMoveSpeed;
	const Real w = m_fWalkAnimSpeed;
	const Real r = m_fRunAnimSpeed;
	// No walk speed: standing is standing, not 0 / 0.
	const Real target = s > 0.0f ? 0.4f : (w > 0.0f ? Clamp(s / w, 0.0f, 1.0f) * 0.4f : 0.0f);
	m_fMoveBlend = Approach(m_fMoveBlend, target, dt);
	Real v = 0.0f;
	if (m_fMoveBlend <= 0.0f)
		v = 0.0f;
	else if (m_fMoveBlend <= 0.5f)
		v = 2.0f * m_fMoveBlend * w;
	else
		v = w + (r - w) * Clamp(2.0f * (m_fMoveBlend - 0.5f), 0.0f, 1.0f);
	v *= m_fScale;
	m_fPlaybackSpeed = v > kStill ? s / v : 0.0f;
}

void CFXPuppet::UpdateBodyTurn(Real dt) {
	if (!CanTurn())
		return;
	const Matrix43& m = m_spModel->GetTransform();
	const Vec3f forward = m.Row(2);
	Real heading = FoldDegrees(std::atan2(-forward.x, forward.z) * kDegreesPerRadian);
	if (m_fAimWeight > 0.0f)
		m_bTurnPending = false;
	if (m_fMoveSpeed > kStill) {
		m_bTurnPending = false;
		const Real k = 0.9f * m_fMoveYaw;
		StepAimYaw(k);
		heading += k;
		m_fMoveYaw -= k;
	} else {
		if (m_bTurnPending) {
			const Vec3f& t3 = m_vTurnDirection;
			const Real t = FoldDegrees(std::atan2(-t3.x, t3.z) * kDegreesPerRadian);
			const Real d = FoldDegrees(t - heading);
			if (std::fabs(d) < 0.001f) {
				m_bTurnPending = false;
			} else if (!m_bTurnAnimated) {
				heading += d / 4.0f;
				StepAimYaw(d / 4.0f);
			} else {
				m_fRemainingTurn = d;
				m_fTurnTarget = Clamp(d / 90.0f, -1.0f, 1.0f);
			}
		}
		const Real threshold = m_fAimLowerThreshold;
		const bool bContinuous = threshold <= 35.0f || ReadsBodyAim();
		const Real e = FoldDegrees(m_fRemainingTurn - m_fAimYaw);
		const Real before = m_fRemainingTurn;
		if (bContinuous) {
			const bool bFiring = m_spRoot && m_spRoot->GetAnimWeight(m_aiChannels[CH_FIRE]) != 0.0f;
			if (e >= threshold || e <= -threshold || (std::fabs(e) > kStill && bFiring))
				m_fRemainingTurn -= e;
		} else if (e >= threshold) {
			m_fRemainingTurn -= 90.0f;
		} else if (e <= -threshold) {
			m_fRemainingTurn += 90.0f;
		}
		if (m_fRemainingTurn != before)
			m_fTurnTarget = Clamp(m_fRemainingTurn / 90.0f, -1.0f, 1.0f);
	}

	bool bTurned = false;
	if (std::fabs(m_fRemainingTurn) > kStill) {
		const Real sign = m_fRemainingTurn < 0.0f ? -1.0f : 1.0f;
		m_fTurnRate += (sign * m_fTurnSpeed - m_fTurnRate) * 0.1f;
		m_fTurnBlend += (m_fTurnTarget - m_fTurnBlend) * 0.1f;
		Real step = dt * m_fTurnRate;
		if (std::fabs(step) > std::fabs(m_fRemainingTurn))
			step = m_fRemainingTurn;
		if (std::fabs(m_fRemainingTurn) > kStill && ReadsBodyAim() && m_spRoot &&
			m_spRoot->GetAnimWeight(m_aiChannels[CH_FIRE]) != 0.0f)
			step += (m_fRemainingTurn - step) * 0.25f;
		if (std::fabs(step) > kStill) {
			m_fRemainingTurn -= step;
			StepAimYaw(step);
			heading += step;
			m_fMoveYaw -= step;
			bTurned = true;
		}
	}
	if (!bTurned) {
		m_fRemainingTurn = 0.0f;
		m_fTurnRate = 0.0f;
		m_fTurnBlend = 0.0f;
		m_fTurnTarget = 0.0f;
	}

	const Real r = heading * (kTurnRadians / 360.0f);
	const Real c = std::cos(r);
	const Real s = std::sin(r);
	Matrix43 rotated = m;
	rotated.SetRow(0, Vec3f(c, 0.0f, s));
	rotated.SetRow(1, Vec3f(0.0f, 1.0f, 0.0f));
	rotated.SetRow(2, Vec3f(-s, 0.0f, c));
	m_spModel->SetTransform(rotated);
	m_fMoveYaw = FoldDegrees(m_fMoveYaw);
	m_fAimYaw = FoldDegrees(m_fAimYaw);
	if (std::fabs(m_fTurnBlend) <= kStill)
		m_fTurnBlend = 0.0f;
}

} // namespace vorn
