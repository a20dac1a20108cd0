/*
 * Plays one looping music track through the platform's audio device. Play loads a track only when
 * the name differs from the current one or nothing is loaded, and otherwise restarts or resumes
 * the existing reference. The sample, the reference and the track name are set and cleared
 * together, and the device is looked up anew for each operation.
 */
#include "engine/audio/output/MusicPlayerDeviceIOS.h"

#include "engine/audio/AudioDevice.h"
#include "engine/platform/Platform.h"

namespace vorn::ios {

namespace {
CAudioDevice* Audio() {
	CPlatform* pPlatform = Platform();
	return pPlatform ? pPlatform->GetAudioDevice() : nullptr;
}
} // namespace

CMusicPlayerDeviceIOS::CMusicPlayerDeviceIOS() {}

CMusicPlayerDeviceIOS::~CMusicPlayerDeviceIOS() {
	Unload();
}

void CMusicPlayerDeviceIOS::Unload() {
	// The sound is stopped before its reference is deleted, and the sample is let go last.
	if (m_pRef) {
		if (CAudioDevice* pAudio = Audio())
			pAudio->Stop(m_pRef);
		delete m_pRef;
		m_pRef = nullptr;
	}
	m_spSample.Release();
	m_strTrack.Clear();
}

bool CMusicPlayerDeviceIOS::Play(const String& name, Real& duration) {
	CAudioDevice* pAudio = Audio();
	bool ok = true;
	if (!m_pRef || !m_strTrack.Equals(name, true)) {
		// Unloading comes first, so a failed load leaves no track and the duration comes out as 0.
		Unload();
		TSmartPtr<CSample> spSample = pAudio ? pAudio->LoadSample(name) : TSmartPtr<CSample>();
		if (spSample && spSample->HasData()) {
			spSample->SetName(name);
			SSampleParams params;
			params.m_bLoop = true;
			spSample->SetParams(params);
			m_spSample = spSample;
			m_pRef = pAudio->CreateSoundRef(spSample);
			m_strTrack = name;
		} else {
			ok = false;
		}
	}
	if (m_pRef) {
		pAudio->SetLoop(m_pRef, true);
		pAudio->Play(m_pRef, false);
		// The chosen volume outlives Unload, so a new track starts at the last level.
		pAudio->SetVolume(m_pRef, m_fVolume * 0.5f);
	}
	duration = m_spSample ? m_spSample->GetDuration() : 0.0f;
	return ok;
}

void CMusicPlayerDeviceIOS::Stop() {
	if (m_pRef && Audio())
		Audio()->Stop(m_pRef);
}

void CMusicPlayerDeviceIOS::Pause() {
	if (m_pRef && Audio())
		Audio()->Pause(m_pRef);
}

void CMusicPlayerDeviceIOS::Resume() {
	if (m_pRef && Audio())
		Audio()->Play(m_pRef, false);
}

bool CMusicPlayerDeviceIOS::SetVolume(Real volume) {
	// Without a loaded track the value is dropped, though the answer is still true.
	if (m_pRef) {
		m_fVolume = volume;
		// The device doubles a sound's volume; the player's 1.0 is the
		// file's own level.
		if (Audio())
			Audio()->SetVolume(m_pRef, volume * 0.5f);
	}
	return true;
}

Real CMusicPlayerDeviceIOS::GetVolume() {
	return m_pRef ? m_fVolume : 0.0f;
}

} // namespace vorn::ios
