#include "engine/audio/Sound.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioManager.h"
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

void CSound::Play(bool bLoop) {
	m_bStopping = false;
	m_bLoop = bLoop;
	if (m_pManager)
		m_pManager->AddToPlaying(this);
}

void CSound::Stop() {
	if (m_pManager)
		m_pManager->StopSoundObject(this, 0.0f);
}

void CSound::BeginStop(Real fadeOut) {
	m_bStopping = true;
	m_fFadeOutTime = fadeOut;
}

void CSound::Start() {
	m_bStopping = false;
	m_bStarted = true;
	m_bSilenced = false;
	CSample* pSample = GetSample();
	if (pSample && pSample->m_fCooldownTimer > 0.0f)
		return;
	if (pSample)
		pSample->m_fCooldownTimer = pSample->GetParams().m_fCooldown;
	if (CAudioDevice* pDevice = Device()) {
		pDevice->SetLoop(m_pRef, m_bLoop);
		pDevice->Play(m_pRef, m_bMusic ? false : m_bLoop);
	}
	Update(0.0f);
}

void CSound::StopVoice() {
	m_bStarted = true;
	if (CAudioDevice* pDevice = Device())
		pDevice->Stop(m_pRef);
}

void CSound::StopVoiceForSilence() {
	// A silenced loop gave its voice up already; only Start takes it again.
	if (m_bSilenced)
		return;
	StopVoice();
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

Real CSound::ShapeFade(Real f) {
	if (f <= 0.0f)
		return 0.0f;
	if (f >= 1.0f)
		return 1.0f;
	return Clamp01(0.5f + 0.5f * std::sin((f - 0.5f) * 3.1415f));
}

void CSound::Update(Real dt) {
	if (m_bStopping) {
		const Real step = m_fFadeOutTime <= INSTANT_FADE ? 1.0f : dt / m_fFadeOutTime;
		m_fFadeLevel = m_fFadeLevel - step > 0.0f ? m_fFadeLevel - step : 0.0f;
	} else {
		const Real step = m_fFadeInTime <= INSTANT_FADE ? 1.0f : dt / m_fFadeInTime;
		m_fFadeLevel = m_fFadeLevel + step < 1.0f ? m_fFadeLevel + step : 1.0f;
	}
	if (m_bFreeze)
		m_fCurrentGain = m_fCurrentGain - FREEZE_FALL > 0.0f ? m_fCurrentGain - FREEZE_FALL : 0.0f;
	else
		m_fCurrentGain = GetVolume();
	CAudioDevice* pDevice = Device();
	const CSample* pSample = GetSample();
	if (!pDevice || !pSample)
		return;
	const SSampleParams& params = pSample->GetParams();
	Real volume = params.m_fVolume * m_fCurrentGain * ShapeFade(m_fFadeLevel);
	if (!m_bMusic && m_pManager)
		volume *= m_pManager->GetSfxVolume() * m_pManager->GetMasterVolume();
	pDevice->SetVolume(m_pRef, Clamp01(volume));
	pDevice->SetPan(m_pRef, m_fPan);
	pDevice->SetPitch(m_pRef, params.m_fPitch + m_fPitchOffset);
	pDevice->SetFilter(m_pRef, 1.0f, 1.0f);
}

} // namespace vorn
