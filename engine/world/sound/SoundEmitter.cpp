/*
 * Turns triggers from the owning entity into sounds, either fired once through the audio manager
 * or kept alive as one counted loop. Set and SetSoundAtPosition bind a definition through
 * BindDefinition and, for a loop, make the sound object without starting it. PlayOnce and PlayAt
 * then fire a one-shot directly, or pass a loop's request to Hold, which only stores volume, pitch
 * and remaining time. A loop needs Play every frame: it applies the stored values, counts the time
 * down and fires the end sound when the time has run out.
 */
#include "engine/world/sound/SoundEmitter.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/PlaySample.h"
#include "engine/platform/Platform.h"
#include "engine/scene/objects/SGObject.h"

namespace vorn {

namespace {

Matrix43 At(const Vec3f& position) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, position);
	return m;
}

} // namespace

SSoundEmitter::SSoundEmitter() {}

SSoundEmitter::~SSoundEmitter() {
	ReleaseSound();
	m_Target.Reset();
}

void SSoundEmitter::ReleaseSound() {
	if (!m_spSound)
		return;
	// Stopped through the manager before our reference goes, since its playing list can hold the
	// sound too and dropping ours alone could leave it sounding.
	if (CAudioManager* pManager = m_spSound->GetManager())
		pManager->StopSoundObject(m_spSound, 0.0f);
	m_spSound.Release();
}

CSample* SSoundEmitter::BindDefinition(const DBRef& sound, bool bOneShot, const DBRef& end, Real defaultHold) {
	m_bOneShot = bOneShot;
	m_bBound = true;
	// A one-shot owns no sound object and returns before the end node and default hold are stored,
	// as only a loop uses them.
	if (bOneShot) {
		ReleaseSound();
		m_SoundNode = sound;
		return nullptr;
	}
	m_fDefaultHold = defaultHold;
	CSample* pNew = nullptr;
	// Compared before m_SoundNode is overwritten below. A missing sound also counts as a change,
	// so binding the same node again after Stop makes a new one.
	if (sound.Get() != m_SoundNode.Get() || !m_spSound) {
		ReleaseSound();
		DBRef pick = sound;
		CAudioManager* pManager = AudioManager();
		pNew = pManager && sound.IsValid() ? pManager->ResolveSample(pick) : nullptr;
	} else if (const CSample* pSample = m_spSound->GetSample(); pSample && !pSample->GetParams().m_bLoop) {
		// Bound again to a sample that does not loop: the next trigger plays
		// it from its beginning.
		m_spSound->StopVoice();
		m_spSound->m_bStarted = false;
		m_spSound->m_bMusic = false;
	}
	m_EndNode = end;
	m_SoundNode = sound;
	return pNew;
}

void SSoundEmitter::Set(const DBRef& sound, CSGObject* pObject, bool bOneShot, const DBRef& end, Real defaultHold) {
	m_bPositioned = false;
	m_Target = pObject;
	// A sample to make the sound from means the audio manager is there.
	if (CSample* pSample = BindDefinition(sound, bOneShot, end, defaultHold)) {
		CAudioManager* pManager = AudioManager();
		m_spSound = pObject ? pManager->CreateSoundActor(pSample, pObject) : pManager->CreateSound(pSample);
	}
}

void SSoundEmitter::SetSoundAtPosition(
	const DBRef& sound, const Vec3f& position, bool bOneShot, const DBRef& end, Real defaultHold) {
	m_Target.Reset();
	m_bPositioned = true;
	m_vPosition = position;
	if (CSample* pSample = BindDefinition(sound, bOneShot, end, defaultHold))
		m_spSound = AudioManager()->CreateSound3D(pSample, position);
}

