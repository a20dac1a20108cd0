/*
 * Feeds the mixer's sound to an SDL audio device. Open starts the audio subsystem once, requests
 * 16-bit stereo at the mixer's rate and then unpauses the device; from there SDL's thread enters
 * Callback, which passes the request to Fill. Stop and Start only pause and unpause, while Close
 * gives back both the device and the subsystem. A separate query opens a short-lived device to
 * learn which rate and buffer size SDL grants.
 */
#include "engine/audio/output/SdlAudioOutput.h"

#include "engine/audio/mixer/AudioDeviceSoft.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstring>

namespace vorn::audio_soft {

namespace {

void Silent(void*, UI8* pStream, int len) {
	std::memset(pStream, 0, size_t(len));
}

} // namespace

void CSdlAudioOutput::Fill(CAudioDeviceSoft* pMixer, I32 channels, bool bS16, byte* pStream, I32 len) {
	// Without a mixer, or in another format, the buffer still has to be filled, or SDL would play
	// whatever it held.
	if (!pMixer || channels != 2 || !bS16 || len <= 0) {
		if (len > 0)
			std::memset(pStream, 0, size_t(len));
		return;
	}
	// SDL hands a byte buffer aligned for its sample format.
	RenderInterleaved16(pMixer, reinterpret_cast<I16*>(pStream), UI32(len) / 4);
}

void CSdlAudioOutput::Callback(void* pUser, UI8* pStream, int len) {
	CSdlAudioOutput* pSelf = static_cast<CSdlAudioOutput*>(pUser);
	// Relaxed order is enough, as the counter does not publish other data.
	pSelf->m_uiCallbacks.fetch_add(1, std::memory_order_relaxed);
	Fill(pSelf->m_pMixer, pSelf->m_iChannels, pSelf->m_bS16, pStream, len);
}

bool CSdlAudioOutput::Open(CAudioDeviceSoft* pMixer) {
	if (m_uiDevice)
		return Start();
	// SDL counts subsystem starts, so the flag pairs one start with one quit, even when Open is
	// retried after a device failure.
	if (!m_bSubsystem) {
		if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
			std::fprintf(stderr, "audio: SDL audio is not available: %s\n", SDL_GetError());
			return false;
		}
		m_bSubsystem = true;
	}
	// Set before the device exists, because the callback reads it.
	m_pMixer = pMixer;
	SDL_AudioSpec want, have;
	SDL_zero(want);
	want.freq = int(pMixer->GetSampleRate());
	want.format = AUDIO_S16SYS;
	want.channels = 2;
	// The field is 16 bits wide, so the chunk is capped at 4096 frames before the cast.
	want.samples = Uint16(pMixer->GetChunkFrames() > 4096 ? 4096 : pMixer->GetChunkFrames());
	want.callback = &CSdlAudioOutput::Callback;
	want.userdata = this;
	// SDL converts whatever the hardware wants into this format.
	m_uiDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
	if (!m_uiDevice) {
		std::fprintf(stderr, "audio: no SDL output device: %s\n", SDL_GetError());
		return false;
	}
	++m_uiOpens;
	// SDL opens devices paused, so these fields are filled in before the first callback can read
	// them.
	m_iChannels = have.channels;
	m_bS16 = have.format == AUDIO_S16SYS;
	return Start();
}

bool CSdlAudioOutput::Start() {
	if (!m_uiDevice)
		return false;
	SDL_PauseAudioDevice(m_uiDevice, 0);
	return true;
}

void CSdlAudioOutput::Stop() {
	if (m_uiDevice)
		SDL_PauseAudioDevice(m_uiDevice, 1);
}

void CSdlAudioOutput::Close() {
	if (m_uiDevice) {
		// Waits for a callback in progress: no Render follows.
		SDL_CloseAudioDevice(m_uiDevice);
		m_uiDevice = 0;
	}
	if (m_bSubsystem) {
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
		m_bSubsystem = false;
	}
}

bool QuerySdlOutputFormat(UI32& rate, UI32& frames) {
	if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
		return false;
	SDL_AudioSpec want, have;
	SDL_zero(want);
	want.freq = 44100;
	want.format = AUDIO_S16SYS;
	want.channels = 2;
	want.samples = 512;
	// SDL takes a null callback as a request for its queueing mode, so a silent one is given.
	want.callback = &Silent;
	// The rate and buffer may change here: they are what the session reports.
	const SDL_AudioDeviceID device =
		SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
	// On failure rate and frames keep the caller's values.
	if (device) {
		rate = UI32(have.freq);
		frames = have.samples;
		SDL_CloseAudioDevice(device);
	}
	// Balances only the start above; an open output keeps its own hold on the subsystem.
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
	return device != 0;
}

} // namespace vorn::audio_soft
