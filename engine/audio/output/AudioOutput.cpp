/*
 * Keeps the one output choice for the process and cuts render requests into pieces of at most one
 * chunk.
 */
#include "engine/audio/output/AudioOutput.h"

#include "engine/audio/mixer/AudioDeviceSoft.h"

namespace vorn::audio_soft {

namespace {
SAudioOutputChoice& Choice() {
	static SAudioOutputChoice s_Choice;
	return s_Choice;
}
} // namespace

void SetAudioOutputChoice(const SAudioOutputChoice& choice) {
	Choice() = choice;
}

const SAudioOutputChoice& GetAudioOutputChoice() {
	return Choice();
}

void RenderInterleaved16(CAudioDeviceSoft* pMixer, I16* pOut, UI32 frames) {
	const UI32 chunk = pMixer->GetChunkFrames();
	// A zero chunk would make every piece empty and the loop endless.
	if (chunk == 0)
		return;
	while (frames > 0) {
		const UI32 n = frames < chunk ? frames : chunk;
		// Left and right interleave with a stride of 2; 1200 frames at a chunk of 512 go out as
		// 512, 512 and 176.
		pMixer->Render(pOut, 2, pOut + 1, 2, n, CAudioDeviceSoft::FORMAT_S16);
		pOut += 2 * n;
		frames -= n;
	}
}

} // namespace vorn::audio_soft
