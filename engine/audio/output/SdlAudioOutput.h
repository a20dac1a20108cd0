/*
 * SdlAudioOutput.h: CSdlAudioOutput, the mixer's output to the speakers
 * through SDL2's audio device: 16-bit stereo interleaved at the mixer's rate
 * and chunk length. SDL's audio thread calls the mixer's Render; pausing
 * and resuming keep the same device open. In CI, SDL_AUDIODRIVER=dummy gives
 * a device that calls back without a sound card.
 */
#pragma once

#include "engine/audio/output/AudioOutput.h"

#include <atomic>

namespace vorn::audio_soft {

class CSdlAudioOutput : public IAudioOutput {
public:
	CSdlAudioOutput() {}
	~CSdlAudioOutput() override { Close(); }

	bool Open(CAudioDeviceSoft* pMixer) override;
	bool Start() override;
	void Stop() override;
	void Close() override;
	EAudioOutputKind GetKind() const override { return EAudioOutputKind::Sdl; }

	UI32 GetDeviceId() const { return m_uiDevice; }
	UI32 GetOpenCount() const { return m_uiOpens; }
	UI32 GetCallbackCount() const { return m_uiCallbacks.load(std::memory_order_relaxed); }
	// The obtained format as SDL reported it.
	I32 GetChannels() const { return m_iChannels; }

	// The body of SDL's callback: len bytes of the obtained format. Anything
	// but 16-bit stereo is filled with silence and nothing is rendered.
	static void Fill(CAudioDeviceSoft* pMixer, I32 channels, bool bS16, byte* pStream, I32 len);

private:
	static void Callback(void* pUser, UI8* pStream, int len);

	CAudioDeviceSoft* m_pMixer = nullptr;
	UI32 m_uiDevice = 0;
	UI32 m_uiOpens = 0;
	I32 m_iChannels = 0;
	bool m_bS16 = false;
	bool m_bSubsystem = false;
	std::atomic<UI32> m_uiCallbacks{0};
};

// Opens SDL's audio device for a moment and reports the rate and buffer it
// grants for 44100 Hz and 512 frames; false when there is none.
bool QuerySdlOutputFormat(UI32& rate, UI32& frames);

} // namespace vorn::audio_soft
