/*
 * AudioVoiceSoft.h: CAudioVoiceSoft, one of the software mixer's 32 voices.
 * A voice plays one sound reference into one bus: it resamples 16-bit mono
 * or stereo PCM, or mono IMA ADPCM decoded in 512-byte chunks just ahead of
 * the play position, with per-frame volume and constant-power pan ramps, an
 * optional one-pole low-pass on mono sources, looping and a fade on stop.
 * Two halves: the pending values are written on the main thread by the
 * device's operations without a lock; Update (main thread, voice lock) hands
 * them to the mixing values, which Mix (audio thread, voice lock) uses.
 */
#pragma once

#include "engine/core/containers/Link.h"
#include "engine/core/Types.h"

namespace vorn::audio_soft {

class CSoundRefSoft;
struct SMixBus;

// One render call's destination for a voice.
struct SMixTarget {
	I32* m_pBuffer = nullptr; // interleaved stereo, bus scale
	I32 m_iFrames = 0;
	bool m_bOverwrite = false; // the first voice into this bus in this render
	Real m_fSampleRate = 44100.0f;
	Real m_fMasterStart = 1.0f;
	Real m_fMasterEnd = 1.0f;
};

class CAudioVoiceSoft : public TDoubleLink<CAudioVoiceSoft> {
public:
	// Positions run in 1/32768 frames, the resampler's own step, in 64 bits:
	// a float position stops advancing past 2^24 frames (6.3 minutes at
	// 44.1 kHz), which would stall long music for good.
	static constexpr I32 FRACTION_BITS = 15;
	static constexpr I64 ONE_FRAME = I64(1) << FRACTION_BITS;
	static constexpr UI32 CHUNK_BYTES = 512;

	enum ECommand { COMMAND_NONE = 0, COMMAND_PLAY = 1, COMMAND_STOP = 2 };

	explicit CAudioVoiceSoft(SMixBus* pDefaultBus);
	~CAudioVoiceSoft() override;

	// Pending side, main thread.
	void CommandPlay(CSoundRefSoft* pRef, SMixBus* pBus);
	void CommandStop();
	void SetPendingPause(bool bPause) { m_bPendingPause = bPause; }
	void SetPendingVolume(Real v) { m_fPendingVolume = v; }
	void SetPendingPan(Real v) { m_fPendingPan = v; }
	void SetPendingPitch(Real v) { m_fPendingPitch = v; }
	void SetPendingFilter(Real left, Real right) {
		m_fPendingFilterL = left;
		m_fPendingFilterR = right;
	}
	void SetPendingLoop(bool bLoop) { m_bPendingLoop = bLoop; }
	bool IsActive() const { return m_bActive; }
	bool IsPendingPause() const { return m_bPendingPause; }
	void ForgetReference() {
		m_pRef = nullptr;
		m_pPendingRef = nullptr;
	}

	// Voice lock held.
	void Update();
	bool Start(CSoundRefSoft* pRef);
	void Reset(bool bDropStream);
	void Mix(const SMixTarget& target, const Real (*pPanTable)[2], const I32* pLowPass);
	void SetBus(SMixBus* pBus);
	bool IsPlayingSample(const void* pSample) const;

	bool IsPlaying() const { return m_bPlaying; }
	bool IsPaused() const { return m_bPaused; }
	SMixBus* GetBus() const { return m_pCurBus; }
	CSoundRefSoft* GetReference() const { return m_pRef; }
	// Frames from the start, the fraction in 1/32768.
	I64 GetPosition() const { return m_iPosition; }
	void SetPosition(I64 position) { m_iPosition = position; }
	Real GetPositionFrames() const { return Real(double(m_iPosition) / double(ONE_FRAME)); }

private:
	struct SSource {
		const I16* m_pPcm;
		const I16* m_pChunk;
		I32 m_iAvailable;
		bool m_bStereo;
	};
	bool GetSource(I64 frame, SSource& source);
	I32 GetChunk(I64 position, const I16*& pSamples);
	void DecodeChunk();
	void ClearStream();
	void StopNow();
	// The two paths: frames mixed, 0 when the source ended.
	I32 MixStraight(I32* pOut, I32 frames, bool bOverwrite, I32 gainL, I32 gainR, I32 deltaL, I32 deltaR);
	I32 MixResampled(
		I32* pOut, I32 frames, bool bOverwrite, I32 gainL, I32 gainR, I32 deltaL, I32 deltaR, I32 step);

	// Mixing side.
	CSoundRefSoft* m_pRef = nullptr;
	SMixBus* m_pDefaultBus;
	SMixBus* m_pCurBus;
	// ADPCM streaming: the chunk's element 0 is the sample before it,
	// elements 1..1024 the decoded chunk and two more hold zeros for the
	// resampler's read one past the end.
	I32 m_iPredictor = 0;
	I32 m_iStepIndex = 0;
	const byte* m_pSource = nullptr;
	UI32 m_uiSourceSize = 0;
	UI32 m_uiDecoded = 0;
	I16 m_aChunk[1028] = {};
	I32 m_iChunkLength = 0;
	I64 m_iChunkBase = 0;
	I64 m_iPosition = 0;
	bool m_bPlaying = false;
	bool m_bPaused = false;
	bool m_bStopRequested = false;
	I32 m_iEnd = 0;
	bool m_bLoop = false;
	Real m_fVolume = 1.0f, m_fVolumeTarget = 1.0f;
	Real m_fPan = 0.0f, m_fPanTarget = 0.0f;
	Real m_fPitch = 1.0f;
	Real m_fFilterL = 1.0f, m_fFilterR = 1.0f;
	I32 m_iFilterStateL = 0, m_iFilterStateR = 0;
	// Per-mix filter coefficients (1/1024; 1024 is open).
	I32 m_iCoefL = 1024, m_iCoefR = 1024;

	// Pending side.
	I32 m_iCommand = COMMAND_NONE;
	CSoundRefSoft* m_pPendingRef = nullptr;
	SMixBus* m_pPendingBus = nullptr;
	Real m_fPendingPitch = 1.0f;
	Real m_fPendingVolume = 1.0f;
	Real m_fPendingPan = 0.0f;
	Real m_fPendingFilterL = 1.0f, m_fPendingFilterR = 1.0f;
	bool m_bPendingLoop = false;
	bool m_bActive = false;
	bool m_bPendingPause = false;
};

} // namespace vorn::audio_soft
