/*
 * AudioSessionIOS.h: VORNAudioSessionIOS, the game's audio session: it asks
 * the system for ambient sound at 44100 Hz with 512-frame buffers, hands the
 * rate and buffer it was granted to the audio device (SetOutputSampleRate,
 * SetOutputBufferFrames), pauses and resumes the device's output around
 * interruptions, and says whether other music plays.
 * On Linux the system's side is IAudioSessionSystem: the default one takes
 * the granted format from the output the platform chose (SDL's obtained
 * format, or 44100 and 512 for the capture) and never hears other music;
 * tests install their own. The platform calls startSession before the
 * device's Init and endSession at exit, both on the main thread.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

// What the system's audio session answers and accepts.
class IAudioSessionSystem {
public:
	virtual ~IAudioSessionSystem() {}
	virtual bool IsOtherAudioPlaying() = 0;
	virtual void SetCategoryAmbient() {}
	virtual void SetPreferredSampleRate(double) {}
	virtual void SetPreferredIOBufferDuration(double) {}
	virtual void SetActive(bool) {}
	virtual double GetSampleRate() = 0;
	virtual double GetIOBufferDuration() = 0;
};

class VORNAudioSessionIOS {
public:
	// AVAudioSession's interruption types.
	static constexpr UI32 INTERRUPTION_ENDED = 0;
	static constexpr UI32 INTERRUPTION_BEGAN = 1;

	// Made on first use; lives until the process ends.
	static VORNAudioSessionIOS* sharedInstance();
	static VORNAudioSessionIOS* sharedInstanceOrNil();

	void startSession();
	void endSession();
	// Asks the system on every 60th call only; the cached answer otherwise.
	bool isOtherMusicPlaying();
	void onHandleInterruption(UI32 type);
	// The application became active again, or other audio hinted.
	void handleSecondaryAudioHint();
	void handleMediaServiceReset();

	// Null restores the platform's own system.
	void SetSystem(IAudioSessionSystem* pSystem);
	// A granted buffer as the mixer takes it: powers of two and 4096 stay,
	// above 4096 is 4096, 129 to 4095 round up to a power of two, 128 and
	// below stay.
	static UI32 RoundBufferFrames(UI32 frames);
	// The polling counter, back to 0 (tests).
	static void ResetCallCounter();

	bool m_bWasInterrupted = false;
	bool m_bOtherAudioIsPlaying = false;
	bool m_bDidInstallNotifications = false;

private:
	VORNAudioSessionIOS();
	IAudioSessionSystem* System();

	IAudioSessionSystem* m_pSystem = nullptr;
};

} // namespace vorn
