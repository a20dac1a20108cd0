#include "engine/audio/output/AudioDeviceSoftIOS.h"

#include "engine/audio/AudioSessionIOS.h"
#include "engine/audio/output/CaptureAudioOutput.h"
#include "engine/audio/output/SdlAudioOutput.h"

namespace vorn::audio_soft {

CAudioDeviceSoft_iOS::~CAudioDeviceSoft_iOS() {
	// The output stops calling Render before the mixer goes.
	if (m_pOutput) {
		m_pOutput->Close();
		delete m_pOutput;
		m_pOutput = nullptr;
	}
}

bool CAudioDeviceSoft_iOS::OpenOutput(I32) {
	if (!m_pOutput) {
		const SAudioOutputChoice& choice = GetAudioOutputChoice();
		if (choice.m_eKind == EAudioOutputKind::Sdl)
			m_pOutput = new CSdlAudioOutput();
		else
			m_pOutput = new CCaptureAudioOutput(choice.m_strWavPath, choice.m_bCaptureThread, choice.m_bKeepCaptured);
	}
	// A failure leaves the output in place; ResumeOutput tries to start it.
	return m_pOutput->Open(this);
}

void CAudioDeviceSoft_iOS::StopOutput() {
	if (m_pOutput)
		m_pOutput->Stop();
}

bool CAudioDeviceSoft_iOS::StartOutput() {
	return m_pOutput && m_pOutput->Start();
}

bool CAudioDeviceSoft_iOS::CheckOtherMusic() {
	return VORNAudioSessionIOS::sharedInstance()->isOtherMusicPlaying();
}

} // namespace vorn::audio_soft
