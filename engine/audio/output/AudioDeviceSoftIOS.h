/*
 * AudioDeviceSoftIOS.h: audio_soft::CAudioDeviceSoft_iOS, the audio device
 * the platform builds in its device set: the software mixer with its five
 * platform hooks on the output that SetAudioOutputChoice picked (SDL2 in a
 * window, a capture in a headless run) in place of the RemoteIO unit.
 * The platform sets the choice, starts the audio session, calls Init (0)
 * once, Update every frame, PauseOutput / ResumeOutput on focus changes and
 * deletes the device at exit; the output's thread calls Render.
 */
#pragma once

#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/audio/output/AudioOutput.h"

namespace vorn::audio_soft {

class CAudioDeviceSoft_iOS : public CAudioDeviceSoft {
public:
	CAudioDeviceSoft_iOS() {}
	~CAudioDeviceSoft_iOS() override;

	// The session's rate and buffer are used as they are.
	void ConfigureOutput(SAudioFormatRequest&) override {}
	bool OpenOutput(I32 option) override;
	void StopOutput() override;
	bool StartOutput() override;
	// What the audio session answers; never true on Linux.
	bool CheckOtherMusic() override;

	// The output opened by Init, or null.
	IAudioOutput* GetOutput() const { return m_pOutput; }

private:
	IAudioOutput* m_pOutput = nullptr;
};

} // namespace vorn::audio_soft
