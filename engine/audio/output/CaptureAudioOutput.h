/*
 * CaptureAudioOutput.h: CCaptureAudioOutput, the output of headless runs:
 * it pulls the mixer's sound as 16-bit stereo into memory (which tests read
 * back) or into a WAV file, or mixes it and drops it (a run nobody listens
 * to still plays its voices out). A thread of its own pulls one chunk per chunk
 * period, at real-time pace; or, without the thread, the caller pumps it.
 * Stop pauses the pulling; the sink keeps what it got. The memory sink is
 * read under the output's lock while the thread runs.
 */
#pragma once

#include "engine/audio/output/AudioOutput.h"
#include "engine/audio/output/WavFileWriter.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vorn::audio_soft {

class CCaptureAudioOutput : public IAudioOutput {
public:
	// An empty path keeps the sound in memory, or drops it without bKeep.
	CCaptureAudioOutput(const String& wavPath, bool bThread, bool bKeep = true);
	~CCaptureAudioOutput() override { Close(); }

	bool Open(CAudioDeviceSoft* pMixer) override;
	bool Start() override;
	void Stop() override;
	void Close() override;
	EAudioOutputKind GetKind() const override { return EAudioOutputKind::Capture; }

	// Renders frames now, on the caller's thread, into the sink; nothing
	// while stopped. False when the sink failed.
	bool Pump(UI32 frames);
	// A copy of the frames the memory sink holds, interleaved.
	std::vector<I16> GetCaptured() const;
	UI32 GetCapturedFrames() const;
	// Every frame the sink was handed, kept or not.
	UI64 GetMixedFrames() const;
	bool IsStarted() const;

private:
	void Run();
	bool Sink(const I16* pFrames, UI32 frames);

	String m_strWavPath;
	bool m_bThread;
	bool m_bKeep;
	CAudioDeviceSoft* m_pMixer = nullptr;
	CWavFileWriter m_Wav;
	std::vector<I16> m_aCaptured;
	std::vector<I16> m_aPiece;
	UI64 m_uiMixed = 0;
	mutable std::mutex m_Mutex;
	std::condition_variable m_Wake;
	std::thread m_Thread;
	bool m_bStarted = false;
	bool m_bQuit = false;
};

} // namespace vorn::audio_soft
