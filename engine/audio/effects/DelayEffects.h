/*
 * DelayEffects.h: the two echo effects a bus can run. The simple delay is a
 * stereo feedback delay whose echoes leave with inverted polarity; the
 * multi-tap reads a mono delay line at several taps without feedback. Both
 * smooth their mono input with a one-pole low-pass first.
 * Configured once on the main thread before a bus holds them; Process and
 * OnDeactivate run on the audio thread under the mixer's bus lock.
 */
#pragma once

#include "engine/audio/effects/EffectMath.h"
#include "engine/audio/mixer/MixBus.h"

namespace vorn {

class CAudioEffect_SimpleDelay : public audio_soft::IAudioEffect {
public:
	static constexpr UI32 LINE = 65536;

	CAudioEffect_SimpleDelay();
	void Configure(UI32 rate, bool bPingPong, Real delayL, Real delayR, Real gainL, Real gainR, Real feedbackL,
		Real feedbackR, Real cutoff);

	void OnDeactivate() override;
	void Process(I32* pOut, const I32* pIn, UI32 frames) override;
	I32 GetTailLength() const override { return m_iTail; }

	I32 GetDelayL() const { return m_iDelayL; }
	I32 GetDelayR() const { return m_iDelayR; }
	I32 GetGainL() const { return m_iGainL; }
	I32 GetGainR() const { return m_iGainR; }
	I32 GetFeedbackL() const { return m_iFeedbackL; }
	I32 GetFeedbackR() const { return m_iFeedbackR; }
	I32 GetLowPass() const { return m_iLowPass; }
	bool IsPingPong() const { return m_bPingPong != 0; }

private:
	I32 m_aLeft[LINE];
	UI32 m_uiWriteL;
	I32 m_aRight[LINE];
	UI32 m_uiWriteR;
	I32 m_iLowPass;
	I32 m_iLowPassState;
	I32 m_iDelayL;
	I32 m_iDelayR;
	I32 m_iGainL;
	I32 m_iGainR;
	I32 m_iFeedbackL;
	I32 m_iFeedbackR;
	I32 m_iTail;
	byte m_bPingPong;
};

class CAudioEffect_MultiTap : public audio_soft::IAudioEffect {
public:
	static constexpr UI32 LINE = 65536;

	CAudioEffect_MultiTap();
	void SetLowPass(Real cutoff, UI32 rate);
	void AddTap(UI32 rate, Real delay, Real gainL, Real gainR);

	void OnDeactivate() override;
	void Process(I32* pOut, const I32* pIn, UI32 frames) override;
	I32 GetTailLength() const override { return m_iTail; }

	const TArray<SDelayTap>& GetTaps() const { return m_aTaps; }

private:
	I32 m_aLine[LINE];
	UI32 m_uiWrite;
	I32 m_iLowPass;
	I32 m_iLowPassState;
	I32 m_iTail;
	TArray<SDelayTap> m_aTaps;
};

} // namespace vorn
