/*
 * AudioOutput.h: where the mixer's sound goes on Linux, in place of the
 * RemoteIO unit. IAudioOutput is one output (SDL2's audio device in a
 * window, a capture into memory or a WAV file in a headless run); the
 * platform picks one with SetAudioOutputChoice before the audio session
 * starts, and CAudioDeviceSoft_iOS opens it from its platform hooks.
 * An output calls CAudioDeviceSoft::Render from one thread of its own (or
 * from the caller's, when a test pumps it), in pieces of at most chunk
 * frames; Open, Start, Stop and Close run on the main thread.
 */
#pragma once

#include "engine/core/text/String.h"

namespace vorn::audio_soft {

class CAudioDeviceSoft;

enum class EAudioOutputKind {
	Capture, // memory, or a WAV file when a path is given, or nowhere
	Sdl,     // the system's sound through SDL2
};

struct SAudioOutputChoice {
	EAudioOutputKind m_eKind = EAudioOutputKind::Capture;
	String m_strWavPath;           // capture into this 16-bit stereo WAV file
	bool m_bCaptureThread = true;  // false: nothing renders until Pump is called
	// Without a WAV path: false mixes the sound and drops it, for a run
	// that nobody reads back (memory would grow by the sound's rate).
	bool m_bKeepCaptured = true;
};

void SetAudioOutputChoice(const SAudioOutputChoice& choice);
const SAudioOutputChoice& GetAudioOutputChoice();

class IAudioOutput {
public:
	virtual ~IAudioOutput() {}
	// Creates the output for the mixer's format and starts it.
	virtual bool Open(CAudioDeviceSoft* pMixer) = 0;
	virtual bool Start() = 0;
	virtual void Stop() = 0;
	// Stops for good; no Render call follows.
	virtual void Close() = 0;
	virtual EAudioOutputKind GetKind() const = 0;
};

// Serves a request of any length as Render pieces of at most chunk frames
// into interleaved 16-bit stereo.
void RenderInterleaved16(CAudioDeviceSoft* pMixer, I16* pOut, UI32 frames);

} // namespace vorn::audio_soft