void SSoundEmitter::Fire(const DBRef& node, Real volume, Real pitch, bool bAtPosition) {
	CAudioManager* pManager = AudioManager();
	if (!pManager || !node.IsValid())
		return;
	DBRef pick = node;
	// Set clears m_bPositioned, so an emitter whose object has died falls through to the flat
	// branch.
	if (CSGObject* pTarget = m_Target.Get()) {
		if (CSample* pSample = pManager->ResolveSample(pick))
			pManager->PlaySoundOnActor(pSample, pTarget, volume, 1.0f, pitch);
	} else if (bAtPosition && m_bPositioned) {
		if (CSample* pSample = pManager->ResolveSample(pick))
			pManager->PlaySound3D(pSample, m_vPosition, volume, 1.0f, pitch);
	} else {
		PlaySample(pManager, node, volume, pitch, 0.0f);
	}
}

void SSoundEmitter::Hold(Real hold, Real pitch, Real volume) {
	if (hold < 0.0f)
		hold = m_fDefaultHold;
	m_fVolume = volume;
	m_fPitch = pitch;
	// A trigger cannot shorten a hold: with 0.5 left, one of 0.1 keeps 0.5, yet its volume and
	// pitch take over.
	if (hold > m_fHoldTime)
		m_fHoldTime = hold;
}

void SSoundEmitter::PlayOnce(Real hold, Real pitch, Real volume) {
	if (!m_bBound)
		return;
	if (m_bOneShot) {
		// A one-shot sound is flat unless it follows a living object.
		Fire(m_SoundNode, volume, pitch, false);
		return;
	}
	Hold(hold, pitch, volume);
}

void SSoundEmitter::PlayAt(const Vec3f& position, Real hold, Real pitch, Real volume) {
	if (!m_bPositioned) {
		PlayOnce(hold, pitch, volume);
		return;
	}
	if (!m_bBound)
		return;
	m_vPosition = position;
	if (m_bOneShot)
		Fire(m_SoundNode, volume, pitch, true);
	else
		Hold(hold, pitch, volume);
}

void SSoundEmitter::Play(Real dt) {
	if (!m_bBound || m_bOneShot || !m_spSound)
		return;
	// With a hold of 0.1 and a dt of 0.04 the time goes 0.1, 0.06, 0.02, 0, so three calls play
	// and the fourth stops the loop.
	if (m_fHoldTime > 0.0f) {
		m_spSound->SetVolume(m_fVolume);
		m_spSound->SetPitch(m_fPitch);
		m_spSound->Play(false);
		m_bEndPlayed = false;
		// A positioned emitter made its sound positional.
		if (m_bPositioned)
			static_cast<CSound3D*>(m_spSound.Get())->SetTransform(At(m_vPosition), dt);
	} else {
		if (CAudioManager* pManager = m_spSound->GetManager())
			pManager->StopSoundObject(m_spSound, 0.0f);
		// The flag starts true and only playing clears it, so a loop that was never triggered ends
		// silently.
		if (!m_bEndPlayed) {
			Fire(m_EndNode, 1.0f, 0.0f, true);
			m_bEndPlayed = true;
		}
	}
	m_fHoldTime = m_fHoldTime - dt > 0.0f ? m_fHoldTime - dt : 0.0f;
}

void SSoundEmitter::StopLoop(bool bPlayEnd) {
	if (!m_bBound || m_bOneShot || !m_spSound)
		return;
	if (CAudioManager* pManager = m_spSound->GetManager())
		pManager->StopSoundObject(m_spSound, 0.0f);
	m_fHoldTime = 0.0f;
	if (bPlayEnd && !m_bEndPlayed) {
		Fire(m_EndNode, 1.0f, 0.0f, true);
		m_bEndPlayed = true;
	}
}

void SSoundEmitter::Stop() {
	// No end sound here. m_SoundNode stays, so GetSoundNode still answers the last definition.
	ReleaseSound();
	m_fVolume = 0.0f;
	m_fPitch = 0.0f;
	m_fHoldTime = 0.0f;
	m_fDefaultHold = DEFAULT_HOLD;
	m_bBound = false;
	m_bOneShot = false;
	m_bPositioned = false;
	m_bEndPlayed = true;
}

} // namespace vorn
