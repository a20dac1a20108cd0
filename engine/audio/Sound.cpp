/*
 * Drives one device voice from a sound's own state. Play only queues the sound with the manager;
 * Start later takes the voice, and each Update moves the fade and the gain before ApplyToVoice
 * sends everything to the device. CSound3D::Update first works out volume, pan, filters and rate
 * from the listener, then runs the base update, which must come last to send them. The device is
 * looked up afresh on each use, and without one the voice calls do nothing.
 */
#include "engine/audio/Sound.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioManager.h"
#include "engine/db/DBResource.h"
#include "engine/core/math/Math.h"
#include "engine/platform/Platform.h"

#include <cmath>

namespace vorn {

namespace {

CAudioDevice* Device() {
	CPlatform* pPlatform = Platform();
	return pPlatform ? pPlatform->GetAudioDevice() : nullptr;
}

// Frozen sounds sink by this much per update.
constexpr Real FREEZE_FALL = 0.07f;
// Fade times at or below this are a whole step.
constexpr Real INSTANT_FADE = 0.0001f;

} // namespace

CSound::CSound(CSoundRef* pRef, CAudioManager* pManager) : m_pManager(pManager), m_pRef(pRef) {
	// Without a reference or sample, the default parameters fill the fields that have no
	// initialiser of their own.
	const CSample* pSample = GetSample();
	const SSampleParams params = pSample ? pSample->GetParams() : SSampleParams();
	m_bLoop = params.m_bLoop;
	m_bSmooth = params.m_bSmooth;
	m_fRange = params.m_fRange;
	m_fDoppler = params.m_fDoppler;
}

CSound::~CSound() {
	// The reference silences its voice as it goes.
	delete m_pRef;
}

CSample* CSound::GetSample() const { return m_pRef ? m_pRef->GetSample() : nullptr; }

void CSound::Play(bool bRestart) {
	m_bStopping = false;
	m_bRestart = bRestart;
	if (m_pManager)
		m_pManager->AddToPlaying(this);
}

void CSound::Stop() {
	if (m_pManager)
		m_pManager->StopSoundObject(this, 0.0f);
}

// Only marks the sound: Update lowers the fade from its present level, and IsFadedOut tells when
// it has reached 0.
void CSound::BeginStop(Real fadeOut) {
	m_bStopping = true;
	m_fFadeOutTime = fadeOut;
}

void CSound::Start() {
	m_bStopping = false;
	// Set before the cooldown test, because HasFinished answers false for a sound that never
	// started and a refused one would linger.
	m_bStarted = true;
	m_bSilenced = false;
	CSample* pSample = GetSample();
	if (pSample && pSample->m_fCooldownTimer > 0.0f)
		return;
	if (pSample)
		pSample->m_fCooldownTimer = pSample->GetParams().m_fCooldown;
	if (CAudioDevice* pDevice = Device()) {
		pDevice->SetLoop(m_pRef, m_bLoop);
		// Music never asks for a restart, whatever Play was told.
		pDevice->Play(m_pRef, m_bRestart && !m_bMusic);
	}
	ApplyToVoice();
}

void CSound::StopVoice() {
	// Marks even a sound that never reached Start, so that HasFinished can report it once the
	// voice is stopped.
	m_bStarted = true;
	if (CAudioDevice* pDevice = Device())
		pDevice->Stop(m_pRef);
}

void CSound::StopVoiceForSilence() {
	// A silenced loop gave its voice up already; only Start takes it again.
	if (m_bSilenced)
		return;
	StopVoice();
	// Only loops are kept for a later Start; a one-shot stopped for silence counts as finished.
	m_bSilenced = m_bLoop;
}

void CSound::PauseVoice() {
	if (CAudioDevice* pDevice = Device())
		pDevice->Pause(m_pRef);
}

bool CSound::IsPlaying() const {
	CAudioDevice* pDevice = Device();
	return pDevice && pDevice->IsPlaying(m_pRef);
}

bool CSound::IsPaused() const {
	CAudioDevice* pDevice = Device();
	return pDevice && pDevice->IsPaused(m_pRef);
}

bool CSound::IsVoiceStopped() const {
	// Without a device or a reference there is no voice to wait for.
	CAudioDevice* pDevice = Device();
	return !pDevice || !m_pRef || pDevice->IsStopped(m_pRef);
}

bool CSound::HasFinished() const {
	if (!m_bStarted || m_bMusic || m_bSilenced)
		return false;
	return IsVoiceStopped();
}

bool CSound::UsesSample(CDBNode* pNode) const {
	if (!pNode || !IsKindOf(pNode, &CDBSample::s_ClassDesc))
		return false;
	const CSample* pOwn = GetSample();
	return pOwn && static_cast<CDBSample*>(pNode)->GetObject() == pOwn;
}

Real CSound::ShapeFade(Real f) {
	if (f <= 0.0f)
		return 0.0f;
	if (f >= 1.0f)
		return 1.0f;
	// A quarter of the way gives about 0.15, halfway 0.5. The early returns make the ends exact,
	// since 3.1415 falls just short of pi.
	return Clamp01(0.5f + 0.5f * std::sin((f - 0.5f) * 3.1415f));
}

void CSound::Update(Real dt) {
	if (m_bStopping) {
		// A 0.5 s fade at dt 0.05 moves 0.1 per update, so a full fade takes about ten.
		const Real step = m_fFadeOutTime <= INSTANT_FADE ? 1.0f : dt / m_fFadeOutTime;
		m_fFadeLevel = m_fFadeLevel - step > 0.0f ? m_fFadeLevel - step : 0.0f;
	} else {
		const Real step = m_fFadeInTime <= INSTANT_FADE ? 1.0f : dt / m_fFadeInTime;
		m_fFadeLevel = m_fFadeLevel + step < 1.0f ? m_fFadeLevel + step : 1.0f;
	}
	if (m_bFreeze) {
		// The fall does not depend on dt: a gain of 1 reaches 0 in 15 updates.
		m_fCurrentGain = m_fCurrentGain - FREEZE_FALL > 0.0f ? m_fCurrentGain - FREEZE_FALL : 0.0f;
	} else if (m_bLoop && m_bSmooth && !m_bMusic) {
		// Loops ease in and out rather than jump, so that level changes
		// (distance, zones) do not click; a fading loop lets go near silence.
		// The music's level is the manager's crossfade, a ramp already:
		// easing it as well would hold each ramp's end back by some ten
		// frames.
		m_fCurrentGain += dt * 12.0f * (m_fVolume - m_fCurrentGain);
		// At 60 updates a second each step covers a fifth of the gap, so easing alone only creeps
		// towards 0. The snap gives the exact 0 that CAudioZones compares against.
		if (m_fCurrentGain < FREEZE_FALL && m_fVolume == 0.0f)
			m_fCurrentGain = 0.0f;
	} else {
		m_fCurrentGain = m_fVolume;
	}
	ApplyToVoice();
	m_fAppliedVolume = m_fCurrentGain;
}

void CSound::ApplyToVoice() {
	CAudioDevice* pDevice = Device();
	const CSample* pSample = GetSample();
	if (!pDevice || !pSample)
		return;
	const SSampleParams& params = pSample->GetParams();
	Real volume = params.m_fVolume * m_fCurrentGain * ShapeFade(m_fFadeLevel);
	// Music skips the effect and master volumes here.
	if (!m_bMusic && m_pManager)
		volume *= m_pManager->GetSfxVolume() * m_pManager->GetMasterVolume();
	pDevice->SetVolume(m_pRef, Clamp01(volume));
	pDevice->SetPan(m_pRef, m_fPan < -1.0f ? -1.0f : (m_fPan > 1.0f ? 1.0f : m_fPan));
	pDevice->SetPitch(m_pRef, params.m_fPitch + m_fPitchOffset);
	pDevice->SetPitchScale(m_pRef, m_fRate);
	pDevice->SetFilter(m_pRef, m_afFilter[0], m_afFilter[1]);
	pDevice->SetLoop(m_pRef, m_bLoop);
}

// ---- positional sounds ---------------------------------------------------------------------

CSound3D::CSound3D(CSoundRef* pRef, CAudioManager* pManager, const Vec3f& position) : CSound(pRef, pManager) {
	m_mTransform.SetRow(3, position);
}

void CSound3D::SetTransform(const Matrix43& transform, Real dt) {
	if (dt > 0.0f) {
		const Vec3f from = m_mTransform.Row(3), to = transform.Row(3);
		const Vec3f u = (m_pManager ? m_pManager->PositionDelta(from, to) : to - from) * (1.0f / dt);
		Vec3f* stages = m_avVelocity;
		// The first timed move fills every stage with the raw velocity, so the source does not
		// seem to speed up from rest.
		if (m_fAge > 0.0f) {
			const Real f = 1.0f - std::pow(0.5f, 60.0f * dt);
			Vec3f input = u;
			// Runs from the last stage to the first, each feeding the next; index 0 ends up
			// smoothest and is the one the Doppler shift reads.
			for (I32 stage = I32(VELOCITY_STAGES) - 1; stage >= 0; --stage) {
				stages[stage] += (input - stages[stage]) * f;
				input = stages[stage];
			}
		} else {
			for (Vec3f& v : m_avVelocity)
				v = u;
		}
	} else {
		// A move without time is a jump: velocity is cleared, and the zero age makes the next
		// timed move fill the stages again.
		for (Vec3f& v : m_avVelocity)
			v = Vec3f();
		m_fAge = 0.0f;
	}
	m_mTransform = transform;
	m_fAge += dt;
}

void CSound3D::Update(Real dt) {
	const Matrix43 none = Matrix43::Identity();
	const Matrix43& listener = m_pManager ? m_pManager->GetListener() : none;
	const Vec3f source = m_mTransform.Row(3), ear = listener.Row(3);
	const Vec3f r = m_pManager ? m_pManager->PositionDelta(ear, source) : source - ear;
	const Real d2 = r.LengthSq();
	const Real R2 = m_fRange * m_fRange;
	// Written as a negation so that a NaN distance is silenced too. The base update still runs,
	// letting fades advance and smooth loops ease out.
	if (!(d2 <= R2)) {
		m_fVolume = 0.0f;
		CSound::Update(dt);
		return;
	}
	// A source at the listener has no direction: it sounds straight ahead,
	// unpanned and at its own rate.
	const Vec3f n = d2 < 1e-8f ? Vec3f() : r * (1.0f / std::sqrt(d2));
	const Real invR2 = R2 <= 0.0001f ? 0.0f : 1.0f / R2;
	const Real a = Clamp01(1.0f - d2 * invR2);
	const Real inverse = 1.0f - m_fPositionalVolume;
	const Real scale = m_pManager ? m_pManager->Get3DVolumeScale() : 1.0f;
	// With positional volume 0.5 and scale 1, a source at the listener gets 0.75 x 0.8 = 0.6; at
	// half the range a is 0.75, giving 0.45.
	m_fVolume = (1.0f - inverse * inverse) * 0.8f * scale * a;
	m_fPan = 0.0f;
	const Real h = m_fFilterBase * (a * a * 0.25f + 0.75f);
	m_afFilter[0] = m_afFilter[1] = h;
	// Within 2 units both filters stay equal and the pan stays 0. Beyond that, s = -1 cuts the
	// second filter to 0.4 h, leaves the first at h and pans to -0.25.
	if (d2 > 4.0f) {
		Real s = -(0.5f + (d2 - 4.0f) * 0.5f * invR2) * 1.5f * n.Dot(listener.Row(0));
		s = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
		if (s < 0.0f)
			m_afFilter[1] = h * (1.0f + 0.6f * s);
		else
			m_afFilter[0] = h * (1.0f - 0.6f * s);
		m_fPan = s * 0.25f;
	}
	const Vec3f listenerVelocity = m_pManager ? m_pManager->GetListenerVelocity() : Vec3f();
	const Real speedOfSound = m_pManager ? m_pManager->GetInverseSpeedOfSound() : 1.0f / 343.2f;
	// n points from listener to source, so a source moving away lowers the rate: 34.32 units a
	// second at doppler 1 and the fallback speed gives 0.9.
	const Real rate = 1.0f - m_fDoppler * speedOfSound * n.Dot(m_avVelocity[0] - listenerVelocity);
	m_fRate = rate < 0.25f ? 0.25f : (rate > 2.0f ? 2.0f : rate);
	// NaN fails both clamp comparisons and would pass through; only NaN differs from itself.
	if (!(m_fRate == m_fRate))
		m_fRate = 1.0f;
	CSound::Update(dt);
}

} // namespace vorn
