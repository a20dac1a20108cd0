/*
 * Negotiates the output format with an audio session system and follows interruptions.
 * startSession states the wishes, activates the session, then reads what was granted and passes it
 * on to the audio device's settings. Later calls only switch the session and the device's output
 * on or off, or refresh the cached answer about other audio. All system access goes through
 * System(), which picks the installed system or the built-in Linux one.
 */
#include "engine/audio/AudioSessionIOS.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/output/AudioOutput.h"
#include "engine/audio/output/SdlAudioOutput.h"
#include "engine/platform/Platform.h"

#include <cmath>

namespace vorn {

namespace {

constexpr double PREFERRED_RATE = 44100.0;
constexpr double PREFERRED_BUFFER_SECONDS = 512.0 / 44100.0;

UI32 s_uiCallCounter = 0;

// The Linux system: no other application's music is ever heard, and the
// format granted is the chosen output's.
class CLinuxAudioSessionSystem : public IAudioSessionSystem {
public:
	bool IsOtherAudioPlaying() override { return false; }
	// Asked once: a second SDL device opened beside the playing one just to
	// read the format again would gain nothing.
	void SetActive(bool bActive) override {
		if (bActive && !m_bQueried) {
			Query();
			m_bQueried = true;
		}
	}
	double GetSampleRate() override { return double(m_uiRate); }
	double GetIOBufferDuration() override { return double(m_uiFrames) / double(m_uiRate); }

private:
	// The defaults stay unless the output is SDL and its query yields both values above 0. The
	// rate therefore never becomes 0, which GetIOBufferDuration relies on when it divides by it.
	void Query() {
		m_uiRate = 44100;
		m_uiFrames = 512;
		if (audio_soft::GetAudioOutputChoice().m_eKind == audio_soft::EAudioOutputKind::Sdl) {
			UI32 rate = 0, frames = 0;
			if (audio_soft::QuerySdlOutputFormat(rate, frames) && rate > 0 && frames > 0) {
				m_uiRate = rate;
				m_uiFrames = frames;
			}
		}
	}

	UI32 m_uiRate = 44100;
	UI32 m_uiFrames = 512;
	bool m_bQueried = false;
};

CLinuxAudioSessionSystem& LinuxSystem() {
	static CLinuxAudioSessionSystem s_System;
	return s_System;
}

// One slot behind both accessors, so sharedInstanceOrNil can look without creating the session.
VORNAudioSessionIOS*& SharedSlot() {
	static VORNAudioSessionIOS* s_pShared = nullptr;
	return s_pShared;
}

CAudioDevice* SessionAudioDevice() {
	CPlatform* pPlatform = Platform();
	return pPlatform ? pPlatform->GetAudioDevice() : nullptr;
}

} // namespace

VORNAudioSessionIOS::VORNAudioSessionIOS() {}

VORNAudioSessionIOS* VORNAudioSessionIOS::sharedInstance() {
	VORNAudioSessionIOS*& pShared = SharedSlot();
	if (!pShared)
		pShared = new VORNAudioSessionIOS();
	return pShared;
}

VORNAudioSessionIOS* VORNAudioSessionIOS::sharedInstanceOrNil() {
	return SharedSlot();
}

// The session never deletes the system, so whoever installs one must keep it alive until it is
// replaced.
void VORNAudioSessionIOS::SetSystem(IAudioSessionSystem* pSystem) {
	m_pSystem = pSystem;
}

IAudioSessionSystem* VORNAudioSessionIOS::System() {
	return m_pSystem ? m_pSystem : &LinuxSystem();
}

void VORNAudioSessionIOS::ResetCallCounter() {
	s_uiCallCounter = 0;
}

// 300 becomes 512, 5000 becomes 4096, and 100 stays. Powers of two return first, so 8192 also
// passes unchanged; 0 is not counted as one and falls through to the end as 0. The loop sees at
// most 4095, so p stops at 4096 and cannot overflow.
UI32 VORNAudioSessionIOS::RoundBufferFrames(UI32 n) {
	const bool bPowerOfTwo = n != 0 && (n & (n - 1)) == 0;
	if (bPowerOfTwo || n == 4096)
		return n;
	if (n > 4096)
		return 4096;
	if (n > 128) {
		UI32 p = 256;
		while (p < n)
			p <<= 1;
		return p;
	}
	return n;
}

void VORNAudioSessionIOS::startSession() {
	// On Linux there is no notification centre: the platform calls the
	// handlers itself (focus regained: handleSecondaryAudioHint).
	m_bDidInstallNotifications = true;
	IAudioSessionSystem* pSystem = System();
	m_bOtherAudioIsPlaying = pSystem->IsOtherAudioPlaying();
	pSystem->SetCategoryAmbient();
	pSystem->SetPreferredSampleRate(PREFERRED_RATE);
	pSystem->SetPreferredIOBufferDuration(PREFERRED_BUFFER_SECONDS);
	// Activation comes before the two reads below: the Linux system queries its format here, and
	// would answer with its defaults if asked earlier.
	pSystem->SetActive(true);
	const double rate = pSystem->GetSampleRate();
	// The added half makes the cast round to the nearest frame: a product of 511.9999 gives 512
	// rather than 511.
	const double frames = pSystem->GetIOBufferDuration() * rate + 0.5;
	// A system answer out of range counts as nothing granted.
	const UI32 n = (std::isfinite(frames) && frames >= 0.0 && frames < 4294967295.0) ? UI32(frames) : 0;
	// The range test precedes the cast because converting a double that does not fit the integer
	// type is undefined in C++.
	SetOutputSampleRate((std::isfinite(rate) && rate >= 0.0 && rate < 4294967295.0) ? UI32(rate) : 0);
	SetOutputBufferFrames(RoundBufferFrames(n));
}

void VORNAudioSessionIOS::endSession() {
	System()->SetActive(false);
}

bool VORNAudioSessionIOS::isOtherMusicPlaying() {
	// Calls 1 to 59 return the cached answer and the 60th asks again. The counter is shared by the
	// whole process, and startSession does not reset it.
	if (++s_uiCallCounter >= 60) {
		s_uiCallCounter = 0;
		m_bOtherAudioIsPlaying = System()->IsOtherAudioPlaying();
	}
	return m_bOtherAudioIsPlaying;
}

// The two branches mirror each other: output pauses before the session is deactivated, and resumes
// only after the session is active again. Other types are ignored.
void VORNAudioSessionIOS::onHandleInterruption(UI32 type) {
	if (type == INTERRUPTION_BEGAN) {
		if (CAudioDevice* pDevice = SessionAudioDevice())
			pDevice->PauseOutput();
		m_bWasInterrupted = true;
		System()->SetActive(false);
	} else if (type == INTERRUPTION_ENDED) {
		handleSecondaryAudioHint();
		if (CAudioDevice* pDevice = SessionAudioDevice())
			pDevice->ResumeOutput();
		m_bWasInterrupted = false;
	}
}

// Also refreshes the cached answer at once, without waiting for the 60th poll.
void VORNAudioSessionIOS::handleSecondaryAudioHint() {
	IAudioSessionSystem* pSystem = System();
	pSystem->SetCategoryAmbient();
	pSystem->SetActive(true);
	m_bOtherAudioIsPlaying = pSystem->IsOtherAudioPlaying();
}

// Repeats the whole negotiation. The Linux system reports the same format again, as it queries
// only on its first activation.
void VORNAudioSessionIOS::handleMediaServiceReset() {
	sharedInstance()->startSession();
}

} // namespace vorn
