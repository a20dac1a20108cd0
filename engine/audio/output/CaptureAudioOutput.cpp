/*
 * Pulls sound from the mixer and hands it to a WAV file, to memory or to nothing. Open prepares
 * the file and the piece buffer, then starts the optional thread; Run on that thread, or Pump on
 * the caller's, renders into the buffer and passes it to Sink. One mutex guards the started and
 * quit flags and the sink's data, and the condition variable wakes Run when either flag changes to
 * true.
 */
#include "engine/audio/output/CaptureAudioOutput.h"

#include "engine/audio/mixer/AudioDeviceSoft.h"

#include <chrono>

namespace vorn::audio_soft {

// Flushing the WAV header once a second keeps a cut-off run's file playable.
static constexpr UI32 FLUSH_SECONDS = 1;

CCaptureAudioOutput::CCaptureAudioOutput(const String& wavPath, bool bThread, bool bKeep)
	: m_strWavPath(wavPath), m_bThread(bThread), m_bKeep(bKeep) {}

bool CCaptureAudioOutput::Open(CAudioDeviceSoft* pMixer) {
	// A second Open only restarts; the sink and thread are kept.
	if (m_pMixer)
		return Start();
	if (!pMixer || pMixer->GetChunkFrames() == 0)
		return false;
	if (!m_strWavPath.IsEmpty() && !m_Wav.Open(m_strWavPath.GetText(), pMixer->GetSampleRate()))
		return false;
	m_pMixer = pMixer;
	// Two samples per frame, sized before the thread starts because Run renders into it.
	m_aPiece.resize(size_t(pMixer->GetChunkFrames()) * 2);
	if (m_bThread) {
		m_bQuit = false;
		m_Thread = std::thread(&CCaptureAudioOutput::Run, this);
	}
	return Start();
}

bool CCaptureAudioOutput::Start() {
	if (!m_pMixer)
		return false;
	{
		// Setting the flag under the mutex keeps Run from missing the wake between its check and
		// its sleep.
		std::lock_guard<std::mutex> lock(m_Mutex);
		m_bStarted = true;
	}
	m_Wake.notify_all();
	return true;
}

void CCaptureAudioOutput::Stop() {
	std::lock_guard<std::mutex> lock(m_Mutex);
	m_bStarted = false;
}

bool CCaptureAudioOutput::IsStarted() const {
	std::lock_guard<std::mutex> lock(m_Mutex);
	return m_bStarted;
}

void CCaptureAudioOutput::Close() {
	if (m_Thread.joinable()) {
		{
			std::lock_guard<std::mutex> lock(m_Mutex);
			m_bQuit = true;
		}
		m_Wake.notify_all();
		// The thread uses the mixer and the file, so it must end before either is let go.
		m_Thread.join();
	}
	m_Wav.Close();
	m_bStarted = false;
	m_pMixer = nullptr;
}

// Takes the mutex itself, so callers must not hold it.
bool CCaptureAudioOutput::Sink(const I16* pFrames, UI32 frames) {
	std::lock_guard<std::mutex> lock(m_Mutex);
	m_uiMixed += frames;
	if (m_Wav.IsOpen()) {
		const UI32 before = m_Wav.GetFrames();
		bool ok = m_Wav.Write(pFrames, frames);
		const UI32 second = m_pMixer->GetSampleRate() * FLUSH_SECONDS;
		// Flushes when the total crosses a whole second: at 44100 Hz, going from 44000 to 44512
		// frames changes the quotient from 0 to 1.
		if (ok && before / second != m_Wav.GetFrames() / second)
			ok = m_Wav.Flush();
		return ok;
	}
	if (m_bKeep)
		m_aCaptured.insert(m_aCaptured.end(), pFrames, pFrames + 2 * size_t(frames));
	return true;
}

bool CCaptureAudioOutput::Pump(UI32 frames) {
	if (!m_pMixer || !IsStarted())
		return true;
	const UI32 chunk = m_pMixer->GetChunkFrames();
	bool ok = true;
	while (frames > 0) {
		const UI32 n = frames < chunk ? frames : chunk;
		RenderInterleaved16(m_pMixer, m_aPiece.data(), n);
		ok = Sink(m_aPiece.data(), n) && ok;
		frames -= n;
	}
	return ok;
}

void CCaptureAudioOutput::Run() {
	using Clock = std::chrono::steady_clock;
	const UI32 chunk = m_pMixer->GetChunkFrames();
	// At 44100 Hz a chunk of 512 frames lasts about 11.6 ms.
	const auto period = std::chrono::duration_cast<Clock::duration>(
		std::chrono::duration<double>(double(chunk) / double(m_pMixer->GetSampleRate())));
	auto next = Clock::now();
	std::unique_lock<std::mutex> lock(m_Mutex);
	for (;;) {
		m_Wake.wait(lock, [this] { return m_bQuit || m_bStarted; });
		if (m_bQuit)
			return;
		// A pause does not make the output catch up afterwards.
		if (Clock::now() > next + 4 * period)
			next = Clock::now();
		// The lock is released while waiting. Only quitting cuts the wait short; a Stop made
		// meanwhile is seen by the check below.
		if (m_Wake.wait_until(lock, next, [this] { return m_bQuit; }))
			return;
		if (!m_bStarted)
			continue;
		// Advancing from the deadline, not from the current time, keeps rendering time from adding
		// up as drift.
		next += period;
		// Sink locks the same non-recursive mutex, and Stop need not wait for the mix.
		lock.unlock();
		RenderInterleaved16(m_pMixer, m_aPiece.data(), chunk);
		Sink(m_aPiece.data(), chunk);
		lock.lock();
	}
}

std::vector<I16> CCaptureAudioOutput::GetCaptured() const {
	std::lock_guard<std::mutex> lock(m_Mutex);
	return m_aCaptured;
}

UI32 CCaptureAudioOutput::GetCapturedFrames() const {
	std::lock_guard<std::mutex> lock(m_Mutex);
	return m_Wav.IsOpen() ? m_Wav.GetFrames() : UI32(m_aCaptured.size() / 2);
}

UI64 CCaptureAudioOutput::GetMixedFrames() const {
	std::lock_guard<std::mutex> lock(m_Mutex);
	return m_uiMixed;
}

} // namespace vorn::audio_soft
