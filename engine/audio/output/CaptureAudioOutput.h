/*
 * CaptureAudioOutput.h: CCaptureAudioOutput, the output of headless runs:
 * it pulls the mixer's sound as 16-bit stereo into memory (which tests read
 * back) or into a WAV file. A thread of its own pulls one chunk per chunk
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
	// An empty path keeps the sound in memory.
	CCaptureAudioOutput(const String& wavPath, bool bThread);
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
	bool IsStarted() const;

private:
	void Run();
	bool Sink(const I16* pFrames, UI32 frames);

	String m_strWavPath;
	bool m_bThread;
	CAudioDeviceSoft* m_pMixer = nullptr;
	CWavFileWriter m_Wav;
	std::vector<I16> m_aCaptured;
	std::vector<I16> m_aPiece;
	UI32 m_uiFrames = 0;
	mutable std::mutex m_Mutex;
	std::condition_variable m_Wake;
	std::thread m_Thread;
	bool m_bStarted = false;
	bool m_bQuit = false;
};

} // namespace vorn::audio_soft
